// The Import and Export processes as the file formats carry them out: the format chosen by its
// kind text (or the user), the file read into the board or written from it, through a reader,
// writer or plug-in. Not available until the file formats install it.
#pragma once

#include "services/ServiceCommand.h"
#include "services/ServiceSlot.h"

namespace trazelle {

TRAZELLE_SERVICE_SLOT(TCommandServices, FormatCommandServices)

}  // namespace trazelle
