/*
 * Finds the URL of the local service and classifies URLs by host. DiscoverLocation asks over the
 * pipe first and turns to the location file when that attempt throws; a value from either source
 * must pass the loopback test before it is returned. The classification relies on libcurl's URL
 * parser to split off scheme and host.
 */
#include "agent/transfer/location_discovery.h"

#include <curl/curl.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "agent/config/agent_location.h"
#include "agent/errors/tlv_log.h"
#include "agent/requests/json_reply.h"
#include "agent/transfer/library_settings.h"

namespace Tlv {
namespace {

constexpr char kStatusPath[] = "/api/agent/v1/status";

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string copy = text;
  curl_free(text);
  return copy;
}

std::string AskService(const std::string& pipePath, const PipeHttpClient::Waits& waits) {
  PipeHttpClient client(pipePath, waits);
  const unsigned int status = client.Get(kStatusPath);
  const int code = HttpStatusToCode(status);
  if (code != kNoError) throw TlvErrorException(code, "", "", "", 0);
  const std::string& body = client.Body();
  picojson::value value;
  std::string error;
  if (!ReadObject(body, value, error)) {
    TlvLog(kLogErr, "can't parse json '" + body + "': " + error);
    throw TlvErrorException(kIncorrectResponse, body, "", "", 0);
  }
  const picojson::object& object = value.get<picojson::object>();
  const auto location = object.find("location");
  if (location == object.end() || !location->second.is<std::string>()) {
    TlvLog(kLogErr, "can't find 'location' field in json '" + body + "'");
    throw TlvErrorException(kIncorrectResponse, body, "", "", 0);
  }
  if (!IsLoopbackUrl(location->second.get<std::string>())) {
    TlvLog(kLogErr, "the location in json '" + body + "' is not on this machine");
    throw TlvErrorException(kIncorrectResponse, body, "", "", 0);
  }
  return location->second.get<std::string>();
}

}  // namespace

namespace {

// Three kinds, so the two public tests are not opposites: for an ftp URL both return false.
enum class UrlKind { Loopback, Remote, Other };

// Other: not an http(s) URL at all, which libcurl refuses on its own.
UrlKind KindOf(const std::string& text) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return UrlKind::Other;
  const std::string scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return UrlKind::Other;
  const std::string host = UrlPart(url.get(), CURLUPART_HOST);
  // libcurl gives an IPv6 host with its brackets.
  if (host == "localhost" || host == "[::1]") return UrlKind::Loopback;
  // 127.0.0.0/8 written as a dotted quad.
  unsigned a = 0, b = 0, c = 0, d = 0;
  char rest = 0;
  const bool loopback = std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) == 4 && a == 127 &&
                        b < 256 && c < 256 && d < 256;
  return loopback ? UrlKind::Loopback : UrlKind::Remote;
}

}  // namespace

bool IsLoopbackUrl(const std::string& url) { return KindOf(url) == UrlKind::Loopback; }

bool IsRemoteHttpUrl(const std::string& url) { return KindOf(url) == UrlKind::Remote; }

std::string DiscoverLocation(const std::string& pipePath, const PipeHttpClient::Waits& waits) {
  const std::string pipe = pipePath.empty() ? std::string(kDefaultPipePath) : pipePath;
  try {
    // Any std::exception from the pipe attempt leads to the file, also one raised for bad JSON or
    // for a location that is not loopback.
    return AskService(pipe, waits);
  } catch (const std::exception&) {
    const std::string fromFile = ReadAgentLocation();
    if (fromFile.empty()) throw;
    if (!IsLoopbackUrl(fromFile)) {
      // From here the caller sees what is wrong with the file's location, no longer the pipe's
      // failure.
      throw TlvErrorException(kIncorrectResponse, "the location '" + fromFile + "' is not on this machine", "", "",
                              0);
    }
    return fromFile;
  }
}

}  // namespace Tlv
