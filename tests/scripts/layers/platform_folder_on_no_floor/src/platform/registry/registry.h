#pragma once
#include "platform/security/token_access.h"
