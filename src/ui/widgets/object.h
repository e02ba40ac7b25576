#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/window/image.h"
#include "platform/window/painter.h"
#include "platform/window/window_types.h"

// A node of a widget tree whose root is hosted by a window. Objects draw
// themselves; geometry is in the host window's client coordinates. Mouse
// events travel down by hit testing; commands, links, notifications, redraw
// and layout requests travel up to the root.
//
// A parent owns its children: the constructor adds the new object to its
// parent's children and the parent's destructor deletes them, so an object
// made with `new X(parent)` is never deleted by its maker.
//
// A tree belongs to its owner thread. Only SetVisible may be called from
// another thread: the request is recorded and applied when the root handles
// WM_USER+1 on the owner thread. Nothing is locked.
namespace WTLWidgets {

enum StateBits : std::uint32_t {
  kVisible = 1u << 0,
  kEnabled = 1u << 1,
  kHover = 1u << 2,
  kPressed = 1u << 3,
  kFocused = 1u << 4,
  kUpdatePending = 1u << 5,
  kShowRequested = 1u << 6,
  kHideRequested = 1u << 7,
};

enum LayoutFlags : std::uint32_t { kStretchHorizontal = 1, kStretchVertical = 2 };
inline constexpr std::uint32_t kDefaultObjectClickMode = 0x10000000;

// Keys of the state images.
enum ImageKey : std::uint32_t {
  kImageSizeTo = 0, kImageNormal = 1, kImageHover = 2, kImagePressed = 3, kImageOverlay = 4,
  kImageFrame = 5, kImageFrameStretched = 6, kImageBackground = 7, kImageBackgroundHover = 8,
  kImageBackgroundPressed = 9, kImageBackgroundDisabled = 10,
};

// Creation flag: the own window, where one is made, is a check box.
inline constexpr std::uint32_t kCreateCheckBoxWindow = 1;

class Object {
 public:
  Object(Object* parent, std::uint32_t creationFlags = 0);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual void OnLanguageChanged();
  virtual void SetVisible(bool show);
  virtual void SetEnabled(bool enabled);
  virtual bool IsEnabled() const;
  virtual void SetHover(bool hover);
  virtual bool IsHover() const;
  virtual void SetPressed(bool pressed);
  virtual bool IsPressed() const;
  virtual void SetFocused(bool focused);
  virtual bool IsFocused() const;
  virtual bool CanTakeFocus() const;
  virtual void SetFocusMode(std::uint32_t mode);
  virtual void ReturnFocusToRoot();
  virtual void OnChildFocused(Object* object);
  virtual Object* GetMouseCapture();
  virtual Platform::HWND GetHostWindow();
  virtual Platform::HWND GetDialogWindow();
  // The own window, else the nearest own window up the tree, else null.
  virtual Platform::HWND GetWindow();
  virtual Platform::HWND GetOwnWindow();
  virtual void Show();
  virtual void Hide();
  virtual Object* GetPaintRoot();
  virtual void Redraw();
  virtual void RequestDeferredUpdate();
  virtual void SuspendUpdates(bool suspend);
  virtual bool AreUpdatesSuspended() const;
  virtual void Paint(Platform::Painter& painter);
  virtual void OnTimer(std::uintptr_t id);
  virtual void CaptureMouse(Object* object);
  virtual void ReleaseMouse(Object* object);
  virtual void SetText(const std::wstring& text);
  virtual std::wstring GetText() const;
  virtual std::int32_t GetLayoutWidth();
  virtual std::int32_t GetLayoutHeight(std::int32_t width);
  virtual void Arrange();
  virtual void Relayout();
  // Passed to every child; widgets with native controls move them by it.
  virtual void SetScrollOffset(std::int32_t dx, std::int32_t dy);
  // Stored only; widgets with native controls clip them to this object.
  virtual void SetUserData(Object* object);
  virtual void BroadcastCommand(std::uintptr_t a, std::intptr_t b);
  virtual void SetPosition(std::int32_t x, std::int32_t y);
  virtual void SetWidth(std::int32_t width);
  virtual void SetHeight(std::int32_t height);
  virtual std::int32_t GetContentHeight();
  virtual void SetFixedWidth(std::int32_t width);
  virtual void SetFixedHeight(std::int32_t height);
  virtual void SetSize(std::int32_t width, std::int32_t height);
  virtual void SetTextColour(std::uint32_t colour);
  virtual void SetTextColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  virtual void SetBackgroundColour(std::uint32_t colour);
  virtual std::uint32_t GetBackgroundColour() const;
  virtual void SetHighlightColour(std::uint32_t colour);
  virtual std::uint32_t GetHighlightColour() const;
  virtual void ApplyDeferredVisibility();
  virtual void OnMouseMove(std::int32_t x, std::int32_t y);
  // Passed to the children under the point while visible in the tree.
  virtual void OnMouseWheel(std::int32_t x, std::int32_t y, Platform::WPARAM wParam, Platform::LPARAM lParam);
  virtual void OnMouseLeave();
  virtual std::uint32_t OnMouseDown(std::int32_t x, std::int32_t y, bool flag);
  virtual std::uint32_t OnMouseUp(std::int32_t x, std::int32_t y);
  virtual void OnCaptureStarted(Object* object);
  virtual void OnCaptureLost();
  virtual void OnShown();
  virtual void OnHidden();
  virtual void OnEnabled();
  virtual void OnDisabled();
  // Passed to every child; widgets with native controls move and show them.
  virtual void SyncNativeWindows();
  virtual void InvalidateLayout();
  virtual void OnFocusGained();
  virtual void OnFocusLost();
  virtual void Activate();
  virtual bool HandlesEnterKey() const;
  virtual void Click();
  // Kept free for a later operation; nothing overrides it.
  virtual void ReservedHook();
  virtual const Platform::Image* GetStateImage(std::uint32_t key) const;
  virtual void SetId(std::uint32_t id);
  virtual std::uint32_t GetId() const;
  virtual void SendLink(const std::wstring& link);
  virtual void SendCommand(std::uint32_t id, bool flag);
  virtual void SendNotify(std::intptr_t value);
  virtual bool OnNotify(std::intptr_t value);
  virtual bool OnLink(const std::wstring& link);
  virtual bool OnCommand(std::uint32_t id, bool flag);
  virtual void RebuildFont();
  // Native windows. An own window (a child window that clicks the object) is
  // made only while own windows are switched on, which the installer never
  // does. A focusable object gets a zero-size focus window in its host
  // window, which gives it a place in the dialog's focus and tab order.
  virtual void CreateOwnWindow();
  virtual void DestroyOwnWindow();
  virtual void CreateFocusHelper();
  virtual void DestroyFocusHelper();

  // Geometry and padding.
  std::int32_t GetX() const { return x_; }
  std::int32_t GetY() const { return y_; }
  std::int32_t GetCurrentWidth() const { return width_; }
  std::int32_t GetFixedWidth() const { return fixedWidth_; }
  std::int32_t GetFixedHeight() const { return fixedHeight_; }
  void SetPadding(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);
  std::int32_t GetPaddingLeft() const { return padLeft_; }
  std::int32_t GetPaddingRight() const { return padRight_; }
  std::int32_t GetPaddingTop() const { return padTop_; }
  std::int32_t GetPaddingBottom() const { return padBottom_; }
  std::int32_t GetHorizontalPadding() const { return padLeft_ + padRight_; }
  void SetLayoutFlags(std::uint32_t flags);
  std::uint32_t GetLayoutFlags() const { return layoutFlags_; }
  void SetClickMode(std::uint32_t mode) { clickMode_ = mode; }
  std::uint32_t GetClickMode() const { return clickMode_; }
  std::uint32_t GetFocusMode() const { return focusMode_; }
  void SetMouseTarget(Object* target) { mouseTarget_ = target; }
  Object* GetUserData() const { return userData_; }

  // Text and fonts.
  void SetTextAlignment(Platform::TextAlign alignment) { format_.alignment = alignment; }
  void SetLineAlignment(Platform::TextAlign alignment) { format_.lineAlignment = alignment; }
  const Platform::TextFormat& GetTextFormat() const { return format_; }
  void SetHoverTextColour(std::uint32_t colour);
  void SetPressedTextColour(std::uint32_t colour) { textPressed_ = colour; }
  void SetDisabledTextColour(std::uint32_t colour) { textDisabled_ = colour; }
  std::uint32_t GetTextColourForState() const;
  void SetFontFamily(const std::wstring& family);
  void SetFontSize(float points);
  void SetFontStyle(std::uint32_t style);
  const Platform::FontSpec& GetFont() const { return font_; }

  // Images are not owned: they come from the process image cache.
  void SetImage(std::uint32_t key, const Platform::Image* image);

  // Tree.
  Object* GetParent() const { return parent_; }
  std::vector<Object*> GetChildren() const { return children_; }
  Object* FindDefaultObject();
  Object* FindDialogRoot();
  friend bool HitTest(Object& object, std::int32_t px, std::int32_t py);

  // State.
  std::uint32_t GetStateFlags() const { return state_; }
  bool IsVisible() const { return (state_ & kVisible) != 0; }
  bool IsVisibleInTree() const;
  bool IsEnabledInTree() const;

  // Creates the native windows of this object and its children once the host
  // window exists, on the owner thread; the tab order is the order of this.
  void CreateWindows();
  Platform::HWND GetFocusWindow() const { return focusWindow_; }

  // Threads.
  void SetOwnerThread(std::uint32_t thread) { ownerThread_ = thread; }
  bool IsOwnerThread() const;
  void MarkUpdatePending(bool pending);

 protected:
  std::wstring debugName_ = L"::Object";
  std::int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;

 private:
  // Through GetStateImage, so widgets that keep their own images paint them.
  bool HasImage(std::uint32_t key) const { return GetStateImage(key) != nullptr; }
  bool NeedsHoverRedraw() const;
  bool NeedsPressedRedraw() const;
  std::uint32_t OwnerThread() const;
  // Clears hover and pressed here and in every descendant (on hiding).
  void ForgetPointer();

  Object* parent_;
  std::vector<Object*> children_;
  Object* mouseTarget_ = nullptr;
  std::uint32_t state_ = kEnabled;
  std::uint32_t id_ = 0;
  std::map<std::uint32_t, const Platform::Image*> images_;
  std::vector<const Platform::Image*> frames_;
  std::size_t frame_ = 0;
  std::int32_t padLeft_ = 0, padRight_ = 0, padTop_ = 0, padBottom_ = 0;
  std::int32_t fixedWidth_ = -1, fixedHeight_ = -1;
  std::uint32_t layoutFlags_ = 0;
  std::uint32_t clickMode_ = 0;
  std::uint32_t focusMode_ = 0;
  Platform::FontSpec font_;
  Platform::TextFormat format_{Platform::TextAlign::Near, Platform::TextAlign::Centre, true};
  std::uint32_t textNormal_ = 0xFFFFFFFF, textHover_ = 0xFFFFFFFF, textPressed_ = 0xFF000000, textDisabled_ = 0xFF000000;
  bool hoverTextColourSet_ = false;
  std::uint32_t background_ = 0;
  bool backgroundOn_ = false;
  std::uint32_t highlight_ = 0xFF000000;
  bool highlightOn_ = false;
  bool updatesSuspended_ = false;
  std::wstring text_;
  // The text's layout, kept between frames.
  Platform::TextLayoutCache textLayout_;
  Object* userData_ = nullptr;
  std::uint32_t ownerThread_ = 0;
  std::uint32_t creationFlags_;
  bool windowsCreated_ = false;
  Platform::HWND ownWindow_ = nullptr;
  Platform::HWND focusWindow_ = nullptr;
};

bool HitTest(Object& object, std::int32_t px, std::int32_t py);
// The object of a focus window; null for any other window.
Object* ObjectOfFocusWindow(Platform::HWND window);
// The process-wide switch of own windows: off unless switched on. Objects
// whose windows were made before a change keep them.
void SetOwnWindowsEnabled(bool enabled);
bool AreOwnWindowsEnabled();
// The calling thread is the thread that made the first root object.
bool IsUiThread();

}  // namespace WTLWidgets
