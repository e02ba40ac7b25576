#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/error/error.h"

// The records passed to and returned by the HTTP transports.
namespace Http {

// Orders header names without regard to ASCII case.
struct CaseInsensitiveLess {
  bool operator()(const std::string& left, const std::string& right) const noexcept;
};

using HeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

struct Endpoint {
  std::string address;  // base URL: scheme, host and an optional base path
  std::int32_t port = 80;  // CURLOPT_PORT; 0 takes the URL's port
  bool secure = false;     // forces "https://"
};

struct TokenCredentials {
  std::string scheme;  // "bearer"
  std::string token;
};

struct BasicCredentials {
  std::wstring user;
  std::wstring password;
};

struct TransportResult {
  std::string statusLine;  // first status line received, with its CR LF
  HeaderMap headers;
  std::vector<std::uint8_t> body;
  std::int32_t status = 0;  // 100 from an operation whose request has a completion callback
  double totalTime = 0;     // seconds
  Endpoint endpoint;
};

using CompletionCallback = std::function<void(const Common::Error&, const TransportResult&)>;

struct Request {
  std::string path;
  HeaderMap headers;
  std::vector<std::uint8_t> body;
  std::map<std::string, std::string> query;
  CompletionCallback completion;
};

// The one part of a multipart POST.
struct MultipartFile {
  std::string name;  // "filepart" when empty
  std::string description;  // not sent
  std::string fileName;
  std::string contentType;
  std::vector<std::uint8_t> data;
};

// The status a result holds when its request's outcome went to the callback.
inline constexpr std::int32_t kStatusDeliveredToCallback = 100;

}  // namespace Http
