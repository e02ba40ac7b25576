#pragma once

// A ZIP archive as a read-only directory: entries are listed in the order of
// the central directory, looked up by their full path inside the archive
// (ASCII letters without regard to case, "\" the same as "/") and opened as
// forward-only files. Entries whose names would leave an extraction folder
// ("..", absolute or drive paths, NUL) are neither listed nor opened; the
// archive itself still reports them. Every directory object re-opened from
// one archive shares it; iterators and identifiers are valid while one of
// them lives.

#include "core/fileobj/file_object_dir.h"
#include "files/zip/zip_archive.h"

#include <cstddef>
#include <memory>

class zip_file_impl final : public si_dir {
 public:
  class iterator;

  explicit zip_file_impl(std::shared_ptr<Zip::Archive> archive) : archive_(std::move(archive)) {}

  si_file* OpenI(const file_identifier* identifier, bool shared) override;
  si_file* OpenI(i_dir::iterator* entry, bool shared) override;
  // Null when there is no such entry (0x40002 pending).
  si_file* OpenI(const wchar_t* name, bool shared) override;
  // Archives have no directories of their own: only "." opens (the archive
  // again); the rest is not supported.
  si_dir* OpenDir(const file_identifier* identifier) override;
  si_dir* OpenDir(i_dir::iterator* entry) override;
  si_dir* OpenDir(const wchar_t* name) override;
  // The archive again; `path` stays as it is, since entry names are full
  // paths inside the archive.
  si_dir* OpenParentDir(const wchar_t*& path) override;

  std::unique_ptr<i_dir::iterator> GetIterator(const file_identifier* identifier) override;
  // Null when there is no such entry (0x40002 pending).
  std::unique_ptr<i_dir::iterator> GetIterator(const wchar_t* name) override;
  std::unique_ptr<i_dir::iterator> GetIterator() override;
  std::unique_ptr<i_dir::iterator> GetSelfIterator() override;
  // 0 for this very object, else 2.
  int GetRelation(i_dir* other) override;
  int CompareIdentifiers(const file_identifier* a, const file_identifier* b) override;

 private:
  si_file* OpenEntry(std::size_t index);

  std::shared_ptr<Zip::Archive> archive_;
};

// Null when the file does not hold a readable archive; the file is destroyed
// then and the reason is not kept.
std::unique_ptr<si_dir> CreateZipDir(std::unique_ptr<ri_file> file);
