#pragma once
#include "vsphere/records/other_record.h"
#include "vsphere/client/client.h"
