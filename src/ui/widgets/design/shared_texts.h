#pragma once
#include "installer/domain/keys/component_ids.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"

// The texts the installer's windows share with the rest of the installer:
// unit names, registration modes, transports, account and proxy kinds, and
// the link prefixes the shell opens. The values live with the installer's
// model; these are the names the windows read them by.
namespace OrvaInstaller {

inline constexpr const wchar_t* ProductUnit = EnterpriseInstaller::kProductUnit;
inline constexpr const wchar_t* RegistrationUnit = EnterpriseInstaller::kRegistrationUnit;
inline constexpr const wchar_t* HttpProxyUnit = EnterpriseInstaller::kHttpProxyUnit;
inline constexpr const wchar_t* InstallationFilesUnit = EnterpriseInstaller::kInstallationFilesUnit;
inline constexpr const wchar_t* IntermediateSettingsUnit = EnterpriseInstaller::kIntermediateSettingsUnit;
inline constexpr const wchar_t* MsiPropertiesGeneratorsUnit = EnterpriseInstaller::kMsiPropertiesGeneratorsUnit;
inline constexpr const wchar_t* MetaInformationUnit = EnterpriseInstaller::kMetaInformationUnit;
inline constexpr const wchar_t* ComponentsOptionsUnit = EnterpriseInstaller::kComponentsOptionsUnit;
inline constexpr const wchar_t* GuiTreeUnit = EnterpriseInstaller::kGuiTreeUnit;
inline constexpr const wchar_t* CommandLineComponent = EnterpriseInstaller::kCommandLineId;

inline constexpr const wchar_t* TrueText = EnterpriseInstaller::kTrueValue;
inline constexpr const wchar_t* FalseText = EnterpriseInstaller::kFalseValue;

inline constexpr const wchar_t* SkipRegistration = EnterpriseInstaller::kRegistrationSkip;
inline constexpr const wchar_t* RegistrationByCredentials = EnterpriseInstaller::kRegistrationByCredentials;
inline constexpr const wchar_t* RegistrationByToken = EnterpriseInstaller::kRegistrationByToken;
inline constexpr const wchar_t* RegistrationByDeviceFlow = EnterpriseInstaller::kRegistrationDeviceFlow;
inline constexpr const wchar_t* RegistrationByScript = EnterpriseInstaller::kRegistrationScript;

inline constexpr const wchar_t* CaFromSystemStore = EnterpriseInstaller::kTransportCaSystem;
inline constexpr const wchar_t* CaFromBundle = EnterpriseInstaller::kTransportCaBundle;
inline constexpr const wchar_t* PinnedPublicKey = EnterpriseInstaller::kTransportPinnedPublicKey;

// Kinds of logon account; "system" and "custom" are proxy modes too.
inline constexpr const wchar_t* SystemKind = EnterpriseInstaller::kServiceAccountSystem;
inline constexpr const wchar_t* NewAccountKind = EnterpriseInstaller::kServiceAccountNew;
inline constexpr const wchar_t* CustomKind = EnterpriseInstaller::kServiceAccountCustom;

// A link whose text begins with one of these (case-sensitive, tried in this
// order) is opened by the shell.
inline constexpr const wchar_t* LinkPrefixHttp = L"http://";
inline constexpr const wchar_t* LinkPrefixHttps = L"https://";
inline constexpr const wchar_t* LinkPrefixWww = L"www";
inline constexpr const wchar_t* LinkPrefixFile = L"file://";

}  // namespace OrvaInstaller
