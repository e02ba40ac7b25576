// Smoke program of the core library: exercises the foundation end to end and
// prints what it sees. `make run` runs it until the application exists.
#include "core/i18n/catalog.h"
#include "core/time/date_time.h"
#include "core/error/error.h"
#include "core/strings/format.h"
#include "core/system/guid.h"
#include "core/system/md5.h"
#include "core/message_keys.h"
#include "core/strings/text_conversion.h"

#include <cstdio>
#include <string>

namespace {

// Writes each byte as two digits with a leading zero, so 0x0A gives "0a"; the buffer's third char
// is for the terminator.
std::string Md5Hex(const std::string& data) {
  Common::Md5 md5;
  md5.Update(data.data(), data.size());
  std::uint8_t digest[Common::Md5::kDigestSize];
  md5.Final(digest);
  std::string hex;
  for (std::uint8_t b : digest) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  return hex;
}

}  // namespace

int main() {
  Common::Error error(COMMON_ERROR_LOCATION, 0x00040001, L"The file cannot be opened.");
  error.AddWindowsError(5);
  std::printf("%s\n\n", Common::Error::GetFullTextUtf8(error).c_str());

  std::uint32_t size = 0;
  // Serialize sets size and hands over an array that the caller must delete[], here once
  // Deserialize has read it.
  std::uint8_t* flat = Common::Error::Serialize(error, size);
  Common::Error back = Common::Error::Deserialize(flat, size);
  delete[] flat;
  // The two errors are compared by their full text. A difference is only printed and the exit code
  // stays 0, so the output has to be read.
  std::printf("flat form: %u bytes, round trip %s\n", size,
              Common::Error::GetFullText(back) == Common::Error::GetFullText(error) ? "equal" : "DIFFERENT");

  std::printf("%s\n", Common::Format(std::string("{0} of {1}"), 3, 5).c_str());
  std::printf("catalog: %s\n", Common::WideToUtf8String(Common::GetLocalizedString(Common::Msg::Success)).c_str());
  // "abc" is one of the test strings in RFC 1321, so the digest can be compared with the one given
  // there.
  std::printf("md5(\"abc\") = %s\n", Md5Hex("abc").c_str());

  Common::Guid guid;
  guid.Generate();
  std::printf("guid: %s\n", guid.ToString().c_str());

  const Common::DateTime now = Common::DateTime::Now();
  const auto& f = now.Fields();
  // tm_year counts from 1900 and tm_mon from 0: May 2024 is stored as 124 and 4.
  std::printf("local time: %04d-%02d-%02d %02d:%02d:%02d.%03d\n", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
              f.tm_hour, f.tm_min, f.tm_sec, now.GetMilliseconds());
  return 0;
}
