#pragma once
#include <cstdint>
#include "core/thread.h"
