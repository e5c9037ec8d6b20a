// orvek-expand end to end: the built tool run on fixture files, with the fake macro library
// (fixed behaviour) and with the real one (the derive entry's union rejection).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Relies on ORVEK_SOURCE_DIR being a string literal, which the compiler joins with the one after
// it.
const std::string kFixtures = ORVEK_SOURCE_DIR "/tests/unit/host/fixtures";

// A file that cannot be opened reads as empty text, so a missing expectation file looks like an
// expectation of no output.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// The status stays -1 when there is no normal exit, a value that no exit code can equal.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs orvek-expand in the fixture directory with `arguments` (and `environment` in front).
ToolRun run_expand(const std::string& arguments, const std::string& environment = "") {
  // CTest runs the tests of this file in parallel: each gets files of its own.
  const std::string stem = testing::TempDir() + "orvek_expand_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string out = stem + ".out";
  const std::string err = stem + ".err";
  // Changing into the fixture directory lets tests name files relatively, so the expected messages
  // do not contain the checkout's location. An assignment in `environment` applies to this one
  // command, and the quotes keep paths with spaces whole.
  const std::string command = "cd '" + kFixtures + "' && " + environment + " '" +
                              ORVEK_EXPAND_PATH + "' " + arguments + " >'" + out + "' 2>'" + err +
                              "'";
  // system() returns a wait status, not an exit code, so it has to be unpacked with the macros
  // below. It also waits for the command, so the output files are complete when they are read.
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(out), read_text(err)};
}

TEST(OrvekExpand, ExpandsEveryUseThroughTheLibrary) {
  // The run ends with status 1 and still writes its expansion, so both streams are compared in
  // full. Status 2 is what the unusable arguments below produce.
  const ToolRun run =
      run_expand(std::string("--lib '") + ORVEK_FAKE_MACROS_PATH + "' fake_input.rs");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, read_text(kFixtures + "/fake_input.stdout"));
  EXPECT_EQ(run.err, read_text(kFixtures + "/fake_input.stderr"));
}

TEST(OrvekExpand, TakesTheLibraryFromTheEnvironment) {
  // No --lib is given, so the variable is the only place that names the fake library.
  const ToolRun run =
      run_expand("fake_input.rs", std::string("ORVEK_MACROS_LIB='") + ORVEK_FAKE_MACROS_PATH + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, read_text(kFixtures + "/fake_input.stdout"));
}

TEST(OrvekExpand, ReportsTheRealLibrarysUnionRejection) {
  // Neither an option nor a variable is passed, so the tool falls back on its own choice of
  // library. The child inherits the environment, so ORVEK_MACROS_LIB should be unset where the
  // tests run.
  const ToolRun run = run_expand("union_input.rs");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, read_text(kFixtures + "/union_input.stdout"));
  EXPECT_EQ(run.err, read_text(kFixtures + "/union_input.stderr"));
}

TEST(OrvekExpand, RejectsUnusableArguments) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  // Each message is only the start of what the tool prints, since the rest, such as the reason a
  // file cannot be read, depends on the system.
  for (const Case& c : {Case{"", "orvek-expand: no file given\nusage: orvek-expand"},
                        Case{"--verbose a.rs", "orvek-expand: unknown option --verbose\n"},
                        Case{"a.rs b.rs", "orvek-expand: more than one file given\n"},
                        Case{"--lib", "orvek-expand: --lib needs a path\n"},
                        Case{"missing.rs", "orvek-expand: cannot read missing.rs: "},
                        Case{"--lib /nonexistent.so union_input.rs",
                             "orvek-expand: cannot load the macro library: /nonexistent.so"}}) {
    // All the cases share one test name and thus one pair of output files, which the shell
    // truncates on each run; they must run one after another.
    const ToolRun run = run_expand(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_TRUE(run.out.empty()) << c.arguments;
    // With 0 as the last position to try, rfind() can match only at the beginning, so this tests
    // for a prefix.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << c.arguments << "\n" << run.err;
  }
}

}  // namespace
