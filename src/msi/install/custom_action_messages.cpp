/*
 * Recognises messages by the fixed marker they start with and decodes what follows it. Some kinds
 * carry plain text after the marker; errors and interactions carry Base64 text that holds a
 * serialized packet. Decoding therefore runs in three steps: cut off the marker, decode the
 * Base64, read the packet. The caller finds the kind first, because the decoders do not check the
 * marker again.
 */
#include "msi/install/custom_action_messages.h"

#include <string_view>

#include "core/strings/base64.h"
#include "core/strings/number_parsing.h"
#include "msi/install/xml_packet_deserializer.h"

namespace qmsi {
namespace {

struct Marker {
  std::wstring_view text;
  CustomActionMessageKind kind;
};

// In the order they are tried.
constexpr Marker kMarkers[] = {
    {L"{09FC4C04-FD7F-4f4c-967A-62597EBA9218} Common::Error (Base64) = ", CustomActionMessageKind::CommonError},
    {L"{046DFE71-CFD3-42ae-8747-FC244DDF8B50} ", CustomActionMessageKind::Message},
    {L"{1440320D-F198-4bd3-AAF3-5775CA3DBEDA} files in use ", CustomActionMessageKind::FilesInUse},
    {L"{217F68A8-0F2D-4a96-885C-61033103000C} require services ", CustomActionMessageKind::RequireServices},
    {L"{94CE7DF3-91C5-4ce0-9675-A8B341A91D8B} fatal error ", CustomActionMessageKind::FatalError},
    {L"{031CFD74-4BC4-4BE3-9F84-5ACE6C9D8D30} interaction ", CustomActionMessageKind::Interaction},
};

// The lengths the header publishes are those of the markers above.
static_assert(kMarkers[0].text.size() == kCommonErrorMarkerLength);
static_assert(kMarkers[1].text.size() == kMessageMarkerLength);
static_assert(kMarkers[2].text.size() == kFilesInUseMarkerLength);
static_assert(kMarkers[3].text.size() == kRequireServicesMarkerLength);
static_assert(kMarkers[4].text.size() == kFatalErrorMarkerLength);
static_assert(kMarkers[5].text.size() == kInteractionMarkerLength);

// The name of the outermost element, which must be the same for error and string-list packets.
constexpr char kSerializedObject[] = "SerializedObject";

// A kind without a marker gives 0, which would make Payload return the whole text.
std::size_t MarkerLength(CustomActionMessageKind kind) {
  for (const Marker& marker : kMarkers) {
    if (marker.kind == kind) return marker.text.size();
  }
  return 0;
}

// Cuts by length alone, without comparing the marker. Text that ends at or before the marker's end
// gives an empty payload, which also keeps substr within range.
std::wstring Payload(const std::wstring& text, std::size_t markerLength) {
  return text.size() > markerLength ? text.substr(markerLength) : std::wstring();
}

std::unique_ptr<Serialization::Deserializer> OpenPacket(const std::vector<std::uint8_t>& bytes) {
  return Serialization::CreateXMLPacketDeserializer(bytes.data(), bytes.size(), 0);
}

}  // namespace

CustomActionMessageKind GetCustomActionMessageKind(const std::wstring& text) {
  if (text.empty() || text.front() != L'{') return CustomActionMessageKind::NotForInstaller;
  const std::wstring_view view(text);
  // The comparison is exact, including letter case and the trailing space, so a message with a
  // slightly different prefix is not for the installer.
  for (const Marker& marker : kMarkers) {
    if (view.starts_with(marker.text)) return marker.kind;
  }
  return CustomActionMessageKind::NotForInstaller;
}

std::wstring MessageTextAfterMarker(const std::wstring& text, CustomActionMessageKind kind) {
  switch (kind) {
    case CustomActionMessageKind::Message:
    case CustomActionMessageKind::FilesInUse:
    case CustomActionMessageKind::RequireServices:
      return Payload(text, MarkerLength(kind));
    // The other kinds hold no plain text, so they give an empty string here; errors and
    // interactions go through the Decode functions.
    default:
      return std::wstring();
  }
}

std::vector<std::uint8_t> DecodeBase64Payload(const std::wstring& text) {
  std::vector<std::uint8_t> bytes;
  Common::DecodeBase64(std::wstring_view(text), bytes);  // empty on failure
  return bytes;
}

Common::Error ReadErrorPacket(const std::vector<std::uint8_t>& bytes) {
  Common::Error error;
  OpenPacket(bytes)->Read(Serialization::MetaInfo(kSerializedObject), error);
  return error;
}

std::vector<std::wstring> ReadStringListPacket(const std::vector<std::uint8_t>& bytes) {
  const auto deserializer = OpenPacket(bytes);
  const Serialization::MetaInfo object(kSerializedObject);
  std::vector<std::wstring> list;
  // The vector is nested in the outer object, so the start and finish calls must pair up around it
  // in this order.
  deserializer->StartReadMetaInfo(object);
  ReadStringVector(*deserializer, list);
  deserializer->FinishReadMetaInfo(object);
  return list;
}

// Replaces the contents of list with the items of one vector element. The packet states no count
// here: reading goes on while the next tag is an item, so an empty vector gives an empty list.
void ReadStringVector(Serialization::Deserializer& deserializer, std::vector<std::wstring>& list) {
  const Serialization::MetaInfo vector("vector");
  const Serialization::MetaInfo item("item", true);
  deserializer.StartReadMetaInfo(vector);
  list.clear();
  while (deserializer.GetNextTag().name == item.name) {
    // The string is added first and then filled in place, which saves a copy.
    list.emplace_back();
    deserializer.Read(item, list.back());
  }
  deserializer.FinishReadMetaInfo(vector);
}

// markerLength must belong to the marker that text starts with; a wrong one would shift the start
// of the Base64 text.
Common::Error DecodeErrorMessage(const std::wstring& text, std::size_t markerLength) {
  return ReadErrorPacket(DecodeBase64Payload(Payload(text, markerLength)));
}

InteractionRequest DecodeInteractionMessage(const std::wstring& text) {
  const std::vector<std::wstring> items =
      ReadStringListPacket(DecodeBase64Payload(Payload(text, kInteractionMarkerLength)));
  // The packet needs two texts and a number, in that order. Fewer items throw, before the indexing
  // below; further ones are ignored.
  if (items.size() < 3) {
    throw Serialization::MakeInconsistentMetadataError(COMMON_ERROR_LOCATION);
  }
  // The kind starts as 0 and is then filled from the third item, so "2" gives 2.
  InteractionRequest request{items[0], items[1], 0};
  Common::WStrToULong(items[2], request.kind);
  return request;
}

}  // namespace qmsi
