/*
 * Converts SIDs to and from their S-1-... text and builds the well-known ones from their numbers.
 * The narrow text does the real work, and the wide functions only convert around it. Parsing must
 * use up the whole text, and the caller's SID is replaced only on success.
 */
#include "platform/security/sid.h"

#include <charconv>
#include <cstdio>

#include "platform/machine/machine_text.h"

namespace Platform {
namespace {

// The authority is six bytes, hence 48 bits.
constexpr std::uint64_t kMaxAuthority = (std::uint64_t{1} << 48) - 1;

// Takes a number from the front of `text` and leaves the rest for the caller, which decides
// whether what follows is allowed.
bool ParseNumber(std::string_view& text, std::uint64_t limit, bool allowHex, std::uint64_t& value) {
  int base = 10;
  // from_chars does not accept a 0x prefix, so it is removed by hand. A bare "0x" is too short to
  // count as one: it reads as 0 and leaves the x, which the caller refuses.
  if (allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // from_chars itself reports more than 64 bits; the limit catches the rest, such as 4294967296
  // for a sub-authority.
  if (ec != std::errc() || ptr == text.data() || value > limit) return false;
  text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
  return true;
}

}  // namespace

bool Sid::IsValid() const noexcept {
  return revision == 1 && subAuthorities.size() <= kSidMaxSubAuthorities;
}

std::uint64_t Sid::Authority() const noexcept {
  std::uint64_t value = 0;
  // The most significant byte comes first, so 0, 0, 0, 0, 0, 5 gives 5.
  for (const auto byte : authority) value = (value << 8) | byte;
  return value;
}

Sid MakeSid(std::uint64_t authority, std::initializer_list<std::uint32_t> subAuthorities) {
  Sid sid;
  // Fills from the last byte backwards, the reverse of Authority(); bits above the 48th are
  // dropped.
  for (int i = 5; i >= 0; --i, authority >>= 8) sid.authority[i] = static_cast<std::uint8_t>(authority);
  sid.subAuthorities.assign(subAuthorities);
  return sid;
}

std::string SidToNarrowText(const Sid& sid) {
  char buffer[32];
  std::string text = "S-" + std::to_string(sid.revision) + "-";
  const std::uint64_t authority = sid.Authority();
  // An authority beyond 32 bits is written as twelve hex digits, so 0x100000000 becomes
  // 0x000100000000. NarrowTextToSid reads both forms.
  if (authority > 0xFFFFFFFFu) {
    std::snprintf(buffer, sizeof buffer, "0x%012llx", static_cast<unsigned long long>(authority));
    text += buffer;
  } else {
    text += std::to_string(authority);
  }
  for (const auto sub : sid.subAuthorities) text += "-" + std::to_string(sub);
  return text;
}

std::wstring SidToText(const Sid& sid) { return Utf8ToUtf16Units(SidToNarrowText(sid)); }

bool NarrowTextToSid(std::string_view text, Sid& sid) {
  if (text.size() < 4 || (text[0] != 'S' && text[0] != 's') || text.substr(1, 3) != "-1-")
    return false;
  text.remove_prefix(4);
  std::uint64_t authority = 0;
  if (!ParseNumber(text, kMaxAuthority, true, authority)) return false;
  Sid parsed = MakeSid(authority, {});
  // For S-1-5-32-544 the authority 5 is gone by now, and the loop takes -32 and then -544. S-1-5
  // alone is accepted with no sub-authorities.
  while (!text.empty()) {
    if (text[0] != '-' || parsed.subAuthorities.size() == kSidMaxSubAuthorities) return false;
    text.remove_prefix(1);
    std::uint64_t sub = 0;
    if (!ParseNumber(text, 0xFFFFFFFFu, false, sub)) return false;
    parsed.subAuthorities.push_back(static_cast<std::uint32_t>(sub));
  }
  sid = std::move(parsed);
  return true;
}

bool TextToSid(std::wstring_view text, Sid& sid) {
  // Refuses anything but ASCII before converting, a NUL inside the text included.
  for (const wchar_t c : text)
    if (c <= 0 || c > 0x7F) return false;
  return NarrowTextToSid(Utf16UnitsToUtf8(text), sid);
}

// The first number is the authority and the list holds the sub-authorities, so {32, 544} under 5
// is S-1-5-32-544. A value that matches no case gives a default Sid.
Sid CreateWellKnownSid(WellKnownSid kind) {
  switch (kind) {
    case WellKnownSid::Null: return MakeSid(0, {0});
    case WellKnownSid::World: return MakeSid(1, {0});
    case WellKnownSid::Local: return MakeSid(2, {0});
    case WellKnownSid::CreatorOwner: return MakeSid(3, {0});
    case WellKnownSid::CreatorGroup: return MakeSid(3, {1});
    case WellKnownSid::Network: return MakeSid(5, {2});
    case WellKnownSid::Interactive: return MakeSid(5, {4});
    case WellKnownSid::Service: return MakeSid(5, {6});
    case WellKnownSid::AuthenticatedUser: return MakeSid(5, {11});
    case WellKnownSid::ThisOrganization: return MakeSid(5, {15});
    case WellKnownSid::LocalSystem: return MakeSid(5, {18});
    case WellKnownSid::LocalService: return MakeSid(5, {19});
    case WellKnownSid::NetworkService: return MakeSid(5, {20});
    case WellKnownSid::BuiltinAdministrators: return MakeSid(5, {32, 544});
    case WellKnownSid::BuiltinUsers: return MakeSid(5, {32, 545});
    case WellKnownSid::BuiltinGuests: return MakeSid(5, {32, 546});
    case WellKnownSid::BuiltinPowerUsers: return MakeSid(5, {32, 547});
    case WellKnownSid::BuiltinBackupOperators: return MakeSid(5, {32, 551});
  }
  return Sid{};
}

}  // namespace Platform
