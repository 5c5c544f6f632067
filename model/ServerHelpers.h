// Module-wide helpers shared by every subsystem. The abort flag is set by Esc polling and
// I/O error reports, read by long loops and iterator walks, and cleared by whoever starts a
// new long operation.
#pragma once

namespace trazelle {

extern bool AbortFlag;

}  // namespace trazelle
