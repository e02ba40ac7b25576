/*
 * Keeps text, font, colours and centring on the widget's side, so they can be set before any
 * native control exists. CreateControl replays them into the new control, and later setters update
 * both sides. Heights come from two places: MeasureTextHeightAt works from the widget's own text,
 * GetLayoutHeight asks the control.
 */
#include "ui/widgets/text/object_cstatic_ex.h"

#include "platform/window/window.h"
#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

ObjectCStaticEx::ObjectCStaticEx(Object* parent, std::int32_t width, std::int32_t height)
    : ControlWidget(parent, 0, width, height) {
  debugName_ = L"::ObjectCStaticEx";
}

// Destroyed here, while this object is still whole, because the control points back to it as owner
// and link handler.
ObjectCStaticEx::~ObjectCStaticEx() { control_.reset(); }

Platform::HWND ObjectCStaticEx::CreateControl(Platform::HWND host) {
  if (!control_) control_ = std::make_unique<CStaticEx>(this);
  if (controlCreated_) return control_->GetWindow();
  // From here on, a further call returns whatever window the first attempt left, null if it made
  // none.
  controlCreated_ = true;
  // The widget itself is the default handler, turning presses into SendLink; a handler set earlier
  // replaces it below.
  control_->SetLinkHandler(this);
  if (!host || !control_->Create(host)) return nullptr;
  // The control reads its words from the window text, so this must come before the layout at the
  // end.
  Platform::SetWindowTextW(control_->GetWindow(), GetText());
  control_->SetPointFont(GetFont().sizePoints, GetFont().family);
  // Alpha 0 counts as no colour, and the control keeps its default. 0xFF102030 is passed on as
  // 0x302010.
  if (GetBackgroundColour() >> 24) control_->SetBackgroundColour(ArgbToColorref(GetBackgroundColour()));
  if (textColour_ >> 24) control_->SetTextColour(ArgbToColorref(textColour_));
  control_->SetUnderlineLinks(underlineLinks_);
  if (centred_) control_->SetCentered();
  if (handler_) control_->SetLinkHandler(handler_);
  // Laid out once the font and centring are in place.
  control_->LayOutAndPaint();
  return control_->GetWindow();
}

Platform::HWND ObjectCStaticEx::GetControlWindow() const { return control_ ? control_->GetWindow() : nullptr; }

void ObjectCStaticEx::OnShown() {
  ControlWidget::OnShown();
  if (!control_) return;
  std::int32_t height = MeasureTextHeightAt(width_) + GetPaddingTop() + GetPaddingBottom();
  // Stored directly: the layout is not invalidated for it.
  height_ = height;
  Object::SetFixedHeight(height);
  // Comes after the height is stored, so the control is synced with the new one.
  SyncControl();
}

std::int32_t ObjectCStaticEx::GetLayoutHeight(std::int32_t width) {
  if (!control_ || !IsVisibleInTree()) return 0;
  // Leaves the control's words laid out at this width until its next paint or layout. The result
  // lacks the room that TextBoxHeight adds.
  return control_->MeasureHeight(width);
}

std::int32_t ObjectCStaticEx::GetContentHeight() {
  if (!control_ || !IsVisibleInTree()) return 0;
  return height_;
}

void ObjectCStaticEx::SetText(const std::wstring& text) {
  ControlWidget::SetText(text);
  // Without a window the text just stays in the widget, and CreateControl hands it over later.
  if (Platform::HWND window = GetControlWindow()) {
    Platform::SetWindowTextW(window, text);
    control_->LayOutAndPaint();
  }
}

void ObjectCStaticEx::SetTextColour(std::uint32_t colour) {
  ControlWidget::SetTextColour(colour);
  textColour_ = colour;
  if (control_) control_->SetTextColour(ArgbToColorref(colour));
}

void ObjectCStaticEx::SetBackgroundColour(std::uint32_t colour) {
  ControlWidget::SetBackgroundColour(colour);
  if (control_) control_->SetBackgroundColour(ArgbToColorref(colour));
}

void ObjectCStaticEx::RebuildFont() {
  // The base class goes first, so GetFont() is read after its rebuild.
  ControlWidget::RebuildFont();
  if (control_) control_->SetPointFont(GetFont().sizePoints, GetFont().family);
}

void ObjectCStaticEx::Paint(Platform::Painter&) {}

void ObjectCStaticEx::SetLinkHandler(CStaticEx::LinkHandler* handler) {
  handler_ = handler;
  if (control_) control_->SetLinkHandler(handler);
}

void ObjectCStaticEx::SetCentered() {
  centred_ = true;
  if (control_) control_->SetCentered();
}

void ObjectCStaticEx::OnLinkClicked(const std::wstring& target) { SendLink(target); }

// Parses and places its own segments and leaves the control's kept words alone, so measuring here
// does not disturb hit testing.
std::int32_t ObjectCStaticEx::MeasureTextHeightAt(std::int32_t width) const {
  std::vector<LinkSegment> segments = ParseLinkMarkup(GetText());
  // An empty text is measured as such: one line's height.
  if (segments.empty()) return MeasureTextHeight(GetFont(), L"", width);
  const LinkFonts fonts = MakeLinkFonts(GetFont().sizePoints, GetFont().family, underlineLinks_);
  return TextBoxHeight(GetFont(), LayOutLinkSegments(segments, fonts, width, centred_).height);
}

}  // namespace WTLWidgets
