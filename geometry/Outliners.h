// Primitive outliners: the outline of one copper primitive (track, arc, pad, via, text, fill)
// grown by an expansion, drawn as a chain of thin tracks and arcs with straight sides and
// round (or, in octagon style, chamfered) ends. The outline map filler cuts the outlines of
// all primitives that divide an area against each other; the polygon pour draws the same
// shapes around its obstacles at the clearance distance. An outline cluster holds the pieces
// of one outline and answers whether a point or a piece lies inside it.
//
// Pieces are new tracks and arcs of width 10, never added to a board by the outliner; each
// carries the layer, polygon and board of the outlined primitive and the outliner's tag. Arc
// pieces never span 0 degrees: an arc running through 0 is drawn as two pieces.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "platform/core/Exception.h"

#include <memory>

namespace trazelle {

class TPrimitive;
class TTrack;
class TArc;
class TPad;
class TVia;

// An outline that cannot be drawn: angles that are not finite numbers.
class EOutlineError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr Coord OutlinePieceWidth = 10;
// Pieces whose ends lie closer than this on both axes chain into one outline.
inline constexpr Coord OutlineChainTolerance = 20;

// The module-wide tag counter: answers 1, 2, ..., 65535, 1, 2, ...; never 0.
Word NextOutlineTag();

// Round ends (what the outliners draw) or chamfered ones (the pour's octagon style).
enum class TOutlineStyle : Byte { Round, Octagon };

// ---------------------------------------------------------------------------------------------

class TPrimitiveOutliner {
public:
    // Stores the primitive (not owned) and takes the next outline tag.
    explicit TPrimitiveOutliner(TPrimitive* APrimitive);
    virtual ~TPrimitiveOutliner() = default;
    TPrimitiveOutliner(const TPrimitiveOutliner&) = delete;
    TPrimitiveOutliner& operator=(const TPrimitiveOutliner&) = delete;

    // ---- virtual operations, in slot order ----
    // Appends the outline of Primitive grown by Expansion to Pieces (which then holds them;
    // containers do not own, so whoever frees Pieces' objects frees them). Layer matters to
    // pads and vias only. The base draws nothing.
    virtual void Outline(Coord Expansion, Integer Layer, TContainer& Pieces);
    // Tag, layer, polygon and board of the outlined primitive; width 10 for a track or arc.
    virtual void InitPiece(TPrimitive& Piece);

    // A new straight piece, or nil when its ends coincide.
    TTrack* AddOutlineTrack(TContainer& Pieces, Coord X1, Coord Y1, Coord X2, Coord Y2);
    // A new arc piece (validated, so its end points are set), or nil when it sweeps less than
    // 0.001 degree or its radius is not positive. Angles that are not finite raise
    // EOutlineError.
    TArc* AddOutlineArc(TContainer& Pieces, Coord XCenter, Coord YCenter, Coord Radius, double StartAngle,
                        double EndAngle);
    // Counter-clockwise from StartAngle to EndAngle: one piece when EndAngle > StartAngle,
    // none when they are equal, two (StartAngle to 360 and 0 to EndAngle) when EndAngle is
    // smaller. Angles are first taken into [0, 360].
    void AddOutlineArcSplit(TContainer& Pieces, Coord XCenter, Coord YCenter, Coord Radius, double StartAngle,
                            double EndAngle);

    // ---- the shapes, shared by the outliners and the pour ----
    // A segment of half width A (the ends ordered first as a validated track orders them).
    void OutlineSegment(TContainer& Pieces, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord A);
    // A pad on a layer (Layer chooses size and shape).
    void OutlinePad(TContainer& Pieces, const TPad& Pad, Coord Expansion, Integer Layer);

    TPrimitive* Primitive;
    Word Tag;
    // The outliners draw round ends; the pour sets the octagon style and the exact offsets.
    TOutlineStyle Style = TOutlineStyle::Round;
    // Slanted tracks: the side offset from a double-precision scale instead of a
    // single-precision one.
    bool ExactOffsets = false;

private:
    void OutlineBox(TContainer& Pieces, Coord X, Coord Y, Coord HX, Coord HY);
    void OutlineOctagon(TContainer& Pieces, Coord X, Coord Y, Coord HX, Coord HY);
    void OutlineStadium(TContainer& Pieces, Coord X, Coord Y, Coord HX, Coord HY);
    void OutlineOctagonHull(TContainer& Pieces, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord A);
};

class TTrackOutliner : public TPrimitiveOutliner {
public:
    using TPrimitiveOutliner::TPrimitiveOutliner;
    // Validates the track first (its ends are put in order).
    void Outline(Coord Expansion, Integer Layer, TContainer& Pieces) override;
};

class TArcOutliner : public TPrimitiveOutliner {
public:
    using TPrimitiveOutliner::TPrimitiveOutliner;
    // Outer and inner arc and, unless it is a whole circle, the two end caps. An arc whose
    // half width plus expansion reaches its radius has no inner arc.
    void Outline(Coord Expansion, Integer Layer, TContainer& Pieces) override;
};

class TPadOutliner : public TPrimitiveOutliner {
public:
    using TPrimitiveOutliner::TPrimitiveOutliner;
    void Outline(Coord Expansion, Integer Layer, TContainer& Pieces) override;
};

class TViaOutliner : public TPrimitiveOutliner {
public:
    using TPrimitiveOutliner::TPrimitiveOutliner;
    // Nothing unless the via connects to the layer.
    void Outline(Coord Expansion, Integer Layer, TContainer& Pieces) override;
};

class TRectangularPrimitiveOutliner : public TPrimitiveOutliner {
public:
    using TPrimitiveOutliner::TPrimitiveOutliner;
    // The primitive's rotated rectangle grown by the expansion on every side.
    void Outline(Coord Expansion, Integer Layer, TContainer& Pieces) override;
};

class TTextOutliner : public TRectangularPrimitiveOutliner {
public:
    using TRectangularPrimitiveOutliner::TRectangularPrimitiveOutliner;
};

class TFillOutliner : public TRectangularPrimitiveOutliner {
public:
    using TRectangularPrimitiveOutliner::TRectangularPrimitiveOutliner;
};

// The outliner for the primitive's kind (arc, pad, via, track, text, fill); nil for others.
std::unique_ptr<TPrimitiveOutliner> CreateOutlinerFor(TPrimitive* Primitive);

// ---------------------------------------------------------------------------------------------

// The pieces of one outline, chained into a polygon outline on first use.
class TOutlineCluster : public TContainedObject {
public:
    explicit TOutlineCluster(TPrimitive* ASource = nullptr);
    ~TOutlineCluster() override;  // frees the pieces

    // The extent of the pieces (prepared first).
    void GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override;

    // Computes the extent and chains the pieces, once: pieces added afterwards are not seen.
    void Prepare() const;
    // A vertex of the chained outline is the rounded point.
    bool IsOutlineVertex(double X, double Y) const;
    // Some piece passes through the point (within the 100-unit tolerance).
    bool PointOnOutline(double X, double Y) const;
    // The piece's ends and middle point all lie on the outline.
    bool PieceOnOutline(TPrimitive* Piece) const;
    // Inside the extent, not an outline vertex, and inside the chained outline.
    bool ContainsPoint(double X, double Y) const;
    // The cluster is one piece that the given piece crosses (touching it only at one of the
    // given piece's ends counts).
    bool CrossesSinglePiece(TPrimitive* Piece) const;
    // The piece lies inside the outline, neither on it nor crossing it.
    bool ContainsPiece(TPrimitive* Piece) const;

    mutable bool Prepared = false;
    mutable Coord X1 = 999990000;
    mutable Coord Y1 = 999990000;
    mutable Coord X2 = -999990000;
    mutable Coord Y2 = -999990000;
    mutable TPolyOutline Outline;
    TPrimitive* Source;  // not owned
    Coord Expansion = 0;
    TContainer Pieces{skArray};  // owned pieces

private:
    void ChainPieces() const;
    // When the pieces are arcs that make up whole circles: whether the point lies inside an
    // odd number of them. False, with Inside untouched, for any other outline.
    bool CirclesContain(double X, double Y, bool& Inside) const;
};

}  // namespace trazelle
