#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/painter.h"

// The markup of the link text control: words separated after NUL, line feed,
// space, U+200B and U+3000-U+303F (the break stays at the end of its word),
// with the tags "<b>"/"<bold>" (bold starts), "</b>"/"</bold>" (bold ends
// after the word), "<br/>" (the word starts a new line), "<url='T'>" or
// "<url=\"T\">" (a link to T starts) and "</url>" (the link ends after the
// word); a line feed is a line break before or after its word. There is no
// escape: callers escape "<" in outside text (EscapeLinkMarkup).
namespace WTLWidgets {

enum LinkSegmentFlags : std::uint32_t {
  kBoldStarts = 1,
  kBoldEnds = 2,
  kLineBreakTag = 4,
  kLinkStarts = 8,
  kLinkEnds = 16,
};

struct LinkSegment {
  std::wstring text;  // without tags and line feeds
  std::uint32_t flags = 0;
  // Shared by every word of one link; null outside links.
  std::shared_ptr<const std::wstring> target;
  bool breakBefore = false;
  bool breakAfter = false;
  Platform::RectI rect;  // after layout, in client coordinates
};

// The words of the text, parsed.
std::vector<LinkSegment> ParseLinkMarkup(const std::wstring& text);

// Outside text (server replies, installer messages) made safe to put into
// markup: every "<" becomes the look-alike U+2039, so no tag, and no link,
// can be planted.
std::wstring EscapeLinkMarkup(const std::wstring& text);

}  // namespace WTLWidgets
