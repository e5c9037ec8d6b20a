// Printing lexed tokens and lexing the text again gives the same tokens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/rust_corpus.h"
#include "platform/tokens/dump.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"

namespace orvek {
namespace {

// Lexes the text from a mapped file, prints the tokens, lexes that text as a fragment under a
// default span and compares both token lists. A failed ASSERT_TRUE returns from this helper alone,
// so a caller's loop goes on to its next input; that bare return also requires a void function.
void expect_round_trip(const std::string& text, const std::string& name) {
  SourceMap map;
  const std::uint32_t file = map.add_file(name, text);
  const LexResult lexed = lex_file(map, file);
  // The message is built just on failure, so errors.front() is not evaluated after a successful
  // lex.
  ASSERT_TRUE(lexed.ok()) << name << ": " << lexed.errors.front().message;
  const std::string printed = print_tokens(lexed.tokens);
  const LexResult again = lex_fragment(printed, SourceSpan{});
  ASSERT_TRUE(again.ok()) << name << ": " << again.errors.front().message;
  EXPECT_TRUE(same_tokens(lexed.tokens, again.tokens)) << name << "\n"
                                                       << dump_tokens(lexed.tokens) << "\n"
                                                       << dump_tokens(again.tokens);
}

TEST(RoundTrip, HandWrittenRust) {
  expect_round_trip(R"rust(
//! Module docs with "quotes" and "# hashes.
#![allow(unused)]
use std::{collections::HashMap, fmt::{self, Display}};

/** A value, /* nested */ documented. */
#[derive(Clone, Debug)]
pub(crate) struct Pair<'a, T: ?Sized + 'a, const N: usize> where T: Display {
    first: &'a T, second: [u8; N], raw: r#type,
}

impl<'a, T: ?Sized + Display, const N: usize> Pair<'a, T, N> {
    pub const fn new(first: &'a T) -> Self { Self { first, second: [0; N], raw: r#type } }
    fn math(&self) -> f64 { (1 + 2 * 3 - 4 / 5 % 6) as f64 + 1e5 + 2.5E-3f64 + 1. + 0x1F as f64 }
    fn ranges(x: &[u8]) -> usize { x[1..].len() + x[..=2].len() + (0..10).count() + x.0.1 }
    fn ops(mut a: i32) { a += 1; a -= 1; a <<= 2; a >>= 1; a &= !0; a |= 1; a ^= a; }
}

fn literals() -> (char, u8, &'static str, &'static [u8]) {
    let _ = (b'\'', '\u{1F600}', "esc \t\"\\", r##"raw "# still"##, br"raw\b", c"c str", cr#"x"#);
    let _ = "continued \
             line";
    'outer: loop { match 3u8 { 0..=2 => break 'outer, n if n > 5 => continue, _ => {} } }
    ('x', b'y', "z", b"w")
}

macro_rules! m { ($($t:tt)*) => { $($t)* }; ($e:expr) => { $e }; }
fn closures() -> impl Fn(u8) -> u8 { move |x| x.wrapping_add(1) }
fn unicode_idents() { let été = 1; let 变量 = été; let _ = 变量 /* comment */ ; }
)rust",
                    "sample.rs");
}

TEST(RoundTrip, TrickyJoins) {
  // In these ordinary literals C++ resolves one level of escapes first: \r is a real carriage
  // return, while \\r reaches the lexer as a Rust escape. Spaces matter too: printing "/ /" as
  // "//" would turn the rest of the line into a comment.
  for (const char* text :
       {"\"a\\\n \r\r\r\n b\"", "1. .x 1..2 x.0.1 'a'b 'a 'b'", "a/ /b */ *=/ &&'a",
        "/// ends \"##\n/** \"# */ x", "r#\"x\"#suf b'\\''q c\"\\u{41}\"",
        "$x #!y ::<>>= ->... ..=.", "//\r\n'_ '\\r'"}) {
    expect_round_trip(text, text);
  }
}

TEST(RoundTrip, GeneratedCorpus) {
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    // The seed in the name tells which corpus failed, such as corpus2.
    expect_round_trip(bench::generate_rust_corpus(64 * 1024, seed),
                      "corpus" + std::to_string(seed));
  }
}

TEST(RoundTrip, FuzzSeeds) {
  const std::filesystem::path dir = std::filesystem::path(ORVEK_SOURCE_DIR) / "fuzz/corpus/lexer";
  // The iterator throws when the directory is missing, which fails the test instead of passing
  // without seeds.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename() == "errors.rs") continue;  // lexes with faults on purpose
    // Binary mode keeps line endings such as \r\n from being translated.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    expect_round_trip(text.str(), entry.path().filename().string());
  }
}

}  // namespace
}  // namespace orvek
