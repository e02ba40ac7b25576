#include "ui/widgets/text/object_cstatic_ex.h"

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

using namespace Platform::Win32;

ObjectCStaticEx::ObjectCStaticEx(Object* parent, std::int32_t width, std::int32_t height) : Object(parent, 0) {
  debugName_ = L"::ObjectCStaticEx";
  SetFocusMode(1);
  SetWidth(width);
  SetFixedWidth(width);
  SetHeight(height);
}

ObjectCStaticEx::~ObjectCStaticEx() { control_.reset(); }

void ObjectCStaticEx::CreateControl() {
  if (controlCreated_ || !IsVisibleInTree()) return;
  Platform::HWND host = GetHostWindow();
  if (!host) return;
  controlCreated_ = true;
  control_ = std::make_unique<CStaticEx>(this);
  control_->SetLinkHandler(this);
  if (!control_->Create(host)) return;
  Platform::SetWindowTextW(control_->GetWindow(), GetText());
  if (GetBackgroundColour() >> 24) control_->SetBackgroundColour(ArgbToColorref(GetBackgroundColour()));
  if (textColour_ >> 24) control_->SetTextColour(ArgbToColorref(textColour_));
  control_->SetUnderlineLinks(underlineLinks_);
  control_->SetPointFont(GetFont().sizePoints, GetFont().family);
  if (centred_) control_->SetCentered();
  if (handler_) control_->SetLinkHandler(handler_);
  control_->LayOutAndPaint();
}

void ObjectCStaticEx::SyncControl() {
  if (AreUpdatesSuspended()) return;
  CreateControl();
  Platform::HWND window = GetControlWindow();
  if (!window) return;
  if (!IsVisibleInTree()) {
    Platform::ShowWindow(window, SW_HIDE);
    return;
  }
  Platform::ShowWindow(window, SW_SHOW);
  Platform::SetWindowPos(window, x_ + offsetX_, y_ + offsetY_, width_, GetContentHeight(), 0);
  Platform::InvalidateRect(window, nullptr);
}

void ObjectCStaticEx::OnShown() {
  Object::OnShown();
  SyncControl();
  if (!control_) return;
  std::int32_t height = MeasureTextHeight(GetFont(), control_->GetPlainText(), width_) + GetPaddingTop() +
                        GetPaddingBottom();
  // Stored directly: the layout is not invalidated for it.
  height_ = height;
  Object::SetFixedHeight(height);
  SyncControl();
}

void ObjectCStaticEx::OnHidden() {
  Object::OnHidden();
  SyncControl();
}

std::int32_t ObjectCStaticEx::GetLayoutHeight(std::int32_t width) {
  if (!control_ || !IsVisibleInTree()) return 0;
  return control_->MeasureHeight(width);
}

std::int32_t ObjectCStaticEx::GetContentHeight() {
  if (!control_ || !IsVisibleInTree()) return 0;
  return height_;
}

void ObjectCStaticEx::SetText(const std::wstring& text) {
  Object::SetText(text);
  if (Platform::HWND window = GetControlWindow()) {
    Platform::SetWindowTextW(window, text);
    control_->LayOutAndPaint();
  }
}

void ObjectCStaticEx::SetTextColour(std::uint32_t colour) {
  Object::SetTextColour(colour);
  textColour_ = colour;
  if (control_) control_->SetTextColour(ArgbToColorref(colour));
}

void ObjectCStaticEx::SetBackgroundColour(std::uint32_t colour) {
  Object::SetBackgroundColour(colour);
  if (control_) control_->SetBackgroundColour(ArgbToColorref(colour));
}

void ObjectCStaticEx::RebuildFont() {
  Object::RebuildFont();
  if (control_) control_->SetPointFont(GetFont().sizePoints, GetFont().family);
}

void ObjectCStaticEx::Paint(Platform::Painter&) {
  if (Platform::HWND window = GetControlWindow()) Platform::InvalidateRect(window, nullptr);
}

void ObjectCStaticEx::SetPosition(std::int32_t x, std::int32_t y) {
  if (x == x_ && y == y_) return;
  Object::SetPosition(x, y);
  SyncControl();
}

void ObjectCStaticEx::SetWidth(std::int32_t width) {
  if (width == width_) return;
  Object::SetWidth(width);
  SyncControl();
}

void ObjectCStaticEx::SetHeight(std::int32_t height) {
  if (height == height_) return;
  Object::SetHeight(height);
  SyncControl();
}

void ObjectCStaticEx::Arrange() {
  Object::Arrange();
  SyncControl();
}

void ObjectCStaticEx::SetScrollOffset(std::int32_t dx, std::int32_t dy) {
  offsetX_ = dx;
  offsetY_ = dy;
  SyncControl();
}

void ObjectCStaticEx::SyncNativeWindows() {
  Object::SyncNativeWindows();
  SyncControl();
}

void ObjectCStaticEx::SetLinkHandler(CStaticEx::LinkHandler* handler) {
  handler_ = handler;
  if (control_) control_->SetLinkHandler(handler);
}

void ObjectCStaticEx::SetCentered() {
  centred_ = true;
  if (control_) control_->SetCentered();
}

void ObjectCStaticEx::OnLinkClicked(const std::wstring& target) { SendLink(target); }

}  // namespace WTLWidgets
