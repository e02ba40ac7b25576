/*
 * Keeps one process-wide function pointer through which the resource archive is fetched on each
 * request, so nothing is cached here.
 */
#include "core/fileobj/module_zip_access.h"

#include "core/i18n/localized_catalog.h"

#include <atomic>

namespace Common {

namespace {

std::atomic<ModuleZipProvider> gProvider{nullptr};

}  // namespace

void SetModuleZipProvider(ModuleZipProvider provider) noexcept {
  // Stored before the catalog is enabled, so code that reacts to the enabling already finds the
  // provider.
  gProvider.store(provider, std::memory_order_release);
  if (provider != nullptr) EnableLocalizedCatalog();
}

ResourceArchive* GetModuleZipArchive() noexcept {
  const ModuleZipProvider provider = gProvider.load(std::memory_order_acquire);
  return provider != nullptr ? provider() : nullptr;
}

}  // namespace Common

std::unique_ptr<std::uint8_t[]> ReadModuleZipEntry(const char* name, std::uint32_t* size) {
  return Common::ReadResourceEntry(Common::GetModuleZipArchive(), name, nullptr, size);
}
