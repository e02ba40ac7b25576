#pragma once

// Commands that only read a machine never make one: the first use of a
// mistyped folder would otherwise fill it with a new, empty machine.
namespace MachineTool {

// True when the current machine root holds a machine; otherwise says so on
// standard error (with how to make one) and answers false.
bool RequireExistingMachine();

}  // namespace MachineTool
