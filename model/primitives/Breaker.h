// The primitive breaker: cuts tracks and arcs where their centre lines cross other tracks and
// arcs, so that lines that cross become lines that meet end to end. The plane manager breaks
// the split lines of an internal plane this way before it traces the plane's regions.
//
// The breaker works on containers it does not own. Each piece is a replica of its source
// (links, width, layer and flags included) that is on no board until a caller adds it. With
// KeepIdentity set, every source primitive takes the geometry of its first piece and stands in
// Result in that piece's place, so the object itself (with its links and its place on the
// board) survives and only the further pieces are new; the merged first pieces are freed.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "platform/core/Exception.h"

#include <array>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;
class TTrack;
class TArc;

struct TRealPoint;

// Where the centre lines of tracks and arcs cross comes from the crossing geometry above the
// model (services/geometry/PrimitiveCrossings.h). Without it installed, Execute raises
// EBreakerServicesMissing.

class EBreakerServicesMissing : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// One break point; owned by the array that holds it.
struct TBreakPoint : TContainedObject {
    TBreakPoint(double AX, double AY) : X(AX), Y(AY) {}
    double X;
    double Y;
};

// The break points of the track being cut, sorted along X (ByX) or Y, without repeated keys.
class TBreakPointSortedArray : public TContainer {
public:
    TBreakPointSortedArray();
    ~TBreakPointSortedArray() override;

    // 0 when either is nil; else 1, -1 or 0 as Item's key is greater than, smaller than or
    // equal to Key's.
    Integer Compare(const TContainedObject* Item, const void* Key) override;
    // Adds a point unless one with the same key is stored already.
    void AddPoint(double X, double Y);
    // Frees every point and empties the array.
    void Clear();
    TBreakPoint* Point(Integer Index) { return static_cast<TBreakPoint*>(GetItem(Index)); }

    bool ByX = true;
};

class TPrimBreaker {
public:
    static constexpr Integer MaxCutAngles = 1000;

    TPrimBreaker(TContainer* APrimitives, TContainer* ACutters, TContainer* AResult, bool AKeepIdentity,
                 double AMinLength, double AMinAngle);
    virtual ~TPrimBreaker();
    TPrimBreaker(const TPrimBreaker&) = delete;
    TPrimBreaker& operator=(const TPrimBreaker&) = delete;

    // ---- virtual operations, in slot order ----------------------------------------------------
    // A replica of Source with these angles (validated), added to Result; nil for nil Source.
    virtual TArc* CreateArcPiece(TArc* Source, bool First, double AStartAngle, double AEndAngle);
    // A replica of Source with these end points, added to Result; nil for nil Source.
    virtual TTrack* CreateTrackPiece(Coord X1, Coord Y1, Coord X2, Coord Y2, TTrack* Source, bool First);
    virtual bool AcceptArcPiece(TArc* Source, double AStartAngle, double AEndAngle);
    virtual bool AcceptTrackPiece(Coord X1, Coord Y1, Coord X2, Coord Y2, TTrack* Source);
    virtual void CopyAttributes(TPrimitive* Piece, const TPrimitive* Source);

    // Breaks every primitive against the cutters into Result (emptied first, objects not
    // freed). True when Result holds more objects than Primitives afterwards; false, touching
    // nothing, when a container is missing. Raises EBreakerServicesMissing, touching nothing,
    // when no crossing geometry is installed.
    bool Execute();

    struct TIdentityPair {
        TPrimitive* Source;
        TPrimitive* FirstPiece;
    };

    bool KeepIdentity;
    TContainer* Result;  // not owned
    TContainer* Primitives;  // not owned
    TContainer* Cutters;  // not owned; may be Primitives
    TBreakPointSortedArray BreakPoints;
    std::array<double, MaxCutAngles> CutAngles{};
    Integer AngleCount = 0;
    double MinLength;
    double MinAngle;
    std::vector<TIdentityPair> IdentityPairs;

private:
    void StartCutList(TPrimitive* P);
    void Intersect(TPrimitive* P, TPrimitive* C);
    void FinishCutList(TPrimitive* P);
    void AppendAngle(double Angle);
    void ApplyIdentityPairs();
    void RecordPiece(TPrimitive* Source, TPrimitive* Piece, bool First);
};

// Creates a breaker, answers its Execute and frees it.
bool BreakPrimitives(TContainer* Primitives, TContainer* Cutters, TContainer* Result, bool KeepIdentity,
                     double MinLength, double MinAngle);
// Breaks into a work container; when something was broken, Primitives is emptied (objects
// not freed) and receives the work container's objects in their order.
bool BreakAgainst(TContainer* Primitives, TContainer* Cutters, bool KeepIdentity, double MinLength, double MinAngle);
// Breaks the tracks and arcs of one layer of a board against each other (first against the
// board outline's primitives when AtOutline is set), bracketed in modify events; the new pieces
// join the board and the polygons of their sources. Nothing without a board.
void BreakPrimitivesOnLayer(TBoard* Board, TLayer Layer, bool AtOutline);

}  // namespace trazelle
