// Every settings page of the sample set in the built orva-setup under Xvfb,
// as a person goes through them from the installation settings: each
// "Change" opens its page, a change then Back leaves the summary and the page
// as they were, a change then Done is taken (the summary shows it, the page
// no longer shows what it had); the transform folder page likewise on the
// transform road. Then the run goes on with what the pages took: the
// installation with the service under an existing local account, the
// transform files in the folder given. And Browse on the logon page picks
// that account in the installer's account picker.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/x11/forms_on_xvfb.h"
#include "platform/files/file_io.h"
#include "platform/files/file_names.h"
#include "platform/security/accounts.h"
#include "support/peer_fixture.h"

namespace {

using namespace WizardOnXvfb;

// Where the pointer rests while the window is compared: on the side panel,
// away from its help link.
constexpr Point kPointerRest{128, 300};
// Inside Back, off its caption, and the button's fill there with the pointer
// over it and away.
constexpr Point kBackFill{kPageLeft + 296, 472};
constexpr std::uint32_t kBackHoverFill = 0xFFC7E1F9;
constexpr std::uint32_t kBackRestFill = 0xFFFFFFFF;
// The page area between the header and the bottom bar, and the header's title.
constexpr std::int32_t kContentTop = 66;
constexpr std::int32_t kContentBottom = 446;
constexpr std::chrono::seconds kFilesBound{120};

constexpr char kServiceUser[] = "svc-admin";
constexpr char kServicePassword[] = "sv3-pass-7";
constexpr char kProxyUser[] = "orva";
constexpr char kProxyPassword[] = "proxy-pass-7";

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

bool Exists(const std::wstring& path) {
  return Platform::GetFileAttributesW(path.c_str()) != Platform::Win32::INVALID_FILE_ATTRIBUTES;
}

// One settings page as the walk visits it.
struct Visit {
  const char* page;
  // The band of the page (window rows) whose drawing tells what the page
  // holds: its check boxes and options. The boxes' texts are left out: under
  // Xvfb a box's text is at times missing from the window's picture after the
  // window was drawn again (a fault of the presentation, seen with focused
  // boxes and after a drag), so they are judged by the summary and by what
  // the run does with them. An empty band: the page has nothing else.
  std::int32_t valuesTop;
  std::int32_t valuesBottom;
  // Changes the values as a person does.
  std::function<void(std::uint32_t window)> change;
  // Whether the summary shows the value (the registration token it does not).
  bool summaryShowsIt = true;
};

class SettingsPagesOnXvfb : public FormsOnXvfb {
 protected:
  void SetUp() override {
    FormsOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(Platform::AddLocalUser(Wide(kServiceUser), Wide(kServicePassword), {L"Administrators"}), 0u);
  }

  // The first page's links: customise, then transform files.
  std::vector<Point> InstallLinks(std::uint32_t window) {
    const Platform::Image shown = Client().Read(window);
    return FindLinks(shown, kPageLeft, shown.Width(), 200, 400);
  }
  // The summary's "Change" links, top to bottom.
  static std::vector<Point> ChangeLinks(const Platform::Image& summary) {
    return FindLinks(summary, kPageLeft + 400, summary.Width(), kContentTop, kContentBottom);
  }

  // Returns once the program has handled the input sent before, the pointer
  // at rest: it handles input in order, and Back turns to its hover fill
  // under the pointer and back when the pointer leaves.
  bool Settle(std::uint32_t window) {
    for (const auto& [at, fill] : {std::pair(kBackFill, kBackHoverFill), std::pair(kPointerRest, kBackRestFill)}) {
      const X11Test::WindowState state = Client().State(window);
      Client().MovePointer(state.x + at.x, state.y + at.y);
      const auto shows = [&](const Platform::Image& image) { return image.Pixel(kBackFill.x, kBackFill.y) == fill; };
      if (Client().WaitUntilShows(window, shows, kPageBound).IsEmpty()) return false;
    }
    return true;
  }
  // The window's picture once its drawing has ended: two pictures alike,
  // all input handled before each. Empty when it never held still.
  Platform::Image Steady(std::uint32_t window) {
    const auto deadline = std::chrono::steady_clock::now() + kPageBound;
    Platform::Image last;
    while (std::chrono::steady_clock::now() < deadline && Settle(window)) {
      Platform::Image shown = Client().Read(window);
      if (!last.IsEmpty() && X11Test::ShowsArea(shown, 0, 0, last, 0, 0, shown.Width(), shown.Height())) return shown;
      last = std::move(shown);
    }
    return {};
  }
  // Waits until the page area's title is the gallery page's; the window's
  // picture then, once steady. Empty when the title never came.
  Platform::Image WaitForTitle(std::uint32_t window, const std::string& page) {
    if (FormsOnXvfb::WaitForTitle(window, page).IsEmpty()) return {};
    return Steady(window);
  }
  // Whether the page area's rows top..bottom of two pictures are alike.
  // (No rows: alike when both pictures are there.)
  static bool SameRows(const Platform::Image& a, const Platform::Image& b, std::int32_t top, std::int32_t bottom) {
    if (a.IsEmpty() || b.IsEmpty()) return false;
    return bottom <= top || X11Test::ShowsArea(a, kPageLeft, top, b, kPageLeft, top, kPageWidth, bottom - top);
  }


  // Clicks into the box at `at`, empties it and types the text as the
  // keyboard sends it.
  void TypeInto(std::uint32_t window, Point at, const std::string& text) {
    // A box an option has just enabled takes a click only once that is handled.
    ASSERT_TRUE(Settle(window));
    Retype(window, at, text);
  }

  // From the summary (its title `summaryPage`), `open` shows the visit's page:
  // a change and Back leave the summary and the page as they were; a change
  // and Done come back to a summary that shows it (where it shows the value)
  // and to a page whose values band no longer is what it was (where it has
  // one).
  void VisitPage(std::uint32_t window, const char* summaryPage, const std::function<void()>& open,
                 const Visit& visit) {
    SCOPED_TRACE(visit.page);
    const Platform::Image summary = WaitForTitle(window, summaryPage);
    ASSERT_FALSE(summary.IsEmpty()) << "no summary\n" << Log();
    open();
    const Platform::Image opened = WaitForTitle(window, visit.page);
    ASSERT_FALSE(opened.IsEmpty()) << "the page never showed\n" << Log();

    visit.change(window);
    Click(window, kBackButton);
    EXPECT_TRUE(SameRows(WaitForTitle(window, summaryPage), summary, kContentTop, kContentBottom))
        << "Back changed the summary";
    open();
    EXPECT_TRUE(SameRows(WaitForTitle(window, visit.page), opened, visit.valuesTop, visit.valuesBottom))
        << "Back kept what was chosen";

    visit.change(window);
    Click(window, kLastButton);
    const Platform::Image after = WaitForTitle(window, summaryPage);
    ASSERT_FALSE(after.IsEmpty()) << "Done did not return to the summary\n" << Log();
    if (visit.summaryShowsIt) {
      EXPECT_FALSE(SameRows(after, summary, kContentTop, kContentBottom)) << "the summary shows no change";
    }
    open();
    const Platform::Image taken = WaitForTitle(window, visit.page);
    EXPECT_FALSE(taken.IsEmpty());
    if (visit.valuesBottom > visit.valuesTop) {
      EXPECT_FALSE(SameRows(taken, opened, visit.valuesTop, visit.valuesBottom)) << "Done took nothing";
    }
    Click(window, kBackButton);
    EXPECT_TRUE(SameRows(WaitForTitle(window, summaryPage), after, kContentTop, kContentBottom))
        << "Back after Done changed the summary";
  }
};

TEST_F(SettingsPagesOnXvfb, EveryPageTakesItsValuesOnDoneAndNothingOnBackThenTheInstallationRuns) {
  NetTest::TinyproxyPeer proxy;
  ORVA_REQUIRE_PEER(proxy.Start(kProxyUser, kProxyPassword));
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();
  const std::vector<Point> install = InstallLinks(window);
  ASSERT_GE(install.size(), 2u) << "the first page's two links";
  Click(window, install[0]);  // Customize installation settings

  // In the order of the summary's blocks.
  const Visit visits[] = {
      {"page-components", 80, 170, [&](std::uint32_t w) { Click(w, {kPageLeft + 32, 156}); }},  // Command-Line Tool
      // The token goes to the packages hidden: only the options are judged.
      {"page-registration", 0, 0, [&](std::uint32_t w) { TypeInto(w, {kPageLeft + 128, 247}, "tok-changed"); },
       false},
      {"page-installation-path", 0, 0,
       [&](std::uint32_t w) { TypeInto(w, {kPageLeft + 184, 134}, "c:\\orva-agent"); }},
      {"page-logon-account", 85, 200,
       [&](std::uint32_t w) {
         Click(w, {kPageLeft + 32, 180});  // Use the following account
         TypeInto(w, {kPageLeft + 150, 223}, kServiceUser);
         TypeInto(w, {kPageLeft + 150, 270}, kServicePassword);
       }},
      // Back clears the check box and leaves the disabled boxes as typed.
      {"page-http-proxy-error", 85, 150,
       [&](std::uint32_t w) {
         Click(w, {kPageLeft + 32, 101});  // Specify an HTTP proxy server
         TypeInto(w, {kPageLeft + 128, 197}, "127.0.0.1");
         TypeInto(w, {kPageLeft + 128, 255}, std::to_string(proxy.Port()));
         TypeInto(w, {kPageLeft + 128, 313}, kProxyUser);
         TypeInto(w, {kPageLeft + 128, 371}, kProxyPassword);
       }},
  };
  for (std::size_t i = 0; i < std::size(visits); ++i) {
    const auto open = [&] {
      const std::vector<Point> links = ChangeLinks(Client().Read(window));
      ASSERT_GT(links.size(), i) << "no Change link for " << visits[i].page;
      Click(window, links[i]);
    };
    VisitPage(window, "page-settings-summary", open, visits[i]);
    ASSERT_FALSE(HasFatalFailure());
  }

  Click(window, kLastButton);  // Install
  ASSERT_TRUE(WaitForPage(window, kCompletedPage)) << Log();
  Click(window, kCloseButton);
  EXPECT_EQ(WaitEnd(), 0) << Log();
  const std::string products = Products();
  EXPECT_NE(products.find("AgentCore  local"), std::string::npos) << products;
  EXPECT_NE(products.find("CommandLine  absent"), std::string::npos) << products;
  EXPECT_TRUE(Exists(L"C:\\orva-agent\\AgentCore\\agent_core.cfg")) << "not installed into the folder given";
  // What the packages were given, as the log lists their properties.
  const std::string log = Log();
  for (const std::string& property :
       {std::string("name: 'ADDLOCAL', value: 'AgentCore'."), std::string("name: 'TARGETDIR', value: 'c:\\orva-agent'."),
        std::string("name: 'SERVICE_USER_NAME', value: 'svc-admin'."),
        std::string("name: 'HTTP_PROXY_ADDRESS', value: '127.0.0.1'."),
        "name: 'HTTP_PROXY_PORT', value: '" + std::to_string(proxy.Port()) + "'."}) {
    EXPECT_NE(log.find(property), std::string::npos) << property;
  }
  EXPECT_EQ(log.find(kServicePassword), std::string::npos) << "the account's password in the log";
  EXPECT_EQ(log.find(kProxyPassword), std::string::npos) << "the proxy's password in the log";
}

// Browse on the logon page opens the installer's account picker over the
// machine's accounts; the row pressed and OK put the account into the user
// box, and Done and the installation use it.
TEST_F(SettingsPagesOnXvfb, BrowsePicksTheServiceAccountFromTheMachinesAccounts) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();
  const std::vector<Point> install = InstallLinks(window);
  ASSERT_GE(install.size(), 2u) << "the first page's two links";
  Click(window, install[0]);  // Customize installation settings
  const Platform::Image summary = WaitForTitle(window, "page-settings-summary");
  const std::vector<Point> links = ChangeLinks(summary);
  ASSERT_EQ(links.size(), 5u) << "a Change link per block";
  Click(window, links[3]);  // Logon account for the agent service
  ASSERT_FALSE(WaitForTitle(window, "page-logon-account").IsEmpty()) << Log();
  Click(window, {kPageLeft + 32, 180});  // Use the following account
  ASSERT_TRUE(Settle(window));
  Click(window, {kPageLeft + 310, 224});  // Browse

  // The picker: the dialog above the wizard, its rows the machine's users.
  std::uint32_t picker = 0;
  std::vector<Point> rows;
  const Platform::Image shown = Client().WaitUntilShows(
      window,
      [&](const Platform::Image&) {
        picker = Client().TopmostViewable();
        if (picker == 0 || picker == window) return false;
        const Platform::Image dialog = Client().Read(picker);
        rows = FindLinks(dialog, 0, dialog.Width(), 100, dialog.Height() - 90);
        return rows.size() == 3;
      },
      kPageBound);
  ASSERT_FALSE(shown.IsEmpty()) << "no picker with the machine's three users\n" << Log();
  Click(picker, rows[2]);  // ORVA-SRV\svc-admin, after Administrator and Guest
  const X11Test::WindowState dialog = Client().State(picker);
  Click(picker, {dialog.width / 4, dialog.height - 48});  // OK
  ASSERT_FALSE(Client()
                   .WaitUntilShows(
                       window, [&](const Platform::Image&) { return Client().TopmostViewable() == window; },
                       kPageBound)
                   .IsEmpty())
      << "the picker stayed";

  TypeInto(window, {kPageLeft + 150, 270}, kServicePassword);
  Click(window, kLastButton);  // Done
  const Platform::Image after = WaitForTitle(window, "page-settings-summary");
  ASSERT_FALSE(after.IsEmpty()) << "Done did not return to the summary\n" << Log();
  EXPECT_FALSE(SameRows(after, summary, kContentTop, kContentBottom)) << "the summary shows no change";
  Click(window, kLastButton);  // Install
  ASSERT_TRUE(WaitForPage(window, kCompletedPage)) << Log();
  Click(window, kCloseButton);
  EXPECT_EQ(WaitEnd(), 0) << Log();
  EXPECT_NE(Log().find("name: 'SERVICE_USER_NAME', value: 'ORVA-SRV\\svc-admin'."), std::string::npos) << Log();
}

TEST_F(SettingsPagesOnXvfb, TheTransformFolderPageTakesItsFolderOnGenerateAndNothingOnBack) {
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();
  const std::vector<Point> install = InstallLinks(window);
  ASSERT_GE(install.size(), 2u) << "the first page's two links";
  Click(window, install[1]);  // Create .mst and .msi files

  const Visit folder{"page-mst-path", 0, 0,
                     [&](std::uint32_t w) { TypeInto(w, {kPageLeft + 184, 134}, "c:\\orva-transforms"); }};
  const auto proceed = [&] { Click(window, kLastButton); };
  SCOPED_TRACE(folder.page);
  const Platform::Image summary = WaitForTitle(window, "page-settings-summary-mst");
  ASSERT_FALSE(summary.IsEmpty()) << Log();
  proceed();
  const Platform::Image opened = WaitForTitle(window, folder.page);
  ASSERT_FALSE(opened.IsEmpty()) << Log();
  folder.change(window);
  Click(window, kBackButton);
  EXPECT_TRUE(SameRows(WaitForTitle(window, "page-settings-summary-mst"), summary, kContentTop, kContentBottom))
      << "Back changed the summary";
  proceed();
  EXPECT_FALSE(WaitForTitle(window, folder.page).IsEmpty()) << "Proceed after Back";

  folder.change(window);
  Click(window, kLastButton);  // Generate
  EXPECT_TRUE(TestSupport::PollUntil([] { return Exists(L"C:\\orva-transforms\\AgentCore.msi"); }, kFilesBound))
      << "no package in the folder given\n"
      << Log();
}

// Whether the side panel shows its language link: light pixels on the
// panel's dark blue in the link's row, above the help link.
bool ShowsLanguageLink(const Platform::Image& window) {
  int light = 0;
  for (std::int32_t y = 412; y < 452; ++y) {
    for (std::int32_t x = 0; x < kPageLeft; ++x) light += (window.Pixel(x, y) >> 16 & 0xFF) > 0x80;
  }
  return light > 100;
}

// A build that registers by script starts on the transform summary, and the
// side panel beside it has no language link; Back from a settings page
// brings the link, as it does on every road.
TEST_F(SettingsPagesOnXvfb, TheScriptBuildsFirstSummaryHasNoLanguageLink) {
  const std::uint32_t window =
      StartWizard({"--registration=script", "--reg-script=C:\\register.cmd", "--reg-address=https://cloud.test"});
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  // The title and the blocks' links drawn: the whole page is, side panel
  // and all, since they change in one turn of the program.
  const Platform::Image& summary = Reference("page-settings-summary-mst");
  ASSERT_FALSE(summary.IsEmpty());
  std::vector<Point> links;
  const Platform::Image first = WaitUntil(window, [&](const Platform::Image& shown) {
    links = ChangeLinks(shown);
    return links.size() == 4 && X11Test::ShowsArea(shown, kPageLeft, 0, summary, 0, 0, 448, 64);
  });
  ASSERT_FALSE(first.IsEmpty()) << "no transform summary with four blocks\n" << Log();
  EXPECT_FALSE(ShowsLanguageLink(first));

  Click(window, links[1]);  // Installation path
  ASSERT_FALSE(FormsOnXvfb::WaitForTitle(window, "page-installation-path").IsEmpty()) << Log();
  Click(window, kBackButton);
  EXPECT_FALSE(WaitUntil(window, [](const Platform::Image& shown) { return ShowsLanguageLink(shown); }).IsEmpty())
      << "Back brought no language link";
}

}  // namespace
