/*
 * Builds the fixed id lists as new vectors that the caller owns and may change.
 */
#include "installer/domain/keys/fixed_components.h"

#include "installer/domain/keys/component_ids.h"

namespace OrvaInstaller {

std::vector<std::wstring> GetFixedComponentIds() {
  using namespace EnterpriseInstaller;
  return {kAgentForSqlId, kCommandLineId, kTrayMonitorId};
}

std::vector<std::wstring> GetFixedComponentIdsWithMediaBuilder() {
  // Extends the shorter list, so an id added there appears here too, ahead of the media builder.
  std::vector<std::wstring> ids = GetFixedComponentIds();
  ids.emplace_back(EnterpriseInstaller::kMediaBuilderId);
  return ids;
}

std::wstring GetAgentForSqlId() { return EnterpriseInstaller::kAgentForSqlId; }

}  // namespace OrvaInstaller
