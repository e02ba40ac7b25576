#pragma once

// Node memory and slot helpers shared by the error kinds.

#include "core/error/error.h"

#include <cstddef>
#include <cstdint>

namespace Common::detail {

// A zeroed block for a node, or null when out of memory. Freed with FreeErrorNode.
ErrorNode* AllocateErrorNode(std::size_t size) noexcept;
void FreeErrorNode(ErrorNode* node) noexcept;

// A copy of the first `bytes` bytes of the node with count 1 and no next node.
ErrorNode* CopyErrorNode(const ErrorNode* node, std::size_t bytes) noexcept;

// A new[] byte array, or null when out of memory.
std::uint8_t* AllocateErrorBytes(std::size_t size) noexcept;

// Makes `count` allocations of the error library fail on this thread, after
// `after` more succeed (count 0 ends it), so tests reach out-of-memory paths.
void FailErrorAllocationsForTesting(int count, int after = 0) noexcept;

// The out-of-memory node with one reference added.
Error OutOfMemoryError() noexcept;

// The text a text slot refers to: null, inline (offset below the node's
// size) or an address that outlives the node.
inline const void* ResolveTextSlot(const ErrorNode* node, std::uint64_t slot) noexcept {
  if (slot == 0) return nullptr;
  if (slot < node->size) return reinterpret_cast<const char*>(node) + slot;
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(slot));
}

// Position of `name` in a comma-separated list (exact match), or -1.
int FindParamName(const char* names, const char* name) noexcept;

}  // namespace Common::detail
