#pragma once
#include <cstdlib>
#include <memory>

namespace Platform::X11 {

// An xcb reply, freed with free() as xcb asks.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace Platform::X11
