// The last steps of the polygon pour (relief spokes to the pads of the polygon's net, removal
// of dead copper, hand-over of the kept copper to the polygon; TPolygonPour in
// geometry/PolyPour.h) and the outliner that draws keep-away outlines around the selected
// primitives of each signal layer with the pour's outline-and-cut machinery.
#pragma once

#include "geometry/PolyPour.h"

#include <cstddef>

namespace trazelle {

class TBoard;
class TPrimitive;
class TVia;

// Outlines the selected primitives of one layer: every outline piece survives where it keeps
// the clearance from every selected primitive other than its own source; the kept pieces become
// free primitives of the board.
class TOutliner : public TPolygonPour {
public:
    using TPolygonPour::TPolygonPour;
    void Pour() override;
    // Always a circle around the via, whatever layers it connects.
    void OutlineVia(TVia& Via) override;
    bool RejectTrackPiece(const TTrack&) override { return false; }
    bool RejectArcPiece(const TArc&) override { return false; }
};

// The bytes of a track, which most of a pour's pieces are (of an arc, its first ones): what a
// pass over the pieces asks for of each one.
inline constexpr std::size_t PourPieceBytes = sizeof(TTrack);
static_assert(sizeof(TArc) >= PourPieceBytes);

// Asks for the cache lines of a piece's first PourPieceBytes from its kind on (Whole: from its
// start), for a pass that meets the pieces far from each other in memory.
inline void PrefetchPourPiece(const TPrimitive* P, bool Whole = true) {
    const char* const Bytes = reinterpret_cast<const char*>(P);
    const std::size_t From = Whole ? 0 : static_cast<std::size_t>(reinterpret_cast<const char*>(&P->ObjectId) - Bytes);
    for (std::size_t At = From; At < PourPieceBytes; At += 64) __builtin_prefetch(Bytes + At);
    __builtin_prefetch(Bytes + PourPieceBytes - 1);
}

// Whether two pieces of a pour touch, as the zero-gap overlap test answers (the dead-copper
// flood and the spokes ask it): pairs of tracks whose answer their centre lines' distance
// settles are answered without the test.
bool PourPiecesTouch(const TPrimitive& A, const TPrimitive& B);

// For each signal layer with a selected primitive other than a pad or via: outlines the
// selected primitives of that layer; stops after an aborted run.
void OutlineSelectedPrimitives(TBoard& Board);

}  // namespace trazelle
