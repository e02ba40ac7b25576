#include "net/socket/port_number.h"

namespace Network {

std::optional<std::uint16_t> ParsePortNumber(std::wstring_view text) {
  if (text.empty()) return std::nullopt;
  std::uint32_t number = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(c - L'0');
    // Stopping here keeps any number of digits from overflowing.
    if (number > 65535) return std::nullopt;
  }
  if (number == 0) return std::nullopt;
  return static_cast<std::uint16_t>(number);
}

}  // namespace Network
