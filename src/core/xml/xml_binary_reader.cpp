/*
 * Parses the compact binary XML form and reports it as events. ReadBinaryDocument wraps the file
 * in an Input, which tracks the bytes left and keeps the first failure, then picks a reader by the
 * layout byte. That reader recurses through the elements and calls the receiver as it goes;
 * binary_reader is a receiver that builds a Node tree using a stack of open elements. Events go
 * out before the rest of the document has been checked, so a receiver may see part of a document
 * that then fails.
 */
#include "core/xml/xml_binary_reader.h"

#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "core/xml/xml_errors.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace Xml {
namespace {

// Announced lengths are read in chunks, so a length beyond the end of an
// unsized file allocates no more than the bytes that really come.
constexpr std::size_t kChunkSize = 65536;

// The file with the checks every announced length and count goes through.
class Input {
 public:
  explicit Input(i_file& file) : file_(file) {
    // Only a random-access file can tell how much is left; for others `left_` stays unset and Fits
    // accepts any count. The position test keeps the unsigned subtraction from wrapping.
    if (auto* sized = dynamic_cast<raccess_file*>(&file); sized != nullptr && !file.HasError()) {
      const std::uint64_t size = sized->Size();
      const std::uint64_t position = sized->SeekRel(0);
      if (!file.HasError() && position <= size) left_ = size - position;
    }
  }

  bool Failed() const noexcept { return file_.HasError() || reason_.IsSet(); }
  const Common::Error& Reason() const noexcept { return reason_; }

  bool Fail(Common::ErrorLocation location, std::uint32_t code, Common::MessageKey text) {
    // The first reason is kept, as it is closest to the cause. The result is always false, so
    // callers can return it directly.
    if (!reason_.IsSet()) reason_ = Common::Error(location, code, Common::GetLocalizedString(text));
    return false;
  }

  bool Byte(std::uint8_t& value) {
    if (Failed()) return false;
    file_.Read(&value, 1);
    Consumed(1);
    return !Failed();
  }

  // Up to 32 bits, least significant group first.
  bool Varint(std::uint32_t& value) {
    value = 0;
    for (unsigned shift = 0;; shift += 7) {
      std::uint8_t byte = 0;
      if (!Byte(byte)) return false;
      // The fifth byte can supply only bits 28 to 31. The mask refuses higher bits and the
      // continuation bit together, so a varint never exceeds five bytes. As an example, AC 02
      // gives 0x2C + (2 << 7) = 300.
      if (shift == 28 && (byte & 0xF0) != 0) return Malformed(COMMON_ERROR_LOCATION);
      value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
  }

  // Reads `length` bytes into `out` (replacing it).
  bool Bytes(std::uint32_t length, std::string& out) {
    out.clear();
    if (Failed() || !Fits(length)) return false;
    while (out.size() < length) {
      const std::size_t start = out.size();
      // A length of 150000 is read as 65536, 65536 and 18928 bytes. After a failure `out` may hold
      // a partial text, so the result must be checked.
      const std::size_t part = std::min<std::size_t>(length - start, kChunkSize);
      out.resize(start + part);
      file_.Read(out.data() + start, part);
      Consumed(part);
      if (Failed()) return false;
    }
    return true;
  }

  bool Text(std::wstring& out, std::uint32_t length) {
    std::string bytes;
    if (!Bytes(length, bytes)) return false;
    Common::Utf8ToWide(out, bytes.data(), static_cast<std::ptrdiff_t>(bytes.size()));
    return true;
  }

  // A varint byte length, then the text.
  bool Text(std::wstring& out) {
    std::uint32_t length = 0;
    return Varint(length) && Text(out, length);
  }

  // Whether `count` more bytes can still come.
  bool Fits(std::uint64_t count) {
    if (left_ && count > *left_) {
      return Fail(COMMON_ERROR_LOCATION, ErrorCode::kBinaryBeyondEnd, Common::Msg::XmlBinaryBeyondEnd);
    }
    return true;
  }

  bool Malformed(Common::ErrorLocation location) {
    return Fail(location, ErrorCode::kBinaryMalformed, Common::Msg::XmlBinaryMalformed);
  }

 private:
  void Consumed(std::size_t count) {
    // Stops at 0, because an unsigned wrap would make Fits accept almost any count.
    if (left_) *left_ -= std::min<std::uint64_t>(*left_, count);
  }

  i_file& file_;
  std::optional<std::uint64_t> left_;
  Common::Error reason_;
};

// kNoElement comes only from layout 2, where id 0 in place of a name closes a list of children.
enum class Outcome { kElement, kNoElement, kFailed };

class xml_reader_core {
 public:
  xml_reader_core(Input& input, xml_reader_interface& receiver) : input_(input), receiver_(receiver) {}
  virtual ~xml_reader_core() = default;

  virtual Outcome ReadElement(unsigned depth) = 0;

 protected:
  bool CheckDepth(unsigned depth) {
    if (depth <= kMaxNestingDepth) return true;
    return input_.Fail(COMMON_ERROR_LOCATION, ErrorCode::kNestingTooDeep, Common::Msg::XmlNestingTooDeep);
  }

  // An id, followed by the string itself on its first occurrence. `isZero`
  // reports id 0 without reading further when `zeroEnds` is set.
  bool StringReference(std::string& out, bool zeroEnds, bool& isZero) {
    std::uint32_t id = 0;
    isZero = false;
    if (!input_.Varint(id)) return false;
    if (zeroEnds && id == 0) {
      isZero = true;
      return true;
    }
    // Element and attribute names share this table. The first id 5 is followed by a length and the
    // name; a later 5 stands alone and is answered from here.
    if (const auto it = strings_.find(id); it != strings_.end()) {
      out = it->second;
      return true;
    }
    std::uint32_t length = 0;
    if (!input_.Varint(length)) return false;
    // Checked before reading, so an over-long name never enters the table, which keeps its strings
    // as long as the reader lives.
    if (length > kMaxBinaryNameLength) return input_.Malformed(COMMON_ERROR_LOCATION);
    if (!input_.Bytes(length, out)) return false;
    strings_.emplace(id, out);
    return true;
  }

  Input& input_;
  xml_reader_interface& receiver_;

 private:
  std::unordered_map<std::uint32_t, std::string> strings_;
};

// Layout 1: name, attribute count byte, attributes, segment count, segments
// with the children between them.
class xml_reader_binary_old : public xml_reader_core {
 public:
  using xml_reader_core::xml_reader_core;

  Outcome ReadElement(unsigned depth) override {
    bool isZero = false;
    std::string name;
    if (!CheckDepth(depth) || !StringReference(name, false, isZero)) return Outcome::kFailed;
    receiver_.BeginElement(name);
    std::uint8_t attributeCount = 0;
    if (!input_.Byte(attributeCount)) return Outcome::kFailed;
    for (unsigned i = 0; i < attributeCount; ++i) {
      std::wstring value;
      // `name` is overwritten for each attribute, so a receiver must copy a name it wants to keep.
      if (!StringReference(name, false, isZero) || !input_.Text(value)) return Outcome::kFailed;
      receiver_.Attribute(name, value);
    }
    std::uint32_t segments = 0;
    if (!input_.Varint(segments)) return Outcome::kFailed;
    // Every segment takes at least its length byte.
    if (segments == 0) {
      input_.Malformed(COMMON_ERROR_LOCATION);
      return Outcome::kFailed;
    }
    if (!input_.Fits(segments)) return Outcome::kFailed;
    for (std::uint32_t i = 0; i < segments; ++i) {
      // Children sit between segments: a count of 3 reads text, child, text, child, text. Nothing
      // precedes the first segment, hence the test on `i`.
      if (i > 0 && ReadElement(depth + 1) != Outcome::kElement) return Outcome::kFailed;
      std::wstring text;
      if (!input_.Text(text)) return Outcome::kFailed;
      receiver_.WideText(text);
    }
    receiver_.EndElement();
    return Outcome::kElement;
  }
};

// Layout 2: name (id 0 ends a child list), tagged attributes ending with id 0,
// a tagged segment, then children each followed by a tagged segment.
class xml_reader_binary_new : public xml_reader_core {
 public:
  using xml_reader_core::xml_reader_core;

  Outcome ReadElement(unsigned depth) override {
    bool isZero = false;
    std::string name;
    // The id is read before the depth check because an element at the greatest allowed depth still
    // reads the closing 0 of its child list one level deeper. Checking first would refuse that
    // element.
    if (!StringReference(name, true, isZero)) return Outcome::kFailed;
    if (isZero) return Outcome::kNoElement;
    if (!CheckDepth(depth)) return Outcome::kFailed;
    receiver_.BeginElement(name);
    for (;;) {
      if (!StringReference(name, true, isZero)) return Outcome::kFailed;
      if (isZero) break;
      std::uint32_t tag = 0;
      std::wstring value;
      if (!input_.Varint(tag)) return Outcome::kFailed;
      // The tag is twice the byte length, so 10 announces 5 bytes.
      if (tag % 2 != 0) {
        input_.Malformed(COMMON_ERROR_LOCATION);
        return Outcome::kFailed;
      }
      if (!input_.Text(value, tag / 2)) return Outcome::kFailed;
      receiver_.Attribute(name, value);
    }
    if (!ReadSegment()) return Outcome::kFailed;
    for (;;) {
      const Outcome child = ReadElement(depth + 1);
      if (child == Outcome::kFailed) return Outcome::kFailed;
      if (child == Outcome::kNoElement) break;
      if (!ReadSegment()) return Outcome::kFailed;
    }
    receiver_.EndElement();
    return input_.Failed() ? Outcome::kFailed : Outcome::kElement;
  }

 private:
  // An even tag announces a wide text segment, an odd one narrow text.
  bool ReadSegment() {
    // Tag 6 announces three UTF-8 bytes of wide text, 7 three bytes of narrow text, and 0 an empty
    // wide text.
    std::uint32_t tag = 0;
    if (!input_.Varint(tag)) return false;
    if (tag % 2 == 0) {
      std::wstring text;
      if (!input_.Text(text, tag / 2)) return false;
      receiver_.WideText(text);
    } else {
      std::string text;
      if (!input_.Bytes((tag - 1) / 2, text)) return false;
      receiver_.NarrowText(text);
    }
    return true;
  }
};

}  // namespace

// Drops pointers left by a parse that stopped midway; with them in place the next root would be
// appended to an old node.
void binary_reader::BeginDocument() { open_.clear(); }

void binary_reader::BeginElement(const std::string& name) {
  auto node = std::make_unique<Node>(name);
  if (open_.empty()) {
    root_ = std::move(node);
    // The stack only borrows its nodes; `root_` owns the tree, so the caller must not replace the
    // root while elements are open.
    open_.push_back(root_.get());
  } else {
    open_.push_back(&open_.back()->AppendChild(std::move(node)));
  }
}

void binary_reader::EndElement() {
  if (!open_.empty()) open_.pop_back();
}

void binary_reader::Attribute(const std::string& name, const std::wstring& value) {
  if (!open_.empty()) open_.back()->attributes.emplace(name, value);
}

void binary_reader::WideText(const std::wstring& text) {
  // back() requires `texts` to hold at least one entry in every open node.
  if (!open_.empty()) open_.back()->texts.back() = text;
}

bool ReadBinaryDocument(xml_reader_interface& receiver, i_file& file, Common::Error* reason) {
  Input input(file);
  std::uint8_t layout = 0;
  std::uint8_t version = 0;
  bool ok = false;
  if (input.Byte(layout) && input.Byte(version)) {
    std::unique_ptr<xml_reader_core> reader;
    if (layout == 1) reader = std::make_unique<xml_reader_binary_old>(input, receiver);
    if (layout == 2) reader = std::make_unique<xml_reader_binary_new>(input, receiver);
    if (reader == nullptr) {
      input.Fail(COMMON_ERROR_LOCATION, ErrorCode::kBinaryUnknownLayout, Common::Msg::XmlBinaryUnknownLayout);
    } else {
      receiver.BeginDocument();
      // The root counts as depth 1. Bytes after it are not read, and EndDocument is sent only when
      // it was read whole.
      ok = reader->ReadElement(1) == Outcome::kElement;
      if (ok) receiver.EndDocument();
    }
  }
  ok = ok && !file.HasError();
  // `reason` is written only on failure. If a read failed, the Error copied here is unset and the
  // cause is in the file's own error.
  if (!ok && reason != nullptr) *reason = input.Reason();
  return ok;
}

}  // namespace Xml
