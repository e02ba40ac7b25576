/*
 * Supplies the defaults a directory falls back on when its kind does not override an operation.
 * Most record "not supported" and give a neutral result; the others answer through the directory's
 * own OpenDir or CreateIO.
 */
#include "core/fileobj/file_object_dir.h"

#include "core/fileobj/file_object_errors.h"

namespace {

// The "not supported" defaults of directories always replace the pending error.
void RecordNotSupported(file_object& object, Common::ErrorLocation location) {
  object.SetLastError(FileError::Make(location, FileError::kNotSupported));
}

}  // namespace

// Records no error, so callers must test the pointer to learn that there is no writable form.
rio_dir* i_dir::OpenWritable() { return nullptr; }

i_dir* i_dir::OpenSpecialDir(std::uint32_t /*id*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
  return nullptr;
}

std::wstring i_dir::GetSystemPath() { return {}; }

std::uint32_t i_dir::GetType() { return FileType::kOtherDrive; }

void i_dir::GetDriveSize(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) {
  // The outputs are cleared before the error is recorded, so they hold defined values even if the
  // caller ignores it.
  total = free = available = 0;
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}

void i_dir::GetVolumeLabel(wchar_t* buffer, std::uint32_t size) {
  if (buffer != nullptr && size != 0) buffer[0] = L'\0';
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}

void i_dir::EnableNotification(notify_sink* /*sink*/) { RecordNotSupported(*this, COMMON_ERROR_LOCATION); }

std::pair<std::unique_ptr<i_dir>, std::unique_ptr<file_identifier>> i_dir::ResolveSymLinks(
    const file_identifier* identifier, bool /*flag*/) {
  // "." re-opens this directory through the virtual OpenDir, so the result is of the actual kind.
  // The unique_ptr takes ownership of the raw pointer.
  std::unique_ptr<i_dir> self(OpenDir(L"."));
  // A null identifier asks about the directory itself, so a null second part is then no failure.
  // If re-opening failed, both parts are null.
  if (!self || identifier == nullptr) return {std::move(self), nullptr};
  std::unique_ptr<file_identifier> clone = identifier->Clone();
  if (!clone) {
    SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
    // Both parts come back null; the re-opened directory is deleted on the way out.
    return {};
  }
  return {std::move(self), std::move(clone)};
}

// Differs from the i_dir default only in its return type, so that callers holding a si_dir get a
// si_dir; the later overrides narrow it further.
si_dir* si_dir::OpenSpecialDir(std::uint32_t /*id*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
  return nullptr;
}

ri_dir* ri_dir::OpenSpecialDir(std::uint32_t /*id*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
  return nullptr;
}

void o_dir::CreateHardLink(const wchar_t* /*link*/, const wchar_t* /*existing*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}

void o_dir::CreateSymLink(const wchar_t* /*link*/, const wchar_t* /*target*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}

void o_dir::SetAccessRights(const wchar_t* /*name*/, access_rights* /*rights*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}

void o_dir::SetDOSAttributes(const wchar_t* /*name*/, std::uint32_t /*attributes*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
}

// Yields a second object on the same directory, with its own pending error, not this one.
rio_dir* rio_dir::OpenWritable() { return OpenDir(L"."); }

rio_dir* rio_dir::OpenSpecialDir(std::uint32_t /*id*/) {
  RecordNotSupported(*this, COMMON_ERROR_LOCATION);
  return nullptr;
}

ro_file* rio_dir::CreateO(const wchar_t* name, bool shared, access_rights* rights) {
  // A rio_file is also a ro_file, so the pointer converts implicitly and a null stays null.
  return CreateIO(name, shared, rights);
}
