// Runs in two programs: wizard_tests at 96 DPI and wizard_dpi144_tests at 144.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/text_metrics.h"
#include "platform/window/window.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/text_measure.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/progress/infinite_progress.h"

namespace {
using namespace OrvaInstaller;

// Text on a grid of 8 x 10 pixel cells: a text is 8 pixels a character + 1.
class InteractionDialogSizesTest : public ::testing::Test {
 protected:
  InteractionDialogSizesTest() { WTLWidgets::SetTextMetricsForTesting(&grid_); }
  // The destructor body runs before the members are destroyed, so the pointer is cleared while
  // grid_ still exists; left set, it would dangle for the tests that run later in the same
  // program.
  ~InteractionDialogSizesTest() override { WTLWidgets::SetTextMetricsForTesting(nullptr); }
  Platform::FixedGridTextMetrics grid_{8, 10};
};

// The horizontal DPI stands for both axes in the expectations below, which treat any value but 144
// as 96.
std::int32_t Dpi() { return WTLWidgets::GetScreenDpi().x; }

// Lists the fixed widths in the order of GetButtons, so a comparison with a whole vector checks
// the number of buttons too.
std::vector<std::int32_t> Widths(const InteractionDialog& dialog) {
  std::vector<std::int32_t> widths;
  for (WTLWidgets::Object* button : dialog.GetButtons()) widths.push_back(button->GetFixedWidth());
  return widths;
}

TEST_F(InteractionDialogSizesTest, ButtonsShareTheMinimumWidthEqually) {
  // The share S = ((W - 48) - (n - 1) * 16) / n at the minimum width W = 384.
  struct Case {
    const char* name;
    std::shared_ptr<InteractionDialog> dialog;
    std::int32_t at96, at144;
  };
  // For three buttons at 96 DPI, (336 - 2 * 16) / 3 = 101.3, cut to 101. At 144 DPI the padding is
  // 72 and the gap 24, so (576 - 72 - 2 * 24) / 3 = 152.
  const Case cases[] = {
      {"one button", MakeMessageDialog(L"T", L"text"), 336, 504},
      {"two buttons", MakeConfirmationDialog(L"T", L"text"), 160, 240},
      {"three buttons", MakeRetryContinueCancelDialog(L"T", L"text"), 101, 152},
  };
  const std::int32_t minimum = Dpi() == 144 ? 576 : 384;
  for (const Case& c : cases) {
    const std::int32_t share = Dpi() == 144 ? c.at144 : c.at96;
    for (std::int32_t width : Widths(*c.dialog)) EXPECT_EQ(width, share) << c.name;
    // The width is checked apart from the shares because the division can lose pixels: 3 * 101 + 2
    // * 16 + 48 is 383, not 384.
    EXPECT_EQ(c.dialog->GetDialogWidth(), minimum) << c.name;
  }
}

// The long caption is the middle one, so a width taken from the first or last button would fail.
// At 96 DPI each button is 321 + 18 = 339 wide and the dialog 48 + 32 + 3 * 339 = 1097. At 144 DPI
// the text padding grows to 12 but the border stays 1, which gives 347.
TEST_F(InteractionDialogSizesTest, TheWidestCaptionWidensEveryButtonAndTheDialog) {
  const DesignSizes sizes = MakeDesignSizes(WTLWidgets::GetScreenDpi());
  const std::wstring caption(40, L'W');
  auto dialog = std::make_shared<InteractionDialog>(nullptr, L"T", L"text", L"");
  dialog->AddButton(kRetryCommand, L"RETRY");
  dialog->AddButton(kContinueCommand, caption);
  dialog->AddButton(kCancelCommand, L"NO");
  dialog->CreateButtons();
  // Caption + 2 * (text padding 8 + border 1).
  const std::int32_t widest = 40 * 8 + 1 + 2 * (WTLWidgets::ScaleY(WTLWidgets::GetScreenDpi(), 8) + 1);
  EXPECT_EQ(Widths(*dialog), (std::vector<std::int32_t>{widest, widest, widest}));
  EXPECT_EQ(dialog->GetDialogWidth(), 2 * sizes.DialogPadding + 2 * sizes.DialogButtonGap + 3 * widest);
}

TEST_F(InteractionDialogSizesTest, AWideTitleWidensTheDialogToItsWidthPlusThePadding) {
  const DesignSizes sizes = MakeDesignSizes(WTLWidgets::GetScreenDpi());
  const std::wstring title(80, L'T');
  auto dialog = MakeRetryCancelDialog(title, L"text");
  // The grid does not grow with the DPI, so the title measures 641 in both programs and only the
  // padding differs: 641 + 48 = 689 or 641 + 72 = 713.
  const std::int32_t width = 80 * 8 + 1 + 2 * sizes.DialogPadding;
  EXPECT_EQ(dialog->GetDialogWidth(), width);
  const std::int32_t share = (width - 2 * sizes.DialogPadding - sizes.DialogButtonGap) / 2;
  EXPECT_EQ(Widths(*dialog), (std::vector<std::int32_t>{share, share}));
  // The padding cancels out of the share, leaving (641 - 16) / 2 = 312 and (641 - 24) / 2 = 308,
  // both rounded down. The larger gap makes the share smaller at 144 DPI. The literals also check
  // the design sizes used in the formula above.
  EXPECT_EQ(share, Dpi() == 144 ? 308 : 312);
}

TEST_F(InteractionDialogSizesTest, TheWindowIsTheRootsLayoutHeightCentredOnTheOwner) {
  const DesignSizes sizes = MakeDesignSizes(WTLWidgets::GetScreenDpi());
  for (bool withLog : {false, true}) {
    auto dialog = MakeMessageDialog(L"T", L"one line", withLog ? L"C:\\logs" : L"");
    // The owner does not start at the origin, so a position that ignored its offset would fail
    // below.
    dialog->SetOwnerRect({100, 50, 100 + 1000, 50 + 700});
    Platform::HWND window = dialog->Create(nullptr);
    ASSERT_NE(window, nullptr);
    Platform::RECT rect{};
    Platform::GetWindowRect(window, &rect);
    const std::int32_t width = rect.right - rect.left;
    const std::int32_t height = rect.bottom - rect.top;
    EXPECT_EQ(width, dialog->GetDialogWidth());
    // Title band, separator, spacer, the content and the button bar.
    std::int32_t content = 10 + 1;  // one line on the grid, + 1
    // The log adds a gap and two more lines of 11 pixels each.
    if (withLog) content += sizes.SmallSpacing + 2 * (10 + 1);
    const std::int32_t expected = sizes.DialogTitleHeight + sizes.SeparatorThickness + sizes.Spacing + content +
                                  2 * sizes.DialogPadding + sizes.DialogButtonHeight;
    EXPECT_EQ(height, expected) << withLog;
    // Half of the sum of the owner's edges less the window's size: a width of 384 would give (1200
    // - 384) / 2 = 408.
    EXPECT_EQ(rect.left, (100 + 1100 - width) / 2);
    EXPECT_EQ(rect.top, (50 + 750 - height) / 2);
  }
}

// At 144 DPI 5 becomes 7.5 and must give 8, and -5 must give -8: halves round away from zero,
// where plain integer division would give 7 and -7.
TEST(ScreenLengthTest, ADesignLengthTakesTheScreensDpiOnEachAxis) {
  const struct {
    std::int32_t design, at96, at144;
  } cases[] = {{5, 5, 8}, {24, 24, 36}, {-5, -5, -8}, {0, 0, 0}};
  for (const auto& c : cases) {
    const std::int32_t expected = Dpi() == 144 ? c.at144 : c.at96;
    EXPECT_EQ(WTLWidgets::ScreenX(c.design), expected) << c.design;
    EXPECT_EQ(WTLWidgets::ScreenY(c.design), expected) << c.design;
  }
}

TEST(InfiniteProgressSizeTest, TheAnimationTakesTheFirstFramesScaledSize) {
  WTLWidgets::ObjectVerticalPacker parent(nullptr);
  // Children belong to the parent's tree.
  auto* waiting = new InfiniteProgress(&parent, 1831, 72, 1000, 25);
  // A second animation with frames of another size, 32 against 50 at 96 DPI, shows that the size
  // follows the frames and is not one constant.
  auto* connecting = new InfiniteProgress(&parent, 1955, 32, 1002, 50);
  EXPECT_EQ(waiting->GetAnimationWidth(), Dpi() == 144 ? 75 : 50);
  EXPECT_EQ(waiting->GetAnimation()->GetFixedHeight(), Dpi() == 144 ? 75 : 50);
  EXPECT_EQ(connecting->GetAnimationWidth(), Dpi() == 144 ? 48 : 32);
}

}  // namespace
