/*
 * Keeps named channels in a map and delivers each record to the back ends its channel name leads
 * to. Deliver holds the map's lock shared while it resolves the name and follows redirections and
 * links; the methods that change channels hold it exclusively. A back end's own mutex guards its
 * settings and serialized writes. The panic tracer and the statistics have separate mutexes, so
 * they can be reached without the map's lock. Once the manager is destroyed, GetLoggingManager
 * returns null, and callers have to test for that.
 */
#include "logging/manager/logging_manager.h"

#include <cstring>
#include <new>
#include <regex>

#include "core/error/safe_assert.h"
#include "logging/manager/panic_logic.h"
#include "logging/manager/self_diagnostics.h"

namespace Logging {
namespace {

enum ManagerState : int { kNotMade = 0, kAlive = 1, kDestroyed = 2 };
// Kept outside the manager so that it can still be read after the manager's destruction. Its
// constant initialization comes before the dynamic initialization of gManagerMade, which already
// reads it.
std::atomic<int> gManagerState{kNotMade};

// The manager exists before the program's own code runs.
[[maybe_unused]] const bool gManagerMade = GetLoggingManager() != nullptr;

// The names go into trace lines, and null doubles as the mark of an unsupported type. The text for
// BACKEND_SHAREDFILE has a blank here, unlike the one FormatBackendType returns.
const char* CreationName(std::uint32_t type) {
  switch (type) {
    case BACKEND_NULL: return "null";
    case BACKEND_DEBUGGER: return "debugger";
    case BACKEND_CONSOLE: return "console";
    case BACKEND_FILE: return "file";
    case BACKEND_CUSTOM: return "custom";
    case BACKEND_LOGSCOPE: return "logscope";
    case BACKEND_GATE: return "gate";
    case BACKEND_FILEFOLDER: return "filefolder";
    case BACKEND_SHAREDFILE: return "shared file";
    default: return nullptr;
  }
}

// compare() clips short names, so "re" is an ordinary name while "re:" already is a pattern.
bool IsPattern(const std::string& name) { return name.compare(0, 3, "re:") == 0; }

// The manager's tracer entries forward to the process-wide manager.
std::int32_t TracerAddRef(Tracer*) { return 1; }
// Counts nothing, like TracerAddRef: the manager is a static object whose lifetime no reference
// can extend.
std::int32_t TracerRelease(Tracer*) { return 1; }

// The Tracer argument is ignored in favour of GetLoggingManager, so an event that arrives after
// the manager's destruction is dropped.
void TracerEvent(Tracer*, const char* channel, std::int32_t level, std::int16_t codeHigh, std::uint16_t codeLow,
                 const wchar_t* text) {
  if (LoggingManager* manager = GetLoggingManager()) manager->TraceEvent(channel, level, codeHigh, codeLow, text);
}

void TracerEventWithData(Tracer*, const char* channel, std::int32_t level, std::int16_t codeHigh,
                         std::uint16_t codeLow, const wchar_t* text, const void* data, std::uint32_t size) {
  if (LoggingManager* manager = GetLoggingManager()) {
    manager->TraceEventWithData(channel, level, codeHigh, codeLow, text, data, size);
  }
}

void TracerId(Tracer*, const char* channel, std::int32_t level, std::uint64_t id) {
  if (LoggingManager* manager = GetLoggingManager()) manager->TraceId(channel, level, id);
}

}  // namespace

LoggingManager* GetLoggingManager() noexcept {
  // This test has to precede the static below, because after destruction that object would still
  // be returned although its lifetime is over.
  if (gManagerState.load(std::memory_order_acquire) == kDestroyed) return nullptr;
  static LoggingManager manager;
  return &manager;
}

LoggingManager::LoggingManager()
    : tracer_{&TracerAddRef, &TracerRelease, &TracerEvent, &TracerEventWithData, &TracerId} {
  gManagerState.store(kAlive, std::memory_order_release);
}

LoggingManager::~LoggingManager() {
  shuttingDown_ = true;
  // Set before the lock is awaited: new callers get null from here on, while deliveries already
  // holding the lock shared can finish first.
  gManagerState.store(kDestroyed, std::memory_order_release);
  try {
    Common::WriteLock hold(lock_);
    for (auto& entry : channels_) entry.second->Stop();
    channels_.clear();
    CheckDefaultChannel();
  } catch (...) {  // a failed lock wait: nothing is left to stop safely
  }
  // Outside the try block, so the panic tracer and the redirector are taken down even when the
  // lock could not be had.
  SetPanicLogic(nullptr);
  UninstallRedirector();
}

void LoggingManager::SetHomeDirectory(const std::string& folder) {
  Common::WriteLock hold(lock_);
  homeDirectory_ = folder;
}

std::string LoggingManager::HomeDirectory() { return homeDirectory_; }

Tracer* LoggingManager::AcquirePanicLogic() {
  std::lock_guard<std::mutex> hold(panicLock_);
  // The reference is added under the mutex, so SetPanicLogic cannot release the tracer between the
  // read and the AddRef. The caller owns this reference and has to release it; the result may be
  // null.
  if (panicLogic_) panicLogic_->AddRef(panicLogic_);
  return panicLogic_;
}

void LoggingManager::SetPanicLogic(std::shared_ptr<Backend> backend) {
  Tracer* former;
  {
    std::lock_guard<std::mutex> hold(panicLock_);
    former = panicLogic_;
    panicLogic_ = backend ? CreatePanicLogic(std::move(backend)) : nullptr;
  }
  // Released after the mutex is free, so whatever the last release sets off does not run under
  // panicLock_.
  if (former) former->Release(former);
}

void LoggingManager::NoteStatistic(const std::string& name) {
  std::lock_guard<std::mutex> hold(statisticsLock_);
  // emplace leaves an existing count alone; a new name is listed with 0 until a record is
  // delivered to it.
  statistics_.emplace(name, 0);
}

void LoggingManager::CountStatistic(const std::string& name) {
  std::lock_guard<std::mutex> hold(statisticsLock_);
  ++statistics_[name];
}

// Self channels are refused for each kind. An empty or null name passes for OneChannel and
// Channels, where ResolveChannelName handles it later, but not for NamedChannel. A pattern such as
// "re:net.*" passes for Channels alone.
bool LoggingManager::IsAccepted(const char* channel, ArgumentKind kind) {
  if (IsSelfChannel(channel)) return false;
  const bool empty = channel == nullptr || *channel == '\0';
  const bool pattern = !empty && IsPattern(channel);
  switch (kind) {
    case ArgumentKind::OneChannel: return !pattern;
    case ArgumentKind::Channels: return true;
    case ArgumentKind::NamedChannel: return !empty && !pattern;
  }
  return false;
}

// Returns a shared owner, so the back end outlives its removal from the map while the caller still
// uses it.
std::shared_ptr<Backend> LoggingManager::Find(const std::string& name) const {
  const auto it = channels_.find(name);
  return it == channels_.end() ? nullptr : it->second;
}

// The caller has to hold lock_. The result holds copies of the names, which lets RemoveChannel
// erase entries while it walks the list. An empty result means that no channel fits.
std::vector<std::string> LoggingManager::ExpandChannelNames(const std::string& argument) {
  std::vector<std::string> names;
  if (!IsPattern(argument)) {
    if (channels_.count(argument)) names.push_back(argument);
    return names;
  }
  try {
    const std::regex expression(argument.substr(3), std::regex::ECMAScript);
    for (const auto& entry : channels_) {
      // regex_match needs the whole name to fit: "re:net" does not select "network", but
      // "re:net.*" does.
      if (std::regex_match(entry.first, expression)) names.push_back(entry.first);
    }
  } catch (const std::regex_error& error) {
    // Matching can throw as well as compiling, so names collected before the error are discarded.
    names.clear();
    TraceSelfInfo("regex_error caught: %s", error.what() && *error.what() ? error.what() : "?");
  }
  return names;
}

// Needs lock_ held exclusively, since it may insert into the map. An existing channel is left as
// configured, and the closing lookup reports false when creation failed.
bool LoggingManager::EnsurePredefinedChannelExclusive(const std::string& name) {
  if (channels_.count(name)) return true;
  if (!IsPredefinedChannel(name)) return false;
  const auto config = CreatePredefinedConfig(name);
  if (SAFE_ASSERT(config)) {
    const std::int32_t code = CreateChannel(name, *config);
    SAFE_ASSERT(code == LOGGING_RC_NOERROR);
  }
  return channels_.count(name) != 0;
}

bool LoggingManager::EnsurePredefinedChannel(const std::string& name) {
  if (channels_.count(name)) return true;
  if (!IsPredefinedChannel(name)) return false;
  // Shared to exclusive and back; a thread holding the lock exclusively
  // already takes it once more.
  lock_.UnlockRead();
  // Other threads may add or remove channels while the shared lock is released, so iterators and
  // references into channels_ from before this call must not be used afterwards. The call below
  // looks the name up again for the same reason.
  try {
    Common::WriteLock hold(lock_);
    EnsurePredefinedChannelExclusive(name);
  } catch (...) {
    // The caller's ReadLock will unlock once more during unwinding, so the shared lock has to be
    // back in place before the exception leaves.
    lock_.LockRead();
    throw;
  }
  lock_.LockRead();
  return channels_.count(name) != 0;
}

std::vector<std::string> LoggingManager::ExpandForChange(const std::string& argument) {
  NoteStatistic(argument);
  // A predefined channel is created on demand when named literally; a pattern selects just from
  // channels that already exist.
  if (!IsPattern(argument)) EnsurePredefinedChannelExclusive(argument);
  return ExpandChannelNames(argument);
}

// Needs lock_ held exclusively and a name not yet in the map. The back end enters the map only
// after it accepted its configuration, so a failure leaves no half-configured channel behind.
std::int32_t LoggingManager::CreateChannel(const std::string& name, const ChannelConfig& config) {
  if (!SAFE_ASSERT(!channels_.count(name))) return LOGGING_RC_CHANNEL_IS_ALREADY_EXISTS;
  const char* typeName = CreationName(config.GetType());
  if (typeName == nullptr) {
    SAFE_ASSERT(!"Unsupported backend type");
    return LOGGING_RC_UNSUPPORTED_BACKEND_TYPE;
  }
  std::shared_ptr<Backend> backend;
  try {
    backend = CreateBackend(config.GetType(), HomeDirectory());
  } catch (const std::bad_alloc&) {
    TraceSelfInfo("CreateChannel: %s (%s)", name.c_str(), typeName);
    return LOGGING_RC_INTERNAL;
  }
  // Types whose back ends this library does not carry.
  if (!backend) return LOGGING_RC_UNSUPPORTED_BACKEND_TYPE;
  TraceSelfInfo("CreateChannel: %s (%s)", name.c_str(), typeName);
  const std::int32_t code = backend->SetConfig(name.c_str(), config);
  if (code != LOGGING_RC_NOERROR) {
    TraceSelfInfo("CreateChannel: SetConfig for channel %s. status=%Xh", name.c_str(), static_cast<unsigned>(code));
    backend->Stop();
    return code;
  }
  channels_.emplace(name, backend);
  // The panic tracer is built on this back end, so it is replaced whenever the channel is made.
  if (name == "panic") SetPanicLogic(backend);
  return LOGGING_RC_NOERROR;
}

void LoggingManager::Deliver(LogRecord& record) {
  const char* channel = record.GetChannel();
  if (IsSelfChannel(channel)) return;
  // Runs before the shared lock is taken, because configuration changes need that lock
  // exclusively. Records for "logging-trace" do not set it off.
  if (requestPending_ && (channel == nullptr || std::strcmp(channel, "logging-trace") != 0)) {
    RunPendingConfiguration();
  }
  Common::ReadLock hold(lock_);
  const std::string name = ResolveChannelName(channel);
  // One list serves the whole record, even across the matches of a pattern: if "re:a|b" selects a
  // and b, and a links to b, then b still receives the record once.
  std::vector<std::string> visited;
  if (IsPattern(name)) {
    for (const std::string& match : ExpandChannelNames(name)) DeliverToChannel(match, record, visited);
    return;
  }
  // The result is not needed, since DeliverToChannel copes with a name that has no channel. No
  // reference into the map is held at this point.
  EnsurePredefinedChannel(name);
  DeliverToChannel(name, record, visited);
}

void LoggingManager::DeliverToChannel(const std::string& name, LogRecord& record, std::vector<std::string>& visited) {
  // Ends cycles such as a linking to b and b linking back to a.
  for (const std::string& seen : visited) {
    if (seen == name) return;
  }
  visited.push_back(name);
  // Counted before the lookup, so names without a channel appear in the statistics too.
  CountStatistic(name);
  const auto it = channels_.find(name);
  if (it == channels_.end()) return;
  Backend& backend = *it->second;
  // A redirected channel passes the record on and does nothing else with it: its own filter, back
  // end and links are skipped.
  if (!backend.GetRedirect().empty()) {
    DeliverToChannel(backend.GetRedirect(), record, visited);
    return;
  }
  if (!backend.IsFiltered(record)) {
    // Deliveries hold lock_ shared and can run in parallel, so a back end that needs one writer at
    // a time has to carry OF_SERIALIZE.
    if (backend.GetEffectiveFlags() & OF_SERIALIZE) {
      std::lock_guard<std::recursive_mutex> writing(backend.GetLock());
      backend.CountUse();
      backend.Write(record);
    } else {
      backend.CountUse();
      backend.Write(record);
    }
  }
  // Links are followed even when this channel's own filter rejected the record; each linked
  // channel applies its own filter.
  for (const std::string& link : backend.GetLinks()) {
    // The negated literal is always false and just adds its text to the asserted expression. A
    // link without a channel is skipped and the remaining links are still served.
    if (!SAFE_ASSERT(channels_.count(link) || !"logging: Invalid link")) continue;
    DeliverToChannel(link, record, visited);
  }
}

std::int32_t LoggingManager::TuneChannel(const char* channel, const ChannelConfig& config) {
  if (!IsAccepted(channel, ArgumentKind::OneChannel)) {
    TraceSelfInfo("TuneChannel: invalid param");
    return LOGGING_RC_INVALID_PARAM;
  }
  Common::WriteLock hold(lock_);
  const std::string name = ResolveChannelName(channel);
  // Checked on the resolved name, so a name that ResolveChannelName puts in place of the argument
  // has to meet the rule too.
  if (name.find_first_of(" \t#") != std::string::npos) {
    TraceSelfInfo("TuneChannel: invalid channel name - %s", name.c_str());
    return LOGGING_RC_INVALID_PARAM;
  }
  const std::uint32_t type = config.GetType();
  if (name == "panic" && type != BACKEND_DEBUGGER && type != BACKEND_CONSOLE && type != BACKEND_FILE) {
    TraceSelfInfo("TuneChannel: not allowed type(%i) for panic channel", static_cast<int>(type));
    return LOGGING_RC_INVALID_PARAM;
  }
  NoteStatistic(name);
  const std::shared_ptr<Backend> backend = Find(name);
  if (!backend) return CreateChannel(name, config);
  // With an unchanged type the existing back end is reconfigured in place; otherwise it is
  // replaced by a new one.
  if (backend->GetConfig().GetType() == type) {
    std::int32_t code;
    {
      std::lock_guard<std::recursive_mutex> configuring(backend->GetLock());
      code = backend->SetConfig(name.c_str(), config);
    }
    if (code != LOGGING_RC_NOERROR) {
      TraceSelfInfo("TuneChannel: SetConfig for channel %s. status=%Xh", name.c_str(), static_cast<unsigned>(code));
      return code;
    }
    if (name == "panic") SetPanicLogic(backend);
    return LOGGING_RC_NOERROR;
  }
  // The former back end leaves the map first because CreateChannel refuses a name that is present.
  // The local shared pointer keeps the object alive until the return.
  backend->Stop();
  channels_.erase(name);
  return CreateChannel(name, config);
}

std::int32_t LoggingManager::RemoveChannel(const char* channels) {
  if (!IsAccepted(channels, ArgumentKind::Channels)) {
    TraceSelfInfo("RemoveChannel: invalid param");
    return LOGGING_RC_INVALID_PARAM;
  }
  Common::WriteLock hold(lock_);
  const std::string argument = ResolveChannelName(channels);
  NoteStatistic(argument);
  // Expanded without ExpandForChange, so a predefined channel is not created merely to be removed.
  const std::vector<std::string> names = ExpandChannelNames(argument);
  if (names.empty()) {
    TraceSelfInfo("RemoveChannel: channel does not exist %s", argument.c_str());
    return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  }
  for (const std::string& name : names) {
    // The subscript cannot insert an empty entry, as the names were taken from the map under the
    // same exclusive lock.
    channels_[name]->Stop();
    channels_.erase(name);
    // Nothing writes to a removed panic channel any more.
    if (name == "panic") SetPanicLogic(nullptr);
    CheckDefaultChannel();
    // Clears what still points to the removed name, so deliveries do not meet a dead link. A
    // channel that was redirected to it writes to its own back end again.
    for (auto& entry : channels_) {
      entry.second->RemoveLink(name);
      if (entry.second->GetRedirect() == name) entry.second->SetRedirect(std::string());
    }
    TraceSelfInfo("RemoveChannel: %s", name.c_str());
  }
  return LOGGING_RC_NOERROR;
}

std::int32_t LoggingManager::SetDefaultChannel(const char* channel) {
  if (!IsAccepted(channel, ArgumentKind::NamedChannel)) {
    TraceSelfInfo("SetDefaultChannel: invalid param");
    return LOGGING_RC_INVALID_PARAM;
  }
  Common::WriteLock hold(lock_);
  // The NamedChannel check has ruled out null, from which a std::string must not be built.
  const std::string name = channel;
  NoteStatistic(name);
  if (!EnsurePredefinedChannelExclusive(name)) {
    TraceSelfInfo("SetDefaultChannel: channel does not exist %s", name.c_str());
    return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  }
  TraceSelfInfo("SetDefaultChannel: %s", name.c_str());
  SetDefaultChannelName(name);
  return LOGGING_RC_NOERROR;
}

std::int32_t LoggingManager::SetLevel(const char* channels, std::int32_t level) {
  if (!IsAccepted(channels, ArgumentKind::Channels)) {
    TraceSelfInfo("SetLevel: invalid param");
    return LOGGING_RC_INVALID_PARAM;
  }
  Common::WriteLock hold(lock_);
  const std::string argument = ResolveChannelName(channels);
  const std::vector<std::string> names = ExpandForChange(argument);
  if (names.empty()) {
    TraceSelfInfo("SetLevel: channel does not exist %s", argument.c_str());
    return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  }
  for (const std::string& name : names) {
    Backend& backend = *channels_[name];
    {
      std::lock_guard<std::recursive_mutex> configuring(backend.GetLock());
      backend.SetLevel(level);
    }
    TraceSelfInfo("SetLevel: %s level=%i", name.c_str(), static_cast<int>(level));
  }
  return LOGGING_RC_NOERROR;
}

std::int32_t LoggingManager::SetProp(const char* channels, const char* property, const char* value) {
  if (!IsAccepted(channels, ArgumentKind::Channels)) {
    TraceSelfInfo("SetProperty: invalid param");
    return LOGGING_RC_INVALID_PARAM;
  }
  Common::WriteLock hold(lock_);
  const std::string argument = ResolveChannelName(channels);
  const std::vector<std::string> names = ExpandForChange(argument);
  if (names.empty()) {
    TraceSelfInfo("SetProp: channel does not exist %s", argument.c_str());
    return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  }
  const char* shownProperty = property ? property : "";
  const char* shownValue = value ? value : "<clear>";
  for (const std::string& name : names) {
    Backend& backend = *channels_[name];
    std::int32_t code;
    {
      std::lock_guard<std::recursive_mutex> configuring(backend.GetLock());
      code = backend.SetProperty(property, value);
    }
    if (code != LOGGING_RC_NOERROR) {
      TraceSelfInfo("SetProp: channel=%s %s=%s. Failed rc=%i", name.c_str(), shownProperty, shownValue,
                    static_cast<int>(code));
      // The first failure ends the loop: if the second of three channels refuses the value, the
      // first keeps it and the third is not touched.
      return code;
    }
    TraceSelfInfo("SetProp: channel=%s %s=%s", name.c_str(), shownProperty, shownValue);
  }
  return LOGGING_RC_NOERROR;
}

}  // namespace Logging
