#pragma once

// A guest opened on the stand-in guest, with the session pausing on the
// guest's clock.

#include <memory>
#include <string>

#include "soapStub.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/guest/stand_in_guest.h"
#include "vsphere/guest/vix_guest_os.h"

namespace VsphereTest {

inline constexpr char kGuestPassword[] = "Gu3st-Secr3t";

inline std::shared_ptr<VirtualWareRaw::VixSupp> GuestSession(StandInGuest& guest) {
  std::shared_ptr<VirtualWareRaw::VixSupp> session =
      VirtualWareRaw::CreateVixSupp(guest.Server().Host(), "root", "pw", 0, false);
  session->SetWaitClock(guest.Clock());
  return session;
}

inline VirtualWareRaw::Calls::GuestCredentials GuestCredentials(const std::string& user, const std::string& password) {
  return VirtualWareRaw::Calls::GuestCredentials(user, password);
}

// The guest of "vm-7" opened with the right credentials.
inline std::unique_ptr<VirtualWareRaw::VixGuestOS> OpenGuest(StandInGuest& guest) {
  guest.SetCredentials("guest", kGuestPassword);
  return VirtualWareRaw::CreateVixGuestOS(GuestSession(guest), "vm-7", GuestCredentials("guest", kGuestPassword));
}

}  // namespace VsphereTest
