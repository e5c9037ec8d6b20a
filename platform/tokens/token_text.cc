/*
 * Allocates and frees the single heap block that holds a long text's reference count, size and
 * bytes.
 */
#include "platform/tokens/token_text.h"

#include <new>

namespace orvek {

void TokenText::assign_shared(const char* data, std::size_t size) {
  void* memory = ::operator new(sizeof(SharedBlock) + size);
  auto* block = new (memory) SharedBlock{{1}, size};
  std::memcpy(block->bytes(), data, size);
  std::memcpy(bytes_, &block, sizeof block);
  bytes_[kTag] = kSharedTag;
}

void TokenText::release() noexcept {
  SharedBlock* block = shared_block();
  // Whoever drops the last reference frees the block; acquire-release ordering makes the other
  // owners' uses happen before that.
  if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block->~SharedBlock();
    ::operator delete(block);
  }
}

}  // namespace orvek
