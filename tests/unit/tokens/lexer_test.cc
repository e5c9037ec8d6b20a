#include "platform/tokens/lexer.h"

#include <gtest/gtest.h>

#include "tests/unit/param_name.h"
#include "tests/unit/tokens/lex_helpers.h"

namespace orvek {
namespace {

using testing::lex_text;

// The views do not own their text, so rows must be built from string literals; a temporary
// std::string would be gone before the test runs.
struct LexCase {
  std::string_view input;
  std::string_view tokens;
  // A row without this field expects no faults at all, as the empty text is compared too.
  std::string_view errors = "";
};

// GoogleTest finds this function through the namespace of LexCase and uses it to show the
// parameter as its input text instead of raw bytes.
void PrintTo(const LexCase& c, std::ostream* os) {
  *os << c.input;
}

class LexerCases : public ::testing::TestWithParam<LexCase> {};

std::string lex_case_name(const ::testing::TestParamInfo<LexCase>& info) {
  return testing::param_name(info.param.input, info.index);
}

// Both checks are EXPECT, so a row with wrong tokens still reports its faults.
TEST_P(LexerCases, TokensAndErrors) {
  const LexCase& c = GetParam();
  const testing::Lexed lexed = lex_text(c.input);
  EXPECT_EQ(lexed.tokens, c.tokens) << "input: " << c.input;
  EXPECT_EQ(lexed.errors, c.errors) << "input: " << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, LexerCases,
    ::testing::Values(
        LexCase{"foo _ _bar x1 r#match r#foo", "foo _ _bar x1 r#match r#foo"},
        LexCase{"été über 变量 a·b", "été über 变量 a·b"},
        LexCase{"r#_ r#crate r#self r#super r#Self", "r#_ r#crate r#self r#super r#Self",
                "`_` cannot be a raw identifier @0-3; `crate` cannot be a raw identifier @4-11; "
                "`self` cannot be a raw identifier @12-18; `super` cannot be a raw identifier "
                "@19-26; `Self` cannot be a raw identifier @27-33"},
        // Reserved prefixes: an identifier directly before `#`, `"` or `'`.
        LexCase{"foo\"x\" k#y", "foo Str(\"x\") k # y",
                "prefix `foo` is unknown @0-3; prefix `k` is unknown @7-8"},
        LexCase{"br'x' rb\"\"", "br Char('x') rb Str(\"\")",
                "prefix `br` is unknown @0-2; prefix `rb` is unknown @6-8"}),
    lex_case_name);

INSTANTIATE_TEST_SUITE_P(
    Lifetimes, LexerCases,
    ::testing::Values(LexCase{"'a 'static '_ 'r#a", "'a 'static '_ 'r#a"},
                      // A lifetime is no punctuation: the `&` before it stays alone.
                      LexCase{"&'a T", "& 'a T"}, LexCase{"'outer: loop {}", "'outer : loop {}"},
                      LexCase{"'0x", "'0x", "lifetimes cannot start with a number @0-3"},
                      LexCase{"'r#_", "'r#_", "`_` cannot be a raw lifetime @0-4"},
                      LexCase{"'a#", "'a #", "prefix `'a` is unknown @0-2"}),
    lex_case_name);

INSTANTIATE_TEST_SUITE_P(
    Chars, LexerCases,
    ::testing::Values(
        LexCase{R"('a' '\n' '\'' '"' '\\' '\0' '\x7F' '\u{1F600}' '😀' 'a'suf)",
                R"(Char('a') Char('\n') Char('\'') Char('"') Char('\\') Char('\0') Char('\x7F') )"
                R"(Char('\u{1F600}') Char('😀') Char('a'|suf))"},
        LexCase{"'ab'", "Char('ab')", "character literal may only contain one codepoint @1-3"},
        LexCase{"''", "Char('')", "empty character literal @1-1"},
        LexCase{"'''", "Char(''')", "character constant must be escaped: `'` @1-2"},
        LexCase{"'\t'", "Char('\t')", "character constant must be escaped: `\\t` @1-2"},
        LexCase{R"('\x80' '\u{D800}' '\q')", R"(Char('\x80') Char('\u{D800}') Char('\q'))",
                "out of range hex escape @1-5; invalid unicode character escape @8-16; "
                "unknown character escape: `q` @19-21"},
        LexCase{"' x", "", "unterminated character literal @0-1"},
        LexCase{"'\n'", "Char('\n')", "character constant must be escaped: `\\n` @1-2"},
        LexCase{R"(b'a' b'\xFF' b'\'')", R"(Byte(b'a') Byte(b'\xFF') Byte(b'\''))"},
        LexCase{R"(b'é' b'\u{41}' b'')", R"(Byte(b'é') Byte(b'\u{41}') Byte(b''))",
                "non-ASCII character in byte literal @2-4; unicode escape in byte string "
                "@8-14; empty byte literal @18-18"},
        LexCase{"b'", "", "unterminated byte constant @0-2"}),
    lex_case_name);

INSTANTIATE_TEST_SUITE_P(
    Strings, LexerCases,
    ::testing::Values(
        LexCase{R"("a\n\r\t\\\0\'\"\x7F\u{10FFFF}\u{1_F}" "")",
                R"(Str("a\n\r\t\\\0\'\"\x7F\u{10FFFF}\u{1_F}") Str(""))"},
        LexCase{"\"a\\\n    b\" \"s\"suffix", "Str(\"a\\\n    b\") Str(\"s\"|suffix)"},
        // A "\r\n" line end counts as "\n"; a bare carriage return does not.
        LexCase{"\"a\r\nb\" \"a\rb\"", "Str(\"a\nb\") Str(\"a\rb\")",
                "bare CR not allowed in string, use `\\r` instead @9-10"},
        LexCase{"\"abc", "", "unterminated double quote string @0-1"},
        LexCase{R"("\x80" "\x4" "\xg1" "\z" "\u1234")",
                R"(Str("\x80") Str("\x4") Str("\xg1") Str("\z") Str("\u1234"))",
                "out of range hex escape @1-5; numeric character escape is too short @8-11; "
                "invalid character in numeric character escape: `g` @16-17; "
                "unknown character escape: `z` @21-23; incorrect unicode escape sequence @26-28"},
        LexCase{R"("\u{110000}" "\u{1234567}" "\u{}" "\u{12" "\u{_1}" "\u{g}")",
                R"(Str("\u{110000}") Str("\u{1234567}") Str("\u{}") Str("\u{12") )"
                R"(Str("\u{_1}") Str("\u{g}"))",
                "invalid unicode character escape @1-11; overlong unicode escape @14-25; "
                "empty unicode escape @28-32; unterminated unicode escape @35-40; "
                "invalid start of unicode escape: `_` @46-47; "
                "invalid character in unicode escape: `g` @55-56"},
        LexCase{R"(r"a\b" r#"a"b"# r##"a"#b"## r"" r"x"suf)",
                R"(RawStr(r"a\b") RawStr(r#"a"b"#) RawStr(r##"a"#b"##) RawStr(r"") )"
                R"(RawStr(r"x"|suf))"},
        LexCase{"r#\"abc\"", "", "unterminated raw string @0-3"},
        LexCase{"r#1", "Int(1)",
                "found invalid character; only `#` is allowed in raw string delimitation: 1 "
                "@0-3"},
        LexCase{"r\"a\rb\"", "RawStr(r\"a\rb\")", "bare CR not allowed in raw string @3-4"},
        LexCase{R"(b"a\xFF\"" br"x\" br#"y"# b"\
             z")",
                R"(ByteStr(b"a\xFF\"") RawByteStr(br"x\") RawByteStr(br#"y"#) ByteStr(b"\
             z"))"},
        LexCase{R"(b"é" br"é" b"\u{41}")", R"(ByteStr(b"é") RawByteStr(br"é") ByteStr(b"\u{41}"))",
                "non-ASCII character in byte string literal @2-4; non-ASCII character in raw "
                "byte string literal @9-11; unicode escape in byte string @15-21"},
        LexCase{"b\"abc", "", "unterminated double quote byte string @0-2"},
        LexCase{R"(c"a\xFF\u{1F600}é" cr"x" cr#"y"#)",
                R"(CStr(c"a\xFF\u{1F600}é") RawCStr(cr"x") RawCStr(cr#"y"#))"},
        LexCase{R"(c"\0" c"\x00" c"\u{0}")", R"(CStr(c"\0") CStr(c"\x00") CStr(c"\u{0}"))",
                "null characters in C string literals are not supported @2-4; "
                "null characters in C string literals are not supported @8-12; "
                "null characters in C string literals are not supported @16-21"},
        LexCase{"c\"a", "", "unterminated C string @0-2"}),
    lex_case_name);

// Covers both sides of the limit: 255 `#` pass and 256 fail. The range 0-257 is the `r` and its
// 256 `#`. The doc comment holds a quote followed by 255 `#`, so its raw string would need one
// more, 256, to avoid ending early; its range 0-260 is the whole comment, five bytes and 255 `#`.
TEST(Lexer, RawStringDelimiterLimit) {
  const std::string hashes(256, '#');
  const testing::Lexed lexed = lex_text("r" + hashes + "\"x\"" + hashes);
  EXPECT_EQ(lexed.errors,
            "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but "
            "found 256 @0-257");
  EXPECT_EQ(lex_text("r" + std::string(255, '#') + "\"x\"" + std::string(255, '#')).errors, "");
  // A doc comment whose raw string would need too many.
  EXPECT_EQ(lex_text("/// \"" + std::string(255, '#')).errors,
            "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but "
            "found 256 @0-260");
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, LexerCases,
    ::testing::Values(
        LexCase{"0 42 1_000i64 0xFFu32 0o77 0b1010_1010 1u8 0x1e5 1_ 1f32 0usize",
                "Int(0) Int(42) Int(1_000|i64) Int(0xFF|u32) Int(0o77) Int(0b1010_1010) "
                "Int(1|u8) Int(0x1e5) Int(1_) Int(1|f32) Int(0|usize)"},
        LexCase{"1e5 1E10 2.5E-3f64 1.5 1e+5 0.1 1_0.2_5e1_0",
                "Float(1e5) Float(1E10) "
                "Float(2.5E-3|f64) Float(1.5) Float(1e+5) Float(0.1) Float(1_0.2_5e1_0)"},
        // A dot is part of a float unless another dot, or an identifier, follows it.
        LexCase{"1. (1.) 1..2 1.foo() 1._x x.0.1",
                "Float(1.) (Float(1.)) Int(1) .. Int(2) "
                "Int(1) . foo () Int(1) . _x x . Float(0.1)"},
        LexCase{"0x", "Int(0x)", "no valid digits found for number @0-2"},
        LexCase{"0b102 0o8", "Int(0b102) Int(0o8)",
                "invalid digit for a base 2 literal @4-5; invalid digit for a base 8 literal "
                "@8-9"},
        LexCase{"0x1.5 0b1e3 0o7.0", "Float(0x1.5) Float(0b1e3) Float(0o7.0)",
                "hexadecimal float literal is not supported @0-5; binary float literal is not "
                "supported @6-11; octal float literal is not supported @12-17"},
        LexCase{"1e 1e+ 1.0e", "Float(1e) Float(1e+) Float(1.0e)",
                "expected at least one digit in exponent @0-2; expected at least one digit in "
                "exponent @3-6; expected at least one digit in exponent @7-11"}),
    lex_case_name);

INSTANTIATE_TEST_SUITE_P(
    Punctuation, LexerCases,
    ::testing::Values(
        LexCase{"a::b => c -> d += ..= ...", "a :: b => c -> d += ..= ..."},
        LexCase{"+ - +- ~!@#$%^&*-+=|:;,.?<>/", "+ - +- ~!@#$%^&*-+=|:;,.?<>/"},
        // Only punctuation joins: not a group, a literal, an identifier or a comment after it.
        LexCase{"a+(b) x+\"s\" -x +/* c */- +// c\n-", "a + (b) x + Str(\"s\") - x + - + -"},
        LexCase{"*/", "*/"}, LexCase{"(a+)", "(a +)"}, LexCase{"a #!x", "a #! x"},
        LexCase{"\\ ` \x01 😀 ·a", "a",
                "unknown start of token: \\ @0-1; unknown start of token: ` @2-3; unknown start "
                "of token: \\u{1} @4-5; unknown start of token: \\u{1f600} @6-10; unknown start "
                "of token: \\u{b7} @11-13"},
        LexCase{"a\xc2\x85"
                "b\u2028c\u200Fd\t\v\fe",
                "a b c d e"}),
    lex_case_name);

INSTANTIATE_TEST_SUITE_P(
    Delimiters, LexerCases,
    ::testing::Values(LexCase{"( [ { } ] ) f(x)[0]{}", "([{}]) f (x) [Int(0)] {}"},
                      LexCase{"a ) b", "a b", "unexpected closing delimiter: `)` @2-3"},
                      LexCase{"( a", "(a)", "unclosed delimiter @0-1"},
                      LexCase{"(]", "()",
                              "unclosed delimiter @0-1; mismatched closing delimiter: `]` @1-2"},
                      // The `}` closes the `(` opened inside its group.
                      LexCase{"{ ( } x", "{()} x", "mismatched closing delimiter: `}` @4-5"},
                      LexCase{"{ a ] b }", "{a b}", "mismatched closing delimiter: `]` @4-5"}),
    lex_case_name);

// Of 300 opening parentheses the one at offset 256, the 257th, is refused. This is the only fault,
// so the many unclosed groups are not reported as well.
TEST(Lexer, NestingIsLimited) {
  const testing::Lexed lexed = lex_text(std::string(300, '('));
  EXPECT_EQ(lexed.errors, "delimiters nested too deeply: at most 256 levels are allowed @256-257");
  // Exactly 256 levels, all closed, must pass without a fault.
  const std::string deep = std::string(256, '[') + std::string(256, ']');
  EXPECT_EQ(lex_text(deep).errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Comments, LexerCases,
    ::testing::Values(
        LexCase{"/// Docs\nfn", "# [doc = RawStr(r\" Docs\")] fn"},
        LexCase{"//! Inner\n", "# ! [doc = RawStr(r\" Inner\")]"},
        LexCase{"/** Block\n */ /*! Inner */",
                "# [doc = RawStr(r\" Block\n \")] # ! [doc = RawStr(r\" Inner \")]"},
        LexCase{"///\n/**/ /*!*/", "# [doc = RawStr(r\"\")] # ! [doc = RawStr(r\"\")]"},
        // The raw string takes as many `#`s as its text needs.
        LexCase{"/// say \"hi\"\n/// a \"# b",
                "# [doc = RawStr(r#\" say \"hi\"\"#)] "
                "# [doc = RawStr(r##\" a \"# b\"##)]"},
        LexCase{"//// not doc\n/*** not doc */ /**/ // plain\nx /* a /* nested */ still */ y",
                "x y"},
        LexCase{"/// a\r\nx", "# [doc = RawStr(r\" a\")] x"},
        LexCase{"/// a\rb\n", "# [doc = RawStr(r\" a\rb\")]",
                "bare CR not allowed in doc-comment @5-6"},
        LexCase{"x /* unterminated /* */", "x", "unterminated block comment @2-4"},
        LexCase{"/** unterminated", "", "unterminated block doc-comment @0-2"}),
    lex_case_name);

INSTANTIATE_TEST_SUITE_P(
    FileStart, LexerCases,
    ::testing::Values(LexCase{"#!/usr/bin/env run\nfn main", "fn main"}, LexCase{"#!", ""},
                      LexCase{"#![allow(x)]", "#! [allow (x)]"},
                      LexCase{"#! // c\n /* c */ [attr]", "#! [attr]"},
                      LexCase{"\xEF\xBB\xBF"
                              "fn",
                              "fn"},
                      LexCase{"a\xFF\xFE b \"\xC0\"", "a b Str(\"\xC0\")",
                              "source is not valid UTF-8 @1-3; source is not valid UTF-8 @7-8"}),
    lex_case_name);

TEST(Lexer, FragmentKeepsShebangAndGivesEveryTokenTheSpan) {
  // A span that no real position in the short text would give by chance, so a token with its own
  // location would stand out.
  const SourceSpan span{7, 9};
  const LexResult result = lex_fragment("#!/x\n/// d\nf('a, (y))", span);
  // The rest reads the tokens, so a fault ends the test here.
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(dump_tokens(result.tokens), "#!/ x # [doc = RawStr(r\" d\")] f ('a , (y))");
  // Every token and every delimiter, at every depth.
  std::vector<const TokenSeq*> pending{&result.tokens};
  // The vector serves as a stack of sequences still to visit, which reaches every depth without
  // recursion. The pointers stay valid because result outlives the loop and is not changed.
  while (!pending.empty()) {
    const TokenSeq* seq = pending.back();
    // Popped before the loop below pushes the inner groups; later it would remove one of those
    // instead.
    pending.pop_back();
    for (const TokenNode& token : *seq) {
      if (const auto* group = token.group()) {
        // A group has a span for each delimiter, so both are checked.
        EXPECT_EQ(group->open_span, span);
        EXPECT_EQ(group->close_span, span);
        pending.push_back(&group->tokens());
      } else {
        EXPECT_EQ(token.span(), span);
      }
    }
  }
}

TEST(Lexer, FileTokensGetTheirOwnLocations) {
  SourceMap map;
  // Byte offsets used below: `x` 0, line feed 1, `f` 4, `(` 5, `'` 6, `a` 7, `,` 8, the doc
  // comment 10-15, line feed 15, `)` 16.
  const std::uint32_t file = map.add_file("a.rs", "x\n  f('a, /// d\n)");
  const LexResult result = lex_file(map, file);
  ASSERT_TRUE(result.ok());
  // Turns a span into file offsets and checks on the way that it belongs to this file. It uses
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  const auto bytes = [&](SourceSpan span) {
    const SourceLocation where = map.resolve(span);
    EXPECT_EQ(where.file, file);
    return std::to_string(where.lo) + "-" + std::to_string(where.hi);
  };
  // Must be an ASSERT, as the lines below index the tokens.
  ASSERT_EQ(result.tokens.size(), 3u);
  EXPECT_EQ(bytes(result.tokens[0].span()), "0-1");
  EXPECT_EQ(bytes(result.tokens[1].span()), "4-5");
  const DelimitedGroup& group = *result.tokens[2].group();
  EXPECT_EQ(bytes(group.open_span), "5-6");
  EXPECT_EQ(bytes(group.close_span), "16-17");
  // The span of the whole group runs from the start of its opening to the end of its closing
  // delimiter.
  EXPECT_EQ(bytes(group.span()), "5-17");
  EXPECT_NE(group.open_span.start, group.close_span.start);
  const TokenSeq& inner = group.tokens();
  // The lifetime counts as two tokens, `'` and `a`, although the dump writes them together, and
  // the doc comment as two more, `#` and its bracket group.
  ASSERT_EQ(inner.size(), 5u);  // ' a , # [...]
  EXPECT_EQ(bytes(inner[0].span()), "6-7");
  EXPECT_EQ(bytes(inner[1].span()), "7-8");
  EXPECT_EQ(bytes(inner[2].span()), "8-9");
  // The doc comment's tokens, inside and out, all carry the comment's span.
  EXPECT_EQ(bytes(inner[3].span()), "10-15");
  EXPECT_EQ(inner[4].span(), inner[3].span());
  for (const TokenNode& token : inner[4].group()->tokens())
    EXPECT_EQ(token.span(), inner[3].span());
  // Two line feeds come before the closing parenthesis, so lines counted from 1 give 3.
  EXPECT_EQ(map.line_column(file, map.resolve(group.close_span).lo).line, 3u);
}

// There is no expectation on the result: the test passes when each call returns. Cutting at every
// byte leaves raw strings, escapes, comments and numbers open at each of their inner positions.
TEST(Lexer, ArbitraryBytesNeverHang) {
  // Every prefix of a text full of half-finished tokens lexes, with faults or without.
  const std::string text =
      "r#\"a\"# br##\"x\"## '\\u{1F' b'\\x /*/**/ \"\\\n 'r#x 0x_ 1e+ c\"\\0\" ((]) '' /// \r\n";
  // The `<=` is wanted, so that both the empty prefix and the whole text are lexed.
  for (std::size_t n = 0; n <= text.size(); ++n) {
    const LexResult result = lex_fragment(std::string_view(text).substr(0, n), SourceSpan{});
    (void)result;
  }
}

// Streamed, a file gives the trees of `lex_file` with the same locations, handed over as each
// is complete: top-level punctuation waits for what follows, which may make it joint.
TEST(Lexer, StreamingHandsOverTheTreesOfTheWholeFile) {
  for (const char* text : {"#![doc = \"x\"] /// d\nfn f() {} a::b; x => 'a: ()",
                           "struct S; m!{} + :: -", "#!/bin/sh\nfn g() { /* c */ }", ""}) {
    SourceMap whole_map;
    const LexResult whole = lex_file(whole_map, whole_map.add_file("a.rs", text));
    SourceMap map;
    const std::uint32_t file = map.add_file("a.rs", text);
    TokenSeq streamed;
    std::size_t runs = 0;
    const std::vector<LexError> errors = lex_file_streaming(map, file, [&](TokenSeq&& trees) {
      ++runs;
      concat_token_streams(streamed, std::move(trees));
    });
    EXPECT_TRUE(errors.empty()) << text;
    EXPECT_TRUE(same_tokens(streamed, whole.tokens)) << text << "\n" << dump_tokens(streamed);
    EXPECT_EQ(map.resolve(streamed.empty() ? SourceSpan{} : streamed.back().span()).lo,
              whole_map.resolve(whole.tokens.empty() ? SourceSpan{} : whole.tokens.back().span()).lo)
        << text;
    EXPECT_EQ(runs > 1, whole.tokens.size() > 2) << text;
  }
}

TEST(Lexer, TellsWhetherATextLexesCleanly) {
  EXPECT_TRUE(lexes_cleanly("fn f() { \"s\" }\n#!/not/a/shebang/here"));
  EXPECT_TRUE(lexes_cleanly("#!/bin/sh\nfn f() {}"));
  for (const char* text : {"fn f() {", "\"open", "a ` b", "fn f() { ) }", "\xff"}) {
    EXPECT_FALSE(lexes_cleanly(text)) << text;
  }
}

}  // namespace
}  // namespace orvek
