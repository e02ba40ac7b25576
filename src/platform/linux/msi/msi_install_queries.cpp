// Questions about installed products, answered from the machine's records.
#include <algorithm>
#include <filesystem>

#include "platform/files/drive_map.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/linux/msi/engine/records.h"
#include "platform/linux/msi/msi_handles.h"
#include "platform/msi/msi_install.h"

namespace Platform {

using MsiEngine::InstalledProduct;

namespace {

// A braced GUID has 38 characters, plus the terminator.
constexpr std::uint32_t kGuidBuffer = 39;

// Packing serves as the syntax check; the packed form is thrown away. Null is refused before it
// gets that far.
bool ValidGuid(const wchar_t* text) {
  std::wstring packed;
  return text != nullptr && MsiEngine::PackGuid(text, packed);
}

// The public functions using this take no buffer length, so their callers must supply room for 39
// characters. Longer text is cut to 38 and answered with ERROR_MORE_DATA.
std::uint32_t CopyCode(const std::wstring& code, wchar_t* buffer) {
  std::uint32_t length = kGuidBuffer;
  return MsiInternal::CopyText(code, buffer, &length);
}

// ERROR_INVALID_PARAMETER, ERROR_UNKNOWN_PRODUCT or ERROR_SUCCESS.
std::uint32_t LoadProduct(const wchar_t* code, InstalledProduct& product) {
  // This check must come first, as it also keeps a null code away from UpperAscii.
  if (!ValidGuid(code)) return Win32::ERROR_INVALID_PARAMETER;
  return MsiEngine::ReadProduct(UpperAscii(code), product) ? Win32::ERROR_SUCCESS
                                                                      : Win32::ERROR_UNKNOWN_PRODUCT;
}

// Answers unreadable when the records cannot be read (or memory runs out):
// never as if the product were not there.
template <class T, class F>
T FromRecords(T unreadable, F&& query) noexcept {
  // The enclosing function is noexcept, so an exception not derived from std::exception would end
  // the process.
  try {
    return query();
  } catch (const std::exception&) {
    return unreadable;
  }
}

}  // namespace

// The list is read afresh for each index, so a product added or removed between two calls can
// shift the positions. Callers count up from 0 until ERROR_NO_MORE_ITEMS.
std::uint32_t MsiEnumProducts(std::uint32_t index, wchar_t* productCode) {
  if (productCode == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  return FromRecords(Win32::ERROR_BAD_CONFIGURATION, [&] {
    std::vector<std::wstring> products = MsiEngine::InstalledProducts();
    if (index >= products.size()) return Win32::ERROR_NO_MORE_ITEMS;
    return CopyCode(products[index], productCode);
  });
}

std::uint32_t MsiEnumRelatedProducts(const wchar_t* upgradeCode, std::uint32_t reserved, std::uint32_t index,
                                     wchar_t* productCode) {
  if (!ValidGuid(upgradeCode) || reserved != 0 || productCode == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  return FromRecords(Win32::ERROR_BAD_CONFIGURATION, [&] {
    std::vector<std::wstring> products = MsiEngine::RelatedProducts(UpperAscii(upgradeCode));
    if (index >= products.size()) return Win32::ERROR_NO_MORE_ITEMS;
    return CopyCode(products[index], productCode);
  });
}

// A bad or unknown product code is reported before the index is looked at. The parent is optional
// and goes through the same 39-character copy as the feature name.
std::uint32_t MsiEnumFeatures(const wchar_t* product, std::uint32_t index, wchar_t* feature, wchar_t* parent) {
  if (feature == nullptr) return Win32::ERROR_INVALID_PARAMETER;
  return FromRecords(Win32::ERROR_BAD_CONFIGURATION, [&] {
    InstalledProduct installed;
    if (std::uint32_t code = LoadProduct(product, installed); code != Win32::ERROR_SUCCESS) return code;
    if (index >= installed.features.size()) return Win32::ERROR_NO_MORE_ITEMS;
    const MsiEngine::InstalledFeature& found = installed.features[index];
    std::uint32_t code = CopyCode(found.name, feature);
    // The parent buffer is left untouched when the feature name did not fit.
    if (code == Win32::ERROR_SUCCESS && parent != nullptr) code = CopyCode(found.parent, parent);
    return code;
  });
}

// Keeps three failures apart: a malformed code gives INVALIDARG, a well-formed code without a
// record UNKNOWN, and unreadable records BADCONFIG.
INSTALLSTATE MsiQueryProductState(const wchar_t* product) {
  return FromRecords(Win32::INSTALLSTATE_BADCONFIG, [&] {
    InstalledProduct installed;
    std::uint32_t code = LoadProduct(product, installed);
    if (code == Win32::ERROR_INVALID_PARAMETER) return Win32::INSTALLSTATE_INVALIDARG;
    return code == Win32::ERROR_SUCCESS ? Win32::INSTALLSTATE_DEFAULT : Win32::INSTALLSTATE_UNKNOWN;
  });
}

INSTALLSTATE MsiQueryFeatureState(const wchar_t* product, const wchar_t* feature) {
  if (feature == nullptr) return Win32::INSTALLSTATE_INVALIDARG;
  return FromRecords(Win32::INSTALLSTATE_BADCONFIG, [&] {
    InstalledProduct installed;
    std::uint32_t code = LoadProduct(product, installed);
    if (code == Win32::ERROR_INVALID_PARAMETER) return Win32::INSTALLSTATE_INVALIDARG;
    // An unknown product and an unknown feature of a known product both end as a null pointer, and
    // so both answer UNKNOWN.
    const MsiEngine::InstalledFeature* found =
        code == Win32::ERROR_SUCCESS ? installed.FindFeature(feature) : nullptr;
    if (found == nullptr) return Win32::INSTALLSTATE_UNKNOWN;
    return found->local ? Win32::INSTALLSTATE_LOCAL : Win32::INSTALLSTATE_ABSENT;
  });
}

// Combines the recorded key path with a look at the disk: the path is handed out even when nothing
// exists there, and only the state, LOCAL or ABSENT, tells the two apart.
INSTALLSTATE MsiGetComponentPath(const wchar_t* product, const wchar_t* component, wchar_t* buffer,
                                 std::uint32_t* length) {
  if (!ValidGuid(product) || !ValidGuid(component) || (buffer != nullptr && length == nullptr)) {
    return Win32::INSTALLSTATE_INVALIDARG;
  }
  return FromRecords(Win32::INSTALLSTATE_BADCONFIG, [&] {
    std::wstring keyPath;
    if (!MsiEngine::ReadComponentPath(UpperAscii(product), UpperAscii(component), keyPath)) {
      return Win32::INSTALLSTATE_UNKNOWN;
    }
    std::string host;
    std::error_code error;
    // The error_code overload does not throw on a file-system error; the path then counts as not
    // present. A key path that maps to no host path counts the same way.
    bool present = WindowsPathToHost(keyPath, host) && std::filesystem::exists(host, error);
    // A buffer that is too small outranks the presence result, so the caller learns the state only
    // after retrying with the length now stored.
    if (MsiInternal::CopyText(keyPath, buffer, length) == Win32::ERROR_MORE_DATA) return Win32::INSTALLSTATE_MOREDATA;
    return present ? Win32::INSTALLSTATE_LOCAL : Win32::INSTALLSTATE_ABSENT;
  });
}

// A buffer without a length is refused because its capacity would be unknown. The product must
// have a readable record before the property is looked up.
std::uint32_t MsiGetProductInfo(const wchar_t* product, const wchar_t* property, wchar_t* buffer,
                                std::uint32_t* length) {
  if (property == nullptr || (buffer != nullptr && length == nullptr)) return Win32::ERROR_INVALID_PARAMETER;
  return FromRecords(Win32::ERROR_BAD_CONFIGURATION, [&] {
    InstalledProduct installed;
    if (std::uint32_t code = LoadProduct(product, installed); code != Win32::ERROR_SUCCESS) return code;
    std::wstring value;
    if (!MsiEngine::ReadProductInfo(installed, property, value)) return Win32::ERROR_UNKNOWN_PROPERTY;
    return MsiInternal::CopyText(value, buffer, length);
  });
}

}  // namespace Platform
