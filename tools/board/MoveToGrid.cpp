/*
 * Components are moved in three ways: onto the component grid counted from the board origin, away
 * from a chosen component in widening waves, or to places read from a text file. Grid and shove
 * moves go through MoveComponent, which wraps the change in modify events; file placement sends
 * its own pair around several changes. TShover records the components, keep-out fills and
 * clearances when built, then reads component rectangles afresh because they change as it works.
 * Grid moves and shoving stop on Esc through the shared AbortFlag.
 */
#include "tools/board/MoveToGrid.h"

#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProgressServices.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"
#include "tools/BoardToolCommands.h"
#include "tools/board/Alignment.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace trazelle {

namespace {

// 5 and 1000 mil, at 10000 units per mil.
constexpr double MinGrid = 5 * 10000.0, MaxGrid = 1000 * 10000.0;
// Rectangles up to 100 units (0.01 mil) apart still count as touching.
constexpr Coord Near = 100;

// One generator for the whole run with a fixed first seed, so the same sequence of shoves makes
// the same choices.
std::mt19937& ShoveRandom() {
    static std::mt19937 Generator(1);
    return Generator;
}

// A zero move returns before any event is sent, so listeners see no empty change. Otherwise the
// begin and end events must enclose the move, as a pair.
void MoveComponent(TComp& C, Coord DX, Coord DY) {
    if (DX == 0 && DY == 0) return;
    C.SetVisible(false);
    DispatchPCBEvent(&C, nullptr, TPCBEventCode::BeginModify, nullptr);
    C.MoveByXY(DX, DY);
    DispatchPCBEvent(&C, nullptr, TPCBEventCode::EndModify, nullptr);
    C.SetVisible(true);
}

// The grid offset nearest to A; ties go to the truncated multiple.
Coord Snap(double A, double G) {
    // For A = 700000 and G = 250000 the lower candidate is 500000 and the upper 750000; the upper
    // is nearer and wins. Each step is counted from T as K * G, so rounding errors do not pile up
    // for a fractional grid.
    const double T = std::round(G * std::trunc(A / G));
    double U = T;
    for (Integer K = 1; U < A; ++K) U = std::round(T + K * G);
    return static_cast<Coord>(std::abs(A - U) < std::abs(A - T) ? U : T);
}

struct TRect {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
TRect RectOf(const TComp& C) {
    TRect R;
    C.GetBoundingRect(R.X1, R.Y1, R.X2, R.Y2);
    return R;
}
// Rectangles must meet on both axes. With A ending at 1000, a B starting at 1100 still overlaps in
// X and one starting at 1101 does not.
bool Overlap(const TRect& A, const TRect& B) {
    return A.X1 <= B.X2 + Near && B.X1 <= A.X2 + Near && A.Y1 <= B.Y2 + Near && B.Y1 <= A.Y2 + Near;
}
// Each side is halved before adding, so the sum of two large coordinates cannot overflow.
Coord CentreX(const TRect& R) { return RoundToInt(R.X1 / 2.0) + RoundToInt(R.X2 / 2.0); }
Coord CentreY(const TRect& R) { return RoundToInt(R.Y1 / 2.0) + RoundToInt(R.Y2 / 2.0); }

// Shoves in waves: every component of a wave pushes its overlapping neighbours on the same layer,
// and those that moved form the next wave. An instance keeps pointers to the board's components,
// so none may be deleted while it lives.
class TShover {
public:
    TShover(TBoard& ABoard) : Board(ABoard) {
        Board.ForEachComponent([&](TPrimitive* P) {
            if (auto* C = dynamic_cast<TComp*>(P)) Comps.push_back(C);
        });
        // With no extent to go by, the limit is a square reaching about 99999 mil each way.
        if (!Board.GetObjectsExtent(Extent.X1, Extent.Y1, Extent.X2, Extent.Y2, AllObjects,
                                    LayerSet::Range(1, LastObjectLayer), false))
            Extent = {-999990000, -999990000, 999990000, 999990000};
        Board.ForEachFill([&](TPrimitive* P) {
            if (P->Layer == eKeepOutLayer) {
                TRect R;
                P->GetBoundingRect(R.X1, R.Y1, R.X2, R.Y2);
                KeepOuts.push_back(R);
            }
        });
        const auto* Placer = dynamic_cast<const TAdvancedPlacerOptions*>(Board.GetPlacerOptions());
        // Missing or non-positive options fall back to clearances of 50 mil and 20 mil.
        Large = Placer && Placer->PlaceLargeClear > 0 ? Placer->PlaceLargeClear : 500000;
        Small = Placer && Placer->PlaceSmallClear > 0 ? Placer->PlaceSmallClear : 200000;
        // Kept at 1 or more because SnapRef divides by it.
        Grid = std::max<Coord>(1, RoundToInt(Board.ComponentGridSizeX)),
        GridY = std::max<Coord>(1, RoundToInt(Board.ComponentGridSizeY));
    }

    void Run(TComp& Start, Integer Depth) {
        SetWaitCursor();
        Wave = {&Start};
        Flag[&Start] = 1;
        // Depth 1 moves only the neighbours of Start, depth 2 also lets these push theirs, and
        // depth 0 moves nothing. Once a wave is empty the remaining turns do no work.
        for (Integer D = 0; D < Depth && !AbortFlag; ++D) {
            for (std::size_t I = 0; I < Wave.size() && !AbortFlag; ++I) {
                PushFrom(*Wave[I]);
                // Having pushed, a component is fixed: later ones can neither move it nor be
                // placed on it.
                Flag[Wave[I]] = 1;
            }
            if (AbortFlag) break;
            Wave.swap(Next);
            Next.clear();
        }
        AbortFlag = false;
        SetArrowCursor();
    }

private:
    Coord Clear(const TComp& C) const {
        Integer Pads = 0;
        C.ForEachChild([&](TPrimitive* P) { Pads += P->ObjectId == ePadObject; });
        // 14 pads or more call for the large clearance.
        return Pads > 13 ? Large : Small;
    }

    void PushFrom(TComp& P) {
        const TRect RP = RectOf(P);
        // The count of overlaps at the start limits the number of tries below.
        Integer N = 0;
        for (TComp* Q : Comps)
            if (Q != &P && Q->Layer == P.Layer && Overlap(RP, RectOf(*Q))) ++N;
        // Marks left by the previous pusher are cleared so that this one may try those components
        // again; fixed ones stay fixed.
        for (auto& [C, F] : Flag)
            if (F != 1) F = 0;
        for (Integer K = 0; K < N && !AbortFlag; ++K) {
            TComp* Q = nullptr;
            for (TComp* C : Comps)
                if (C != &P && C->Layer == P.Layer && Flag[C] == 0 && Overlap(RP, RectOf(*C))) {
                    Q = C;
                    break;
                }
            if (!Q) break;
            // Marked before the attempt, so one that cannot be placed is not chosen again in this
            // round.
            Flag[Q] = 2;
            PollEscapeKey();
            // Only components that really moved go on to push others.
            if (PushAway(P, *Q)) Next.push_back(Q);
        }
    }

    bool PushAway(TComp& P, TComp& Q) {
        const TRect RP = RectOf(P), RQ = RectOf(Q);
        // The direction leads away from P; when the centres coincide on an axis, chance decides.
        const auto Signed = [&](Coord Magnitude, Coord PC, Coord QC) {
            if (QC > PC) return Magnitude;
            if (QC < PC) return -Magnitude;
            return ShoveRandom()() % 2 ? Magnitude : -Magnitude;
        };
        const Coord CP = Clear(P), CQ = Clear(Q);
        // The distance wanted between the centres: half of each width, with each part's clearance
        // added. Two parts 1000000 wide with clearances of 200000 give 600000 + 600000, which
        // leaves a gap of 200000.
        const Coord M = Signed(RoundToInt((RP.X2 - RP.X1 + CP) / 2.0) + RoundToInt((RQ.X2 - RQ.X1 + CQ) / 2.0),
                               CentreX(RP), CentreX(RQ));
        const Coord T = Signed(RoundToInt((RP.Y2 - RP.Y1 + CP) / 2.0) + RoundToInt((RQ.Y2 - RQ.Y1 + CQ) / 2.0),
                               CentreY(RP), CentreY(RQ));
        // How far Q would have to travel on each axis. The shorter way is tried first and the
        // diagonals last.
        const double MoveX = std::abs(std::abs(double(M)) - std::abs(double(CentreX(RP)) - CentreX(RQ)));
        const double MoveY = std::abs(std::abs(double(T)) - std::abs(double(CentreY(RP)) - CentreY(RQ)));
        const std::pair<Coord, Coord> YFirst[] = {{0, T}, {M, 0}, {-M, 0}, {0, -T}, {M, T}, {-M, T}, {M, -T}, {-M, -T}};
        const std::pair<Coord, Coord> XFirst[] = {{M, 0}, {0, T}, {0, -T}, {-M, 0}, {M, T}, {M, -T}, {-M, T}, {-M, -T}};
        for (const auto& [DX, DY] : MoveY < MoveX ? YFirst : XFirst)
            if (TryPlace(P, Q, DX, DY)) return true;
        return false;
    }

    // Rounds the reference coordinate to the grid: up when the move is positive, else nearest.
    static Coord SnapRef(Coord Ref, Coord G, Coord Move) {
        // For Ref = 520000 and G = 250000 the quotient is 2.08, so a positive move gives 750000
        // and any other 500000.
        const double Q = double(Ref) / G;
        return static_cast<Coord>((Move > 0 ? std::ceil(Q) : std::round(Q)) * G);
    }

    // The area must lie inside the extent and clear of keep-outs, fixed components and immovable
    // ones. Other components do not block it, since Q can push them in the next wave. Flag is
    // searched with find because this const method may not insert.
    bool Free(const TRect& A, const TComp& Q) const {
        if (A.X1 < Extent.X1 || A.Y1 < Extent.Y1 || A.X2 > Extent.X2 || A.Y2 > Extent.Y2) return false;
        for (const TRect& K : KeepOuts)
            if (Overlap(A, K)) return false;
        for (TComp* C : Comps) {
            if (C == &Q) continue;
            const auto F = Flag.find(C);
            const bool Fixed = F != Flag.end() && F->second == 1;
            if ((Fixed || !C->GetMoveable()) && Overlap(A, RectOf(*C))) return false;
        }
        return true;
    }

    bool TryPlace(TComp& P, TComp& Q, Coord DX, Coord DY) {
        const TRect RP = RectOf(P), RQ = RectOf(Q);
        const Coord QCX = CentreX(RQ), QCY = CentreY(RQ);
        // A non-zero offset is measured from the centre of P; on an axis with no offset Q keeps
        // its own centre.
        Coord TX = DX != 0 ? CentreX(RP) + DX : QCX;
        Coord TY = DY != 0 ? CentreY(RP) + DY : QCY;
        // The grid applies to Q's reference point, not to its centre, so the centre is shifted by
        // the same correction.
        const auto Snapped = [&](Coord& X, Coord& Y) {
            const Coord RefX = Q.X + (X - QCX), RefY = Q.Y + (Y - QCY);
            X += SnapRef(RefX, Grid, X - QCX) - RefX;
            Y += SnapRef(RefY, GridY, Y - QCY) - RefY;
        };
        // Half of Q's size with its clearance, so the tested area is larger than the part.
        const Coord HW = RoundToInt((RQ.X2 - RQ.X1 + Clear(Q)) / 2.0),
                    HH = RoundToInt((RQ.Y2 - RQ.Y1 + Clear(Q)) / 2.0);
        const auto Area = [&](Coord X, Coord Y) { return TRect{X - HW, Y - HH, X + HW, Y + HH}; };
        const auto Place = [&](Coord X, Coord Y) {
            MoveComponent(Q, X - QCX, Y - QCY);
            return true;
        };
        Coord X = TX, Y = TY;
        Snapped(X, Y);
        if (Free(Area(X, Y), Q)) return Place(X, Y);
        // When the direct spot is taken, Q slides along the other axis by 1 to 10 grid steps,
        // first towards negative, then positive. A diagonal move slides in Y. Each try starts from
        // the unsnapped target and is snapped anew.
        for (int Sign : {-1, 1})
            for (Integer K = 1; K <= 10; ++K) {
                Coord SX = TX + (DX == 0 ? Sign * K * Grid : 0), SY = TY + (DX != 0 ? Sign * K * GridY : 0);
                Snapped(SX, SY);
                if (Free(Area(SX, SY), Q)) return Place(SX, SY);
            }
        return false;
    }

    TBoard& Board;
    std::vector<TComp*> Comps;
    // 1 marks a fixed component, 2 one already tried by the current pusher; 0 or no entry means it
    // may still be pushed.
    std::unordered_map<TComp*, int> Flag;
    std::vector<TComp*> Wave, Next;
    std::vector<TRect> KeepOuts;
    TRect Extent;
    Coord Large = 0, Small = 0, Grid = 1, GridY = 1;
};

bool ReadLength(const TBoard& Board, const std::string& Text, double& Value) {
    bool Imperial = false;
    return StrToRealWithUnit(Board.IsImperialUnits(), Text, Value, Imperial);
}

// False only when the dialog is cancelled. Text that cannot be read keeps the old value and still
// answers true.
bool AskGrid(double& Value, std::string_view Caption, const TBoard& Board) {
    std::string Text = std::to_string(CoordToMilsReal(Value)) + "mil";
    if (!ModuleServices().EditStringDialog(Text, Caption)) return false;
    double V = 0;
    if (ReadLength(Board, Text, V)) Value = V;
    return true;
}

}  // namespace

void SeedShoveRandom(std::uint32_t Seed) { ShoveRandom().seed(Seed); }

void MoveSelectedComponentsToGrid(TBoard& Board) {
    std::vector<TComp*> List;
    Board.ForEachComponent([&](TPrimitive* P) {
        auto* C = dynamic_cast<TComp*>(P);
        if (C && C->GetSelected() && C->GetMoveable()) List.push_back(C);
    });
    PercentBegin("Moving components to grid... (ESC to abort)");
    PercentSetTotal(static_cast<Integer>(std::min<std::size_t>(List.size(), 1000)));
    AbortFlag = false;
    // The limited grid is stored on the board and also keeps Snap from dividing by zero.
    Board.ComponentGridSizeX = std::clamp(Board.ComponentGridSizeX, MinGrid, MaxGrid);
    Board.ComponentGridSizeY = std::clamp(Board.ComponentGridSizeY, MinGrid, MaxGrid);
    for (TComp* C : List) {
        if (AbortFlag) break;
        PollEscapeKey();
        PercentStep();
        // Multiples are counted from the origin: with the origin at 1000000 and a grid of 250000,
        // an X of 1700000 has the offset 700000, which becomes 750000 and gives 1750000.
        const Coord NX =
            static_cast<Coord>(Board.OriginX + Snap(double(C->X) - Board.OriginX, Board.ComponentGridSizeX));
        const Coord NY =
            static_cast<Coord>(Board.OriginY + Snap(double(C->Y) - Board.OriginY, Board.ComponentGridSizeY));
        // A component already on the grid sends no events and does not mark the board as modified.
        if (NX != C->X || NY != C->Y) {
            MoveComponent(*C, NX - C->X, NY - C->Y);
            Board.SetModified();
        }
    }
    PercentEnd();
}

void ShoveFrom(TBoard& Board, TComp& Start, Integer Depth) {
    TShover S(Board);
    S.Run(Start, Depth);
}

// Fields are separated by blanks: the first is the designator, the third and fourth the position,
// the ninth the side, the tenth the rotation, and the rest of the line the comment. False means
// the file could not be read, and then nothing has moved.
bool PlaceComponentsFromPickPlaceFile(TBoard& Board, std::string_view FileName) {
    std::string Data;
    try {
        if (!platform::ReadWholeFile(FileName, Data)) return false;
    } catch (const std::exception&) {
        return false;
    }
    PercentBegin("Placing components");
    Integer Count = 0;
    Board.ForEachComponent([&](TPrimitive*) { ++Count; });
    PercentSetTotal(Count);
    std::istringstream In(Data);
    std::string Line;
    std::getline(In, Line);  // the heading
    while (std::getline(In, Line)) {
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        std::vector<std::string> Fields;
        std::size_t Pos = 0, RestAt = Line.size();
        // Splitting stops after ten fields, and RestAt keeps the end of the last one, so the
        // comment behind them may contain blanks.
        while (Fields.size() < 10) {
            const std::size_t Start = Line.find_first_not_of(" \t", Pos);
            if (Start == std::string::npos) break;
            const std::size_t End = std::min(Line.find_first_of(" \t", Start), Line.size());
            Fields.push_back(Line.substr(Start, End - Start));
            Pos = RestAt = End;
        }
        // Blank and short lines are passed over, as are unknown or immovable components below.
        if (Fields.size() < 4) continue;
        auto* C = dynamic_cast<TComp*>(Board.FindComponentByDesignator(Fields[0]));
        if (!C || !C->GetMoveable()) continue;
        PercentStep();
        Coord X = 0, Y = 0;
        bool Imperial = false;
        StrToCoordWithUnit(Board.IsImperialUnits(), Fields[2], X, Imperial);
        StrToCoordWithUnit(Board.IsImperialUnits(), Fields[3], Y, Imperial);
        // Positions in the file are relative to the board origin.
        X += Board.OriginX, Y += Board.OriginY;
        C->PushState();
        DispatchPCBEvent(C, nullptr, TPCBEventCode::BeginModify, nullptr);
        // The file's position is that of the middle of the box around the pad centres: pads at 0
        // and 3000000 give 1500000. Without pads the reference point is used. The 64-bit sums
        // cannot overflow.
        bool Any = false;
        std::int64_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        C->ForEachChild([&](TPrimitive* P) {
            if (P->ObjectId != ePadObject) return;
            const auto* Pad = static_cast<TPad*>(P);
            if (!Any) X1 = X2 = Pad->X, Y1 = Y2 = Pad->Y, Any = true;
            X1 = std::min<std::int64_t>(X1, Pad->X), X2 = std::max<std::int64_t>(X2, Pad->X);
            Y1 = std::min<std::int64_t>(Y1, Pad->Y), Y2 = std::max<std::int64_t>(Y2, Pad->Y);
        });
        const Coord MX = Any ? static_cast<Coord>((X1 + X2) / 2) : C->X;
        const Coord MY = Any ? static_cast<Coord>((Y1 + Y2) / 2) : C->Y;
        C->MoveByXY(X - MX, Y - MY);
        if (Fields.size() >= 9) {
            // Only the first letter counts; anything but T means the other side.
            const bool Top = !Fields[8].empty() && (Fields[8][0] == 'T' || Fields[8][0] == 't');
            if (Top != (C->Layer == eTopLayer)) C->FlipLayer();
        }
        if (Fields.size() >= 10) {
            char* End = nullptr;
            // An unreadable rotation leaves the component as it is. The turn is relative, so 90 in
            // the file and 270 now give -180, and it is worked out after the flip, which may
            // change the rotation.
            const double R = std::strtod(Fields[9].c_str(), &End);
            if (End != Fields[9].c_str() && R != C->Rotation) C->RotateAroundXY(X, Y, R - C->Rotation);
        }
        const std::string Rest = Fields.size() >= 10 ? platform::Trim(Line.substr(RestAt)) : std::string();
        if (!Rest.empty() && C->Comment) C->Comment->SetText(Rest);
        DispatchPCBEvent(C, nullptr, TPCBEventCode::EndModify, nullptr);
        Board.SetModified();
    }
    PercentEnd();
    return true;
}

bool RunMoveAllComponentsToGrid(const TServiceCommand& Command, std::string& /*Reply*/) {
    TBoard& Board = *Command.Board;
    const std::string& P = Command.Parameters;
    std::string V;
    double X = Board.ComponentGridSizeX, Y = Board.ComponentGridSizeY;
    // Grid sets both axes and makes GridX and GridY ignored. If only one of those two is given,
    // the other axis keeps the board's value.
    const bool Grid = GetParameter(P, "Grid", V);
    if (Grid) {
        double G = 0;
        if (ReadLength(Board, V, G)) X = Y = G;
    }
    const bool GX = !Grid && GetParameter(P, "GridX", V);
    if (GX) ReadLength(Board, V, X);
    const bool GY = !Grid && GetParameter(P, "GridY", V);
    if (GY) ReadLength(Board, V, Y);
    // The user is asked only when no grid parameter is present, and cancelling either question
    // leaves the board's grid unchanged.
    if (!Grid && !GX && !GY) {
        if (!AskGrid(X, "Component Move (5..1000)", Board) || !AskGrid(Y, "Component Move (5..1000)", Board))
            return true;
    }
    Board.ComponentGridSizeX = X, Board.ComponentGridSizeY = Y;
    MoveSelectedComponentsToGrid(Board);
    return true;
}

bool RunShoveComponents(const TServiceCommand& Command, std::string& /*Reply*/) {
    TBoard& Board = *Command.Board;
    std::string V;
    // With this parameter the depth is stored and nothing is shoved.
    if (GetParameter(Command.Parameters, "ShoveDepthValue", V)) {
        if (GlobalSystemOptions) GlobalSystemOptions->PlaceShoveDepth = std::atoi(platform::Trim(V).c_str());
        return true;
    }
    static const std::pair<const char*, Byte> Kinds[] = {
        {"CONTRACTHORIZONTAL", akContractHorizontal},   {"CONTRACTVERTICAL", akContractVertical},
        {"EXPANDHORIZONTAL", akExpandHorizontal},       {"EXPANDVERTICAL", akExpandVertical},
        {"SPACEEQUALLYHORIZONTAL", akSpreadHorizontal}, {"SPACEEQUALLYVERTICAL", akSpreadVertical}};
    for (const auto& [Name, Kind] : Kinds)
        if (Command.Keyword == Name) {
            AlignSelectedComponents(Board, Command.View, Kind);
            return true;
        }
    if (Command.Keyword == "SETSHOVEDEPTH") {
        if (!GlobalSystemOptions) return true;
        std::string Text = std::to_string(GlobalSystemOptions->PlaceShoveDepth);
        if (ModuleServices().EditStringDialog(Text, "Shove Depth (1..1000)")) {
            // Text that is not a number reads as 0, falls outside the range and is ignored.
            const int D = std::atoi(Text.c_str());
            if (D >= 1 && D <= 1000) GlobalSystemOptions->PlaceShoveDepth = D;
        }
        return true;
    }
    if (!Command.View) return true;
    // Without system options the depth is 0 and a chosen component moves nothing.
    const Integer Depth = GlobalSystemOptions ? GlobalSystemOptions->PlaceShoveDepth : 0;
    Coord X, Y;
    // Asks again after each shove until the choice is cancelled; a point with no component on it
    // is simply passed over.
    while (ChooseLocation(Command.View, "Select a Component", X, Y)) {
        auto* C = dynamic_cast<TComp*>(
            Board.FindObjectAt(X, Y, ObjectBit(eComponentObject), LayerSet::Range(1, LastObjectLayer), 2));
        if (C) ShoveFrom(Board, *C, Depth);
    }
    return true;
}

bool RunPlaceComponentsFromFile(const TServiceCommand& Command, std::string& Reply) {
    std::string File = ToolFileNameParameter(Command.Parameters, "Filename");
    // Without the name of an existing file the user chooses one, and cancelling is not a failure.
    if (File.empty() || !platform::FileExists(File)) {
        File = "*.PIK";
        if (!LoadFileNameDialog(File)) return true;
    }
    if (!PlaceComponentsFromPickPlaceFile(*Command.Board, File)) ToolCommandFailed(Reply);
    return true;
}

}  // namespace trazelle
