#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/buttons/button.h"
#include "ui/widgets/buttons/button_with_icon.h"
#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/forms/color_button.h"
#include "ui/widgets/forms/validation_label.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text/object_cstatic_ex.h"

// The functions through which pages and dialogs make their widgets, so every
// page has the installer's look: colours of each state, check box and radio
// images, font sizes and text colours. Pages choose only texts, ids and
// sizes. Each widget is made under the parent, whose tree owns it; sizes
// given here are design units scaled to the screen DPI.
namespace OrvaInstaller::WidgetFactory {

// Coloured push buttons (text padding 8): standard, default (pressed by
// Enter) and alternate looks.
WTLWidgets::ColorButton* CreateButton(WTLWidgets::Object* parent, const std::wstring& text, std::uint32_t commandId,
                                      std::int32_t minWidth, std::int32_t maxWidth, std::int32_t height,
                                      float fontPoints, const std::wstring& fontFamily);
WTLWidgets::ColorButton* CreateDefaultButton(WTLWidgets::Object* parent, const std::wstring& text,
                                             std::uint32_t commandId, std::int32_t minWidth, std::int32_t maxWidth,
                                             std::int32_t height, float fontPoints, const std::wstring& fontFamily);
WTLWidgets::ColorButton* CreateAlternateButton(WTLWidgets::Object* parent, const std::wstring& text,
                                               std::uint32_t commandId, std::int32_t minWidth, std::int32_t maxWidth,
                                               std::int32_t height, float fontPoints, const std::wstring& fontFamily);
WTLWidgets::ButtonWithIcon* CreateIconButton(WTLWidgets::Object* parent, std::int32_t height,
                                             const WTLWidgets::ColorSet& background,
                                             const WTLWidgets::ColorSet& text, std::uint32_t iconId,
                                             std::uint32_t disabledIconId, std::uint32_t commandId,
                                             const std::wstring& caption);
// A text drawn as a link; only a press on the text counts.
WTLWidgets::Button* CreateLinkButton(WTLWidgets::Object* parent, const std::wstring& text, std::uint32_t commandId);
WTLWidgets::Label* CreateLabel(WTLWidgets::Object* parent, const std::wstring& text);
// A multi-line text with links on the background of the nearest ancestor
// that has one.
WTLWidgets::ObjectCStaticEx* CreateStaticText(WTLWidgets::Object* parent, std::int32_t width, std::int32_t height);
WTLWidgets::CheckBox* CreateCheckBox(WTLWidgets::Object* parent, std::uint32_t commandId);
WTLWidgets::LabelledCheckBox* CreateLabelledCheckBox(WTLWidgets::Object* parent, const std::wstring& text,
                                                     std::uint32_t commandId);
WTLWidgets::RadioButton* CreateRadioButton(WTLWidgets::Object* parent, std::uint32_t commandId,
                                           std::shared_ptr<WTLWidgets::RadioButtonGroup> group);
WTLWidgets::LabelledRadioButton* CreateLabelledRadioButton(WTLWidgets::Object* parent, std::uint32_t commandId,
                                                           const std::wstring& text, const std::wstring& description,
                                                           std::shared_ptr<WTLWidgets::RadioButtonGroup> group);
// One line of a radio choice: a press on the gap or the text selects the
// button. Returns the radio button.
WTLWidgets::RadioButton* CreateRadioOption(WTLWidgets::Object* parent, std::uint32_t commandId,
                                           std::shared_ptr<WTLWidgets::RadioButtonGroup> group,
                                           const std::wstring& text);
// Shown edit boxes; the hint box shows the hint (unmasked) while it is empty
// and not being edited.
WTLWidgets::EditBoxWidget* CreateEditBox(WTLWidgets::Object* parent, std::uint32_t controlId, std::int32_t width,
                                         std::int32_t height, const std::wstring& fontFamily, float fontPoints,
                                         bool password);
WTLWidgets::HintEditBoxWidget* CreateHintEditBox(const std::wstring& hint, WTLWidgets::Object* parent,
                                                 std::uint32_t controlId, std::int32_t width, std::int32_t height,
                                                 const std::wstring& fontFamily, float fontPoints, bool password);
WTLWidgets::ValidationLabel* CreateValidationLabel(WTLWidgets::Object* parent, const std::wstring& text);
WTLWidgets::Object* CreateSeparator(WTLWidgets::Object* parent, std::int32_t width);
// Not shown: the caller shows it.
WTLWidgets::Object* CreateFiller(WTLWidgets::Object* parent, std::int32_t width, std::int32_t height,
                                 std::uint32_t colour);

}  // namespace OrvaInstaller::WidgetFactory
