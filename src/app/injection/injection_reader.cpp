/*
 * Gets the raw block text for each source kind. The caller takes a reader from
 * GetInjectionReaderFor and a file from GetInjectionFileFor with the same kind, then passes the
 * file to ReadFrom; it owns both. Which form a program's own file has is decided only when it is
 * read.
 */
#include "app/injection/injection_reader.h"

#include <vector>

#include "app/injection/file_bytes.h"
#include "app/injection/injection_errors.h"
#include "app/injection/marker_block.h"
#include "app/injection/pe_certificate_table.h"
#include "core/registry/registry_functions.h"
#include "core/strings/text_conversion.h"
#include "files/paths/file_system_root.h"
#include "platform/files/path_system.h"
#include "platform/registry/registry.h"

namespace Injection {
namespace {

constexpr wchar_t kRegistryKey[] = L"Software\\Quorbel\\InjectedData\\Settings";
constexpr wchar_t kRegistryValue[] = L"Registration";

[[noreturn]] void Raise(Common::ErrorLocation location, std::uint32_t code) {
  throw MakeInjectionError(location, code);
}

ri_file& Required(ri_file* file) {
  if (file == nullptr) Raise(COMMON_ERROR_LOCATION, kFileReadFailed);
  return *file;
}

class WindowsInjectionReader : public InjectionReader {
 public:
  std::string ReadFrom(ri_file* file) override {
    CertificateTableInfo info;
    // Both steps are needed: AnalyzeFile finds the last certificate entry, whose length
    // ReadInjectedData uses to limit the payload.
    if (!AnalyzeFile(Required(file), info)) Raise(COMMON_ERROR_LOCATION, kAnalyzeFailed);
    std::vector<std::uint8_t> payload;
    if (!ReadInjectedData(*file, info, payload)) Raise(COMMON_ERROR_LOCATION, kDataReadFailed);
    return std::string(payload.begin(), payload.end());
  }
};

class LinuxMacInjectionReader : public InjectionReader {
 public:
  std::string ReadFrom(ri_file* file) override {
    const std::uint64_t size = FileSize(Required(file));
    // Without this check the unsigned subtraction below would wrap for a short file. A file of
    // 10000 bytes is read from position 5904.
    if (size < kMarkerBlockSize) Raise(COMMON_ERROR_LOCATION, kFileReadFailed);
    std::string block(kMarkerBlockSize, '\0');
    ReadBytesAt(*file, size - kMarkerBlockSize, block.data(), block.size());
    std::optional<std::string> text = ParseMarkerBlock(block);
    if (!text) Raise(COMMON_ERROR_LOCATION, kDataReadFailed);
    return std::move(*text);
  }
};

// The running program: a signed PE file carries its block in the
// certificate table; an ELF program has none and carries the marker form.
class ProgramInjectionReader : public InjectionReader {
 public:
  std::string ReadFrom(ri_file* file) override {
    char head[2] = {};
    // A file shorter than two bytes leaves head zeroed and goes to the marker reader, which raises
    // the read error for its size.
    if (FileSize(Required(file)) >= sizeof head) ReadBytesAt(*file, 0, head, sizeof head);
    // The content decides, not the platform. A PE file without a usable certificate table raises
    // kAnalyzeFailed; the marker form is not tried for it.
    if (head[0] == 'M' && head[1] == 'Z') return WindowsInjectionReader().ReadFrom(file);
    return LinuxMacInjectionReader().ReadFrom(file);
  }
};

class RegistryInjectionReader : public InjectionReader {
 public:
  std::string ReadFrom(ri_file*) override {
    std::wstring value;
    std::string text;
    // A set error means the read failed; the conversion is then not attempted, and both failures
    // raise the same code.
    if (Common::RegistryReadValue(Platform::HKEY_LOCAL_MACHINE, kRegistryKey, kRegistryValue, value).IsSet() ||
        !Common::WideToUtf8(text, value.data(), static_cast<std::ptrdiff_t>(value.size()))) {
      Raise(COMMON_ERROR_LOCATION, kDataReadFailed);
    }
    return text;
  }
};

std::wstring ProgramPath() {
  std::vector<wchar_t> buffer(32768);
  const std::uint32_t length =
      Platform::GetModuleFileNameW(nullptr, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  // GetModuleFileNameW cuts a path that does not fit and returns the buffer size, so a length that
  // reaches it counts as failure.
  if (length == 0 || length >= buffer.size()) Raise(COMMON_ERROR_LOCATION, kFileReadFailed);
  return std::wstring(buffer.data(), length);
}

}  // namespace

std::unique_ptr<InjectionReader> GetInjectionReaderFor(int kind) {
  switch (kind) {
    case 0: return std::make_unique<ProgramInjectionReader>();
    case 1:
    case 2: return std::make_unique<LinuxMacInjectionReader>();
    case 3: return std::make_unique<RegistryInjectionReader>();
    default: Raise(COMMON_ERROR_LOCATION, kInternalError);
  }
}

std::unique_ptr<ri_file> GetInjectionFileFor(int kind, const std::optional<std::string>& path) {
  std::wstring target;
  switch (kind) {
    case 0: target = ProgramPath(); break;
    case 1:
    case 2:
      if (!path || !Common::Utf8ToWide(target, path->c_str(), static_cast<std::ptrdiff_t>(path->size()))) {
        Raise(COMMON_ERROR_LOCATION, kFileReadFailed);
      }
      break;
    case 3: return nullptr;
    default: Raise(COMMON_ERROR_LOCATION, kInternalError);
  }
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  if (root == nullptr) Raise(COMMON_ERROR_LOCATION, kFileReadFailed);
  std::unique_ptr<ri_file> file(root->OpenI(target.c_str(), true));
  if (file == nullptr) {
    Common::Error error = MakeInjectionError(COMMON_ERROR_LOCATION, kFileReadFailed);
    // With no file object to ask, the cause comes from the root.
    throw error.SetCause(root->TakeLastError());
  }
  return file;
}

}  // namespace Injection
