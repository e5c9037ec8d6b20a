// Building shapes, mentioned parameters, patterns, arms and constructors.
#include <set>

#include "platform/tokens/lexer.h"
#include "tests/unit/structure/fixture.h"

namespace orvek::testing {
namespace {

TEST(DeriveShapeTest, UnionFailsFromFirstTokenToFieldBlock) {
  struct Case {
    const char* source;
    const char* start;
    const char* end;
  };
  for (const Case& c : {Case{"#[repr(C)] pub union U { a: u8 }", "1:1", "1:24"},
                        Case{"pub(crate) union U { a: u8 }", "1:1", "1:20"},
                        Case{"  union U { a: u8 }", "1:3", "1:11"},
                        Case{"/// doc\nunion U { a: u8 }", "1:1", "2:9"}}) {
    ItemFixture fixture(c.source);
    Result<DeriveShape> shape = new_derive_shape(fixture.item());
    ASSERT_FALSE(shape.ok()) << c.source;
    ASSERT_EQ(shape.error().messages().size(), 1u);
    const SyntaxMessage& message = shape.error().messages()[0];
    EXPECT_EQ(message.text, "unexpected unsupported untagged union");
    EXPECT_EQ(fixture.where(message.start), c.start) << c.source;
    EXPECT_EQ(fixture.where(message.end), c.end) << c.source;
  }
}

// An enum gives one variant shape for each of its variants, a struct exactly one for itself.
TEST(DeriveShapeTest, VariantsAndBindings) {
  ItemFixture fixture("enum E { A, B(u8, u16) = 3, C { x: u8, y: u8, z: u8 } }");
  DeriveShape shape = fixture.shape();
  const std::vector<VariantShape>& variants = derive_shape_variants(shape);
  ASSERT_EQ(variants.size(), 3u);
  EXPECT_EQ(variants[0].field_count, 0u);
  EXPECT_TRUE(variant_bindings(variants[0]).empty());
  EXPECT_NE(variant_view(variants[1]).discriminant, nullptr);
  EXPECT_EQ(variant_view(variants[2]).name.text, "C");
  ASSERT_EQ(variant_bindings(variants[2]).size(), 3u);
  // The generated name comes from the binding's position, not from the field's name: `z` is the
  // third field, position 2, so it is bound as `__binding_2`. By reference is the mode before
  // `set_binding_mode` is called.
  const FieldBinding& z = variant_bindings(variants[2])[2];
  EXPECT_EQ(binding_name(fixture.call(), z).text, "__binding_2");
  EXPECT_EQ(binding_field(z).name->text, "z");
  EXPECT_EQ(z.mode, BindingMode::ByRef);

  ItemFixture structure("#[a] struct S(u8);");
  DeriveShape struct_shape = structure.shape();
  ASSERT_EQ(derive_shape_variants(struct_shape).size(), 1u);
  // The struct's view borrows the name and attributes of the item itself. A null path prefix is
  // what tells it from an enum variant, and is why its patterns start with `S` and not with
  // `E::V`.
  const VariantView view = variant_view(struct_shape.variants[0]);
  EXPECT_EQ(view.name.text, "S");
  EXPECT_EQ(view.attrs.size(), 1u);
  EXPECT_EQ(struct_shape.variants[0].path_prefix, nullptr);
  EXPECT_EQ(struct_shape.bounds_mode, BoundsMode::FieldTypesAndParams);
}

// The flags of the one field of `struct S<'a, T, U, const N: usize> { f: TYPE }`, as "0110".
std::string mentions_of(const std::string& type) {
  // The flags follow the order in which the parameters are declared, so index 0 is `'a`, 1 is `T`,
  // 2 is `U` and 3 is `N`.
  ItemFixture fixture("struct S<'a, T, U, const N: usize> { f: " + type + " }");
  DeriveShape shape = fixture.shape();
  std::string flags;
  for (bool flag : shape.variants[0].bindings[0].mentioned) flags += flag ? '1' : '0';
  return flags;
}

// Only type parameters are found by name: `&'a U` gives 0010 without the lifetime's flag, and `[T;
// N]` gives 0100 without that of `N`. A macro in type position sets every flag, even those of the
// lifetime and the constant, while one in an array's length sets none.
TEST(DeriveShapeTest, MentionedParameters) {
  struct Case {
    const char* type;
    const char* flags;
  };
  for (const Case& c : {
           Case{"u8", "0000"},
           Case{"Option<T>", "0100"},
           Case{"<T as Trait>::Assoc", "0100"},
           Case{"T::Assoc", "0100"},
           Case{"PhantomData<fn() -> T>", "0100"},
           Case{"&'a U", "0010"},
           Case{"[T; N]", "0100"},
           Case{"dyn Iterator<Item = U>", "0010"},
           Case{"Box<dyn Fn(T) -> U + 'a>", "0110"},
           Case{"(Vec<U>, &'a T)", "0110"},
           Case{"Other<'a, N>", "0000"},
           Case{"mac!()", "1111"},
           Case{"Vec<m!(x)>", "1111"},
           Case{"[u8; m!()]", "0000"},
       }) {
    EXPECT_EQ(mentions_of(c.type), c.flags) << c.type;
  }
  // A lifetime named like a type parameter is no mention of it.
  ItemFixture fixture("struct S<'T, T> { f: &'T u8 }");
  // The flags stand for `'T` and `T` in that order, and both must stay false.
  DeriveShape shape = fixture.shape();
  EXPECT_EQ(shape.variants[0].bindings[0].mentioned, (std::vector<bool>{false, false}));
}

// The callback returns no tokens, so what remains is the frame: one block per binding inside the
// arm's own block. That is `{ }` for a unit, `{ { } }` for one field and `{ { } { } }` for two. An
// enum without variants yields no arms at all, and the pattern keeps the delimiters of the item,
// which sets `S` apart from `S { }` and `S ( )`.
TEST(DeriveShapeTest, ForEachBindingArms) {
  struct Case {
    const char* source;
    const char* arms;
  };
  for (const Case& c : {
           Case{"enum E { Unit, Tuple(bool), Named { x: bool } }",
                "E::Unit => { } E::Tuple ( ref __binding_0 , ) => { { } } "
                "E::Named { x : ref __binding_0 , } => { { } }"},
           Case{"enum Never {}", ""},
           Case{"struct S;", "S => { }"},
           Case{"struct S {}", "S { } => { }"},
           Case{"struct S();", "S ( ) => { }"},
           Case{"struct P(u8, u8);", "P ( ref __binding_0 , ref __binding_1 , ) => { { } { } }"},
       }) {
    ItemFixture fixture(c.source);
    DeriveShape shape = fixture.shape();
    TokenSeq arms =
        for_each_binding(fixture.call(), shape, [](const FieldBinding&) { return TokenSeq{}; });
    EXPECT_EQ(spaced(arms), normalized(c.arms)) << c.source;
  }
}

// In a tuple pattern a removed field becomes `_` if a kept one follows it, since positions must
// still match, and the removed fields at the end collapse into one `..`. Named fields are simply
// left out and a closing `..` covers them.
TEST(DeriveShapeTest, PatternsWithRemovedBindings) {
  struct Case {
    const char* source;
    std::set<std::uint32_t> removed;
    const char* pattern;
  };
  for (const Case& c : {
           Case{"struct Triple(u8, u8, u8);",
                {1},
                "Triple ( ref __binding_0 , _ , ref __binding_2 , )"},
           Case{"struct Triple(u8, u8, u8);",
                {2},
                "Triple ( ref __binding_0 , ref __binding_1 , .. )"},
           Case{"struct Triple(u8, u8, u8);", {0, 1}, "Triple ( _ , _ , ref __binding_2 , )"},
           Case{"struct S { a: u8, b: u8 }", {1}, "S { a : ref __binding_0 , .. }"},
           Case{"struct S { a: u8, b: u8 }", {0}, "S { b : ref __binding_1 , .. }"},
           Case{"enum E { V(u8, u8) }", {0, 1}, "E::V ( .. )"},
           Case{"enum E { V { a: u8 } }", {0}, "E::V { .. }"},
       }) {
    ItemFixture fixture(c.source);
    DeriveShape shape = fixture.shape();
    // The predicate says what to keep. Positions are not renumbered by filtering: with field 0 of
    // `S { a, b }` removed, `b` is still bound as `__binding_1`.
    filter_bindings(
        shape, [&](const FieldBinding& binding) { return c.removed.count(binding.position) == 0; });
    EXPECT_EQ(spaced(variant_match_pattern(fixture.call(), shape.variants[0])),
              normalized(c.pattern))
        << c.source;
  }
}

TEST(DeriveShapeTest, BindingModesAndSpans) {
  ItemFixture fixture("enum Shape { Circle { radius: u8, r2: u8, r3: u8, r4: u8 } }");
  DeriveShape shape = fixture.shape();
  // Indexed by a binding's position, so it needs a mode for each of the four fields. In the
  // pattern they show as no keyword, `mut`, `ref` and `ref mut`.
  const BindingMode modes[] = {BindingMode::ByMove, BindingMode::ByMoveMut, BindingMode::ByRef,
                               BindingMode::ByRefMut};
  set_binding_mode(shape, [&](const FieldBinding& binding) { return modes[binding.position]; });
  const TokenSeq pattern = variant_match_pattern(fixture.call(), shape.variants[0]);
  EXPECT_EQ(spaced(pattern),
            normalized("Shape::Circle { radius : __binding_0 , r2 : mut __binding_1 , "
                       "r3 : ref __binding_2 , r4 : ref mut __binding_3 , }"));
  // The enum, variant and field names keep their spans; nothing else comes from the item.
  EXPECT_EQ(fixture.spans(pattern), "Shape@1:6 Circle@1:14 radius@1:23 r2@1:35 r3@1:43 r4@1:51");
}

// Constructing a value needs every field, so filtered bindings must have no effect here, unlike in
// patterns.
TEST(DeriveShapeTest, ConstructVariantValuesEveryField) {
  ItemFixture fixture("enum E { Unit, T(u8, u16), N { a: u8, b: u16 } }");
  DeriveShape shape = fixture.shape();
  // Drops the first binding of each variant that has one. The `0` values below show that those
  // fields are still visited.
  filter_bindings(shape, [](const FieldBinding& binding) { return binding.position != 0; });
  std::string constructed;
  for (const VariantShape& variant : shape.variants) {
    if (!constructed.empty()) constructed += ' ';
    constructed += spaced(construct_variant(fixture.call(), variant,
                                            [&](const FieldNode& field, std::uint32_t i) {
                                              // The value is the field's type followed by the
                                              // index handed to the callback, so the result shows
                                              // that both belong together: `u16 1` is the second
                                              // field.
                                              TokenSeq value;
                                              field.type.tokens.append_to(value);
                                              value.push_back(make_integer_literal(i, "", {}));
                                              return value;
                                            })) +
                   " ;";
  }
  EXPECT_EQ(constructed, normalized("E::Unit ; E::T ( u8 0 , u16 1 , ) ; "
                                    "E::N { a : u8 0 , b : u16 1 , } ;"));
}

// The predicate is added before cloning and must be carried over. Filtering and the bounds mode
// are changed on the copy afterwards and must not reach the original, which keeps two bindings and
// its mode, while both go on naming the same item.
TEST(DeriveShapeTest, CloneIsIndependent) {
  ItemFixture fixture("struct S<T>(T, u8);");
  DeriveShape shape = fixture.shape();
  add_impl_where_predicate(
      shape, parse_where_predicate_tokens(lex_fragment("T: Copy", {}).tokens, {}).value());
  DeriveShape copy = clone_derive_shape(shape);
  filter_bindings(copy, [](const FieldBinding& binding) { return binding.position == 1; });
  set_bounds_mode(copy, BoundsMode::NoBounds);
  EXPECT_EQ(copy.item, shape.item);
  EXPECT_EQ(copy.added_where_predicates.size(), 1u);
  EXPECT_EQ(shape.variants[0].bindings.size(), 2u);
  EXPECT_EQ(copy.variants[0].bindings.size(), 1u);
  EXPECT_EQ(shape.bounds_mode, BoundsMode::FieldTypesAndParams);
}

}  // namespace
}  // namespace orvek::testing
