/*
 * Checks that a machine's role decides whether it counts as a domain controller, and that the
 * locator library is loaded and asked for the controllers of a domain. The TestMachine has to
 * exist first, because InstallLocator copies a build of the library below that machine's root.
 * CreateWinAdsiApi comes after the copy, since it raises an error when the library or a function
 * it needs cannot be loaded.
 */
#include "discovery/ad/domain_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/error/error.h"
#include "support/build_paths.h"
#include "support/machine_fixture.h"

namespace {

using namespace DedIzeriz::AD;

// Lists the codes from the outermost error down to its last cause. A node with code 0xFFF0 keeps
// its value in the "code" parameter, so that is listed instead.
std::vector<std::uint64_t> Chain(const Common::Error& error) {
  std::vector<std::uint64_t> codes;
  for (Common::Error e = error; !e.IsEmpty(); e = e.GetCause()) {
    const auto* node = e.GetNode();
    codes.push_back(e.GetCode() == 0xFFF0 ? node->type->GetNumberParam(node, "code") : e.GetCode());
  }
  return codes;
}

// Puts a build of the locator stand-in into the machine's system folder.
void InstallLocator(const TestMachine& machine, const std::string& module) {
  const std::filesystem::path folder = std::filesystem::path(machine.Root()) / "drive_c" / "Windows" / "System32";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(module, folder / "NETAPI32.dll", std::filesystem::copy_options::overwrite_existing);
}

TEST(DomainController, FromTheMachineRole) {
  struct Case {
    const char* profile;
    bool controller;
  } cases[] = {{"default", false}, {"domain-member", false}, {"win10-workstation", false},
               {"domain-controller", true}, {"rodc", true}};
  for (const Case& c : cases) {
    TestMachine machine(c.profile);
    EXPECT_EQ(c.controller, IsDomainController()) << c.profile;
    InstallLocator(machine, TestSupport::Netapi32Standin());
    EXPECT_EQ(c.controller, IsDomainController(*CreateWinAdsiApi())) << c.profile;
  }
}

TEST(DomainController, TheLocatorLibraryMustBeComplete) {
  TestMachine machine("domain-controller");
  try {
    CreateWinAdsiApi();
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ((std::vector<std::uint64_t>{kLibraryLoadFailed, 0x8007007E}), Chain(e));
    EXPECT_EQ(L"Failed to load library 'NETAPI32.dll'.", e.GetText());
  }
  // This build loads but lacks DsGetDcNextW, so the failure moves from the library to the
  // function.
  InstallLocator(machine, TestSupport::Netapi32Partial());
  try {
    CreateWinAdsiApi();
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ((std::vector<std::uint64_t>{kFunctionLoadFailed, 0x8007007F}), Chain(e));
    EXPECT_EQ(L"Failed to load function 'DsGetDcNextW'.", e.GetText());
  }
}

TEST(DomainController, ControllersOfADomain) {
  TestMachine machine("domain-member");
  InstallLocator(machine, TestSupport::Netapi32Standin());
  const auto api = CreateWinAdsiApi();
  std::vector<std::wstring> controllers;
  // 259 comes back together with the three names, so a result other than 0 does not mean an empty
  // list.
  EXPECT_EQ(259u, api->GetDomainControllers(L"corp.example", controllers));
  EXPECT_EQ((std::vector<std::wstring>{L"dc1.corp.example", L"dc2.corp.example", L"dc3.corp.example"}), controllers);
  // Emptied so that the check after the second call shows that an unknown domain adds no names.
  controllers.clear();
  EXPECT_EQ(1355u, api->GetDomainControllers(L"elsewhere.example", controllers));
  EXPECT_TRUE(controllers.empty());
}

}  // namespace
