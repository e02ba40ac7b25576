#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/window/window_types.h"
#include "ui/widgets/packers.h"

// The base of every window of the installer's graphical mode: a modal dialog
// that is at the same time the root vertical packer of the widget tree that
// draws everything it shows. It turns window messages into calls on the tree,
// paints the tree double-buffered, owns the keyboard-focus sentinel (the
// "InstallerTabStop" child, where the focus rests when no widget has it, so
// Tab starts from a known place and Enter reaches the dialog) and the tree's
// mouse capture, and turns Enter into the command of the default object.
//
// Enter (WM_COMMAND IDOK from the dialog keys) goes by the class of the focus
// window: a widget's focus window ("ObjectFocusHelper") gets VK_RETURN when
// its widget handles Enter itself, else the default object is pressed; a
// native edit box presses the default object; any other window (the sentinel
// included) does nothing. The command is then broadcast to the tree.
//
// A press that no widget takes focuses the sentinel and gives the root
// command 0 (a dialog moves its window on it); so does a release no widget
// takes. WM_CLOSE (Alt+F4, the window manager) hides the dialog and ends it
// with 0 unless a derived dialog handles WM_CLOSE itself.
//
// Tree requests to redraw are coalesced: one WM_USER+1 is posted until it is
// handled; it applies deferred visibility and repaints the window once. Only
// SetVisible may be called from another thread (Object's rule).
//
// Lifetime: the object outlives its window; DoModal makes the window, runs
// the modal loop until EndDialog and destroys the window; the tree goes with
// the object.
namespace OrvaInstaller {

inline constexpr std::uint32_t kLanguageChangedMessage = 0x0400 + 7;  // WM_USER+7
inline constexpr std::intptr_t kTabStopControlId = 142;
inline constexpr wchar_t kTabStopClass[] = L"InstallerTabStop";
inline constexpr wchar_t kDialogClass[] = L"#32770";

class BaseDialog : public WTLWidgets::ObjectVerticalPacker {
 public:
  explicit BaseDialog(WTLWidgets::Object* parent = nullptr);
  ~BaseDialog() override;

  // Makes the hidden window owned by `parent` (may be null), initialises it
  // (WM_INITDIALOG), runs the modal loop (the owner is disabled meanwhile)
  // and destroys the window. Returns the value given to EndDialog, -1 when
  // the window could not be made or the loop ended by WM_QUIT.
  std::intptr_t DoModal(Platform::HWND parent);
  // Makes and initialises the window without running it: for pictures of a
  // dialog and for dialogs shown by other means. Null when it exists already.
  Platform::HWND Create(Platform::HWND parent);
  // Hides the window and ends the modal loop with the result.
  void EndDialog(std::intptr_t result);

  // The owner's window rectangle (screen coordinates), stored by whoever runs
  // the dialog before it starts; dialogs centre themselves on it.
  void SetOwnerRect(const Platform::RECT& rect) { ownerRect_ = rect; }
  const Platform::RECT& GetOwnerRect() const { return ownerRect_; }
  Platform::HWND GetTabStopWindow() const { return tabStop_; }
  // SendCommand(id) of the default object, when one is visible and enabled.
  void PressDefaultObject();

  // Object operations of the root.
  void ReturnFocusToRoot() override;
  WTLWidgets::Object* GetMouseCapture() override { return capture_; }
  Platform::HWND GetHostWindow() override { return window_; }
  Platform::HWND GetDialogWindow() override { return window_; }
  void Redraw() override { RequestDeferredUpdate(); }
  void RequestDeferredUpdate() override;
  void CaptureMouse(WTLWidgets::Object* object) override;
  void ReleaseMouse(WTLWidgets::Object* object) override;
  void Relayout() override;
  bool OnNotify(std::intptr_t) override { return false; }
  // Opens web links, and file links to the log folder, with the shell
  // (WTLWidgets::IsLinkAllowedToOpen); other links are not handled.
  bool OnLink(const std::wstring& link) override;
  bool OnCommand(std::uint32_t, bool) override { return false; }

 protected:
  // The message map: a derived dialog handles its messages first and passes
  // the rest to this one.
  virtual Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam);
  // Makes the tab-stop window, gives it the focus and makes the widgets'
  // windows; 0.
  virtual std::intptr_t OnInitDialog();
  // Gives the focus to the tab-stop window.
  virtual void OnShowWindow(bool shown);
  // The log folder whose file link OnLink may open; none by default.
  virtual std::wstring GetLinkLogFolder() const { return {}; }
  // The window's background under the tree.
  virtual std::uint32_t GetWindowBackground() const;
  // WM_LBUTTONDOWN at a client point: the tree first; a press no widget takes
  // focuses the tab stop and gives the root command 0. Then a redraw.
  virtual void OnLeftButtonDown(std::int32_t x, std::int32_t y);

 private:
  void MakeTabStopWindow();
  void HandleEnter();
  void PaintWindow();

  Platform::HWND window_ = nullptr;
  Platform::RECT ownerRect_{};
  WTLWidgets::Object* capture_ = nullptr;
  Platform::HWND tabStop_ = nullptr;
  std::atomic<bool> updatePosted_{false};
};

}  // namespace OrvaInstaller
