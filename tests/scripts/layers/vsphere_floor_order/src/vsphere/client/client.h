#pragma once
#include "vsphere/records/record.h"
#include "vsphere/storage/storage.h"
