#pragma once

// A channel's configuration: which kind of back end serves it and how. Each
// concrete class (config_classes.h) lists its own fields once, in the order of
// the tagged byte form and of its public structure; serialising, reading,
// copying and the public conversions follow from that list.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

#include "core/error/safe_assert.h"
#include "logging/record/log.h"
#include "logging/config/public_config.h"

namespace Logging {

// Back-end type ids; 3 and 5 have none.
inline constexpr std::uint32_t BACKEND_NULL = 0;
inline constexpr std::uint32_t BACKEND_DEBUGGER = 1;
inline constexpr std::uint32_t BACKEND_CONSOLE = 2;
inline constexpr std::uint32_t BACKEND_FILE = 4;
inline constexpr std::uint32_t BACKEND_CUSTOM = 6;
inline constexpr std::uint32_t BACKEND_LOGSCOPE = 7;
inline constexpr std::uint32_t BACKEND_GATE = 8;
inline constexpr std::uint32_t BACKEND_FILEFOLDER = 9;
inline constexpr std::uint32_t BACKEND_SHAREDFILE = 10;

inline constexpr std::uint32_t kDefaultFlags = 0x1000F4;
inline constexpr std::int32_t kDefaultLevel = INFORMATION;

// Reads the tagged form: a 4-byte tag ("dwrd", "bool", "str ") before each
// value. A malformed field stops the reading and keeps its offset.
class ConfigReader {
 public:
  ConfigReader(const void* data, std::size_t size) noexcept
      : data_(static_cast<const unsigned char*>(data)), size_(size) {}

  bool Read(std::uint32_t& value);
  bool Read(std::int32_t& value);
  bool Read(bool& value);
  bool Read(std::string& value);

  bool Failed() const noexcept { return failed_; }
  // The offset of the missing or wrong tag, or of the value the data ends in.
  std::uint64_t FailedOffset() const noexcept { return failedOffset_; }
  std::size_t Offset() const noexcept { return offset_; }

 private:
  bool Tag(const char* tag);
  const unsigned char* Value(std::size_t size);

  const unsigned char* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
  bool failed_ = false;
  std::uint64_t failedOffset_ = 0;
};

// Appends the tagged form of values.
void WriteConfigValue(std::string& out, std::uint32_t value);
void WriteConfigValue(std::string& out, std::int32_t value);
void WriteConfigValue(std::string& out, bool value);
void WriteConfigValue(std::string& out, const std::string& value);

class ChannelConfig {
 public:
  virtual ~ChannelConfig() = default;

  // Appends the tagged form of the base fields, then of the own fields.
  virtual void Serialize(std::string& out) const;
  // Reads the same form; false (the reader tells where) on malformed data,
  // leaving a partly read configuration of no use.
  virtual bool Deserialize(ConfigReader& reader);
  virtual bool DeserializeCommon(ConfigReader& reader);
  // Copies every field of a configuration of the same type.
  virtual void Assign(const ChannelConfig& source) = 0;
  // A new public structure (Logging::Allocate; release with free()) whose
  // texts point into this object.
  virtual _log_channel_config* ToPublic() const = 0;
  virtual std::unique_ptr<ChannelConfig> CreateDefault() const = 0;

  std::unique_ptr<ChannelConfig> Clone() const;
  // None for a null structure, a size below 32, a type without a class or a
  // size that is not the type's.
  static std::unique_ptr<ChannelConfig> FromPublic(const _log_channel_config* structure);

  std::uint32_t GetType() const noexcept { return type; }

  std::uint32_t type;
  bool enabled = true;
  std::int32_t level = kDefaultLevel;
  std::uint32_t flags;
  std::string msgprefix;

 protected:
  ChannelConfig(std::uint32_t typeId, std::uint32_t defaultFlags) : type(typeId), flags(defaultFlags) {}
  ChannelConfig(const ChannelConfig&) = default;
  ChannelConfig& operator=(const ChannelConfig&) = default;

  virtual void SerializeOwn(std::string& out) const = 0;
  virtual bool DeserializeOwn(ConfigReader& reader) = 0;
  void FillPublicHeader(_log_channel_config& header, std::uint32_t size) const;
  void TakePublicHeader(const _log_channel_config& header);
};

// A counted reference to a caller's tracer (AddRef on copy, Release on end).
class TracerRef {
 public:
  TracerRef() = default;
  explicit TracerRef(Tracer* tracer) noexcept : tracer_(tracer) {
    if (tracer_) tracer_->AddRef(tracer_);
  }
  TracerRef(const TracerRef& other) noexcept : TracerRef(other.tracer_) {}
  TracerRef& operator=(const TracerRef& other) noexcept {
    // Take the new reference before dropping the old one.
    Tracer* former = tracer_;
    tracer_ = other.tracer_;
    if (tracer_) tracer_->AddRef(tracer_);
    if (former) former->Release(former);
    return *this;
  }
  ~TracerRef() {
    if (tracer_) tracer_->Release(tracer_);
  }
  Tracer* get() const noexcept { return tracer_; }
  explicit operator bool() const noexcept { return tracer_ != nullptr; }

 private:
  Tracer* tracer_ = nullptr;
};

namespace detail {

// Field visitors over the (configuration field, public field) pairs.
// The tagged form never carries a tracer.
struct WriteField {
  std::string& out;
  template <typename Field, typename Public>
  void operator()(const Field& field, const Public&) const {
    if constexpr (!std::is_same_v<Field, TracerRef>) WriteConfigValue(out, field);
  }
};
struct ReadField {
  ConfigReader& reader;
  bool ok = true;
  template <typename Field, typename Public>
  void operator()(Field& field, const Public&) {
    if constexpr (!std::is_same_v<Field, TracerRef>) {
      if (ok) ok = reader.Read(field);
    }
  }
};
struct ToPublicField {
  void operator()(const bool& field, std::uint8_t& out) const { out = field ? 1 : 0; }
  void operator()(const std::uint32_t& field, std::uint32_t& out) const { out = field; }
  void operator()(const std::string& field, const char*& out) const { out = field.c_str(); }
  void operator()(const TracerRef& field, Tracer*& out) const { out = field.get(); }
};
struct FromPublicField {
  void operator()(bool& field, const std::uint8_t& in) const { field = in != 0; }
  void operator()(std::uint32_t& field, const std::uint32_t& in) const { field = in; }
  void operator()(std::string& field, const char* const& in) const { field = in ? in : ""; }
  void operator()(TracerRef& field, Tracer* const& in) const { field = TracerRef(in); }
};

}  // namespace detail

// The common part of every concrete class: Self lists its fields with
// `template <typename V, typename S, typename P> static void Fields(V&, S&, P&)`.
template <typename Self, typename Public, std::uint32_t TypeId>
class BaseConfig : public ChannelConfig {
 public:
  using PublicType = Public;
  static constexpr std::uint32_t kTypeId = TypeId;

  void Assign(const ChannelConfig& source) override {
    if (!SAFE_ASSERT(GetType() == source.GetType())) {
      // Only the base fields are common to both.
      ChannelConfig::operator=(source);
      return;
    }
    static_cast<Self&>(*this) = static_cast<const Self&>(source);
  }

  _log_channel_config* ToPublic() const override {
    auto* structure = static_cast<Public*>(Allocate(sizeof(Public)));
    if (structure == nullptr) return nullptr;
    *structure = Public{};
    FillPublicHeader(structure->header, sizeof(Public));
    detail::ToPublicField visit;
    Self::Fields(visit, static_cast<const Self&>(*this), *structure);
    return &structure->header;
  }

  std::unique_ptr<ChannelConfig> CreateDefault() const override { return std::make_unique<Self>(); }

  static std::unique_ptr<ChannelConfig> MakeFromPublic(const _log_channel_config& header) {
    auto config = std::make_unique<Self>();
    config->TakePublicHeader(header);
    detail::FromPublicField visit;
    Self::Fields(visit, *config, reinterpret_cast<const Public&>(header));
    return config;
  }

 protected:
  explicit BaseConfig(std::uint32_t defaultFlags = kDefaultFlags) : ChannelConfig(TypeId, defaultFlags) {}

  void SerializeOwn(std::string& out) const override {
    Public unused{};
    detail::WriteField visit{out};
    Self::Fields(visit, static_cast<const Self&>(*this), unused);
  }

  bool DeserializeOwn(ConfigReader& reader) override {
    Public unused{};
    detail::ReadField visit{reader};
    Self::Fields(visit, static_cast<Self&>(*this), unused);
    return visit.ok;
  }
};

}  // namespace Logging
