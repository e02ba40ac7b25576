#pragma once
#include "platform/event.h"
