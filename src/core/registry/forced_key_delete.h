#pragma once
#include <cstdint>
#include <string>

#include "core/windows_layer/windows_layer.h"

// Deletes a registry key that an ordinary delete cannot remove because the
// caller lacks rights on it: takes ownership of the key, grants the current
// user full access, deletes the subkeys depth first with the same treatment,
// then the key. Only for keys the program names itself: never hand it a path
// that comes from input.
namespace Windows {

// extraAccess (the caller's registry view bits) is added to every open and
// selects the view of every delete. Returns 0 when the key is gone, else the
// Windows error of the step that decided: opening for WRITE_DAC, opening for
// the listing, or the final delete (which fails when a subkey stayed).
DWORD DeleteRegistryKeyForced(HKEY parent, const std::wstring& subKey, DWORD extraAccess);

}  // namespace Windows
