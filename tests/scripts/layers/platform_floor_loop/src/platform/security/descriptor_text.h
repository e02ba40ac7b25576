#pragma once
#include "platform/security/descriptor.h"
#include "platform/files/file_security.h"
