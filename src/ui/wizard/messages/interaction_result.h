#pragma once
#include <cstdint>

#include "msi/install/messages_callback.h"

namespace OrvaInstaller {

// The answer an MSI run gets for the command id that ended a question:
// kCancelCommand -> cancel, kRetryCommand -> retry, kContinueCommand ->
// continue, kIgnoreCommand -> ignore; anything else (kConfirmCommand for OK
// or RESTART, 0 for a closed dialog) is the plain acknowledgement.
EnterpriseInstaller::Msi::MessageAnswer ToInteractionResult(std::intptr_t commandId);

}  // namespace OrvaInstaller
