#include "cloud/settings/registration_mode.h"

namespace OrvaInstaller {
namespace {

struct ModeName {
  RegistrationMode mode;
  const wchar_t* text;
};

constexpr ModeName kModes[] = {
    {kRegistrationByCredentials, L"by-credentials"},
    {kRegistrationByToken, L"by-token"},
    {kRegistrationDeviceFlow, L"device-flow"},
    {kRegistrationScript, L"script"},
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
  return L"skip";
}

}  // namespace OrvaInstaller
