/*
 * Writes a node tree as UTF-8 text, or hands it to the binary writer when that flag is set. For
 * text, WriteDocument puts the optional mark and declaration into an XmlOutput, then TextWriter
 * walks the tree recursively and passes texts and attribute values through EscapeText. Layout and
 * escaping depend on each other: a line break next to a child can stand for a space cut from the
 * text, while EscapeText protects spaces the reader would drop.
 */
#include "core/xml/xml_writer.h"

#include "core/strings/text_conversion.h"
#include "core/xml/xml_binary_writer.h"
#include "core/xml/xml_output.h"

namespace Xml {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char32_t kZeroWidthSpace = 0x200B;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point at `i` (a valid surrogate pair counts as one); a lone
// surrogate comes back as itself.
char32_t NextCodePoint(std::wstring_view text, std::size_t& i) {
  const char32_t unit = static_cast<char16_t>(text[i++]);
  if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size()) {
    const char32_t low = static_cast<char16_t>(text[i]);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      ++i;
      // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return unit;
}

// Lone surrogates, U+FFFE and U+FFFF have no place in UTF-8 text.
bool IsEncodable(char32_t cp) { return !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF; }

// A CDATA section has no escapes, so one unfit character rules it out for the whole text. CR is
// among the refused controls, so "a\r\nb" goes out as "a&#13;&#10;b" instead.
bool FitsCData(std::wstring_view text) {
  if (text.find(L'\n') == std::wstring_view::npos || text.find(L"]]>") != std::wstring_view::npos) {
    return false;
  }
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = NextCodePoint(text, i);
    if (cp != '\t' && cp != '\n' && (cp < 0x20 || !IsEncodable(cp))) return false;
  }
  return true;
}

bool IsPreserve(const Node& node) {
  const auto it = node.attributes.find("xml:space");
  return it != node.attributes.end() && it->second == L"preserve";
}

void AppendCharacterReference(std::string& out, char32_t cp) {
  out += "&#";
  out += std::to_string(static_cast<unsigned long>(cp));
  out += ';';
}

class TextWriter {
 public:
  explicit TextWriter(XmlOutput& out) : out_(out) {}

  // `indent` -1 writes without indentation. Inside xml:space="preserve" the
  // reader keeps white space, so texts go out as they are, unindented.
  void Element(const Node& node, int indent, bool preserve) {
    if (node.IsComment()) return Comment(node.texts.front());
    out_.Put('<');
    out_.Put(node.name);
    for (const auto& [name, value] : node.attributes) {
      out_.Put(' ');
      out_.Put(name);
      out_.Put("=\"");
      out_.Put(EscapeText(value, true));
      out_.Put('"');
    }
    // Indent 0 is the root of an indented document. It takes the long path even when childless, so
    // its end tag gets its own line unless space is preserved; other childless elements stay on
    // one line.
    if (indent != 0 && node.children.empty()) return ShortElement(node, indent);

    out_.Put('>');
    preserve = preserve || IsPreserve(node);
    if (preserve) indent = -1;
    const bool indented = indent >= 0;
    const std::size_t childCount = node.children.size();
    // texts[k] stands before child k and the final one after the last child, so texts must hold
    // children.size() + 1 entries.
    for (std::size_t k = 0; k <= childCount; ++k) {
      std::wstring_view segment = node.texts[k];
      const bool childFollows = k < childCount;
      // A space before a child becomes a line break, which the reader turns
      // back into that space; not so right after the start tag, where the
      // reader drops white space.
      bool lineBreak = false;
      if (!preserve && childFollows && !segment.empty() && segment.back() == L' ' &&
          !(k == 0 && segment.size() == 1)) {
        segment.remove_suffix(1);
        lineBreak = true;
      }
      if (!segment.empty()) {
        // After a child, a leading space becomes a line break in the same way. A lone space is
        // left to EscapeText, which writes it as "&#32;".
        if (!preserve && k > 0 && segment.size() > 1 && segment.front() == L' ') {
          segment.remove_prefix(1);
          NewLine(indent + 1);
        } else if (indented) {
          NewLine(indent + 1);
        }
        out_.Put(EscapeText(segment, false));
      }
      // Without indentation indent + 1 is 0, so the break carries no tabs. After the last text it
      // asks for none either, because Tabs(indent) below the loop places the end tag.
      if (indented || lineBreak) NewLine(childFollows ? indent + 1 : 0);
      if (childFollows) Element(*node.children[k], indented ? indent + 1 : -1, preserve);
    }
    Tabs(indent);
    End(node);
  }

 private:
  void ShortElement(const Node& node, int indent) {
    const std::wstring& text = node.texts.front();
    if (text.empty()) {
      out_.Put(indent > 0 ? " />" : "/>");
      return;
    }
    out_.Put('>');
    out_.Put(EscapeText(text, false));
    End(node);
  }

  void End(const Node& node) {
    out_.Put("</");
    out_.Put(node.name);
    out_.Put('>');
  }

  void NewLine(int tabs) {
    out_.Put("\r\n");
    Tabs(tabs);
  }

  void Tabs(int count) {
    for (int i = 0; i < count; ++i) out_.Put('\t');
  }

  // "--" may not appear in a comment: a zero-width space goes between.
  void Comment(std::wstring_view text) {
    std::string out = "<!-- ";
    // The last source character, not the last one written, so "---" becomes three hyphens with a
    // zero-width space in each gap.
    char32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
      const char32_t cp = NextCodePoint(text, i);
      if (cp == '\n') {
        out += "\r\n";
      } else if (cp == '-' && previous == '-') {
        Common::AppendUtf8(out, kZeroWidthSpace);
        out += '-';
      } else {
        // Comments cannot hold character references, so a code point that is not encodable is
        // replaced by U+FFFD.
        Common::AppendUtf8(out, IsEncodable(cp) ? cp : kReplacementCharacter);
      }
      previous = cp;
    }
    out += " -->";
    out_.Put(out);
  }

  XmlOutput& out_;
};

}  // namespace

std::string EscapeText(std::wstring_view text, bool attribute) {
  std::string out;
  if (!attribute && FitsCData(text)) {
    out = "<![CDATA[";
    for (std::size_t i = 0; i < text.size();) {
      const char32_t cp = NextCodePoint(text, i);
      if (cp == '\n') {
        out += "\r\n";
      } else {
        Common::AppendUtf8(out, cp);
      }
    }
    out += "]]>";
    return out;
  }
  // The reader drops leading, trailing and repeated white space, so only a
  // space between two other characters may stay plain.
  bool afterPlainSpace = true;
  std::size_t closingBrackets = 0;  // "]" just written
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = NextCodePoint(text, i);
    const bool last = i == text.size();
    const bool endsCDataMarker = cp == '>' && closingBrackets >= 2;
    closingBrackets = cp == ']' ? closingBrackets + 1 : 0;
    if (cp == ' ') {
      // "a  b " becomes "a &#32;b&#32;": the first space stays plain, the second follows a plain
      // one and the last ends the text. Because afterPlainSpace starts true, a leading space
      // becomes a reference too. After a reference the flag is false, so the next space may be
      // plain again.
      if (!afterPlainSpace && !last) {
        out += ' ';
        afterPlainSpace = true;
      } else {
        out += "&#32;";
        afterPlainSpace = false;
      }
      continue;
    }
    afterPlainSpace = false;
    if (cp == '<') {
      out += "&lt;";
    } else if (cp == '&') {
      out += "&amp;";
    } else if (cp == '"' && attribute) {
      out += "&quot;";
    } else if (endsCDataMarker && !attribute) {
      out += "&gt;";  // "]]>" may not appear in element text
    } else if (cp > 0x20 && IsEncodable(cp)) {
      Common::AppendUtf8(out, cp);
    } else {
      AppendCharacterReference(out, cp);
    }
  }
  return out;
}

bool WriteDocument(const Node* root, o_file& file, unsigned flags) {
  if (root == nullptr) return true;
  bool written = true;
  if ((flags & kWriteBinary) != 0) {
    written = WriteBinaryDocument(*root, file);
  } else {
    // The block ends the life of out before the flush, so anything its destructor still writes
    // reaches the file first.
    XmlOutput out(file);
    if ((flags & kWriteByteOrderMark) != 0) out.Put(kByteOrderMark);
    if ((flags & kWriteNoDeclaration) == 0) out.Put(kDeclaration);
    TextWriter(out).Element(*root, (flags & kWriteIndented) != 0 ? 0 : -1, false);
    out.Put("\r\n");
  }
  file.Flush();
  return written && !file.HasError();
}

}  // namespace Xml
