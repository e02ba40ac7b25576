#pragma once
#include <memory>
#include <string>

#include "agent/errors/tlv_error.h"

// The one way into the agent's YAML files: "tolvyn" (etc\tolvyn.yaml),
// "info" (var\run\tolvyn\tolvyn.info) and "reg" (var\tolvyn\reg.yml) under
// the agent home. Parameter paths are map keys joined with "/"; a key
// written name[N] selects element N of the sequence under name.
//
// Every operation, opening and closing included, holds one process-wide
// re-entrant lock, so all configuration work of the process is serialised.
// Failures: ConfigParserException for names, syntax and missing parameters;
// a std::runtime_error when a value has the wrong type.
namespace Tlv {

class ConfigParser {
 public:
  // Opens by configuration name (the text before the first "/"). A missing
  // or unreadable file opens empty; a file that is not YAML, or too large to
  // be one of these files, raises.
  static std::unique_ptr<ConfigParser> Open(const std::string& name);
  ~ConfigParser();
  ConfigParser(const ConfigParser&) = delete;
  ConfigParser& operator=(const ConfigParser&) = delete;

  const std::string& FilePath() const noexcept;
  // True when the file could not be read at Open.
  bool IsEmpty() const;

  std::string GetString(const std::string& path, const std::string& defaultValue) const;
  // Raises "'<path>' parameter is not found" when the path does not exist.
  std::string GetString(const std::string& path) const;
  bool GetBool(const std::string& path, bool defaultValue) const;

  // Store a scalar, creating map entries and appending sequence elements on
  // the way (element N may be appended only to a sequence of N elements).
  void SetString(const std::string& path, const std::string& value);
  void SetBool(const std::string& path, bool value);
  // Drops the parameter (a map entry) when it exists.
  void Remove(const std::string& path);

  // Writes the document back: missing folders are made (owner only) and the
  // file is replaced whole, readable by its owner only. Raises
  // std::ios_base::failure when it cannot be written.
  void Save();

 private:
  struct Document;
  explicit ConfigParser(std::string path);
  std::string path_;
  std::unique_ptr<Document> document_;
};

}  // namespace Tlv
