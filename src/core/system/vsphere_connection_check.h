#pragma once

// The vSphere credentials check as the core library hands it out. Only the
// vSphere library can open a connection, and it sits above this one, so it
// registers its check when the program starts; callers below it look the
// check up when they run.

#include <string>

#include "core/error/error.h"

namespace VirtualWareRaw {

// Opens a connection to the host with the credentials and drops it at once:
// empty when the host accepted the log-in, else the vSphere layer's error.
using ConnectionCheck = Common::Error (*)(const std::wstring& host, const std::wstring& userName,
                                          const std::wstring& password);

// Installs the check and returns the one it replaces (null when none).
ConnectionCheck RegisterConnectionCheck(ConnectionCheck check);
// The registered check; null in a program without the vSphere library.
ConnectionCheck RegisteredConnectionCheck();

}  // namespace VirtualWareRaw
