#pragma once

// `orva-machine products`: the products the Windows Installer recorded on the
// machine, one line each (code, name, version), then one indented line per
// feature with its state ("local" or "absent").
namespace MachineTool {

// Returns the process exit code (0).
int RunProductsCommand();

}  // namespace MachineTool
