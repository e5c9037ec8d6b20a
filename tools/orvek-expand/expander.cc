#include "tools/orvek-expand/expander.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/abi_call.h"
#include "platform/host/compile_errors.h"
#include "platform/host/source_map_call.h"
#include "platform/syntax/reader.h"

namespace orvek::expand {

// What starts at some position: attributes, a visibility and perhaps a struct, enum or union.
struct ItemScan {
  std::vector<std::size_t> attributes;  // the `#` of each outer attribute
  std::size_t head_end = 0;             // after the attributes and the visibility
  std::optional<std::size_t> end;       // the item's last token, when an item follows
};

namespace {

constexpr std::uint32_t kMaxDepth = 64;

// An outer attribute `#[...]` next.
bool peek_attribute(const TokenReader& reader) {
  return reader.peek_punct("#") && reader.peek_group(GroupDelimiter::Bracket, 1);
}

// `struct`, `enum` or `union` next.
bool peek_item_keyword(const TokenReader& reader) {
  return reader.peek_keyword("struct") || reader.peek_keyword("enum") ||
         reader.peek_keyword("union");
}

// Any group `n` tokens ahead.
bool peek_any_group(const TokenReader& reader, std::size_t n) {
  return reader.peek(n) && reader.peek(n)->group();
}

// The position of the last identifier of the path `::? a :: b :: c` that starts next.
std::optional<std::uint32_t> path_last_ident(const TokenReader& reader) {
  std::size_t n = reader.peek_punct("::") ? 2 : 0;
  if (!reader.peek(n) || !reader.peek(n)->ident()) return std::nullopt;
  while (reader.peek_punct("::", n + 1) && reader.peek(n + 3) && reader.peek(n + 3)->ident()) {
    n += 3;
  }
  return reader.position() + static_cast<std::uint32_t>(n);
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

// Scans from the reader's position; an item ends with its first brace group or `;` outside
// angle brackets.
ItemScan scan_item(TokenReader reader) {
  ItemScan scan;
  while (peek_attribute(reader)) {
    scan.attributes.push_back(reader.position());
    reader.next();
    reader.next();
  }
  if (reader.peek_keyword("pub")) {
    reader.next();
    if (reader.peek_group(GroupDelimiter::Parenthesis)) reader.next();
  }
  scan.head_end = reader.position();
  if (!peek_item_keyword(reader) || !reader.peek(1) || !reader.peek(1)->ident()) return scan;
  reader.next();
  reader.next();
  int angle = 0;
  for (; !reader.is_empty(); reader.next()) {
    if (reader.peek_punct("<")) {
      ++angle;
    } else if (reader.peek_punct(">")) {
      const bool arrow = reader.at_position(reader.position() - 1).peek_punct("->");
      if (!arrow && angle > 0) --angle;
    } else if (angle == 0 && (reader.peek_group(GroupDelimiter::Brace) || reader.peek_punct(";"))) {
      scan.end = reader.position();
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

void Expander::expand(TokenSeq tokens, TokenSink& out) {
  expand_seq(TokenReader(std::make_shared<const TokenSeq>(std::move(tokens)), SourceSpan{}), 0,
             out);
}

void Expander::expand_seq(TokenReader reader, std::uint32_t depth, TokenSink& out) {
  const TokenSeq& tokens = *reader.sequence();
  const auto copy_to = [&](std::uint32_t end) {
    for (; reader.position() < end; reader.next()) out.keep(tokens, reader.position());
  };
  while (!reader.is_empty()) {
    const std::uint32_t i = reader.position();
    if (peek_attribute(reader) || reader.peek_keyword("pub") || peek_item_keyword(reader)) {
      const ItemScan scan = scan_item(reader);
      if (scan.end && expand_derive_item(tokens, scan, depth, out)) {
        reader = reader.at_position(*scan.end + 1);
        continue;
      }
      // Attributes and the visibility as they are; the rest of an item is searched as usual.
      if (scan.head_end > i) {
        copy_to(scan.head_end);
        continue;
      }
    }
    if (expand_invocation(reader, depth, out)) continue;
    // The input of any other macro is not searched.
    if (reader.peek_punct("!") && i > 0) {
      const TokenReader name = reader.at_position(i - 1);
      if (name.peek()->ident()) {
        const bool definition =
            name.peek_keyword("macro_rules") && reader.peek(1) && reader.peek(1)->ident();
        const std::uint32_t group = definition ? 2 : 1;
        if (peek_any_group(reader, group)) {
          copy_to(i + group + 1);
          continue;
        }
      }
    }
    if (const DelimitedGroup* group = reader.peek()->group()) {
      GroupSink inner(group->tokens());
      expand_seq(TokenReader(group->stream, group->close_span), depth, inner);
      if (inner.changed()) {
        out.push(make_group(group->delimiter, std::make_shared<const TokenSeq>(inner.take()),
                            group->open_span, group->close_span));
      } else {
        out.keep(tokens, i);
      }
      reader.next();
      continue;
    }
    out.keep(tokens, i);
    reader.next();
  }
}

bool Expander::expand_derive_item(const TokenSeq& tokens, const ItemScan& scan, std::uint32_t depth,
                                  TokenSink& out) {
  std::vector<DeriveAttribute> derives;
  bool any_library = false;
  for (std::size_t pound : scan.attributes) {
    const DelimitedGroup& brackets = *tokens[pound + 1].group();
    const TokenReader content(brackets.stream, brackets.close_span);
    if (!content.peek_keyword("derive") || !content.peek_group(GroupDelimiter::Parenthesis, 1) ||
        content.peek(2)) {
      continue;
    }
    DeriveAttribute attribute{pound, content.peek(1)->group(), {}};
    const TokenSeq& list = attribute.list->tokens();
    TokenReader entries(attribute.list->stream, attribute.list->close_span);
    while (!entries.is_empty()) {
      const std::uint32_t begin = entries.position();
      // An entry names a derive when it is one path, its last identifier the entry's last token.
      const std::optional<std::uint32_t> name = path_last_ident(entries);
      while (!entries.is_empty() && !entries.peek_punct(",")) entries.next();
      const std::uint32_t end = entries.position();
      DeriveEntry entry{begin, end, nullptr};
      if (name && *name + 1 == end) {
        entry.library = library_macro(list[*name].ident()->text, ORVEK_MACRO_DERIVE);
      }
      any_library = any_library || entry.library != nullptr;
      if (end > begin) attribute.entries.push_back(entry);
      entries.next();  // the comma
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

bool Expander::expand_invocation(TokenReader& reader, std::uint32_t depth, TokenSink& out) {
  // `path ! group`
  const std::optional<std::uint32_t> last = path_last_ident(reader);
  if (!last) return false;
  const TokenReader after_name = reader.at_position(*last + 1);
  if (!after_name.peek_punct("!") || !peek_any_group(after_name, 1)) return false;
  const OrvekMacroDeclaration* declaration =
      library_macro(reader.at_position(*last).peek()->ident()->text, ORVEK_MACRO_FUNCTION_LIKE);
  if (declaration == nullptr) return false;

  const DelimitedGroup& group = *after_name.peek(1)->group();
  const SourceSpan call_site = join_spans(reader.peek()->span(), group.close_span);
  // In item position `name!(...);` owns its semicolon; elsewhere (`= name!(...);`) it does not.
  const std::uint32_t i = reader.position();
  const bool item_position = i == 0 || reader.at_position(i - 1).peek_punct(";") ||
                             reader.at_position(i - 1).peek_group(GroupDelimiter::Brace) ||
                             (i >= 2 && peek_attribute(reader.at_position(i - 2)));
  reader = after_name.at_position(*last + 3);
  if (item_position && group.delimiter != GroupDelimiter::Brace && reader.peek_punct(";")) {
    reader.next();
  }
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
  const auto output =
      std::make_shared<const TokenSeq>(from_compiler_stream(std::move(result.output)));
  for (const CompileErrorInvocation& error : find_compile_errors(*output)) {
    printer_.print(new_spanned_diagnostic(DiagnosticLevel::Error, error.message,
                                          join_spans(error.start, error.end)));
  }
  expand_seq(TokenReader(output, call_site), depth + 1, out);
}

}  // namespace orvek::expand
