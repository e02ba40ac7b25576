/*
 * Cuts marked-up text into words and turns each into a segment, with the tags it recognises
 * removed and recorded as flags. Words are parsed on their own; only ParseLinkMarkup carries state
 * from one to the next, the target of the open link. Bold is recorded just where it starts and
 * ends, not on the words between.
 */
#include "ui/widgets/text/link_markup.h"

#include <string_view>

namespace WTLWidgets {

namespace {

// Both openers are 6 characters long and both closers 2; TakeLinkStart relies on this, using the
// apostrophe lengths for either form.
constexpr std::wstring_view kOpenerApostrophe = L"<url='";
constexpr std::wstring_view kOpenerQuote = L"<url=\"";
constexpr std::wstring_view kCloserApostrophe = L"'>";
constexpr std::wstring_view kCloserQuote = L"\">";

struct MarkupTag {
  std::wstring_view text;
  std::uint32_t flag;
};
// In the order they are removed from a word.
constexpr MarkupTag kMarkupTags[] = {{L"<bold>", kBoldStarts}, {L"</bold>", kBoldEnds}, {L"<b>", kBoldStarts},
                                     {L"</b>", kBoldEnds},     {L"<br/>", kLineBreakTag}, {L"</url>", kLinkEnds}};

bool IsWordBreak(wchar_t c) {
  return c == L'\0' || c == L'\n' || c == L' ' || c == L'\u200B' || (c >= L'\u3000' && c <= L'\u303F');
}

std::vector<std::wstring> SplitWords(const std::wstring& text) {
  std::vector<std::wstring> words;
  std::wstring word;
  for (wchar_t c : text) {
    word += c;
    // "<url " would cut an opener written with a blank: the next break closes it.
    if (IsWordBreak(c) && word != L"<url ") {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Takes the link opener off the word; the target, or null when there is none.
std::shared_ptr<const std::wstring> TakeLinkStart(std::wstring& word) {
  std::size_t opener = word.find(kOpenerApostrophe);
  if (opener == std::wstring::npos) opener = word.find(kOpenerQuote);
  if (opener == std::wstring::npos) return nullptr;
  std::size_t targetStart = opener + kOpenerApostrophe.size();
  std::size_t closer = word.find(kCloserApostrophe, targetStart);
  if (closer == std::wstring::npos) closer = word.find(kCloserQuote, targetStart);
  // A word ends at its first blank, so a target containing one has no closer here and its opener
  // stays as text.
  if (closer == std::wstring::npos) return nullptr;
  auto target = std::make_shared<const std::wstring>(word.substr(targetStart, closer - targetStart));
  word.erase(0, closer + kCloserApostrophe.size());
  return target;
}

LinkSegment ParseWord(std::wstring word) {
  LinkSegment segment;
  // Taken off before the other tags are searched for, so a bold tag inside a target is not read as
  // markup.
  if (auto target = TakeLinkStart(word)) {
    segment.flags |= kLinkStarts;
    segment.target = std::move(target);
  }
  for (const MarkupTag& tag : kMarkupTags) {
    // Removes one occurrence per spelling; a second identical tag in the same word stays as text.
    std::size_t at = word.find(tag.text);
    if (at == std::wstring::npos) continue;
    word.erase(at, tag.text.size());
    segment.flags |= tag.flag;
  }
  std::wstring text;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != L'\n') {
      text += word[i];
    } else if (i == 0) {
      // Reached by the second of two line feeds in a row, which forms a word of its own with empty
      // text.
      segment.breakBefore = true;
    } else {
      segment.breakAfter = true;
    }
  }
  segment.text = std::move(text);
  return segment;
}

}  // namespace

std::vector<LinkSegment> ParseLinkMarkup(const std::wstring& text) {
  std::vector<LinkSegment> segments;
  std::shared_ptr<const std::wstring> carried;
  for (std::wstring& word : SplitWords(text)) {
    LinkSegment segment = ParseWord(std::move(word));
    // For a link around "two words" followed by "x", both words get the target; the end tag clears
    // it only after its own word, so "x" gets none.
    if (!(segment.flags & kLinkStarts)) segment.target = carried;
    carried = (segment.flags & kLinkEnds) ? nullptr : segment.target;
    segments.push_back(std::move(segment));
  }
  return segments;
}

std::wstring EscapeLinkMarkup(const std::wstring& text) {
  std::wstring escaped = text;
  for (wchar_t& c : escaped) {
    // Every tag starts with this character, so replacing it is enough, and the length stays the
    // same.
    if (c == L'<') c = L'\u2039';
  }
  return escaped;
}

}  // namespace WTLWidgets
