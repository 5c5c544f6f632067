// Edge-to-edge clearance between two copper primitives (arcs, pads, vias, tracks, texts and
// fills): the distance between their outlines with their widths taken into account, 0 when
// they touch or overlap, NoDistance when they lie on layers that cannot face each other or
// when the pair of kinds has no distance routine.
//
// The routine is chosen from a table by the object ids of both primitives; a text counts as a
// fill and is measured by its rectangle and rotation. A pad is measured layer by layer through
// a substitute: a via for a round pad, a track for an oblong, a fill for a rectangle and six
// fills for an octagon. The substitutes are module-wide scratch objects reused on every call,
// so these routines are not re-entrant across threads (all callers run on the user-interface
// thread).
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace trazelle {

class TPad;

// A distance routine of the table: (first primitive, second primitive) -> distance.
using TDistanceFunction = Integer (*)(const TPrimitive* P1, const TPrimitive* P2);

// The clearance between two primitives; 0 when they touch, NoDistance when there is none
// (and for clearances beyond it). Nil primitives give NoDistance.
Integer PrimitiveDistance(const TPrimitive* P1, const TPrimitive* P2);

// The lesser of PrimitiveDistance(P1, P2) and Limit, for callers that only ask whether the two
// come below Limit: a pad's substitutes that cannot come below it are not measured.
Integer PrimitiveDistanceBelow(const TPrimitive* P1, const TPrimitive* P2, Integer Limit);

// The kinds the table measures: arcs, pads, vias, tracks, texts and fills.
constexpr bool MeasuredByPairDistance(TObjectId Id) { return Id >= eArcObject && Id <= eFillObject; }

// The clearance test at Gap by these distances: a Gap above 20 is first reduced by 20, and the
// two come within it when their distance, measured up to one past the reduced gap (at least
// 1), comes to it or to 0.
constexpr Coord ReducedClearanceGap(Coord Gap) { return Gap > 20 ? Gap - 20 : Gap; }
constexpr Integer ClearanceTestLimit(Coord Gap) { return std::max<Coord>(ReducedClearanceGap(Gap), 0) + 1; }
constexpr bool WithinClearanceGap(Integer D, Coord Gap) { return D <= ReducedClearanceGap(Gap) || D <= 0; }
// That test of two primitives of the measured kinds, each validated first (the board's own
// objects, handed in as const by the callers that only look; a track's ends may swap).
bool PrimitivesWithinGap(const TPrimitive& A, const TPrimitive& B, Coord Gap);

// What a TPadsStandFixed keeps of a track's pair with a pad (see there), copied for a caller that
// measures one pad again and again against tracks of one board and layer: it keeps this beside
// the pad, where it reads it with the pad's other facts, and the table need not be looked up.
// A copy serves only in the standing of the pads it was made in and for its pad, board and
// layer; otherwise the pair's place is found again and copied over it.
struct TKeptPadPlace {
    std::uint64_t Standing = 0;  // the pads' standing fixed it was copied in (0: none)
    const TPad* Pad = nullptr;
    const TBoard* Board = nullptr;
    Integer Layer = -1;
    std::uint32_t Place = 0;
    std::uint8_t State = 0;
    bool Share = false, Touch = false;
};
// PrimitivesWithinGap(A, B, Gap), a track's pair with a pad read from Kept (and kept there).
bool PrimitivesWithinGap(const TPrimitive& A, const TPrimitive& B, Coord Gap, TKeptPadPlace& Kept);

// Whether the two can face each other by layer: for vias through the layers they connect;
// otherwise when either lies on KeepOutLayer or MultiLayer, or both on the same layer.
bool PrimitivesShareLayer(const TPrimitive* P1, const TPrimitive* P2);

// The layer rule for two primitives on single layers: equal layers; KeepOutLayer or MultiLayer
// against a signal layer; or both on KeepOutLayer or MultiLayer.
bool LayersCanTouch(const TPrimitive* P1, const TPrimitive* P2);

// The table entry for two object ids (texts read as fills); nil for a pair without a routine
// and for ids outside 1 to 17.
TDistanceFunction GetDistanceFunction(TObjectId Id1, TObjectId Id2);

// The routines of the table. Each accepts its pair in either order and answers NoDistance
// when the primitives are not of the kinds it measures.
Integer ArcArcDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer ArcViaDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer ArcTrackDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer ArcFillDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer ViaViaDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer ViaTrackDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer ViaFillDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer TrackTrackDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer TrackFillDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer FillFillDistance(const TPrimitive* P1, const TPrimitive* P2);
// A pad against an arc, via, track, text or fill (two pads go to PadPadDistance).
Integer PadDistance(const TPrimitive* P1, const TPrimitive* P2);
Integer PadPadDistance(const TPrimitive* P1, const TPrimitive* P2);

// The six fills that together make an octagonal pad on one layer: two rectangles forming a
// cross and four squares standing on a corner over the chamfers.
using TOctagonFills = std::array<TFill, 6>;

// Sets up Track, Via or Fill as the pad on Layer and answers it: a via for a round pad of equal
// sizes, a track for an oblong, a fill for a rectangle (octagons and terminators count as
// round); nil for any other shape. The chosen object gets Layer and the pad's board.
const TPrimitive* PadAsPrimitive(TTrack& Track, TVia& Via, TFill& Fill, Integer Layer, const TPad& Pad);

// When the pad is octagonal on Layer, sets up the six fills (on Layer, in the pad's board) and
// answers true; otherwise leaves them alone and answers false.
bool OctagonalPadAsFills(const TPad& Pad, Integer Layer, TOctagonFills& Fills);

// While one lives, PadDistance keeps what it makes to stand for each pad on each layer (its
// substitutes) until the last one ends, every pad in a place of its own: a pour measures its
// pieces against the same pads line after line, more pads than the few kept otherwise. They
// are still keyed by the fields they are made from, so a pad edited meanwhile is measured as it
// is. Scopes may nest; the substitutes go when the outermost ends.
class TPadSubstitutesKept {
public:
    TPadSubstitutesKept();
    ~TPadSubstitutesKept();
    TPadSubstitutesKept(const TPadSubstitutesKept&) = delete;
    TPadSubstitutesKept& operator=(const TPadSubstitutesKept&) = delete;
};

// While one lives inside a TPadSubstitutesKept, its maker promises that no pad is edited, made
// or freed and no board's layer stack changes (a pour's cut, which makes and frees only its own
// tracks and arcs): PadDistance then keeps, for each pad, signal layer and board a track on that
// layer is measured on, what the track meets of the pad there (nothing, or the pad's kept
// substitute and how it relates by layer), and reads it without asking the pad's fields again.
// The answers are those PadDistance gives outside it. Pads, when given, is about how many pads
// are measured (it sizes the table). Scopes may nest; what is kept goes when the outermost ends.
class TPadsStandFixed {
public:
    explicit TPadsStandFixed(std::size_t Pads = 0);
    ~TPadsStandFixed();
    TPadsStandFixed(const TPadsStandFixed&) = delete;
    TPadsStandFixed& operator=(const TPadsStandFixed&) = delete;
};

inline void SwapPrimitives(const TPrimitive*& P1, const TPrimitive*& P2) {
    const TPrimitive* T = P1;
    P1 = P2;
    P2 = T;
}

}  // namespace trazelle
