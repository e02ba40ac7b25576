#pragma once

// Ports for the peers that tests start on 127.0.0.1. The kernel hands out
// its ephemeral range (/proc/sys/net/ipv4/ip_local_port_range) to every bind
// to port 0 and to the local end of every outgoing connection, so a port
// picked there can be taken between the pick and the peer's own bind while
// other tests run. FreePort picks below that range instead, from a block of
// ports per test process: the process claims a block by keeping the block's
// first port bound for as long as it runs, so parallel test processes (of
// any worktree) never share a block, and the claim ends with the process.

#include <cstdint>
#include <functional>

namespace NetTest {

// A port nothing is bound to right now, not even a closed connection in
// TIME_WAIT, from this process's block; one the kernel picks when the machine
// leaves no room below its ephemeral range or the block is all in use.
std::uint16_t FreePort();

// Called with each port FreePort hands out, just before it is returned (a
// test occupies it to show what a peer's start does then). Answers the hook
// it replaces; an empty one removes it.
using FreePortHook = std::function<void(std::uint16_t port)>;
FreePortHook SetFreePortHookForTesting(FreePortHook hook);

}  // namespace NetTest
