/*
 * Runs a table of service URLs through ParseServiceAddress and checks the host and port that come
 * out.
 */
#include "cloud/registration_check/service_address.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceAddress, HostAndPortComeFromTheUrlWithTheDefaultPortKept) {
  // The rows without a port expect the 443 passed in as the default; one that names a port, such
  // as dc.example:7780, expects its own number.
  const std::tuple<const char*, const char*, int> cases[] = {
      {"https://dc.example", "dc.example", 443},
      {"https://dc.example:8443/bc", "dc.example", 8443},
      {"http://dc.example", "dc.example", 443},  // the scheme does not change the port
      {"dc.example:7780", "dc.example", 7780},
      {"https://user:pw@dc.example/x?y#z", "dc.example", 443},
      {"https://[2001:db8::1]:9443", "2001:db8::1", 9443},
      {"https://bad host", "bad host", 443},  // no URL: the connection test refuses it
  };
  for (const auto& [url, host, port] : cases) {
    const OrvaInstaller::ServiceAddress address = OrvaInstaller::ParseServiceAddress(url, 443);
    EXPECT_EQ(host, address.host) << url;
    EXPECT_EQ(port, address.port) << url;
  }
}

}  // namespace
