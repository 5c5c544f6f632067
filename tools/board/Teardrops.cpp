/*
 * Adds teardrops, small fans of tracks or arcs, where tracks meet pads and vias, or removes them,
 * and reports the outcome. RunTearDropProcess takes the options from the command or the dialog,
 * and RunTearDrops makes one TTearDroper for the run. For each track touching a pad or via,
 * AddForTrack loads the shape and the track's ends into the object's fields, a style method builds
 * candidates from them, and Commit judges the candidates and places them. Those fields are
 * overwritten for each track, so they must be filled in that order. Temp flags on the pads and
 * vias carry the outcome to the final counts.
 */
#include "tools/board/Teardrops.h"

#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/PrimShape.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/IniFile.h"
#include "platform/core/Text.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleChoice.h"
#include "rules/ViolationReport.h"
#include "services/dialogs/DialogServices.h"
#include "services/server/MessageListServices.h"
#include "services/server/ProgressServices.h"
#include "tools/BoardToolCommands.h"
#include "tools/ToolFiles.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace trazelle {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Limits the whole fan in the track style, and the arcs on each side in the arc style.
constexpr Integer MaxFanTracks = 10;
constexpr const char* Section = "TearDropOptions";

struct P2 {
    double X = 0, Y = 0;
};
double Dist(P2 A, P2 B) { return std::hypot(A.X - B.X, A.Y - B.Y); }
Coord Round(double V) { return RoundToInt(V); }
// Compares after rounding, because computed points are doubles while board coordinates are whole
// units.
bool SamePoint(P2 A, P2 B) { return Round(A.X) == Round(B.X) && Round(A.Y) == Round(B.Y); }

// A point touches a primitive: it lies in its box grown by 100 units and one of its outline
// shapes meets the 2 by 2 square about it.
bool PointTouches(const TPrimitive& P, P2 Pt) {
    if (!P.Board) return false;
    Coord X1, Y1, X2, Y2;
    P.GetBoundingRect(X1, Y1, X2, Y2);
    if (Pt.X < X1 - 100.0 || Pt.X > X2 + 100.0 || Pt.Y < Y1 - 100.0 || Pt.Y > Y2 + 100.0) return false;
    TPrimShapeList Shapes;
    P.GetOutlineShapes(Shapes);
    for (const TPrimShape& S : Shapes)
        if (ShapeHitsPoint(S, Pt.X, Pt.Y)) return true;
    return false;
}

// The auxiliary line through P for the segment: two points on it.
void AuxiliaryLine(P2 P, double X1, double Y1, double X2, double Y2, P2& A, P2& B) {
    A = P;
    if (X2 - X1 > 100 && Y2 - Y1 > 100) {
        const double Slope = -(Y2 - Y1) / (X2 - X1);
        B = {P.X + 1000, P.Y + 1000 * Slope};
    } else if (Y2 - Y1 >= 100) {
        B = {P.X + 1000, P.Y};
    } else {
        B = {P.X, P.Y + 1000};
    }
}

// Out keeps its old value when there is no intersection; the callers then use the pad's centre
// instead.
bool LineIntersection(P2 A1, P2 A2, P2 B1, P2 B2, P2& Out) {
    TRealPoint R;
    if (!SegmentIntersection(A1.X, A1.Y, A2.X, A2.Y, B1.X, B1.Y, B2.X, B2.Y, false, R)) return false;
    Out = {R.X, R.Y};
    return true;
}

// Only the word True, in any case, counts: "1" or "yes" reads as false.
bool TrueValue(const std::string& V) { return platform::SameText(platform::Trim(V), "True"); }

// Holds one run's options, counts and scratch geometry. The board is kept by reference and must
// outlive the object. Execute does not reset Result, so each run needs a new object.
class TTearDroper {
public:
    TTearDroper(TBoard& ABoard, const TTearDropOptions& AOptions) : Board(ABoard), Options(AOptions) {
        TRuleKindSet Kinds{};
        // Only rule kind 0 is collected, the same kind that IsClear looks up.
        Kinds[0] = true;
        Report = std::make_unique<TRuleViolationReport>(Kinds);
    }
    TTearDropResult Execute();

private:
    bool LoadGeometry(TPrimitive& Pad, TLayer Layer);
    void AddToPad(TPrimitive& Pad);
    void RemoveFromPad(TPrimitive& Pad);
    void AddForTrack(TPrimitive& Pad, TTrack& Track);
    void ChooseArcCentre(const TPrimitive& Pad);
    void AddTrackTeardrop(TPrimitive& Pad, TTrack& Track);
    void AddArcTeardrop(TPrimitive& Pad, TTrack& Track);
    void ArcSide(TPrimitive& Pad, TTrack& Track, double Offset, Integer Side, std::vector<std::unique_ptr<TArc>>& Arcs);
    bool IsClear(TPrimitive& Candidate);
    template <class T>
    bool Commit(TPrimitive& Pad, TTrack& Track, std::vector<std::unique_ptr<T>>& Candidates, bool SkipInner);
    bool CheckAbort();

    TBoard& Board;
    TTearDropOptions Options;
    std::unique_ptr<TRuleViolationReport> Report;
    TTearDropResult Result;

    // Pad geometry on the track's layer.
    P2 Corner[4];
    // Points on the long axis, half the shorter size in from each end; both equal Location for a
    // via or a pad of equal sizes.
    P2 End1, End2;
    double XSize = 0, YSize = 0;
    // Half the shorter size, in whole units.
    Coord HalfSize = 0;
    // Centre is the point the teardrop is measured from: Location, unless ChooseArcCentre moves it
    // to one of the pad's ends.
    P2 Location, Centre;
    // Track data.
    Coord HalfWidth = 0;
    // Inner is the track's end at the pad, or the foot when the track passes by; Outer is the end
    // the teardrop points to. The style methods may swap the two.
    P2 Inner, Outer;
    // The direction from Inner to Outer, in radians.
    double Angle = 0;
};

// Once set, Result.Aborted stays set and later calls answer true without polling the key again.
bool TTearDroper::CheckAbort() {
    if (Result.Aborted) return true;
    PollEscapeKey();
    if (AbortFlag) Result.Aborted = true;
    return Result.Aborted;
}

// Fills the pad fields for one layer. A via counts as a square of its diameter; anything else is
// cast to a pad, so only pads and vias may be passed.
bool TTearDroper::LoadGeometry(TPrimitive& P, TLayer Layer) {
    if (P.ObjectId == eViaObject) {
        const auto& V = static_cast<TVia&>(P);
        XSize = YSize = V.Diameter;
        Location = {double(V.X), double(V.Y)};
        const double R = V.Diameter / 2.0;
        Corner[0] = {V.X - R, V.Y - R}, Corner[1] = {V.X - R, V.Y + R};
        Corner[2] = {V.X + R, V.Y + R}, Corner[3] = {V.X + R, V.Y - R};
        End1 = End2 = Location;
    } else {
        const auto& Pad = static_cast<TPad&>(P);
        XSize = Pad.GetXSizeOnLayer(Layer);
        YSize = Pad.GetYSizeOnLayer(Layer);
        Location = {double(Pad.X), double(Pad.Y)};
        const auto C = RotatedRectCorners(Pad.X - XSize / 2, Pad.Y - YSize / 2, Pad.X + XSize / 2, Pad.Y + YSize / 2,
                                          Pad.Rotation, 0);
        for (int I = 0; I < 4; ++I) Corner[I] = {double(C[I].X), double(C[I].Y)};
        // A pad of 60 by 20 at rotation 0 gives Along = 20, so the ends lie 20 either side of the
        // centre. When Y is the longer size the axis is turned by a quarter.
        const double Along = std::abs(XSize - YSize) / 2;
        const double Rad = Pad.Rotation * Pi / 180 + (XSize >= YSize ? 0 : Pi / 2);
        End1 = {Pad.X + Along * std::cos(Rad), Pad.Y + Along * std::sin(Rad)};
        End2 = {Pad.X - Along * std::cos(Rad), Pad.Y - Along * std::sin(Rad)};
    }
    HalfSize = static_cast<Coord>(std::min(XSize, YSize)) / 2;
    Centre = Location;
    // A pad with no size on this layer is refused, and AddForTrack then skips the track.
    return XSize > 0 && YSize > 0;
}

bool TTearDroper::IsClear(TPrimitive& Candidate) {
    // The candidate is not on the board yet, so it is given its board for the length of the check;
    // Commit clears this again.
    Candidate.Board = &Board;
    // Violations left from another candidate would count against this one. They are freed again
    // after the reading, so none outlasts the candidate it was found for.
    Report->FreeViolations();
    CheckPrimitiveRules(&Candidate, Report.get(), false);
    const bool Clear = Report->GetViolations(0).empty();
    Report->FreeViolations();
    return Clear;
}

// Takes whichever of the two ends and the middle is nearest to Outer, so that arcs on a long pad
// start from the end facing the track. A via keeps the centre it has.
void TTearDroper::ChooseArcCentre(const TPrimitive& Pad) {
    if (Pad.ObjectId != ePadObject) return;
    if (XSize == YSize) {
        Centre = Location;
        return;
    }
    // For the 60 by 20 pad at the origin with Outer at (100, 0), the distances are 80, 120 and
    // 100, so End1 at (20, 0) is chosen.
    const double D1 = Dist(Outer, End1), D2 = Dist(Outer, End2), D0 = Dist(Outer, Location);
    if (D1 < D2 && D1 < D0)
        Centre = End1;
    else if (D2 < D1 && D2 < D0)
        Centre = End2;
    else if (D1 > D0 && D2 > D0)
        Centre = Location;
}

// Places the candidates as a set: without Force, one violation drops them all and marks the pad as
// failed. Accepted ones go to the board, which takes ownership; the vector is empty afterwards
// either way.
template <class T>
bool TTearDroper::Commit(TPrimitive& Pad, TTrack& Track, std::vector<std::unique_ptr<T>>& Candidates, bool SkipInner) {
    bool Clear = true;
    // The candidates are of the track's net while they are judged.
    for (auto& C : Candidates) C->Net = Track.GetInNet() ? Track.Net : nullptr;
    for (auto& C : Candidates)
        if (!IsClear(*C)) {
            Clear = false;
            break;
        }
    if (!Clear && !Options.Force) {
        Candidates.clear();
        Pad.SetTempFlag2(true);
        return false;
    }
    Board.SetModified();
    for (auto& C : Candidates) {
        if constexpr (std::is_same_v<T, TTrack>) {
            // A candidate from the pad's own centre along the track would repeat the track.
            if (SkipInner && C->X1 == Round(Inner.X) && C->Y1 == Round(Inner.Y)) continue;
        }
        C->Board = nullptr;
        // This mark is what lets a later run skip these pieces when adding and find them when
        // removing.
        C->SetTearDrop(true);
        C->SetUserRouted(false);
        if (Board.AddNewPrimitive(std::move(C))) ++Result.Added;
    }
    Candidates.clear();
    return true;
}

// Builds a fan of straight tracks that start across the pad and meet at one point, Tail, on the
// track.
void TTearDroper::AddTrackTeardrop(TPrimitive& Pad, TTrack& Track) {
    const P2 Start{double(Track.X1), double(Track.Y1)};
    // If the outer end lies on the pad's centre, the line from the centre to it has no length and
    // could not cross an edge; swapping points the teardrop the other way.
    if (SamePoint(Start, Inner) && SamePoint(Outer, Centre)) std::swap(Inner, Outer);
    // Where the line from the centre to the outer end leaves the pad's rectangle.
    P2 Crossing;
    bool Found = false;
    for (int I = 0; I < 4 && !Found; ++I) {
        TRealPoint R;
        const P2 A = Corner[I], B = Corner[(I + 1) % 4];
        if (SegmentIntersection(Centre.X, Centre.Y, Outer.X, Outer.Y, A.X, A.Y, B.X, B.Y, true, R)) {
            Crossing = {R.X, R.Y};
            Found = true;
        }
    }
    // The outer end is still within the pad's rectangle, so there is no room for a fan.
    if (!Found) return;
    Angle = std::atan2(Outer.Y - Inner.Y, Outer.X - Inner.X);
    const Coord Width = Track.Width;
    // The fan steps by the track's width: a width below 2 units still steps by one unit.
    const Coord StepR = std::max<Coord>(2 * HalfWidth, 1);
    std::vector<std::unique_ptr<TTrack>> Candidates;
    const auto MakeTrack = [&](P2 A, P2 B) {
        // The cap is tested here as well as in the loop, because one radius can yield two tracks.
        if (static_cast<Integer>(Candidates.size()) >= MaxFanTracks) return;
        auto T = std::make_unique<TTrack>();
        T->X1 = Round(A.X), T->Y1 = Round(A.Y), T->X2 = Round(B.X), T->Y2 = Round(B.Y);
        if (T->X1 == T->X2 && T->Y1 == T->Y2) return;
        T->Width = Width, T->Layer = Track.Layer;
        Candidates.push_back(std::move(T));
    };
    // A smaller N is tried only when the turn before left no candidate at all, for instance when
    // every track rounded to zero length.
    for (Integer N = 3; N >= 1 && Candidates.empty(); --N) {
        // Tail lies N track widths beyond the pad's edge: with the crossing 30 from Inner and a
        // width of 10, N = 3 gives a reach of 60.
        const double Reach = Dist(Crossing, Inner) + double(N) * Width;
        P2 Tail{double(Round(Inner.X + Reach * std::cos(Angle))), double(Round(Inner.Y + Reach * std::sin(Angle)))};
        const bool OutX = (Tail.X < Inner.X && Tail.X < Outer.X) || (Tail.X > Inner.X && Tail.X > Outer.X);
        const bool OutY = (Tail.Y < Inner.Y && Tail.Y < Outer.Y) || (Tail.Y > Inner.Y && Tail.Y > Outer.Y);
        // The fan must not run past the end of the track, so a tail outside the span from Inner to
        // Outer is pulled back to Outer.
        if (OutX || OutY) Tail = Outer;
        // The fan starts around the end or middle of the pad nearest to the crossing; on a tie
        // End2 stays.
        P2 Anchor = End2;
        for (P2 Choice : {End1, Location})
            if (Dist(Choice, Crossing) < Dist(Anchor, Crossing)) Anchor = Choice;
        // The circle about Tail passes through Anchor, so each fan track is as long as the middle
        // one, and the two points found for a radius lie on either side of it.
        const double D = Dist(Anchor, Tail);
        // The first radius puts the track's outer edge on the pad's edge. With HalfSize 30 and
        // HalfWidth 5 the radii are 25 and 15, which gives up to four tracks; the middle one below
        // makes five.
        for (Coord R = HalfSize - HalfWidth; HalfWidth < R; R -= StepR) {
            TRealPoint A, B;
            const Integer Count = CircleCircleIntersection({Tail.X, Tail.Y, D}, {Anchor.X, Anchor.Y, double(R)}, A, B);
            if (Count >= 1) MakeTrack({A.X, A.Y}, Tail);
            if (Count >= 2) MakeTrack({B.X, B.Y}, Tail);
            if (static_cast<Integer>(Candidates.size()) >= MaxFanTracks) break;
        }
        MakeTrack(Anchor, Tail);
    }
    // When the track already ends at the pad's centre, the middle candidate would lie on top of
    // it, so Commit is told to leave it out.
    Commit(Pad, Track, Candidates, SamePoint(Inner, Location));
}

// Builds the arcs on one side of the track, each curving from the pad into the track. X is the
// signed offset between the centre and the track's line as this side sees it, and Side 1 turns
// counter-clockwise from Angle.
void TTearDroper::ArcSide(TPrimitive& Pad, TTrack& Track, double X, Integer Side,
                          std::vector<std::unique_ptr<TArc>>& Arcs) {
    const double W = Track.Width;
    // Keeps half a track width inside the pad's edge, so that the outermost arc's own edge meets
    // it.
    const double B = HalfSize - W / 2;
    const double Step = 0.001 * Pi / 180;
    P2 Foot;
    P2 A1, A2;
    AuxiliaryLine(Centre, Track.X1, Track.Y1, Track.X2, Track.Y2, A1, A2);
    if (!LineIntersection({double(Track.X1), double(Track.Y1)}, {double(Track.X2), double(Track.Y2)}, A1, A2, Foot))
        Foot = Centre;
    const double L = Dist(Outer, Foot);
    double Theta = Pi / 4;
    double G = 1 / std::sin(Theta);
    // Solves (R + B) * sin(Theta) = R - X, which makes the arc touch both the circle of radius B
    // about the centre and the track's line. With X = 0, B = 10 and 45 degrees, R is 24.
    double R = Round((G * X + B) / (G - 1));
    // The teardrop must end before the track does. A smaller angle shortens its reach along the
    // track: for X = 0 and B = 10 it is about 24 at 45 degrees and about 17 at 30 degrees.
    while (std::cos(Theta) * (R + B) > L && Theta > Step) {
        G = 1 / std::sin(Theta);
        R = Round((G * X + B) / (G - 1));
        Theta -= Step;
    }
    // No angle made the arc short enough, so this side gets none.
    if (Theta <= Step) return;
    const double Dir = Side == 1 ? Angle + Theta : Angle - Theta;
    // One end of the arc points back at the pad's centre, the other straight at the track. With
    // Angle 0 and Theta 45 degrees, side 1 runs from 225 to 270 and side 0 from 90 to 135.
    const double StartA = (Side == 1 ? Angle + Theta + Pi : Angle + Pi / 2) * 180 / Pi;
    const double EndA = (Side == 1 ? Angle + 3 * Pi / 2 : Angle + Pi - Theta) * 180 / Pi;
    const auto Norm = [](double D) {
        D = std::fmod(D, 360.0);
        return D < 0 ? D + 360 : D;
    };
    // Each arc steps in by the track's width; a width below one unit still steps by one.
    const double StepM = std::max(W, 1.0);
    Integer Made = 0;
    // The condition keeps the radius formula positive. With X = 0, B = 10, a width of 4 and Theta
    // at 45 degrees, M takes 10, 6 and 2, and the radii are 24, 14 and 5.
    for (double M = B; M + X * G > 0 && Made < MaxFanTracks; M -= StepM) {
        const double Radius = Round((G * X + M) / (G - 1));
        if (Radius <= 0) break;
        const P2 C{double(Round(Centre.X + (M + Radius) * std::cos(Dir))),
                   double(Round(Centre.Y + (M + Radius) * std::sin(Dir)))};
        TRealArc Real{C.X, C.Y, Radius, Norm(StartA), Norm(EndA)};
        ComputeArcEndPoints(Real);
        const P2 S{double(Round(Real.StartX)), double(Round(Real.StartY))};
        const P2 E{double(Round(Real.EndX)), double(Round(Real.EndY))};
        const auto Inside = [&](P2 Pt) { return Dist(Pt, Centre) <= HalfSize + 100.0; };
        // Once both ends lie within the pad, the smaller arcs still to come would add nothing
        // outside it.
        if (Inside(S) && Inside(E)) break;
        const double Span = std::abs(Real.EndAngle - Real.StartAngle);
        // An arc with no span, or one that has become a full circle, is passed over.
        if (Span < 0.001 || (Span > 359.999 && Span < 360.001)) continue;
        auto Arc = std::make_unique<TArc>();
        Arc->XCenter = Round(C.X), Arc->YCenter = Round(C.Y), Arc->Radius = static_cast<Coord>(Radius);
        Arc->StartAngle = Real.StartAngle, Arc->EndAngle = Real.EndAngle;
        Arc->StartX = Round(S.X), Arc->StartY = Round(S.Y), Arc->EndX = Round(E.X), Arc->EndY = Round(E.Y);
        Arc->Width = Track.Width, Arc->Layer = Track.Layer;
        // Kept only if one end lands on the pad and the other on the track; which is which depends
        // on the side. Dropped arcs do not count towards the limit.
        const bool Joins =
            (PointTouches(Pad, S) && PointTouches(Track, E)) || (PointTouches(Pad, E) && PointTouches(Track, S));
        if (Joins) {
            Arcs.push_back(std::move(Arc));
            ++Made;
        }
    }
}

// Works out how far the pad's centre lies off the track's line, then lets ArcSide fill both sides
// into one list, so that Commit accepts or drops them together.
void TTearDroper::AddArcTeardrop(TPrimitive& Pad, TTrack& Track) {
    const P2 Start{double(Track.X1), double(Track.Y1)};
    if (SamePoint(Start, Inner) && SamePoint(Outer, Centre)) std::swap(Inner, Outer);
    Angle = std::atan2(Outer.Y - Inner.Y, Outer.X - Inner.X);
    P2 A1, A2, Foot;
    AuxiliaryLine(Centre, Track.X1, Track.Y1, Track.X2, Track.Y2, A1, A2);
    if (!LineIntersection({double(Track.X1), double(Track.Y1)}, {double(Track.X2), double(Track.Y2)}, A1, A2, Foot))
        Foot = Centre;
    const double L = Dist(Outer, Foot);
    // The distance of the centre from the track's line, signed by its side.
    const double DX = Track.X2 - double(Track.X1), DY = Track.Y2 - double(Track.Y1);
    const double Len = std::hypot(DX, DY);
    // The cross product over the length gives the distance from the line; a track of no length
    // counts as 0.
    double D = Len > 0 ? std::abs(DX * (Track.Y1 - Centre.Y) - DY * (Track.X1 - Centre.X)) / Len : 0;
    if (D > 0) {
        const double Towards = std::atan2(Centre.Y - Inner.Y, Centre.X - Inner.X);
        double Diff = std::fmod((Angle - Towards) * 180 / Pi, 360.0);
        if (Diff < 0) Diff += 360;
        // A centre to the right of the direction of travel makes D negative. With Angle 0 and the
        // centre straight below Inner, Towards is -90, Diff is 90 and the sign flips.
        if (Diff < 180) D = -D;
    }
    std::vector<std::unique_ptr<TArc>> Arcs;
    // Less than half a pad of track beyond the foot leaves no room for an arc, and the pad is
    // marked as failed below.
    if (L >= HalfSize) {
        ArcSide(Pad, Track, -D, 0, Arcs);
        ArcSide(Pad, Track, D, 1, Arcs);
    }
    if (Arcs.empty()) {
        Pad.SetTempFlag2(true);
        return;
    }
    Commit(Pad, Track, Arcs, false);
}

// Decides which end of the track the teardrop grows from. It must load the geometry for the
// track's own layer first, because a pad's size can differ between layers.
void TTearDroper::AddForTrack(TPrimitive& Pad, TTrack& Track) {
    if (!LoadGeometry(Pad, Track.Layer)) return;
    HalfWidth = Track.Width / 2;
    const P2 S{double(Track.X1), double(Track.Y1)}, E{double(Track.X2), double(Track.Y2)};
    const bool StartIn = PointTouches(Pad, S), EndIn = PointTouches(Pad, E);
    Centre = Location;
    const bool Arc = Options.Style == TearDropStyleArc;
    const auto OneSide = [&](P2 In, P2 Out) {
        Inner = In, Outer = Out;
        if (Arc) {
            ChooseArcCentre(Pad);
            AddArcTeardrop(Pad, Track);
        } else {
            AddTrackTeardrop(Pad, Track);
        }
    };
    // A track with both ends on the pad has no part leading away from it.
    if (StartIn && EndIn) return;
    if (StartIn) return OneSide(S, E);
    if (EndIn) return OneSide(E, S);
    // The track passes the pad: teardrops on both sides of the foot of the centre.
    P2 A1, A2, Foot;
    AuxiliaryLine(Centre, Track.X1, Track.Y1, Track.X2, Track.Y2, A1, A2);
    if (!LineIntersection(S, E, A1, A2, Foot)) Foot = Centre;
    OneSide(Foot, E);
    Centre = Arc ? Centre : Location;
    OneSide(Foot, S);
}

void TTearDroper::AddToPad(TPrimitive& Pad) {
    std::vector<TPrimitive*> Touching;
    // The list is complete before the first teardrop is placed, so tracks added in the loop are
    // not visited themselves.
    CollectTouchingObjects(Pad, Touching, true);
    for (TPrimitive* P : Touching) {
        // Skipping teardrop tracks keeps a second run from building teardrops on earlier ones.
        if (P->ObjectId != eTrackObject || P->GetTearDrop()) continue;
        // Set as soon as an ordinary track is met, even if no teardrop comes of it; this is what
        // the visited count shows.
        Pad.SetTempFlag1(true);
        AddForTrack(Pad, *static_cast<TTrack*>(P));
    }
}

// Takes away the marked tracks and arcs that touch the pad, leaving ordinary routing alone.
void TTearDroper::RemoveFromPad(TPrimitive& Pad) {
    std::vector<TPrimitive*> Touching;
    CollectTouchingObjects(Pad, Touching, true);
    for (TPrimitive* P : Touching) {
        if (P->ObjectId != eTrackObject && P->ObjectId != eArcObject) continue;
        if (!P->GetTearDrop() || P->TestAttributes(32) || !P->GetInBoard()) continue;
        Board.SetModified();
        Board.RemovePrimitive(P);
        // Taken off the board first, the primitive is then handed over through a unique_ptr, so P
        // must not be used after this line.
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
        ++Result.Removed;
    }
}

// Prepares the flags, treats each pad and via and then turns the flags into counts. The lists in
// the result only point at primitives owned by the board.
TTearDropResult TTearDroper::Execute() {
    const bool Add = Options.Action == TearDropActionAdd;
    AbortFlag = false;
    std::vector<TPrimitive*> Pads, Vias;
    if (Options.AllPads) Board.ForEachPad([&](TPrimitive* P) { Pads.push_back(P); });
    if (Options.AllVias) Board.ForEachVia([&](TPrimitive* P) { Vias.push_back(P); });
    PercentBegin(Add ? "Adding Teardrops (ESC to cancel)" : "Removing Teardrops (ESC to cancel)");
    PercentSetTotal(static_cast<Integer>(Pads.size() + Vias.size()));
    SetWaitCursor();
    if (Options.Selected) {
        const auto Deselect = [](TPrimitive* P) { P->SetSelected(false); };
        Board.ForEachTrack(Deselect);
        Board.ForEachArc(Deselect);
    }
    for (auto* List : {&Pads, &Vias})
        for (TPrimitive* P : *List) {
            // Flag 4 says whether the pad takes part, flag 1 that it met a track and flag 2 that a
            // teardrop failed. All are reset before the work begins, since flags from earlier use
            // would spoil the counts. Selected narrows the AllPads and AllVias lists; it does not
            // add to them.
            P->SetTempFlag4(Options.Selected ? P->GetSelected() : true);
            if (Options.Selected) P->SetSelected(false);
            P->SetTempFlag1(false);
            P->SetTempFlag2(false);
        }
    for (auto* List : {&Pads, &Vias}) {
        for (TPrimitive* P : *List) {
            // This break leaves only the inner loop; the via loop then stops at its first item,
            // because the abort is remembered.
            if (CheckAbort()) break;
            // Counted before the skip below, so that the bar still reaches its total when pads are
            // left out.
            PercentStep();
            if (!P->GetTempFlag4() || !P->GetInBoard()) continue;
            if (Add)
                AddToPad(*P);
            else
                RemoveFromPad(*P);
        }
    }
    // Runs after an abort too, so the result covers the pads already treated.
    for (TPrimitive* P : Pads) {
        if (P->GetTempFlag1()) ++Result.PadsVisited;
        if (P->GetTempFlag2()) Result.FailedPads.push_back(P);
    }
    for (TPrimitive* P : Vias) {
        if (P->GetTempFlag1()) ++Result.ViasVisited;
        if (P->GetTempFlag2()) Result.FailedVias.push_back(P);
    }
    SetArrowCursor();
    PercentEnd();
    AbortFlag = false;
    return Result;
}

std::string Now() {
    // The finished text takes 25 characters, well within the buffer.
    char Text[64] = {};
    const std::time_t T = std::time(nullptr);
    std::tm Local{};
    localtime_r(&T, &Local);
    std::strftime(Text, sizeof Text, "On %d/%m/%Y at %H:%M:%S", &Local);
    return Text;
}

}  // namespace

bool TearDropOptionsFromParameters(std::string_view Parameters, TTearDropOptions& Options) {
    // Starts from the defaults, so options from an earlier call do not linger. A false result
    // tells the caller that no known parameter was given.
    Options = TTearDropOptions{};
    bool Given = false;
    std::string V;
    const std::pair<const char*, std::uint8_t*> Flags[] = {{"AllPads", &Options.AllPads},
                                                           {"AllVias", &Options.AllVias},
                                                           {"Selected", &Options.Selected},
                                                           {"Report", &Options.Report},
                                                           {"Force", &Options.Force}};
    for (const auto& [Key, Field] : Flags)
        if (GetParameter(Parameters, Key, V)) {
            *Field = TrueValue(V) ? 1 : 0;
            Given = true;
        }
    if (GetParameter(Parameters, "Style", V)) {
        // Any style other than Track means Arc and, below, any action other than Remove means Add.
        Options.Style = platform::SameText(platform::Trim(V), "Track") ? TearDropStyleTrack : TearDropStyleArc;
        Given = true;
    }
    if (GetParameter(Parameters, "Action", V)) {
        Options.Action = platform::SameText(platform::Trim(V), "Remove") ? TearDropActionRemove : TearDropActionAdd;
        Given = true;
    }
    return Given;
}

TTearDropOptions ReadTearDropOptions() {
    std::string Path;
    GetServerIniPath(Path);
    const platform::TIniFile Ini(Path);
    TTearDropOptions O;
    O.AllPads = Ini.ReadBool(Section, "AllPads", true);
    O.AllVias = Ini.ReadBool(Section, "AllVias", true);
    O.Selected = Ini.ReadBool(Section, "Selected", false);
    O.Report = Ini.ReadBool(Section, "Report", false);
    O.Force = Ini.ReadBool(Section, "Force", false);
    // Stored numbers are not checked: the cast keeps their low eight bits, and the run then treats
    // a style other than Arc as Track and an action other than Add as removal.
    O.Style = static_cast<std::uint8_t>(Ini.ReadInteger(Section, "Style", 0));
    O.Action = static_cast<std::uint8_t>(Ini.ReadInteger(Section, "Action", 0));
    return O;
}

// Uses the same section and keys as ReadTearDropOptions, so the two must change together.
void WriteTearDropOptions(const TTearDropOptions& O) {
    std::string Path;
    GetServerIniPath(Path);
    platform::TIniFile Ini(Path);
    try {
        Ini.WriteBool(Section, "AllPads", O.AllPads);
        Ini.WriteBool(Section, "AllVias", O.AllVias);
        Ini.WriteBool(Section, "Selected", O.Selected);
        Ini.WriteBool(Section, "Report", O.Report);
        Ini.WriteBool(Section, "Force", O.Force);
        Ini.WriteInteger(Section, "Style", O.Style);
        Ini.WriteInteger(Section, "Action", O.Action);
    } catch (const std::exception&) {
        // The options still hold for this run.
    }
}

TTearDropResult RunTearDrops(TBoard& Board, const TTearDropOptions& Options) {
    // A fresh object per run starts with empty counts and no abort.
    TTearDroper Droper(Board, Options);
    return Droper.Execute();
}

// Builds the text alone and writes no file; the time is passed in, so the same input gives the
// same text.
std::string TearDropReportText(const TBoard& Board, const TTearDropOptions& Options, const TTearDropResult& Result,
                               std::string_view DateTime) {
    std::string Name;
    Board.GetFileName(Name);
    std::string S;
    const auto Line = [&S](std::string_view L) {
        S += L;
        S += "\r\n";
    };
    // Writes the number of failures even when it is 0; the closing blank line appears only after a
    // list with entries.
    const auto Failed = [&](const char* Title, const std::vector<TPrimitive*>& List) {
        Line(std::string(Title) + std::to_string(List.size()));
        Line("");
        std::string D;
        for (const TPrimitive* P : List) {
            P->GetDescription(D);
            Line(D);
        }
        if (!List.empty()) Line("");
    };
    Line("Teardrop Report " + FileNameOnly(Name));
    Line(DateTime);
    Line("");
    if (Options.AllPads) {
        Line("Pads visited                : " + std::to_string(Result.PadsVisited));
        Line("");
    }
    if (Options.AllVias) {
        Line("Vias visited                : " + std::to_string(Result.ViasVisited));
        Line("");
    }
    if (Options.AllPads) Failed("Pad teardrops failed : ", Result.FailedPads);
    if (Options.AllVias) Failed("Via teardrops failed : ", Result.FailedVias);
    return S;
}

bool RunTearDropProcess(const TServiceCommand& Command, std::string& Reply) {
    TBoard& Board = *Command.Board;
    TTearDropOptions Options;
    // Parameters on the command bypass the dialog and leave the stored options as they were.
    // Cancelling the dialog ends the process before anything is saved or changed.
    if (!TearDropOptionsFromParameters(Command.Parameters, Options)) {
        Options = ReadTearDropOptions();
        if (!DialogLibraryServices().RunPCBTearDropOptionsDialog(&Options)) return true;
        WriteTearDropOptions(Options);
    }
    const TTearDropResult Result = RunTearDrops(Board, Options);
    // Only adding produces a report. If the file cannot be written, the reply carries the failure,
    // but the teardrops stay and the process still returns true.
    if (Options.Report && Options.Action == TearDropActionAdd) {
        const std::string File = ChangeFileExtension(BoardFileNameOrDefault(Board), "REP");
        if (WriteToolFile(File, TearDropReportText(Board, Options, Result, Now())))
            MessageListServices().OpenReport(File);
        else
            ToolCommandFailed(Reply);
    }
    return true;
}

}  // namespace trazelle
