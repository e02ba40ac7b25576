/*
 * Fixes the binary layout of channel settings passed across the interface as plain C data. The
 * common header is the first member of each larger structure, so a pointer to one is also a
 * pointer to its header, and size and type can be read before the rest is interpreted. The static
 * assertions at the end stop the build when a changed member, order or padding moves a field they
 * check.
 */
#pragma once

// The plain structures through which callers of the C-style interface pass a
// channel configuration (Logging::TuneChannel). Each begins with the same
// header; its size field must equal the structure's size. Texts are
// NUL-terminated UTF-8, a null pointer meaning an empty text; booleans are
// bytes, any value but 0 meaning true.

#include <cstddef>
#include <cstdint>

namespace Logging {

// The structures hold just a pointer to it, so the incomplete type is enough.
struct Tracer;

// The offsets are size 0, type 4, enabled 8, level 12, flags 16 and msgprefix 24. Three padding
// bytes follow enabled and four follow flags, which aligns the pointer to 8.
struct _log_channel_config {
  std::uint32_t size;
  std::uint32_t type;
  std::uint8_t enabled;
  std::int32_t level;
  std::uint32_t flags;
  const char* msgprefix;
};

struct _log_null_channel_config {
  _log_channel_config header;
};

struct _log_debugger_channel_config {
  _log_channel_config header;
};

struct _log_console_channel_config {
  _log_channel_config header;
};

// The two bytes at 32 and 33 are followed by two of padding, so maxSize falls on 36 and file on
// 40.
struct _log_file_channel_config {
  _log_channel_config header;
  std::uint8_t append;
  std::uint8_t oneday;
  std::uint32_t maxSize;
  const char* file;
};

struct _log_custom_channel_config {
  _log_channel_config header;
  Tracer* TracerIf;
};

// The pointers fill bytes 32 to 55 and the numbers 56 to 67; oneday at 68 is padded to a total of
// 72, a multiple of 8.
struct _log_logscope_config {
  _log_channel_config header;
  const char* folder;
  const char* prefix;
  const char* extension;
  std::uint32_t maxSize;
  std::uint32_t maxFiles;
  std::uint32_t compress;
  std::uint8_t oneday;
};

struct _log_gate_channel_config {
  _log_channel_config header;
  const char* server;
  std::uint32_t port;
  std::uint8_t filter;
};

struct _log_file_folder_channel_config {
  _log_channel_config header;
  std::uint32_t maxSize;
  std::uint32_t maxFiles;
  std::uint32_t maxAge;
  std::uint32_t scanPeriod;
  const char* folder;
  const char* file;
  const char* prefix;
  const char* extension;
};

// Here oneday comes after the pointer, at 48, and seven padding bytes bring the size to 56.
struct _log_shared_file_channel_config {
  _log_channel_config header;
  std::uint32_t maxSize;
  std::uint32_t timeout;
  const char* file;
  std::uint8_t oneday;
};

// The layout is part of the interface (64-bit, little-endian).
static_assert(sizeof(_log_channel_config) == 32 && offsetof(_log_channel_config, level) == 12 &&
              offsetof(_log_channel_config, flags) == 16 &&
              offsetof(_log_channel_config, msgprefix) == 24);
// These three have the same size as the bare header, so the type field alone tells them apart.
static_assert(sizeof(_log_null_channel_config) == 32 && sizeof(_log_debugger_channel_config) == 32 &&
              sizeof(_log_console_channel_config) == 32);
static_assert(sizeof(_log_file_channel_config) == 48 && offsetof(_log_file_channel_config, oneday) == 33 &&
              offsetof(_log_file_channel_config, maxSize) == 36 &&
              offsetof(_log_file_channel_config, file) == 40);
static_assert(sizeof(_log_custom_channel_config) == 40);
static_assert(sizeof(_log_logscope_config) == 72 && offsetof(_log_logscope_config, maxSize) == 56 &&
              offsetof(_log_logscope_config, oneday) == 68);
static_assert(sizeof(_log_gate_channel_config) == 48 && offsetof(_log_gate_channel_config, port) == 40 &&
              offsetof(_log_gate_channel_config, filter) == 44);
static_assert(sizeof(_log_file_folder_channel_config) == 80 &&
              offsetof(_log_file_folder_channel_config, folder) == 48 &&
              offsetof(_log_file_folder_channel_config, extension) == 72);
static_assert(sizeof(_log_shared_file_channel_config) == 56 &&
              offsetof(_log_shared_file_channel_config, file) == 40 &&
              offsetof(_log_shared_file_channel_config, oneday) == 48);

}  // namespace Logging
