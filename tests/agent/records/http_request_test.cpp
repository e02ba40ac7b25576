/*
 * Pins how request and response records are built, searched and walked. The request tests create a
 * record or fill one by hand, then look at its fields and header lines. The response tests hand a
 * plain callback and a user pointer to the library, and compare what the callback gathered with
 * the expected list.
 */
#include "agent/records/http_request.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Tlv {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

void Collect(const char* name, const char* value, void* user) { static_cast<Pairs*>(user)->emplace_back(name, value); }

TEST(HttpRequestTest, NewRequestHasNoHeadersAndIgnoresTheBodyPointerForLengthZero) {
  tlv_http_request_t* request = nullptr;
  // Address 1 can't be read, so any access to the body would crash the test; length 0 must be
  // enough to leave the pointer alone.
  ASSERT_EQ(CreateHttpRequest("GET", "/a", reinterpret_cast<const void*>(0x1), 0, &request), nullptr);
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->path, "/a");
  EXPECT_TRUE(request->body.empty());
  EXPECT_TRUE(request->headers.empty());
  EXPECT_EQ(request->retryPolicy.timeLimitMs, 0u);
  EXPECT_FALSE(request->useWindowsAuthentication);
  EXPECT_TRUE(LacksAuthorizationHeader(*request));
  EXPECT_TRUE(LacksExpectHeader(*request));
  FreeHttpRequest(request);
}

TEST(HttpRequestTest, BodyKeepsZeroBytes) {
  tlv_http_request_t* request = nullptr;
  // The length goes in as 3 because a C string would end at the zero byte and keep only "x".
  ASSERT_EQ(CreateHttpRequest("POST", "/a", "x\0y", 3, &request), nullptr);
  EXPECT_EQ(request->body, std::string("x\0y", 3));
  FreeHttpRequest(request);
}

TEST(HttpRequestTest, HeaderPrefixesAreExactAndCaseSensitive) {
  tlv_http_request_t request;
  AddHeader(request, "X", "");
  EXPECT_EQ(request.headers.back(), "X: ");
  // Three near misses come first: wrong case, no colon, and a longer name that starts with
  // "Expect". Adding the real headers before these checks would hide a loose match.
  request.headers.push_back("authorization: Bearer a");
  request.headers.push_back("Authorization");  // shorter than the prefix
  request.headers.push_back("Expected: no");
  EXPECT_TRUE(LacksAuthorizationHeader(request));
  EXPECT_TRUE(LacksExpectHeader(request));
  AddHeader(request, "Authorization", "Bearer t");
  AddHeader(request, "Expect", "");
  EXPECT_FALSE(LacksAuthorizationHeader(request));
  EXPECT_FALSE(LacksExpectHeader(request));
}

TEST(HttpRequestTest, ForEachHeaderSkipsLinesWithoutTwoCharactersAfterTheColon) {
  tlv_http_response_t response;
  // The value starts two characters after the colon, whatever the first of them is: "E:ff" gives
  // "f", while "D: " has one character left and is skipped. The last two entries hold no colon.
  response.headers = {"A: b", "C:", "D: ", "E:ff", "", "HTTP/1.1 200 OK"};
  Pairs pairs;
  ForEachHeader(response, &Collect, &pairs);
  EXPECT_EQ(pairs, (Pairs{{"A", "b"}, {"E", "f"}}));
}

TEST(HttpRequestTest, ReadBodyCallsOnceAlsoForAnEmptyBody) {
  tlv_http_response_t response;
  std::vector<std::string> calls;
  auto collect = [](const char* bytes, std::size_t count, void* user) {
    static_cast<std::vector<std::string>*>(user)->emplace_back(bytes, count);
  };
  // The body is still empty here, and one call with count 0 is expected, not silence.
  ReadBody(response, collect, &calls);
  response.body = std::string("a\0b", 3);
  ReadBody(response, collect, &calls);
  EXPECT_EQ(calls, (std::vector<std::string>{"", std::string("a\0b", 3)}));
}

}  // namespace
}  // namespace Tlv
