#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/linux/window/controls/rich_document.h"

// Reads the RTF a rich edit control is streamed: groups, the font and colour
// tables, paragraphs (\par, \pard, \line, \qc/\ql/\qr/\qj, \sa, \sl,
// \slmult), character formats (\f, \fs, \b, \i, \ul, \ulnone, \strike, \cf,
// \plain), \'hh in code page 1252, \ucN and \uN with their fallback, and the
// escaped \\ \{ \}. Other control words are skipped, and so are the groups of
// unknown {\* destinations.
//
// Outside input: a text that does not start with "{\rtf" is refused with
// nothing read; groups nested deeper than kMaxRtfDepth, a control word longer
// than 32 letters or a number of more than 10 digits stop the reader, which
// keeps the text read so far and says why; a missing closing brace keeps
// everything and says so. At most maxCharacters characters are kept (the
// control's text limit); what is beyond is dropped silently, as the control
// does.
namespace Platform::RichText {

inline constexpr int kMaxRtfDepth = 64;

struct RtfReadResult {
  Document document;
  std::string error;  // empty when the text was whole and well formed
};

RtfReadResult ReadRtf(std::string_view rtf, std::size_t maxCharacters);

// Code page 1252 as the document declares it (\ansicpg1252): bytes 0x80 to
// 0x9F are the Windows characters, the rest Latin-1.
wchar_t Cp1252ToUnicode(unsigned char byte) noexcept;

}  // namespace Platform::RichText
