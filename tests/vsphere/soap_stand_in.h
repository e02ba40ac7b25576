#pragma once

// A stand-in vim25 server over plain HTTP on 127.0.0.1: answers each request
// with the canned reply of its method (the first element in the SOAP body)
// and keeps the requests it got.

#include <atomic>
#include <deque>
#include <functional>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VsphereTest {

struct CannedReply {
  int status = 200;   // 0: close the connection without an answer
  std::string body;  // the inside of the SOAP body
};

class SoapStandIn {
 public:
  explicit SoapStandIn(std::map<std::string, CannedReply> replies);
  ~SoapStandIn();
  SoapStandIn(const SoapStandIn&) = delete;
  SoapStandIn& operator=(const SoapStandIn&) = delete;

  // "http://127.0.0.1:port": a host the session takes with its scheme.
  std::string Host() const;
  std::vector<std::string> Calls() const;
  // Replies given, in order, to the next calls of the method before its
  // standing reply.
  void Queue(const std::string& method, std::vector<CannedReply> replies);
  // Answers every call of the method from its request (the whole HTTP
  // request), after the queued replies: a stand-in host with state of its own.
  using Handler = std::function<CannedReply(const std::string& request)>;
  void Handle(const std::string& method, Handler handler);
  // The last request received, its HTTP headers included.
  std::string LastRequest() const;
  // The requests of the method received so far, in order, as LastRequest.
  std::vector<std::string> RequestsOf(const std::string& method) const;
  // The body of a request: what follows its headers (whose port a test
  // looking for a number may meet).
  static std::string BodyOf(const std::string& request);

 private:
  void Serve();
  void Answer(int connection);

  std::map<std::string, CannedReply> replies_;
  std::map<std::string, std::deque<CannedReply>> queued_;
  std::map<std::string, Handler> handlers_;
  std::string lastRequest_;
  std::map<std::string, std::vector<std::string>> requests_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
  std::thread thread_;
};

// A reply with the service content of a standalone host.
CannedReply ServiceContentReply();
// A SOAP 1.1 fault with this detail XML (none when empty).
CannedReply FaultReply(const std::string& detail);
// The detail element of a vim fault: <element xsi:type="type">inner</element>.
std::string FaultDetail(const std::string& element, const std::string& type, const std::string& inner = "");
// A RetrieveProperties reply with one object of these <propSet>/<missingSet> elements.
CannedReply PropertiesReply(const std::string& objectType, const std::string& objectId, const std::string& sets);
// A <propSet> element: name and the value's xsi:type and inner XML.
std::string Property(const std::string& name, const std::string& type, const std::string& value);

}  // namespace VsphereTest
