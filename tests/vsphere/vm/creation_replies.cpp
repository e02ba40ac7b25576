#include "vsphere/vm/creation_replies.h"

#include "vsphere/stand_in_session.h"

namespace VsphereTest {

CannedReply PoolOwnerReply() {
  return PropertiesReply("ResourcePool", "resgroup-1", Property("owner", "ManagedObjectReference", "ha-compute-res"));
}

CannedReply EnvironmentBrowserReply() {
  return PropertiesReply("ComputeResource", "ha-compute-res",
                         Property("environmentBrowser", "ManagedObjectReference", "ha-env-browser"));
}

CannedReply ConfigOptionReply(const std::string& version) {
  // The explicit std::string makes the first + a string concatenation, as two character pointers
  // cannot be added.
  auto controller = [](const char* type, int key, int bus) {
    return std::string("<defaultDevice xsi:type=\"") + type + "\"><key>" + std::to_string(key) + "</key><busNumber>" +
           std::to_string(bus) + "</busNumber></defaultDevice>";
  };
  return {200, "<QueryConfigOptionResponse xmlns=\"urn:vim25\"><returnval><version>" + version +
                   "</version><description>stand-in</description>" + controller("VirtualPCIController", 100, 0) +
                   controller("VirtualIDEController", 200, 0) + controller("VirtualIDEController", 201, 1) +
                   controller("VirtualSIOController", 400, 0) + "</returnval></QueryConfigOptionResponse>"};
}

CannedReply DisabledMethodsReply(const std::string& methods) {
  return PropertiesReply("ResourcePool", "resgroup-1", Property("disabledMethod", "ArrayOfString", methods));
}

// The object comes back without any property, which differs from DisabledMethodsReply(""), where
// the property is there with an empty list.
CannedReply NoDisabledMethodsReply() { return PropertiesReply("ResourcePool", "resgroup-1", ""); }

// The method name forms both the opening and the closing tag, so one builder serves each
// task-starting call.
CannedReply TaskStartedReply(const std::string& method) {
  return {200, "<" + method + "Response xmlns=\"urn:vim25\"><returnval type=\"Task\">task-1</returnval></" + method +
                   "Response>"};
}

CannedReply TaskDoneReply(const std::string& type, const std::string& result) {
  return TaskPoll("success", -1, Property("info.result", type, result));
}

// The apiType marks the server as a vCenter, and the storageResourceManager reference is the
// object the storage placement is asked of.
CannedReply VCenterServiceContentReply() {
  return {200,
          "<RetrieveServiceContentResponse xmlns=\"urn:vim25\"><returnval>"
          "<rootFolder type=\"Folder\">group-d1</rootFolder>"
          "<propertyCollector type=\"PropertyCollector\">propertyCollector</propertyCollector>"
          "<about><name>Stand-in</name><fullName>Stand-in vCenter 7.0</fullName><vendor>Test</vendor>"
          "<version>7.0.1</version><build>1</build><apiType>VirtualCenter</apiType><apiVersion>7.0.1.0</apiVersion></about>"
          "<sessionManager type=\"SessionManager\">SessionManager</sessionManager>"
          "<storageResourceManager type=\"StorageResourceManager\">StorageResourceManager</storageResourceManager>"
          "</returnval></RetrieveServiceContentResponse>"};
}

}  // namespace VsphereTest
