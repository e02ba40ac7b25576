// Splits outside text (UTF-8) as a command line in both modes. Arguments
// split in Windows mode must join and split back to themselves.

#include "core/error/error.h"
#include "core/strings/command_line_quoting.h"
#include "core/strings/command_line_tokenizer.h"
#include "platform/machine/machine_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool Split(const std::wstring& text, int mode, std::vector<std::wstring>& arguments) {
  try {
    arguments = Common::SplitCommandLine(text, mode);
    return true;
  } catch (const Common::Error&) {
    return false;  // unterminated quote or trailing escape
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::wstring text = Platform::Utf8ToUtf16Units(std::string_view(reinterpret_cast<const char*>(data), size));
  // Command lines are C strings: they end at the first zero.
  text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
  std::vector<std::wstring> shell;
  (void)Split(text, Common::kCommandLineShellMode, shell);
  std::vector<std::wstring> arguments;
  if (!Split(text, Common::kCommandLineWindowsMode, arguments)) return 0;
  std::vector<std::wstring> again;
  if (!Split(Common::JoinCommandLine(arguments), Common::kCommandLineWindowsMode, again) || again != arguments)
    std::abort();
  return 0;
}
