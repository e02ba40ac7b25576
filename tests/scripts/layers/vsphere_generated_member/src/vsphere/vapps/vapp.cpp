#include "vsphere/records/reference.h"
// A comment may say parent->__item.
std::string ParentId(const Reference& parent) { return parent.Id(); }
std::string FolderId(const Reference* folder) { return folder->__item; }
