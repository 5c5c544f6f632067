// The plain value types of the drawing layer live in platform/core, where the window and
// message services share them; add new value types there, not here.
#pragma once

#include "platform/core/GdiTypes.h"
