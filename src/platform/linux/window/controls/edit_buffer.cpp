/*
 * Edits text held as UTF-16 units by moving two positions, the caret and the anchor, whose span is
 * the selection. Erasing a single character first stretches that span over it and then takes the
 * same path as erasing a real selection. A successful edit ends with both positions equal, so
 * nothing stays selected.
 */
#include "platform/linux/window/controls/edit_buffer.h"

#include <algorithm>

namespace Platform::WindowSystem {

namespace {
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

void EditBuffer::Reset(std::wstring text) {
  text_ = std::move(text);
  caret_ = anchor_ = 0;
}

void EditBuffer::Select(std::ptrdiff_t start, std::ptrdiff_t end) {
  if (start < 0) {
    anchor_ = caret_ = std::min(caret_, text_.size());
    return;
  }
  auto clamp = [this](std::ptrdiff_t p) {
    return p < 0 ? text_.size() : std::min(static_cast<std::size_t>(p), text_.size());
  };
  anchor_ = clamp(start);
  caret_ = clamp(end);
}

void EditBuffer::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

void EditBuffer::MoveTo(std::size_t position, bool extend) {
  caret_ = std::min(position, text_.size());
  // A position between the halves of a pair steps back to the first half: in a text of one pair,
  // position 1 becomes 0.
  if (caret_ < text_.size() && caret_ > 0 && IsLowSurrogate(text_[caret_])) --caret_;
  if (!extend) anchor_ = caret_;
}

void EditBuffer::Left(bool extend) {
  // Without Shift a selection collapses to its start.
  if (!extend && HasSelection()) return MoveTo(SelectionStart(), false);
  MoveTo(Before(caret_), extend);
}

void EditBuffer::Right(bool extend) {
  if (!extend && HasSelection()) return MoveTo(SelectionEnd(), false);
  MoveTo(After(caret_), extend);
}

bool EditBuffer::Insert(std::wstring_view characters, std::size_t limit) {
  // The selection is going to go, so only the rest counts: 10 units with 4 selected and a limit of
  // 8 take 2 more.
  std::size_t kept = text_.size() - (SelectionEnd() - SelectionStart());
  if (kept + characters.size() > limit) return false;
  EraseSelection();
  text_.insert(caret_, characters);
  caret_ += characters.size();
  anchor_ = caret_;
  return true;
}

bool EditBuffer::Backspace() {
  if (HasSelection()) {
    EraseSelection();
    return true;
  }
  if (caret_ == 0) return false;
  // The span from here to the caret is one character, two units for a pair, and is erased like a
  // selection.
  anchor_ = Before(caret_);
  EraseSelection();
  return true;
}

bool EditBuffer::Delete() {
  if (HasSelection()) {
    EraseSelection();
    return true;
  }
  if (caret_ >= text_.size()) return false;
  anchor_ = After(caret_);
  EraseSelection();
  return true;
}

std::size_t EditBuffer::Before(std::size_t position) const {
  if (position == 0) return 0;
  --position;
  if (position > 0 && IsLowSurrogate(text_[position])) --position;
  return position;
}

std::size_t EditBuffer::After(std::size_t position) const {
  if (position >= text_.size()) return text_.size();
  ++position;
  if (position < text_.size() && IsLowSurrogate(text_[position])) ++position;
  return position;
}

void EditBuffer::EraseSelection() {
  std::size_t start = SelectionStart();
  text_.erase(start, SelectionEnd() - start);
  caret_ = anchor_ = start;
}

}  // namespace Platform::WindowSystem
