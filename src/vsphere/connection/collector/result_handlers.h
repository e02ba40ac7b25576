#pragma once

// Handlers of property-collector results and the dispatchers views build
// them from. The contents and updates handlers check each object for a
// missing property first: the first one aborts the whole result with
// 0x53007A naming the object and the path (the server's fault as cause);
// objects handled before it keep their effect. Handlers' own exceptions pass
// through unchanged.

#include <map>
#include <string>
#include <utility>

#include "vsphere/connection/collector/collector_types.h"

class ns1__ManagedObjectReference;

namespace VirtualWareRaw {

// Each object, then the completion (may be empty), once.
ContentsHandler MakeContentsHandler(ObjectContentHandler objectHandler, CompletionHandler completion);
// Each object update of each filter update, in order, then the completion,
// once, also for a null set. Missing objects of a filter update are ignored.
UpdatesHandler MakeUpdatesHandler(ObjectUpdateHandler objectHandler, CompletionHandler completion);

// The handler of each property (or property change) by its exact name;
// null entries and other names are ignored.
void DispatchProperties(const std::map<std::string, PropertyHandler>& handlers, ns1__ObjectContent* content);
void DispatchPropertyChanges(const std::map<std::string, PropertyChangeHandler>& handlers,
                             ns1__ObjectUpdate* update);

namespace detail {
const ns1__ManagedObjectReference* ObjectOf(const ns1__ObjectContent* content);
const ns1__ManagedObjectReference* ObjectOf(const ns1__ObjectUpdate* update);
unsigned KindOf(const ns1__ObjectUpdate& update);
unsigned OperationOf(const ns1__PropertyChange& change);
const std::string& TypeOf(const ns1__ManagedObjectReference& object);
}  // namespace detail

// Calls the handler registered for the element's managed-object type;
// elements without a typed reference and other types are ignored.
// Element: ns1__ObjectContent or ns1__ObjectUpdate.
template <class Element>
class ObjectTypeDispatcher {
 public:
  using Handler = std::function<void(Element*)>;

  ObjectTypeDispatcher() = default;
  explicit ObjectTypeDispatcher(std::map<std::string, Handler> handlers) : handlers_(std::move(handlers)) {}

  void operator()(Element* element) const {
    const ns1__ManagedObjectReference* object = detail::ObjectOf(element);
    if (object == nullptr || detail::TypeOf(*object).empty()) return;
    const auto found = handlers_.find(detail::TypeOf(*object));
    if (found != handlers_.end()) found->second(element);
  }

 private:
  std::map<std::string, Handler> handlers_;
};

// By the update's kind, numbered as the schema orders them (modify 0,
// enter 1, leave 2).
class UpdateKindDispatcher {
 public:
  explicit UpdateKindDispatcher(std::map<unsigned, ObjectUpdateHandler> handlers) : handlers_(std::move(handlers)) {}

  void operator()(ns1__ObjectUpdate* update) const {
    if (update == nullptr) return;
    const auto found = handlers_.find(detail::KindOf(*update));
    if (found != handlers_.end()) found->second(update);
  }

 private:
  std::map<unsigned, ObjectUpdateHandler> handlers_;
};

// By the change's operation (add 0, remove 1, assign 2, indirectRemove 3).
class PropertyUpdateKindDispatcher {
 public:
  explicit PropertyUpdateKindDispatcher(std::map<unsigned, PropertyChangeHandler> handlers)
      : handlers_(std::move(handlers)) {}

  void operator()(ns1__PropertyChange* change) const {
    if (change == nullptr) return;
    const auto found = handlers_.find(detail::OperationOf(*change));
    if (found != handlers_.end()) found->second(change);
  }

 private:
  std::map<unsigned, PropertyChangeHandler> handlers_;
};

}  // namespace VirtualWareRaw
