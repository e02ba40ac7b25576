// Settings panels of the summary page, their delimiters, separators and the
// password meter at each level.

#include <memory>

#include "gallery.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/format_size.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/forms/password_complexity_meter.h"
#include "ui/widgets/forms/settings_panel.h"

namespace SampleWindow {

using namespace WTLWidgets;
namespace Factory = OrvaInstaller::WidgetFactory;

namespace {

// Answers a panel from values fixed at construction, so a panel can be drawn without a wizard page
// or stored settings behind it: GetPage() returns null. There is no separate error flag.
// HasError() is true exactly when the error text is not empty, so of the three samples below only
// Registration reports one.
class FixedTraits : public OrvaInstaller::SettingsPanelTraits {
 public:
  FixedTraits(std::wstring title, std::wstring value, std::wstring error, bool changeable)
      : title_(std::move(title)), value_(std::move(value)), error_(std::move(error)), changeable_(changeable) {}
  std::wstring GetTitle() override { return title_; }
  std::wstring GetValueText() override { return value_; }
  std::wstring GetErrorText() override { return error_; }
  bool HasError() override { return !error_.empty(); }
  bool IsShown() override { return true; }
  bool IsChangeable() override { return changeable_; }
  OrvaInstaller::WizardPage* GetPage() override { return nullptr; }

 private:
  std::wstring title_, value_, error_;
  bool changeable_;
};

}  // namespace

void AddFormsGallery(Object* parent, const OrvaInstaller::DesignSizes& sizes) {
  AddCaption(parent, L"Settings panels: changeable, error, view only", sizes);
  auto* first = new OrvaInstaller::Delimeter(parent);
  // leading is the delimiter handed to the next panel. It starts as the one above the list and
  // moves to the trailing delimiter of the panel just made, so two neighbours are joined by one
  // delimiter instead of each bringing its own pair.
  OrvaInstaller::Delimeter* leading = first;
  const FixedTraits panels[] = {
      {L"Installation folder", L"C:\\Program Files\\Quorbel (" + WTLWidgets::FormatSize(3221225472) + L" free)",
       L"", true},
      {L"Registration", L"", L"Specify the registration address.", true},
      {L"Components", L"Agent core, Agent for Windows", L"", false},
  };
  for (const FixedTraits& traits : panels) {
    // The array ends with this function, so the panel is given a shared copy of its traits instead
    // of a pointer into the array.
    auto* panel = new OrvaInstaller::SettingsPanel(parent, leading, std::make_shared<FixedTraits>(traits), nullptr);
    panel->Refresh();
    leading = panel->GetTrailingDelimeter();
  }

  AddCaption(parent, L"Password meter: levels 0, 1 and 2", sizes);
  for (std::int32_t level = 0; level < 3; ++level) {
    auto* column = new ObjectVerticalPacker(parent);
    column->SetWidth(ScaleX(GetScreenDpi(), 240));
    column->SetFixedWidth(ScaleX(GetScreenDpi(), 240));
    column->Show();
    auto* meter = new OrvaInstaller::PasswordComplexityMeter(column);
    meter->SetLevel(level);
    meter->Show();
    // The cast is not checked, so parent has to be a PageObjectPacker; AddCaption tests for one
    // instead.
    static_cast<PageObjectPacker*>(parent)->AddSpacer(0, sizes.SmallSpacing, 0);
  }

  AddCaption(parent, L"Separator and filler", sizes);
  Factory::CreateSeparator(parent, ScaleX(GetScreenDpi(), 240));
  static_cast<PageObjectPacker*>(parent)->AddSpacer(0, sizes.SmallSpacing, 0);
  Factory::CreateFiller(parent, ScaleX(GetScreenDpi(), 240), sizes.SmallSpacing, OrvaInstaller::AccentColour)->Show();
}

}  // namespace SampleWindow
