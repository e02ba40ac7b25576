#pragma once

// A name table: the name of each value of one kind enumeration, in a fixed
// order, and the name a value without an entry gets. Tables are small (at
// most a few hundred entries) and read-only, so a linear scan answers.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace VirtualWareRaw {

struct KindNameEntry {
  std::int32_t value;
  std::wstring_view name;
};

struct KindNameTable {
  std::span<const KindNameEntry> entries;
  KindNameEntry defaultEntry;

  // The name of the first entry with that value, else the default's name.
  std::wstring NameOf(std::int32_t value) const {
    for (const KindNameEntry& entry : entries) {
      if (entry.value == value) return std::wstring(entry.name);
    }
    return std::wstring(defaultEntry.name);
  }
};

}  // namespace VirtualWareRaw
