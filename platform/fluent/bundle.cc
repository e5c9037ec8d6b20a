// The message set: which ids are defined, and by what kind of entry.
#include "platform/fluent/fluent.h"

namespace orvek {

// Any value other than a message or a term ends at the last return.
std::string_view bundle_entry_kind_text(BundleEntryKind kind) {
  switch (kind) {
    case BundleEntryKind::Message:
      return "message";
    case BundleEntryKind::Term:
      return "term";
    case BundleEntryKind::Function:
      break;
  }
  return "function";
}

MessageBundle new_message_bundle(std::vector<LocaleId> locales) {
  return MessageBundle(std::move(locales));
}

// Reports an entry for each id already taken, and the first definition stays. Messages share their
// ids with functions, while terms have a set of their own, so a message and a term may have the
// same name.
std::vector<BundleError> MessageBundle::add_resource(const MessageResource& resource) {
  sources_.push_back(resource.source);
  messages_and_functions_.reserve(messages_and_functions_.size() + resource.entries.size());
  std::vector<BundleError> overrides;
  for (const ResourceEntry& entry : resource.entries) {
    if (const auto* message = std::get_if<MessageEntry>(&entry)) {
      const auto [existing, added] =
          messages_and_functions_.try_emplace(message->id, BundleEntryKind::Message);
      // The kind reported is that of the earlier entry: a message `NUMBER` after a function of
      // that name gives a function error.
      if (!added) overrides.push_back({existing->second, std::string(message->id)});
    } else if (const auto* term = std::get_if<TermEntry>(&entry)) {
      if (!terms_.insert(term->id).second) {
        overrides.push_back({BundleEntryKind::Term, "-" + std::string(term->id)});
      }
    }
  }
  return overrides;
}

std::optional<BundleError> MessageBundle::add_function(std::string id) {
  const std::string_view key = function_ids_.emplace_back(std::move(id));
  const auto [existing, added] =
      messages_and_functions_.try_emplace(key, BundleEntryKind::Function);
  if (added) return std::nullopt;
  // `try_emplace` changes nothing when the id exists, so the string just stored is not needed; the
  // error copies the existing key.
  function_ids_.pop_back();
  return BundleError{existing->second, std::string(existing->first)};
}

}  // namespace orvek
