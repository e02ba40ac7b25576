#pragma once
#include "platform/security/token_access.h"
#include "platform/registry/registry.h"
