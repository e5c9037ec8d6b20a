// The text of an identifier or literal token.
//
// Tokens are copied far more often than they are made: every expansion copies a template's
// fixed tokens, and generated code repeats long path segments. So a text of up to 23 bytes
// lives inside the value, and a longer one in one immutable heap block that copies share:
// copying a text never allocates.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace orvek {

class TokenText {
 public:
  static constexpr std::size_t kInlineCapacity = 23;

  // Implicit, as texts are written where tokens are made.
  TokenText() noexcept { bytes_[kTag] = 0; }
  TokenText(std::string_view text) { assign(text.data(), text.size()); }
  TokenText(const char* text) : TokenText(std::string_view(text)) {}
  TokenText(const std::string& text) : TokenText(std::string_view(text)) {}

  // The `size` bytes at `data`, where at least `kInlineCapacity` bytes can be read: a short
  // text is copied with one fixed-length copy, which saves a call per token in the lexer.
  [[nodiscard]] static TokenText from_padded(const char* data, std::size_t size) {
    if (size > kInlineCapacity) return TokenText(std::string_view(data, size));
    TokenText text;
    std::memcpy(text.bytes_, data, kInlineCapacity);
    text.bytes_[kTag] = static_cast<unsigned char>(size);
    return text;
  }

  TokenText(const TokenText& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    if (shared()) shared_block()->references.fetch_add(1, std::memory_order_relaxed);
  }
  TokenText(TokenText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[kTag] = 0;
  }
  TokenText& operator=(const TokenText& other) noexcept {
    if (this != &other) {
      TokenText copy(other);
      swap(copy);
    }
    return *this;
  }
  TokenText& operator=(TokenText&& other) noexcept {
    TokenText taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~TokenText() {
    if (shared()) release();
  }

  [[nodiscard]] std::string_view view() const noexcept {
    if (!shared()) return {reinterpret_cast<const char*>(bytes_), bytes_[kTag]};
    const SharedBlock* block = shared_block();
    return {block->bytes(), block->size};
  }
  operator std::string_view() const noexcept { return view(); }
  [[nodiscard]] std::string str() const { return std::string(view()); }
  [[nodiscard]] std::size_t size() const noexcept { return view().size(); }
  [[nodiscard]] bool empty() const noexcept { return size() == 0; }
  [[nodiscard]] char operator[](std::size_t i) const noexcept { return view()[i]; }

  template <class T>
  requires std::convertible_to<const T&, std::string_view>
  friend bool operator==(const TokenText& text, const T& other) noexcept {
    return text.view() == std::string_view(other);
  }
  friend std::string operator+(std::string left, const TokenText& right) {
    left += right.view();
    return left;
  }
  friend std::string operator+(const TokenText& left, std::string_view right) {
    std::string text(left.view());
    text += right;
    return text;
  }

 private:
  struct SharedBlock {
    std::atomic<std::uint32_t> references;
    std::size_t size;
    [[nodiscard]] const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
    [[nodiscard]] char* bytes() { return reinterpret_cast<char*>(this + 1); }
  };

  // The last byte holds the inline length, or `kSharedTag` when the first bytes hold the
  // block's address.
  static constexpr std::size_t kTag = kInlineCapacity;
  static constexpr unsigned char kSharedTag = 0xFF;

  [[nodiscard]] bool shared() const noexcept { return bytes_[kTag] == kSharedTag; }
  [[nodiscard]] SharedBlock* shared_block() const noexcept {
    SharedBlock* block = nullptr;
    std::memcpy(&block, bytes_, sizeof block);
    return block;
  }
  void swap(TokenText& other) noexcept {
    unsigned char bytes[sizeof bytes_];
    std::memcpy(bytes, bytes_, sizeof bytes_);
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::memcpy(other.bytes_, bytes, sizeof bytes_);
  }
  void assign(const char* data, std::size_t size) {
    if (size <= kInlineCapacity) {
      if (size != 0) std::memcpy(bytes_, data, size);
      bytes_[kTag] = static_cast<unsigned char>(size);
    } else {
      assign_shared(data, size);
    }
  }
  void assign_shared(const char* data, std::size_t size);
  void release() noexcept;

  alignas(SharedBlock*) unsigned char bytes_[kInlineCapacity + 1];
};
static_assert(sizeof(TokenText) == 24);

}  // namespace orvek
