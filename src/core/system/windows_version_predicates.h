#pragma once

// Which old Windows the machine runs. Each raises the Common::Error of the
// version record when it cannot be read.
namespace Windows {

// 5.1, or Windows XP x64.
bool IsWindowsXP();
// 5.2 workstation on an AMD64 processor.
bool IsWindowsXPx64();
// 5.2 server (a domain controller does not count).
bool IsWindowsServer2003();
// 6.0 workstation.
bool IsWindowsVista();

}  // namespace Windows
