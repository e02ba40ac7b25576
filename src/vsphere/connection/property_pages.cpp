/*
 * Reads a property collector's result page by page into one list, following the token of each page
 * until TakePage answers null.
 */
#include "vsphere/connection/property_pages.h"

#include "soapH.h"
#include "vsphere/connection/calls/collector_calls.h"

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
  try {
    // With full pages of 1000, 2500 objects take one first request and two continuations.
    for (const std::string* token =
             TakePage(Calls::RetrievePropertiesEx(session, filter, pageSize, CallError()), objects);
         token != nullptr;) {
      token = TakePage(Calls::ContinueRetrievePropertiesEx(session, *token, CallError()), objects);
    }
  } catch (const Common::Error& error) {
    // Objects from pages read before the failure stay in the caller's list.
    return error;
  }
  return {};
}

}  // namespace VirtualWareRaw
