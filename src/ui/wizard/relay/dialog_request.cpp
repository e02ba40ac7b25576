#include "ui/wizard/relay/dialog_request.h"

#include "platform/window/message_loop.h"

namespace OrvaInstaller {

std::intptr_t DialogRequest::Answer(const DialogRunner& run) noexcept {
  try {
    const std::shared_ptr<BaseDialog> dialog = factory_();  // an empty one throws bad_function_call
    if (!dialog) throw std::bad_function_call();
    return run(*dialog);
  } catch (...) {
    failure_ = std::current_exception();
    return 0;
  }
}

void DialogRequest::RaiseFailure() const {
  if (failure_) std::rethrow_exception(failure_);
}

std::intptr_t RequestDialog(Platform::HWND host, std::uint32_t message, DialogFactory factory) {
  DialogRequest request(std::move(factory));
  const Platform::LRESULT answer =
      Platform::SendMessageW(host, message, reinterpret_cast<Platform::WPARAM>(&request), 0);
  request.RaiseFailure();
  return static_cast<std::intptr_t>(answer);
}

Platform::LRESULT AnswerDialogRequest(Platform::WPARAM wParam, const DialogRunner& run) noexcept {
  auto* request = reinterpret_cast<DialogRequest*>(wParam);
  if (!request) return 0;
  return static_cast<Platform::LRESULT>(request->Answer(run));
}

}  // namespace OrvaInstaller
