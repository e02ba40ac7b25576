#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The appended signature Linux uses for kernel modules, which our ELF
// programs carry: file bytes, the PKCS#7 DER, a 12-byte record
// {algorithm 0, hash 0, id type 2 (PKCS#7), signer length 0, key id length 0,
// 3 pad bytes, big-endian signature length}, then the marker below. The
// kernel's PKCS#7 holds no certificates; ours holds the signer's certificate
// and its intermediates, so a chain can be built from the file alone.
// Header only: the signing tool uses it without the rest of the layer.
namespace Platform {

inline constexpr std::string_view kModuleSignatureMarker = "~Module signature appended~\n";
inline constexpr std::size_t kModuleSignatureRecordSize = 12;
inline constexpr std::uint8_t kModuleSignatureIdPkcs7 = 2;

// The record and marker that follow a signature of length bytes.
inline std::string ModuleSignatureTrailer(std::uint32_t length) {
  std::string trailer(kModuleSignatureRecordSize, '\0');
  trailer[2] = static_cast<char>(kModuleSignatureIdPkcs7);
  for (int i = 0; i < 4; ++i) trailer[8 + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
  trailer.append(kModuleSignatureMarker);
  return trailer;
}

struct ModuleSignatureParts {
  std::string_view content;    // the signed bytes
  std::string_view signature;  // the PKCS#7 DER
};

// Splits a file into content and signature; nothing when the file carries no
// well-formed PKCS#7 module signature.
inline std::optional<ModuleSignatureParts> SplitModuleSignature(std::string_view file) {
  const std::size_t tail = kModuleSignatureRecordSize + kModuleSignatureMarker.size();
  if (file.size() < tail || file.substr(file.size() - kModuleSignatureMarker.size()) != kModuleSignatureMarker)
    return std::nullopt;
  std::string_view record = file.substr(file.size() - tail, kModuleSignatureRecordSize);
  if (record[0] != 0 || record[1] != 0 || record[2] != static_cast<char>(kModuleSignatureIdPkcs7) ||
      record[3] != 0 || record[4] != 0)
    return std::nullopt;
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(record[8 + i]);
  if (length == 0 || length > file.size() - tail) return std::nullopt;
  std::size_t contentSize = file.size() - tail - length;
  return ModuleSignatureParts{file.substr(0, contentSize), file.substr(contentSize, length)};
}

}  // namespace Platform
