#pragma once
#include <cstdint>

// Start-up of the socket layer and socket creation.
namespace Network {

using SocketHandle = std::int64_t;
inline constexpr SocketHandle kNoSocket = -1;

// Whether sockets can be used; decided by the first call, kept for the process.
bool StartWinsock() noexcept;
// A new socket that child processes never inherit; -1 on failure.
SocketHandle CreateSocket(int family, int type, int protocol) noexcept;

}  // namespace Network
