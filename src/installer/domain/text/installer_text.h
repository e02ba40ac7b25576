#pragma once
#include <cstdint>

// Small text helpers of the installer framework: MSI property assignments,
// quoting, base64 and the installer's own version.

#include <string>
#include <vector>

namespace EnterpriseInstaller {

// name="value"; the value goes in unchanged (escape it first when needed).
std::wstring FormatMsiProperty(const std::wstring& name, const std::wstring& value);
// Every double quote doubled.
std::wstring EscapeQuotes(const std::wstring& text);
// quote item quote, separator quote item quote, ...; empty for no items.
std::wstring JoinWithQuotes(const std::vector<std::wstring>& items, const std::wstring& separator,
                            const std::wstring& quote);
std::wstring JoinWithQuotes(std::vector<std::wstring>::const_iterator first,
                            std::vector<std::wstring>::const_iterator last, const std::wstring& separator,
                            const std::wstring& quote);
// Standard padded base64 of the text's UTF-8 bytes (Core::ConvertToUtf8).
std::wstring ToBase64(const std::wstring& text);
// The installer's own build, the third part of its version; the web-setup
// document of current installation files names the same build.
inline constexpr std::int32_t kInstallerBuild = 41198;
// "major.minor.build" of the installer.
std::string GetProductVersion();
// True only when the debug value "IgnoreRestrictedProducts" reads exactly "1";
// any read failure means not set.
bool IsRestrictedProductsCheckIgnored();

}  // namespace EnterpriseInstaller
