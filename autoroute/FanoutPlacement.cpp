// The geometric placement of a fan-out: a track from the pad out past its edge and a via just
// beyond it, tried in the pad's free directions, stepped outward and sideways on the via grid,
// or diagonally between the pads of a dense array.
#include "autoroute/BoardImport.h"
#include "autoroute/ClearanceProbes.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/FanoutPasses.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/Traces.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace trazelle::autoroute {

namespace {

// A grid of zero or less means no grid is set, and the value then passes through unrounded, so
// callers can hand in an unset grid.
Integer CeilOn(Integer V, Integer G) { return G > 0 ? CeilToGrid(V, G) : V; }
Integer FloorOn(Integer V, Integer G) { return G > 0 ? FloorToGrid(V, G) : V; }
Integer RoundOn(Integer V, Integer G) { return G > 0 ? RoundToGrid(V, G) : V; }

// The routing grid of the run: its minimum grid while no routing grid is set.
Integer RoutingGridOf(const TRouterGrids& G) { return G.RoutingGrid > 0 ? G.RoutingGrid : G.MinimumGrid; }

// The subtraction is done in double, so coordinates far apart cannot overflow Integer; the result
// is rounded to the nearest unit.
Integer PadDistance(const TPad& A, const TPad& B) {
    return Integer(std::lround(std::hypot(double(A.X) - B.X, double(A.Y) - B.Y)));
}

template <class F>
void ForEachPad(const TComp& Component, F&& Visit) {
    Component.ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId == ePadObject) Visit(*static_cast<TPad*>(P));
    });
}

// A corner of a fan-out in the direction frame.
struct TFramePoint {
    // U runs along the fan-out direction and V across it. The via corner carries Layer 0, while
    // the bends carry the pad's layer and a null Via.
    Integer U = 0, V = 0;
    Byte Layer = 0;
    Integer Width = 0;
    TVia* Via = nullptr;
};

}  // namespace

// V is the other board coordinate with its sign kept, so a positive V means +y for east and west
// and +x for north and south. The sideways senses in TryFanOutDirections rely on this.
void ToDirectionFrame(Byte Direction, Integer X, Integer Y, Integer& U, Integer& V) {
    switch (Direction) {
        case fdWest: U = -X, V = Y; break;
        case fdNorth: U = Y, V = X; break;
        case fdSouth: U = -Y, V = X; break;
        // East lands here, as would a set of several bits, so callers must pass exactly one
        // direction.
        default: U = X, V = Y; break;
    }
}

// Exact inverse of ToDirectionFrame, and the two must change together. For south, (30, 50) becomes
// U = -50, V = 30 and comes back as (30, 50).
void FromDirectionFrame(Byte Direction, Integer U, Integer V, Integer& X, Integer& Y) {
    switch (Direction) {
        case fdWest: X = -U, Y = V; break;
        case fdNorth: X = V, Y = U; break;
        case fdSouth: X = V, Y = -U; break;
        default: X = U, Y = V; break;
    }
}

bool DenseComponent(const TComp& Component) {
    std::set<Integer> Xs, Ys;
    Integer Pads = 0;
    bool AllSurface = true;
    ForEachPad(Component, [&](const TPad& P) {
        Xs.insert(P.X);
        Ys.insert(P.Y);
        ++Pads;
        AllSurface = AllSurface && IsSurfacePad(P);
    });
    const Integer NX = Integer(Xs.size()), NY = Integer(Ys.size());
    // The pads must outnumber half the product, rounded down: an 11 by 11 pattern gives 121 / 2 =
    // 60, so it takes 61 pads. The product is formed in 64 bits to avoid overflow.
    return NY > 9 && NX > 9 && std::abs(NY - NX) <= 5 && AllSurface && (std::int64_t{NY} * NX) / 2 < Pads;
}

Integer TDispersionPass::NetClearance() const { return Router.Geometry.Grids.DefaultClearance; }

// Gathers the measurements for one attempt and runs FanOutPad under the pin's lock marks. Trace
// must start at a pin whose pad belongs to a component; it gains the new corners only when a
// placement succeeds.
bool TDispersionPass::FanOutPin(SmallInt Connection, TTrace& Trace, Byte ShoveMode,
                                std::vector<TReservedVia>& ReservedVias, Integer Depth) {
    if (!Trace.StartPin || Trace.StartPin->Kind != rkPin || Trace.GetCornerCount() < 2) return false;
    auto* Pin = static_cast<TZeltaPin*>(Trace.StartPin);
    TPad* Pad = Pin->GetPad();
    if (!Pad || !Pad->Component || !Pad->GetInComponent()) return false;
    const Integer L = PadRouterLayer(*Pad);
    const auto& Stack = Router.Geometry.Layers.Stack;
    // The layer is narrowed to a Byte below, and 0 is what via corners carry, so anything outside
    // 1 to 82 or absent from the layer stack is refused first.
    if (L < 1 || L > 82 || std::find(Stack.begin(), Stack.end(), L) == Stack.end()) return false;

    std::vector<Word> Saved;
    // The marks set here are undone from Saved after FanOutPad. Any new early return belongs above
    // this line, or the marks would stay set.
    SetLockMarks(Pin, true, &Saved);
    TFanoutInfo Info;
    Info.Component = Pad->Component;
    Info.Pad = Pad;
    Info.Layer = Byte(L);
    Info.Connection = Connection;
    Info.Trace = &Trace;
    Info.ShoveMode = ShoveMode;
    Info.ReservedVias = &ReservedVias;
    Info.Depth = Depth;
    Info.PadX = Pad->X, Info.PadY = Pad->Y;
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Pad->GetBoundingRect(X1, Y1, X2, Y2);
    Info.PadLeft = X1, Info.PadBottom = Y1, Info.PadRight = X2, Info.PadTop = Y2;
    MeasureComponent(Info);
    Info.TrackWidth = Trace.GetCorner(0)->Width;
    if (Info.TrackWidth < 1) Info.TrackWidth = NetRoutingWidth(Trace.Net);
    Info.EntryWidth = Info.TrackWidth;
    Info.ViaTemplate = FindViaTemplate(1, 32, Trace.Net);
    // Without a template the radius is 0 and the via corner gets a null Via; SnapToNearbyVia has a
    // separate probe for that case.
    const Integer Size = Info.ViaTemplate ? Info.ViaTemplate->GetSizeOnLayer(L) : 0;
    Info.ViaRadius = Size > 0 ? Size / 2 : 0;
    const bool Result = FanOutPad(Info);
    SetLockMarks(Pin, false, &Saved);
    // An abort raised during the placement turns even a successful result into false.
    return Result && Router.AbortFlags == 0;
}

// Finds the pad pitch and a reference pad: in the pad's own row or column, whichever holds more
// pads (the row on a tie), the pad nearest the component's centre. The reference therefore shares
// a coordinate with the pad and gives neighbours in that line a common origin for their via
// positions.
void TDispersionPass::MeasureComponent(TFanoutInfo& Info) const {
    const TPad& Pad = *Info.Pad;
    const Integer Grid = RoutingGridOf(Router.Geometry.Grids);
    Integer Pitch = 0, Row = 0, Column = 0;
    ForEachPad(*Info.Component, [&](const TPad& P) {
        const Integer D = PadDistance(Pad, P);
        // The pad itself, at distance 0, and pads no farther than one routing grid do not count. A
        // pitch of 0 means that no neighbour was found.
        if (D > Grid && (Pitch == 0 || D < Pitch)) Pitch = D;
        if (P.Y == Pad.Y) ++Row;
        if (P.X == Pad.X) ++Column;
    });
    Info.PadPitch = Pitch;
    Integer CX = 0, CY = 0;
    GroupCentre(*Info.Component, CX, CY);
    const bool ByColumn = Column > Row;
    double Best = 0;
    ForEachPad(*Info.Component, [&](TPad& P) {
        if (ByColumn ? P.X != Pad.X : P.Y != Pad.Y) return;
        const double D = std::hypot(double(P.X) - CX, double(P.Y) - CY);
        if (!Info.ReferencePad || D < Best) Info.ReferencePad = &P, Best = D;
    });
    // Falls back to the pad itself so that RefX and RefY are always defined.
    if (!Info.ReferencePad) {
        Say("MeasureComponent");
        Info.ReferencePad = Info.Pad;
    }
    Info.RefX = Info.ReferencePad->X, Info.RefY = Info.ReferencePad->Y;
    Info.Dense = DenseComponent(*Info.Component);
}

// A neighbour on the pad's layer blocks a direction when its rectangle lies wholly beyond that
// edge of the pad. With no board or no pitch nothing is blocked.
Byte TDispersionPass::FindBlockedDirections(const TFanoutInfo& Info) const {
    Byte Blocked = 0;
    if (!Router.Board || Info.PadPitch <= 0) return 0;
    const Integer R = Info.PadPitch;
    Router.Board->ForEachInArea(Info.Layer, Info.PadX - R, Info.PadY - R, Info.PadX + R, Info.PadY + R,
                                [&](TPrimitive* P) {
                                    if (P == Info.Pad || P->ObjectId != ePadObject) return;
                                    const auto& Other = static_cast<const TPad&>(*P);
                                    // The searched area is a square, so its corners reach past one
                                    // pitch. In a square array of pitch 50 the neighbour at 50
                                    // counts, and the diagonal one at 71 does not.
                                    if (PadDistance(*Info.Pad, Other) > R) return;
                                    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
                                    Other.GetBoundingRect(X1, Y1, X2, Y2);
                                    if (X1 > Info.PadRight) Blocked |= fdEast;
                                    if (X2 < Info.PadLeft) Blocked |= fdWest;
                                    if (Y1 > Info.PadTop) Blocked |= fdNorth;
                                    if (Y2 < Info.PadBottom) Blocked |= fdSouth;
                                });
    return Blocked;
}

// Starts with the direction towards the component's centre, then lets the far ends of the pad's
// connections override it per axis. An axis whose ends lie on both sides, or level with the pad,
// keeps the centre's choice; DirectionBiasOff leaves out the connections altogether.
Byte TDispersionPass::DirectionBias(const TFanoutInfo& Info) const {
    Integer CX = 0, CY = 0;
    GroupCentre(*Info.Component, CX, CY);
    Byte YBias = CY > Info.PadY ? fdNorth : CY < Info.PadY ? fdSouth : 0;
    Byte XBias = CX > Info.PadX ? fdEast : CX < Info.PadX ? fdWest : 0;
    if (!Router.Parameters.Fanout.DirectionBiasOff) {
        Integer North = 0, South = 0, East = 0, West = 0;
        const TZeltaPin* Pin = GetPadPin(Info.Pad);
        static const std::vector<TTrace*> None;
        for (const TTrace* T : Pin ? Pin->Connections : None) {
            if (!T || T->Kind != rkTrace || T->GetCornerCount() < 2) continue;
            // The far end is whichever end of the trace is not at this pin, as a connection may be
            // stored in either sense.
            const TCorner* Far = T->StartPin == Pin ? T->LastCorner() : T->GetCorner(0);
            North += Far->Y > Info.PadY, South += Far->Y < Info.PadY;
            East += Far->X > Info.PadX, West += Far->X < Info.PadX;
        }
        if (North && !South) YBias = fdNorth;
        if (South && !North) YBias = fdSouth;
        if (East && !West) XBias = fdEast;
        if (West && !East) XBias = fdWest;
    }
    return Byte(YBias | XBias);
}

// Tries the diagonal sites of a dense array first, then a straight exit in shove mode, then the
// stepped search. The first placement that succeeds ends the attempt.
bool TDispersionPass::FanOutPad(TFanoutInfo& Info) {
    const Byte Free = Byte(fdAll & ~FindBlockedDirections(Info));
    const Integer W = Info.PadRight - Info.PadLeft, H = Info.PadTop - Info.PadBottom;
    // An elongated pad is left only through its short ends; a square one may be left on all four
    // sides.
    const Byte Shape = W > H ? Byte(fdEast | fdWest) : W < H ? Byte(fdNorth | fdSouth) : fdAll;
    const Byte Bias = DirectionBias(Info);
    const auto& G = Router.Geometry.Grids;
    const auto& F = Router.Parameters.Fanout;
    // Two vias one step apart leave room for a track between them with clearance on both sides.
    // Clearance 10, via radius 12 and width 8 give 26, rounded to 30 on a routing grid of 5,
    // doubled to 60, and 75 on a via grid of 25. A nonzero OutGrid or CrossGrid replaces the
    // derived step.
    Info.OutStep = Info.CrossStep =
        CeilOn(2 * CeilOn(NetClearance() + Info.ViaRadius + Info.TrackWidth / 2, RoutingGridOf(G)), G.ViaGrid);
    if (F.OutGrid) Info.OutStep = F.OutGrid;
    if (F.CrossGrid) Info.CrossStep = F.CrossGrid;
    // Number of whole pitches that fit below one cross step: 74 / 50 = 1 for a step of 75. The
    // search uses it as the lead of one sideways sense over the other.
    const Integer Shift = Info.PadPitch > 0 ? (Info.CrossStep - 1) / Info.PadPitch : 0;
    if (Info.Dense)
        for (const auto& [XS, YS] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}})
            if (PlaceDiagonalVia(Info, XS, YS)) return true;
    if (Info.ShoveMode && TryFanOutDirections(Info, Shape, Free, Bias, 0, 0)) return true;
    // Left is a budget of calls to TryFanOutDirections. With 5 iterations and a Shift of 1 the
    // order is sense -1 at step 0, -1 at 1, +1 at 0, -1 at 2, +1 at 1.
    Integer Left = std::clamp<Integer>(F.Iterations, 1, 100);
    for (Integer I = 0; !Stopping() && Left >= 1;) {
        if (TryFanOutDirections(Info, Shape, Free, Bias, -1, I)) return true;
        if (I < Shift) {
            ++I;
            --Left;
            continue;
        }
        if (Left < 2) break;
        Left -= 2;
        if (TryFanOutDirections(Info, Shape, Free, Bias, 1, I - Shift)) return true;
        ++I;
    }
    return false;
}

// Bias and Free set only the order: north and east go first when favoured and unblocked, then
// south and west, then north and east if not yet tried. Every direction in Shape gets its turn.
bool TDispersionPass::TryFanOutDirections(TFanoutInfo& Info, Byte Shape, Byte Free, Byte Bias, Integer Lateral,
                                          Integer Step) {
    // Turns the sense into a sign of V: Lateral -1 leans towards the biased side and 1 away from
    // it. With a bias to the east, -1 becomes +1, which is +x.
    const auto Sense = [&](Byte Flip) { return (Bias & Flip) ? -Lateral : Lateral; };
    const bool North = (Bias & Shape & Free & fdNorth) != 0;
    const bool East = (Bias & Shape & Free & fdEast) != 0;
    if (North && TryFanOutDirection(Info, fdNorth, Step, Info.PadTop - Info.PadY, Sense(fdEast))) return true;
    if (East && TryFanOutDirection(Info, fdEast, Step, Info.PadRight - Info.PadX, Sense(fdNorth))) return true;
    if ((Shape & fdSouth) && TryFanOutDirection(Info, fdSouth, Step, Info.PadY - Info.PadBottom, Sense(fdEast)))
        return true;
    if ((Shape & fdWest) && TryFanOutDirection(Info, fdWest, Step, Info.PadX - Info.PadLeft, Sense(fdNorth)))
        return true;
    if ((Shape & fdNorth) && !North && TryFanOutDirection(Info, fdNorth, Step, Info.PadTop - Info.PadY, Sense(fdEast)))
        return true;
    return (Shape & fdEast) && !East &&
           TryFanOutDirection(Info, fdEast, Step, Info.PadRight - Info.PadX, Sense(fdNorth));
}

// Computes the bend and the via in the direction frame, checks the site, shapes the leg between
// them and installs the route. On failure the working trace is untouched, so the next direction
// starts from the same state.
bool TDispersionPass::TryFanOutDirection(TFanoutInfo& Info, Byte Direction, Integer Step, Integer HalfExtent,
                                         Integer Lateral) {
    if (Stopping()) return false;
    const auto& G = Router.Geometry.Grids;
    const auto& F = Router.Parameters.Fanout;
    const TTrace& Working = *Info.Trace;
    TTrace* Committed = GetConnection(Info.Connection);
    if (!Committed) return false;
    Integer PU = 0, PV = 0, RU = 0, RV = 0;
    ToDirectionFrame(Direction, Info.PadX, Info.PadY, PU, PV);
    ToDirectionFrame(Direction, Info.RefX, Info.RefY, RU, RV);
    const Integer PadClearance = GetLargestClearanceFor(*Info.Pad);
    const Integer Net = NetClearance();
    // The bend lies beyond the pad's edge by 17/12 of its clearance, multiplied before dividing to
    // keep precision. Centre 100, half extent 30 and clearance 12 give 147, or 150 on a grid of 5.
    const Integer Bend = CeilOn(PU + HalfExtent + PadClearance * 17 / 12, RoutingGridOf(G));
    const bool Extra = F.ExtraChannels == 2 || (F.ExtraChannels == 0 && Lateral != 0);
    // With the extra channel the via stands off from the bend and moves out with Step: clearance
    // 12, entry width 8 and radius 12 add 39 to a bend of 150, and a step of 75 makes 264, or 275
    // on a via grid of 25. Otherwise it sits just past the pad's edge and Step does not move it.
    Integer ViaU = Extra ? (PadClearance + Info.EntryWidth / 2 + Info.ViaRadius) * 17 / 12 + Bend + Step * Info.OutStep
                         : PadClearance + HalfExtent + PU + Info.ViaRadius;
    ViaU = CeilOn(ViaU, G.ViaGrid);
    Integer ViaV = 0;
    if (Lateral == 0) {
        ViaV = RoundOn(PV, G.ViaGrid);
    } else {
        // Steps are counted from the board's zero or from the reference pad. With PV 130, RV 100
        // and a cross step of 75, a positive sense gives 175 and a negative one 100.
        const Integer Origin = F.GridOrigin == 1 || (F.GridOrigin == 0 && !Extra) ? 0 : RV;
        ViaV = Lateral > 0 ? CeilOn(CeilOn(PV - Origin, Info.CrossStep) + Origin, G.ViaGrid)
                           : FloorOn(FloorOn(PV - Origin, Info.CrossStep) + Origin, G.ViaGrid);
    }

    // the fan-out from the frame's corners: the pad, the inner corners, the far end
    TTrace Trial;
    // Each call starts again from the working trace, so repeated builds never pile up corners. The
    // corners are written directly, which is why the shadows are refreshed last.
    const auto Build = [&](const std::vector<TFramePoint>& Inner) {
        Working.CopyTo(Trial);
        Trial.InsertCorners(0, Integer(Inner.size()));
        TCorner& Pad = *Trial.GetCorner(0);
        Pad.Layer = Info.Layer, Pad.Width = Info.TrackWidth, Pad.Via = nullptr;
        for (std::size_t I = 0; I < Inner.size(); ++I) {
            TCorner& C = *Trial.GetCorner(Integer(I) + 1);
            FromDirectionFrame(Direction, Inner[I].U, Inner[I].V, C.X, C.Y);
            C.Layer = Inner[I].Layer, C.Width = Inner[I].Width, C.Via = Inner[I].Via, C.Flags = 0;
        }
        Trial.Corners->RefreshAllShadows();
    };
    // A lambda because SnapToNearbyVia may still move ViaU and ViaV; the bend stays fixed.
    const auto ViaPoint = [&] { return TFramePoint{ViaU, ViaV, 0, Info.EntryWidth, Info.ViaTemplate}; };
    const TFramePoint BendPoint{Bend, PV, Info.Layer, Info.TrackWidth, nullptr};
    Build({BendPoint, ViaPoint()});

    Integer VX = 0, VY = 0;
    FromDirectionFrame(Direction, ViaU, ViaV, VX, VY);
    const Integer DB = Router.Parameters.DatabaseGrid > 0 ? Router.Parameters.DatabaseGrid : 1;
    // Sites held by enclosing attempts are kept clear whatever their net. With clearance 10 and
    // two radii of 12, centres closer than 34 are refused and exactly 34 passes.
    for (const TReservedVia& Site : *Info.ReservedVias)
        if (GridSnappedDistance(VX, VY, Site.X, Site.Y, DB) < Net + Site.Radius + Info.ViaRadius) return false;

    // Opened before the nearby vias are handled, so that routes moved for this site are dropped
    // with it on any return before Keep.
    TAlternateLevel Level(Router.Alternates);
    if (Info.ShoveMode == 0) {
        const Integer Near = SnapToNearbyVia(Info, VX, VY);
        if (Near == 2) return false;
        if (Near == 1) {
            // The via now sits on an existing one, so its frame position is recomputed before the
            // final leg is built.
            ToDirectionFrame(Direction, VX, VY, ViaU, ViaV);
        } else if (!Router.CornerCheck.CheckTraceCornersForViolations(Committed, Trial, 0,
                                                                      SmallInt(Trial.GetCornerCount() - 2))) {
            return false;
        }
    }

    // the leg from the bend into the via
    const Integer W = std::abs(ViaV - PV);
    if (ViaV == PV) {
        Build({BendPoint, ViaPoint()});
    } else if (Step > 0) {
        const Integer Half = Info.TrackWidth / 2;
        const Integer C = ViaV < PV ? CeilOn(Net + ViaV + Info.ViaRadius + Half, RoutingGridOf(G))
                                    : FloorOn(ViaV - Info.ViaRadius - Net - Half, RoutingGridOf(G));
        Build({BendPoint,
               {Bend + std::abs(C - PV), C, Info.Layer, Info.TrackWidth, nullptr},
               {ViaU - std::abs(C - ViaV), C, Info.Layer, Info.TrackWidth, nullptr},
               ViaPoint()});
    } else if (W <= ViaU - Bend) {
        // Enough length for the sideways offset: straight on first, then 45 degrees into the via.
        // A bend at 150, ViaU 200 and W 45 turn at 155.
        Build({{ViaU - W, PV, Info.Layer, Info.TrackWidth, nullptr}, ViaPoint()});
    } else {
        // The offset exceeds the length, so the diagonal comes first and the rest runs sideways.
        // From (150, 130) to a via at (200, 200) the corner is (200, 180).
        const Integer Toward = PV > ViaV ? 1 : -1;
        Build(
            {BendPoint, {ViaU, ViaV + Toward * (W - (ViaU - Bend)), Info.Layer, Info.TrackWidth, nullptr}, ViaPoint()});
    }
    if (!NrDisperseShove(Info.Connection, Trial, Info.ShoveMode)) return false;
    // Working refers to this same trace, so Build must not be called after this copy.
    Trial.CopyTo(*Info.Trace);
    Level.Keep();
    return true;
}

// Places the via half a pitch away on both axes, between the pads. NrDisperseShove alone judges
// whether the site can be used.
bool TDispersionPass::PlaceDiagonalVia(TFanoutInfo& Info, Integer XSide, Integer YSide) {
    const auto& G = Router.Geometry.Grids;
    const Integer B = CeilOn(Info.PadPitch / 2, RoutingGridOf(G));
    // the via's coordinate on one axis, false when the side gives no attempt
    const auto Side = [&](Integer Pad, Integer Ref, Integer S, Integer& At, Integer& Sign) {
        // Level with the reference, either side is possible and S chooses. Otherwise only the side
        // away from the reference is used, and S = 1 gives up rather than repeat the same site.
        if (Ref == Pad) {
            Sign = S == 1 ? -1 : 1;
        } else {
            if (S == 1) return false;
            Sign = Ref < Pad ? 1 : -1;
        }
        // Rounded outward from the pad: a pad at 100 with B 25 and a via grid of 10 gives 130 or
        // 70. The bend keeps the unrounded offset.
        At = Sign > 0 ? CeilOn(Pad + B, G.ViaGrid) : FloorOn(Pad - B, G.ViaGrid);
        return true;
    };
    Integer VX = 0, VY = 0, SX = 0, SY = 0;
    if (!Side(Info.PadX, Info.RefX, XSide, VX, SX) || !Side(Info.PadY, Info.RefY, YSide, VY, SY)) return false;
    TTrace* Committed = GetConnection(Info.Connection);
    if (!Committed) return false;
    TTrace Trial;
    Info.Trace->CopyTo(Trial);
    Trial.InsertCorners(0, 2);
    TCorner& Pad = *Trial.GetCorner(0);
    Pad.Layer = Info.Layer, Pad.Width = Info.TrackWidth, Pad.Via = nullptr;
    TCorner& Bend = *Trial.GetCorner(1);
    Bend.X = Info.PadX + SX * B, Bend.Y = Info.PadY + SY * B;
    Bend.Layer = Info.Layer, Bend.Width = Info.TrackWidth, Bend.Via = nullptr, Bend.Flags = 0;
    TCorner& Via = *Trial.GetCorner(2);
    Via.X = VX, Via.Y = VY, Via.Layer = 0, Via.Width = Info.EntryWidth, Via.Via = Info.ViaTemplate, Via.Flags = 0;
    Trial.Corners->RefreshAllShadows();
    TAlternateLevel Level(Router.Alternates);
    if (!NrDisperseShove(Info.Connection, Trial, Info.ShoveMode)) return false;
    Trial.CopyTo(*Info.Trace);
    Level.Keep();
    return true;
}

// The first via found within reach decides the result: one of the same net and template is reused,
// one of the same net with another template is a conflict, and one of another net must be moved
// away.
Integer TDispersionPass::SnapToNearbyVia(TFanoutInfo& Info, Integer& X, Integer& Y) {
    // the new via is taken for the deeper levels while this one looks round it
    Info.ReservedVias->push_back({X, Y, Info.ViaRadius});
    struct TPop {
        std::vector<TReservedVia>& Sites;
        std::size_t Size;
        // Size was taken after the push, so this removes the site along with anything added after
        // it, on every return path.
        ~TPop() { Sites.resize(Size - 1); }
    } Pop{*Info.ReservedVias, Info.ReservedVias->size()};
    // what lies within the largest clearance of the via's copper (a bare point would reach only
    // vias that already overlap it, never the spacing the test below asks for)
    TPooledObstacleList List;
    TTrace Probe;
    Probe.SetCornerCount(1);
    TCorner& At = *Probe.GetCorner(0);
    At.X = X, At.Y = Y, At.Via = Info.ViaTemplate;
    if (Info.ViaTemplate)
        Router.Probes.CollectTraceObstacles(GetConnection(Info.Connection), Probe, 0, *List, 0);
    else
        Router.Probes.CollectSegmentObstacles(X, Y, X, Y, pkVia, Info.Layer, Info.ViaRadius, *List);
    const Integer DB = Router.Parameters.DatabaseGrid > 0 ? Router.Parameters.DatabaseGrid : 1;
    // Radius 12 and clearance 10 give a reach of 44; a via exactly that far away is left alone.
    const Integer Reach = 2 * Info.ViaRadius + 2 * NetClearance();
    const TNet* Net = Info.Trace->Net;
    for (Integer K = 0; K < List->Count; ++K) {
        const TZeltaPrimitive* P = List->Items[K];
        if (!P || P->Kind != rkTrace) continue;
        const SmallInt Other = P->ConnectionIndex;
        // The tentative route takes precedence over the committed one, since an earlier step may
        // already have moved this connection.
        const TTrace* T = Router.Alternates.GetPrimitive(Other);
        if (!T) T = static_cast<const TTrace*>(P);
        for (Integer I = 0; I < T->GetCornerCount(); ++I) {
            const TCorner& C = *T->GetCorner(I);
            if (!C.Via || GridSnappedDistance(X, Y, C.X, C.Y, DB) >= Reach) continue;
            if (T->Net == Net) {
                if (C.Via != Info.ViaTemplate) return 2;
                X = RoundOn(C.X, DB), Y = RoundOn(C.Y, DB);
                return 1;
            }
            // Bounds the chain of pads fanned out again to make room; at the limit another net's
            // via is simply a conflict.
            if (Info.Depth >= Router.Parameters.Fanout.Recursion) return 2;
            TTrace Copy;
            T->CopyTo(Copy);
            return NrDispersionMove(Other, Copy, I, *Info.ReservedVias, Info.Depth + 1) ? 0 : 2;
        }
    }
    return 0;
}

}  // namespace trazelle::autoroute
