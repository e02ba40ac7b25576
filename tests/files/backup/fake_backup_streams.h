#pragma once

// In-memory ends of a backup for the tests: a sink that keeps every chunk
// (and can refuse a chosen write once), a source that hands the chunks back,
// a callback that records progress and answers questions from a script, and
// a generated backup stream that counts the bytes read from it.

#include "core/fileobj/file_object_errors.h"
#include "core/fileobj/memory_file.h"
#include "files/backup/backup_model.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace BackupTest {

struct Chunk {
  std::uint8_t kind = 0;
  std::string bytes;
  std::vector<std::uint64_t> writes;  // sizes of the buffers written
};

// A chunk's stream; `failAt` (1-based, 0 never) makes that Write fail once.
class RecordingStream : public file_backup_stream {
 public:
  RecordingStream(Chunk& chunk, int& failAt) : chunk_(chunk), failAt_(failAt) {}
  void Write(std::unique_ptr<raw_data> buffer) override {
    if (HasError()) return;
    if (--failAt_ == 0) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kDiskFull));
      return;
    }
    chunk_.writes.push_back(buffer->size);
    chunk_.bytes.append(reinterpret_cast<const char*>(buffer->data()), buffer->size);
  }

 private:
  Chunk& chunk_;
  int& failAt_;
};

class MemorySink : public backup_sink {
 public:
  std::unique_ptr<file_backup_stream> CreateStream(std::uint8_t kind) override {
    chunks.push_back({kind, {}, {}});
    return std::make_unique<RecordingStream>(chunks.back(), failAt);
  }
  std::string Kinds() const {
    std::string kinds;
    for (const Chunk& chunk : chunks) kinds += static_cast<char>('0' + chunk.kind);
    return kinds;
  }
  const Chunk* Find(std::uint8_t kind) const {
    for (const Chunk& chunk : chunks) {
      if (chunk.kind == kind) return &chunk;
    }
    return nullptr;
  }

  std::deque<Chunk> chunks;
  int failAt = 0;  // counts every Write of every chunk
};

class MemorySource : public restore_source {
 public:
  explicit MemorySource(const std::deque<Chunk>& chunks) : chunks_(chunks) {}
  std::unique_ptr<si_file> NextChunk(std::uint8_t& kind) override {
    if (next_ >= chunks_.size()) return nullptr;
    const Chunk& chunk = chunks_[next_++];
    kind = chunk.kind;
    return std::make_unique<Xml::MemoryFile>(std::vector<std::uint8_t>(chunk.bytes.begin(), chunk.bytes.end()));
  }

 private:
  std::deque<Chunk> chunks_;
  std::size_t next_ = 0;
};

class ScriptedCallback : public backup_callback {
 public:
  void SetProgress(std::uint64_t total) override { progress.push_back(total); }
  bool IsCanceled() override { return cancelAfter >= 0 && --cancelAfter < 0; }
  int Ask(const Common::Error& error, const wchar_t*) override {
    questions.push_back(error.GetCode());
    if (answers.empty()) return Backup::kAnswerCancel;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<std::uint64_t> progress;
  std::vector<std::uint32_t> questions;
  std::deque<int> answers;
  int cancelAfter = -1;  // IsCanceled answers true from this call on
};

// The 20 bytes of a stream header.
inline std::string StreamHeader(std::uint32_t id, std::uint64_t size, std::uint32_t nameSize = 0) {
  std::string header(20, '\0');
  for (int i = 0; i < 4; ++i) header[i] = static_cast<char>(id >> (8 * i));
  for (int i = 0; i < 8; ++i) header[8 + i] = static_cast<char>(size >> (8 * i));
  for (int i = 0; i < 4; ++i) header[16 + i] = static_cast<char>(nameSize >> (8 * i));
  return header;
}

}  // namespace BackupTest
