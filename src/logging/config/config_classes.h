/*
 * Defines the concrete configurations, each a set of fields with defaults and one Fields function
 * that pairs them with the members of a public structure. BaseConfig calls Fields with a different
 * visitor for writing, reading and converting either way, so the order of its lines sets the byte
 * layout. A field left out of Fields would still be copied by Assign but lost in the other
 * conversions.
 */
#pragma once

// The configuration of each kind of back end. `Fields` lists the own fields
// in the order of the tagged form and of the public structure.

#include "logging/config/channel_config.h"

namespace Logging {

class NullConfig : public BaseConfig<NullConfig, _log_null_channel_config, BACKEND_NULL> {
 public:
  // With no own fields, the tagged form ends after the message prefix and the public structure is
  // filled from the header alone.
  template <typename V, typename S, typename P>
  static void Fields(V&, S&, P&) {}
};

class DebuggerConfig : public BaseConfig<DebuggerConfig, _log_debugger_channel_config, BACKEND_DEBUGGER> {
 public:
  template <typename V, typename S, typename P>
  static void Fields(V&, S&, P&) {}
};

class ConsoleConfig : public BaseConfig<ConsoleConfig, _log_console_channel_config, BACKEND_CONSOLE> {
 public:
  // Adds the bit 0x800 to kDefaultFlags (0x1000F4).
  ConsoleConfig() : BaseConfig(0x1008F4) {}
  template <typename V, typename S, typename P>
  static void Fields(V&, S&, P&) {}
};

class FileConfig : public BaseConfig<FileConfig, _log_file_channel_config, BACKEND_FILE> {
 public:
  // Needed beside the other constructor, because CreateDefault and MakeFromPublic build the object
  // without arguments.
  FileConfig() = default;
  FileConfig(const std::string& fileName, bool appendToFile, std::uint32_t maxFileSize, bool daily)
      : append(appendToFile), oneday(daily), maxSize(maxFileSize), file(fileName) {}

  bool append = true;
  bool oneday = false;
  std::uint32_t maxSize = 0x100000;
  std::string file;

  template <typename V, typename S, typename P>
  static void Fields(V& v, S& s, P& p) {
    // Moving a line here changes the tagged form, and data written earlier would then fail on a
    // tag or land in the wrong field of the same kind.
    v(s.append, p.append);
    v(s.oneday, p.oneday);
    v(s.maxSize, p.maxSize);
    v(s.file, p.file);
  }
};

class SharedFileConfig
    : public BaseConfig<SharedFileConfig, _log_shared_file_channel_config, BACKEND_SHAREDFILE> {
 public:
  // Adds the bits 0x3000 to kDefaultFlags.
  SharedFileConfig() : BaseConfig(0x1030F4) {}

  std::uint32_t maxSize = 0x2000000;
  std::uint32_t timeout = 3000;
  std::string file;
  bool oneday = false;

  template <typename V, typename S, typename P>
  static void Fields(V& v, S& s, P& p) {
    v(s.maxSize, p.maxSize);
    v(s.timeout, p.timeout);
    v(s.file, p.file);
    v(s.oneday, p.oneday);
  }
};

class FileFolderConfig
    : public BaseConfig<FileFolderConfig, _log_file_folder_channel_config, BACKEND_FILEFOLDER> {
 public:
  // The same value that the configuration file reader uses for no limit.
  std::uint32_t maxSize = 0xFFFFFFFF;
  std::uint32_t maxFiles = 0xFFFFFFFF;
  // Seven days.
  std::uint32_t maxAge = 168;  // hours
  // Half an hour.
  std::uint32_t scanPeriod = 1800000;  // milliseconds
  std::string folder;
  std::string file;
  std::string prefix;
  std::string extension;

  template <typename V, typename S, typename P>
  static void Fields(V& v, S& s, P& p) {
    v(s.maxSize, p.maxSize);
    v(s.maxFiles, p.maxFiles);
    v(s.maxAge, p.maxAge);
    v(s.scanPeriod, p.scanPeriod);
    v(s.folder, p.folder);
    v(s.file, p.file);
    v(s.prefix, p.prefix);
    v(s.extension, p.extension);
  }
};

class LogScopeConfig : public BaseConfig<LogScopeConfig, _log_logscope_config, BACKEND_LOGSCOPE> {
 public:
  std::string folder;
  std::string prefix;
  std::string extension = "log";
  std::uint32_t maxSize = 0x100000;
  std::uint32_t maxFiles = 10;
  std::uint32_t compress = 1;
  bool oneday = false;

  template <typename V, typename S, typename P>
  static void Fields(V& v, S& s, P& p) {
    // Texts come first here, so this layout cannot be read by another class's Fields even where
    // the names agree.
    v(s.folder, p.folder);
    v(s.prefix, p.prefix);
    v(s.extension, p.extension);
    v(s.maxSize, p.maxSize);
    v(s.maxFiles, p.maxFiles);
    v(s.compress, p.compress);
    v(s.oneday, p.oneday);
  }
};

class GateConfig : public BaseConfig<GateConfig, _log_gate_channel_config, BACKEND_GATE> {
 public:
  std::string server;
  std::uint32_t port = 0;
  bool filter = true;

  template <typename V, typename S, typename P>
  static void Fields(V& v, S& s, P& p) {
    v(s.server, p.server);
    v(s.port, p.port);
    v(s.filter, p.filter);
  }
};

class CustomConfig : public BaseConfig<CustomConfig, _log_custom_channel_config, BACKEND_CUSTOM> {
 public:
  // Copying the configuration takes a further reference, while ToPublic hands out the bare pointer
  // without one. The structure's pointer therefore relies on a reference held elsewhere.
  TracerRef TracerIf;

  template <typename V, typename S, typename P>
  static void Fields(V& v, S& s, P& p) {
    // The visitors for the tagged form pass over this type, so reading a serialised configuration
    // leaves the tracer as it was.
    v(s.TracerIf, p.TracerIf);
  }
};

}  // namespace Logging
