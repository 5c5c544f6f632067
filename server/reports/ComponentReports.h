// The net status, pick-and-place, library and footprint reports, as text or (net status and
// pick-and-place) comma-separated values.
//
// Net status: every net in name order with the internal plane it uses and its routed length.
// Pick-and-place: every component, nearest first from the origin, with its footprint, the
// middle of its pads, its reference point, its pin-1 pad, its side and its rotation, for
// assembly machines. Library: the footprint names of a library in natural order. Footprint:
// the current footprint's size and its objects per layer.
#pragma once

#include "server/reports/BoardReport.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TComp;
class TNet;
class TPad;
class TPCBComponentLibrary;

// Format "CSV" (exactly) writes comma-separated values, anything else the text form.
TReportOutcome RunNetStatusReport(TBoard& Board, std::string_view FileName, std::string_view Format);
TReportOutcome RunPickPlaceReport(TBoard& Board, std::string_view FileName, std::string_view Format);
TReportOutcome RunLibraryReport(TBoard& Board, std::string_view FileName, const TPCBComponentLibrary& Library);
TReportOutcome RunFootprintReport(TBoard& Board, std::string_view FileName, const TPCBComponentLibrary& Library);

// "Internal Plane 1" to "Internal Plane 4" for a net on one of the first four planes, else
// "Signal Layers Only".
std::string NetPlaneText(const TBoard& Board, const TNet& Net);
// The net's routed length on the signal layers: whole mils and " mils", or whole millimetres
// and " mms" on a metric board.
std::string NetLengthText(const TBoard& Board, const TNet& Net);
// The component's first pad, replaced by any later pad named exactly "1", "A" or "A1" (the
// last such pad wins); nil without pads.
const TPad* FindPinOnePad(const TComp& Component);

}  // namespace trazelle
