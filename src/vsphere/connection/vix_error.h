#pragma once

// How a failed vim25 exchange becomes a Common::Error of module 0x0053, the
// tests other code applies to such chains, and the fixed errors of the
// session. Nothing here throws; each error carries the caller's location.

#include <string>

#include "core/error/error.h"

struct soap;
class ns1__LocalizedMethodFault;

namespace VirtualWareRaw {

class VixSupp;

// gSOAP's fault report of the context's last exchange (code, subcode,
// reason, detail), decoded from UTF-8.
std::wstring GetSoapFaultText(soap* context);

// The error of the context's last exchange: a converted or unconverted vim
// fault (0x530128) when the fault has a detail, else the SOAP error 0x5300CA
// with "error" = the context's error code. The text is the fault report.
Common::Error MakeSoapError(const Common::ErrorLocation& location, soap* context);

// The chain of a task's or import spec's fault: the localized message (only
// when the fault has messages of its own), the typed fault, then the same for
// each fault cause.
Common::Error MakeMethodFaultError(const Common::ErrorLocation& location,
                                   const ns1__LocalizedMethodFault* fault);

// Chain tests, from the head through the causes:
// an unconverted vim fault whose "faultTypeId" is the generated type id;
bool IsFaultTypeId(const Common::Error& error, int typeId);
// a converted vim fault of that vim25 name, or any vim fault for "";
bool IsFaultNamed(const Common::Error& error, const std::string& name);
// either of the two: a refused call carries the fault's own element, which
// stays unconverted when the host sent a detail the binding does not declare;
// a failed task carries the converted fault.
bool HasVimFault(const Common::Error& error, const char* name, int typeId);
// a SOAP error with that gSOAP error code.
bool IsSoapErrorCode(const Common::Error& error, int number);

// The faults the layer tells apart by name, converted or not.
bool IsFileAlreadyExistsFault(const Common::Error& error);
bool IsGuestOperationsUnavailableFault(const Common::Error& error);
bool IsRestrictedVersionFault(const Common::Error& error);
bool IsDuplicateNameFault(const Common::Error& error);
// The session's last exchange failed with RestrictedVersion.
bool LastFaultIsRestrictedVersion(VixSupp& session);

// The generated type id of the last exchange's fault: 0 without a fault, the
// id of ns1__VimFault for a fault without detail.
int GetSoapFaultTypeId(soap* context);

// 0x53007A "Failed to obtain server object '{0}' ({1})." with the path and the object id.
Common::Error MakePropertyError(const Common::ErrorLocation& location, const std::string& objectId,
                                const std::string& path);
// 0x530001 "Failed to connect to ESX(i) server '{0}'." with "host".
Common::Error MakeConnectError(const Common::ErrorLocation& location, const std::string& host);
// 0x53012B "... The user name or password is incorrect." with "host".
Common::Error MakeInvalidLoginError(const Common::ErrorLocation& location, const std::string& host);
// 0x5301C8 "The certificate of ESX(i) server '{0}' is not trusted." or, for
// a certificate that is not the pinned one, 0x5301C9 "The certificate of
// ESX(i) server '{0}' has changed since it was trusted.", with "host" and the
// refused certificate's SHA-256 "fingerprint" ("AA:BB:...").
Common::Error MakeCertificateRefusedError(const Common::ErrorLocation& location, const std::string& host,
                                          bool pinned, const std::string& fingerprint);
// 0x530106 "Failed to validate the OVF descriptor.": the host made no
// machine import of the descriptor.
Common::Error MakeOvfValidationError(const Common::ErrorLocation& location);

}  // namespace VirtualWareRaw
