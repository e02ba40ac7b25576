/*
 * Runs dialogs modally on a dedicated thread and hands what it read of each one to the test
 * thread. A dialog request reaches Procedure, which posts a probe to its own host window and
 * enters the dialog's modal loop; that loop dispatches the probe, whose handler fills a
 * ShownDialog, queues it under the mutex and wakes WaitForDialog. Flush, Run and the destructor
 * also reach the thread through messages to the host window, so the constructor returns only once
 * that window exists.
 */
#include "ui/wizard/support/dialog_ui_thread.h"

#include "ui/wizard/dialogs/interaction_dialog.h"
#include "ui/wizard/support/dialog_widgets.h"

#include <future>

namespace WizardTest {

using namespace Platform::Win32;

namespace {

constexpr std::uint32_t kShownProbe = WM_USER + 50;
constexpr std::uint32_t kStop = WM_USER + 51;
constexpr std::uint32_t kCall = WM_USER + 52;
constexpr std::uint32_t kFlush = WM_USER + 53;
constexpr wchar_t kHostClass[] = L"WizardTestHost";

void InspectInteractionDialog(OrvaInstaller::BaseDialog& dialog, ShownDialog& shown) {
  auto* interaction = dynamic_cast<OrvaInstaller::InteractionDialog*>(&dialog);
  if (!interaction) return;
  const std::vector<WTLWidgets::Object*> children = interaction->GetChildren();
  shown.title = children.empty() ? L"" : children.front()->GetText();
  for (WTLWidgets::Object* button : interaction->GetButtons()) shown.buttons[button->GetId()] = CentreOf(*button);
}

// Finds the message text: the first object under the content packer.
std::wstring FirstTextUnder(WTLWidgets::Object& root) {
  const std::vector<WTLWidgets::Object*> children = root.GetChildren();
  // Starts at the fourth child, so the title that InspectInteractionDialog takes from child 0 is
  // not picked up as the text; with three children or fewer the result is empty.
  for (std::size_t i = 3; i < children.size(); ++i) {
    for (WTLWidgets::Object* child : children[i]->GetChildren()) {
      if (!child->GetText().empty()) return child->GetText();
    }
  }
  return {};
}

}  // namespace

DialogUiThread::DialogUiThread(Inspector inspect) : inspect_(std::move(inspect)) {
  // Started in the body, not in the initialiser list: mutex_, changed_ and ready_ are declared
  // after thread_, and Loop uses them.
  thread_ = std::thread([this] { Loop(); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return ready_; });
}

DialogUiThread::~DialogUiThread() {
  Platform::PostMessageW(host_, kStop, 0, 0);
  thread_.join();
}

void DialogUiThread::Loop() {
  Platform::RegisterClassW(kHostClass, &DialogUiThread::Procedure);
  Platform::HWND host = Platform::CreateWindowExW(0, kHostClass, L"", WS_POPUP, 100, 50, 768, 512, nullptr, 0);
  Platform::SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
  Platform::ShowWindow(host, SW_SHOW);
  {
    std::lock_guard lock(mutex_);
    host_ = host;
    ready_ = true;
  }
  changed_.notify_all();
  Platform::MSG message;
  while (Platform::GetMessageW(&message)) Platform::DispatchMessageW(message);
  OrvaInstaller::ReleaseDialogRequests(host);
  Platform::DestroyWindow(host);
}

Platform::LRESULT DialogUiThread::Procedure(Platform::HWND window, std::uint32_t message, Platform::WPARAM wParam,
                                            Platform::LPARAM lParam) {
  auto* self = reinterpret_cast<DialogUiThread*>(Platform::GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that arrive while CreateWindowExW runs come before Loop has stored the pointer, so
  // they get default handling.
  if (!self) return Platform::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case OrvaInstaller::kInteractionDialogRequest:
    case OrvaInstaller::kRetryConnectionDialogRequest:
      return OrvaInstaller::AnswerDialogRequest(wParam, [self, window](OrvaInstaller::BaseDialog& dialog) {
        Platform::RECT owner{};
        Platform::GetWindowRect(window, &owner);
        dialog.SetOwnerRect(owner);
        // Handled inside the dialog's modal loop, once it is laid out.
        Platform::PostMessageW(window, kShownProbe, reinterpret_cast<Platform::WPARAM>(&dialog), 0);
        return dialog.DoModal(window);
      });
    case kShownProbe: {
      // The pointer still holds here: the probe is dispatched from inside DoModal, so the lambda
      // that was given the dialog has not returned.
      auto& dialog = *reinterpret_cast<OrvaInstaller::BaseDialog*>(wParam);
      ShownDialog shown;
      shown.window = dialog.GetHostWindow();
      Platform::GetWindowRect(shown.window, &shown.rect);
      shown.text = FirstTextUnder(dialog);
      InspectInteractionDialog(dialog, shown);
      // Runs before the result is queued, so what the inspector adds reaches WaitForDialog, and
      // without the mutex held.
      if (self->inspect_) self->inspect_(dialog, shown);
      {
        std::lock_guard lock(self->mutex_);
        self->shown_.push_back(shown);
        // WaitForDialog takes entries out of shown_ but leaves this total alone.
        ++self->count_;
      }
      self->changed_.notify_all();
      return 0;
    }
    case kCall:
      (*reinterpret_cast<const std::function<void()>*>(wParam))();
      return 0;
    case kFlush:
      reinterpret_cast<std::promise<void>*>(wParam)->set_value();
      return 0;
    case kStop:
      Platform::PostQuitMessage(0);
      return 0;
    default:
      return Platform::DefWindowProcW(window, message, wParam, lParam);
  }
}

ShownDialog DialogUiThread::WaitForDialog() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !shown_.empty(); });
  ShownDialog next = shown_.front();
  shown_.pop_front();
  return next;
}

int DialogUiThread::DialogCount() {
  std::lock_guard lock(mutex_);
  return count_;
}

void DialogUiThread::Press(const ShownDialog& dialog, std::uint32_t commandId) {
  // Throws std::out_of_range when the map has no such id, as for a dialog whose buttons nobody
  // filled in.
  const Platform::POINT at = dialog.buttons.at(commandId);
  Platform::InjectMouse(dialog.window, WM_LBUTTONDOWN, at.x, at.y);
  Platform::InjectMouse(dialog.window, WM_LBUTTONUP, at.x, at.y);
}

void DialogUiThread::Flush() {
  std::promise<void> handled;
  // Posted, so it queues behind earlier posted messages. Called on the UI thread itself, the wait
  // below would never end.
  Platform::PostMessageW(host_, kFlush, reinterpret_cast<Platform::WPARAM>(&handled), 0);
  handled.get_future().wait();
}

void DialogUiThread::Run(const std::function<void()>& call) {
  Platform::SendMessageW(host_, kCall, reinterpret_cast<Platform::WPARAM>(&call), 0);
}

}  // namespace WizardTest
