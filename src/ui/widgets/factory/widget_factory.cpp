/*
 * Builds the installer's widgets with one shared look, so that pages do not repeat fonts, colours,
 * image ids and spacings. Each function allocates a widget under the given parent, applies the
 * palette and returns a plain pointer for further set-up. Spacings fixed here mostly go through
 * ScreenX or ScreenY, whereas widths and heights passed in by the caller are used as they are.
 * Some functions also call Show on the result and others leave that out, so check the one you use.
 */
#include "ui/widgets/factory/widget_factory.h"

#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"

namespace OrvaInstaller::WidgetFactory {

using namespace WTLWidgets;

namespace {

constexpr float kTextPoints = 10;
constexpr float kDescriptionPoints = 8;
// The four ids of each table are passed on in this order by SetBoxImages. The second and third are
// equal, so those two states look the same.
constexpr std::uint32_t kCheckBoxUnchecked[] = {2000, 2001, 2001, 1998};
constexpr std::uint32_t kCheckBoxChecked[] = {2002, 2003, 2003, 1999};
constexpr std::uint32_t kRadioUnchecked[] = {2006, 2007, 2007, 2004};
constexpr std::uint32_t kRadioChecked[] = {2008, 2009, 2009, 2005};
constexpr std::uint32_t kValidImage = 2025;
constexpr std::uint32_t kInvalidImage = 2024;


// The one place where a ButtonStyle is unpacked into constructor arguments; the three text button
// functions differ in the style they pass and, for the default button, in the click mode.
ColorButton* StyledButton(const ButtonStyle& style, Object* parent, const std::wstring& text, std::uint32_t commandId,
                          std::int32_t minWidth, std::int32_t maxWidth, std::int32_t height, float fontPoints,
                          const std::wstring& fontFamily) {
  return new ColorButton(parent, text, commandId, minWidth, maxWidth, height, ScreenY(8), fontPoints, fontFamily,
                         style.background, style.border, style.caption, style.borderWidth);
}

// A template, because it needs nothing but the two setter names and so serves single boxes and
// labelled rows alike. Taking the arrays by reference makes a table of any other length a compile
// error.
template <typename Box>
void SetBoxImages(Box* box, const std::uint32_t (&unchecked)[4], const std::uint32_t (&checked)[4]) {
  box->SetUncheckedImages(unchecked[0], unchecked[1], unchecked[2], unchecked[3]);
  box->SetCheckedImages(checked[0], checked[1], checked[2], checked[3]);
}

void StandardText(Object* text, float points) {
  text->SetTextColour(TextColour);
  text->SetFontSize(points);
}

}  // namespace

ColorButton* CreateButton(Object* parent, const std::wstring& text, std::uint32_t commandId, std::int32_t minWidth,
                          std::int32_t maxWidth, std::int32_t height, float fontPoints,
                          const std::wstring& fontFamily) {
  return StyledButton(StandardButtonStyle, parent, text, commandId, minWidth, maxWidth, height, fontPoints,
                      fontFamily);
}

// The default flag is joined to the click mode with OR, so whatever mode the button was
// constructed with is kept.
ColorButton* CreateDefaultButton(Object* parent, const std::wstring& text, std::uint32_t commandId,
                                 std::int32_t minWidth, std::int32_t maxWidth, std::int32_t height, float fontPoints,
                                 const std::wstring& fontFamily) {
  ColorButton* button =
      StyledButton(DefaultButtonStyle, parent, text, commandId, minWidth, maxWidth, height, fontPoints, fontFamily);
  // The dialog's default object, pressed by Enter.
  button->SetClickMode(button->GetClickMode() | kDefaultObjectClickMode);
  return button;
}

ColorButton* CreateAlternateButton(Object* parent, const std::wstring& text, std::uint32_t commandId,
                                   std::int32_t minWidth, std::int32_t maxWidth, std::int32_t height,
                                   float fontPoints, const std::wstring& fontFamily) {
  return StyledButton(AlternateButtonStyle, parent, text, commandId, minWidth, maxWidth, height, fontPoints,
                      fontFamily);
}

// The caption uses the standard text size and family; the caller chooses just the colours, icons
// and height.
ButtonWithIcon* CreateIconButton(Object* parent, std::int32_t height, const ColorSet& background,
                                 const ColorSet& text, std::uint32_t iconId, std::uint32_t disabledIconId,
                                 std::uint32_t commandId, const std::wstring& caption) {
  return new ButtonWithIcon(parent, height, background, text, iconId, disabledIconId, commandId, caption, kTextPoints,
                            GetFontFamilies().FontFamily, ScreenX(16), ScreenX(8), 0);
}

Button* CreateLinkButton(Object* parent, const std::wstring& text, std::uint32_t commandId) {
  auto* button = new Button(parent, text, commandId);
  button->SetFontFamily(GetFontFamilies().FontFamily);
  button->SetFontSize(kTextPoints);
  button->SetTextColour(LinkColour);
  button->SetHoverTextColour(LinkHoverColour);
  // Comes after family and size have been set, so that the rebuilt font takes up both.
  button->RebuildFont();
  button->SetHeight(ScreenY(32));
  button->SetFixedHeight(ScreenY(32));
  button->SetTextAlignment(Platform::TextAlign::Centre);
  // Replaces the click mode outright, unlike CreateDefaultButton, which adds to it.
  button->SetClickMode(1);
  button->Show();
  return button;
}

Label* CreateLabel(Object* parent, const std::wstring& text) {
  auto* label = new Label(parent, text);
  StandardText(label, kTextPoints);
  label->SetTextAlignment(Platform::TextAlign::Near);
  return label;
}

ObjectCStaticEx* CreateStaticText(Object* parent, std::int32_t width, std::int32_t height) {
  auto* text = new ObjectCStaticEx(parent, width, height);
  // Takes the background of the nearest ancestor that has one, the parent included. A colour with
  // zero alpha counts as none: 0x00FFFFFF is passed over, 0xFFF4F6F7 is taken. If no ancestor
  // qualifies, the text keeps its own background. The colour is copied once, so a later change to
  // the ancestor does not carry over.
  for (Object* o = parent; o; o = o->GetParent()) {
    if (o->GetBackgroundColour() >> 24) {
      text->SetBackgroundColour(o->GetBackgroundColour());
      break;
    }
  }
  StandardText(text, kTextPoints);
  return text;
}

CheckBox* CreateCheckBox(Object* parent, std::uint32_t commandId) {
  // Both sides use ScreenX, which keeps the box square even if the two axes scale differently.
  auto* box = new CheckBox(parent, commandId, ScreenX(16), ScreenX(16));
  SetBoxImages(box, kCheckBoxUnchecked, kCheckBoxChecked);
  return box;
}

LabelledCheckBox* CreateLabelledCheckBox(Object* parent, const std::wstring& text, std::uint32_t commandId) {
  // The empty string is the description, which this kind of row leaves out; the last two sizes are
  // the same 16 and 8 as in the labelled radio button.
  auto* row = new LabelledCheckBox(parent, text, L"", commandId, ScreenX(16), ScreenX(8));
  SetBoxImages(row, kCheckBoxUnchecked, kCheckBoxChecked);
  StandardText(row->GetLabel(), kTextPoints);
  return row;
}

// The group is shared between buttons: the caller passes the same pointer for each button that
// belongs together, and this copy is moved into the button.
RadioButton* CreateRadioButton(Object* parent, std::uint32_t commandId, std::shared_ptr<RadioButtonGroup> group) {
  auto* button = new RadioButton(parent, commandId, ScreenX(16), ScreenX(16), std::move(group));
  SetBoxImages(button, kRadioUnchecked, kRadioChecked);
  return button;
}

LabelledRadioButton* CreateLabelledRadioButton(Object* parent, std::uint32_t commandId, const std::wstring& text,
                                               const std::wstring& description,
                                               std::shared_ptr<RadioButtonGroup> group) {
  auto* row = new LabelledRadioButton(parent, text, description, commandId, ScreenX(16), std::move(group), ScreenX(8));
  SetBoxImages(row, kRadioUnchecked, kRadioChecked);
  StandardText(row->GetLabel(), kTextPoints);
  // Text and description both get the inactive colour for the disabled state, so the row greys as
  // a whole.
  row->GetLabel()->SetDisabledTextColour(InactiveColour);
  Label* more = row->GetDescriptionLabel();
  more->SetFontSize(kDescriptionPoints);
  more->SetTextColour(SecondaryTextColour);
  more->SetDisabledTextColour(InactiveColour);
  return row;
}

// Lays out a row of three parts: a column holding the button, a gap, and the label. The button is
// returned, not the row; the row is reached through the button's ancestors.
RadioButton* CreateRadioOption(Object* parent, std::uint32_t commandId, std::shared_ptr<RadioButtonGroup> group,
                               const std::wstring& text) {
  auto* row = new ObjectHorizontalPacker(parent);
  row->Show();
  auto* column = new ObjectVerticalPacker(row);
  column->Show();
  // Lines the button up with the text's first line; not scaled.
  column->AddSpacer(0, 3, 0);
  RadioButton* button = CreateRadioButton(column, commandId, std::move(group));
  Object* gap = row->AddSpacer(ScreenX(8), 0, 0);
  // Gap and label both name the button as their mouse target, so the mouse acts on the button
  // across the whole row, not just on its image.
  gap->SetMouseTarget(button);
  row->SetId(commandId);
  Label* label = CreateLabel(row, text);
  // The label gets what is left of the parent: with a width of 400, a gap of 8, a padding of 20
  // and a button of 16 it is 356. The parent must therefore have its final width and padding
  // before this call, as the result is then fixed.
  std::int32_t width =
      parent->GetCurrentWidth() - ScreenX(8) - parent->GetHorizontalPadding() - button->GetCurrentWidth();
  label->SetWidth(width);
  label->SetFixedWidth(width);
  label->SetMouseTarget(button);
  return button;
}

EditBoxWidget* CreateEditBox(Object* parent, std::uint32_t controlId, std::int32_t width, std::int32_t height,
                             const std::wstring& fontFamily, float fontPoints, bool password) {
  auto* box = new EditBoxWidget(parent, controlId, width, height, fontFamily, fontPoints, password);
  // Show also reaches the frame and field that the box made around itself. To position the box,
  // use its GetFrame(), since the returned widget sits inside the field.
  box->Show();
  return box;
}

HintEditBoxWidget* CreateHintEditBox(const std::wstring& hint, Object* parent, std::uint32_t controlId,
                                     std::int32_t width, std::int32_t height, const std::wstring& fontFamily,
                                     float fontPoints, bool password) {
  auto* box = new HintEditBoxWidget(hint, parent, controlId, width, height, fontFamily, fontPoints, password);
  box->Show();
  return box;
}

ValidationLabel* CreateValidationLabel(Object* parent, const std::wstring& text) {
  // Uses the light font family, unlike the other labels made here, and takes one image for the
  // valid state and one for the invalid.
  auto* label = new ValidationLabel(parent, text, TextColour, GetFontFamilies().LightFontFamily, kTextPoints,
                                    ScreenX(8), kValidImage, kInvalidImage);
  label->Show();
  return label;
}

Object* CreateSeparator(Object* parent, std::int32_t width) {
  auto* line = new Object(parent, 0);
  line->SetWidth(width);
  // The thickness is scaled with ScreenX although it is a height; the width is taken as the caller
  // gives it.
  line->SetHeight(ScreenX(2));
  line->SetBackgroundColour(SeparatorColour);
  line->Show();
  return line;
}

// Neither size is scaled here, so the caller passes device pixels. Unlike CreateSeparator, this
// does not call Show.
Object* CreateFiller(Object* parent, std::int32_t width, std::int32_t height, std::uint32_t colour) {
  auto* filler = new Object(parent, 0);
  filler->SetWidth(width);
  filler->SetHeight(height);
  filler->SetBackgroundColour(colour);
  return filler;
}

}  // namespace OrvaInstaller::WidgetFactory
