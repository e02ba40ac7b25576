/*
 * Parses RTF in one forward pass, with Step dispatching on braces, backslashes and plain bytes. A
 * stack of GroupState says where text goes and how it is formatted: braces push and pop it, and
 * ReadControl hands control words to Word, which switches the destination or changes the state.
 * Characters pass through Text, which appends them to the document or fills the font and colour
 * tables. An error or the close of the outermost group ends the loop, and what was gathered by
 * then is returned.
 */
#include "platform/linux/window/controls/rtf_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Platform::RichText {

namespace {

constexpr std::size_t kMaxWordLetters = 32;
// Ten digits fit easily in the 64-bit value that ReadControl builds before it clamps to 32 bits.
constexpr std::size_t kMaxDigits = 10;
constexpr std::size_t kMaxColours = 1024;
constexpr std::size_t kMaxFonts = 1024;
constexpr std::size_t kMaxFaceLength = 256;

// Where the current group's text goes. A group opened inside FontTable becomes a FontEntry, so its
// closing brace can commit the font; Skip drops the text.
enum class Destination { Body, FontTable, FontEntry, ColourTable, Skip };

// Copied when a group opens and dropped when it closes, so a change made inside braces ends with
// them. Paragraph formatting is not part of it and outlives the group.
struct GroupState {
  CharFormat format;
  Destination destination = Destination::Body;
  std::int32_t fallbackCount = 1;  // \ucN
};

struct ControlWord {
  std::string name;
  bool hasParameter = false;
  std::int32_t parameter = 0;
};

// Good for one Read, which moves the result out. The input is only viewed, so the caller's text
// must outlive the reader.
class RtfReader {
 public:
  RtfReader(std::string_view in, std::size_t maxCharacters) : in_(in), maxCharacters_(maxCharacters) {}

  RtfReadResult Read() {
    if (in_.substr(0, 5) != "{\\rtf") {
      result_.error = "the text is not RTF";
      return std::move(result_);
    }
    while (pos_ < in_.size() && result_.error.empty() && !finished_) Step();
    if (result_.error.empty() && !finished_) result_.error = "the text ends inside a group";
    return std::move(result_);
  }

 private:
  void Step() {
    char c = in_[pos_++];
    switch (c) {
      case '{':
        if (stack_.size() >= static_cast<std::size_t>(kMaxRtfDepth)) {
          result_.error = "the groups are nested too deeply";
          return;
        }
        // The conditional yields a copy, not a reference into the vector, so growing the stack
        // can't invalidate the value being pushed.
        stack_.push_back(stack_.empty() ? GroupState{} : stack_.back());
        if (stack_.back().destination == Destination::FontTable) stack_.back().destination = Destination::FontEntry;
        // A \* counts only for a word in its own group, so an opening brace cancels it.
        ignorableNext_ = false;
        return;
      case '}':
        if (stack_.empty()) return;
        // Catches an entry that lacks its ';'. After a ';' the index is already -1 and this does
        // nothing.
        if (stack_.back().destination == Destination::FontEntry) CommitFont();
        stack_.pop_back();
        if (stack_.empty()) finished_ = true;
        return;
      case '\\':
        ReadControl();
        return;
      // Raw line breaks in RTF source are not text; paragraphs come from \par or an escaped line
      // break.
      case '\r':
      case '\n':
        return;
      default:
        Text(Cp1252ToUnicode(static_cast<unsigned char>(c)), true);
        return;
    }
  }

  GroupState& State() {
    if (stack_.empty()) stack_.push_back({});
    return stack_.back();
  }

  void ReadControl() {
    if (pos_ >= in_.size()) return;
    char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    ControlWord word;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) {
      if (word.name.size() == kMaxWordLetters) {
        result_.error = "a control word is too long";
        return;
      }
      word.name += in_[pos_++];
    }
    bool negative = pos_ < in_.size() && in_[pos_] == '-';
    if (negative) ++pos_;
    std::int64_t value = 0;
    std::size_t digits = 0;
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
      if (++digits > kMaxDigits) {
        result_.error = "a number is too long";
        return;
      }
      value = value * 10 + (in_[pos_++] - '0');
    }
    if (digits > 0) {
      word.hasParameter = true;
      value = negative ? -value : value;
      // Out-of-range numbers saturate: 4294967296 becomes 2147483647 instead of wrapping to 0.
      word.parameter = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    }
    // Just one space is taken, so a second one after the word is kept as text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    Word(word);
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Text(static_cast<wchar_t>(c), true);
        return;
      case '~':
        Text(L'\u00A0', true);
        return;
      case '_':
        Text(L'\u2011', true);
        return;
      case '*':
        ignorableNext_ = true;
        return;
      case '\'': {
        int high = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
        int low = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
        // With a bad or missing digit nothing more is consumed, and the characters after the quote
        // are read as ordinary input. Otherwise \'41 gives 4 * 16 + 1 = 65, the letter A.
        if (high < 0 || low < 0) return;
        pos_ += 2;
        Text(Cp1252ToUnicode(static_cast<unsigned char>(high * 16 + low)), true);
        return;
      }
      // An escaped line break acts as \par. For a CR LF pair the CR ends the paragraph and Step
      // then ignores the LF, so it counts once.
      case '\r':
      case '\n':
        EndParagraph();
        return;
      default:
        return;  // \- (optional hyphen) and the rest show nothing
    }
  }

  void Word(const ControlWord& word) {
    GroupState& state = State();
    // Taken and cleared at once, so \* affects a single word. The font and colour tables are
    // tested before it and are read even when marked with \*.
    bool ignorable = ignorableNext_;
    ignorableNext_ = false;
    const std::string& n = word.name;
    std::int32_t p = word.parameter;
    // A toggle without a number turns on, as does a nonzero one: \b and \b1 are bold, \b0 is not.
    bool on = !word.hasParameter || p != 0;
    if (n == "fonttbl") {
      state.destination = Destination::FontTable;
    } else if (n == "colortbl") {
      state.destination = Destination::ColourTable;
    } else if (n == "info" || n == "stylesheet" || n == "pict" || n == "header" || n == "footer" ||
               n == "generator" || n == "object" || ignorable) {
      state.destination = Destination::Skip;
    } else if (state.destination == Destination::FontTable || state.destination == Destination::FontEntry) {
      if (n == "f") {
        fontIndex_ = p;
        fontFace_.clear();
        fontCharset_ = 0;
      } else if (n == "fcharset") {
        fontCharset_ = p;
      }
    } else if (state.destination == Destination::ColourTable) {
      // Replaces one byte of 0x00RRGGBB and keeps the others: red 255, green 128, blue 0 ends as
      // 0xFF8000. An entry holding no control word leaves colourSet_ false and becomes the
      // automatic colour at its ';'.
      std::uint32_t component = static_cast<std::uint32_t>(std::clamp(p, 0, 255));
      colourSet_ = true;
      if (n == "red") colour_ = (colour_ & 0x00FFFF) | component << 16;
      if (n == "green") colour_ = (colour_ & 0xFF00FF) | component << 8;
      if (n == "blue") colour_ = (colour_ & 0xFFFF00) | component;
    } else if (state.destination == Destination::Body) {
      BodyWord(state, n, word.hasParameter, p, on);
    }
  }

  void BodyWord(GroupState& state, const std::string& n, bool hasParameter, std::int32_t p, bool on) {
    ParagraphFormat& para = paragraphFormat_;
    if (n == "par") {
      EndParagraph();
    } else if (n == "pard") {
      para = {};
      // Paragraph words write the shared format into the open paragraph at once, so they apply to
      // all of it even when they follow its text.
      CurrentParagraph().format = para;
    } else if (n == "line") {
      Text(L'\v', false);
    } else if (n == "tab") {
      Text(L'\t', false);
    } else if (n == "plain") {
      state.format = CharFormat{};
      state.format.font = defaultFont_;
    } else if (n == "deff") {
      // Also sets the current group's font, which groups opened later inherit; \plain returns to
      // it.
      defaultFont_ = p;
      state.format.font = p;
    } else if (n == "f") {
      state.format.font = p;
    } else if (n == "fs") {
      // In half points: a bare \fs means 24, or 12 points, and the limits are 1 and 1638 points.
      state.format.halfPoints = std::clamp(hasParameter ? p : 24, 2, 3276);
    } else if (n == "b") {
      state.format.bold = on;
    } else if (n == "i") {
      state.format.italic = on;
    } else if (n == "ul") {
      state.format.underline = on;
    } else if (n == "ulnone") {
      state.format.underline = false;
    } else if (n == "strike") {
      state.format.strike = on;
    } else if (n == "cf") {
      state.format.colour = std::max(p, 0);
    } else if (n == "qc" || n == "ql" || n == "qr" || n == "qj") {
      para.alignment = n == "qc" ? Alignment::Centre
                       : n == "qr" ? Alignment::Right
                       : n == "qj" ? Alignment::Justify
                                   : Alignment::Left;
      CurrentParagraph().format = para;
    } else if (n == "sa") {
      para.spaceAfterTwips = std::clamp(p, 0, 31680);
      CurrentParagraph().format = para;
    } else if (n == "sl") {
      // The sign is kept because the layout reads a negative value as an exact line height.
      para.lineSpacing = std::clamp(p, -31680, 31680);
      CurrentParagraph().format = para;
    } else if (n == "slmult") {
      para.lineMultiple = on;
      CurrentParagraph().format = para;
    } else if (n == "uc") {
      state.fallbackCount = std::clamp(p, 0, 16);
    } else if (n == "u") {
      // RTF writes codes above 32767 as negative numbers; the 16-bit cast undoes that, so -4064
      // becomes 61472 (0xF020).
      Text(static_cast<wchar_t>(static_cast<std::uint16_t>(p)), false);
      // Set after the character itself is stored, so that the next fallbackCount countable
      // characters, the substitute for older readers, are dropped by Text.
      fallbackLeft_ = state.fallbackCount;
    }
  }

  // Needs a document that starts with a paragraph; the reader only appends more.
  Paragraph& CurrentParagraph() { return result_.document.paragraphs.back(); }

  bool Room(std::size_t more) const { return characters_ + more <= maxCharacters_; }

  // Breaks separate paragraphs, so a text ending in \par leaves an empty last one. A break uses up
  // one character of the limit, and the new paragraph inherits the current paragraph format.
  void EndParagraph() {
    if (!stack_.empty() && State().destination != Destination::Body) return;
    if (!Room(1)) return;
    ++characters_;
    result_.document.paragraphs.push_back({paragraphFormat_, {}});
  }

  // One character of text; `counts` marks those a \uN fallback skips.
  void Text(wchar_t c, bool counts) {
    if (counts && fallbackLeft_ > 0) {
      --fallbackLeft_;
      return;
    }
    GroupState& state = State();
    switch (state.destination) {
      case Destination::Body: {
        // A full document drops the character but parsing goes on, so later tables and errors are
        // still noticed.
        if (!Room(1)) return;
        ++characters_;
        std::vector<Run>& runs = CurrentParagraph().runs;
        // Text continues the last run while the format is equal, so braces that change nothing
        // don't split it.
        if (runs.empty() || !(runs.back().format == state.format)) runs.push_back({L"", state.format});
        runs.back().text += c;
        return;
      }
      case Destination::FontTable:
      case Destination::FontEntry:
        if (c == L';') {
          CommitFont();
        } else if (fontFace_.size() < kMaxFaceLength) {
          fontFace_ += c;
        }
        return;
      case Destination::ColourTable:
        if (c == L';' && result_.document.colours.size() < kMaxColours) {
          result_.document.colours.push_back(colourSet_ ? colour_ : kAutomaticColour);
          colour_ = 0;
          colourSet_ = false;
        }
        return;
      case Destination::Skip:
        return;
    }
  }

  void CommitFont() {
    if (fontIndex_ < 0) return;
    // When the table is full, an index it already holds can still be redefined; new ones are
    // dropped.
    if (result_.document.fonts.size() < kMaxFonts || result_.document.fonts.count(fontIndex_)) {
      result_.document.fonts[fontIndex_] = {fontFace_, fontCharset_};
    }
    fontIndex_ = -1;
    fontFace_.clear();
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::size_t maxCharacters_;
  std::size_t characters_ = 0;
  RtfReadResult result_;
  std::vector<GroupState> stack_;
  ParagraphFormat paragraphFormat_;
  bool finished_ = false;
  bool ignorableNext_ = false;
  std::int32_t fallbackLeft_ = 0;
  std::int32_t defaultFont_ = 0;
  // -1 while no font entry is pending; \f in the font table sets it and CommitFont clears it.
  std::int32_t fontIndex_ = -1;
  std::wstring fontFace_;
  std::int32_t fontCharset_ = 0;
  std::uint32_t colour_ = 0;
  bool colourSet_ = false;
};

}  // namespace

wchar_t Cp1252ToUnicode(unsigned char byte) noexcept {
  static constexpr wchar_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // Bytes 0x80 to 0x9F index the table from 0; the others equal their Unicode code.
  return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : static_cast<wchar_t>(byte);
}

RtfReadResult ReadRtf(std::string_view rtf, std::size_t maxCharacters) {
  return RtfReader(rtf, maxCharacters).Read();
}

}  // namespace Platform::RichText
