// Reads the file to expand: only a regular file, so that a directory, a FIFO or a device such
// as /dev/zero is refused at once instead of blocking or being read without end.
#pragma once

#include <optional>
#include <string>

namespace orvek::expand {

// The text of the regular file at `path`, or nothing with `problem` saying why.
[[nodiscard]] std::optional<std::string> read_source_file(const std::string& path,
                                                          std::string& problem);

}  // namespace orvek::expand
