#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The transforms of an installation (the TRANSFORMS property: paths
// separated by ";", a relative one taken from the package's folder, "@" or
// "|" before a path ignored). They are outside input: at most
// kMaxTransforms, each read whole only below the reader's size limit and
// checked throughout. They are applied in order to a copy of the package in
// the run's work folder, which the run then installs from. Private to the
// engine.
namespace Platform::MsiEngine {

inline constexpr std::size_t kMaxTransforms = 32;

// 0 with copyPath set to the transformed copy; ERROR_INSTALL_TRANSFORM_FAILURE
// with problem saying which transform and why.
std::uint32_t ApplyTransforms(const std::wstring& packagePath, const std::string& packageHostPath,
                              std::wstring_view list, const std::string& workFolder, std::string& copyPath,
                              std::wstring& problem);

}  // namespace Platform::MsiEngine
