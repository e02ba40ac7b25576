/*
 * Converts names from the server to wide text and puts datastore names into the bracketed path
 * form. DecodeName widens first and resolves percent escapes afterwards, on the wide text.
 */
#include "vsphere/conversion/inventory_names.h"

#include "core/strings/text_conversion.h"
#include "core/strings/uri.h"

namespace VirtualWareRaw {

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring wide;
  // The core decoder stops at a zero byte; such a text is widened whole too.
  if (text.find('\0') == std::string_view::npos &&
      Common::Utf8ToWide(wide, text.data(), static_cast<std::ptrdiff_t>(text.size()))) {
    return wide;
  }
  // The failed decoding may have left part of the text behind.
  wide.clear();
  wide.reserve(text.size());
  // Going through unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes 0x00E9, where a
  // signed char would be extended to a large value.
  for (const char byte : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
  return wide;
}

std::wstring DecodeName(std::string_view name) { return Common::UriDecode(Utf8ToWide(name)); }

std::string MakeDatastorePath(std::string_view datastore) {
  std::string path;
  path.reserve(datastore.size() + 2);
  path.append("[").append(datastore).append("]");
  return path;
}

std::string MakeDatastoreFilePath(std::string_view datastore, std::string_view path) {
  return MakeDatastorePath(datastore).append(" ").append(path);
}

}  // namespace VirtualWareRaw
