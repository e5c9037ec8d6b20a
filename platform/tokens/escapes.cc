/*
 * Scans a quoted literal's body once, both checking it against the rules of its kind and building
 * its value. BodyScanner::run decodes one character at a time and sends it to escape, when it is a
 * backslash in a kind that has escapes, or else to plain; both report through problem and write
 * through the emit functions. A fault does not end the scan, so one call can report several. The
 * output string and the problem list may each be null, and the value is complete only when the
 * result is true.
 */
#include "platform/tokens/escapes.h"

#include <cstdio>

#include "platform/tokens/unicode.h"

namespace orvek::detail {
namespace {

bool is_raw(LiteralKind kind) {
  return kind == LiteralKind::RawStr || kind == LiteralKind::RawByteStr ||
         kind == LiteralKind::RawCStr;
}
bool is_byte_kind(LiteralKind kind) {
  return kind == LiteralKind::Byte || kind == LiteralKind::ByteStr ||
         kind == LiteralKind::RawByteStr;
}
bool is_c_kind(LiteralKind kind) {
  return kind == LiteralKind::CStr || kind == LiteralKind::RawCStr;
}
bool is_single(LiteralKind kind) {
  return kind == LiteralKind::Char || kind == LiteralKind::Byte;
}

int hex_digit(char32_t ch) {
  if (ch >= '0' && ch <= '9') return static_cast<int>(ch - '0');
  // Setting bit 0x20 folds upper case to lower: `F` (0x46) becomes `f` (0x66) and yields 15.
  if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'f') return static_cast<int>((ch | 0x20) - 'a' + 10);
  return -1;
}

// One pass over a literal body.
class BodyScanner {
 public:
  BodyScanner(LiteralKind kind, std::string_view body, std::string* value,
              std::vector<LiteralProblem>* problems)
      : kind_(kind), body_(body), value_(value), problems_(problems) {}

  bool run() {
    // Characters counted so far; needed only for the length check of char and byte literals below.
    std::uint32_t units = 0;
    while (pos_ < body_.size()) {
      const std::uint32_t start = pos_;
      const DecodedChar decoded = decode_utf8(body_, pos_);
      // Moved on before the dispatch, because escape and plain take `start`..`pos_` as the range
      // of what has been read.
      pos_ += decoded.length;
      const char32_t ch = decoded.ch;
      if (ch == '\\' && !is_raw(kind_)) {
        if (escape(start)) ++units;
      } else {
        if (ch == '\r' && pos_ < body_.size() && body_[pos_] == '\n') {
          ++pos_;  // "\r\n" is a line end like "\n"
          plain('\n', start);
        } else {
          plain(ch, start);
        }
        ++units;
      }
    }
    // The length is judged only in a body with no other fault, so `'\q'` gets one message. In
    // `'ab'` two units are counted and the whole body is reported.
    if (is_single(kind_) && ok_) {
      if (units == 0) {
        problem(kind_ == LiteralKind::Byte ? "empty byte literal" : "empty character literal", 0,
                0);
      } else if (units > 1) {
        problem(kind_ == LiteralKind::Byte ? "byte literal may only contain one byte"
                                           : "character literal may only contain one codepoint",
                0, static_cast<std::uint32_t>(body_.size()));
      }
    }
    return ok_;
  }

 private:
  void problem(std::string message, std::uint32_t lo, std::uint32_t hi) {
    // Cleared even when no list is given, so the result of the scan does not depend on
    // `problems_`.
    ok_ = false;
    if (problems_ != nullptr) problems_->push_back({std::move(message), lo, hi});
  }

  void emit_char(char32_t ch) {
    if (value_ != nullptr) append_utf8(*value_, ch);
  }
  // Writes the byte itself: `\xff` in a byte string is the single byte 0xFF, where emit_char would
  // write the two bytes of U+00FF in UTF-8.
  void emit_byte(unsigned byte) {
    if (value_ != nullptr) *value_ += static_cast<char>(byte);
  }

  // A character written as itself.
  void plain(char32_t ch, std::uint32_t start) {
    const std::uint32_t end = pos_;
    // run has already folded "\r\n" into '\n', so a '\r' seen here has no '\n' after it.
    if (ch == '\r') {
      problem(is_raw(kind_) ? "bare CR not allowed in raw string"
                            : (is_single(kind_) ? must_escape('\r')
                                                : "bare CR not allowed in string, use `\\r` "
                                                  "instead"),
              start, end);
      return;
    }
    if (is_single(kind_) && (ch == '\n' || ch == '\t' || ch == '\'')) {
      problem(must_escape(ch), start, end);
      return;
    }
    if (is_byte_kind(kind_) && ch >= 0x80) {
      problem(kind_ == LiteralKind::Byte      ? "non-ASCII character in byte literal"
              : kind_ == LiteralKind::ByteStr ? "non-ASCII character in byte string literal"
                                              : "non-ASCII character in raw byte string literal",
              start, end);
      return;
    }
    if (rejects_nul(ch, start, end)) return;
    emit_char(ch);
  }

  // C strings cannot hold NUL, however it is written; reports it at `start`..`end`.
  bool rejects_nul(char32_t value, std::uint32_t start, std::uint32_t end) {
    if (value != 0 || !is_c_kind(kind_)) return false;
    problem("null characters in C string literals are not supported", start, end);
    return true;
  }

  std::string must_escape(char32_t ch) const {
    return std::string(kind_ == LiteralKind::Byte ? "byte" : "character") +
           " constant must be escaped: `" + escape_char_for_message(ch) + "`";
  }

  // An escape whose backslash is at `start`; returns true when it stands for a character
  // (a line continuation stands for none).
  bool escape(std::uint32_t start) {
    if (pos_ >= body_.size()) {
      problem("invalid trailing slash in literal", start, pos_);
      return true;
    }
    const DecodedChar decoded = decode_utf8(body_, pos_);
    pos_ += decoded.length;
    switch (decoded.ch) {
      case 'n':
        emit_char('\n');
        return true;
      case 'r':
        emit_char('\r');
        return true;
      case 't':
        emit_char('\t');
        return true;
      case '\\':
        emit_char('\\');
        return true;
      case '\'':
        emit_char('\'');
        return true;
      case '"':
        emit_char('"');
        return true;
      case '0':
        rejects_nul(0, start, pos_);
        emit_char(0);
        return true;
      case 'x':
        hex_escape(start);
        return true;
      case 'u':
        unicode_escape(start);
        return true;
      case '\n':
      case '\r':
        // In a string kind the backslash joins lines; in a char or byte literal the same pair is
        // an unknown escape.
        if (!is_single(kind_)) {
          skip_continuation_whitespace();
          return false;
        }
        [[fallthrough]];
      default:
        problem("unknown character escape: `" + escape_char_for_message(decoded.ch) + "`", start,
                pos_);
        return true;
    }
  }

  // Skips line ends and indents up to the next other character, blank lines included, so `a`, a
  // continuation, an empty line and `  b` read as `ab`.
  void skip_continuation_whitespace() {
    while (pos_ < body_.size()) {
      const char c = body_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  void hex_escape(std::uint32_t start) {
    int value = 0;
    for (int i = 0; i < 2; ++i) {
      if (pos_ >= body_.size()) {
        problem("numeric character escape is too short", start, pos_);
        return;
      }
      const DecodedChar decoded = decode_utf8(body_, pos_);
      const int digit = hex_digit(decoded.ch);
      if (digit < 0) {
        problem("invalid character in numeric character escape: `" +
                    escape_char_for_message(decoded.ch) + "`",
                pos_, pos_ + decoded.length);
        // Steps over the offending character, so run does not read it again as a plain one.
        pos_ += decoded.length;
        return;
      }
      pos_ += decoded.length;
      value = value * 16 + digit;
    }
    // Byte and C kinds take the full range up to 0xFF as one byte; the others stop at 0x7F. `\x41`
    // is 4 * 16 + 1 = 65, `A`, in both.
    if (is_byte_kind(kind_) || is_c_kind(kind_)) {
      rejects_nul(static_cast<char32_t>(value), start, pos_);
      emit_byte(static_cast<unsigned>(value));
    } else if (value > 0x7F) {
      problem("out of range hex escape", start, pos_);
    } else {
      emit_char(static_cast<char32_t>(value));
    }
  }

  void unicode_escape(std::uint32_t start) {
    if (pos_ >= body_.size() || body_[pos_] != '{') {
      problem("incorrect unicode escape sequence", start, pos_);
      return;
    }
    ++pos_;
    std::uint32_t digits = 0;
    char32_t value = 0;
    for (;;) {
      if (pos_ >= body_.size()) {
        problem("unterminated unicode escape", start, pos_);
        return;
      }
      const DecodedChar decoded = decode_utf8(body_, pos_);
      const std::uint32_t char_start = pos_;
      pos_ += decoded.length;
      if (decoded.ch == '}') break;
      if (decoded.ch == '_') {
        if (digits == 0) {
          problem("invalid start of unicode escape: `_`", char_start, pos_);
          return;
        }
        continue;
      }
      const int digit = hex_digit(decoded.ch);
      if (digit < 0) {
        problem(
            "invalid character in unicode escape: `" + escape_char_for_message(decoded.ch) + "`",
            char_start, pos_);
        return;
      }
      // Counting continues past six digits but the value does not, so a long run of digits cannot
      // overflow it; the check below then finds it overlong.
      if (++digits <= 6) value = value * 16 + static_cast<char32_t>(digit);
    }
    if (digits == 0) {
      problem("empty unicode escape", start, pos_);
    } else if (digits > 6) {
      problem("overlong unicode escape", start, pos_);
    } else if (is_byte_kind(kind_)) {
      problem("unicode escape in byte string", start, pos_);
    } else if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      // Surrogates and values above 0x10FFFF are not Unicode scalar values and have no UTF-8 form.
      problem("invalid unicode character escape", start, pos_);
    } else if (!rejects_nul(value, start, pos_)) {
      emit_char(value);
    }
  }

  LiteralKind kind_;
  std::string_view body_;
  std::string* value_;
  std::vector<LiteralProblem>* problems_;
  // Byte offset in `body_` of the next unread character.
  std::uint32_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

bool scan_literal_body(LiteralKind kind, std::string_view body, std::string* value,
                       std::vector<LiteralProblem>* problems) {
  // Each call gets a fresh scanner, as `pos_` and `ok_` are not reset by run.
  return BodyScanner(kind, body, value, problems).run();
}

std::string escape_char_for_message(char32_t ch) {
  if (ch >= 0x20 && ch <= 0x7E) return std::string(1, static_cast<char>(ch));
  switch (ch) {
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    default: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(ch));
      return buf;
    }
  }
}

}  // namespace orvek::detail
