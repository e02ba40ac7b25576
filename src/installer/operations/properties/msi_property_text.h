#pragma once

// The property text of an installation (NAME="value" NAME2="value2" ...) and
// the pieces that keep it safe: checked names, values escaped exactly once
// and the secrets listed for Windows Installer to hide.

#include <string>

#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

inline constexpr wchar_t kMsiHiddenPropertiesName[] = L"MsiHiddenProperties";

// A Windows Installer identifier: 1 to 72 ASCII letters, digits, "_" and
// ".", starting with a letter or "_".
bool IsMsiIdentifier(const std::wstring& name);
// Raises 0x624E20 with "The MSI property name '{0}' is not valid." unless
// the name is an MSI identifier.
void CheckMsiPropertyName(const std::wstring& name);

// The properties followed, when any is hidden, by MsiHiddenProperties naming
// the hidden ones (";"-separated, in order), so the engine keeps them out of
// its own log as well.
MsiProperties WithHiddenPropertiesList(const MsiProperties& properties);

// Every property (and the hidden list) as NAME="value" with the value's
// double quotes doubled, joined by single blanks; a value from outside thus
// cannot end its quotes and add a property. A name that is not an MSI
// identifier raises (CheckMsiPropertyName).
std::wstring FormatMsiPropertiesText(const MsiProperties& properties);

}  // namespace EnterpriseInstaller
