/*
 * Wraps queries about domain, group membership and machine role. Group lookups translate their
 * status through a table of known codes, while the domain controller lookup reports one fixed
 * error with the status attached. The two role checks return plain bools, and only the read-only
 * check throws on failure.
 */
#include "core/security/accounts.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "platform/security/accounts.h"
#include "platform/machine/version_info.h"

namespace Windows {
namespace {

struct StatusError {
  std::uint32_t status;
  std::uint32_t code;
  Common::MessageKey text;
};

// Maps a status to an error code and catalog text. Different statuses may share one error: 1379
// and 2223 both give 0x140BC4. The search takes the first match, so a second row for the same
// status would have no effect.
const StatusError kStatusErrors[] = {
    {5, 0x140BBB, Common::Msg::NetApiAccessDenied},
    {1376, 0x140BC3, Common::Msg::NetApiGroupDoesNotExist},
    {1377, 0x140BC1, Common::Msg::NetApiMembersNotInGroup},
    {1378, 0x140BC5, Common::Msg::NetApiMembersAlreadyInGroup},
    {1379, 0x140BC4, Common::Msg::NetApiGroupAlreadyExists},
    {2223, 0x140BC4, Common::Msg::NetApiGroupAlreadyExists},
    {1387, 0x140BC0, Common::Msg::NetApiMembersDoNotExist},
    {1388, 0x140BC6, Common::Msg::NetApiMemberAccountTypeInvalid},
    {1722, 0x140BC8, Common::Msg::NetApiRpcServerUnavailable},
    {2220, 0x140BBF, Common::Msg::NetApiGroupNameNotFound},
    {2221, 0x140BBE, Common::Msg::NetApiUserNameNotFound},
    {2224, 0x140BC9, Common::Msg::NetApiUserAlreadyExists},
    {2226, 0x140BC2, Common::Msg::NetApiOnlyOnPrimaryDomainController},
    {2351, 0x140BBD, Common::Msg::NetApiComputerNameInvalid},
    {2453, 0x140BC7, Common::Msg::NetApiDomainControllerNotFound},
};

}  // namespace

Common::Error NetApiStatusToError(std::uint32_t status, Common::ErrorLocation location) {
  if (status == 0) return Common::Error();
  for (const auto& entry : kStatusErrors)
    if (entry.status == status) return Common::Error(location, entry.code, Common::GetLocalizedString(entry.text));
  // An unlisted status keeps its number: 1234, for example, gives 0x140BB8 with 1234 attached.
  return Common::Error::FromCode(location, kNetApiStatusUnknown).AddNTStatus(status);
}

Common::Error GetDCName(std::wstring& name) {
  // Collected locally so that name stays unchanged on failure.
  std::wstring found;
  const std::uint32_t status = Platform::NetGetDCName(nullptr, nullptr, found);
  if (status != 0) return Common::Error::FromCode(COMMON_ERROR_LOCATION, kGetDCNameFailed).AddNTStatus(status);
  name = std::move(found);
  return Common::Error();
}

Common::Error LocalUserGroupList(const wchar_t* serverName, const std::wstring& userName,
                                 std::vector<std::wstring>& groups) {
  std::vector<std::wstring> found;
  const std::uint32_t status = Platform::NetUserGetLocalGroups(serverName, userName, found);
  if (status != 0) return NetApiStatusToError(status, COMMON_ERROR_LOCATION);
  // Appends without clearing or removing duplicates, so repeated calls accumulate; a failed call
  // adds nothing.
  groups.insert(groups.end(), found.begin(), found.end());
  return Common::Error();
}

bool IsDomainController() {
  Platform::OSVERSIONINFOEX info;
  // A failed version query also counts as not being a domain controller.
  return Platform::GetVersionEx(info) && info.wProductType == Platform::Win32::VER_NT_DOMAIN_CONTROLLER;
}

bool IsRODC() {
  Platform::DsRolePrimaryDomainInfoBasic info;
  const std::uint32_t rc = Platform::DsRoleGetPrimaryDomainInformation(nullptr, info);
  // A bool can't express a failed query, so callers must be ready for the exception.
  if (rc != 0) throw Common::Error::FromCode(COMMON_ERROR_LOCATION, kDomainRoleQueryFailed).AddWindowsError(rc);
  return (info.flags & Platform::Win32::DSROLE_PRIMARY_DS_READONLY) != 0;
}

}  // namespace Windows
