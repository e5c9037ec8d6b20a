// Patterns, placeables, select expressions, inline expressions and call arguments.
#include <string>
#include <unordered_set>

#include "platform/fluent/parser.h"

namespace orvek::detail {
namespace {

// Function names are upper case; any other callee is refused.
bool is_function_name(std::string_view id) {
  if (id.empty() || !(id[0] >= 'A' && id[0] <= 'Z')) return false;
  for (char c : id) {
    // After the first letter, digits, '_' and '-' pass too: `DATE_2` is accepted, `Date` is not.
    if (!((c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '_' || c == '-')) return false;
  }
  return true;
}

}  // namespace

bool FluentParser::parse_pattern(std::optional<ByteRange>& value) {
  const auto element = [&](std::size_t start) {
    value = ByteRange{value ? value->start : start, pos_};
  };
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '{') {
      const std::size_t start = pos_;
      if (!parse_placeable()) return false;
      element(start);
    } else if (c == '}') {
      return fail(ResourceErrorKind::UnbalancedClosingBrace, pos_);
    } else if (line_end_length(pos_) != 0) {
      const std::size_t next = block_element_start(pos_);
      if (next == std::string_view::npos) break;
      pos_ = next;
    } else {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && text_[pos_] != '{' && text_[pos_] != '}' &&
             line_end_length(pos_) == 0) {
        ++pos_;
      }
      element(start);
    }
  }
  return true;
}

// A pattern goes on after blank lines with a placeable, or with indented text whose first
// character cannot start an attribute or a variant.
std::size_t FluentParser::block_element_start(std::size_t line_end) const {
  std::size_t line = line_end;
  std::size_t first = 0;
  while (true) {
    line += line_end_length(line);
    first = skip_blank_inline(line);
    // At the end of the text the length is 0 as well, so the loop ends there and the size check
    // below must come before the read.
    if (line_end_length(first) == 0) break;
    line = first;
  }
  if (first >= text_.size()) return std::string_view::npos;
  const char c = text_[first];
  if (c == '{') return first;
  // `line` is the start of the last line looked at, so one space is enough. A placeable needs
  // none, which is why it is tested first.
  const bool indented = first > line;
  if (indented && c != '}' && c != '[' && c != '*' && c != '.') return first;
  return std::string_view::npos;
}

bool FluentParser::parse_placeable() {
  const NestingGuard nesting(depth_);
  if (nesting.too_deep()) return fail_too_deep();
  pos_ = skip_blank(pos_ + 1);
  Expression expression;
  if (!parse_inline_expression(expression)) return false;
  pos_ = skip_blank(pos_);
  if (is_at('-') && at(pos_ + 1, '>')) {
    if (!check_selector(expression)) return false;
    pos_ = skip_blank_inline(pos_ + 2);
    if (!parse_variants()) return false;
    pos_ = skip_blank(pos_);
  } else if (expression.kind == ExpressionKind::TermReference && expression.has_attribute) {
    // A term's attributes serve only as selectors.
    return fail(ResourceErrorKind::TermAttributeAsSelector, expression.start);
  }
  if (!is_at('}')) return fail(ResourceErrorKind::ExpectedToken, pos_, "}");
  ++pos_;
  return true;
}

bool FluentParser::check_selector(const Expression& selector) {
  switch (selector.kind) {
    case ExpressionKind::MessageReference:
      return fail(selector.has_attribute ? ResourceErrorKind::MessageAttributeAsSelector
                                         : ResourceErrorKind::MessageReferenceAsSelector,
                  selector.start);
    case ExpressionKind::TermReference:
      // `-term.attr` may select, a plain `-term` may not.
      if (!selector.has_attribute) {
        return fail(ResourceErrorKind::TermReferenceAsSelector, selector.start);
      }
      return true;
    case ExpressionKind::Placeable:
      return fail(ResourceErrorKind::ExpectedSimpleExpressionAsSelector, selector.start);
    default:
      return true;
  }
}

// Each variant starts on a new line; the list ends at the line end after the last one.
bool FluentParser::parse_variants() {
  bool has_default = false;
  while (line_end_length(pos_) != 0) {
    const std::size_t key = skip_blank(pos_);
    const bool is_default = at(key, '*');
    // Breaks with `pos_` still on the line end; `parse_placeable` then skips the blanks and looks
    // for '}'.
    if (!is_default && !at(key, '[')) break;
    pos_ = key;
    if (is_default) {
      if (has_default) return fail(ResourceErrorKind::MultipleDefaultVariants, pos_);
      has_default = true;
      ++pos_;
      if (!is_at('[')) return fail(ResourceErrorKind::ExpectedToken, pos_, "[");
    }
    pos_ = skip_blank(pos_ + 1);
    // A '-' counts as a number's start, so the key `[-x]` fails for want of a digit and is not
    // tried as an identifier.
    if (at_number()) {
      if (!parse_number_literal()) return false;
    } else {
      std::string_view name;
      if (!parse_identifier(name)) return false;
    }
    pos_ = skip_blank(pos_);
    if (!is_at(']')) return fail(ResourceErrorKind::ExpectedToken, pos_, "]");
    pos_ = skip_blank_inline(pos_ + 1);
    std::optional<ByteRange> value;
    // Stops before the next variant by itself, because `block_element_start` does not continue on
    // a line that begins with '[' or '*'.
    if (!parse_pattern(value)) return false;
    if (!value) return fail(ResourceErrorKind::MissingValue, pos_);
  }
  if (!has_default) return fail(ResourceErrorKind::MissingDefaultVariant, pos_);
  return true;
}

bool FluentParser::parse_inline_expression(Expression& expression) {
  // Taken before anything is consumed, so that later errors point at the '$', '-' or first letter.
  expression.start = pos_;
  if (pos_ >= text_.size()) return fail(ResourceErrorKind::ExpectedInlineExpression, pos_);
  const char c = text_[pos_];
  if (c == '"') {
    expression.kind = ExpressionKind::StringLiteral;
    return parse_string_literal();
  }
  // Looks one character past the '-' to tell the number `-1` from the term `-brand`.
  if (is_ascii_digit(c) ||
      (c == '-' && pos_ + 1 < text_.size() && is_ascii_digit(text_[pos_ + 1]))) {
    expression.kind = ExpressionKind::NumberLiteral;
    return parse_number_literal();
  }
  if (c == '{') {
    expression.kind = ExpressionKind::Placeable;
    return parse_placeable();
  }
  std::string_view id;
  if (c == '$') {
    expression.kind = ExpressionKind::VariableReference;
    ++pos_;
    if (!parse_identifier(id)) return false;
    if (call_follows()) return fail(ResourceErrorKind::ForbiddenCallee, expression.start);
    return true;
  }
  if (c != '-' && !is_ascii_letter(c)) {
    return fail(ResourceErrorKind::ExpectedInlineExpression, pos_);
  }
  const bool term = c == '-';
  if (term) ++pos_;
  if (!parse_identifier(id)) return false;
  if (is_at('.')) {
    ++pos_;
    std::string_view attribute;
    if (!parse_identifier(attribute)) return false;
    expression.has_attribute = true;
  }
  if (term) {
    expression.kind = ExpressionKind::TermReference;
    // Arguments are allowed with or without an attribute: both `-term(...)` and `-term.attr(...)`
    // parse.
    return !call_follows() || parse_call_arguments();
  }
  expression.kind = ExpressionKind::MessageReference;
  if (!call_follows()) return true;
  // Refuses `msg.attr()` as well as `fmt()`, before reading the arguments, so the callee's error
  // comes ahead of one inside the parentheses.
  if (expression.has_attribute || !is_function_name(id)) {
    return fail(ResourceErrorKind::ForbiddenCallee, expression.start);
  }
  expression.kind = ExpressionKind::FunctionReference;
  return parse_call_arguments();
}

bool FluentParser::call_follows() const {
  // Looks past spaces and line ends without moving `pos_`; `parse_call_arguments` therefore skips
  // the same blanks again.
  return at(skip_blank(pos_), '(');
}

bool FluentParser::parse_call_arguments() {
  const NestingGuard nesting(depth_);
  pos_ = skip_blank(pos_);
  if (nesting.too_deep()) return fail_too_deep();
  ++pos_;
  std::unordered_set<std::string_view> named;
  while (true) {
    pos_ = skip_blank(pos_);
    if (is_at(')')) break;
    const std::size_t argument = pos_;
    std::size_t name_end = pos_;
    if (pos_ < text_.size() && is_ascii_letter(text_[pos_])) {
      while (name_end < text_.size() && is_identifier_char(text_[name_end])) ++name_end;
    }
    const std::size_t colon = skip_blank(name_end);
    if (name_end > argument && at(colon, ':')) {
      const std::string_view name = text_.substr(argument, name_end - argument);
      if (!named.insert(name).second) {
        return fail(ResourceErrorKind::DuplicatedNamedArgument, argument, std::string(name),
                    name_end);
      }
      pos_ = skip_blank(colon + 1);
      if (!parse_named_argument_value()) return false;
    } else {
      if (!named.empty()) {
        return fail(ResourceErrorKind::PositionalArgumentFollowsNamed, argument);
      }
      Expression expression;
      if (!parse_inline_expression(expression)) return false;
    }
    pos_ = skip_blank(pos_);
    if (is_at(',')) {
      ++pos_;
    } else if (!is_at(')')) {
      return fail(ResourceErrorKind::ExpectedToken, pos_, ")");
    }
  }
  ++pos_;
  return true;
}

bool FluentParser::parse_named_argument_value() {
  if (is_at('"')) return parse_string_literal();
  // A lone '-' also comes this way, so `-x` is reported as a missing digit, not as a missing
  // literal.
  if (at_number()) return parse_number_literal();
  return fail(ResourceErrorKind::ExpectedLiteral, pos_);
}

}  // namespace orvek::detail
