#include "vsphere/connection/property_pages.h"

#include "soapH.h"
#include "vsphere/connection/vim_binding.h"

namespace VirtualWareRaw {
namespace {

// The page's objects; its token, or null when it is the last page.
const std::string* TakePage(const ns1__RetrieveResult* page, std::vector<ns1__ObjectContent*>& objects) {
  if (page == nullptr) return nullptr;
  for (ns1__ObjectContent* object : page->objects) {
    if (object != nullptr) objects.push_back(object);
  }
  if (page->objects.empty() || page->token == nullptr || page->token->empty()) return nullptr;
  return page->token;
}

}  // namespace

Common::Error RetrieveAllObjects(VixSupp& session, ns1__PropertyFilterSpec& filter,
                                 std::vector<ns1__ObjectContent*>& objects, std::int32_t pageSize) {
  ns1__ManagedObjectReference* collector = session.GetServiceContent().propertyCollector;
  ns1__RetrieveOptions options;
  options.maxObjects = &pageSize;
  ns1__RetrievePropertiesExRequestType request;
  request._USCOREthis = collector;
  request.specSet = {&filter};
  request.options = &options;
  _ns1__RetrievePropertiesExResponse response;
  Common::Error error = session.Call(&VimBindingProxy::RetrievePropertiesEx, &request, response,
                                     CreateSoapFaultControl(0, 1));
  if (error.IsSet()) return error;
  for (const std::string* token = TakePage(response.returnval, objects); token != nullptr;) {
    ns1__ContinueRetrievePropertiesExRequestType next;
    next._USCOREthis = collector;
    next.token = *token;
    _ns1__ContinueRetrievePropertiesExResponse page;
    error = session.Call(&VimBindingProxy::ContinueRetrievePropertiesEx, &next, page, CreateSoapFaultControl(0, 1));
    if (error.IsSet()) return error;
    token = TakePage(page.returnval, objects);
  }
  return {};
}

}  // namespace VirtualWareRaw
