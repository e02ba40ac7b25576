// The host client's resource pools and vApps: the pool and vApp objects
// opened or created on the client's session, a new vApp placed by the
// host's defaults.

#include "core/strings/text_conversion.h"
#include "vsphere/client/vix_client_impl.h"

namespace VirtualWareRaw {

std::unique_ptr<VixResourcePool> VixClientImpl::CreateResourcePool(const std::wstring& name,
                                                                   const std::string& parentId,
                                                                   const ResourcePoolConfig& config) {
  return CreateVixResourcePool(provider_->GetSupp(), Common::WideToNarrow(name), parentId, config);
}

std::unique_ptr<VixResourcePool> VixClientImpl::GetResourcePool(const std::string& id) {
  return GetVixResourcePool(id, provider_->GetSupp());
}

std::unique_ptr<VixVApp> VixClientImpl::CreateVApp(const std::wstring& name, const std::string& folderId,
                                                   const std::string& poolId, const VAppConfig& config) {
  const auto [placedFolderId, placedPoolId] = ResolvePlacement(folderId, poolId);
  return CreateVixVApp(provider_->GetSupp(), Common::WideToNarrow(name), placedFolderId, placedPoolId, config);
}

std::unique_ptr<VixVApp> VixClientImpl::GetVApp(const std::string& id) { return GetVixVApp(id, provider_->GetSupp()); }

}  // namespace VirtualWareRaw
