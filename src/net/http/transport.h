#pragma once
#include "net/http/http_types.h"

namespace Http {

// An HTTP(S) client bound to one endpoint. Every operation runs the request
// on the calling thread. Only transfer failures are errors: a 404 is a
// status. Without a completion callback a failure is thrown as
// Common::Error; with one, the outcome goes to the callback and the result
// returned has status 100.
class Transport {
 public:
  Transport() = default;
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
  virtual ~Transport() = default;

  virtual TransportResult Head(const Request& request) = 0;
  virtual TransportResult Get(const Request& request) = 0;
  virtual TransportResult Post(const Request& request) = 0;
  virtual TransportResult PostMultipart(const Request& request, const MultipartFile& file) = 0;
  virtual TransportResult Put(const Request& request) = 0;
  virtual TransportResult Delete(const Request& request) = 0;
  virtual TransportResult Patch(const Request& request) = 0;
  virtual TransportResult Options(const Request& request) = 0;
};

}  // namespace Http
