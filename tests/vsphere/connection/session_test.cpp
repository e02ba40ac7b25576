// The session's pure parts: the endpoint address and the SOAP log redaction.

#include <gtest/gtest.h>

#include "vsphere/connection/server_trust.h"
#include "vsphere/connection/soap_log_redactor.h"
#include "vsphere/connection/vix_supp.h"

namespace VsphereTest {
namespace {

TEST(MakeSdkUrlTest, AddsTheSchemeOnlyWhenTheHostHasNone) {
  const std::pair<const char*, const char*> cases[] = {
      {"esx.local", "https://esx.local/sdk"},
      {"10.0.0.5:8443", "https://10.0.0.5:8443/sdk"},
      {"http://esx", "http://esx/sdk"},
      {"https://esx", "https://esx/sdk"},
      {"HTTPS://esx", "https://HTTPS://esx/sdk"},
      {"http:/", "https://http://sdk"},
  };
  for (const auto& [host, url] : cases) EXPECT_EQ(VirtualWareRaw::MakeSdkUrl(host), url) << host;
}

TEST(FingerprintTest, AcceptsThirtyTwoHexBytesWithOrWithoutColons) {
  VirtualWareRaw::Sha256Digest digest{};
  EXPECT_TRUE(VirtualWareRaw::ParseSha256Fingerprint(std::string(64, 'a'), digest));
  EXPECT_EQ(digest[0], 0xAA);
  std::string colons;
  // Gives 32 pairs joined by 31 colons, 95 characters in all; the last byte is checked to show
  // that the parse reached the end.
  for (int i = 0; i < 32; ++i) colons += i == 0 ? "0F" : ":0F";
  EXPECT_TRUE(VirtualWareRaw::ParseSha256Fingerprint(colons, digest));
  EXPECT_EQ(digest[31], 0x0F);
  // One byte too few, one too many, the right length with a character that is not hex, and
  // nothing.
  for (const std::string& bad : {std::string(62, 'a'), std::string(66, 'a'), std::string(63, 'a') + "g", std::string()}) {
    EXPECT_FALSE(VirtualWareRaw::ParseSha256Fingerprint(bad, digest)) << bad;
  }
}

// The redactor may hold back text while a tag or header is still incomplete, so the output is
// whole only once Flush has added the rest.
std::string RedactInBlocks(const std::string& text, std::size_t blockSize) {
  VirtualWareRaw::SoapLogRedactor redactor;
  std::string shown;
  for (std::size_t i = 0; i < text.size(); i += blockSize) shown += redactor.Feed(text.substr(i, blockSize));
  return shown + redactor.Flush();
}

TEST(SoapLogRedactorTest, HidesPasswordsTokensAndCookiesWhereverBlocksAreCut) {
  const std::string message =
      "POST /sdk HTTP/1.1\r\nHost: esx\r\nCookie: vmware_soap_session=\"52a1\"\r\n\r\n"
      "<ns1:Login><ns1:userName>root</ns1:userName><ns1:password>S3cr&lt;et</ns1:password></ns1:Login>"
      "<auth xsi:type=\"NamePasswordAuthentication\"><username>u</username><password>guestpw</password></auth>"
      "<empty><password/></empty>";
  const std::string expected =
      "POST /sdk HTTP/1.1\r\nHost: esx\r\nCookie: *****\r\n\r\n"
      "<ns1:Login><ns1:userName>root</ns1:userName><ns1:password>*****</ns1:password></ns1:Login>"
      "<auth xsi:type=\"NamePasswordAuthentication\"><username>u</username><password>*****</password></auth>"
      "<empty><password/></empty>";
  // The whole message at once, then cuts after every byte and at two sizes in between; the result
  // must not depend on where a block ends.
  for (std::size_t block : {message.size(), std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
    EXPECT_EQ(RedactInBlocks(message, block), expected) << "block size " << block;
  }
  // The rest of the header line is hidden, the Path attribute included, while the line break
  // stays.
  EXPECT_EQ(RedactInBlocks("HTTP/1.1 200 OK\r\nSet-Cookie: vmware_soap_session=\"x\"; Path=/\r\n", 5),
            "HTTP/1.1 200 OK\r\nSet-Cookie: *****\r\n");
}

}  // namespace
}  // namespace VsphereTest
