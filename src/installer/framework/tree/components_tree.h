#pragma once

// How the wizard shows the components as a tree, read from the unit
// "guiTree": "adjacencyList" ("parent: child, child; parent: child") and
// "groups" (the names, ","-separated, of the entries that are groups).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "installer/domain/specification/specification_unit.h"
#include "core/installer/iterator.h"

namespace EnterpriseInstaller {

using Adjacency = std::map<std::wstring, std::vector<std::wstring>>;

template <class Name>
class DepthFirstIterator;

// Walks the tree below a start name in pre-order: each name with its depth,
// before its children, a whole subtree before the next sibling. A name that
// is already on the way down to it (a cycle) is skipped with its subtree.
template <>
class DepthFirstIterator<std::wstring> : public Iterator<std::pair<std::wstring, std::uint64_t>> {
 public:
  // Stands on the start name, at depth 0. The adjacency must outlive the
  // iterator.
  DepthFirstIterator(const Adjacency& adjacency, const std::wstring& start);

  void Next() override;
  // Past the end: the internal error (0x624E20).
  std::pair<std::wstring, std::uint64_t> Value() override;
  bool IsValid() const override { return !atEnd_; }

 private:
  const Adjacency& adjacency_;
  std::vector<std::pair<std::wstring, std::uint64_t>> pending_;  // next one last
  std::vector<std::wstring> path_;                                // the current name and its ancestors
  std::pair<std::wstring, std::uint64_t> current_;
  bool atEnd_ = false;
};

class ComponentsTree {
 public:
  // A unit without "adjacencyList" or "groups" raises 0x624E81. Pieces that
  // are not "parent: children" are skipped; a parent written twice keeps its
  // first list.
  explicit ComponentsTree(const SpecificationUnitPtr& unit);
  ComponentsTree(const ComponentsTree&) = delete;
  ComponentsTree& operator=(const ComponentsTree&) = delete;
  virtual ~ComponentsTree() = default;

  // The walk below "root", standing on its first child (depth 1); "root"
  // itself is never yielded. The tree must outlive the iterator.
  std::unique_ptr<DepthFirstIterator<std::wstring>> Begin() const;

  const std::set<std::wstring>& GetGroups() const { return groups_; }

 private:
  std::set<std::wstring> groups_;
  Adjacency adjacency_;
};

}  // namespace EnterpriseInstaller
