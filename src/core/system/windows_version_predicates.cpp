/*
 * Recognises old Windows releases by version number, then by product type and processor where the
 * number is shared.
 */
#include "core/system/windows_version_predicates.h"

#include "core/system/windows_version.h"

namespace Windows {
namespace {

using namespace EnterpriseInstaller::WindowsDiscovering;

bool Is(int major, int minor) { return IsVersionEqual({major, minor, -1, -1}); }

}  // namespace

bool IsWindowsXP() { return Is(5, 1) || IsWindowsXPx64(); }

bool IsWindowsXPx64() {
  // The version test comes first, so the records are read only on a 5.2 system.
  return Is(5, 2) && ProductType().IsWorkstation() && SystemInfo().IsAmd64();
}

bool IsWindowsServer2003() { return Is(5, 2) && ProductType().IsServer(); }

bool IsWindowsVista() { return Is(6, 0) && ProductType().IsWorkstation(); }

}  // namespace Windows
