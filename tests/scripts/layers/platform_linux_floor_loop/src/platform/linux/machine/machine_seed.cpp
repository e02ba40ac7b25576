#include "platform/linux/machine/machine_facts.h"
#include "platform/linux/registry/registry_store.h"
