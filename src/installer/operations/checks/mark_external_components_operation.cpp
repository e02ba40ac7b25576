/*
 * Splits installable components into those the installer carries, marked "0", and the rest, marked
 * "1" and given a connection check. The embedded list comes through a replaceable reader, by
 * default the string resource, and an empty or unreadable list ends the run before any unit is
 * touched. The added check has an effect only if this runs before
 * DisableInaccessibleComponentsOperation, which reads the same property.
 */
#include "installer/operations/checks/mark_external_components_operation.h"

#include <utility>

#include "core/error/error.h"
#include "core/i18n/resource_strings.h"
#include "core/strings/format.h"
#include "core/strings/token_escaped_list.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

constexpr char kExternal[] = "external";
constexpr char kChecksProperty[] = "selection.disabled.checks";

// Tests whether the properties exist, not their values, so a unit marked "0" is passed over just
// like one marked "1".
std::shared_ptr<EI::PropertyFilter> NotYetMarked(const char* installable) {
  auto filter = std::make_shared<EI::PropertyFilter>();
  filter->AddPresent(installable);
  filter->AddAbsent(kExternal);
  return filter;
}

// A plain ";" split: no escapes, empty items kept.
std::vector<std::wstring> SplitPlain(const std::wstring& text) {
  std::vector<std::wstring> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(L';', start);
    // "a;;b" gives "a", "" and "b". For "a;" the last start equals the text's length, which substr
    // accepts, giving a final empty item.
    items.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return items;
    start = end + 1;
  }
}

std::wstring ReadOrEmpty(const MarkExternalComponentsOperation::EmbeddedComponentsReader& reader) {
  try {
    return reader();
  } catch (const Common::Error&) {
    // Only Common::Error counts as a missing entry; other exceptions leave Execute.
    return {};
  }
}

}  // namespace

MarkExternalComponentsOperation::MarkExternalComponentsOperation(std::shared_ptr<InstallerLogicBase> logic)
    : MarkExternalComponentsOperation(std::move(logic), [] { return Common::GetStringResource("embedded-components"); }) {}

MarkExternalComponentsOperation::MarkExternalComponentsOperation(std::shared_ptr<InstallerLogicBase> logic,
                                                                 EmbeddedComponentsReader reader)
    : logic_(std::move(logic)), reader_(std::move(reader)) {
  if (!logic_ || !reader_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void MarkExternalComponentsOperation::Execute(EI::OperationHandler&) {
  // A web installer's entry is empty (it carries nothing), which spares the
  // failed lookup, and its assertion, that a missing entry costs.
  const std::wstring embedded = ReadOrEmpty(reader_);
  if (embedded.empty()) {
    Logging::LogString(
        Logging::INFORMATION, nullptr,
        L"Skipped. We are either have no components inside (web-installer) or all components (full-installer)");
    return;
  }
  const EI::SpecificationPtr specification = logic_->GetSpecification();
  // Must come before the filter is applied: the "0" set here is what keeps embedded units out of
  // the external ones below.
  for (const std::wstring& id : SplitPlain(embedded)) specification->Get(id)->SetProperty(kExternal, L"0");

  // Either property makes a unit installable, and a unit with neither is left unmarked.
  auto filter = EI::OrFilter<EI::SpecificationUnitPtr>::Create();
  filter->Add(NotYetMarked("msi.feature"));
  filter->Add(NotYetMarked("exe.files"));
  Logging::LogString(Logging::INFORMATION, nullptr, L"External components:");
  for (const EI::SpecificationUnitPtr& unit : specification->GetUnits(filter)) {
    Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"  - '{0}'.", unit->GetProperty("id")));
    unit->SetProperty(kExternal, L"1");
    const std::wstring checks = unit->HasProperty(kChecksProperty) ? unit->GetProperty(kChecksProperty) : L"";
    // Existing checks are kept and the new one is added to them. On a second run the unit already
    // has "external", so the check is not added twice.
    unit->SetProperty(kChecksProperty, Core::AppendToEscapedList(checks, L"INTERNET_CONNECTION"));
  }
}

}  // namespace OrvaInstaller
