#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/edit/control_widget.h"
#include "ui/widgets/edit/rich_edit_widget_scroll.h"

// Read-only, word-wrapped RTF with clickable web links in a "RichEdit20W"
// control, whose own scroll bar is cut away and covered by a drawn overlay
// thumb (RichEditWidgetScroll). Text set before the control exists is kept
// and streamed in when it is made; each SetRichText replaces the whole
// content. The RTF must be 7-bit (the rich-text builder escapes the rest):
// only the low byte of each character is streamed. The host redraws on the
// control's EN_VSCROLL and turns EN_LINK presses into SendLink of the widget
// it finds with OwnerOfRichEditControl.
namespace WTLWidgets {

class RichEditWidget : public ControlWidget {
 public:
  RichEditWidget(Object* parent, std::uint32_t controlId, std::int32_t width, std::int32_t height);
  ~RichEditWidget() override;

  void Arrange() override;
  void SetBackgroundColour(std::uint32_t colour) override;
  void OnMouseWheel(std::int32_t x, std::int32_t y, Platform::WPARAM wParam, Platform::LPARAM lParam) override;
  Platform::HWND CreateControl(Platform::HWND host) override;
  Platform::HWND GetControlWindow() const override;

  // Always empty: the text cannot be read back.
  virtual std::wstring GetRichText();
  virtual void SetRichText(const std::wstring& rtf);

  RichEditWidgetScroll* GetOverlay() const { return overlay_; }

  // The subclass record kept in the control's GWLP_USERDATA.
  struct Subclass {
    Platform::HWND control = nullptr;
    RichEditWidget* owner = nullptr;
    Platform::WNDPROC previous = nullptr;
  };

 private:
  void ReleaseSubclass();

  std::unique_ptr<Subclass> subclass_;
  RichEditWidgetScroll* overlay_;
};

// The widget whose control this is; null for any other window.
RichEditWidget* OwnerOfRichEditControl(Platform::HWND control);

}  // namespace WTLWidgets
