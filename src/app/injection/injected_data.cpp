/*
 * Turns a block text into a map of keys and values and reads that text from a chosen source.
 * GetInjectedData picks the reader and the file by kind, and on a Common::Error goes on with an
 * empty text, so the same constructor runs either way. The parser stores the decoded segments in
 * their order, which decides both repeated keys and the bare address.
 */
#include "app/injection/injected_data.h"

#include <cstdint>
#include <vector>

#include "app/injection/https_address.h"
#include "app/injection/injection_base64.h"
#include "app/injection/injection_reader.h"
#include "logging/record/log.h"

namespace Injection {
namespace {

// Decodes one segment; a segment that does not decode counts as empty.
std::string DecodeSegment(const std::string& segment) {
  // This is the room DecodeBase64 asks for: 8 characters get 7 bytes for 6 decoded ones. An empty
  // segment still gets one byte, which keeps the buffer's pointer apart from the null that means
  // failure.
  std::vector<std::uint8_t> buffer((3 * segment.size() + 6) / 4);
  const std::uint8_t* end = DecodeBase64(buffer.data(), segment.data(), segment.data() + segment.size());
  if (end == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(end - buffer.data()));
}

class InjectedDataParser {
 public:
  explicit InjectedDataParser(std::unordered_map<std::string, std::string>& values) : values_(values) {}

  void Parse(const std::string& text) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t tilde = text.find('~', start);
      Store(DecodeSegment(text.substr(start, tilde == std::string::npos ? std::string::npos : tilde - start)));
      if (tilde == std::string::npos) break;
      start = tilde + 1;
    }
  }

 private:
  void Store(const std::string& entry) {
    if (entry.empty()) return;
    // Only the first "=" separates, so "k=a=b" stores "a=b" under "k".
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      // A bare value names the address only when it comes first.
      if (values_.empty()) values_.emplace(kRegistrationAddressKey, entry);
      return;
    }
    // emplace keeps a value already stored, so a leading bare address also wins over a later
    // registration_address entry.
    values_.emplace(entry.substr(0, equals), entry.substr(equals + 1));
  }

  std::unordered_map<std::string, std::string>& values_;
};

}  // namespace

InjectedData::InjectedData(const std::string& text) { InjectedDataParser(values_).Parse(text); }

std::string InjectedData::GetValue(const std::string& key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? std::string() : found->second;
}

std::string InjectedData::GetRegistrationAddress() const {
  std::string address = GetValue(kRegistrationAddressKey);
  if (address.empty() || IsHttpsUrlWithHost(address)) return address;
  // The value came from outside: it is not repeated in the log.
  Logging::LogMessage(nullptr, "The injected registration address is ignored: it is not an https URL with a host.");
  return {};
}

InjectedDataResult GetInjectedData(int kind, const std::optional<std::string>& path) {
  InjectedDataResult result;
  std::string text;
  try {
    std::unique_ptr<InjectionReader> reader = GetInjectionReaderFor(kind);
    // For kind 3 this is null, and the registry reader does not use it.
    std::unique_ptr<ri_file> file = GetInjectionFileFor(kind, path);
    text = reader->ReadFrom(file.get());
  } catch (const Common::Error& error) {
    result.error = error;
    text.clear();
  }
  result.data = std::make_shared<InjectedData>(text);
  return result;
}

}  // namespace Injection
