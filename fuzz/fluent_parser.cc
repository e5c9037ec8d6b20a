// The Fluent parser on any bytes: entries or errors, never a crash, with every error range a
// non-empty part of the text and the entries in source order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/fluent/fluent.h"

namespace {

using orvek::fuzz::require;

// Where an entry's text begins in the source, for the entries that view into it.
const char* anchor(const orvek::ResourceEntry& entry) {
  if (const auto* message = std::get_if<orvek::MessageEntry>(&entry)) return message->id.data();
  if (const auto* term = std::get_if<orvek::TermEntry>(&entry)) return term->id.data();
  if (const auto* junk = std::get_if<orvek::JunkEntry>(&entry)) return junk->content.data();
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > orvek::fuzz::kMaxInput) return 0;
  const orvek::ResourceParseResult parsed =
      orvek::parse_message_resource(std::string(reinterpret_cast<const char*>(data), size));
  const std::string_view text = orvek::resource_source_text(parsed.resource);
  require(text.size() == size, "source text changed");

  const char* previous_end = text.data();
  std::size_t junk = 0;
  for (const orvek::ResourceEntry& entry : parsed.resource.entries) {
    const char* start = anchor(entry);
    if (start == nullptr) continue;
    require(start >= previous_end && start < text.data() + text.size(), "entry out of order");
    previous_end = start + 1;
    if (const auto* j = std::get_if<orvek::JunkEntry>(&entry)) {
      require(!j->content.empty(), "empty junk");
      require(junk < parsed.errors.size(), "junk without an error");
      const orvek::ResourceParseError& error = parsed.errors[junk++];
      require(error.entry.start == static_cast<std::size_t>(j->content.data() - text.data()) &&
                  error.entry.end == error.entry.start + j->content.size(),
              "error entry is not its junk");
      previous_end = j->content.data() + j->content.size();
    }
  }
  require(junk == parsed.errors.size(), "error without junk");
  for (const orvek::ResourceParseError& error : parsed.errors) {
    require(error.start < error.end && error.end <= size, "error range outside the text");
    (void)orvek::resource_error_text(error.kind, error.argument);
  }
  return 0;
}
