/*
 * Recursive walks over one snapshot node and its children, plus wrappers that unwrap the array of
 * roots and run a walk on its non-null entries. Nodes are compared by the id that SnapshotNodeId
 * gives. The wrappers return copies, while FindSnapshotNode returns a pointer into the reply's
 * tree, which is valid only as long as that tree.
 */
#include "vsphere/conversion/snapshot_tree.h"

#include "soapH.h"
#include "vsphere/connection/value_as.h"

namespace VirtualWareRaw {
namespace {

// A node without a snapshot reference counts as having an empty id: it is still collected, and a
// search for an empty id matches it.
std::string SnapshotNodeId(const ns1__VirtualMachineSnapshotTree& node) {
  return node.snapshot != nullptr ? node.snapshot->__item : std::string();
}

}  // namespace

// For a node A with the children B and D, where B has the child C, the list grows by A, B, C, D.
void CollectSnapshotIds(const ns1__VirtualMachineSnapshotTree& node, std::list<std::string>& ids) {
  ids.push_back(SnapshotNodeId(node));
  for (const ns1__VirtualMachineSnapshotTree* child : node.childSnapshotList)
    if (child != nullptr) CollectSnapshotIds(*child, ids);
}

const ns1__VirtualMachineSnapshotTree* FindSnapshotNode(const ns1__VirtualMachineSnapshotTree& node,
                                                        const std::string& id) {
  if (SnapshotNodeId(node) == id) return &node;
  for (const ns1__VirtualMachineSnapshotTree* child : node.childSnapshotList) {
    if (child == nullptr) continue;
    if (const ns1__VirtualMachineSnapshotTree* found = FindSnapshotNode(*child, id)) return found;
  }
  return nullptr;
}

bool FillSnapshotDescription(const ns1__VirtualMachineSnapshotTree& node, const std::string& id,
                             SnapshotDescription& description) {
  const ns1__VirtualMachineSnapshotTree* found = FindSnapshotNode(node, id);
  if (found == nullptr) return false;
  description.id = id;
  description.name = found->name;
  description.description = found->description;
  description.createTime = static_cast<std::int64_t>(found->createTime);
  if (found->backupManifest != nullptr) description.backupManifest = *found->backupManifest;
  return true;
}

// The path is written while the recursion unwinds, so the deepest node comes first: with A over B
// over C, a search for C gives C, B, A. A walk that does not find the id appends nothing, which
// lets a caller reuse the vector for the next root.
bool CollectSnapshotPath(const ns1__VirtualMachineSnapshotTree& node, const std::string& id,
                         std::vector<std::string>& path) {
  bool onPath = SnapshotNodeId(node) == id;
  for (const ns1__VirtualMachineSnapshotTree* child : node.childSnapshotList) {
    // Tested before the next child is tried; otherwise a later sibling's false would overwrite the
    // match and the ancestors would be missing from the path.
    if (onPath) break;
    onPath = child != nullptr && CollectSnapshotPath(*child, id, path);
  }
  if (onPath) path.push_back(SnapshotNodeId(node));
  return onPath;
}

std::list<std::string> CollectSnapshotIdsOfRoots(const xsd__anyType* roots) {
  std::list<std::string> ids;
  if (const auto* list = detail::ValueAs<ns1__ArrayOfVirtualMachineSnapshotTree>(roots)) {
    for (const ns1__VirtualMachineSnapshotTree* root : list->VirtualMachineSnapshotTree)
      if (root != nullptr) CollectSnapshotIds(*root, ids);
  }
  return ids;
}

SnapshotDescription FindSnapshotDescriptionInRoots(const xsd__anyType* roots, const std::string& id) {
  // One record can be offered to root after root because a failed fill leaves it untouched.
  SnapshotDescription description;
  if (const auto* list = detail::ValueAs<ns1__ArrayOfVirtualMachineSnapshotTree>(roots)) {
    for (const ns1__VirtualMachineSnapshotTree* root : list->VirtualMachineSnapshotTree)
      if (root != nullptr && FillSnapshotDescription(*root, id, description)) break;
  }
  return description;
}

std::vector<std::string> CollectSnapshotPathInRoots(const xsd__anyType* roots, const std::string& id) {
  std::vector<std::string> path;
  if (const auto* list = detail::ValueAs<ns1__ArrayOfVirtualMachineSnapshotTree>(roots)) {
    for (const ns1__VirtualMachineSnapshotTree* root : list->VirtualMachineSnapshotTree)
      if (root != nullptr && CollectSnapshotPath(*root, id, path)) break;
  }
  return path;
}

}  // namespace VirtualWareRaw
