/*
 * Turns a back end type number into a new back end object, which the caller owns through the
 * shared pointer. The home directory goes only to the back ends whose constructors take one.
 */
#include "logging/backends/file_backends.h"
#include "logging/backends/gate_backend.h"
#include "logging/manager/logging_manager.h"
#include "logging/backends/simple_backends.h"
#include "logging/scope/log_scope_backend.h"

namespace Logging {

std::shared_ptr<Backend> CreateBackend(std::uint32_t type, const std::string& homeDirectory) {
  switch (type) {
    case BACKEND_NULL: return std::make_shared<NullBackend>();
    case BACKEND_DEBUGGER: return std::make_shared<DebuggerBackend>();
    case BACKEND_CONSOLE: return std::make_shared<ConsoleBackend>();
    case BACKEND_FILE: return std::make_shared<FileBackend>(homeDirectory);
    case BACKEND_CUSTOM: return std::make_shared<CustomBackend>();
    case BACKEND_FILEFOLDER: return std::make_shared<FileFolderBackend>(homeDirectory);
    case BACKEND_SHAREDFILE: return std::make_shared<SharedFileBackend>(homeDirectory);
    case BACKEND_LOGSCOPE: return std::make_shared<LogScopeBackend>(homeDirectory);
    case BACKEND_GATE: return std::make_shared<GateBackend>();
    // An unknown type gives null, so the result must be checked before SetConfig or Write is
    // called on it.
    default: return nullptr;
  }
}

}  // namespace Logging
