#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/registry/registry_functions.h"
#include "discovery/common/error_makers.h"
#include "discovery/registry_seed.h"
#include "platform/registry/registry.h"

// Registry states of the emulated machine that the prerequisite checks meet,
// and what their failures look like.
namespace DiagnosticsTest {

// The key under HKLM exists but nobody may open it (an empty DACL).
inline void SeedClosedKey(const std::wstring& path) {
  std::unique_ptr<Common::RegKey> key;
  ASSERT_FALSE(Common::CreateRegSubkey(Platform::HKEY_LOCAL_MACHINE, path, key).IsSet());
  Platform::HKEY handle = nullptr;
  ASSERT_EQ(Platform::RegOpenKeyEx(Platform::HKEY_LOCAL_MACHINE, path.c_str(), 0, Platform::Win32::WRITE_DAC, &handle), 0u);
  ASSERT_EQ(Platform::RegSetKeySecurity(handle, Platform::Win32::DACL_SECURITY_INFORMATION,
                                        Platform::SecurityDescriptor{std::nullopt, std::vector<Platform::Ace>{}}),
            0u);
  Platform::RegCloseKey(handle);
}

inline std::vector<std::uint32_t> Codes(const Common::Error& error) {
  std::vector<std::uint32_t> codes;
  for (const Common::Error& node : DedIzeriz::ListErrorChain(error)) codes.push_back(node.GetCode());
  return codes;
}

// The number parameter "code" of a system-error node (the HRESULT it keeps).
inline std::uint64_t SystemCode(const Common::Error& error) {
  const Common::ErrorNode* node = error.GetNode();
  return node == nullptr ? 0 : node->type->GetNumberParam(node, "code");
}

}  // namespace DiagnosticsTest
