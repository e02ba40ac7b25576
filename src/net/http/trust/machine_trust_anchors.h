#pragma once

// The machine's certificates that may anchor TLS server authentication
// (system_ca_certificates.h), taken from the index of the stores that every
// trust check of the process shares (platform/security/machine_certificates.h):
// the stores are read again only when one of them changes, and a certificate
// is decoded (and its usage extension read) the first time a chain asks for
// its subject. Safe from any thread.
namespace Http::Curl {

// Lets the X509_STORE find these anchors by subject; the store keeps them
// alive as long as it needs them. Throws Common::Error when a store cannot
// be read.
void AttachMachineTrustAnchors(void* store);

}  // namespace Http::Curl
