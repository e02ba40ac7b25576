// The first page after the preparation in its three situations: the links
// each offers, the big button's command and the registration link that
// follows the registration mode on every showing.

#include "ui/wizard/pages/install_page.h"

#include <gtest/gtest.h>

#include "ui/widgets/dpi.h"
#include "ui/wizard/flow/installation_wizard_base.h"
#include "ui/wizard/support/page_host.h"

namespace OrvaInstaller {
namespace {

struct ShownInstallPage {
  // The flag is passed as a pointer and the page's callback reads through it on each call, so a
  // test can switch the registration mode after the page exists. The bool must therefore outlive
  // this object; the tests declare it first.
  ShownInstallPage(InstallPageMode mode, const std::wstring& caption, bool* deviceFlow) {
    const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
    page = new PageInstall(&host, {caption, mode == InstallPageMode::kNew ? L"Protect this server" : L"", 1929, mode},
                           [deviceFlow] { return *deviceFlow; });
    page->Show();
    // Present also pumps the queued messages, so positions and visibility can be read as soon as
    // the constructor returns.
    host.Present(WTLWidgets::ScaleX(dpi, 512), WTLWidgets::ScaleY(dpi, 512));
  }
  // Returns the ids in widget tree order, with hidden links left out. The big button is a
  // ColorButton, which KindOf reports as "button" before it tests for a link, so its command is
  // not in the list.
  std::vector<std::uint32_t> LinkCommands() {
    std::vector<std::uint32_t> ids;
    for (const PagesTest::Widget& widget : host.Visible()) {
      if (widget.kind == "link") ids.push_back(widget.id);
    }
    return ids;
  }

  // Declared before the host, so it is constructed first and destroyed after it.
  WTLWidgets::Object uiThreadRoot{nullptr};
  PagesTest::PageHost host;
  PageInstall* page = nullptr;
};

TEST(InstallPageTest, EachSituationOffersItsButtonAndLinks) {
  struct Case {
    InstallPageMode mode;
    const wchar_t* caption;
    bool productText;
    std::vector<std::uint32_t> links;
  };
  const Case cases[] = {
      {InstallPageMode::kNew, L"Install", true, {kCustomizeCommand, kGenerateMstCommand}},
      {InstallPageMode::kUpgrade, L"Update", false, {kModifyCommand, kGenerateMstCommand}},
      {InstallPageMode::kInstalled, L"Repair", false, {kModifyCommand, kGenerateMstCommand, kRegisterMachineCommand}},
  };
  for (const Case& c : cases) {
    bool deviceFlow = true;
    ShownInstallPage shown(c.mode, c.caption, &deviceFlow);
    EXPECT_EQ(shown.LinkCommands(), c.links) << static_cast<int>(c.mode);
    EXPECT_EQ(shown.host.Shows("label", L"Protect this server"), c.productText);
    EXPECT_FALSE(shown.page->AsksBeforeClose());
    shown.host.Click(shown.host.Find("button", c.caption));
    // The host is new for each case and records what no widget consumed, so exactly one entry
    // means one press sent one command.
    EXPECT_EQ(shown.host.commands, std::vector<std::uint32_t>{kInstallCommand});
  }
}

TEST(InstallPageTest, RegisterTheMachineShowsOnlyWhileTheRegistrationIsByDeviceFlow) {
  bool deviceFlow = false;
  ShownInstallPage shown(InstallPageMode::kInstalled, L"Repair", &deviceFlow);
  EXPECT_FALSE(shown.host.Shows("link", L"Register the machine"));
  // Asked again on every showing.
  deviceFlow = true;
  // Changing the flag does not touch a page that is already showing; the link's visibility is
  // decided again when the page is shown, hence the Hide and Show pair.
  shown.page->Hide();
  shown.page->Show();
  EXPECT_TRUE(shown.host.Shows("link", L"Register the machine"));
}

TEST(InstallPageTest, TheBigButtonIsCentredAndEachLinkAsHighAsItsText) {
  bool deviceFlow = true;
  ShownInstallPage shown(InstallPageMode::kInstalled, L"Repair", &deviceFlow);
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  const PagesTest::Widget button = shown.host.Find("button", L"Repair");
  EXPECT_EQ(button.width, WTLWidgets::ScaleX(dpi, 256));
  EXPECT_EQ(button.height, WTLWidgets::ScaleY(dpi, 64));
  // With unscaled sizes this is (512 - 256) / 2 = 128.
  EXPECT_EQ(button.x, (WTLWidgets::ScaleX(dpi, 512) - button.width) / 2);
  // Starting from the button's bottom edge puts the first link below the button; each later link
  // must then begin at or below the end of the one before it.
  std::int32_t previousBottom = button.y + button.height;
  for (const PagesTest::Widget& widget : shown.host.Visible()) {
    if (widget.kind != "link") continue;
    EXPECT_GT(widget.height, 0);
    EXPECT_LT(widget.height, WTLWidgets::ScaleY(dpi, 32)) << "one unwrapped line";
    EXPECT_GE(widget.y, previousBottom);
    previousBottom = widget.y + widget.height;
  }
}

}  // namespace
}  // namespace OrvaInstaller
