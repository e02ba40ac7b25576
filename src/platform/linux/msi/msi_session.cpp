// Installation sessions of the Windows Installer stand-in: a package opened
// for questions about it on this machine, without installing anything.
#include <algorithm>
#include <map>
#include <optional>

#include "platform/linux/msi/engine/condition.h"
#include "platform/linux/msi/engine/directories.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/linux/msi/engine/package.h"
#include "platform/linux/msi/engine/records.h"
#include "platform/linux/msi/engine/registry.h"
#include "platform/linux/msi/msi_handles.h"
#include "platform/msi/msi_install.h"

namespace Platform {

using namespace MsiInternal;
using MsiEngine::ConditionContext;
using MsiEngine::InstalledProduct;
using MsiEngine::Package;

namespace {

// Holds one feature's or component's state. The defaults read as not installed and with no action
// requested, which is how an untouched feature looks to a caller.
struct States {
  INSTALLSTATE installed = Win32::INSTALLSTATE_ABSENT;
  INSTALLSTATE action = Win32::INSTALLSTATE_UNKNOWN;
};

// The object behind an installation handle. FillSession fills it once on opening; afterwards only
// MsiSetProperty and MsiSetFeatureState change it, in memory. Component states are not stored but
// worked out from the features on each request, so they cannot go stale. The optional product
// stays empty when the machine's records do not know the package's product code.
struct Session : Object {
  GRef<LibmsiDatabase> database;
  Package package;
  std::optional<InstalledProduct> installed;
  std::map<std::wstring, std::wstring> properties;
  std::map<std::wstring, States> features;

  // A property that is not set reads as an empty text, so callers cannot tell unset from empty.
  // MsiSetProperty keeps to the same rule by erasing instead of storing an empty value.
  std::wstring Property(const std::wstring& name) const {
    auto found = properties.find(name);
    return found == properties.end() ? std::wstring() : found->second;
  }

  bool HasComponent(const std::wstring& component) const { return package.FindComponent(component) != nullptr; }

  // A component is installed (or acted on) through any feature that holds it.
  States ComponentStates(const std::wstring& component) const {
    // Starts from absent and unknown, so a component that no known feature holds reports exactly
    // that.
    States states;
    bool anyAbsentAction = false;
    for (const auto& [feature, name] : package.featureComponents) {
      if (name != component) continue;
      auto found = features.find(feature);
      // A link may name a feature the session has no row for; it adds nothing to the result.
      if (found == features.end()) continue;
      if (found->second.installed == Win32::INSTALLSTATE_LOCAL) states.installed = Win32::INSTALLSTATE_LOCAL;
      if (found->second.action == Win32::INSTALLSTATE_LOCAL) states.action = Win32::INSTALLSTATE_LOCAL;
      anyAbsentAction = anyAbsentAction || found->second.action == Win32::INSTALLSTATE_ABSENT;
    }
    // A local request through one feature outweighs an absent one through another: with A set to
    // absent and B to local, the component's action is local. An absent action is reported only
    // for a component that is installed, so removing something that was never there leaves the
    // action unknown.
    if (states.action != Win32::INSTALLSTATE_LOCAL && anyAbsentAction &&
        states.installed == Win32::INSTALLSTATE_LOCAL) {
      states.action = Win32::INSTALLSTATE_ABSENT;
    }
    return states;
  }

  // Both callbacks capture this session and read it live, so a condition sees the latest property
  // and feature changes. The context must not outlive the session; MsiEvaluateCondition uses it
  // within a single call.
  ConditionContext Conditions() const {
    ConditionContext context;
    context.property = [this](const std::wstring& name) { return Property(name); };
    context.state = [this](wchar_t kind, const std::wstring& name) -> INSTALLSTATE {
      // The prefixes of the condition syntax: & is a feature's action and ! its installed state, $
      // a component's action and ? its installed state. After MsiSetFeatureState sets Main to
      // local, &Main gives local while !Main still gives what the machine has.
      if (kind == L'&' || kind == L'!') {
        auto found = features.find(name);
        if (found == features.end()) return Win32::INSTALLSTATE_UNKNOWN;
        return kind == L'&' ? found->second.action : found->second.installed;
      }
      if (!HasComponent(name)) return Win32::INSTALLSTATE_UNKNOWN;
      States states = ComponentStates(name);
      return kind == L'$' ? states.action : states.installed;
    };
    return context;
  }
};

// The order of the steps matters, because a later source overwrites an earlier one of the same
// name: machine, package, installed product, folders. The product lookup needs ProductCode from
// the package, and the feature loop needs the product that was found. RecordsUnreadable may leave
// this function; MsiOpenPackage turns it into an error code.
void FillSession(Session& session) {
  MsiEngine::AddMachineProperties(session.properties);
  for (const auto& [name, value] : session.package.properties) session.properties[name] = value;
  InstalledProduct product;
  if (MsiEngine::ReadProduct(UpperAscii(session.Property(L"ProductCode")), product)) {
    MsiEngine::AddInstalledProperties(product, session.properties);
    // Moved only after the properties have been taken from it.
    session.installed = std::move(product);
  }
  // Folders are collected apart while the resolver reads the session's properties, and copied in
  // only when it succeeds. A failed resolution therefore leaves the properties as they were and
  // does not stop the package from opening.
  std::map<std::wstring, std::wstring> folders;
  if (MsiEngine::ResolveDirectories(
          session.package, [&](const std::wstring& name) { return session.Property(name); }, folders)) {
    for (const auto& [name, folder] : folders) session.properties[name] = folder;
  }
  for (const MsiEngine::FeatureRow& row : session.package.features) {
    // Without an installed product every feature counts as absent, as does one that is recorded
    // but not local. The action keeps its unknown default until MsiSetFeatureState is called.
    const MsiEngine::InstalledFeature* feature = session.installed ? session.installed->FindFeature(row.name) : nullptr;
    States states;
    states.installed = feature != nullptr && feature->local ? Win32::INSTALLSTATE_LOCAL : Win32::INSTALLSTATE_ABSENT;
    session.features[row.name] = states;
  }
}

// The states a caller may request. Unknown is not among them, so a feature's action can be changed
// again but not put back to unrequested.
bool SettableState(INSTALLSTATE state) {
  return state == Win32::INSTALLSTATE_LOCAL || state == Win32::INSTALLSTATE_ABSENT ||
         state == Win32::INSTALLSTATE_SOURCE || state == Win32::INSTALLSTATE_ADVERTISED;
}

}  // namespace

std::uint32_t MsiOpenPackage(const std::wstring& packagePath, MSIHANDLE& install) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    // Cleared first, so that every error return below leaves the caller with a zero handle.
    install = 0;
    std::string host;
    if (packagePath.empty() || !MsiEngine::ToHostPath(packagePath, host)) {
      return Win32::ERROR_INSTALL_PACKAGE_OPEN_FAILED;
    }
    // Owned here until AddHandle takes it over, so the early returns below free the half-filled
    // session.
    auto session = std::make_unique<Session>();
    std::uint32_t code = MsiEngine::ReadPackage(host, session->package, session->database);
    if (code != Win32::ERROR_SUCCESS) return code;
    // Records that cannot be read fail the opening; otherwise an installed product could pass for
    // one that is absent.
    try {
      FillSession(*session);
    } catch (const MsiEngine::RecordsUnreadable&) {
      return Win32::ERROR_BAD_CONFIGURATION;
    }
    install = AddHandle(std::move(session));
    return install != 0 ? Win32::ERROR_SUCCESS : Win32::ERROR_NOT_ENOUGH_MEMORY;
  });
}

MSICONDITION MsiEvaluateCondition(MSIHANDLE install, const wchar_t* condition) {
  return Guarded(Win32::MSICONDITION_ERROR, [&]() -> MSICONDITION {
    Session* session = Find<Session>(install);
    // The handle is checked before the text, so a bad handle is an error even when the condition
    // is null. With a good handle, a null condition means there is none.
    if (session == nullptr) return Win32::MSICONDITION_ERROR;
    if (condition == nullptr) return Win32::MSICONDITION_NONE;
    return MsiEngine::EvaluateCondition(condition, session->Conditions());
  });
}

std::uint32_t MsiGetFeatureState(MSIHANDLE install, const wchar_t* feature, INSTALLSTATE* installed,
                                 INSTALLSTATE* action) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Session* session = Find<Session>(install);
    if (session == nullptr) return Win32::ERROR_INVALID_HANDLE;
    if (feature == nullptr) return Win32::ERROR_INVALID_PARAMETER;
    auto found = session->features.find(feature);
    if (found == session->features.end()) return Win32::ERROR_UNKNOWN_FEATURE;
    // Either output may be null when the caller wants only the other. On an error neither is
    // written.
    if (installed != nullptr) *installed = found->second.installed;
    if (action != nullptr) *action = found->second.action;
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t MsiSetFeatureState(MSIHANDLE install, const wchar_t* feature, INSTALLSTATE state) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Session* session = Find<Session>(install);
    if (session == nullptr) return Win32::ERROR_INVALID_HANDLE;
    if (feature == nullptr || !SettableState(state)) return Win32::ERROR_INVALID_PARAMETER;
    auto found = session->features.find(feature);
    if (found == session->features.end()) return Win32::ERROR_UNKNOWN_FEATURE;
    // Records the request for this one feature and nothing else; parent and child features keep
    // their actions. Components follow by themselves, since ComponentStates reads the features
    // anew.
    found->second.action = state;
    return Win32::ERROR_SUCCESS;
  });
}

std::uint32_t MsiGetComponentState(MSIHANDLE install, const wchar_t* component, INSTALLSTATE* installed,
                                   INSTALLSTATE* action) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Session* session = Find<Session>(install);
    if (session == nullptr) return Win32::ERROR_INVALID_HANDLE;
    if (component == nullptr) return Win32::ERROR_INVALID_PARAMETER;
    // Has to be asked separately: for an unknown name ComponentStates would answer absent and
    // unknown, just as for a component that no feature holds.
    if (!session->HasComponent(component)) return Win32::ERROR_UNKNOWN_COMPONENT;
    States states = session->ComponentStates(component);
    if (installed != nullptr) *installed = states.installed;
    if (action != nullptr) *action = states.action;
    return Win32::ERROR_SUCCESS;
  });
}

bool MsiGetMode(MSIHANDLE install, int runMode) {
  return Guarded(false, [&] {
    Session* session = Find<Session>(install);
    // A bad handle gives the same false as a mode that is off, as the return type has no room for
    // an error.
    if (session == nullptr) return false;
    switch (runMode) {
      case Win32::MSIRUNMODE_MAINTENANCE:
        // Maintenance means that the records already held this product when the session was
        // opened.
        return session->installed.has_value();
      case Win32::MSIRUNMODE_ROLLBACKENABLED:
        return true;
      default:
        return false;  // no script runs in a session opened for questions
    }
  });
}

std::uint32_t MsiGetProperty(MSIHANDLE install, const wchar_t* name, wchar_t* buffer, std::uint32_t* length) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Session* session = Find<Session>(install);
    if (session == nullptr) return Win32::ERROR_INVALID_HANDLE;
    // A buffer without a length is refused because its room would be unknown; a length without a
    // buffer passes. An unset property is no error and is copied as an empty text.
    if (name == nullptr || (buffer != nullptr && length == nullptr)) return Win32::ERROR_INVALID_PARAMETER;
    return CopyText(session->Property(name), buffer, length);
  });
}

std::uint32_t MsiSetProperty(MSIHANDLE install, const wchar_t* name, const wchar_t* value) {
  return Guarded(Win32::ERROR_NOT_ENOUGH_MEMORY, [&]() -> std::uint32_t {
    Session* session = Find<Session>(install);
    if (session == nullptr) return Win32::ERROR_INVALID_HANDLE;
    if (name == nullptr || *name == 0) return Win32::ERROR_INVALID_PARAMETER;
    // Null and empty both remove the property. Folders and features derived on opening are not
    // worked out again after a change here.
    if (value == nullptr || *value == 0) {
      session->properties.erase(name);
    } else {
      session->properties[name] = value;
    }
    return Win32::ERROR_SUCCESS;
  });
}

MSIHANDLE MsiGetActiveDatabase(MSIHANDLE install) {
  return Guarded<MSIHANDLE>(0, [&]() -> MSIHANDLE {
    Session* session = Find<Session>(install);
    if (session == nullptr) return 0;
    auto database = std::make_unique<Database>();
    // The new handle wraps the session's own open database instead of opening the package a second
    // time.
    database->database = GRef<LibmsiDatabase>::Share(session->database.Get());
    return AddHandle(std::move(database));
  });
}

}  // namespace Platform
