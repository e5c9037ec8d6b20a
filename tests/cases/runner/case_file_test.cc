// The case file format: a header cannot take in a line of input.
#include <gtest/gtest.h>

#include "tests/cases/runner/case_file.h"

namespace orvek::cases {
namespace {

TEST(CaseFileFormat, HeaderTakesOnlyCommentsAndKeys) {
  for (const char* header : {"# prose\n", "#\n", "  # indented prose\n", "\n"}) {
    std::string error;
    const std::optional<CaseFile> file =
        parse_case_file(std::string(header) + "macro: m\n=== input\nx\n", error);
    ASSERT_TRUE(file) << header << error;
    EXPECT_EQ(file->macro, "m");
    EXPECT_EQ(file->find("input")->body, "x\n");
  }
  // Lines that begin Rust input, or are no comment at all.
  for (const char* line : {"#[doc::x] query q", "#![doc = \"x\"]", "# [ allow ( x ) ]",
                           "# ! [ doc ]", "#comment", "struct S;"}) {
    std::string error;
    EXPECT_FALSE(parse_case_file(std::string(line) + "\nmacro: m\n=== input\n", error)) << line;
    EXPECT_NE(error.find(std::string("`") + line + "`"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace orvek::cases
