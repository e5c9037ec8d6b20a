// Parsing a whole resource, and what its entries are called.
#include "platform/fluent/fluent.h"
#include "platform/fluent/parser.h"

namespace orvek {
std::string_view entry_type_name(const ResourceEntry& entry) {
  if (std::holds_alternative<MessageEntry>(entry)) return "Message";
  if (std::holds_alternative<TermEntry>(entry)) return "Term";
  if (std::holds_alternative<JunkEntry>(entry)) return "Junk";
  // `std::get` throws when the entry holds another alternative than a comment, so the checks above
  // have to come first.
  switch (std::get<CommentEntry>(entry).level) {
    case CommentLevel::Comment:
      return "Comment";
    case CommentLevel::GroupComment:
      return "GroupComment";
    case CommentLevel::ResourceComment:
      break;
  }
  return "ResourceComment";
}

// Needs a non-null `source`; the view is good only while some owner keeps that string alive.
std::string_view resource_source_text(const MessageResource& resource) {
  return *resource.source;
}

ResourceParseResult parse_message_resource(std::string text) {
  ResourceParseResult result;
  // The text moves into shared storage before parsing, because the parser reads that stored string
  // and `text` has been moved from by then.
  result.resource.source = std::make_shared<const std::string>(std::move(text));
  detail::FluentParser(*result.resource.source).parse(result.resource.entries, result.errors);
  return result;
}

}  // namespace orvek
