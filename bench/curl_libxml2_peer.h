#pragma once
// The peer of a vSphere fetch: one curl process sends the same SOAP request
// `calls` times to the stand-in server (a connection per call, as the
// stand-in closes each), and each reply is parsed by libxml2 into a tree that
// is walked once, so the peer does the fetch and the parse our side does.
// With parse off it is transport only: the replies go to /dev/null.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/spawn.h"
#include "support/temp_folder.h"

namespace BenchPeers {

// Every element of the tree, so nothing of the parse is skipped.
inline std::size_t CountXmlElements(const xmlNode* node) {
  std::size_t count = 0;
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) count += 1 + CountXmlElements(node->children);
  }
  return count;
}

class CurlLibxml2Peer {
 public:
  // request is the HTTP body exactly as our side sends it.
  CurlLibxml2Peer(const std::string& curl, const std::string& url, const std::string& request, int calls, bool parse)
      : calls_(calls), parse_(parse) {
    const std::string body = folder_.Path() + "/request.xml";
    std::ofstream(body, std::ios::binary) << request;
    command_ = {curl, "-s", "-f", "--noproxy", "*", "-H", "Content-Type: text/xml; charset=utf-8",
                "-H", "SOAPAction: \"urn:vim25/7.0.1.0\"", "--data-binary", "@" + body};
    for (int i = 0; i < calls; ++i) command_.insert(command_.end(), {"-o", ReplyPath(i), url});
  }

  // false when curl failed or a parsed reply has fewer than minElements.
  bool Run(std::size_t minElements) {
    if (!TestSupport::RunProgram(command_).Succeeded()) return false;
    for (int i = 0; parse_ && i < calls_; ++i) {
      xmlDoc* document = xmlReadFile(ReplyPath(i).c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
      const std::size_t elements = document != nullptr ? CountXmlElements(xmlDocGetRootElement(document)) : 0;
      xmlFreeDoc(document);
      if (elements < minElements) return false;
    }
    return true;
  }

 private:
  std::string ReplyPath(int i) const {
    return parse_ ? folder_.Path() + "/reply" + std::to_string(i) + ".xml" : "/dev/null";
  }

  TestSupport::TempFolder folder_;
  std::vector<std::string> command_;
  int calls_;
  bool parse_;
};

}  // namespace BenchPeers
