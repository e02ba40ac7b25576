#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/object.h"

// The pages of the sample window. Each page function adds its widgets, in
// every state they have (normal, hover, pressed, disabled, error, focused,
// and for edit boxes hint and password), to the parent, a vertical packer
// that already has its width.
namespace SampleWindow {

using PageFunction = void (*)(WTLWidgets::Object* parent, const OrvaInstaller::DesignSizes& sizes);

struct GalleryPage {
  std::string name;
  PageFunction add;
  std::int32_t designWidth;  // of the window, at 96 DPI
};

// The page of the sample window's first days: labels, images, packers.
void AddSamplePage(WTLWidgets::Object* parent, const OrvaInstaller::DesignSizes& sizes);
// Colour buttons, link and icon buttons, check boxes and radio buttons.
void AddButtonsGallery(WTLWidgets::Object* parent, const OrvaInstaller::DesignSizes& sizes);
// Labels, link text, validation labels.
void AddTextGallery(WTLWidgets::Object* parent, const OrvaInstaller::DesignSizes& sizes);
// Settings panels, delimiters, separators and the password meter.
void AddFormsGallery(WTLWidgets::Object* parent, const OrvaInstaller::DesignSizes& sizes);
// Edit boxes and the rich edit (gallery_edit_page.cpp).
void AddEditPage(WTLWidgets::Object* parent, const OrvaInstaller::DesignSizes& sizes);
// Scroll areas at the top, scrolled, and at the end.
void AddScrollGallery(WTLWidgets::Object* parent, const OrvaInstaller::DesignSizes& sizes);

// Every page, by name; the first is the default.
const std::vector<GalleryPage>& GalleryPages();

// A caption above a group of widgets on a page.
void AddCaption(WTLWidgets::Object* parent, const std::wstring& text, const OrvaInstaller::DesignSizes& sizes);

}  // namespace SampleWindow
