// Types in every form, bounds, return types and the walk over nested types.
#include <string>
#include <vector>

#include "tests/unit/syntax/type_dump.h"

namespace orvek {
namespace {

using testing::Case;
using testing::dump_type;
using testing::LexedSource;
using testing::text_of;

// Gives the dump of a parsed type or, when parsing fails, the fault with its position, so the
// tables for good and bad input can both compare plain strings.
std::string parse_type_text(std::string_view input) {
  LexedSource source(input);
  return source.parse<TypeNode>(parse_type, dump_type);
}

// Several rows differ by one token to pin a decision of the parser: `(A)` is a paren but `(A,)` a
// tuple, and `&&T` is two references. Rows such as `Vec<Vec<Vec<u8>>>` and `Vec<<T as A>::B>` need
// joined angle brackets to be taken one at a time. `r#fn` dumps as `fn` because the identifier's
// text leaves out the raw mark.
TEST(TypeNode, EveryForm) {
  const Case cases[] = {
      {"u8", "path(u8)"},
      {"::std::vec::Vec<T>", "path(::std::vec::Vec<path(T)>)"},
      {"Self::Assoc", "path(Self::Assoc)"},
      {"self::A", "path(self::A)"},
      {"r#fn", "path(fn)"},
      {"&'a mut T", "ref('a mut path(T))"},
      {"&&T", "ref(ref(path(T)))"},
      {"*const u8", "ptr(const path(u8))"},
      {"*mut [u8]", "ptr(mut slice(path(u8)))"},
      {"[u8; 4]", "array(path(u8); 4)"},
      {"[[u8; N]; 2]", "array(array(path(u8); N); 2)"},
      {"()", "tuple()"},
      {"(A,)", "tuple(path(A))"},
      {"(A, B,)", "tuple(path(A), path(B))"},
      {"(A)", "paren(path(A))"},
      {"fn()", "fn()"},
      {"unsafe extern \"C\" fn(a: u8, _: *const i8, ...) -> T",
       "fn(path(u8), ptr(const path(i8))) -> path(T)"},
      {"for<'a> fn(&'a u8) -> &'a u8", "fn(ref('a path(u8))) -> ref('a path(u8))"},
      {"extern fn(#[attr] u8)", "fn(path(u8))"},
      {"impl A + B<C> + 'b", "impl(A + B<path(C)> + 'b)"},
      {"impl for<'a> Fn(&'a u8)", "impl([for < 'a >]Fn(ref('a path(u8))))"},
      {"impl Sized + use<'a, T>", "impl(Sized + use<'a, path(T)>)"},
      {"dyn A + 'b", "dyn(A + 'b)"},
      {"dyn ?Sized + ~const Drop", "dyn([?]Sized + [~ const]Drop)"},
      {"Trait + Send", "dyn(Trait + Send)"},
      {"'a + Trait", "dyn('a + Trait)"},
      {"for<'a> Trait<'a>", "dyn([for < 'a >]Trait<'a>)"},
      {"!", "never"},
      {"_", "infer"},
      {"mac!()", "macro(mac)"},
      {"path::mac![u8; 3]", "macro(path::mac)"},
      {"Box<dyn Fn() -> u8 + Send>", "path(Box<dyn(Fn() -> path(u8) + Send)>)"},
      {"Box<dyn (Fn(A)) + 'static>", "path(Box<dyn(paren[( Fn ( A ) )] + 'static)>)"},
      {"PhantomData<fn() -> T>", "path(PhantomData<fn() -> path(T)>)"},
      {"<T as Trait>::X", "qpath(path(T) as 1 Trait::X)"},
      {"<T as a::Tr<U>>::X<V>", "qpath(path(T) as 2 a::Tr<path(U)>::X<path(V)>)"},
      {"<T>::X", "qpath(path(T) as 0 X)"},
      {"<<T as A>::B as C>::D", "qpath(qpath(path(T) as 1 A::B) as 1 C::D)"},
      {"Vec<Vec<Vec<u8>>>", "path(Vec<path(Vec<path(Vec<path(u8)>)>)>)"},
      {"Vec<<T as A>::B>", "path(Vec<qpath(path(T) as 1 A::B)>)"},
      {"&dyn Fn(&u8) -> &u8", "ref(dyn(Fn(ref(path(u8))) -> ref(path(u8))))"},
  };
  // The input is added to the message because all rows fail at this same line.
  for (const Case& c : cases) EXPECT_EQ(parse_type_text(c.input), c.expected) << c.input;
}

// Columns count from 1 and point at the token that did not fit: in `*u8` that is `u8` at 1:2, and
// in `Vec<u8>>` the surplus `>` at 1:8. When the input runs out there is no token to point at, so
// the position reads `call site`.
TEST(TypeNode, Errors) {
  const Case cases[] = {
      {"", "unexpected end of input, expected type @ call site"},
      {"struct", "expected type @ 1:1"},
      {"?Sized", "expected type @ 1:1"},
      {"{ u8 }", "expected type @ 1:1"},
      {"*u8", "expected one of: `const`, `mut` @ 1:2"},
      {"[u8 4]", "expected `;` @ 1:5"},
      {"(A B)", "expected `,` @ 1:4"},
      {"(A, B C)", "expected `,` @ 1:7"},
      {"impl", "unexpected end of input, expected trait bound @ call site"},
      {"dyn 3", "expected trait bound @ 1:5"},
      {"unsafe u8", "expected `fn` @ 1:8"},
      {"fn(a: u8 b)", "expected `,` @ 1:10"},
      {"Vec<u8", "unexpected end of input, expected `>` @ call site"},
      {"Vec<u8>>", "unexpected token @ 1:8"},
      {"<T as Trait>", "unexpected end of input, expected `::` @ call site"},
      {"<T as Trait>::", "unexpected end of input, expected identifier @ call site"},
      // No bounds after a reference, a pointer or a function pointer's return type.
      {"&dyn A + B", "unexpected token @ 1:8"},
      {"&impl A + B", "unexpected token @ 1:9"},
      {"fn() -> A + B", "unexpected token @ 1:11"},
      {"extern 1 fn()", "expected string literal @ 1:8"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_type_text(c.input), c.expected) << c.input;
}

TEST(TypeNode, InvisibleGroupHoldsAType) {
  LexedSource source("Vec<u8>");
  TokenSeq grouped;
  grouped.push_back(make_group(GroupDelimiter::Invisible, source.tokens(), {}, {}));
  Result<TypeNode> type = parse_whole_input<TypeNode>(grouped, {}, parse_type);
  ASSERT_TRUE(type.ok());
  EXPECT_EQ(dump_type(*type), "group(path(Vec<path(u8)>))");
}

TEST(TypeNode, NestingIsBounded) {
  EXPECT_EQ(parse_type_text(std::string(2000, '&') + "u8"), "nesting too deep @ 1:258");
  std::string nested;
  for (int i = 0; i < 600; ++i) nested += "V<";
  EXPECT_EQ(parse_type_text(nested).substr(0, 17), "nesting too deep ");
}

TEST(TypeNode, ForEachNestedTypeVisitsDepthFirstInSourceOrder) {
  LexedSource source("HashMap<<T as Tr<U>>::X, fn(&V) -> [W; 2], Item = dyn A<B>>");
  Result<TypeNode> type = parse_whole_input<TypeNode>(source.tokens(), {}, parse_type);
  ASSERT_TRUE(type.ok());
  std::vector<std::string> seen;
  for_each_nested_type(*type, [&](const TypeNode& nested) { seen.push_back(text_of(nested)); });
  EXPECT_EQ(seen, (std::vector<std::string>{text_of(*type), "< T as Tr < U >>:: X", "T", "U",
                                            "fn ( & V ) -> [ W ; 2 ]", "& V", "V", "[ W ; 2 ]", "W",
                                            "dyn A < B >", "B"}));
}

TEST(ReturnTypeNode, OptionalArrowAndFullType) {
  LexedSource source("-> impl A + B");
  Result<std::optional<ReturnTypeNode>> ret =
      parse_whole_input<std::optional<ReturnTypeNode>>(source.tokens(), {}, parse_return_type);
  ASSERT_TRUE(ret.ok() && ret->has_value());
  EXPECT_EQ(dump_type((*ret)->type), "impl(A + B)");
  EXPECT_EQ(text_of(**ret), "-> impl A + B");

  LexedSource none("");
  Result<std::optional<ReturnTypeNode>> absent =
      parse_whole_input<std::optional<ReturnTypeNode>>(none.tokens(), {}, parse_return_type);
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent->has_value());
}

TEST(TypeNoBounds, StopsBeforePlus) {
  LexedSource source("A + B");
  TokenReader reader(source.tokens(), {});
  Result<TypeNode> type = parse_type_no_bounds(reader);
  ASSERT_TRUE(type.ok());
  EXPECT_EQ(dump_type(*type), "path(A)");
  EXPECT_TRUE(reader.peek_punct("+"));
}

}  // namespace
}  // namespace orvek
