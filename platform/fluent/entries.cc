// Top-level entries: comments, messages, terms, their attributes, and junk recovery.
#include <cassert>
#include <utility>

#include "platform/fluent/parser.h"

namespace orvek::detail {
namespace {

// A line that begins so might start a new entry; junk stops before it.
bool starts_entry(char c) {
  return c == '#' || c == '-' || is_ascii_letter(c);
}

constexpr std::size_t kMaxCommentLevel = 3;

}  // namespace

void FluentParser::parse(std::vector<ResourceEntry>& entries,
                         std::vector<ResourceParseError>& errors) {
  entries_ = &entries;
  errors_ = &errors;
  while (true) {
    pos_ = skip_blank_block(pos_);
    if (pos_ >= text_.size()) return;
    parse_entry_or_junk();
  }
}

void FluentParser::parse_entry_or_junk() {
  const std::size_t start = pos_;
  const char first = text_[start];
  if (first == '#') {
    CommentEntry comment;
    if (!parse_comment(comment)) return add_junk(start);
    // A `#` comment on the lines right above a message or term belongs to it.
    // (A comment that stops before the end of the text has consumed its line end.)
    const bool directly_above =
        pos_ < text_.size() && (text_[pos_] == '-' || is_ascii_letter(text_[pos_]));
    if (comment.level == CommentLevel::Comment && directly_above) {
      const std::size_t definition_start = pos_;
      if (parse_definition(&comment.content)) return;
      entries_->push_back(std::move(comment));
      return add_junk(definition_start);
    }
    entries_->push_back(std::move(comment));
    return;
  }
  if (first == '-' || is_ascii_letter(first)) {
    if (!parse_definition(nullptr)) add_junk(start);
    return;
  }
  (void)fail(ResourceErrorKind::ExpectedCharRange, start, "a-zA-Z");
  add_junk(start);
}

bool FluentParser::parse_comment(CommentEntry& comment) {
  std::size_t level = 0;
  while (level < kMaxCommentLevel && is_at('#')) ++level, ++pos_;
  comment.level = static_cast<CommentLevel>(level - 1);
  while (true) {
    if (!at_line_end(pos_)) {
      if (!is_at(' ')) return fail(ResourceErrorKind::ExpectedToken, pos_, " ");
      const std::size_t content_start = ++pos_;
      while (!at_line_end(pos_)) ++pos_;
      comment.content.append(text_.substr(content_start, pos_ - content_start));
    }
    const std::size_t line_end = line_end_length(pos_);
    pos_ += line_end;
    if (line_end == 0) return true;
    // The next line continues the comment when it is a comment line of the same level.
    std::size_t hashes = 0;
    while (hashes < kMaxCommentLevel && at(pos_ + hashes, '#')) ++hashes;
    const std::size_t after = pos_ + hashes;
    if (hashes != level || !(at_line_end(after) || at(after, ' '))) return true;
    pos_ = after;
    comment.content.push_back('\n');
  }
}

bool FluentParser::parse_definition(std::string* comment) {
  const bool term = is_at('-');
  if (term) ++pos_;
  std::string_view id;
  std::optional<ByteRange> value;
  if (!parse_identifier(id) || !parse_assignment(value)) return false;
  if (term && !value) return fail(ResourceErrorKind::ExpectedTermField, pos_, std::string(id));
  std::vector<MessageAttr> attributes;
  // An attribute that does not parse ends the attributes when the entry is whole without it;
  // the entry then stops before the attribute's line, which begins junk.
  std::optional<std::size_t> broken_line;
  if (!parse_attributes(attributes, value.has_value(), broken_line)) return false;
  if (!value && attributes.empty()) {
    return fail(ResourceErrorKind::ExpectedMessageField, pos_, std::string(id));
  }
  // A pattern ends only at a line end, so the entry's closing line end is here.
  assert(at_line_end(pos_));
  pos_ += line_end_length(pos_);
  // Built in place: g++ takes a moved-from temporary entry for one that may be uninitialized.
  const auto fill = [&](auto& entry) {
    entry.id = id;
    entry.attributes = std::move(attributes);
    if (comment != nullptr) entry.comment = std::move(*comment);
  };
  if (term) {
    auto& entry = std::get<TermEntry>(entries_->emplace_back(std::in_place_type<TermEntry>));
    fill(entry);
    entry.value = *value;
  } else {
    auto& entry = std::get<MessageEntry>(entries_->emplace_back(std::in_place_type<MessageEntry>));
    fill(entry);
    entry.value = value;
  }
  if (broken_line) add_junk(*broken_line);
  return true;
}

bool FluentParser::parse_attributes(std::vector<MessageAttr>& attributes, bool has_value,
                                    std::optional<std::size_t>& broken_line) {
  while (line_end_length(pos_) != 0) {
    const std::size_t line_end = pos_;
    const std::size_t dot = skip_blank(pos_);
    if (!at(dot, '.')) return true;
    pos_ = dot + 1;
    MessageAttr attribute;
    std::optional<ByteRange> value;
    const bool parsed = parse_identifier(attribute.id) && parse_assignment(value) &&
                        (value || fail(ResourceErrorKind::MissingValue, pos_));
    if (!parsed) {
      if (value || (!has_value && attributes.empty())) return false;
      pos_ = line_end;
      broken_line = text_.rfind('\n', dot) + 1;
      return true;
    }
    attribute.value = *value;
    attributes.push_back(attribute);
  }
  return true;
}

bool FluentParser::parse_assignment(std::optional<ByteRange>& value) {
  pos_ = skip_blank_inline(pos_);
  if (!is_at('=')) return fail(ResourceErrorKind::ExpectedToken, pos_, "=");
  pos_ = skip_blank_inline(pos_ + 1);
  return parse_pattern(value);
}

void FluentParser::add_junk(std::size_t start) {
  std::size_t end = next_line_start(start);
  while (end < text_.size() && !starts_entry(text_[end])) end = next_line_start(end);
  entries_->push_back(JunkEntry{text_.substr(start, end - start)});
  pending_.entry = {start, end};
  errors_->push_back(std::move(pending_));
  pending_ = {};
  pos_ = end;
}

}  // namespace orvek::detail
