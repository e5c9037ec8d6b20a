#include "platform/tokens/tree_builder.h"

#include <algorithm>
#include <limits>

namespace orvek::detail {

TreeBuilder::TreeBuilder(std::string_view text, SpanMaker spans)
    : text_(text), spans_(spans), last_punct_end_(kNoPosition) {
  pending_.reserve(256);
}

void TreeBuilder::lifetime_quote(std::uint32_t lo) {
  add(Kind::Punct, lo, lo + 1, 0, '\'');
  // Set on the quote's own record, as punct() only joins a character to punctuation that follows
  // it.
  pending_.back().joint = true;
}

// The suffix offset is made relative to the literal: `7u32` at byte 10 has `suffix_start` 11 and
// stores 1.
void TreeBuilder::literal(LiteralKind kind, std::uint32_t lo, std::uint32_t suffix_start,
                          std::uint32_t hi) {
  add(Kind::Literal, lo, hi, suffix_start - lo, static_cast<std::uint8_t>(kind));
}

void TreeBuilder::literal_text(LiteralKind kind, std::uint32_t lo, std::uint32_t hi,
                               std::string text, std::uint32_t suffix_offset) {
  texts_.push_back(OwnText{std::move(text), suffix_offset});
  add(Kind::OwnTextLiteral, lo, hi, static_cast<std::uint32_t>(texts_.size() - 1),
      static_cast<std::uint8_t>(kind));
}

void TreeBuilder::doc_comment(std::uint32_t lo, std::uint32_t hi, bool inner,
                              std::string raw_literal) {
  // The offset equals the text's size, so the literal has no suffix.
  const auto size = static_cast<std::uint32_t>(raw_literal.size());
  texts_.push_back(OwnText{std::move(raw_literal), size});
  add(Kind::Doc, lo, hi, static_cast<std::uint32_t>(texts_.size() - 1), inner ? 1 : 0);
}

void TreeBuilder::open(GroupDelimiter delimiter, std::uint32_t lo) {
  open_.push_back(OpenGroup{delimiter, lo, static_cast<std::uint32_t>(pending_.size()),
                            static_cast<std::uint32_t>(groups_.size()),
                            static_cast<std::uint32_t>(texts_.size()), spans_(lo, lo + 1)});
  last_punct_end_ = kNoPosition;
}

// Searches every open group, not just the innermost, and is false when none is open.
bool TreeBuilder::is_open(GroupDelimiter delimiter) const {
  return std::any_of(open_.begin(), open_.end(),
                     [delimiter](const OpenGroup& group) { return group.delimiter == delimiter; });
}

void TreeBuilder::close(std::uint32_t lo) {
  close_with(spans_(lo, lo + 1));
}

// The span is passed by value, so it survives the pop of its group in close_with. Some group must
// be open.
void TreeBuilder::close_at_open() {
  close_with(open_.back().open_span);
}

// For `a(b)`, the group opens with one record pending, so closing it builds only `b`, cuts the
// records back to `a` and adds the group after it.
void TreeBuilder::close_with(SourceSpan close_span) {
  const OpenGroup group = open_.back();
  open_.pop_back();
  SharedTokenSeq inner;
  if (group.first_pending == pending_.size()) {
    // Every empty group shares one empty sequence.
    static const SharedTokenSeq kEmpty = std::make_shared<const TokenSeq>();
    inner = kEmpty;
  } else {
    auto tokens = std::make_shared<TokenSeq>();
    build(group.first_pending, *tokens);
    inner = std::move(tokens);
  }
  // The cuts come after build(), which still reads these entries and moves from them. The new
  // group is pushed after the cuts, so it takes the first slot its own children used.
  pending_.resize(group.first_pending);
  groups_.resize(group.first_group);
  texts_.resize(group.first_text);
  groups_.push_back(make_group(group.delimiter, std::move(inner), group.open_span, close_span));
  add(Kind::Group, group.lo, group.lo, static_cast<std::uint32_t>(groups_.size() - 1), 0);
}

TokenSeq TreeBuilder::finish() {
  TokenSeq out;
  move_top_level(out);
  return out;
}

void TreeBuilder::take_top_level(TokenSeq& out) {
  if (!open_.empty() || pending_.empty() || pending_.back().kind == Kind::Punct) return;
  move_top_level(out);
}

void TreeBuilder::move_top_level(TokenSeq& out) {
  build(0, out);
  pending_.clear();
  groups_.clear();
  texts_.clear();
}

void TreeBuilder::build(std::size_t first, TokenSeq& out) {
  std::size_t count = 0;
  for (std::size_t i = first; i < pending_.size(); ++i) {
    const Pending& p = pending_[i];
    // An outer doc comment becomes two nodes, `#` and the bracket group; an inner one adds `!`.
    // The count must match what the loop below writes, or default groups with a null stream would
    // be left in `out`.
    count += p.kind != Kind::Doc ? 1 : p.detail != 0 ? 3 : 2;
  }
  // Default nodes are cheap to make and to replace, and leave no capacity check per token.
  std::size_t at = out.size();
  out.resize(at + count);
  for (std::size_t i = first; i < pending_.size(); ++i) {
    const Pending& p = pending_[i];
    switch (p.kind) {
      case Kind::Ident:
      case Kind::RawIdent: {
        const bool raw = p.kind == Kind::RawIdent;
        // The text skips the two bytes of `r#`, while the span below still covers them.
        const std::uint32_t lo = raw ? p.lo + 2 : p.lo;
        IdentToken& ident = out[at++].value.emplace<IdentToken>();
        // from_padded may read 23 bytes however short the identifier is, so one near the end of
        // the source takes the ordinary copy. In a 30-byte source, `lo` 7 still qualifies and 8
        // does not.
        if (lo + TokenText::kInlineCapacity <= text_.size()) {
          ident.text = TokenText::from_padded(text_.data() + lo, p.hi - lo);
        } else {
          ident.text = std::string_view(text_.data() + lo, p.hi - lo);
        }
        ident.raw = raw;
        ident.span = spans_(p.lo, p.hi);
        break;
      }
      case Kind::Punct: {
        PunctToken& punct = out[at++].value.emplace<PunctToken>();
        punct.ch = static_cast<char>(p.detail);
        punct.join = p.joint ? PunctJoin::Joint : PunctJoin::Alone;
        punct.span = spans_(p.lo, p.hi);
        break;
      }
      case Kind::Literal: {
        LiteralToken& literal = out[at++].value.emplace<LiteralToken>();
        literal.kind = static_cast<LiteralKind>(p.detail);
        literal.text = std::string_view(text_.data() + p.lo, p.hi - p.lo);
        literal.suffix_start = p.aux;
        literal.span = spans_(p.lo, p.hi);
        break;
      }
      case Kind::OwnTextLiteral: {
        OwnText& own = texts_[p.aux];
        // Moving the text out is fine because each record is built once and then dropped by
        // close_with or finish.
        out[at++] = make_literal(static_cast<LiteralKind>(p.detail), std::move(own.text),
                                 own.suffix_offset, spans_(p.lo, p.hi));
        break;
      }
      case Kind::Group:
        out[at++] = std::move(groups_[p.aux]);
        break;
      case Kind::Doc:
        at = build_doc(p, out, at);
        break;
    }
  }
}

std::size_t TreeBuilder::build_doc(const Pending& doc, TokenSeq& out, std::size_t at) {
  // Made once, so all the tokens of the doc comment share one location.
  const SourceSpan span = spans_(doc.lo, doc.hi);
  OwnText& literal = texts_[doc.aux];
  TokenSeq attribute;
  attribute.reserve(3);
  attribute.push_back(make_ident("doc", span));
  attribute.push_back(make_punct('=', PunctJoin::Alone, span));
  attribute.push_back(
      make_literal(LiteralKind::RawStr, std::move(literal.text), literal.suffix_offset, span));
  out[at++] = make_punct('#', PunctJoin::Alone, span);
  if (doc.detail != 0) out[at++] = make_punct('!', PunctJoin::Alone, span);
  out[at++] = make_group(GroupDelimiter::Bracket, std::move(attribute), span);
  return at;
}

}  // namespace orvek::detail
