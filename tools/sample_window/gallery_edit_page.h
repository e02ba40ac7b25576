#pragma once
#include "ui/widgets/object.h"

// The gallery's page of edit boxes and the rich edit: each in its states
// (normal, hint, password, error, read-only, disabled, focused) under the
// parent, which must already belong to a shown tree with a host window.
void AddEditGallery(WTLWidgets::Object& parent);
