/* The C interface between the macro library (liborvek_macros.so) and a host that loads it.
 *
 * Plain C with fixed-width types, so that a host in another language can mirror it by hand
 * (a Rust mirror uses #[repr(C)] structs, u8/u32/u64 fields, raw pointers and
 * `unsafe extern "C" fn` pointers). Every pointer below is non-null unless said otherwise,
 * and every call happens on the host's thread; the library starts no threads.
 *
 * Finding the table. The library exports one data symbol,
 *     __orvek_proc_macro_decls_<HASH>__
 * where <HASH> is the crate hash: 16 lower-case hexadecimal digits that the build writes to
 * `orvek_macros.hash` beside the shared object (and to the generated header
 * `orvek_crate.h` for C++ hosts). The symbol is an `OrvekMacroDeclarationTable`. A host
 * checks `abi_version` and `wire_version` before calling anything.
 *
 * Calling a macro. The host serialises the input token stream (wire format below), fills an
 * `OrvekHost` for the call and calls the declaration's `entry`. During the call the library may
 * call back into the host through `OrvekHost`; when it returns, `output` holds either the
 * output token stream (status ORVEK_CALL_OK) or the macro's failure message as UTF-8 text
 * (status ORVEK_CALL_FAILED: the macro aborted, or the input was not a valid buffer). Either
 * way the host calls `output->release(output->data, output->len)` once when it is done with
 * the bytes. No C++ exception crosses the interface.
 *
 * Wire format of a token stream, version ORVEK_WIRE_VERSION (2). All integers little-endian.
 *
 *     buffer  = magic, u32 version, stream           (nothing may follow the stream)
 *     magic   = the four bytes 'O' 'V' 'K' 'T'       (0x4F 0x56 0x4B 0x54)
 *     stream  = u32 count, count * tree
 *     tree    = u8 tag, then by tag:
 *       0 group    u8 delimiter, span open, span close, stream
 *                    delimiter: 0 parentheses, 1 braces, 2 brackets, 3 invisible;
 *                    `open` and `close` are the spans of the two delimiters
 *       1 ident    u8 raw (0 or 1: written `r#text`), span, string text
 *                    text: the identifier without `r#`, not empty
 *       2 punct    u8 char, u8 join (0 alone, 1 joint to the next token), span
 *                    char: one of  = < > ! ~ + - * / % ^ & | @ . , ; : # $ ? '
 *       3 literal  u8 kind, span, string text, u32 suffix_start
 *                    kind: 0 integer, 1 float, 2 char, 3 byte, 4 string, 5 raw string,
 *                          6 byte string, 7 raw byte string, 8 C string, 9 raw C string;
 *                    text: the literal as written (prefix, quotes and suffix), not empty;
 *                    suffix_start: offset in text where the suffix (`u8`, `f64`) begins,
 *                          text length when there is none
 *       4 text     (output buffers only) the next run of the buffer's `runs`
 *     span    = u32 start, u32 end                   (two location handles, see OrvekSpan)
 *     string  = u32 byte length, that many bytes of UTF-8
 *
 * An output buffer (a macro's output, status ORVEK_CALL_OK) holds text runs:
 *
 *     output  = magic, u32 version, u32 runs length, runs, stream
 *     runs    = UTF-8 text (may be empty): each run in parentheses, in the order of the text
 *               trees that take them
 *
 * A host lexes `runs` once, as the compiler lexes source, every token spanned as the call site,
 * and each text tree stands for the tokens inside the next pair of parentheses. The library
 * puts in a run only call-site trees that lexing gives back unchanged: no invisible group, a
 * punctuation character joint only before another (or a lifetime's `'` before its
 * identifier). A text tree counts as one tree in `count`.
 *
 * Decoders reject, without reading out of bounds: a wrong magic or version, a buffer that
 * ends early or has bytes after the stream, an unknown tag, delimiter, join or kind, a
 * character not in the list, a raw flag other than 0 or 1, an empty or invalid UTF-8 string
 * where text is required, a suffix_start past the text, a text tree in an input buffer, runs
 * that do not lex as parenthesised runs, text trees and runs that do not pair up, and groups
 * nested deeper than ORVEK_WIRE_MAX_DEPTH.
 *
 * Struct sizes on 64-bit targets (checked when the library is built): OrvekSpan 8,
 * OrvekDiagnosticPart 40, OrvekHost 64, OrvekBuffer 24, OrvekMacroDeclaration 32,
 * OrvekMacroDeclarationTable 24 bytes; no padding other than what natural alignment implies.
 */
#ifndef ORVEK_PLATFORM_HOST_ABI_H_
#define ORVEK_PLATFORM_HOST_ABI_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ORVEK_ABI_VERSION 2u
#define ORVEK_WIRE_VERSION 2u
#define ORVEK_WIRE_MAX_DEPTH 2048u

/* OrvekMacroDeclaration.kind */
#define ORVEK_MACRO_DERIVE 0u
#define ORVEK_MACRO_FUNCTION_LIKE 1u

/* OrvekDiagnosticPart.level */
#define ORVEK_LEVEL_ERROR 0u
#define ORVEK_LEVEL_WARNING 1u
#define ORVEK_LEVEL_NOTE 2u
#define ORVEK_LEVEL_HELP 3u

/* Results of an entry point. */
#define ORVEK_CALL_OK 0u
#define ORVEK_CALL_FAILED 1u

/* A source span: two location handles that the host issued (start, end). A token's span has
 * start == end; the library joins spans as (first.start, last.end) and makes no handle of
 * its own. Handle 0 means "no location". */
typedef struct OrvekSpan {
  uint32_t start;
  uint32_t end;
} OrvekSpan;

/* One diagnostic, flattened: part 0 is the diagnostic itself (depth 0), the parts after it
 * are its children in pre-order, each with depth one more than its parent's. */
typedef struct OrvekDiagnosticPart {
  uint32_t level;         /* ORVEK_LEVEL_* */
  uint32_t depth;         /* 0 for the diagnostic, 1 for its children, ... */
  const uint8_t* message; /* UTF-8, message_len bytes, not NUL-terminated */
  uint64_t message_len;
  const OrvekSpan* spans; /* span_count spans; NULL when span_count is 0 */
  uint64_t span_count;
} OrvekDiagnosticPart;

/* What the host gives the library for one call. `context` is the host's own and is passed back
 * to every callback unchanged. Everything it points to stays valid until the entry returns. */
typedef struct OrvekHost {
  uint32_t abi_version; /* ORVEK_ABI_VERSION */
  uint32_t reserved;    /* 0 */
  void* context;
  OrvekSpan call_site; /* the span of the macro's invocation */

  /* Emits one diagnostic now; `count` >= 1 parts as described above. */
  void (*emit_diagnostic)(void* context, const OrvekDiagnosticPart* parts, uint64_t count);
  /* Stores in *file an index naming the source file that holds `span` and returns 1, or
   * returns 0 when the host knows no such file. */
  uint32_t (*span_source_file)(void* context, OrvekSpan span, uint32_t* file);
  /* Stores in *path and *path_len that file's path on disk (UTF-8, not NUL-terminated; the
   * bytes stay valid until the entry returns) and returns 1, or returns 0 without one. */
  uint32_t (*source_file_path)(void* context, uint32_t file, const uint8_t** path,
                               uint64_t* path_len);
  /* Writes text to the compiler's standard error stream. */
  void (*write_stderr)(void* context, const uint8_t* text, uint64_t len);
  /* Stores in *path and *path_len the directory of the package being compiled, the one that
   * holds its manifest (UTF-8, not NUL-terminated, valid until the entry returns), and returns
   * 1, or returns 0 when the host knows none. The library falls back to it for paths that are
   * relative to a span's source file when the host knows no source file for the span. */
  uint32_t (*package_directory)(void* context, const uint8_t** path, uint64_t* path_len);
} OrvekHost;

/* Bytes that the library allocated; the host hands them back to `release`. */
typedef struct OrvekBuffer {
  uint8_t* data; /* may be NULL when len is 0 */
  uint64_t len;
  void (*release)(uint8_t* data, uint64_t len);
} OrvekBuffer;

/* An entry point: `input` is a wire buffer of `input_len` bytes; `output` is filled in before
 * the function returns ORVEK_CALL_OK or ORVEK_CALL_FAILED. */
typedef uint32_t (*OrvekMacroEntry)(const OrvekHost* host, const uint8_t* input, uint64_t input_len,
                                    OrvekBuffer* output);

/* One macro of the table. */
typedef struct OrvekMacroDeclaration {
  uint32_t kind;                 /* ORVEK_MACRO_* */
  uint32_t attribute_count;      /* derives: registered inert attributes; 0 otherwise */
  const char* name;              /* NUL-terminated: the derive's trait name or the macro's name */
  const char* const* attributes; /* attribute_count NUL-terminated names; NULL when 0 */
  OrvekMacroEntry entry;
} OrvekMacroDeclaration;

/* The exported table: `count` declarations. Static data; nothing writes it. */
typedef struct OrvekMacroDeclarationTable {
  uint32_t abi_version;  /* ORVEK_ABI_VERSION */
  uint32_t wire_version; /* ORVEK_WIRE_VERSION */
  uint64_t count;
  const OrvekMacroDeclaration* declarations;
} OrvekMacroDeclarationTable;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ORVEK_PLATFORM_HOST_ABI_H_ */
