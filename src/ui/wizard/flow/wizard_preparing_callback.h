#pragma once
#include <cstdint>

#include "installer/framework/operations/operation_callback.h"
#include "ui/wizard/frame/wizard_base.h"

// The end of one preparation step, on the UI thread: completion posts the
// step's message to the wizard, so the next step starts from its message
// loop and never inside this callback. A failure shows the error page: with
// the cancellation text when the chain holds a cancellation code anywhere
// (the user cancelled), else with the error's text, logged. The wizard is not
// owned.
namespace OrvaInstaller {

class WizardPreparingCallback : public OperationCallback {
 public:
  WizardPreparingCallback(WizardBase* wizard, std::uint32_t message) : wizard_(wizard), message_(message) {}

  void OnError(const Common::Error& error) override;
  void OnCancelled() override;
  void OnCompleted() override;

 private:
  WizardBase* wizard_;
  std::uint32_t message_;
};

}  // namespace OrvaInstaller
