#pragma once
#include <string>

#include "ui/widgets/buttons/button_with_icon.h"
#include "ui/widgets/edit/edit_box_widget.h"
#include "ui/widgets/packers.h"

// The folder pages' chooser, made in a content area: a bold caption, 6
// pixels, then a row of the folder's edit box (kFolderEditControl, 320 x 32,
// the light font at 13 points) and the Browse button (kBrowseFolderCommand,
// 144 wide).
namespace OrvaInstaller {

struct FolderRow {
  WTLWidgets::EditBoxWidget* edit = nullptr;
  WTLWidgets::ButtonWithIcon* browse = nullptr;
};

FolderRow CreateFolderRow(WTLWidgets::ObjectVerticalPacker* content, const std::wstring& caption);

// Opens the folder browser over the page's window and puts a chosen folder
// into the edit box; a cancelled browse leaves the text as it was.
void BrowseIntoEdit(WTLWidgets::Object& page, WTLWidgets::EditBoxWidget& edit);

}  // namespace OrvaInstaller
