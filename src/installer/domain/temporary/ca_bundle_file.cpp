/*
 * Checks a CA bundle by reading it whole and looking for a PEM certificate header.
 */
#include "installer/domain/temporary/ca_bundle_file.h"

#include <fstream>
#include <iterator>

#include "core/strings/text_conversion.h"
#include "platform/files/drive_map.h"

namespace EnterpriseInstaller {

std::optional<std::string> UsableCaBundle(const std::string& caPath) {
  std::string host;
  // A path that cannot be mapped is taken to be a host path already.
  if (!Platform::WindowsPathToHost(Common::Utf8ToWString(caPath), host)) host = caPath;
  std::ifstream in(host, std::ios::binary);
  // A file that cannot be opened reads as empty text and so yields none.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.find("-----BEGIN CERTIFICATE-----") == std::string::npos) return std::nullopt;
  return host;
}

}  // namespace EnterpriseInstaller
