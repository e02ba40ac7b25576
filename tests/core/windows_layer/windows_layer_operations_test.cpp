/*
 * Calls the operations of the LayerNT object with Windows-style arguments and checks that they
 * reach the platform code beneath. The first three tests do real work on files, the registry, a
 * process, locale data and the environment, and read the results back through the layer or the
 * platform. The last test walks a table of operations that have nothing behind them and checks
 * both the failing return value and the last error. The fixture gives each test the shared layer
 * and a TestMachine of its own.
 */
#include "core/windows_layer/windows_layer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/process/debug_output.h"
#include "platform/files/drive_map.h"
#include "platform/files/file_handle.h"
#include "platform/files/file_io.h"
#include "platform/process/process.h"
#include "platform/shell/shell.h"
#include "support/machine_fixture.h"

using namespace Windows;
namespace Win32 = Platform::Win32;

namespace {

// The Windows error for a function that could not be found by name. The table below keeps it apart
// from ERROR_CALL_NOT_IMPLEMENTED.
constexpr DWORD kProcNotFound = 127;

class WindowsLayerOperations : public ::testing::Test {
 protected:
  LayerNT& layer = *GetLayerNT();
  TestMachine machine;
};

// The steps form a chain: each works on what the one before left behind, so their order matters.
// The file goes from a.txt to b.txt to c.txt and is deleted before its folder, since only an empty
// folder can be removed.
TEST_F(WindowsLayerOperations, FilesAndFoldersForwardToThePlatform) {
  ASSERT_TRUE(layer.CreateDirectoryW(L"C:\\layer", nullptr));
  // Tests the one bit only, because other attributes may be set beside it.
  EXPECT_NE(layer.GetFileAttributesW(L"C:\\layer") & Win32::FILE_ATTRIBUTE_DIRECTORY, 0u);
  const HANDLE file = layer.CreateFileW(L"C:\\layer\\a.txt", Win32::GENERIC_WRITE, 0, nullptr, Win32::CREATE_ALWAYS,
                                        0, nullptr);
  ASSERT_NE(file, nullptr);
  // The file was opened with share mode 0, which on Windows keeps others from opening it, so the
  // handle is closed before the file is changed and moved.
  Platform::CloseHandle(file);
  ASSERT_TRUE(layer.SetFileAttributesW(L"C:\\layer\\a.txt", Win32::FILE_ATTRIBUTE_HIDDEN));
  EXPECT_NE(layer.GetFileAttributesW(L"C:\\layer\\a.txt") & Win32::FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_TRUE(layer.MoveFileW(L"C:\\layer\\a.txt", L"C:\\layer\\b.txt"));
  EXPECT_TRUE(layer.MoveFileExW(L"C:\\layer\\b.txt", L"C:\\layer\\c.txt", 0));
  EXPECT_TRUE(layer.DeleteFileW(L"C:\\layer\\c.txt"));
  EXPECT_TRUE(layer.RemoveDirectoryW(L"C:\\layer"));
  // A path that no longer exists is reported by this value and not by 0.
  EXPECT_EQ(layer.GetFileAttributesW(L"C:\\layer"), Win32::INVALID_FILE_ATTRIBUTES);

  wchar_t buffer[600];
  const DWORD length = layer.GetCurrentDirectoryW(600, buffer);
  ASSERT_GT(length, 0u);
  // Sets the folder that was just read, so the call is exercised without moving the process
  // elsewhere for later tests.
  EXPECT_TRUE(layer.SetCurrentDirectoryW(buffer));
  EXPECT_GT(layer.GetTempPathW(600, buffer), 0u);
  // Takes the buffer first and the size second, the reverse of GetTempPathW above.
  EXPECT_GT(layer.GetSystemDirectoryW(buffer, 600), 0u);
  EXPECT_EQ(std::wstring(buffer).substr(0, 3), L"C:\\");
  // A null module stands for the running program itself.
  EXPECT_GT(layer.GetModuleFileNameW(nullptr, buffer, 600), 0u);
  EXPECT_EQ(layer.GetDriveTypeW(L"C:\\"), Win32::DRIVE_FIXED);
}

// Writes, reads, lists and deletes one value, then lists the key through its parent and deletes
// it. The expected 0 is the registry functions' success code; they return their error directly.
TEST_F(WindowsLayerOperations, RegistryValuesForwardToThePlatform) {
  HKEY key = nullptr;
  ASSERT_EQ(layer.RegCreateKeyExW(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Layer\\Values", 0, nullptr, 0,
                                  Win32::KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0u);
  const std::uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(layer.RegSetValueExW(key, L"v", 0, Win32::REG_BINARY, data, 4), 0u);
  // Goes in as the room in bytes and comes out as the bytes stored, so it has to match the buffer
  // before the call.
  DWORD type = 0, size = 4;
  std::uint8_t read[4] = {};
  EXPECT_EQ(layer.RegQueryValueExW(key, L"v", nullptr, &type, read, &size), 0u);
  // The last byte shows that all four were copied, since the buffer started as zeros.
  EXPECT_EQ(read[3], 4);
  wchar_t name[32];
  // Counts characters, not bytes: the room going in, the length of the name coming out.
  DWORD nameLength = 32;
  EXPECT_EQ(layer.RegEnumValueW(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(std::wstring(name), L"v");
  EXPECT_EQ(layer.RegDeleteValueW(key, L"v"), 0u);
  Platform::RegCloseKey(key);
  HKEY parent = nullptr;
  ASSERT_EQ(layer.RegOpenKeyExW(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Layer", 0, Win32::KEY_READ, &parent), 0u);
  // The earlier listing left the length of "v" here, which is 1. Without the reset "Values" would
  // not fit.
  nameLength = 32;
  EXPECT_EQ(layer.RegEnumKeyExW(parent, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr), 0u);
  // Listing gives the name relative to the parent, not the full path.
  EXPECT_EQ(std::wstring(name), L"Values");
  Platform::RegCloseKey(parent);
  // Removes only the last key of the path; its parent SOFTWARE\Layer stays.
  EXPECT_EQ(layer.RegDeleteKeyW(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Layer\\Values"), 0u);
}

TEST_F(WindowsLayerOperations, SystemLocaleAndEnvironmentForwardToThePlatform) {
  wchar_t buffer[600];
  // Code 5 is the system's access-denied error. Inserts are ignored because no arguments are
  // passed to fill them.
  EXPECT_GT(layer.FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 5, 0, buffer,
                                 600, nullptr),
            0u);
  // Searches for the words and does not compare the whole text, since system messages can carry
  // punctuation and a line break at the end.
  EXPECT_NE(std::wstring(buffer).find(L"Access is denied"), std::wstring::npos);

  std::string debugged;
  // The sink is a plain function pointer, so the lambda cannot capture; the string travels as the
  // context pointer instead.
  const auto previous = Platform::SetDebugOutputSink(
      [](const char* text, void* context) noexcept { *static_cast<std::string*>(context) += text; }, &debugged);
  layer.OutputDebugStringW(L"to the debugger");
  // Restored while the string still exists, since the sink would otherwise keep a pointer to a
  // local variable.
  Platform::SetDebugOutputSink(previous.sink, previous.context);
  // The wide text given to the layer arrives at the sink as narrow characters.
  EXPECT_EQ(debugged, "to the debugger");

  // A module that cannot be found gives a null handle from both forms of the call.
  EXPECT_EQ(layer.LoadLibraryW(L"no-such-module-anywhere.so"), nullptr);
  EXPECT_EQ(layer.LoadLibraryExW(L"no-such-module-anywhere.so", nullptr, 0), nullptr);

  // A writable array, because CreateProcessW is allowed to change the command line it is given.
  // The program named true does nothing but exit with 0.
  wchar_t commandLine[] = L"true";
  STARTUPINFOW startup;
  // Fills the structure that is then passed on to CreateProcessW, so the child starts with this
  // process's own settings.
  layer.GetStartupInfoW(&startup);
  EXPECT_EQ(startup.cb, sizeof(STARTUPINFOW));
  PROCESS_INFORMATION process;
  ASSERT_TRUE(layer.CreateProcessW(nullptr, commandLine, nullptr, nullptr, 0, 0, nullptr, nullptr, &startup, &process));
  // The exit code is final only once the process has ended, so the wait comes before it is read.
  EXPECT_EQ(Platform::WaitForSingleObject(process.hProcess, Win32::INFINITE), Win32::WAIT_OBJECT_0);
  // Starts at 1 so that the 0 checked below must have come from the call.
  std::uint32_t exitCode = 1;
  EXPECT_TRUE(Platform::GetExitCodeProcess(process.hProcess, exitCode));
  EXPECT_EQ(exitCode, 0u);
  Platform::CloseHandle(process.hProcess);

  DWORD size = 600;
  EXPECT_TRUE(layer.GetUserNameW(buffer, &size));
  // The size that comes back counts the terminator, hence the one added to the text length.
  EXPECT_EQ(size, std::wstring(buffer).size() + 1);
  // The call before replaced the size with the length of the user name, so the full room is given
  // again.
  size = 600;
  EXPECT_TRUE(layer.GetComputerNameW(buffer, &size));

  EXPECT_GT(layer.GetLocaleInfoW(Platform::kLocaleEnUs, Platform::LOCALE_STIME, buffer, 600), 0);
  EXPECT_EQ(std::wstring(buffer), L":");
  // Only the fields that the two patterns use are filled in; seconds and weekday play no part.
  SYSTEMTIME time;
  time.wYear = 2024;
  time.wMonth = 3;
  time.wDay = 7;
  time.wHour = 13;
  time.wMinute = 5;
  // The quoted colon is copied as it stands, and mm pads the 5 to two digits, giving "13:05".
  EXPECT_GT(layer.GetTimeFormatW(Platform::kLocaleEnUs, 0, &time, L"HH':'mm", buffer, 600), 0);
  EXPECT_EQ(std::wstring(buffer), L"13:05");
  // MM and dd pad as well, so month 3 and day 7 come out as "03" and "07".
  EXPECT_GT(layer.GetDateFormatW(Platform::kLocaleEnUs, 0, &time, L"yyyy-MM-dd", buffer, 600), 0);
  EXPECT_EQ(std::wstring(buffer), L"2024-03-07");

  EXPECT_TRUE(layer.SetEnvironmentVariableW(L"ORVA_LAYER_TEST", L"value"));
  // On success the count leaves out the terminator: "value" gives 5.
  EXPECT_EQ(layer.GetEnvironmentVariableW(L"ORVA_LAYER_TEST", buffer, 600), 5u);
  // A null value removes the variable, so nothing is left in the environment of the test process.
  EXPECT_TRUE(layer.SetEnvironmentVariableW(L"ORVA_LAYER_TEST", nullptr));
  EXPECT_GT(layer.ExpandEnvironmentStringsW(L"%SystemRoot%", buffer, 600), 0u);

  // Made directly in the host folder that stands for drive C, so that the shell has a real item to
  // find under C:\listed.
  std::filesystem::create_directories(Platform::GetDriveFolder(L'C') + "/listed");
  Platform::ItemIdList list;
  ASSERT_FALSE(Platform::Failed(Platform::SHGetDesktopFolder()->ParseDisplayName(L"C:\\listed", list)));
  // Takes the list that the desktop folder made from the path and turns it back; the same path has
  // to come out.
  ASSERT_TRUE(layer.SHGetPathFromIDListW(list.data(), buffer));
  EXPECT_EQ(std::wstring(buffer), L"C:\\listed");
}

// Without a window system, and for what the platform does not have, the
// operation fails as the system says of a function it does not provide.
TEST_F(WindowsLayerOperations, OperationsWithoutAFacilityAnswerTheirFailure) {
  struct Case {
    const char* name;
    // Returns true when the operation gave its own failing answer, which may be 0, false, a null
    // pointer or, for the VkKeyScan pair, -1.
    std::function<bool()> failed;
    // The last error expected afterwards: the window, menu, dialog and similar calls report a call
    // that is not implemented, while the version, credential and process-listing ones report a
    // function that was not found.
    DWORD error;
  };
  wchar_t text[64] = {};
  // The lambdas only store the calls; nothing runs until the loop below. CredFree returns nothing,
  // so its row always answers true and only the last error is judged.
  const Case cases[] = {
      {"RegisterClassExW", [&] { return layer.RegisterClassExW(nullptr) == 0; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"DefWindowProcW", [&] { return layer.DefWindowProcW(nullptr, 0, 0, 0) == 0; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"GetWindowLongW", [&] { return layer.GetWindowLongW(nullptr, 0) == 0; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"SetWindowLongW", [&] { return layer.SetWindowLongW(nullptr, 0, 1) == 0; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"SendMessageW", [&] { return layer.SendMessageW(nullptr, 0, 0, 0) == 0; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"SendNotifyMessageW", [&] { return !layer.SendNotifyMessageW(nullptr, 0, 0, 0); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"PostMessageW", [&] { return !layer.PostMessageW(nullptr, 0, 0, 0); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"CreateDialogIndirectParamW",
       [&] { return layer.CreateDialogIndirectParamW(nullptr, nullptr, nullptr, nullptr, 0) == nullptr; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"PeekMessageW", [&] { return !layer.PeekMessageW(nullptr, nullptr, 0, 0, 0); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"DispatchMessageW", [&] { return layer.DispatchMessageW(nullptr) == 0; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"RegisterClipboardFormatW", [&] { return layer.RegisterClipboardFormatW(L"x") == 0; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"GetClipboardFormatNameW", [&] { return layer.GetClipboardFormatNameW(1, text, 64) == 0; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"FindNextFileW", [&] { return !layer.FindNextFileW(nullptr, nullptr); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"FindFirstFileW", [&] { return layer.FindFirstFileW(L"C:\\*", nullptr) == nullptr; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"AppendMenuW", [&] { return !layer.AppendMenuW(nullptr, 0, 0, L"x"); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"ModifyMenuW", [&] { return !layer.ModifyMenuW(nullptr, 0, 0, 0, L"x"); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"GetTempFileNameW", [&] { return layer.GetTempFileNameW(L"C:\\", L"x", 0, text) == 0; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"GetLogicalDriveStringsW", [&] { return layer.GetLogicalDriveStringsW(64, text) == 0; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"GetWindowsDirectoryW", [&] { return layer.GetWindowsDirectoryW(text, 64) == 0; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"GetShortPathNameW", [&] { return layer.GetShortPathNameW(L"C:\\", text, 64) == 0; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"CopyFileW", [&] { return !layer.CopyFileW(L"C:\\a", L"C:\\b", 1); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"GetFullPathNameW", [&] { return layer.GetFullPathNameW(L"a", 64, text, nullptr) == 0; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"SetWindowTextW", [&] { return !layer.SetWindowTextW(nullptr, L"x"); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"SystemParametersInfoW", [&] { return !layer.SystemParametersInfoW(0, 0, nullptr, 0); },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"CreateFontIndirectW", [&] { return layer.CreateFontIndirectW(nullptr) == nullptr; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"GetTextMetricsW", [&] { return !layer.GetTextMetricsW(nullptr, nullptr); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"EnumFontFamiliesExW", [&] { return layer.EnumFontFamiliesExW(nullptr, nullptr, nullptr, 0, 0) == 0; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"GetOpenFileNameW", [&] { return !layer.GetOpenFileNameW(nullptr); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"GetSaveFileNameW", [&] { return !layer.GetSaveFileNameW(nullptr); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"VkKeyScanW", [&] { return layer.VkKeyScanW(L'a') == -1; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"VkKeyScanExW", [&] { return layer.VkKeyScanExW(L'a', nullptr) == -1; }, ERROR_CALL_NOT_IMPLEMENTED},
      {"WinHelpW", [&] { return !layer.WinHelpW(nullptr, L"x", 0, 0); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"SetComputerNameW", [&] { return !layer.SetComputerNameW(L"x"); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"GetNumberFormatW", [&] { return layer.GetNumberFormatW(0, 0, L"1", nullptr, text, 64) == 0; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"ShellExecuteW", [&] { return layer.ShellExecuteW(nullptr, nullptr, L"x", nullptr, nullptr, 0) == nullptr; },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"ShellExecuteExW", [&] { return !layer.ShellExecuteExW(nullptr); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"Shell_NotifyIconW", [&] { return !layer.Shell_NotifyIconW(0, nullptr); }, ERROR_CALL_NOT_IMPLEMENTED},
      {"WriteConsoleW", [&] { return !layer.WriteConsoleW(nullptr, L"x", 1, nullptr, nullptr); },
       ERROR_CALL_NOT_IMPLEMENTED},
      {"SHGetFileInfoW", [&] { return layer.SHGetFileInfoW(L"x", 0, nullptr, 0, 0) == 0; }, kProcNotFound},
      {"Process32FirstW", [&] { return !layer.Process32FirstW(nullptr, nullptr); }, kProcNotFound},
      {"Process32NextW", [&] { return !layer.Process32NextW(nullptr, nullptr); }, kProcNotFound},
      {"Module32FirstW", [&] { return !layer.Module32FirstW(nullptr, nullptr); }, kProcNotFound},
      {"GetFileVersionInfoSizeW", [&] { return layer.GetFileVersionInfoSizeW(L"x", nullptr) == 0; }, kProcNotFound},
      {"GetFileVersionInfoW", [&] { return !layer.GetFileVersionInfoW(L"x", 0, 0, nullptr); }, kProcNotFound},
      {"VerQueryValueW", [&] { return !layer.VerQueryValueW(nullptr, L"\\", nullptr, nullptr); }, kProcNotFound},
      {"CredWriteW", [&] { return !layer.CredWriteW(nullptr, 0); }, kProcNotFound},
      {"CredReadW", [&] { return !layer.CredReadW(L"x", 1, 0, nullptr); }, kProcNotFound},
      {"CredDeleteW", [&] { return !layer.CredDeleteW(L"x", 1, 0); }, kProcNotFound},
      {"CredFree", [&] { layer.CredFree(nullptr); return true; }, kProcNotFound},
      {"CredEnumerateW", [&] { return !layer.CredEnumerateW(nullptr, 0, nullptr, nullptr); }, kProcNotFound},
      {"CredMarshalCredentialW", [&] { return !layer.CredMarshalCredentialW(1, nullptr, nullptr); }, kProcNotFound},
      {"CredUnmarshalCredentialW", [&] { return !layer.CredUnmarshalCredentialW(L"x", nullptr, nullptr); },
       kProcNotFound},
  };
  for (const Case& c : cases) {
    // Cleared before each row, so that a code left by the row before cannot pass for this one's.
    Platform::SetLastError(0);
    EXPECT_TRUE(c.failed()) << c.name;
    EXPECT_EQ(Platform::GetLastError(), c.error) << c.name;
  }
}

}  // namespace
