// Paths in their three styles, generic arguments and the path helpers.
#include <string>

#include "tests/unit/syntax/type_dump.h"

namespace orvek {
namespace {

using testing::dump_path;
using testing::LexedSource;

// Parses paths and compares their dump or error text with a table, where each row also names the
// path style, since the style decides which generic arguments are accepted. Most tests require the
// parser to use up the input, so a piece the style refuses shows up as an unexpected token at its
// position. The later tests cover the helpers that read a finished path, then qualified paths and
// lifetimes.
struct Case {
  const char* input;
  PathStyle style;
  const char* expected;
};

std::string parse_path_text(std::string_view input, PathStyle style) {
  LexedSource source(input);
  // The source's parse passes just a reader to its callback, so the lambda carries the style
  // along.
  return source.parse<PathNode>([style](TokenReader& reader) { return parse_path(reader, style); },
                                dump_path);
}

constexpr PathStyle kType = PathStyle::Type;
constexpr PathStyle kExpr = PathStyle::Expression;
constexpr PathStyle kModule = PathStyle::Module;

// Type style takes `Vec<T>`, `Vec::<T>` and `Fn(A) -> C`; the expression row puts `::` before its
// angle brackets. Module style takes the keyword `unsafe` as a segment. Among arguments, a plain
// `N` is read as a type, because syntax alone can't show that it names a constant, while `3`, `-1`
// and `{N + 1}` are constants. An argument followed by `=` or `:` becomes an associated item, even
// with generics of its own, as in `Item<Vec<u8>> = T`.
TEST(PathNode, Styles) {
  const Case cases[] = {
      {"a", kType, "a"},
      {"::a::b::C", kType, "::a::b::C"},
      {"self::a", kType, "self::a"},
      {"super::super::b", kType, "super::super::b"},
      {"crate::c::Self", kType, "crate::c::Self"},
      {"r#type::r#match", kType, "type::match"},
      {"Vec<T>::new", kType, "Vec<path(T)>::new"},
      {"Vec::<T>::new", kType, "Vec::<path(T)>::new"},
      {"Vec::<T>::new::<U>", kExpr, "Vec::<path(T)>::new::<path(U)>"},
      {"Fn(A, B,) -> C", kType, "Fn(path(A), path(B)) -> path(C)"},
      {"FnOnce()", kType, "FnOnce()"},
      {"a::b", kModule, "a::b"},
      {"unsafe", kModule, "unsafe"},
      {"Iterator<Item = u8>", kType, "Iterator<Item = path(u8)>"},
      {"Trait<Item<'a> = &'a T, Assoc: Clone + 'a, N = 3>", kType,
       "Trait<Item<'a> = ref('a path(T)), Assoc: Clone + 'a, N = const 3>"},
      {"A<'b, 3, -1, {N + 1}, N, true, 'c'>", kType,
       "A<'b, const 3, const - 1, const { N + 1 }, path(N), const true, const 'c'>"},
      {"HashMap<K, Vec<Vec<u8>>>", kType, "HashMap<path(K), path(Vec<path(Vec<path(u8)>)>)>"},
      {"A<B<C<D>>>", kType, "A<path(B<path(C<path(D)>)>)>"},
      {"A<Item<Vec<u8>> = T>", kType, "A<Item<path(Vec<path(u8)>)> = path(T)>"},
      {"A<F<fn() -> u8>: Send>", kType, "A<F<fn() -> path(u8)>: Send>"},
      {"A<>", kType, "A<>"},
      {"Tr<T,>", kType, "Tr<path(T)>"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_path_text(c.input, c.style), c.expected) << c.input;
}

// A `::` is left unread when no valid segment follows it, so `a::` and `a::fn` fail at the `::` in
// column 2 and not after it. In the same way `Vec<T>` in expression style ends after `Vec` and
// leaves the `<` at column 4. A `-` inside angle brackets commits to a constant, which is why
// `A<-x>` asks for a literal at the `x`.
TEST(PathNode, Errors) {
  const Case cases[] = {
      {"", kType, "unexpected end of input, expected identifier @ call site"},
      {"fn", kType, "expected identifier @ 1:1"},
      {"_", kType, "expected identifier @ 1:1"},
      {"a::", kType, "unexpected token @ 1:2"},
      {"a::fn", kType, "unexpected token @ 1:2"},
      {"Vec<T>", kExpr, "unexpected token @ 1:4"},
      {"Vec::<T>", kModule, "unexpected token @ 1:4"},
      {"Fn(A)", kExpr, "unexpected token @ 1:3"},
      {"Vec<T", kType, "unexpected end of input, expected `>` @ call site"},
      {"Vec<T U>", kType, "expected `>` @ 1:7"},
      {"Fn(A B)", kType, "expected `,` @ 1:6"},
      {"Fn() ->", kType, "unexpected end of input, expected type @ call site"},
      {"A<Item = >", kType, "expected type @ 1:10"},
      {"A<-x>", kType, "expected literal @ 1:4"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_path_text(c.input, c.style), c.expected) << c.input;
}

TEST(PathNode, ArrowAfterGenericsIsNotAClosingAngle) {
  // `->` inside the arguments must not close them, and `>>=` after them splits.
  LexedSource source("Box<dyn Fn(u8) -> Vec<u8>>>=");
  TokenReader reader(source.tokens(), {});
  Result<PathNode> path = parse_path(reader, kType);
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(dump_path(*path), "Box<dyn(Fn(path(u8)) -> path(Vec<path(u8)>))>");
  EXPECT_TRUE(reader.peek_punct(">"));
}

TEST(PathNode, Helpers) {
  struct HelperCase {
    const char* input;
    const char* single;  // path_single_ident, "" for none
    const char* text;    // path_text
  };
  const HelperCase cases[] = {
      {"diag", "diag", "diag"}, {"r#type", "type", "type"}, {"foo::bar", "", "foo::bar"},
      {"::foo", "", "::foo"},   {"Vec<T>", "", "Vec"},      {"a::b<C>::d", "", "a::b::d"},
  };
  for (const HelperCase& c : cases) {
    LexedSource source(c.input);
    Result<PathNode> path = parse_whole_input<PathNode>(
        source.tokens(), {}, [](TokenReader& reader) { return parse_path(reader, kType); });
    ASSERT_TRUE(path.ok()) << c.input;
    const IdentToken* single = path_single_ident(*path);
    EXPECT_EQ(single ? single->text : "", c.single) << c.input;
    EXPECT_EQ(path_is_ident(*path, c.single), *c.single != '\0') << c.input;
    EXPECT_FALSE(path_is_ident(*path, "other")) << c.input;
    EXPECT_EQ(path_text(*path), c.text) << c.input;
  }
}

TEST(QualifiedPath, ExpressionStyleSegments) {
  LexedSource source("<Vec<T> as Default>::default::<U>");
  Result<TypeNode> path = parse_whole_input<TypeNode>(
      source.tokens(), {}, [](TokenReader& reader) { return parse_qualified_path(reader, kExpr); });
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(testing::dump_type(*path),
            "qpath(path(Vec<path(T)>) as 1 Default::default::<path(U)>)");
}

TEST(Lifetime, NameAndApostrophe) {
  LexedSource source("'static");
  Result<LifetimeNode> lifetime =
      parse_whole_input<LifetimeNode>(source.tokens(), {}, parse_lifetime);
  ASSERT_TRUE(lifetime.ok());
  EXPECT_EQ(lifetime->name.text, "static");
  EXPECT_EQ(source.where(lifetime->apostrophe), "1:1");

  LexedSource not_one("a");
  Result<LifetimeNode> failed =
      parse_whole_input<LifetimeNode>(not_one.tokens(), {}, parse_lifetime);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(not_one.dump_error(failed.error()), "expected lifetime @ 1:1");
}

}  // namespace
}  // namespace orvek
