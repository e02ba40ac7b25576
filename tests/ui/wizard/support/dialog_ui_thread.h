#pragma once

// A UI thread of the tests' own, standing in for the wizard: it owns a host
// window whose WM_USER+11 and WM_USER+12 run the requested dialogs modally
// (as the wizard does) and reports each dialog once its modal loop runs. The
// test thread waits for a dialog, looks at what the UI thread read of it and
// presses its buttons with injected mouse input; workers ask from threads of
// their own. Everything waits on conditions, never on time.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/wizard/relay/dialog_request.h"

namespace WizardTest {

// What the UI thread read of a shown dialog.
struct ShownDialog {
  Platform::HWND window = nullptr;
  std::wstring title;  // of an interaction dialog; empty otherwise
  std::wstring text;
  // Command id -> centre of its button, in the dialog's client coordinates.
  std::map<std::uint32_t, Platform::POINT> buttons;
  Platform::RECT rect{};
};

class DialogUiThread {
 public:
  // Reads a shown dialog on the UI thread; the default knows interaction
  // dialogs.
  using Inspector = std::function<void(OrvaInstaller::BaseDialog&, ShownDialog&)>;

  explicit DialogUiThread(Inspector inspect = {});
  ~DialogUiThread();
  DialogUiThread(const DialogUiThread&) = delete;
  DialogUiThread& operator=(const DialogUiThread&) = delete;

  Platform::HWND Host() const { return host_; }
  // Waits for the next dialog to run.
  ShownDialog WaitForDialog();
  // How many dialogs have run so far.
  int DialogCount();
  // A click (press and release) on the button of that command id.
  static void Press(const ShownDialog& dialog, std::uint32_t commandId);
  // Waits until the UI thread has handled what was posted or injected so far.
  void Flush();
  // Runs `call` on the UI thread and waits for it (sent: ahead of posted
  // messages and input).
  void Run(const std::function<void()>& call);

 private:
  static Platform::LRESULT Procedure(Platform::HWND window, std::uint32_t message, Platform::WPARAM wParam,
                                     Platform::LPARAM lParam);
  void Loop();

  // The process's first root, made here on the test thread as the other
  // wizard tests do, so whichever test runs first the UI thread is the same.
  WTLWidgets::Object firstRoot_{nullptr};
  Inspector inspect_;
  std::thread thread_;
  Platform::HWND host_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ShownDialog> shown_;
  int count_ = 0;
  bool ready_ = false;
};

}  // namespace WizardTest
