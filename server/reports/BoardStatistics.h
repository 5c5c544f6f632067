// Board statistics and list sorting, shared by the reports and the board tools.
//
// The statistics are one module-wide set of counters that every count overwrites: the board's
// objects by kind on a layer set, and over the whole board the drill holes and the objects in
// DRC error. Readers count first and read at once.
//
// The sort orders a board list linked through the primitives' Next and Prev links (the nets,
// the components) by a compare routine set beforehand; the nets go in name order before the
// net status report.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <string_view>

namespace trazelle {

class TBoard;
class TPrimitive;

struct TBoardStatistics {
    Integer ArcCount = 0;
    Integer ComponentCount = 0;
    Integer FillCount = 0;
    Integer PadCount = 0;
    // Texts on the layer set; when it holds both overlays, less each component's designator
    // and comment.
    Integer TextCount = 0;
    Integer TrackCount = 0;
    Integer ViaCount = 0;
    Integer NetCount = 0;
    Integer ConnectionCount = 0;  // unrouted connection lines
    // Over the whole board, whatever the layer set: every via, and every pad whose hole is
    // above 0 and at most 1000 mil.
    Integer HoleCount = 0;
    Integer DRCErrorCount = 0;  // objects of ids 1 to 17 that report a DRC error
    Integer RoutedConnectionCount = 0;  // cleared by every count
};

// The counters of the last count.
TBoardStatistics& BoardStatistics();

void CountBoardObjectsOnLayers(const TBoard& Board, const LayerSet& Layers);
// Layers 1 to 75.
void CountBoardObjects(const TBoard& Board);
// The signal layers, the keep-out layer and the multi-layer.
void CountBoardObjectsOnSignalLayers(const TBoard& Board);

// The mode of a compare routine, first object against second.
enum class TPrimitiveCompareMode : Byte {
    NotLessThan = 0,
    NotGreaterThan = 1,
    GreaterThan = 2,
    LessThan = 3,
    Equal = 4,
};
using TPrimitiveCompare = bool (*)(const TPrimitive* First, const TPrimitive* Second, TPrimitiveCompareMode Mode);

// The module's sort state back to its start: no compare routine.
void ResetPrimitiveSort();
void SetPrimitiveCompare(TPrimitiveCompare Compare);
// Sorts the list that starts at Head with the compare routine set (nothing without one) and
// answers its new first element; the list ends correctly linked both ways, the first
// element's Prev and the last one's Next cleared. The sort is not stable. Lists of fewer than
// 5000 elements are sorted without allocating.
TPrimitive* SortPrimitiveList(TPrimitive* Head);

// Compares the names of two nets byte by byte, upper case before lower case.
bool NetNameCompare(const TPrimitive* First, const TPrimitive* Second, TPrimitiveCompareMode Mode);
// Puts the board's net list in name order; the board keeps the new head.
void SortNetsByName(TBoard& Board);

// The natural order of names: letters without regard to case, ":" to "@", "[" to "`" and "{"
// to "~" before every other character, and digit runs compared as numbers ("R2" before "R10",
// "r1" equal to "R1"). -1, 0 or 1.
Integer NaturalNameCompare(std::string_view First, std::string_view Second);

}  // namespace trazelle
