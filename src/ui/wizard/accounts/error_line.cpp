/*
 * Builds a label that starts empty and hidden, and later fills and reveals it, laying out the
 * parent again.
 */
#include "ui/wizard/accounts/error_line.h"

#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"

namespace OrvaInstaller {

namespace {
constexpr float kErrorLinePoints = 9;
}

WTLWidgets::Label* CreateErrorLine(WTLWidgets::Object* parent, std::int32_t width) {
  WTLWidgets::Label* line = WidgetFactory::CreateLabel(parent, L"");
  // Scaled once here; callers must not pass a width already in pixels.
  const std::int32_t scaled = WTLWidgets::ScreenX(width);
  line->SetWidth(scaled);
  line->SetFixedWidth(scaled);
  line->SetFontSize(kErrorLinePoints);
  line->SetTextColour(ErrorColour);
  line->Hide();
  return line;
}

void ShowErrorLine(WTLWidgets::Label* line, const std::wstring& text) {
  line->SetText(text);
  line->Show();
  // The line was hidden until now, so its neighbours have to be placed anew.
  line->GetParent()->Relayout();
}

}  // namespace OrvaInstaller
