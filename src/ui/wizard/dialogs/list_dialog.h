#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/chrome/solid_bar_scroll_area.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/label.h"
#include "ui/wizard/ids/command_ids.h"

// The installer's own modal dialogs that offer a list to pick from (the
// folder chooser, the account picker) share this skeleton: the title band, a
// line over the list (an optional link, then a text), the rows of the list in
// a scrolling area with an optional note under them, then OK
// (kConfirmCommand) and Cancel (kCancelCommand). OK and Cancel end the
// dialog, a press on no button drags it; what a row and the link do is the
// derived dialog's. The rows take kFirstListRowCommand and up in list order.
// UI thread only.
namespace OrvaInstaller {

class ListDialog : public BaseDialog {
 public:
  const std::vector<WTLWidgets::Object*>& GetRows() const { return rows_; }
  // The note under the rows; null when there is none.
  WTLWidgets::Label* GetNote() const { return note_; }
  WTLWidgets::Label* GetLine() const { return line_; }
  WTLWidgets::Object* GetLineLink() const { return lineLink_; }
  WTLWidgets::Object* GetOkButton() const { return ok_; }
  WTLWidgets::Object* GetCancelButton() const { return cancel_; }

  bool OnCommand(std::uint32_t id, bool flag) override;

 protected:
  struct LineLink {
    std::wstring text;
    std::uint32_t command = 0;
  };
  ListDialog(const std::wstring& title, const std::optional<LineLink>& link);

  // Replaces the rows, and the note under them (none when empty), and shows
  // the list from its top.
  void ShowRows(const std::vector<std::wstring>& texts, const std::wstring& note = {});
  void SetLineText(const std::wstring& text);

  // A press on the row at `index` of the last ShowRows.
  virtual void OnRowPressed(std::size_t index) = 0;
  // The line's link was pressed.
  virtual void OnLineLink() {}

  std::intptr_t OnInitDialog() override;

 private:
  std::int32_t DialogWidth() const;
  void RefreshShown();

  std::vector<WTLWidgets::Object*> rows_;
  std::vector<WTLWidgets::Object*> lines_;
  std::vector<WTLWidgets::Object*> retiredLines_;
  WTLWidgets::Label* note_ = nullptr;
  WTLWidgets::Label* line_ = nullptr;
  WTLWidgets::Object* lineLink_ = nullptr;
  std::uint32_t lineLinkCommand_ = 0;
  WTLWidgets::Object* ok_ = nullptr;
  WTLWidgets::Object* cancel_ = nullptr;
  SolidBarScrollArea* list_ = nullptr;
};

}  // namespace OrvaInstaller
