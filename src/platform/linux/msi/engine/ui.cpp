/*
 * Keeps one set of user-interface and log settings for the process and serves a run from a copy of
 * them. The functions that read or change the shared set do so under one mutex; a RunMessenger
 * owns its settings, so later changes do not reach it and it needs no lock for them. Send feeds
 * the log and the handler, Verbose and PropertyDump the log alone, and all log lines pass through
 * Write, which masks them. HideProperties therefore has to come before the first line that may
 * hold a hidden value.
 */
#include "platform/linux/msi/engine/ui.h"

#include <algorithm>
#include <mutex>

#include "platform/linux/msi/engine/names.h"
#include "platform/system/hidden_value.h"
#include "platform/machine/machine_text.h"

namespace Platform::MsiEngine {
namespace {

std::mutex& SettingsLock() {
  static std::mutex* lock = new std::mutex();  // never destroyed: used until exit
  return *lock;
}

// The reference may be used only while SettingsLock is held.
UiSettings& Settings() {
  static UiSettings* settings = new UiSettings();
  return *settings;
}

// Log-only meanings of two mode bits.
bool LogsAsMessage(std::uint32_t type) {
  // The mode bits of these two message types mean property dump and verbose output in a log mode,
  // so they must not let the messages themselves into the log.
  return type != Win32::INSTALLMESSAGE_PROGRESS && type != Win32::INSTALLMESSAGE_INITIALIZE;
}

}  // namespace

UiSettings CurrentUiSettings() {
  std::lock_guard<std::mutex> hold(SettingsLock());
  return Settings();
}

INSTALLUI_HANDLER SetExternalUi(INSTALLUI_HANDLER handler, std::uint32_t filter, void* context) {
  std::lock_guard<std::mutex> hold(SettingsLock());
  UiSettings& settings = Settings();
  INSTALLUI_HANDLER previous = settings.handler;
  settings.handler = handler;
  // Without a handler no type stays selected. Only the previous handler is returned, not its
  // filter or context.
  settings.filter = handler != nullptr ? filter : 0;
  settings.context = context;
  return previous;
}

int SetInternalUi(int level) {
  std::lock_guard<std::mutex> hold(SettingsLock());
  int previous = Settings().internalLevel;
  // INSTALLUILEVEL_NOCHANGE makes the call a plain query of the level.
  if (level != Win32::INSTALLUILEVEL_NOCHANGE) Settings().internalLevel = level;
  return previous;
}

void SetLog(std::uint32_t mode, std::wstring path, std::uint32_t attributes) {
  std::lock_guard<std::mutex> hold(SettingsLock());
  UiSettings& settings = Settings();
  // An empty path turns logging off whatever the mode. The test has to precede the move of path
  // below.
  settings.logMode = path.empty() ? 0 : mode;
  settings.logPath = std::move(path);
  settings.logAttributes = attributes;
}

RunMessenger::RunMessenger(UiSettings settings) : settings_(std::move(settings)) {
  std::string host;
  // A log that is not wanted or cannot be opened leaves log_ closed; Write then does nothing and
  // the run goes on.
  if (settings_.logMode == 0 || settings_.logPath.empty() || !ToHostPath(settings_.logPath, host)) return;
  bool append = (settings_.logAttributes & Win32::INSTALLLOGATTRIBUTES_APPEND) != 0;
  log_.open(host, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (log_) Write(L"=== Logging started: " + ClockText() + L" ===");
}

RunMessenger::~RunMessenger() {
  try {
    if (log_.is_open()) Write(L"=== Logging stopped: " + ClockText() + L" ===");
  } catch (const std::exception&) {
    // Out of memory: the log ends without its last line.
  }
}

void RunMessenger::HideProperties(std::wstring hiddenProperties, std::vector<std::wstring> values) {
  hiddenProperties_ = std::move(hiddenProperties);
  // This also keeps out empty values, with which the loop in Mask would never end.
  values.erase(std::remove_if(values.begin(), values.end(),
                              [](const std::wstring& value) { return value.size() < kMinMaskedLength; }),
               values.end());
  // Longest first, so that a value inside another is not half masked.
  std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  hiddenValues_ = std::move(values);
}

int RunMessenger::Send(std::uint32_t type, const std::wstring& text) {
  // The top byte of the type picks the bit: 0x02000000 gives kind 2 and the bit 4. Kinds from 32
  // up have no bit and would make the shift undefined.
  std::uint32_t kind = type >> 24;
  if (kind < 32 && LogsAsMessage(type & 0xFF000000u) && (settings_.logMode & (1u << kind)) != 0) Write(text);
  if (settings_.handler == nullptr || kind >= 32 || (settings_.filter & (1u << kind)) == 0) return 0;
  return settings_.handler(settings_.context, type, text.c_str());
}

void RunMessenger::Verbose(const std::wstring& line) {
  if ((settings_.logMode & Win32::INSTALLLOGMODE_VERBOSE) != 0) Write(L"MSI (s) [" + ClockText() + L"]: " + line);
}

void RunMessenger::PropertyDump(const std::vector<std::pair<std::wstring, std::wstring>>& properties) {
  if ((settings_.logMode & Win32::INSTALLLOGMODE_PROPERTYDUMP) == 0) return;
  for (const auto& [name, value] : properties) {
    // Hiding by name also covers values too short for Mask.
    Write(L"Property(S): " + name + L" = " + (IsMsiHiddenProperty(hiddenProperties_, name) ? kHiddenValueW : value));
  }
}

std::wstring RunMessenger::Mask(std::wstring line) const {
  const std::wstring_view hidden = kHiddenValueW;
  for (const std::wstring& value : hiddenValues_) {
    // The search goes on behind the inserted mask: in "pw=secret1;secret1" the first hit at 3 is
    // replaced, the search resumes at 8 and finds the second at 9.
    for (std::size_t at = line.find(value); at != std::wstring::npos; at = line.find(value, at + hidden.size())) {
      line.replace(at, value.size(), hidden);
    }
  }
  return line;
}

void RunMessenger::Write(const std::wstring& line) {
  if (!log_.is_open()) return;
  log_ << Utf16UnitsToUtf8(Mask(line)) << '\n';
  if ((settings_.logAttributes & Win32::INSTALLLOGATTRIBUTES_FLUSHEACHLINE) != 0) log_.flush();
}

}  // namespace Platform::MsiEngine
