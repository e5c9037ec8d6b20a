// Blocks and statements: `let`, items inside blocks, expression statements and where a
// block-like expression ends, macro statements, errors, and arbitrary token soup.
#include <random>
#include <string>
#include <vector>

#include "platform/tokens/dump.h"
#include "tests/unit/syntax/expr_dump.h"

namespace orvek {
namespace {

using testing::dump_block;
using testing::LexedSource;

// Parses a braced block and compares a dump of its statements, or the error text, with a table;
// most of the rows are about where one statement ends and the next begins. In the dump a `;` after
// an expression shows that the statement had one, and items appear as their plain tokens. The last
// two tests leave the tables: one nests blocks deeply, the other feeds random tokens to the block,
// expression and pattern parsers and prints parsed blocks back to compare them with their input.
struct Case {
  const char* input;
  const char* expected;
};

std::string block(std::string_view input) {
  return LexedSource(input).parse<BlockNode>(parse_block, dump_block);
}

// The `else` after `= y` belongs to the `let` and holds a block, while the one in `if a { 1 } else
// { 2 }` belongs to the `if` expression, so that `let` has no else part.
TEST(Block, LetStatements) {
  const Case cases[] = {
      {"{ let x; }", "{(let x)}"},
      {"{ let x: u8 = 1; }", "{(let x: u8 = 1)}"},
      {"{ let (a, mut b): (u8, T<U>) = t; }", "{(let (tuple a mut b): (u8,T<U>) = t)}"},
      {"{ let Some(x) = y else { return; }; }", "{(let (Some x) = y else {(return);})}"},
      {"{ let A | B = c; }", "{(let (| A B) = c)}"},
      {"{ let x = if a { 1 } else { 2 }; }", "{(let x = (if a {1} (block {2})))}"},
      {"{ let s = S { a: 1 }; }", "{(let s = (struct S (a 1)))}"},
      {"{ #[cfg(x)] let a = 1; }", "{#[cfg(x)] (let a = 1)}"},
  };
  for (const Case& c : cases) EXPECT_EQ(block(c.input), c.expected) << c.input;
}

// A block-like expression statement ends at its closing brace, unless `.` or `?` continues
// it; any other expression needs a `;` unless it ends the block.
TEST(Block, ExpressionStatements) {
  // `if a {} -1` is therefore two statements and not a subtraction, and `{} [x]` or `{} (x)`
  // neither indexes nor calls the block. Once a `.` has continued the block, the result is an
  // ordinary expression: `unsafe { a }.b + 1` takes in the `+ 1` and needs its `;`. `union`
  // followed by `=` is a plain variable, not the start of an item.
  const Case cases[] = {
      {"{}", "{}"},
      {"{ a }", "{a}"},
      {"{ a; }", "{a;}"},
      {"{ ; ; }", "{; ;}"},
      {"{ if a {} -1 }", "{(if a {}) (- 1)}"},
      {"{ {} [x] }", "{(block {}) (array x)}"},
      {"{ {} (x) }", "{(block {}) (paren x)}"},
      {"{ match x {}.len() }", "{(method (match x) len)}"},
      {"{ unsafe { a }.b + 1; c }", "{(+ (. (unsafe {a}) b) 1); c}"},
      {"{ loop {}? }", "{(? (loop {}))}"},
      {"{ while a {} for x in y {} 'l: loop {} {} }",
       "{(while a {}) (for x y {}) 'l: (loop {}) (block {})}"},
      {"{ if a {}; b }", "{(if a {}); b}"},
      {"{ async {} const { 1 } x }", "{(async {}) (const {1}) x}"},
      {"{ x = 1; y += 2 }", "{(= x 1); (+= y 2)}"},
      {"{ #[attr] f(); }", "{#[attr] (call f);}"},
      {"{ #![allow(x)] a }", "{#![allow(x)] a}"},
      {"{ union = 1; }", "{(= union 1);}"},
      {"{ - 1 }", "{(- 1)}"},
      {"{ ..; }", "{(.. nil nil);}"},
  };
  for (const Case& c : cases) EXPECT_EQ(block(c.input), c.expected) << c.input;
}

// A macro call with braces ends its statement as a block does, so `x` may follow `m! {}` directly.
// A `.` after the call, whatever its brackets, makes it the start of a larger expression.
TEST(Block, MacroStatements) {
  const Case cases[] = {
      {"{ m! {} x }", "{(macro m!{}) x}"}, {"{ m!(); }", "{(macro m!());}"},
      {"{ m![a] }", "{(macro m![a])}"},    {"{ m!(a).b(); }", "{(method m!(a) b);}"},
      {"{ m! {}.b }", "{(. m!{} b)}"},
  };
  for (const Case& c : cases) EXPECT_EQ(block(c.input), c.expected) << c.input;
}

// Items are kept as tokens: each ends at its `;` or its body, which the item statement's
// tokens show.
TEST(Block, ItemsEndAtTheirBodyOrSemicolon) {
  // Not every brace is a body. Those in `Foo<{ N }>` are a generic argument, and `const X: S = S {
  // };` runs on to its `;`, whereas `const fn h() {}` ends at the brace. The `>` of `->` must not
  // count as a closing angle, or the body after `Fn() -> u8` would be missed. The `;` in `[u8; 2]`
  // sits inside a bracket group and ends nothing.
  const Case cases[] = {
      {"{ fn f<T>() -> Foo<{ N }> where T: A<B = C> { 1 } x }",
       "{(item fn f<T>()->Foo<{N}>where T:A<B=C>{1}) x}"},
      {"{ struct S; struct T(u8); struct U { a: u8 } x }",
       "{(item struct S;) (item struct T(u8);) (item struct U{a:u8}) x}"},
      {"{ use a::{b, c}; x }", "{(item use a::{b,c};) x}"},
      {"{ const X: S = S { }; const _: () = (); x }",
       "{(item const X:S=S{};) (item const _:()=();) x}"},
      {"{ static mut Y: u8 = 0; static Z: [u8; 2] = [1, 2]; x }",
       "{(item static mut Y:u8=0;) (item static Z:[u8;2]=[1,2];) x}"},
      {"{ type A<T> = B<{ 1 }>; x }", "{(item type A<T>=B<{1}>;) x}"},
      {"{ impl<T> Tr for S<T> where T: Fn() -> u8 {} x }",
       "{(item impl<T>Tr for S<T>where T:Fn()->u8{}) x}"},
      {"{ macro_rules! m { () => {} } macro_rules! n ( () => () ); x }",
       "{(item macro_rules!m{()=>{}}) (item macro_rules!n(()=>());) x}"},
      {"{ extern crate a as b; extern \"C\" { fn f(); } x }",
       "{(item extern crate a as b;) (item extern \"C\"{fn f();}) x}"},
      {"{ enum E<T = u8> { A = 1 } trait T2 = A + B; x }",
       "{(item enum E<T=u8>{A=1}) (item trait T2=A+B;) x}"},
      {"{ pub(crate) mod m {} mod n; x }", "{(item pub(crate)mod m{}) (item mod n;) x}"},
      {"{ async fn g() {} unsafe impl Send for S {} const fn h() {} x }",
       "{(item async fn g(){}) (item unsafe impl Send for S{}) (item const fn h(){}) x}"},
      {"{ #[derive(Debug)] union U { a: u8 } x }", "{(item #[derive(Debug)]union U{a:u8}) x}"},
      {"{ auto trait A {} default fn f() {} x }",
       "{(item auto trait A{}) (item default fn f(){}) x}"},
  };
  for (const Case& c : cases) EXPECT_EQ(block(c.input), c.expected) << c.input;
}

// `S {}` is a struct literal and not block-like, so `x` after it needs a `;` first. In `{ async {}
// - }` the async block has already ended its statement, so the `-` starts a new expression and the
// error is its missing operand at the closing brace. The braces in `use a::{b}` are no body, so
// that item still waits for its `;`.
TEST(Block, Errors) {
  const Case cases[] = {
      {"", "unexpected end of input, expected curly braces @ call site"},
      {"x", "expected curly braces @ 1:1"},
      {"{ a b }", "expected `;` @ 1:5"},
      {"{ f() g() }", "expected `;` @ 1:7"},
      {"{ S {} x }", "expected `;` @ 1:8"},
      {"{ let x = 1 }", "unexpected end of input, expected `;` @ 1:13"},
      {"{ let = 1; }", "expected pattern @ 1:7"},
      {"{ let x = 1 else { } }", "unexpected end of input, expected `;` @ 1:22"},
      {"{ fn f() }", "unexpected end of input, expected `;` @ 1:10"},
      {"{ use a::{b} }", "unexpected end of input, expected `;` @ 1:14"},
      {"{ async {} - }", "unexpected end of input, expected expression @ 1:14"},
      {"{ #[a] }", "unexpected end of input, expected expression @ 1:8"},
  };
  for (const Case& c : cases) EXPECT_EQ(block(c.input), c.expected) << c.input;
}

TEST(Block, NestingIsBounded) {
  std::string lets;
  // Each round opens a block whose `let` leaves its `else` waiting, and the next round's block
  // fills it. The innermost `{}` fills the last one, and the second loop then closes every `let`
  // and its block with `; }`. One round alone would give `{ let x = y else {}; }`.
  for (int i = 0; i < 200; ++i) lets += "{ let x = y else ";
  lets += "{}";
  for (int i = 0; i < 200; ++i) lets += "; }";
  EXPECT_EQ(block(lets).substr(0, 8), "{(let x ");
}

// Arbitrary token sequences give a node or an error, end, and never overflow the stack.
TEST(Block, TokenSoupNeverCrashes) {
  const std::vector<std::string> pieces = {
      "a",      "1",    "0.1",   ".",      "..",    "..=",   "=",      "==",     "=>",     "->",
      "<",      ">",    "<<",    ">>",     "&",     "&&",    "|",      "||",     "!",      "-",
      "*",      "+",    ",",     ";",      ":",     "::",    "?",      "@",      "#",      "'a",
      "_",      "let",  "if",    "else",   "match", "while", "for",    "in",     "loop",   "fn",
      "struct", "impl", "const", "static", "async", "move",  "unsafe", "return", "break",  "as",
      "mut",    "ref",  "m!",    "\"s\"",  "()",    "[]",    "{}",     "(a, b)", "[x; 2]", "{ a }",
      "(",      ")",    "[",     "]",      "{",     "}"};
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    std::string open;  // closing characters still owed, innermost last
    const int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      std::string piece = pieces[random() % pieces.size()];
      if (piece == ")" || piece == "]" || piece == "}") {
        if (open.empty()) continue;
        piece = std::string(1, open.back());
        open.pop_back();
      } else if (piece == "(" || piece == "[" || piece == "{") {
        open += piece == "(" ? ')' : piece == "[" ? ']' : '}';
      }
      text += piece + " ";
    }
    text.append(open.rbegin(), open.rend());
    LexResult lexed = lex_fragment("{ " + text + " }", {});
    if (!lexed.ok()) continue;
    Result<BlockNode> parsed = parse_whole_input<BlockNode>(lexed.tokens, {}, parse_block);
    if (parsed.ok()) {
      TokenSeq printed;
      print_syntax_node(printed, *parsed);
      EXPECT_TRUE(same_tokens(printed, lexed.tokens)) << text;
    }
    LexResult bare = lex_fragment(text, {});
    if (!bare.ok()) continue;
    (void)parse_whole_input<ExprNode>(bare.tokens, {}, parse_expr);
    (void)parse_whole_input<PatternNode>(bare.tokens, {}, parse_pattern);
  }
}

}  // namespace
}  // namespace orvek
