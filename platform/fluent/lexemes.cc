// The parser's cursor and its smallest pieces: blanks, identifiers, string and number literals.
#include <algorithm>
#include <cassert>

#include "platform/fluent/parser.h"

namespace orvek::detail {
namespace {

// Moves through the text by byte offsets. The const helpers take an offset and return a length or
// a new offset without touching `pos_`, so a caller can look ahead and move only when the result
// suits it. The parse functions advance `pos_` over what they accept; on a mismatch they return
// false through `fail`, which leaves the error in `pending_` until `add_junk` completes and stores
// it.
bool is_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::size_t FluentParser::line_end_length(std::size_t p) const {
  if (p >= text_.size()) return 0;
  if (text_[p] == '\n') return 1;
  return text_[p] == '\r' && at(p + 1, '\n') ? 2 : 0;
}

std::size_t FluentParser::skip_blank_inline(std::size_t p) const {
  while (at(p, ' ')) ++p;
  return p;
}

std::size_t FluentParser::skip_blank(std::size_t p) const {
  while (true) {
    if (at(p, ' ')) {
      ++p;
    } else if (const std::size_t n = line_end_length(p); n != 0) {
      p += n;
    } else {
      return p;
    }
  }
}

// Whole blank lines; a last line of spaces at the end of the text counts as one.
std::size_t FluentParser::skip_blank_block(std::size_t p) const {
  while (true) {
    const std::size_t q = skip_blank_inline(p);
    // Only spaces were left, so the end itself is returned, and that stops the loop in `parse`.
    if (q >= text_.size()) return q;
    const std::size_t n = line_end_length(q);
    // Returns the line's start, not its first non-blank: "\n  a" gives 1, not 3. The indentation
    // stays visible, so an indented line is not taken for a new entry.
    if (n == 0) return p;
    p = q + n;
  }
}

std::size_t FluentParser::next_line_start(std::size_t p) const {
  const std::size_t newline = text_.find('\n', p);
  // A last line without '\n' gives the text's size, which ends the loop in `add_junk`.
  return newline == std::string_view::npos ? text_.size() : newline + 1;
}

std::size_t FluentParser::char_length(std::size_t p) const {
  const auto lead = static_cast<unsigned char>(text_[p]);
  // Needs `p` inside the text. Values below 0xC0 are ASCII or continuation bytes, and both count
  // as one byte.
  const std::size_t expected = lead < 0xC0   ? 1
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF8 ? 4
                                             : 1;
  std::size_t length = 1;
  // Stops at the first byte that is not a continuation, so a cut sequence does not swallow its
  // neighbour: E2 82 followed by 'a' gives 2, not 3.
  while (length < expected && p + length < text_.size() &&
         (static_cast<unsigned char>(text_[p + length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

bool FluentParser::fail(ResourceErrorKind kind, std::size_t start, std::string argument,
                        std::size_t end) {
  assert(!text_.empty());  // errors come from entries, which have text
  // An error at the end of the text marks the text's last character, a closing CRLF at its CR
  // as errors at a line end elsewhere.
  if (start >= text_.size()) {
    start = text_.size() - 1;
    if (start > 0 && line_end_length(start - 1) == 2) --start;
    for (int back = 0;
         back < 3 && start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80;
         ++back) {
      --start;
    }
  }
  end = end > start ? std::min(end, text_.size()) : start + char_length(start);
  pending_.kind = kind;
  pending_.argument = std::move(argument);
  pending_.start = start;
  pending_.end = end;
  return false;
}

bool FluentParser::fail_too_deep() {
  return fail(ResourceErrorKind::NestingTooDeep, pos_, std::to_string(kMaxFluentNesting));
}

bool FluentParser::parse_identifier(std::string_view& id) {
  if (pos_ >= text_.size() || !is_ascii_letter(text_[pos_])) {
    return fail(ResourceErrorKind::ExpectedCharRange, pos_, "a-zA-Z");
  }
  const std::size_t start = pos_++;
  while (pos_ < text_.size() && is_identifier_char(text_[pos_])) ++pos_;
  // A view into the source, not a copy, so the text must outlive every id taken from it.
  id = text_.substr(start, pos_ - start);
  return true;
}

bool FluentParser::parse_string_literal() {
  // Expects `pos_` on the opening quote, and keeps that offset because an unterminated literal is
  // reported there.
  const std::size_t open = pos_++;
  while (true) {
    // Must come before the read below: it is also true at the end of the text, where there is no
    // character to read.
    if (at_line_end(pos_)) return fail(ResourceErrorKind::UnterminatedStringLiteral, open);
    const char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c != '\\') {
      ++pos_;
      continue;
    }
    const std::size_t backslash = pos_;
    if (at(pos_ + 1, '"') || at(pos_ + 1, '\\')) {
      // Steps over both characters, so an escaped quote does not close the literal.
      pos_ += 2;
    } else if (at(pos_ + 1, 'u') || at(pos_ + 1, 'U')) {
      if (!parse_unicode_escape(backslash)) return false;
    } else {
      // Marks the backslash and the character after it, or the backslash alone when the line ends
      // there.
      const std::size_t end = at_line_end(pos_ + 1) ? pos_ + 1 : pos_ + 1 + char_length(pos_ + 1);
      return fail(ResourceErrorKind::UnrecognisedEscapeSequence, backslash, {}, end);
    }
  }
}

// `\u` with four hexadecimal digits or `\U` with six.
bool FluentParser::parse_unicode_escape(std::size_t backslash) {
  const std::size_t digits = text_[backslash + 1] == 'u' ? 4 : 6;
  pos_ = backslash + 2;
  for (std::size_t i = 0; i < digits; ++i, ++pos_) {
    if (pos_ < text_.size() && is_hex_digit(text_[pos_])) continue;
    // The sequence as far as it goes, with the character that broke it unless that ends the
    // literal.
    std::size_t end = pos_;
    if (!at_line_end(pos_) && text_[pos_] != '"') end += char_length(pos_);
    return fail(ResourceErrorKind::InvalidUnicodeEscapeSequence, backslash,
                std::string(text_.substr(backslash, end - backslash)), end);
  }
  return true;
}

bool FluentParser::parse_number_literal() {
  if (is_at('-')) ++pos_;
  if (!parse_digits()) return false;
  // The fraction is optional, but a '.' commits to it: "1." fails at the position after the dot.
  if (!is_at('.')) return true;
  ++pos_;
  return parse_digits();
}

bool FluentParser::parse_digits() {
  if (pos_ >= text_.size() || !is_ascii_digit(text_[pos_])) {
    return fail(ResourceErrorKind::ExpectedCharRange, pos_, "0-9");
  }
  while (pos_ < text_.size() && is_ascii_digit(text_[pos_])) ++pos_;
  return true;
}

}  // namespace orvek::detail
