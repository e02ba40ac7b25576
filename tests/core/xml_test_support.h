/*
 * Wraps the XML reader and writer so that a test can go from a string to a node tree and back
 * without a file on disk. Both forms of ReadXml end in one call of Xml::ReadDocument and return
 * its outcome, with tree, position and reason, as one value.
 */
#pragma once

// Reading and writing XML documents in memory for tests.

#include "core/error/error.h"
#include "core/fileobj/memory_file.h"
#include "core/xml/xml_node.h"
#include "core/xml/xml_reader.h"
#include "core/xml/xml_writer.h"
#include "support/fake_files.h"

#include <memory>
#include <string>
#include <vector>

namespace Testing {

struct ReadResult {
  bool ok = false;
  std::unique_ptr<Xml::Node> root;
  int line = 0;
  int column = 0;
  Common::Error reason;
};

// Copies the bytes as they are, embedded zeros included, so binary input keeps its full length.
inline Xml::MemoryFile MemoryFileOf(const std::string& bytes) {
  return Xml::MemoryFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

inline ReadResult ReadXml(i_file& file, std::size_t maxBytes = Xml::kUnboundedDocument) {
  ReadResult result;
  result.ok = Xml::ReadDocument(result.root, file, result.line, result.column, &result.reason, maxBytes);
  return result;
}

inline ReadResult ReadXml(const std::string& bytes, std::size_t maxBytes = Xml::kUnboundedDocument) {
  Xml::MemoryFile file = MemoryFileOf(bytes);
  return ReadXml(file, maxBytes);
}

inline std::string WriteXml(const Xml::Node* root, unsigned flags) {
  FakeOutputFile file;
  Xml::WriteDocument(root, file, flags);
  return file.data;
}

}  // namespace Testing
