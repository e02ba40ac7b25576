/*
 * Answers questions about channels: existence, level, configuration, properties, routing and use.
 * Queries on a named channel check the argument, take the channel lock, resolve the name and look
 * up the back end; results are handed out as copies, so they outlive the lock. A name without a
 * channel of its own can still be answered for by a gate, a back end that filters it;
 * FindChannelConfig joins both sources for the existence, level and configuration queries.
 */
#include "logging/manager/logging_manager.h"
#include "logging/manager/self_diagnostics.h"

namespace Logging {

bool LoggingManager::ChannelExists(const char* channel, bool patterns) {
  if (!IsAccepted(channel, patterns ? ArgumentKind::Channels : ArgumentKind::NamedChannel)) {
    TraceSelfInfo("ChannelExists: invalid param");
    return false;
  }
  Common::ReadLock hold(lock_);
  const std::string name = ResolveChannelName(channel);
  NoteStatistic(name);
  if (!ExpandChannelNames(name).empty()) return true;
  // A plain name that only a gate filters exists for its writers.
  if (patterns) return false;
  std::unique_lock<std::recursive_mutex> configuring;
  return FindChannelConfig(name, configuring) != nullptr;
}

// The result points into a back end, so it is good only while the caller keeps the channel lock
// and whatever lock is returned in `configuring`. A channel's own configuration wins over a gate's
// filter; among gates the first in name order wins.
const ChannelConfig* LoggingManager::FindChannelConfig(const std::string& name,
                                                       std::unique_lock<std::recursive_mutex>& configuring) {
  if (const std::shared_ptr<Backend> backend = Find(name)) return &backend->GetConfig();
  for (const auto& entry : channels_) {
    Backend& gate = *entry.second;
    std::unique_lock<std::recursive_mutex> held(gate.GetLock(), std::defer_lock);
    // A gate without the flag is read unlocked. One that does not match drops its lock at the end
    // of its turn, so the search never holds two gates' locks at once.
    if (gate.GetEffectiveFlags() & OF_SERIALIZE) held.lock();
    if (const ChannelConfig* config = gate.FindFilterConfig(name)) {
      configuring = std::move(held);
      return config;
    }
  }
  return nullptr;
}

bool LoggingManager::CheckLevel(const char* channel, std::int32_t level) {
  if (!IsAccepted(channel, ArgumentKind::OneChannel)) {
    TraceSelfInfo("CheckLevel: invalid param");
    return false;
  }
  Common::ReadLock hold(lock_);
  const std::string name = ResolveChannelName(channel);
  // The answer is ignored, because a name without a channel may still be filtered by a gate.
  EnsurePredefinedChannel(name);
  NoteStatistic(name);
  // Declared after the channel lock so that it is released first, and kept until the configuration
  // has been read.
  std::unique_lock<std::recursive_mutex> configuring;
  const ChannelConfig* config = FindChannelConfig(name, configuring);
  // Level 0 asks only whether the channel is enabled. With a configured level of 40, 0 and 40 pass
  // and 39 does not.
  return config != nullptr && config->enabled && (level == 0 || level >= config->level);
}

std::int32_t LoggingManager::GetChannelConfig(const char* channel, std::unique_ptr<ChannelConfig>& config) {
  if (!IsAccepted(channel, ArgumentKind::OneChannel)) return LOGGING_RC_INVALID_PARAM;
  // Exclusive, because a predefined channel may be added to the table below.
  Common::WriteLock hold(lock_);
  const std::string name = ResolveChannelName(channel);
  EnsurePredefinedChannelExclusive(name);
  NoteStatistic(name);
  std::unique_lock<std::recursive_mutex> configuring;
  const ChannelConfig* found = FindChannelConfig(name, configuring);
  if (found == nullptr) return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  // The caller owns this copy, which is made before the locks are released.
  config = found->Clone();
  return LOGGING_RC_NOERROR;
}

template <typename Query>
std::int32_t LoggingManager::QueryProperty(const char* channel, const char* invalidMessage, Query query) {
  if (!IsAccepted(channel, ArgumentKind::OneChannel)) {
    TraceSelfInfo("%s", invalidMessage);
    return LOGGING_RC_INVALID_PARAM;
  }
  Common::ReadLock hold(lock_);
  const std::string name = ResolveChannelName(channel);
  NoteStatistic(name);
  if (!EnsurePredefinedChannel(name)) return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  // The entry exists after the check above, so the indexing only reads; an insertion under the
  // shared lock would race with other readers.
  Backend& backend = *channels_[name];
  // Accessors read what Write changes.
  std::lock_guard<std::recursive_mutex> reading(backend.GetLock());
  return query(backend);
}

std::int32_t LoggingManager::GetProperty(const char* channel, const char* property, std::string& value) {
  return QueryProperty(channel, "GetProperty: invalid param",
                       [&](Backend& backend) { return backend.GetProperty(property, value); });
}

std::int32_t LoggingManager::GetDWordProperty(const char* channel, const char* property, std::uint32_t& value) {
  return QueryProperty(channel, "GetDWordProperty: invalid param",
                       [&](Backend& backend) { return backend.GetDWordProperty(property, value); });
}

std::vector<std::string> LoggingManager::GetPropertyName(const char* channel, bool freeForm) {
  std::vector<std::string> names;
  if (!IsAccepted(channel, ArgumentKind::OneChannel)) {
    TraceSelfInfo("GetPropertyName: invalid param");
    return names;
  }
  Common::ReadLock hold(lock_);
  // Unlike the value queries, this creates no predefined channel: one not made yet gives an empty
  // list, as an invalid argument does.
  if (const std::shared_ptr<Backend> backend = Find(ResolveChannelName(channel))) {
    backend->ListProperties(names, freeForm);
  }
  return names;
}

std::vector<std::string> LoggingManager::GetLinks(const char* channel) {
  if (!IsAccepted(channel, ArgumentKind::OneChannel)) {
    TraceSelfInfo("GetLinks: invalid param");
    return {};
  }
  Common::ReadLock hold(lock_);
  const std::shared_ptr<Backend> backend = Find(ResolveChannelName(channel));
  return backend ? backend->GetLinks() : std::vector<std::string>();
}

std::string LoggingManager::GetRedirect(const char* channel) {
  if (!IsAccepted(channel, ArgumentKind::OneChannel)) {
    TraceSelfInfo("GetRedirect: invalid param");
    return {};
  }
  Common::ReadLock hold(lock_);
  const std::shared_ptr<Backend> backend = Find(ResolveChannelName(channel));
  return backend ? backend->GetRedirect() : std::string();
}

bool LoggingManager::GetUsageCount(const char* channel, std::uint64_t& count) {
  if (!IsAccepted(channel, ArgumentKind::OneChannel)) {
    TraceSelfInfo("GetUsageCount: invalid param");
    return false;
  }
  Common::ReadLock hold(lock_);
  const std::shared_ptr<Backend> backend = Find(ResolveChannelName(channel));
  if (!backend) return false;
  // Written only on success; otherwise the caller's variable keeps its value.
  count = backend->GetUsageCount();
  return true;
}

std::string LoggingManager::GetDefaultChannel() {
  Common::ReadLock hold(lock_);
  return GetDefaultChannelName();
}

std::vector<std::string> LoggingManager::GetChannels() {
  Common::ReadLock hold(lock_);
  std::vector<std::string> names;
  for (const auto& entry : channels_) names.push_back(entry.first);
  return names;
}

std::map<std::string, std::uint32_t> LoggingManager::GetStatistics() {
  Common::ReadLock hold(lock_);
  std::map<std::string, std::uint32_t> statistics;
  {
    std::lock_guard<std::mutex> counting(statisticsLock_);
    statistics = statistics_;
  }
  for (const auto& entry : channels_) {
    // An existing count is kept: a channel noted 5 times stays at 5, while one used but never
    // noted appears with 0.
    if (entry.second->GetUsageCount() != 0) statistics.emplace(entry.first, 0);
  }
  return statistics;
}

}  // namespace Logging
