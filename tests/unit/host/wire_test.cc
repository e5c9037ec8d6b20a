#include "platform/host/wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/abi.h"
#include "platform/tokens/dump.h"
#include "platform/tokens/lexer.h"

namespace orvek {
namespace {

SourceSpan at(SpanHandle start, SpanHandle end) {
  return {start, end};
}

// Every kind of tree, each with spans of its own.
TokenSeq every_kind() {
  // Reads as `x::r#type`: the first colon is joint and the second alone, and the last identifier
  // is raw, so both flags occur in each state.
  TokenSeq inner{make_ident("x", at(3, 3)), make_punct(':', PunctJoin::Joint, at(4, 4)),
                 make_punct(':', PunctJoin::Alone, at(5, 5)), make_ident("type", at(6, 6), true)};
  TokenSeq invisible{make_literal(LiteralKind::Integer, "7u8", 1, at(8, 8))};
  TokenSeq seq{
      make_ident("fn", at(1, 1)),
      make_group(GroupDelimiter::Parenthesis, std::make_shared<const TokenSeq>(inner), at(2, 2),
                 at(7, 7)),
      make_group(GroupDelimiter::Invisible, std::make_shared<const TokenSeq>(invisible), at(9, 9),
                 at(10, 10)),
      make_group(GroupDelimiter::Brace, TokenSeq{}, at(11, 12)),
      make_group(GroupDelimiter::Bracket, TokenSeq{make_punct('\'', PunctJoin::Joint, at(13, 13))},
                 at(14, 15)),
  };
  // Parallel to texts: entry i of one goes with entry i of the other, and the loop bound of 10
  // must follow both.
  const LiteralKind kinds[] = {LiteralKind::Integer, LiteralKind::Float,      LiteralKind::Char,
                               LiteralKind::Byte,    LiteralKind::Str,        LiteralKind::RawStr,
                               LiteralKind::ByteStr, LiteralKind::RawByteStr, LiteralKind::CStr,
                               LiteralKind::RawCStr};
  const char* texts[] = {"0x2A_u8",  "2e10f64", "'é'",     "b'a'",   "\"ü\"",
                         "r#\"a\"#", "b\"b\"",  "br\"c\"", "c\"d\"", "cr#\"e\"#"};
  for (int i = 0; i < 10; ++i) {
    const std::string text = texts[i];
    // The suffix is stored as a byte offset into the text. For `0x2A_u8` it is 5, which leaves
    // `u8`; from the third text on it equals the length, so the suffix is empty.
    const auto suffix = static_cast<std::uint32_t>(i == 0 ? 5 : i == 1 ? 5 : text.size());
    // Start and end differ, so a coder that swapped or merged the two handles would be caught.
    seq.push_back(make_literal(kinds[i], text, suffix, at(20 + i, 40 + i)));
  }
  for (char ch : std::string("=<>!~+-*/%^&|@.,;:#$?'")) {
    // The end handle is the largest 32-bit value, which would expose a narrower or signed field.
    seq.push_back(make_punct(ch, PunctJoin::Alone, at(100, 0xFFFFFFFF)));
  }
  return seq;
}

// The trees with their spans, for comparisons that spans take part in.
void dump_spans(const TokenSeq& tokens, std::string& out) {
  for (const TokenNode& token : tokens) {
    if (const DelimitedGroup* group = token.group()) {
      out += "<" + std::to_string(group->open_span.start) + "," +
             std::to_string(group->open_span.end) + ";" + std::to_string(group->close_span.start) +
             "," + std::to_string(group->close_span.end) + " ";
      dump_spans(group->tokens(), out);
      out += "> ";
    } else {
      out += std::to_string(token.span().start) + "," + std::to_string(token.span().end) + " ";
    }
  }
}

// Its fatal assertion leaves only this helper, so a calling test carries on after a failed decode.
void expect_round_trip(const TokenSeq& tokens) {
  const std::vector<std::uint8_t> bytes = encode_token_stream(tokens);
  const DecodedTokens decoded = decode_token_stream(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(dump_tokens(decoded.tokens), dump_tokens(tokens));
  EXPECT_TRUE(same_tokens(decoded.tokens, tokens));
  std::string want, got;
  dump_spans(tokens, want);
  dump_spans(decoded.tokens, got);
  EXPECT_EQ(got, want);
  // The encoding is canonical: the decoded trees encode to the same bytes.
  EXPECT_EQ(encode_token_stream(decoded.tokens), bytes);
}

TEST(Wire, RoundTripsEveryKindOfTree) {
  const TokenSeq tokens = every_kind();
  expect_round_trip(tokens);
  const DecodedTokens decoded = decode_token_stream(encode_token_stream(tokens));
  ASSERT_TRUE(decoded.ok());
  EXPECT_TRUE(decoded.tokens[0].ident() && !decoded.tokens[0].ident()->raw);
  const TokenSeq& inner = decoded.tokens[1].group()->tokens();
  EXPECT_TRUE(inner[3].ident()->raw);
  EXPECT_EQ(inner[1].punct()->join, PunctJoin::Joint);
  EXPECT_EQ(decoded.tokens[2].group()->delimiter, GroupDelimiter::Invisible);
  // Index 5 is the first literal, after `fn` and four groups.
  EXPECT_EQ(decoded.tokens[5].literal()->suffix(), "u8");
}

TEST(Wire, RoundTripsTheEmptyStreamAndDeepNesting) {
  expect_round_trip({});
  TokenSeq deep{make_ident("core", at(1, 1))};
  // Wraps the identifier in exactly ORVEK_WIRE_MAX_DEPTH groups, which must still decode. The one
  // bracket group added afterwards crosses the limit, and it is the decoder that reports it.
  for (std::uint32_t depth = 0; depth < ORVEK_WIRE_MAX_DEPTH; ++depth) {
    deep = {make_group(GroupDelimiter::Parenthesis, std::move(deep), at(depth, depth))};
  }
  expect_round_trip(deep);
  deep = {make_group(GroupDelimiter::Bracket, std::move(deep), at(0, 0))};
  const DecodedTokens too_deep = decode_token_stream(encode_token_stream(deep));
  EXPECT_NE(too_deep.error.find("nested too deeply"), std::string::npos) << too_deep.error;
}

// Outputs cross with runs of call-site trees as text; they decode to the very same trees.
TEST(Wire, OutputStreamsCrossCallSiteRunsAsText) {
  const SourceSpan call_site = at(7, 7);
  const auto lexed = [&](std::string_view text) { return lex_fragment(text, call_site).tokens; };
  const auto concat = [](std::initializer_list<TokenSeq> parts) {
    TokenSeq out;
    for (const TokenSeq& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  const auto punct = [&](char ch, PunctJoin join) { return make_punct(ch, join, call_site); };
  const TokenNode input_name = make_ident("Name", at(3, 3));

  const TokenSeq all_call_site = lexed(
      "impl<'a, T: ::std::fmt::Debug> Foo for Bar<'a> { fn f(&self) -> u8 { match *self { A => "
      "1u8, _ => r#\"x\"#.len() as u8 } } } #[doc = \"d\"] const _: () = ();");
  const std::vector<std::uint8_t> bytes = encode_output_stream(all_call_site, call_site);
  // magic, version, the runs' length and text, then the stream: one tree, a text.
  const std::size_t runs_end = 12 + bytes[8] + (bytes[9] << 8);
  ASSERT_LT(runs_end + 4, bytes.size());
  EXPECT_EQ(bytes[12], '(');
  EXPECT_EQ(bytes[runs_end - 1], ')');
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + runs_end, bytes.end()),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 4}));

  const TokenSeq cases[] = {
      all_call_site,
      // Input spans inside groups: the groups around them are sent tree by tree.
      concat({lexed("impl<'a> X for"),
              {input_name},
              {make_group(
                  GroupDelimiter::Brace,
                  concat({lexed("fn f(&self) { match self {"), {input_name}, lexed("=> () } }")}),
                  call_site)},
              lexed(";")}),
      // `::` before an input span: the run ends before the first `:`.
      concat({lexed("a ::"), {input_name}, lexed(":: b")}),
      // Jointness that text would not keep.
      {punct('#', PunctJoin::Joint), make_ident("x", call_site), punct('/', PunctJoin::Joint),
       punct('/', PunctJoin::Alone), punct('.', PunctJoin::Joint), punct('\'', PunctJoin::Joint),
       make_ident("a", call_site), punct('=', PunctJoin::Joint)},
      // An alone `'`, an invisible group, a negative literal, a joint character closing a group.
      {punct('\'', PunctJoin::Alone), make_ident("a", call_site),
       make_group(GroupDelimiter::Invisible, lexed("x + 1"), call_site),
       make_literal(LiteralKind::Integer, "-1", 2, call_site),
       make_group(GroupDelimiter::Parenthesis, TokenSeq{punct('-', PunctJoin::Joint)}, call_site)},
      // A group whose delimiters carry input spans.
      {make_group(GroupDelimiter::Bracket, lexed("a b"), at(4, 4))},
  };
  for (const TokenSeq& tokens : cases) {
    const DecodedTokens decoded =
        decode_output_stream(encode_output_stream(tokens, call_site), call_site);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_TRUE(same_tokens(decoded.tokens, tokens)) << dump_tokens(decoded.tokens);
    std::string want, got;
    dump_spans(tokens, want);
    dump_spans(decoded.tokens, got);
    EXPECT_EQ(got, want) << dump_tokens(tokens);
  }
  // An input buffer holds no text; runs and text trees pair up.
  const std::vector<std::uint8_t> input = encode_token_stream({punct('+', PunctJoin::Alone)});
  std::vector<std::uint8_t> text_in_input = input;
  text_in_input[12] = 4;
  EXPECT_NE(decode_token_stream(text_in_input).error.find("unknown tag"), std::string::npos);
  const auto fault = [&](std::vector<std::uint8_t> changed) {
    return decode_output_stream(changed, call_site).error;
  };
  std::vector<std::uint8_t> unlexable = bytes;
  unlexable[runs_end - 1] = '"';
  EXPECT_NE(fault(unlexable).find("do not lex as runs"), std::string::npos);
  // magic, version, the runs "(a)(b)", then `count` text trees.
  const auto two_runs = [](std::uint8_t count) {
    std::vector<std::uint8_t> out{
        'O',   'V', 'K', 'T', ORVEK_WIRE_VERSION, 0, 0, 0, 6, 0, 0, 0, '(', 'a', ')', '(', 'b', ')',
        count, 0,   0,   0};
    out.insert(out.end(), count, 4);
    return out;
  };
  EXPECT_TRUE(decode_output_stream(two_runs(2), call_site).ok());
  EXPECT_NE(fault(two_runs(3)).find("without its run"), std::string::npos);
  EXPECT_NE(fault(two_runs(1)).find("left unused"), std::string::npos);
}

// A buffer for `tokens` with `edit` applied to its bytes.
std::vector<std::uint8_t> edited(const TokenSeq& tokens,
                                 const std::function<void(std::vector<std::uint8_t>&)>& edit) {
  std::vector<std::uint8_t> bytes = encode_token_stream(tokens);
  edit(bytes);
  return bytes;
}

// Offsets of the single tree in a one-tree buffer: magic 4, version 4, count 4.
constexpr std::size_t kTree = 12;

TEST(Wire, RejectsMalformedBuffers) {
  const TokenSeq ident{make_ident("a", at(1, 1))};
  const TokenSeq punct{make_punct('+', PunctJoin::Alone, at(1, 1))};
  const TokenSeq literal{make_literal(LiteralKind::Integer, "1", 1, at(1, 1))};
  const TokenSeq group{make_group(GroupDelimiter::Brace, TokenSeq{}, at(1, 1))};
  // `{ {} a }`: the inner group's count stands 40 bytes into the outer one.
  const TokenSeq nested{make_group(GroupDelimiter::Brace,
                                   TokenSeq{group.front(), make_ident("a", at(2, 2))}, at(1, 1))};
  struct Case {
    const char* fault;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"bad magic", edited(ident, [](auto& b) { b[0] = 'X'; })},
      {"unsupported version 3", edited(ident, [](auto& b) { b[4] = 3; })},
      {"bytes after the stream", edited(ident, [](auto& b) { b.push_back(0); })},
      {"count exceeds the buffer", edited(ident, [](auto& b) { b[8] = 2; })},
      // An inner group may not claim the bytes that its enclosing group's later trees need.
      {"count exceeds the buffer", edited(nested, [](auto& b) { b[kTree + 40] = 1; })},
      {"unknown tag", edited(ident, [](auto& b) { b[kTree] = 4; })},
      {"raw flag", edited(ident, [](auto& b) { b[kTree + 1] = 2; })},
      {"empty text", edited(ident,
                            [](auto& b) {
                              b[kTree + 10] = 0;
                              b.pop_back();
                            })},
      {"not UTF-8", edited(ident, [](auto& b) { b.back() = 0xC0; })},
      {"not a punctuation character", edited(punct, [](auto& b) { b[kTree + 1] = 'a'; })},
      {"unknown join", edited(punct, [](auto& b) { b[kTree + 2] = 2; })},
      {"unknown literal kind", edited(literal, [](auto& b) { b[kTree + 1] = 10; })},
      {"suffix starts past the text", edited(literal, [](auto& b) { b[b.size() - 4] = 2; })},
      {"unknown delimiter", edited(group, [](auto& b) { b[kTree + 1] = 4; })},
      {"text runs past the end", edited(ident, [](auto& b) { b[kTree + 10] = 9; })},
  };
  for (const Case& c : cases) {
    const DecodedTokens decoded = decode_token_stream(c.bytes);
    EXPECT_NE(decoded.error.find(c.fault), std::string::npos)
        << c.fault << ": got \"" << decoded.error << "\"";
    EXPECT_TRUE(decoded.tokens.empty()) << c.fault;
  }
}

TEST(Wire, RejectsEveryTruncationAndSurvivesCorruption) {
  const std::vector<std::uint8_t> bytes = encode_token_stream(every_kind());
  // Covers each proper prefix, the empty one included; the complete buffer is left out because it
  // is valid.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const DecodedTokens decoded = decode_token_stream({bytes.data(), size});
    EXPECT_FALSE(decoded.ok()) << "prefix of " << size << " bytes";
  }
  // Every single-byte change gives an error or trees that encode back to the changed bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Where the byte already holds the value, the buffer is unchanged and simply decodes again.
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
      std::vector<std::uint8_t> changed = bytes;
      changed[i] = value;
      const DecodedTokens decoded = decode_token_stream(changed);
      if (decoded.ok()) {
        // A changed span handle can still decode; encoding it back proves that the decoder did not
        // ignore or normalise the byte.
        EXPECT_EQ(encode_token_stream(decoded.tokens), changed) << "byte " << i;
      }
    }
  }
}

}  // namespace
}  // namespace orvek
