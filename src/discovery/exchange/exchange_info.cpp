/*
 * Runs the Exchange discovery for the installer while holding COM, with a directory made anew for
 * each query.
 */
#include "discovery/exchange/exchange_info.h"

#include "core/system/com_holder.h"

namespace EnterpriseInstaller {

ExchangeInfoImpl::ExchangeInfoImpl(DirectoryMaker makeDirectory)
    : makeDirectory_(makeDirectory ? std::move(makeDirectory) : DedIzeriz::CreateDomainDirectory) {}

bool ExchangeInfoImpl::Query(MsExchangeBackup::ExchangeServerConfiguration& configuration) {
  COMLibraryHolder com;
  // Released before COM is.
  const std::shared_ptr<DedIzeriz::LdapFactory> directory = makeDirectory_();
  // Finding the installation is not enough: the answer is true only if a server record is present
  // as well.
  return MsExchangeBackup::GetLocalServerConfiguration(directory, configuration) && configuration.serverInfo != nullptr;
}

}  // namespace EnterpriseInstaller
