// Template: lazy compilation and expansion of the compiled form.
#include <algorithm>
#include <span>
#include <string>

#include "platform/quote/internal.h"
#include "platform/quote/quote.h"

namespace orvek {
namespace detail {
namespace {

// Kept apart from 0, because a list that exists but is empty gives zero iterations without an
// error.
constexpr std::size_t kNoList = static_cast<std::size_t>(-1);

// Grows `out` geometrically so that repeated appends to one sequence stay linear.
void reserve_more(TokenSeq& out, std::size_t extra) {
  const std::size_t need = out.size() + extra;
  // With 10 tokens in a capacity of 10, one more token reserves 20 rather than 11; exact reserves
  // could reallocate on each small append.
  if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
}

// One expansion: the value each name stands for at the current repetition depth.
class Expansion {
 public:
  // Keeps a reference to the compiled form and a view of the text, so both must outlive the
  // expansion. `bind` has to run before `expand`, as the values start out null.
  Expansion(const CompiledTemplate& compiled, std::string_view text, SourceSpan span)
      : compiled_(compiled), text_(text), span_(span), values_(compiled.names.size(), nullptr) {}

  // Stores pointers into `bindings`, so the array must stay alive until the expansion ends. Faults
  // on a name bound twice and on a template name left unbound.
  void bind(const QuoteBinding* bindings, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      // `find_name` answers with the number of names when it finds none, which is one past the
      // last valid index of `values_`.
      const std::uint32_t index = compiled_.find_name(bindings[i].name);
      if (index == compiled_.names.size()) continue;  // a name this template does not use
      if (values_[index]) fault("`" + std::string(bindings[i].name) + "` is bound twice");
      values_[index] = &bindings[i].value;
    }
    for (std::size_t index = 0; index < values_.size(); ++index) {
      if (!values_[index]) fault("`#" + compiled_.names[index] + "` is not bound");
    }
  }

  void expand(const CompiledSeq& seq, TokenSeq& out) {
    // Only a hint: a low estimate costs a reallocation but loses no tokens, since the appends
    // below grow `out` themselves.
    reserve_more(out, estimate(seq));
    for (const Piece& piece : seq.pieces) {
      std::visit([&](const auto& part) { expand_piece(part, out); }, piece.value);
    }
  }

 private:
  void expand_piece(const TokenRun& run, TokenSeq& out) { append_spanned(run.tokens, out); }

  void expand_piece(const Hole& hole, TokenSeq& out) {
    const QuoteValue* value = values_[hole.name];
    if (!value) return;
    if (value->is_list()) {
      fault("`#" + compiled_.names[hole.name] + "` is a list here and needs a `#( ... )*`");
      return;
    }
    const std::span<const TokenNode> tokens = value->tokens();
    if (value->takes_expansion_span()) {
      append_spanned(tokens, out);
    } else {
      out.insert(out.end(), tokens.begin(), tokens.end());
    }
  }

  void expand_piece(const Group& group, TokenSeq& out) {
    // The body goes into its own sequence so that it can be nested as one token; its names keep
    // the values of the surrounding depth.
    TokenSeq inner;
    expand(group.body, inner);
    out.push_back(make_group(group.delimiter, std::move(inner), span_));
  }

  void expand_piece(const Repetition& rep, TokenSeq& out) {
    const std::size_t count = iterations(rep);
    if (count == kNoList) {
      fault("`#( ... )*` has no list to repeat over");
      return;
    }
    // The outer values of the names stay in `saved_` while their elements stand in `values_`.
    const std::size_t base = saved_.size();
    for (std::uint32_t name : rep.names) saved_.push_back(values_[name]);
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) append_spanned(rep.separator, out);
      for (std::size_t k = 0; k < rep.names.size(); ++k) {
        // Reads the saved outer value, since from the second round on `values_` holds the previous
        // element. With `a` = [x, y] and `b` a single value z, the rounds see (x, z) and (y, z).
        // An element that is itself a list can drive a nested repetition.
        const QuoteValue* outer = saved_[base + k];
        if (outer && outer->is_list()) values_[rep.names[k]] = &outer->elements()[i];
      }
      expand(rep.body, out);
    }
    // A nested repetition pushes above `base` and shrinks back to its own start, so the slots from
    // `base` still hold this repetition's outer values.
    for (std::size_t k = 0; k < rep.names.size(); ++k) values_[rep.names[k]] = saved_[base + k];
    saved_.resize(base);
  }

  // The common length of the lists that drive `rep` (the shortest after a reported mismatch),
  // or kNoList.
  std::size_t iterations(const Repetition& rep) {
    std::size_t count = kNoList;
    for (std::uint32_t name : rep.names) {
      const QuoteValue* value = values_[name];
      // A value that is not a list does not drive the repetition; it is repeated unchanged.
      if (!value || !value->is_list()) continue;
      const std::size_t size = value->elements().size();
      // Lengths 3 and 2 are reported and then give 2, which keeps `elements()[i]` in range for
      // both lists.
      if (count != kNoList && size != count) {
        fault("the lists of `#( ... )*` differ in length (`#" + compiled_.names[name] + "` has " +
              std::to_string(size) + ", another " + std::to_string(count) + ")");
      }
      count = std::min(count, size);
    }
    return count;
  }

  // About how many tokens `seq` appends at its own level.
  std::size_t estimate(const CompiledSeq& seq) const {
    std::size_t total = seq.template_tokens;
    for (const Piece& piece : seq.pieces) {
      if (const auto* hole = std::get_if<Hole>(&piece.value)) {
        if (values_[hole->name]) total += values_[hole->name]->tokens().size();
      } else if (const auto* rep = std::get_if<Repetition>(&piece.value)) {
        for (std::uint32_t name : rep->names) {
          if (values_[name] && values_[name]->is_list()) {
            // Guesses one token per piece of the body and looks at the first list alone: 3
            // elements with 2 template tokens, 1 hole and a separator of 1 token add 12.
            total += values_[name]->elements().size() *
                     (rep->body.template_tokens + rep->body.pieces.size() + rep->separator.size());
            break;
          }
        }
      }
    }
    return total;
  }

  void append_spanned(std::span<const TokenNode> tokens, TokenSeq& out) const {
    for (const TokenNode& token : tokens) {
      out.push_back(token);
      out.back().set_span(span_);
    }
  }

  void fault(const std::string& message) const { quote_fault(text_, message); }

  const CompiledTemplate& compiled_;
  std::string_view text_;
  SourceSpan span_;
  std::vector<const QuoteValue*> values_;  // by name index
  std::vector<const QuoteValue*> saved_;   // a stack of the values that repetitions replaced
};

}  // namespace
}  // namespace detail

Template::Template(std::string_view text) : text_(text) {}

// Defaulted here, where compiled.h makes the type that `compiled_` deletes complete.
Template::~Template() = default;

const detail::CompiledTemplate& Template::compiled() const {
  // Compiles at the first expansion, and once even when threads race for it; if compiling throws,
  // the flag stays unset and the next call tries again.
  std::call_once(once_, [this] {
    compiled_ = std::make_unique<detail::CompiledTemplate>(detail::compile_template(text_));
  });
  return *compiled_;
}

namespace {

void expand_bindings(const detail::CompiledTemplate& compiled, std::string_view text, TokenSeq& out,
                     SourceSpan span, const QuoteBinding* bindings, std::size_t count) {
  // The changing state lives in a fresh expansion for each call, so the compiled form is only
  // read.
  detail::Expansion expansion(compiled, text, span);
  expansion.bind(bindings, count);
  expansion.expand(compiled.root, out);
}

}  // namespace

TokenSeq Template::expand(SourceSpan span, std::initializer_list<QuoteBinding> bindings) const {
  TokenSeq out;
  expand_into(out, span, bindings);
  return out;
}

TokenSeq Template::expand(SourceSpan span, const std::vector<QuoteBinding>& bindings) const {
  TokenSeq out;
  expand_into(out, span, bindings);
  return out;
}

// Appends after whatever `out` already holds.
void Template::expand_into(TokenSeq& out, SourceSpan span,
                           std::initializer_list<QuoteBinding> bindings) const {
  expand_bindings(compiled(), text_, out, span, bindings.begin(), bindings.size());
}

void Template::expand_into(TokenSeq& out, SourceSpan span,
                           const std::vector<QuoteBinding>& bindings) const {
  expand_bindings(compiled(), text_, out, span, bindings.data(), bindings.size());
}

}  // namespace orvek
