/*
 * Allocates, copies and frees error nodes, and looks names up in parameter lists. Both allocators
 * first ask ShouldFail, whose per-thread counters let a test force null results without touching
 * other threads.
 */
#include "core/error/error_node.h"

#include <cstring>
#include <new>

namespace Common::detail {
namespace {

thread_local int tSuccessesBeforeFailing = 0;
thread_local int tFailuresLeft = 0;

// With count 1 and after 2, two allocations succeed, the third fails and later ones succeed again.
bool ShouldFail() noexcept {
  if (tFailuresLeft == 0) return false;
  if (tSuccessesBeforeFailing > 0) {
    --tSuccessesBeforeFailing;
    return false;
  }
  --tFailuresLeft;
  return true;
}

}  // namespace

ErrorNode* AllocateErrorNode(std::size_t size) noexcept {
  if (ShouldFail()) return nullptr;
  void* memory = ::operator new(size, std::nothrow);
  if (memory == nullptr) return nullptr;
  // Clears the slots behind the fixed fields too, which the constructor below does not reach.
  std::memset(memory, 0, size);
  return new (memory) ErrorNode{};
}

void FreeErrorNode(ErrorNode* node) noexcept {
  node->~ErrorNode();
  ::operator delete(node);
}

// `bytes` must be at least sizeof(ErrorNode), or the subtraction below wraps. The size field is
// copied as it stands, since a kind may keep something other than a length there.
ErrorNode* CopyErrorNode(const ErrorNode* node, std::size_t bytes) noexcept {
  ErrorNode* copy = AllocateErrorNode(bytes);
  if (copy == nullptr) return nullptr;
  copy->refCount.store(1, std::memory_order_relaxed);
  copy->code = node->code;
  copy->next = nullptr;
  copy->type = node->type;
  copy->location = node->location;
  copy->size = node->size;
  std::memcpy(copy->Slots(), node->Slots(), bytes - sizeof(ErrorNode));
  return copy;
}

std::uint8_t* AllocateErrorBytes(std::size_t size) noexcept {
  if (ShouldFail()) return nullptr;
  return new (std::nothrow) std::uint8_t[size];
}

void FailErrorAllocationsForTesting(int count, int after) noexcept {
  tFailuresLeft = count;
  tSuccessesBeforeFailing = after;
}

Error OutOfMemoryError() noexcept {
  ErrorNode* node = Error::GetOutOfMemoryNode();
  node->refCount.fetch_add(1, std::memory_order_relaxed);
  return Error::Adopt(node);
}

int FindParamName(const char* names, const char* name) noexcept {
  if (names == nullptr || name == nullptr) return -1;
  std::size_t length = std::strlen(name);
  int index = 0;
  for (const char* p = names;; ++index) {
    const char* comma = std::strchr(p, ',');
    std::size_t partLength = comma != nullptr ? static_cast<std::size_t>(comma - p) : std::strlen(p);
    // Comparing lengths first keeps "pa" from matching "path". In "path,$module", "$module" gives
    // 1.
    if (partLength == length && std::memcmp(p, name, length) == 0) return index;
    if (comma == nullptr) return -1;
    p = comma + 1;
  }
}

}  // namespace Common::detail
