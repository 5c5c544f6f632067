/*
 * Prepares the layers, width classes and grids a routing run works with. SetupRouterGeometry is
 * the main path: it loads the parameters, marks the usable layers, collects track widths from the
 * settings and the connections, takes clearances from the board's rules and derives the grids from
 * all of these. Each step feeds a later one through TRouterGeometry, so their order matters. Layer
 * directions are a separate path: AssignLayerDirections settles the fixed codes, plans what the
 * automatic layers should get, hands that plan to AssignDefaultDirections and finishes with
 * ComputeDirectionVectors.
 */
#include "autoroute/RoutingLayers.h"

#include "autoroute/CostTable.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterParameters.h"
#include "autoroute/RouterRun.h"
#include "autoroute/Traces.h"
#include "model/board/Boardobj.h"
#include "platform/core/MessageBox.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trazelle::autoroute {

namespace {

// The clock angle of a code in degrees, -1 for a code without one.
Integer ClockAngle(Integer Code) {
    // Angles run clockwise from vertical, while ComputeDirectionVectors measures counterclockwise
    // from horizontal. The two are related by 90 minus this angle: rdClock1 is 30 here and Pi / 3
    // there, rdClock4 is 120 here and -Pi / 6 there. A new direction needs an entry in both.
    switch (Code) {
        case rdVertical: return 0;
        case rdHorizontal: return 90;
        case rdClock1: return 30;
        case rdClock2: return 60;
        case rdClock4: return 120;
        case rdClock5: return 150;
        case rd45Up: return 45;
        case rd45Down: return 135;
        default: return -1;
    }
}

bool StopNow(const std::function<bool()>& StopRequested) { return StopRequested && StopRequested(); }

}  // namespace

// The table is indexed by the board's own number, so its order must not change. Numbers outside 0
// to 10 become rdAutomatic, which leaves the choice to AssignLayerDirections.
Byte MapBoardDirection(Integer BoardDirection) {
    static constexpr Byte Codes[] = {rdNotUsed, rdHorizontal, rdVertical, rdAny,    rdClock1, rdClock2,
                                     rdClock4,  rdClock5,     rd45Up,     rd45Down, rdFanOut};
    return BoardDirection >= 0 && BoardDirection <= 10 ? Codes[BoardDirection] : rdAutomatic;
}

// Board direction 0 maps to rdNotUsed and never overwrites a code already set; any other value
// replaces the code.
void ApplyBoardDirection(TRoutingLayer& Layer, Integer BoardDirection) {
    if (Layer.DirectionCode == rdNotUsed || BoardDirection != 0)
        Layer.DirectionCode = MapBoardDirection(BoardDirection);
}

// Directions are lines without a heading, so the difference folds at 90: rdVertical (0) against
// rdClock5 (150) gives 30. Equal codes give 0 even when they have no angle, such as rdAny with
// itself; otherwise a code without an angle gives -1, which AssignDefaultDirections ranks below
// every real difference.
Integer LayerDirectionAngleDifference(Integer A, Integer B) {
    if (A == B) return 0;
    const Integer AngleA = ClockAngle(A), AngleB = ClockAngle(B);
    if (AngleA < 0 || AngleB < 0) return -1;
    const Integer D = std::abs(AngleA - AngleB);
    return D <= 90 ? D : 180 - D;
}

// Mapped layers are those the routing map holds, routable ones those that may also carry tracks. A
// plane is mapped only if MapPlanes is set and is never routable; a layer coded rdNotUsed is
// mapped but not routable. On a false return, with too many layers, the counts and flags cover
// only the layers handled so far.
bool EnableRoutingLayers(TRoutingLayers& Layers) {
    Layers.MappedCount = 0;
    Layers.RoutableCount = 0;
    for (const Integer Number : Layers.Stack) {
        TRoutingLayer& L = Layers.Records[Number];
        const Word Kind = L.KindWord & lkKindMask;
        L.Mapped = false;
        L.Routable = false;
        if ((Kind & (lkExcluded | lkInvalid)) || ((Kind & lkPlane) && !Layers.MapPlanes)) continue;
        if (Layers.MappedCount >= MaxMappedLayers) return false;
        L.Mapped = true;
        ++Layers.MappedCount;
        L.Routable = !(Kind & (lkPlane | lkExcluded | lkNoRoutes | lkInvalid)) && L.DirectionCode != rdNotUsed;
        if (L.Routable) ++Layers.RoutableCount;
    }
    // Record 0 may not carry tracks even if the loop admitted it; the count is lowered together
    // with the flag so that the two still agree.
    if (Layers.Records[0].Routable) {
        Layers.Records[0].Routable = false;
        --Layers.RoutableCount;
    }
    return true;
}

// The first pass brings kind and code into line and counts the routing layers; the plan for the
// automatic ones follows only if there are any. A false return means a stop request, no routing
// layer at all, or a refusal by ComputeDirectionVectors. By then codes and kinds may already have
// been changed.
bool AssignLayerDirections(TRoutingLayers& Layers, bool WideBoard, const std::function<bool()>& StopRequested) {
    if (StopNow(StopRequested)) return false;
    Integer RoutingLayers = 0, Automatic = 0;
    for (const Integer Number : Layers.Stack) {
        TRoutingLayer& L = Layers.Records[Number];
        const Word OldKind = L.KindWord & lkKindMask;
        Word Kind = OldKind;
        Byte Code = L.DirectionCode;
        // An excluded layer keeps its DirectionCode; only the working code is cleared, so the
        // setting is still there if the layer is included later.
        if (Kind == lkExcluded) {
            L.WorkingCode = rdNotUsed;
            continue;
        }
        if (Code > rdLastCode) {
            RouterWarning(9575078);
            Code = rdNotUsed;
            Kind = lkInvalid;
        } else if (Code == rdAutomatic) {
            // Automatic means a direction to choose only on a signal layer. On a plane it becomes
            // rdPlane and on any other kind rdNotUsed, so that no automatic code outside the count
            // reaches the planning below.
            if (Kind == lkSignal) {
                ++RoutingLayers;
                ++Automatic;
            } else {
                Code = Kind == lkPlane ? rdPlane : rdNotUsed;
            }
        } else if (Code == rdPlane) {
            Kind = lkPlane;
        } else if (Code != rdNotUsed) {
            // An explicit direction outranks the stored kind: the layer becomes a signal layer and
            // counts as a routing layer, even if it was a plane.
            Kind = lkSignal;
            ++RoutingLayers;
        }
        // Mapped and Routable were worked out from the old kind and are not updated here, so a
        // changed kind asks for the map to be rebuilt.
        if (Kind != OldKind) {
            L.KindWord = static_cast<Word>((L.KindWord & ~lkKindMask) | Kind);
            Layers.MapRebuildNeeded = true;
        }
        L.DirectionCode = Code;
        L.WorkingCode = Code;
    }
    if (RoutingLayers == 0) return false;
    Layers.RefreshPotentialVias = RoutingLayers <= 2;
    if (Automatic == 0) return ComputeDirectionVectors(Layers);
    if (StopNow(StopRequested)) return false;

    // What the layers set by the rule already give; the diagonals count like every other code.
    TDirectionNeeds Need{};
    Integer LastFixed = 0;
    for (const Integer Number : Layers.Stack) {
        const Byte Code = Layers.Records[Number].WorkingCode;
        if (Code == rdAutomatic || Code == rdNotUsed || Code == rdPlane) continue;
        // Fixed layers enter as negative need, and the plan for all N layers is added on top. With
        // two layers and one fixed to horizontal, horizontal goes from -1 to 0 and vertical from 0
        // to 1, which leaves vertical for the automatic layer.
        --Need[Code];
        LastFixed = Code;
    }
    const Integer N = RoutingLayers;
    // The remainder after whole groups of six is planned here, the groups themselves below. Eight
    // automatic layers get one of each direction from rdVertical to rdClock5, plus a second
    // vertical and a second horizontal from case 2.
    switch (N % 6) {
        case 1:
            if (N == 1)
                ++Need[rdAny];
            else
                ++Need[WideBoard ? rdHorizontal : rdVertical];
            break;
        case 2:
            if (Automatic == 2) {
                if (N == 2) {
                    ++Need[rdHorizontal];
                    ++Need[rdVertical];
                } else if (WideBoard) {
                    ++Need[rdClock2];
                    ++Need[rdClock4];
                } else {
                    ++Need[rdClock1];
                    ++Need[rdClock5];
                }
            } else {
                // The last fixed direction is planned along with a partner that crosses it: square
                // for vertical, horizontal and the 45 degree codes, at 60 or 90 degrees for the
                // clock codes depending on WideBoard. A last code without a partner here, or no
                // fixed layer at all, falls back to horizontal and vertical.
                Integer F = LastFixed, E = 0;
                switch (F) {
                    case rdVertical: E = rdHorizontal; break;
                    case rdHorizontal: E = rdVertical; break;
                    case rdClock1:
                    case rdClock2: E = WideBoard ? rdClock4 : rdClock5; break;
                    case rdClock4:
                    case rdClock5: E = WideBoard ? rdClock2 : rdClock1; break;
                    case rd45Up: E = rd45Down; break;
                    case rd45Down: E = rd45Up; break;
                    default: E = rdHorizontal; F = rdVertical;
                }
                ++Need[E];
                ++Need[F];
            }
            break;
        case 3:
            if (WideBoard) {
                ++Need[rdClock2], ++Need[rdClock4], ++Need[rdVertical];
            } else {
                ++Need[rdClock1], ++Need[rdClock5], ++Need[rdHorizontal];
            }
            break;
        case 4:
            Need[rdVertical] += 2;
            Need[rdHorizontal] += 2;
            break;
        case 5:
            ++Need[rdClock1], ++Need[rdClock2], ++Need[rdClock4], ++Need[rdClock5];
            ++Need[WideBoard ? rdHorizontal : rdVertical];
            break;
        default: break;
    }
    if (N >= 6)
        for (Integer Code = rdVertical; Code <= rdClock5; ++Code) Need[Code] += N / 6;
    if (StopNow(StopRequested)) return false;
    AssignDefaultDirections(Layers, Need);
    return ComputeDirectionVectors(Layers);
}

// Walks the stack and gives each automatic layer the needed direction that differs most from the
// layer before it, using up Need as it goes. With a need of two vertical and two horizontal, four
// automatic layers become vertical, horizontal, vertical, horizontal.
void AssignDefaultDirections(TRoutingLayers& Layers, TDirectionNeeds& Need) {
    Integer Previous = rdAny;
    for (const Integer Number : Layers.Stack) {
        TRoutingLayer& L = Layers.Records[Number];
        const Byte Code = L.WorkingCode;
        if (Code == rdAutomatic) {
            // Vertical or horizontal starts at -1, so after a layer without an angle, where
            // differences are -1, it is kept over a diagonal. When neither is needed the start of
            // -2 lets a diagonal win even then. The comparison is strict, so of equal differences
            // the higher code wins.
            Integer Choice = rdAny, Score = -2;
            if (Need[rdVertical] > 0)
                Choice = rdVertical, Score = -1;
            else if (Need[rdHorizontal] > 0)
                Choice = rdHorizontal, Score = -1;
            // the diagonals too, so that a plan that asks for the complement of a fixed
            // diagonal gets it
            for (Integer C = rdLastCode; C >= 1; --C) {
                if (Need[C] <= 0) continue;
                const Integer D = LayerDirectionAngleDifference(C, Previous);
                if (D > Score) Choice = C, Score = D;
            }
            --Need[Choice];
            L.WorkingCode = L.DirectionCode = static_cast<Byte>(Choice);
            // Unused and plane layers leave Previous alone, so the crossing of directions carries
            // on across a plane between two signal layers.
            Previous = Choice;
        } else if (Code == rdNotUsed || Code == rdPlane) {
        } else if ((Code >= rdVertical && Code <= rdClock5) || Code == rd45Up || Code == rd45Down) {
            Previous = Code;
        } else {
            Previous = rdAny;
        }
    }
}

// Every working code must be settled by now: an rdAutomatic left over falls into the default case
// and fails. rdAny and rdFanOut keep angle 0 but count as angled.
bool ComputeDirectionVectors(TRoutingLayers& Layers) {
    constexpr double Pi = std::numbers::pi;
    Integer RoutingLayers = 0;
    bool Angled = false;
    for (const Integer Number : Layers.Stack) {
        TRoutingLayer& L = Layers.Records[Number];
        const Byte Code = L.WorkingCode;
        double Angle = 0;
        switch (Code) {
            case rdNotUsed:
            case rdPlane: break;
            case rdVertical: Angle = Pi / 2; break;
            case rdHorizontal: Angle = 0; break;
            case rdFanOut:
            case rdAny: Angled = true; break;
            case rdClock1: Angle = Pi / 3, Angled = true; break;
            case rdClock2: Angle = Pi / 6, Angled = true; break;
            case rdClock4: Angle = -Pi / 6, Angled = true; break;
            case rdClock5: Angle = -Pi / 3, Angled = true; break;
            case rd45Up: Angle = Pi / 4, Angled = true; break;
            case rd45Down: Angle = -Pi / 4, Angled = true; break;
            default: RouterTrace(9575311); return false;
        }
        L.DirectionAngle = Angle;
        if (Code != rdNotUsed && Code != rdPlane) ++RoutingLayers;
    }
    Layers.RoutingLayerCount = RoutingLayers;
    Layers.AngledLayers = Angled;
    // Two automatic layers come out as horizontal and vertical, so this refusal is reached through
    // directions fixed by the rules. A single routing layer may be angled, which is what allows
    // rdAny on it.
    if (RoutingLayers == 2 && Angled) {
        platform::MessageBox(nullptr,
                             "Angled layers are not allowed on two layer boards.  Please update routing layers "
                             "design rules and select Horizontal or Vertical",
                             platform::CaptionProduct, platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// ---- Width classes ---------------------------------------------------------------------------

void TWidthClasses::Reset() {
    // One default class always remains, because Index reads the first and last entries without
    // checking for an empty list.
    Classes.assign(1, TWidthClass{});
    RefusedSome = false;
}

// The pointer goes into the vector, so it holds only until the next class is added or the list is
// sorted. Once MaxClasses is reached a new width yields nullptr, and callers must check for it;
// the error is shown once until the next Reset.
TWidthClass* TWidthClasses::FindOrAdd(Integer Width) {
    for (TWidthClass& C : Classes)
        if (C.Width == Width) return &C;
    if (static_cast<Integer>(Classes.size()) >= MaxClasses) {
        if (!RefusedSome) ReportTextError("Too many different connections widths", 9561743);
        RefusedSome = true;
        return nullptr;
    }
    Classes.push_back(TWidthClass{Width});
    return &Classes.back();
}

// Index searches by halves and needs ascending widths, so sort after the last FindOrAdd.
void TWidthClasses::Sort() {
    std::stable_sort(Classes.begin(), Classes.end(),
                     [](const TWidthClass& A, const TWidthClass& B) { return A.Width < B.Width; });
}

// Offers nine evenly spaced widths: StartWidth, then steps of StartWidth plus the grid, so with a
// grid of 0 they are 1 to 9 times StartWidth. Widths already present are not added twice.
void TWidthClasses::BuildDefaultClasses(Integer RoutingGrid) {
    const Integer Step = StartWidth + RoutingGrid;
    for (Integer I = 0; I < 9; ++I) FindOrAdd(StartWidth + I * Step);
}

// Gives the widest class not above Width. With classes 10, 20 and 40, a width of 25 tests 20
// first, moves Low to 1 and stops there. Widths from the last class up give the last index, and
// widths below the first class give 0, with a warning unless they are under 1.
Integer TWidthClasses::Index(Integer Width) const {
    const Integer Last = static_cast<Integer>(Classes.size()) - 1;
    if (Width < 1) return 0;
    if (Width >= Classes[Last].Width) return Last;
    if (Width < Classes[0].Width) {
        RouterWarning(9561370);
        return 0;
    }
    Integer Low = 0, High = Last;  // Classes[Low] <= Width < Classes[High]
    while (High - Low > 1) {
        const Integer Mid = (Low + High) / 2;
        if (Classes[Mid].Width <= Width)
            Low = Mid;
        else
            High = Mid;
    }
    return Low;
}

// Of equal lengths the narrower width wins, whatever order the classes are in. With no length at
// all the result is 0, and SetupGrids then plans the via pitch without any track width.
Integer TWidthClasses::BusiestWidth() const {
    Integer Best = 0;
    double BestLength = 0;
    for (const TWidthClass& C : Classes) {
        const double Length = C.RoutedLength + C.UnroutedLength;
        if (Length > BestLength || (Length == BestLength && Length > 0 && C.Width < Best)) {
            Best = C.Width;
            BestLength = Length;
        }
    }
    return Best;
}

// Discards all classes first, so it must run before connection widths are added. Classes from the
// settings are marked Fixed, including one that already existed with the same width.
void ReadTrackWidths(const TRouterUnits& Units, TWidthClasses& Classes) {
    Classes.Reset();
    if (!FindRouterSection("PARAMETERS")) {
        RouterTrace(9571746);
        return;
    }
    std::string Key, Value;
    while (NextRouterKeyValue(Key, Value)) {
        if (UpperText(Key) != "TRACKWIDTH") continue;
        const Integer Width = ParseRouterDistance(Units, Value, false);
        if (Width <= 0 || Width > 1073741822) RouterTrace(9571176);
        if (TWidthClass* C = Classes.FindOrAdd(Width)) C->Fixed = true;
    }
    CloseRouterSettings();
}

// Each segment takes its width and layer from its starting corner; layer 0 counts as unrouted
// length.
void AccumulateConnectionWidths(const TTrace& Trace, TWidthClasses& Classes, Integer& OrdinaryConnections) {
    const Integer Kind = GetPlaneNetKind(Trace.Net);
    if (Kind == 0 || Kind == 3 || Kind == 5) ++OrdinaryConnections;
    const Integer Count = Trace.GetCornerCount();
    for (Integer I = 0; I + 1 < Count;) {
        const TCorner* A = Trace.GetCorner(I);
        Integer J = I + 1;
        // An arc's centre lies between its two ends and is no point of the track, so it is skipped
        // and the arc is measured by its chord. With start, centre and end at 0, 1 and 2, the pair
        // measured is 0 and 2. The bound keeps J inside the trace when a centre comes last.
        if ((Trace.GetCorner(J)->Flags & cfArcCentre) && J + 1 < Count) ++J;
        const TCorner* B = Trace.GetCorner(J);
        // Converting to double before subtracting avoids integer overflow for corners far apart.
        // The length is cut to whole units, so offsets of 3 and 5 count as 5.
        const double Length = std::trunc(std::hypot(double(B->X) - A->X, double(B->Y) - A->Y));
        if (TWidthClass* C = Classes.FindOrAdd(A->Width)) (A->Layer ? C->RoutedLength : C->UnroutedLength) += Length;
        I = J;
    }
}

// ---- Grids -----------------------------------------------------------------------------------

TGridSettings ReadGridSettings() {
    TGridSettings S;
    if (!FindRouterSection("PARAMETERS")) return S;
    S.HasSection = true;
    std::string Key, Value;
    while (NextRouterKeyValue(Key, Value)) {
        const std::string K = UpperText(Key);
        if (K == "GRID")
            S.Grids.push_back(Value);
        else if (K == "MINGRID")
            S.MinimumGrids.push_back(Value);
    }
    CloseRouterSettings();
    return S;
}

namespace {

// Visits the rules of one kind that really are of class T; items of another class are skipped by
// the cast, and a board without such a list has nothing visited.
template <class T, class F>
void ForEachRuleOfKind(const TBoard& Board, Integer Kind, F&& Proc) {
    const TContainer* List = Board.GetRuleList(Kind);
    if (!List) return;
    for (Integer I = 0; I < List->Count(); ++I)
        if (auto* R = dynamic_cast<const T*>(static_cast<TPrimitive*>(List->GetItem(I)))) Proc(*R);
}

}  // namespace

// Only rules whose first scope is trivial count, so a wide minimum meant for a few nets does not
// widen the pitch for the whole board. GetLargestClearance, by contrast, takes every rule whatever
// its scope. Both give 0 without rules.
Integer GetLargestMinimumWidth(const TBoard& Board) {
    Integer Largest = 0;
    ForEachRuleOfKind<TMaxMinWidthConstraint>(Board, 2, [&](const TMaxMinWidthConstraint& R) {
        if (IsTrivialScope(R.GetScope1Expression())) Largest = std::max<Integer>(Largest, R.MinLimit);
    });
    return Largest;
}

Integer GetLargestClearance(const TBoard& Board) {
    Integer Largest = 0;
    ForEachRuleOfKind<TClearanceConstraint>(
        Board, 0, [&](const TClearanceConstraint& R) { Largest = std::max<Integer>(Largest, R.Gap); });
    return Largest;
}

// The pitch is one track width plus one gap, the distance between the centres of two neighbouring
// tracks. SetupGrids builds on it and on DefaultClearance, so this must run first.
void SetupRouterClearances(TBoard& Board, TRouterGrids& Grids) {
    Grids.DefaultClearance = GetDefaultClearance(Board);
    Grids.LargestMinimumWidth = GetLargestMinimumWidth(Board);
    Grids.RoutingPitch = Grids.LargestMinimumWidth + Grids.DefaultClearance;
    Grids.LargestClearance = GetLargestClearance(Board);
}

namespace {
Integer RoundUpToMultiple(Integer V, Integer G) { return G > 0 ? CeilToGrid(V, G) : V; }
}  // namespace

// Works in numbered steps, each using grids set by the one before. A false return leaves the grids
// set so far in place.
bool SetupGrids(const TRouterUnits& Units, const TGridSettings& Settings, const TGridInputs& Inputs,
                const TWidthClasses& Classes, TRouterGrids& Grids) {
    // 1. the routing grid: the smallest entry not below the pitch, else the largest
    if (Settings.HasSection) {
        Integer Fitting = 0, Largest = 0;
        bool Fits = false;
        for (const std::string& Text : Settings.Grids) {
            Integer G = ParseRouterDistance(Units, Text, false);
            if (G == InvalidDistance) RouterTrace(9571336);
            // With a pitch of 12000, the entries 10000, 12500 and 25000 give 12500; with a pitch
            // of 30000 none fits and the largest, 25000, is used.
            if (G >= Grids.RoutingPitch && (!Fits || G < Fitting)) Fitting = G, Fits = true;
            Largest = std::max(Largest, G);
        }
        Grids.RoutingGrid = Fits ? Fitting : Largest;
        if (Grids.RoutingGrid <= 0) RouterTrace(9571337);
    } else {
        RouterTrace(9571336);
    }
    // 2.
    Grids.RoutingChannel = 10000;
    const Integer Channel = Grids.RoutingChannel;
    // 3. the minimum grid divides the channel and the via grid; entries not above 0 divide
    // nothing and are passed over
    Integer Minimum = 0;
    if (Settings.HasSection) {
        for (const std::string& Text : Settings.MinimumGrids) {
            const Integer G = ParseRouterDistance(Units, Text, false);
            if (G == InvalidDistance) {
                RouterTrace(9571776);
                continue;
            }
            // With a channel of 10000 and a via grid of 25000, an entry of 5000 divides both and
            // is accepted, while 4000 leaves a remainder and is dropped. The largest accepted
            // entry wins; if none is, the common divisor, here also 5000, takes its place.
            if (G <= 0 || Channel % G != 0 || (Grids.ViaGrid > 0 && Grids.ViaGrid % G != 0)) continue;
            Minimum = std::max(Minimum, G);
        }
    } else {
        RouterTrace(9571736);
    }
    if (Minimum == 0) Minimum = Grids.ViaGrid > 0 ? GreatestCommonDivisor(Grids.ViaGrid, Channel) : Channel;
    Grids.MinimumGrid = Minimum;
    // Must follow the choice of the minimum grid: until now a via grid of 0 meant that it put no
    // condition on that choice.
    if (Grids.ViaGrid == 0) Grids.ViaGrid = Minimum;
    // 4. the via pitch
    if (Inputs.ViaTemplateSize < 0) return false;
    // The sum is formed in 64 bits so that a huge clearance cannot wrap round before the range
    // check.
    const std::int64_t KeepOut = std::int64_t(Grids.DefaultClearance) + Inputs.ViaTemplateSize / 2;
    if (KeepOut < 1 || KeepOut > 1073741822) return false;
    Grids.ViaKeepOut = static_cast<Integer>(KeepOut);
    const Integer Busiest = Classes.BusiestWidth();
    // Leaves room for a track of the busiest width between two vias. With a keep-out of 35000, a
    // width of 12000 and a channel of 10000, 41000 rounds up to 50000 and the pitch is 100000.
    // Each further channel adds the routing pitch, rounded up to the channel.
    Integer Preferred = 2 * CeilToGrid(Grids.ViaKeepOut + Busiest / 2, Channel);
    if (Inputs.ChannelsBetweenVias > 1)
        Preferred += (Inputs.ChannelsBetweenVias - 1) * CeilToGrid(Grids.RoutingPitch, Channel);
    // The via grid is rounded to last, and the result still fits the minimum grid because that
    // grid divides the via grid.
    Preferred = RoundUpToMultiple(RoundUpToMultiple(Preferred, Grids.MinimumGrid), Grids.ViaGrid);
    Grids.PreferredViaGrid = Preferred;
    // 5.
    Grids.MapSpacing = std::max(Inputs.MapSpacingFactor * Grids.RoutingPitch, 4 * Preferred);
    return true;
}

// ---- The whole set-up ------------------------------------------------------------------------

bool SetupRouterGeometry(TRouterRun& Run, TRouterParameters& Parameters, TRunGate& Gate, const TGridInputs& Inputs,
                         TRouterGeometry& Geometry) {
    // Comes first because it loads the parameters on the first run, and ViaGrid and
    // ChannelsBetweenVias are taken from them below.
    if (!PrepareRouterRun(Run, Parameters, Gate)) return false;
    if (!EnableRoutingLayers(Geometry.Layers)) return false;
    ReadTrackWidths(Run.Units, Geometry.Widths);
    Geometry.OrdinaryConnections = 0;
    // Starts at 1 because item 0 is the empty placeholder.
    if (Run.Connections)
        for (std::size_t I = 1; I < Run.Connections->Items.size(); ++I)
            if (const TTrace* T = Run.Connections->Items[I].get())
                AccumulateConnectionWidths(*T, Geometry.Widths, Geometry.OrdinaryConnections);
    TRouterGrids& Grids = Geometry.Grids;
    // The classes have to be complete before SetupGrids, which asks them for the busiest width;
    // the default widths therefore use the routing grid Geometry holds on entry.
    Geometry.Widths.BuildDefaultClasses(Grids.RoutingGrid);
    Geometry.Widths.Sort();
    if (Run.Board) SetupRouterClearances(*Run.Board, Grids);
    Grids.ViaGrid = Parameters.ViaGrid;
    TGridInputs GridInputs = Inputs;
    // The parameter replaces whatever channel count the caller passed in Inputs; the other inputs
    // are used as given.
    GridInputs.ChannelsBetweenVias = Parameters.ChannelsBetweenVias;
    if (!SetupGrids(Run.Units, ReadGridSettings(), GridInputs, Geometry.Widths, Grids)) return false;
    // The grids go back to the parameters only after SetupGrids has succeeded, so a failed set-up
    // leaves the loaded values as they were.
    Parameters.MinimumGrid = Grids.MinimumGrid;
    Parameters.ViaGrid = Grids.ViaGrid;
    Parameters.PreferredViaGrid = Grids.PreferredViaGrid;
    RouterCheckpoint(9571591);
    return true;
}

}  // namespace trazelle::autoroute
