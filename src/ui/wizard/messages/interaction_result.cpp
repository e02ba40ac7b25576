/*
 * Translates the command id that ended a dialog into an MSI run's answer, with no state and no
 * failure.
 */
#include "ui/wizard/messages/interaction_result.h"

#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

EnterpriseInstaller::Msi::MessageAnswer ToInteractionResult(std::intptr_t commandId) {
  using Answer = EnterpriseInstaller::Msi::MessageAnswer;
  switch (commandId) {
    case kCancelCommand:
      return Answer::Cancel;
    case kRetryCommand:
      return Answer::Retry;
    case kContinueCommand:
      return Answer::Continue;
    case kIgnoreCommand:
      return Answer::Ignore;
    // A confirm and a closed dialog look alike from here on; a caller that must tell them apart
    // tests the raw id first, as AskExplorerRestart does.
    default:
      return Answer::None;
  }
}

}  // namespace OrvaInstaller
