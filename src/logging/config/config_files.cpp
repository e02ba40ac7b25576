/*
 * Reads XML configuration files and applies their logging statements to the logging manager.
 * ReadConfigFiles picks one named file or goes through the "*.config" files of a folder, and
 * ProcessConfigFile parses each into a tree. WalkElements then finds the children of the logging
 * section and passes them to a visitor, which calls the manager in document order. A channel
 * element is first built into a typed configuration, then adjusted by the common attributes, and
 * only after that handed to the manager.
 */
#include "logging/config/config_files.h"

#include <memory>

#include "core/strings/text_conversion.h"
#include "core/xml/xml_reader.h"
#include "logging/config/config_attributes.h"
#include "logging/config/config_classes.h"
#include "logging/config/file_stream.h"
#include "logging/manager/logging_manager.h"
#include "logging/manager/self_diagnostics.h"
#include "logging/record/file_io.h"
#include "logging/record/program_info.h"

namespace Logging {
namespace {

constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;

// An attribute that switches one bit of the flags on or off.
struct SingleFlag {
  const char* attribute;
  std::uint32_t bit;
};

// In the order they are applied.
constexpr SingleFlag kSingleFlags[] = {
    {"timestamp", OF_TIMESTAMP}, {"tzd", OF_TZD},           {"tid", OF_TID},
    {"pid", OF_PID},             {"pname", OF_PNAME},       {"signature", OF_SIGNATURE},
    {"dumperror", OF_DUMPERROR}, {"nolf", OF_NOLF},         {"debug", OF_DEBUG},
    {"dumpline", OF_DUMPLINE},   {"dumpfunction", OF_DUMPFUNCTION}, {"highlight", OF_HIGHLIGHT},
    {"eol", OF_NATIVE_EOL},
};

// The size limit's default depends on daily rotation.
std::uint32_t ReadMaxSize(const Xml::Node& element, bool oneday, std::uint32_t fallback) {
  // An explicit "maxsize" wins in both cases. Without one, a daily "file" channel gets 0xFFFFFFFF
  // and any other gets 0x100000; a value that is not a number is treated like a missing one.
  return GetNumberAttribute(element, "maxsize", oneday ? kNoLimit : fallback);
}

// Gives null for a type word it does not know, and the caller then drops the whole element. Words
// are matched exactly, in lower case.
std::unique_ptr<ChannelConfig> BuildTypedConfig(const Xml::Node& element, const std::string& type) {
  if (type == "null") return std::make_unique<NullConfig>();
  if (type == "debugger") return std::make_unique<DebuggerConfig>();
  if (type == "console") return std::make_unique<ConsoleConfig>();
  if (type == "file") {
    auto config = std::make_unique<FileConfig>();
    config->file = GetAttributeText(element, "file");
    config->append = GetBoolAttribute(element, "append", true);
    config->oneday = GetBoolAttribute(element, "oneday", false);
    // Has to follow the reading of "oneday", which decides the default.
    config->maxSize = ReadMaxSize(element, config->oneday, 0x100000);
    return config;
  }
  if (type == "sharedfile") {
    auto config = std::make_unique<SharedFileConfig>();
    config->file = GetAttributeText(element, "file");
    config->oneday = GetBoolAttribute(element, "oneday", false);
    config->maxSize = ReadMaxSize(element, config->oneday, 0x2000000);
    config->timeout = GetNumberAttribute(element, "timeout", 3000);
    // Added to the class's default flags. A "flags" attribute on the element replaces the whole
    // value later, these two bits included.
    config->flags |= OF_PID | OF_PNAME;
    return config;
  }
  if (type == "filefolder") {
    auto config = std::make_unique<FileFolderConfig>();
    config->folder = GetAttributeText(element, "folder");
    config->file = GetAttributeText(element, "file");
    config->prefix = GetAttributeText(element, "prefix");
    config->extension = GetAttributeText(element, "extension");
    config->maxFiles = GetNumberAttribute(element, "maxfiles", kNoLimit);
    // Read directly and not through ReadMaxSize, since this kind has no daily rotation to depend
    // on.
    config->maxSize = GetNumberAttribute(element, "maxsize", kNoLimit);
    config->maxAge = GetNumberAttribute(element, "maxage", 168);
    config->scanPeriod = GetNumberAttribute(element, "scanperiod", 1800000);
    return config;
  }
  if (type == "logscope") {
    auto config = std::make_unique<LogScopeConfig>();
    config->prefix = GetAttributeText(element, "prefix");
    config->oneday = GetBoolAttribute(element, "oneday", false);
    config->maxSize = ReadMaxSize(element, config->oneday, 0x100000);
    config->maxFiles = GetNumberAttribute(element, "maxfiles", 10);
    config->compress = GetCompressAttribute(element);
    config->extension = "log";
    return config;
  }
  return nullptr;
}

void ApplyCommonAttributes(const Xml::Node& element, ChannelConfig& config) {
  config.enabled = GetBoolAttribute(element, "enabled", true);
  config.level = GetEventLevel(element);
  config.msgprefix = GetAttributeText(element, "msgprefix");
  // The full list replaces the class's default flags, so it must come before the single
  // attributes, which only adjust bits. With "flags" naming some words and tid="false", the result
  // is those words without OF_TID. When "flags" is missing, the adjustments apply to the defaults.
  if (HasAttribute(element, "flags")) config.flags = GetFlags(element);
  for (const SingleFlag& flag : kSingleFlags) {
    if (!HasAttribute(element, flag.attribute)) continue;
    if (GetBoolAttribute(element, flag.attribute, true)) {
      config.flags |= flag.bit;
    } else {
      config.flags &= ~flag.bit;
    }
  }
  if (HasAttribute(element, "stderr")) {
    if (GetBoolAttribute(element, "stderr", true)) {
      // The sense is reversed here, because the bit stands for the absence of the output:
      // stderr="false" sets it and stderr="true" clears it. That is why this attribute is not in
      // the table.
      config.flags &= ~OF_NOSTDERR;
    } else {
      config.flags |= OF_NOSTDERR;
    }
  }
}

// The "property" children of a channel element.
class PropReader : public ElementVisitor {
 public:
  // The channel id is kept because a property element does not carry it.
  explicit PropReader(std::string channel) : channel_(std::move(channel)) {}

  void Visit(const Xml::Node& element) override {
    if (element.name != "property" || !HasAttribute(element, "name")) return;
    const std::string name = GetAttributeText(element, "name");
    // Only the first piece of text counts; an element without text sets an empty value.
    const std::string value = element.texts.empty() ? std::string() : Common::WideToUtf8String(element.texts[0]);
    LoggingManager& manager = *GetLoggingManager();
    // Stored before the type is looked at, so a property with a bad number or an unsupported type
    // is reported but stays set as text.
    manager.SetProp(channel_.c_str(), name.c_str(), value.c_str());
    const std::string type = GetAttributeText(element, "type");
    if (type == "dword") {
      std::uint32_t number = 0;
      // The number itself is not used: reading the property back as a dword only tests that the
      // stored text can be converted.
      if (manager.GetDWordProperty(channel_.c_str(), name.c_str(), number) != LOGGING_RC_NOERROR) {
        TraceSelfInfo("PropReader: invalid dword property: %s", value.c_str());
      }
    } else if (!type.empty() && type != "string") {
      TraceSelfInfo("PropReader: unsupported property type: %s", type.c_str());
    }
  }

 private:
  std::string channel_;
};

void ReadChannelElement(const Xml::Node& element) {
  const std::string id = GetAttributeText(element, "id");
  std::unique_ptr<ChannelConfig> config = BuildTypedConfig(element, GetAttributeText(element, "type"));
  // Leaves before the manager is called, so the properties of an element with an unknown type are
  // not applied either.
  if (!config) return;
  ApplyCommonAttributes(element, *config);
  GetLoggingManager()->TuneChannel(id.c_str(), *config);
  if (!element.children.empty()) {
    PropReader properties(id);
    // The walk starts afresh at the channel element, whose own parent path is empty. Only its
    // direct children have the parent path "channel", so the element itself and anything nested
    // deeper are not visited.
    WalkElements(element, "", "channel", properties);
  }
}

// The statements of a settings section.
class StatementReader : public ElementVisitor {
 public:
  void Visit(const Xml::Node& element) override {
    // Every statement names its channel by id; one without it is ignored silently.
    if (!HasAttribute(element, "id")) return;
    const std::string id = GetAttributeText(element, "id");
    LoggingManager& manager = *GetLoggingManager();
    // A statement that lacks its second attribute matches no branch and has no effect, for example
    // "setlevel" without "level".
    if (element.name == "setlevel" && HasAttribute(element, "level")) {
      manager.SetLevel(id.c_str(), GetEventLevel(element));
    } else if (element.name == "redirect" && HasAttribute(element, "to")) {
      manager.RedirectChannel(id.c_str(), GetAttributeText(element, "to").c_str());
    } else if (element.name == "link" && HasAttribute(element, "to")) {
      manager.LinkChannel(id.c_str(), GetAttributeText(element, "to").c_str());
    } else if (element.name == "channel" && HasAttribute(element, "type")) {
      ReadChannelElement(element);
    } else if (element.name == "default") {
      manager.SetDefaultChannel(id.c_str());
    }
  }
};

bool ProcessEnumeratedFile(const std::string& path, const std::string&, std::int64_t, void* context) {
  // The context is the address of the mode in ReadConfigFiles, which has to stay alive while the
  // files are enumerated.
  ProcessConfigFile(path, *static_cast<int*>(context));
  // Returned whatever became of the file, so one that was skipped or failed to parse is not
  // reported to the enumeration.
  return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The length test comes first, as the subtraction would wrap for a text shorter than the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void WalkElements(const Xml::Node& element, const std::string& parentPath, const std::string& target,
                  ElementVisitor& visitor) {
  // Compares the path of the parent, not of the element. With the target "config/logging", the
  // logging element has the parent path "config" and is passed by, while its children are visited.
  // Several logging sections under the same root are all served, in document order.
  if (parentPath == target) visitor.Visit(element);
  const std::string path = parentPath.empty() ? element.name : parentPath + "/" + element.name;
  for (const auto& child : element.children) WalkElements(*child, path, target, visitor);
}

void ProcessConfigFile(const std::string& path, int mode) {
  const std::string programName = StripExtension(GetProgramFileName());
  // The filter applies in this mode alone: for a program named app, the path has to end in
  // "app.config".
  if (mode == CONFIG_PROGRAM_FILE && !EndsWith(path, programName + ".config")) {
    TraceSelfInfo("Skip %s", path.c_str());
    return;
  }
  TraceSelfInfo("Processing %s", path.c_str());
  FileStream stream(path);
  std::unique_ptr<Xml::Node> root;
  int line = 0;
  int column = 0;
  // The whole document is parsed before any statement runs, so a syntax error near the end leaves
  // the manager untouched by this file.
  if (!Xml::ReadDocument(root, stream, line, column)) {
    TraceSelfInfo("XML parser error. Line %i, Column %i", line, column);
    return;
  }
  if (!root) return;
  // A root named after the program selects its own section, such as "app/logging". Any other root
  // is searched for "config/logging", so a root with neither name matches nothing and the file has
  // no effect.
  const std::string target = root->name == programName ? programName + "/logging" : "config/logging";
  StatementReader statements;
  WalkElements(*root, "", target, statements);
}

void ReadConfigFiles(const std::string& folder, const std::string& fileName, int mode) {
  const std::string base = folder.empty() ? GetProgramFolder() : folder;
  if (mode == CONFIG_NAMED_FILE) {
    // Avoids a doubled separator when the folder already ends in one.
    const bool separated = !base.empty() && IsPathSeparator(base.back());
    ProcessConfigFile(separated ? base + fileName : base + kPathSeparator + fileName, mode);
    return;
  }
  TraceSelfInfo("Parsing configuration files: %s%c*.config", base.c_str(), kPathSeparator);
  // The mode travels as the context pointer, and ProcessConfigFile applies it to each file found.
  EnumerateFiles(base, nullptr, "config", &ProcessEnumeratedFile, &mode);
}

}  // namespace Logging
