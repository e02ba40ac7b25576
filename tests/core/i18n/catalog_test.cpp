/*
 * Checks message catalogs with blocks of bytes built in memory. BuildCatalog lays out a size
 * field, a message set id, one slot per key and the UTF-16 texts; the tests load such blocks, look
 * texts up in the result, or damage them and expect a refusal. Other tests cover which texts an
 * error refers to in place and when the load hook runs. The current catalog and the hook are
 * process-wide, so the fixture resets both after each test.
 */
#include "core/i18n/catalog.h"
#include "core/error/error.h"

#include "platform/system/last_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, whatever the host's byte order; at() throws if the four bytes do not
// fit in the block.
void PutU32(Bytes& block, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) block.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// A catalog block with one slot per key of this build. Texts are placed at
// the given byte offsets after the table (an odd offset is allowed); slots
// name the text they point to by (text index, units into it). Every slot not
// given points to text 0.
struct Layout {
  std::vector<std::pair<std::size_t, std::u16string>> texts;  // offset after table, text
  std::vector<std::pair<std::uint32_t, std::pair<std::size_t, std::size_t>>> slots;
};

Bytes BuildCatalog(const Layout& layout) {
  const std::size_t table = 8 + 4 * std::size_t{Common::Msg::kCount};
  std::size_t end = table;
  // The extra unit leaves room for a terminator, which the zero fill of the block supplies.
  for (const auto& [offset, text] : layout.texts) end = std::max(end, table + offset + 2 * (text.size() + 1));
  Bytes block(end, 0);
  for (const auto& [offset, text] : layout.texts) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      block[table + offset + 2 * i] = static_cast<std::uint8_t>(text[i]);
      block[table + offset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
  }
  // A slot holds the distance from its own position to the text, not an offset from the start of
  // the block. The slot of index 2 lies at 16, so a text at byte 100 would be stored as 84.
  auto slotValue = [&](std::uint32_t index, std::size_t text, std::size_t units) {
    std::size_t target = table + layout.texts[text].first + 2 * units;
    return static_cast<std::uint32_t>(target - (8 + 4 * std::size_t{index}));
  };
  // Every slot gets a valid target first; the loop after this one then overwrites those the layout
  // names.
  for (std::uint32_t i = 0; i < Common::Msg::kCount; ++i) PutU32(block, 8 + 4 * i, slotValue(i, 0, 0));
  for (const auto& [index, where] : layout.slots) {
    PutU32(block, 8 + 4 * index, slotValue(index, where.first, where.second));
  }
  PutU32(block, 0, static_cast<std::uint32_t>(block.size()));
  PutU32(block, 4, Common::kMessageSetId);
  return block;
}

// A key is the byte offset of its slot in the block: index 0 gives 8, index 3 gives 20.
constexpr std::uint32_t Key(std::uint32_t index) { return 8 + 4 * index; }

class CatalogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Common::SetCatalogLoadHook(nullptr);
    Common::SetCurrentCatalog(Common::GetBuiltinCatalog());
  }
};

TEST_F(CatalogTest, BuiltinTextsWithoutALoadedCatalog) {
  struct Case {
    Common::MessageKey key;
    const wchar_t* text;
  };
  const std::vector<Case> cases = {
      {Common::Msg::Success, L"Success"},   {Common::Msg::ErrorHeading, L"Error"},
      {Common::Msg::CauseHeading, L"error"}, {Common::Msg::LineLabel, L"line"},
      {Common::Msg::FileLabel, L"file"},     {Common::Msg::FunctionLabel, L"function"},
  };
  for (const auto& c : cases) EXPECT_STREQ(Common::GetLocalizedString(c.key), c.text);
  EXPECT_EQ(&Common::GetCurrentCatalog(), &Common::GetBuiltinCatalog());
  EXPECT_EQ(Common::GetBuiltinCatalog().slotCount, Common::Msg::kCount);
}

TEST_F(CatalogTest, SharedTailAndOddOffsetTextsResolve) {
  Layout layout;
  // The first text takes 19 units and a terminator, 40 bytes in all, so 41 is the first odd offset
  // behind it. Unit 13 of that text begins the word failed, and unit 4 of the second begins place.
  layout.texts = {{0, u"Installation failed"}, {41, u"Odd place"}};
  layout.slots = {{1, {0, 0}}, {2, {0, 13}}, {3, {1, 0}}, {4, {1, 4}}};
  Bytes block = BuildCatalog(layout);
  ASSERT_TRUE(Common::IsValidCatalog(block.data(), block.size()));
  const Common::MessageCatalog* catalog = Common::LoadCatalog(block.data(), block.size());
  ASSERT_NE(catalog, nullptr);
  EXPECT_STREQ(catalog->Text(Key(0)), L"Installation failed");
  // The pointers are compared, not the characters: slots that share a text or its tail must still
  // share it after loading.
  EXPECT_EQ(catalog->Text(Key(0)), catalog->Text(Key(1)));
  EXPECT_EQ(catalog->Text(Key(2)), catalog->Text(Key(0)) + 13);
  EXPECT_STREQ(catalog->Text(Key(2)), L"failed");
  EXPECT_STREQ(catalog->Text(Key(3)), L"Odd place");
  EXPECT_EQ(catalog->Text(Key(4)), catalog->Text(Key(3)) + 4);
  std::wstring text;
  EXPECT_TRUE(Common::ReadCatalogText(block.data(), block.size(), Key(2), text));
  EXPECT_EQ(text, L"failed");
  EXPECT_TRUE(Common::ReadCatalogText(block.data(), block.size(), Key(4), text));
  EXPECT_EQ(text, L"place");
  // This key lies just past the table, and the next call passes a size one less than the size
  // field says. Both fail and leave the text as it was.
  EXPECT_FALSE(Common::ReadCatalogText(block.data(), block.size(), Key(Common::Msg::kCount), text));
  EXPECT_FALSE(Common::ReadCatalogText(block.data(), block.size() - 1, Key(2), text));
  EXPECT_EQ(text, L"place");
  // The block may go: the catalog keeps its own texts.
  std::fill(block.begin(), block.end(), 0);
  EXPECT_STREQ(catalog->Text(Key(3)), L"Odd place");
}

TEST_F(CatalogTest, CurrentCatalogDecidesTextsAndWhatErrorsReference) {
  Layout layout;
  layout.texts = {{0, u"Erfolg"}};
  Bytes block = BuildCatalog(layout);
  const Common::MessageCatalog* german = Common::LoadCatalog(block.data(), block.size());
  ASSERT_NE(german, nullptr);
  const wchar_t* builtinText = Common::GetLocalizedString(Common::Msg::Success);
  Common::SetCurrentCatalog(*german);
  const wchar_t* germanText = Common::GetLocalizedString(Common::Msg::Success);
  EXPECT_STREQ(germanText, L"Erfolg");
  EXPECT_TRUE(Common::IsCatalogText(germanText));
  EXPECT_FALSE(Common::IsCatalogText(builtinText));
  EXPECT_EQ(Common::Error::GetFullText(Common::Error()), L"Erfolg");

  constexpr Common::ErrorLocation where{};
  Common::Error referenced(where, 0x1, germanText);
  // A text of the current catalog is referenced by its address, without a copy.
  EXPECT_EQ(referenced.GetNode()->Slots()[0], reinterpret_cast<std::uintptr_t>(germanText));
  // A text of a catalog that is no longer current is copied.
  Common::Error copied(where, 0x1, builtinText);
  // A value below the node's size cannot be the text's address; it is an offset into the node,
  // which holds the copy.
  EXPECT_LT(copied.GetNode()->Slots()[0], copied.GetNode()->size);
}

int gHookRuns = 0;
void LoadHookThatFails() {
  ++gHookRuns;
  // Differs from the value the test sets beforehand, so the test would notice if the lookup did
  // not restore the caller's error.
  Platform::SetLastError(Platform::Win32::ERROR_FILE_NOT_FOUND);
  // A lookup from inside the hook reads the catalog in place.
  EXPECT_STREQ(Common::GetLocalizedString(Common::Msg::Success), L"Success");
}

TEST_F(CatalogTest, LoadHookRunsOnceAndKeepsTheCallersLastError) {
  gHookRuns = 0;
  Common::SetCatalogLoadHook(&LoadHookThatFails);
  Platform::SetLastError(Platform::Win32::ERROR_ACCESS_DENIED);
  EXPECT_STREQ(Common::GetLocalizedString(Common::Msg::LineLabel), L"line");
  EXPECT_EQ(Platform::GetLastError(), Platform::Win32::ERROR_ACCESS_DENIED);
  // The lookup made inside the hook must not run it again, or the count would already be above 1
  // here.
  EXPECT_EQ(gHookRuns, 1);
  Common::GetLocalizedString(Common::Msg::LineLabel);
  EXPECT_EQ(gHookRuns, 1);
}

TEST_F(CatalogTest, BlocksFromOutsideAreChecked) {
  Layout layout;
  layout.texts = {{0, u"Text"}, {11, u"Odd"}};
  layout.slots = {{1, {1, 0}}};
  const Bytes good = BuildCatalog(layout);
  const std::size_t table = 8 + 4 * std::size_t{Common::Msg::kCount};
  struct Case {
    const char* what;
    Bytes block;
    bool valid;
  };
  auto with = [&](auto change) {
    Bytes block = good;
    change(block);
    return block;
  };
  // Slot 0 lies at 8 and slot 1 at 12. A 4 in slot 0 points to 12, inside the table. 0xFFFFFFFC in
  // slot 1 gives 8 if the sum is cut to 32 bits, so a check on the wrapped sum would see a small
  // offset.
  const std::vector<Case> cases = {
      {"good", good, true},
      {"shorter than the header", Bytes{8, 0, 0, 0}, false},
      {"size field differs", with([](Bytes& b) { PutU32(b, 0, static_cast<std::uint32_t>(b.size() + 2)); }),
       false},
      {"other message set", with([](Bytes& b) { PutU32(b, 4, 5087); }), false},
      {"table does not fit", with([&](Bytes& b) {
         // Leaves the table one slot short. The size field is then updated, so that the size check
         // cannot be what refuses the block.
         b.resize(table - 4);
         PutU32(b, 0, static_cast<std::uint32_t>(b.size()));
       }),
       false},
      {"slot past the end", with([](Bytes& b) { PutU32(b, 8, static_cast<std::uint32_t>(b.size())); }), false},
      {"slot into the table", with([](Bytes& b) { PutU32(b, 8, 4); }), false},
      {"slot wraps around", with([](Bytes& b) { PutU32(b, 12, 0xFFFFFFFC); }), false},
      {"last text unterminated", with([](Bytes& b) {
         // The text at offset 11 is the last in the block, so cutting 2 bytes removes exactly its
         // terminator.
         b.resize(b.size() - 2);
         PutU32(b, 0, static_cast<std::uint32_t>(b.size()));
       }),
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Common::IsValidCatalog(c.block.data(), c.block.size()), c.valid) << c.what;
    EXPECT_EQ(Common::LoadCatalog(c.block.data(), c.block.size()) != nullptr, c.valid) << c.what;
  }
  EXPECT_FALSE(Common::IsValidCatalog(nullptr, 0));
}

TEST_F(CatalogTest, OddTextNeedsItsTerminatorAtItsOwnParity) {
  // A text at an odd offset is read in units of that parity: zero bytes that
  // only form a zero unit at the other parity do not end it.
  Layout layout;
  layout.texts = {{0, u"T"}};
  Bytes block = BuildCatalog(layout);
  const std::size_t table = 8 + 4 * std::size_t{Common::Msg::kCount};
  // The first text and its terminator end at table + 4, so the new one starts at table + 5 and the
  // grown block ends at table + 8. Its first unit is A; after that a single byte is left, half a
  // unit, so no terminator can be found.
  std::size_t at = block.size() + 1;
  block.resize(block.size() + 4, 0);
  block[at] = 'A';
  block[at + 1] = 0;
  block[at + 2] = 0x20;
  PutU32(block, 0, static_cast<std::uint32_t>(block.size()));
  // 12 is the position of slot 1, from which its distance counts.
  PutU32(block, 12, static_cast<std::uint32_t>(at - 12));
  ASSERT_EQ((at - table) % 2, 1u);
  EXPECT_FALSE(Common::IsValidCatalog(block.data(), block.size()));
}

}  // namespace
