#pragma once
#include "vsphere/records/record.h"
