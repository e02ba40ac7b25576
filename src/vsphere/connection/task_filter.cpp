/*
 * Fills the filter from the record's own members: the filter points at the object and property
 * specs, and these point at the task reference, the traversal and the shared false flag.
 */
#include "vsphere/connection/task_filter.h"

#include <utility>

namespace VirtualWareRaw {

TaskFilterSpec::TaskFilterSpec(const std::string& taskId, std::vector<std::string> paths) {
  task.__item = taskId;
  task.type = "Task";
  traversal.name = &traversalName;
  traversal.type = "TaskManager";
  traversal.path = "recentTask";
  traversal.skip = &no;
  object.obj = &task;
  object.skip = &no;
  object.selectSet = {&traversal};
  property.type = "Task";
  property.all = &no;
  property.pathSet = std::move(paths);
  filter.propSet = {&property};
  filter.objectSet = {&object};
}

}  // namespace VirtualWareRaw
