/*
 * Checks the byte form of an error chain in both directions: Serialize output is rebuilt and
 * compared node by node, and hand-made bytes are fed straight to Deserialize. A buffer is one
 * version byte, 0x01, followed by one record per node from head to deepest cause. The small
 * builders below (Entry into Record, then a version byte in front) write that layout independently
 * of Serialize, so a test can break one part of it. The last tests cover failing allocations
 * during Serialize and the limits of the name pool.
 */
#include "core/error/error.h"
#include "core/error/error_kind.h"
#include "core/error/error_name_pool.h"
#include "core/error/error_node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Common::Error;
using Bytes = std::vector<std::uint8_t>;

constexpr Common::ErrorLocation kWhere{0x9990000000000 + 77, "src/net/http.cpp", "Http::Client::Send", 77};
constexpr Common::ErrorLocation kUnknown{};

// The letters give the slot types in order: the first is the error's own text, the rest pair with
// the names. So host is W (wide), path is A (narrow) and attempts is N (number); $module has no
// letter because Make is given no value for it.
constexpr Common::ErrorKind kMixedKind{true, "WWAN", "host,path,attempts,$module"};

// Takes ownership of the returned array and copies it out. A null result becomes an empty vector,
// which cannot be confused with an empty error, since that still gives one byte.
Bytes Serialize(const Error& error) {
  std::uint32_t size = 0;
  std::unique_ptr<std::uint8_t[]> buffer(Error::Serialize(error, size));
  if (!buffer) return {};
  return Bytes(buffer.get(), buffer.get() + size);
}

// Deserialises from an exactly sized heap copy, so reading past it is caught
// by the address sanitizer.
Error Deserialize(const Bytes& bytes, std::size_t size) {
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size == 0 ? 1 : size]);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (size != 0) std::memcpy(copy.get(), bytes.data(), size);
  return Error::Deserialize(copy.get(), static_cast<std::uint32_t>(size));
}

// An empty error has a null node, so its length is 0.
int Length(const Error& error) {
  int count = 0;
  for (const Common::ErrorNode* node = error.GetNode(); node != nullptr; node = node->next) ++count;
  return count;
}

// Adds the bytes unchecked and a closing zero, so callers can pass malformed UTF-8 on purpose.
void AppendText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// Writes the low byte first: 0x1234 in 4 bytes becomes 34 12 00 00. The count must not exceed 8,
// as a wider shift of a 64-bit value is undefined.
void AppendNumber(Bytes& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes Text(const std::string& text) {
  Bytes out;
  AppendText(out, text);
  return out;
}

// An entry is a zero-terminated name, one kind byte and the raw value. Nothing checks that the
// value fits the kind, which lets the tests build entries that contradict themselves.
Bytes Entry(const std::string& name, char kind, const Bytes& value) {
  Bytes out;
  AppendText(out, name);
  out.push_back(static_cast<std::uint8_t>(kind));
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

// One node record of the flat form.
Bytes Record(std::uint32_t code, const std::string& text, const std::vector<Bytes>& entries) {
  Bytes out;
  AppendNumber(out, code, 4);
  AppendNumber(out, 0x1234, 8);
  AppendText(out, text);
  for (const Bytes& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
  // Entries start with their name, so a zero where the next name would begin ends the list.
  out.push_back(0);
  return out;
}

// Node by node and parameter by parameter, including which lookup answers.
void ExpectSameChain(const Error& expected, const Error& actual) {
  const Common::ErrorNode* a = expected.GetNode();
  const Common::ErrorNode* b = actual.GetNode();
  // Both chains advance together and the loop stops at the shorter one; the null checks after it
  // then report a difference in length.
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    EXPECT_EQ(a->code, b->code);
    EXPECT_EQ(a->location.id, b->location.id);
    EXPECT_EQ(a->location.line, b->location.line);
    // Nullness is compared on its own so that a missing name must stay missing and not come back
    // as an empty string.
    EXPECT_EQ(a->location.file == nullptr, b->location.file == nullptr);
    if (a->location.file && b->location.file) {
      EXPECT_STREQ(a->location.file, b->location.file);
    }
    EXPECT_EQ(a->location.function == nullptr, b->location.function == nullptr);
    if (a->location.function && b->location.function) {
      EXPECT_STREQ(a->location.function, b->location.function);
    }
    std::wstring textA, textB;
    a->type->GetText(a, textA);
    b->type->GetText(b, textB);
    EXPECT_EQ(textA, textB);
    std::string names = a->type->GetParamNames(a);
    EXPECT_EQ(names, b->type->GetParamNames(b));
    // Splits the comma-separated names. For "host,path" the passes start at 0 and 5; the last find
    // returns npos, which min clamps to 9, and start becomes 10, ending the loop.
    for (std::size_t start = 0; start <= names.size();) {
      std::size_t comma = std::min(names.find(',', start), names.size());
      std::string name = names.substr(start, comma - start);
      start = comma + 1;
      const char* narrowA = a->type->GetTextParamA(a, name.c_str());
      const char* narrowB = b->type->GetTextParamA(b, name.c_str());
      // Narrow and wide lookups are both tried for each name, so a value that changed its type on
      // the way fails here. ASSERT leaves this helper, not the calling test.
      ASSERT_EQ(narrowA == nullptr, narrowB == nullptr) << name;
      if (narrowA) {
        EXPECT_STREQ(narrowA, narrowB);
      }
      const wchar_t* wideA = a->type->GetTextParamW(a, name.c_str());
      const wchar_t* wideB = b->type->GetTextParamW(b, name.c_str());
      ASSERT_EQ(wideA == nullptr, wideB == nullptr) << name;
      if (wideA) {
        EXPECT_STREQ(wideA, wideB);
      }
      EXPECT_EQ(a->type->GetNumberParam(a, name.c_str()), b->type->GetNumberParam(b, name.c_str()));
    }
  }
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(expected.GetFullText(), actual.GetFullText());
}

TEST(ErrorFlatForm, EmptyErrorIsTheVersionByteAlone) {
  EXPECT_EQ(Serialize(Error()), Bytes{0x01});
  EXPECT_TRUE(Deserialize(Bytes{0x01}, 1).IsEmpty());
  EXPECT_TRUE(Error::Deserialize(nullptr, 0).IsEmpty());
}

TEST(ErrorFlatForm, ChainsOfEveryKindRoundTrip) {
  // The chains include a surrogate pair, a number that fills all eight bytes, a kind made without
  // its parameter values, an error with no location, and system codes at the second and third
  // level.
  const std::vector<Error> chains = {
      Error(kWhere, 0x10001, L"wide \u00e9 \xD83D\xDE00\nsecond line"),
      Error::FromAnsiText(kWhere, 0x10002, "narrow text"),
      Error::FromCode(kWhere, 0x10003),
      Common::MakeErrnoError(kWhere, 0x10004, 0xFFFFFFFFFFFFFFFFull),
      Common::MakeErrorWithToken(kWhere, 0x10005, L"Unknown token.", "caf\xC3\xA9"),
      Common::MakeErrorWithFunction(kWhere, 0x10006, L"Not supported.", "IOCTL"),
      Common::MakeReturnCodeError(kWhere, 0x10007, L"Exit code."),
      Common::MakeErrorWithSymbol(kWhere, 0x10008, L"Bad escape.", L"%\u00e9"),
      kMixedKind.Make(kWhere, 0x10009, {L"mixed", L"example.com", "/a b", 3}),
      kMixedKind.Make(kWhere, 0x1000A, {L"nulls"}),
      Error(kUnknown, 0x1000B, L"no location"),
      Error(kWhere, 0x1000C, L"head").AddWindowsError(5),
      Error(kWhere, 0x1000D, L"nt").AddNTStatus(0xC0000034),
      Error(kWhere, 0x1000E, L"top").SetCause(
          Common::MakeErrorWithToken(kWhere, 0x1000F, L"middle", "t").AddHResult(0x80004005)),
  };
  for (const Error& chain : chains) {
    Bytes flat = Serialize(chain);
    ASSERT_FALSE(flat.empty());
    Error rebuilt = Deserialize(flat, flat.size());
    ExpectSameChain(chain, rebuilt);
    // Rebuilt nodes serialise to the same bytes and clone like any other.
    EXPECT_EQ(Serialize(rebuilt), flat);
    // The copy shares its head with rebuilt, so SetCause has to clone that rebuilt node first. The
    // checks below show that the text came along and that rebuilt itself kept its old cause.
    Error copy = rebuilt;
    copy.SetCause(Error(kWhere, 0x2, L"new"));
    EXPECT_EQ(copy.GetText(), rebuilt.GetText());
    EXPECT_EQ(Serialize(rebuilt), flat);
  }
}

TEST(ErrorFlatForm, LineZeroAndMissingFileAreNotSent) {
  Bytes flat = Serialize(Error(kUnknown, 0x33, L"x"));
  // Built from iterators, so the string keeps the zero bytes and find searches the whole buffer
  // instead of stopping at the first terminator.
  std::string asText(flat.begin(), flat.end());
  EXPECT_EQ(asText.find("$file"), std::string::npos);
  EXPECT_EQ(asText.find("$func"), std::string::npos);
  EXPECT_EQ(asText.find("$line"), std::string::npos);
  Error rebuilt = Deserialize(flat, flat.size());
  EXPECT_EQ(rebuilt.GetLocation().line, 0u);
  EXPECT_EQ(rebuilt.GetLocation().file, nullptr);
  EXPECT_EQ(rebuilt.GetLocation().function, nullptr);
}

TEST(ErrorFlatForm, EveryTruncationKeepsOnlyTheCompleteNodes) {
  Error second = Common::MakeErrorWithToken(kWhere, 0x42, L"second", "token");
  Error chain = Error(kWhere, 0x41, L"first").SetCause(second);
  Bytes flat = Serialize(chain);
  // Records follow each other without a total count, so the size of the first error alone, version
  // byte included, is also the offset where the second record starts in the chain.
  const std::size_t firstEnd = Serialize(Error(kWhere, 0x41, L"first")).size();
  for (std::size_t size = 0; size <= flat.size(); ++size) {
    Error rebuilt = Deserialize(flat, size);
    // Below firstEnd no node is complete, which includes sizes 0 and 1. From there up to one byte
    // short of the end the first node stands alone.
    int expected = size < firstEnd ? 0 : size < flat.size() ? 1 : 2;
    EXPECT_EQ(Length(rebuilt), expected) << "size " << size;
    if (expected >= 1) {
      EXPECT_EQ(rebuilt.GetText(), L"first");
    }
  }
}

TEST(ErrorFlatForm, MalformedRecordsAreRefused) {
  // A valid record goes first, so each case shows that reading stops at the bad record and keeps
  // what came before it.
  const Bytes good = Record(0x51, "ok", {Entry("$module", 'A', Text("m"))});
  struct Case {
    const char* what;
    Bytes second;
  };
  // Each second record is wrong in one respect. In the last one the three value bytes and the
  // record's closing zero leave 4 bytes where a number needs 8.
  const std::vector<Case> cases = {
      {"unknown kind byte", Record(0x52, "x", {Entry("p", 'X', Text("v"))})},
      {"invalid UTF-8 text", Record(0x52, "\xC3", {})},
      {"invalid UTF-8 wide value", Record(0x52, "x", {Entry("p", 'W', Text("\xFF"))})},
      {"short number", Record(0x52, "x", {Entry("p", 'N', Bytes{1, 2, 3})})},
  };
  for (const auto& c : cases) {
    Bytes flat{0x01};
    flat.insert(flat.end(), good.begin(), good.end());
    flat.insert(flat.end(), c.second.begin(), c.second.end());
    Error rebuilt = Deserialize(flat, flat.size());
    EXPECT_EQ(Length(rebuilt), 1) << c.what;
    EXPECT_EQ(rebuilt.GetCode(), 0x51u) << c.what;
  }
  // A wrong version byte refuses everything.
  Bytes wrongVersion{0x02};
  wrongVersion.insert(wrongVersion.end(), good.begin(), good.end());
  EXPECT_TRUE(Deserialize(wrongVersion, wrongVersion.size()).IsEmpty());
}

TEST(ErrorFlatForm, RebuiltNodesAnswerWithTheSendersModuleAndTypes) {
  Bytes flat{0x01};
  Bytes line;
  // Wider than 32 bits on purpose: the rebuilt line is 7, the low half of 0x100000007.
  AppendNumber(line, 0x100000007ull, 8);
  Bytes record = Record(0x61, "text",
                        {Entry("$module", 'A', Text("sender 1.0")), Entry("path", 'A', Text("C:\\a")),
                         Entry("$line", 'N', line),
                         // Not a location entry: kept as a parameter.
                         Entry("$file", 'W', Text("w"))});
  flat.insert(flat.end(), record.begin(), record.end());
  Error rebuilt = Deserialize(flat, flat.size());
  const Common::ErrorNode* node = rebuilt.GetNode();
  ASSERT_NE(node, nullptr);
  // $line has moved into the location and is no longer listed, while the others keep the order in
  // which they were sent.
  EXPECT_STREQ(node->type->GetParamNames(node), "$module,path,$file");
  EXPECT_STREQ(node->type->GetTextParamA(node, "$module"), "sender 1.0");
  EXPECT_STREQ(node->type->GetTextParamA(node, "path"), "C:\\a");
  EXPECT_EQ(node->type->GetTextParamW(node, "path"), nullptr);
  EXPECT_STREQ(node->type->GetTextParamW(node, "$file"), L"w");
  EXPECT_EQ(node->location.file, nullptr);
  EXPECT_EQ(node->location.line, 7u);
}

TEST(ErrorFlatForm, RandomAndMutatedBuffersNeverCrash) {
  // The fixed seed makes each run use the same buffers, so a failing round can be repeated.
  std::mt19937 random(20240601);
  Error chain = Error(kWhere, 0x71, L"top").SetCause(kMixedKind.Make(kWhere, 0x72, {L"m", L"h", "p", 9}));
  // GetCause returns a handle of its own, so the cause with the system error added must be set
  // back to become part of the chain.
  chain.SetCause(chain.GetCause().AddWindowsError(2));
  const Bytes valid = Serialize(chain);
  // Reads the rebuilt chain and writes it again. There are no expectations here; a bad read shows
  // up as a crash or a sanitizer report.
  auto exercise = [](const Error& error) {
    (void)error.GetFullText();
    (void)Serialize(error);
  };
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes;
    if (round % 2 == 0) {
      bytes.resize(random() % 96);
      // About a quarter of the bytes are drawn from 0 to 2, so terminators turn up often enough
      // for some texts and entries to end within a short buffer.
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 3 : random());
      // Without the right version byte nearly all random buffers would be refused before any
      // record is read.
      if (!bytes.empty()) bytes[0] = 0x01;
    } else {
      bytes = valid;
      for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips) {
        bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
      }
      // The + 1 lets the full length be drawn as well, so some mutated buffers are not cut.
      bytes.resize(random() % (bytes.size() + 1));
    }
    exercise(Deserialize(bytes, bytes.size()));
  }
}

TEST(ErrorFlatForm, SerializeOutOfMemoryGivesNullAndSizeZero) {
  Error chain = Error(kWhere, 0x81, std::wstring(5000, L'a').c_str()).AddWindowsError(5);
  const Bytes expected = Serialize(chain);
  // Fail the first allocation, then each later one in turn, until none is left to fail.
  for (int after = 0;; ++after) {
    // Starts non-zero, so the check for 0 shows that Serialize wrote the size on failure.
    std::uint32_t size = 123;
    Common::detail::FailErrorAllocationsForTesting(1, after);
    std::unique_ptr<std::uint8_t[]> buffer(Error::Serialize(chain, size));
    // Disarms a failure that Serialize did not reach, so that it cannot hit a later allocation.
    Common::detail::FailErrorAllocationsForTesting(0);
    if (buffer) {
      EXPECT_EQ(Bytes(buffer.get(), buffer.get() + size), expected);
      // Rounds 0 and 1 must both have failed, which shows that Serialize makes at least two
      // allocations that can fail.
      EXPECT_GT(after, 1);
      break;
    }
    EXPECT_EQ(size, 0u);
  }
}

TEST(ErrorNamePool, BoundedInCountAndBytes) {
  // Room for 2 names and 1000 bytes, so the count is the limit that is reached first.
  Common::detail::ErrorNamePool byCount(2, 1000);
  const char* a = byCount.Intern("a.cpp");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(byCount.Intern("a.cpp"), a);
  EXPECT_NE(byCount.Intern("b.cpp"), nullptr);
  EXPECT_EQ(byCount.Intern("c.cpp"), nullptr);
  // A full pool refuses new names but still finds those it holds, at the same address.
  EXPECT_EQ(byCount.Intern("a.cpp"), a);

  Common::detail::ErrorNamePool byBytes(100, 10);
  EXPECT_NE(byBytes.Intern("12345678"), nullptr);  // 9 bytes with its terminator
  // Needs 3 bytes with its terminator, and 9 + 3 exceeds 10. The empty name after it needs at most
  // 1, which just fits.
  EXPECT_EQ(byBytes.Intern("12"), nullptr);
  EXPECT_NE(byBytes.Intern(""), nullptr);
}

}  // namespace
