/*
 * Converts a registration mode to its settings text and back through one table, so both directions
 * agree.
 */
#include "cloud/settings/registration_mode.h"

#include "installer/domain/keys/setting_values.h"

namespace OrvaInstaller {
namespace {

struct ModeName {
  RegistrationMode mode;
  const wchar_t* text;
};

// Skip has no row: both lookups fall through to it, so an unknown text, or a value such as 7, ends
// as skip.
constexpr ModeName kModes[] = {
    {kRegistrationByCredentials, EnterpriseInstaller::kRegistrationByCredentials},
    {kRegistrationByToken, EnterpriseInstaller::kRegistrationByToken},
    {kRegistrationDeviceFlow, EnterpriseInstaller::kRegistrationDeviceFlow},
    {kRegistrationScript, EnterpriseInstaller::kRegistrationScript},
};

}  // namespace

RegistrationMode RegistrationModeFromText(const std::wstring& text) {
  for (const ModeName& entry : kModes) {
    if (text == entry.text) return entry.mode;
  }
  return kRegistrationSkip;
}

std::wstring RegistrationModeText(RegistrationMode mode) {
  for (const ModeName& entry : kModes) {
    if (mode == entry.mode) return entry.text;
  }
  return EnterpriseInstaller::kRegistrationSkip;
}

}  // namespace OrvaInstaller
