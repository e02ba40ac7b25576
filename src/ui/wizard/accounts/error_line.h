#pragma once
#include <cstdint>

#include "ui/widgets/label.h"

// The red line under a settings page's boxes that says why the page refused
// what was typed; hidden until there is something to say.
namespace OrvaInstaller {

// `width` in design units.
WTLWidgets::Label* CreateErrorLine(WTLWidgets::Object* parent, std::int32_t width);
void ShowErrorLine(WTLWidgets::Label* line, const std::wstring& text);

}  // namespace OrvaInstaller
