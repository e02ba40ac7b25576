/*
 * Edits the graph along which records travel between channels and keeps it free of loops. A link
 * is stored in the target's back end and names the channel that also receives its records; a
 * redirection is stored in the redirected channel and names its target. Both edits are applied
 * first under the exclusive lock, then checked by a walk from the channel that holds them, and
 * taken out if the walk fails. With a pattern, channels linked or redirected before a failure stay
 * so.
 */
#include "logging/manager/logging_manager.h"
#include "logging/manager/self_diagnostics.h"

namespace Logging {
namespace {

// Depth first from a channel, its redirection before its links; reaching a
// missing channel or any channel a second time is a loop.
bool Walk(const std::map<std::string, std::shared_ptr<Backend>>& channels, const std::string& name,
          std::vector<std::string>& visited) {
  // Names stay in the list after their branch is done, so two paths to one channel also count as a
  // loop: if a links to b and c, and both link to d, the walk sees a, b, d, c and fails on the
  // second d.
  for (const std::string& seen : visited) {
    if (seen == name) return false;
  }
  visited.push_back(name);
  const auto it = channels.find(name);
  if (it == channels.end()) return false;
  const Backend& backend = *it->second;
  if (!backend.GetRedirect().empty() && !Walk(channels, backend.GetRedirect(), visited)) return false;
  for (const std::string& link : backend.GetLinks()) {
    if (!Walk(channels, link, visited)) return false;
  }
  return true;
}

}  // namespace

// Starting at the channel that holds the new edge is enough: a loop which that edge closes must
// pass through it.
bool LoggingManager::IsLoopFree(const std::string& name) {
  std::vector<std::string> visited;
  return Walk(channels_, name, visited);
}

std::int32_t LoggingManager::LinkChannel(const char* channels, const char* target) {
  if (!IsAccepted(channels, ArgumentKind::Channels) || !IsAccepted(target, ArgumentKind::OneChannel)) {
    TraceSelfInfo("LinkChannel: invalid param");
    return LOGGING_RC_INVALID_PARAM;
  }
  Common::WriteLock hold(lock_);
  // Resolved under the lock and copied, since the resolved pointer may lead into the default
  // channel's name.
  const std::string from = ResolveChannelName(channels);
  const std::string to = ResolveChannelName(target);
  NoteStatistic(to);
  const std::vector<std::string> names = ExpandChannelNames(from);
  if (names.empty()) {
    TraceSelfInfo("LinkChannel: no such channel (from) %s", from.c_str());
    return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  }
  for (const std::string& name : names) {
    NoteStatistic(name);
    // Made only once a source is known to exist, so a call that matches nothing creates no target.
    // It also guarantees the entry indexed below, where a missing key would insert a null back
    // end.
    if (!EnsurePredefinedChannelExclusive(to)) {
      TraceSelfInfo("LinkChannel: no such channel (to) %s", to.c_str());
      return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
    }
    Backend& targetBackend = *channels_[to];
    const std::int32_t code = targetBackend.AddLink(name);
    if (code != LOGGING_RC_NOERROR) {
      TraceSelfInfo("LinkChannel: add link %s->%s error %Xh", name.c_str(), to.c_str(), static_cast<unsigned>(code));
      return code;
    }
    // Linking a to b puts a in b's list, so the walk starts at b; if a already redirects to b, it
    // goes b, a, b and the link is refused.
    if (!IsLoopFree(to)) {
      TraceSelfInfo("LinkChannel: invalid link %s->%s", name.c_str(), to.c_str());
      targetBackend.RemoveLink(name);
      return LOGGING_RC_ENDLESS_LOOP;
    }
    TraceSelfInfo("LinkChannel: %s linked to %s", name.c_str(), to.c_str());
  }
  return LOGGING_RC_NOERROR;
}

std::int32_t LoggingManager::UnlinkChannel(const char* channels, const char* target) {
  if (!IsAccepted(channels, ArgumentKind::Channels) || !IsAccepted(target, ArgumentKind::OneChannel)) {
    TraceSelfInfo("LinkChannel: invalid param");
    return LOGGING_RC_INVALID_PARAM;
  }
  Common::WriteLock hold(lock_);
  const std::string to = ResolveChannelName(target);
  NoteStatistic(to);
  // A predefined channel not made yet has no links to remove, so it is only looked up, not
  // created.
  const std::shared_ptr<Backend> targetBackend = Find(to);
  if (!targetBackend) {
    TraceSelfInfo("UnlinkChannel: channel does not exist");
    return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  }
  const std::string from = ResolveChannelName(channels);
  const std::vector<std::string> names = ExpandChannelNames(from);
  if (names.empty()) {
    TraceSelfInfo("LinkChannel: no such channel %s", from.c_str());
    return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  }
  for (const std::string& name : names) {
    NoteStatistic(name);
    const std::int32_t code = targetBackend->RemoveLink(name);
    if (code != LOGGING_RC_NOERROR) {
      TraceSelfInfo("UnlinkChannel: unlink %s from %s. Failed rc=%i", name.c_str(), to.c_str(), static_cast<int>(code));
      return code;
    }
    TraceSelfInfo("UnlinkChannel: unlink %s from %s", name.c_str(), to.c_str());
  }
  return LOGGING_RC_NOERROR;
}

std::int32_t LoggingManager::RedirectChannel(const char* channels, const char* target) {
  const bool removal = IsSelfChannel(target);
  if (!IsAccepted(channels, ArgumentKind::Channels) || (!removal && !IsAccepted(target, ArgumentKind::OneChannel))) {
    TraceSelfInfo("RedirectChannel: invalid param");
    return LOGGING_RC_INVALID_PARAM;
  }
  Common::WriteLock hold(lock_);
  const std::string from = ResolveChannelName(channels);
  // Empty stands for no redirection, the value Walk skips.
  const std::string to = removal ? std::string() : std::string(ResolveChannelName(target));
  if (!removal) NoteStatistic(to);
  const std::vector<std::string> names = ExpandChannelNames(from);
  if (names.empty()) {
    TraceSelfInfo("RedirectChannel: no such channel (from) %s", from.c_str());
    return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
  }
  for (const std::string& name : names) {
    NoteStatistic(name);
    if (removal) {
      TraceSelfInfo("RedirectChannel: Remove redirection of channel %s", name.c_str());
      channels_[name]->SetRedirect(std::string());
      return LOGGING_RC_NOERROR;
    }
    if (!EnsurePredefinedChannelExclusive(to)) {
      TraceSelfInfo("RedirectChannel: no such channel (to) %s", to.c_str());
      return LOGGING_RC_CHANNEL_DOES_NOT_EXIST;
    }
    Backend& backend = *channels_[name];
    backend.SetRedirect(to);
    // Redirecting a to itself fails here: the walk notes a, follows its redirection and meets a
    // again.
    if (!IsLoopFree(name)) {
      TraceSelfInfo("RedirectChannel: invalid redirection %s->%s", name.c_str(), to.c_str());
      backend.SetRedirect(std::string());
      return LOGGING_RC_ENDLESS_LOOP;
    }
    TraceSelfInfo("RedirectChannel: %s->%s", name.c_str(), to.c_str());
  }
  return LOGGING_RC_NOERROR;
}

}  // namespace Logging
