/*
 * Tests registry values with predicates that can be nested: one tries several in turn, one reports
 * matches to an observer while the search goes on, and one follows an instance name to its cluster
 * keys. A collection's Find drives them by offering its values in order until one answers true.
 * Null collaborators are refused when they are passed in, so the matching code uses them
 * unchecked.
 */
#include "discovery/mssql/instance_patterns.h"

#include "discovery/mssql/detect_instances.h"

namespace MSSQLServerDetection {
namespace {

[[noreturn]] void ThrowUnreadable(const Common::Error& cause) {
  Common::Error error(COMMON_ERROR_LOCATION, kInstancesUnreadable,
                      L"Failed to get stored information about Microsoft SQL instances installed on the local machine.");
  error.SetCause(cause);
  throw error;
}

}  // namespace

void MultiRegistryPattern::AddPattern(std::shared_ptr<ValuePattern> pattern) {
  if (!pattern) ThrowBadCollaborator(COMMON_ERROR_LOCATION);
  patterns_.push_back(std::move(pattern));
}

// Patterns after the first true one are not run, so a filter that must notify its observer has to
// be added before any pattern that could match the same value. With no patterns the answer is
// false.
bool MultiRegistryPattern::IsMatched(RegistryValuePtr value) {
  for (const auto& pattern : patterns_) {
    if (pattern->IsMatched(value)) return true;
  }
  return false;
}

RegistryValuesFilter::RegistryValuesFilter(std::shared_ptr<ValuePattern> pattern, std::shared_ptr<Observer> observer)
    : pattern_(std::move(pattern)), observer_(std::move(observer)) {
  if (!pattern_ || !observer_) ThrowBadCollaborator(COMMON_ERROR_LOCATION);
}

bool RegistryValuesFilter::IsMatched(RegistryValuePtr value) {
  if (pattern_->IsMatched(value)) observer_->Notify(value);
  // Answering false even after a match keeps Find moving, so the observer can hear of later
  // matches too.
  return false;
}

ClusterPattern::ClusterPattern(std::shared_ptr<Registry> registry, std::wstring basePath,
                               std::shared_ptr<ValuePattern> element)
    : registry_(std::move(registry)), basePath_(std::move(basePath)), element_(std::move(element)) {
  if (!registry_ || !element_) ThrowBadCollaborator(COMMON_ERROR_LOCATION);
}

bool ClusterPattern::IsMatched(RegistryValuePtr value) {
  try {
    // A null value is treated like an empty name: no match, and no registry access.
    const std::wstring name = value ? value->ToString() : L"";
    if (name.empty()) return false;
    const std::wstring id = GetValue(L"Instance Names\\SQL", name, String);
    if (id.empty()) return false;
    const std::wstring state = GetValue(id + L"\\ClusterState", L"SQL_Engine_Core_Inst", Dword);
    // Numbers arrive here as decimal text, so a zero state is the string "0".
    if (state.empty() || state == L"0") return false;
    return !GetValue(id + L"\\Cluster", L"ClusterName", String).empty();
  } catch (const Common::Error& error) {
    ThrowUnreadable(error);
  }
}

std::wstring ClusterPattern::GetValue(const std::wstring& subKey, const std::wstring& name, RegistryValueKind kind) {
  const std::wstring key = basePath_ + subKey;
  // Asked first because reading a missing key or value raises, whereas here absence must come back
  // as an empty string.
  if (!registry_->DoesKeyExist(key) || !registry_->DoesValueExist(key, name)) return {};
  const auto values = registry_->GetValue(key, name, kind);
  const RegistryValuePtr first = values ? values->Find(*element_) : nullptr;
  // The value exists but the element pattern accepted nothing from it. That counts as a failed
  // read, not as absence, so it raises; IsMatched then wraps the error.
  if (!first) {
    const std::wstring text = L"Failed to read or write the registry value. Key path: " + key + L"\\" + name;
    throw Common::Error(COMMON_ERROR_LOCATION, kRegistryAccessFailed, text.c_str());
  }
  return first->ToString();
}

InstancesFromRegistry::InstancesFromRegistry(std::shared_ptr<Registry> registry, std::wstring basePath,
                                             std::wstring valueName)
    : registry_(std::move(registry)), basePath_(std::move(basePath)), valueName_(std::move(valueName)) {
  if (!registry_) ThrowBadCollaborator(COMMON_ERROR_LOCATION);
}

// Null means that the key or the value is absent, which Find passes on as no match. The registry
// is read again on each call, so results are not kept between searches.
std::unique_ptr<Collection<RegistryValuePtr>> InstancesFromRegistry::GetValueFromRegistry() {
  try {
    if (!registry_->DoesKeyExist(basePath_) || !registry_->DoesValueExist(basePath_, valueName_)) return nullptr;
    return registry_->GetValue(basePath_, valueName_, MultiString);
  } catch (const Common::Error& error) {
    ThrowUnreadable(error);
  }
}

RegistryValuePtr InstancesFromRegistry::Find(ValuePattern& pattern) {
  const auto values = GetValueFromRegistry();
  return values ? values->Find(pattern) : nullptr;
}

}  // namespace MSSQLServerDetection
