/*
 * Builds error chains from SOAP contexts and vim fault objects, and answers questions about such
 * chains. A failed call enters through MakeSoapError, a fault object through MakeMethodFaultError;
 * both leave the typed conversion to the detail functions. The Is... tests on an error walk the
 * finished chain and need no session, whereas GetSoapFaultTypeId and LastFaultIsRestrictedVersion
 * read the live context and must run before another exchange replaces its fault.
 */
#include "vsphere/connection/vix_error.h"

#include <array>
#include <cstring>
#include <sstream>
#include <utility>

#include "core/error/error_kind.h"
#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vim_fault_conversion.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {
namespace {

// The letters of a kind match the values given to Make in order: first the text, then the named
// parameters. Here these are the text and the number "error"; a changed list must be changed at
// the Make calls too.
constexpr Common::ErrorKind kSoapErrorKind{true, "WN", "error,$module"};
constexpr Common::ErrorKind kHostErrorKind{true, "WA", "host,$module"};
constexpr Common::ErrorKind kCertificateErrorKind{true, "WAA", "host,fingerprint,$module"};

const SOAP_ENV__Detail* FaultDetail(const soap* context) {
  if (context->fault == nullptr) return nullptr;
  return context->fault->detail;
}

// Walks the chain while nodes carry a code; true at the first match.
template <class Predicate>
bool AnyNode(const Common::Error& error, Predicate matches) {
  // The walk ends at the first node without a code, so causes behind such a node are not looked
  // at. An empty error matches nothing.
  for (Common::Error node = error; node.IsSet(); node = node.GetCause()) {
    if (matches(*node.GetNode())) return true;
  }
  return false;
}

// The texts of the fault's own messages, one per line.
std::wstring JoinFaultMessages(const ns1__MethodFault& fault) {
  std::string joined;
  for (const ns1__LocalizableMessage* message : fault.faultMessage) {
    // Null and empty entries add no line, so an empty result means that the fault has no usable
    // text. MakeMethodFaultError relies on this to choose its fallback.
    if (message == nullptr || message->message == nullptr || message->message->empty()) continue;
    joined += *message->message;
    joined += '\n';
  }
  return Common::Utf8ToWString(joined);
}

}  // namespace

std::wstring GetSoapFaultText(soap* context) {
  SAFE_ASSERT(context != nullptr);
  if (context == nullptr) return {};
  // gSOAP writes a report only for a context in an error state, so call this before the error is
  // reset.
  SAFE_ASSERT(context->error != SOAP_OK);
  std::ostringstream report;
  soap_stream_fault(context, report);
  return Common::Utf8ToWString(report.str());
}

Common::Error MakeSoapError(const Common::ErrorLocation& location, soap* context) {
  const std::wstring text = GetSoapFaultText(context);
  if (context != nullptr) {
    // The detail decides the kind of error: with one, the fault is converted; without one, as
    // after a broken connection, the result is the plain SOAP error that IsSoapErrorCode looks
    // for.
    if (const SOAP_ENV__Detail* detail = FaultDetail(context)) {
      return detail::ConvertFaultDetail(location, text, *detail);
    }
  }
  return kSoapErrorKind.Make(location, kSoapErrorCode, {text, context ? context->error : 0});
}

Common::Error MakeMethodFaultError(const Common::ErrorLocation& location,
                                   const ns1__LocalizedMethodFault* fault) {
  std::wstring message;
  if (fault != nullptr && fault->localizedMessage != nullptr && !fault->localizedMessage->empty()) {
    message = Common::Utf8ToWString(*fault->localizedMessage);
  } else {
    message = Common::GetLocalizedString(Common::Msg::VsphereMethodFailed);
  }
  // Without a fault object there is no type and no cause to follow, so the message alone makes the
  // error. This also ends the recursion below.
  if (fault == nullptr || fault->fault == nullptr) return detail::MakeGenericMethodFault(location, message);

  std::wstring faultText = JoinFaultMessages(*fault->fault);
  // With localized message "A" and fault text "B" the chain is A, then the typed fault with B.
  // With no fault text, A moves into the typed fault and message becomes empty, so that no extra
  // head repeats it.
  if (faultText.empty()) faultText = std::exchange(message, std::wstring());
  Common::Error typed = detail::ConvertMethodFault(location, faultText, *fault->fault);
  // A fault type the conversion does not handle still yields an error, so the causes below have a
  // node to hang on.
  if (typed.IsEmpty()) typed = detail::MakeGenericMethodFault(location, faultText);
  if (fault->fault->faultCause != nullptr) {
    // Each cause is built by the same rules, with its own optional head, and hangs below the typed
    // fault and not below the head added afterwards.
    typed.SetCause(MakeMethodFaultError(location, fault->fault->faultCause));
  }
  if (message.empty()) return typed;
  Common::Error head = detail::MakeGenericMethodFault(location, message);
  head.SetCause(typed);
  return head;
}

bool IsFaultTypeId(const Common::Error& error, int typeId) {
  return AnyNode(error, [typeId](const Common::ErrorNode& node) {
    // The parameter's name is looked up as well as its value, so a node without "faultTypeId"
    // cannot match by whatever number the lookup returns for it.
    return node.code == kVimFaultCode &&
           node.type->GetNumberParam(&node, "faultTypeId") == static_cast<std::uint64_t>(typeId) &&
           std::strstr(node.type->GetParamNames(&node), "faultTypeId") != nullptr;
  });
}

bool IsFaultNamed(const Common::Error& error, const std::string& name) {
  return AnyNode(error, [&name](const Common::ErrorNode& node) {
    if (node.code != kVimFaultCode) return false;
    // The empty name is answered before "fault" is read, so it also matches unconverted faults,
    // which carry only a type id.
    if (name.empty()) return true;
    const char* fault = node.type->GetTextParamA(&node, "fault");
    return fault != nullptr && name == fault;
  });
}

bool HasVimFault(const Common::Error& error, const char* name, int typeId) {
  // The name must not be null, since it is turned into a std::string. The two tests walk the chain
  // separately, and a match at any depth is enough.
  return IsFaultNamed(error, name) || IsFaultTypeId(error, typeId);
}

bool IsFileAlreadyExistsFault(const Common::Error& error) {
  return HasVimFault(error, "FileAlreadyExists", SOAP_TYPE_ns1__FileAlreadyExists);
}

bool IsGuestOperationsUnavailableFault(const Common::Error& error) {
  return HasVimFault(error, "GuestOperationsUnavailable", SOAP_TYPE_ns1__GuestOperationsUnavailable);
}

bool IsRestrictedVersionFault(const Common::Error& error) {
  return HasVimFault(error, "RestrictedVersion", SOAP_TYPE_ns1__RestrictedVersion);
}

// Tested by name alone. DuplicateName has a detail member of its own in the table of
// GetSoapFaultTypeId, which the three faults above do not have.
bool IsDuplicateNameFault(const Common::Error& error) { return IsFaultNamed(error, "DuplicateName"); }

bool LastFaultIsRestrictedVersion(VixSupp& session) {
  // RestrictedVersion is not in the table of GetSoapFaultTypeId, so it is recognised through the
  // detail's generic __type.
  return GetSoapFaultTypeId(session.GetBinding().soap) == SOAP_TYPE_ns1__RestrictedVersion;
}

bool IsSoapErrorCode(const Common::Error& error, int number) {
  return AnyNode(error, [number](const Common::ErrorNode& node) {
    // The cast sign-extends: gSOAP's SOAP_EOF, -1, is compared as 0xFFFFFFFFFFFFFFFF, so the
    // stored number must have been widened the same way.
    return node.code == kSoapErrorCode &&
           node.type->GetNumberParam(&node, "error") == static_cast<std::uint64_t>(number);
  });
}

int GetSoapFaultTypeId(soap* context) {
  SAFE_ASSERT(context != nullptr);
  if (context == nullptr || context->fault == nullptr) return 0;
  const SOAP_ENV__Detail* d = context->fault->detail;
  if (d == nullptr) return SOAP_TYPE_ns1__VimFault;
  // Pairs each declared detail element with its type id. A further entry needs a larger array
  // size, or the initializer does not compile.
  const std::array<std::pair<const void*, int>, 26> members{{
      {d->ns1__AlreadyExistsFault, SOAP_TYPE_ns1__AlreadyExists},
      {d->ns1__ConcurrentAccessFault, SOAP_TYPE_ns1__ConcurrentAccess},
      {d->ns1__DuplicateNameFault, SOAP_TYPE_ns1__DuplicateName},
      {d->ns1__FileFaultFault, SOAP_TYPE_ns1__FileFault},
      {d->ns1__HostConfigFaultFault, SOAP_TYPE_ns1__HostConfigFault},
      {d->ns1__InsufficientResourcesFaultFault, SOAP_TYPE_ns1__InsufficientResourcesFault},
      {d->ns1__InvalidCollectorVersionFault, SOAP_TYPE_ns1__InvalidCollectorVersion},
      {d->ns1__InvalidDatastoreFault, SOAP_TYPE_ns1__InvalidDatastore},
      {d->ns1__InvalidFolderFault, SOAP_TYPE_ns1__InvalidFolder},
      {d->ns1__InvalidLocaleFault, SOAP_TYPE_ns1__InvalidLocale},
      {d->ns1__InvalidLoginFault, SOAP_TYPE_ns1__InvalidLogin},
      {d->ns1__InvalidNameFault, SOAP_TYPE_ns1__InvalidName},
      {d->ns1__InvalidPowerStateFault, SOAP_TYPE_ns1__InvalidPowerState},
      {d->ns1__InvalidPrivilegeFault, SOAP_TYPE_ns1__InvalidPrivilege},
      {d->ns1__InvalidPropertyFault, SOAP_TYPE_ns1__InvalidProperty},
      {d->ns1__InvalidStateFault, SOAP_TYPE_ns1__InvalidState},
      {d->ns1__NotFoundFault, SOAP_TYPE_ns1__NotFound},
      {d->ns1__OutOfBoundsFault, SOAP_TYPE_ns1__OutOfBounds},
      {d->ns1__ResourceInUseFault, SOAP_TYPE_ns1__ResourceInUse},
      {d->ns1__RuntimeFaultFault, SOAP_TYPE_ns1__RuntimeFault},
      {d->ns1__SnapshotFaultFault, SOAP_TYPE_ns1__SnapshotFault},
      {d->ns1__TimedoutFault, SOAP_TYPE_ns1__Timedout},
      {d->ns1__VAppConfigFaultFault, SOAP_TYPE_ns1__VAppConfigFault},
      {d->ns1__VimFaultFault, SOAP_TYPE_ns1__VimFault},
      {d->ns1__VmConfigFaultFault, SOAP_TYPE_ns1__VmConfigFault},
      {d->ns1__GuestOperationsFaultFault, SOAP_TYPE_ns1__GuestOperationsFault},
  }};
  for (const auto& [member, typeId] : members) {
    // The first element present wins, and the id is that of the declared element, even if the
    // object in it is of a derived type.
    if (member != nullptr) return typeId;
  }
  // A fault outside the table is known by the type gSOAP recorded for it. A detail with nothing
  // recognised gives 0, the same answer as no fault at all.
  return d->__fault != nullptr ? d->__type : 0;
}

Common::Error MakePropertyError(const Common::ErrorLocation& location, const std::string& objectId,
                                const std::string& path) {
  // The path comes first here, unlike in the parameter list: path "config.product" and object
  // "host-12" give "'config.product' (host-12)".
  const std::wstring text = Common::Format(
      std::wstring(Common::GetLocalizedString(Common::Msg::VspherePropertyFailed)), path, objectId);
  return Common::Error(location, kPropertyErrorCode, text.c_str());
}

Common::Error MakeConnectError(const Common::ErrorLocation& location, const std::string& host) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereConnectFailed)), host);
  // The host is passed both inside the text and as a parameter, so that code can read it without
  // parsing a localized sentence.
  return kHostErrorKind.Make(location, kConnectErrorCode, {text, host});
}

Common::Error MakeInvalidLoginError(const Common::ErrorLocation& location, const std::string& host) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereInvalidLogin)), host);
  return kHostErrorKind.Make(location, kInvalidLoginErrorCode, {text, host});
}

Common::Error MakeCertificateRefusedError(const Common::ErrorLocation& location, const std::string& host,
                                          bool pinned, const std::string& fingerprint) {
  // The pinned flag chooses the text here and the code below; the two choices must stay in step.
  // The fingerprint is not part of the text and travels only as a parameter.
  const std::wstring text = Common::Format(
      std::wstring(Common::GetLocalizedString(pinned ? Common::Msg::VsphereCertificateChanged
                                                     : Common::Msg::VsphereCertificateUntrusted)),
      host);
  return kCertificateErrorKind.Make(location, pinned ? kCertificateChangedErrorCode : kUntrustedCertificateErrorCode,
                                    {text, host, fingerprint});
}

Common::Error MakeOvfValidationError(const Common::ErrorLocation& location) {
  return Common::Error(location, kOvfValidationErrorCode,
                       Common::GetLocalizedString(Common::Msg::VsphereOvfValidationFailed));
}

}  // namespace VirtualWareRaw
