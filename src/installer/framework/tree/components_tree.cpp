/*
 * Parses the component tree from two text properties and walks it depth first without recursion.
 * The constructor of the tree fills a map from parent to children and a set of group names; Begin
 * then hands out an iterator that refers to that map. The iterator keeps a stack of names still to
 * visit and the path down to the current name, which is how it notices cycles.
 */
#include "installer/framework/tree/components_tree.h"

#include "core/strings/string_utils.h"
#include "core/strings/text_conversion.h"
#include "core/strings/token_split.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

constexpr char kAdjacencyListProperty[] = "adjacencyList";
constexpr char kGroupsProperty[] = "groups";
// The walk starts at this parent; if the adjacency list has no entry for it, the walk is empty.
constexpr wchar_t kRootName[] = L"root";

// The trimmed names of a ","-separated text; empty names name nothing.
std::vector<std::wstring> Names(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  Core::SplitByDelimiter(text, L",", pieces);
  std::vector<std::wstring> names;
  for (const auto& piece : pieces) {
    std::wstring name = Common::Trim(piece);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

// The start name goes through the same stack as the others, and the call to Next takes it off
// again, so the iterator is valid once constructed.
DepthFirstIterator<std::wstring>::DepthFirstIterator(const Adjacency& adjacency, const std::wstring& start)
    : adjacency_(adjacency) {
  pending_.emplace_back(start, 0);
  Next();
}

// With "root: A, B; A: C" the visits are root (0), A (1), C (2), B (1). When B is taken, path_
// still holds root, A, C and is cut to its depth 1, leaving root.
void DepthFirstIterator<std::wstring>::Next() {
  while (!pending_.empty()) {
    auto entry = std::move(pending_.back());
    pending_.pop_back();
    // Pre-order: the names on the path above this depth are its ancestors.
    path_.resize(entry.second);
    bool cycle = false;
    // Only ancestors are compared, so a name listed under two separate parents is visited under
    // both.
    for (const auto& ancestor : path_) cycle = cycle || ancestor == entry.first;
    if (cycle) {
      Logging::LogPrintf(Logging::CallerLocation::current(), Logging::WARNING, nullptr,
                         "The components tree comes back to '%s' below itself; that branch is skipped.",
                         Common::WideToUtf8String(entry.first).c_str());
      continue;
    }
    path_.push_back(entry.first);
    current_ = std::move(entry);
    auto children = adjacency_.find(current_.first);
    if (children != adjacency_.end()) {
      // The stack is emptied from the back, so children go on in reverse to come out in the
      // written order.
      for (auto child = children->second.rbegin(); child != children->second.rend(); ++child) {
        pending_.emplace_back(*child, current_.second + 1);
      }
    }
    return;
  }
  atEnd_ = true;
}

std::pair<std::wstring, std::uint64_t> DepthFirstIterator<std::wstring>::Value() {
  if (atEnd_) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return current_;
}

ComponentsTree::ComponentsTree(const SpecificationUnitPtr& unit) {
  if (!unit) throw MakeInternalError(COMMON_ERROR_LOCATION);
  std::vector<std::wstring> pieces;
  Core::SplitByDelimiter(unit->GetProperty(kAdjacencyListProperty), L";", pieces);
  const std::wstring groups = unit->GetProperty(kGroupsProperty);
  for (const auto& piece : pieces) {
    std::vector<std::wstring> sides;
    Core::SplitByDelimiter(piece, L":", sides);
    // A piece such as "A: B: C" has three sides and is dropped whole.
    if (sides.size() != 2) continue;
    adjacency_.emplace(Common::Trim(sides[0]), Names(sides[1]));  // an earlier list stays
  }
  for (auto& group : Names(groups)) groups_.insert(std::move(group));
}

std::unique_ptr<DepthFirstIterator<std::wstring>> ComponentsTree::Begin() const {
  auto walk = std::make_unique<DepthFirstIterator<std::wstring>>(adjacency_, kRootName);
  // The new iterator stands on the root name; this step moves it to the first child, or to the end
  // when there is none.
  walk->Next();
  return walk;
}

}  // namespace EnterpriseInstaller
