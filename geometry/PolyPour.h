// The polygon pour: fills a pour polygon with copper made of ordinary tracks and arcs of the
// polygon's track width. It draws the polygon's own outline and an outline around every
// obstacle of another net at the clearance the rules ask for, cuts all these outlines against
// each other and keeps the pieces that lie inside the polygon and keep their clearance, lays
// hatching lines across the area and cuts them the same way, joins the pads of the polygon's
// net by relief spokes, removes copper that reaches no object of its net and makes the kept
// pieces the polygon's children (the last three steps are in geometry/PourConnect.cpp).
//
// Every raw outline piece carries the 32-bit number of the obstacle it was drawn around in its
// SubPolyIndex (0 for the polygon's own outline and for hatching), so that pieces of one
// obstacle never cut each other and a piece is never checked against its own source, however
// many obstacles the board has; the 16-bit Tag of the obstacles only mirrors that number.
//
// InstallPolygonPourUnit installs the pour as the runner of TPoly::Rebuild.
#pragma once

#include "geometry/PairDistance.h"
#include "geometry/PourLineInside.h"
#include "geometry/PourObstacleGrid.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Exception.h"
#include "services/rules/RuleChoice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

namespace trazelle {

class TPoly;
class TPad;
class TVia;
class TPrimitive;
class TPrimitiveOutliner;

// A pour asked for while another pour is running (a nested command from a dispatched message).
class EPourError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// The cut points of one track, sorted by X (ByX) or by Y; a point whose key equals that of a
// point added before is discarded. Each point keeps the obstacle number of the piece that cut
// there (0 for none). The points are taken as they come and put in order once, when they are
// first read (a line gathers dozens in no order: one sort costs less than an insertion each).
class TPourBreakPoints {
public:
    void Clear() {
        Points.clear();
        Keys.clear();
        Kept.clear();
        Ordered = true;
    }
    void Add(double X, double Y, Integer Source = 0) {
        Keys.push_back({ByX ? X : Y, static_cast<std::uint32_t>(Keys.size())});
        Points.push_back({TRealPoint{X, Y}, Source});
        Ordered = false;
    }
    Integer Count() const {
        Order();
        return static_cast<Integer>(Kept.size());
    }
    const TRealPoint& operator[](Integer I) const {
        Order();
        return Kept[static_cast<std::size_t>(I)].Point;
    }
    Integer SourceAt(Integer I) const {
        Order();
        return Kept[static_cast<std::size_t>(I)].Source;
    }
    struct TEntry {
        TRealPoint Point;
        Integer Source;
    };
    // The kept points in order, each with its obstacle number.
    std::span<const TEntry> InOrder() const {
        Order();
        return Kept;
    }
    bool ByX = true;

private:
    // A point's key and its place among the points added (the earlier of two equal keys stays).
    struct TKey {
        double Key;
        std::uint32_t Added;
    };
    // Kept: the points by key, the first added of each key alone.
    void Order() const {
        if (!Ordered) Sort();
    }
    void Sort() const;
    std::vector<TEntry> Points;  // as added
    mutable std::vector<TKey> Keys;  // as added, then by key
    mutable std::vector<TEntry> Kept;
    mutable bool Ordered = true;
};

// A cut angle of one arc with the obstacle number of the piece that cut there (0 for none).
struct TPourCutAngle {
    double Angle;
    Integer Source;
};

inline constexpr Integer MaxCutAngles = 1000;
inline constexpr Coord DefaultPourClearance = 100000;  // 10 mil
// How far beyond the largest gap an obstacle's bounding rectangle may lie from a piece's and
// still be measured against it: well above the few units the distance routines may answer
// below the real distance (and the half unit a track's rectangle leaves off an odd width).
inline constexpr Coord ClashRectangleMargin = 256;
// The abort poll looks at the message queue on every this many calls.
inline constexpr Integer PourPollInterval = 50;
// The pieces handed to the board per batch add.
inline constexpr std::size_t HandOverRun = 256;

class TPolygonPour {
public:
    explicit TPolygonPour(TPoly& APoly);
    // Empties the containers; frees what the pour still owns (raw pieces, unhanded copper).
    virtual ~TPolygonPour();
    TPolygonPour(const TPolygonPour&) = delete;
    TPolygonPour& operator=(const TPolygonPour&) = delete;

    // ---- virtual operations, in slot order ----
    virtual void Pour();
    virtual void OutlineVia(TVia& Via);
    // A new outline track of width 10 with the current obstacle number; nil when its ends
    // coincide.
    virtual TTrack* AddOutlineTrack(TContainer& Container, Coord X1, Coord Y1, Coord X2, Coord Y2);
    // A new outline arc of width 10 in OutlinePieces; nil for a sweep under 0.001 degree.
    virtual TArc* AddOutlineArc(Coord XCenter, Coord YCenter, Coord Radius, double StartAngle, double EndAngle);
    virtual bool RejectTrackPiece(const TTrack& Track);
    virtual bool RejectArcPiece(const TArc& Arc);
    // Whether A and B come closer than the clearance the rules ask between them.
    virtual bool Clashes(const TPrimitive& A, const TPrimitive& B);

    void AddOutlineArcSplit(Coord XCenter, Coord YCenter, Coord Radius, double StartAngle, double EndAngle);
    // The clearance the rules ask around a primitive for this polygon's copper.
    Coord GetClearance(const TPrimitive& Primitive);

    // ---- the steps ----
    // The pour's copper from the outlines to the spokes, before the dead copper goes.
    void CutAndConnect();
    void OutlineOwnPolygon();
    void CollectObstacles();
    void OutlineObstacles();
    void ExtendObstacles();
    void CutPieces(TContainer& Container);
    void LayHatching();
    void PollAbort();
    // Pour connections, dead copper and hand-over (geometry/PourConnect.cpp).
    void ConnectToPads();
    void TrySpoke(const TPad& Pad, Coord Width, Coord X1, Coord Y1, Coord X2, Coord Y2);
    void RemoveDeadCopper();
    void HandOver();
    // The polygon's children join the board in child order, HandOverRun at a time.
    void AttachPieces();

    // The pad's polygon connect style values (the rule's or the defaults).
    static TPolygonConnectRuleValues PolygonConnectValues(const TPrimitive& P);

    Word CurrentTag = 0;
    Integer CurrentSource = 0;  // the 32-bit obstacle number the tag mirrors
    TPoly* Poly;
    TContainer OutlinePieces{skSTree};
    TContainer HatchLines{skLinkedList};
    TContainer Obstacles{skSTree};
    TContainer SameNetObjects{skLinkedList};
    // The kept copper in the order it was made (an array: no node per piece).
    TContainer Result{skArray};
    std::vector<TPourCutAngle> CutAngles;
    // The pieces of one obstacle's outline on their way to OutlinePieces.
    TContainer OutlinerPieces{skArray};
    TPourBreakPoints BreakPoints;
    Coord MaxClearance = DefaultPourClearance;
    std::unique_ptr<TArc> TemplateArc;
    std::unique_ptr<TTrack> TemplateTrack;
    Integer RegionCounter = 0;
    bool Aborted = false;
    Integer PollCounter = 0;
    // OutlinePieces holds pieces of Result (the kept outline copper), not raw pieces.
    bool OutlineHoldsResult = false;
    // Set while the outlines are cut: the kept pieces keep their obstacle numbers.
    bool KeepCutSources = false;

protected:
    // Per obstacle (a place chosen by its address, a later one taking it over): when the gaps
    // follow from nets alone, the gap looked up under the plan Plan for a first primitive of
    // the net Net; and whether its last gap looked up was MaxClearance (only the order of
    // Clashes' two steps follows it). 1 << 12 places at first; the first clash test of a piece
    // makes it about two places per obstacle (at most 1 << 20), the obstacles collected by then.
    // A numbered obstacle keeps one of its own as well, beside its place (see ClashesWithHint).
    struct TGapHint {
        const TPrimitive* Object = nullptr;
        std::uint64_t Plan = 0;
        const TNet* Net = nullptr;
        Coord Gap = 0;
        bool Largest = false;
    };
    // A numbered obstacle with its coarse box as the obstacle tree holds it (its outline
    // leaves its extent as it was), and what the clash tests keep of the pour's pieces against
    // it: the gap hint, and a pad's place for the pieces' pair distances. They lie in two cache
    // lines found by the number alone, read at once.
    struct alignas(64) TNumberedObstacle {
        const TPrimitive* Object = nullptr;
        CoarseBox Box;
        Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // its bounding rectangle
        mutable TGapHint Hint;
        mutable TKeptPadPlace PadPlace;
    };
    // The obstacle of a 32-bit number (nil for 0 and for numbers not given).
    const TNumberedObstacle* NumberedObstacle(Integer Source) const;
    // Whether the obstacle's number is Source (not 0).
    bool HasSource(const TPrimitive& Obstacle, Integer Source) const;
    // Whether a considered candidate of the board is a candidate at all.
    bool IsPourCandidate(const TPrimitive& P) const;
    bool IsRelevant(TPrimitive& P);
    bool OnPolygonNet(const TPrimitive& P) const;
    void SearchArea(Coord X1, Coord Y1, Coord X2, Coord Y2, std::vector<TPrimitive*>& Found) const;
    // Draws the outline of an obstacle through the outliner of its kind into OutlinePieces.
    void OutlineObstacle(TPrimitive& Obstacle);
    void TakeOutlinerPieces(TContainer& Pieces, TPrimitive* Source);
    void ConfigureOutliner(TPrimitiveOutliner& O) const;
    // A piece of Q between two cut points; Cut1 and Cut2 are the numbers of the obstacles whose
    // outlines cut there (0 for none).
    void EmitTrack(const TTrack& Q, const TRealPoint& A, const TRealPoint& B, Integer Cut1, Integer Cut2);
    void EmitArc(const TArc& Q, double StartAngle, double EndAngle, Integer Cut1, Integer Cut2);
    // Whether an obstacle near the piece (other than Skip's source) clashes with it. The
    // obstacles of the numbers Likely1 and Likely2 are tested first, when they are among
    // those near: a piece cut off by an obstacle's outline usually lies in its clearance.
    bool ClashesWithObstacle(const TPrimitive& Piece, Integer SkipSource, const TPrimitive* SkipObject,
                             bool OtherNetsOnly, Integer Likely1 = 0, Integer Likely2 = 0);
    // Result's pieces in its order, as its iterator walks them (read from the array in place).
    std::vector<TPrimitive*> ResultPieces() const;
    // A copy of the template joins Result; it keeps Source (the number of the obstacle whose
    // outline it came from) while KeepCutSources is set, else 0.
    void AddToResult(const TPrimitive& Template, Integer Source = 0);

    // Result's pieces in the order the dead copper's search gave them, for the hand-over (set
    // when HandOverInOrder is).
    std::vector<TPrimitive*> HandOverOrder;
    // The flood that reached each piece of HandOverOrder (0: dead copper), marked at the hand-over.
    std::vector<Integer> HandOverRegions;
    bool HandOverInOrder = false;
    // The obstacles by number (index 0 unused).
    std::vector<TNumberedObstacle> SourceObstacles;
    // Obstacles filed for the clash tests of the cut and the spokes (made as a cut starts; the
    // obstacles do not change from then on).
    TPourObstacleGrid ObstacleGrid;
    std::unordered_set<const TPrimitive*> ObstacleSet;

private:
    // What Clashes reads of a pair's first primitive: the number of the rules' plan while the
    // clearance gaps follow from nets alone (0 otherwise) with the primitive's effective net,
    // and whether the overlap service measures by the pair distances.
    struct TPairSide {
        std::uint64_t Plan = 0;
        const TNet* Net = nullptr;
        bool ByPairDistance = false;
    };
    TPairSide SideOf(const TPrimitive& A) const;
    // The piece ClashesWithObstacle is testing (nil when none) and, once its first pair asks,
    // its side: the piece does not change while it is tested.
    const TPrimitive* SidePiece = nullptr;
    bool SideKnown = false;
    TPairSide PieceSide;
    // The side of each template piece (track, arc) as found in a pour between two polls for an
    // abort (the poll's count when found): until the next poll nothing but the pour's own steps
    // runs, which edit no rule, net or class, and the templates keep their net, polygon and
    // board, so the side stands for every piece made from the template meanwhile.
    struct TKeptSide {
        Integer Polls = -1;
        TPairSide Side;
    };
    TKeptSide KeptSides[2];
    TPairSide PieceSideOf(const TPrimitive& Piece);
    // The overlap test at Gap, by the pair distances when the side says they answer it.
    static bool Overlaps(const TPrimitive& A, const TPrimitive& B, Coord Gap, const TPairSide& Side,
                         TKeptPadPlace* Kept = nullptr);
    int GapHintBits = 12;
    bool GapHintsSized = false;
    // Whether this pour's Clashes is the one of this class (set with the table's size): its
    // clash tests then call it without the dispatch.
    bool OwnClashes = false;
    std::vector<TGapHint> GapHints;
    TGapHint& GapHintOf(const TPrimitive& Object);
    // Clashes with the gap hint of B given (any hint place answers alike: it keeps a gap looked
    // up, checked before it is used, and the order of two steps of one answer).
    // With Kept, a track's pair distances with the pad B read its place from there.
    bool ClashesWithHint(const TPrimitive& A, const TPrimitive& B, TGapHint& Hint, TKeptPadPlace* Kept = nullptr);
    // The inside test of the polygon's outline for the midpoints of the pieces of the line along
    // an axis being cut (prepared by CutPieces for each such line, cleared after it).
    TPolyLineInside LineInside;
};

// The pour of one polygon, as TPoly::Rebuild runs it. A pour started while another runs raises
// EPourError.
void RunPolygonPour(TPoly& Polygon);
// A 64-bit fingerprint (FNV-1a) of the polygon's pieces in child order: kind, ends or centre,
// radius and angles, width. Equal pours give equal fingerprints.
std::uint64_t PourPiecesFingerprint(const TPoly& Polygon);
// Installs RunPolygonPour as the polygon pour service.
void InstallPolygonPourUnit();

}  // namespace trazelle
