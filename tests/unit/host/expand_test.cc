// orvek-expand end to end: the built tool run on fixture files, with the fake macro library
// (fixed behaviour) and with the real one (the derive entry's union rejection).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A directory of the test's own under the temporary directory.
std::string own_directory() {
  const std::string path = testing::TempDir() + "orvek_expand_dir_" +
                           testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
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
  const ToolRun run =
      run_expand(std::string("--lib '") + ORVEK_FAKE_MACROS_PATH + "' --token-text fake_input.rs");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, read_text(kFixtures + "/fake_input.stdout"));
  EXPECT_EQ(run.err, read_text(kFixtures + "/fake_input.stderr"));
}

TEST(OrvekExpand, TakesTheLibraryFromTheEnvironment) {
  const ToolRun run =
      run_expand("--token-text fake_input.rs",
                 std::string("ORVEK_MACROS_LIB='") + ORVEK_FAKE_MACROS_PATH + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, read_text(kFixtures + "/fake_input.stdout"));
}

TEST(OrvekExpand, ReportsTheRealLibrarysUnionRejection) {
  const ToolRun run = run_expand("--token-text union_input.rs");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, read_text(kFixtures + "/union_input.stdout"));
  EXPECT_EQ(run.err, read_text(kFixtures + "/union_input.stderr"));
}

TEST(OrvekExpand, RejectsUnusableArguments) {
  const std::string fifo = own_directory() + "/input.rs";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* arguments;
    const char* message;
  };
  for (const Case& c : {Case{"", "orvek-expand: no file given\nusage: orvek-expand"},
                        Case{"--verbose a.rs", "orvek-expand: unknown option --verbose\n"},
                        Case{"a.rs b.rs", "orvek-expand: more than one file given\n"},
                        Case{"--lib", "orvek-expand: --lib needs a path\n"},
                        Case{"missing.rs", "orvek-expand: cannot read missing.rs: "},
                        // Refused at once, where reading would block or never end.
                        Case{".", "orvek-expand: cannot read .: Is a directory\n"},
                        Case{"/dev/zero", "orvek-expand: cannot read /dev/zero: not a regular file\n"},
                        Case{fifo.c_str(), "orvek-expand: cannot read "},
                        Case{"--lib /nonexistent.so union_input.rs",
                             "orvek-expand: cannot load the macro library: /nonexistent.so"}}) {
    const ToolRun run = run_expand(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_TRUE(run.out.empty()) << c.arguments;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << c.arguments << "\n" << run.err;
  }
}

TEST(OrvekExpand, PrintsItsUsageOnRequest) {
  for (const char* option : {"--help", "-h", "--help union_input.rs"}) {
    const ToolRun run = run_expand(option);
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_EQ(run.out.rfind("usage: orvek-expand [--lib PATH] [--token-text] FILE.rs\n", 0), 0u)
        << option;
    EXPECT_NE(run.out.find("--token-text"), std::string::npos) << option;
    EXPECT_EQ(run.err, "") << option;
  }
}

// Without --token-text the output goes through the rustfmt on PATH, and stays token text when
// there is none or it fails.
TEST(OrvekExpand, FormatsTheOutputThroughRustfmt) {
  const std::string bin = own_directory();
  const std::string token_text = read_text(kFixtures + "/union_input.stdout");
  const std::string rejected_note =
      "orvek-expand: rustfmt could not format the expansion; it is printed as token text\n";
  struct Case {
    const char* rustfmt;  // the script on PATH, or null for none
    std::string out;
    std::string err_tail;
  };
  for (const Case& c :
       {Case{"echo '// formatted'; /bin/cat", "// formatted\n" + token_text, "|\n\n"},
        Case{"/bin/cat >/dev/null; echo partial; exit 1", token_text, rejected_note},
        Case{nullptr, token_text, "|\n\n"}}) {
    std::filesystem::remove(bin + "/rustfmt");
    if (c.rustfmt != nullptr) {
      write_text(bin + "/rustfmt", std::string("#!/bin/sh\n") + c.rustfmt + "\n");
      std::filesystem::permissions(bin + "/rustfmt", std::filesystem::perms::owner_all);
    }
    const ToolRun run = run_expand("union_input.rs", "PATH='" + bin + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out) << c.out;
    EXPECT_TRUE(run.err.ends_with(c.err_tail)) << run.err;
  }
}

TEST(OrvekExpand, FormatsWithTheRealRustfmtWhenThereIsOne) {
  if (std::system("command -v rustfmt >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no rustfmt on PATH";
  }
  const ToolRun run = run_expand("union_input.rs");
  EXPECT_EQ(run.out,
            "#[derive(Clone)]\nunion U {\n    a: u32,\n}\n"
            "compile_error! { \"unexpected unsupported untagged union\" }\n");
}

// Memory that runs out is reported, not an abort.
TEST(OrvekExpand, ReportsMemoryThatRunsOut) {
  if (ORVEK_SANITIZED) GTEST_SKIP() << "a sanitized tool needs more address space than the limit";
  const std::string input = own_directory() + "/large.rs";
  std::string text;
  for (int i = 0; i < 800000; ++i) text += "fn f() {}\n";
  write_text(input, text);
  const ToolRun run = run_expand("--token-text '" + input + "'", "ulimit -v 60000;");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.ends_with("orvek-expand: out of memory\n")) << run.err;
}

}  // namespace
