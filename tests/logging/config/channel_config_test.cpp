/*
 * Checks channel configurations as they pass between three shapes: the config classes, a tagged
 * byte form, and the public C structures. Serialize writes a four-character tag before each value,
 * and a ConfigReader feeds those bytes back to Deserialize, remembering the offset where reading
 * stopped. FromPublic turns a checked structure into a config object, and ToPublic goes the other
 * way. The expected offsets and sizes are exact, so adding or reordering a serialised field means
 * recomputing them.
 */
#include "logging/config/channel_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "logging/config/config_classes.h"
#include "support/logging_test_support.h"

namespace {

using namespace Logging;

// Takes ints so that values such as 0xF4 can stand in a braced list without a narrowing error.
// Appending char by char keeps zero bytes, which a C string literal would cut off.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

TEST(ChannelConfigTest, DefaultNullConfigSerialisesToThirtySevenBytes) {
  std::string data;
  // The sizes add up as 8 + 5 + 8 + 8 + 8 = 37: a dword or an empty string takes a four-byte tag
  // plus four bytes, a bool a tag plus one. Numbers are little-endian, so 0x1000F4 becomes F4 00
  // 10 00.
  NullConfig().Serialize(data);
  const std::string expected = "dwrd" + Bytes({0, 0, 0, 0}) + "bool" + Bytes({1}) + "dwrd" + Bytes({2, 0, 0, 0}) +
                               "dwrd" + Bytes({0xF4, 0, 0x10, 0}) + "str " + Bytes({0, 0, 0, 0});
  EXPECT_EQ(37u, data.size());
  EXPECT_EQ(expected, data);
}

TEST(ChannelConfigTest, DefaultsOfEachClass) {
  EXPECT_EQ(0x1000F4u, DebuggerConfig().flags);
  EXPECT_EQ(0x1008F4u, ConsoleConfig().flags);
  EXPECT_EQ(0x1030F4u, SharedFileConfig().flags);
  const FileConfig file;
  EXPECT_TRUE(file.append);
  EXPECT_FALSE(file.oneday);
  EXPECT_EQ(0x100000u, file.maxSize);
  EXPECT_EQ(3000u, SharedFileConfig().timeout);
  EXPECT_EQ(168u, FileFolderConfig().maxAge);
  EXPECT_EQ("log", LogScopeConfig().extension);
  EXPECT_TRUE(GateConfig().filter);
}

TEST(ChannelConfigTest, EveryClassRoundTripsThroughTheTaggedForm) {
  FileConfig file("a.log", false, 77, true);
  file.msgprefix = "pre";
  file.level = 5;
  SharedFileConfig shared;
  shared.file = "s.log";
  shared.oneday = true;
  FileFolderConfig folder;
  folder.folder = "f";
  folder.extension = "txt";
  LogScopeConfig scope;
  scope.compress = 2;
  GateConfig gate;
  gate.server = "127.0.0.1";
  gate.port = 24100;
  const ChannelConfig* configs[] = {&file, &shared, &folder, &scope, &gate};
  for (const ChannelConfig* config : configs) {
    std::string data;
    config->Serialize(data);
    // The copy starts with default values, so a field that Deserialize failed to take over would
    // serialise differently below and show up in the byte comparison.
    auto copy = config->CreateDefault();
    ConfigReader reader(data.data(), data.size());
    ASSERT_TRUE(copy->Deserialize(reader)) << config->GetType();
    std::string again;
    copy->Serialize(again);
    EXPECT_EQ(data, again) << config->GetType();
  }
}

TEST(ChannelConfigTest, MalformedTaggedFormNamesTheFailingOffset) {
  std::string data;
  FileConfig().Serialize(data);
  // Base fields take 37 bytes, then append (5), oneday (5), maxSize at 47.
  struct Case {
    std::size_t keep;
    std::uint64_t offset;
  };
  // Each pair is the bytes kept and the start of the piece that no longer fits. With 53 bytes the
  // maxSize tag at 47 is whole but its value at 51 has two of four bytes, so 51 is reported; with
  // 45 the oneday tag at 42 is cut.
  const Case cases[] = {{53, 51}, {47, 47}, {2, 0}, {45, 42}};
  for (const Case& c : cases) {
    FileConfig config;
    ConfigReader reader(data.data(), c.keep);
    EXPECT_FALSE(config.Deserialize(reader)) << c.keep;
    EXPECT_EQ(c.offset, reader.FailedOffset()) << c.keep;
  }
  std::string wrongTag = data;
  wrongTag[37] = 'x';
  FileConfig config;
  ConfigReader reader(wrongTag.data(), wrongTag.size());
  EXPECT_FALSE(config.Deserialize(reader));
  EXPECT_EQ(37u, reader.FailedOffset());
  // A text length beyond the data is refused before anything is taken for it.
  std::string huge = "str " + Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + "abc";
  std::string text;
  // Tag and length take 4 + 4 bytes, so the failing offset is 8, where the text would begin.
  ConfigReader textReader(huge.data(), huge.size());
  EXPECT_FALSE(textReader.Read(text));
  EXPECT_EQ(8u, textReader.FailedOffset());
}

TEST(ChannelConfigTest, PublicStructuresAreCheckedAndConverted) {
  _log_file_channel_config file = {};
  // The enabled value 2 shows that a nonzero number counts as true; on the way back it is
  // normalised to 1.
  file.header = {sizeof(file), BACKEND_FILE, 2, 1, 0x100094, "p"};
  file.append = 1;
  file.maxSize = 0xA00000;
  file.file = nullptr;
  auto config = ChannelConfig::FromPublic(&file.header);
  ASSERT_TRUE(config);
  const auto& typed = static_cast<const FileConfig&>(*config);
  EXPECT_TRUE(typed.enabled);
  EXPECT_EQ("", typed.file);
  EXPECT_EQ("p", typed.msgprefix);
  EXPECT_EQ(0xA00000u, typed.maxSize);
  auto* back = reinterpret_cast<_log_file_channel_config*>(config->ToPublic());
  EXPECT_EQ(48u, back->header.size);
  EXPECT_EQ(1, back->header.enabled);
  // The structure from ToPublic belongs to the caller and is released with free, not delete.
  std::free(back);

  struct Case {
    std::uint32_t size;
    std::uint32_t type;
  };
  // A file structure needs 48 bytes, so 40 is refused, and 31 is one short of the 32-byte header.
  // The last three have a sufficient header size but a type that is not accepted.
  const Case refused[] = {{40, BACKEND_FILE}, {31, BACKEND_NULL}, {32, 3}, {32, 5}, {32, 11}};
  for (const Case& c : refused) {
    _log_file_channel_config structure = {};
    structure.header.size = c.size;
    structure.header.type = c.type;
    EXPECT_FALSE(ChannelConfig::FromPublic(&structure.header)) << c.size << " " << c.type;
  }
  EXPECT_FALSE(ChannelConfig::FromPublic(nullptr));

  _log_shared_file_channel_config shared = {};
  shared.header = {sizeof(shared), BACKEND_SHAREDFILE, 1, 2, 0, nullptr};
  shared.oneday = 1;
  auto sharedConfig = ChannelConfig::FromPublic(&shared.header);
  ASSERT_TRUE(sharedConfig);
  SharedFileConfig other;
  other.Assign(*sharedConfig);
  EXPECT_TRUE(other.oneday);
}

TEST(ChannelConfigTest, CustomConfigurationsCountTheirTracer) {
  LoggingTest::RecordingTracer tracer;
  {
    CustomConfig config;
    config.TracerIf = TracerRef(tracer.tracer());
    // The tracer starts with one reference and TracerRef adds the second. A clone takes its own
    // and gives it back when it is destroyed.
    EXPECT_EQ(2, tracer.references);
    {
      auto clone = config.Clone();
      EXPECT_EQ(3, tracer.references);
    }
    EXPECT_EQ(2, tracer.references);
    _log_custom_channel_config structure = {};
    structure.header = {sizeof(structure), BACKEND_CUSTOM, 1, 2, 0, nullptr};
    // Storing the raw pointer in the structure takes no reference; the config built by FromPublic
    // does, which brings the count to 3.
    structure.TracerIf = tracer.tracer();
    auto fromPublic = ChannelConfig::FromPublic(&structure.header);
    EXPECT_EQ(3, tracer.references);
  }
  EXPECT_EQ(1, tracer.references);
}

}  // namespace
