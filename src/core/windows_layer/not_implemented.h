#pragma once

// The answer of the layer's operations that the emulated system has no
// counterpart for.

#include "core/windows_layer/windows_layer_types.h"
#include "platform/system/last_error.h"

namespace Windows {

// Sets ERROR_CALL_NOT_IMPLEMENTED and answers the operation's failure value.
template <typename Result>
Result NotImplemented(Result failure) {
  Platform::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return failure;
}

}  // namespace Windows
