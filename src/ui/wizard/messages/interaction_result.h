#pragma once
#include <cstdint>

#include "msi/install/messages_callback.h"

namespace OrvaInstaller {

// The answer an MSI run gets for the command id that ended a question:
// CANCEL 12 -> cancel, RETRY 20 -> retry, CONTINUE 21 -> continue, IGNORE
// 178 -> ignore; anything else (OK or RESTART 13, 0 for a closed dialog) is
// the plain acknowledgement.
EnterpriseInstaller::Msi::MessageAnswer ToInteractionResult(std::intptr_t commandId);

}  // namespace OrvaInstaller
