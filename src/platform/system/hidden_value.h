#pragma once

// What logs, error texts and installer logs show in place of a secret. The
// one spelling for every layer: the platform's installer log and the core's
// command lines cannot reach the logging library's name for it.
namespace Platform {

inline constexpr char kHiddenValue[] = "*****";
inline constexpr wchar_t kHiddenValueW[] = L"*****";

}  // namespace Platform
