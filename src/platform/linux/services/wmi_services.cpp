/*
 * Carries a WMI client from connection to results. WbemConnectServer, which needs COM initialized
 * on the calling thread, gives out a WbemServices. Its two query methods check every name first
 * and then call Run, which loads, filters and trims the rows into a WbemEnumerator. That
 * enumerator owns its rows, so later database changes do not reach it, and Next wraps them one at
 * a time in objects.
 */
#include <exception>

#include "platform/linux/database/machine_guard.h"
#include "platform/linux/services/service_handles.h"
#include "platform/linux/services/wmi_classes.h"
#include "platform/linux/services/wmi_query.h"
#include "platform/machine/machine_fold.h"
#include "platform/services/wmi.h"

namespace Platform {
namespace {

using WmiClasses::WmiClass;

bool KnowsProperties(const WmiClass& wmiClass, const WmiQuery::Condition& condition) {
  // A left branch marks an AND or OR, which always has a right one too. Checking the whole tree up
  // front turns a misspelt property into an error; Matches would just find no rows.
  if (condition.left) {
    return KnowsProperties(wmiClass, *condition.left) && KnowsProperties(wmiClass, *condition.right);
  }
  return WmiClasses::FindProperty(wmiClass, condition.property) != nullptr;
}

// The rows of the class that match, cut to the selected properties.
HRESULT Run(const WmiClass& wmiClass, const std::vector<const wchar_t*>& selected,
            const WmiQuery::Condition* where, std::shared_ptr<WbemEnumerator>& results) {
  // Database failures arrive as exceptions and must not leave through an HRESULT interface. The
  // results are assigned last, so a failure leaves the caller's pointer as it was.
  try {
    auto rows = WmiClasses::Instances(MachineDb::ForThread(), wmiClass);
    std::vector<WbemProperties> kept;
    for (auto& row : rows) {
      // Tested on the full row, before the cut, so WHERE may use a property that was not selected.
      if (where != nullptr && !WmiQuery::Matches(*where, row)) continue;
      if (selected.empty()) {
        kept.push_back(std::move(row));
        continue;
      }
      WbemProperties cut;
      // The outer loop runs over the row, so properties keep the class's order, whatever order the
      // SELECT gave.
      for (auto& [name, value] : row) {
        for (const wchar_t* wanted : selected) {
          if (name == wanted) cut.emplace_back(name, value);
        }
      }
      kept.push_back(std::move(cut));
    }
    results = std::make_shared<WbemEnumerator>(std::move(kept));
    return Hr::S_OK;
  } catch (const std::exception&) {
    return Hr::E_FAIL;
  }
}

// Takes off a leading machine part: "\\.\root\cimv2" has its machine "." checked and leaves
// "ROOT\CIMV2". A machine that is not local gives an empty text, which matches no namespace.
std::wstring FoldedNamespace(std::wstring path) {
  if (path.rfind(L"\\\\", 0) == 0) {
    std::size_t end = path.find(L'\\', 2);
    std::wstring machine = path.substr(2, end == std::wstring::npos ? end : end - 2);
    if (!IsLocalMachine(machine.c_str())) return L"";
    path = end == std::wstring::npos ? L"" : path.substr(end + 1);
  }
  return FoldNameCase(path);
}

}  // namespace

HRESULT WbemObject::Get(const wchar_t* name, WbemValue& value) const {
  if (name == nullptr) return Hr::E_INVALIDARG;
  std::wstring folded = FoldNameCase(name);
  for (const auto& [property, stored] : properties_) {
    if (FoldNameCase(property) == folded) {
      value = stored;
      return Hr::S_OK;
    }
  }
  return Hr::WBEM_E_NOT_FOUND;
}

HRESULT WbemEnumerator::Next(std::int32_t, std::shared_ptr<WbemObject>& object) {
  // Cleared first, so the caller holds null once the rows have run out.
  object.reset();
  if (next_ >= rows_.size()) return Hr::WBEM_S_FALSE;
  object = std::make_shared<WbemObject>(rows_[next_++]);
  return Hr::S_OK;
}

// The order of the checks decides the error: language, syntax, class, selected properties, then
// those in WHERE. The database is not touched until all have passed.
HRESULT WbemServices::ExecQuery(const wchar_t* language, const wchar_t* query, std::uint32_t,
                                std::shared_ptr<WbemEnumerator>& results) {
  if (language == nullptr || query == nullptr) return Hr::E_INVALIDARG;
  if (FoldNameCase(language) != L"WQL") return Hr::WBEM_E_INVALID_QUERY_TYPE;
  auto parsed = WmiQuery::Parse(query);
  if (!parsed) return Hr::WBEM_E_INVALID_QUERY;
  const WmiClass* wmiClass = WmiClasses::FindClass(parsed->className);
  if (wmiClass == nullptr) return Hr::WBEM_E_INVALID_CLASS;
  std::vector<const wchar_t*> selected;
  for (const auto& name : parsed->properties) {
    const wchar_t* property = WmiClasses::FindProperty(*wmiClass, name);
    if (property == nullptr) return Hr::WBEM_E_INVALID_QUERY;
    selected.push_back(property);
  }
  if (parsed->where && !KnowsProperties(*wmiClass, *parsed->where)) return Hr::WBEM_E_INVALID_QUERY;
  return Run(*wmiClass, selected, parsed->where.get(), results);
}

HRESULT WbemServices::CreateInstanceEnum(const wchar_t* className, std::uint32_t,
                                         std::shared_ptr<WbemEnumerator>& results) {
  if (className == nullptr) return Hr::E_INVALIDARG;
  const WmiClass* wmiClass = WmiClasses::FindClass(className);
  if (wmiClass == nullptr) return Hr::WBEM_E_INVALID_CLASS;
  return Run(*wmiClass, {}, nullptr, results);
}

HRESULT WbemConnectServer(const wchar_t* path, const wchar_t* user, const wchar_t*,
                          std::shared_ptr<WbemServices>& services) {
  if (!IsComInitialized()) return Hr::CO_E_NOTINITIALIZED;
  if (path == nullptr) return Hr::E_INVALIDARG;
  if (FoldedNamespace(path) != L"ROOT\\CIMV2") return Hr::WBEM_E_INVALID_NAMESPACE;
  // WMI takes no credentials for a local connection. A null or empty user means the current one
  // and passes.
  if (user != nullptr && *user != 0) return Hr::WBEM_E_LOCAL_CREDENTIALS;
  services = std::make_shared<WbemServices>();
  return Hr::S_OK;
}

bool AddWmiInstance(const std::wstring& className, const WbemProperties& properties) {
  const WmiClass* wmiClass = WmiClasses::FindClass(className);
  // Win32_Service instances come from the service store, so a row added here would never be
  // listed.
  if (wmiClass == nullptr || std::wstring(wmiClass->name) == L"Win32_Service") {
    return ServiceFail(Win32::ERROR_INVALID_PARAMETER);
  }
  // Every name is checked before the database is opened, because Instances skips stored names that
  // the class lacks.
  for (const auto& [name, value] : properties) {
    if (WmiClasses::FindProperty(*wmiClass, name) == nullptr) {
      return ServiceFail(Win32::ERROR_INVALID_PARAMETER);
    }
  }
  return GuardMachineCall(false, Win32::ERROR_INVALID_FUNCTION, [&](MachineDb& db) {
    WmiClasses::AddInstance(db, *wmiClass, properties);
    return true;
  });
}

}  // namespace Platform
