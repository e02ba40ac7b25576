#pragma once

// Reading typed values out of an XML packet: values are the texts of
// elements addressed by name, one level at a time; nested objects are nested
// elements; byte blocks and errors are base64 text. An element's "version"
// attribute sets the subject version until the element is left.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/system/component_dynamic_caster.h"
#include "core/error/error.h"
#include "core/system/guid.h"

namespace Xml {
class Node;
}

namespace Serialization {

inline constexpr std::uint32_t kInconsistentMetadataCode = 0x9C0002;
inline constexpr std::uint32_t kMetaInfoNotFoundCode = 0x9C0003;
inline constexpr std::uint32_t kNoDataCode = 0x9C0004;

struct MetaEntry {
  std::string first;
  std::string second;
  std::string third;

  friend bool operator==(const MetaEntry&, const MetaEntry&) = default;
};

// Absent (null) or a list of entries.
using MetaEntries = std::shared_ptr<const std::vector<MetaEntry>>;

// The description of an element to read. This reader uses the name (empty:
// the current element itself) and `strict` (the element must be the next
// unread child, no search); the rest is carried along.
struct MetaInfo {
  std::string name;
  int kind = 0;
  MetaEntries entries;
  MetaEntries baseEntries;
  bool strict = false;
  std::uint64_t word1 = 0;
  std::uint64_t word2 = 0;

  MetaInfo() = default;
  explicit MetaInfo(std::string elementName, bool strictTag = false)
      : name(std::move(elementName)), strict(strictTag) {}

  // Equal names, and each list absent on both sides or equal on both.
  friend bool operator==(const MetaInfo& a, const MetaInfo& b);
};

// A byte block shared with its length.
struct SharedBytes {
  std::shared_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

class Deserializer : public Common::DynamicCasterImpl {
 public:
  // Each Read enters the element `meta` names, converts its first text
  // segment and leaves it again. Errors are Common::Error.
  virtual Deserializer& Read(const MetaInfo& meta, SharedBytes& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, std::vector<std::uint8_t>& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, std::uint16_t& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, std::int16_t& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, std::string& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, std::int64_t& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, std::int32_t& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, std::uint64_t& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, double& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, std::uint32_t& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, std::wstring& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, Common::Error& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, Common::Guid& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, char& value) = 0;
  virtual Deserializer& Read(const MetaInfo& meta, bool& value) = 0;

  // The name of the next unread child of the current element (cursor kept);
  // an empty name when there is none.
  virtual MetaInfo GetNextTag() = 0;
  // Enters / leaves the element `meta` names (nothing for an empty name).
  virtual void StartReadMetaInfo(const MetaInfo& meta) = 0;
  virtual void FinishReadMetaInfo(const MetaInfo& meta) = 0;
  virtual std::uint64_t GetSubjectVersion() = 0;
};

class XMLPacketDeserializer : public Deserializer {
 public:
  // An unreadable packet leaves a deserializer without document (reported by
  // safe assertion), on which every Read raises kNoDataCode.
  XMLPacketDeserializer(const std::uint8_t* bytes, std::size_t size, std::uint64_t subjectVersion);
  ~XMLPacketDeserializer() override;

  Deserializer& Read(const MetaInfo& meta, SharedBytes& value) override;
  Deserializer& Read(const MetaInfo& meta, std::vector<std::uint8_t>& value) override;
  Deserializer& Read(const MetaInfo& meta, std::uint16_t& value) override;
  Deserializer& Read(const MetaInfo& meta, std::int16_t& value) override;
  Deserializer& Read(const MetaInfo& meta, std::string& value) override;
  Deserializer& Read(const MetaInfo& meta, std::int64_t& value) override;
  Deserializer& Read(const MetaInfo& meta, std::int32_t& value) override;
  Deserializer& Read(const MetaInfo& meta, std::uint64_t& value) override;
  Deserializer& Read(const MetaInfo& meta, double& value) override;
  Deserializer& Read(const MetaInfo& meta, std::uint32_t& value) override;
  Deserializer& Read(const MetaInfo& meta, std::wstring& value) override;
  Deserializer& Read(const MetaInfo& meta, Common::Error& value) override;
  Deserializer& Read(const MetaInfo& meta, Common::Guid& value) override;
  Deserializer& Read(const MetaInfo& meta, char& value) override;
  Deserializer& Read(const MetaInfo& meta, bool& value) override;

  MetaInfo GetNextTag() override;
  void StartReadMetaInfo(const MetaInfo& meta) override;
  void FinishReadMetaInfo(const MetaInfo& meta) override;
  std::uint64_t GetSubjectVersion() override;

 private:
  // The children of one entered element and the next unread one.
  struct ChildCursor {
    const Xml::Node* element;
    std::size_t next;
  };

  template <typename Convert>
  Deserializer& ReadText(const MetaInfo& meta, Common::ErrorLocation where, Convert convert);
  const Xml::Node* Child(const MetaInfo& meta);
  void UpdateMetainfoVersion();
  void ReleaseMetainfoVersion();

  std::unique_ptr<Xml::Node> document_;
  const Xml::Node* currentTag_ = nullptr;
  std::vector<std::uint64_t> versions_;
  std::vector<ChildCursor> nodes_;
};

// The error of kInconsistentMetadataCode with its catalog text.
Common::Error MakeInconsistentMetadataError(Common::ErrorLocation location);

std::unique_ptr<Deserializer> CreateXMLPacketDeserializer(const std::uint8_t* bytes, std::size_t size,
                                                          std::uint64_t subjectVersion);

// An unsigned decimal (strtoull-like, from the low byte of each unit)
// truncated to 16 bits.
std::uint16_t ParseUnsignedShort(const std::wstring& text);

}  // namespace Serialization
