#include "platform/host/wire.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/host/abi.h"
#include "platform/tokens/lexer.h"
#include "platform/tokens/printer.h"
#include "platform/tokens/unicode.h"

namespace orvek {
namespace {

// The enums are written as their values; these are the values abi.h documents.
static_assert(static_cast<int>(GroupDelimiter::Parenthesis) == 0 &&
              static_cast<int>(GroupDelimiter::Brace) == 1 &&
              static_cast<int>(GroupDelimiter::Bracket) == 2 &&
              static_cast<int>(GroupDelimiter::Invisible) == 3);
// read_leaf accepts every byte up to RawCStr as a literal kind, so that value has to stay the
// highest one.
static_assert(static_cast<int>(LiteralKind::Integer) == 0 &&
              static_cast<int>(LiteralKind::Str) == 4 &&
              static_cast<int>(LiteralKind::RawCStr) == 9);
static_assert(static_cast<int>(PunctJoin::Alone) == 0 && static_cast<int>(PunctJoin::Joint) == 1);

constexpr std::uint8_t kMagic[4] = {'O', 'V', 'K', 'T'};
// A view made from a literal leaves out the terminating null, so a zero byte is not found here and
// read_leaf rejects it.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

enum class Tag : std::uint8_t { Group = 0, Ident = 1, Punct = 2, Literal = 3, Text = 4 };

// The fewest bytes a tree takes (a punct: tag, char, join, span; a text: its tag), so that a
// count can be checked against the bytes left before anything is reserved for it.
constexpr std::size_t kMinTreeBytes = 1 + 1 + 1 + 8;
constexpr std::size_t kMinOutputTreeBytes = 1;

// Frames reserved for a decode: deeper than the nesting of most items.
constexpr std::size_t kReservedDepth = 16;

// Text runs hold groups no deeper than the lexer takes, a run's parentheses included.
constexpr std::size_t kMaxTextDepth = 256;

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  void u8(std::uint8_t value) { out_.push_back(value); }
  void u32(std::uint64_t value) {
    assert(value <= UINT32_MAX);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    out_.insert(out_.end(), bytes, bytes + 4);
  }
  void span(SourceSpan span) {
    u32(span.start);
    u32(span.end);
  }
  void group_header(const DelimitedGroup& group) {
    u8(static_cast<std::uint8_t>(Tag::Group));
    u8(static_cast<std::uint8_t>(group.delimiter));
    span(group.open_span);
    span(group.close_span);
  }
  void string(std::string_view text) {
    u32(text.size());
    bytes(text);
  }
  // The bytes of `text`, copied as a block rather than converted one character at a time.
  void bytes(std::string_view text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    out_.insert(out_.end(), data, data + text.size());
  }

 private:
  std::vector<std::uint8_t>& out_;
};

class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::size_t min_tree_bytes)
      : bytes_(bytes), min_tree_bytes_(min_tree_bytes) {}

  [[nodiscard]] std::size_t offset() const { return pos_; }
  // Cannot wrap below zero, since each read checks the bytes left before it moves `pos_`.
  [[nodiscard]] std::size_t remaining() const { return bytes_.size() - pos_; }
  [[nodiscard]] bool failed() const { return !error_.empty(); }
  // Leaves `error_` moved from, so failed() has to be asked before this, not after.
  [[nodiscard]] std::string take_error() { return std::move(error_); }

  // Records the first fault, at the offset where the faulty field began.
  bool fail(std::string_view what, std::size_t at) {
    if (error_.empty()) {
      error_ = "malformed token stream: " + std::string(what) + " at byte " + std::to_string(at);
    }
    return false;
  }

  bool u8(std::uint8_t& value) {
    if (remaining() < 1) return fail("unexpected end of buffer", pos_);
    value = bytes_[pos_++];
    return true;
  }
  bool u32(std::uint32_t& value) {
    if (remaining() < 4) return fail("unexpected end of buffer", pos_);
    value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool span(SourceSpan& span) { return u32(span.start) && u32(span.end); }
  // A UTF-8 string, possibly empty, viewed in the buffer.
  bool string(std::string_view& out) {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    if (!u32(length)) return false;
    if (remaining() < length) return fail("text runs past the end of the buffer", at);
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    if (find_invalid_utf8(out) != out.size()) return fail("text is not UTF-8", at);
    return true;
  }
  // A non-empty UTF-8 string, viewed in the buffer.
  bool text(std::string_view& out) {
    const std::size_t at = pos_;
    if (!string(out)) return false;
    if (out.empty()) return fail("empty text", at);
    return true;
  }
  bool bytes(const std::uint8_t* expected, std::size_t size) {
    if (remaining() < size || std::memcmp(bytes_.data() + pos_, expected, size) != 0) {
      return fail("not a token stream buffer (bad magic)", pos_);
    }
    pos_ += size;
    return true;
  }
  // A tree count that the bytes left can hold beside the `promised` trees that enclosing
  // groups still announce, so that the groups' reservations together stay within the buffer.
  bool count(std::uint32_t& value, std::size_t promised) {
    const std::size_t at = pos_;
    if (!u32(value)) return false;
    const std::size_t capacity = remaining() / min_tree_bytes_;
    if (promised > capacity || value > capacity - promised) {
      return fail("count exceeds the buffer", at);
    }
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t min_tree_bytes_;
  std::size_t pos_ = 0;
  std::string error_;
};

void write_leaf(Writer& writer, const TokenNode& node) {
  if (const IdentToken* ident = node.ident()) {
    writer.u8(static_cast<std::uint8_t>(Tag::Ident));
    writer.u8(ident->raw ? 1 : 0);
    writer.span(ident->span);
    writer.string(ident->text);
  } else if (const PunctToken* punct = node.punct()) {
    writer.u8(static_cast<std::uint8_t>(Tag::Punct));
    writer.u8(static_cast<std::uint8_t>(punct->ch));
    writer.u8(static_cast<std::uint8_t>(punct->join));
    writer.span(punct->span);
  } else if (const LiteralToken* literal = node.literal()) {
    writer.u8(static_cast<std::uint8_t>(Tag::Literal));
    writer.u8(static_cast<std::uint8_t>(literal->kind));
    writer.span(literal->span);
    writer.string(literal->text);
    writer.u32(literal->suffix_start);
  }
}

// A sequence being decoded: the trees read so far, how many are still to come, and for a group
// its delimiter and spans.
struct Frame {
  TokenSeq tokens;
  std::uint32_t remaining = 0;
  GroupDelimiter delimiter = GroupDelimiter::Parenthesis;
  SourceSpan open_span;
  SourceSpan close_span;
};

bool read_leaf(Reader& reader, Tag tag, TokenSeq& out) {
  const std::size_t at = reader.offset();
  std::uint8_t byte = 0;
  SourceSpan span;
  switch (tag) {
    case Tag::Ident: {
      std::string_view text;
      if (!reader.u8(byte) || !reader.span(span) || !reader.text(text)) return false;
      if (byte > 1) return reader.fail("raw flag is neither 0 nor 1", at);
      out.push_back(make_ident(text, span, byte == 1));
      return true;
    }
    case Tag::Punct: {
      std::uint8_t join = 0;
      if (!reader.u8(byte) || !reader.u8(join) || !reader.span(span)) return false;
      if (kPunctChars.find(static_cast<char>(byte)) == std::string_view::npos) {
        return reader.fail("not a punctuation character", at);
      }
      if (join > 1) return reader.fail("unknown join", at + 1);
      out.push_back(make_punct(static_cast<char>(byte), static_cast<PunctJoin>(join), span));
      return true;
    }
    case Tag::Literal: {
      std::string_view text;
      std::uint32_t suffix_start = 0;
      if (!reader.u8(byte) || !reader.span(span) || !reader.text(text)) return false;
      const std::size_t suffix_at = reader.offset();
      if (!reader.u32(suffix_start)) return false;
      if (byte > static_cast<std::uint8_t>(LiteralKind::RawCStr)) {
        return reader.fail("unknown literal kind", at);
      }
      if (suffix_start > text.size()) return reader.fail("suffix starts past the text", suffix_at);
      out.push_back(make_literal(static_cast<LiteralKind>(byte), text, suffix_start, span));
      return true;
    }
    case Tag::Group:
    case Tag::Text:
      break;
  }
  return reader.fail("unknown tag", at - 1);
}

std::vector<std::uint8_t> new_buffer() {
  std::vector<std::uint8_t> out;
  out.reserve(4096);
  out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
  Writer(out).u32(ORVEK_WIRE_VERSION);
  return out;
}

// Which trees of an output can cross inside a text run, by their order in a depth-first walk:
// those spanned `call_site` whose printed text lexes back as the same trees. A group can when
// everything in it can.
class TextRunMarks {
 public:
  TextRunMarks(const TokenSeq& tokens, SourceSpan call_site) : call_site_(call_site) {
    plain_.reserve(kReserved);
    end_.reserve(kReserved);
    mark(tokens, 0);
  }

  [[nodiscard]] bool plain(std::size_t index) const { return plain_[index] != 0; }
  // The index of the tree after the one at `index` and everything in it.
  [[nodiscard]] std::size_t end(std::size_t index) const { return end_[index]; }

 private:
  [[nodiscard]] bool plain_leaf(const TokenNode& node) const {
    if (node.span() != call_site_) return false;
    if (const PunctToken* punct = node.punct()) {
      return punct->ch != '\'' || punct->join == PunctJoin::Joint;  // `' a` would not lex
    }
    if (const LiteralToken* literal = node.literal()) {
      return !literal->text.empty() && literal->text[0] != '-';
    }
    return !node.ident()->text.empty();
  }

  // Whether `node` continues the joint punctuation character `joint` before it: lexed from
  // text, a character is joint only before another (a lifetime's `'` before its identifier),
  // and `//` or `/*` opens a comment.
  static bool joins(char joint, const TokenNode& node) {
    if (joint == '\'') return node.ident() != nullptr;
    const PunctToken* punct = node.punct();
    return punct != nullptr && punct->ch != '\'' &&
           !(joint == '/' && (punct->ch == '/' || punct->ch == '*'));
  }

  void unmark(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; i = end_[i]) plain_[i] = 0;
  }

  // Marks the trees of `tokens` (and what they hold); gives whether all of them are plain.
  bool mark(const TokenSeq& tokens, std::size_t depth) {
    bool all = true;
    std::size_t chain = kNone;  // the first of the joint characters that run up to this tree
    char joint = 0;
    for (const TokenNode& node : tokens) {
      const std::size_t index = plain_.size();
      plain_.push_back(0);
      end_.push_back(0);
      bool plain = false;
      if (const DelimitedGroup* group = node.group()) {
        const bool inner = mark(group->tokens(), depth + 1);
        plain = inner && group->delimiter != GroupDelimiter::Invisible &&
                group->open_span == call_site_ && group->close_span == call_site_ &&
                depth + 1 < kMaxTextDepth;
      } else {
        plain = plain_leaf(node);
      }
      end_[index] = plain_.size();
      if (chain != kNone && !(plain && joins(joint, node))) {
        unmark(chain, index);
        all = false;
        chain = kNone;
      }
      plain_[index] = plain ? 1 : 0;
      all = all && plain;
      const PunctToken* punct = node.punct();
      if (plain && punct != nullptr && punct->join == PunctJoin::Joint) {
        if (chain == kNone) chain = index;
        joint = punct->ch;
      } else {
        chain = kNone;
      }
    }
    if (chain != kNone) {
      unmark(chain, plain_.size());
      all = false;
    }
    return all;
  }

  static constexpr std::size_t kNone = SIZE_MAX;
  static constexpr std::size_t kReserved = 1024;  // trees, enough for a typical derive's output
  SourceSpan call_site_;
  std::vector<std::uint8_t> plain_;
  std::vector<std::size_t> end_;
};

// Writes an output stream: each run of plain trees as one text tree, its text in parentheses
// in the runs' block, the rest as in `encode_token_stream`.
class OutputWriter {
 public:
  explicit OutputWriter(const TextRunMarks& marks) : writer_(stream_), marks_(marks) {
    stream_.reserve(1024);
    runs_.reserve(4096);
  }

  // The buffer of `tokens`: header, the runs' block, the stream.
  std::vector<std::uint8_t> buffer(const TokenSeq& tokens) && {
    std::size_t index = 0;
    stream(tokens, index);
    std::vector<std::uint8_t> out = new_buffer();
    out.reserve(out.size() + 4 + runs_.size() + stream_.size());
    Writer writer(out);
    writer.u32(runs_.size());
    writer.bytes(runs_);
    out.insert(out.end(), stream_.begin(), stream_.end());
    return out;
  }

 private:
  // `index`: the mark of the first tree of `tokens`; left at the tree after them.
  void stream(const TokenSeq& tokens, std::size_t& index) {
    std::size_t count = 0;
    bool in_run = false;
    for (std::size_t i = index, k = 0; k < tokens.size(); ++k, i = marks_.end(i)) {
      const bool plain = marks_.plain(i);
      if (!(plain && in_run)) ++count;
      in_run = plain;
    }
    writer_.u32(count);
    for (std::size_t k = 0; k < tokens.size();) {
      if (marks_.plain(index)) {
        const std::size_t first = k;
        for (; k < tokens.size() && marks_.plain(index); ++k) index = marks_.end(index);
        runs_ += '(';
        append_printed_tokens(runs_, std::span(tokens).subspan(first, k - first));
        runs_ += ')';
        writer_.u8(static_cast<std::uint8_t>(Tag::Text));
        continue;
      }
      const TokenNode& node = tokens[k++];
      ++index;
      if (const DelimitedGroup* group = node.group()) {
        writer_.group_header(*group);
        stream(group->tokens(), index);
      } else {
        write_leaf(writer_, node);
      }
    }
  }

  std::vector<std::uint8_t> stream_;
  Writer writer_;
  const TextRunMarks& marks_;
  std::string runs_;
};

}  // namespace

std::vector<std::uint8_t> encode_token_stream(const TokenSeq& tokens) {
  std::vector<std::uint8_t> out = new_buffer();
  Writer writer(out);
  writer.u32(tokens.size());

  // Depth first with an explicit stack, so that deep nesting costs no call stack.
  struct Position {
    const TokenSeq* seq;
    std::size_t next;
  };
  std::vector<Position> stack{{&tokens, 0}};
  while (!stack.empty()) {
    Position& top = stack.back();
    if (top.next == top.seq->size()) {
      stack.pop_back();
      continue;
    }
    const TokenNode& node = (*top.seq)[top.next++];
    if (const DelimitedGroup* group = node.group()) {
      writer.group_header(*group);
      writer.u32(group->tokens().size());
      stack.push_back({&group->tokens(), 0});
    } else {
      write_leaf(writer, node);
    }
  }
  return out;
}

std::vector<std::uint8_t> encode_output_stream(const TokenSeq& tokens, SourceSpan call_site) {
  const TextRunMarks marks(tokens, call_site);
  return OutputWriter(marks).buffer(tokens);
}

namespace {

// The text runs of an output buffer, lexed from its block, each run a parenthesised group.
class TextRuns {
 public:
  // Reads the block; a fault goes to `reader`.
  TextRuns(Reader& reader, SourceSpan span) {
    const std::size_t at = reader.offset();
    std::string_view block;
    if (!reader.string(block) || block.empty()) return;
    LexResult lexed = lex_fragment(block, span);
    const auto parenthesised = [](const TokenNode& node) {
      return node.group() != nullptr && node.group()->delimiter == GroupDelimiter::Parenthesis;
    };
    if (!lexed.ok() || !std::all_of(lexed.tokens.begin(), lexed.tokens.end(), parenthesised)) {
      reader.fail("text runs do not lex as runs", at);
      return;
    }
    runs_ = std::move(lexed.tokens);
  }

  // Appends the next run's tokens to `out`.
  void take(Reader& reader, TokenSeq& out, std::size_t at) {
    if (next_ == runs_.size()) {
      reader.fail("a text tree without its run", at);
      return;
    }
    const TokenSeq& run = runs_[next_++].group()->tokens();
    out.insert(out.end(), run.begin(), run.end());
  }

  void check_all_taken(Reader& reader) const {
    if (next_ != runs_.size()) reader.fail("text runs left unused", reader.offset());
  }

 private:
  TokenSeq runs_;
  std::size_t next_ = 0;
};

// Text runs are taken when `text_span` is given, their tokens spanned with it.
DecodedTokens decode(std::span<const std::uint8_t> bytes, const SourceSpan* text_span) {
  Reader reader(bytes, text_span == nullptr ? kMinTreeBytes : kMinOutputTreeBytes);
  std::vector<Frame> stack(1);
  std::uint32_t version = 0;
  if (reader.bytes(kMagic, sizeof kMagic)) {
    const std::size_t at = reader.offset();
    if (reader.u32(version) && version != ORVEK_WIRE_VERSION) {
      reader.fail("unsupported version " + std::to_string(version), at);
    }
  }
  std::optional<TextRuns> runs;
  if (!reader.failed() && text_span != nullptr) runs.emplace(reader, *text_span);
  if (!reader.failed()) (void)reader.count(stack.back().remaining, 0);
  std::size_t promised = stack.back().remaining;  // trees announced and not yet read
  if (!reader.failed()) stack.back().tokens.reserve(promised);  // a count the buffer can hold
  stack.reserve(kReservedDepth);

  while (!reader.failed()) {
    Frame& top = stack.back();
    if (top.remaining == 0) {
      if (stack.size() == 1) break;
      Frame done = std::move(top);
      stack.pop_back();
      stack.back().tokens.push_back(
          make_group(done.delimiter, std::make_shared<const TokenSeq>(std::move(done.tokens)),
                     done.open_span, done.close_span));
      continue;
    }
    --top.remaining;
    --promised;
    const std::size_t at = reader.offset();
    std::uint8_t tag = 0;
    if (!reader.u8(tag)) break;
    if (tag == static_cast<std::uint8_t>(Tag::Text) && runs) {
      runs->take(reader, top.tokens, at);
      continue;
    }
    if (tag != static_cast<std::uint8_t>(Tag::Group)) {
      read_leaf(reader, static_cast<Tag>(tag), top.tokens);
      continue;
    }
    Frame group;
    std::uint8_t delimiter = 0;
    if (!reader.u8(delimiter) || !reader.span(group.open_span) || !reader.span(group.close_span) ||
        !reader.count(group.remaining, promised)) {
      break;
    }
    if (delimiter > static_cast<std::uint8_t>(GroupDelimiter::Invisible)) {
      reader.fail("unknown delimiter", at + 1);
      break;
    }
    if (stack.size() > ORVEK_WIRE_MAX_DEPTH) {
      reader.fail("groups nested too deeply", at);
      break;
    }
    group.delimiter = static_cast<GroupDelimiter>(delimiter);
    group.tokens.reserve(group.remaining);
    promised += group.remaining;
    stack.push_back(std::move(group));
  }

  if (!reader.failed() && reader.remaining() != 0) {
    reader.fail("bytes after the stream", reader.offset());
  }
  if (!reader.failed() && runs) runs->check_all_taken(reader);
  if (reader.failed()) return DecodedTokens{{}, reader.take_error()};
  return DecodedTokens{std::move(stack.front().tokens), {}};
}

}  // namespace

DecodedTokens decode_token_stream(std::span<const std::uint8_t> bytes) {
  return decode(bytes, nullptr);
}

DecodedTokens decode_output_stream(std::span<const std::uint8_t> bytes, SourceSpan call_site) {
  return decode(bytes, &call_site);
}

}  // namespace orvek
