#pragma once

// The largest document of the installation files the installer reads
// ("resource.xml", its translations, the web-setup document, a saved
// configuration). Real ones are a few tens of KiB; the bound keeps an outside
// file from costing unbounded time and memory (a parsed document takes about
// ten times its size). A longer one fails with Xml::ErrorCode::kDocumentTooLarge.

#include <cstddef>

namespace EnterpriseInstaller {

inline constexpr std::size_t kMaxInstallationDocumentBytes = std::size_t{16} << 20;

}  // namespace EnterpriseInstaller
