/*
 * Checks how request URLs are built, how curl's header lines become a TransportResult, and how
 * secrets are masked in text. The header tests go through Feed, which hands lines to
 * HeaderCallback in order and returns the one result they all filled, so later lines act on what
 * earlier ones left. The URL and masking tests are tables of input and expected text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http/curl/curl_handle.h"
#include "net/http/request_scope.h"
#include "net/http/request_url.h"
#include "net/http/secret_mask.h"

namespace {

using Http::Curl::BuildRequestUrl;
using Http::Curl::CurlDetails::HeaderCallback;

class CurlEasy {
 public:
  CurlEasy() : handle_(curl_easy_init()) {}
  ~CurlEasy() { curl_easy_cleanup(handle_); }
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

TEST(BuildRequestUrl, JoinsAddressAndPathWithOneSlash) {
  struct Case {
    std::string address, path;
    bool secure;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"https://h/", "/x", false, "https://h/x"},
      {"https://h", "x", false, "https://h/x"},
      {"https://h/", "x", false, "https://h/x"},
      {"https://h", "/x", false, "https://h/x"},
      {"https://h/base", "", false, "https://h/base"},
      {"", "x", false, "x"},
      {"http://h", "x", true, "https://h/x"},
      {"h", "x", true, "https://h/x"},
      {"https://h", "x", true, "https://h/x"},
  };
  CurlEasy curl;
  for (const Case& c : cases) {
    EXPECT_EQ(BuildRequestUrl(curl.get(), c.address, c.path, c.secure, {}), c.expected)
        << c.address << " + " << c.path;
  }
}

TEST(BuildRequestUrl, AppendsEscapedQueryInMapOrder) {
  CurlEasy curl;
  // The map sorts by key, so a precedes b although b is listed first. Values are percent-encoded:
  // the space becomes %20 and the & becomes %26, which keeps it from splitting the query.
  EXPECT_EQ(BuildRequestUrl(curl.get(), "https://h", "p?x=1", false, {{"b", "&"}, {"a", "1 2"}}),
            "https://h/p?x=1?a=1%202&b=%26");
}

// Feeds header lines as curl delivers them.
Http::TransportResult Feed(const std::vector<std::string>& lines) {
  Http::TransportResult result;
  // Copied because curl's callback type takes a char*, while data() of a const string gives a
  // const char*.
  for (std::string line : lines) {
    // Curl aborts a transfer when the callback returns a length other than the one it was given.
    EXPECT_EQ(HeaderCallback(line.data(), 1, line.size(), &result), line.size());
  }
  return result;
}

TEST(HeaderCallback, KeepsStatusLineAndParsesValues) {
  const Http::TransportResult result =
      Feed({"HTTP/1.1 200 OK\r\n", "Content-Type: text/plain \r\n", "X-Empty:\r\n", "Set-Cookie: a=1\r\n",
            "set-cookie: c=3\r\n", "Set-Cookie: b=2\r\n", "Via: one\r\n", "VIA: two\r\n", "\r\n"});
  EXPECT_EQ(result.statusLine, "HTTP/1.1 200 OK\r\n");
  // The lookup ignores case, and only the line end and the blank after the colon are stripped; the
  // trailing space stays.
  EXPECT_EQ(result.headers.at("content-type"), "text/plain ");
  EXPECT_EQ(result.headers.at("X-Empty"), "");
  EXPECT_EQ(result.headers.at("Via"), "one, two");
  // Cookies are joined in order of arrival with a semicolon after each, unlike Via, whose repeats
  // are joined by a comma.
  EXPECT_EQ(result.headers.at("Set-Cookie"), "a=1;c=3;b=2;");
}

TEST(HeaderCallback, RedirectKeepsFirstStatusAndFinalHeaders) {
  const Http::TransportResult result =
      Feed({"HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "X-Final: yes\r\n"});
  EXPECT_EQ(result.statusLine, "HTTP/1.1 302 Found\r\n");
  // The second status line drops the headers gathered for the redirect, but not the status line
  // already stored.
  EXPECT_EQ(result.headers.count("Location"), 0u);
  EXPECT_EQ(result.headers.at("X-Final"), "yes");
}

TEST(HeaderCallback, InterimContinueIsNotTheStatusLine) {
  const Http::TransportResult result = Feed({"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 201 Created\r\n"});
  EXPECT_EQ(result.statusLine, "HTTP/1.1 201 Created\r\n");
}

TEST(SecretMask, HidesSecretsInUrlsAndHeaders) {
  struct Case {
    std::string text, expected;
  };
  // Parameter names match in any case, as Password shows. A masked value ends at & or #, and user
  // and password before the @ become one mask.
  const std::vector<Case> urls = {
      {"https://h/p?access_token=abc&x=1", "https://h/p?access_token=*****&x=1"},
      {"https://u:pw@h/p?Password=x#frag", "https://*****@h/p?Password=*****#frag"},
      {"https://h/p?name=v&api_key=k", "https://h/p?name=v&api_key=*****"},
      {"https://h/p", "https://h/p"},
  };
  for (const Case& c : urls) EXPECT_EQ(Http::MaskUrl(c.text), c.expected);
  // Masking stops at the line end, so the Host line after a Cookie survives.
  const std::vector<Case> headers = {
      {"Authorization: bearer xyz", "Authorization: *****"},
      {"proxy-authorization: Basic abc", "proxy-authorization: *****"},
      {"Cookie: a=1\r\nHost: h\r\n", "Cookie: *****\r\nHost: h\r\n"},
      {"GET /p?token=t HTTP/1.1\r\nSet-Cookie: s=1", "GET /p?token=***** HTTP/1.1\r\nSet-Cookie: *****"},
      {"Host: h", "Host: h"},
  };
  for (const Case& c : headers) EXPECT_EQ(Http::MaskHeaderText(c.text), c.expected);
}

}  // namespace
