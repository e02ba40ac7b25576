#pragma once
#include "platform/security/descriptor.h"
