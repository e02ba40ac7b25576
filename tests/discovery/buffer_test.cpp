/*
 * Checks the bounds of buffer regions, shared ownership, growth and the reinterpretation of bytes
 * as text. Violated preconditions are recognised by the text of the failed expression, which
 * ExpressionOf takes from the error's node, so rewording such a condition in the buffer code
 * breaks these tests.
 */
#include "discovery/common/buffer.h"

#include <gtest/gtest.h>

#include "discovery/common/error_makers.h"

namespace {

using namespace DedIzeriz;

std::string ExpressionOf(const Common::Error& error) {
  const auto* node = error.GetNode();
  const char* text = node ? node->type->GetTextParamA(node, "Expression") : nullptr;
  return text ? text : "";
}

// The start is tested before the size is held against the remainder, so no sum of the two can
// overflow: in 10 bytes, start 3 leaves 7, which admits size 7 and refuses 8.
TEST(Buffer, RegionsMustLieInsideTheirSource) {
  struct Case {
    std::uint64_t start;
    std::uint64_t size;
    const char* expression;  // empty: valid
  } cases[] = {
      {0, 10, ""},
      {10, 0, ""},
      {3, 7, ""},
      {11, 0, "StartPosition <= Source->GetDataSize()"},
      {3, 8, "Size <= (Source->GetDataSize() - StartPosition)"},
  };
  for (const Case& c : cases) {
    try {
      auto region = MakeBufferRegion(MakeUninitializedBuffer(10), c.start, c.size);
      // Reached only when nothing was raised, so a case that names an expression fails here.
      EXPECT_STREQ("", c.expression);
      EXPECT_EQ(c.size, region->GetDataSize());
      EXPECT_EQ(c.size == 0, region->GetData() == nullptr);
    } catch (const Common::Error& e) {
      EXPECT_EQ(kExpressionTestFailed, e.GetCode());
      EXPECT_EQ(c.expression, ExpressionOf(e));
    }
  }
}

TEST(Buffer, ASharedSourceOutlivesItsRegion) {
  std::shared_ptr<Buffer> source = MakeUninitializedBuffer(8);
  source->GetData()[4] = 42;
  { auto region = MakeBufferRegion(source, 4, 4);
    EXPECT_EQ(42, region->GetData()[0]); }
  // The region's share is gone with its scope; a leaked one would leave 2.
  EXPECT_EQ(1, source.use_count());
  EXPECT_EQ(nullptr, MakeEmptyBuffer()->GetData());
}

TEST(Buffer, EnsureCapacityKeepsALargeEnoughBuffer) {
  std::unique_ptr<Buffer> buffer;
  EnsureCapacity<wchar_t>(buffer, 260);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(260 * sizeof(wchar_t), buffer->GetDataSize());
  const Buffer* first = buffer.get();
  EnsureCapacity<wchar_t>(buffer, 100);
  EXPECT_EQ(first, buffer.get());
  EnsureCapacity<std::uint8_t>(buffer, 2000);
  EXPECT_EQ(2000u, buffer->GetDataSize());
}

TEST(Buffer, ReinterpretsWholeCharactersOnly) {
  const std::wstring text{L'a', L'\0', L'c'};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_EQ(text, Detail::ReinterpretAsWide(bytes, text.size() * sizeof(wchar_t)));
  EXPECT_EQ(L"", Detail::ReinterpretAsWide(nullptr, 0));
  try {
    // 5 is no multiple of a wchar_t of 2 or 4 bytes.
    Detail::ReinterpretAsWide(bytes, 5);
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ("!(size % sizeof(ValueType))", ExpressionOf(e));
  }
}

}  // namespace
