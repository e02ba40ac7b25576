#pragma once

#include <string>

namespace OrvaInstaller {

// Where a connection test for a service URL goes.
struct ServiceAddress {
  std::string host;  // an IPv6 host without its brackets
  int port = 0;
};

// The host and port of the URL as libcurl parses it ("https://" assumed
// without a scheme), with `defaultPort` when the URL names none, whatever
// its scheme. A text that is no URL gives the part after "://" up to the
// first "/" as the host, so that the test fails on it.
ServiceAddress ParseServiceAddress(const std::string& url, int defaultPort);

}  // namespace OrvaInstaller
