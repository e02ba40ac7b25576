/*
 * Walks the chain through plain node pointers without taking references, since the caller's error
 * keeps the nodes alive, and joins at most two texts.
 */
#include "core/error/error_display_text.h"

namespace OrvaInstaller {

std::wstring GetErrorDisplayText(const Common::Error& error) {
  const Common::ErrorNode* first = error.GetNode();
  std::wstring text = error.GetText();
  if (first == nullptr || first->next == nullptr) return text;
  const Common::ErrorNode* last = first->next;
  while (last->next != nullptr) last = last->next;
  std::wstring deepest;
  last->type->GetText(last, deepest);
  if (!deepest.empty() && deepest != text) text += L'\n' + deepest;
  return text;
}

}  // namespace OrvaInstaller
