/*
 * Seeds an emulated machine with the service and registry entries of a cluster, from inside a
 * running test, since failures are reported through gtest macros.
 */
#pragma once
#include <string>
#include <vector>

#include "core/process/windows_service.h"
#include "platform/services/service_manager.h"
#include "platform/machine/system_info.h"
#include "registry_seed.h"

// A cluster description on the emulated machine: the cluster service in a
// given state and the keys under HKLM\Cluster.
inline void SeedClusterService(std::uint32_t state) {
  ServiceSupp::ServiceConfig config;
  config.name = L"ClusSvc";
  config.binaryPath = L"C:\\Windows\\Cluster\\clussvc.exe";
  ServiceSupp::WindowsService(L"ClusSvc").Create(config);
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_TRUE(Platform::SetServiceState(L"ClusSvc", state));
}

inline std::wstring LocalComputerName() {
  wchar_t buffer[256];
  std::uint32_t size = 256;
  EXPECT_TRUE(Platform::GetComputerNameEx(Platform::ComputerNameFormat::PhysicalNetBIOS, buffer, &size));
  // size goes in as the capacity of 256 characters and comes back as the length of the name, which
  // cuts off the unused rest of the buffer.
  return std::wstring(buffer, size);
}

inline void SeedNode(const std::wstring& node, const std::wstring& id, std::uint32_t state) {
  Seed(L"SYSTEM\\Cluster\\Nodes\\" + node, L"Id", id);
  Seed(L"SYSTEM\\Cluster\\Nodes\\" + node, L"State", state);
}

inline void SeedResource(const std::wstring& group, const std::wstring& resource, const std::wstring& type) {
  Seed(L"SYSTEM\\Cluster\\Groups\\" + group + L"\\Resources\\" + resource, L"Type", type);
}
