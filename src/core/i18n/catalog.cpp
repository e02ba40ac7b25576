#include "core/i18n/catalog.h"

#include "platform/system/last_error.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

namespace Common::detail {
extern const unsigned char kBuiltinCatalog[];
extern const std::uint32_t kBuiltinCatalogSize;
}  // namespace Common::detail

namespace Common {
namespace {

std::uint32_t ReadU32(const unsigned char* p) noexcept {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The texts region seen as UTF-16 units, once for each byte parity: texts may
// start at odd offsets, and a text's units are then read from that parity.
struct TextRegion {
  const unsigned char* data;
  std::size_t begin;  // first byte after the slot table
  std::size_t end;    // size of the block

  std::size_t UnitCount(unsigned parity) const noexcept {
    return end - begin > parity ? (end - begin - parity) / 2 : 0;
  }
  std::uint16_t Unit(unsigned parity, std::size_t index) const noexcept {
    const unsigned char* p = data + begin + parity + 2 * index;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
  }
  // One past the last zero unit of a parity (0 when there is none): a text
  // starting below it has its terminator inside the block.
  std::size_t TerminatedLimit(unsigned parity) const noexcept {
    for (std::size_t i = UnitCount(parity); i > 0; --i) {
      if (Unit(parity, i - 1) == 0) return i;
    }
    return 0;
  }
};

// Where the text of each slot lies: parity and unit index in the region.
// False when a slot points outside the texts or at an unterminated text.
bool LocateSlots(const unsigned char* data, std::size_t size, std::uint32_t slotCount,
                 TextRegion& region, bool& needsOdd) noexcept {
  if (size < 8 || size > UINT32_MAX || ReadU32(data) != size || ReadU32(data + 4) != kMessageSetId) {
    return false;
  }
  std::size_t tableEnd = 8 + std::size_t{4} * slotCount;
  if (tableEnd > size) return false;
  region = TextRegion{data, tableEnd, size};
  std::size_t limits[2] = {region.TerminatedLimit(0), region.TerminatedLimit(1)};
  needsOdd = false;
  for (std::uint32_t i = 0; i < slotCount; ++i) {
    std::size_t slotPos = 8 + std::size_t{4} * i;
    std::size_t target = slotPos + ReadU32(data + slotPos);
    if (target < tableEnd || target >= size) return false;
    unsigned parity = (target - tableEnd) % 2;
    std::size_t unit = (target - tableEnd) / 2;
    if (unit >= limits[parity]) return false;
    needsOdd = needsOdd || parity == 1;
  }
  return true;
}

// One allocation: this header, the slot pointers, then the widened units of
// the even parity and, when a slot needs it, the odd one.
struct CatalogBlock {
  CatalogBlock* next;
  MessageCatalog catalog;
};

// Every catalog ever made, so none is freed or reported as leaked.
std::atomic<CatalogBlock*> gAllCatalogs{nullptr};

const MessageCatalog* BuildCatalog(const void* data, std::size_t size) noexcept {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t slotCount = Msg::kCount;
  TextRegion region{};
  bool needsOdd = false;
  if (!LocateSlots(bytes, size, slotCount, region, needsOdd)) return nullptr;

  std::size_t evenUnits = region.UnitCount(0);
  std::size_t oddUnits = needsOdd ? region.UnitCount(1) : 0;
  std::size_t bytesNeeded = sizeof(CatalogBlock) + sizeof(const wchar_t*) * slotCount +
                            sizeof(wchar_t) * (evenUnits + oddUnits);
  void* memory = ::operator new(bytesNeeded, std::nothrow);
  if (memory == nullptr) return nullptr;

  auto* block = new (memory) CatalogBlock{};
  auto* slots = reinterpret_cast<const wchar_t**>(block + 1);
  auto* units = reinterpret_cast<wchar_t*>(slots + slotCount);
  for (std::size_t i = 0; i < evenUnits; ++i) units[i] = region.Unit(0, i);
  for (std::size_t i = 0; i < oddUnits; ++i) units[evenUnits + i] = region.Unit(1, i);
  for (std::uint32_t i = 0; i < slotCount; ++i) {
    std::size_t slotPos = 8 + std::size_t{4} * i;
    std::size_t relative = slotPos + ReadU32(bytes + slotPos) - region.begin;
    slots[i] = relative % 2 == 0 ? units + relative / 2 : units + evenUnits + relative / 2;
  }
  block->catalog = MessageCatalog{units, units + evenUnits + oddUnits, slots, slotCount};

  block->next = gAllCatalogs.load(std::memory_order_relaxed);
  while (!gAllCatalogs.compare_exchange_weak(block->next, block, std::memory_order_acq_rel)) {
  }
  return &block->catalog;
}

std::atomic<const MessageCatalog*> gCurrent{nullptr};
std::atomic<CatalogLoadHook> gPendingHook{nullptr};

void RunPendingHook() noexcept {
  CatalogLoadHook hook = gPendingHook.exchange(nullptr, std::memory_order_acq_rel);
  if (hook == nullptr) return;
  std::uint32_t lastError = Platform::GetLastError();
  try {
    hook();
  } catch (...) {
    // A failed load leaves the current catalog in place.
  }
  Platform::SetLastError(lastError);
}

}  // namespace

const MessageCatalog& GetBuiltinCatalog() noexcept {
  static const MessageCatalog* const builtin = [] {
    const MessageCatalog* catalog = BuildCatalog(detail::kBuiltinCatalog, detail::kBuiltinCatalogSize);
    // Without the built-in texts the program cannot say anything.
    if (catalog == nullptr) std::abort();
    return catalog;
  }();
  return *builtin;
}

const MessageCatalog& GetCurrentCatalog() noexcept {
  const MessageCatalog* current = gCurrent.load(std::memory_order_acquire);
  return current != nullptr ? *current : GetBuiltinCatalog();
}

void SetCurrentCatalog(const MessageCatalog& catalog) noexcept {
  gCurrent.store(&catalog, std::memory_order_release);
}

const wchar_t* GetLocalizedString(MessageKey key) noexcept {
  if (gPendingHook.load(std::memory_order_acquire) != nullptr) RunPendingHook();
  return GetCurrentCatalog().Text(key);
}

bool IsCatalogText(const void* address) noexcept { return GetCurrentCatalog().Contains(address); }

bool IsValidCatalog(const void* data, std::size_t size, std::uint32_t slotCount) noexcept {
  if (data == nullptr) return false;
  TextRegion region{};
  bool needsOdd = false;
  return LocateSlots(static_cast<const unsigned char*>(data), size, slotCount, region, needsOdd);
}

const MessageCatalog* LoadCatalog(const void* data, std::size_t size) noexcept {
  return data != nullptr ? BuildCatalog(data, size) : nullptr;
}

bool ReadCatalogText(const void* data, std::size_t size, MessageKey key, std::wstring& text) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  TextRegion region{};
  bool needsOdd = false;
  if (key < 8 || key >= 8 + std::size_t{4} * Msg::kCount || key % 4 != 0) return false;
  if (data == nullptr || !LocateSlots(bytes, size, Msg::kCount, region, needsOdd)) return false;
  std::size_t relative = key + ReadU32(bytes + key) - region.begin;
  unsigned parity = relative % 2;
  std::wstring copy;
  for (std::size_t unit = relative / 2; region.Unit(parity, unit) != 0; ++unit) {
    copy.push_back(region.Unit(parity, unit));
  }
  text = std::move(copy);
  return true;
}

void SetCatalogLoadHook(CatalogLoadHook hook) noexcept {
  gPendingHook.store(hook, std::memory_order_release);
}

}  // namespace Common
