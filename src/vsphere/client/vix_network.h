#pragma once

// A network the host sees: its id and inventory name, as read when it was
// handed out.

#include <memory>
#include <string>

namespace VirtualWareRaw {

class VixNetwork {
 public:
  virtual ~VixNetwork() = default;
  virtual const std::string& GetId() = 0;
  virtual std::string GetName() = 0;
};

// Reports an empty id or name (a broken answer) and makes the object anyway.
std::unique_ptr<VixNetwork> CreateVixNetwork(std::string id, std::string name);

}  // namespace VirtualWareRaw
