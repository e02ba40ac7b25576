/*
 * Keeps inspectors in a map and hands them out as shared pointers, so that users of one id work
 * with the same object.
 */
#include "installer/domain/inspection/inspector_repository.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

bool MemoryInspectorRepository::Contains(const std::wstring& id) const { return inspectors_.count(id) != 0; }

std::shared_ptr<Inspector> MemoryInspectorRepository::GetById(const std::wstring& id) const {
  const auto found = inspectors_.find(id);
  if (found == inspectors_.end()) {
    const std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::InspectorNotFound), id);
    throw Common::Error(COMMON_ERROR_LOCATION, kInspectorNotFoundCode, text.c_str());
  }
  return found->second;
}

void MemoryInspectorRepository::Add(const std::wstring& id, std::shared_ptr<Inspector> inspector) {
  // The id is tested before the pointer, so an empty inspector for an id already stored is ignored
  // and raises nothing.
  if (Contains(id)) return;
  if (!inspector) throw MakeInternalError(COMMON_ERROR_LOCATION);
  inspectors_.emplace(id, std::move(inspector));
}

}  // namespace EnterpriseInstaller
