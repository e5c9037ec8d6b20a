// Derive targets: structs, enums and unions with their generics, where clauses, fields,
// variants and visibilities.
#include <string>
#include <vector>

#include "tests/unit/syntax/item_fixture.h"

namespace orvek {
namespace {

using testing::Case;
using testing::LexedSource;
using testing::text;
using testing::text_of;

// Checks the parser of derive input by flattening its result into one line of text. `parse_item`
// sends source through `LexedSource::parse`, which also demands that the node prints back as the
// input, and `dump_item` builds the line with the help of `dump_param` and `dump_fields`; rejected
// input comes back as an error with its position, so both kinds fit the same tables. Later tests
// look at nodes directly, among them ones parsed from hand-built sequences with invisible groups,
// and cover visibilities and the listing of lifetimes.
std::string dump_fields(const FieldsNode& fields) {
  // The caller has already written a space, which is why `struct S;` dumps with two spaces before
  // `last@`.
  if (fields.form == FieldsForm::Unit) return "";
  std::string out = fields.form == FieldsForm::Named ? "{" : "(";
  for (std::size_t i = 0; i < fields.fields.size(); ++i) {
    const FieldNode& field = fields.fields[i];
    if (i > 0) out += ", ";
    // Attributes appear by path only; a loss of their arguments is left to the print-back check.
    for (const AttributeNode& attr : field.attrs) out += "#" + path_text(attr.path) + " ";
    if (!field.vis.tokens.empty()) out += text(field.vis.tokens) + " ";
    if (field.name) out += field.name->text + ": ";
    out += text_of(field.type);
  }
  return out + (fields.form == FieldsForm::Named ? "}" : ")");
}

std::string dump_param(const GenericParamNode& param) {
  // Indexed by the enumerator's value, so the order must match the enum: a reordering there would
  // swap labels, and a further enumerator would read past the end.
  static constexpr const char* kKinds[] = {"lifetime", "type", "const"};
  std::string out = kKinds[static_cast<int>(param.kind)];
  out += " " + param.name.text;
  // Tested on tokens, so `U:` with nothing after the colon dumps like a plain `U`.
  if (!param.bounds.empty()) out += " bounds[" + text(param.bounds) + "]";
  if (!param.default_value.empty()) out += " default[" + text(param.default_value) + "]";
  if (!param.attrs.empty()) out += " attrs=" + std::to_string(param.attrs.size());
  return out;
}

std::string dump_item(const LexedSource& source, const DeriveTargetItem& item) {
  static constexpr const char* kKinds[] = {"struct", "enum", "union"};
  std::string out;
  for (const AttributeNode& attr : item.attrs) out += "#" + path_text(attr.path) + " ";
  if (!item.vis.tokens.empty()) out += text(item.vis.tokens) + " ";
  out += kKinds[static_cast<int>(item.kind)];
  out += " " + item.name.text;
  if (!item.generics.params.empty()) {
    out += " <";
    for (std::size_t i = 0; i < item.generics.params.size(); ++i) {
      // The parentheses are needed: `+` binds tighter than `?:`, so without them each parameter
      // after the first would be replaced by a bare comma.
      out += (i > 0 ? ", " : "") + dump_param(item.generics.params[i]);
    }
    out += ">";
  }
  // Presence alone is shown, even with no predicates: `struct U where;` gives `where[]`, which
  // keeps it apart from `struct U;`.
  if (item.generics.where_clause) {
    out += " where[";
    const auto& predicates = item.generics.where_clause->predicates;
    for (std::size_t i = 0; i < predicates.items.size(); ++i) {
      out += (i > 0 ? " | " : "") + text_of(predicates.items[i]);
    }
    out += "]";
  }
  // The dump has a fixed order, so the where clause of a tuple struct comes before its fields
  // although the source has it after them. For an enum the fields add nothing, and this space is
  // the one before `[`.
  out += " " + dump_fields(item.fields);
  if (item.kind == ItemKind::Enum) {
    out += "[";
    for (std::size_t i = 0; i < item.variants.size(); ++i) {
      const VariantNode& variant = item.variants[i];
      if (i > 0) out += " | ";
      for (const AttributeNode& attr : variant.attrs) out += "#" + path_text(attr.path) + " ";
      out += variant.name.text + dump_fields(variant.fields);
      if (variant.discriminant) out += " = " + text_of(*variant.discriminant);
    }
    out += "]";
  }
  // The position is the start of the token's span. For a braced body that is the opening brace, so
  // `enum Never {}` gives 1:12; for `struct S;` it is the `;` at 1:9.
  return out + " last@" + source.where(item.last_token);
}

std::string parse_item(std::string_view input) {
  LexedSource source(input);
  // The dump needs `source` as well as the node, since only its map can turn `last_token` into a
  // line and column.
  return source.parse<DeriveTargetItem>(
      parse_derive_item, [&](const DeriveTargetItem& item) { return dump_item(source, item); });
}

TEST(DeriveTargetItem, ParsesAndPrintsBackAsWritten) {
  // Several rows hold forms that are easy to reject by mistake: a trailing `+` in bounds, a
  // predicate with no bounds, a `where` with no predicates. Raw identifiers lose their `r#` in the
  // dump, so `r#type` shows as `type`.
  const Case cases[] = {
      {"struct S;", "struct S  last@1:9"},
      {"pub struct S { a: u8, pub(crate) b: Vec<T>, }",
       "pub struct S {a: u8, pub ( crate ) b: Vec < T >} last@1:14"},
      {"struct P(pub &'a T, [u8; N]) where T: ?Sized;",
       "struct P where[T : ? Sized] (pub & 'a T, [ u8 ; N ]) last@1:45"},
      {"struct S(pub (A, B), crate::C, pub(self) D);",
       "struct S (pub ( A , B ), crate :: C, pub ( self ) D) last@1:44"},
      {"struct S<'a, 'b: 'a + 'static, T: Clone + 'a = u8, const N: usize = 3, U:> { x: T }",
       "struct S <lifetime a, lifetime b bounds['a + 'static], type T bounds[Clone + 'a] "
       "default[u8], const N default[3], type U> {x: T} last@1:76"},
      {"struct S<#[may_dangle] T, const M: u8 = { 1 + 2 }, const K: i8 = -1>(T);",
       "struct S <type T attrs=1, const M default[{ 1 + 2 }], const K default[- 1]> (T) last@1:72"},
      {"struct S<T> where T: for<'a> Fn(&'a u8) -> u8 + Send, 'a: 'b + 'c, for<'x> &'x T: A, {}",
       "struct S <type T> where[T : for < 'a > Fn ( & 'a u8 ) -> u8 + Send | 'a : 'b + 'c | "
       "for < 'x > & 'x T : A] {} last@1:86"},
      {"struct U where;", "struct U where[]  last@1:15"},
      {"struct r#type { r#match: u8 }", "struct type {match: u8} last@1:15"},
      {"/// Doc.\n#[derive(Debug)]\npub(crate) enum E<T = u8> {\n  A,\n  #[x] B(T),\n"
       "  C { x: u8 } = 3,\n  D = 1 << 2,\n}",
       "#doc #derive pub ( crate ) enum E <type T default[u8]> [A | #x B(T) | C{x: u8} = 3 | "
       "D = 1 << 2] last@3:27"},
      {"enum Never {}", "enum Never [] last@1:12"},
      {"pub union U<T: Copy> where T: Sized { a: u32, b: T }",
       "pub union U <type T bounds[Copy]> where[T : Sized] {a: u32, b: T} last@1:37"},
      {"crate struct Old;", "crate struct Old  last@1:17"},
      {"struct S<T: Clone +> where T: {}",
       "struct S <type T bounds[Clone +]> where[T :] {} last@1:31"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_item(c.input), c.expected) << c.input;
}

TEST(DeriveTargetItem, RejectsWhatIsNoItem) {
  // What is expected depends on how far the item got: after `struct S` a `where` or `(` may still
  // follow, after a where clause only `{` or `;`. `struct;` fails at the `;`, but `union(u8);`
  // fails at `union` itself, which does not count as the keyword there. `&dyn A + B` stops at the
  // `+` in column 22, because the reference takes a single bound and the field then needs a comma.
  const Case cases[] = {
      {"fn f() {}", "expected `struct`, `enum` or `union` @ 1:1"},
      {"", "unexpected end of input, expected `struct`, `enum` or `union` @ call site"},
      {"union(u8);", "expected `struct`, `enum` or `union` @ 1:1"},
      {"struct;", "expected identifier @ 1:7"},
      {"struct _ {}", "expected identifier @ 1:8"},
      {"enum match {}", "expected identifier @ 1:6"},
      {"struct S", "unexpected end of input, expected one of: `where`, `{`, `(`, `;` @ call site"},
      {"struct S where T: A", "unexpected end of input, expected one of: `{`, `;` @ call site"},
      {"struct S(u8)", "unexpected end of input, expected `;` @ call site"},
      {"struct S(u8) {}", "expected `;` @ 1:14"},
      {"struct S { a u8 }", "expected `:` @ 1:14"},
      {"struct S { a: u8 b: u8 }", "expected `,` @ 1:18"},
      {"struct S { a: }", "unexpected end of input, expected type @ 1:15"},
      {"struct S<T { }", "expected `>` @ 1:12"},
      {"struct S<'a: T> {}", "expected `>` @ 1:14"},
      {"struct S<const N> {}", "expected `:` @ 1:17"},
      {"struct S where T {}", "expected `:` @ 1:18"},
      {"struct S; extra", "unexpected token @ 1:11"},
      {"#![doc = \"x\"] struct S;", "expected square brackets @ 1:2"},
      {"enum E { A(u8) B }", "expected `,` @ 1:16"},
      {"enum E;", "expected curly braces @ 1:7"},
      {"union U(u8);", "expected curly braces @ 1:8"},
      {"struct S(pub(in) u8);", "unexpected end of input, expected identifier @ 1:16"},
      {"struct S { x: &dyn A + B }", "expected `,` @ 1:22"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_item(c.input), c.expected) << c.input;
}

TEST(DeriveTargetItem, WholeInputEntryAndLastToken) {
  LexedSource source("#[a] pub enum E { A }");
  Result<DeriveTargetItem> item = parse_derive_target(*source.tokens(), source.call_site());
  ASSERT_TRUE(item.ok());
  EXPECT_EQ(source.where(item->keyword), "1:10");
  EXPECT_EQ(source.where(item->last_token), "1:17");
  EXPECT_EQ(source.where(syntax_node_span(*item, {})), "1:1");

  LexedSource trailing("struct S {} struct T {}");
  Result<DeriveTargetItem> failed = parse_derive_target(*trailing.tokens(), trailing.call_site());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(trailing.dump_error(failed.error()), "unexpected token @ 1:13");
}

TokenSeq lex_text(std::string_view text) {
  return lex_fragment(text, {}).tokens;
}

TokenNode invisible(std::string_view text) {
  return make_group(GroupDelimiter::Invisible, lex_text(text), {});
}

TEST(DeriveTargetItem, FragmentsThatMacroExpansionsWrapInInvisibleGroups) {
  // `#[$meta] $vis struct S<T>($ty) where T: $bound;`
  TokenSeq input;
  input.push_back(make_punct('#', PunctJoin::Alone, {}));
  input.push_back(make_group(GroupDelimiter::Bracket, TokenSeq{invisible("doc = \"x\"")}, {}));
  input.push_back(invisible("pub(crate)"));
  concat_token_streams(input, lex_text("struct S<T>"));
  input.push_back(make_group(GroupDelimiter::Parenthesis, TokenSeq{invisible("u8")}, {}));
  concat_token_streams(input, lex_text("where T:"));
  input.push_back(invisible("Clone"));
  concat_token_streams(input, lex_text(";"));

  Result<DeriveTargetItem> item = parse_derive_target(input, {});
  ASSERT_TRUE(item.ok()) << item.error().messages()[0].text;
  Result<AttrMeta> meta = attribute_meta(item->attrs[0]);
  ASSERT_TRUE(meta.ok());
  EXPECT_EQ(meta->form, AttrMeta::Form::NameValue);
  EXPECT_EQ(path_text(item->attrs[0].path), "doc");
  EXPECT_EQ(item->vis.kind, VisibilityNode::Kind::Restricted);
  EXPECT_EQ(item->vis.tokens.size(), 1u);
  EXPECT_EQ(item->fields.fields[0].type.kind, TypeNode::Kind::Group);

  // An empty group is an empty visibility; one holding a type is left for the type.
  TokenSeq fields{invisible(""), invisible("(A, B)")};
  TokenSeq tuple = lex_text("struct T");
  tuple.push_back(make_group(GroupDelimiter::Parenthesis, fields, {}));
  concat_token_streams(tuple, lex_text(";"));
  Result<DeriveTargetItem> empty_vis = parse_derive_target(tuple, {});
  ASSERT_TRUE(empty_vis.ok()) << empty_vis.error().messages()[0].text;
  const FieldNode& field = empty_vis->fields.fields[0];
  EXPECT_EQ(field.vis.kind, VisibilityNode::Kind::Inherited);
  EXPECT_EQ(field.vis.tokens.size(), 1u);
  EXPECT_EQ(field.type.kind, TypeNode::Kind::Group);
}

TEST(Visibility, Forms) {
  const Case cases[] = {
      {"", "inherited "},
      {"pub", "public "},
      {"pub(crate)", "restricted crate"},
      {"pub(self)", "restricted self"},
      {"pub(super)", "restricted super"},
      {"pub(in a::b)", "restricted a::b"},
      {"crate", "crate "},
      {"pub(in)", "unexpected end of input, expected identifier @ 1:7"},
      {"pub(in a b)", "unexpected token @ 1:10"},
      // Not restrictions: the parentheses are left for a tuple field's type.
      {"pub (A, B)", "unexpected token @ 1:5"},
      {"pub(crate::A)", "unexpected token @ 1:4"},
      {"crate::A", "unexpected token @ 1:1"},
  };
  for (const Case& c : cases) {
    LexedSource source(c.input);
    const std::string got =
        source.parse<VisibilityNode>(parse_visibility, [](const VisibilityNode& vis) {
          static constexpr const char* kKinds[] = {"inherited", "public", "crate", "restricted"};
          // The space is written even without a restriction, so the expected texts of the other
          // kinds end in one. The path leaves out `in`: `pub(in a::b)` gives `a::b`.
          return std::string(kKinds[static_cast<int>(vis.kind)]) + " " +
                 (vis.restriction ? path_text(*vis.restriction) : "");
        });
    EXPECT_EQ(got, c.expected) << c.input;
  }
}

TEST(GenericLifetimes, InDeclarationOrder) {
  LexedSource source("struct S<'a, T, const N: u8, 'b: 'a>;");
  Result<DeriveTargetItem> item = parse_derive_target(*source.tokens(), source.call_site());
  ASSERT_TRUE(item.ok());
  std::vector<std::string> names;
  for (const GenericParamNode* param : generic_lifetimes(item->generics)) {
    names.push_back(param->name.text.str());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(text(item->generics.params[3].head), "'b : 'a");
  EXPECT_EQ(text(item->generics.params[2].head), "const N : u8");
  EXPECT_EQ(text(item->generics.tokens), "< 'a , T , const N : u8 , 'b : 'a >");
}

}  // namespace
}  // namespace orvek
