// The signature of an MSI package: the PKCS#7 in the root stream
// "\x05DigitalSignature". The digest covers the content of every other
// stream, storages recursively, children ordered by their stored UTF-16LE
// names byte by byte (of two names equal over the shorter's length, the
// longer first), each storage followed by its class id. With "\x05MsiDigitalSignatureEx"
// present, the digest of the entries' metadata comes first.

#include <algorithm>
#include <cstring>

#include "platform/linux/trust/compound_file.h"
#include "platform/linux/trust/signed_formats.h"

namespace Platform::Detail {

namespace {

using Entry = CompoundFile::Entry;

// Stored names: UTF-16LE with the terminator.
const std::string kDigitalSignature("\x05\0D\0i\0g\0i\0t\0a\0l\0S\0i\0g\0n\0a\0t\0u\0r\0e\0\0\0", 36);
// The length is given because the names contain zero bytes: without it the string would end after
// its first byte. Here 22 characters and the terminator make 23 units, or 46 bytes.
const std::string kDigitalSignatureEx("\x05\0M\0s\0i\0D\0i\0g\0i\0t\0a\0l\0S\0i\0g\0n\0a\0t\0u\0r\0e\0E\0x\0\0\0", 46);

bool IsSignatureStream(const Entry& entry) {
  return entry.name == kDigitalSignature || entry.name == kDigitalSignatureEx;
}

// The order of the digest: bytes of the common length, then the longer name first.
std::vector<std::size_t> SortedChildren(const CompoundFile& file, std::size_t storage) {
  const std::vector<Entry>& entries = file.Entries();
  std::vector<std::size_t> children = entries[storage].children;
  // The bytes are compared as stored, low byte first, so this is not alphabetical order: U+0100
  // (00 01) comes before "A" (41 00). Sorting a copy of the indices leaves the entries themselves
  // in place.
  std::sort(children.begin(), children.end(), [&](std::size_t a, std::size_t b) {
    const std::string& left = entries[a].name;
    const std::string& right = entries[b].name;
    const int diff = std::memcmp(left.data(), right.data(), std::min(left.size(), right.size()));
    return diff != 0 ? diff < 0 : left.size() > right.size();
  });
  return children;
}

// Walks the tree depth first and feeds each stream's content to one running digest. The storage's
// own class id goes in after its children, so the order of the steps is part of the result.
bool DigestStorage(const CompoundFile& file, std::size_t storage, Digester& digester, int depth) {
  // The root is depth 0, so 65 levels are accepted; a deeper tree fails the whole digest instead
  // of exhausting the stack.
  if (depth > 64) return false;
  const std::vector<Entry>& entries = file.Entries();
  for (std::size_t child : SortedChildren(file, storage)) {
    const Entry& entry = entries[child];
    // Only the root's signature streams are left out, since the signature cannot cover itself. A
    // stream of the same name inside a storage is digested like any other.
    if (storage == 0 && IsSignatureStream(entry)) continue;
    if (entry.type == CompoundFile::kStream) {
      if (!file.DigestStream(entry, digester)) return false;
    } else if (!DigestStorage(file, child, digester, depth + 1)) {
      return false;
    }
  }
  const Entry& self = entries[storage];
  digester.Add(std::string_view(reinterpret_cast<const char*>(self.clsid.data()), self.clsid.size()));
  return true;
}

std::string_view View(const auto& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Feeds one entry's metadata in a fixed order: name without its two terminator bytes, size or
// class id, state bits, times. The root gives neither name nor times.
void AddMetadata(const Entry& entry, Digester& digester) {
  if (entry.type != CompoundFile::kRoot) digester.Add(std::string_view(entry.name).substr(0, entry.name.size() - 2));
  if (entry.type == CompoundFile::kStream) {
    // The low 32 bits of the size, least significant byte first whatever the machine's order:
    // 0x1234 becomes 34 12 00 00.
    const unsigned char size[4] = {static_cast<unsigned char>(entry.size), static_cast<unsigned char>(entry.size >> 8),
                                   static_cast<unsigned char>(entry.size >> 16),
                                   static_cast<unsigned char>(entry.size >> 24)};
    digester.Add(std::string_view(reinterpret_cast<const char*>(size), 4));
  } else {
    digester.Add(View(entry.clsid));
  }
  digester.Add(View(entry.stateBits));
  if (entry.type != CompoundFile::kRoot) digester.Add(View(entry.times));
}

// Unlike DigestStorage, this adds a storage before its children. Both use the same child order,
// depth limit and exclusion of the root's signature streams.
bool DigestMetadata(const CompoundFile& file, std::size_t storage, Digester& digester, int depth) {
  if (depth > 64) return false;
  const std::vector<Entry>& entries = file.Entries();
  AddMetadata(entries[storage], digester);
  for (std::size_t child : SortedChildren(file, storage)) {
    const Entry& entry = entries[child];
    if (storage == 0 && IsSignatureStream(entry)) continue;
    if (entry.type == CompoundFile::kStream) {
      AddMetadata(entry, digester);
    } else if (!DigestMetadata(file, child, digester, depth + 1)) {
      return false;
    }
  }
  return true;
}

// Looks only at the direct children of entry 0, the root. The pointer leads into file's entries,
// so it must not be used after file is gone.
const Entry* RootStream(const CompoundFile& file, const std::string& name) {
  for (std::size_t child : file.Entries()[0].children) {
    const Entry& entry = file.Entries()[child];
    if (entry.type == CompoundFile::kStream && entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

SignatureSearch MsiSignature(const ByteSource& file, std::string& der) {
  CompoundFile compound;
  if (!compound.Open(file)) return SignatureSearch::Malformed;
  const Entry* stream = RootStream(compound, kDigitalSignature);
  if (stream == nullptr) return SignatureSearch::Unsigned;
  // A signature stream that exists but is empty counts as damage; only a missing stream means
  // unsigned.
  if (stream->size == 0 || !compound.ReadStream(*stream, der)) return SignatureSearch::Malformed;
  return SignatureSearch::Found;
}

bool MsiDigest(const ByteSource& file, const EVP_MD* md, std::string& digest) {
  CompoundFile compound;
  if (!compound.Open(file)) return false;
  Digester digester(md);
  // The metadata gets a digest of its own, and its finished value, not the metadata itself, is the
  // first input of the main digest. Adding it after the contents would give a different result.
  if (RootStream(compound, kDigitalSignatureEx) != nullptr) {
    Digester metadata(md);
    std::string prehash;
    if (!DigestMetadata(compound, 0, metadata, 0) || !metadata.Finish(prehash)) return false;
    digester.Add(prehash);
  }
  return DigestStorage(compound, 0, digester, 0) && digester.Finish(digest);
}

}  // namespace Platform::Detail
