#pragma once
#include "platform/files/file_host.h"
