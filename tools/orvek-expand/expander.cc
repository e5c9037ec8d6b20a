#include "tools/orvek-expand/expander.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/abi_call.h"
#include "platform/host/compile_errors.h"
#include "platform/host/source_map_call.h"

namespace orvek::expand {

// What starts at some position: attributes, a visibility and perhaps a struct, enum or union.
struct ItemScan {
  std::vector<std::size_t> attributes;  // the `#` of each outer attribute
  std::size_t head_end = 0;             // after the attributes and the visibility
  std::optional<std::size_t> end;       // the item's last token, when an item follows
};

namespace {

constexpr std::uint32_t kMaxDepth = 64;

bool is_punct(const TokenSeq& tokens, std::size_t i, char ch) {
  return i < tokens.size() && tokens[i].punct() != nullptr && tokens[i].punct()->ch == ch;
}

bool is_keyword(const TokenSeq& tokens, std::size_t i, std::string_view text) {
  const IdentToken* ident = i < tokens.size() ? tokens[i].ident() : nullptr;
  return ident != nullptr && !ident->raw && ident->text == text;
}

bool is_group(const TokenSeq& tokens, std::size_t i, GroupDelimiter delimiter) {
  return i < tokens.size() && tokens[i].group() != nullptr &&
         tokens[i].group()->delimiter == delimiter;
}

bool is_any_group(const TokenSeq& tokens, std::size_t i) {
  return i < tokens.size() && tokens[i].group() != nullptr;
}

// `::` at tokens[i].
bool is_path_separator(const TokenSeq& tokens, std::size_t i) {
  return is_punct(tokens, i, ':') && tokens[i].punct()->join == PunctJoin::Joint &&
         is_punct(tokens, i + 1, ':');
}

// An outer attribute `#[...]` at tokens[i].
bool is_attribute(const TokenSeq& tokens, std::size_t i) {
  return is_punct(tokens, i, '#') && is_group(tokens, i + 1, GroupDelimiter::Bracket);
}

// The index of the last identifier of the path `::? a :: b :: c` that starts at tokens[i].
std::optional<std::size_t> path_last_ident(const TokenSeq& tokens, std::size_t i) {
  if (is_path_separator(tokens, i)) i += 2;
  if (i >= tokens.size() || tokens[i].ident() == nullptr) return std::nullopt;
  while (is_path_separator(tokens, i + 1) && i + 3 < tokens.size() &&
         tokens[i + 3].ident() != nullptr) {
    i += 3;
  }
  return i;
}

// `struct`, `enum` or `union` at tokens[i].
bool is_item_keyword(const TokenSeq& tokens, std::size_t i) {
  return is_keyword(tokens, i, "struct") || is_keyword(tokens, i, "enum") ||
         is_keyword(tokens, i, "union");
}

// One entry of a derive list: tokens [begin, end) of the list; the library's declaration when
// it names one of the library's derives.
struct DeriveEntry {
  std::size_t begin = 0;
  std::size_t end = 0;
  const OrvekMacroDeclaration* library = nullptr;
};

// A `#[derive(...)]` attribute: its `#` at `pound` in the item, its list and its entries.
struct DeriveAttribute {
  std::size_t pound = 0;
  const DelimitedGroup* list = nullptr;
  std::vector<DeriveEntry> entries;
};

// `derive(...)` rebuilt without the library's entries, or nothing when none is left.
std::optional<TokenNode> remaining_derives(const TokenNode& brackets,
                                           const DeriveAttribute& attribute) {
  const TokenSeq& list = attribute.list->tokens();
  TokenSeq kept;
  for (const DeriveEntry& entry : attribute.entries) {
    if (entry.library != nullptr) continue;
    if (!kept.empty()) kept.push_back(make_punct(',', PunctJoin::Alone, list[entry.begin].span()));
    kept.insert(kept.end(), list.begin() + static_cast<std::ptrdiff_t>(entry.begin),
                list.begin() + static_cast<std::ptrdiff_t>(entry.end));
  }
  if (kept.empty()) return std::nullopt;
  const DelimitedGroup& outer = *brackets.group();
  TokenSeq content{
      outer.tokens()[0],
      make_group(GroupDelimiter::Parenthesis, std::make_shared<const TokenSeq>(std::move(kept)),
                 attribute.list->open_span, attribute.list->close_span)};
  return make_group(GroupDelimiter::Bracket, std::make_shared<const TokenSeq>(std::move(content)),
                    outer.open_span, outer.close_span);
}

// Scans from tokens[i]; an item ends with its first brace group or `;` outside angle brackets.
ItemScan scan_item(const TokenSeq& tokens, std::size_t i) {
  ItemScan scan;
  while (is_attribute(tokens, i)) {
    scan.attributes.push_back(i);
    i += 2;
  }
  if (is_keyword(tokens, i, "pub")) {
    ++i;
    if (is_group(tokens, i, GroupDelimiter::Parenthesis)) ++i;
  }
  scan.head_end = i;
  if (!is_item_keyword(tokens, i) || i + 1 >= tokens.size() || tokens[i + 1].ident() == nullptr)
    return scan;
  int angle = 0;
  for (std::size_t j = i + 2; j < tokens.size(); ++j) {
    if (is_punct(tokens, j, '<')) {
      ++angle;
    } else if (is_punct(tokens, j, '>')) {
      const bool arrow =
          is_punct(tokens, j - 1, '-') && tokens[j - 1].punct()->join == PunctJoin::Joint;
      if (!arrow && angle > 0) --angle;
    } else if (angle == 0 &&
               (is_group(tokens, j, GroupDelimiter::Brace) || is_punct(tokens, j, ';'))) {
      scan.end = j;
      break;
    }
  }
  return scan;
}

}  // namespace

const OrvekMacroDeclaration* Expander::library_macro(std::string_view name,
                                                     std::uint32_t kind) const {
  const OrvekMacroDeclaration* declaration = find_declaration(table_, name);
  return declaration != nullptr && declaration->kind == kind ? declaration : nullptr;
}

void Expander::expand_seq(const TokenSeq& tokens, std::uint32_t depth, TokenSink& out) {
  std::size_t i = 0;
  const auto copy_to = [&](std::size_t end) {
    for (; i < end; ++i) out.keep(tokens, i);
  };
  while (i < tokens.size()) {
    if (is_attribute(tokens, i) || is_keyword(tokens, i, "pub") || is_item_keyword(tokens, i)) {
      const ItemScan scan = scan_item(tokens, i);
      if (scan.end && expand_derive_item(tokens, scan, depth, out)) {
        i = *scan.end + 1;
        continue;
      }
      // Attributes and the visibility as they are; the rest of an item is searched as usual.
      if (scan.head_end > i) {
        copy_to(scan.head_end);
        continue;
      }
    }
    if (expand_invocation(tokens, i, depth, out)) continue;
    // The input of any other macro is not searched.
    if (is_punct(tokens, i, '!') && i > 0 && tokens[i - 1].ident() != nullptr) {
      const bool definition = is_keyword(tokens, i - 1, "macro_rules") && i + 1 < tokens.size() &&
                              tokens[i + 1].ident() != nullptr;
      const std::size_t group = definition ? i + 2 : i + 1;
      if (is_any_group(tokens, group)) {
        copy_to(group + 1);
        continue;
      }
    }
    if (const DelimitedGroup* group = tokens[i].group()) {
      GroupSink inner(group->tokens());
      expand_seq(group->tokens(), depth, inner);
      if (inner.changed()) {
        out.push(make_group(group->delimiter, std::make_shared<const TokenSeq>(inner.take()),
                            group->open_span, group->close_span));
      } else {
        out.keep(tokens, i);
      }
      ++i;
      continue;
    }
    out.keep(tokens, i++);
  }
}

bool Expander::expand_derive_item(const TokenSeq& tokens, const ItemScan& scan, std::uint32_t depth,
                                  TokenSink& out) {
  std::vector<DeriveAttribute> derives;
  bool any_library = false;
  for (std::size_t pound : scan.attributes) {
    const TokenSeq& content = tokens[pound + 1].group()->tokens();
    if (content.size() != 2 || !is_keyword(content, 0, "derive") ||
        !is_group(content, 1, GroupDelimiter::Parenthesis)) {
      continue;
    }
    DeriveAttribute attribute{pound, content[1].group(), {}};
    const TokenSeq& list = attribute.list->tokens();
    for (std::size_t begin = 0; begin < list.size();) {
      std::size_t end = begin;
      while (end < list.size() && !is_punct(list, end, ',')) ++end;
      DeriveEntry entry{begin, end, nullptr};
      // An entry names a derive when it is one path, its last identifier the entry's last token.
      if (const std::optional<std::size_t> name = path_last_ident(list, begin);
          name && *name + 1 == end) {
        entry.library = library_macro(list[*name].ident()->text, ORVEK_MACRO_DERIVE);
      }
      any_library = any_library || entry.library != nullptr;
      if (end > begin) attribute.entries.push_back(entry);
      begin = end + 1;
    }
    derives.push_back(std::move(attribute));
  }
  if (!any_library) return false;

  // The item as it stays in the output, its derive lists without the library's derives, and
  // as the derives see it: without any derive attribute, as the compiler hands it over.
  TokenSeq item;
  std::size_t next_derive = 0;
  for (std::size_t i = scan.attributes.front(); i <= *scan.end; ++i) {
    if (next_derive < derives.size() && derives[next_derive].pound == i) {
      const DeriveAttribute& attribute = derives[next_derive++];
      if (std::optional<TokenNode> kept = remaining_derives(tokens[i + 1], attribute)) {
        out.keep(tokens, i);
        out.push(std::move(*kept));
      }
      ++i;
      continue;
    }
    item.push_back(tokens[i]);
    out.keep(tokens, i);
  }

  for (const DeriveAttribute& attribute : derives) {
    const TokenSeq& list = attribute.list->tokens();
    for (const DeriveEntry& entry : attribute.entries) {
      if (entry.library == nullptr) continue;
      const SourceSpan call_site = join_spans(list[entry.begin].span(), list[entry.end - 1].span());
      call_macro(*entry.library, call_site, item, depth, out);
    }
  }
  return true;
}

bool Expander::expand_invocation(const TokenSeq& tokens, std::size_t& i, std::uint32_t depth,
                                 TokenSink& out) {
  // `path ! group`
  const std::optional<std::size_t> last = path_last_ident(tokens, i);
  if (!last) return false;
  const std::size_t name = *last;
  std::size_t bang = name + 1;
  if (!is_punct(tokens, bang, '!') || !is_any_group(tokens, bang + 1)) return false;
  const OrvekMacroDeclaration* declaration =
      library_macro(tokens[name].ident()->text, ORVEK_MACRO_FUNCTION_LIKE);
  if (declaration == nullptr) return false;

  const DelimitedGroup& group = *tokens[bang + 1].group();
  const SourceSpan call_site = join_spans(tokens[i].span(), group.close_span);
  // In item position `name!(...);` owns its semicolon; elsewhere (`= name!(...);`) it does not.
  const bool item_position = i == 0 || is_punct(tokens, i - 1, ';') ||
                             is_group(tokens, i - 1, GroupDelimiter::Brace) ||
                             (i >= 2 && is_attribute(tokens, i - 2));
  i = bang + 2;
  if (item_position && group.delimiter != GroupDelimiter::Brace && is_punct(tokens, i, ';')) ++i;
  call_macro(*declaration, call_site, group.tokens(), depth, out);
  return true;
}

void Expander::call_macro(const OrvekMacroDeclaration& declaration, SourceSpan call_site,
                          const TokenSeq& input, std::uint32_t depth, TokenSink& out) {
  if (depth >= kMaxDepth) {
    printer_.print(new_spanned_diagnostic(
        DiagnosticLevel::Error,
        "recursion limit reached while expanding `" + std::string(declaration.name) + "`",
        call_site));
    return;
  }
  SourceMapCall call(map_, call_site);
  GuardedResult result = call_abi_entry(declaration, call, input);
  for (const CallEvent& event : call.events()) {
    if (const CompilerDiagnostic* diagnostic = std::get_if<CompilerDiagnostic>(&event)) {
      printer_.print(*diagnostic);
    } else {
      printer_.pass_through(std::get<StderrText>(event).text);
    }
  }
  if (result.failed) {
    CompilerDiagnostic panicked =
        new_spanned_diagnostic(DiagnosticLevel::Error, "proc macro panicked", call_site);
    diagnostic_add_help(panicked, "message: " + result.failure_message);
    printer_.print(panicked);
    return;
  }
  const TokenSeq output = from_compiler_stream(std::move(result.output));
  for (const CompileErrorInvocation& error : find_compile_errors(output)) {
    printer_.print(new_spanned_diagnostic(DiagnosticLevel::Error, error.message,
                                          join_spans(error.start, error.end)));
  }
  expand_seq(output, depth + 1, out);
}

}  // namespace orvek::expand
