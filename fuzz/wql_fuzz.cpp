// Parses outside text (UTF-8) as a WQL query of the subset and evaluates a
// parsed condition against one instance holding each kind of value.

#include "platform/linux/services/wmi_query.h"
#include "platform/machine/machine_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Platform::WbemValue;
  const auto query = Platform::WmiQuery::Parse(
      Platform::Utf8ToUtf16Units(std::string_view(reinterpret_cast<const char*>(data), size)));
  if (!query) return 0;
  if (query->className.empty()) std::abort();
  if (query->where == nullptr) return 0;
  static const Platform::WbemProperties instance = {
      {L"Name", WbemValue::OfText(L"msiserver")}, {L"ProcessId", WbemValue::OfNumber(-42)},
      {L"Started", WbemValue::OfBool(true)},      {L"Caption", WbemValue::OfNull()},
      {L"Empty", WbemValue{}}};
  (void)Platform::WmiQuery::Matches(*query->where, instance);
  return 0;
}
