/*
 * Finds the address of the web-setup document, fetches it and takes the build number and URL from
 * its root element. All of this happens in the constructor, so an object that exists holds a
 * document that passed the checks. Transfer failures at opening and unusable content raise
 * different codes.
 */
#include "installer/domain/web/web_setup.h"

#include <cstdlib>

#include "core/i18n/resource_strings.h"
#include "core/strings/text_conversion.h"
#include "core/xml/xml_errors.h"
#include "core/xml/xml_reader.h"
#include "installer/domain/files/installation_document_limit.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/text/installer_text.h"
#include "installer/domain/trust/debug_registry.h"
#include "installer/domain/web/web_file.h"

namespace EnterpriseInstaller {
namespace {

std::wstring DocumentAddress() {
  std::wstring address = ReadDebugRegistryValue("WebSetupUrl64");
  if (address.empty()) {
    const wchar_t* resource = Common::FindStringResource("WebSetupUrl64");
    if (resource != nullptr) address = resource;
  }
  const std::size_t at = address.find(L"{version}");
  // 9 is the length of "{version}".
  if (at != std::wstring::npos) address.replace(at, 9, Common::Utf8ToWString(GetProductVersion()));
  return address;
}

}  // namespace

WebSetup::WebSetup(const std::string& caPath, std::shared_ptr<QueryRetry> retry) {
  WebFile file(Common::WideToUtf8String(DocumentAddress()), caPath, std::move(retry));
  if (file.HasError()) throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesNotOnServer, {}, {}, file.TakeLastError());
  std::unique_ptr<Xml::Node> root;
  int line = 0;
  int column = 0;
  Common::Error reason;
  const bool read = Xml::ReadDocument(root, file, line, column, &reason, kMaxInstallationDocumentBytes);
  // The file's error is tested again because a later piece can fail while the reader is pulling
  // data. The null test must come before the tests that look into root.
  if (!read || file.HasError() || root == nullptr || root->name != "web-setup" ||
      root->attributes.count("build") == 0 || root->attributes.count("url") == 0) {
    // Only a document beyond the bound says why: the size is the one thing the user can act on.
    const bool tooLarge = reason.IsSet() && reason.GetCode() == Xml::ErrorCode::kDocumentTooLarge;
    throw MakeFilesError(COMMON_ERROR_LOCATION, kFilesCorruptedConfiguration, {}, {},
                         tooLarge ? reason : Common::Error());
  }
  const std::string build = root->GetAttribute("build", "");
  // strtoul reads the leading decimal digits, so "41198" gives 41198 and text without a leading
  // number gives 0.
  build_ = static_cast<std::uint32_t>(std::strtoul(build.c_str(), nullptr, 10));
  // The count test above guarantees the key, so the subscript does not insert an empty entry.
  url_ = root->attributes["url"];
}

}  // namespace EnterpriseInstaller
