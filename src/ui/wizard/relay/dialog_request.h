#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/window/window_types.h"
#include "ui/widgets/dialog/base_dialog.h"

// How a thread that needs the user gets an answer from the UI thread: it
// sends (SendMessageW, so it waits) the wizard's host window WM_USER+11 or
// WM_USER+12 with the address of a DialogRequest as wParam and 0 as lParam.
// The wizard's message map hands the request to AnswerDialogRequest, which
// makes the dialog on the UI thread, runs it modally and answers the pressed
// command id as the message result. Both messages are handled alike.
//
// A failure to make or run the dialog never unwinds through the window
// procedure: the request keeps the exception, the message answers 0, and the
// sender throws it again on its own thread. The request lives on the sender's stack for
// the duration of the send, so the factory may capture by reference.
namespace OrvaInstaller {

inline constexpr std::uint32_t kInteractionDialogRequest = 0x0400 + 11;      // WM_USER+11
inline constexpr std::uint32_t kRetryConnectionDialogRequest = 0x0400 + 12;  // WM_USER+12

using DialogFactory = std::function<std::shared_ptr<BaseDialog>()>;
// Runs a made dialog modally over the wizard and answers its result.
using DialogRunner = std::function<std::intptr_t(BaseDialog& dialog)>;

class DialogRequest {
 public:
  explicit DialogRequest(DialogFactory factory) : factory_(std::move(factory)) {}
  DialogRequest(const DialogRequest&) = delete;
  DialogRequest& operator=(const DialogRequest&) = delete;

  // UI thread. Any exception of the factory or the run is kept and the
  // answer is then 0; an empty factory or a null dialog is
  // std::bad_function_call.
  std::intptr_t Answer(const DialogRunner& run) noexcept;
  // The sender's side: throws what Answer kept, if anything.
  void RaiseFailure() const;

 private:
  DialogFactory factory_;
  std::exception_ptr failure_;
};

// Sends the request and waits for the answer; raises the dialog's failure.
// A host window that is gone answers 0, as a dialog closed without a button.
std::intptr_t RequestDialog(Platform::HWND host, std::uint32_t message, DialogFactory factory);

// For the wizard's WM_USER+11 and WM_USER+12: wParam is the request.
Platform::LRESULT AnswerDialogRequest(Platform::WPARAM wParam, const DialogRunner& run) noexcept;

}  // namespace OrvaInstaller
