#pragma once
#include <cstdint>
#include <string>

#include "ui/widgets/buttons/button_with_icon.h"
#include "ui/widgets/edit/edit_box_events.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/packers.h"
#include "ui/wizard/ids/command_ids.h"

// The account chooser of the logon-account pages: a user-name box with a
// "Browse" button that lets the user pick the account from the directory,
// and a password box below. Its boxes join the owning page's, which passes
// their notifications on and reacts to changes itself. UI thread only.
namespace OrvaInstaller {

class PanelSelectUserAccount : public WTLWidgets::ObjectHorizontalPacker {
 public:
  // Adds the two boxes to `pageBoxes` under kUserNameControl and
  // kPasswordControl.
  PanelSelectUserAccount(WTLWidgets::Object* parent, std::int32_t leftMargin, WTLWidgets::EditBoxes& pageBoxes);

  std::wstring GetUserName() { return userName_->GetEditText(); }
  std::wstring GetPassword() { return password_->GetEditText(); }
  void SetUserName(const std::wstring& text) { userName_->SetEditText(text); }
  void SetPassword(const std::wstring& text) { password_->SetEditText(text); }
  // A fixed user name also hides "Browse".
  void SetUserNameEditable(bool editable);

  // Browse (kBrowseAccountCommand) puts the first picked account's
  // DOMAIN\user into the box.
  bool OnCommand(std::uint32_t id, bool flag) override;

 private:
  WTLWidgets::HintEditBoxWidget* userName_ = nullptr;
  WTLWidgets::HintEditBoxWidget* password_ = nullptr;
  WTLWidgets::ButtonWithIcon* browse_ = nullptr;
};

}  // namespace OrvaInstaller
