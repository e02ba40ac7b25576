#include "core/xml/xml_reader.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/xml/xml_binary_reader.h"
#include "core/xml/xml_errors.h"
#include "core/xml/xml_lexer.h"

namespace Xml {
namespace {

// Passes at most `limit` bytes of the file on; asking for the byte after them
// marks the input too large and ends it. Errors of the file are mirrored, and
// stay pending on the file.
class BoundedInput : public i_file {
 public:
  BoundedInput(i_file& file, std::size_t limit) : file_(file), left_(limit) {}

  bool TooLarge() const noexcept { return tooLarge_; }

  using i_file::Read;
  void Read(void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    const std::size_t allowed = std::min(size, left_);
    if (allowed > 0) {
      file_.Read(buffer, allowed, count);
      count = std::min(count, allowed);
      left_ -= count;
    }
    if (left_ == 0 && count < size && !file_.HasError()) {
      // One byte more tells a document of exactly the limit from a longer one.
      std::uint8_t probe = 0;
      std::size_t probed = 0;
      file_.Read(&probe, 1, probed);
      tooLarge_ = tooLarge_ || probed != 0;
    }
    if (file_.HasError()) SetLastError(file_.GetLastError());
  }

 private:
  i_file& file_;
  std::size_t left_;
  bool tooLarge_ = false;
};

class ElementParser {
 public:
  explicit ElementParser(Lexer& lexer) : lexer_(lexer) {}

  bool TooDeep() const noexcept { return tooDeep_; }

  // Entered with the token after the element start current; leaves the token
  // after the element's end current. White space after the element is read in
  // `outerPreserve`, the mode of the element around it.
  bool Parse(Node& node, bool preserve, bool outerPreserve, unsigned depth) {
    if (depth > kMaxNestingDepth) {
      tooDeep_ = true;
      return false;
    }
    for (;;) {
      switch (lexer_.Kind()) {
        case TokenKind::kAttributeName:
          if (!ParseAttribute(node, preserve)) return false;
          break;
        case TokenKind::kEmptyTagClose:
          lexer_.SetSpacePreserve(outerPreserve);
          lexer_.Next();
          return true;
        case TokenKind::kTagClose:
          lexer_.Next();
          return ParseContent(node, preserve, outerPreserve, depth);
        default:
          return false;
      }
    }
  }

 private:
  bool ParseAttribute(Node& node, bool& preserve) {
    std::string name = lexer_.Name();
    if (node.attributes.count(name) != 0 || lexer_.Next() != TokenKind::kAttributeEquals) return false;
    std::wstring value;
    // The first piece is taken, not copied: one long value is held once.
    while (lexer_.Next() == TokenKind::kText) {
      if (value.empty()) {
        value = lexer_.TakeText();
      } else {
        value += lexer_.Text();
      }
    }
    if (name == "xml:space" && value == L"preserve") {
      preserve = true;
      lexer_.SetSpacePreserve(true);
    }
    node.attributes.emplace(std::move(name), std::move(value));
    return true;
  }

  bool ParseContent(Node& node, bool preserve, bool outerPreserve, unsigned depth) {
    for (;;) {
      switch (lexer_.Kind()) {
        case TokenKind::kElementStart: {
          Node& child = node.AppendChild(std::make_unique<Node>(lexer_.Name()));
          lexer_.Next();
          if (!Parse(child, preserve, preserve, depth + 1)) return false;
          break;
        }
        case TokenKind::kText:
          node.texts.back() += lexer_.Text();
          lexer_.Next();
          break;
        case TokenKind::kEndTag:
          if (lexer_.Name() != node.name || lexer_.Next() != TokenKind::kTagClose) return false;
          lexer_.SetSpacePreserve(outerPreserve);
          lexer_.Next();
          return true;
        default:
          return false;
      }
    }
  }

  Lexer& lexer_;
  bool tooDeep_ = false;
};

Common::Error MakeReason(std::uint32_t code, Common::MessageKey text) {
  return Common::Error(COMMON_ERROR_LOCATION, code, Common::GetLocalizedString(text));
}

}  // namespace

bool ReadDocument(std::unique_ptr<Node>& root, i_file& source, int& line, int& column,
                  Common::Error* reason, std::size_t maxBytes) {
  root.reset();
  BoundedInput bounded(source, maxBytes);
  // Unbounded, the file is read as it is, so a sized one lets the binary
  // reader check announced lengths against its size.
  i_file& file = maxBytes == kUnboundedDocument ? source : bounded;
  Lexer lexer(file);
  bool ok = false;
  bool tooDeep = false;
  Common::Error binaryReason;
  if (lexer.Kind() == TokenKind::kElementStart) {
    root = std::make_unique<Node>(lexer.Name());
    lexer.Next();
    ElementParser parser(lexer);
    ok = parser.Parse(*root, false, false, 1) && lexer.Kind() == TokenKind::kEnd && !file.HasError();
    tooDeep = parser.TooDeep();
  } else if (lexer.Kind() == TokenKind::kBinary) {
    binary_reader receiver(root);
    ok = ReadBinaryDocument(receiver, file, &binaryReason);
  }
  line = lexer.Line();
  column = lexer.Column() + 1;
  if (bounded.TooLarge()) ok = false;

  if (!ok && reason != nullptr) {
    if (bounded.TooLarge()) {
      *reason = Common::Error(COMMON_ERROR_LOCATION, ErrorCode::kDocumentTooLarge,
                              Common::Format(Common::GetLocalizedString(Common::Msg::XmlDocumentTooLarge),
                                             static_cast<unsigned long long>(maxBytes))
                                  .c_str());
    } else if (binaryReason.IsSet()) {
      *reason = binaryReason;
    } else if (file.HasError()) {
      *reason = MakeReason(ErrorCode::kReadFailed, Common::Msg::XmlReadFailed).SetCause(file.GetLastError());
    } else if (tooDeep) {
      *reason = MakeReason(ErrorCode::kNestingTooDeep, Common::Msg::XmlNestingTooDeep);
    } else if (lexer.Kind() == TokenKind::kBinary) {
      *reason = MakeReason(ErrorCode::kBinaryMalformed, Common::Msg::XmlBinaryMalformed);
    } else {
      *reason = MakeReason(ErrorCode::kNotWellFormed, Common::Msg::XmlNotWellFormed);
    }
  }
  return ok;
}

}  // namespace Xml
