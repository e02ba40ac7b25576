/*
 * Derives the agent identifier by hashing the computer name, mixing in the time and drawing eight
 * 16-bit words from a seeded generator. The same name and time give the same text.
 */
#include "agent/direct/agent_id.h"

#include <chrono>
#include <cstdio>

#include "core/strings/text_conversion.h"
#include "platform/machine/system_info.h"

namespace Tlv {
namespace {

// The Windows C runtime's rand, so that a seed draws the same words there.
class RuntimeRand {
 public:
  explicit RuntimeRand(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    // Unsigned arithmetic wraps at 32 bits, as the sequence requires. Seed 1 gives state 2745024,
    // so the first draw is 41.
    state_ = state_ * 214013u + 2531011u;
    return (state_ >> 16) & 0x7FFFu;
  }

 private:
  std::uint32_t state_;
};

std::uint64_t Fnv1a64(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char byte : text) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string ComputerName() {
  // Room for 15 characters and the terminator.
  wchar_t buffer[16] = {};
  std::uint32_t size = 16;
  if (!Platform::GetComputerName(buffer, &size)) return "";
  return Common::WideToNarrow(std::wstring(buffer, size));
}

std::string GenerateAgentId(const std::string& computerName, std::uint64_t time100ns) {
  const std::uint64_t hash = Fnv1a64(computerName);
  // Both hash halves and the low 32 bits of the time make up the seed.
  RuntimeRand random(static_cast<std::uint32_t>(hash) ^ static_cast<std::uint32_t>(hash >> 32) ^
                     static_cast<std::uint32_t>(time100ns));
  unsigned words[8];
  for (unsigned& word : words) {
    // Drawn in its own statement because the order of two calls within one expression is not
    // fixed.
    const std::uint32_t high = random.Next() % 256;
    word = (high << 8) | (random.Next() % 256);
  }
  // Sets the version and variant bits: 0xFFFF becomes 0x4FFF here and 0xBFFF in words[3].
  words[4] = (words[4] & 0x0FFFu) | 0x4000u;
  words[3] = (words[3] & 0x3FFFu) + 0x8000u;
  // 32 digits, 4 hyphens and the terminator.
  char text[37];
  std::snprintf(text, sizeof(text), "%04x%04x-%04x-%04x-%04x-%04x%04x%04x", words[7], words[6], words[5], words[4],
                words[3], words[2], words[1], words[0]);
  return text;
}

std::string GenerateAgentId(const std::string& computerName) {
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  const auto units = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(since1970);
  return GenerateAgentId(computerName, static_cast<std::uint64_t>(units.count()));
}

}  // namespace Tlv
