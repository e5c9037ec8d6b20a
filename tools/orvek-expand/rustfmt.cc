#include "tools/orvek-expand/rustfmt.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace orvek::expand {
namespace {

void copy_file(std::FILE* from, std::FILE* to) {
  std::rewind(from);
  std::array<char, 64 * 1024> buffer{};
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), from)) > 0) {
    std::fwrite(buffer.data(), 1, got, to);
  }
}

// Runs rustfmt with standard input `in`, standard output `out` and no standard error (its
// account of a source it rejects would stand among the macros' diagnostics).
Formatting run_rustfmt(int in, int out) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return Formatting::Rejected;
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::array<char*, 4> arguments{const_cast<char*>("rustfmt"), const_cast<char*>("--edition"),
                                 const_cast<char*>("2021"), nullptr};
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, "rustfmt", &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return spawned == ENOENT ? Formatting::NoRustfmt : Formatting::Rejected;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return Formatting::Rejected;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Formatting::Formatted
                                                       : Formatting::Rejected;
}

}  // namespace

Formatting write_formatted(std::FILE* source, std::FILE* out) {
  // rustfmt reads from the start of `source`, which it shares with this process.
  const OwnedFile formatted(std::tmpfile());
  Formatting result = Formatting::Rejected;
  if (formatted && std::fflush(source) == 0 && std::fseek(source, 0, SEEK_SET) == 0) {
    result = run_rustfmt(fileno(source), fileno(formatted.get()));
  }
  copy_file(result == Formatting::Formatted ? formatted.get() : source, out);
  return result;
}

}  // namespace orvek::expand
