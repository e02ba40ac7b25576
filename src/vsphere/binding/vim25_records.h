// The vim25 data the layer's own records, conversions and device objects
// are made from (soapcpp2 input, imported by vim25.h after the base types).

#import "vim25_enums.h"
#import "vim25_devices.h"
#import "vim25_host.h"
