// Every fixture, the reference ones and the parser's own: the parser's entries against the
// expected syntax tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fluent/fluent.h"
#include "tests/unit/fluent/json_reader.h"

namespace orvek {
namespace {

namespace fs = std::filesystem;

// The project's copy of the reference fixtures, or the shared folder beside the checkout.
fs::path reference_fixture_dir() {
  const fs::path source = ORVEK_SOURCE_DIR;
  for (const fs::path& dir :
       {source / "tests/fluent_data/fixtures", source / "../shared/fluent/fixtures"}) {
    if (fs::is_directory(dir)) return dir;
  }
  return {};
}

// Fixtures of this parser's own, in the same form.
fs::path own_fixture_dir() {
  return fs::path(ORVEK_SOURCE_DIR) / "tests/unit/fluent/fixtures";
}

// Each fixture's path without its extension.
std::vector<std::string> fixture_stems(const fs::path& dir) {
  std::vector<std::string> stems;
  if (dir.empty()) return stems;
  for (const auto& file : fs::directory_iterator(dir)) {
    if (file.path().extension() == ".ftl") {
      stems.push_back((dir / file.path().stem()).string());
    }
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

// Binary mode keeps carriage returns, which matter because error ranges count bytes. A file that
// cannot be opened reads as an empty string, and for the JSON side that ends as "unreadable JSON",
// because an empty text holds no value.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Line breaks are written out as escapes so that an entry stays on one line of the dump and a
// mismatch shows up as a differing line.
std::string escaped(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '"')
      out += "\\\"";
    else
      out.push_back(c);
  }
  return out + "\"";
}

// One line per entry: its type, then id, value presence, attribute names and comment, or the
// content of a comment or junk.
std::string dump_line(std::string_view type, std::string_view id, bool has_value,
                      const std::vector<std::string>& attributes, const std::string* comment) {
  // A message `hello` with a value, an attribute `title` and the comment `Note` gives `Message
  // hello = .title # "Note"`.
  std::string line = std::string(type) + " " + std::string(id) + (has_value ? " =" : " (no value)");
  for (const std::string& attribute : attributes) line += " ." + attribute;
  if (comment != nullptr) line += " # " + escaped(*comment);
  return line + "\n";
}

// Builds the same text from the JSON tree that dump_parsed() builds from the parser's result, so
// the two must change together. string() and array() throw on a value of another type, so a tree
// of an unexpected shape fails the test instead of passing unnoticed.
std::string dump_expected(const testing::JsonValue& tree) {
  std::string out;
  for (const testing::JsonValue& entry : tree["body"].array()) {
    const std::string& type = entry["type"].string();
    if (type == "Message" || type == "Term") {
      std::vector<std::string> attributes;
      for (const testing::JsonValue& attribute : entry["attributes"].array()) {
        attributes.push_back(attribute["id"]["name"].string());
      }
      const testing::JsonValue& comment = entry["comment"];
      // The pointer refers to the string inside the tree, which outlives the call, so nothing is
      // copied. A null pointer leaves the comment part out of the line.
      out += dump_line(type, entry["id"]["name"].string(), !entry["value"].is_null(), attributes,
                       comment.is_null() ? nullptr : &comment["content"].string());
    } else {
      out += type + " " + escaped(entry["content"].string()) + "\n";
    }
  }
  return out;
}

// Serves both messages and terms through the member names they share. Whether there is a value is
// passed in, because only the message branch of dump_parsed() has to look.
template <class Definition>
std::string dump_definition(std::string_view type, const Definition& definition, bool has_value) {
  std::vector<std::string> attributes;
  for (const MessageAttr& attribute : definition.attributes) {
    attributes.emplace_back(attribute.id);
  }
  return dump_line(type, definition.id, has_value, attributes,
                   definition.comment ? &*definition.comment : nullptr);
}

std::string dump_parsed(const MessageResource& resource) {
  std::string out;
  for (const ResourceEntry& entry : resource.entries) {
    const std::string_view type = entry_type_name(entry);
    if (const auto* message = std::get_if<MessageEntry>(&entry)) {
      out += dump_definition(type, *message, message->value.has_value());
    } else if (const auto* term = std::get_if<TermEntry>(&entry)) {
      // A term is written with a value without a check: one that has only attributes is a parse
      // error (ExpectedTermField in parser_test.cc) and becomes junk.
      out += dump_definition(type, *term, true);
    } else if (const auto* comment = std::get_if<CommentEntry>(&entry)) {
      out += std::string(type) + " " + escaped(comment->content) + "\n";
    } else {
      // Whatever is left must be junk. Should ResourceEntry gain another alternative, std::get
      // throws here until a branch is added for it.
      out += std::string(type) + " " + escaped(std::get<JunkEntry>(entry).content) + "\n";
    }
  }
  return out;
}

class FluentFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(FluentFixture, EntriesMatchTheExpectedTree) {
  const std::string source = read_file(GetParam() + ".ftl");
  const std::optional<testing::JsonValue> tree = testing::parse_json(read_file(GetParam() + ".json"));
  ASSERT_TRUE(tree.has_value()) << "unreadable JSON";

  const ResourceParseResult parsed = parse_message_resource(source);
  EXPECT_EQ(dump_parsed(parsed.resource), dump_expected(*tree));

  // Each junk entry carries one error, in order, with a range inside the text.
  std::vector<const JunkEntry*> junk;
  for (const ResourceEntry& entry : parsed.resource.entries) {
    if (const auto* j = std::get_if<JunkEntry>(&entry)) junk.push_back(j);
  }
  ASSERT_EQ(parsed.errors.size(), junk.size());
  for (std::size_t i = 0; i < junk.size(); ++i) {
    const ResourceParseError& error = parsed.errors[i];
    const std::string_view text = resource_source_text(parsed.resource);
    EXPECT_EQ(text.substr(error.entry.start, error.entry.end - error.entry.start),
              junk[i]->content);
    EXPECT_LT(error.start, error.end);
    EXPECT_LE(error.end, text.size());
  }
}

std::string fixture_test_name(const ::testing::TestParamInfo<std::string>& fixture) {
  return fs::path(fixture.param).filename().string();
}

INSTANTIATE_TEST_SUITE_P(Reference, FluentFixture,
                         ::testing::ValuesIn(fixture_stems(reference_fixture_dir())),
                         fixture_test_name);
INSTANTIATE_TEST_SUITE_P(Own, FluentFixture, ::testing::ValuesIn(fixture_stems(own_fixture_dir())),
                         fixture_test_name);

TEST(FluentFixtures, AreFound) {
  EXPECT_GE(fixture_stems(reference_fixture_dir()).size(), 30u);
  EXPECT_GE(fixture_stems(own_fixture_dir()).size(), 2u);
}

}  // namespace
}  // namespace orvek
