#include "src/diagnostics/utils.h"

namespace orvek {

std::optional<StringArgument> name_value_string(const AttrMeta& meta) {
  if (meta.form != AttrMeta::Form::NameValue || !meta.value) return std::nullopt;
  const LiteralToken* token = meta.value->literal();
  if (!token || (token->kind != LiteralKind::Str && token->kind != LiteralKind::RawStr)) {
    return std::nullopt;
  }
  StringArgument argument{{}, token->span};
  if (!literal_string_value(*token, argument.value)) return std::nullopt;
  return argument;
}

}  // namespace orvek
