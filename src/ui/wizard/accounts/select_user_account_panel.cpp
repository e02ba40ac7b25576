/*
 * Lays out a user-name box with a browse button beside it and a password box below, and fills the
 * name from the account picker. The panel keeps no copy of the credentials: the boxes hold them,
 * and the owning page reads them when it needs them.
 */
#include "ui/wizard/accounts/select_user_account_panel.h"

#include <vector>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/framework/accounts/select_users.h"
#include "ui/widgets/color_set.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kBrowseIcon = 1997;
constexpr float kAccountBoxPoints = 13;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

}  // namespace

PanelSelectUserAccount::PanelSelectUserAccount(WTLWidgets::Object* parent, std::int32_t leftMargin,
                                               WTLWidgets::EditBoxes& pageBoxes)
    : ObjectHorizontalPacker(parent) {
  auto* column = new WTLWidgets::ObjectVerticalPacker(this);
  // The margin arrives unscaled and is scaled here; a caller that passed ScreenX(24) instead of 24
  // would have it scaled twice.
  column->SetPadding(ScreenX(leftMargin), 0, 0, 0);
  column->Show();
  auto* firstRow = new WTLWidgets::ObjectHorizontalPacker(column);
  firstRow->Show();
  const std::wstring font = GetFontFamilies().LightFontFamily;
  userName_ = WidgetFactory::CreateHintEditBox(Common::GetLocalizedString(Common::Msg::AccountChooserUserName),
                                               firstRow, kUserNameControl, ScreenX(208), ScreenY(32), font,
                                               kAccountBoxPoints, false);
  firstRow->AddSpacer(ScreenX(8), 0, 0);
  browse_ = WidgetFactory::CreateIconButton(
      firstRow, ScreenY(32), WTLWidgets::MakeColorSet(Transparent, HoverBackgroundColour),
      WTLWidgets::MakeColorSet(IconButtonTextColour, LinkHoverColour, IconButtonTextColour, DisabledTextColour),
      kBrowseIcon, kBrowseIcon, kBrowseAccountCommand, Common::GetLocalizedString(Common::Msg::AccountChooserBrowse));
  browse_->Show();
  column->AddSpacer(0, ScreenY(16), 0);
  // Has the same 208 by 32 size as the name box, so the two line up in the column.
  password_ = WidgetFactory::CreateHintEditBox(Common::GetLocalizedString(Common::Msg::AccountChooserPassword), column,
                                               kPasswordControl, ScreenX(208), ScreenY(32), font,
                                               kAccountBoxPoints, true);
  pageBoxes[kUserNameControl] = userName_;
  pageBoxes[kPasswordControl] = password_;
}

void PanelSelectUserAccount::SetUserNameEditable(bool editable) {
  userName_->SetEnabled(editable);
  // Browse has to go along with the box: its handler sets the text without asking whether the name
  // may change.
  browse_->SetVisible(editable);
}

bool PanelSelectUserAccount::OnCommand(std::uint32_t id, bool flag) {
  if (id != kBrowseAccountCommand) return ObjectHorizontalPacker::OnCommand(id, flag);
  std::vector<EnterpriseInstaller::SelectedUser> users;
  // A cancelled or empty pick leaves the typed name alone, and the emptiness test guards front().
  // The command counts as handled either way.
  if (EnterpriseInstaller::SelectUsers(GetHostWindow(), users, false, false) && !users.empty()) {
    userName_->SetEditText(users.front().account);
  }
  return true;
}

}  // namespace OrvaInstaller
