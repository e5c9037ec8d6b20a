// Finding and reading a resource file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/tokens/unicode.h"
#include "src/diagnostics/fluent/internal.h"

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

constexpr std::string_view kTooLarge =
    "the file is larger than 256 MiB, the limit for a Fluent resource";

// Why a file that opened is not one to read whole, or nothing when it is.
std::optional<std::string> unreadable_kind(const struct stat& status) {
  const auto not_regular = [](const char* kind) {
    return std::string(kind) + ", not a regular file";
  };
  switch (status.st_mode & S_IFMT) {
    case S_IFREG:
      if (static_cast<std::uint64_t>(status.st_size) <= kMaxResourceFileSize) return std::nullopt;
      return std::string(kTooLarge);
    case S_IFDIR:
      return os_error_text(EISDIR);
    case S_IFIFO:
      return not_regular("a FIFO");
    case S_IFCHR:
      return not_regular("a character device");
    case S_IFBLK:
      return not_regular("a block device");
    case S_IFSOCK:
      return not_regular("a socket");
    default:
      return not_regular("a special file");
  }
}

}  // namespace

ResourcePath resolve_resource_path(const MacroCall& call, SourceSpan ident_span,
                                   const std::string& relative_path) {
  const std::filesystem::path relative(relative_path);
  if (relative.is_absolute()) return {relative_path};
  if (const std::optional<SourceFileId> file = call.span_source_file(ident_span)) {
    if (const std::optional<std::string> path = call.source_file_path(*file)) {
      return {(std::filesystem::path(*path).parent_path() / relative).string()};
    }
  }
  std::filesystem::path directory;
  if (const std::optional<std::string> package = call.package_directory()) {
    directory = std::filesystem::path(*package) / "src";
  } else {
    std::error_code ignored;
    directory = std::filesystem::current_path(ignored);
  }
  return {(directory / relative).string(), true};
}

ResourceFile read_resource_file(const std::string& path) {
  ResourceFile file;
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    file.failure = ResourceFile::Failure::Open;
    file.error = os_error_text(errno);
    return file;
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    file.failure = ResourceFile::Failure::Read;
    file.error = os_error_text(errno);
    return file;
  }
  if (std::optional<std::string> why = unreadable_kind(status)) {
    file.failure = ResourceFile::Failure::Read;
    file.error = std::move(*why);
    return file;
  }
  file.text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      file.failure = ResourceFile::Failure::Read;
      file.error = os_error_text(errno);
      return file;
    }
    file.text.append(buffer, static_cast<std::size_t>(got));
    // A file that grows while it is read is held to the same limit.
    if (file.text.size() > kMaxResourceFileSize) {
      file.failure = ResourceFile::Failure::Read;
      file.error = kTooLarge;
      file.text.clear();
      return file;
    }
  }
  if (find_invalid_utf8(file.text) != file.text.size()) {
    file.failure = ResourceFile::Failure::Read;
    file.error = "stream did not contain valid UTF-8";
  }
  return file;
}

}  // namespace orvek::detail
