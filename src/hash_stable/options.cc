// Reading the `stable_hasher` attributes of a field.
#include "platform/syntax/syntax.h"
#include "src/hash_stable/hash_stable.h"

namespace orvek {
namespace {

// Reads one `stable_hasher(...)` list into `options`; false when it names nothing accepted.
bool read_stable_hasher_list(const AttrMeta& meta, StableHasherOptions& options) {
  if (meta.form != AttrMeta::Form::List) return false;
  bool recognised = false;
  for (const NestedArg& nested : meta.nested.items) {
    if (!nested.meta) continue;  // a literal
    const AttrMeta& item = *nested.meta;
    if (path_is_ident(item.path, "ignore")) {
      options.ignore = true;
      recognised = true;
    } else if (path_is_ident(item.path, "project") && item.form == AttrMeta::Form::List &&
               !item.nested.items.empty() && item.nested.items.front().meta) {
      // Only the first member counts; a path of more than one identifier sets none.
      const IdentToken* member = path_single_ident(item.nested.items.front().meta->path);
      options.project = member ? std::optional<IdentToken>(*member) : std::nullopt;
      recognised = true;
    }
  }
  return recognised;
}

}  // namespace

StableHasherOptions read_stable_hasher_options(const FieldNode& field) {
  StableHasherOptions options;
  for (const AttributeNode& attribute : field.attrs) {
    if (!path_is_ident(attribute.path, "stable_hasher")) continue;
    // An attribute that is no meta item is not ours to judge.
    Result<AttrMeta> meta = attribute_meta(attribute);
    if (!meta) continue;
    if (!read_stable_hasher_list(meta.value(), options)) abort_macro("error parsing stable_hasher");
  }
  return options;
}

}  // namespace orvek
