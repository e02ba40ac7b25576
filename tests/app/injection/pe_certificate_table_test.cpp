/*
 * Builds small PE images in memory, changes chosen bytes and checks what the injected-data reader
 * and the certificate table analysis make of them. Open writes the bytes to a file on the test
 * machine and opens it. ReadProgramBlock runs the reader on that file and folds its text or its
 * error code into one Outcome, while the analysis tests pass the file to AnalyzeFile and look at
 * CertificateTableInfo. The last test feeds the positions found in a really signed program to
 * PeImage::AddBlock and reads the block back.
 */
#include "app/injection/pe_certificate_table.h"
#include "support/file_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/injection/injection_errors.h"
#include "app/injection/injection_reader.h"
#include "app/app_test_support.h"
#include "files/paths/file_system_root.h"
#include "app/injection/pe_image.h"
#include "support/signing_fixture.h"

namespace {

using AppTest::PeImage;

// Either the text read with code 0, or empty text with the error's code. An empty payload is a
// success, {"", 0}, so the code and not the text tells the two apart.
struct Outcome {
  std::string text;
  std::uint32_t code = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << std::hex << "{\"" << outcome.text << "\", 0x" << outcome.code << "}";
}

class PeInjectionTest : public AppTest::MachineTest {
 protected:
  std::unique_ptr<ri_file> Open(const std::string& name, const std::string& bytes) {
    AppTest::WriteFile(Host(name), bytes);
    std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
    return std::unique_ptr<ri_file>(root->OpenI(Win(name).c_str(), true));
  }

  // What the running program's reader makes of the file.
  Outcome ReadProgramBlock(const std::string& bytes) {
    std::unique_ptr<ri_file> file = Open("program.exe", bytes);
    try {
      return {Injection::GetInjectionReaderFor(0)->ReadFrom(file.get()), 0};
    } catch (const Common::Error& error) {
      return {"", error.GetCode()};
    }
  }
};

// The entries must not be empty: Make would leave lastEntry at 0, and AddBlock would then write
// the entry length over the DOS header.
PeImage WithBlock(bool plus, const std::vector<std::string>& entries, const std::string& payload) {
  PeImage image = PeImage::Make(plus, entries);
  image.AddBlock(payload);
  return image;
}

TEST_F(PeInjectionTest, ReadsTheBlockOfPe32AndPe32PlusFiles) {
  for (const bool plus : {false, true}) {
    SCOPED_TRACE(plus ? "PE32+" : "PE32");
    const std::string payload = "YT0x~Yj0y";
    // The sig entry is 8 + 3 = 11 bytes, padded to 16, so the file is 528 bytes long. AddBlock
    // adds 7 zeros, the 9 payload bytes and 8 closing bytes: 552 in all, and the entry grows to
    // 40.
    PeImage lengthFits = WithBlock(plus, {"sig"}, payload);
    PeImage lengthTooLong = lengthFits;
    const std::uint32_t entryLength = AppTest::GetU32(lengthFits.bytes, lengthFits.lastEntry);
    // The last four bytes hold N, the payload length. With an entry of 40, N = 31 puts the
    // payload's start at 552 - 8 - 31 = 513, one byte into the entry; N = 32 leaves no byte over
    // and is refused.
    AppTest::PutU32(lengthFits.bytes, lengthFits.bytes.size() - 4, entryLength - 9);
    AppTest::PutU32(lengthTooLong.bytes, lengthTooLong.bytes.size() - 4, entryLength - 8);
    PeImage tableTooLong = WithBlock(plus, {"sig"}, payload);
    // The table size grows to 48 while the last entry still ends after 40, so a walk meets eight
    // zero bytes where the table should end.
    tableTooLong.bytes.append(8, '\0');
    AppTest::PutU32(tableTooLong.bytes, tableTooLong.sizeField,
                    AppTest::GetU32(tableTooLong.bytes, tableTooLong.sizeField) + 8);
    PeImage zeroLength = WithBlock(plus, {"first", "sig"}, payload);
    // A length of 0 in the first entry would keep a walk from moving on to the second.
    AppTest::PutU32(zeroLength.bytes, PeImage::kTable, 0);
    PeImage otherMagic = WithBlock(plus, {"sig"}, payload);
    AppTest::PutU16(otherMagic.bytes, PeImage::kHeader + 24, 0x107);
    PeImage notPe = WithBlock(plus, {"sig"}, payload);
    notPe.bytes[PeImage::kHeader] = 'N';

    const struct {
      const char* what;
      std::string bytes;
      Outcome expected;
    } cases[] = {
        {"signed with a block", WithBlock(plus, {"sig"}, payload).bytes, {payload, 0}},
        {"the last of three entries", WithBlock(plus, {"a", std::string(13, 'b'), "sig"}, payload).bytes, {payload, 0}},
        {"an empty payload", WithBlock(plus, {"sig"}, "").bytes, {"", 0}},
        {"unsigned", PeImage::Make(plus, {}).bytes, {"", Injection::kAnalyzeFailed}},
        {"signed without a block", PeImage::Make(plus, {"sig"}).bytes, {"", Injection::kDataReadFailed}},
        {"the placeholder", WithBlock(plus, {"sig"}, "incipiens and more").bytes, {"", Injection::kDataReadFailed}},
        {"N + 8 one less than the entry", lengthFits.bytes, {lengthFits.bytes.substr(lengthFits.lastEntry + 1, entryLength - 9), 0}},
        {"N + 8 equal to the entry", lengthTooLong.bytes, {"", Injection::kDataReadFailed}},
        {"entries end before the table", tableTooLong.bytes, {"", Injection::kAnalyzeFailed}},
        {"an entry of length 0", zeroLength.bytes, {"", Injection::kAnalyzeFailed}},
        {"another optional-header magic", otherMagic.bytes, {"", Injection::kAnalyzeFailed}},
        {"no PE signature", notPe.bytes, {"", Injection::kAnalyzeFailed}},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(ReadProgramBlock(c.bytes), c.expected) << c.what;
    }
  }
}

TEST_F(PeInjectionTest, AnalyzeFileRecordsTheTableAndItsLastEntry) {
  for (const bool plus : {false, true}) {
    // Bodies of 1, 13 and 4 bytes give entries of 9, 21 and 12, padded to 16, 24 and 16: the table
    // is 56 bytes and the last entry is at 512 + 40 = 552.
    const PeImage image = PeImage::Make(plus, {"a", std::string(13, 'b'), "last"});
    std::unique_ptr<ri_file> file = Open("image.exe", image.bytes);
    Injection::CertificateTableInfo info;
    ASSERT_TRUE(Injection::AnalyzeFile(*file, info)) << plus;
    EXPECT_EQ(info.sizeFieldPosition, image.sizeField);
    EXPECT_EQ(info.tableSize, image.bytes.size() - PeImage::kTable);
    EXPECT_EQ(info.lastEntryPosition, image.lastEntry);
    EXPECT_EQ(info.lastEntryLength, 12u) << "the entry's own length, not its padded one";
  }
}

// Offsets and lengths from the file could wrap 32-bit arithmetic or point
// outside the file; none of them may loop, read beyond the file or throw.
TEST_F(PeInjectionTest, HostileHeadersAreRejectedWithoutReadingOutsideTheFile) {
  const PeImage base = WithBlock(true, {"a", "sig"}, "payload");
  const std::size_t directory = base.sizeField - 4;
  // The large values land on small numbers if added in 32 bits: 0xFFFFFFF8 plus the table's 48
  // bytes is 0x28, inside the file, and 0xFFFFFFFC rounded up to a multiple of 8 is 0, which would
  // not advance a walk.
  const struct {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"PE header beyond the file", 0x3C, 0xFFFFFFF0},
      {"table beyond the file", directory, 0xFFFFFFF8},
      {"table size beyond the file", directory + 4, 0xFFFFFFF0},
      {"entry length that wraps 32 bits", PeImage::kTable, 0xFFFFFFFC},
      {"entry length beyond the table", PeImage::kTable, 0x10000},
      {"not MZ", 0, 0x464C457F},
  };
  for (const auto& c : cases) {
    std::string bytes = base.bytes;
    AppTest::PutU32(bytes, c.at, c.value);
    std::unique_ptr<ri_file> file = Open("hostile.exe", bytes);
    Injection::CertificateTableInfo info;
    EXPECT_FALSE(Injection::AnalyzeFile(*file, info)) << c.what;
  }
  // Two bytes hold the magic but not the field at 0x3C that points to the PE header.
  std::unique_ptr<ri_file> tiny = Open("tiny.exe", "MZ");
  Injection::CertificateTableInfo info;
  EXPECT_FALSE(Injection::AnalyzeFile(*tiny, info)) << "a file shorter than a DOS header";
}

TEST_F(PeInjectionTest, NoFileIsAReadError) {
  try {
    Injection::GetInjectionReaderFor(0)->ReadFrom(nullptr);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), Injection::kFileReadFailed);
  }
}

// A program signed by osslsigncode: the reader walks the real certificate
// table, and a block added the portal's way is read back.
TEST_F(PeInjectionTest, ProgramSignedWithOsslsigncode) {
  ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
  const SignTest::Fixtures* fixtures = SignTest::Fixtures::Get();
  using SignTest::Format;
  using SignTest::Variant;
  EXPECT_EQ(ReadProgramBlock(TestSupport::ReadFile(fixtures->Path(Format::Pe, Variant::Unsigned))),
            (Outcome{"", Injection::kAnalyzeFailed}));
  std::string signedPe = TestSupport::ReadFile(fixtures->Path(Format::Pe, Variant::Valid));
  EXPECT_EQ(ReadProgramBlock(signedPe), (Outcome{"", Injection::kDataReadFailed}));

  Injection::CertificateTableInfo info;
  {
    std::unique_ptr<ri_file> file = Open("signed.exe", signedPe);
    ASSERT_TRUE(Injection::AnalyzeFile(*file, info));
  }
  // The padded entry has to end with the file, because AddBlock appends there and stretches that
  // entry to the new end.
  EXPECT_EQ(info.lastEntryPosition + ((info.lastEntryLength + 7) & ~7u), signedPe.size());
  PeImage::AddBlock(signedPe, info.lastEntryPosition, info.sizeFieldPosition, "aHR0cHM6Ly94LmV4YW1wbGU");
  EXPECT_EQ(ReadProgramBlock(signedPe), (Outcome{"aHR0cHM6Ly94LmV4YW1wbGU", 0}));
}

}  // namespace
