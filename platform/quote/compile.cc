// Template text to its compiled form: lexed once, then split into token runs, holes,
// repetitions and groups.
#include <algorithm>
#include <map>
#include <string>

#include "platform/quote/internal.h"
#include "platform/tokens/lexer.h"

namespace orvek::detail {
namespace {

bool is_punct(const TokenNode& token, char ch) {
  const PunctToken* punct = token.punct();
  return punct && punct->ch == ch;
}

// A punctuation character written just before `#name` or `#( ... )` is lexed joint to the `#`;
// it must stand alone, or `From<#Name>` would print as `From<Idx` with a joint `<`.
void separate_last_punct(CompiledSeq& seq) {
  if (seq.pieces.empty()) return;
  auto* run = std::get_if<TokenRun>(&seq.pieces.back().value);
  if (!run || run->tokens.empty()) return;
  // Just the final character changes: in `::#name` the first `:` stays joint to the second, and
  // the second becomes alone.
  if (auto* punct = std::get_if<PunctToken>(&run->tokens.back().value)) {
    punct->join = PunctJoin::Alone;
  }
}

// A repetition's list already includes the names nested in it, so its body is not walked again.
// Duplicates can be appended; repetition() removes them.
void collect_names(const CompiledSeq& seq, std::vector<std::uint32_t>& out) {
  for (const Piece& piece : seq.pieces) {
    if (const auto* hole = std::get_if<Hole>(&piece.value)) {
      out.push_back(hole->name);
    } else if (const auto* repetition = std::get_if<Repetition>(&piece.value)) {
      out.insert(out.end(), repetition->names.begin(), repetition->names.end());
    } else if (const auto* group = std::get_if<Group>(&piece.value)) {
      collect_names(group->body, out);
    }
  }
}

// One instance serves a whole template: nested compile() calls share `names_`, so a name has the
// same index at every depth.
class Compiler {
 public:
  explicit Compiler(std::string_view text) : text_(text) {}

  // Walks one level with a single token of lookahead and recurses into groups and repetition
  // bodies. `fn #name ( #a )` becomes a run holding `fn`, a hole, and a group whose body is a
  // hole, with template_tokens 2 for `fn` and the group.
  CompiledSeq compile(const TokenSeq& tokens) {
    CompiledSeq seq;
    const std::size_t size = tokens.size();
    for (std::size_t i = 0; i < size; ++i) {
      const TokenNode& token = tokens[i];
      const TokenNode* next = i + 1 < size ? &tokens[i + 1] : nullptr;
      if (next && is_punct(token, '#')) {
        if (const IdentToken* ident = next->ident()) {
          separate_last_punct(seq);
          seq.pieces.push_back(Piece{Hole{intern(ident->text)}});
          ++i;
          continue;
        }
        const DelimitedGroup* group = next->group();
        if (group && group->delimiter == GroupDelimiter::Parenthesis) {
          // The search starts at index 2 or later, so a result of 0 can only mean that no closing
          // `*` was found.
          if (std::size_t end = repetition_end(tokens, i + 2)) {
            separate_last_punct(seq);
            seq.pieces.push_back(Piece{repetition(*group, tokens, i + 2, end)});
            // Lands on the `*`, and the loop's own increment then steps past it.
            i = end;
            continue;
          }
          // When this returns, the `#` is copied below as a plain token and the group is compiled
          // on the next pass.
          quote_fault(text_, "`#( ... )` is not followed by `*` or a separator and `*`");
        }
      }
      ++seq.template_tokens;
      if (const DelimitedGroup* group = token.group()) {
        seq.pieces.push_back(Piece{Group{group->delimiter, compile(group->tokens())}});
        continue;
      }
      // Neighbouring plain tokens share one run; a hole, repetition or group in between starts a
      // new one.
      if (seq.pieces.empty() || !std::holds_alternative<TokenRun>(seq.pieces.back().value)) {
        seq.pieces.push_back(Piece{TokenRun{}});
      }
      std::get<TokenRun>(seq.pieces.back().value).tokens.push_back(token);
    }
    return seq;
  }

  CompiledTemplate finish(CompiledSeq root) {
    CompiledTemplate compiled;
    compiled.root = std::move(root);
    // Sized up front because the map yields names in text order, not index order. For `#b #a`, b
    // has index 0 and a has 1, so names is {b, a} and names_by_text is {1, 0}.
    compiled.names.resize(names_.size());
    for (auto& [name, index] : names_) {
      compiled.names[index] = name;
      compiled.names_by_text.push_back(index);  // the map iterates in text order
    }
    return compiled;
  }

 private:
  // The index of the `*` closing a repetition whose separator would start at `from`, or 0 when
  // there is none. The separator is empty, one punctuation character, or a joint run (`=>`).
  static std::size_t repetition_end(const TokenSeq& tokens, std::size_t from) {
    std::size_t i = from;
    if (i < tokens.size() && !is_punct(tokens[i], '*')) {
      // Steps along a joint run but stops before a `*`, which would otherwise be swallowed when
      // written directly after the separator. For `=> *` it moves from `=` to `>`, and the
      // increment below reaches the `*`.
      while (i + 1 < tokens.size() && tokens[i].punct() &&
             tokens[i].punct()->join == PunctJoin::Joint && tokens[i + 1].punct() &&
             !is_punct(tokens[i + 1], '*')) {
        ++i;
      }
      if (!tokens[i].punct()) return 0;
      ++i;
    }
    return i < tokens.size() && is_punct(tokens[i], '*') ? i : 0;
  }

  Repetition repetition(const DelimitedGroup& group, const TokenSeq& tokens, std::size_t sep_begin,
                        std::size_t sep_end) {
    Repetition rep;
    rep.body = compile(group.tokens());
    rep.separator.assign(tokens.begin() + static_cast<std::ptrdiff_t>(sep_begin),
                         tokens.begin() + static_cast<std::ptrdiff_t>(sep_end));
    // In `,*` the comma can be lexed joint to the `*`, which is not emitted. The std::get holds
    // because repetition_end admits only punctuation as a separator.
    if (!rep.separator.empty())
      std::get<PunctToken>(rep.separator.back().value).join = PunctJoin::Alone;
    collect_names(rep.body, rep.names);
    // Sorting comes first because std::unique only drops equal neighbours.
    std::sort(rep.names.begin(), rep.names.end());
    rep.names.erase(std::unique(rep.names.begin(), rep.names.end()), rep.names.end());
    if (rep.names.empty()) quote_fault(text_, "`#( ... )*` uses no name");
    return rep;
  }

  std::uint32_t intern(std::string_view name) {
    // A new name gets the current map size as its index, so indices run from 0 without gaps; a
    // known name keeps its old one.
    return names_.try_emplace(std::string(name), static_cast<std::uint32_t>(names_.size()))
        .first->second;
  }

  std::string_view text_;
  std::map<std::string, std::uint32_t, std::less<>> names_;
};

}  // namespace

std::uint32_t CompiledTemplate::find_name(std::string_view name) const {
  const auto it = std::lower_bound(
      names_by_text.begin(), names_by_text.end(), name,
      [this](std::uint32_t index, std::string_view key) { return names[index] < key; });
  // lower_bound gives the first name not less than the key, which may be a different one, so
  // equality is checked too.
  if (it == names_by_text.end() || names[*it] != name)
    return static_cast<std::uint32_t>(names.size());
  return *it;
}

CompiledTemplate compile_template(std::string_view text) {
  LexResult lexed = lex_fragment(text, SourceSpan{});
  if (!lexed.ok()) quote_fault(text, "the template does not lex: " + lexed.errors.front().message);
  Compiler compiler(text);
  CompiledSeq root = compiler.compile(lexed.tokens);
  return compiler.finish(std::move(root));
}

}  // namespace orvek::detail
