#include "editing/BoardClipboard.h"

#include "editing/ChooseLocation.h"
#include "editing/EditorTable.h"
#include "editing/NameStepping.h"
#include "editing/SelectionTransforms.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ParameterValueTexts.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/Padobj.h"
#include "model/robots/Events.h"
#include "rules/RuleChoice.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace trazelle {

namespace {

std::unique_ptr<TClipBoard> Instance;

// What a copy takes: the free objects of these kinds (members only inside their owners).
constexpr ObjectSet CopiedObjects =
    MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject, eComponentObject,
                   ePolyObject, eDimensionObject, eCoordinateObject, eRuleObject});

// Above this many objects the views are refreshed once instead of object by object.
constexpr std::size_t RefreshOnceAbove = 500;

bool IsGroupKind(TObjectId Id) {
    return Id == eNetObject || Id == eComponentObject || Id == ePolyObject || Id == eDimensionObject ||
           Id == eCoordinateObject;
}

bool IsCopper(const TPrimitive& P) { return P.IsSignalCopper(); }

// The pasted objects with every component replaced by its members (and its designator and
// comment, which carry no net).
std::vector<TPrimitive*> PastedObjects(const TGroup& Group) {
    std::vector<TPrimitive*> List;
    List.reserve(static_cast<std::size_t>(Group.ChildCount()));
    Group.ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId == eComponentObject)
            static_cast<TGroup*>(P)->ForEachChild([&](TPrimitive* M) { List.push_back(M); });
        else
            List.push_back(P);
    });
    return List;
}

// The group and, for a group kind, each of its members.
template <class F>
void ForSelfAndMembers(TPrimitive& P, F&& Proc) {
    Proc(P);
    if (IsGroupKind(P.ObjectId))
        if (auto* G = dynamic_cast<TGroup*>(&P)) G->ForEachChild([&](TPrimitive* M) { Proc(*M); });
}

void DropNetLink(TPrimitive& P) {
    P.Net = nullptr;
    P.SetInNet(false);
}

// The net links of pasted copies: a link is followed only once its net is known to be alive
// (a net of the target board, or of another open board by the server's answer); the net of
// another board becomes the target's net of the same name.
class TNetBinder {
public:
    explicit TNetBinder(TBoard& ATarget) : Target(ATarget) {
        for (TPrimitive* N = Target.Nets; N; N = N->Next) TargetNets.insert(N);
    }
    bool IsAlive(const TPrimitive* Net) {
        if (!Net) return false;
        if (TargetNets.count(Net)) return true;
        auto [I, New] = Alive.try_emplace(Net, false);
        if (New) I->second = ClipboardHostServices().IsNetOnOpenBoard(Net);
        return I->second;
    }
    bool IsOnTarget(const TPrimitive* Net) const { return TargetNets.count(Net) != 0; }
    void NetAdded(TPrimitive* Net) { TargetNets.insert(Net); }
    // The target's net for the link; nil when the net is gone or the target has none of its name.
    TNet* Rebound(TNet* Net) {
        if (!IsAlive(Net)) return nullptr;
        if (IsOnTarget(Net)) return Net;
        auto [I, New] = ByNet.try_emplace(Net, nullptr);
        if (New) I->second = static_cast<TNet*>(Target.FindNetByName(Net->GetName()));
        return I->second;
    }
    void Rebind(TPrimitive& P) {
        if (!P.Net) return;
        TNet* N = Rebound(P.Net);
        if (N)
            P.Net = N;
        else
            DropNetLink(P);
    }

private:
    TBoard& Target;
    std::unordered_set<const TPrimitive*> TargetNets;
    std::unordered_map<const TPrimitive*, bool> Alive;
    std::unordered_map<TNet*, TNet*> ByNet;
};

// Keeps the pasted copper's net names: a net the target lacks is made there (without members).
void KeepPastedNetNames(TGroup& Group, TBoard& Board, TNetBinder& Binder) {
    std::unordered_set<const TPrimitive*> Handled;
    std::vector<TNet*> Queued;
    for (TPrimitive* P : PastedObjects(Group)) {
        if (!P->Net) continue;
        if (!Binder.IsAlive(P->Net)) {
            DropNetLink(*P);
            continue;
        }
        if (!Handled.insert(P->Net).second) continue;
        if (!Binder.IsOnTarget(P->Net) && !Board.FindNetByName(P->Net->GetName())) Queued.push_back(P->Net);
    }
    for (TNet* Net : Queued) {
        std::unique_ptr<TPrimitive> Copy = Net->Replicate(true);
        Copy->SetBoard(&Board);
        if (TPrimitive* Added = Board.AddNewPrimitive(std::move(Copy))) Binder.NetAdded(Added);
    }
}

// A grid over object rectangles, for the searches among pasted objects and, during an array
// paste, among the board copper near the array.
class TRectGrid {
public:
    TRectGrid() = default;
    explicit TRectGrid(const std::vector<TPrimitive*>& AItems) {
        Items.reserve(AItems.size());
        for (TPrimitive* P : AItems) Add(P);
    }
    void Add(TPrimitive* P) {
        const std::size_t I = Items.size();
        Items.push_back(P);
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        const long long Cells = (Cell(X2) - Cell(X1) + 1) * (Cell(Y2) - Cell(Y1) + 1);
        if (Cells > 1024) {
            Large.push_back(I);
            return;
        }
        for (long long CX = Cell(X1); CX <= Cell(X2); ++CX)
            for (long long CY = Cell(Y1); CY <= Cell(Y2); ++CY) Cells_[Key(CX, CY)].push_back(I);
    }
    TPrimitive* Item(std::size_t I) const { return Items[I]; }
    // Calls Proc(Index) for each item whose rectangle may meet the area (each at most once per call).
    template <class F>
    void ForEachInArea(Coord X1, Coord Y1, Coord X2, Coord Y2, F&& Proc) {
        ++Stamp;
        if (Seen.size() < Items.size()) Seen.resize(Items.size(), 0);
        auto Visit = [&](std::size_t I) {
            if (Seen[I] == Stamp) return;
            Seen[I] = Stamp;
            Proc(I);
        };
        for (std::size_t I : Large) Visit(I);
        for (long long CX = Cell(X1); CX <= Cell(X2); ++CX)
            for (long long CY = Cell(Y1); CY <= Cell(Y2); ++CY)
                if (auto It = Cells_.find(Key(CX, CY)); It != Cells_.end())
                    for (std::size_t I : It->second) Visit(I);
    }

private:
    static constexpr long long CellSize = 2000000;  // 200 mil
    static long long Cell(Coord V) { return (static_cast<long long>(V) + 1000000000LL) / CellSize; }
    static long long Key(long long CX, long long CY) { return CX * 4000003LL + CY; }
    std::vector<TPrimitive*> Items;
    std::unordered_map<long long, std::vector<std::size_t>> Cells_;
    std::vector<std::size_t> Large;
    std::vector<unsigned> Seen;
    unsigned Stamp = 0;
};

bool IsNettedBoardCopper(const TPrimitive& P) { return IsCopper(P) && P.GetInNet() && P.Net; }

// Whether board copper on layer L can connect to pasted copper on layer M: the same layer,
// or either on MultiLayer (a through-hole pad or a via reaches every signal layer).
bool LayersMeet(Integer L, Integer M) { return L == M || L == eMultiLayer || M == eMultiLayer; }

// Where the board copper that pasted copper touches is looked up.
class TBoardCopper {
public:
    virtual ~TBoardCopper() = default;
    // The net of the first netted board copper touching P; nil when none.
    virtual TNet* NetTouching(const TPrimitive& P) = 0;
    // Copper the paste put on the board.
    virtual void Added(TPrimitive& /*P*/) {}
};

// Through the board's area index.
class TIndexedBoardCopper final : public TBoardCopper {
public:
    explicit TIndexedBoardCopper(TBoard& ABoard) : Board(ABoard) {}
    TNet* NetTouching(const TPrimitive& P) override {
        if (!Board.HasNets()) return nullptr;
        Coord X1, Y1, X2, Y2;
        P.GetBoundingRect(X1, Y1, X2, Y2);
        TNet* Found = nullptr;
        auto Search = [&](Integer Layer) {
            if (Found) return;
            Board.ForEachInArea(Layer, X1, Y1, X2, Y2, [&](TPrimitive* B) {
                if (!Found && IsNettedBoardCopper(*B) && PrimitivesTouch(*B, P)) Found = B->Net;
            });
        };
        if (P.Layer == eMultiLayer)
            for (Integer L = eTopLayer; L <= eBottomLayer; ++L) Search(L);
        else
            Search(P.Layer);
        Search(eMultiLayer);
        return Found;
    }

private:
    TBoard& Board;
};

// The netted board copper within an area, gathered once (an array paste adds object after
// object, and the board's index would be rebuilt before every search after an addition); the
// pasted copper joins as it is added.
class TGatheredBoardCopper final : public TBoardCopper {
public:
    TGatheredBoardCopper(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2) {
        if (!Board.HasNets()) return;
        for (Integer L = eTopLayer; L <= eMultiLayer; ++L)
            if (IsSignalLayer(L) || L == eMultiLayer)
                Board.ForEachInArea(L, X1, Y1, X2, Y2, [&](TPrimitive* B) {
                    if (IsNettedBoardCopper(*B)) Grid.Add(B);
                });
    }
    TNet* NetTouching(const TPrimitive& P) override {
        Coord X1, Y1, X2, Y2;
        P.GetBoundingRect(X1, Y1, X2, Y2);
        TNet* Found = nullptr;
        Grid.ForEachInArea(X1, Y1, X2, Y2, [&](std::size_t I) {
            TPrimitive* B = Grid.Item(I);
            if (!Found && LayersMeet(B->Layer, P.Layer) && PrimitivesTouch(*B, P)) Found = B->Net;
        });
        return Found;
    }
    void Added(TPrimitive& P) override {
        if (IsNettedBoardCopper(P)) Grid.Add(&P);
    }

private:
    TRectGrid Grid;
};

// The pasted copper takes the net of the board copper it touches, and passes it on to the
// pasted objects touching it.
void AssignNetsFromConnectivity(TGroup& Group, TBoardCopper& Copper) {
    std::vector<TPrimitive*> List = PastedObjects(Group);
    for (TPrimitive* P : List) DropNetLink(*P);
    if (List.empty()) return;
    TRectGrid Grid(List);
    std::vector<TNet*> NetOf(List.size(), nullptr);
    std::deque<std::size_t> Queue;
    for (std::size_t M = 0; M < List.size(); ++M) {
        TPrimitive& P = *List[M];
        if (NetOf[M] || !IsCopper(P)) continue;
        TNet* Found = Copper.NetTouching(P);
        if (!Found) continue;
        NetOf[M] = Found;
        Queue.push_back(M);
        while (!Queue.empty()) {
            const std::size_t Q = Queue.front();
            Queue.pop_front();
            Coord A1, B1, A2, B2;
            List[Q]->GetBoundingRect(A1, B1, A2, B2);
            Grid.ForEachInArea(A1, B1, A2, B2, [&](std::size_t R) {
                if (R == Q || NetOf[R]) return;
                if (!PrimitivesTouch(*List[Q], *List[R])) return;
                NetOf[R] = Found;
                Queue.push_back(R);
            });
        }
    }
    for (std::size_t I = 0; I < List.size(); ++I)
        if (NetOf[I]) List[I]->Net = NetOf[I];
}

std::string DesignatorOf(const TComp& C) { return C.Designator ? C.Designator->GetText() : std::string(); }

void MakeDesignatorUnique(TBoard& Board, TComp& C, bool Single, const TPasteOptions& O) {
    const std::string Name = DesignatorOf(C);
    if (!C.Designator || O.DuplicateDesignator || !Board.FindComponentByDesignator(Name)) return;
    std::string Unique = Name;
    Board.MakeDesignatorUnique(Unique, Single);
    C.Designator->SetText(Unique);
}

void ApplyComponentOptions(TBoard& Board, TComp& C, bool Single, const TPasteOptions& O) {
    if (!O.AddToComponentClass) {
        MakeDesignatorUnique(Board, C, Single, O);
        return;
    }
    for (TPrimitive* P = Board.Classes; P; P = P->Next) {
        auto* Class = dynamic_cast<TObjectClass*>(P);
        if (!Class || Class->Kind != ckComponentClass || !Class->IsMember(DesignatorOf(C))) continue;
        MakeDesignatorUnique(Board, C, Single, O);
        BeginObjectChange(*Class);
        Class->AddMember(&C);
        EndObjectChange(*Class);
        return;
    }
}

void ApplyPasteOptions(TGroup& Group, TBoard& Board, IPCBGraphicalViewInterface* View, const TPasteOptions& O,
                       TNetBinder& Binder, TBoardCopper& Copper) {
    if (O.KeepNetName)
        KeepPastedNetNames(Group, Board, Binder);
    else
        AssignNetsFromConnectivity(Group, Copper);
    Integer Components = 0;
    Group.ForEachChild([&](TPrimitive* P) { Components += P->ObjectId == eComponentObject ? 1 : 0; });
    const Integer Current = View ? View->GetCurrentLayer() : 0;
    Group.ForEachChild([&](TPrimitive* P) {
        if (!O.KeepLayer && Current > 0 && P->Layer != eMultiLayer && P->ObjectId != eViaObject)
            P->Layer = static_cast<TLayer>(Current);
        if (P->ObjectId == eComponentObject) ApplyComponentOptions(Board, static_cast<TComp&>(*P), Components == 1, O);
    });
}

// Shows what was added: object by object for a few, one refresh of the views for many.
void ShowPasted(TBoard& Board, const std::vector<TPrimitive*>& Added) {
    if (Added.size() > RefreshOnceAbove) {
        // The area indexes take many new objects in a waiting list that each removal searches
        // (an undo of the paste removes them all): they are built now, once, as the redraw
        // would build them.
        for (Integer L = 1; L <= LastObjectLayer; ++L)
            if (TContainer* Index = Board.GetSpatialIndex(L); Index && Index->NeedsRebuild()) Index->Rebuild();
        ViewManagerServices().RedrawAll(Board);
        return;
    }
    for (TPrimitive* P : Added) ViewManagerServices().RepaintPrimitive(Board, *P);
}

// Adds an object the paste made; one the board refuses (degenerate) is freed.
bool AddPasted(TBoard& Board, TPrimitive* P, std::vector<TPrimitive*>& Added) {
    if (Board.AddNewPrimitive(std::unique_ptr<TPrimitive>(P))) {
        Added.push_back(P);
        return true;
    }
    return false;
}

// Added collects what the board took; the caller shows it.
void PasteIntoBoard(TBoard& Board, IPCBGraphicalViewInterface* View, TGroup& Group, const TPasteOptions& O,
                    TBoardCopper& Copper, std::vector<TPrimitive*>& Added) {
    TNetBinder Binder(Board);
    ApplyPasteOptions(Group, Board, View, O, Binder, Copper);
    std::vector<TPrimitive*> Children;
    Children.reserve(static_cast<std::size_t>(Group.ChildCount()));
    Group.ForEachChild([&](TPrimitive* P) { Children.push_back(P); });
    Group.RemoveAllPrimitives();
    Added.reserve(Added.size() + Children.size());
    for (TPrimitive* P : Children) {
        P->SetBoard(&Board);
        ForSelfAndMembers(*P, [&](TPrimitive& M) { Binder.Rebind(M); });
        P->Validate();
        if (AddPasted(Board, P, Added)) ForSelfAndMembers(*P, [&](TPrimitive& M) { Copper.Added(M); });
    }
}

void ClearOwnerLinks(TPrimitive& P) {
    P.Component = nullptr;
    P.Polygon = nullptr;
    P.Net = nullptr;
    P.Coordinate = nullptr;
    P.Dimension = nullptr;
    P.SetInComponent(false);
    P.SetInPolygon(false);
    P.SetInNet(false);
    P.SetInCoordinate(false);
    P.SetInDimension(false);
}

// A footprint library takes only free primitives: every group is taken apart.
void PasteIntoLibrary(TBoard& Board, IPCBGraphicalViewInterface* View, TGroup& Group, const TPasteOptions& O,
                      TBoardCopper& Copper, std::vector<TPrimitive*>& Added) {
    TNetBinder Binder(Board);
    ApplyPasteOptions(Group, Board, View, O, Binder, Copper);
    std::vector<TPrimitive*> Children;
    Group.ForEachChild([&](TPrimitive* P) { Children.push_back(P); });
    Group.RemoveAllPrimitives();
    for (TPrimitive* P : Children) {
        P->SetBoard(&Board);
        if (!IsGroupKind(P->ObjectId)) {
            Binder.Rebind(*P);
            AddPasted(Board, P, Added);
            continue;
        }
        std::unique_ptr<TGroup> Owner(static_cast<TGroup*>(P));
        std::vector<TPrimitive*> Members;
        Owner->ForEachChild([&](TPrimitive* M) { Members.push_back(M); });
        Owner->RemoveAllPrimitives();
        for (TPrimitive* M : Members) {
            ClearOwnerLinks(*M);
            M->SetBoard(&Board);
            AddPasted(Board, M, Added);
        }
    }
}

// Pastes the group into the board or footprint library its document makes it.
void PasteGroup(TBoard& Board, IPCBGraphicalViewInterface* View, TGroup& Group, const TPasteOptions& O,
                TBoardCopper& Copper, std::vector<TPrimitive*>& Added) {
    if (Board.GetDocumentKind() == 1)
        PasteIntoLibrary(Board, View, Group, O, Copper, Added);
    else
        PasteIntoBoard(Board, View, Group, O, Copper, Added);
}

bool ReadBoolean(std::string_view Parameters, std::string_view Key, bool& Value) {
    std::string Text;
    if (!GetParameter(Parameters, Key, Text)) return false;
    bool V = false;
    ReadBooleanText(Text, V);
    Value = V;
    return true;
}

// A coordinate with an optional unit (the board's unit without one).
bool ReadCoordinate(const TBoard& Board, std::string_view Parameters, std::string_view Key, Coord& Value) {
    std::string Text;
    if (!GetParameter(Parameters, Key, Text)) return false;
    ReadCoordText(Board.IsImperialUnits(), Text, Value);
    return true;
}

bool ReadLength(const TBoard& Board, std::string_view Parameters, std::string_view Key, double& Value) {
    std::string Text;
    if (!GetParameter(Parameters, Key, Text)) return false;
    double X = 0;
    bool Metric = false;
    if (ReadUnitNumber(Board.IsImperialUnits(), Text, X, Metric)) Value = Metric ? X / 0.0254 * 10000.0 : X * 10000.0;
    return true;
}

// The paste special options of the parameters; false when the dialog was cancelled.
bool ReadPasteSpecialOptions(std::string_view Parameters, TPasteOptions& O) {
    std::string Mode;
    if (!GetParameter(Parameters, "Mode", Mode) || Mode == "NORMAL") return true;
    bool OnCurrentLayer = false;
    const bool LayerGiven = ReadBoolean(Parameters, "OnCurrentLayer", OnCurrentLayer);
    if (LayerGiven) O.KeepLayer = !OnCurrentLayer;
    ReadBoolean(Parameters, "KeepNetName", O.KeepNetName);
    ReadBoolean(Parameters, "DuplicateDesignator", O.DuplicateDesignator);
    ReadBoolean(Parameters, "AddToComponentClass", O.AddToComponentClass);
    ReadBoolean(Parameters, "Array", O.Array);
    if (LayerGiven) return true;
    bool HasComponent = false;
    if (TClipBoard* C = ModuleClipboard())
        C->ForEachChild([&](TPrimitive* P) { HasComponent = HasComponent || P->ObjectId == eComponentObject; });
    return ClipboardHostServices().RunPasteSpecialDialog(HasComponent, O);
}

// The array paste after its settings were given or set up in the dialog.
void RunArrayPaste(TBoard& Board, IPCBGraphicalViewInterface& View, std::string_view Parameters,
                   TArrayPasteRequest Request) {
    if (ReadArrayPasteParameters(Board, Parameters, Request)) {
        ArrayPaste(Board, &View, std::move(Request));
        return;
    }
    if (!ClipboardHostServices().RunSetupPasteArrayDialog(Board, Request.Options.DuplicateDesignator)) return;
    Request.Settings = TArraySettings::FromPreferences();
    ArrayPaste(Board, &View, std::move(Request));
}

// Moves the clipboard (content and location) so that its location lies on the point.
void MoveClipboardTo(TClipBoard& C, Coord X, Coord Y) {
    const Coord DX = X - C.GetX(), DY = Y - C.GetY();
    if (DX != 0 || DY != 0) C.MoveByXY(DX, DY);
}

// Points every dimension reference among the group's children at what Map gives for the
// object it names; a reference to an object Map does not hold ends empty.
void RelinkReferences(TGroup& Group, const std::unordered_map<const TPrimitive*, TPrimitive*>& Map) {
    Group.ForEachChild([&](TPrimitive* P) {
        auto* D = P->ObjectId == eDimensionObject ? dynamic_cast<TDimension*>(P) : nullptr;
        if (!D) return;
        for (Integer R = 0; R < D->References_Count && R < MaxDimensionReferences; ++R) {
            TDimensionReference& Ref = D->References[R];
            auto It = Map.find(Ref.Prim);
            Ref.Prim = It == Map.end() ? nullptr : It->second;
        }
    });
}

// The clipboard's objects lie on no board between operations: their board links would name a
// board that may be closed meanwhile.
struct TClipboardOnBoard {
    TClipboardOnBoard(TClipBoard& AClip, TBoard* Board) : Clip(AClip) { Clip.SetBoard(Board); }
    ~TClipboardOnBoard() { Clip.SetBoard(nullptr); }
    TClipBoard& Clip;
};

}  // namespace

// ---- TClipBoard --------------------------------------------------------------------------------------

// The children stay in the group's array: every pass over them indexes it, which a linked list
// would answer by a walk from the head each time.
TClipBoard::TClipBoard() = default;

TClipBoard::~TClipBoard() { Clear(); }

Integer TClipBoard::WeightOf(const TPrimitive& Child) {
    switch (Child.ObjectId) {
        case eNetObject:
        case ePolyObject:
        case eDimensionObject:
        case eCoordinateObject: return static_cast<const TGroup&>(Child).ChildCount();
        case eComponentObject: return static_cast<const TGroup&>(Child).ChildCount() + 2;
        default: return 1;
    }
}

void TClipBoard::AddPrimitive(TPrimitive* Child) {
    if (!Child) return;
    TGroup::AddPrimitive(Child);
    Size += WeightOf(*Child);
}

void TClipBoard::RemovePrimitive(TPrimitive* Child) {
    if (!Child) return;
    Size -= WeightOf(*Child);
    TGroup::RemovePrimitive(Child);
}

void TClipBoard::FreeAllPrimitives() {
    TGroup::FreeAllPrimitives();
    Size = 0;
}

void TClipBoard::Clear() { FreeAllPrimitives(); }

std::unique_ptr<TGroup> TClipBoard::MakePasteCopy(TBoard* Target) const {
    auto Copy = std::make_unique<TGroup>();
    CopyTo(*Copy, false);
    Copy->SetBoard(Target);
    // The copies' dimension references name the clipboard's children: point them at the copies.
    bool HasDimension = false;
    Copy->ForEachChild([&](TPrimitive* P) { HasDimension = HasDimension || P->ObjectId == eDimensionObject; });
    if (HasDimension) {
        std::unordered_map<const TPrimitive*, TPrimitive*> ToCopy;
        for (Integer I = 0; I < ChildCount() && I < Copy->ChildCount(); ++I) ToCopy[ChildAt(I)] = Copy->ChildAt(I);
        RelinkReferences(*Copy, ToCopy);
    }
    return Copy;
}

void TClipBoard::RelinkDimensionReferences(const std::vector<const TPrimitive*>& Sources) {
    std::unordered_map<const TPrimitive*, TPrimitive*> ToChild;
    for (std::size_t I = 0; I < Sources.size() && I < static_cast<std::size_t>(ChildCount()); ++I)
        ToChild[Sources[I]] = ChildAt(static_cast<Integer>(I));
    RelinkReferences(*this, ToChild);
}

void TClipBoard::ChangeOwnPlace(const TChildProc& Change) {
    std::unique_ptr<TContainer> Kept = std::move(Children);
    Children = std::make_unique<TContainer>(skArray);
    Change(this);
    Children = std::move(Kept);
}

void TClipBoard::AddComponentCopy(const TComp* Component) {
    if (!Component) return;
    SetWaitCursor();
    std::unique_ptr<TPrimitive> Copy = Component->Replicate(false);
    Copy->SetBoard(nullptr);
    AddPrimitive(Copy.release());
    X = Y = 0;
    Validate();
    ReferenceX = ReferenceY = 0;
    SetArrowCursor();
}

TClipBoard* ModuleClipboard() { return Instance.get(); }
void CreateModuleClipboard() {
    if (!Instance) Instance = std::make_unique<TClipBoard>();
}
void FreeModuleClipboard() { Instance.reset(); }

// ---- Copy, delete, cut -----------------------------------------------------------------------------

void CopySelectionToClipboardAt(TBoard& Board, Coord RX, Coord RY) {
    TClipBoard* C = ModuleClipboard();
    if (!C) return;
    SetWaitCursor();
    C->Clear();
    std::vector<const TPrimitive*> Sources;
    bool HasDimension = false;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (!P->GetSelected()) return;
            Sources.push_back(P);
            HasDimension = HasDimension || P->ObjectId == eDimensionObject;
            std::unique_ptr<TPrimitive> Copy = P->Replicate(false);
            C->AddPrimitive(Copy.release());
        },
        CopiedObjects, LayerSet::Range(1, LastObjectLayer), 1);
    if (HasDimension) C->RelinkDimensionReferences(Sources);
    C->SetBoard(nullptr);
    C->X = RX;
    C->Y = RY;
    C->Validate();
    C->X = RX;
    C->Y = RY;
    C->ReferenceX = RX;
    C->ReferenceY = RY;
    SetArrowCursor();
}

bool CopySelectionToClipboard(IPCBGraphicalViewInterface& View, TBoard& Board) {
    Coord X = 0, Y = 0;
    if (!ChooseLocation(&Board, &View, X, Y, "Select a reference point")) return false;
    CopySelectionToClipboardAt(Board, X, Y);
    return true;
}

namespace {

bool IsLockedOrInLockedComponent(const TPrimitive& P) {
    if (!P.GetMoveable()) return true;
    if (!P.GetInComponent() || !P.Component || !IsObjectReference(P.Component)) return false;
    return !static_cast<const TPrimitive*>(P.Component)->GetMoveable();
}

// Each owner link the object has names an owner that exists and is not selected.
bool OwnersUnselected(const TPrimitive& P) {
    struct TLink {
        bool In;
        TOwnerKind Kind;
        void* Owner;
    };
    const TLink Links[] = {{P.GetInComponent(), TOwnerKind::Component, P.Component},
                           {P.GetInDimension(), TOwnerKind::Dimension, P.Dimension},
                           {P.GetInCoordinate(), TOwnerKind::Coordinate, P.Coordinate},
                           {P.GetInPolygon(), TOwnerKind::Polygon, P.Polygon}};
    for (const TLink& L : Links) {
        if (!L.In) continue;
        if (!L.Owner || !IsObjectReference(L.Owner)) return false;
        const TPrimitive* Owner = OwnerServices().AsPrimitive(L.Kind, L.Owner);
        if (!Owner || Owner->GetSelected()) return false;
    }
    return true;
}

}  // namespace

bool DeleteSelection(TBoard& Board) {
    std::vector<TPrimitive*> Selected;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (P->GetSelected()) Selected.push_back(P);
        },
        AllObjects, LayerSet::Range(1, LastObjectLayer), 0);
    for (TPrimitive* P : Selected)
        if (IsLockedOrInLockedComponent(*P)) {
            if (!ConfirmYesNo("This selection contains locked primitives. Continue?")) return false;
            break;
        }
    SetWaitCursor();
    std::vector<TPrimitive*> Doomed;
    Doomed.reserve(Selected.size());
    for (TPrimitive* P : Selected)
        if (P->GetInBoard() && CanEditPrimitive(P, 3) && OwnersUnselected(*P)) Doomed.push_back(P);
    if (Doomed.size() > RefreshOnceAbove) ViewServices().RefreshSelectionDisplay(Board);
    if (Board.Selection) Board.Selection->Clear();
    for (TPrimitive* P : Doomed) {
        if (!P->GetInBoard()) continue;  // went with an owner listed before it
        if (Doomed.size() <= RefreshOnceAbove) ViewManagerServices().RepaintPrimitive(Board, *P);
        Board.RemovePrimitive(P);
        // The undo history takes it over while its records name it.
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }
    if (Doomed.size() > RefreshOnceAbove) ViewManagerServices().RedrawAll(Board);
    SetArrowCursor();
    return true;
}

void CutSelectionToClipboard(IPCBGraphicalViewInterface& View, TBoard& Board) {
    if (CopySelectionToClipboard(View, Board)) DeleteSelection(Board);
}

bool ClipboardHasContent() {
    TClipBoard* C = ModuleClipboard();
    if (!C) return false;
    bool Found = false;
    C->ForEachChild([&](TPrimitive*) { Found = true; });
    return Found;
}

// ---- Paste ---------------------------------------------------------------------------------------------

void PasteIntoTarget(TBoard& Board, IPCBGraphicalViewInterface* View, const TPasteOptions& Options) {
    TClipBoard* C = ModuleClipboard();
    if (!C) return;
    SetWaitCursor();
    SetStatusPaneText(2, "Processing pasted primitives...");
    std::unique_ptr<TGroup> Group;
    {
        TClipboardOnBoard On(*C, &Board);
        Group = C->MakePasteCopy(&Board);
    }
    std::vector<TPrimitive*> Added;
    TIndexedBoardCopper Copper(Board);
    PasteGroup(Board, View, *Group, Options, Copper, Added);
    ShowPasted(Board, Added);
    SetStatusPaneText(2, " ");
    SetArrowCursor();
}

bool PasteClipboard(IPCBGraphicalViewInterface& View, const std::string& Parameters, TBoard& Board) {
    TClipBoard* C = ModuleClipboard();
    if (!C) return false;
    TPasteOptions Options;
    if (!ReadPasteSpecialOptions(Parameters, Options)) return false;
    if (Options.Array) {
        TArrayPasteRequest Request;
        Request.Options = Options;
        Request.Settings = TArraySettings::FromPreferences();
        RunArrayPaste(Board, View, Parameters, std::move(Request));
        return false;
    }
    Coord X = 0, Y = 0;
    if (ReadCoordinate(Board, Parameters, "Location.X", X) && ReadCoordinate(Board, Parameters, "Location.Y", Y)) {
        MoveClipboardTo(*C, X, Y);
        PasteIntoTarget(Board, &View, Options);
        return true;
    }
    MoveClipboardTo(*C, View.GetLocationX(), View.GetLocationY());
    TGraphicallyEditPrimitive* Editor = EditorOf(*C);
    bool Placed = false;
    {
        TClipboardOnBoard On(*C, &Board);
        Placed = Editor && Editor->MoveInteractively(*C, &View);
    }
    if (!Placed) return false;
    PasteIntoTarget(Board, &View, Options);
    return true;
}

// ---- Array paste -----------------------------------------------------------------------------------------

TArraySettings TArraySettings::FromPreferences() {
    TArraySettings S;
    if (const TSystemOptions* O = GlobalSystemOptions) {
        S.Circular = O->RepeatCircular;
        S.Count = O->RepeatCountDefault;
        S.StepX = O->RepeatX;
        S.StepY = O->RepeatY;
        S.Degrees = O->RepeatDegrees;
        S.RotateItem = O->RepeatRotateItem;
        S.Increment = O->RepeatInc;
    }
    return S;
}

bool ReadArrayPasteParameters(const TBoard& Board, std::string_view Parameters, TArrayPasteRequest& Request) {
    TArraySettings& S = Request.Settings;
    bool Given = false;
    std::string Text;
    if (GetParameter(Parameters, "ArrayType", Text)) {
        S.Circular = UpperAsciiText(Text) == "CIRCULAR";
        Given = true;
    }
    if (GetParameter(Parameters, "Count", Text)) {
        Integer N = S.Count;
        if (ReadInteger(Text, N)) S.Count = N;
        Given = true;
    }
    Given = ReadLength(Board, Parameters, "XStep", S.StepX) || Given;
    Given = ReadLength(Board, Parameters, "YStep", S.StepY) || Given;
    if (GetParameter(Parameters, "Rotation", Text)) {
        double R = S.Degrees;
        if (ReadReal(Text, R)) S.Degrees = R;
        Given = true;
    }
    Given = ReadBoolean(Parameters, "RotateItem", S.RotateItem) || Given;
    if (GetParameter(Parameters, "Increment", Text)) {
        S.Increment = Text;
        Given = true;
    }
    // Points are given relative to the board origin.
    const Coord OX = Board.OriginX, OY = Board.OriginY;
    auto ReadPoint = [&](const char* KX, const char* KY, Coord& X, Coord& Y) {
        Coord PX = 0, PY = 0;
        const bool HasX = ReadCoordinate(Board, Parameters, KX, PX);
        const bool HasY = HasX && ReadCoordinate(Board, Parameters, KY, PY);
        if (HasX) X = PX + OX;
        if (HasY) Y = PY + OY;
        return HasY;
    };
    if (S.Circular) Given = ReadPoint("Location2.X", "Location2.Y", Request.CentreX, Request.CentreY) || Given;
    if (ReadPoint("Location1.X", "Location1.Y", Request.StartX, Request.StartY))
        Given = true;
    else
        Given = ReadPoint("Location.X", "Location.Y", Request.StartX, Request.StartY) || Given;
    TPasteOptions& O = Request.Options;
    bool OnCurrentLayer = false;
    if (ReadBoolean(Parameters, "OnCurrentLayer", OnCurrentLayer)) O.KeepLayer = !OnCurrentLayer;
    ReadBoolean(Parameters, "KeepNetName", O.KeepNetName);
    ReadBoolean(Parameters, "DuplicateDesignator", O.DuplicateDesignator);
    ReadBoolean(Parameters, "AddToComponentClass", O.AddToComponentClass);
    return Given;
}

void ArrayPaste(TBoard& Board, IPCBGraphicalViewInterface* View, TArrayPasteRequest R) {
    const TArraySettings& S = R.Settings;
    if (S.Count < 0) {
        ShowError("Invalid Repeat Count");
        return;
    }
    TClipBoard* C = ModuleClipboard();
    if (!C || !ClipboardHasContent()) return;
    const auto NotGiven = [](Coord X, Coord Y) { return X == ArrayPointNotGiven || Y == ArrayPointNotGiven; };
    if (S.Circular && NotGiven(R.CentreX, R.CentreY) &&
        !ChooseLocation(&Board, View, R.CentreX, R.CentreY, "Select Center of Circular Array"))
        return;
    if (NotGiven(R.StartX, R.StartY) &&
        !ChooseLocation(&Board, View, R.StartX, R.StartY, "Select Starting Point For Array"))
        return;
    const Coord OffsetX = R.StartX - C->GetX(), OffsetY = R.StartY - C->GetY();
    const double StepX = S.Circular ? 0 : S.StepX, StepY = S.Circular ? 0 : S.StepY;
    const double Degrees = S.Circular ? S.Degrees : 0;
    if (GlobalSystemOptions && GlobalSystemOptions->ClickClearsSelection && !IsShiftPressed() && Board.Selection) {
        if (static_cast<std::size_t>(Board.Selection->Count()) > RefreshOnceAbove)
            ViewServices().RefreshSelectionDisplay(Board);
        Board.Selection->Clear();
    }
    SetWaitCursor();
    // A lone pad is named copy after copy.
    TPad* Pad = nullptr;
    if (C->ChildCount() == 1 && C->ChildAt(0) && C->ChildAt(0)->ObjectId == ePadObject)
        Pad = dynamic_cast<TPad*>(C->ChildAt(0));
    SetStatusPaneText(2, "Processing pasted primitives...");
    // Every copy is made from the clipboard as it lies and then put in place (the clipboard
    // itself does not drift by the rounding of repeated turns); the copies are made first, so
    // that the board copper around the whole array is looked up once.
    std::vector<std::unique_ptr<TGroup>> Copies;
    Coord AX1 = 0, AY1 = 0, AX2 = 0, AY2 = 0;
    for (Integer I = 0; I < S.Count; ++I) {
        if (AbortFlag) continue;
        const Coord DX = OffsetX + RoundToInt(I * StepX), DY = OffsetY + RoundToInt(I * StepY);
        const double Angle = I * Degrees;
        std::unique_ptr<TGroup> Group;
        {
            TClipboardOnBoard On(*C, &Board);
            Group = C->MakePasteCopy(&Board);
        }
        Group->MoveByXY(DX, DY);
        if (Angle != 0) {
            if (!S.RotateItem) Group->RotateAroundXY(Group->GetX(), Group->GetY(), -Angle);
            Group->RotateAroundXY(R.CentreX, R.CentreY, Angle);
        }
        if (Group->UpdateBoundingRectangle()) {
            if (Copies.empty()) {
                AX1 = Group->X1, AY1 = Group->Y1, AX2 = Group->X2, AY2 = Group->Y2;
            } else {
                AX1 = std::min(AX1, Group->X1), AY1 = std::min(AY1, Group->Y1);
                AX2 = std::max(AX2, Group->X2), AY2 = std::max(AY2, Group->Y2);
            }
        }
        Copies.push_back(std::move(Group));
        if (Pad) {
            std::string Name = Pad->GetName();
            if (StepName(Name, S.Increment, PadNameCapacity)) Pad->SetName(Name);
        }
    }
    TGatheredBoardCopper Copper(Board, AX1, AY1, AX2, AY2);
    std::vector<TPrimitive*> Added;
    for (std::unique_ptr<TGroup>& Group : Copies) PasteGroup(Board, View, *Group, R.Options, Copper, Added);
    ShowPasted(Board, Added);
    SetStatusPaneText(2, " ");
    SetArrowCursor();
}

void ArrayPasteCommand(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    TArrayPasteRequest Request;
    Request.Settings = TArraySettings::FromPreferences();
    RunArrayPaste(Board, View, Parameters, std::move(Request));
}

}  // namespace trazelle
