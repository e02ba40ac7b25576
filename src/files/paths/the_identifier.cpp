/*
 * Keeps a name and its bytes in one counted allocation that identifiers share by pointer. Make
 * fills a new block or borrows the static empty one, Clone adds a reference, and the destructor
 * gives one back through Release, which frees an allocated block with its last reference. Once
 * Make has returned, only the count changes, so name and bytes can be read without a lock.
 */
#include "files/paths/the_identifier.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

// The name and the bytes follow the fixed fields in the same allocation.
struct the_identifier::Block {
  std::atomic<std::int32_t> references;
  const std::uint8_t* bytes;
  std::uint32_t byteCount;

  wchar_t* Name() noexcept { return reinterpret_cast<wchar_t*>(this + 1); }
};

namespace {

struct StaticEmptyBlock {
  // The count starts at 1 for a reference that no identifier gives back.
  the_identifier::Block block{{1}, nullptr, 0};
  wchar_t name[1] = {L'\0'};
};
// Name() looks directly behind the Block, so padding before `name` would make it read the wrong
// place.
static_assert(offsetof(StaticEmptyBlock, name) == sizeof(the_identifier::Block));

the_identifier::Block* EmptyBlock() noexcept {
  static StaticEmptyBlock empty;
  return &empty.block;
}

void Release(the_identifier::Block* block) noexcept {
  // The acquire-release order makes every other thread's use of the block happen before it is
  // freed.
  if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1 && block != EmptyBlock()) {
    block->~Block();
    std::free(block);
  }
}

}  // namespace

std::unique_ptr<the_identifier> the_identifier::Make(const wchar_t* name, const void* bytes, std::uint32_t count) {
  if (name == nullptr) name = L"";
  if (bytes == nullptr) count = 0;
  const std::size_t length = std::wcslen(name);
  Block* block;
  if (length == 0 && count == 0) {
    block = EmptyBlock();
    block->references.fetch_add(1, std::memory_order_relaxed);
  } else {
    // With the 2-byte wchar_t of Windows, "ab" and 3 bytes take the fixed fields, 6 bytes of text
    // with its terminator, and 3 more.
    void* memory = std::malloc(sizeof(Block) + (length + 1) * sizeof(wchar_t) + count);
    if (memory == nullptr) return nullptr;
    block = new (memory) Block{{1}, nullptr, count};
    std::wmemcpy(block->Name(), name, length + 1);
    if (count != 0) {
      auto* copy = reinterpret_cast<std::uint8_t*>(block->Name() + length + 1);
      std::memcpy(copy, bytes, count);
      block->bytes = copy;
    }
  }
  auto identifier = std::unique_ptr<the_identifier>(new (std::nothrow) the_identifier(block));
  // No identifier exists to give the reference back, so it is returned here.
  if (!identifier) Release(block);
  return identifier;
}

the_identifier::~the_identifier() { Release(block_); }

std::unique_ptr<file_identifier> the_identifier::Clone() const {
  block_->references.fetch_add(1, std::memory_order_relaxed);
  auto* clone = new (std::nothrow) the_identifier(block_);
  // This object still holds its own reference, so the count cannot reach 0 here and nothing has to
  // be freed.
  if (clone == nullptr) block_->references.fetch_sub(1, std::memory_order_relaxed);
  return std::unique_ptr<file_identifier>(clone);
}

const wchar_t* the_identifier::Name() const noexcept { return block_->Name(); }
const std::uint8_t* the_identifier::Bytes() const noexcept { return block_->bytes; }
std::uint32_t the_identifier::ByteCount() const noexcept { return block_->byteCount; }

const the_identifier* the_identifier::From(const file_identifier* identifier) noexcept {
  return dynamic_cast<const the_identifier*>(identifier);
}
