/*
 * Serves entries, naming contexts and searches from one directory server, whose URI comes from a
 * locator callback. The constructor asks the callback once; GetEntry probes each new entry and, if
 * that fails, asks again with rediscovery forced. Entries receive the URI through a shared
 * pointer, so a relocation affects later entries and searches but not entries already handed out.
 * No lock guards that pointer, so threads sharing a factory must take turns.
 */
#include <functional>

#include "core/threading/call_cancellation.h"
#include "discovery/common/error_makers.h"
#include "discovery/common/machine_names.h"
#include "discovery/ldap/domain_server_path.h"
#include "discovery/ldap/ldap_entry_impl.h"
#include "discovery/ldap/ldap_errors.h"
#include "discovery/ldap/search_filter.h"

namespace DedIzeriz {
namespace {

using Detail::LdapEntryImpl;

// Indexed by LdapContextType, so the order must follow the enum's values: 2 picks
// configurationNamingContext.
constexpr const wchar_t* kContextAttributes[] = {L"defaultNamingContext", L"rootDomainNamingContext",
                                                 L"configurationNamingContext", L"schemaNamingContext"};

class LdapFactoryImpl : public LdapFactory {
 public:
  // The server's URI; forced after a failed probe, when the last one found
  // may have gone.
  using Locator = std::function<std::wstring(bool forceRediscovery)>;

  // Members are initialised in the order they are declared, so locate_ must stay declared before
  // server_, whose initialiser calls it. A locator error here leaves the constructor, unlike one
  // in Relocate.
  LdapFactoryImpl(LdapCredentials credentials, Locator locate)
      : credentials_(std::move(credentials)),
        locate_(std::move(locate)),
        server_(std::make_shared<const std::wstring>(locate_(false))) {}

  std::wstring GetContextDn(std::int32_t contextType) override {
    // Has to come before the array lookup below: -1 or 4 would read outside kContextAttributes.
    if (contextType < DefaultNamingContext || contextType > SchemaNamingContext)
      throw Common::Error(COMMON_ERROR_LOCATION, kInvalidLdapContext, L"An invalid LDAP context.");
    std::wstring dn;
    GetEntry(L"RootDSE")->GetStringParameter(kContextAttributes[contextType], dn);
    return dn;
  }

  std::unique_ptr<LdapEntry> GetEntry(const std::wstring& dn) override {
    auto entry = std::make_unique<LdapEntryImpl>(credentials_, dn, server_);
    try {
      // Called only to see whether it throws; the value is not used here.
      entry->GetObjectCategory();
    } catch (const Common::Error&) {
      // The controller may have gone: later entries go to the one found now;
      // this entry keeps its server and reports its own failures. A
      // cancelled call says nothing of the controller.
      if (!Common::IsCallCancelled()) Relocate();
    }
    return entry;
  }

  void SearchEntries(const std::wstring& baseDn, const std::wstring& filter, std::int32_t sizeLimit,
                     std::vector<std::wstring>& dns) override {
    // Clearing first means that a search that throws leaves an empty list, not the results of an
    // earlier one.
    dns.clear();
    // The server gets the expanded filter, while the error messages below quote the filter as the
    // caller wrote it. A negative sizeLimit is treated as 0, which means no limit.
    dns = Detail::CollectDns(
        Detail::MakeEndpoint(*server_, credentials_), baseDn, LDAP_SCOPE_SUBTREE,
        Detail::ExpandShortObjectCategories(filter), sizeLimit < 0 ? 0 : sizeLimit,
        [&](std::uint32_t hresult) {
          return AttachLdapError(
              MakeFormattedError(COMMON_ERROR_LOCATION, kLdapSearchFailed,
                                 L"Cannot perform LDAP search. HRESULT: {0}; Scope: '{1}'; Filter: '{2}'.",
                                 static_cast<std::int32_t>(hresult), baseDn, filter),
              hresult);
        },
        [&] {
          return MakeFormattedError(COMMON_ERROR_LOCATION, kLdapSearchResultUnknown,
                                    L"An unknown result type is obtained after LDAP search. Scope: '{0}'; "
                                    L"Filter: '{1}'.",
                                    baseDn, filter);
        });
  }

 private:
  void Relocate() {
    try {
      // Makes a new string instead of changing the shared one, which older entries still read. If
      // the locator throws, the assignment never happens.
      server_ = std::make_shared<const std::wstring>(locate_(true));
    } catch (const Common::Error&) {
      // Nothing better is known: the old server stays.
    }
  }

  LdapCredentials credentials_;
  Locator locate_;
  std::shared_ptr<const std::wstring> server_;
};

}  // namespace

std::unique_ptr<LdapFactory> CreateLdapFactory(const std::wstring& domain, const LdapCredentials& credentials) {
  // An empty domain is resolved once, here, so every later rediscovery looks for the same name.
  const std::wstring name = domain.empty() ? GetCurrentDomainName() : domain;
  return std::make_unique<LdapFactoryImpl>(credentials, [name](bool forceRediscovery) {
    return Detail::BuildServerPath(name, forceRediscovery, Detail::SystemDomainControllerLocator());
  });
}

std::unique_ptr<LdapFactory> CreateLdapFactoryForServer(const std::wstring& uri, const LdapCredentials& credentials) {
  // The server is fixed, so the force flag is ignored and a relocation yields the same URI again.
  return std::make_unique<LdapFactoryImpl>(credentials, [uri](bool) { return uri; });
}

}  // namespace DedIzeriz
