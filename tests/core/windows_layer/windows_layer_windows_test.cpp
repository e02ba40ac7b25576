/*
 * Runs the layer's window operations with a window system connected. The fixture connects it,
 * registers a class and creates a small window; LayerTestProcedure records the messages that
 * arrive, and PumpThroughLayer delivers the queued ones. The tests cover classes, window values,
 * message delivery within and between threads, the work area and opening through the shell. The
 * last test disconnects the window system in the middle and connects it again before the fixture
 * cleans up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/windows_layer/windows_layer.h"
#include "platform/system/last_error.h"
#include "platform/system/window_link.h"
#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/shell_open.h"
#include "platform/window/window.h"
#include "platform/window/window_system_connect.h"

using namespace Windows;
namespace Win32 = Platform::Win32;

namespace {

// Above WM_USER, so the procedure records it and does not pass it on.
constexpr UINT kLayerTestMessage = Win32::WM_USER + 40;

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// One list per thread: a message handled on another thread would not show up in the list that the
// test reads.
thread_local std::vector<Seen> seenByProcedure;

// Records messages from WM_USER upwards and answers wParam + 1, so a sender can tell that its own
// message was handled. The others, such as those sent while a window is created, go to the default
// handling and are not recorded.
LRESULT LayerTestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= Win32::WM_USER) {
    seenByProcedure.push_back({message, wParam, lParam});
    return static_cast<LRESULT>(wParam) + 1;
  }
  return GetLayerNT()->DefWindowProcW(window, message, wParam, lParam);
}

// A window system connected for the test, disconnected after it, so the
// tests of the layer without one keep their answers.
class WindowsLayerWindows : public ::testing::Test {
 protected:
  // The window system has to be connected before a class can be registered, and the class has to
  // exist before its window. This runs again for each test, so registering the same name
  // repeatedly must keep giving an atom that is not 0.
  void SetUp() override {
    Platform::ConnectWindowSystem();
    seenByProcedure.clear();
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &LayerTestProcedure;
    windowClass.lpszClassName = L"LayerTestWindow";
    ASSERT_NE(layer.RegisterClassExW(&windowClass), 0);
    window = Platform::CreateWindowExW(0, L"LayerTestWindow", L"", Win32::WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    ASSERT_NE(window, nullptr);
  }
  // The window is destroyed first, while the window system that owns it is still connected.
  void TearDown() override {
    Platform::DestroyWindow(window);
    Platform::WindowLink::Connect(nullptr);
  }

  // Runs queued messages through the layer until none is left.
  void PumpThroughLayer() {
    // The 1 passed to PeekMessageW below asks for the message to be removed from the queue;
    // without it the loop would find the same message again and never end.
    MSG message;
    while (layer.PeekMessageW(&message, nullptr, 0, 0, 1)) layer.DispatchMessageW(&message);
  }

  LayerNT& layer = *GetLayerNT();
  HWND window = nullptr;
};

TEST_F(WindowsLayerWindows, ARegisteredClassMakesWindowsWhoseMessagesReachItsProcedure) {
  // A sent message is handled before the call returns, and its answer is the procedure's: 4 + 1 =
  // 5.
  EXPECT_EQ(layer.SendMessageW(window, kLayerTestMessage, 4, 5), 5);
  ASSERT_TRUE(layer.PostMessageW(window, kLayerTestMessage + 1, 6, 7));
  EXPECT_EQ(seenByProcedure.size(), 1u);  // posted ones wait for the loop
  PumpThroughLayer();
  ASSERT_EQ(seenByProcedure.size(), 2u);
  EXPECT_EQ(seenByProcedure[1].message, kLayerTestMessage + 1);
  EXPECT_EQ(seenByProcedure[1].lParam, 7);
}

TEST_F(WindowsLayerWindows, TheSameClassNameAnswersTheSameAtomInAnyCase) {
  WNDCLASSEXW again;
  again.lpfnWndProc = &LayerTestProcedure;
  again.lpszClassName = L"layertestwindow";
  WNDCLASSEXW first;
  first.lpfnWndProc = &LayerTestProcedure;
  first.lpszClassName = L"LayerTestWindow";
  // Names are compared without regard to case, and registering an existing name again answers its
  // atom and does not fail.
  EXPECT_EQ(layer.RegisterClassExW(&again), layer.RegisterClassExW(&first));
  // Windows keeps the atoms for registered names in the range from 0xC000 upwards.
  EXPECT_GE(layer.RegisterClassExW(&first), 0xC000);
}

TEST_F(WindowsLayerWindows, AMalformedClassIsRefusedAsAnInvalidParameter) {
  // Each structure breaks one rule only: no name, a cbSize that is not the structure's size, or no
  // procedure. The fourth input is no structure at all.
  WNDCLASSEXW noName;
  noName.lpfnWndProc = &LayerTestProcedure;
  WNDCLASSEXW wrongSize;
  wrongSize.cbSize = 48;
  wrongSize.lpfnWndProc = &LayerTestProcedure;
  wrongSize.lpszClassName = L"Sized";
  WNDCLASSEXW noProcedure;
  noProcedure.lpszClassName = L"NoProcedure";
  // The cast gives the null pointer the same type as the others, which the braced list needs.
  for (const WNDCLASSEXW* windowClass : {&noName, &wrongSize, &noProcedure, static_cast<WNDCLASSEXW*>(nullptr)}) {
    EXPECT_EQ(layer.RegisterClassExW(windowClass), 0);
    // 87 is the Windows code for an invalid parameter.
    EXPECT_EQ(Platform::GetLastError(), 87u);
  }
}

TEST_F(WindowsLayerWindows, WindowLongsAreTheirLow32BitsAndAProcedureDoesNotFit) {
  // Setting a value answers the previous one, which is 0 for a new window.
  EXPECT_EQ(layer.SetWindowLongW(window, Win32::GWLP_USERDATA, -2), 0);
  EXPECT_EQ(layer.GetWindowLongW(window, Win32::GWLP_USERDATA), -2);
  // Stored at full width, then read through the 32-bit call: 0x123456789 loses its leading 1 and
  // leaves 0x23456789.
  Platform::SetWindowLongPtrW(window, Win32::GWLP_USERDATA, 0x123456789);
  EXPECT_EQ(layer.GetWindowLongW(window, Win32::GWLP_USERDATA), 0x23456789);
  // WS_POPUP is the highest of the 32 bits, so as a LONG it is negative; the cast makes both sides
  // agree.
  EXPECT_EQ(layer.GetWindowLongW(window, Win32::GWL_STYLE), static_cast<LONG>(Win32::WS_POPUP));

  // 0 can also be a valid stored value, so only the last error shows that the read failed.
  Platform::SetLastError(0);
  EXPECT_EQ(layer.GetWindowLongW(window, Win32::GWLP_WNDPROC), 0);
  EXPECT_EQ(Platform::GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(layer.SetWindowLongW(window, Win32::GWLP_WNDPROC, 1), 0);
  EXPECT_EQ(Platform::GetLastError(), ERROR_INVALID_INDEX);
}

TEST_F(WindowsLayerWindows, SetWindowTextStoresTheTextAndANullTextEmptiesIt) {
  ASSERT_TRUE(layer.SetWindowTextW(window, L"status"));
  EXPECT_EQ(Platform::GetWindowTextW(window), L"status");
  ASSERT_TRUE(layer.SetWindowTextW(window, nullptr));
  EXPECT_EQ(Platform::GetWindowTextW(window), L"");
  // A null text is accepted, but a null window is not.
  EXPECT_FALSE(layer.SetWindowTextW(nullptr, L"x"));
}

// On the window's thread the notification is handled at once; from another
// thread the sender does not wait and the window's thread handles it later.
TEST_F(WindowsLayerWindows, SendNotifyMessageSendsOnTheOwnThreadAndQueuesFromAnother) {
  ASSERT_TRUE(layer.SendNotifyMessageW(window, kLayerTestMessage, 1, 0));
  ASSERT_EQ(seenByProcedure.size(), 1u);

  // Written by the other thread and read here after join.
  std::atomic<BOOL> answered{0};
  std::thread other([&] { answered = layer.SendNotifyMessageW(window, kLayerTestMessage, 2, 0); });
  other.join();  // returned without this thread pumping
  EXPECT_TRUE(answered);
  // The queued message has not been handled yet. Once pumped, it lands in this thread's list,
  // which shows that the window's own thread ran the procedure.
  EXPECT_EQ(seenByProcedure.size(), 1u);
  PumpThroughLayer();
  ASSERT_EQ(seenByProcedure.size(), 2u);
  EXPECT_EQ(seenByProcedure[1].wParam, 2u);
}

// Either kind of filter is refused, by window or by a range of messages. Only the unfiltered form,
// as PumpThroughLayer uses it, is served.
TEST_F(WindowsLayerWindows, PeekMessageWithAFilterHasNoFacility) {
  MSG message;
  Platform::SetLastError(0);
  EXPECT_FALSE(layer.PeekMessageW(&message, window, 0, 0, 1));
  EXPECT_EQ(Platform::GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
  EXPECT_FALSE(layer.PeekMessageW(&message, nullptr, kLayerTestMessage, kLayerTestMessage, 1));
  EXPECT_EQ(Platform::GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
}

constexpr UINT kGetWorkArea = 0x0030;           // SPI_GETWORKAREA
constexpr UINT kGetNonClientMetrics = 0x0029;   // SPI_GETNONCLIENTMETRICS

// What the window system has no facility for stays unanswered also with one.
TEST_F(WindowsLayerWindows, DialogTemplatesAndSystemParametersOtherThanTheWorkAreaStayUnanswered) {
  EXPECT_EQ(layer.CreateDialogIndirectParamW(nullptr, nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(Platform::GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
  std::uint8_t metrics[504] = {};
  // The buffer is given with its size, so the refusal comes from the action asked for and not from
  // a missing buffer.
  EXPECT_FALSE(layer.SystemParametersInfoW(kGetNonClientMetrics, sizeof metrics, metrics, 0));
  EXPECT_EQ(Platform::GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
}

// No taskbar: the work area is the whole screen the window system shows on.
TEST_F(WindowsLayerWindows, TheWorkAreaIsTheWholeScreen) {
  const Platform::ScreenSize before = Platform::GetScreenSize();
  Platform::SetScreenSize({1280, 1024});
  // Filled with -1 so that the zeros expected for left and top must have been written by the call.
  RECT area{-1, -1, -1, -1};
  const BOOL answered = layer.SystemParametersInfoW(kGetWorkArea, 0, &area, 0);
  Platform::SetLastError(0);
  const BOOL withoutRect = layer.SystemParametersInfoW(kGetWorkArea, 0, nullptr, 0);
  const DWORD withoutRectError = Platform::GetLastError();
  // The screen size is shared, so it goes back before the checks; the answers were kept in local
  // variables for that reason.
  Platform::SetScreenSize(before);

  EXPECT_TRUE(answered);
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.right, 1280);
  EXPECT_EQ(area.bottom, 1024);
  EXPECT_FALSE(withoutRect);
  // A missing rectangle is an invalid parameter, not an operation that is not provided.
  EXPECT_EQ(withoutRectError, 87u);
}

// Keeps a copy of each request and reports success, so nothing is really opened.
class RecordingShellOpener : public Platform::ShellOpener {
 public:
  bool Open(const Platform::ShellOpenRequest& request) override {
    requests.push_back(request);
    return true;
  }
  std::vector<Platform::ShellOpenRequest> requests;
};

// The layer hands the request to the program's opener unchanged (null texts
// as empty ones); with no opener nothing opens and the answer is 31.
TEST_F(WindowsLayerWindows, ShellExecuteReachesTheInstalledOpener) {
  RecordingShellOpener opener;
  // The opener is a local object, so the installed pointer has to be replaced before the test
  // ends.
  Platform::ShellOpener* previous = Platform::SetShellOpener(&opener);
  HINSTANCE opened = layer.ShellExecuteW(window, L"open", L"C:\\logs", nullptr, L"C:\\", Win32::SW_SHOWNORMAL);
  Platform::SetShellOpener(nullptr);
  HINSTANCE unopened = layer.ShellExecuteW(nullptr, L"open", L"https://example.com", L"", L"", Win32::SW_SHOWNORMAL);
  Platform::SetShellOpener(previous);

  // ShellExecuteW reports success with a value above 32, although its type is a handle.
  EXPECT_GT(reinterpret_cast<std::intptr_t>(opened), 32);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(unopened), Win32::SE_ERR_NOASSOC);
  // Only the first call was recorded; the second ran after the opener had been taken out.
  ASSERT_EQ(opener.requests.size(), 1u);
  const Platform::ShellOpenRequest& request = opener.requests[0];
  EXPECT_EQ(request.owner, window);
  EXPECT_EQ(request.verb, L"open");
  EXPECT_EQ(request.file, L"C:\\logs");
  EXPECT_EQ(request.parameters, L"");
  EXPECT_EQ(request.directory, L"C:\\");
  EXPECT_EQ(request.show, Win32::SW_SHOWNORMAL);
}

TEST_F(WindowsLayerWindows, DisconnectedTheWindowOperationsAnswerAsNotProvided) {
  // The window still exists, so it is the missing connection that makes the calls below fail.
  Platform::WindowLink::Connect(nullptr);
  Platform::SetLastError(0);
  EXPECT_FALSE(layer.PostMessageW(window, kLayerTestMessage, 0, 0));
  EXPECT_EQ(Platform::GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
  Platform::SetLastError(0);
  EXPECT_EQ(layer.ShellExecuteW(nullptr, L"open", L"C:\\logs", L"", L"", Win32::SW_SHOWNORMAL), nullptr);
  EXPECT_EQ(Platform::GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
  RECT area;
  Platform::SetLastError(0);
  EXPECT_FALSE(layer.SystemParametersInfoW(kGetWorkArea, 0, &area, 0));
  EXPECT_EQ(Platform::GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
  // Connected again so that the same window can be used once more, and so that TearDown can
  // destroy it.
  Platform::ConnectWindowSystem();
  EXPECT_TRUE(layer.PostMessageW(window, kLayerTestMessage, 0, 0));
  // Empties the queue, so the posted message does not wait there for a later test.
  PumpThroughLayer();
}

}  // namespace
