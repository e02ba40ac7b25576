#pragma once

// Reading a whole XML document, in text form or in the binary form that
// begins with "BXML".

#include "core/error/error.h"
#include "core/fileobj/file_object.h"
#include "core/xml/xml_node.h"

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
bool ReadDocument(std::unique_ptr<Node>& root, i_file& file, int& line, int& column,
                  Common::Error* reason = nullptr);

}  // namespace Xml
