// The generated namespace table ("ns1" = "urn:vim25"), defined once here.
#include "VimBinding.nsmap"
