/*
 * Builds the strings the installer passes on: property assignments, quoted lists, base64 text and
 * its version. The formatting helpers insert their arguments as given, so a value that may hold
 * quotes goes through the quote doubling before it is put into an assignment.
 */
#include "installer/domain/text/installer_text.h"

#include "core/registry/registry_functions.h"
#include "core/strings/base64.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"

namespace EnterpriseInstaller {

std::wstring FormatMsiProperty(const std::wstring& name, const std::wstring& value) {
  return Common::Format(L"{0}=\"{1}\"", name, value);
}

std::wstring EscapeQuotes(const std::wstring& text) {
  std::wstring result = text;
  // The step of two passes the inserted quote and the original one, which has moved along by one;
  // a smaller step would find the same quote again and never end. For a"b the quote at 1 becomes a
  // pair and the search resumes at 3.
  for (std::size_t at = result.find(L'"'); at != std::wstring::npos; at = result.find(L'"', at + 2)) {
    result.insert(at, 1, L'"');
  }
  return result;
}

std::wstring JoinWithQuotes(std::vector<std::wstring>::const_iterator first,
                            std::vector<std::wstring>::const_iterator last, const std::wstring& separator,
                            const std::wstring& quote) {
  std::wstring result;
  for (auto it = first; it != last; ++it) {
    // The separator goes before each item but the first, so none trails.
    result += it == first ? Common::Format(L"{1}{0}{1}", *it, quote)
                          : Common::Format(L"{0}{2}{1}{2}", separator, *it, quote);
  }
  return result;
}

std::wstring JoinWithQuotes(const std::vector<std::wstring>& items, const std::wstring& separator,
                            const std::wstring& quote) {
  return JoinWithQuotes(items.begin(), items.end(), separator, quote);
}

std::wstring ToBase64(const std::wstring& text) {
  std::string bytes = Core::ConvertToUtf8(text);
  std::string encoded = Common::EncodeBase64(bytes.data(), bytes.size());
  // Base64 output is plain ASCII, so widening char by char loses nothing.
  return std::wstring(encoded.begin(), encoded.end());
}

std::string GetProductVersion() { return Common::Format(std::string("{0}.{1}.{2}"), 18, 1, kInstallerBuild); }

bool IsRestrictedProductsCheckIgnored() {
  std::wstring value;
  Common::Error error = Common::RegistryReadValue(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Installer\\Debug",
                                                  L"IgnoreRestrictedProducts", value);
  return !error.IsSet() && value == L"1";
}

}  // namespace EnterpriseInstaller
