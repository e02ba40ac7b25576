/*
 * Builds the property text for a package's installation from a list of properties. The list of
 * hidden names is appended first, then each name is checked and each value escaped as the text
 * grows. An invalid name throws, so no partial text is returned.
 */
#include "installer/operations/properties/msi_property_text.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/domain/text/installer_text.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

constexpr std::size_t kMaxIdentifierLength = 72;

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

bool IsMsiIdentifier(const std::wstring& name) {
  if (name.empty() || name.size() > kMaxIdentifierLength) return false;
  // The first character has the stricter rule: "_A.1" passes, while "1A" and ".A" do not.
  if (!IsLetter(name[0]) && name[0] != L'_') return false;
  for (wchar_t c : name) {
    if (!IsLetter(c) && !IsDigit(c) && c != L'_' && c != L'.') return false;
  }
  return true;
}

void CheckMsiPropertyName(const std::wstring& name) {
  if (IsMsiIdentifier(name)) return;
  const std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::MsiPropertyNameInvalid), name);
  throw MakeInternalError(COMMON_ERROR_LOCATION, text);
}

MsiProperties WithHiddenPropertiesList(const MsiProperties& properties) {
  MsiProperties result = properties;
  std::wstring hidden;
  for (const MsiProperty& property : properties) {
    if (!property.hidden) continue;
    if (!hidden.empty()) hidden += L';';
    hidden += property.name;
  }
  // Hidden properties A and B add the value "A;B". The entry is not hidden itself, as it holds
  // names and no secrets.
  if (!hidden.empty()) result.push_back({kMsiHiddenPropertiesName, hidden, false});
  return result;
}

std::wstring FormatMsiPropertiesText(const MsiProperties& properties) {
  std::wstring text;
  // The added entry passes through the same check and escaping. The hidden names are checked
  // before it, so a name containing ";" throws and cannot split the list.
  for (const MsiProperty& property : WithHiddenPropertiesList(properties)) {
    CheckMsiPropertyName(property.name);
    if (!text.empty()) text += L' ';
    // A value a"b comes out as NAME="a""b". Values arrive raw, so escaping them earlier as well
    // would double the quotes twice.
    text += FormatMsiProperty(property.name, EscapeQuotes(property.value));
  }
  return text;
}

}  // namespace EnterpriseInstaller
