// Buttons, check boxes and radio buttons in each of their states. The first
// row is a live labelled check box at the page's top-left corner, which the
// X11 test clicks.

#include <memory>

#include "gallery.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/widget_factory.h"

namespace SampleWindow {

using namespace WTLWidgets;
namespace Factory = OrvaInstaller::WidgetFactory;

namespace {

enum class State { Normal, Hover, Pressed, Disabled, Focused };
// The order of the columns in a row. The captions name the states in this order, so the two have
// to change together.
constexpr State kStates[] = {State::Normal, State::Hover, State::Pressed, State::Disabled, State::Focused};

// Adds one state to a widget and clears none, so it expects a freshly made widget in its normal
// state.
void Apply(Object* widget, State state) {
  switch (state) {
    case State::Normal: break;
    case State::Hover: widget->SetHover(true); break;
    case State::Pressed: widget->SetPressed(true); break;
    case State::Disabled: widget->SetEnabled(false); break;
    // The look of focus, without taking the window's focus.
    case State::Focused: widget->OnFocusGained(); break;
  }
}

const wchar_t* NameOf(State state) {
  switch (state) {
    case State::Normal: return L"Normal";
    case State::Hover: return L"Hover";
    case State::Pressed: return L"Pressed";
    case State::Disabled: return L"Disabled";
    case State::Focused: return L"Focused";
  }
  // Reached only by a value that is no enumerator, as each case above returns.
  return L"";
}

// The packer is handed to its parent in the constructor; the returned pointer is for filling the
// row, and callers do not delete it.
ObjectHorizontalPacker* Row(Object* parent) {
  auto* row = new ObjectHorizontalPacker(parent);
  row->Show();
  return row;
}

using ButtonMaker = ColorButton* (*)(Object*, const std::wstring&, std::uint32_t, std::int32_t, std::int32_t,
                                     std::int32_t, float, const std::wstring&);

// The maker is a parameter so that the three looks of button share one layout and can be compared
// column by column.
void ColourButtonRow(Object* parent, ButtonMaker make, const OrvaInstaller::DesignSizes& sizes) {
  ObjectHorizontalPacker* row = Row(parent);
  for (State state : kStates) {
    // 96 and 160 are design widths, scaled here to the screen's DPI, while ButtonHeight is passed
    // on just as sizes holds it.
    ColorButton* button = make(row, NameOf(state), 0, ScaleX(GetScreenDpi(), 96), ScaleX(GetScreenDpi(), 160),
                               sizes.ButtonHeight, 10, OrvaInstaller::GetFontFamilies().FontFamily);
    Apply(button, state);
    row->AddSpacer(sizes.SmallSpacing, 0, 0);
  }
}

// Makes one row of five boxes, all checked or all unchecked. The radio buttons of a row share a
// group, and the check boxes leave it unused.
void BoxRow(Object* parent, bool checked, bool radio, const OrvaInstaller::DesignSizes& sizes) {
  ObjectHorizontalPacker* row = Row(parent);
  auto group = std::make_shared<RadioButtonGroup>();
  for (State state : kStates) {
    // Both branches of the conditional need one type; with the radio button cast to the common
    // base, the check box pointer converts to it as well.
    CheckableWidget* box = radio ? static_cast<CheckableWidget*>(Factory::CreateRadioButton(row, 0, group))
                                 : Factory::CreateCheckBox(row, 0);
    // The mark is set on each box itself and not through the group's Select, which picks a single
    // button, because the checked row is to show all five marked.
    box->SetChecked(checked);
    Apply(box, state);
    row->AddSpacer(sizes.Spacing, 0, 0);
  }
}

}  // namespace

void AddButtonsGallery(Object* parent, const OrvaInstaller::DesignSizes& sizes) {
  Factory::CreateLabelledCheckBox(parent, L"Click me, or press Space once I have the focus", 901);
  AddCaption(parent, L"Buttons: normal, hover, pressed, disabled, focused", sizes);
  ColourButtonRow(parent, &Factory::CreateButton, sizes);
  // Relies on the row just made being the parent's last child. A widget added between these two
  // calls would get the padding in its place.
  parent->GetChildren().back()->SetPadding(0, 0, 0, sizes.SmallSpacing);
  ColourButtonRow(parent, &Factory::CreateDefaultButton, sizes);
  parent->GetChildren().back()->SetPadding(0, 0, 0, sizes.SmallSpacing);
  ColourButtonRow(parent, &Factory::CreateAlternateButton, sizes);

  AddCaption(parent, L"Link and icon buttons: normal, hover, pressed, disabled", sizes);
  ObjectHorizontalPacker* links = Row(parent);
  // Focus is left out of the link and icon rows, so they list their four states instead of using
  // kStates.
  for (State state : {State::Normal, State::Hover, State::Pressed, State::Disabled}) {
    Button* link = Factory::CreateLinkButton(links, NameOf(state), 0);
    // Both colours are given before the state is applied, and they matter to the Disabled and
    // Pressed columns alone.
    link->SetDisabledTextColour(OrvaInstaller::DisabledTextColour);
    link->SetPressedTextColour(OrvaInstaller::LinkColour);
    Apply(link, state);
    links->AddSpacer(sizes.Spacing, 0, 0);
  }
  ObjectHorizontalPacker* icons = Row(parent);
  for (State state : {State::Normal, State::Hover, State::Pressed, State::Disabled}) {
    ButtonWithIcon* button =
        Factory::CreateIconButton(icons, sizes.IconButtonHeight, OrvaInstaller::TransparentColorSet,
                                  OrvaInstaller::IconButtonTextColorSet, 1997, 1997, 0, NameOf(state));
    Apply(button, state);
    icons->AddSpacer(sizes.SmallSpacing, 0, 0);
  }

  AddCaption(parent, L"Check boxes and radio buttons, unchecked and checked: normal, hover, pressed, disabled, focused",
             sizes);
  // The flags are checked, then radio, so the rows are check boxes without and with the mark, then
  // radio buttons without and with it.
  BoxRow(parent, false, false, sizes);
  BoxRow(parent, true, false, sizes);
  BoxRow(parent, false, true, sizes);
  BoxRow(parent, true, true, sizes);

  AddCaption(parent, L"Labelled rows: normal and disabled", sizes);
  // A group apart from those in the rows above, so that choosing "Install now" concerns only these
  // two rows.
  auto group = std::make_shared<RadioButtonGroup>();
  LabelledRadioButton* first =
      Factory::CreateLabelledRadioButton(parent, 0, L"Install now", L"Recommended for most computers", group);
  LabelledRadioButton* second =
      Factory::CreateLabelledRadioButton(parent, 0, L"Only download", L"Install later from the saved files", group);
  first->Select();
  second->SetEnabled(false);
  // A row's height leaves its description out: the page makes the room.
  for (LabelledRadioButton* row : {first, second}) {
    // The description's height depends on the width its text is laid out at, so that width is
    // asked for first. The result becomes the space below the row, and the next row starts under
    // the description.
    Label* description = row->GetDescriptionLabel();
    row->SetPadding(0, 0, 0, description->GetLayoutHeight(description->GetLayoutWidth()));
  }
  LabelledCheckBox* disabled = Factory::CreateLabelledCheckBox(parent, L"A disabled check box", 0);
  // Checked as well as disabled, so that the picture shows the mark in its disabled look.
  disabled->SetChecked(true);
  disabled->SetEnabled(false);
  disabled->GetLabel()->SetDisabledTextColour(OrvaInstaller::InactiveColour);
  auto options = std::make_shared<RadioButtonGroup>();
  RadioButton* option = Factory::CreateRadioOption(parent, 0, options, L"A radio option: the gap and text select it");
  // The option has a group of its own, so selecting it leaves "Install now" chosen.
  options->Select(option);
}

}  // namespace SampleWindow
