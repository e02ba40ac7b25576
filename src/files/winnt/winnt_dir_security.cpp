/*
 * Carries file security as four separate descriptors, one for each kind of information: they are
 * read from a path, packed into one block, unpacked again and written to a path. An empty
 * descriptor stands for a part that is absent or could not be read, and writing skips it. The
 * block names no kinds, so packing and unpacking both depend on the order that the constructor
 * sets.
 */
#include "files/winnt/winnt_dir_security.h"

#include "files/zip/zip_format.h"
#include "platform/files/file_security.h"

namespace {

namespace Win32 = Platform::Win32;

constexpr std::size_t kLengthSize = 4;

}  // namespace

security_set::security_set() {
  const std::uint32_t order[] = {Win32::DACL_SECURITY_INFORMATION, Win32::GROUP_SECURITY_INFORMATION,
                                 Win32::OWNER_SECURITY_INFORMATION, Win32::SACL_SECURITY_INFORMATION};
  for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].information = order[i];
}

// The first call passes no buffer and is expected to fail, yielding the size; another outcome
// gives an empty result.
std::vector<std::uint8_t> ReadFileSecurity(const wchar_t* path, std::uint32_t information) {
  std::uint32_t size = 0;
  if (Platform::GetFileSecurityW(path, information, nullptr, 0, &size) ||
      Platform::GetLastError() != Win32::ERROR_INSUFFICIENT_BUFFER) {
    return {};
  }
  std::vector<std::uint8_t> buffer(size);
  if (!Platform::GetFileSecurityW(path, information, buffer.data(), size, &size)) return {};
  buffer.resize(size);
  return buffer;
}

void security_set::ReadFrom(const wchar_t* path) {
  for (security_entry& entry : entries_) entry.descriptor = ReadFileSecurity(path, entry.information);
}

std::vector<std::uint8_t> security_set::Serialize() const {
  std::vector<std::uint8_t> block;
  for (const security_entry& entry : entries_) {
    const auto length = static_cast<std::uint32_t>(entry.descriptor.size());
    for (std::size_t i = 0; i < kLengthSize; ++i) block.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    block.insert(block.end(), entry.descriptor.begin(), entry.descriptor.end());
  }
  return block;
}

// The parts go to a local array first, so a block cut short returns false and leaves the entries
// as they were. The position never passes size, so the subtractions cannot wrap. Four empty parts
// take 16 bytes.
bool security_set::Deserialize(const std::uint8_t* block, std::size_t size) {
  std::array<std::vector<std::uint8_t>, 4> parts;
  std::size_t at = 0;
  for (std::vector<std::uint8_t>& part : parts) {
    if (block == nullptr || size - at < kLengthSize) return false;
    const std::size_t length = Zip::ReadU32(block + at);
    at += kLengthSize;
    if (size - at < length) return false;
    part.assign(block + at, block + at + length);
    at += length;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].descriptor = std::move(parts[i]);
  return true;
}

bool security_set::ApplyTo(const wchar_t* path) const {
  bool applied = true;
  std::uint32_t firstError = 0;
  for (const security_entry& entry : entries_) {
    if (entry.descriptor.empty()) continue;
    if (!Platform::SetFileSecurityW(path, entry.information, entry.descriptor.data(),
                                    static_cast<std::uint32_t>(entry.descriptor.size())) &&
        applied) {
      applied = false;
      firstError = Platform::GetLastError();
    }
  }
  // Later writes may have replaced the thread's error, so the first one is put back for the
  // caller's message.
  if (!applied) Platform::SetLastError(firstError);
  return applied;
}
