#pragma once

// The messages that the packages' custom actions send to the installer as
// informational messages: a fixed marker (a GUID in braces, a blank and for
// most kinds a label) followed by plain text or a base64 XML packet holding a
// serialised error or a list of strings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error/error.h"

namespace Serialization {
class Deserializer;
}

namespace qmsi {

enum class CustomActionMessageKind : std::uint32_t {
  CommonError = 0,
  Message = 1,
  FilesInUse = 2,
  RequireServices = 3,
  NotForInstaller = 4,
  Interaction = 5,
  FatalError = 100,
};

// Marker lengths in UTF-16 units, the final blank included.
inline constexpr std::size_t kCommonErrorMarkerLength = 64;
inline constexpr std::size_t kMessageMarkerLength = 39;
inline constexpr std::size_t kFilesInUseMarkerLength = 52;
inline constexpr std::size_t kRequireServicesMarkerLength = 56;
inline constexpr std::size_t kFatalErrorMarkerLength = 51;
inline constexpr std::size_t kInteractionMarkerLength = 51;

// The kind of the marker the text begins with (case-sensitive);
// NotForInstaller when it begins with none.
CustomActionMessageKind GetCustomActionMessageKind(const std::wstring& text);

// The plain text after the marker for Message, FilesInUse and
// RequireServices; empty for the other kinds.
std::wstring MessageTextAfterMarker(const std::wstring& text, CustomActionMessageKind kind);

// Strict standard base64; empty for an empty or malformed text.
std::vector<std::uint8_t> DecodeBase64Payload(const std::wstring& text);

// The error in the packet's element "SerializedObject". Raises the
// deserializer's errors (no document, missing element, bad base64).
Common::Error ReadErrorPacket(const std::vector<std::uint8_t>& bytes);

// The strings of the vector in the packet's element "SerializedObject".
std::vector<std::wstring> ReadStringListPacket(const std::vector<std::uint8_t>& bytes);

// Reads the element "vector" of the current element into `list`: its
// "item" children in order, as long as the next child is an "item".
void ReadStringVector(Serialization::Deserializer& deserializer, std::vector<std::wstring>& list);

// The error carried after a marker of markerLength units.
Common::Error DecodeErrorMessage(const std::wstring& text, std::size_t markerLength);

struct InteractionRequest {
  std::wstring first;
  std::wstring second;
  std::uint32_t kind = 0;
};

// The request of an interaction message: the first three items of its
// list. A list of fewer than three items raises the deserializer's
// inconsistent-metadata error (0x9C0002).
InteractionRequest DecodeInteractionMessage(const std::wstring& text);

}  // namespace qmsi
