// The readable form of an expansion: the token text formatted by rustfmt, as the common
// expansion viewers show it.
#pragma once

#include <cstdio>
#include <memory>

namespace orvek::expand {

// A file closed as it goes out of scope, such as the temporary file `write_formatted` reads.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

enum class Formatting { Formatted, NoRustfmt, Rejected };

// Writes the Rust source in `source` (a file open for reading and writing) to `out`, formatted
// by the `rustfmt` found on PATH; as it is when there is no rustfmt or rustfmt rejects it.
Formatting write_formatted(std::FILE* source, std::FILE* out);

}  // namespace orvek::expand
