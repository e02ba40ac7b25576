#pragma once
#include <functional>

// What holds work that would act beneath an open dialog: the wizard holds it
// until no dialog is open over it, so a result never changes the page under a
// question and a dialog it brings never opens over another. UI thread only.
namespace OrvaInstaller {

class DialogGate {
 public:
  DialogGate() = default;
  DialogGate(const DialogGate&) = delete;
  DialogGate& operator=(const DialogGate&) = delete;
  virtual ~DialogGate() = default;

  // Runs `work` at once when no dialog is open; else holds it until the last
  // one has closed. Work still held when the gate's window closes is dropped.
  virtual void WhenNoDialogIsOpen(std::function<void()> work) = 0;
};

}  // namespace OrvaInstaller
