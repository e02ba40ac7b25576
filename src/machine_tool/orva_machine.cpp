// orva-machine: makes emulated machines from a profile and reads and writes
// their stores in the manner of Windows' `reg` command.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "machine_tool/cert_command.h"
#include "machine_tool/products_command.h"
#include "machine_tool/reg_command.h"
#include "machine_tool/tool_io.h"
#include "platform/machine/machine_profile.h"
#include "platform/machine/machine_root.h"
#include "platform/machine/machine_text.h"
#include "platform/machine/reboot.h"

namespace {

using MachineTool::Print;
using MachineTool::PrintError;

constexpr wchar_t kUsage[] =
    L"Usage: orva-machine [--root FOLDER] COMMAND ...\n"
    L"  init [PROFILE]        make a machine (default profile: \"default\")\n"
    L"  profiles              list the profiles\n"
    L"  reg query|add|delete|export|import ...\n"
    L"                        as Windows' reg command, e.g.\n"
    L"                        reg add \"HKLM\\SOFTWARE\\X\" /v Name /t REG_SZ /d text /f\n"
    L"                        reg query \"HKLM\\SOFTWARE\\X\" [/v Name | /ve] [/s] [/reg:32 | /reg:64]\n"
    L"  certutil -addstore STORE FILE\n"
    L"                        add a certificate (DER or PEM) to a machine store, e.g. ROOT\n"
    L"  products              list the installed products and their features\n"
    L"  reboots               list the recorded restart requests\n"
    L"  lock on|off           mark the machine locked or unlocked\n"
    L"The machine is FOLDER, else $ORVA_MACHINE_ROOT, else the user's default machine.\n";

std::wstring Wide(const std::string& text) { return Platform::Utf8ToUtf16Units(text); }

// Takes at most one argument, the profile name, and falls back to the default profile. It must run
// after main has put --root into the environment.
int Init(const std::vector<std::string>& args) {
  if (args.size() > 1) {
    PrintError(kUsage);
    return 1;
  }
  const std::string profile = args.empty() ? Platform::kDefaultMachineProfile : args[0];
  const std::string root = Platform::GetMachineRoot();
  const std::uint32_t rc = Platform::CreateMachine(root, profile);
  if (rc == 0) {
    Print(L"Made the machine " + Wide(root) + L" from the profile " + Wide(profile) + L".\n");
    return 0;
  }
  // The codes 183 and 87 have messages of their own; every other non-zero code gets the general
  // one.
  if (rc == 183) PrintError(L"ERROR: " + Wide(root) + L" already holds a machine.\n");
  else if (rc == 87) PrintError(L"ERROR: Unknown profile " + Wide(profile) + L" (see orva-machine profiles).\n");
  else PrintError(L"ERROR: Cannot make the machine " + Wide(root) + L".\n");
  return 1;
}

int Profiles() {
  for (const auto* profile : Platform::MachineProfiles())
    Print(Wide(std::string(profile->name)) + L"\t" + Wide(std::string(profile->description)) + L"\n");
  return 0;
}

int Reboots() {
  for (const auto& request : Platform::GetRebootRequests()) {
    // timeMs counts milliseconds and time_t seconds; the division drops the fraction, so
    // 1700000000999 becomes 1700000000.
    const std::time_t seconds = static_cast<std::time_t>(request.timeMs / 1000);
    // A stamp such as 2024-01-02T03:04:05Z takes 20 characters and a terminator, so 32 leaves
    // room.
    char stamp[32];
    std::tm utc{};
    // gmtime_r yields UTC, which the Z in the format promises; local time would make the stamp
    // wrong.
    gmtime_r(&seconds, &utc);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    Print(Wide(stamp) + L" " + Wide(request.function) + L" force=" + (request.force ? L"yes" : L"no") +
          L" reboot=" + (request.reboot ? L"yes" : L"no") + L" result=" + std::to_wstring(request.result) +
          L" message=\"" + request.message + L"\"\n");
  }
  return 0;
}

// Accepts exactly one word, "on" or "off" in lower case; other input gives the usage text and exit
// code 1 before the machine is touched.
int Lock(const std::vector<std::string>& args) {
  if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
    PrintError(kUsage);
    return 1;
  }
  if (!Platform::SetMachineLocked(args[0] == "on")) {
    PrintError(L"ERROR: Cannot write the machine.\n");
    return 1;
  }
  return 0;
}

}  // namespace

// Strips a leading --root FOLDER, then passes the arguments after the command name to its handler,
// whose result becomes the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // --root counts only as the first argument and with a folder after it; a lone --root falls
  // through the command tests and ends in the usage error.
  if (args.size() >= 2 && args[0] == "--root") {
    ::setenv("ORVA_MACHINE_ROOT", args[1].c_str(), 1);
    // setenv has copied the folder, so both arguments can go, which moves the command to args[0].
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty() || args[0] == "--help" || args[0] == "/?") {
    Print(kUsage);
    // A call without a command prints the same text as a request for help but counts as an error.
    return args.empty() ? 1 : 0;
  }
  const std::string command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "init") return Init(rest);
  if (command == "profiles") return Profiles();
  if (command == "reboots") return Reboots();
  if (command == "lock") return Lock(rest);
  // Extra words after "products" skip this branch and reach the usage error at the end.
  if (command == "products" && rest.empty()) return MachineTool::RunProductsCommand();
  if (command == "certutil") return MachineTool::RunCertCommand(rest);
  if (command == "reg") {
    // The reg handler works on wide strings, so its arguments are converted here; certutil takes
    // them in UTF-8.
    std::vector<std::wstring> wide;
    for (const auto& arg : rest) wide.push_back(Wide(arg));
    return MachineTool::RunRegCommand(wide);
  }
  PrintError(kUsage);
  return 1;
}
