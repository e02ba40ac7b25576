#pragma once

// The results a dialog or message box answers with, shared by the window
// system and the installation engine's UI callback.
namespace Platform {
namespace Win32 {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCONTINUE = 11;

}  // namespace Win32
}  // namespace Platform
