// Expressions: precedence and associativity, every primary form, postfix chains, the
// struct-literal restriction of condition heads, and the errors with their spans.
#include <pthread.h>

#include <string>

#include "tests/unit/syntax/expr_dump.h"

namespace orvek {
namespace {

using testing::compact;
using testing::dump_expr;
using testing::LexedSource;

// Tests `parse_expr` mostly through tables: a row holds source text and the dump, or the error
// with its position, that it must give, and `expr` turns the first into the second, so accepted
// and rejected input share one comparison. Tests that need more than a dump run the parser
// themselves, to look at single nodes, at leftover tokens or at sequences built by hand. The last
// tests deal with depth: recursion must stop at a bound, while chains read in loops may grow long
// and must still be freed.
struct Case {
  const char* input;
  const char* expected;
};

// The dump of the whole input as one expression (printing it back must give the input, and
// every part's tokens must lie in its parent's), or the error.
std::string expr(std::string_view input) {
  // The node type is spelled out because `parse` cannot deduce it from a lambda. The lambda runs
  // only after a successful parse; a failure returns as `message @ line:column`.
  return LexedSource(input).parse<ExprNode>(parse_expr, [](const ExprNode& node) {
    EXPECT_EQ(testing::misplaced_tokens(node), "");
    return dump_expr(node);
  });
}

// From loosest to tightest, Rust's order is `||`, `&&`, comparisons, `|`, `^`, `&`, shifts, sums,
// products. Unlike in C, bit operators bind tighter than comparisons, so `a & b == c` compares `a
// & b` with `c`. Equal levels group to the left: `(- (- a b) c)`.
TEST(ExprPrecedence, BinaryOperators) {
  const Case cases[] = {
      {"a + b * c", "(+ a (* b c))"},
      {"a * b + c", "(+ (* a b) c)"},
      {"a - b - c", "(- (- a b) c)"},
      {"a / b % c * d", "(* (% (/ a b) c) d)"},
      {"a << b + c", "(<< a (+ b c))"},
      {"a >> b >> c", "(>> (>> a b) c)"},
      {"a | b ^ c & d", "(| a (^ b (& c d)))"},
      {"a & b == c", "(== (& a b) c)"},
      {"a | b < c", "(< (| a b) c)"},
      {"a == b && c != d", "(&& (== a b) (!= c d))"},
      {"a <= b || c >= d && e > f", "(|| (<= a b) (&& (>= c d) (> e f)))"},
      {"a || b || c", "(|| (|| a b) c)"},
      {"a < -b", "(< a (- b))"},
      {"a - -b", "(- a (- b))"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.input), c.expected) << c.input;
}

// Assignment is loosest and groups to the right, then come ranges, then `||`; a cast binds tighter
// than `*` but looser than a prefix operator. So `a || b..c && d` is one range from `(|| a b)` to
// `(&& c d)`. `nil` marks an absent end and keeps `a..` and `..b` apart.
TEST(ExprPrecedence, AssignmentRangeAndCast) {
  const Case cases[] = {
      {"a = b = c", "(= a (= b c))"},
      {"a += b -= c", "(+= a (-= b c))"},
      {"a <<= b >>= c", "(<<= a (>>= b c))"},
      {"a |= b || c", "(|= a (|| b c))"},
      {"a = b..c", "(= a (.. b c))"},
      {"a || b..c && d", "(.. (|| a b) (&& c d))"},
      {"a..=b + 1", "(..= a (+ b 1))"},
      {"a..", "(.. a nil)"},
      {"..b", "(.. nil b)"},
      {"..", "(.. nil nil)"},
      {"..=b", "(..= nil b)"},
      {"a...b", "(... a b)"},
      {"x = ..", "(= x (.. nil nil))"},
      {"-x as u8", "(as (- x) u8)"},
      {"a * b as u16", "(* a (as b u16))"},
      {"x as u8 as u16", "(as (as x u8) u16)"},
      {"x as *const T", "(as x *const T)"},
      {"&x as &dyn A", "(as (& x) &dyn A)"},
      {"_ = f()", "(= _ (call f))"},
      {"(a, _) = t", "(= (tuple a _) t)"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.input), c.expected) << c.input;
}

// Postfix forms bind tighter than prefix ones, so `-x?` negates the result of `?`. `&&x` must
// become two references although it is spelled like the binary operator, and `raw` is special only
// before `const` or `mut`: a lone `&raw` borrows a variable of that name.
TEST(ExprPrecedence, PrefixAndPostfix) {
  const Case cases[] = {
      {"-1", "(- 1)"},
      {"- -1.5", "(- (- 1.5))"},
      {"!a.b()", "(! (method a b))"},
      {"*a[0]", "(* (index a 0))"},
      {"&mut x.y", "(&mut (. x y))"},
      {"&&x", "(& (& x))"},
      {"& &mut x", "(& (&mut x))"},
      {"&raw const x", "(&raw const x)"},
      {"&raw mut *p", "(&raw mut (* p))"},
      {"&raw", "(& raw)"},
      {"-a * b", "(* (- a) b)"},
      {"-x?", "(- (? x))"},
      {"x?.y", "(. (? x) y)"},
      {"f()?", "(? (call f))"},
      {"x.await?", "(? (await x))"},
      {"a.b.c()", "(method (. a b) c)"},
      {"f(a)(b, c,)", "(call (call f a) b c)"},
      {"x.f::<u8, T>(1, 2)", "(method x f::<u8,T> 1 2)"},
      {"x.0.y", "(. (. x 0) y)"},
      {"x.0.1", "(. (. x 0) 1)"},
      {"t.0.1.f().2.3", "(. (. (method (. (. t 0) 1) f) 2) 3)"},
      {"a[b][c]", "(index (index a b) c)"},
      {"1.0.max(2.0)", "(method 1.0 max 2.0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.input), c.expected) << c.input;
}

// `x.0.1` arrives as `x`, `.`, `0.1`: the inner field gets tokens of its own, `x.0`, while the
// outer keeps the input's.
TEST(ExprPostfix, SplitTupleIndexHasItsOwnTokens) {
  LexedSource source("t.0.1.f().2.3");
  Result<ExprNode> e = parse_whole_input<ExprNode>(source.tokens(), {}, parse_expr);
  ASSERT_TRUE(e.ok());
  const ExprNode& f23 = *e;
  const ExprNode& f2 = f23.children[0];
  const ExprNode& call = f2.children[0];
  const ExprNode& f01 = call.children[0];
  const ExprNode& f0 = f01.children[0];
  EXPECT_EQ(compact(f23.tokens), "t.0.1.f().2.3");
  EXPECT_EQ(compact(f2.tokens), "t.0.1.f().2");
  EXPECT_EQ(compact(call.tokens), "t.0.1.f()");
  EXPECT_EQ(compact(f01.tokens), "t.0.1");
  EXPECT_EQ(compact(f0.tokens), "t.0");
  EXPECT_EQ(std::get<LiteralToken>(*f0.member).kind, LiteralKind::Integer);
  EXPECT_EQ(f0.tokens[2].span(), f01.tokens[2].span());  // the `0` keeps the float's span
}

// A trailing comma decides between `(paren a)` and `(tuple a)`, and `;` between a list and a
// repeat. Attributes attach to the operand they precede, so `#[a] #[b] x + y` puts both on `x` and
// not on the sum.
TEST(ExprForms, PathsLiteralsAndGroups) {
  const Case cases[] = {
      {"x", "x"},
      {"\"s\"", "\"s\""},
      {"b'a'", "b'a'"},
      {"true", "true"},
      {"r#match", "r#match"},
      {"self::a::B", "self::a::B"},
      {"::std::mem::swap", "::std::mem::swap"},
      {"Vec::<u8>::new()", "(call Vec::<u8>::new)"},
      {"<T as Tr>::f(x)", "(call <T as Tr>::f x)"},
      {"<Vec<u8>>::new", "<Vec<u8>>::new"},
      {"()", "(tuple)"},
      {"(a)", "(paren a)"},
      {"(a,)", "(tuple a)"},
      {"(a, b)", "(tuple a b)"},
      {"[]", "(array)"},
      {"[a,]", "(array a)"},
      {"[1, 2, 3]", "(array 1 2 3)"},
      {"[0u8; N * 2]", "(repeat 0u8 (* N 2))"},
      {"m!(a b)", "m!(a b)"},
      {"a::m![x; 3].len()", "(method a::m![x;3] len)"},
      {"m! { x } + 1", "(+ m!{x} 1)"},
      {"#[attr] x", "#[attr] x"},
      {"#[a] #[b] x + y", "(+ #[a] #[b] x y)"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.input), c.expected) << c.input;
}

// `(a)` is a field in shorthand, `(b 1)` one with a value. Field attributes do not show in the
// dump, so for `#[cfg(x)] a: f()` it is the print-back check in `parse` that notices their loss.
TEST(ExprForms, StructLiterals) {
  const Case cases[] = {
      {"S { a, b: 1, ..base }", "(struct S (a) (b 1) .. base)"},
      {"S { 0: x, 1: y }", "(struct S (0 x) (1 y))"},
      {"a::S::<T> { #[cfg(x)] a: f(), }", "(struct a::S::<T> (a (call f)))"},
      {"S { .. }", "(struct S ..)"},
      {"S {}", "(struct S)"},
      {"<T as Tr>::Out { x }", "(struct <T as Tr>::Out (x))"},
      {"S { a: S { b } }.c", "(. (struct S (a (struct S (b)))) c)"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.input), c.expected) << c.input;
}

// `||` and `| |` both mean no parameters and give one dump. A closure body reaches as far as an
// expression can: in `|x| |y| x = y` the whole assignment belongs to the inner closure.
TEST(ExprForms, ClosuresAndBlocks) {
  const Case cases[] = {
      {"|a, b: u8| a + b", "(closure [a b:u8] (+ a b))"},
      {"move || x", "(closure move [] x)"},
      {"| | x", "(closure [] x)"},
      {"|| -> u8 { 1 }", "(closure [] -> u8 (block {1}))"},
      {"async move |x| x", "(closure async move [x] x)"},
      {"async || 1", "(closure async [] 1)"},
      {"|x| |y| x = y", "(closure [x] (closure [y] (= x y)))"},
      {"|&(a, b): &(u8, u8), #[attr] _,| a", "(closure [(& (tuple a b)):&(u8,u8) _] a)"},
      {"{ x }", "(block {x})"},
      {"unsafe { f() }", "(unsafe {(call f)})"},
      {"async { x }", "(async {x})"},
      {"async move {}", "(async move {})"},
      {"const { 1 }", "(const {1})"},
      {"'b: { x }", "'b: (block {x})"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.input), c.expected) << c.input;
}

// A `let` condition takes its value only up to `&&` or `||`, so `let A | B = y || z` is an or of
// the `let` and `z`. An arm body that is a block, an `if` or a braced macro needs no comma after
// it, yet `{ 1 }.max(2)` shows a method call still continuing a block.
TEST(ExprForms, ControlFlow) {
  const Case cases[] = {
      {"if a { b } else if c { d } else { e }", "(if a {b} (if c {d} (block {e})))"},
      {"if let Some(x) = y && x > 0 {}", "(if (&& (let (Some x) y) (> x 0)) {})"},
      {"if let A | B = y || z {}", "(if (|| (let (| A B) y) z) {})"},
      {"while let Some(x) = it.next() { }", "(while (let (Some x) (method it next)) {})"},
      {"'a: while x {}", "'a: (while x {})"},
      {"'a: loop { break 'a 1; }", "'a: (loop {(break 'a 1);})"},
      {"for (i, x) in v.iter().enumerate() {}",
       "(for (tuple i x) (method (method v iter) enumerate) {})"},
      {"for i in 0.. {}", "(for i (.. 0 nil) {})"},
      {"'o: for x in y {}", "'o: (for x y {})"},
      {"match x { 1 | 2 => a, S { .. } if g => {} _ => b }",
       "(match x ((| 1 2) => a) ((struct S ..) if g => (block {})) (_ => b))"},
      {"match x { #![attr] }", "#![attr] (match x)"},
      {"match x { _ => if a {} else {} _ => m! {} Some(_) => { 1 }.max(2), }",
       "(match x (_ => (if a {} (block {}))) (_ => m!{}) ((Some _) => (method (block {1}) max "
       "2)))"},
      {"return", "(return)"},
      {"return x + 1", "(return (+ x 1))"},
      {"break", "(break)"},
      {"break 'a", "(break 'a)"},
      {"continue 'a", "(continue 'a)"},
      {"yield x", "(yield x)"},
      {"f(return, break 'b)", "(call f (return) (break 'b))"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.input), c.expected) << c.input;
}

// Condition heads take no struct literal at their top: `S {` ends the head at `S`. Inside a
// group the restriction is lifted.
TEST(ExprForms, NoStructLiteralInHeads) {
  // In the last row the head ends at `S`, so `{ a: 1 }` is read as the body: `a` is a statement,
  // and the `:` at column 14 is not the `;` expected after it.
  const Case cases[] = {
      {"if x == S {}", "(if (== x S) {})"},
      {"while a.b {}", "(while (. a b) {})"},
      {"match s { }", "(match s)"},
      {"for x in xs {}", "(for x xs {})"},
      {"if (S {}) == x {}", "(if (== (paren (struct S)) x) {})"},
      {"if f(S { a }) {}", "(if (call f (struct S (a))) {})"},
      {"if x == S { a: 1 } {}", "expected `;` @ 1:14"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.input), c.expected) << c.input;
}

// An expression ends before a token that cannot continue it, which stays in the reader for
// the caller (a discriminant before `,`, an arm's pattern guard before `=>`).
TEST(ExprForms, StopsBeforeWhatCannotContinue) {
  const Case cases[] = {
      {"a + b, c", ",c"}, {"x => y", "=>y"},   {"a = b; c", ";c"},  {"f() g", "g"},
      {"x -> T", "->T"},  {"a.. => b", "=>b"}, {"return; x", ";x"}, {"|x| x, y", ",y"},
  };
  // `expr` would reject these rows because it requires the whole input to be used; a separate
  // reader shows where the parser stopped.
  for (const Case& c : cases) {
    LexedSource source(c.input);
    TokenReader reader(source.tokens(), {});
    ASSERT_TRUE(parse_expr(reader).ok()) << c.input;
    EXPECT_EQ(compact(reader.rest()), c.expected) << c.input;
  }
}

TEST(ExprForms, InvisibleGroupHoldsOneExpression) {
  LexedSource held("a + b");
  LexedSource rest("* c");
  TokenSeq tokens;
  tokens.push_back(make_group(GroupDelimiter::Invisible, held.tokens(), {}, {}));
  tokens.insert(tokens.end(), rest.tokens()->begin(), rest.tokens()->end());
  Result<ExprNode> e = parse_whole_input<ExprNode>(tokens, {}, parse_expr);
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(dump_expr(*e), "(* (group (+ a b)) c)");
}

// At the end of the whole input there is no token to point at, so the position is `call site`; at
// the end of a group it is the closing delimiter. `S { 0 }` therefore gives column 7, the `}`, and
// also shows that a numbered field has no shorthand.
TEST(ExprErrors, MessagesAtTheirSpans) {
  const Case cases[] = {
      {"", "unexpected end of input, expected expression @ call site"},
      {"a +", "unexpected end of input, expected expression @ call site"},
      {"let x = 1", "expected expression @ 1:1"},
      {"struct", "expected expression @ 1:1"},
      {"(a b)", "expected `,` @ 1:4"},
      {"[a; 2 3]", "unexpected token @ 1:7"},
      {"x.", "unexpected end of input, expected identifier @ call site"},
      {"x.match", "expected identifier @ 1:3"},
      {"x.1e3", "expected identifier @ 1:3"},
      {"x.f::<u8>", "unexpected end of input, expected parentheses @ call site"},
      {"S { a: 1 b }", "expected `,` @ 1:10"},
      {"S { ..a, }", "unexpected token @ 1:8"},
      {"S { 0 }", "unexpected end of input, expected `:` @ 1:7"},
      {"match x { 1 2 }", "expected `=>` @ 1:13"},
      {"match x { 1 => a b }", "expected `,` @ 1:18"},
      {"match x 1", "expected curly braces @ 1:9"},
      {"if x", "unexpected end of input, expected curly braces @ call site"},
      {"if x {} else y", "expected curly braces @ 1:14"},
      {"unsafe x", "expected curly braces @ 1:8"},
      {"for x y {}", "expected `in` @ 1:7"},
      {"'a: x", "expected expression @ 1:5"},
      {"'a x", "expected expression @ 1:1"},
      {"|a b| a", "expected `,` @ 1:4"},
      {"|| -> u8 1", "expected curly braces @ 1:10"},
      {"..=", "unexpected end of input, expected expression @ call site"},
      // Comparisons and ranges do not chain.
      {"a < b < c", "unexpected token @ 1:7"},
      {"a == b != c", "unexpected token @ 1:8"},
      {"a..b..c", "unexpected token @ 1:5"},
      {"{ a b }", "expected `;` @ 1:5"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.input), c.expected) << c.input;
}

// `depth` groups around `x`, each preceded by `head` (`f` for calls); built directly, since
// the lexer itself stops at 256 levels.
std::string nested_groups(int depth, GroupDelimiter delimiter, const char* head = nullptr) {
  TokenSeq tokens{make_ident("x", {})};
  for (int i = 0; i < depth; ++i) {
    TokenSeq outer;
    if (head) outer.push_back(make_ident(head, {}));
    outer.push_back(make_group(delimiter, std::move(tokens), {}));
    tokens = std::move(outer);
  }
  Result<ExprNode> e = parse_whole_input<ExprNode>(tokens, {}, parse_expr);
  return e.ok() ? dump_expr(*e).substr(0, 16) : e.error().messages()[0].text;
}

std::string repeated(int count, const std::string& piece, const std::string& end) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text + end;
}

TEST(ExprErrors, NestingIsBounded) {
  EXPECT_EQ(nested_groups(200, GroupDelimiter::Parenthesis), "(paren (paren (p");
  EXPECT_EQ(nested_groups(200, GroupDelimiter::Brace), "(block {(block {");
  EXPECT_EQ(nested_groups(200, GroupDelimiter::Parenthesis, "f"), "(call f (call f ");
  for (GroupDelimiter delimiter : {GroupDelimiter::Parenthesis, GroupDelimiter::Bracket,
                                   GroupDelimiter::Brace, GroupDelimiter::Invisible}) {
    EXPECT_EQ(nested_groups(300, delimiter), "nesting too deep");
  }
  EXPECT_EQ(nested_groups(300, GroupDelimiter::Parenthesis, "f"), "nesting too deep");
  for (const std::string& deep :
       {repeated(5000, "-", "x"), repeated(5000, "x = ", "x"), repeated(5000, "|a| ", "x"),
        repeated(5000, "return ", "x"), repeated(5000, "if ", "x") + repeated(5000, " {}", ""),
        repeated(5000, "&mut ", "x"), repeated(5000, ".. ", "x"), repeated(5000, "..= ", "x")}) {
    EXPECT_EQ(expr(deep).substr(0, 17), "nesting too deep ") << deep.substr(0, 20);
  }
  // An `else if` chain is read in a loop, not by recursion.
  LexedSource chain(repeated(5000, "if a {} else ", "{}"));
  Result<ExprNode> e = parse_whole_input<ExprNode>(chain.tokens(), {}, parse_expr);
  ASSERT_TRUE(e.ok());
  int links = 0;
  for (const ExprNode* link = &*e; link->kind == ExprNode::Kind::If;
       link = &link->children.back()) {
    ++links;
  }
  EXPECT_EQ(links, 5000);
}

// Operator and postfix chains are loops, not nesting: any length parses, and the deep trees
// they make are freed without recursing once per link.
TEST(ExprErrors, LongChainsAreNotNesting) {
  // `a + a + a` grows to the left as `(+ (+ a a) a)`, so each piece adds a level or more; `.0.1`
  // adds two field nodes from one float token.
  for (const std::string& chain :
       {"a" + repeated(5000, " + a", ""), "x" + repeated(5000, ".f()?", ""),
        "t" + repeated(5000, ".0.1", ""), "x" + repeated(5000, " as T", "")}) {
    LexedSource source(chain);
    // The result is a temporary, so the whole tree is freed at the end of this statement, inside
    // the test.
    EXPECT_TRUE(parse_whole_input<ExprNode>(source.tokens(), {}, parse_expr).ok())
        << chain.substr(0, 10);
  }
}

// A tree as deep as a long chain makes is freed on a small stack, where recursing once per
// level would overflow it.
TEST(ExprErrors, DeepTreesAreFreedWithoutRecursion) {
  const auto build_and_free = [](void*) -> void* {
    ExprNode node;
    for (int i = 0; i < 20000; ++i) {
      ExprNode parent;
      parent.kind = ExprNode::Kind::Try;
      parent.children.push_back(std::move(node));
      node = std::move(parent);
    }
    // `node` is destroyed on leaving the function, so the free runs on this thread's small stack
    // and not on the test's.
    return nullptr;
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 256 KiB over 20000 levels is about 13 bytes a level, too little for a call frame each.
  // `pthread_create` reads the size, so it must be set first.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, build_and_free, nullptr), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace
}  // namespace orvek
