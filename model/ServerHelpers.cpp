#include "model/ServerHelpers.h"

namespace trazelle {

bool AbortFlag = false;

}  // namespace trazelle
