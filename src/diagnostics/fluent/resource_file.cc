// Finding and reading a resource file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/tokens/unicode.h"
#include "src/diagnostics/fluent/fluent_internal.h"

namespace orvek::detail {
namespace {

// An operating system error as the compiler's users see it: "No such file or directory (os
// error 2)".
std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

// Closes the file when reading is done, however it ends.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// Returns an absolute path unchanged and otherwise joins it to the directory of the source file
// that holds `ident_span`: `locales/en.ftl` named in `/src/typeck/lib.rs` gives
// `/src/typeck/locales/en.ftl`. If that file or its path is unknown, the directory stays empty and
// the relative path is left to the process's working directory.
std::string resolve_resource_path(const MacroCall& call, SourceSpan ident_span,
                                  const std::string& relative_path) {
  const std::filesystem::path relative(relative_path);
  if (relative.is_absolute()) return relative_path;
  std::filesystem::path directory;
  if (const std::optional<SourceFileId> file = call.span_source_file(ident_span)) {
    if (const std::optional<std::string> path = call.source_file_path(*file)) {
      directory = std::filesystem::path(*path).parent_path();
    }
  }
  return (directory / relative).string();
}

ResourceFile read_resource_file(const std::string& path) {
  ResourceFile file;
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    file.failure = ResourceFile::Failure::Open;
    file.error = os_error_text(errno);
    return file;
  }
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the call before any data arrived, so the read is repeated.
      if (errno == EINTR) continue;
      file.failure = ResourceFile::Failure::Read;
      // The text is built before `return` runs the descriptor's destructor, whose `close` could
      // change `errno`.
      file.error = os_error_text(errno);
      return file;
    }
    file.text.append(buffer, static_cast<std::size_t>(got));
  }
  // A result equal to the size means that no invalid byte was found. Bad encoding counts as a read
  // failure, though `text` stays filled.
  if (find_invalid_utf8(file.text) != file.text.size()) {
    file.failure = ResourceFile::Failure::Read;
    file.error = "stream did not contain valid UTF-8";
  }
  return file;
}

}  // namespace orvek::detail
