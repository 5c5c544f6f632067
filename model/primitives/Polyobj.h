// Polygons: a copper area bounded by a closed outline of straight and arc segments. A polygon
// of type 0 is a pour whose children are the tracks and arcs the pour lays inside the
// outline; a polygon of type 1 is a split plane, one net's region of an internal plane. The
// board outline derives from TPoly.
//
// The outline is kept as TPolySegment records: records 0 to SegmentCount - 1 are the vertices
// (each with the edge that leaves it) and record SegmentCount repeats record 0. At most 500
// segments; every writer of the records goes through SetSegments / SetSegment, which refuse
// counts beyond the array and angles that are not finite.
//
// The pour itself lives in the geometry above the model: it installs itself as the polygon
// pour service (services/geometry/PolygonPourServices.h). Without it, Rebuild leaves a pour
// polygon unpoured, keeps its NeedsRepour mark and records TPourResult::NoPourService in
// LastPourResult.
//
// This unit also gives the split-plane answers that pads and vias ask for
// (TSplitPlaneServices in model/primitives/PadCache.h).
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/groups/Groupobj.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace trazelle {

class TContainer;

// TPolyType.
inline constexpr Byte ptPolygon = 0;
inline constexpr Byte ptSplitPlane = 1;
// "Polygon", "Split Plane"; empty for other values.
std::string_view PolyTypeName(Integer Type);

// THatchStyle.
inline constexpr Byte hs90Degree = 0;
inline constexpr Byte hs45Degree = 1;
inline constexpr Byte hsVertical = 2;
inline constexpr Byte hsHorizontal = 3;
inline constexpr Byte hsNone = 4;
// "90-Degree Hatch" ... "No Hatching" (shown) and "90Degree" ... "None" (stored); empty for
// other values.
std::string_view HatchStyleDisplayName(Integer Style);
std::string_view HatchStyleStoredName(Integer Style);

inline constexpr Integer MaxPolySegments = MaxPolySegmentRecords - 1;  // 500

// An outline that does not fit the records, or an angle or turn that is not finite.
class EPolygonError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// What the last Rebuild did.
enum class TPourResult : Byte {
    None,  // never rebuilt
    Poured,  // the pour ran
    NotPoured,  // a split plane or another type: nothing to pour here
    NoPourService,  // a pour polygon, but no pour is installed: left unpoured
};

// The persistent fields of a polygon (ordered by size; no padding). The records follow the
// block in the state image (records 0 to SegmentCount, each as TPolySegmentState).
struct TPolyFields {
    double Area = 0;
    Coord GridSize = 200000;
    Coord TrackWidth = 80000;
    Coord MinPrimLength = 30000;
    Integer SegmentCount = 0;
    bool NeedsRepour = false;
    Byte PolygonType = ptPolygon;
    bool RemoveDead = false;
    bool UseOctagons = false;
    bool AvoidObstacles = true;
    bool PourOver = false;
    Byte HatchStyle = hs90Degree;
    Byte PolyReserved = 0;
};
static_assert(sizeof(TPolyFields) == sizeof(double) + 4 * sizeof(Coord) + 8,
              "the polygon's state block must have no padding");

// One outline record as the state image keeps it (no padding).
struct TPolySegmentState {
    double StartAngle = 0;
    double EndAngle = 0;
    Coord Vx = 0;
    Coord Vy = 0;
    Coord Cx = 0;
    Coord Cy = 0;
    Integer R = 0;
    Byte Kind = 0;
    Byte Reserved[3] = {};
};
static_assert(sizeof(TPolySegmentState) == 2 * sizeof(double) + 5 * sizeof(Coord) + 4,
              "the record's state must have no padding");

class TPoly : public TGroup, public TPolyFields {
public:
    TPoly();
    ~TPoly() override;

    // ---- overrides, in slot order ----------------------------------------------------------------
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    // The first record's vertex.
    Coord GetX() const override { return Segments[0].Vx; }
    Coord GetY() const override { return Segments[0].Vy; }
    // The group's location only; the outline does not move.
    void SetX(Coord Value) override { X = Value; }
    void SetY(Coord Value) override { Y = Value; }
    bool HitTest(Coord AX, Coord AY) const override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    // Validates only (the net bookkeeping of the primitive is not run).
    void EndModify() override;
    bool Validate() override;
    void Rebuild() override;
    bool GetSnapPoints(TCoordinates& Points) const override;
    void InvalidateNetConnectivity() override;
    void MoveByXY(Coord DX, Coord DY) override;
    void Mirror(Coord Axis, Integer Kind) override;
    // A turn that is not finite raises EPolygonError before anything moves.
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override;
    void GetDescription(std::string& Text) const override;
    void AddPrimitive(TPrimitive* P) override;
    void RemovePrimitive(TPrimitive* P) override;
    // AddPrimitive of each of Pieces in turn (a pour's hand-over of its copper); the child
    // container takes them in one step where the polygon is of this class itself.
    void AddPieces(std::span<TPrimitive* const> Pieces);
    // ---- its own virtual operation ----------------------------------------------------------------
    // False for nil; true when P's reference point lies inside the outline or P touches an
    // outline segment.
    virtual bool ContainsOrTouches(const TPrimitive* P) const;

    // ---- outline ---------------------------------------------------------------------------------
    void ResetOutline();
    // Replaces the outline by Count segments from Records[0 .. Count] (Records[Count] closes
    // it). A count outside 0..500, too few records or an arc angle that is not finite raises
    // EPolygonError and leaves the outline unchanged. Does not validate.
    void SetSegments(std::span<const TPolySegment> Records, Integer Count);
    // Stores one record 0..500, checked as SetSegments checks it.
    void SetSegment(Integer Index, const TPolySegment& Record);
    std::span<const TPolySegment> GetSegments() const { return {Segments.data(), Segments.size()}; }
    bool IsPointInside(Coord PX, Coord PY) const;
    // (999990000, 999990000, 0, 0) without segments.
    void GetOutlineRectangle(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const;
    bool IsLayerAllowed(Integer ALayer) const;
    // A new track from Seg's vertex to NextSeg's vertex, or a new arc from Seg's centre,
    // radius and angles; width TrackWidth, MultiLayer, board and polygon links set; the
    // caller owns it.
    std::unique_ptr<TPrimitive> CreateOutlineTrack(const TPolySegment& Seg, const TPolySegment& NextSeg) const;
    std::unique_ptr<TPrimitive> CreateOutlineArc(const TPolySegment& Seg) const;
    // Adds one outline track or arc per segment to Container; the caller frees them.
    void CreateOutlinePrimitives(TContainer& Container) const;

    // ---- area ------------------------------------------------------------------------------------
    double GetArea() const { return Area; }
    void SetArea(double Value) { Area = Value; }

    // ---- pour bookkeeping ------------------------------------------------------------------------
    void MarkNeedsRepour() { NeedsRepour = true; }
    void ClearNeedsRepour() { NeedsRepour = false; }
    bool GetNeedsRepour() const { return NeedsRepour; }
    bool IsRepouring() const { return Repouring; }
    void RepourIfNeeded() {
        if (NeedsRepour) Rebuild();
    }

    // ---- pieces read at an open, not yet the board's ------------------------------------------
    // While a TDeferredPourPieces lives for its board, a reader may hand the polygon its read
    // pieces instead of adding them to the board: each stays the polygon's child and its
    // net's member as read, but is on no board list, in no area index, and no robot hears of
    // it. The repour that follows the open frees them (TakeDeferredPieces); any other outcome
    // joins them to the board where the read would have put them (JoinDeferredPieces).
    // Before: the object the piece follows in its board list in file order (the list's head
    // when the piece was read), nil for the list's first.
    void DeferReadPiece(TPrimitive* Piece, TPrimitive* Before);
    bool HasDeferredPieces() const { return !DeferredPieces.empty(); }
    // Joins the deferred pieces to the board, in read order, each after the object it
    // followed in its list: the board's lists in file order, as the resume of the open leaves
    // them. Nothing without deferred pieces.
    void JoinDeferredPieces();
    // Takes the deferred pieces out of the polygon's child container (the pour will free them
    // and the repour's walks need not meet them); JoinDeferredPieces puts them back.
    void SetDeferredPiecesAside();
    // Takes the deferred pieces away: out of the polygon and their nets (the polygon's net in
    // one bulk removal), freed. For the pour.
    void FreeDeferredPieces();

    TPolySegmentArray Segments{};
    // Guards Rebuild against re-entry; not part of the state.
    bool Repouring = false;
    TPourResult LastPourResult = TPourResult::None;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TPoly>(); }

private:
    struct TDeferredPiece {
        TPrimitive* Piece;
        TPrimitive* Before;
    };
    // In read order; owned by the polygon while they are listed.
    std::vector<TDeferredPiece> DeferredPieces;
    bool DeferredAside = false;
};

// Lets the readers of an open keep the pour pieces of Board's polygons off the board until the
// repour at the resume of events (TPoly::DeferReadPiece): for the document's open, whose resume
// repours every pour polygon. Active only on a board without tracks and arcs, while events are
// suspended and the polygon robot is enabled (PourPiecesMayWait says so). Finish (or the end)
// joins to the board every piece still waiting.
class TDeferredPourPieces {
public:
    explicit TDeferredPourPieces(TBoard& Board);
    ~TDeferredPourPieces();
    TDeferredPourPieces(const TDeferredPourPieces&) = delete;
    TDeferredPourPieces& operator=(const TDeferredPourPieces&) = delete;
    void Finish();

private:
    TBoard* Board = nullptr;
};

// Whether a reader may keep Board's pour pieces waiting now.
bool PourPiecesMayWait(const TBoard& Board);
// Off: no TDeferredPourPieces made from then on lets pieces wait (every read piece joins the
// board as read), for comparing an open both ways. On at the start.
void AllowWaitingPourPieces(bool Allowed);
// Joins every waiting piece to its board (of Board's polygons; of every board for nil).
void JoinWaitingPourPieces(const TBoard* Board = nullptr);
// Joins the waiting pieces of Board's polygons, other than Q, that Q's pour could meet (on its
// layer, or on any layer for a polygon or piece on the multi-layer).
void JoinWaitingPourPiecesNear(const TPoly& Q);

// Sort orders by area: 0 when either is nil or both are the same object; -1 when A's area is
// the larger, 1 when it is the smaller, 0 when equal.
Integer CompareByArea(const TPoly* A, const TPoly* B);
Integer CompareByAreaReversed(const TPoly* A, const TPoly* B);

// Clears Points and, for a polygon, fills it with the outline as points, arcs stepped by
// StepAngle degrees.
void PolygonToPoints(const TPoly* Poly, TPointArray& Points, double StepAngle);

// True when the segment (X1, Y1)-(X2, Y2) meets one of the first Count outline segments.
// A count beyond the records raises EPolySegmentError.
bool SegmentCrossesOutline(std::span<const TPolySegment> Segments, Integer Count, Coord X1, Coord Y1, Coord X2,
                           Coord Y2);

}  // namespace trazelle
