/*
 * Carries a channel configuration between three shapes: the object itself, a string of tagged
 * bytes and a public C structure. Serialize writes the base fields and then hands over to the
 * concrete class, and Deserialize reads back in that same order through a ConfigReader. The reader
 * keeps one offset and one failure mark, so after the first bad field no later read succeeds.
 * FromPublic goes the other way round from a structure, picking the concrete class in a table by
 * type id and size.
 */
#include "logging/config/channel_config.h"

#include <cstring>

#include "logging/config/config_classes.h"

namespace Logging {
namespace {

constexpr std::size_t kTagSize = 4;

// Low byte first whatever the machine's own order is, so 0x1000F4 is written as F4 00 10 00.
void AppendLittleEndian(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t LittleEndian(const unsigned char* bytes) {
  // The top byte is widened to unsigned before the shift; as a plain int, a byte of 0x80 or more
  // would be shifted into the sign bit.
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

using PublicMaker = std::unique_ptr<ChannelConfig> (*)(const _log_channel_config&);
struct PublicClass {
  std::uint32_t type;
  std::uint32_t size;
  PublicMaker make;
};

template <typename Config>
constexpr PublicClass Entry() {
  return {Config::kTypeId, sizeof(typename Config::PublicType), &Config::MakeFromPublic};
}

// FromPublic finds only the classes listed here, so a new back end needs a row of its own.
constexpr PublicClass kPublicClasses[] = {
    Entry<NullConfig>(),   Entry<DebuggerConfig>(), Entry<ConsoleConfig>(),
    Entry<FileConfig>(),   Entry<CustomConfig>(),   Entry<LogScopeConfig>(),
    Entry<GateConfig>(),   Entry<FileFolderConfig>(), Entry<SharedFileConfig>(),
};

}  // namespace

bool ConfigReader::Tag(const char* tag) {
  if (failed_) return false;
  // The offset never passes the size, so the subtraction cannot wrap. The room is tested first,
  // which keeps memcmp inside the data.
  if (size_ - offset_ < kTagSize || std::memcmp(data_ + offset_, tag, kTagSize) != 0) {
    failed_ = true;
    failedOffset_ = offset_;
    return false;
  }
  offset_ += kTagSize;
  return true;
}

// Does not look at the failure mark itself: callers go through Tag first, and Tag refuses once a
// read has failed.
const unsigned char* ConfigReader::Value(std::size_t size) {
  if (size_ - offset_ < size) {
    failed_ = true;
    failedOffset_ = offset_;
    return nullptr;
  }
  const unsigned char* value = data_ + offset_;
  offset_ += size;
  return value;
}

bool ConfigReader::Read(std::uint32_t& value) {
  if (!Tag("dwrd")) return false;
  const unsigned char* bytes = Value(4);
  if (bytes == nullptr) return false;
  value = LittleEndian(bytes);
  return true;
}

bool ConfigReader::Read(std::int32_t& value) {
  std::uint32_t raw = 0;
  if (!Read(raw)) return false;
  value = static_cast<std::int32_t>(raw);
  return true;
}

bool ConfigReader::Read(bool& value) {
  if (!Tag("bool")) return false;
  const unsigned char* byte = Value(1);
  if (byte == nullptr) return false;
  value = *byte != 0;
  return true;
}

bool ConfigReader::Read(std::string& value) {
  if (!Tag("str ")) return false;
  const unsigned char* length = Value(4);
  if (length == nullptr) return false;
  // The length is checked against the data before any room is taken for it.
  const unsigned char* bytes = Value(LittleEndian(length));
  // A length of 0 takes no bytes and still gives a pointer, so an empty text reads as a success.
  if (bytes == nullptr) return false;
  value.assign(reinterpret_cast<const char*>(bytes), LittleEndian(length));
  return true;
}

void WriteConfigValue(std::string& out, std::uint32_t value) {
  out.append("dwrd", kTagSize);
  AppendLittleEndian(out, value);
}

void WriteConfigValue(std::string& out, std::int32_t value) {
  WriteConfigValue(out, static_cast<std::uint32_t>(value));
}

void WriteConfigValue(std::string& out, bool value) {
  out.append("bool", kTagSize);
  out += static_cast<char>(value ? 1 : 0);
}

void WriteConfigValue(std::string& out, const std::string& value) {
  out.append("str ", kTagSize);
  // The text "ab" takes ten bytes: the tag, 02 00 00 00, then the two characters without a
  // terminator.
  AppendLittleEndian(out, static_cast<std::uint32_t>(value.size()));
  out += value;
}

void ChannelConfig::Serialize(std::string& out) const {
  WriteConfigValue(out, type);
  WriteConfigValue(out, enabled);
  WriteConfigValue(out, level);
  WriteConfigValue(out, flags);
  WriteConfigValue(out, msgprefix);
  SerializeOwn(out);
}

bool ChannelConfig::DeserializeCommon(ConfigReader& reader) {
  // Stops at the first failure: fields before it already hold new values, those after it keep
  // their old ones.
  return reader.Read(type) && reader.Read(enabled) && reader.Read(level) && reader.Read(flags) &&
         reader.Read(msgprefix);
}

bool ChannelConfig::Deserialize(ConfigReader& reader) {
  return DeserializeCommon(reader) && DeserializeOwn(reader);
}

std::unique_ptr<ChannelConfig> ChannelConfig::Clone() const {
  auto copy = CreateDefault();
  copy->Assign(*this);
  return copy;
}

void ChannelConfig::FillPublicHeader(_log_channel_config& header, std::uint32_t size) const {
  header.size = size;
  header.type = type;
  header.enabled = enabled ? 1 : 0;
  header.level = level;
  header.flags = flags;
  header.msgprefix = msgprefix.c_str();
}

void ChannelConfig::TakePublicHeader(const _log_channel_config& header) {
  // The type is not taken over, since the constructor of the chosen class has already set it.
  enabled = header.enabled != 0;
  level = header.level;
  flags = header.flags;
  msgprefix = header.msgprefix ? header.msgprefix : "";
}

std::unique_ptr<ChannelConfig> ChannelConfig::FromPublic(const _log_channel_config* structure) {
  if (structure == nullptr || structure->size < sizeof(_log_channel_config)) return nullptr;
  for (const PublicClass& entry : kPublicClasses) {
    if (entry.type == structure->type) {
      // The match must be exact because the maker reads the header as the start of the type's full
      // structure.
      return entry.size == structure->size ? entry.make(*structure) : nullptr;
    }
  }
  return nullptr;
}

}  // namespace Logging
