// Template definitions for reader.h.
#pragma once

namespace orvek {

template <class T>
Result<T> parse_whole_input(SharedTokenSeq input, SourceSpan call_site,
                            const std::function<Result<T>(TokenReader&)>& parser) {
  TokenReader reader(std::move(input), call_site);
  Result<T> result = parser(reader);
  if (!result.ok()) return result;
  if (reader.leftover_log()->first) {
    return SyntaxError("unexpected token", *reader.leftover_log()->first);
  }
  if (!reader.is_empty()) return SyntaxError("unexpected token", reader.span());
  return result;
}

template <class T>
Result<T> parse_whole_input(const TokenSeq& input, SourceSpan call_site,
                            const std::function<Result<T>(TokenReader&)>& parser) {
  return parse_whole_input<T>(std::make_shared<const TokenSeq>(input), call_site, parser);
}

template <class T>
Result<T> parse_whole_input(TokenSeq&& input, SourceSpan call_site,
                            const std::function<Result<T>(TokenReader&)>& parser) {
  return parse_whole_input<T>(std::make_shared<const TokenSeq>(std::move(input)), call_site,
                              parser);
}

template <class T>
Result<SeparatedList<T>> parse_separated_list(TokenReader& reader, std::string_view separator,
                                              const std::function<Result<T>(TokenReader&)>& item) {
  SeparatedList<T> list;
  const std::uint32_t start = reader.position();
  while (!reader.is_empty()) {
    ORVEK_TRY(T value, item(reader));
    list.items.push_back(std::move(value));
    if (reader.is_empty()) break;
    ORVEK_TRY(SourceSpan sep, reader.parse_punct(separator));
    list.separators.push_back(sep);
  }
  list.tokens = reader.slice_from(start);
  return list;
}

}  // namespace orvek
