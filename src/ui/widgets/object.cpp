/*
 * Provides the default behaviour of a widget tree node: ownership, state bits, visibility,
 * geometry, text, images and the routing of requests. Redraw, layout, capture and focus requests
 * pass from parent to parent until an override, typically the root's, acts on them. Geometry
 * setters store a changed value, invalidate the layout up the tree and then call Arrange for the
 * object's own content. Visibility asked for on another thread is left in the state bits, and
 * ApplyDeferredVisibility later carries it out on the owner thread by walking down the marked
 * branches.
 */
#include "ui/widgets/object.h"

#include <algorithm>

#include "platform/threading/thread.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"

namespace WTLWidgets {

namespace {
// The thread that made the first root object; written once at start-up.
std::uint32_t gUiThread = 0;
}  // namespace

// False on every thread until a first root object exists.
bool IsUiThread() { return gUiThread != 0 && gUiThread == Platform::GetCurrentThreadId(); }

Object::Object(Object* parent, std::uint32_t creationFlags) : parent_(parent), creationFlags_(creationFlags) {
  if (!parent && gUiThread == 0) gUiThread = Platform::GetCurrentThreadId();
  if (parent) parent->children_.push_back(this);
  // Virtual calls made during construction run Object's own version, so a subclass override of
  // RebuildFont is not reached here.
  RebuildFont();
}

Object::~Object() {
  // Children go first, in list order; each takes itself off our list.
  while (!children_.empty()) delete children_.front();
  if (parent_) {
    // Asked while this object is still in the list, so the parent drops any layout that counted
    // it.
    parent_->InvalidateLayout();
    std::erase(parent_->children_, this);
  }
  DestroyOwnWindow();
  DestroyFocusHelper();
}

void Object::OnLanguageChanged() {
  // GetChildren returns a copy, so a handler may add children without upsetting the loop. It must
  // not delete a sibling that is still to come, because the copy would keep its pointer.
  for (Object* child : GetChildren()) child->OnLanguageChanged();
}

// The nearest thread set on this object or an ancestor wins; a tree with none set belongs to the
// thread of the first root.
std::uint32_t Object::OwnerThread() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (o->ownerThread_ != 0) return o->ownerThread_;
  }
  return gUiThread;
}

bool Object::IsOwnerThread() const { return OwnerThread() == Platform::GetCurrentThreadId(); }

// Marks the path up to the root, so that ApplyDeferredVisibility, starting there, can find the
// object that holds the request.
void Object::MarkUpdatePending(bool pending) {
  for (Object* o = this; o; o = o->parent_) {
    o->state_ = pending ? o->state_ | kUpdatePending : o->state_ & ~kUpdatePending;
  }
}

void Object::ForgetPointer() {
  // The whole subtree: a page hidden under a hovered link must not show it
  // lit when the page comes back, before the pointer has moved.
  state_ &= ~(kHover | kPressed);
  for (Object* child : children_) child->ForgetPointer();
}

void Object::SetVisible(bool show) {
  if (!IsOwnerThread()) {
    // Recorded only; the owner thread applies it on WM_USER+1.
    state_ |= kUpdatePending | (show ? kShowRequested : kHideRequested);
    // The path is marked before the update is posted, so the handler finds it however soon it
    // runs.
    if (parent_) parent_->MarkUpdatePending(true);
    RequestDeferredUpdate();
    return;
  }
  // Done before the unchanged check, so an object that is already visible still gets its native
  // windows once the host window exists.
  CreateWindows();
  if (IsVisible() == show) return;
  InvalidateLayout();
  if (show) {
    state_ |= kVisible;
  } else {
    state_ &= ~kVisible;
    ForgetPointer();
  }
  // Runs after the visible bit has changed, so the new layout counts the object correctly.
  Relayout();
  // GetPaintRoot is called for its effect, which is to ask the parent to redraw; the returned
  // object is not needed.
  if (show && (!parent_ || parent_->IsVisibleInTree())) GetPaintRoot();
  if (show) {
    OnShown();
  } else {
    OnHidden();
  }
}

void Object::ApplyDeferredVisibility() {
  if (!(state_ & kUpdatePending)) return;
  if (state_ & (kShowRequested | kHideRequested)) {
    bool show = (state_ & kShowRequested) != 0;
    // The request bits are consumed before SetVisible, which on the owner thread applies the
    // change directly instead of recording it again.
    state_ &= ~(kShowRequested | kHideRequested);
    if (!IsOwnerThread()) return;
    SetVisible(show);
  }
  for (Object* child : GetChildren()) {
    if (child->state_ & kUpdatePending) child->ApplyDeferredVisibility();
  }
  state_ &= ~kUpdatePending;
}

void Object::SetEnabled(bool enabled) {
  state_ = enabled ? state_ | kEnabled : state_ & ~kEnabled;
  if (enabled) {
    OnEnabled();
  } else {
    OnDisabled();
  }
}
bool Object::IsEnabled() const { return (state_ & kEnabled) != 0; }

bool Object::NeedsHoverRedraw() const {
  return HasImage(kImageBackgroundHover) || HasImage(kImageHover) || textHover_ != textNormal_;
}
bool Object::NeedsPressedRedraw() const {
  return HasImage(kImageBackgroundPressed) || HasImage(kImagePressed) || textPressed_ != textNormal_;
}

void Object::SetHover(bool hover) {
  if (IsHover() == hover) return;
  state_ = hover ? state_ | kHover : state_ & ~kHover;
  // A hover image alone causes no repaint here; a highlight colour or a colour given through
  // SetHoverTextColour is needed.
  if (highlightOn_ || hoverTextColourSet_) Redraw();
}
bool Object::IsHover() const { return (state_ & kHover) != 0; }

void Object::SetPressed(bool pressed) { state_ = pressed ? state_ | kPressed : state_ & ~kPressed; }
bool Object::IsPressed() const { return (state_ & kPressed) != 0; }

void Object::SetFocused(bool focused) {
  if (IsFocused() == focused) return;
  // The bit changes before the real focus moves, so a nested call with the same value returns at
  // the check above.
  state_ = focused ? state_ | kFocused : state_ & ~kFocused;
  Redraw();
  if (!focusWindow_ || focusMode_ != 1) return;
  if (focused) {
    Platform::SetFocus(focusWindow_);
  } else {
    ReturnFocusToRoot();
  }
}
bool Object::IsFocused() const { return (state_ & kFocused) != 0; }

bool Object::CanTakeFocus() const {
  return IsVisible() && (!parent_ || parent_->IsVisibleInTree()) && IsEnabled() &&
         (!parent_ || parent_->IsEnabledInTree()) && focusMode_ == 1;
}

void Object::SetFocusMode(std::uint32_t mode) {
  focusMode_ = mode;
  // Before CreateWindows has run only the mode is stored. Later changes make or destroy the focus
  // window at once; a mode other than 0 or 1 has one, but CanTakeFocus refuses it.
  if (!windowsCreated_) return;
  if (mode != 0) {
    CreateFocusHelper();
  } else {
    DestroyFocusHelper();
  }
}
void Object::ReturnFocusToRoot() {
  if (parent_) parent_->ReturnFocusToRoot();
}
void Object::OnChildFocused(Object* object) {
  if (parent_) parent_->OnChildFocused(object);
}
Object* Object::GetMouseCapture() { return parent_ ? parent_->GetMouseCapture() : nullptr; }
Platform::HWND Object::GetHostWindow() { return parent_ ? parent_->GetHostWindow() : nullptr; }
Platform::HWND Object::GetDialogWindow() { return nullptr; }
Platform::HWND Object::GetWindow() {
  if (ownWindow_) return ownWindow_;
  return parent_ ? parent_->GetWindow() : nullptr;
}
Platform::HWND Object::GetOwnWindow() { return ownWindow_; }
void Object::Show() { SetVisible(true); }
void Object::Hide() { SetVisible(false); }

// Passes the redraw one level up, and the parent's Redraw repeats this until the root or a
// suspended object is reached. Changes below a suspended object therefore stop there.
Object* Object::GetPaintRoot() {
  if (!parent_ || updatesSuspended_) return this;
  parent_->Redraw();
  return this;
}

void Object::Redraw() {
  if (IsVisibleInTree()) GetPaintRoot();
}

void Object::RequestDeferredUpdate() {
  if (parent_) parent_->RequestDeferredUpdate();
}

void Object::SuspendUpdates(bool suspend) {
  if (!suspend && updatesSuspended_) InvalidateLayout();
  updatesSuspended_ = suspend;
  // The flag is already cleared here, so widgets that check AreUpdatesSuspended while syncing see
  // the new state.
  if (!suspend) SyncNativeWindows();
}

bool Object::AreUpdatesSuspended() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (o->updatesSuspended_) return true;
  }
  return false;
}

void Object::OnTimer(std::uintptr_t id) {
  // A hidden branch gets no ticks, so its animations pause and resume at the same frame.
  if (!IsVisibleInTree()) return;
  if (!frames_.empty()) {
    // Wraps around: three frames show as 0, 1, 2, 0.
    frame_ = (frame_ + 1) % frames_.size();
    Redraw();
  }
  for (Object* child : GetChildren()) child->OnTimer(id);
}

void Object::CaptureMouse(Object* object) {
  if (parent_) parent_->CaptureMouse(object);
}
void Object::ReleaseMouse(Object* object) {
  if (parent_) parent_->ReleaseMouse(object);
}

void Object::SetText(const std::wstring& text) {
  if (text == text_) return;
  text_ = text;
  if (ownWindow_) Platform::SetWindowTextW(ownWindow_, text_);
  InvalidateLayout();
  if (IsVisibleInTree()) Redraw();
}
std::wstring Object::GetText() const { return text_; }

// A fixed size of -1 means none is set, so 0 is a valid fixed width or height.
std::int32_t Object::GetLayoutWidth() { return fixedWidth_ != -1 ? fixedWidth_ : width_; }
std::int32_t Object::GetLayoutHeight(std::int32_t) { return fixedHeight_ != -1 ? fixedHeight_ : GetContentHeight(); }
void Object::Arrange() {}
void Object::Relayout() {
  if (parent_) parent_->Relayout();
}

void Object::SetScrollOffset(std::int32_t dx, std::int32_t dy) {
  for (Object* child : GetChildren()) child->SetScrollOffset(dx, dy);
}

void Object::SetUserData(Object* object) { userData_ = object; }

void Object::SyncNativeWindows() {
  for (Object* child : GetChildren()) child->SyncNativeWindows();
}

void Object::ReservedHook() {}

void Object::BroadcastCommand(std::uintptr_t a, std::intptr_t b) {
  for (Object* child : GetChildren()) child->BroadcastCommand(a, b);
}

void Object::SetPosition(std::int32_t x, std::int32_t y) {
  x_ = x;
  y_ = y;
  InvalidateLayout();
}

void Object::SetWidth(std::int32_t width) {
  if (width == width_) return;
  width_ = width;
  InvalidateLayout();
  Arrange();
}

void Object::SetHeight(std::int32_t height) {
  if (height == height_) return;
  height_ = height;
  InvalidateLayout();
  Arrange();
}

std::int32_t Object::GetContentHeight() { return height_; }

void Object::SetFixedWidth(std::int32_t width) {
  if (width == fixedWidth_) return;
  fixedWidth_ = width;
  InvalidateLayout();
  Arrange();
}

void Object::SetFixedHeight(std::int32_t height) {
  if (height == fixedHeight_) return;
  fixedHeight_ = height;
  InvalidateLayout();
  Arrange();
}

void Object::SetSize(std::int32_t width, std::int32_t height) {
  // Compares all four values, because a matching current size may still lack its fixed
  // counterpart.
  if (width_ == width && fixedWidth_ == width && height_ == height && fixedHeight_ == height) return;
  // The fields are written directly, so Arrange runs once and overrides of SetWidth and SetHeight
  // are not called.
  width_ = fixedWidth_ = width;
  height_ = fixedHeight_ = height;
  InvalidateLayout();
  Arrange();
}

// Overwrites the colours of all four states, so a hover, pressed or disabled colour must be set
// after this.
void Object::SetTextColour(std::uint32_t colour) { textNormal_ = textHover_ = textPressed_ = textDisabled_ = colour; }
void Object::SetTextColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // The result is opaque: 0x12, 0x34, 0x56 becomes 0xFF123456.
  SetTextColour(0xFF000000u + r * 0x10000u + g * 0x100u + b);
}
void Object::SetHoverTextColour(std::uint32_t colour) {
  textHover_ = colour;
  hoverTextColourSet_ = true;
}
// Disabled outranks pressed, and pressed outranks hover; a focused object uses the hover colour
// even without the pointer over it.
std::uint32_t Object::GetTextColourForState() const {
  if (!IsEnabled()) return textDisabled_;
  if (IsPressed()) return textPressed_;
  if (IsHover() || IsFocused()) return textHover_;
  return textNormal_;
}

void Object::SetBackgroundColour(std::uint32_t colour) {
  backgroundOn_ = true;
  background_ = colour;
  Redraw();
}
std::uint32_t Object::GetBackgroundColour() const { return background_; }
void Object::SetHighlightColour(std::uint32_t colour) {
  highlightOn_ = true;
  highlight_ = colour;
  Redraw();
}
std::uint32_t Object::GetHighlightColour() const { return highlight_; }

void Object::InvalidateLayout() {
  if (parent_) parent_->InvalidateLayout();
}

// Records a focus change that has already happened, so unlike SetFocused it does not move the
// focus. The ancestors are told through OnChildFocused.
void Object::OnFocusGained() {
  state_ |= kFocused;
  Redraw();
  OnChildFocused(this);
}

void Object::OnFocusLost() {
  state_ &= ~kFocused;
  Redraw();
}

void Object::Activate() {
  // An id of 0 means the object has no command, so activating it sends nothing.
  if (id_ != 0) SendCommand(id_, false);
}
bool Object::HandlesEnterKey() const { return true; }

const Platform::Image* Object::GetStateImage(std::uint32_t key) const {
  auto it = images_.find(key);
  return it == images_.end() ? nullptr : it->second;
}

void Object::SetId(std::uint32_t id) {
  id_ = id;
  if (ownWindow_) Platform::SetWindowLongPtrW(ownWindow_, Platform::Win32::GWLP_ID, id);
}
std::uint32_t Object::GetId() const { return id_; }

void Object::SendLink(const std::wstring& link) {
  if (!IsEnabled()) return;
  // The object's own handler is tried first, then each ancestor's until one returns true. A
  // disabled object on the way drops the link; SendCommand works alike, while SendNotify ignores
  // the enabled state.
  if (!OnLink(link) && parent_) parent_->SendLink(link);
}
void Object::SendCommand(std::uint32_t id, bool flag) {
  if (!IsEnabled()) return;
  if (!OnCommand(id, flag) && parent_) parent_->SendCommand(id, flag);
}
void Object::SendNotify(std::intptr_t value) {
  if (!OnNotify(value) && parent_) parent_->SendNotify(value);
}
bool Object::OnNotify(std::intptr_t) { return false; }
bool Object::OnLink(const std::wstring&) { return false; }
bool Object::OnCommand(std::uint32_t, bool) { return false; }

void Object::SetPadding(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom) {
  if (left == padLeft_ && right == padRight_ && top == padTop_ && bottom == padBottom_) return;
  padLeft_ = left;
  padRight_ = right;
  padTop_ = top;
  padBottom_ = bottom;
  InvalidateLayout();
  Arrange();
}

// Compares first because Relayout travels to the root and may lay out the whole tree.
void Object::SetLayoutFlags(std::uint32_t flags) {
  if (flags == layoutFlags_) return;
  InvalidateLayout();
  layoutFlags_ = flags;
  Relayout();
}

// The family is resolved when text is laid out: an unknown family falls back
// to the generic sans-serif family there.
void Object::RebuildFont() { InvalidateLayout(); }

void Object::SetFontFamily(const std::wstring& family) {
  if (family == font_.family) return;
  font_.family = family;
  RebuildFont();
}
void Object::SetFontSize(float points) {
  if (points == font_.sizePoints) return;
  font_.sizePoints = points;
  RebuildFont();
}
void Object::SetFontStyle(std::uint32_t style) {
  font_.style = style;
  RebuildFont();
}

void Object::SetImage(std::uint32_t key, const Platform::Image* image) {
  if (key == kImageFrame || key == kImageFrameStretched) {
    // Frames accumulate in call order instead of replacing each other, and adding one restarts the
    // animation at the first.
    frames_.push_back(image);
    frame_ = 0;
    return;
  }
  images_[key] = image;
  // This key also resizes the object to the image's unscaled pixel size; a null image leaves the
  // size alone.
  if (key == kImageSizeTo && image) {
    SetWidth(image->Width());
    SetHeight(image->Height());
  }
}

// Searches depth first in child order, testing an object before its children. A hidden or disabled
// object rules out its whole branch.
Object* Object::FindDefaultObject() {
  if (!IsVisible() || !IsEnabled()) return nullptr;
  if (clickMode_ & kDefaultObjectClickMode) return this;
  for (Object* child : children_) {
    if (Object* found = child->FindDefaultObject()) return found;
  }
  return nullptr;
}

// The search starts with the object itself and gives null when nothing up the tree has a dialog
// window.
Object* Object::FindDialogRoot() {
  for (Object* o = this; o; o = o->parent_) {
    if (o->GetDialogWindow()) return o;
  }
  return nullptr;
}

bool Object::IsVisibleInTree() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!o->IsVisible()) return false;
  }
  return true;
}

// Asks the virtual IsEnabled at each level, so a subclass's own rule counts here too.
bool Object::IsEnabledInTree() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!o->IsEnabled()) return false;
  }
  return true;
}

}  // namespace WTLWidgets
