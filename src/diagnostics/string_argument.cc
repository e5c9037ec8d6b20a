#include <utility>

#include "src/diagnostics/utils.h"

namespace orvek {

std::optional<StringArgument> name_value_string(const AttrMeta& meta) {
  if (meta.form != AttrMeta::Form::NameValue || !meta.value) return std::nullopt;
  const LiteralToken* token = meta.value->literal();
  if (!token || !is_str_literal_kind(token->kind)) {
    return std::nullopt;
  }
  StringArgument argument{{}, token->span};
  if (!literal_string_value(*token, argument.value)) return std::nullopt;
  return argument;
}

std::optional<KeyStringArg> key_string_arg(const NestedArg& item) {
  if (!item.meta) return std::nullopt;
  std::optional<StringArgument> text = name_value_string(*item.meta);
  if (!text) return std::nullopt;
  return KeyStringArg{item.meta->path.segments.back().ident.text, std::move(*text)};
}

bool is_key_value_named(const NestedArg& item, AttributeKind key) {
  return item.meta && item.meta->form == AttrMeta::Form::NameValue &&
         attribute_kind(item.meta->path.segments.back().ident.text) == key;
}

}  // namespace orvek
