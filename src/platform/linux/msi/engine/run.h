#pragma once
#include <cstdint>
#include <string>

// One installation run of the engine: MsiInstallProduct without its argument
// checks.
namespace Platform::MsiEngine {

std::uint32_t InstallProduct(const std::wstring& packagePath, const std::wstring& commandLine);

}  // namespace Platform::MsiEngine
