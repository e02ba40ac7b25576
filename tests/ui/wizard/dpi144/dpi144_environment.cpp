// This program runs the size tests at 144 DPI: the screen DPI is read once
// per process, so it is set before any test makes a widget.
#include <gtest/gtest.h>

#include "platform/window/headless.h"

namespace {

class Dpi144 : public ::testing::Environment {
 public:
  void SetUp() override { Platform::SetScreenDpi({144, 144}); }
};

const ::testing::Environment* const kDpi144 = ::testing::AddGlobalTestEnvironment(new Dpi144);

}  // namespace
