#include "platform/threading/thread_local_slots.h"

#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/linux/threading/thread_local_slots_exit.h"

namespace Platform {
namespace {

constexpr std::uint32_t kSlotCount = 1088;
// Rounds of clean-ups at thread end: a clean-up may store new values.
constexpr int kCleanupRounds = 4;

// A slot's stamp: its allocation generation shifted left once, bit 0 set while
// allocated. A thread's value counts only while it carries the current stamp,
// so TlsFree clears the slot in every thread without touching them.
struct Slot {
  std::atomic<std::uint64_t> Stamp{0};
  std::atomic<TlsCleanup> Cleanup{nullptr};
};

struct SlotTable {
  std::mutex Lock;  // serialises Alloc and Free
  std::array<Slot, kSlotCount> Slots;
};

// Leaked: threads may end during and after static destruction.
SlotTable& Table() noexcept {
  static SlotTable* table = new SlotTable;
  return *table;
}

struct Value {
  std::uint64_t Stamp = 0;
  void* Data = nullptr;
};

// Runs the clean-ups of a thread the layer did not start when it ends.
struct ThreadValues {
  std::vector<Value> Values;
  ~ThreadValues() { Detail::RunTlsCleanups(); }
};
thread_local ThreadValues tValues;

bool IsAllocated(std::uint64_t stamp) noexcept { return (stamp & 1) != 0; }

// The slot's current stamp, or 0 (ERROR_INVALID_PARAMETER) when it is free.
std::uint64_t StampOf(std::uint32_t index) noexcept {
  if (index < kSlotCount) {
    const auto stamp = Table().Slots[index].Stamp.load(std::memory_order_acquire);
    if (IsAllocated(stamp)) return stamp;
  }
  SetLastError(Win32::ERROR_INVALID_PARAMETER);
  return 0;
}

}  // namespace

std::uint32_t TlsAlloc() noexcept {
  auto& table = Table();
  std::lock_guard lock(table.Lock);
  for (std::uint32_t index = 0; index < kSlotCount; ++index) {
    auto& slot = table.Slots[index];
    const auto stamp = slot.Stamp.load(std::memory_order_relaxed);
    if (IsAllocated(stamp)) continue;
    slot.Cleanup.store(nullptr);
    slot.Stamp.store(((stamp >> 1) + 1) << 1 | 1, std::memory_order_release);
    return index;
  }
  SetLastError(Win32::ERROR_NO_MORE_ITEMS);
  return Win32::TLS_OUT_OF_INDEXES;
}

bool TlsFree(std::uint32_t index) noexcept {
  auto& table = Table();
  std::lock_guard lock(table.Lock);
  const auto stamp = StampOf(index);
  if (stamp == 0) return false;
  table.Slots[index].Cleanup.store(nullptr);
  table.Slots[index].Stamp.store(stamp & ~std::uint64_t{1}, std::memory_order_release);
  return true;
}

void* TlsGetValue(std::uint32_t index) noexcept {
  const auto stamp = StampOf(index);
  if (stamp == 0) return nullptr;
  SetLastError(Win32::ERROR_SUCCESS);
  const auto& values = tValues.Values;
  if (index >= values.size() || values[index].Stamp != stamp) return nullptr;
  return values[index].Data;
}

bool TlsSetValue(std::uint32_t index, void* value) noexcept {
  const auto stamp = StampOf(index);
  if (stamp == 0) return false;
  auto& values = tValues.Values;
  if (index >= values.size()) {
    if (!value) return true;
    try {
      values.resize(index + 1);
    } catch (const std::bad_alloc&) {
      SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
  }
  values[index] = Value{stamp, value};
  return true;
}

bool TlsSetCleanup(std::uint32_t index, TlsCleanup cleanup) noexcept {
  auto& table = Table();
  std::lock_guard lock(table.Lock);
  if (StampOf(index) == 0) return false;
  table.Slots[index].Cleanup.store(cleanup);
  return true;
}

namespace Detail {

void RunTlsCleanups() noexcept {
  auto& table = Table();
  auto& values = tValues.Values;
  for (int round = 0; round < kCleanupRounds; ++round) {
    bool called = false;
    // Index-based: a clean-up may grow the vector.
    for (std::size_t index = 0; index < values.size(); ++index) {
      auto& slot = table.Slots[index];
      if (!values[index].Data || values[index].Stamp != slot.Stamp.load(std::memory_order_acquire)) continue;
      const auto cleanup = slot.Cleanup.load();
      if (!cleanup) continue;
      void* data = values[index].Data;
      values[index].Data = nullptr;
      cleanup(data);
      called = true;
    }
    if (!called) return;
  }
}

}  // namespace Detail
}  // namespace Platform
