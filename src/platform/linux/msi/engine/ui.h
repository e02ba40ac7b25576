#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/msi/msi_install.h"

// The process-wide user-interface settings of the installer (external
// handler, internal level, verbose log) and the messenger of one run, which
// sends each message to the handler and to the log.
namespace Platform::MsiEngine {

struct UiSettings {
  INSTALLUI_HANDLER handler = nullptr;
  std::uint32_t filter = 0;
  void* context = nullptr;
  int internalLevel = Win32::INSTALLUILEVEL_DEFAULT;
  std::uint32_t logMode = 0;
  std::wstring logPath;
  std::uint32_t logAttributes = 0;
};

UiSettings CurrentUiSettings();
INSTALLUI_HANDLER SetExternalUi(INSTALLUI_HANDLER handler, std::uint32_t filter, void* context);
int SetInternalUi(int level);
void SetLog(std::uint32_t mode, std::wstring path, std::uint32_t attributes);

class RunMessenger {
 public:
  explicit RunMessenger(UiSettings settings);
  RunMessenger(const RunMessenger&) = delete;
  RunMessenger& operator=(const RunMessenger&) = delete;
  ~RunMessenger();

  // Hidden properties (an MsiHiddenProperties list): the dump writes their
  // values as "*****", and any other line has their values (of
  // kMinMaskedLength characters or more) replaced by it.
  void HideProperties(std::wstring hiddenProperties, std::vector<std::wstring> values);
  // The handler's answer (0 when no handler takes the type).
  int Send(std::uint32_t type, const std::wstring& text);
  // A line of the verbose log.
  void Verbose(const std::wstring& line);
  void PropertyDump(const std::vector<std::pair<std::wstring, std::wstring>>& properties);

 private:
  void Write(const std::wstring& line);
  std::wstring Mask(std::wstring line) const;

  UiSettings settings_;
  std::ofstream log_;
  std::wstring hiddenProperties_;
  std::vector<std::wstring> hiddenValues_;
};

// Shorter values would mask ordinary words of the log.
inline constexpr std::size_t kMinMaskedLength = 4;

}  // namespace Platform::MsiEngine
