// Parse errors by kind and place, and the parts of entries that the fixtures do not show.
#include <gtest/gtest.h>

#include "platform/fluent/fluent.h"
#include "tests/unit/param_name.h"

namespace orvek {
namespace {

// One input with the single error it must produce. `start` and `end` are byte offsets into
// `source`, with `end` exclusive, and `argument` is empty for kinds whose message has nothing to
// fill in. The views point at string literals, so the table owns no text.
struct ErrorCase {
  std::string_view source;
  ResourceErrorKind kind;
  std::string_view argument;
  std::size_t start;
  std::size_t end;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) {
  *out << '"' << c.source << '"';
}

class FluentErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FluentErrors, ReportsKindArgumentAndRange) {
  const ErrorCase& c = GetParam();
  const ResourceParseResult parsed = parse_message_resource(std::string(c.source));
  // Exactly one error is required, and the assertion must come before the element is read.
  ASSERT_EQ(parsed.errors.size(), 1u) << c.source;
  const ResourceParseError& error = parsed.errors[0];
  // Comparing names rather than enumerators makes a failure readable.
  EXPECT_EQ(resource_error_kind_name(error.kind), resource_error_kind_name(c.kind)) << c.source;
  EXPECT_EQ(error.argument, c.argument) << c.source;
  EXPECT_EQ(error.start, c.start) << c.source;
  EXPECT_EQ(error.end, c.end) << c.source;
}

using K = ResourceErrorKind;
const ErrorCase kErrorCases[] = {
    {"key", K::ExpectedToken, "=", 2, 3},  // at the end: the last character
    {"k = {\n", K::ExpectedInlineExpression, "", 5, 6},
    {"k = {\r\n", K::ExpectedInlineExpression, "", 5, 6},  // a closing CRLF at its CR
    {"key =\r\nj = v", K::ExpectedMessageField, "key", 5, 6},
    {"key\t= v", K::ExpectedToken, "=", 3, 4},
    {"#x", K::ExpectedToken, " ", 1, 2},
    {"####", K::ExpectedToken, " ", 3, 4},
    {"  key = v", K::ExpectedCharRange, "a-zA-Z", 0, 1},
    {"\xC4\x85 = v", K::ExpectedCharRange, "a-zA-Z", 0, 2},  // a whole UTF-8 character
    {"k = {$}", K::ExpectedCharRange, "a-zA-Z", 6, 7},
    {"k = {1.}", K::ExpectedCharRange, "0-9", 7, 8},
    {"key =\n", K::ExpectedMessageField, "key", 5, 6},
    {"-term =\n    .a = b\n", K::ExpectedTermField, "term", 7, 8},
    {"k = {msg()}", K::ForbiddenCallee, "", 5, 6},
    {"k = {Fun()}", K::ForbiddenCallee, "", 5, 6},
    {"k = {$var ()}", K::ForbiddenCallee, "", 5, 6},
    {"k = {FUN.a()}", K::ForbiddenCallee, "", 5, 6},
    {"k = { $x ->\n  [a] A\n}", K::MissingDefaultVariant, "", 19, 20},
    {"k = { $x -> }", K::MissingDefaultVariant, "", 12, 13},
    {"k = { $x ->\n *[a] A\n *[b] B\n}", K::MultipleDefaultVariants, "", 21, 22},
    {"k = {msg ->\n *[a] A\n}", K::MessageReferenceAsSelector, "", 5, 6},
    {"k = {-t ->\n *[a] A\n}", K::TermReferenceAsSelector, "", 5, 6},
    {"k = {-t(x: 1) ->\n *[a] A\n}", K::TermReferenceAsSelector, "", 5, 6},
    {"k = {m.a ->\n *[a] A\n}", K::MessageAttributeAsSelector, "", 5, 6},
    {"k = {-t.a}", K::TermAttributeAsSelector, "", 5, 6},
    {"k = {\"abc\n}", K::UnterminatedStringLiteral, "", 5, 6},
    {"k = {\"abc", K::UnterminatedStringLiteral, "", 5, 6},
    {"k = {F(x: 1, 2)}", K::PositionalArgumentFollowsNamed, "", 13, 14},
    {"k = {F(x: 1, x: 2)}", K::DuplicatedNamedArgument, "x", 13, 14},
    {"k = {\"\\q\"}", K::UnrecognisedEscapeSequence, "", 6, 8},
    {"k = {\"\\u12\"}", K::InvalidUnicodeEscapeSequence, "\\u12", 6, 10},
    {"k = {\"\\U01F60z\"}", K::InvalidUnicodeEscapeSequence, "\\U01F60z", 6, 14},
    {"k = a }", K::UnbalancedClosingBrace, "", 6, 7},
    {"k = { $x ->\n *[a] A }\n}", K::UnbalancedClosingBrace, "", 20, 21},
    {"k = { }", K::ExpectedInlineExpression, "", 6, 7},
    {"k = {{1} ->\n *[a] A\n}", K::ExpectedSimpleExpressionAsSelector, "", 5, 6},
    {"k = {F(x: y)}", K::ExpectedLiteral, "", 10, 11},
    {"k =\n    .a =\n", K::MissingValue, "", 12, 13},
    {"k = { $x ->\n *[a]\n}", K::MissingValue, "", 17, 18},
    {"k = {F(1 2)}", K::ExpectedToken, ")", 9, 10},
    {"k = { $x ->\n *[a b] A\n}", K::ExpectedToken, "]", 17, 18},
    {"k = { $x ->\n *a] A\n}", K::ExpectedToken, "[", 14, 15},
};
std::string error_case_name(const ::testing::TestParamInfo<ErrorCase>& info) {
  return testing::param_name(resource_error_kind_name(info.param.kind), info.index);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FluentErrors, ::testing::ValuesIn(kErrorCases), error_case_name);

TEST(FluentParser, BoundsNesting) {
  const std::string deep = "k = " + std::string(kMaxFluentNesting + 1, '{');
  const ResourceParseResult parsed = parse_message_resource(deep);
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].kind, ResourceErrorKind::NestingTooDeep);
  EXPECT_EQ(parsed.errors[0].start, 4u + kMaxFluentNesting);
  EXPECT_EQ(resource_error_text(parsed.errors[0].kind, parsed.errors[0].argument),
            "Placeables and calls nest more than 200 levels deep");
  std::string calls = "k = {";  // the placeable is one level, each call another
  for (int i = 0; i < kMaxFluentNesting; ++i) calls += "F(";
  EXPECT_EQ(parse_message_resource(calls).errors.at(0).kind, ResourceErrorKind::NestingTooDeep);

  std::string nested = "k = ";
  for (int i = 0; i < kMaxFluentNesting; ++i) nested += "{";
  nested += "1";
  for (int i = 0; i < kMaxFluentNesting; ++i) nested += "}";
  EXPECT_TRUE(parse_message_resource(nested).errors.empty());
}

TEST(FluentParser, AcceptsEveryExpressionForm) {
  const ResourceParseResult parsed = parse_message_resource(
      "k = {\"a\\\"\\\\\\u00e9\\U01F602\"} {-1.5} {msg.attr} {-term.attr ->\n"
      "    [one] {$x}\n"
      "   *[-2] {-term(case: \"gen\", n: 3)} {NUMBER($n, style: \"percent\")}\n"
      "} {{ { 1 } }}\n");
  EXPECT_TRUE(parsed.errors.empty());
  // A single entry shows that the select expression spread over several lines was not cut into
  // pieces.
  ASSERT_EQ(parsed.resource.entries.size(), 1u);
}

TEST(FluentParser, EndsLinesWithLineFeedOrCarriageReturnLineFeed) {
  // Each line of this input ends in CRLF; the other tests cover the bare line feed.
  const ResourceParseResult parsed =
      parse_message_resource("# c\r\n# d\r\nk = v\r\n  .a = b\r\nj = {\"x\r\n");
  ASSERT_EQ(parsed.resource.entries.size(), 2u);
  const auto& message = std::get<MessageEntry>(parsed.resource.entries[0]);
  // The two comment lines are joined by a plain line feed, without the carriage return of the
  // source.
  EXPECT_EQ(message.comment, "c\nd");
  ASSERT_EQ(message.attributes.size(), 1u);
  EXPECT_EQ(message.attributes[0].id, "a");
  // The string literal stops at CRLF.
  EXPECT_EQ(std::get<JunkEntry>(parsed.resource.entries[1]).content, "j = {\"x\r\n");
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].kind, ResourceErrorKind::UnterminatedStringLiteral);
}

TEST(FluentParser, ValueRangesSpanTheirElements) {
  // The value starts after a blank line and an indent, and an attribute follows it, so the
  // expected range tests both ends.
  const std::string source = "k =\n\n    first {$x}\n    second\n    .attr = a\n";
  const ResourceParseResult parsed = parse_message_resource(source);
  ASSERT_TRUE(parsed.errors.empty());
  const auto& message = std::get<MessageEntry>(parsed.resource.entries[0]);
  ASSERT_TRUE(message.value.has_value());
  const auto text = [&](ByteRange range) {
    return std::string_view(source).substr(range.start, range.end - range.start);
  };
  // The range starts at `first` and stops before the line break that follows `second`. It is a
  // slice of the raw source, so the indent inside the value is still there.
  EXPECT_EQ(text(*message.value), "first {$x}\n    second");
  EXPECT_EQ(text(message.attributes[0].value), "a");
}

TEST(FluentParser, AttachesOnlyACommentDirectlyAboveADefinition) {
  // `# broken` stands above a message that fails to parse, so it remains an entry of its own. `#
  // kept` ends the junk, and the blank line after it separates it from `j`. `## group` touches `m`
  // but is a group comment, which is not attached to a definition.
  const ResourceParseResult parsed =
      parse_message_resource("# broken\nk = {\n# kept\n\nj = v\n## group\nm = v\n");
  std::vector<std::string_view> types;
  for (const ResourceEntry& entry : parsed.resource.entries)
    types.push_back(entry_type_name(entry));
  EXPECT_EQ(types, (std::vector<std::string_view>{"Comment", "Junk", "Comment", "Message",
                                                  "GroupComment", "Message"}));
  EXPECT_EQ(std::get<CommentEntry>(parsed.resource.entries[0]).content, "broken");
  EXPECT_FALSE(std::get<MessageEntry>(parsed.resource.entries[3]).comment.has_value());
}

TEST(FluentErrorText, FillsThePlaceholder) {
  EXPECT_EQ(resource_error_text(ResourceErrorKind::ExpectedToken, "="),
            "Expected a token starting with \"=\"");
  EXPECT_EQ(resource_error_text(ResourceErrorKind::DuplicatedNamedArgument, "x"),
            "The \"x\" argument appears twice");
  // A text without a placeholder ignores the argument.
  EXPECT_EQ(resource_error_text(ResourceErrorKind::MissingValue, "ignored"), "Expected a value");
  EXPECT_EQ(resource_error_text(ResourceErrorKind::ExpectedLiteral, ""),
            "Expected a string or number literal");
}

}  // namespace
}  // namespace orvek
