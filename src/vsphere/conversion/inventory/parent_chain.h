#pragma once

// An object's ancestors of its own kind, in one retrieval: the chain of
// "parent" links followed while the ancestors are of the type (or a
// subtype: a vApp is a resource pool), and whether a resource pool lies
// inside a vApp.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VirtualWareRaw {

class VixSupp;

// (type, id) of the object and each such ancestor, in the server's order.
// Errors of the retrieval pass on.
std::vector<std::pair<std::string, std::string>> CollectParents(const std::shared_ptr<VixSupp>& supp,
                                                                const std::string& type, const std::string& id);

// The pool or one of its parent pools is a "VirtualApp".
bool IsInVApp(const std::shared_ptr<VixSupp>& supp, const std::string& resourcePoolId);

}  // namespace VirtualWareRaw
