// Assembles the lexer's tokens into token trees. The lexer hands over each token as a small
// record of its kind and byte range; the tokens of a group become `TokenNode`s only when the
// group closes, built in place in a vector of exactly the right size, so that no token is
// moved or copied on the way.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tokens/source_map.h"
#include "platform/tokens/tokens.h"

namespace orvek::detail {

// Gives the span of a byte range: a new location of a file in a map, or one fixed span.
class SpanMaker {
 public:
  SpanMaker(SourceMap* map, std::uint32_t file, SourceSpan fixed)
      : map_(map), file_(file), fixed_(fixed) {}

  [[gnu::always_inline]] SourceSpan operator()(std::uint32_t lo, std::uint32_t hi) const {
    return map_ != nullptr ? map_->add_span(file_, lo, hi) : fixed_;
  }

 private:
  SourceMap* map_;
  std::uint32_t file_;
  SourceSpan fixed_;
};

class TreeBuilder {
 public:
  TreeBuilder(std::string_view text, SpanMaker spans);

  // An identifier written at [lo, hi); a raw one's text leaves out the `r#`.
  void ident(std::uint32_t lo, std::uint32_t hi, bool raw) {
    add(raw ? Kind::RawIdent : Kind::Ident, lo, hi, 0, 0);
  }
  // A punctuation character at `lo`, joint to the one before when that ends at `lo`.
  void punct(char ch, std::uint32_t lo) {
    if (lo == last_punct_end_) pending_.back().joint = true;
    add(Kind::Punct, lo, lo + 1, 0, static_cast<std::uint8_t>(ch));
    last_punct_end_ = lo + 1;
  }
  // The `'` of a lifetime, at `lo`: always joint to the identifier after it.
  void lifetime_quote(std::uint32_t lo);
  // A literal whose text is the source at [lo, hi), its suffix from `suffix_start`.
  void literal(LiteralKind kind, std::uint32_t lo, std::uint32_t suffix_start, std::uint32_t hi);
  // A literal written at [lo, hi) whose text differs from the source.
  void literal_text(LiteralKind kind, std::uint32_t lo, std::uint32_t hi, std::string text,
                    std::uint32_t suffix_offset);
  // A doc comment at [lo, hi): `#`, `!` when `inner`, and `[doc = <raw_literal>]`.
  void doc_comment(std::uint32_t lo, std::uint32_t hi, bool inner, std::string raw_literal);

  // Opens a group whose delimiter is at `lo`.
  void open(GroupDelimiter delimiter, std::uint32_t lo);
  // Closes the innermost group with a closing delimiter at `lo`.
  void close(std::uint32_t lo);
  // Closes the innermost group where it opened, for a group left unclosed.
  void close_at_open();

  [[nodiscard]] std::size_t depth() const { return open_.size(); }
  [[nodiscard]] GroupDelimiter innermost() const { return open_.back().delimiter; }
  [[nodiscard]] bool is_open(GroupDelimiter delimiter) const;
  [[nodiscard]] std::uint32_t innermost_open_pos() const { return open_.back().lo; }
  [[nodiscard]] SourceSpan innermost_open_span() const { return open_.back().open_span; }

  // The top-level tokens; every group must be closed.
  [[nodiscard]] TokenSeq finish();
  // Moves the top-level tokens made so far to the end of `out` and forgets them, when no group
  // is open and the last token is final: a punctuation character may still become joint.
  void take_top_level(TokenSeq& out);

 private:
  enum class Kind : std::uint8_t { Ident, RawIdent, Punct, Literal, OwnTextLiteral, Group, Doc };

  // A token not yet built.
  struct Pending {
    std::uint32_t lo;
    std::uint32_t hi;
    // Literal: the suffix's offset in the text; OwnTextLiteral and Doc: index in texts_;
    // Group: index in groups_.
    std::uint32_t aux;
    Kind kind;
    std::uint8_t detail;  // the punctuation character, the literal kind or whether a doc is inner
    bool joint;
  };
  static_assert(sizeof(Pending) == 16);

  struct OpenGroup {
    GroupDelimiter delimiter;
    std::uint32_t lo;
    std::uint32_t first_pending;  // index in pending_ of its first token
    std::uint32_t first_group;    // groups_.size() when it opened
    std::uint32_t first_text;     // texts_.size() when it opened
    SourceSpan open_span;
  };

  static constexpr std::uint32_t kNoPosition = std::numeric_limits<std::uint32_t>::max();

  void add(Kind kind, std::uint32_t lo, std::uint32_t hi, std::uint32_t aux, std::uint8_t detail) {
    pending_.push_back(Pending{lo, hi, aux, kind, detail, false});
    last_punct_end_ = kNoPosition;
  }
  void close_with(SourceSpan close_span);
  // Builds every top-level token into `out` and forgets them.
  void move_top_level(TokenSeq& out);
  // Builds the tokens pending_[first...] into `out`, taking their groups from groups_.
  void build(std::size_t first, TokenSeq& out);
  // Builds a doc comment's tokens into `out` from index `at`; returns the index after them.
  std::size_t build_doc(const Pending& doc, TokenSeq& out, std::size_t at);

  std::string_view text_;
  SpanMaker spans_;
  std::vector<Pending> pending_;  // the tokens of every open group, outermost first
  std::vector<OpenGroup> open_;
  std::vector<TokenNode> groups_;  // finished groups whose parent is still open
  // The texts of literals that differ from the source, and of doc comments.
  struct OwnText {
    std::string text;
    std::uint32_t suffix_offset;
  };
  std::vector<OwnText> texts_;
  std::uint32_t last_punct_end_;  // where the last token ended when it was punctuation
};

}  // namespace orvek::detail
