#pragma once
#include <cstdint>
#include <string>

#include "ui/widgets/label.h"

namespace WTLWidgets {

// A text button: a label centred both ways, a tab stop, press-and-release
// (the command is sent on the release inside it). Font, colours and height
// are the caller's.
class Button : public Label {
 public:
  Button(Object* parent, const std::wstring& text, std::uint32_t commandId);
};

}  // namespace WTLWidgets
