/*
 * Draws a line as an object whose background colour is the line's colour. Setting kNormalColour
 * again takes back the error look, as SettingsPanel does when an error is gone.
 */
#include "ui/widgets/forms/delimeter.h"

#include "ui/widgets/dpi.h"

namespace OrvaInstaller {

Delimeter::Delimeter(WTLWidgets::Object* parent) : Object(parent, 0) {
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  SetWidth(WTLWidgets::ScaleX(dpi, 512));
  SetFixedWidth(WTLWidgets::ScaleX(dpi, 512));
  SetHeight(WTLWidgets::ScaleX(dpi, 1));
  SetFixedHeight(WTLWidgets::ScaleX(dpi, 1));
  SetBackgroundColour(kNormalColour);
  Show();
}

void Delimeter::SetErrorColour() { SetBackgroundColour(kErrorColour); }

}  // namespace OrvaInstaller
