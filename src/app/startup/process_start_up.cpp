#include "app/startup/process_start_up.h"

#include <functional>
#include <memory>
#include <vector>

#include "app/application/orva_application.h"
#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/i18n/resource_strings.h"
#include "installer/domain/temporary/temporary_dll_storage.h"
#include "platform/system/process_subsystems.h"
#include "platform/machine/version_info.h"

namespace OrvaInstaller {
namespace {

constexpr std::uint32_t kBrokenPackageCode = 0x624E23;
constexpr std::uint32_t kCommonControlClasses = 0x37FF;
constexpr std::uint16_t kWinsockVersion = 2;

void HardenDllSearchPath() {
  if (!Platform::HasSetDefaultDllDirectories() ||
      !Platform::SetDefaultDllDirectories(Platform::LOAD_LIBRARY_SEARCH_SYSTEM32))
    Platform::SetDllDirectoryA("");
}

void StartGdiplus(std::uintptr_t& token) {
  const Platform::GdiplusStartupInput input;
  const int result = Platform::GdiplusStartup(&token, &input, nullptr);
  Common::CheckSafeAssert(result == 0, "(((HRESULT)(result)) >= 0)", __FILE__, __LINE__);
}

// An empty name stands for a library the platform provides itself, so only
// the named ones are carried.
std::unique_ptr<EnterpriseInstaller::TemporaryDllStorage> PrepareLibraries() {
  std::vector<std::wstring> names;
  for (const char* key : {"msvcr-name", "libcrypto-name", "libssl-name"}) {
    std::wstring name = LoadStringResourceToString(key);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return std::make_unique<EnterpriseInstaller::TemporaryDllStorage>(names);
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

int RunInstallerProcess(const std::wstring& commandLine) {
  std::uintptr_t gdiplusToken = 0;
  const bool gdiplusFirst = IsSafeDllSearchAvailable();
  if (gdiplusFirst) {
    StartGdiplus(gdiplusToken);
    void* family = nullptr;
    Platform::GdipCreateFontFamilyFromName(L"Segoe UI", nullptr, &family);
    Platform::GdipDeleteFontFamily(family);
  }
  HardenDllSearchPath();

  // Nothing is logged here: the log does not exist yet.
  std::unique_ptr<EnterpriseInstaller::TemporaryDllStorage> libraries;
  try {
    libraries = PrepareLibraries();
  } catch (const Common::Error&) {
    return -1;
  }
  if (!gdiplusFirst) StartGdiplus(gdiplusToken);

  Platform::WSADATA sockets;
  if (Platform::WSAStartup(kWinsockVersion, &sockets) != 0 || sockets.wVersion != kWinsockVersion) {
    Platform::WSACleanup();
    return -1;
  }

  std::vector<std::function<void()>> cleanUp;
  cleanUp.push_back([gdiplusToken] { Platform::GdiplusShutdown(gdiplusToken); });
  const std::int32_t ole = Platform::OleInitialize(nullptr);
  Common::CheckSafeAssert(ole >= 0, "(((HRESULT)(result)) >= 0)", __FILE__, __LINE__);
  cleanUp.push_back([] { Platform::OleUninitialize(); });
  Platform::INITCOMMONCONTROLSEX controls;
  controls.dwICC = kCommonControlClasses;
  const bool bRet = Platform::InitCommonControlsEx(&controls);
  Common::CheckSafeAssert(bRet, "bRet", __FILE__, __LINE__);
  void* richEdit = Platform::LoadRichEditLibrary();
  Common::CheckSafeAssert(richEdit != nullptr, "(((HRESULT)(hModule)) >= 0)", __FILE__, __LINE__);
  cleanUp.push_back([richEdit] { Platform::FreeRichEditLibrary(richEdit); });

  int exitCode = 0;
  {
    std::unique_ptr<OrvaApplication> application = CreateOrvaApplication(commandLine);
    exitCode = static_cast<int>(application->Run());
  }
  for (auto action = cleanUp.rbegin(); action != cleanUp.rend(); ++action) (*action)();
  libraries.reset();
  return exitCode;
}

}  // namespace OrvaInstaller
