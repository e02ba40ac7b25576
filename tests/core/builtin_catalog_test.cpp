/*
 * Checks the header of the built-in message catalog by reading 32-bit words from its bytes. The
 * first word must equal the catalog's size, and a message key serves as its slot's byte offset.
 */
#include "core/message_keys.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Common::detail {
extern const unsigned char kBuiltinCatalog[];
extern const std::uint32_t kBuiltinCatalogSize;
}  // namespace Common::detail

namespace {
std::uint32_t U32At(std::uint32_t offset) {
  std::uint32_t v;
  std::memcpy(&v, Common::detail::kBuiltinCatalog + offset, 4);
  return v;
}
}  // namespace

TEST(BuiltinCatalog, HeaderAndFirstSlot) {
  EXPECT_EQ(U32At(0), Common::detail::kBuiltinCatalogSize);
  EXPECT_EQ(U32At(4), 5088u);
  // Slot 0 points just past the slot table.
  EXPECT_EQ(U32At(Common::Msg::Success), 4 * Common::Msg::kCount);
}
