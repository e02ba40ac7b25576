/*
 * Serves resource entries from a map instead of a real archive. Put stores the bytes of a path or
 * replaces them, and OpenEntry wraps them in a new memory file or gives null for an unknown path.
 * One mutex guards the map in all of these methods.
 */
#pragma once

// An in-memory resource archive: entries by exact path.

#include "core/fileobj/memory_file.h"
#include "core/fileobj/resource_archive_entries.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class FakeResourceArchive : public Common::ResourceArchive {
 public:
  void Put(const std::wstring& path, const std::string& bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    entries_[path] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
  void Put(const std::wstring& path, std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    entries_[path] = std::move(bytes);
  }

  std::unique_ptr<si_file> OpenEntry(const std::wstring& path) override {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = entries_.find(path);
    if (found == entries_.end()) return nullptr;
    return std::make_unique<Xml::MemoryFile>(found->second);
  }

 private:
  std::mutex lock_;
  std::map<std::wstring, std::vector<std::uint8_t>> entries_;
};
