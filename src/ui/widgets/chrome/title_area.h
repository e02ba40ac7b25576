#pragma once
#include "ui/widgets/packers.h"

// The left column of the wizard window beside the page area: either the
// error title ("An error occurred" on the dark title colour, shown with the
// error, help and cancelled pages) or the content area that holds the title
// corner. The wizard adds the page area and the language page after it.
namespace OrvaInstaller {

class TitleArea : public WTLWidgets::ObjectHorizontalPacker {
 public:
  explicit TitleArea(WTLWidgets::Object* parent);

  void ShowProductTitle();
  void ShowContentArea();
  WTLWidgets::ObjectHorizontalPacker* GetContentArea() const { return content_; }
  WTLWidgets::Object* GetErrorTitle() const { return errorTitle_; }
  // Re-reads and lays out the error title; not passed on (the wizard makes
  // the title corner and the pages again itself).
  void OnLanguageChanged() override;

 private:
  void LayOutErrorTitle();

  WTLWidgets::ObjectHorizontalPacker* content_ = nullptr;
  WTLWidgets::Object* errorTitle_ = nullptr;
};

}  // namespace OrvaInstaller
