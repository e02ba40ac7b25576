/*
 * Finds one named text or multi-text in a property list such as ClusterNetInterfaceControl builds.
 * Find walks the entries through a PropertyReader until the name matches, the zero syntax ends the
 * list or the bytes run out. The two public functions differ only in the syntax they ask for.
 */
#include <string_view>

#include "platform/cluster/cluster.h"
#include "platform/system/last_error.h"
#include "platform/registry/registry_data.h"

namespace Platform {
namespace {

constexpr std::uint32_t kErrorInvalidData = 13;
constexpr std::uint32_t kSyntaxText = 1;
constexpr std::uint32_t kSyntaxTexts = 2;

// Reads the list entry by entry; every length is checked against what is left.
class PropertyReader {
 public:
  PropertyReader(const std::uint8_t* list, std::uint32_t size)
      : data_(reinterpret_cast<const char*>(list), list == nullptr ? 0 : size) {}

  bool Number(std::uint32_t& value) {
    // The position never passes the end, so this subtraction cannot wrap below zero.
    if (data_.size() - position_ < 4) return false;
    value = static_cast<std::uint32_t>(RegDataToNumber(data_.substr(position_, 4), 4));
    position_ += 4;
    return true;
  }
  bool Bytes(std::size_t count, std::string_view& bytes) {
    if (data_.size() - position_ < count) return false;
    bytes = data_.substr(position_, count);
    position_ += count;
    return true;
  }

 private:
  std::string_view data_;
  std::size_t position_ = 0;
};

// The first entry with the name decides: if its syntax differs, the search ends with invalid data.
// Value is written only on success.
std::uint32_t Find(const std::uint8_t* list, std::uint32_t size, const wchar_t* name, std::uint32_t syntax,
                   std::wstring& value) {
  if (name == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  PropertyReader reader(list, size);
  for (;;) {
    std::uint32_t entrySyntax = 0;
    if (!reader.Number(entrySyntax)) return kErrorInvalidData;
    if (entrySyntax == 0) return Win32::ERROR_FILE_NOT_FOUND;
    std::uint32_t nameUnits = 0;
    std::string_view nameBytes;
    std::uint32_t valueSize = 0;
    std::string_view valueBytes;
    // Order matters, as each read starts where the last one ended. A zero name length is refused
    // because even an empty name has its NUL, which the check of the last character below relies
    // on.
    if (!reader.Number(nameUnits) || nameUnits == 0 || nameUnits > 0x7FFFFFFF / 2 ||
        !reader.Bytes(std::size_t{nameUnits} * 2, nameBytes) || !reader.Number(valueSize) ||
        !reader.Bytes(valueSize, valueBytes)) {
      return kErrorInvalidData;
    }
    std::wstring entryName = RegDataToUnits(nameBytes);
    if (entryName.back() != L'\0') return kErrorInvalidData;
    entryName.pop_back();
    // The comparison is exact, case included. The entry's value has already been read past, so the
    // next round starts at the next entry.
    if (entryName != name) continue;
    if (entrySyntax != syntax) return kErrorInvalidData;
    value = RegDataToUnits(valueBytes);
    // A single text stops at its NUL; a multi-text keeps its separators.
    if (syntax == kSyntaxText) value = value.substr(0, value.find(L'\0'));
    return 0;
  }
}

}  // namespace

std::uint32_t ResUtilFindSzProperty(const std::uint8_t* list, std::uint32_t size, const wchar_t* name,
                                    std::wstring& value) {
  return Find(list, size, name, kSyntaxText, value);
}

std::uint32_t ResUtilFindMultiSzProperty(const std::uint8_t* list, std::uint32_t size, const wchar_t* name,
                                         std::wstring& value) {
  return Find(list, size, name, kSyntaxTexts, value);
}

}  // namespace Platform
