// Parses outside text (UTF-8) as the property command line of an
// installation. A parsed list must format and parse back to itself.

#include "platform/linux/msi/engine/command_line.h"
#include "platform/machine/machine_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Platform::MsiEngine::PropertyList;
  const std::wstring text =
      Platform::Utf8ToUtf16Units(std::string_view(reinterpret_cast<const char*>(data), size));
  PropertyList properties;
  if (!Platform::MsiEngine::ParseCommandLine(text, properties)) return 0;
  PropertyList again;
  if (!Platform::MsiEngine::ParseCommandLine(Platform::MsiEngine::FormatCommandLine(properties, {}), again) ||
      again != properties)
    std::abort();
  (void)Platform::MsiEngine::FormatCommandLine(properties, {L"PASSWORD"});
  return 0;
}
