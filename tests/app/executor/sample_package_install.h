#pragma once
#include <cstdint>
#include <string>

// Installs a package of the sample set into the current emulated machine, as
// an earlier run of the product would have; the Windows Installer's result.
// Its own file: the installer's header and the window system's both name the
// dialog results, so they cannot meet in one translation unit.
namespace TestSupport {

std::uint32_t InstallSamplePackage(const std::wstring& packagePath);

}  // namespace TestSupport
