// The documentation line given to a query that has none, made from its description.
#include <string>
#include <string_view>

#include "platform/quote/parse_template.h"
#include "platform/quote/quote.h"
#include "platform/tokens/printer.h"
#include "src/query/query_list.h"

namespace orvek::detail {
namespace {

// Every non-overlapping occurrence of `from`, left to right, replaced by `to`.
std::string text_replace(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(from, at)) != std::string_view::npos;
       at = found + from.size()) {
    out.append(text, at, found - at);
    out.append(to);
  }
  out.append(text, at);
  return out;
}

// The format string: a plain or raw string literal expression.
const LiteralToken* format_string_literal(const ExprNode& written) {
  const ExprNode& expr = expr_inside_groups(written);
  if (expr.kind != ExprNode::Kind::Literal || !expr.literal) return nullptr;
  const LiteralToken* token = expr.literal->literal();
  if (!token || !is_str_literal_kind(token->kind)) {
    return nullptr;
  }
  return token;
}

// Appends " `argument` " and then `fragment`; the argument's display text loses the blanks
// around its dots.
void append_description_argument(std::string& text, const ExprNode& argument,
                                 std::string_view fragment) {
  text += " `";
  text += text_replace(print_tokens(argument.tokens.to_seq()), " . ", ".");
  text += "` ";
  text += fragment;
}

}  // namespace

Result<AttributeNode> default_doc_from_description(const SeparatedList<ExprNode>& args,
                                                   SourceSpan call_site) {
  const LiteralToken* format = args.items.empty() ? nullptr : format_string_literal(args.items[0]);
  if (!format) {
    if (args.tokens.empty()) return SyntaxError("Expected a string literal", call_site);
    return error_spanning_tokens("Expected a string literal", args.tokens);
  }
  const std::string value = text_replace(
      string_literal_value(StrLiteralNode{args.items[0].tokens, *format}), "`{}`", "{}");

  std::string text;
  std::size_t argument = 1;
  std::size_t placeholder = value.find("{}");
  text.append(value, 0, placeholder);
  while (placeholder != std::string::npos && argument < args.items.size()) {
    const std::size_t at = placeholder + 2;
    placeholder = value.find("{}", at);
    // After the last placeholder the length is past the end, and the fragment is the rest.
    append_description_argument(text, args.items[argument++],
                                std::string_view(value).substr(at, placeholder - at));
  }

  static const Template kDoc{"#[doc = #text]"};
  const QuoteValue doc =
      QuoteValue::str("[query description - consider adding a doc-comment!] " + text);
  return parse_template<AttributeNode>(kDoc, call_site, {{"text", doc}});
}

}  // namespace orvek::detail
