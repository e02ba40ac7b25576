/*
 * Logs in to the guest through a virtual machine object and checks the credentials that reach the
 * host. The in-memory guest compares them with its own, so a login that succeeds shows they
 * arrived unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vsphere/client/vix_client.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/guest/guest_test_support.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

TEST(LoginToGuest, OpensTheMachinesGuestWithTheCallersCredentials) {
  StandInGuest guest;
  // These are the UTF-8 bytes C3 A4 of the wide character U+00E4 passed below, so the login works
  // only if the wide text is sent as UTF-8.
  guest.SetCredentials("Administrator", "P\xC3\xA4ss");
  guest.AddFile("/data", GuestFile{"directory"});
  std::unique_ptr<VixSupp> session = GuestSession(guest)->Clone();
  auto machine = CreateVixVirtualMachine("vm-7", session.get(), nullptr, VirtualMachine{}, VixApiVersion{7, 0, 0});

  std::unique_ptr<VixGuestOS> opened = machine->LoginToGuest(L"Administrator", L"P\u00e4ss");
  const std::string request = guest.Server().RequestsOf("ValidateCredentialsInGuest").at(0);
  EXPECT_EQ(ElementTexts(request, "vm"), std::vector<std::string>{"vm-7"});
  EXPECT_EQ(ElementTexts(request, "interactiveSession"), std::vector<std::string>{"false"});
  // The guest lives on its own session: the machine's may go first.
  machine.reset();
  session.reset();
  // "/data" was added above, so the folder can be made without creating parents.
  opened->GetFileSystem()->MakeDirectory("/data/x", false);
  EXPECT_TRUE(guest.HasFile("/data/x"));
}

TEST(LoginToGuest, AnEmptyPasswordIsStillSentForTheHostToJudge) {
  StandInGuest guest;
  guest.SetCredentials("Administrator", "");
  std::unique_ptr<VixSupp> session = GuestSession(guest)->Clone();
  auto machine = CreateVixVirtualMachine("vm-7", session.get(), nullptr, VirtualMachine{}, VixApiVersion{7, 0, 0});
  EXPECT_NE(machine->LoginToGuest(L"Administrator", L""), nullptr);
  const std::string request = guest.Server().RequestsOf("ValidateCredentialsInGuest").at(0);
  // The guest reads a missing password element as empty too, so only this check shows that the
  // element was sent.
  EXPECT_EQ(ElementTexts(request, "password"), std::vector<std::string>{""});
}

}  // namespace
}  // namespace VsphereTest
