#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/text/object_cstatic_ex.h"

// The installer's one modal message and question dialog: a title band, a
// message (link markup: callers pass outside words through
// WTLWidgets::EscapeLinkMarkup), optionally an icon at the message's top
// left, optionally the log sentence with an "Open log" link, and a row of
// equally wide buttons. Running it returns the command id of the pressed
// button, 0 when it is closed without one.
//
// Made only by the factories (interaction_dialog_factories.h): construct,
// AddButton for each button left to right, then CreateButtons once, which
// fixes the widths:
//   W = max(title width at 19 points + 48, 384)           (design units)
//   S = ((W - 48) - (n - 1) * 16) / n                       button share
//   each button sizes to its caption within [S, 768]; M = the widest;
//   every button becomes M wide; D = max(W, 48 + (n - 1) * 16 + n * M).
// The message wraps at D - 48, less the icon's width and a gap of 8 when
// there is one.
// At WM_INITDIALOG the dialog takes its layout height at width D and centres
// itself on the owner rectangle the runner stored.
//
// Only the buttons (and the "Open log" link) take presses; a press anywhere
// else does nothing. "Open log" opens the log path with the shell and keeps
// the dialog open; every other command ends it with its id. No button is a
// default object, so Enter presses nothing. UI thread only.
namespace OrvaInstaller {

class InteractionDialog : public BaseDialog {
 public:
  // `icon`: the PNG image beside the message, 0 for none.
  InteractionDialog(WTLWidgets::Object* parent, const std::wstring& title, const std::wstring& text,
                    const std::wstring& logPath, std::uint32_t icon = 0);

  void AddButton(std::uint32_t commandId, const std::wstring& caption);
  void CreateButtons();

  // The buttons in row order (after CreateButtons).
  const std::vector<WTLWidgets::Object*>& GetButtons() const { return buttons_; }
  WTLWidgets::Object* GetOpenLogLink() const { return openLog_; }
  // The icon beside the message; null without one.
  WTLWidgets::Object* GetIcon() const { return icon_; }
  // The dialog's width D and its content height (after CreateButtons).
  std::int32_t GetDialogWidth() const { return dialogWidth_; }

  bool OnCommand(std::uint32_t id, bool flag) override;

 protected:
  std::intptr_t OnInitDialog() override;
  void OnLeftButtonDown(std::int32_t x, std::int32_t y) override;
  std::wstring GetLinkLogFolder() const override { return logPath_; }

 private:
  struct ButtonEntry {
    std::uint32_t commandId;
    std::wstring caption;
  };

  WTLWidgets::ObjectVerticalPacker* content_ = nullptr;
  WTLWidgets::ObjectHorizontalPacker* buttonBar_ = nullptr;
  // With an icon the message stands in a row beside it.
  WTLWidgets::ObjectHorizontalPacker* messageRow_ = nullptr;
  WTLWidgets::Object* icon_ = nullptr;
  WTLWidgets::ObjectCStaticEx* text_ = nullptr;
  std::vector<WTLWidgets::Object*> clickable_;
  std::vector<WTLWidgets::Object*> buttons_;
  std::vector<ButtonEntry> entries_;
  WTLWidgets::Object* openLog_ = nullptr;
  std::wstring title_;
  std::wstring logPath_;
  std::int32_t dialogWidth_ = 0;
};

}  // namespace OrvaInstaller
