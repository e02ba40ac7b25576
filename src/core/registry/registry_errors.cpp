/*
 * Builds registry errors from a code and a localized catalog text, with or without the key path
 * and the name as parameters.
 */
#include "core/registry/registry_errors.h"

#include "core/i18n/catalog.h"
#include "core/error/error_kind.h"

namespace Common {
namespace {

constexpr ErrorKind kPathNameKind{true, "WWW", "path,name,$module"};

}  // namespace

Error MakeRegistryError(ErrorLocation location, std::uint32_t code, MessageKey text,
                        const std::wstring& path, const std::wstring& name) noexcept {
  // Path goes before name, the order in which kPathNameKind lists them.
  return kPathNameKind.Make(location, code, {GetLocalizedString(text), path.c_str(), name.c_str()});
}

Error MakeRegistryTextError(ErrorLocation location, std::uint32_t code, MessageKey text) noexcept {
  return Error(location, code, GetLocalizedString(text));
}

}  // namespace Common
