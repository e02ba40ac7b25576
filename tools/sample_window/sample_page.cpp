/*
 * Builds a demonstration page from labels, images and a coloured bar under a parent that the
 * caller supplies. AddSamplePage creates the pieces from top to bottom, with spacers added between
 * them, so the order of its calls is the order on the page. The helpers each make one kind of
 * piece, and StatusRow combines two of them into a line. Spacings and the bar's thickness come
 * from the DesignSizes argument, while font sizes are given in points.
 */
#include "gallery.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/image_cache.h"
#include "ui/widgets/label.h"
#include "ui/widgets/packers.h"

namespace SampleWindow {

using namespace WTLWidgets;

namespace {

// The program's own images (placeholders drawn at build time).
constexpr std::uint32_t kHeadingImage = 1929;  // 32 x 32
constexpr std::uint32_t kValidImage = 2025;    // 16 x 16
constexpr std::uint32_t kWarningImage = 1948;  // 16 x 16

Label* Text(Object* parent, const std::wstring& text, float points, std::uint32_t colour) {
  auto* label = new Label(parent, text);
  label->SetFontSize(points);
  label->SetTextColour(colour);
  return label;
}

// Only the height is fixed; the stretch flag lets the width follow the parent.
Object* Bar(Object* parent, std::int32_t height, std::uint32_t colour) {
  auto* bar = new Object(parent);
  bar->SetFixedHeight(height);
  bar->SetBackgroundColour(colour);
  bar->SetLayoutFlags(kStretchHorizontal);
  bar->Show();
  return bar;
}

// An image at its scaled size: alone in a column, so the row's height does
// not stretch it.
void Icon(Object* row, std::uint32_t imageId) {
  auto* column = new ObjectVerticalPacker(row);
  CreateIconObject(column, imageId);
  column->Show();
}

// A status line: a small image, a gap and its text.
void StatusRow(Object* parent, std::uint32_t imageId, const std::wstring& text,
               const OrvaInstaller::DesignSizes& sizes) {
  auto* row = new ObjectHorizontalPacker(parent);
  Icon(row, imageId);
  // In a row the gap is the first argument; the page's vertical gaps use the second.
  row->AddSpacer(sizes.SmallSpacing, 0, 0);
  Text(row, text, 9, OrvaInstaller::TextColour);
  row->Show();
}

}  // namespace

void AddSamplePage(Object* parent, const OrvaInstaller::DesignSizes& sizes) {
  // The cast is unchecked, so the caller must pass a PageObjectPacker.
  auto& root = *static_cast<PageObjectPacker*>(parent);
  auto* heading = new ObjectHorizontalPacker(parent);
  Icon(heading, kHeadingImage);
  heading->AddSpacer(sizes.Spacing, 0, 0);
  // A nested column puts the two title lines under each other, beside the image.
  auto* titles = new ObjectVerticalPacker(heading);
  Label* title = Text(titles, L"Backup agent setup", 16, OrvaInstaller::TextColour);
  title->SetFontFamily(L"Segoe UI Light");
  Text(titles, L"Version 1.0 for this computer", 9, OrvaInstaller::SecondaryTextColour);
  titles->Show();
  heading->Show();
  root.AddSpacer(0, sizes.Spacing, 0);
  Bar(parent, sizes.SeparatorThickness, OrvaInstaller::AccentColour);
  root.AddSpacer(0, sizes.Spacing, 0);
  Text(parent, L"The installer checks this computer, then installs the components you select.", 10,
       OrvaInstaller::TextColour);
  root.AddSpacer(0, sizes.SmallSpacing, 0);
  StatusRow(parent, kValidImage, L"Enough free space", sizes);
  StatusRow(parent, kWarningImage, L"A restart may be needed", sizes);
}


}  // namespace SampleWindow
