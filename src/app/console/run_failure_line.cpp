#include "app/console/run_failure_line.h"

#include <cstdio>
#include <cwctype>

#include "app/log/log_directory.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "platform/files/drive_map.h"

namespace OrvaInstaller {
namespace {

std::wstring OneLine(std::wstring text) {
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n' || c == L'\t') c = L' ';
  }
  return text;
}

std::wstring HostForm(const std::wstring& path) {
  std::string host;
  return Platform::WindowsPathToHost(path, host) ? Common::Utf8ToWString(host) : path;
}

// The path a file layer's error carries beside its text, which says "the
// file" without saying which; empty for other errors.
std::wstring PathOf(const Common::Error& node) {
  const Common::ErrorNode* own = node.GetNode();
  const wchar_t* path = own->type->GetTextParamW(own, "path");
  return path != nullptr && *path != 0 ? HostForm(path) : std::wstring();
}

// The chain's texts, first to last, each ended as a sentence (system texts
// come without the full stop) and naming its path, so a failure and its
// causes read as one.
std::wstring ChainText(const Common::Error& error) {
  std::wstring text;
  for (Common::Error node = error; !node.IsEmpty(); node = node.GetCause()) {
    std::wstring own = node.GetText();
    while (!own.empty() && std::iswspace(own.back())) own.pop_back();
    if (own.empty()) continue;
    if (const std::wstring path = PathOf(node); !path.empty() && own.find(path) == std::wstring::npos) {
      if (own.back() == L'.') own.pop_back();
      own += L": '" + path + L"'";
    }
    if (own.back() != L'.') own += L'.';
    if (!text.empty()) text += L' ';
    text += own;
  }
  return text;
}

// Written as the log writes codes, so the line leads to the log's entry.
std::wstring HexCode(std::uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", code);
  return Common::Utf8ToWString(text);
}

std::wstring RunFailureLine(const std::wstring& text, std::uint32_t code) {
  const std::wstring status = std::to_wstring(code & 0xFF);
  const std::wstring folder = GetLogDirectory();
  if (folder.empty())
    return OneLine(Common::Format(Common::GetLocalizedString(Common::Msg::AppRunFailedWithoutLog), text,
                                  HexCode(code), status));
  return OneLine(Common::Format(Common::GetLocalizedString(Common::Msg::AppRunFailed), text, HexCode(code), status,
                                HostForm(folder)));
}

}  // namespace

void SayRunFailure(const std::wstring& text, std::uint32_t code) {
  const std::string line = "orva-setup: " + Common::WideToUtf8String(RunFailureLine(text, code)) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void SayRunFailure(const Common::Error& error) { SayRunFailure(error, error.GetCode()); }

void SayRunFailure(const Common::Error& error, std::uint32_t code) { SayRunFailure(ChainText(error), code); }

}  // namespace OrvaInstaller
