// The input grammar of `newtype_index`, read in one pass with the generation.
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/syntax/syntax.h"
#include "src/newtype/debug_text.h"
#include "src/newtype/newtype.h"
#include "src/newtype/newtype_code.h"

namespace orvek {
namespace detail {
namespace {

// The words of the body that are not reserved in the language; each matches an identifier
// with exactly its text.
enum class NewtypeKeyword : std::uint8_t { Derive, DebugFormat, Max, Encodable, Custom, OrdImpl };

// Indexed by the value of `NewtypeKeyword`, so the order must match the enum: `Max` is 2 and
// selects "MAX". A new keyword goes at the same position in both.
constexpr std::string_view kNewtypeKeywordText[] = {"derive",    "DEBUG_FORMAT", "MAX",
                                                    "ENCODABLE", "custom",       "ORD_IMPL"};

constexpr std::string_view newtype_keyword_text(NewtypeKeyword keyword) {
  return kNewtypeKeywordText[static_cast<std::size_t>(keyword)];
}

// A test only peeks: it consumes nothing and leaves no error behind, whatever it finds.
bool peek_newtype_keyword(const TokenReader& body, NewtypeKeyword keyword) {
  return body.peek_keyword(newtype_keyword_text(keyword));
}

// Consumes the keyword, or fails with "expected `keyword`".
Status parse_newtype_keyword(TokenReader& body, NewtypeKeyword keyword) {
  return body.expect_keyword(newtype_keyword_text(keyword));
}

// A missing comma is not an error, so entries may also follow one another without any separator.
void skip_optional_comma(TokenReader& body) {
  if (body.peek_punct(",")) body.next();
}

// `keyword = custom`, for the entries that only switch a piece off.
Status parse_custom_entry(TokenReader& body, NewtypeKeyword keyword) {
  ORVEK_RETURN_IF_ERROR(parse_newtype_keyword(body, keyword));
  ORVEK_RETURN_IF_ERROR(body.expect_punct("="));
  ORVEK_RETURN_IF_ERROR(parse_newtype_keyword(body, NewtypeKeyword::Custom));
  skip_optional_comma(body);
  return Unit{};
}

Status parse_derive_entry(TokenReader& body, NewtypeValues& values) {
  ORVEK_RETURN_IF_ERROR(parse_newtype_keyword(body, NewtypeKeyword::Derive));
  ORVEK_TRY(TokenReader brackets, body.parse_group(GroupDelimiter::Bracket));
  ORVEK_TRY(SeparatedList<PathNode> paths,
            parse_separated_list<PathNode>(brackets, ",", [](TokenReader& reader) {
              return parse_path(reader, PathStyle::Type);
            }));
  skip_optional_comma(body);
  for (PathNode& path : paths.items) values.extra_derives.push_back(std::move(path));
  return Unit{};
}

// A second choice aborts, but only once the whole entry has been read.
Status parse_debug_format_entry(TokenReader& body, NewtypeValues& values) {
  ORVEK_RETURN_IF_ERROR(parse_newtype_keyword(body, NewtypeKeyword::DebugFormat));
  ORVEK_RETURN_IF_ERROR(body.expect_punct("="));
  DebugImplChoice choice;
  if (peek_newtype_keyword(body, NewtypeKeyword::Custom)) {
    ORVEK_RETURN_IF_ERROR(parse_newtype_keyword(body, NewtypeKeyword::Custom));
    choice.kind = DebugImplChoice::Kind::Custom;
  } else {
    ORVEK_TRY(StrLiteralNode format, parse_str_literal(body));
    choice.format = string_literal_value(format);
  }
  skip_optional_comma(body);
  if (values.debug_impl) {
    abort_macro("Specified multiple debug format options: " +
                debug_impl_debug_text(*values.debug_impl));
  }
  values.debug_impl = std::move(choice);
  return Unit{};
}

Status parse_max_entry(TokenReader& body, NewtypeValues& values) {
  ORVEK_RETURN_IF_ERROR(parse_newtype_keyword(body, NewtypeKeyword::Max));
  ORVEK_RETURN_IF_ERROR(body.expect_punct("="));
  ORVEK_TRY(LiteralNode max, parse_literal(body));
  skip_optional_comma(body);
  if (values.max_literal) {
    abort_macro("Specified multiple MAX: " + literal_debug_text(*values.max_literal));
  }
  values.max_literal = std::move(max);
  return Unit{};
}

// `#[attrs] const NAME = value`, generated at once.
Status parse_constant_entry(TokenReader& body, NewtypeValues& values, SourceSpan call_site) {
  ORVEK_TRY(std::vector<AttributeNode> attrs, parse_outer_attributes(body));
  ORVEK_RETURN_IF_ERROR(body.expect_keyword("const"));
  ORVEK_TRY(IdentToken name, body.parse_ident());
  ORVEK_RETURN_IF_ERROR(body.expect_punct("="));
  ORVEK_TRY(ExprNode value, parse_expr(body));
  skip_optional_comma(body);
  append_constant_item(values, attrs, name, value, call_site);
  return Unit{};
}

// The entries in any order, each tried by a test of its first token; anything else is read
// as a constant entry.
Status parse_body(TokenReader& body, NewtypeValues& values, SourceSpan call_site) {
  if (body.peek_punct("..")) return body.expect_punct("..");
  while (true) {
    Status entry = Unit{};
    if (peek_newtype_keyword(body, NewtypeKeyword::Derive)) {
      entry = parse_derive_entry(body, values);
    } else if (peek_newtype_keyword(body, NewtypeKeyword::DebugFormat)) {
      entry = parse_debug_format_entry(body, values);
    } else if (peek_newtype_keyword(body, NewtypeKeyword::Max)) {
      entry = parse_max_entry(body, values);
    } else if (peek_newtype_keyword(body, NewtypeKeyword::Encodable)) {
      entry = parse_custom_entry(body, NewtypeKeyword::Encodable);
      values.emit_encodable = false;
    } else if (peek_newtype_keyword(body, NewtypeKeyword::OrdImpl)) {
      entry = parse_custom_entry(body, NewtypeKeyword::OrdImpl);
      values.emit_ord = false;
    } else if (body.is_empty()) {
      return Unit{};
    } else {
      entry = parse_constant_entry(body, values, call_site);
    }
    if (!entry) return entry;
  }
}

Result<TokenSeq> parse_and_generate_newtype(TokenReader& reader, SourceSpan call_site) {
  NewtypeValues values;
  ORVEK_TRY(values.attrs, parse_outer_attributes(reader));
  ORVEK_TRY(values.vis, parse_visibility(reader));
  ORVEK_RETURN_IF_ERROR(reader.expect_keyword("struct"));
  ORVEK_TRY(values.name, reader.parse_ident());
  ORVEK_TRY(TokenReader body, reader.parse_group(GroupDelimiter::Brace));
  ORVEK_RETURN_IF_ERROR(parse_body(body, values, call_site));
  body.release();
  return generate_newtype(values, call_site);
}

}  // namespace
}  // namespace detail

TokenSeq expand_newtype_index(MacroCall& call, TokenSeq input) {
  const SourceSpan call_site = call.call_site();
  Result<TokenSeq> expansion =
      parse_whole_input<TokenSeq>(std::move(input), call_site, [call_site](TokenReader& reader) {
        return detail::parse_and_generate_newtype(reader, call_site);
      });
  if (!expansion) return syntax_error_to_tokens(expansion.error());
  return std::move(expansion).value();
}

}  // namespace orvek
