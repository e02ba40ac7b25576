/*
 * Lets a command stop early, with a hint, when the chosen root folder holds no machine.
 */
#include "machine_tool/existing_machine.h"

#include <string>

#include "machine_tool/tool_io.h"
#include "platform/machine/machine_root.h"
#include "platform/machine/machine_text.h"

namespace MachineTool {

bool RequireExistingMachine() {
  const std::string root = Platform::GetMachineRoot();
  if (Platform::MachineExists(root)) return true;
  const std::wstring wide = Platform::Utf8ToUtf16Units(root);
  // The suggested command carries the resolved root, so it names the same folder however the root
  // was chosen.
  PrintError(L"ERROR: " + wide + L" holds no machine. Make one with: orva-machine --root " + wide + L" init\n");
  return false;
}

}  // namespace MachineTool
