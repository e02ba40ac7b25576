#pragma once

// Channel settings read from XML configuration files: channels with their
// back end, levels, redirections, links, the default channel and back-end
// properties, under the element "config/logging" (or "<program>/logging").

#include <string>

#include "core/xml/xml_node.h"

namespace Logging {

// Which files a configuration request reads.
enum ConfigFileMode : int {
  CONFIG_PROGRAM_FILE = 1,  // "<program name>.config" only
  CONFIG_NAMED_FILE = 3,    // the one file named in the request
  // Any other non-zero value: every "*.config" of the folder.
};

// The folder empty: the program's folder.
void ReadConfigFiles(const std::string& folder, const std::string& fileName, int mode);
// Applies every statement of one file; a file that cannot be read or parsed
// is traced and skipped.
void ProcessConfigFile(const std::string& path, int mode);

// Called for every element whose parent has the target path.
class ElementVisitor {
 public:
  virtual ~ElementVisitor() = default;
  virtual void Visit(const Xml::Node& element) = 0;
};
// Paths are element names joined by '/', the first being the element given.
void WalkElements(const Xml::Node& element, const std::string& parentPath, const std::string& target,
                  ElementVisitor& visitor);

}  // namespace Logging
