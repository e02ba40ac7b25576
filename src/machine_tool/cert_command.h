#pragma once
#include <string>
#include <vector>

// `orva-machine certutil -addstore STORE FILE`: adds a certificate (DER or
// PEM) to a local-machine store, as Windows' certutil does.
namespace MachineTool {

// args start with "-addstore"; returns the process exit code (0 or 1).
int RunCertCommand(const std::vector<std::string>& args);

}  // namespace MachineTool
