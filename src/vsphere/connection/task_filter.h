#pragma once

// The property filter of one task: its reference, a traversal from the task
// manager along "recentTask" and the paths to read. The vim25 objects point
// into each other, so the record is built in place and never copied.

#include <string>
#include <vector>

#include "soapH.h"

namespace VirtualWareRaw {

struct TaskFilterSpec {
  TaskFilterSpec(const std::string& taskId, std::vector<std::string> paths);
  TaskFilterSpec(const TaskFilterSpec&) = delete;
  TaskFilterSpec& operator=(const TaskFilterSpec&) = delete;

  bool no = false;
  std::string traversalName = "tmTraverse";
  ns1__ManagedObjectReference task;
  ns1__TraversalSpec traversal;
  ns1__ObjectSpec object;
  ns1__PropertySpec property;
  ns1__PropertyFilterSpec filter;
};

}  // namespace VirtualWareRaw
