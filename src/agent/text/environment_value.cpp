/*
 * Reads environment variables as UTF-8 text, asking for the size first and copying second; the
 * flag test reuses that reader and counts an absent variable as off.
 */
#include "agent/text/environment_value.h"

#include <cstdlib>
#include <vector>

#include "core/strings/text_conversion.h"
#include "platform/machine/environment.h"

namespace Tlv {

std::optional<std::string> ReadEnvironmentValue(const wchar_t* name) {
  // The size with the NUL, or 0 when the variable does not exist.
  const std::uint32_t needed = Platform::GetEnvironmentVariable(name, nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> buffer(needed, L'\0');
  const std::uint32_t length = Platform::GetEnvironmentVariable(name, buffer.data(), needed);
  // A complete copy reports its length without the NUL: for "yes" needed is 4 and length is 3.
  if (length >= needed) return std::nullopt;  // changed meanwhile
  return Common::WideToUtf8String(std::wstring(buffer.data(), length));
}

bool EnvironmentFlagSet(const wchar_t* name) {
  const std::optional<std::string> value = ReadEnvironmentValue(name);
  return value && std::atoi(value->c_str()) != 0;
}

}  // namespace Tlv
