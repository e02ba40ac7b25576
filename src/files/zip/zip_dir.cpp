/*
 * Presents a parsed archive as a flat, read-only directory. An entry is known by its index in the
 * central directory: iterators hold it, identifiers carry it, and the OpenI overloads turn what
 * they are given into that index before OpenEntry makes the file. Failures are left in the
 * directory's last error, while an iterator uses its own last error to mark the end of the
 * listing.
 */
#include "files/zip/zip_dir.h"

#include "core/fileobj/file_object_errors.h"
#include "files/zip/zip_entry_file.h"

#include <string>
#include <string_view>

namespace {

// An entry by its position in the central directory.
class zip_identifier final : public file_identifier {
 public:
  explicit zip_identifier(std::size_t index) noexcept : index_(index) {}
  std::unique_ptr<file_identifier> Clone() const override { return std::make_unique<zip_identifier>(index_); }
  std::size_t Index() const noexcept { return index_; }

 private:
  // Stays meaningful because the archive's entry list does not change once it is loaded.
  std::size_t index_;
};

// Null for a null identifier and for one made by another kind of directory; callers must test for
// it.
const zip_identifier* IdentifierOf(const file_identifier* identifier) noexcept {
  return dynamic_cast<const zip_identifier*>(identifier);
}

// The first entry from `index` on whose name stays inside an extraction
// folder, or the entry count. Other entries are neither listed nor opened.
std::size_t SafeEntryFrom(const Zip::Archive& archive, std::size_t index) noexcept {
  // With the entries a.txt, ../b and c.txt, a search from 1 returns 2, and a search from 3 returns
  // 3, the count.
  const auto& entries = archive.Entries();
  while (index < entries.size() && !entries[index].safeName) ++index;
  return index;
}

bool IsListed(const Zip::Archive& archive, std::size_t index) noexcept {
  // The bound comes first: an identifier may stem from a directory of another archive with more
  // entries.
  return index < archive.Entries().size() && archive.Entries()[index].safeName;
}

}  // namespace

class zip_file_impl::iterator final : public i_dir::iterator {
 public:
  // At the end (0x40002 pending) when `index` is the entry count.
  iterator(const Zip::Archive& archive, std::size_t index) : archive_(archive), index_(index) {
    if (index_ >= archive_.Entries().size()) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
    }
  }

  void Next() override {
    if (HasError()) return;
    const std::size_t next = SafeEntryFrom(archive_, index_ + 1);
    // The index moves only when another listed entry exists. After the last one it stays where it
    // is, and the pending error makes further calls return at once.
    if (next < archive_.Entries().size()) {
      index_ = next;
    } else {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
    }
  }
  std::unique_ptr<file_identifier> GetIdentifier() override { return std::make_unique<zip_identifier>(index_); }
  // The error test must precede Entry(), because an iterator created at the end holds the entry
  // count, which is no valid index.
  const wchar_t* GetName() override { return HasError() ? nullptr : Entry().name.c_str(); }
  std::uint64_t GetSize() override { return HasError() ? 0 : Entry().uncompressedSize; }
  std::uint64_t GetAllocationSize() override { return HasError() ? 0 : Entry().compressedSize; }
  // Names ending in "/" are files too: nothing opens them as directories.
  std::uint32_t GetType() override { return FileType::kFile; }

  std::size_t Index() const noexcept { return index_; }

 private:
  const Zip::CentralEntry& Entry() const noexcept { return archive_.Entries()[index_]; }

  // A plain reference that does not keep the archive alive; a directory or an opened entry file
  // has to do that while the iterator is in use.
  const Zip::Archive& archive_;
  std::size_t index_;
};

si_file* zip_file_impl::OpenEntry(std::size_t index) {
  SetLastError(Common::Error());
  // The caller owns the result. Trouble with the entry itself is pending on the returned file, not
  // on this directory, so a non-null result still has to be checked.
  return Zip::OpenEntry(archive_, archive_->Entries()[index]).release();
}

si_file* zip_file_impl::OpenI(const file_identifier* identifier, bool /*shared*/) {
  const zip_identifier* id = IdentifierOf(identifier);
  if (id == nullptr || !IsListed(*archive_, id->Index())) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return OpenEntry(id->Index());
}

si_file* zip_file_impl::OpenI(i_dir::iterator* entry, bool /*shared*/) {
  // Inside this class the bare name means the ZIP iterator, so an iterator of another kind of
  // directory gives null here.
  auto* it = dynamic_cast<iterator*>(entry);
  if (it == nullptr || it->HasError()) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kOpenFailed));
    return nullptr;
  }
  return OpenEntry(it->Index());
}

si_file* zip_file_impl::OpenI(const wchar_t* name, bool shared) {
  // When the lookup fails, its error stays pending for the caller. The iterator may die on return,
  // since the opened file holds the archive itself.
  std::unique_ptr<i_dir::iterator> entry = GetIterator(name);
  return entry == nullptr ? nullptr : OpenI(entry.get(), shared);
}

si_dir* zip_file_impl::OpenDir(const file_identifier* /*identifier*/) {
  SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
  return nullptr;
}

si_dir* zip_file_impl::OpenDir(i_dir::iterator* /*entry*/) {
  SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
  return nullptr;
}

si_dir* zip_file_impl::OpenDir(const wchar_t* name) {
  // The null test must come first: a string view cannot be built from a null pointer.
  if (name == nullptr || std::wstring_view(name) != L".") {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
    return nullptr;
  }
  SetLastError(Common::Error());
  return new zip_file_impl(archive_);
}

si_dir* zip_file_impl::OpenParentDir(const wchar_t*& /*path*/) { return new zip_file_impl(archive_); }

std::unique_ptr<i_dir::iterator> zip_file_impl::GetIterator(const file_identifier* identifier) {
  const zip_identifier* id = IdentifierOf(identifier);
  if (id == nullptr || !IsListed(*archive_, id->Index())) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kFileNotFound));
    return nullptr;
  }
  return std::make_unique<iterator>(*archive_, id->Index());
}

std::unique_ptr<i_dir::iterator> zip_file_impl::GetIterator(const wchar_t* name) {
  const std::wstring wanted = name == nullptr ? std::wstring() : std::wstring(name);
  const auto& entries = archive_->Entries();
  // Names may occur more than once, or differ only in case or slashes; the first match in central
  // directory order wins.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].safeName && Zip::EntryNameMatches(entries[i].name, wanted)) {
      SetLastError(Common::Error());
      return std::make_unique<iterator>(*archive_, i);
    }
  }
  // A missing name gets the same code as the end of a listing, whereas an unusable identifier
  // gives kFileNotFound.
  SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
  return nullptr;
}

std::unique_ptr<i_dir::iterator> zip_file_impl::GetIterator() {
  // An archive whose names all leave the folder lists nothing.
  SetLastError(Common::Error());
  // With nothing to list, the result is an iterator already at its end rather than null, so
  // callers test its error before using it.
  return std::make_unique<iterator>(*archive_, SafeEntryFrom(*archive_, 0));
}

std::unique_ptr<i_dir::iterator> zip_file_impl::GetSelfIterator() {
  SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotSupported));
  return nullptr;
}

// Another directory over the same archive, such as one opened with ".", also counts as different.
int zip_file_impl::GetRelation(i_dir* other) { return other == this ? 0 : 2; }

// Tells equal from unequal only and gives no order to sort by. Identifiers of a foreign kind are
// unequal even to themselves.
int zip_file_impl::CompareIdentifiers(const file_identifier* a, const file_identifier* b) {
  const zip_identifier* first = IdentifierOf(a);
  const zip_identifier* second = IdentifierOf(b);
  return first != nullptr && second != nullptr && first->Index() == second->Index() ? 0 : 1;
}

std::unique_ptr<si_dir> CreateZipDir(std::unique_ptr<ri_file> file) {
  if (file == nullptr) return nullptr;
  Common::Error error;
  std::shared_ptr<Zip::Archive> archive = Zip::Archive::Open(std::move(file), error);
  if (archive == nullptr) return nullptr;
  return std::make_unique<zip_file_impl>(std::move(archive));
}
