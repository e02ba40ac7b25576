#pragma once

// Reading a whole XML document, in text form or in the binary form that
// begins with "BXML".

#include "core/error/error.h"
#include "core/fileobj/file_object.h"
#include "core/xml/xml_node.h"

#include <cstddef>
#include <limits>
#include <memory>

namespace Xml {

// Replaces `root` (the old tree is destroyed first) with the document read
// from the file; true on success. Line and column (both from 1) tell where
// reading stopped, on success and on failure. After a failure the root holds
// what was built so far and, when `reason` is given, it receives why (codes of
// core/xml/xml_errors.h; a failed read of the file has the file's error as cause;
// the file's error stays pending). Never throws for malformed input.
//
// The text form has no namespaces, no DTD processing (a DOCTYPE without an
// internal subset is skipped) and no encoding but UTF-8; comments and
// processing instructions are skipped. Elements nest at most
// kMaxNestingDepth deep.
//
// At most `maxBytes` bytes are read: a longer document fails with
// kDocumentTooLarge as soon as its next byte comes, so a reader of outside
// files never holds more than that bound of input.
inline constexpr std::size_t kUnboundedDocument = std::numeric_limits<std::size_t>::max();
bool ReadDocument(std::unique_ptr<Node>& root, i_file& file, int& line, int& column,
                  Common::Error* reason = nullptr, std::size_t maxBytes = kUnboundedDocument);

}  // namespace Xml
