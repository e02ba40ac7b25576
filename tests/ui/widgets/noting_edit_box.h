#pragma once

// A hint edit box that notes what it was asked to do, in a list it may share
// with others, for tests of what reaches which box.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/gdi.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"

namespace WidgetsTest {

class NotingEditBox : public WTLWidgets::HintEditBoxWidget {
 public:
  NotingEditBox(WTLWidgets::Object* parent, std::uint32_t id, std::vector<std::string>& noted)
      : HintEditBoxWidget(L"Hint", parent, id, 200, 30, L"Segoe UI", 9, false), noted_(noted) {}
  void RefreshDisplay() override { noted_.push_back("refresh"); }
  void OnSetFocus() override { noted_.push_back("set focus"); }
  void OnKillFocus() override { noted_.push_back("kill focus"); }
  Platform::COLORREF ApplyTextColour(Platform::HDC context) override {
    noted_.push_back(context == kContext ? "colour" : "colour of another context");
    return 0;
  }

  static inline const Platform::HDC kContext = reinterpret_cast<Platform::HDC>(0x1234);

 private:
  std::vector<std::string>& noted_;
};

}  // namespace WidgetsTest
