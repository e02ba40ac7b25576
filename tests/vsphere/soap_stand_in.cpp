/*
 * Runs a small HTTP server on the loopback interface that plays the vim25 SOAP endpoint for tests.
 * The constructor opens the listener and starts one thread, which takes connections in turn and
 * reads one request from each. The request's method name selects a queued reply, then a handler,
 * then the standing reply, and otherwise a fault. Test code and the serving thread share the
 * queues, handlers and recorded requests under lock_. The free functions at the end build replies
 * and pieces of reply XML, around which the server puts the SOAP envelope.
 */
#include "vsphere/soap_stand_in.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "vsphere/request_log.h"

namespace VsphereTest {
namespace {

constexpr char kEnvelopeStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>";
constexpr char kEnvelopeEnd[] = "</soapenv:Body></soapenv:Envelope>";

// The local name of the first element after the Body start tag.
std::string MethodOf(const std::string& request) {
  // In "<SOAP-ENV:Body><ns1:Login>" the search lands on "Body>", the next '<' opens the method
  // element, and "ns1:Login" loses its prefix to give "Login". Without a body or an element the
  // name is empty.
  std::size_t body = request.find("Body>");
  if (body == std::string::npos) return {};
  std::size_t start = request.find('<', body);
  if (start == std::string::npos) return {};
  std::size_t end = request.find_first_of(" />", start);
  std::string name = request.substr(start + 1, end - start - 1);
  std::size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

}  // namespace

SoapStandIn::SoapStandIn(std::map<std::string, CannedReply> replies) : replies_(std::move(replies)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the kernel picks a free one, and getsockname below reads it back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("stand-in: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last, since Serve uses listener_ at once; Host can read port_ without the lock because
  // nothing writes it after this.
  thread_ = std::thread([this] { Serve(); });
}

SoapStandIn::~SoapStandIn() {
  // Set before the shutdown: that wakes the blocked accept with an error, and the loop must then
  // find the flag set to end.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  // Joined before the close, so the thread never calls accept on a descriptor number that may
  // already be reused.
  thread_.join();
  ::close(listener_);
}

std::string SoapStandIn::Host() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> SoapStandIn::Calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

void SoapStandIn::Queue(const std::string& method, std::vector<CannedReply> replies) {
  std::lock_guard<std::mutex> hold(lock_);
  for (CannedReply& reply : replies) queued_[method].push_back(std::move(reply));
}

void SoapStandIn::Handle(const std::string& method, Handler handler) {
  std::lock_guard<std::mutex> hold(lock_);
  handlers_[method] = std::move(handler);
}

std::string SoapStandIn::BodyOf(const std::string& request) {
  const std::size_t headersEnd = request.find("\r\n\r\n");
  return headersEnd == std::string::npos ? request : request.substr(headersEnd + 4);
}

std::string SoapStandIn::LastRequest() const {
  std::lock_guard<std::mutex> hold(lock_);
  return lastRequest_;
}

std::vector<std::string> SoapStandIn::RequestsOf(const std::string& method) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = requests_.find(method);
  return found == requests_.end() ? std::vector<std::string>() : found->second;
}

void SoapStandIn::Serve() {
  while (!stopping_) {
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    Answer(connection);
    ::close(connection);
  }
}

void SoapStandIn::Answer(int connection) {
  std::string request;
  char buffer[4096];
  std::size_t expected = std::string::npos;
  while (expected == std::string::npos || request.size() < expected) {
    const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
    // An early close or an error drops the request before it is recorded.
    if (count <= 0) return;
    request.append(buffer, static_cast<std::size_t>(count));
    const std::size_t headerEnd = request.find("\r\n\r\n");
    if (expected == std::string::npos && headerEnd != std::string::npos) {
      // With the blank line at 200 and a length of 50, the request is complete at 200 + 4 + 50 =
      // 254 bytes; 16 is the length of the searched header text. Without that header the body
      // counts as empty.
      const std::size_t length = request.find("Content-Length: ");
      const std::size_t bodySize = length == std::string::npos ? 0 : std::strtoul(request.c_str() + length + 16, nullptr, 10);
      expected = headerEnd + 4 + bodySize;
    }
  }
  const std::string method = MethodOf(request);
  RecordRequestBody(BodyOf(request));
  // The standing replies never change: sent from where they are, since
  // copying a reply of megabytes would weigh on every benchmark call.
  CannedReply queued;
  const CannedReply* reply = &queued;
  Handler handler;
  {
    // Recorded before the answer goes out, so a client that has its reply finds the call in Calls
    // and RequestsOf.
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(method);
    lastRequest_ = request;
    requests_[method].push_back(request);
    std::deque<CannedReply>& queue = queued_[method];
    if (!queue.empty()) {
      queued = std::move(queue.front());
      queue.pop_front();
    } else if (const auto handled = handlers_.find(method); handled != handlers_.end()) {
      handler = handled->second;
    } else if (const auto found = replies_.find(method); found != replies_.end()) {
      reply = &found->second;
    } else {
      queued = FaultReply("");
    }
  }
  // Outside the lock: a handler may ask what the stand-in received.
  if (handler) queued = handler(request);
  // Tested after the recording, so a dropped call is still counted; Serve closes the connection.
  if (reply->status == 0) return;
  // Each sizeof counts the final zero byte, hence the two subtractions: kEnvelopeEnd has 34
  // characters and a sizeof of 35.
  const std::size_t length = sizeof kEnvelopeStart - 1 + reply->body.size() + sizeof kEnvelopeEnd - 1;
  const std::string head = "HTTP/1.1 " + std::to_string(reply->status) +
                           (reply->status == 200 ? " OK" : " Internal Server Error") +
                           "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(length) +
                           "\r\nConnection: close\r\n\r\n" + kEnvelopeStart;
  for (std::string_view part : {std::string_view(head), std::string_view(reply->body), std::string_view(kEnvelopeEnd)}) {
    while (!part.empty()) {
      // send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns
      // a closed peer into an error return instead of a SIGPIPE that would end the test process.
      const ssize_t sent = ::send(connection, part.data(), part.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      part.remove_prefix(static_cast<std::size_t>(sent));
    }
  }
}

CannedReply ServiceContentReply() {
  return {200,
          "<RetrieveServiceContentResponse xmlns=\"urn:vim25\"><returnval>"
          "<rootFolder type=\"Folder\">ha-folder-root</rootFolder>"
          "<propertyCollector type=\"PropertyCollector\">ha-property-collector</propertyCollector>"
          "<about><name>Stand-in</name><fullName>Stand-in ESX 7.0</fullName><vendor>Test</vendor>"
          "<version>7.0.1</version><build>1</build><apiType>HostAgent</apiType><apiVersion>7.0.1.0</apiVersion></about>"
          "<sessionManager type=\"SessionManager\">ha-sessionmgr</sessionManager>"
          "<searchIndex type=\"SearchIndex\">ha-searchindex</searchIndex>"
          "<fileManager type=\"FileManager\">ha-nfc-file-manager</fileManager>"
          "<virtualDiskManager type=\"VirtualDiskManager\">ha-vdiskmanager</virtualDiskManager>"
          "<storageResourceManager type=\"StorageResourceManager\">StorageResourceManager</storageResourceManager>"
          "</returnval></RetrieveServiceContentResponse>"};
}

// SOAP 1.1 over HTTP asks for status 500 with a fault; the soapenv prefix is declared by the
// envelope that Answer adds.
CannedReply FaultReply(const std::string& detail) {
  std::string fault = "<soapenv:Fault><faultcode>ServerFaultCode</faultcode><faultstring>stand-in fault</faultstring>";
  if (!detail.empty()) fault += "<detail>" + detail + "</detail>";
  fault += "</soapenv:Fault>";
  return {500, fault};
}

std::string FaultDetail(const std::string& element, const std::string& type, const std::string& inner) {
  return "<" + element + " xmlns=\"urn:vim25\" xsi:type=\"" + type + "\">" + inner + "</" + element + ">";
}

CannedReply PropertiesReply(const std::string& objectType, const std::string& objectId, const std::string& sets) {
  return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\"><returnval><obj type=\"" + objectType + "\">" +
                   objectId + "</obj>" + sets + "</returnval></RetrievePropertiesResponse>"};
}

// The value goes in as XML, without escaping. An unprefixed type falls in the urn:vim25 namespace
// of the surrounding response, while "xsd:int" uses the envelope's prefix.
std::string Property(const std::string& name, const std::string& type, const std::string& value) {
  return "<propSet><name>" + name + "</name><val xsi:type=\"" + type + "\">" + value + "</val></propSet>";
}

}  // namespace VsphereTest
