#pragma once

// The folders and programs of this build, for the tests that read fixtures
// from the source tree or start a built program. They are compiled into one
// generated source (build_paths.cpp.in), so no other test source depends on
// where the tree is checked out and a fresh clone hits the compiler cache.

#include <string>

namespace TestSupport {

std::string SourceDir();
std::string BinaryDir();
// The sample installation files' build folder (files/, files-next/, ca/).
std::string SamplesDir();

std::string SetupProgram();
std::string MachineProgram();
std::string SignTool();
std::string InjectTool();
std::string InjectTargetProgram();
// Runs the wizard's reboot-and-continue step (tests/e2e/fixtures).
std::string RebootToContinueProgram();
std::string SampleWindowProgram();
// Starts a program bound to the life of the thread that starts it (spawn.h).
std::string ParentBoundLauncher();
std::string VcsimProgram();
// The two tiny shared objects of the delay-load tests.
std::string DelayAlpha();
std::string DelayBeta();
// The stand-in of the locator library, whole and without one entry point.
std::string Netapi32Standin();
std::string Netapi32Partial();
// The fault sweeps' shim of file calls (support/faults) and the engine's run
// under failing allocations (platform/fixtures).
std::string FileFaultsLibrary();
std::string EngineFaultRunProgram();

}  // namespace TestSupport
