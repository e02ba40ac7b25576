#pragma once
#include <vector>

#include "ui/widgets/chrome/solid_bar_scroll_area.h"
#include "ui/wizard/frame/wizard_pages.h"
#include "ui/wizard/pages/navigation_frame.h"

// The issues the launch conditions or the preparation found, one row per
// issue with the warning icon, in a scroll area; Back, Next ("START
// INSTALLATION" or "Upgrade") and GENERATE .MST. The wizard fills it and
// sets the buttons before it shows it. The texts are the installer's own
// inspection messages, whose <b> and <url> mark-up is meant. UI thread only.
namespace OrvaInstaller {

class PagePreparingIssues : public PreparationIssuesPage {
 public:
  explicit PagePreparingIssues(WTLWidgets::Object* parent);

  void SetNextCaption(bool upgrade) override { frame_.SetNextCaption(upgrade); }
  void SetNextEnabled(bool enabled) override { frame_.SetButtonEnabled(kNextCommand, enabled); }
  void SetBackVisible(bool visible) override;
  void SetThirdButtonVisible(bool visible) override { frame_.SetButtonVisible(kGenerateMstCommand, visible); }
  // Replaces the rows; true when the list is empty.
  void SetIssues(const std::vector<EnterpriseInstaller::Message>& issues) override;
  void SetBackEnabled(bool enabled) override;

  void Show() override;
  void Relayout() override;

  NavigationFrame& Frame() { return frame_; }
  WTLWidgets::ObjectVerticalPacker* GetRows() const { return rows_; }

 private:
  NavigationFrame frame_{*this};
  SolidBarScrollArea* scrollArea_ = nullptr;
  WTLWidgets::ObjectVerticalPacker* rows_ = nullptr;
};

}  // namespace OrvaInstaller
