#pragma once
#include <string>
#include <vector>

#include "ui/widgets/buttons/button.h"
#include "ui/widgets/chrome/solid_bar_scroll_area.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/navigation_frame.h"

// The page where the user picks the installer's language: one row per
// language of the resources, each in its own words, the one in use
// selected. Done after picking another language applies it to the whole
// process (the wizard then rebuilds its pages, after this command has been
// delivered); Done without a change and Back are left to the wizard, which
// closes the page. UI thread only.
namespace OrvaInstaller {

class PageLanguage;

struct LanguageChoice {
  std::string code;
  std::wstring name;  // in the language itself
};

// The languages of the program's resources, in their list order.
std::vector<LanguageChoice> GetProcessLanguages();

// One language's row; a click selects it (kLanguageRowCommand, passed on to
// the page).
class LanguageObject : public WTLWidgets::Button {
 public:
  LanguageObject(WTLWidgets::Object* scrollArea, PageLanguage& page, std::string code, const std::wstring& name,
                 bool selected);
  const std::string& GetCode() const { return code_; }
  bool OnCommand(std::uint32_t id, bool flag) override;

 private:
  WTLWidgets::Object* scrollArea_;
  PageLanguage& page_;
  std::string code_;
};

class PageLanguage : public NavigationWizardPage {
 public:
  PageLanguage(WTLWidgets::Object* parent, const std::vector<LanguageChoice>& languages = GetProcessLanguages());

  bool OnCommand(std::uint32_t id, bool flag) override;
  const std::string& GetChosenCode() const { return chosenCode_; }
  bool IsChanged() const { return changed_; }
  // A row picked this language.
  void Choose(const std::string& code);

 private:
  SolidBarScrollArea* scrollArea_ = nullptr;
  std::string chosenCode_;
  bool changed_ = false;
};

}  // namespace OrvaInstaller
