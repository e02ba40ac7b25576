// The property collector's specifications, results and update sets
// (soapcpp2 input, imported by vim25.h after the inventory values).


class ns1__SelectionSpec : public ns1__DynamicData {
 public:
  // A pointer keeps an absent name (null) apart from an empty one. A plain spec that carries just
  // a name refers to a selection defined elsewhere under that name, which is how a traversal can
  // recurse.
  std::string* name 0;
};

// Deriving from the selection spec lets a traversal sit in a selectSet beside plain name
// references. To walk nested folders, a traversal named "f" with type "Folder" and path
// "childEntity" holds a plain spec named "f" in its own selectSet.
class ns1__TraversalSpec : public ns1__SelectionSpec {
 public:
  std::string type 1;
  std::string path 1;
  bool* skip 0;
  std::vector<ns1__SelectionSpec*> selectSet 0;
};

class ns1__PropertySpec : public ns1__DynamicData {
 public:
  std::string type 1;
  bool* all 0;
  std::vector<std::string> pathSet 0;
};

class ns1__ObjectSpec : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* obj 1;
  bool* skip 0;
  std::vector<ns1__SelectionSpec*> selectSet 0;
};

class ns1__PropertyFilterSpec : public ns1__DynamicData {
 public:
  std::vector<ns1__PropertySpec*> propSet 1;
  std::vector<ns1__ObjectSpec*> objectSet 1;
  bool* reportMissingObjectsInResults 0;
};

class ns1__DynamicProperty {
 public:
  std::string name 1;
  // The value arrives as the base of the schema's types, and its runtime type tells what it holds.
  // Check that type before casting.
  xsd__anyType* val 1;
  // This class does not derive from ns1__DynamicData, so it declares its own context pointer,
  // which the gSOAP runtime fills in.
  struct soap* soap;
};

class ns1__MissingProperty : public ns1__DynamicData {
 public:
  std::string path 1;
  ns1__LocalizedMethodFault* fault 1;
};

class ns1__ObjectContent : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* obj 1;
  std::vector<ns1__DynamicProperty*> propSet 0;
  std::vector<ns1__MissingProperty*> missingSet 0;
};

class ns1__RetrieveOptions : public ns1__DynamicData {
 public:
  int* maxObjects 0;
};

class ns1__RetrieveResult : public ns1__DynamicData {
 public:
  // Null means the result is complete. A token means more objects remain and has to be handed back
  // to fetch the next part.
  std::string* token 0;
  std::vector<ns1__ObjectContent*> objects 1;
};

// The update loop of a property filter.

enum ns1__ObjectUpdateKind { ns1__ObjectUpdateKind__modify, ns1__ObjectUpdateKind__enter,
                             ns1__ObjectUpdateKind__leave };
enum ns1__PropertyChangeOp { ns1__PropertyChangeOp__add, ns1__PropertyChangeOp__remove,
                             ns1__PropertyChangeOp__assign, ns1__PropertyChangeOp__indirectRemove };

class ns1__PropertyChange : public ns1__DynamicData {
 public:
  std::string name 1;
  enum ns1__PropertyChangeOp op 1;
  // Optional, unlike the value of ns1__DynamicProperty: a change that removes a property has
  // nothing to carry, so test for null before reading the type.
  xsd__anyType* val 0;
};

class ns1__ObjectUpdate : public ns1__DynamicData {
 public:
  enum ns1__ObjectUpdateKind kind 1;
  ns1__ManagedObjectReference* obj 1;
  std::vector<ns1__PropertyChange*> changeSet 0;
  std::vector<ns1__MissingProperty*> missingSet 0;
};

class ns1__MissingObject : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* obj 1;
  ns1__LocalizedMethodFault* fault 1;
};

class ns1__PropertyFilterUpdate : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* filter 1;
  std::vector<ns1__ObjectUpdate*> objectSet 0;
  std::vector<ns1__MissingObject*> missingSet 0;
};

class ns1__UpdateSet : public ns1__DynamicData {
 public:
  // Pass this back as the starting version of the next wait, so that the next set holds just what
  // changed after this one.
  std::string version 1;
  std::vector<ns1__PropertyFilterUpdate*> filterSet 0;
  bool* truncated 0;
};

class ns1__WaitOptions : public ns1__DynamicData {
 public:
  int* maxWaitSeconds 0;
  int* maxObjectUpdates 0;
};
