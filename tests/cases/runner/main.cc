// cases_runner: one GoogleTest test per tests/cases/<family>/<name>.case, named family.name.
// A missing output, diagnostics or stderr section expects nothing there; a missing spans section
// leaves spans unchecked. With ORVEK_UPDATE_CASES=1 the runner rewrites each case's output, spans
// (when the case has them), diagnostics and stderr sections from what the code produced; read
// every rewrite against the macro's definition before keeping it. A case also fails when its text
// is not exactly what that rewrite would write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cases/runner/case_file.h"
#include "tests/cases/runner/case_run.h"

namespace orvek::cases {
namespace {

namespace fs = std::filesystem;

// Any value other than exactly `1`, or none, leaves the runner comparing.
bool update_mode() {
  const char* value = std::getenv("ORVEK_UPDATE_CASES");
  return value != nullptr && std::string(value) == "1";
}

std::string read_text(const fs::path& path) {
  // Binary mode keeps line endings as stored, which the comparison with the old text in `rewrite`
  // needs. A file that cannot be opened reads as empty text and then fails to parse for lack of a
  // `macro:` line.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// Without its trailing line feeds and spaces, so that a section ends as it likes.
std::string trimmed(std::string text) {
  // For "a\n \n" the last kept character is at 0, so erasing starts at 1. When nothing is kept,
  // `npos + 1` wraps to 0 and the whole text is erased.
  text.erase(text.find_last_not_of(" \n") + 1);
  return text;
}

// A missing section and an empty one give the same text, so both expect nothing.
std::string body_of(const CaseFile& file, std::string_view name) {
  const CaseSection* section = file.find(name);
  return section == nullptr ? "" : section->body;
}

// The case as the update mode writes it: its header and input, and the sections that the code's
// outcome fills (spans only when the case asks for them).
std::string updated_text(const CaseFile& file, const CaseOutcome& outcome) {
  CaseFile updated{file.header, file.macro, {*file.find("input")}};
  if (!outcome.output.empty() || file.find("output") != nullptr) {
    updated.sections.push_back({"output", outcome.output});
  }
  if (file.find("spans") != nullptr) updated.sections.push_back({"spans", outcome.spans});
  if (!outcome.diagnostics.empty())
    updated.sections.push_back({"diagnostics", outcome.diagnostics});
  if (!outcome.stderr_text.empty()) updated.sections.push_back({"stderr", outcome.stderr_text});
  return print_case_file(updated);
}

class CaseTest : public testing::Test {
 public:
  explicit CaseTest(fs::path path) : path_(std::move(path)) {}

  void TestBody() override {
    const std::string text = read_text(path_);
    std::string error;
    const std::optional<CaseFile> file = parse_case_file(text, error);
    ASSERT_TRUE(file) << path_.string() << ": " << error;
    const std::optional<CaseOutcome> outcome = run_case(*file, path_.string(), error);
    ASSERT_TRUE(outcome) << path_.string() << ": " << error;
    const std::string updated = updated_text(*file, *outcome);
    if (update_mode()) {
      if (updated == text) return;
      std::ofstream(path_, std::ios::binary) << updated;
      std::cout << "updated " << path_.string() << "\n";
      return;
    }

    const std::string output = body_of(*file, "output");
    const std::optional<std::string> expected = canonical_tokens(output, error);
    const std::optional<std::string> actual = canonical_tokens(outcome->output, error);
    ASSERT_TRUE(expected && actual) << path_.string() << ": " << error;
    EXPECT_EQ(*expected, *actual) << "output differs\n--- expected\n"
                                  << output << "--- actual\n"
                                  << outcome->output;
    if (const CaseSection* spans = file->find("spans")) {
      EXPECT_EQ(trimmed(spans->body), trimmed(outcome->spans)) << "spans differ";
    }
    EXPECT_EQ(trimmed(body_of(*file, "diagnostics")), trimmed(outcome->diagnostics))
        << "diagnostics differ";
    EXPECT_EQ(body_of(*file, "stderr"), outcome->stderr_text) << "stderr differs";
    // Equal tokens written another way still count: the committed text is what the update
    // mode writes, so that a rewrite shows only real changes.
    EXPECT_EQ(text, updated) << "ORVEK_UPDATE_CASES=1 would rewrite " << path_.string();
  }

 private:
  fs::path path_;
};

void register_cases(const fs::path& root) {
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".case") {
      paths.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order; sorting makes registration order the same on each
  // run.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    // The family is the directory relative to the root, so `<root>/f/n.case` becomes the test
    // `f.n`.
    const std::string family = path.parent_path().lexically_relative(root).generic_string();
    const std::string name = path.stem().string();
    // The factory runs later, inside `RUN_ALL_TESTS`, when `paths` is gone, so it captures its own
    // copy of the path. GoogleTest deletes the test it returns.
    testing::RegisterTest(family.c_str(), name.c_str(), nullptr, nullptr, path.string().c_str(), 1,
                          [path]() -> testing::Test* { return new CaseTest(path); });
  }
}

}  // namespace
}  // namespace orvek::cases

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Cases must be registered after GoogleTest is initialised and before the tests run.
  orvek::cases::register_cases(std::filesystem::path(ORVEK_SOURCE_DIR) / "tests" / "cases");
  return RUN_ALL_TESTS();
}
