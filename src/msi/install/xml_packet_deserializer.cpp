/*
 * Reads typed values out of an XML packet by walking its element tree in step with the structure
 * the caller expects. The constructor parses the packet and places the cursor in the root;
 * StartReadMetaInfo enters a child, FinishReadMetaInfo leaves it, and each Read does both around
 * the conversion of that element's text. currentTag_, nodes_ and versions_ describe the same
 * position and must grow and shrink together, so each named start needs its matching finish. A
 * structure that does not fit raises a Common::Error.
 */
#include "msi/install/xml_packet_deserializer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/strings/base64.h"
#include "core/i18n/catalog.h"
#include "core/fileobj/memory_file.h"
#include "core/strings/number_parsing.h"
#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "core/error/trace.h"
#include "core/xml/xml_node.h"
#include "core/xml/xml_reader.h"

namespace Serialization {
namespace {

// The low byte of each unit, up to the first NUL.
std::string LowBytes(const std::wstring& text) {
  std::unique_ptr<char[]> bytes(Common::WideToAsciiArray(text.c_str(), text.size()));
  return std::string(bytes.get());
}

// strtoll / strtoull: white space and a sign accepted, saturating, 0 without digits.
std::int64_t ParseSigned(const std::wstring& text) { return std::strtoll(LowBytes(text).c_str(), nullptr, 10); }
std::uint64_t ParseUnsigned(const std::wstring& text) {
  return std::strtoull(LowBytes(text).c_str(), nullptr, 10);
}

// Only the first piece of text counts. The static empty string gives elements without text
// something that a returned reference can safely refer to after the call.
const std::wstring& FirstText(const Xml::Node& element) {
  static const std::wstring kNone;
  return element.texts.empty() ? kNone : element.texts.front();
}

Common::Error MetaInfoNotFound(Common::ErrorLocation where) {
  return Common::Error(where, kMetaInfoNotFoundCode, Common::GetLocalizedString(Common::Msg::SerializerMetaInfoNotFound));
}

Common::Error NoData(Common::ErrorLocation where) {
  return Common::Error::FromAnsiText(where, kNoDataCode, "SERIALIZER_ERROR_NO_DATA");
}

// where comes from the calling Read, so that the error names that place and not this helper.
std::vector<std::uint8_t> DecodeBase64(const std::wstring& text, Common::ErrorLocation where) {
  std::vector<std::uint8_t> bytes;
  if (!Common::DecodeBase64(std::wstring_view(text), bytes)) throw NoData(where);
  return bytes;
}

// Callers pass their own __LINE__ so that the report points at them, and then return or throw
// themselves.
void ReportFailure(const char* expression, int line) { Common::ReportAssertionFailure(expression, __FILE__, line); }

// Compares contents, not pointers. A null list equals only another null list, so null and an empty
// list differ.
bool EntriesEqual(const MetaEntries& a, const MetaEntries& b) {
  if (a == nullptr || b == nullptr) return a == nullptr && b == nullptr;
  return *a == *b;
}

}  // namespace

Common::Error MakeInconsistentMetadataError(Common::ErrorLocation location) {
  return Common::Error(location, kInconsistentMetadataCode,
                       Common::GetLocalizedString(Common::Msg::SerializerInconsistentMetadata));
}

// The strict flag takes no part: it steers the search in Child and is not part of an element's
// identity.
bool operator==(const MetaInfo& a, const MetaInfo& b) {
  return a.name == b.name && EntriesEqual(a.entries, b.entries) && EntriesEqual(a.baseEntries, b.baseEntries);
}

// Parsed with 64 bits and then cut to the low 16, so "70000" gives 4464 and not 65535.
std::uint16_t ParseUnsignedShort(const std::wstring& text) { return static_cast<std::uint16_t>(ParseUnsigned(text)); }

// Does not throw for a packet that cannot be parsed: it reports the failure and leaves both stacks
// empty. The error then surfaces at the first named StartReadMetaInfo, while GetNextTag just
// returns an empty tag.
XMLPacketDeserializer::XMLPacketDeserializer(const std::uint8_t* bytes, std::size_t size,
                                             std::uint64_t subjectVersion) {
  {
    // The bytes are copied, so the caller's buffer need not outlive the constructor. The file
    // itself ends with this block; only the document is kept.
    Xml::MemoryFile file(std::vector<std::uint8_t>(bytes, bytes + size));
    int line = 0;
    int column = 0;
    if (!Xml::ReadDocument(document_, file, line, column)) {
      document_.reset();
      ReportFailure("XMLPacketDeserializer: Cannot read xml document from string.", __LINE__);
      return;
    }
  }
  if (document_ == nullptr) {
    ReportFailure("RootTag", __LINE__);
    return;
  }
  // The root counts as already entered and its name is not checked: the first named start looks
  // among the root's children.
  currentTag_ = document_.get();
  nodes_.push_back({currentTag_, 0});
  versions_.push_back(subjectVersion);
}

XMLPacketDeserializer::~XMLPacketDeserializer() = default;

// Enters the element, converts its first text and leaves again. With an empty meta name both moves
// do nothing, and the text of the current element is read. where is used for the error raised when
// there is no current element.
template <typename Convert>
Deserializer& XMLPacketDeserializer::ReadText(const MetaInfo& meta, Common::ErrorLocation where, Convert convert) {
  if (currentTag_ == nullptr) throw NoData(where);
  StartReadMetaInfo(meta);
  // Leaving the element must not hide the conversion's own error.
  auto finish = [&] {
    try {
      FinishReadMetaInfo(meta);
    } catch (const Common::Error& error) {
      Common::TraceText(Common::TRACE_LEVEL_ERROR, error);
    }
  };
  try {
    convert(FirstText(*currentTag_));
  } catch (...) {
    // Leaves the element on failure too, so that a caller who catches the error finds the cursor
    // back on the parent and can go on with the next child.
    finish();
    throw;
  }
  finish();
  return *this;
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, SharedBytes& value) {
  const Common::ErrorLocation where = COMMON_ERROR_LOCATION;
  return ReadText(meta, where, [&](const std::wstring& text) {
    // Decoded before value is touched, so text that is not Base64 leaves the old contents in
    // place. "AQID" gives the bytes 1, 2, 3 and size 3; empty data gives a null pointer and size
    // 0.
    const std::vector<std::uint8_t> bytes = DecodeBase64(text, where);
    value.data.reset();
    value.size = bytes.size();
    if (bytes.empty()) return;
    value.data = std::make_shared<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), value.data.get());
  });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, std::vector<std::uint8_t>& value) {
  const Common::ErrorLocation where = COMMON_ERROR_LOCATION;
  return ReadText(meta, where, [&](const std::wstring& text) { value = DecodeBase64(text, where); });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, std::uint16_t& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION, [&](const std::wstring& text) { value = ParseUnsignedShort(text); });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, std::int16_t& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION,
                  [&](const std::wstring& text) { value = static_cast<std::int16_t>(ParseSigned(text)); });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, std::string& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION, [&](const std::wstring& text) { value = LowBytes(text); });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, std::int64_t& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION, [&](const std::wstring& text) { value = ParseSigned(text); });
}

// Cut to the low 32 bits after a 64-bit parse: "3000000000" becomes -1294967296.
Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, std::int32_t& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION,
                  [&](const std::wstring& text) { value = static_cast<std::int32_t>(ParseSigned(text)); });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, std::uint64_t& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION, [&](const std::wstring& text) { value = ParseUnsigned(text); });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, double& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION, [&](const std::wstring& text) {
    double parsed = 0;
    // Text that does not start with a number leaves value as it was, unlike the integer reads,
    // which store 0.
    if (std::sscanf(LowBytes(text).c_str(), "%lf", &parsed) == 1) value = parsed;
  });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, std::uint32_t& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION, [&](const std::wstring& text) { Common::WStrToULong(text, value); });
}

// Takes the text unchanged, whereas the std::string version keeps only the low byte of each unit.
Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, std::wstring& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION, [&](const std::wstring& text) { value = text; });
}

// The element holds the error's binary form in Base64, not readable fields.
Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, Common::Error& value) {
  const Common::ErrorLocation where = COMMON_ERROR_LOCATION;
  return ReadText(meta, where, [&](const std::wstring& text) {
    const std::vector<std::uint8_t> bytes = DecodeBase64(text, where);
    value = Common::Error::Deserialize(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, Common::Guid& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION, [&](const std::wstring& text) { value.Parse(LowBytes(text).c_str()); });
}

// The text is a decimal number, not the character itself: "65" gives 'A'.
Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, char& value) {
  return ReadText(meta, COMMON_ERROR_LOCATION,
                  [&](const std::wstring& text) { value = static_cast<char>(ParseUnsigned(text)); });
}

Deserializer& XMLPacketDeserializer::Read(const MetaInfo& meta, bool& value) {
  // Only a nonzero number is true; a word such as "true" has no digits, parses as 0 and gives
  // false.
  return ReadText(meta, COMMON_ERROR_LOCATION, [&](const std::wstring& text) { value = ParseUnsigned(text) != 0; });
}

// Looks at the next child without moving the cursor. At the end of the children it returns an
// empty MetaInfo; starting and finishing with an empty name do nothing, so a loop over children
// has to test the name.
MetaInfo XMLPacketDeserializer::GetNextTag() {
  if (nodes_.empty()) return MetaInfo();
  const ChildCursor& top = nodes_.back();
  if (top.next >= top.element->children.size()) return MetaInfo();
  return MetaInfo(top.element->children[top.next]->name);
}

// Child comes first, as it may throw, and at that point neither the current tag nor the stacks
// have changed. currentTag_ has to be set before the version step, which reads its attributes.
void XMLPacketDeserializer::StartReadMetaInfo(const MetaInfo& meta) {
  if (meta.name.empty()) return;
  const Xml::Node* entered = Child(meta);
  currentTag_ = entered;
  UpdateMetainfoVersion();
  nodes_.push_back({entered, 0});
}

const Xml::Node* XMLPacketDeserializer::Child(const MetaInfo& meta) {
  if (nodes_.empty()) {
    ReportFailure("XMLPacketDeserializer: No meta.", __LINE__);
    throw MetaInfoNotFound(COMMON_ERROR_LOCATION);
  }
  ChildCursor& top = nodes_.back();
  const auto& children = top.element->children;
  if (top.next >= children.size()) throw MakeInconsistentMetadataError(COMMON_ERROR_LOCATION);
  // The cursor moves on even when the name does not match. With children A, B, C and a request for
  // B that is not strict, A is used up, next becomes 1 and the scan finds B. An element thus
  // yields at most as many reads as it has children, and with duplicate names the scan returns the
  // first.
  const Xml::Node* candidate = children[top.next++].get();
  if (candidate->name == meta.name) return candidate;
  if (!meta.strict) {
    for (const auto& child : children) {
      if (child->name == meta.name) return child.get();
    }
  }
  throw MakeInconsistentMetadataError(COMMON_ERROR_LOCATION);
}

void XMLPacketDeserializer::FinishReadMetaInfo(const MetaInfo& meta) {
  if (meta.name.empty()) return;
  if (currentTag_ == nullptr) {
    ReportFailure("XMLPacketDeserializer: No tags.", __LINE__);
    throw MetaInfoNotFound(COMMON_ERROR_LOCATION);
  }
  // The comparison covers the entry lists too, so meta must equal a MetaInfo built from the
  // element's name alone.
  if (!(MetaInfo(currentTag_->name) == meta)) {
    ReportFailure("XMLPacketDeserializer: Inconsistent meta.", __LINE__);
    throw MakeInconsistentMetadataError(COMMON_ERROR_LOCATION);
  }
  currentTag_ = currentTag_->parent;
  if (nodes_.empty()) {
    ReportFailure("XMLPacketDeserializer: Stack is empty somehow.", __LINE__);
    throw MakeInconsistentMetadataError(COMMON_ERROR_LOCATION);
  }
  nodes_.pop_back();
  // Catches the attempt to leave an element that has no parent.
  if (currentTag_ == nullptr) {
    ReportFailure("CurrentTag", __LINE__);
    throw MakeInconsistentMetadataError(COMMON_ERROR_LOCATION);
  }
  ReleaseMetainfoVersion();
}

// A missing, zero or non-numeric version attribute inherits the enclosing element's version. With
// a subject version of 3, an element marked version="5" gives 5 for itself and its unmarked
// descendants, and leaving it brings back 3.
void XMLPacketDeserializer::UpdateMetainfoVersion() {
  if (versions_.empty()) throw MakeInconsistentMetadataError(COMMON_ERROR_LOCATION);
  std::uint64_t version = 0;
  if (const auto found = currentTag_->attributes.find("version"); found != currentTag_->attributes.end()) {
    version = ParseUnsigned(found->second);
  }
  versions_.push_back(version != 0 ? version : versions_.back());
}

void XMLPacketDeserializer::ReleaseMetainfoVersion() {
  if (versions_.empty()) throw MakeInconsistentMetadataError(COMMON_ERROR_LOCATION);
  versions_.pop_back();
}

// The version in force at the current position, so the result depends on which element has been
// entered.
std::uint64_t XMLPacketDeserializer::GetSubjectVersion() {
  if (versions_.empty()) throw MakeInconsistentMetadataError(COMMON_ERROR_LOCATION);
  return versions_.back();
}

std::unique_ptr<Deserializer> CreateXMLPacketDeserializer(const std::uint8_t* bytes, std::size_t size,
                                                          std::uint64_t subjectVersion) {
  return std::make_unique<XMLPacketDeserializer>(bytes, size, subjectVersion);
}

}  // namespace Serialization
