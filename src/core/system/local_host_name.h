#pragma once

// The name by which this computer is known on the network.

#include <string>

namespace Network {

// The computer's fully qualified DNS name, else its NetBIOS name; empty when
// neither can be read. Never throws.
std::wstring GetLocalHostName();

}  // namespace Network
