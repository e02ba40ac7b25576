#pragma once
#include <gtest/gtest.h>

#include "platform/window/text_metrics.h"
#include "ui/widgets/text_measure.h"

// Text measured on a grid of 8 x 10 pixel cells, so positions are exact.
class GridMetricsTest : public ::testing::Test {
 protected:
  GridMetricsTest() { WTLWidgets::SetTextMetricsForTesting(&grid_); }
  ~GridMetricsTest() override { WTLWidgets::SetTextMetricsForTesting(nullptr); }
  Platform::FixedGridTextMetrics grid_{8, 10};
};
