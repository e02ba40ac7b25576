#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/widgets/forms/color_button.h"
#include "ui/widgets/packers.h"
#include "ui/widgets/page/wizard_page.h"
#include "ui/widgets/text/object_cstatic_ex.h"
#include "ui/wizard/ids/command_ids.h"

// The frame of the pages the user moves through, built into a page: a
// header with the title and the window buttons, a content area the page
// fills, an optional issue panel and a bottom bar of buttons standing
// right-aligned with a 16-pixel right margin and 16-pixel gaps.
//
// The page calls, in order: CreateHeader, its own widgets in the content
// area, optionally CreateIssuePanel, AddButton per button, CreateButtonBar.
// The frame handles no command: a button's command goes up the tree to the
// page and then to the wizard. Kept apart from the page class so that pages
// implementing one of the wizard's page interfaces can have it too. UI
// thread only.
namespace OrvaInstaller {


enum class NavigationButtonStyle { kDefault = 0, kOrdinary = 1 };

// The information or warning icon with a text beside it.
class IssuePanel : public WTLWidgets::ObjectHorizontalPacker {
 public:
  enum class Kind { kInformation = 0, kWarning = 1 };
  IssuePanel(WTLWidgets::Object* parent, const std::wstring& text, Kind kind, std::int32_t width);
  void SetText(const std::wstring& text) override;
  std::wstring GetText() const override;

 private:
  WTLWidgets::ObjectCStaticEx* text_ = nullptr;
  std::int32_t textWidth_ = 0;
};

class NavigationFrame {
 public:
  explicit NavigationFrame(WizardPage& page) : page_(page) {}

  // The header (title wrapped at 448, at least 64 high), its line and the
  // content area.
  void CreateHeader(const std::wstring& title);
  void CreateIssuePanel(IssuePanel::Kind kind, const std::wstring& text);
  void SetIssueText(const std::wstring& text);
  // Only records the button; CreateButtonBar makes it.
  void AddButton(std::uint32_t commandId, const std::wstring& caption, NavigationButtonStyle style);
  void CreateButtonBar();

  void SetButtonsEnabled(bool enabled);
  // These change the first button with the id; an unknown id changes nothing.
  void SetButtonEnabled(std::uint32_t commandId, bool enabled);
  void SetButtonCaption(std::uint32_t commandId, const std::wstring& caption);
  void SetButtonVisible(std::uint32_t commandId, bool visible);
  // Next reads "Upgrade" for an upgrade, else "START INSTALLATION".
  void SetNextCaption(bool upgrade);

  // Header, bar and issue panel heights together.
  std::int32_t GetFrameHeight() const;
  // On a visible page the content area takes the height the frame leaves.
  void FitContentArea();

  WTLWidgets::ObjectVerticalPacker* GetContentArea() const { return content_; }
  WTLWidgets::ObjectHorizontalPacker* GetBar() const { return bar_; }
  IssuePanel* GetIssuePanel() const { return issuePanel_; }
  // The first button with the id, or null.
  WTLWidgets::ColorButton* GetButton(std::uint32_t commandId) const;

 private:
  struct ButtonEntry {
    std::uint32_t commandId;
    std::wstring caption;
    NavigationButtonStyle style;
    WTLWidgets::ColorButton* button = nullptr;
    WTLWidgets::Object* spacer = nullptr;
  };

  ButtonEntry* Find(std::uint32_t commandId);
  void AddLine();
  void PushButtonsRight();

  WizardPage& page_;
  WTLWidgets::ObjectVerticalPacker* content_ = nullptr;
  std::int32_t headerHeight_ = 0;
  std::int32_t barHeight_ = 0;
  WTLWidgets::ObjectHorizontalPacker* bar_ = nullptr;
  WTLWidgets::Object* barFiller_ = nullptr;
  IssuePanel* issuePanel_ = nullptr;
  std::vector<ButtonEntry> buttons_;
};

// A page with the navigation frame; concrete pages derive from it.
class NavigationWizardPage : public WizardPage {
 public:
  explicit NavigationWizardPage(WTLWidgets::Object* parent);

  void Show() override;
  void Relayout() override;
  void SetBackEnabled(bool enabled) override;

  NavigationFrame& Frame() { return frame_; }

 private:
  NavigationFrame frame_{*this};
};

}  // namespace OrvaInstaller
