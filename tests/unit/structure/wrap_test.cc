// Generated bounds, implementation generics, hidden constant names and the two wrappers.
#include <set>

#include "platform/structure/internal.h"
#include "platform/tokens/lexer.h"
#include "tests/unit/structure/fixture.h"

namespace orvek::testing {
namespace {

// Expects text that lexes: the result is not checked here, as it is in `normalized`.
TokenSeq lexed(std::string_view text) {
  return lex_fragment(text, {}).tokens;
}

// The tokens inside the hidden constant's `= { ... }`.
std::string impl_of(const TokenSeq& wrapped) {
  // Only the top level is searched. The constant's type `()` is a group too, but it follows `:`,
  // so the first `=` with a group behind it is the body. Writing the bound as `i + 1 < size` also
  // keeps an empty sequence from wrapping around.
  for (std::size_t i = 0; i + 1 < wrapped.size(); ++i) {
    const PunctToken* punct = wrapped[i].punct();
    if (punct && punct->ch == '=' && wrapped[i + 1].group()) {
      return spaced(wrapped[i + 1].group()->tokens());
    }
  }
  // Returning the tokens instead of failing lets the caller's comparison print what was really
  // generated.
  return "no constant in: " + spaced(wrapped);
}

// The name after `const`.
std::string const_name_of(const TokenSeq& wrapped) {
  // A `const N: usize` parameter cannot be mistaken for the constant, because the implementation
  // lies inside the body group and groups are not entered. The token after `const` must be an
  // identifier, as it is read without a check.
  for (std::size_t i = 0; i + 1 < wrapped.size(); ++i) {
    const IdentToken* ident = wrapped[i].ident();
    if (ident && ident->text == "const") return wrapped[i + 1].ident()->text.str();
  }
  return "no constant in: " + spaced(wrapped);
}

// Compares the whole implementation header, so the order of the predicates, their number and the
// absence of an empty `where` are all checked.
TEST(GeneratedBoundsTest, ByModeOrderAndDeduplication) {
  struct Case {
    const char* source;
    BoundsMode mode;
    std::set<std::uint32_t> removed;  // binding positions, in every variant
    const char* impl;
  };
  const BoundsMode both = BoundsMode::FieldTypesAndParams;
  const BoundsMode params = BoundsMode::TypeParamsOnly;
  // A field type that mentions no type parameter, such as `u8`, gives no predicate. Repeats are
  // dropped across fields and variants: `Option<T>` occurs in both `A` and `B` but is bounded
  // once. Parameters come in the order the fields mention them, so `W` has `U` before `T`. A macro
  // mentions every parameter, yet only `T` gets a bound, not the lifetime or the constant. The
  // item's own `T: Tr` is not compared with the generated ones, which is why it appears twice.
  for (const Case& c : {
           Case{"struct S<T> { v: Vec<T>, t: T }",
                both,
                {},
                "impl < T > Tr for S < T > where Vec < T > : Tr , T : Tr { }"},
           Case{"struct S<T> { v: Vec<T> }",
                BoundsMode::FieldTypesOnly,
                {},
                "impl < T > Tr for S < T > where Vec < T > : Tr { }"},
           Case{"struct S<T> { v: Vec<T> }",
                params,
                {},
                "impl < T > Tr for S < T > where T : Tr { }"},
           Case{"struct S<T> { v: Vec<T> }",
                BoundsMode::NoBounds,
                {},
                "impl < T > Tr for S < T > { }"},
           Case{"struct W<'a, T, U> { a: &'a U, b: T, c: U }",
                params,
                {},
                "impl < 'a , T , U > Tr for W < 'a , T , U > where U : Tr , T : Tr { }"},
           Case{"struct S<T> where T: Tr { t: T }",
                params,
                {},
                "impl < T > Tr for S < T > where T : Tr , T : Tr { }"},
           Case{"struct S<T, U> { t: T, u: U }",
                params,
                {0},
                "impl < T , U > Tr for S < T , U > where U : Tr { }"},
           Case{"enum E<T> { A(Option<T>), B(Option<T>, T) }",
                both,
                {},
                "impl < T > Tr for E < T > where Option < T > : Tr , T : Tr { }"},
           Case{"struct S<'a, T, const N: usize> { m: mac!() }",
                params,
                {},
                "impl < 'a , T , const N : usize > Tr for S < 'a , T , N > where T : Tr { }"},
           Case{"struct S<'a, T, const N: usize> { m: mac!() }",
                both,
                {},
                "impl < 'a , T , const N : usize > Tr for S < 'a , T , N > "
                "where mac ! ( ) : Tr , T : Tr { }"},
           Case{"struct S<T> { a: u8 }", both, {}, "impl < T > Tr for S < T > { }"},
       }) {
    ItemFixture fixture(c.source);
    DeriveShape shape = fixture.shape();
    set_bounds_mode(shape, c.mode);
    // Bounds are derived from the bindings that are left, so the filter has to run before the
    // wrapper. Without field 0 of `S<T, U>` nothing mentions `T` any more and only `U : Tr` is
    // generated.
    filter_bindings(
        shape, [&](const FieldBinding& binding) { return c.removed.count(binding.position) == 0; });
    EXPECT_EQ(impl_of(wrap_in_impl(fixture.call(), shape, lexed("Tr"), {})), normalized(c.impl))
        << c.source;
  }
}

// The order is the item's own predicates, then the added ones in the order of the calls, then the
// generated ones. The item's clause ends in a comma here to check that joining the lists does not
// produce a second one.
TEST(GeneratedBoundsTest, AddedPredicatesStandBetweenOwnAndGenerated) {
  ItemFixture fixture("struct S<T> where T: Copy, { t: T }");
  DeriveShape shape = fixture.shape();
  set_bounds_mode(shape, BoundsMode::TypeParamsOnly);
  add_impl_where_predicate(
      shape, parse_where_predicate_tokens(lex_fragment("T: Send", {}).tokens, {}).value());
  add_impl_where_predicate(
      shape, parse_where_predicate_tokens(lex_fragment("u8: Sync", {}).tokens, {}).value());
  EXPECT_EQ(impl_of(wrap_in_impl(fixture.call(), shape, lexed("Tr"), {})),
            normalized("impl < T > Tr for S < T > where T : Copy , T : Send , u8 : Sync , "
                       "T : Tr { }"));
}

// Lifetimes have to come before the other parameters, and an implementation may not declare
// defaults, so the item's list is both sorted and stripped: `T: Clone = u8` becomes `T : Clone`.
// The arguments after `S` are bare names in the same order.
TEST(WrapInImplTest, GenericsLifetimesFirstWithoutDefaults) {
  ItemFixture fixture("struct S<T: Clone = u8, 'a: 'static, const N: usize = 3>(T, &'a u8);");
  DeriveShape shape = fixture.shape();
  set_bounds_mode(shape, BoundsMode::NoBounds);
  // One added lifetime and one added type show where additions go: `'__ctx` follows the item's
  // lifetimes, `__D` follows its types and constants. Neither is an argument of `S`, which does
  // not declare them.
  add_impl_generic_param(shape,
                         parse_generic_param_tokens(lex_fragment("'__ctx", {}).tokens, {}).value());
  add_impl_generic_param(
      shape, parse_generic_param_tokens(lex_fragment("__D: Dec", {}).tokens, {}).value());
  const TokenSeq wrapped =
      wrap_in_impl(fixture.call(), shape, lexed("::a::Tr"), lexed("fn f() {}"));
  EXPECT_EQ(spaced(wrapped),
            normalized("#[allow(non_upper_case_globals)] #[doc(hidden)] const _DERIVE_a_Tr_FOR_S "
                       ": () = { impl < 'a : 'static , '__ctx , T : Clone , const N : usize , "
                       "__D : Dec > ::a::Tr for S < 'a , T , N > { fn f ( ) { } } } ;"));
}

TEST(WrapInImplTest, TypeArgumentsKeepTheItemsTokens) {
  struct Case {
    const char* source;
    const char* arguments;
    const char* spans;
  };
  for (const Case& c : {
           Case{"struct S<'a, T>(&'a T);", "< 'a , T >",
                "<@1:9 '@1:10 a@1:11 ,@1:12 T@1:14 >@1:15"},
           // Reordered: the item's commas separate, in their order.
           Case{"struct R<T, 'a>(&'a T);", "< 'a , T >",
                "<@1:9 '@1:13 a@1:14 ,@1:11 T@1:10 >@1:15"},
           Case{"struct R<T, 'a, const N: u8, 'b,>(&'a T, &'b u8);", "< 'a , 'b , T , N >",
                "<@1:9 '@1:13 a@1:14 ,@1:11 '@1:30 b@1:31 ,@1:15 T@1:10 ,@1:28 N@1:23 >@1:33"},
           Case{"struct U<T = u8,>(T);", "< T >", "<@1:9 T@1:10 >@1:17"},
           Case{"struct N;", "", ""},
       }) {
    ItemFixture fixture(c.source);
    const TokenSeq arguments = item_type_arguments(fixture.call(), fixture.item().generics);
    EXPECT_EQ(spaced(arguments), normalized(c.arguments)) << c.source;
    EXPECT_EQ(fixture.spans(arguments), c.spans) << c.source;
  }
}

// The name is built from the trait and the item so that it can be recognised.
TEST(HiddenConstNameTest, NonIdentifierCharactersCollapseToOneUnderscore) {
  struct Case {
    const char* trait_bound;
    const char* item;
    const char* name;
  };
  // A run of other characters and underscores, whether from the text or from the joints `_DERIVE_`
  // and `_FOR_`, shrinks to one underscore. In `Tr<I = X<'a>, 3>` the runs `<`, ` = `, `<'` and
  // `>, ` each leave one, and the last `>` merges with `_FOR_`, giving `Tr_I_X_a_3_FOR_E`.
  // `__Odd__` likewise becomes `_Odd_`. Letters outside ASCII are kept if they may stand in an
  // identifier, as in `Größe`.
  for (const Case& c : {
           Case{"::orvek_serialize::Encodable<__E>", "struct Span;",
                "_DERIVE_orvek_serialize_Encodable_E_FOR_Span"},
           Case{"orvek_session::SessionDiagnostic<'__session_diagnostic_sess, G>",
                "struct Mismatch;",
                "_DERIVE_orvek_session_SessionDiagnostic_session_diagnostic_sess_G_FOR_Mismatch"},
           Case{"::orvek_data_structures::stable_hasher::HashStable<__CTX>", "struct __Odd__;",
                "_DERIVE_orvek_data_structures_stable_hasher_HashStable_CTX_FOR_Odd_"},
           Case{"::orvek_middle::ty::Lift<'__lifted>", "struct Größe;",
                "_DERIVE_orvek_middle_ty_Lift_lifted_FOR_Größe"},
           Case{"Tr<I = X<'a>, 3>", "enum E {}", "_DERIVE_Tr_I_X_a_3_FOR_E"},
       }) {
    ItemFixture fixture(c.item);
    DeriveShape shape = fixture.shape();
    EXPECT_EQ(const_name_of(wrap_in_impl(fixture.call(), shape, lexed(c.trait_bound), {})), c.name)
        << c.trait_bound;
  }
  // A character that cannot continue an identifier, outside ASCII.
  EXPECT_EQ(detail::hidden_const_text(lexed("Tr"), IdentToken{"a\u2192b", false, {}}),
            "_DERIVE_Tr_FOR_a_b");
}

// `@Self` marks the place of the item's type with its arguments. The trait, with its arguments,
// also supplies the constant's name and the right side of each generated predicate.
constexpr const char* kSessionTemplate =
    "gen impl<'__session_diagnostic_sess, G> "
    "orvek_session::SessionDiagnostic<'__session_diagnostic_sess, G> for @Self "
    "where G: orvek_errors::EmissionGuarantee { fn into_diagnostic(self) {} }";

// The template brings its own generics and where clause, which have to be joined with the item's
// without breaking the order of parameter kinds.
TEST(WrapImplTemplateTest, MergesGenericsAndWhereClauses) {
  ItemFixture fixture("struct Mismatch<'a> { span: Span, name: &'a str }");
  DeriveShape shape = fixture.shape();
  // Added impl parameters belong to `wrap_in_impl` only.
  add_impl_generic_param(
      shape, parse_generic_param_tokens(lex_fragment("'__unused", {}).tokens, {}).value());
  // Lifetimes of the template and the item come first, then `G`. No field mentions a type
  // parameter, so the template's predicate stands alone. This wrapper's constant carries only the
  // `allow` attribute, without the `doc(hidden)` that `wrap_in_impl` adds.
  EXPECT_EQ(spaced(wrap_impl_template(fixture.call(), shape, lexed(kSessionTemplate))),
            normalized("#[allow(non_upper_case_globals)] "
                       "const _DERIVE_orvek_session_SessionDiagnostic_session_diagnostic_sess_G_"
                       "FOR_Mismatch : () = { impl < '__session_diagnostic_sess , 'a , G > "
                       "orvek_session :: SessionDiagnostic < '__session_diagnostic_sess , G > "
                       "for Mismatch < 'a > where G : orvek_errors :: EmissionGuarantee "
                       "{ fn into_diagnostic ( self ) { } } } ;"));

  ItemFixture generic("struct Wrapped<T> where T: Copy { list: Vec<T>, one: T, n: u8 }");
  DeriveShape generic_shape = generic.shape();
  add_impl_where_predicate(
      generic_shape, parse_where_predicate_tokens(lex_fragment("T: Send", {}).tokens, {}).value());
  // Four sources meet in one clause, in this order: the template's predicate, the item's `T :
  // Copy`, the added `T : Send` and the generated bounds for `Vec<T>` and `T`. The `u8` field adds
  // none. Added predicates are honoured here although added parameters are not.
  EXPECT_EQ(
      impl_of(wrap_impl_template(generic.call(), generic_shape, lexed(kSessionTemplate))),
      normalized(
          "impl < '__session_diagnostic_sess , G , T > "
          "orvek_session :: SessionDiagnostic < '__session_diagnostic_sess , G > "
          "for Wrapped < T > where G : orvek_errors :: EmissionGuarantee , "
          "T : Copy , T : Send , "
          "Vec < T > : orvek_session :: SessionDiagnostic < '__session_diagnostic_sess , G > , "
          "T : orvek_session :: SessionDiagnostic < '__session_diagnostic_sess , G > "
          "{ fn into_diagnostic ( self ) { } }"));

  // With no generics or predicates on either side, neither `< >` nor `where` may be written.
  ItemFixture plain("struct Plain;");
  EXPECT_EQ(impl_of(wrap_impl_template(plain.call(), plain.shape(),
                                       lexed("gen impl orvek_errors::AddSubdiagnostic for @Self "
                                             "{ fn add(self) {} }"))),
            normalized("impl orvek_errors :: AddSubdiagnostic for Plain { fn add ( self ) { } }"));
}

// Parameters clash when they share both name and kind. A type `G` goes with a constant `G`, and a
// lifetime `'a` with a type `a`, so those two cases wrap as usual.
TEST(WrapImplTemplateTest, ClashingParametersGiveOnlyTheError) {
  struct Case {
    const char* template_params;
    const char* item;
    const char* clash;  // the message's two parameters, "" for no clash
    const char* start;
    const char* end;
  };
  // The message names the template's parameter first, with its bounds and default, then the
  // item's. The position covers the item's parameter from its first token to its last: `G: Clone`
  // runs from 1:10 to 1:13, while a bare `G` starts and ends at 1:13.
  for (const Case& c : {
           Case{"<'__a, G>", "struct S<G: Clone> { g: G }", "G and G : Clone", "1:10", "1:13"},
           Case{"<'__a, G>", "struct S<'__a> { g: &'__a u8 }", "'__a and '__a", "1:10", "1:11"},
           Case{"<G: Copy = u8>", "struct S<T, G>(T, G);", "G : Copy = u8 and G", "1:13", "1:13"},
           Case{"<G>", "struct S<const G: usize>;", "", "", ""},
           Case{"<'a>", "struct S<a>(a);", "", "", ""},
       }) {
    ItemFixture fixture(c.item);
    const TokenSeq wrapped = wrap_impl_template(
        fixture.call(), fixture.shape(),
        lexed(std::string("gen impl") + c.template_params + " Tr for @Self { }"));
    if (!*c.clash) {
      EXPECT_EQ(const_name_of(wrapped), "_DERIVE_Tr_FOR_S") << c.item;
      continue;
    }
    const std::string message =
        std::string("Attempted to merge conflicting generic parameters: ") + c.clash;
    // The error replaces the implementation entirely, leaving the name, `!` and the group. This
    // must stop the test on failure because the tokens are indexed below.
    ASSERT_EQ(wrapped.size(), 3u) << c.item;
    EXPECT_EQ(print_tokens(wrapped), "compile_error ! { \"" + message + "\" }");
    // The span is split over two tokens: the name `compile_error` carries its start and the
    // group's opening delimiter its end.
    EXPECT_EQ(fixture.where(wrapped[0].span()), c.start) << c.item;
    EXPECT_EQ(fixture.where(wrapped[2].group()->open_span), c.end) << c.item;
  }
}

}  // namespace
}  // namespace orvek::testing
