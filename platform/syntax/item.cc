// The items a derive is attached to: structs, enums and unions with their fields and variants.
#include <memory>
#include <utility>

#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"

namespace orvek {

namespace {

// One field: its attributes, visibility, `name :` when `named`, and type.
Result<FieldNode> parse_field(TokenReader& reader, bool named) {
  const std::uint32_t start = reader.position();
  FieldNode field;
  ORVEK_TRY(field.attrs, parse_outer_attributes(reader));
  ORVEK_TRY(field.vis, parse_visibility(reader));
  if (named) {
    ORVEK_TRY(field.name, reader.parse_ident());
    ORVEK_RETURN_IF_ERROR(reader.parse_punct(":"));
  }
  ORVEK_RETURN_IF_ERROR(detail::parse_type_into(reader, true, field.type));
  field.tokens = reader.slice_from(start);
  return field;
}

// `{ name: T, ... }` or `( T, ... )`.
Result<FieldsNode> parse_fields(TokenReader& reader, FieldsForm form) {
  const std::uint32_t start = reader.position();
  FieldsNode fields;
  fields.form = form;
  const bool named = form == FieldsForm::Named;
  ORVEK_TRY(TokenReader inner,
            reader.parse_group(named ? GroupDelimiter::Brace : GroupDelimiter::Parenthesis));
  ORVEK_TRY(SeparatedList<FieldNode> list,
            parse_separated_list<FieldNode>(
                inner, ",", [named](TokenReader& in) { return parse_field(in, named); }));
  fields.fields = std::move(list.items);
  fields.tokens = reader.slice_from(start);
  return fields;
}

// The fields of a variant: braces, parentheses, or none.
Result<FieldsNode> parse_variant_fields(TokenReader& reader) {
  if (reader.peek_group(GroupDelimiter::Brace)) return parse_fields(reader, FieldsForm::Named);
  if (reader.peek_group(GroupDelimiter::Parenthesis)) {
    return parse_fields(reader, FieldsForm::Unnamed);
  }
  FieldsNode unit;
  unit.tokens = reader.slice_from(reader.position());
  return unit;
}

Result<VariantNode> parse_variant(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  VariantNode variant;
  ORVEK_TRY(variant.attrs, parse_outer_attributes(reader));
  // A visibility on a variant is accepted here and rejected by the compiler later.
  ORVEK_RETURN_IF_ERROR(parse_visibility(reader));
  ORVEK_TRY(variant.name, reader.parse_ident());
  ORVEK_TRY(variant.fields, parse_variant_fields(reader));
  if (detail::peek_single_eq(reader)) {
    reader.next();
    ORVEK_TRY(variant.discriminant, parse_expr(reader));
  }
  variant.tokens = reader.slice_from(start);
  return variant;
}

// `struct` after its generics: `(..) where ..;`, `where .. {..}` or `where ..;`.
Status parse_struct_body(TokenReader& reader, DeriveTargetItem& item) {
  if (reader.peek_group(GroupDelimiter::Parenthesis)) {
    ORVEK_TRY(item.fields, parse_fields(reader, FieldsForm::Unnamed));
    ORVEK_TRY(item.generics.where_clause, parse_where_clause(reader));
    ORVEK_TRY(item.last_token, reader.parse_punct(";"));
    return Unit{};
  }
  ORVEK_TRY(item.generics.where_clause, parse_where_clause(reader));
  if (reader.peek_group(GroupDelimiter::Brace)) {
    item.last_token = reader.peek()->span();
    ORVEK_TRY(item.fields, parse_fields(reader, FieldsForm::Named));
    return Unit{};
  }
  if (reader.peek_punct(";")) {
    item.last_token = reader.next()->span();
    item.fields.tokens = reader.slice_from(reader.position());
    return Unit{};
  }
  if (item.generics.where_clause) return detail::expected_one_of(reader, {"`{`", "`;`"});
  return detail::expected_one_of(reader, {"`where`", "`{`", "`(`", "`;`"});
}

Status parse_enum_body(TokenReader& reader, DeriveTargetItem& item) {
  ORVEK_TRY(item.generics.where_clause, parse_where_clause(reader));
  item.last_token = reader.span();
  ORVEK_TRY(TokenReader inner, reader.parse_group(GroupDelimiter::Brace));
  ORVEK_TRY(SeparatedList<VariantNode> variants,
            parse_separated_list<VariantNode>(inner, ",", parse_variant));
  item.variants = std::move(variants.items);
  return Unit{};
}

Status parse_union_body(TokenReader& reader, DeriveTargetItem& item) {
  ORVEK_TRY(item.generics.where_clause, parse_where_clause(reader));
  item.last_token = reader.span();
  ORVEK_TRY(item.fields, parse_fields(reader, FieldsForm::Named));
  return Unit{};
}

}  // namespace

Result<DeriveTargetItem> parse_derive_item(TokenReader& reader) {
  const std::uint32_t start = reader.position();
  DeriveTargetItem item;
  ORVEK_TRY(item.attrs, parse_outer_attributes(reader));
  ORVEK_TRY(item.vis, parse_visibility(reader));
  if (reader.peek_keyword("struct")) {
    item.kind = ItemKind::Struct;
  } else if (reader.peek_keyword("enum")) {
    item.kind = ItemKind::Enum;
  } else if (reader.peek_keyword("union") && reader.peek(1) && reader.peek(1)->ident()) {
    item.kind = ItemKind::Union;
  } else {
    return reader.error("expected `struct`, `enum` or `union`");
  }
  item.keyword = reader.next()->span();
  ORVEK_TRY(item.name, reader.parse_ident());
  ORVEK_TRY(item.generics, parse_generics(reader));
  switch (item.kind) {
    case ItemKind::Struct: {
      ORVEK_RETURN_IF_ERROR(parse_struct_body(reader, item));
      break;
    }
    case ItemKind::Enum: {
      ORVEK_RETURN_IF_ERROR(parse_enum_body(reader, item));
      break;
    }
    case ItemKind::Union: {
      ORVEK_RETURN_IF_ERROR(parse_union_body(reader, item));
      break;
    }
  }
  item.tokens = reader.slice_from(start);
  return item;
}

Result<DeriveTargetItem> parse_derive_target(TokenSeq input, SourceSpan call_site) {
  return parse_whole_input<DeriveTargetItem>(std::make_shared<const TokenSeq>(std::move(input)),
                                             call_site, parse_derive_item);
}

}  // namespace orvek
