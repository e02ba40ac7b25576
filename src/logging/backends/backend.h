#pragma once

// The object behind a channel: it turns the channel's records into output.
// The manager delivers each record to the back end of its channel, and from
// there along the back end's redirection and links; it holds the back end's
// lock around Write when the effective flags contain OF_SERIALIZE, so Write
// of such a back end never runs on two threads at once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "logging/config/channel_config.h"
#include "logging/record/log_record.h"

namespace Logging {

enum class PropertyType { DWord = 0, Bool = 1, String = 2 };

// The value an accessor reads or writes: `number` for dword and bool
// properties, `text` for strings.
struct PropertyValue {
  std::uint32_t number = 0;
  std::string text;
};
// Answers a result code; an accessor that cannot write answers
// LOGGING_RC_READ_ONLY when `get` is false.
using PropertyAccessor = std::function<std::int32_t(PropertyValue& value, bool get)>;

// A named property: stored in the back end (storage: std::uint32_t, bool or
// std::string by type), computed by an accessor, or a constant.
struct PropertyDescriptor {
  const char* name;
  bool readOnly;
  PropertyType type;
  void* storage;
  PropertyAccessor accessor;
  std::uint32_t constant;
};

class Backend {
 public:
  explicit Backend(std::uint32_t ownFlags) : ownFlags_(ownFlags) {}
  virtual ~Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  virtual void Write(LogRecord& record) = 0;
  // Takes a copy of the configuration (of this back end's type) and opens.
  virtual std::int32_t SetConfig(const char* channel, const ChannelConfig& config) = 0;
  virtual ChannelConfig& GetConfig() = 0;
  const ChannelConfig& GetConfig() const { return const_cast<Backend*>(this)->GetConfig(); }
  // Rebuilds the property table.
  virtual void RegisterProperties() = 0;
  virtual std::int32_t SetLevel(std::int32_t level) = 0;
  // Called before the manager destroys the back end.
  virtual void Stop() {}
  virtual void Flush() {}
  // True when the record must not be written: disabled, or below the level.
  virtual bool IsFiltered(const LogRecord& record) const;
  // The last `lines` lines of log file number `index`.
  virtual std::int32_t ReadLog(std::int32_t lines, std::string& text, std::int32_t index);
  // The free-form property names, or those of the table.
  virtual void ListProperties(std::vector<std::string>& names, bool freeForm) const;
  virtual std::int32_t GetProperty(const char* name, std::string& value);
  std::int32_t GetDWordProperty(const char* name, std::uint32_t& value);
  virtual std::int32_t MakeSubChannelName(const char* channel, const char* sub, std::string& name);
  // The configuration this back end keeps for another channel (a gate's
  // filter list); null for none. Called under the back end's lock.
  virtual const ChannelConfig* FindFilterConfig(const std::string& /*channel*/) { return nullptr; }

  std::int32_t SetProperty(const char* name, const char* value);

  // LOGGING_RC_CHANNEL_DOES_NOT_EXIST when already linked / not linked.
  std::int32_t AddLink(const std::string& channel);
  std::int32_t RemoveLink(const std::string& channel);
  const std::vector<std::string>& GetLinks() const noexcept { return links_; }
  // Empty: no redirection.
  void SetRedirect(const std::string& channel) { redirect_ = channel; }
  const std::string& GetRedirect() const noexcept { return redirect_; }

  // Called with the context and three zeros after each rotation of a log
  // file that the back end rotates through its writer.
  using RotationHook = void (*)(void* context, std::uint32_t, std::uint32_t, std::uint32_t);
  void SetRotationHook(RotationHook hook, void* context) noexcept {
    rotationHook_ = hook;
    rotationContext_ = context;
  }
  void CallRotationHook() {
    if (rotationHook_) rotationHook_(rotationContext_, 0, 0, 0);
  }

  std::uint64_t GetUsageCount() const noexcept { return usage_; }
  void CountUse() noexcept { ++usage_; }
  std::recursive_mutex& GetLock() noexcept { return lock_; }
  // (configured flags & OF_CONFIGURABLE_MASK) | own flags.
  std::uint32_t GetEffectiveFlags() const;
  std::uint32_t GetOwnFlags() const noexcept { return ownFlags_; }

 protected:
  void ClearProperties() { properties_.clear(); }
  void AddProperty(PropertyDescriptor descriptor) { properties_.push_back(std::move(descriptor)); }
  void AddStoredProperty(const char* name, bool readOnly, std::uint32_t& storage);
  void AddStoredProperty(const char* name, bool readOnly, bool& storage);
  void AddStoredProperty(const char* name, bool readOnly, std::string& storage);
  void AddComputedProperty(const char* name, PropertyType type, PropertyAccessor accessor);
  void AddConstantProperty(const char* name, std::uint32_t value);

  // The message prefix for formatting (null when empty) and whether it is
  // used literally.
  const char* MessagePrefix() const;
  bool IsPrefixLiteral() const noexcept { return ownFlags_ & OF_LITERAL_PREFIX; }
  // Expands {pid} and {pname} of the configured prefix once; the prefix is
  // literal when it holds no per-record placeholder.
  void PreparePrefix();

  std::uint32_t ownFlags_;

 private:
  const PropertyDescriptor* FindProperty(const char* name) const;

  std::string redirect_;
  std::vector<std::string> links_;
  std::recursive_mutex lock_;
  std::atomic<std::uint64_t> usage_{0};
  RotationHook rotationHook_ = nullptr;
  void* rotationContext_ = nullptr;
  std::map<std::string, std::string> freeForm_;
  std::vector<PropertyDescriptor> properties_;
};

// The common part of each back end over its configuration class.
template <typename Config, std::uint32_t OwnFlags>
class BaseBackend : public Backend {
 public:
  BaseBackend() : Backend(OwnFlags) {}

  std::int32_t SetConfig(const char* channel, const ChannelConfig& config) override {
    RegisterProperties();
    config_.Assign(config);
    PreparePrefix();
    return Open(channel);
  }
  ChannelConfig& GetConfig() override { return config_; }
  std::int32_t SetLevel(std::int32_t level) override {
    config_.level = level;
    return LOGGING_RC_NOERROR;
  }
  virtual std::int32_t Open(const char* /*channel*/) { return LOGGING_RC_NOERROR; }

  const Config& GetTypedConfig() const noexcept { return config_; }

 protected:
  Config config_;
};

}  // namespace Logging
