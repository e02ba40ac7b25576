#pragma once

#include <cstdint>
#include <string>

namespace OrvaInstaller {

// Values never change meaning.
enum RegistrationMode : std::int32_t {
  kRegistrationSkip = 0,
  kRegistrationByCredentials = 1,
  kRegistrationByToken = 2,
  kRegistrationDeviceFlow = 3,
  kRegistrationScript = 4,
};

// Exact, case-sensitive; any other text (an empty one included) is skip.
RegistrationMode RegistrationModeFromText(const std::wstring& text);
// Values outside 1 to 4 are written as "skip".
std::wstring RegistrationModeText(RegistrationMode mode);

}  // namespace OrvaInstaller
