#pragma once

// The ids of the units that are not components, and the name of the units
// XML inside the installation files (and, in a language folder, of its
// translation).

namespace EnterpriseInstaller {

inline constexpr wchar_t kProductUnit[] = L"product";
inline constexpr wchar_t kHttpProxyUnit[] = L"httpProxy";
inline constexpr wchar_t kRegistrationUnit[] = L"registration";
inline constexpr wchar_t kInstallationFilesUnit[] = L"installationFiles";
inline constexpr wchar_t kIntermediateSettingsUnit[] = L"intermediateSettings";
inline constexpr wchar_t kMetaInformationUnit[] = L"metaInformation";
inline constexpr wchar_t kMsiPropertiesGeneratorsUnit[] = L"msiPropertiesGenerators";
inline constexpr wchar_t kGuiTreeUnit[] = L"guiTree";
inline constexpr wchar_t kComponentsOptionsUnit[] = L"componentsOptions";
inline constexpr wchar_t kComponentGroupsUnit[] = L"componentGroups";
inline constexpr wchar_t kLanguageOptionsUnit[] = L"languageOptions";

inline constexpr wchar_t kUnitsFileName[] = L"resource.xml";

}  // namespace EnterpriseInstaller
