// The built orva-setup under Xvfb over installation files in a folder with
// long names that lack AgentForWindows.cab: the error page names the folder
// on as many lines as it takes, every one drawn, and the log link follows the
// last of them as it does on the gallery's picture of a long error text (no
// empty line is kept above it).

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/x11/wizard_program_on_xvfb.h"
#include "support/sample_variant.h"

namespace {

using namespace WizardOnXvfb;

// The error text's column on the page, in window coordinates at 96 DPI.
constexpr std::int32_t kTextLeft = kPageLeft + 16;
constexpr std::int32_t kTextRight = kTextLeft + 480;
constexpr std::int32_t kTextTop = 32;

// The text's ink, not the blue of the link's.
bool IsDark(std::uint32_t pixel) {
  return (pixel >> 16 & 0xFF) < 0x80 && (pixel >> 8 & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
}

// The drawn lines of the error text and the log link below them, in rows of
// the picture whose page area starts at `left`.
struct ErrorPageRows {
  std::vector<std::int32_t> lineTops;  // the first inked row of each line
  std::int32_t linkTop = -1;
};

ErrorPageRows ReadErrorPage(const Platform::Image& image, std::int32_t left) {
  ErrorPageRows rows;
  bool inLine = false;
  for (std::int32_t y = kTextTop; y < image.Height() && rows.linkTop < 0; ++y) {
    bool dark = false;
    for (std::int32_t x = left + kTextLeft - kPageLeft; x < left + kTextRight - kPageLeft; ++x) {
      if (IsLink(image.Pixel(x, y))) rows.linkTop = y;
      dark = dark || IsDark(image.Pixel(x, y));
    }
    if (rows.linkTop >= 0) break;
    if (dark && !inLine) rows.lineTops.push_back(y);
    inLine = dark;
  }
  return rows;
}

class LongErrorTextOnXvfb : public WizardProgramOnXvfb {};

TEST_F(LongErrorTextOnXvfb, TheFolderShowsOnAllItsLinesAndTheLogLinkFollowsTheLast) {
  const std::string folder = folder_.Path("installation-files-of-the-agent-for-windows-with-a-long-name") +
                             "/and-a-second-folder-with-a-name-as-long-as-the-first-one";
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
  const TestSupport::SampleVariant set(folder);
  std::filesystem::remove(set.File("AgentForWindows.cab"));
  installationFiles_ = set.Folder();
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();

  const ErrorPageRows reference = ReadErrorPage(Reference("page-error-long-path"), 0);
  ASSERT_GE(reference.lineTops.size(), 2u);
  ASSERT_GE(reference.linkTop, 0);
  const std::int32_t pitch = reference.lineTops[1] - reference.lineTops[0];
  const std::int32_t linkGap = reference.linkTop - reference.lineTops.back();

  // The page is read until it shows the whole text and the link as the
  // gallery's picture has them: a picture read while the page paints shows
  // fewer lines.
  ErrorPageRows shown;
  const bool laidOut = !WaitUntil(window, [&](const Platform::Image& image) {
                          shown = ReadErrorPage(image, kPageLeft);
                          return shown.linkTop >= 0 && shown.lineTops.size() >= 3 &&
                                 shown.linkTop - shown.lineTops.back() == linkGap;
                        }).IsEmpty();
  EXPECT_TRUE(laidOut) << "the page never showed the text and the link as the gallery's picture does\n" << Log();
  EXPECT_NE(Log().find("Failed to open file 'AgentForWindows.cab' in folder"), std::string::npos) << Log();
  // The folder alone is wider than the text: it takes lines of its own.
  EXPECT_GE(shown.lineTops.size(), 3u);
  // Lines as far apart as on the gallery's picture, the link as far below
  // the last.
  for (std::size_t i = 1; i < shown.lineTops.size(); ++i) {
    EXPECT_EQ(shown.lineTops[i] - shown.lineTops[i - 1], pitch) << "line " << i + 1;
  }
  EXPECT_EQ(shown.linkTop - (shown.lineTops.empty() ? 0 : shown.lineTops.back()), linkGap)
      << "the room kept for the text is not the lines drawn";
}

}  // namespace
