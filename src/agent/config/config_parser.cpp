/*
 * Loads one of the agent's YAML files into a yaml-cpp tree, reads and edits it by path and writes
 * it back. Open fills the tree, getters and Remove walk it with Find, setters walk it with Make,
 * and edits stay in memory until Save. YAML::Node is a handle onto shared content: reset points a
 * handle elsewhere, while assignment changes the document itself, so the two must not be swapped.
 */
#include "agent/config/config_parser.h"

#include <yaml-cpp/yaml.h>

#include <mutex>

#include "agent/config/agent_home.h"
#include "agent/config/config_path.h"
#include "agent/config/config_storage.h"

namespace Tlv {
namespace {

// Re-entrant because the GetString with a default calls the other GetString while holding the
// lock. A function-local static is built on first use, whichever thread comes first.
std::recursive_mutex& ConfigLock() {
  static std::recursive_mutex lock;
  return lock;
}

using Guard = std::lock_guard<std::recursive_mutex>;

// Null means an unknown name, which Open turns into an exception.
const char* RelativePathOf(const std::string& configName) {
  if (configName == "tolvyn") return "etc\\tolvyn.yaml";
  if (configName == "info") return "var\\run\\tolvyn\\tolvyn.info";
  if (configName == "reg") return "var\\tolvyn\\reg.yml";
  return nullptr;
}

// Keeps yaml-cpp's own exception types inside the library.
[[noreturn]] void RaiseConversion(const YAML::Exception& error) { throw std::runtime_error(error.what()); }

}  // namespace

struct ConfigParser::Document {
  YAML::Node root;  // undefined when the file could not be read
  // Becomes true after a successful parse or the first successful Set. Until then the getters
  // treat each parameter as missing.
  bool loaded = false;

  // The node at path, or an undefined node; never changes the document.
  // (yaml-cpp answers a missing key of a const node with an invalid node,
  // which must not be rebound, hence the checks before each reset.)
  YAML::Node Find(const std::string& path) const {
    YAML::Node current = root;
    for (const PathComponent& component : SplitParameterPath(path)) {
      if (!current.IsMap()) return YAML::Node(YAML::NodeType::Undefined);
      // The const reference selects the const operator[], which does not add a missing key to the
      // map.
      const YAML::Node& at = current;
      YAML::Node next = at[component.name];
      if (!next.IsDefined()) return YAML::Node(YAML::NodeType::Undefined);
      // For "servers[1]/name" this takes the sequence under servers, moves to its element 1, and
      // the next round looks up name there.
      if (component.selector) {
        const YAML::Node& sequence = next;
        if (!sequence.IsSequence()) return YAML::Node(YAML::NodeType::Undefined);
        YAML::Node element = sequence[static_cast<std::size_t>(component.index)];
        if (component.index < 0 || !element.IsDefined()) return YAML::Node(YAML::NodeType::Undefined);
        current.reset(element);
      } else {
        current.reset(next);
      }
    }
    return current;
  }

  // The node at path, made when missing.
  YAML::Node Make(const std::string& path) {
    // A node copied from a root without content would not share it.
    if (!root.IsMap() && root.IsNull()) root.reset(YAML::Node(YAML::NodeType::Map));
    YAML::Node current = root;
    for (const PathComponent& component : SplitParameterPath(path)) {
      YAML::Node next = current[component.name];
      if (component.selector) {
        const std::size_t size = next.IsSequence() ? next.size() : 0;
        // A missing or null value may still become a sequence; a scalar or a map raises instead of
        // being overwritten.
        if (!next.IsSequence() && next.IsDefined() && !next.IsNull())
          throw ConfigParserException("'" + path + "' parameter is not a sequence");
        // With two elements, index 0 or 1 selects, 2 appends and 3 raises. A missing sequence has
        // size 0, so only [0] is accepted.
        if (component.index < 0 || static_cast<std::size_t>(component.index) > size)
          throw ConfigParserException("'" + path + "' element is out of range");
        // The new element is a null node that the next component or the final value fills in.
        if (static_cast<std::size_t>(component.index) == size) next.push_back(YAML::Node());
        next.reset(next[static_cast<std::size_t>(component.index)]);
      }
      current.reset(next);
    }
    return current;
  }

  // Stores the value at path, made when missing.
  template <typename Value>
  void Set(const std::string& path, const Value& value) {
    try {
      YAML::Node node = Make(path);
      // Assigning through the handle writes into the shared tree, not just into this local
      // variable.
      node = value;
    } catch (const YAML::Exception& error) {
      RaiseConversion(error);
    }
    loaded = true;
  }
};

ConfigParser::ConfigParser(std::string path) : path_(std::move(path)), document_(std::make_unique<Document>()) {}

ConfigParser::~ConfigParser() {
  Guard guard(ConfigLock());
  // Freed by hand because members are destroyed after the body, when guard has already released
  // the lock.
  document_.reset();
}

std::unique_ptr<ConfigParser> ConfigParser::Open(const std::string& name) {
  Guard guard(ConfigLock());
  if (name.empty()) throw ConfigParserException("config name is empty");
  // Without a "/" the whole name is used; "info/location" opens "info".
  const char* relative = RelativePathOf(name.substr(0, name.find('/')));
  if (relative == nullptr) throw ConfigParserException("'" + name + "' config name is incorrect");
  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<ConfigParser> parser(new ConfigParser(JoinPath(GetAgentHome(), relative)));
  std::string text;
  const ConfigRead read = ReadConfigText(parser->path_, text);
  if (read == ConfigRead::TooLarge) {
    throw ConfigParserException("Failed to parse config at '" + parser->path_ + "' with error: the file is too large");
  }
  // The parser comes back with loaded false, so its values can still be set and saved.
  if (read == ConfigRead::Missing) return parser;
  try {
    parser->document_->root = YAML::Load(text);
    parser->document_->loaded = true;
  } catch (const YAML::Exception& error) {
    throw ConfigParserException("Failed to parse config at '" + parser->path_ + "' with error: " + error.what());
  }
  return parser;
}

const std::string& ConfigParser::FilePath() const noexcept { return path_; }

bool ConfigParser::IsEmpty() const {
  Guard guard(ConfigLock());
  return !document_->loaded;
}

std::string ConfigParser::GetString(const std::string& path, const std::string& defaultValue) const {
  Guard guard(ConfigLock());
  try {
    return GetString(path);
  } catch (const ConfigParserException&) {
    // Only a missing parameter falls back to the default; a value that is not a scalar still
    // raises std::runtime_error.
    return defaultValue;
  }
}

std::string ConfigParser::GetString(const std::string& path) const {
  Guard guard(ConfigLock());
  const YAML::Node node = document_->loaded ? document_->Find(path) : YAML::Node(YAML::NodeType::Undefined);
  if (!node.IsDefined()) throw ConfigParserException("'" + path + "' parameter is not found");
  try {
    // yaml-cpp would answer a null node with the text "null".
    if (!node.IsScalar()) throw YAML::TypedBadConversion<std::string>(node.Mark());
    return node.as<std::string>();
  } catch (const YAML::Exception& error) {
    RaiseConversion(error);
  }
}

bool ConfigParser::GetBool(const std::string& path, bool defaultValue) const {
  Guard guard(ConfigLock());
  const YAML::Node node = document_->loaded ? document_->Find(path) : YAML::Node(YAML::NodeType::Undefined);
  // The default covers an absent parameter only. A present value that yaml-cpp cannot read as a
  // boolean raises.
  if (!node.IsDefined()) return defaultValue;
  try {
    return node.as<bool>();
  } catch (const YAML::Exception& error) {
    RaiseConversion(error);
  }
}

void ConfigParser::SetString(const std::string& path, const std::string& value) {
  Guard guard(ConfigLock());
  document_->Set(path, value);
}

void ConfigParser::SetBool(const std::string& path, bool value) {
  Guard guard(ConfigLock());
  document_->Set(path, value);
}

void ConfigParser::Remove(const std::string& path) {
  Guard guard(ConfigLock());
  std::vector<PathComponent> components = SplitParameterPath(path);
  // A path ending in a selector is ignored, so single sequence elements cannot be dropped this
  // way.
  if (components.empty() || components.back().selector || !document_->loaded) return;
  const std::string key = components.back().name;
  components.pop_back();
  std::string parentPath;
  // For "a/b/c" the parent path is "a/b/"; for a single key it is empty and stands for the root.
  for (const PathComponent& component : components) parentPath += component.Text() + "/";
  YAML::Node parent = document_->Find(parentPath);
  // The parent handle shares its content with the document, so the removal takes effect there.
  if (parent.IsMap()) parent.remove(key);
}

void ConfigParser::Save() {
  Guard guard(ConfigLock());
  // Folders come first because the write below needs the parent folder to exist.
  CreateDirectories(GetParentDirectory(path_));
  YAML::Emitter emitter;
  if (document_->root.IsDefined()) emitter << document_->root;
  std::string text = emitter.c_str();
  // Ends the text with a line break unless it is empty or already has one.
  if (!text.empty() && text.back() != '\n') text += '\n';
  WriteConfigText(path_, text);
}

}  // namespace Tlv
