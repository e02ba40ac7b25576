/*
 * Writes the display name of a certificate's subject or issuer into a caller's buffer.
 * CertGetNameStringW decodes the certificate, SimpleDisplayName chooses one entry, EntryText turns
 * it into UTF-8, and the result is converted to UTF-16 units. A failure on the way leaves the text
 * empty instead of reporting an error.
 */
#include "platform/trust/cert_name.h"

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>

#include "platform/machine/machine_text.h"

namespace Platform {

namespace {

std::string EntryText(const ASN1_STRING* value) {
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, value);
  if (length < 0) return std::string();
  std::string text(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);
  return text;
}

std::string FirstAlternativeEmail(X509* certificate) {
  auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  std::string email;
  // names is null when the extension is absent or cannot be decoded; otherwise the first email
  // entry with text ends the loop.
  for (int i = 0; names != nullptr && i < sk_GENERAL_NAME_num(names) && email.empty(); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name->type == GEN_EMAIL) email = EntryText(name->d.rfc822Name);
  }
  GENERAL_NAMES_free(names);
  return email;
}

std::string SimpleDisplayName(X509* certificate, bool issuer) {
  const X509_NAME* name = issuer ? X509_get_issuer_name(certificate) : X509_get_subject_name(certificate);
  // In order of preference: the first attribute present is used, even if its text turns out empty.
  for (int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName, NID_pkcs9_emailAddress}) {
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index >= 0) return EntryText(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
  }
  if (!issuer) {
    std::string email = FirstAlternativeEmail(certificate);
    if (!email.empty()) return email;
  }
  // As a last resort takes the first entry, whatever its attribute.
  if (X509_NAME_entry_count(name) > 0) return EntryText(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, 0)));
  return std::string();
}

}  // namespace

std::uint32_t CertGetNameStringW(const CERT_CONTEXT* context, std::uint32_t type, std::uint32_t flags, const void*,
                                 wchar_t* name, std::uint32_t count) noexcept {
  std::wstring text;
  try {
    if (context != nullptr && context->pbCertEncoded != nullptr && type == CERT_NAME_SIMPLE_DISPLAY_TYPE) {
      const unsigned char* cursor = context->pbCertEncoded;
      std::unique_ptr<X509, decltype(&X509_free)> certificate(d2i_X509(nullptr, &cursor, context->cbCertEncoded),
                                                              &X509_free);
      if (certificate) text = Utf8ToUtf16Units(SimpleDisplayName(certificate.get(), (flags & CERT_NAME_ISSUER_FLAG) != 0));
      // A failed decode leaves errors in the thread's OpenSSL queue, where a later caller could
      // mistake them for its own.
      ERR_clear_error();
    }
  } catch (...) {
    text.clear();
  }
  // Counts the terminator. A name of 5 units needs 6: a null buffer returns 6, and a buffer of 4
  // gets 3 units and the terminator and returns 4.
  const std::uint32_t needed = static_cast<std::uint32_t>(text.size()) + 1;
  if (name == nullptr) return needed;
  if (count == 0) return 0;
  const std::uint32_t written = needed <= count ? needed : count;
  text.copy(name, written - 1);
  name[written - 1] = L'\0';
  return written;
}

}  // namespace Platform
