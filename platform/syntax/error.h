// Syntax errors and parse results.
#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/tokens/tokens.h"

namespace orvek {

struct SyntaxMessage {
  std::string text;
  SourceSpan start;
  SourceSpan end;
};

// One or more messages with spans. Never empty.
class SyntaxError {
 public:
  SyntaxError(std::string text, SourceSpan span) : SyntaxError(std::move(text), span, span) {}
  SyntaxError(std::string text, SourceSpan start, SourceSpan end) {
    messages_.push_back({std::move(text), start, end});
  }

  [[nodiscard]] const std::vector<SyntaxMessage>& messages() const { return messages_; }

 private:
  std::vector<SyntaxMessage> messages_;
};

// A message at one span.
[[nodiscard]] inline SyntaxError new_syntax_error(std::string text, SourceSpan span) {
  return SyntaxError(std::move(text), span);
}

// For each message, in order, `compile_error ! { "text" }`: the identifier and `!` at the
// message's start span, the brace group and its string literal at its end span.
[[nodiscard]] TokenSeq syntax_error_to_tokens(const SyntaxError& error);

// The value of a step (a parse, a derive's check or generation) or the error that stopped it.
// Must be looked at. `E` is the failure type; anything that converts to it (a `SyntaxError`
// into a derive's failure) converts into the result too.
template <class T, class E = SyntaxError>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit
  template <class U,
            class = std::enable_if_t<!std::is_same_v<std::decay_t<U>, E> &&
                                     !std::is_convertible_v<U, T> && std::is_convertible_v<U, E>>>
  Result(U&& error)  // NOLINT: implicit
      : state_(std::in_place_index<1>, E(std::forward<U>(error))) {}

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  [[nodiscard]] const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  [[nodiscard]] T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  [[nodiscard]] const E& error() const& {
    assert(!ok());
    return std::get<1>(state_);
  }
  [[nodiscard]] E&& error() && {
    assert(!ok());
    return std::get<1>(std::move(state_));
  }

 private:
  std::variant<T, E> state_;
};

// A step that yields nothing but may fail.
struct Unit {};
using Status = Result<Unit>;

// Early return of a failed step from a function returning any `Result<U>`:
//   ORVEK_TRY(auto name, parse_ident(reader));
#define ORVEK_TRY_CONCAT_(a, b) a##b
#define ORVEK_TRY_NAME_(line) ORVEK_TRY_CONCAT_(orvek_try_result_, line)
#define ORVEK_TRY(decl, expr)                                                               \
  auto ORVEK_TRY_NAME_(__LINE__) = (expr);                                                  \
  if (!ORVEK_TRY_NAME_(__LINE__).ok()) return std::move(ORVEK_TRY_NAME_(__LINE__)).error(); \
  decl = std::move(ORVEK_TRY_NAME_(__LINE__)).value()

// Early return of a failed step whose value is not needed:
//   ORVEK_RETURN_IF_ERROR(body.expect_punct("="));
#define ORVEK_RETURN_IF_ERROR(expr)                         \
  do {                                                      \
    if (auto orvek_status_ = (expr); !orvek_status_.ok()) { \
      return std::move(orvek_status_).error();              \
    }                                                       \
  } while (false)

}  // namespace orvek
