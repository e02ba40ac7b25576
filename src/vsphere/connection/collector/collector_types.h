#pragma once

// The function objects through which views talk to the property collector.
// Builders hand out specs they hold (so a filter spec owns nothing and every
// builder must outlive the call that uses its specs); handlers receive
// results that belong to the session's context and stay valid only until
// the handler returns. An empty builder or required handler raises
// std::bad_function_call.

#include <functional>
#include <vector>

class ns1__ObjectSpec;
class ns1__PropertySpec;
class ns1__SelectionSpec;
class ns1__ObjectContent;
class ns1__ObjectUpdate;
class ns1__UpdateSet;
class ns1__DynamicProperty;
class ns1__PropertyChange;

namespace VirtualWareRaw {

using ObjectSpecBuilder = std::function<ns1__ObjectSpec*()>;
using PropertySpecBuilder = std::function<ns1__PropertySpec*()>;
using ObjectSpecsBuilder = std::function<void(std::vector<ns1__ObjectSpec*>&)>;
using PropertySpecsBuilder = std::function<void(std::vector<ns1__PropertySpec*>&)>;
// Appends the traversal rules of an object spec.
using SelectionBuilder = std::function<void(std::vector<ns1__SelectionSpec*>&)>;

// A RetrieveProperties result, whole.
using ContentsHandler = std::function<void(const std::vector<ns1__ObjectContent*>&)>;
// The joined result of one WaitForUpdates.
using UpdatesHandler = std::function<void(ns1__UpdateSet*)>;
using ObjectContentHandler = std::function<void(ns1__ObjectContent*)>;
using ObjectUpdateHandler = std::function<void(ns1__ObjectUpdate*)>;
// Runs after every object of one result.
using CompletionHandler = std::function<void()>;

using PropertyHandler = std::function<void(ns1__DynamicProperty*)>;
using PropertyChangeHandler = std::function<void(ns1__PropertyChange*)>;

}  // namespace VirtualWareRaw
