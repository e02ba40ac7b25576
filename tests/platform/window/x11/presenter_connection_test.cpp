// The presenter's X server going away: told at once, with the reason, to
// whoever started it; afterwards nothing it does waits for the server, so
// the windows' thread goes on.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "../recording_window.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/x11/presenter.h"
#include "support/xvfb_fixture.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;

constexpr auto kBound = std::chrono::seconds(30);

TEST(X11PresenterConnection, AServerThatStopsIsReportedOnceAndNothingWaitsForItAfterwards) {
  TestSupport::XvfbServer server;
  ORVA_REQUIRE_PEER(server.Start(96));
  std::promise<std::string> lost;
  int reports = 0;
  std::string error;
  auto presenter = X11::StartPresenter(server.Display(), error, [&](const std::string& reason) {
    if (++reports == 1) lost.set_value(reason);
  });
  ASSERT_NE(presenter, nullptr) << error;

  // The windows' thread: a window shown while the server runs; once it is
  // gone, what would wait for the server's answer on a live connection.
  std::promise<void> shown, serverGone, wentOn;
  std::future<void> goneSeen = serverGone.get_future(), endSeen = wentOn.get_future();
  std::thread windows([&] {
    HWND window = WindowTest::MakeWindow(WS_POPUP, nullptr, {10, 10, 110, 60});
    ShowWindow(window, SW_SHOW);
    WindowTest::Pump();
    presenter->Sync();
    shown.set_value();
    goneSeen.wait();
    presenter->Sync();
    SetWindowPos(window, 20, 20, 200, 100, 0);
    InvalidateRect(window, nullptr);
    UpdateWindow(window);
    ShowWindow(window, SW_HIDE);
    DestroyWindow(window);
    wentOn.set_value();
  });
  shown.get_future().wait();

  const std::string display = server.Display();
  server.Stop();
  std::future<std::string> reason = lost.get_future();
  const bool told = reason.wait_for(kBound) == std::future_status::ready;
  serverGone.set_value();
  const bool goesOn = endSeen.wait_for(kBound) == std::future_status::ready;
  if (!goesOn) {
    // Left waiting, with the presenter it uses.
    windows.detach();
    presenter.release();
    FAIL() << "a call of the windows' thread waits for the gone server";
  }
  windows.join();
  ASSERT_TRUE(told) << "the lost connection was not reported";
  const std::string said = reason.get();
  EXPECT_NE(said.find("\"" + display + "\""), std::string::npos) << said;
  EXPECT_NE(said.find("is lost: the server ended or the connection to it broke (xcb error 1)"), std::string::npos)
      << said;
  presenter.reset();
  EXPECT_EQ(reports, 1);
  SetScreenDpiForTesting({96, 96});
}

}  // namespace
