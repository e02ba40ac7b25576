#pragma once
#include <string>

#include "core/strings/version.h"
#include "ui/widgets/packers.h"

// What the wizard's left column shows beside the pages: the welcome text, the
// program version ("major.minor.build") and, at the bottom, the language link
// (kLanguageLinkCommand, when asked for) and the help link
// (kHelpLinkCommand). Each link is a row that highlights while hovered or
// focused and sends its command on release or Enter.
namespace OrvaInstaller {

inline constexpr std::uint32_t kLanguageLinkCommand = 139;
inline constexpr std::uint32_t kHelpLinkCommand = 177;

// The template with "{0}", "{1}" and "{2}" replaced by the numbers.
std::wstring FormatVersionText(const std::wstring& templateText, std::uint32_t first, std::uint32_t second,
                               std::uint32_t third);

class TitleCorner : public WTLWidgets::ObjectVerticalPacker {
 public:
  // The version is the wizard's and must outlive the corner.
  TitleCorner(WTLWidgets::Object* parent, const std::wstring& welcomeText, const Common::Version* version,
              bool languageLink);

  // Show or hide the language link row; nothing when there is none.
  void ShowContent();
  void HideContent();
  WTLWidgets::Object* GetLanguageLink() const { return languageLink_; }
  WTLWidgets::Object* GetHelpLink() const { return helpLink_; }
  // Formats the version again; not passed on.
  void OnLanguageChanged() override;

 private:
  const Common::Version* version_;
  WTLWidgets::Object* versionLabel_ = nullptr;
  WTLWidgets::Object* languageLink_ = nullptr;
  WTLWidgets::Object* helpLink_ = nullptr;
};

}  // namespace OrvaInstaller
