#include "app/startup/process_start_up.h"

#include <functional>
#include <memory>
#include <vector>

#include "app/application/app_errors.h"
#include "app/application/orva_application.h"
#include "app/console/run_failure_line.h"
#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/i18n/resource_strings.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/temporary/temporary_dll_storage.h"
#include "platform/machine/machine_root.h"
#include "platform/system/process_subsystems.h"
#include "platform/machine/version_info.h"

namespace OrvaInstaller {
namespace {

constexpr std::uint32_t kBrokenPackageCode = 0x624E23;
constexpr std::uint32_t kCommonControlClasses = 0x37FF;
constexpr std::uint16_t kWinsockVersion = 2;

// The expression texts the assertion reports for each start-up check; log
// readers know them by these spellings.
constexpr char kGdiplusStarted[] = "(((HRESULT)(result)) >= 0)";          // GdiplusStartup answered Ok
constexpr char kOleInitialized[] = "(((HRESULT)(result)) >= 0)";          // OleInitialize not negative
constexpr char kCommonControlsInitialized[] = "bRet";                     // InitCommonControlsEx true
constexpr char kRichEditLoaded[] = "(((HRESULT)(hModule)) >= 0)";         // the rich edit library loaded

// Runs its action when the scope ends, on every path out of it; the start-up
// registers one per subsystem it starts, so teardown runs in reverse order.
class AtScopeEnd {
 public:
  explicit AtScopeEnd(std::function<void()> action) : action_(std::move(action)) {}
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;
  ~AtScopeEnd() {
    if (action_) action_();
  }

 private:
  std::function<void()> action_;
};

void HardenDllSearchPath() {
  if (!Platform::HasSetDefaultDllDirectories() ||
      !Platform::SetDefaultDllDirectories(Platform::LOAD_LIBRARY_SEARCH_SYSTEM32))
    Platform::SetDllDirectoryA("");
}

// Starts GDI+ and returns its shutdown; a failed start is reported and the
// start-up goes on without it.
std::unique_ptr<AtScopeEnd> StartGdiplus() {
  const Platform::GdiplusStartupInput input;
  std::uintptr_t token = 0;
  const int result = Platform::GdiplusStartup(&token, &input, nullptr);
  Common::CheckSafeAssert(result == 0, kGdiplusStarted, __FILE__, __LINE__);
  if (result != 0) return nullptr;
  return std::make_unique<AtScopeEnd>([token] { Platform::GdiplusShutdown(token); });
}

std::wstring MachineRoot() { return Common::Utf8ToWString(Platform::GetMachineRoot()); }

// An empty name stands for a library the platform provides itself, so only
// the named ones are carried. They go to the machine's temporary folder,
// which the failure names by its root.
std::unique_ptr<EnterpriseInstaller::TemporaryDllStorage> PrepareLibraries() {
  std::vector<std::wstring> names;
  for (const char* key : {"msvcr-name", "libcrypto-name", "libssl-name"}) {
    std::wstring name = LoadStringResourceToString(key);
    if (!name.empty()) names.push_back(std::move(name));
  }
  try {
    return std::make_unique<EnterpriseInstaller::TemporaryDllStorage>(names);
  } catch (const Common::Error& cause) {
    Common::Error error(COMMON_ERROR_LOCATION, cause.GetCode(),
                        Common::Format(Common::GetLocalizedString(Common::Msg::AppLibrariesNotPrepared), MachineRoot())
                            .c_str());
    throw error.SetCause(cause);
  }
}

// The end of a failed start-up: one line says why, as nothing can be logged
// yet (the log does not exist).
int StartUpFailed(const std::wstring& text) {
  SayRunFailure(text, static_cast<std::uint32_t>(kStartUpFailedExitCode));
  return kStartUpFailedExitCode;
}
int StartUpFailed(const Common::Error& error) {
  SayRunFailure(error, static_cast<std::uint32_t>(kStartUpFailedExitCode));
  return kStartUpFailedExitCode;
}

// The machine is opened (made, on its first use) before anything reads it,
// so an unusable root is named with its reason instead of failing unseen in
// whichever call meets it first.
bool MachineUsable(std::wstring& problem) {
  std::string reason;
  if (Platform::OpenMachine(reason) == 0) return true;
  problem = Common::Format(Common::GetLocalizedString(Common::Msg::AppMachineRootUnusable), MachineRoot(),
                           Common::Utf8ToWString(reason));
  return false;
}

}  // namespace

bool IsSafeDllSearchAvailable() {
  for (std::uint32_t minor : {0u, 1u}) {
    Platform::OSVERSIONINFOEX info;
    info.dwMajorVersion = 6;
    info.dwMinorVersion = minor;
    std::uint64_t mask = Platform::VerSetConditionMask(0, Platform::Win32::VER_MAJORVERSION, Platform::Win32::VER_EQUAL);
    mask = Platform::VerSetConditionMask(mask, Platform::Win32::VER_MINORVERSION, Platform::Win32::VER_EQUAL);
    if (Platform::VerifyVersionInfo(info, Platform::Win32::VER_MAJORVERSION | Platform::Win32::VER_MINORVERSION, mask))
      return Platform::HasSetDefaultDllDirectories();
  }
  return false;
}

std::wstring LoadStringResourceToString(const char* name) {
  const wchar_t* text = Common::FindStringResource(name);
  if (text == nullptr)
    throw Common::Error(COMMON_ERROR_LOCATION, kBrokenPackageCode,
                        Common::GetLocalizedString(Common::Msg::AppBrokenPackage));
  return text;
}

int RunInstallerProcess(const std::wstring& commandLine, DisplayOpener openDisplay) {
  if (std::wstring problem; !MachineUsable(problem)) return StartUpFailed(problem);
  // Declared first, so destroyed last: the carried libraries outlive every
  // subsystem that may have loaded them.
  std::unique_ptr<EnterpriseInstaller::TemporaryDllStorage> libraries;
  std::unique_ptr<AtScopeEnd> gdiplus;
  const bool gdiplusFirst = IsSafeDllSearchAvailable();
  if (gdiplusFirst) {
    gdiplus = StartGdiplus();
    void* family = nullptr;
    Platform::GdipCreateFontFamilyFromName(L"Segoe UI", nullptr, &family);
    Platform::GdipDeleteFontFamily(family);
  }
  HardenDllSearchPath();

  try {
    libraries = PrepareLibraries();
  } catch (const Common::Error& error) {
    return StartUpFailed(error);
  }
  if (!gdiplusFirst) gdiplus = StartGdiplus();

  Platform::WSADATA sockets;
  const bool socketsStarted = Platform::WSAStartup(kWinsockVersion, &sockets) == 0;
  const AtScopeEnd socketsCleanUp([] { Platform::WSACleanup(); });
  if (!socketsStarted || sockets.wVersion != kWinsockVersion) return kStartUpFailedExitCode;

  const std::int32_t ole = Platform::OleInitialize(nullptr);
  Common::CheckSafeAssert(ole >= 0, kOleInitialized, __FILE__, __LINE__);
  const AtScopeEnd oleCleanUp([ole] {
    if (ole >= 0) Platform::OleUninitialize();
  });

  Platform::INITCOMMONCONTROLSEX controls;
  controls.dwICC = kCommonControlClasses;
  Common::CheckSafeAssert(Platform::InitCommonControlsEx(&controls), kCommonControlsInitialized, __FILE__, __LINE__);
  StartWindowSystem();

  void* richEdit = Platform::LoadRichEditLibrary();
  Common::CheckSafeAssert(richEdit != nullptr, kRichEditLoaded, __FILE__, __LINE__);
  const AtScopeEnd richEditCleanUp([richEdit] {
    if (richEdit != nullptr) Platform::FreeRichEditLibrary(richEdit);
  });

  const std::unique_ptr<OrvaApplication> application = CreateOrvaApplication(commandLine, std::move(openDisplay));
  return static_cast<int>(application->Run());
}

}  // namespace OrvaInstaller
