/*
 * Follows a setting to a unit file, reads that file whole if its size is acceptable, and takes the
 * port from its first matching line.
 */
#include "agent/mms/mms_port.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "agent/mms/settings.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"
#include "platform/files/drive_map.h"

namespace MmsHelpers {
namespace {

constexpr std::uintmax_t kMaxUnitFileSize = 16384;

}  // namespace

std::uint32_t GetHttpServerPortNumber() {
  std::wstring unitFile;
  // The result can be ignored: a failed read leaves unitFile empty, which the next test catches.
  Settings::TryGetValue(kUnitFileSetting, unitFile);
  std::string host;
  if (unitFile.empty() || !Platform::WindowsPathToHost(unitFile, host)) return kDefaultPort;
  std::ifstream file(host, std::ios::binary);
  if (!file) return kDefaultPort;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 0) return kDefaultPort;
  if (size == 0 || static_cast<std::uintmax_t>(size) > kMaxUnitFileSize) {
    Logging::LogPrintf(Logging::CallerLocation::current(), Logging::WARNING, nullptr,
                       "mms.unit is too big - %lld, it is suspicious. Using default value: %u",
                       static_cast<long long>(size), kDefaultPort);
    return kDefaultPort;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  file.seekg(0);
  if (!file.read(text.data(), size)) return kDefaultPort;
  // The text ends at the first zero byte, so a port line behind one is not seen.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The prefix must open the line, in lower case. atoi skips blanks and stops at a trailing
    // carriage return, so "port: 8080" gives 8080.
    if (line.rfind("port:", 0) == 0) return static_cast<std::uint32_t>(std::atoi(line.c_str() + 5));
  }
  return kDefaultPort;
}

}  // namespace MmsHelpers
