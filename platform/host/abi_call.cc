#include "platform/host/abi_call.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/wire.h"

namespace orvek {
namespace {

static_assert(static_cast<std::uint32_t>(DiagnosticLevel::Error) == ORVEK_LEVEL_ERROR &&
              static_cast<std::uint32_t>(DiagnosticLevel::Warning) == ORVEK_LEVEL_WARNING &&
              static_cast<std::uint32_t>(DiagnosticLevel::Note) == ORVEK_LEVEL_NOTE &&
              static_cast<std::uint32_t>(DiagnosticLevel::Help) == ORVEK_LEVEL_HELP);
// The layout that bridge/src/abi.rs mirrors, and asserts too, on 64-bit targets.
static_assert(sizeof(OrvekSpan) == 8 && offsetof(OrvekSpan, end) == 4);
static_assert(sizeof(void*) != 8 ||
              (sizeof(OrvekDiagnosticPart) == 40 && offsetof(OrvekDiagnosticPart, depth) == 4 &&
               offsetof(OrvekDiagnosticPart, message) == 8 &&
               offsetof(OrvekDiagnosticPart, message_len) == 16 &&
               offsetof(OrvekDiagnosticPart, spans) == 24 &&
               offsetof(OrvekDiagnosticPart, span_count) == 32));
static_assert(sizeof(void*) != 8 ||
              (sizeof(OrvekHost) == 64 && offsetof(OrvekHost, reserved) == 4 &&
               offsetof(OrvekHost, context) == 8 && offsetof(OrvekHost, call_site) == 16 &&
               offsetof(OrvekHost, emit_diagnostic) == 24 &&
               offsetof(OrvekHost, span_source_file) == 32 &&
               offsetof(OrvekHost, source_file_path) == 40 &&
               offsetof(OrvekHost, write_stderr) == 48 &&
               offsetof(OrvekHost, package_directory) == 56));
static_assert(sizeof(void*) != 8 || (sizeof(OrvekBuffer) == 24 && offsetof(OrvekBuffer, len) == 8 &&
                                     offsetof(OrvekBuffer, release) == 16));
static_assert(sizeof(void*) != 8 || (sizeof(OrvekMacroDeclaration) == 32 &&
                                     offsetof(OrvekMacroDeclaration, attribute_count) == 4 &&
                                     offsetof(OrvekMacroDeclaration, name) == 8 &&
                                     offsetof(OrvekMacroDeclaration, attributes) == 16 &&
                                     offsetof(OrvekMacroDeclaration, entry) == 24));
static_assert(sizeof(void*) != 8 || (sizeof(OrvekMacroDeclarationTable) == 24 &&
                                     offsetof(OrvekMacroDeclarationTable, wire_version) == 4 &&
                                     offsetof(OrvekMacroDeclarationTable, count) == 8 &&
                                     offsetof(OrvekMacroDeclarationTable, declarations) == 16));

OrvekSpan to_abi(SourceSpan span) {
  return {span.start, span.end};
}
SourceSpan from_abi(OrvekSpan span) {
  return {span.start, span.end};
}

// With length 0 the pointer is not used, so it may be null. Otherwise the view borrows the bytes
// and copies nothing.
std::string_view text_of(const std::uint8_t* data, std::uint64_t len) {
  return len == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), len);
}

// ----- library side ------------------------------------------------------------------------

void release_buffer(std::uint8_t* data, std::uint64_t) {
  // Pairs with the malloc in `fill_output`; handing this function over with the bytes means the
  // host needs no knowledge of the library's allocator.
  std::free(data);
}

std::uint32_t fill_output(OrvekBuffer* output, const void* data, std::size_t len,
                          std::uint32_t status) {
  // malloc(0) may return null, so an empty result still asks for one byte while `len` stays 0.
  output->data = static_cast<std::uint8_t*>(std::malloc(len == 0 ? 1 : len));
  output->len = output->data == nullptr ? 0 : len;
  output->release = release_buffer;
  if (output->data != nullptr && len != 0) std::memcpy(output->data, data, len);
  return status;
}

std::uint32_t fail_output(OrvekBuffer* output, std::string_view message) {
  return fill_output(output, message.data(), message.size(), ORVEK_CALL_FAILED);
}

// A diagnostic tree in the flat form of `OrvekDiagnosticPart`s.
class FlatDiagnostic {
 public:
  // The parts point into `diagnostic` for their message text, so it must outlive this object.
  explicit FlatDiagnostic(const CompilerDiagnostic& diagnostic) {
    add(diagnostic, 0);
    // The span arrays are filled in only now that `spans_` no longer grows.
    std::size_t next = 0;
    // Visits the parts in the order in which `add` appended their spans, so a running offset finds
    // each slice: span counts 2, 0, 1 give offset 0, null and offset 2.
    for (OrvekDiagnosticPart& part : parts_) {
      part.spans = part.span_count == 0 ? nullptr : spans_.data() + next;
      next += part.span_count;
    }
  }

  [[nodiscard]] const std::vector<OrvekDiagnosticPart>& parts() const { return parts_; }

 private:
  void add(const CompilerDiagnostic& diagnostic, std::uint32_t depth) {
    parts_.push_back({static_cast<std::uint32_t>(diagnostic.level), depth,
                      reinterpret_cast<const std::uint8_t*>(diagnostic.message.data()),
                      diagnostic.message.size(), nullptr, diagnostic.spans.size()});
    for (SourceSpan span : diagnostic.spans) spans_.push_back(to_abi(span));
    for (const CompilerDiagnostic& child : diagnostic.children) add(child, depth + 1);
  }

  std::vector<OrvekDiagnosticPart> parts_;
  std::vector<OrvekSpan> spans_;
};

// The `MacroCall` that a macro running behind an entry point sees.
class AbiMacroCall final : public MacroCall {
 public:
  explicit AbiMacroCall(const OrvekHost& host) : host_(host) {}

  [[nodiscard]] SourceSpan call_site() const override { return from_abi(host_.call_site); }

  // The flat arrays are local and gone on return, so the host has to copy whatever it keeps during
  // the callback.
  void emit_diagnostic(const CompilerDiagnostic& diagnostic) override {
    const FlatDiagnostic flat(diagnostic);
    host_.emit_diagnostic(host_.context, flat.parts().data(), flat.parts().size());
  }

  [[nodiscard]] std::optional<SourceFileId> span_source_file(SourceSpan span) const override {
    std::uint32_t file = 0;
    if (host_.span_source_file(host_.context, to_abi(span), &file) == 0) return std::nullopt;
    return SourceFileId{file};
  }

  [[nodiscard]] std::optional<std::string> source_file_path(SourceFileId file) const override {
    const std::uint8_t* path = nullptr;
    std::uint64_t len = 0;
    if (host_.source_file_path(host_.context, file.index, &path, &len) == 0) return std::nullopt;
    return std::string(text_of(path, len));
  }

  [[nodiscard]] std::optional<std::string> package_directory() const override {
    const std::uint8_t* path = nullptr;
    std::uint64_t len = 0;
    if (host_.package_directory(host_.context, &path, &len) == 0) return std::nullopt;
    return std::string(text_of(path, len));
  }

  void print_to_stderr(std::string_view text) override {
    host_.write_stderr(host_.context, reinterpret_cast<const std::uint8_t*>(text.data()),
                       text.size());
  }

 private:
  const OrvekHost& host_;
};

// ----- host side ---------------------------------------------------------------------------

// The host context behind an `OrvekHost`: the `MacroCall` that answers, and the paths handed
// out during the call (they must outlive it).
struct HostContext {
  MacroCall& call;
  std::deque<std::string> paths;
};

HostContext& context_of(void* context) {
  return *static_cast<HostContext*>(context);
}

DiagnosticLevel level_from_abi(std::uint32_t level) {
  // A level above the highest known one, such as 4, becomes an error instead of an enum value
  // without a name.
  return level <= ORVEK_LEVEL_HELP ? static_cast<DiagnosticLevel>(level) : DiagnosticLevel::Error;
}

// Rebuilds the tree of a flat diagnostic. A part deeper than one below its predecessor is
// taken as that predecessor's child.
CompilerDiagnostic unflatten(const OrvekDiagnosticPart* parts, std::uint64_t count) {
  CompilerDiagnostic root;
  std::vector<CompilerDiagnostic*> path;  // path[d]: the latest diagnostic at depth d
  for (std::uint64_t i = 0; i < count; ++i) {
    const OrvekDiagnosticPart& part = parts[i];
    CompilerDiagnostic* target = &root;
    if (i > 0) {
      // Part 0 is already in `path`, so the upper bound is at least 1. Depths 0, 1, 2, 1 make the
      // last part a second child of the root; depths 0, 5 put the second part at depth 1, and a
      // later part with depth 0 is raised to 1 as well.
      const std::size_t depth = std::clamp<std::size_t>(part.depth, 1, path.size());
      // After the cut the last entry is the parent. The dropped pointers are the ones that can go
      // stale when emplace_back moves the parent's earlier children; the ancestors stay in place.
      path.resize(depth);
      target = &path.back()->children.emplace_back();
    }
    target->level = level_from_abi(part.level);
    target->message = std::string(text_of(part.message, part.message_len));
    for (std::uint64_t s = 0; s < part.span_count; ++s) {
      target->spans.push_back(from_abi(part.spans[s]));
    }
    path.push_back(target);
  }
  return root;
}

// The callbacks run inside the library's call; nothing may be thrown back through it.
void host_emit_diagnostic(void* context, const OrvekDiagnosticPart* parts, std::uint64_t count) {
  // Without parts there is no diagnostic, yet `unflatten` would still return an empty error.
  if (count == 0) return;
  try {
    context_of(context).call.emit_diagnostic(unflatten(parts, count));
  } catch (...) {
  }
}

std::uint32_t host_span_source_file(void* context, OrvekSpan span, std::uint32_t* file) {
  try {
    const std::optional<SourceFileId> id =
        context_of(context).call.span_source_file(from_abi(span));
    if (!id) return 0;
    *file = id->index;
    return 1;
  } catch (...) {
    return 0;
  }
}

// Keeps `found` for the rest of the call and hands it out; 0 when there is none.
std::uint32_t hand_out_path(HostContext& host, std::optional<std::string> found,
                            const std::uint8_t** path, std::uint64_t* path_len) {
  if (!found) return 0;
  const std::string& kept = host.paths.emplace_back(std::move(*found));
  *path = reinterpret_cast<const std::uint8_t*>(kept.data());
  *path_len = kept.size();
  return 1;
}

std::uint32_t host_source_file_path(void* context, std::uint32_t file, const std::uint8_t** path,
                                    std::uint64_t* path_len) {
  try {
    HostContext& host = context_of(context);
    return hand_out_path(host, host.call.source_file_path(SourceFileId{file}), path, path_len);
  } catch (...) {
    return 0;
  }
}

std::uint32_t host_package_directory(void* context, const std::uint8_t** path,
                                     std::uint64_t* path_len) {
  try {
    HostContext& host = context_of(context);
    return hand_out_path(host, host.call.package_directory(), path, path_len);
  } catch (...) {
    return 0;
  }
}

void host_write_stderr(void* context, const std::uint8_t* text, std::uint64_t len) {
  try {
    context_of(context).call.print_to_stderr(text_of(text, len));
  } catch (...) {
  }
}

// Hands the library's buffer back to it when the host is done with it.
class OutputBuffer {
 public:
  OutputBuffer() = default;
  // A copy would release the same buffer twice.
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() {
    // `release` is still null if the entry was not reached or left the buffer unfilled; then there
    // is nothing to give back.
    if (buffer_.release != nullptr) buffer_.release(buffer_.data, buffer_.len);
  }

  [[nodiscard]] OrvekBuffer* get() { return &buffer_; }
  [[nodiscard]] std::span<const std::uint8_t> bytes() const {
    if (buffer_.data == nullptr) return {};
    return {buffer_.data, static_cast<std::size_t>(buffer_.len)};
  }

 private:
  OrvekBuffer buffer_{nullptr, 0, nullptr};
};

}  // namespace

std::uint32_t serve_abi_call(MacroEntry entry, const OrvekHost* host, const std::uint8_t* input,
                             std::uint64_t input_len, OrvekBuffer* output) noexcept {
  try {
    if (host->abi_version != ORVEK_ABI_VERSION) {
      return fail_output(output, "the host speaks interface version " +
                                     std::to_string(host->abi_version) + ", the library " +
                                     std::to_string(ORVEK_ABI_VERSION));
    }
    DecodedTokens decoded =
        decode_token_stream({input, input == nullptr ? 0 : static_cast<std::size_t>(input_len)});
    if (!decoded.ok()) return fail_output(output, "invalid macro input: " + decoded.error);
    AbiMacroCall call(*host);
    GuardedResult result =
        run_guarded(entry, call, into_compiler_stream(std::move(decoded.tokens)));
    if (result.failed) return fail_output(output, result.failure_message);
    const std::vector<std::uint8_t> bytes =
        encode_output_stream(result.output.tokens, call.call_site());
    return fill_output(output, bytes.data(), bytes.size(), ORVEK_CALL_OK);
  } catch (...) {
    // Out of memory while encoding: report without allocating.
    *output = OrvekBuffer{nullptr, 0, release_buffer};
    return ORVEK_CALL_FAILED;
  }
}

const OrvekMacroDeclaration* find_declaration(const OrvekMacroDeclarationTable& table,
                                              std::string_view name) {
  // Compares characters, not pointers, because one side is a string_view. If a name occurs twice,
  // the first declaration wins.
  for (std::uint64_t i = 0; i < table.count; ++i) {
    if (table.declarations[i].name == name) return &table.declarations[i];
  }
  return nullptr;
}

GuardedResult call_abi_entry(const OrvekMacroDeclaration& declaration, MacroCall& call,
                             const TokenSeq& input) {
  HostContext context{call, {}};
  const OrvekHost host{ORVEK_ABI_VERSION,
                       0,
                       &context,
                       to_abi(call.call_site()),
                       host_emit_diagnostic,
                       host_span_source_file,
                       host_source_file_path,
                       host_write_stderr,
                       host_package_directory};
  const std::vector<std::uint8_t> bytes = encode_token_stream(input);
  OutputBuffer output;
  const std::uint32_t status = declaration.entry(&host, bytes.data(), bytes.size(), output.get());

  GuardedResult result;
  if (status == ORVEK_CALL_OK) {
    DecodedTokens decoded = decode_output_stream(output.bytes(), call.call_site());
    if (decoded.ok()) {
      result.output = into_compiler_stream(std::move(decoded.tokens));
      return result;
    }
    result.failure_message = "the macro library returned an invalid stream: " + decoded.error;
  } else if (status == ORVEK_CALL_FAILED) {
    const std::span<const std::uint8_t> message = output.bytes();
    result.failure_message = std::string(text_of(message.data(), message.size()));
  } else {
    result.failure_message =
        "the macro library returned the unknown status " + std::to_string(status);
  }
  result.failed = true;
  return result;
}

}  // namespace orvek
