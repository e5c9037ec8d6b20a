/*
 * Classifies code points for identifiers and printing, and converts between UTF-8 and char32_t.
 * The classifiers settle low code points with direct comparisons and give the rest to one binary
 * search over sorted range tables. Identifier checking and the search for invalid bytes both walk
 * a string through the same decoder, which reports a bad sequence with a flag and a length of one.
 * No function here keeps state between calls.
 */
#include "platform/tokens/unicode.h"

#include <algorithm>
#include <cstring>

#include "platform/tokens/unicode_tables.h"

namespace orvek {
namespace {

// Binary search that relies on the table being sorted by disjoint ranges: only the first range
// ending at or after `ch` can hold it. With ranges 10-20 and 30-40, 25 lands on the second range
// and fails because 30 is above 25.
bool in_table(const detail::CodepointRange* table, std::size_t size, char32_t ch) {
  const detail::CodepointRange* end = table + size;
  // The first range whose upper end is not below `ch`.
  const auto* it = std::lower_bound(
      table, end, ch, [](const detail::CodepointRange& range, char32_t c) { return range.hi < c; });
  return it != end && it->lo <= ch;
}

// Setting bit 0x20 folds upper case onto lower case: 'A' (0x41) becomes 0x61. The neighbours stay
// out, since '@' becomes 0x60, just below 'a', and '[' becomes 0x7B, just above 'z'.
bool is_ascii_alpha(char32_t ch) {
  return (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z';
}

}  // namespace

bool is_xid_start(char32_t ch) {
  if (ch < 0x80) return is_ascii_alpha(ch);
  return in_table(detail::kXidStart, detail::kXidStartSize, ch);
}

bool is_xid_continue(char32_t ch) {
  if (ch < 0x80) return is_ascii_alpha(ch) || (ch >= '0' && ch <= '9') || ch == '_';
  return in_table(detail::kXidContinue, detail::kXidContinueSize, ch);
}

bool is_identifier_text(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    // Generated names are ASCII: they take no decoding.
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      // A digit passes only after the first byte, so `a1` is accepted and `1a` is not.
      if (!is_ascii_alpha(byte) && byte != '_' && (pos == 0 || byte < '0' || byte > '9')) {
        return false;
      }
      ++pos;
      continue;
    }
    const DecodedChar decoded = decode_utf8(text, pos);
    const bool fits =
        pos == 0 ? decoded.ch == '_' || is_xid_start(decoded.ch) : is_xid_continue(decoded.ch);
    if (!decoded.valid || !fits) return false;
    pos += decoded.length;
  }
  return !text.empty();
}

bool is_grapheme_extend(char32_t ch) {
  if (ch < 0x300) return false;
  return in_table(detail::kGraphemeExtend, detail::kGraphemeExtendSize, ch);
}

bool is_printable(char32_t ch) {
  if (ch < 0x7f) return ch >= 0x20;
  return in_table(detail::kPrintable, detail::kPrintableSize, ch);
}

DecodedChar decode_utf8(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) -> unsigned {
    // Reads past the end give 0, which is no continuation byte, so a sequence cut off by the end
    // of the text comes out invalid.
    return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0u;
  };
  const auto continuation = [](unsigned b) { return (b & 0xC0u) == 0x80u; };
  const unsigned b0 = byte(0);
  if (b0 < 0x80) return {b0, 1, true};
  constexpr DecodedChar kInvalid{0xFFFD, 1, false};
  if (b0 < 0xC2) return kInvalid;  // a stray continuation byte or an overlong two-byte form
  const unsigned b1 = byte(1);
  if (!continuation(b1)) return kInvalid;
  if (b0 < 0xE0) return {((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu), 2, true};
  const unsigned b2 = byte(2);
  if (!continuation(b2)) return kInvalid;
  if (b0 < 0xF0) {
    const char32_t ch = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    // Rejects overlong forms and surrogates: E0 80 80 would decode to 0, and ED A0 80 to 0xD800.
    if (ch < 0x800 || (ch >= 0xD800 && ch <= 0xDFFF)) return kInvalid;
    return {ch, 3, true};
  }
  const unsigned b3 = byte(3);
  if (b0 > 0xF4 || !continuation(b3)) return kInvalid;
  const char32_t ch =
      ((b0 & 0x07u) << 18) | ((b1 & 0x3Fu) << 12) | ((b2 & 0x3Fu) << 6) | (b3 & 0x3Fu);
  // The bound on `b0` is not enough alone: F4 90 80 80 decodes to 0x110000 and is refused here.
  if (ch < 0x10000 || ch > 0x10FFFF) return kInvalid;
  return {ch, 4, true};
}

std::size_t find_invalid_utf8(std::string_view text, std::size_t from) {
  std::size_t pos = from;
  while (pos < text.size()) {
    // Skip ASCII eight bytes at a time.
    while (pos + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + pos, 8);
      if (word & 0x8080808080808080ull) break;
      pos += 8;
    }
    if (pos >= text.size()) break;
    // Reached with under eight bytes left or a non-ASCII byte within the next eight; single steps
    // lead up to that byte.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const DecodedChar decoded = decode_utf8(text, pos);
    if (!decoded.valid) return pos;
    pos += decoded.length;
  }
  return text.size();
}

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace orvek
