#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// The text of a one-line edit with its caret and selection (anchor to
// caret). Positions are UTF-16 units; a surrogate pair is never split.
namespace Platform::WindowSystem {

class EditBuffer {
 public:
  const std::wstring& Text() const noexcept { return text_; }
  // New text, caret at the start, nothing selected.
  void Reset(std::wstring text);
  std::size_t Caret() const noexcept { return caret_; }
  std::size_t SelectionStart() const noexcept { return std::min(anchor_, caret_); }
  std::size_t SelectionEnd() const noexcept { return std::max(anchor_, caret_); }
  bool HasSelection() const noexcept { return anchor_ != caret_; }
  // EM_SETSEL: start -1 drops the selection, end -1 (or beyond) is the end.
  void Select(std::ptrdiff_t start, std::ptrdiff_t end);
  void SelectAll();
  // Moves the caret; with extend the anchor stays.
  void MoveTo(std::size_t position, bool extend);
  void Left(bool extend);
  void Right(bool extend);
  // Replaces the selection; false (nothing changed) when the result would be
  // longer than the limit.
  bool Insert(std::wstring_view characters, std::size_t limit);
  // The selection, else the character before (Backspace) or after (Delete)
  // the caret; false when nothing went.
  bool Backspace();
  bool Delete();

 private:
  std::size_t Before(std::size_t position) const;
  std::size_t After(std::size_t position) const;
  void EraseSelection();

  std::wstring text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
};

}  // namespace Platform::WindowSystem
