/*
 * Checks the character tables and the UTF-8 routines that identifiers and literals rest on.
 * Table-driven cases cover single code points, then whole identifier texts, then decoding of valid
 * and broken bytes. The last test feeds the encoder's output to the decoder, so it relies on both
 * agreeing.
 */
#include "platform/tokens/unicode.h"

#include <gtest/gtest.h>

namespace orvek {
namespace {

TEST(Unicode, Properties) {
  // The four properties are independent: U+0300 continues an identifier, extends a grapheme and is
  // printable, while U+200C extends a grapheme but is neither of the others.
  const struct {
    char32_t ch;
    bool start, cont, extend, printable;
  } cases[] = {
      {U'a', true, true, false, true},      {U'_', false, true, false, true},
      {U'1', false, true, false, true},     {U' ', false, false, false, true},
      {U'\n', false, false, false, false},  {0x7F, false, false, false, false},
      {U'é', true, true, false, true},      {0x4E00, true, true, false, true},
      {0xB7, false, true, false, true},     {0x300, false, true, true, true},
      {0x200C, false, false, true, false},  {0xA0, false, false, false, false},
      {0xAD, false, false, false, false},   {0x378, false, false, false, false},
      {0x2028, false, false, false, false}, {0xE000, false, false, false, false},
      {0x1F600, false, false, false, true}, {0x10FFFF, false, false, false, false},
      {0x20000, true, true, false, true},   {0xE0100, false, true, true, true},
  };
  for (const auto& c : cases) {
    // The trace adds the code point to failures in this pass; without the cast, streaming a
    // char32_t would not compile in C++20.
    SCOPED_TRACE(::testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.ch));
    EXPECT_EQ(is_xid_start(c.ch), c.start);
    EXPECT_EQ(is_xid_continue(c.ch), c.cont);
    EXPECT_EQ(is_grapheme_extend(c.ch), c.extend);
    EXPECT_EQ(is_printable(c.ch), c.printable);
  }
}

TEST(Unicode, IdentifierText) {
  // A lone underscore passes although is_xid_start rejects it, so identifiers need a rule beyond
  // that property. Keywords count as identifier text.
  for (const char* text : {"a", "_", "_1", "\u00e9t\u00e9", "fn", "Self"}) {
    EXPECT_TRUE(is_identifier_text(text)) << text;
  }
  // U+00B7 may continue an identifier but not start one, and a cut-off UTF-8 sequence is refused.
  for (const char* text : {"", "1st", "a-b", "a b", "\xC3", "\u00b7x"}) {
    EXPECT_FALSE(is_identifier_text(text)) << text;
  }
}

TEST(Unicode, DecodeUtf8) {
  // A broken sequence decodes to U+FFFD with length 1, however many bytes it seemed to have, so a
  // caller can step one byte and resume.
  const struct {
    std::string_view bytes;
    char32_t ch;
    std::uint32_t length;
    bool valid;
  } cases[] = {
      {"a", U'a', 1, true},
      {"\xC3\xA9", 0xE9, 2, true},
      {"\xE2\x82\xAC", 0x20AC, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\x80", 0xFFFD, 1, false},              // stray continuation byte
      {"\xC0\x80", 0xFFFD, 1, false},          // overlong
      {"\xE0\x80\x80", 0xFFFD, 1, false},      // overlong
      {"\xED\xA0\x80", 0xFFFD, 1, false},      // surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // past U+10FFFF
      {"\xE2\x82", 0xFFFD, 1, false},          // truncated
  };
  for (const auto& c : cases) {
    const DecodedChar decoded = decode_utf8(c.bytes, 0);
    EXPECT_EQ(decoded.ch, c.ch);
    EXPECT_EQ(decoded.length, c.length);
    EXPECT_EQ(decoded.valid, c.valid);
  }
  // With no fault the result is the text's size: 21 ASCII bytes plus 2 for é give 23. Otherwise it
  // is the offset where the bad sequence starts, as in the next two lines.
  EXPECT_EQ(find_invalid_utf8("plain ascii text and \xC3\xA9"), 23u);
  EXPECT_EQ(find_invalid_utf8("0123456789abcdefghij\xFF"), 20u);
  EXPECT_EQ(find_invalid_utf8("ab\xE2\x82"), 2u);
}

TEST(Unicode, EncodeRoundTrips) {
  // The values sit at the edges of the encoded lengths: 0x7F takes one byte and 0x80 two, 0x7FF
  // two and 0x800 three, 0xFFFF three and 0x10000 four.
  for (char32_t ch : {U'a', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                      char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string text;
    append_utf8(text, ch);
    const DecodedChar decoded = decode_utf8(text, 0);
    EXPECT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.ch, ch);
    EXPECT_EQ(decoded.length, text.size());
  }
}

}  // namespace
}  // namespace orvek
