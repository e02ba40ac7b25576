#pragma once
#include <memory>
#include <string>

#include "ui/widgets/buttons/button.h"
#include "ui/widgets/forms/delimeter.h"
#include "ui/widgets/label.h"
#include "ui/widgets/packers.h"

namespace OrvaInstaller {

class WizardPage;

// What a block of the installation summary shows about one setting.
class SettingsPanelTraits {
 public:
  virtual ~SettingsPanelTraits() = default;
  virtual std::wstring GetTitle() = 0;
  virtual std::wstring GetValueText() = 0;
  virtual std::wstring GetErrorText() = 0;
  virtual bool HasError() = 0;
  virtual bool IsShown() = 0;
  // The value may be changed, as opposed to only viewed.
  virtual bool IsChangeable() = 0;
  // The page that edits the setting.
  virtual WizardPage* GetPage() = 0;
};

// What the panel's link needs of the wizard: showing a page (pushed on the
// page history).
class WizardPageNavigator {
 public:
  virtual ~WizardPageNavigator() = default;
  virtual void ShowPage(WizardPage* page) = 0;
};

// One block of the installation summary: the setting's title, its value or
// why it is not valid, and a link to its page. The block sits between a
// leading line (the previous block's trailing line) and a trailing line it
// makes itself; with an error the block turns pale yellow and both lines
// orange, so a line between two blocks takes the colour of the later
// Refresh.
class SettingsPanel : public WTLWidgets::ObjectHorizontalPacker {
 public:
  static constexpr std::uint32_t kLinkCommand = 22;

  SettingsPanel(WTLWidgets::Object* container, Delimeter* leadingDelimeter,
                std::shared_ptr<SettingsPanelTraits> traits, WizardPageNavigator* wizard);

  // Asks the traits again.
  void Refresh();
  bool IsShown() const { return shown_; }
  bool HasError() const { return hasError_; }
  Delimeter* GetLeadingDelimeter() const { return leading_; }
  Delimeter* GetTrailingDelimeter() const { return trailing_; }
  WizardPage* GetPage() const { return traits_->GetPage(); }
  bool OnCommand(std::uint32_t id, bool flag) override;

  WTLWidgets::Label* GetValueLabel() const { return value_; }
  WTLWidgets::Label* GetErrorLabel() const { return error_; }
  WTLWidgets::Button* GetLink() const { return link_; }

 private:
  void SetError(bool error);

  Delimeter* leading_;
  Delimeter* trailing_;
  WTLWidgets::Label* title_;
  WTLWidgets::Label* value_;
  WTLWidgets::Label* error_;
  WTLWidgets::Button* link_;
  bool shown_ = false;
  bool hasError_ = false;
  std::shared_ptr<SettingsPanelTraits> traits_;
  WizardPageNavigator* wizard_;
};

}  // namespace OrvaInstaller
