#pragma once
#include <cstdint>
#include <vector>

// Internal: the contexts of BackupRead and BackupWrite (platform/files/backup_stream.h).
namespace Platform::Detail {

struct BackupReadState {
  struct Stream {
    std::vector<std::uint8_t> head;    // header and name
    std::vector<std::uint8_t> memory;  // the data, unless it is the file's
    bool fromFile = false;
    std::uint64_t size = 0;  // bytes of data
  };
  std::vector<Stream> streams;
  std::size_t index = 0;
  std::uint64_t offset = 0;  // inside the current stream, header included
};

struct BackupWriteState {
  std::uint8_t header[20] = {};
  std::uint32_t headerHave = 0;
  std::uint32_t id = 0;
  std::uint64_t size = 0;      // data bytes of the current stream
  std::uint32_t nameLeft = 0;  // name bytes still to come
  std::uint64_t dataDone = 0;  // data bytes taken so far
  std::uint8_t blockOffset[8] = {};
  std::vector<std::uint8_t> collected;  // security or reparse data
  bool dataStarted = false;
};

}  // namespace Platform::Detail
