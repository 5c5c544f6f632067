/*
 * Works out new component places on copies of their rectangles and moves the real components only
 * as the last step, so an arrangement that stops early leaves them where they were. The entry
 * functions collect components into a TNodeArranger. Arrange sorts the nodes, pushes overlapping
 * ones apart and then places them by kind, while ArrangeInRectangle fills rows; both finish in
 * MoveComponents. Node order is shared state: the passes rely on the sort that ran before them.
 * The Run functions map command keywords onto these calls.
 */
#include "tools/board/Alignment.h"

#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/groups/Compobj.h"
#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/ViewManagerServices.h"
#include "tools/board/MoveToGrid.h"
#include "tools/board/ToolDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle {

namespace {

constexpr Coord DefaultMargin = 100000;  // 10 mil
constexpr Coord Near = 100;

// A component's planned place. Moves change only these corners; the component itself follows in
// MoveComponents.
struct TNode {
    TComp* C = nullptr;
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Coord Width() const { return std::abs(X2 - X1); }
    Coord Height() const { return std::abs(Y2 - Y1); }
    void MoveTo(Coord X, Coord Y) {
        const Coord W = X2 - X1, H = Y2 - Y1;
        X1 = X, Y1 = Y, X2 = X + W, Y2 = Y + H;
    }
};

Coord Clamp64(std::int64_t V) { return static_cast<Coord>(std::clamp<std::int64_t>(V, -999990000, 999990000)); }

bool Overlap(const TNode& A, const TNode& B) {
    return A.X1 <= B.X2 + Near && B.X1 <= A.X2 + Near && A.Y1 <= B.Y2 + Near && B.Y1 <= A.Y2 + Near;
}

// Ranges with the start included and the end excluded.
bool RangesOverlap(Coord A1, Coord A2, Coord B1, Coord B2) { return (A1 >= B1 && A1 < B2) || (B1 >= A1 && B1 < A2); }

class TNodeArranger {
public:
    TNodeArranger(TBoard& ABoard, Byte AKind) : Board(ABoard), Kind(AKind), Margin(ComponentClearanceMargin(ABoard)) {}

    // The margin goes on all four sides, so two nodes that touch leave twice the margin between
    // their components: 20 mil at the 10 mil default.
    void Add(TComp* C) {
        TNode N;
        N.C = C;
        C->GetSelectionRectangle(N.X1, N.Y1, N.X2, N.Y2);
        N.X1 -= Margin, N.Y1 -= Margin, N.X2 += Margin, N.Y2 += Margin;
        Nodes.push_back(N);
    }
    void Arrange(IPCBGraphicalViewInterface* View);
    void ArrangeInRectangle(Coord Left, Coord Bottom, Coord Right, Coord Top, bool Upward);
    std::vector<TNode> Nodes;

private:
    bool Horizontal() const { return Kind >= akLeft && Kind <= akSpreadHorizontal; }
    void SortBy(Byte Key);
    void Separate(int Direction);
    std::vector<Integer> Groups(bool InX) const;
    void MoveComponents();

    TBoard& Board;
    Byte Kind;
    Coord Margin;
};

// Keys: 0 X1 ascending, 1 X2 descending, 2 Y2 descending, 3 Y1 ascending.
void TNodeArranger::SortBy(Byte Key) {
    std::stable_sort(Nodes.begin(), Nodes.end(), [Key](const TNode& A, const TNode& B) {
        switch (Key) {
            case 0: return A.X1 < B.X1;
            case 1: return A.X2 > B.X2;
            case 2: return A.Y2 > B.Y2;
            default: return A.Y1 < B.Y1;
        }
    });
}

// Directions: 0 right, 1 up, 2 left, 3 down.
void TNodeArranger::Separate(int Direction) {
    // Only the later node of a pair moves, so the sort before decides which one stays, and node 0
    // never moves. Going right, with A ending at 500 and B starting at 300, B shifts by 200 and
    // starts at 500.
    for (std::size_t I = 0; I < Nodes.size(); ++I)
        for (std::size_t J = I + 1; J < Nodes.size(); ++J) {
            TNode& A = Nodes[I];
            TNode& B = Nodes[J];
            if (!Overlap(A, B)) continue;
            switch (Direction) {
                case 0: B.MoveTo(B.X1 + std::abs(A.X2 - B.X1), B.Y1); break;
                case 1: B.MoveTo(B.X1, B.Y1 + std::abs(A.Y2 - B.Y1)); break;
                case 2: B.MoveTo(B.X1 - std::abs(A.X1 - B.X2), B.Y1); break;
                default: B.MoveTo(B.X1, B.Y1 - std::abs(A.Y1 - B.Y2)); break;
            }
        }
}

// Expects the nodes in ascending order on the axis. A new group starts more than one grid from the
// first node of the current group, not from the neighbour: with a grid of 200000, starts of 0,
// 150000 and 300000 give groups 0, 0 and 1.
std::vector<Integer> TNodeArranger::Groups(bool InX) const {
    const Coord Grid = RoundToInt(InX ? Board.ComponentGridSizeX : Board.ComponentGridSizeY);
    std::vector<Integer> G(Nodes.size(), 0);
    Integer Group = -1;
    Coord Start = 0;
    for (std::size_t I = 0; I < Nodes.size(); ++I) {
        const Coord V = InX ? Nodes[I].X1 : Nodes[I].Y1;
        if (Group < 0 || std::abs(V - Start) > Grid) ++Group, Start = V;
        G[I] = Group;
    }
    return G;
}

// The rectangle is read afresh and the margin taken off again to get the shift: a node at X1
// 400000 with a margin of 100000 puts the component's left edge at 500000, so one now at 300000
// moves by 200000.
void TNodeArranger::MoveComponents() {
    for (const TNode& N : Nodes) {
        Coord X1, Y1, X2, Y2;
        N.C->GetSelectionRectangle(X1, Y1, X2, Y2);
        const Coord DX = N.X1 + Margin - X1, DY = N.Y1 + Margin - Y1;
        if (DX == 0 && DY == 0) continue;
        // The modify events must enclose the move, and the repaint is asked for on both sides of
        // it so that the old and the new place are both redrawn.
        ViewManagerServices().RepaintPrimitive(Board, *N.C);
        DispatchPCBEvent(N.C, nullptr, TPCBEventCode::BeginModify, nullptr);
        N.C->MoveByXY(DX, DY);
        DispatchPCBEvent(N.C, nullptr, TPCBEventCode::EndModify, nullptr);
        ViewManagerServices().RepaintPrimitive(Board, *N.C);
    }
    Board.SetModified();
}

void TNodeArranger::Arrange(IPCBGraphicalViewInterface* View) {
    if (Nodes.size() < 2) return;
    struct TFirst {
        Byte Sort;
        int Direction;
    };
    // Each pair gives the sort key and the push direction. For most kinds the push leads away from
    // the edge that was sorted on, so the outermost node stays as the anchor; the centring kinds
    // push across that axis.
    const auto First = [&]() -> TFirst {
        switch (Kind) {
            case akLeft: return {0, 0};
            case akRight: return {1, 2};
            case akCenterHorizontal: return {0, 1};
            case akTop: return {2, 3};
            case akCenterVertical: return {3, 0};
            case akBottom:
            case akExpandVertical:
            case akContractVertical:
            case akSpreadVertical: return {3, 1};
            default: return {0, 0};
        }
    }();
    SortBy(First.Sort);
    Separate(First.Direction);
    const bool H = Horizontal();
    const auto RangeOverlap = [H](const TNode& A, const TNode& B) {
        return H ? RangesOverlap(A.Y1, A.Y2, B.Y1, B.Y2) : RangesOverlap(A.X1, A.X2, B.X1, B.X2);
    };
    switch (Kind) {
        case akLeft:
        case akBottom:
            // Nodes before P are already placed. P goes against the furthest edge of those sharing
            // its band, or to node 0's starting edge when none does: with right edges at 500 and
            // 800 in the way, P starts at 800.
            for (std::size_t P = 1; P < Nodes.size(); ++P) {
                // Any tells whether Edge holds a real value yet; starting the maximum from 0 would
                // be wrong for edges at negative coordinates.
                bool Any = false;
                Coord Edge = 0;
                for (std::size_t O = 0; O < P; ++O)
                    if (RangeOverlap(Nodes[O], Nodes[P])) {
                        const Coord E = H ? Nodes[O].X2 : Nodes[O].Y2;
                        Edge = Any ? std::max(Edge, E) : E;
                        Any = true;
                    }
                if (!Any) Edge = H ? Nodes[0].X1 : Nodes[0].Y1;
                if (H)
                    Nodes[P].MoveTo(Edge, Nodes[P].Y1);
                else
                    Nodes[P].MoveTo(Nodes[P].X1, Edge);
            }
            break;
        case akRight:
        case akTop:
            // The mirror case can start from node 0's outer edge, because the sort put the largest
            // one first. If node 0 spans 600 to 1000 and shares the band, a P of width 300 lands
            // at 300 to 600.
            for (std::size_t P = 1; P < Nodes.size(); ++P) {
                Coord Edge = H ? Nodes[0].X2 : Nodes[0].Y2;
                for (std::size_t O = 0; O < P; ++O)
                    if (RangeOverlap(Nodes[O], Nodes[P])) Edge = std::min(Edge, H ? Nodes[O].X1 : Nodes[O].Y1);
                if (H)
                    Nodes[P].MoveTo(Edge - Nodes[P].Width(), Nodes[P].Y1);
                else
                    Nodes[P].MoveTo(Nodes[P].X1, Edge - Nodes[P].Height());
            }
            break;
        case akCenterHorizontal:
        case akCenterVertical: {
            Coord X = 0, Y = 0;
            if (!View || !ChooseLocation(View, "Select a Component", X, Y)) return;
            auto* Chosen = dynamic_cast<TComp*>(
                Board.FindObjectAt(X, Y, ObjectBit(eComponentObject), LayerSet::Range(1, LastObjectLayer), 2));
            const auto Q = std::find_if(Nodes.begin(), Nodes.end(), [&](const TNode& N) { return N.C == Chosen; });
            if (!Chosen || Q == Nodes.end()) return;
            const TNode Fixed = *Q;
            // The others are centred on the fixed node and start one mil past its near edge, so
            // the sort below keeps it first and the push stacks them beyond it. For a fixed node
            // from 0 to 1000, one of width 400 starts at 300.
            for (TNode& R : Nodes) {
                if (R.C == Fixed.C) continue;
                if (Kind == akCenterHorizontal)
                    R.MoveTo(Fixed.X1 + ((Fixed.X2 - Fixed.X1) - (R.X2 - R.X1)) / 2, Fixed.Y1 + 10000);
                else
                    R.MoveTo(Fixed.X1 + 10000, Fixed.Y1 + ((Fixed.Y2 - Fixed.Y1) - (R.Y2 - R.Y1)) / 2);
            }
            SortBy(Kind == akCenterHorizontal ? 3 : 0);
            Separate(Kind == akCenterHorizontal ? 1 : 0);
            break;
        }
        case akExpandHorizontal:
        case akExpandVertical:
        case akContractHorizontal:
        case akContractVertical: {
            const bool InX = Kind == akExpandHorizontal || Kind == akContractHorizontal;
            const bool Contract = Kind == akContractHorizontal || Kind == akContractVertical;
            const Coord Grid = RoundToInt(InX ? Board.ComponentGridSizeX : Board.ComponentGridSizeY);
            const std::vector<Integer> G = Groups(InX);
            for (std::size_t I = 0; I < Nodes.size(); ++I) {
                // Each group shifts by its number times the grid: at a grid of 200000, groups 0, 1
                // and 2 move by 0, 200000 and 400000, so neighbouring groups part, or close up, by
                // one grid. The product is formed in 64 bits and then limited.
                const Coord Move = Clamp64(std::int64_t(Contract ? -G[I] : G[I]) * Grid);
                Nodes[I].MoveTo(Nodes[I].X1 + (InX ? Move : 0), Nodes[I].Y1 + (InX ? 0 : Move));
            }
            if (Contract) {
                Separate(InX ? 0 : 1);
                SortBy(InX ? 0 : 3);
            }
            break;
        }
        case akSpreadHorizontal:
        case akSpreadVertical: {
            if (Nodes.size() < 3) return;
            const bool InX = Kind == akSpreadHorizontal;
            const std::vector<Integer> G = Groups(InX);
            // The last node's group number is the count of gaps between groups; 0 means there is a
            // single group and nothing to space.
            const Integer Gaps = G.back();
            if (Gaps == 0) return;
            const Coord First = InX ? Nodes.front().X1 : Nodes.front().Y1;
            const Coord Last = InX ? Nodes.back().X1 : Nodes.back().Y1;
            // Starts at 0 and 1000000 with two gaps give a step of 500000, and every node of a
            // group gets the same start. Steps under one mil are refused, leaving the components
            // alone.
            const Coord Step = Clamp64((std::int64_t(Last) - First) / Gaps);
            if (Step < 10000) return;
            for (std::size_t I = 0; I < Nodes.size(); ++I) {
                const Coord V = Clamp64(std::int64_t(First) + std::int64_t(G[I]) * Step);
                Nodes[I].MoveTo(InX ? V : Nodes[I].X1, InX ? Nodes[I].Y1 : V);
            }
            break;
        }
        default: return;
    }
    MoveComponents();
}

// Only Right is tested while filling; Upward picks whether rows grow up from Bottom or down from
// Top, and the opposite side sets no limit. Going up from 0, the first row starts at 100000, and
// with a tallest node of 500000 the next starts at 600000.
void TNodeArranger::ArrangeInRectangle(Coord Left, Coord Bottom, Coord Right, Coord Top, bool Upward) {
    if (Nodes.empty()) return;
    std::stable_sort(Nodes.begin(), Nodes.end(),
                     [](const TNode& A, const TNode& B) { return A.Height() > B.Height(); });
    std::int64_t X = Left;
    std::int64_t Y = Upward ? std::int64_t(Bottom) + 100000 : std::int64_t(Top) - 100000;
    std::int64_t Row = 0;
    bool First = true;
    for (TNode& N : Nodes) {
        // The first node is placed even if it is wider than the rectangle, as wrapping an empty
        // row would gain nothing.
        if (!First && X + N.Width() > Right) {
            X = Left;
            Y += Upward ? Row : -Row;
            Row = 0;
        }
        First = false;
        Row = std::max<std::int64_t>(Row, N.Height());
        if (Upward)
            N.MoveTo(Clamp64(X), Clamp64(Y));
        else
            N.MoveTo(Clamp64(X), Clamp64(Y - N.Height()));
        X += N.Width();
    }
    MoveComponents();
}

bool OnOuterLayer(const TComp& C) { return C.Layer == eTopLayer || C.Layer == eBottomLayer; }

std::vector<TComp*> Components(const TBoard& Board, bool SelectedOnly, bool UnlockedOnly) {
    std::vector<TComp*> List;
    Board.ForEachComponent([&](TPrimitive* P) {
        auto* C = dynamic_cast<TComp*>(P);
        if (!C || !OnOuterLayer(*C)) return;
        if (SelectedOnly && !C->GetSelected()) return;
        if (UnlockedOnly && !C->GetMoveable()) return;
        List.push_back(C);
    });
    return List;
}

// Reads a whole number up to the first blank: "2500000 x" gives 2500000. Empty or other text, such
// as "12.5", gives 0. The empty test is needed because the conversion also stops at the end of an
// empty string.
Coord ParameterCoord(const std::string& Parameters, const char* Key) {
    std::string V;
    GetParameter(Parameters, Key, V);
    V = platform::Trim(V);
    V = V.substr(0, V.find(' '));
    char* End = nullptr;
    const long long N = std::strtoll(V.c_str(), &End, 10);
    return End && *End == 0 && !V.empty() ? Clamp64(N) : 0;
}

}  // namespace

// The largest gap counts for the whole board, whatever the scope of its rule: gaps of 80000 and
// 150000 give 150000. No list, or no gap above zero, gives the default.
Coord ComponentClearanceMargin(const TBoard& Board) {
    Coord Largest = 0;
    if (TContainer* List = Board.GetRuleList(24)) {
        const Integer N = List->Count();
        for (Integer I = 0; I < N; ++I)
            if (const auto* R =
                    dynamic_cast<const TComponentClearanceConstraint*>(static_cast<TPrimitive*>(List->GetItem(I))))
                Largest = std::max(Largest, R->Gap);
    }
    return Largest > 0 ? Largest : DefaultMargin;
}

// Locked components take part here, unlike in the rectangle, room and outside arrangements.
void AlignSelectedComponents(TBoard& Board, IPCBGraphicalViewInterface* View, Byte Kind) {
    TNodeArranger A(Board, Kind);
    for (TComp* C : Components(Board, true, false)) A.Add(C);
    A.Arrange(View);
}

void ArrangeComponentsInRectangle(TBoard& Board, Coord Left, Coord Bottom, Coord Right, Coord Top) {
    TNodeArranger A(Board, akRectangle);
    for (TComp* C : Components(Board, true, true)) A.Add(C);
    A.ArrangeInRectangle(Left, Bottom, Right, Top, false);
}

void ArrangeComponentsInRoom(TBoard& Board, TPrimitive& Room) {
    Coord X1, Y1, X2, Y2;
    Room.GetBoundingRect(X1, Y1, X2, Y2);
    TNodeArranger A(Board, akRectangle);
    const TRule* Rule = AsRule(&Room);
    for (TComp* C : Components(Board, false, true))
        if (Rule && Scope1Matches(*Rule, *C)) A.Add(C);
    A.ArrangeInRectangle(X1, Y1, X2, Y2, false);
}

void ArrangeComponentsOutsideBoard(TBoard& Board) {
    Coord X1, Y1, X2, Y2;
    // Without keep-out tracks the board outline gives the extent (never the empty extent's
    // sentinel values, whose doubling would leave the coordinate range).
    if (!Board.GetObjectsExtent(X1, Y1, X2, Y2, ObjectBit(eTrackObject), LayerSet{eKeepOutLayer}, false) &&
        !Board.GetOutlineRect(X1, Y1, X2, Y2)) {
        Board.EnsureBoardOutline()->GetBoundingRect(X1, Y1, X2, Y2);
        if (X1 >= X2 || Y1 >= Y2) return;
    }
    const std::vector<TComp*> List = Components(Board, true, true);
    if (List.empty()) return;
    // Half the list plus one goes above the board: of 5 components 3 go above and 2 beside, and a
    // single one goes above.
    const std::size_t Above = List.size() / 2 + 1;
    TNodeArranger Up(Board, akRectangle), Side(Board, akRectangle);
    for (std::size_t I = 0; I < List.size(); ++I) (I < Above ? Up : Side).Add(List[I]);
    // The band's top lies one board height up: Y1 at 1000000 and Y2 at 4000000 give 7000000. The
    // 100000 here adds to the one in ArrangeInRectangle, so the nodes start 20 mil above the
    // board.
    Up.ArrangeInRectangle(X1, Clamp64(std::int64_t(Y2) + 100000), X2, Clamp64(2 * std::int64_t(Y2) - Y1), true);
    Side.ArrangeInRectangle(Clamp64(std::int64_t(X2) + 100000), Y1, Clamp64(2 * std::int64_t(X2) - X1), Y2, true);
}

bool RunAlignComponents(const TServiceCommand& Command, std::string& /*Reply*/) {
    static const std::pair<const char*, Byte> Kinds[] = {
        {"LEFT", akLeft},
        {"RIGHT", akRight},
        {"CENTERHORIZONTAL", akCenterHorizontal},
        {"EXPANDHORIZONTAL", akExpandHorizontal},
        {"CONTRACTHORIZONTAL", akContractHorizontal},
        {"SPREADHORIZONTAL", akSpreadHorizontal},
        {"TOP", akTop},
        {"BOTTOM", akBottom},
        {"CENTERVERTICAL", akCenterVertical},
        {"EXPANDVERTICAL", akExpandVertical},
        {"CONTRACTVERTICAL", akContractVertical},
        {"SPREADVERTICAL", akSpreadVertical},
    };
    if (Command.Keyword == "MOVETOGRID") {
        MoveSelectedComponentsToGrid(*Command.Board);
        return true;
    }
    for (const auto& [Name, Kind] : Kinds)
        if (Command.Keyword == Name) {
            const bool Wait = Kind != akCenterHorizontal && Kind != akCenterVertical;
            if (Wait) SetWaitCursor();
            AlignSelectedComponents(*Command.Board, Command.View, Kind);
            if (Wait) SetArrowCursor();
            return true;
        }
    // Any other value, or none, asks.
    RunAlignDialogAndAlign(*Command.Board, Command.View);
    return true;
}

bool RunArrangeComponents(const TServiceCommand& Command, std::string& /*Reply*/) {
    TBoard& Board = *Command.Board;
    const std::string& P = Command.Parameters;
    if (Command.Keyword == "ARRANGEOUTSIDEBOARD") {
        SetWaitCursor();
        ArrangeComponentsOutsideBoard(Board);
        SetArrowCursor();
        return true;
    }
    if (Command.Keyword == "ARRANGEWITHINRECTANGLE") {
        std::string V;
        const bool All = GetParameter(P, "Location1.x", V) && GetParameter(P, "Location1.y", V) &&
                         GetParameter(P, "Location2.x", V) && GetParameter(P, "Location2.y", V);
        if (All) {
            ArrangeComponentsInRectangle(Board, ParameterCoord(P, "Location1.x"), ParameterCoord(P, "Location1.y"),
                                         ParameterCoord(P, "Location2.x"), ParameterCoord(P, "Location2.y"));
            return true;
        }
        Coord X1, Y1, X2, Y2;
        while (Command.View && ChooseLocationServices().ChooseRectangleByCorners(
                                   Command.View, "Choose first corner", "Choose second corner", X1, Y1, X2, Y2))
            ArrangeComponentsInRectangle(Board, std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
        return true;
    }
    if (Command.Keyword == "ARRANGEWITHINROOM") {
        std::string Name;
        if (GetParameter(P, "RoomName", Name)) {
            // An unknown name is offered once for editing and looked up again. A rule that is not
            // a confinement constraint is passed over, and the command still counts as handled.
            TPrimitive* Room = Board.FindRuleByName(Name);
            if (!Room && ModuleServices().EditStringDialog(Name, "Enter Room Name")) Room = Board.FindRuleByName(Name);
            if (dynamic_cast<TConfinementConstraint*>(Room)) ArrangeComponentsInRoom(Board, *Room);
            return true;
        }
        Coord X, Y;
        while (Command.View && ChooseLocation(Command.View, "Select a Room", X, Y)) {
            TPrimitive* Hit = Board.FindObjectAt(X, Y, ObjectBit(eRuleObject), LayerSet::Range(1, LastObjectLayer), 2);
            if (dynamic_cast<TConfinementConstraint*>(Hit)) ArrangeComponentsInRoom(Board, *Hit);
        }
        return true;
    }
    return false;
}

}  // namespace trazelle
