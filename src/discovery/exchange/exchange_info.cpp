#include "discovery/exchange/exchange_info.h"

#include "core/system/com_holder.h"

namespace EnterpriseInstaller {

ExchangeInfoImpl::ExchangeInfoImpl(FactoryMaker makeFactory)
    : makeFactory_(makeFactory ? std::move(makeFactory) : [] { return DedIzeriz::CreateLdapFactory(L""); }) {}

bool ExchangeInfoImpl::Query(MsExchangeBackup::ExchangeServerConfiguration& configuration) {
  COMLibraryHolder com;
  // Released before COM is.
  std::shared_ptr<DedIzeriz::LdapFactory> factory = makeFactory_();
  return MsExchangeBackup::GetLocalServerConfiguration(factory, configuration) && configuration.serverInfo != nullptr;
}

}  // namespace EnterpriseInstaller
