/*
 * Builds the caption, edit box and Browse button the folder pages share, and carries a browsed
 * folder into the edit box. The returned FolderRow holds plain pointers and deletes nothing.
 */
#include "ui/wizard/settings/folder_row.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/packers.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/settings/folder_browser.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kFolderRowBrowseIcon = 1997;
constexpr float kFolderRowEditPoints = 13;
constexpr std::int32_t kFolderRowBrowseWidth = 144;
// The rest of a 512 wide page after a padding of 24 on both sides and the Browse button: 512 - 48
// - 144 = 320. A wider button narrows the box by itself.
constexpr std::int32_t kFolderRowEditWidth = 512 - 2 * 24 - kFolderRowBrowseWidth;
constexpr std::int32_t kFolderRowEditHeight = 32;

}  // namespace

FolderRow CreateFolderRow(WTLWidgets::ObjectVerticalPacker* content, const std::wstring& caption) {
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  WTLWidgets::Label* label = WidgetFactory::CreateLabel(content, caption);
  label->SetFontStyle(Platform::FontStyleBold);
  label->RebuildFont();
  label->Show();
  content->AddSpacer(0, WTLWidgets::ScaleY(dpi, 6), 0);

  auto* row = new WTLWidgets::ObjectHorizontalPacker(content);
  row->Show();
  FolderRow made;
  made.edit = WidgetFactory::CreateEditBox(row, kFolderEditControl, WTLWidgets::ScaleX(dpi, kFolderRowEditWidth),
                                           WTLWidgets::ScaleY(dpi, kFolderRowEditHeight),
                                           GetFontFamilies().LightFontFamily, kFolderRowEditPoints, false);
  // The button takes the edit box's scaled height, so the two match in the row at any DPI.
  made.browse =
      WidgetFactory::CreateIconButton(row, WTLWidgets::ScaleY(dpi, kFolderRowEditHeight), TransparentColorSet,
                                      IconButtonTextColorSet, kFolderRowBrowseIcon, kFolderRowBrowseIcon,
                                      kBrowseFolderCommand, Common::GetLocalizedString(Common::Msg::FolderPageBrowse));
  made.browse->SetWidth(WTLWidgets::ScaleX(dpi, kFolderRowBrowseWidth));
  made.browse->SetFixedWidth(WTLWidgets::ScaleX(dpi, kFolderRowBrowseWidth));
  made.browse->Show();
  return made;
}

void BrowseIntoEdit(WTLWidgets::Object& page, WTLWidgets::EditBoxWidget& edit) {
  // The page only lends its window as the dialog's owner. State that depends on the text is left
  // to the caller, as PageGenerateMstPath updates its button after this call.
  const std::optional<std::wstring> folder =
      BrowseForFolder(page.GetHostWindow(), Common::GetLocalizedString(Common::Msg::FolderPageBrowseTitle));
  if (folder) edit.SetEditText(*folder);
}

}  // namespace OrvaInstaller
