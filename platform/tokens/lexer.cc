#include "platform/tokens/lexer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "platform/tokens/escapes.h"
#include "platform/tokens/tree_builder.h"
#include "platform/tokens/unicode.h"

namespace orvek {
namespace {

constexpr std::uint32_t kMaxRawStringHashes = 255;
// Byte offsets are 32-bit.
constexpr std::size_t kMaxTextSize = std::numeric_limits<std::uint32_t>::max() - 1;

// `/`, `'` and `"` have no class of their own and stay kOther; next_token handles them in its
// second switch before it reports a stray character.
enum ByteClass : std::uint8_t {
  kOther = 0,       // a stray character, reported as an unknown start of token
  kSpace = 1,       // ASCII white space
  kIdentStart = 2,  // a letter or `_`
  kDigit = 3,
  kPunct = 4,  // a one-character operator
  kOpen = 5,
  kClose = 6,
  kNonAscii = 7,
};

constexpr std::array<std::uint8_t, 256> make_byte_classes() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0x80; c < 0x100; ++c) table[c] = kNonAscii;
  for (char c : std::string_view(" \t\n\r\v\f")) table[static_cast<unsigned char>(c)] = kSpace;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = kIdentStart;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = kIdentStart;
  table['_'] = kIdentStart;
  for (int c = '0'; c <= '9'; ++c) table[c] = kDigit;
  for (char c : std::string_view("~!@#$%^&*-+=|:;,.?<>")) {
    table[static_cast<unsigned char>(c)] = kPunct;
  }
  for (char c : std::string_view("([{")) table[static_cast<unsigned char>(c)] = kOpen;
  for (char c : std::string_view(")]}")) table[static_cast<unsigned char>(c)] = kClose;
  return table;
}
constexpr std::array<std::uint8_t, 256> kByteClass = make_byte_classes();

// Derived from kByteClass, so the two tables agree on what an identifier holds. Bytes from 0x80 up
// stay false: they have to be decoded first, as skip_ident_continue does.
constexpr std::array<bool, 256> make_ascii_ident_continue() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x80; ++c) {
    table[c] = kByteClass[c] == kIdentStart || kByteClass[c] == kDigit;
  }
  return table;
}
constexpr std::array<bool, 256> kAsciiIdentContinue = make_ascii_ident_continue();

// `_` is named apart because XID_Start does not contain it.
bool is_ident_start(char32_t ch) {
  return ch == '_' || is_xid_start(ch);
}

// Pattern_White_Space beyond ASCII.
bool is_unicode_whitespace(char32_t ch) {
  return ch == 0x85 || ch == 0x200E || ch == 0x200F || ch == 0x2028 || ch == 0x2029;
}

GroupDelimiter delimiter_of(char c) {
  switch (c) {
    case '(':
    case ')':
      return GroupDelimiter::Parenthesis;
    case '[':
    case ']':
      return GroupDelimiter::Bracket;
    default:
      return GroupDelimiter::Brace;
  }
}

// Identifiers that may not be written raw.
bool cannot_be_raw(std::string_view name) {
  return name == "_" || name == "crate" || name == "self" || name == "super" || name == "Self";
}

// The number of `#`s a raw string needs to hold `text`.
std::uint32_t raw_hashes_needed(std::string_view text) {
  // `run` is the length of a quote plus the `#`s right after it: one more than those `#`s, and so
  // the fewest that do not match there. `a"#b` has a longest run of 2 and needs `r##"a"#b"##`;
  // text without a quote needs none.
  std::uint32_t most = 0;
  std::uint32_t run = 0;
  for (char c : text) {
    if (c == '"') {
      run = 1;
    } else if (c == '#' && run > 0) {
      ++run;
    } else {
      run = 0;
    }
    most = std::max(most, run);
  }
  return most;
}

// Removes the '\r's before every '\n', as the compiler normalises "\r\n" line ends before
// lexing. Where more than one '\r' stands before a '\n' (only the white space that a line
// continuation skips may hold such a run) all go, so that lexing the text again changes nothing.
std::string normalize_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] == '\r') ++end;
    // A run of '\r' with no '\n' after it is kept whole: "a\r\r\nb" becomes "a\nb", while "a\rb"
    // stays.
    if (end == text.size() || text[end] != '\n') out.append(text.substr(i, end - i));
    i = end - 1;
  }
  return out;
}

bool has_cr(std::string_view text) {
  return std::memchr(text.data(), '\r', text.size()) != nullptr;
}

class Lexer {
 public:
  // With a `sink`, each run of complete top-level trees goes to it as soon as it is made.
  Lexer(std::string_view text, SourceMap* map, std::uint32_t file, SourceSpan fixed_span,
        const TopLevelSink* sink = nullptr)
      : sink_(sink),
        text_(text),
        data_(text.data()),
        size_(static_cast<std::uint32_t>(text.size())),
        spans_(map, file, fixed_span),
        builder_(text, spans_) {}

  LexResult run(bool whole_file) {
    if (text_.size() > kMaxTextSize) {
      error(0, 0, "source text is too large to lex");
      return finish();
    }
    report_invalid_utf8();
    if (whole_file) skip_bom_and_shebang();
    while (!stopped_) {
      skip_whitespace();
      if (pos_ >= size_) break;
      next_token();
      if (sink_ != nullptr) hand_over(false);
    }
    close_unclosed_groups();
    if (sink_ != nullptr) hand_over(true);
    return finish();
  }

 private:
  // ---- characters ----

  void skip_whitespace() {
    while (pos_ < size_ && kByteClass[static_cast<unsigned char>(data_[pos_])] == kSpace) ++pos_;
  }

  // Gives 0 past the end, so lookahead needs no bounds check; a NUL in the text reads the same.
  [[nodiscard]] unsigned char byte_at(std::uint32_t at) const {
    return at < size_ ? static_cast<unsigned char>(data_[at]) : 0;
  }
  // The character at `at`; NUL past the end.
  [[nodiscard]] DecodedChar char_at(std::uint32_t at) const {
    // Length 0 keeps callers that add it to an offset from stepping past the end.
    if (at >= size_) return {0, 0, true};
    return decode_utf8(text_, at);
  }
  [[nodiscard]] bool ident_start_at(std::uint32_t at) const {
    const unsigned char b = byte_at(at);
    if (b < 0x80) return kByteClass[b] == kIdentStart;
    return is_ident_start(char_at(at).ch);
  }
  // The end of the identifier characters that start at `at`.
  [[nodiscard]] std::uint32_t skip_ident_continue(std::uint32_t at) const {
    while (at < size_) {
      const unsigned char b = static_cast<unsigned char>(data_[at]);
      if (b < 0x80) {
        if (!kAsciiIdentContinue[b]) break;
        ++at;
        continue;
      }
      const DecodedChar decoded = decode_utf8(text_, at);
      // Ill-formed bytes end the identifier, and the main loop then steps over them.
      if (!decoded.valid || !is_xid_continue(decoded.ch)) break;
      at += decoded.length;
    }
    return at;
  }
  // The end of an identifier that starts at `at`, or `at` when none starts there.
  [[nodiscard]] std::uint32_t ident_end(std::uint32_t at) const {
    // The empty result matters to the literal scanners: without a suffix the position stays at the
    // literal's end.
    if (!ident_start_at(at)) return at;
    return skip_ident_continue(at + (byte_at(at) < 0x80 ? 1 : char_at(at).length));
  }
  [[nodiscard]] std::string_view slice(std::uint32_t lo, std::uint32_t hi) const {
    return text_.substr(lo, hi - lo);
  }

  // ---- output ----

  [[gnu::cold]] void error(std::uint32_t lo, std::uint32_t hi, std::string message) {
    errors_.push_back({lo, LexError{std::move(message), spans_(lo, hi)}});
  }
  void push_literal(LiteralKind kind, std::uint32_t lo, std::uint32_t suffix_start,
                    std::uint32_t hi) {
    const std::string_view written = slice(lo, hi);
    if (kind != LiteralKind::Integer && kind != LiteralKind::Float && has_cr(written)) {
      std::string text = normalize_line_ends(written);
      const auto removed = static_cast<std::uint32_t>(written.size() - text.size());
      // Every removed '\r' stood before the suffix, so the suffix moves down by that count. For a
      // quoted `a`, '\r', '\n', `b` with suffix `x` it starts at 6 in the written text and at 5 in
      // the new one.
      builder_.literal_text(kind, lo, hi, std::move(text), suffix_start - lo - removed);
      return;
    }
    builder_.literal(kind, lo, suffix_start, hi);
  }

  // Gives the sink the top-level trees that are complete, or at the end all that are left.
  void hand_over(bool at_end) {
    TokenSeq trees;
    if (at_end) {
      trees = builder_.finish();
    } else {
      builder_.take_top_level(trees);
    }
    if (!trees.empty()) (*sink_)(std::move(trees));
  }

  LexResult finish() {
    // Errors are not found in order: the UTF-8 check runs first and unclosed groups come last,
    // innermost first. The stable sort keeps faults at one position as they were reported.
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const PendingError& a, const PendingError& b) { return a.pos < b.pos; });
    LexResult result;
    result.errors.reserve(errors_.size());
    for (PendingError& pending : errors_) result.errors.push_back(std::move(pending.error));
    result.tokens = builder_.finish();
    return result;
  }

  // ---- the start of a file ----

  void report_invalid_utf8() {
    for (std::size_t at = find_invalid_utf8(text_); at < text_.size();) {
      // Extends the fault while decoding still fails, so a run of bad bytes gives one error.
      std::size_t end = at + 1;
      while (end < text_.size() && !decode_utf8(text_, end).valid) ++end;
      error(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(end),
            "source is not valid UTF-8");
      at = find_invalid_utf8(text_, end);
    }
  }

  void skip_bom_and_shebang() {
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    // `#![allow(x)]` is left for the token loop, while any other first line that starts with `#!`
    // is skipped as a shebang.
    if (text_.substr(pos_).starts_with("#!") && !shebang_is_attribute(pos_ + 2)) {
      const void* newline = std::memchr(data_ + pos_, '\n', size_ - pos_);
      pos_ = newline != nullptr
                 ? static_cast<std::uint32_t>(static_cast<const char*>(newline) - data_)
                 : size_;
    }
  }

  // True when `#!` is followed by `[` past white space and plain comments: an inner attribute.
  [[nodiscard]] bool shebang_is_attribute(std::uint32_t at) const {
    while (at < size_) {
      const unsigned char b = byte_at(at);
      if (kByteClass[b] == kSpace) {
        ++at;
      } else if (b == '/' && byte_at(at + 1) == '/' && !line_comment_is_doc(at)) {
        while (at < size_ && data_[at] != '\n') ++at;
      } else if (b == '/' && byte_at(at + 1) == '*' && !block_comment_is_doc(at)) {
        bool terminated = false;
        at = block_comment_end(at, &terminated);
      } else {
        // A doc comment also ends here and its `/` gives false, so only white space and plain
        // comments may separate `#!` from `[`.
        return b == '[';
      }
    }
    return false;
  }

  // ---- the token loop ----

  void next_token() {
    const unsigned char b = static_cast<unsigned char>(data_[pos_]);
    switch (kByteClass[b]) {
      case kIdentStart:
        // Only these letters can begin a raw or prefixed form. When none starts here,
        // prefixed_literal leaves `pos_` alone and the identifier path goes on.
        if (b == 'r' || b == 'b' || b == 'c') {
          if (prefixed_literal(b)) return;
        }
        identifier(pos_);
        return;
      case kDigit:
        number();
        return;
      case kPunct:
        builder_.punct(static_cast<char>(b), pos_);
        ++pos_;
        return;
      case kOpen:
        open_group(static_cast<char>(b));
        return;
      case kClose:
        close_group(static_cast<char>(b));
        return;
      case kNonAscii:
        non_ascii();
        return;
      default:
        break;
    }
    switch (b) {
      case '/':
        if (byte_at(pos_ + 1) == '/') {
          line_comment();
        } else if (byte_at(pos_ + 1) == '*') {
          block_comment();
        } else {
          builder_.punct('/', pos_);
          ++pos_;
        }
        return;
      case '\'':
        quote();
        return;
      case '"':
        quoted_string(LiteralKind::Str, pos_, 0);
        return;
      default:
        error(
            pos_, pos_ + 1,
            "unknown start of token: " + detail::escape_char_for_message(static_cast<char32_t>(b)));
        ++pos_;
        return;
    }
  }

  [[gnu::noinline]] void non_ascii() {
    const DecodedChar decoded = decode_utf8(text_, pos_);
    if (!decoded.valid) {
      ++pos_;  // reported by report_invalid_utf8
    } else if (is_unicode_whitespace(decoded.ch)) {
      pos_ += decoded.length;
    } else if (is_ident_start(decoded.ch)) {
      identifier(pos_);
    } else {
      error(pos_, pos_ + decoded.length,
            "unknown start of token: " + detail::escape_char_for_message(decoded.ch));
      pos_ += decoded.length;
    }
  }

  // An identifier (or keyword) at `lo`, which starts one.
  void identifier(std::uint32_t lo) {
    const std::uint32_t hi = ident_end(lo);
    pos_ = hi;
    builder_.ident(lo, hi, false);
    const unsigned char next = byte_at(hi);
    // A quote or `#` directly after a name looks like a literal prefix. `foo"a"` gives the
    // identifier, an error on `foo`, and then a string as the next token.
    if (next == '#' || next == '"' || next == '\'') {
      error(lo, hi, "prefix `" + std::string(slice(lo, hi)) + "` is unknown");
    }
  }

  // `r`, `b` or `c` at the position: a raw identifier or a prefixed literal, when one starts
  // here; returns false for a plain identifier.
  [[gnu::noinline]] bool prefixed_literal(unsigned char first) {
    const std::uint32_t lo = pos_;
    const unsigned char second = byte_at(lo + 1);
    switch (first) {
      case 'r':
        // Tried before the raw string: in `r#x` the third character starts a name, in `r#"x"#` it
        // does not.
        if (second == '#' && ident_start_at(lo + 2)) {
          raw_identifier();
          return true;
        }
        if (second == '#' || second == '"') {
          raw_string(LiteralKind::RawStr, lo, 1);
          return true;
        }
        return false;
      case 'b':
        if (second == '\'') {
          // char_literal expects `pos_` on the quote, while `lo` keeps the `b` inside the literal.
          pos_ = lo + 1;
          char_literal(LiteralKind::Byte, lo);
          return true;
        }
        if (second == '"') {
          quoted_string(LiteralKind::ByteStr, lo, 1);
          return true;
        }
        break;
      default:  // 'c'
        if (second == '"') {
          quoted_string(LiteralKind::CStr, lo, 1);
          return true;
        }
        break;
    }
    // The `r` cases have all returned, so `first` is `b` or `c` and what remains is `br` and `cr`.
    const unsigned char third = byte_at(lo + 2);
    if (second == 'r' && (third == '"' || third == '#')) {
      raw_string(first == 'b' ? LiteralKind::RawByteStr : LiteralKind::RawCStr, lo, 2);
      return true;
    }
    return false;
  }

  [[gnu::noinline]] void raw_identifier() {
    const std::uint32_t lo = pos_;
    const std::uint32_t hi = ident_end(lo + 2);
    pos_ = hi;
    const std::string_view name = slice(lo + 2, hi);
    if (cannot_be_raw(name))
      error(lo, hi, "`" + std::string(name) + "` cannot be a raw identifier");
    builder_.ident(lo, hi, true);
  }

  // ---- numbers ----

  // Skips digits of the given kind and `_`; returns whether a digit was seen.
  bool skip_digits(bool hex) {
    // `_` is skipped without counting as a digit, so `0x_` is reported as having none. Decimal
    // digits are accepted for base 2 and 8 as well; number checks them afterwards.
    bool any = false;
    for (;;) {
      const unsigned char b = byte_at(pos_);
      if (b == '_') {
        ++pos_;
      } else if ((b >= '0' && b <= '9') || (hex && (b | 0x20) >= 'a' && (b | 0x20) <= 'f')) {
        ++pos_;
        any = true;
      } else {
        return any;
      }
    }
  }

  bool skip_exponent() {
    ++pos_;  // `e` or `E`
    // The sign is consumed even with no digit after it, so `1e+` becomes one faulty literal.
    if (byte_at(pos_) == '-' || byte_at(pos_) == '+') ++pos_;
    return skip_digits(false);
  }

  // Scans an optional base prefix, digits, a fraction or exponent, and a suffix. In `0b101u8` the
  // base is 2, the digits end after `101` and `u8` is the suffix; in `0x1e5` the `e` is a digit,
  // so no exponent is read.
  [[gnu::noinline]] void number() {
    const std::uint32_t lo = pos_;
    int base = 10;
    bool empty_digits = false;
    bool is_float = false;
    bool empty_exponent = false;
    const unsigned char first = byte_at(pos_);
    ++pos_;
    const unsigned char second = byte_at(pos_);
    if (first == '0' && (second == 'b' || second == 'o' || second == 'x')) {
      base = second == 'b' ? 2 : second == 'o' ? 8 : 16;
      ++pos_;
      empty_digits = !skip_digits(base == 16);
    } else {
      skip_digits(false);
    }
    if (!empty_digits) {
      const unsigned char next = byte_at(pos_);
      if (next == '.' && byte_at(pos_ + 1) != '.' && !ident_start_at(pos_ + 1)) {
        // `1.` and `1.5` are floats; `1..2` and `1.foo()` leave the dot to the next token.
        is_float = true;
        ++pos_;
        if (byte_at(pos_) >= '0' && byte_at(pos_) <= '9') {
          skip_digits(false);
          // Needed only after a fraction digit: `1.e5` does not get here, as `e` after the dot
          // starts a name and leaves the dot alone.
          if ((byte_at(pos_) | 0x20) == 'e') empty_exponent = !skip_exponent();
        }
      } else if ((next | 0x20) == 'e' && base != 16) {
        is_float = true;
        empty_exponent = !skip_exponent();
      }
    }
    const std::uint32_t suffix_start = pos_;
    pos_ = ident_end(pos_);
    // At most one fault is reported for each number, the first that applies in this order, and the
    // literal is pushed in any case.
    if (empty_digits) {
      error(lo, suffix_start, "no valid digits found for number");
    } else if (is_float && base != 10) {
      error(lo, suffix_start,
            std::string(base == 2   ? "binary"
                        : base == 8 ? "octal"
                                    : "hexadecimal") +
                " float literal is not supported");
    } else if (empty_exponent) {
      error(lo, suffix_start, "expected at least one digit in exponent");
    } else if (base == 2 || base == 8) {
      for (std::uint32_t at = lo + 2; at < suffix_start; ++at) {
        const unsigned char digit = byte_at(at);
        // Digits were scanned as decimal, so `0o78` arrives whole; 8 >= 8 then marks its last
        // digit.
        if (digit != '_' && digit - '0' >= base) {
          error(at, at + 1, "invalid digit for a base " + std::to_string(base) + " literal");
          break;
        }
      }
    }
    push_literal(is_float ? LiteralKind::Float : LiteralKind::Integer, lo, suffix_start, pos_);
  }

  // ---- quotes ----

  // `'` at the position: a lifetime, a label or a char literal.
  [[gnu::noinline]] void quote() {
    const std::uint32_t lo = pos_;
    const DecodedChar first = char_at(lo + 1);
    // A quote right after one character makes a char literal: `'a'` against `'a`. A digit passes
    // too, so that `'1a` gets the message about numbers below.
    const bool can_be_lifetime = byte_at(lo + 1 + first.length) != '\'' &&
                                 (is_ident_start(first.ch) || (first.ch >= '0' && first.ch <= '9'));
    if (!can_be_lifetime) {
      char_literal(LiteralKind::Char, lo);
      return;
    }
    if (first.ch == 'r' && byte_at(lo + 2) == '#' && ident_start_at(lo + 3)) {
      const std::uint32_t hi = ident_end(lo + 3);
      const std::string_view name = slice(lo + 3, hi);
      if (cannot_be_raw(name))
        error(lo, hi, "`" + std::string(name) + "` cannot be a raw lifetime");
      push_lifetime(lo, hi, true);
      return;
    }
    const bool starts_with_number = first.ch >= '0' && first.ch <= '9';
    const std::uint32_t hi = skip_ident_continue(lo + 1 + first.length);
    if (byte_at(hi) == '\'') {
      // `'ab'`: a char literal that holds too much; its check reports it.
      pos_ = lo;
      char_literal(LiteralKind::Char, lo);
      return;
    }
    if (starts_with_number) {
      error(lo, hi, "lifetimes cannot start with a number");
    } else if (byte_at(hi) == '#') {
      error(lo, hi, "prefix `" + std::string(slice(lo, hi)) + "` is unknown");
    }
    push_lifetime(lo, hi, false);
  }

  // A lifetime is handed over as a joint `'` and an identifier.
  void push_lifetime(std::uint32_t lo, std::uint32_t hi, bool raw) {
    builder_.lifetime_quote(lo);
    builder_.ident(lo + 1, hi, raw);
    pos_ = hi;
  }

  // A char or byte literal whose `'` is at the position; `lo` is where the literal starts.
  [[gnu::noinline]] void char_literal(LiteralKind kind, std::uint32_t lo) {
    const std::uint32_t open = pos_;
    std::uint32_t at = open + 1;
    bool terminated = false;
    // The one-byte case comes first so that `'/'` and `'''` find their closing quote; the loop
    // below would stop at the `/` or at the second quote. A backslash is left to the loop, since
    // the quote after it is escaped.
    if (byte_at(at + 1) == '\'' && byte_at(at) != '\\' && at < size_) {
      at += 2;
      terminated = true;
    } else {
      while (at < size_) {
        const unsigned char b = byte_at(at);
        if (b == '\'') {
          ++at;
          terminated = true;
          break;
        }
        // A `/`, or a line end not directly followed by a quote, ends the search, so a stray `'`
        // does not swallow all the text after it.
        if (b == '/' || (b == '\n' && byte_at(at + 1) != '\'')) break;
        at += b == '\\' ? 2 : 1;
      }
      // A backslash as the last byte takes `at` one past the end.
      at = std::min(at, size_);
    }
    if (!terminated) {
      // No token is made; lexing resumes where the search stopped.
      pos_ = at;
      error(lo, open + 1,
            kind == LiteralKind::Byte ? "unterminated byte constant"
                                      : "unterminated character literal");
      return;
    }
    check_body(kind, open + 1, at - 1);
    const std::uint32_t suffix_start = at;
    pos_ = ident_end(at);
    push_literal(kind, lo, suffix_start, pos_);
  }

  // Reports the faults of the literal body at [lo, hi).
  void check_body(LiteralKind kind, std::uint32_t lo, std::uint32_t hi) {
    std::vector<detail::LiteralProblem> problems;
    if (detail::scan_literal_body(kind, slice(lo, hi), nullptr, &problems)) return;
    for (detail::LiteralProblem& problem : problems) {
      // Problem offsets count from the body's start, so `lo` is added to make them offsets in the
      // text. An empty `''` gives 0 and 0, an empty range just after the opening quote.
      error(lo + problem.lo, lo + std::max(problem.hi, problem.lo), std::move(problem.message));
    }
  }

  // A string, byte string or C string starting at `lo`, its `"` `prefix` bytes on.
  [[gnu::noinline]] void quoted_string(LiteralKind kind, std::uint32_t lo, std::uint32_t prefix) {
    const std::uint32_t body = lo + prefix + 1;
    std::uint32_t at = body;
    // Only escapes, carriage returns and the characters a kind forbids need a closer look.
    const unsigned char forbidden_above = kind == LiteralKind::ByteStr ? 0x7F : 0xFF;
    const bool nul_forbidden = kind == LiteralKind::CStr;
    // Set during the search for the closing quote, so a body with nothing to check is not scanned
    // twice.
    bool needs_check = false;
    bool terminated = false;
    while (at < size_) {
      const unsigned char b = static_cast<unsigned char>(data_[at]);
      if (b == '"') {
        terminated = true;
        break;
      }
      if (b == '\\') {
        needs_check = true;
        // Skips the escaped byte so that `\"` does not close the string. `at` may land on `size_ +
        // 1`, which the limit on text size keeps from wrapping to 0.
        at += 2;
        continue;
      }
      if (b == '\r' || b > forbidden_above || (b == 0 && nul_forbidden)) needs_check = true;
      ++at;
    }
    if (!terminated) {
      // With no closing quote the rest of the text is used up, though the error marks only the
      // opening.
      pos_ = size_;
      error(lo, body,
            kind == LiteralKind::Str       ? "unterminated double quote string"
            : kind == LiteralKind::ByteStr ? "unterminated double quote byte string"
                                           : "unterminated C string");
      return;
    }
    if (needs_check) check_body(kind, body, at);
    const std::uint32_t suffix_start = at + 1;
    pos_ = ident_end(suffix_start);
    push_literal(kind, lo, suffix_start, pos_);
  }

  // A raw string literal starting at `lo`, its `#`s or `"` `prefix` bytes on.
  [[gnu::noinline]] void raw_string(LiteralKind kind, std::uint32_t lo, std::uint32_t prefix) {
    std::uint32_t at = lo + prefix;
    std::uint32_t hashes = 0;
    while (byte_at(at) == '#') {
      ++hashes;
      ++at;
    }
    if (byte_at(at) != '"' || at >= size_) {
      // No token is made and the offending character is lexed next on its own. At the end of the
      // text `bad` is NUL with length 0.
      const DecodedChar bad = char_at(at);
      error(lo, at + bad.length,
            "found invalid character; only `#` is allowed in raw string delimitation: " +
                detail::escape_char_for_message(bad.ch));
      pos_ = at;
      return;
    }
    // An error only: the literal is still read, with all its `#`s required at the end.
    if (hashes > kMaxRawStringHashes) too_many_hashes(lo, at, hashes);
    const std::uint32_t body = at + 1;
    std::uint32_t close = body;
    for (;;) {
      const void* quote = std::memchr(data_ + close, '"', size_ - close);
      if (quote == nullptr) {
        error(lo, body, "unterminated raw string");
        pos_ = size_;
        return;
      }
      close = static_cast<std::uint32_t>(static_cast<const char*>(quote) - data_);
      std::uint32_t run = 0;
      while (run < hashes && byte_at(close + 1 + run) == '#') ++run;
      // In `r##"a"#b"##` the first quote inside the body has one `#` after it, not two, so the
      // search goes on past both; the next quote matches.
      if (run == hashes) break;
      close += 1 + run;
    }
    const std::string_view content = slice(body, close);
    const bool needs_check =
        has_cr(content) || (kind == LiteralKind::RawByteStr && find_non_ascii(content)) ||
        (kind == LiteralKind::RawCStr && std::memchr(content.data(), 0, content.size()) != nullptr);
    if (needs_check) check_body(kind, body, close);
    const std::uint32_t suffix_start = close + 1 + hashes;
    pos_ = ident_end(suffix_start);
    push_literal(kind, lo, suffix_start, pos_);
  }

  void too_many_hashes(std::uint32_t lo, std::uint32_t hi, std::uint32_t hashes) {
    error(lo, hi,
          "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but "
          "found " +
              std::to_string(hashes));
  }

  static bool find_non_ascii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  }

  // ---- comments ----

  [[nodiscard]] bool line_comment_is_doc(std::uint32_t at) const {
    const unsigned char third = byte_at(at + 2);
    return third == '!' || (third == '/' && byte_at(at + 3) != '/');
  }
  [[nodiscard]] bool block_comment_is_doc(std::uint32_t at) const {
    const unsigned char third = byte_at(at + 2);
    return third == '!' || (third == '*' && byte_at(at + 3) != '*' && byte_at(at + 3) != '/');
  }

  [[gnu::noinline]] void line_comment() {
    const std::uint32_t lo = pos_;
    const void* newline = std::memchr(data_ + lo, '\n', size_ - lo);
    const std::uint32_t hi =
        newline != nullptr ? static_cast<std::uint32_t>(static_cast<const char*>(newline) - data_)
                           : size_;
    pos_ = hi;
    if (!line_comment_is_doc(lo)) return;
    std::uint32_t text_end = hi;
    // Drops the '\r' of a "\r\n" line end. At the end of the text there is no '\n', so the '\r'
    // stays and doc_comment reports it.
    if (text_end > lo + 3 && data_[text_end - 1] == '\r' && text_end < size_) --text_end;
    doc_comment(lo, hi, lo + 3, text_end, byte_at(lo + 2) == '!', "doc-comment");
  }

  // The end of the block comment at `at` (nested comments included), or the end of the text.
  [[nodiscard]] std::uint32_t block_comment_end(std::uint32_t at, bool* terminated) const {
    std::uint32_t depth = 1;
    at += 2;
    while (at < size_) {
      const char c = data_[at];
      if (c == '/' && byte_at(at + 1) == '*') {
        ++depth;
        at += 2;
      } else if (c == '*' && byte_at(at + 1) == '/') {
        at += 2;
        if (--depth == 0) {
          *terminated = true;
          return at;
        }
      } else {
        ++at;
      }
    }
    *terminated = false;
    return size_;
  }

  [[gnu::noinline]] void block_comment() {
    const std::uint32_t lo = pos_;
    const bool doc = block_comment_is_doc(lo);
    bool terminated = false;
    pos_ = block_comment_end(lo, &terminated);
    if (!terminated) {
      error(lo, lo + 2, doc ? "unterminated block doc-comment" : "unterminated block comment");
      return;
    }
    if (doc) doc_comment(lo, pos_, lo + 3, pos_ - 2, byte_at(lo + 2) == '!', "block doc-comment");
  }

  // Turns the doc comment at [lo, hi), whose text is [text_lo, text_hi), into
  // `#[doc = r"text"]` (`#![...]` when `inner`), every token spanned by the comment.
  [[gnu::noinline]] void doc_comment(std::uint32_t lo, std::uint32_t hi, std::uint32_t text_lo,
                                     std::uint32_t text_hi, bool inner, std::string_view what) {
    std::string_view text = slice(text_lo, text_hi);
    // Declared out here because `text` views it until the literal is built.
    std::string normalized;
    if (has_cr(text)) {
      normalized = normalize_line_ends(text);
      for (std::uint32_t at = text_lo; at < text_hi; ++at) {
        // Searches the original text, not the normalised one, so that the offsets are right. In
        // "\r\r\n" the first '\r' is reported although normalising removes both.
        if (data_[at] == '\r' && byte_at(at + 1) != '\n') {
          error(at, at + 1, "bare CR not allowed in " + std::string(what));
        }
      }
      text = normalized;
    }
    const std::uint32_t needed = raw_hashes_needed(text);
    // The doc's raw string could not be written, nor lexed again.
    if (needed > kMaxRawStringHashes) too_many_hashes(lo, hi, needed);
    const std::string hashes(needed, '#');
    std::string literal;
    // The 3 stands for `r` and the two quotes. The text ` a "b" ` needs one `#` and gives `r#" a
    // "b" "#`.
    literal.reserve(text.size() + 2 * hashes.size() + 3);
    literal += 'r';
    literal += hashes;
    literal += '"';
    literal += text;
    literal += '"';
    literal += hashes;
    builder_.doc_comment(lo, hi, inner, std::move(literal));
  }

  // ---- groups ----

  void open_group(char c) {
    if (builder_.depth() >= kMaxLexedGroupDepth) {
      error(pos_, pos_ + 1,
            "delimiters nested too deeply: at most " + std::to_string(kMaxLexedGroupDepth) +
                " levels are allowed");
      stopped_ = true;
      return;
    }
    builder_.open(delimiter_of(c), pos_);
    ++pos_;
  }

  [[gnu::noinline]] void close_group(char c) {
    const std::uint32_t lo = pos_;
    ++pos_;
    const GroupDelimiter delimiter = delimiter_of(c);
    if (builder_.depth() == 0) {
      error(lo, lo + 1, "unexpected closing delimiter: `" + std::string(1, c) + "`");
      return;
    }
    if (builder_.innermost() != delimiter) {
      error(lo, lo + 1, "mismatched closing delimiter: `" + std::string(1, c) + "`");
      // In `([)` the `(` is open further out, so `[` and then `(` are closed here. In `(]` no `[`
      // is open, so the closer is dropped and `(` stays open.
      if (!builder_.is_open(delimiter)) return;
      // Recover as if the groups opened inside the matching one were closed here.
      while (builder_.innermost() != delimiter) builder_.close(lo);
    }
    builder_.close(lo);
  }

  void close_unclosed_groups() {
    while (builder_.depth() > 0) {
      // After the nesting limit stopped the lexer, its one error says it all.
      if (!stopped_) {
        // Has to read the open position before close_at_open ends that group.
        errors_.push_back({builder_.innermost_open_pos(),
                           LexError{"unclosed delimiter", builder_.innermost_open_span()}});
      }
      builder_.close_at_open();
    }
  }

  struct PendingError {
    std::uint32_t pos;  // where the fault starts, for ordering
    LexError error;
  };

  const TopLevelSink* sink_;
  // A view: the caller's text must outlive the lexer.
  std::string_view text_;
  const char* data_;
  std::uint32_t size_;
  // Declared before `builder_`, whose constructor is given it; members are initialised in
  // declaration order.
  detail::SpanMaker spans_;

  std::uint32_t pos_ = 0;
  // Set when groups nest too deeply; ends the loop and silences the unclosed-group errors.
  bool stopped_ = false;
  detail::TreeBuilder builder_;
  std::vector<PendingError> errors_;
};

// Lexes `file` with a location in `map` for every token.
LexResult lex_file_into(SourceMap& map, std::uint32_t file, const TopLevelSink* sink) {
  const std::string& text = map.file_text(file);
  // Real code holds about one location (a token, or a group's delimiter) for every four bytes,
  // dense code one for every two or three. Room for one every two bytes is only address space
  // until it is used, and spares dense code copying them all when the vector grows.
  map.reserve_locations(text.size() / 2);
  return Lexer(text, &map, file, SourceSpan{}, sink).run(true);
}

}  // namespace

LexResult lex_file(SourceMap& map, std::uint32_t file) {
  return lex_file_into(map, file, nullptr);
}

std::vector<LexError> lex_file_streaming(SourceMap& map, std::uint32_t file,
                                         const TopLevelSink& sink) {
  return lex_file_into(map, file, &sink).errors;
}

bool lexes_cleanly(std::string_view text) {
  const TopLevelSink discard = [](TokenSeq&&) {};
  return Lexer(text, nullptr, 0, SourceSpan{}, &discard).run(true).ok();
}

// Has no map or file: SpanMaker gets a null map and `span`. A byte order mark at the front is not
// skipped but reported as an unknown start of token.
LexResult lex_fragment(std::string_view text, SourceSpan span) {
  return Lexer(text, nullptr, 0, span).run(false);
}

}  // namespace orvek
