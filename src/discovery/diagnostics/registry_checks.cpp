/*
 * Separates "not there" from "could not be read" for registry keys and DWORD values. Absence
 * becomes an ordinary result, false or an empty Optional, while other failures are thrown.
 */
#include "discovery/diagnostics/registry_checks.h"

#include "core/registry/registry_functions.h"
#include "discovery/common/error_makers.h"

namespace DedIzeriz {

bool HasRegistryKey(const Windows::RegistryKey& registry, const std::wstring& path) {
  Platform::LSTATUS result = 0;
  // The answer is taken from the status in result, because a plain yes or no could not tell a
  // missing key from an unreadable one.
  registry.KeyExists(path, 0, true, &result);
  if (result == 0) return true;
  if (result == Platform::Win32::ERROR_FILE_NOT_FOUND) return false;
  throw MakeFormattedWindowsError(COMMON_ERROR_LOCATION, kRegistryKeyUnreadable, static_cast<std::uint32_t>(result),
                                  L"Failed to read registry key '{0}'.", path);
}

Core::Optional<std::uint32_t> ReadOptionalDword(const DwordReader& reader, Platform::HKEY root,
                                                const std::wstring& path, const std::wstring& name) {
  std::uint32_t value = 0;
  const Common::Error error = reader(root, path, name, value);
  // A missing value also arrives as an error, so it has to be picked out before the general test
  // below.
  if (error.GetCode() == Common::kRegistryValueNotFound) return {};
  if (error.IsSet()) throw error;
  // A stored 0 comes back as an Optional holding 0, distinct from the empty one for a missing
  // value.
  return value;
}

Core::Optional<std::uint32_t> ReadOptionalDword(Platform::HKEY root, const std::wstring& path,
                                                const std::wstring& name) {
  // RegistryReadValue has more than one form; the lambda's parameter types select the DWORD one.
  return ReadOptionalDword(
      [](Platform::HKEY r, const std::wstring& p, const std::wstring& n, std::uint32_t& v) {
        return Common::RegistryReadValue(r, p, n, v);
      },
      root, path, name);
}

}  // namespace DedIzeriz
