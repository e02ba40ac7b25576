// Storage DRS: a recommendation of the storage resource manager and its
// application (soapcpp2 input, imported by vim25.h after the vApps).

class ns1__ClusterRecommendation : public ns1__DynamicData {
 public:
  std::string key 1;
  std::string type 1;
  int rating 1;
  std::string reason 1;
  std::string reasonText 1;
};

class ns1__ApplyStorageRecommendationResult : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* vm 0;
};

class ns1__ApplyStorageDrsRecommendationRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::vector<std::string> key 1;
  struct soap* soap;
};

class _ns1__ApplyStorageDrsRecommendation_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

//gsoap ns1 service method-style: ApplyStorageDrsRecommendation_USCORETask document
//gsoap ns1 service method-encoding: ApplyStorageDrsRecommendation_USCORETask literal
//gsoap ns1 service method-action: ApplyStorageDrsRecommendation_USCORETask urn:vim25/7.0.1.0
int __ns1__ApplyStorageDrsRecommendation_USCORETask(
    ns1__ApplyStorageDrsRecommendationRequestType* ns1__ApplyStorageDrsRecommendation_USCORETask,
    _ns1__ApplyStorageDrsRecommendation_USCORETaskResponse& ns1__ApplyStorageDrsRecommendation_USCORETaskResponse);
