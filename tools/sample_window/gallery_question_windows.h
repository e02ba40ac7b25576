#pragma once
#include <vector>

#include "gallery_windows.h"

// Gallery pages of the questions the installation asks: the retry-connection
// dialog collapsed and with its proxy panel, and the interaction dialogs of
// the retry policies, the administrator question and the MSI messages, the
// message boxes of the four icon groups among them.
namespace SampleWindow {

std::vector<GalleryWindowPage> QuestionWindowPages();

}  // namespace SampleWindow
