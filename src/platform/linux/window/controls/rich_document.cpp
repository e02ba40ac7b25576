/*
 * Joins the runs into the plain text whose indexes serve as character positions, and finds font
 * faces, with Calibri for unknown fonts or empty names.
 */
#include "platform/linux/window/controls/rich_document.h"

namespace Platform::RichText {

std::wstring Document::PlainText() const {
  std::wstring text;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) text += L'\r';
    for (const Run& run : paragraphs[i].runs) text += run.text;
  }
  return text;
}

std::wstring Document::FaceOf(std::int32_t font) const {
  auto it = fonts.find(font);
  return it == fonts.end() || it->second.face.empty() ? L"Calibri" : it->second.face;
}

}  // namespace Platform::RichText
