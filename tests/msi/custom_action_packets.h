/*
 * Turns test data into the texts a custom action would send. An error is serialised, base64
 * encoded and wrapped in XML, and that XML is encoded again behind its marker; a string list goes
 * into the XML as plain items, so it is encoded once.
 */
#pragma once

// Builds the informational messages that custom actions send: marker plus
// plain text, or marker plus a base64 XML packet with an error or a list.

#include <cstdint>
#include <string>
#include <vector>

#include "core/strings/base64.h"
#include "core/error/error.h"
#include "core/strings/text_conversion.h"

namespace MsiTest {

inline const std::wstring kErrorMarker = L"{09FC4C04-FD7F-4f4c-967A-62597EBA9218} Common::Error (Base64) = ";
inline const std::wstring kMessageMarker = L"{046DFE71-CFD3-42ae-8747-FC244DDF8B50} ";
inline const std::wstring kFilesInUseMarker = L"{1440320D-F198-4bd3-AAF3-5775CA3DBEDA} files in use ";
inline const std::wstring kRequireServicesMarker = L"{217F68A8-0F2D-4a96-885C-61033103000C} require services ";
inline const std::wstring kFatalErrorMarker = L"{94CE7DF3-91C5-4ce0-9675-A8B341A91D8B} fatal error ";
inline const std::wstring kInteractionMarker = L"{031CFD74-4BC4-4BE3-9F84-5ACE6C9D8D30} interaction ";

inline std::string Base64Of(const std::string& bytes) { return Common::EncodeBase64(bytes.data(), bytes.size()); }

// Copies char by char without decoding, so the input must be ASCII, as base64 text is.
inline std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Serialize hands over an array made with new[]; it may be freed only after the encoder has read
// its size bytes.
inline std::string ErrorBase64(const Common::Error& error) {
  std::uint32_t size = 0;
  std::uint8_t* flat = Common::Error::Serialize(error, size);
  std::string text = Common::EncodeBase64(flat, size);
  delete[] flat;
  return text;
}

// <Packet><SerializedObject>base64 of the error</SerializedObject></Packet>
inline std::string ErrorPacket(const Common::Error& error) {
  return "<Packet><SerializedObject>" + ErrorBase64(error) + "</SerializedObject></Packet>";
}

// Items are not escaped, so "<" or "&" in one would change the XML. No items give an empty vector
// element.
inline std::string StringListPacket(const std::vector<std::string>& items) {
  std::string xml = "<Packet><SerializedObject><vector>";
  for (const std::string& item : items) xml += "<item>" + item + "</item>";
  return xml + "</vector></SerializedObject></Packet>";
}

inline std::wstring ErrorMessage(const std::wstring& marker, const Common::Error& error) {
  return marker + Widen(Base64Of(ErrorPacket(error)));
}

inline std::wstring InteractionMessage(const std::vector<std::string>& items) {
  return kInteractionMarker + Widen(Base64Of(StringListPacket(items)));
}

}  // namespace MsiTest
