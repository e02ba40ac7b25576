/*
 * Walks property collector results and passes their objects, and then their properties by name, to
 * the caller's function objects. The two Make functions wrap an object handler and a completion
 * into the handler that RetrieveContents or WaitForUpdates calls. An object handler can in turn
 * use the Dispatch functions to pick a handler for each property. The detail accessors sit here
 * because the header's templates see the bindings' classes only as forward declarations.
 */
#include "vsphere/connection/collector/result_handlers.h"

#include "soapH.h"
#include "vsphere/connection/vix_error.h"

namespace VirtualWareRaw {
namespace {

// The error of the object's first missing property, when it has one and a
// reference to name.
template <class Element>
void ThrowIfMissing(const Element& element, const Common::ErrorLocation& location) {
  if (element.obj == nullptr) return;
  // Stops at the first entry that is not null: for null, A, B the error names A and B goes
  // unreported.
  for (const ns1__MissingProperty* missing : element.missingSet) {
    if (missing == nullptr) continue;
    Common::Error error = MakePropertyError(location, element.obj->__item, missing->path);
    if (missing->fault != nullptr) error.SetCause(MakeMethodFaultError(location, missing->fault));
    throw error;
  }
}

// Checks and handles one object at a time. If the third of three objects has a missing property,
// the handler has already run for two and the completion does not run.
class ContentsHandlerImpl {
 public:
  ContentsHandlerImpl(ObjectContentHandler objectHandler, CompletionHandler completion)
      : objectHandler_(std::move(objectHandler)), completion_(std::move(completion)) {}

  void operator()(const std::vector<ns1__ObjectContent*>& contents) const {
    for (ns1__ObjectContent* content : contents) {
      if (content != nullptr) ThrowIfMissing(*content, COMMON_ERROR_LOCATION);
      // A null entry skips the check but still reaches the handler, which must accept null, as the
      // dispatchers do.
      objectHandler_(content);
    }
    // Only the completion may be empty; an empty object handler throws at the first object, and
    // goes unnoticed when there is none.
    if (completion_) completion_();
  }

 private:
  ObjectContentHandler objectHandler_;
  CompletionHandler completion_;
};

// Flattens the filter updates into one run of objects, so the handler is not told which filter an
// update came from.
class UpdatesHandlerImpl {
 public:
  UpdatesHandlerImpl(ObjectUpdateHandler objectHandler, CompletionHandler completion)
      : objectHandler_(std::move(objectHandler)), completion_(std::move(completion)) {}

  void operator()(ns1__UpdateSet* updates) const {
    if (updates != nullptr) {
      for (ns1__PropertyFilterUpdate* filter : updates->filterSet) {
        if (filter == nullptr) continue;
        for (ns1__ObjectUpdate* update : filter->objectSet) {
          if (update != nullptr) ThrowIfMissing(*update, COMMON_ERROR_LOCATION);
          objectHandler_(update);
        }
      }
    }
    if (completion_) completion_();
  }

 private:
  ObjectUpdateHandler objectHandler_;
  CompletionHandler completion_;
};

}  // namespace

ContentsHandler MakeContentsHandler(ObjectContentHandler objectHandler, CompletionHandler completion) {
  return ContentsHandlerImpl(std::move(objectHandler), std::move(completion));
}

UpdatesHandler MakeUpdatesHandler(ObjectUpdateHandler objectHandler, CompletionHandler completion) {
  return UpdatesHandlerImpl(std::move(objectHandler), std::move(completion));
}

void DispatchProperties(const std::map<std::string, PropertyHandler>& handlers, ns1__ObjectContent* content) {
  if (content == nullptr) return;
  // Follows the order of the reply, not of the map; a name that occurs twice calls its handler
  // twice.
  for (ns1__DynamicProperty* property : content->propSet) {
    if (property == nullptr) continue;
    const auto found = handlers.find(property->name);
    if (found != handlers.end()) found->second(property);
  }
}

void DispatchPropertyChanges(const std::map<std::string, PropertyChangeHandler>& handlers,
                             ns1__ObjectUpdate* update) {
  if (update == nullptr) return;
  for (ns1__PropertyChange* change : update->changeSet) {
    if (change == nullptr) continue;
    // Names match whole: a handler for "config" is not called for a change named "config.name".
    const auto found = handlers.find(change->name);
    if (found != handlers.end()) found->second(change);
  }
}

namespace detail {

const ns1__ManagedObjectReference* ObjectOf(const ns1__ObjectContent* content) {
  return content != nullptr ? content->obj : nullptr;
}

const ns1__ManagedObjectReference* ObjectOf(const ns1__ObjectUpdate* update) {
  return update != nullptr ? update->obj : nullptr;
}

// The number is the key of UpdateKindDispatcher's map, so an enter update looks up key 1. If the
// enumerators were numbered differently, another handler or none would run, without an error.
unsigned KindOf(const ns1__ObjectUpdate& update) { return static_cast<unsigned>(update.kind); }

unsigned OperationOf(const ns1__PropertyChange& change) { return static_cast<unsigned>(change.op); }

const std::string& TypeOf(const ns1__ManagedObjectReference& object) { return object.type; }

}  // namespace detail
}  // namespace VirtualWareRaw
