/*
 * Turns one registry value into the typed RegValueData variant and back. A read first asks for
 * type and size, then picks the read that fits the type, so an unusual type still comes back as
 * its number and raw bytes. A write goes the other way: the held alternative selects a visitor
 * overload, which lays out the bytes, names the registry type and pairs the outcome with an error
 * code. Both directions check for a null key before using it.
 */
#include "core/registry/reg_value.h"

#include "core/registry/registry_errors.h"
#include "core/registry/registry_key.h"

namespace Common {
namespace {

using namespace Platform::Win32;

// Works down from the highest byte, so the result does not depend on the machine's byte order: hex
// bytes 34 12 with width 2 give 0x12, then 0x1234. A width above 8 would push the top bytes out.
std::uint64_t LittleEndian(const std::uint8_t* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

// Two bytes per unit, low byte first. No terminator is added, so the text must already hold the
// NULs it needs.
std::vector<std::uint8_t> UnitBytes(const std::wstring& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (const wchar_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
  }
  return bytes;
}

// Writes each alternative with its registry type; false when the write fails.
class SetValueVisitor : public boost::static_visitor<std::pair<bool, std::uint32_t>> {
 public:
  // Keeps references to the key, path and name, so it must not outlive them; SetValue builds it as
  // a temporary for one call.
  SetValueVisitor(const Windows::RegistryKey& key, const std::wstring& path, const std::wstring& name, bool expand)
      : key_(key), path_(path), name_(name), expand_(expand) {}

  result_type operator()(const std::wstring& text) const {
    return {key_.SetString(path_, name_, text, expand_ ? REG_EXPAND_SZ : REG_SZ), kRegistryStringWriteFailed};
  }
  result_type operator()(const std::vector<std::wstring>& strings) const {
    // The NULs count as data: "ab" and "c" join to 6 units, so 12 bytes are written.
    const auto bytes = UnitBytes(JoinMultiString(strings));
    return {Write(bytes, REG_MULTI_SZ), kRegistryMultiStringWriteFailed};
  }
  result_type operator()(std::uint32_t number) const {
    return {key_.SetDWord(path_, name_, number), kRegistryDwordWriteFailed};
  }
  result_type operator()(std::uint64_t number) const {
    std::vector<std::uint8_t> bytes(8);
    // Byte 0 takes the lowest 8 bits, the order in which LittleEndian reads them back.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(number >> (8 * i));
    return {Write(bytes, REG_QWORD), kRegistryQwordWriteFailed};
  }
  result_type operator()(const std::vector<std::uint8_t>& bytes) const {
    return {Write(bytes, REG_BINARY), kRegistryBinaryWriteFailed};
  }
  // Writes the type number the value carries, so a raw value that was read goes back with its own
  // type.
  result_type operator()(const RegRawValue& raw) const {
    return {Write(raw.data, raw.type), kRegistryBinaryWriteFailed};
  }

 private:
  bool Write(const std::vector<std::uint8_t>& bytes, std::uint32_t type) const {
    // data() of an empty vector need not be null, so an empty value is passed explicitly as null
    // with size 0.
    return key_.SetValue(path_, name_, bytes.empty() ? nullptr : bytes.data(),
                         static_cast<std::uint32_t>(bytes.size()), type);
  }
  const Windows::RegistryKey& key_;
  const std::wstring& path_;
  const std::wstring& name_;
  bool expand_;
};

MessageKey WriteErrorText(std::uint32_t code) {
  switch (code) {
    case kRegistryStringWriteFailed: return Msg::RegistryStringWriteFailed;
    case kRegistryMultiStringWriteFailed: return Msg::RegistryMultiStringWriteFailed;
    case kRegistryDwordWriteFailed: return Msg::RegistryDwordWriteFailed;
    case kRegistryQwordWriteFailed: return Msg::RegistryQwordWriteFailed;
    default: return Msg::RegistryBinaryWriteFailed;
  }
}

}  // namespace

WinRegValue::WinRegValue(std::shared_ptr<const Windows::RegistryKey> key, std::wstring keyPath, std::wstring name)
    : key_(std::move(key)), keyPath_(std::move(keyPath)), name_(std::move(name)) {}

Error WinRegValue::GetValue(RegValueData& value, bool expand) const {
  if (key_ == nullptr)
    return MakeRegistryTextError(COMMON_ERROR_LOCATION, kRegistryNotInitialized, Msg::RegistryNotInitialized);
  std::uint32_t size = 0, type = REG_NONE;
  bool notFound = false;
  if (!key_->QueryValueInfo(keyPath_, name_, size, &type, &notFound)) {
    return notFound ? MakeRegistryError(COMMON_ERROR_LOCATION, kRegistryValueNotFound, Msg::RegistryValueNotFound,
                                        keyPath_, name_)
                    : MakeRegistryError(COMMON_ERROR_LOCATION, kRegistryValueSizeFailed,
                                        Msg::RegistryValueSizeFailed, keyPath_, name_);
  }
  switch (type) {
    case REG_SZ: {
      std::wstring text = key_->GetString(keyPath_, name_, L"");
      // GetString has already dropped one closing NUL; this drops one more from text stored with
      // two.
      if (!text.empty() && text.back() == L'\0') text.pop_back();
      value = std::move(text);
      return Error();
    }
    case REG_EXPAND_SZ:
      value = expand ? key_->GetExpandedString(keyPath_, name_, L"") : key_->GetString(keyPath_, name_, L"");
      return Error();
    case REG_DWORD: {
      std::uint8_t bytes[4] = {};
      // A failed read, or a value that has grown past 4 bytes, gives 0 with success.
      if (!key_->QueryValue(keyPath_, name_, bytes, 4, nullptr)) std::fill(std::begin(bytes), std::end(bytes), 0);
      value = static_cast<std::uint32_t>(LittleEndian(bytes, 4));
      return Error();
    }
    case REG_MULTI_SZ: {
      std::vector<std::wstring> strings;
      SplitMultiString(key_->GetString(keyPath_, name_, L""), strings);
      value = std::move(strings);
      return Error();
    }
    case REG_QWORD: {
      std::uint8_t bytes[8] = {};
      if (!key_->QueryValue(keyPath_, name_, bytes, 8, nullptr))
        return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistryQwordReadFailed, Msg::RegistryQwordReadFailed,
                                 keyPath_, name_);
      value = LittleEndian(bytes, 8);
      return Error();
    }
    default: {
      std::vector<std::uint8_t> bytes(size, 0);
      // ReadBinary returns the size it finds now. A value resized since the first query therefore
      // shows up as a mismatch instead of coming back cut or padded. An empty value needs no read.
      if (size != 0 && key_->ReadBinary(keyPath_, name_, bytes.data(), size) != size)
        return MakeRegistryError(COMMON_ERROR_LOCATION, kRegistryBinaryReadFailed, Msg::RegistryBinaryReadFailed,
                                 keyPath_, name_);
      if (type == REG_BINARY)
        value = std::move(bytes);
      else
        value = RegRawValue{type, std::move(bytes)};
      return Error();
    }
  }
}

Error WinRegValue::SetValue(const RegValueData& value, bool expand) {
  if (key_ == nullptr)
    return MakeRegistryTextError(COMMON_ERROR_LOCATION, kRegistryNotInitialized, Msg::RegistryNotInitialized);
  const auto [written, code] = boost::apply_visitor(SetValueVisitor(*key_, keyPath_, name_, expand), value);
  if (written) return Error();
  return MakeRegistryError(COMMON_ERROR_LOCATION, code, WriteErrorText(code), keyPath_, name_);
}

Error WinRegValue::GetName(std::wstring& name) const {
  name = name_;
  return Error();
}

}  // namespace Common
