#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/window/window_types.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/wizard/ids/command_ids.h"

// How a thread that needs the user gets an answer from the UI thread: it
// gives the wizard's host window kInteractionDialogRequest or
// kRetryConnectionDialogRequest (command_ids.h) with a request id as wParam,
// and waits. The wizard's message map hands the id to
// AnswerDialogRequest, which makes the dialog on the UI thread, runs it
// modally and answers the pressed command id. Both messages are handled
// alike. From another thread the message is posted and the sender waits on
// the request itself, so the host can release it; the host may hold it until
// no other dialog is open. On the host's own thread it is sent with
// kAskedOnHostThread as lParam and answered before the send returns, over
// any dialog open then: that asker runs inside the open dialog's modal loop
// and could not wait for it to close. A window of that thread that does not
// answer requests returns 0.
//
// A host that is about to wait for the threads that may be asking (a wizard
// that closes stops its workers) first calls ReleaseDialogRequests: every
// request still waiting for it is answered 0, as a dialog closed without a
// button, and every later one is answered 0 at once. Otherwise the worker
// would wait for a dialog while the UI thread waits for the worker.
//
// A failure to make or run the dialog never unwinds through the window
// procedure: the request keeps the exception and the sender throws it again
// on its own thread. The factory runs on the UI thread while the sender
// waits, so it may capture the sender's locals by reference.
namespace OrvaInstaller {

// lParam of a request from the host's own thread: answer it now.
inline constexpr Platform::LPARAM kAskedOnHostThread = 1;

using DialogFactory = std::function<std::shared_ptr<BaseDialog>()>;
// Runs a made dialog modally over the wizard and answers its result.
using DialogRunner = std::function<std::intptr_t(BaseDialog& dialog)>;

// Asks and waits for the answer; raises the dialog's failure (an empty
// factory or a null dialog is std::bad_function_call). A host window that is
// gone or released answers 0.
std::intptr_t RequestDialog(Platform::HWND host, std::uint32_t message, DialogFactory factory);

// For the host's two request messages (UI thread): wParam is the
// request id. A request already released or answered is not shown; it
// answers 0.
Platform::LRESULT AnswerDialogRequest(Platform::WPARAM wParam, const DialogRunner& run) noexcept;

// The host's thread, before it waits for threads that may be asking, and
// when the host goes.
void ReleaseDialogRequests(Platform::HWND host);

}  // namespace OrvaInstaller
