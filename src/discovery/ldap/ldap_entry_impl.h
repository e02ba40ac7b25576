#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "discovery/ldap/ldap_connection.h"
#include "discovery/ldap/ldap_factory.h"
#include "discovery/ldap/typed_values.h"

// The entry over the directory client, and what the factory shares with it.
namespace DedIzeriz::Detail {

LdapEndpoint MakeEndpoint(const std::wstring& server, const LdapCredentials& credentials);

// 0x15D0069 for an unknown domain, 0x15D0068 for a missing object, else
// 0x15D0067, with the details of the thread's last LDAP failure.
[[noreturn]] void RaiseBindingError(const std::wstring& dn, std::uint32_t hresult);

// The DNs of the entries a search finds, in the server's order. A failed
// bind and a missing base raise the binding error; another failed request
// raises requestError(hresult); an entry without a DN raises noDnError().
std::vector<std::wstring> CollectDns(const LdapEndpoint& endpoint, const std::wstring& baseDn, int scope,
                                     const std::wstring& filter, int sizeLimit,
                                     const std::function<Common::Error(std::uint32_t hresult)>& requestError,
                                     const std::function<Common::Error()>& noDnError);

class LdapEntryImpl : public LdapEntry {
 public:
  // "RootDSE" names the server's root entry, as it does in Windows' paths.
  LdapEntryImpl(LdapCredentials credentials, std::wstring dn, std::shared_ptr<const std::wstring> server);

  const std::wstring& GetDn() const override { return dn_; }
  bool IsExist() override;
  std::wstring GetObjectCategory() override;
  void GetChildren(std::vector<LdapDnType>& children) override;
  void GetChildren(std::vector<std::wstring>& children) override;
  bool GetBooleanParameter(const std::wstring& name, bool& value) override;
  bool GetDwordParameter(const std::wstring& name, std::uint32_t& value) override;
  bool GetQwordParameter(const std::wstring& name, std::uint64_t& value) override;
  bool GetStringParameter(const std::wstring& name, std::wstring& value) override;
  bool GetDnParameter(const std::wstring& name, LdapDnType& value) override;
  bool GetStringListParameter(const std::wstring& name, std::vector<std::wstring>& values) override;
  bool GetDnListParameter(const std::wstring& name, std::vector<LdapDnType>& values) override;
  bool GetGuidParameter(const std::wstring& name, Common::Guid& value) override;
  bool GetSecurityDescriptorParameter(const std::wstring& name, std::wstring& value) override;

 private:
  LdapEndpoint Endpoint() const { return MakeEndpoint(*server_, credentials_); }
  std::string ObjectDn() const;
  // Runs a request on the object; failures raise the binding error or the
  // property error of the attribute.
  void Request(const std::wstring& name, const wchar_t* typeText,
               const std::function<int(LdapConnection&)>& request) const;
  // The attribute's values, typed; false when it has none.
  bool GetParameter(const std::wstring& name, const wchar_t* typeText, TypedValues& typed);
  [[noreturn]] void RaiseTypeMismatch(const wchar_t* typeText, const std::wstring& name, std::uint16_t type) const;

  LdapCredentials credentials_;
  std::wstring dn_;
  std::shared_ptr<const std::wstring> server_;
};

}  // namespace DedIzeriz::Detail
