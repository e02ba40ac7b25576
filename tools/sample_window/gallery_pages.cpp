/*
 * Lists the gallery's pages with the functions that fill them and gives those pages their
 * captions.
 */
#include "gallery.h"
#include "gallery_edit_page.h"

#include "ui/widgets/design/palette.h"
#include "ui/widgets/label.h"
#include "ui/widgets/packers.h"

namespace SampleWindow {

const std::vector<GalleryPage>& GalleryPages() {
  // One line per page; a new page adds its function here.
  static const std::vector<GalleryPage> pages = {
      {"sample", &AddSamplePage, 384},
      {"buttons", &AddButtonsGallery, 640},
      {"text", &AddTextGallery, 640},
      {"forms", &AddFormsGallery, 640},
      {"scroll", &AddScrollGallery, 640},
      {"edit", &AddEditPage, 640},
  };
  return pages;
}

// Adapts AddEditGallery, which takes a reference and no sizes, to the signature the table needs.
void AddEditPage(WTLWidgets::Object* parent, const OrvaInstaller::DesignSizes&) { AddEditGallery(*parent); }

void AddCaption(WTLWidgets::Object* parent, const std::wstring& text, const OrvaInstaller::DesignSizes& sizes) {
  auto* packer = dynamic_cast<WTLWidgets::PageObjectPacker*>(parent);
  // The gap goes above a caption only when something precedes it, so a page's first caption stays
  // at the top. A parent that is no packer gets the caption without spacers.
  if (packer && !parent->GetChildren().empty()) packer->AddSpacer(0, sizes.Spacing, 0);
  auto* caption = new WTLWidgets::Label(parent, text);
  caption->SetFontSize(8);
  caption->SetTextColour(OrvaInstaller::SecondaryTextColour);
  if (packer) packer->AddSpacer(0, sizes.SmallSpacing / 2, 0);
}

}  // namespace SampleWindow
