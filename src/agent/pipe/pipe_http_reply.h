#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Tlv {

// One HTTP reply read from the agent-core service's pipe.
struct PipeHttpReply {
  struct Item {
    std::string name;
    std::string value;
  };
  int majorVersion = 0;
  int minorVersion = 0;
  std::vector<Item> items;  // header items in arrival order
  std::vector<char> content;
  unsigned int statusCode = 0;
  std::string statusText;
};

}  // namespace Tlv
