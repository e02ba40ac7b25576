#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/machine/machine_fold.h"

// The folded form the registry's tables look keys and values up by: each
// UTF-16 unit case-folded and written big-endian, so byte order is the
// order in which Windows lists subkeys. Kept on the stack when short, so a
// look-up allocates nothing; not copyable, as it points into itself.
namespace Platform::RegistryStore {

class FoldedBytes {
 public:
  // A name.
  explicit FoldedBytes(std::wstring_view name) : FoldedBytes(name.size()) {
    size_ = static_cast<std::size_t>(Fold(data_, name) - data_);
  }
  // A path: its components joined with "\\".
  template <class Components>
    requires(!std::is_convertible_v<const Components&, std::wstring_view>)
  explicit FoldedBytes(const Components& path) : FoldedBytes(JoinedUnits(path)) {
    char* out = data_;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (i != 0) {  // "\\", folded
        *out++ = 0;
        *out++ = '\\';
      }
      out = Fold(out, path[i]);
    }
    size_ = static_cast<std::size_t>(out - data_);
  }
  FoldedBytes(const FoldedBytes&) = delete;
  FoldedBytes& operator=(const FoldedBytes&) = delete;

  std::string_view View() const noexcept { return {data_, size_}; }

 private:
  explicit FoldedBytes(std::size_t units) {
    if (units * 2 > sizeof inline_) heap_.resize(units * 2);
    data_ = heap_.empty() ? inline_ : heap_.data();
  }
  template <class Components>
  static std::size_t JoinedUnits(const Components& path) {
    std::size_t units = path.empty() ? 0 : path.size() - 1;
    for (const auto& component : path) units += component.size();
    return units;
  }
  // Writes text folded, two bytes a unit; returns the end.
  static char* Fold(char* out, std::wstring_view text) {
    return FoldUnits(out, text.data(), text.size());
  }
#if defined(__SSE2__)
  // Four units folded into eight bytes at out when all four are ASCII;
  // false, writing nothing, when one is not.
  static bool FoldFourAscii(char* out, const wchar_t* units) {
    static_assert(sizeof(wchar_t) == 4);
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i high = _mm_and_si128(four, _mm_set1_epi32(~0x7F));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) != 0xFFFF) return false;
    const __m128i narrow = _mm_packs_epi32(four, four);
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(narrow, _mm_set1_epi16('a' - 1)),
                                        _mm_cmplt_epi16(narrow, _mm_set1_epi16('z' + 1)));
    const __m128i folded = _mm_sub_epi16(narrow, _mm_and_si128(lower, _mm_set1_epi16(0x20)));
    // Big-endian: the zero high byte first.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_slli_epi16(folded, 8));
    return true;
  }
#endif

  // The units never overlap the output, which lets the loop keep them in
  // registers between stores.
  static char* FoldUnits(char* __restrict out, const wchar_t* __restrict units, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Names are nearly all ASCII: four units at a time, the last four
    // overlapping those before them when the count is not a multiple of
    // four. The first unit outside ASCII leaves the rest to the loop below.
    while (count >= 4 && i < count) {
      const std::size_t at = i + 4 <= count ? i : count - 4;
      if (!FoldFourAscii(out + 2 * at, units + at)) break;
      i = at + 4;
    }
#endif
    for (; i < count; ++i) {
      const auto unit = static_cast<std::uint32_t>(units[i]);
      // Names are nearly all ASCII: those units are folded here, in line.
      const std::uint32_t folded =
          unit < 0x80 ? unit - (unit - 'a' < 26u ? 0x20u : 0u) : static_cast<std::uint32_t>(FoldUnitCase(units[i]));
      const auto bigEndian = static_cast<std::uint16_t>(((folded & 0xFF) << 8) | ((folded >> 8) & 0xFF));
      std::memcpy(out + 2 * i, &bigEndian, 2);
    }
    return out + 2 * count;
  }

  char inline_[512];
  std::string heap_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace Platform::RegistryStore
