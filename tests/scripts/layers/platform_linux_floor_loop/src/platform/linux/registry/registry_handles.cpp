#include "platform/linux/registry/registry_store.h"
#include "platform/linux/machine/machine_facts.h"
