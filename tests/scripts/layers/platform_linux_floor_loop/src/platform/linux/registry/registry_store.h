#pragma once
#include "platform/linux/database/machine_db.h"
