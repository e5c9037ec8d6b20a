// Fluent resources: the entry header of platform/fluent.
//
// `parse_message_resource` reads Fluent resource text into its entries in source order
// (messages, terms, comments, junk) and reports every broken entry as junk with one parse error.
// A `MessageBundle` collects the definitions of several resources and reports the ids that a
// newly added resource defines again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace orvek {

// Byte offsets [start, end) into a resource's source text.
struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(ByteRange, ByteRange) = default;
};

// An attribute of a message or term: `.id = pattern`.
struct MessageAttr {
  std::string_view id;
  ByteRange value;  // the pattern, from its first to its last element
};

struct MessageEntry {
  std::string_view id;
  std::optional<ByteRange> value;  // none for a message made of attributes only
  std::vector<MessageAttr> attributes;
  std::optional<std::string> comment;  // a `#` comment directly above the message
};

struct TermEntry {
  std::string_view id;  // without the leading '-'
  ByteRange value;
  std::vector<MessageAttr> attributes;
  std::optional<std::string> comment;
};

enum class CommentLevel : std::uint8_t {
  Comment,          // #
  GroupComment,     // ##
  ResourceComment,  // ###
};

// Adjacent lines of one level form one comment; `content` joins their texts with '\n'.
struct CommentEntry {
  CommentLevel level = CommentLevel::Comment;
  std::string content;
};

// Source text that did not parse as an entry, as written (line ends included), from the broken
// entry's start to the next line that begins with '#', '-' or an ASCII letter. An attribute that
// does not parse after a whole message or term begins junk at its line; the entry stays.
struct JunkEntry {
  std::string_view content;
};

using ResourceEntry = std::variant<MessageEntry, TermEntry, CommentEntry, JunkEntry>;

// "Message", "Term", "Comment", "GroupComment", "ResourceComment" or "Junk".
[[nodiscard]] std::string_view entry_type_name(const ResourceEntry& entry);

// A parsed resource. Entries view into the source text, which copies of the resource share.
struct MessageResource {
  std::shared_ptr<const std::string> source;
  std::vector<ResourceEntry> entries;
};

[[nodiscard]] std::string_view resource_source_text(const MessageResource& resource);

enum class ResourceErrorKind : std::uint8_t {
  ExpectedToken,
  ExpectedCharRange,
  ExpectedMessageField,
  ExpectedTermField,
  ForbiddenCallee,
  MissingDefaultVariant,
  MissingValue,
  MultipleDefaultVariants,
  MessageReferenceAsSelector,
  TermReferenceAsSelector,
  MessageAttributeAsSelector,
  TermAttributeAsSelector,
  UnterminatedStringLiteral,
  PositionalArgumentFollowsNamed,
  DuplicatedNamedArgument,
  UnrecognisedEscapeSequence,
  InvalidUnicodeEscapeSequence,
  UnbalancedClosingBrace,
  ExpectedInlineExpression,
  ExpectedSimpleExpressionAsSelector,
  ExpectedLiteral,
  NestingTooDeep,
};

// The kind's name in lower case words, such as "expected token".
[[nodiscard]] std::string_view resource_error_kind_name(ResourceErrorKind kind);

// The kind's description with `argument` in place of its one placeholder, such as
// `Expected a token starting with "="`.
[[nodiscard]] std::string resource_error_text(ResourceErrorKind kind, std::string_view argument);

struct ResourceParseError {
  ResourceErrorKind kind = ResourceErrorKind::ExpectedToken;
  std::string argument;  // empty for the kinds whose text has no placeholder
  std::size_t start = 0;
  std::size_t end = 0;  // start < end <= the text's size
  // The junk entry that the error made. The error itself may stand past it, on a later line that
  // the broken entry's parse read and that junk recovery leaves to the next entry.
  ByteRange entry;
};

struct ResourceParseResult {
  MessageResource resource;
  std::vector<ResourceParseError> errors;  // one per junk entry, in source order
};

// Parses any byte sequence as Fluent text (LF and CRLF end lines; a lone CR is an ordinary
// character). Besides the grammar it checks what makes a resource valid: only upper-case names
// are called as functions ("forbidden callee" for any other callee), selectors are variables,
// literals, calls or term attributes, and a term attribute may not stand alone in a placeable
// (reported as "term attribute as selector", the kind for misused term attributes). Time is
// linear in the text's size. Placeables and call arguments nest at most `kMaxFluentNesting`
// deep; a deeper one is reported as "nesting too deep".
[[nodiscard]] ResourceParseResult parse_message_resource(std::string text);

inline constexpr int kMaxFluentNesting = 200;

// A locale such as en-US: language "en", region "US".
struct LocaleId {
  std::string language;
  std::string region;
};

enum class BundleEntryKind : std::uint8_t { Message, Term, Function };

// "message", "term" or "function".
[[nodiscard]] std::string_view bundle_entry_kind_text(BundleEntryKind kind);

// A definition that was already in the bundle: `kind` is that earlier definition's kind and
// `id` its id as Fluent source refers to it (a term's with its leading '-').
struct BundleError {
  BundleEntryKind kind = BundleEntryKind::Message;
  std::string id;

  friend bool operator==(const BundleError&, const BundleError&) = default;
};

// The message set: messages, terms and functions by id. Messages and functions share one
// namespace; terms have their own, as Fluent source refers to them with a leading '-'. The
// first definition of an id stays. The bundle keeps the text of every resource added.
class MessageBundle {
 public:
  [[nodiscard]] const std::vector<LocaleId>& locales() const { return locales_; }

  // Adds every message and term of `resource`, in order; gives each id that was defined
  // before, by an earlier resource or earlier in this one.
  [[nodiscard]] std::vector<BundleError> add_resource(const MessageResource& resource);
  // Adds a function; gives the earlier definition when `id` was already defined.
  [[nodiscard]] std::optional<BundleError> add_function(std::string id);

 private:
  friend MessageBundle new_message_bundle(std::vector<LocaleId> locales);
  explicit MessageBundle(std::vector<LocaleId> locales) : locales_(std::move(locales)) {}

  std::vector<LocaleId> locales_;
  // The texts that the keys below view into.
  std::vector<std::shared_ptr<const std::string>> sources_;
  std::deque<std::string> function_ids_;
  std::unordered_map<std::string_view, BundleEntryKind> messages_and_functions_;
  std::unordered_set<std::string_view> terms_;  // without the leading '-'
};

[[nodiscard]] MessageBundle new_message_bundle(std::vector<LocaleId> locales);

}  // namespace orvek
