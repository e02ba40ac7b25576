/*
 * Copies guest file listings and transfer details out of SOAP replies into records; a listing is
 * read entry by entry through ReadGuestFile.
 */
#include "vsphere/conversion/guest/guest_files.h"

#include "soapStub.h"

namespace VirtualWareRaw {

GuestFileEntry ReadGuestFile(const ns1__GuestFileInfo& info) {
  GuestFileEntry entry;
  entry.path = info.path;
  entry.type = info.type;
  entry.size = info.size;
  // Both the attributes and the time within them are optional, so each pointer is checked;
  // otherwise the record's time keeps its default.
  if (info.attributes != nullptr && info.attributes->modificationTime != nullptr) {
    entry.modificationTime = static_cast<std::int64_t>(*info.attributes->modificationTime);
  }
  return entry;
}

std::optional<GuestFileListing> ReadGuestFileListing(const ns1__GuestListFileInfo* page) {
  if (page == nullptr) return std::nullopt;
  GuestFileListing listing;
  listing.remaining = page->remaining;
  for (const ns1__GuestFileInfo* info : page->files) {
    // One null entry discards the whole listing, including entries already read, so callers never
    // get a partial page.
    if (info == nullptr) return std::nullopt;
    listing.files.push_back(ReadGuestFile(*info));
  }
  return listing;
}

std::optional<GuestFileTransfer> ReadGuestFileTransfer(const ns1__FileTransferInformation* transfer) {
  if (transfer == nullptr) return std::nullopt;
  return GuestFileTransfer{transfer->size, transfer->url};
}

}  // namespace VirtualWareRaw
