// The exported entries that make and free objects, put them into boards and groups, edit the
// member lists of classes, ask the views to show an object, and test a would-be object against
// the clearance rules.
//
// Who frees what: an object made here belongs to the client (the handle table keeps it for the
// client) until it joins a board; the client frees it with PcbApi_DestroyObject, which refuses
// any object the module holds (on a board, a member of a group, a group with members, or
// anything the module made), so no entry can free an object that is still referred to. An
// object taken off a board is handed to the board, which keeps it while undo may name it.
#include "formats/FootprintLibrary.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimOriginal.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/ObjectCheck.h"
#include "rules/ViolationReport.h"
#include "server/Document.h"
#include "server/ViewManager.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "tools/nets/NetAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;
using namespace trazelle::api;

namespace {

constexpr std::int32_t Ok = 0;
constexpr std::int32_t Refused = 1;

std::unique_ptr<TPrimitive> NewObjectOfId(Byte Id) {
    switch (Id) {
        case eArcObject: return std::make_unique<TArc>();
        case ePadObject: return std::make_unique<TPad>();
        case eViaObject: return std::make_unique<TVia>();
        case eTrackObject: return std::make_unique<TTrack>();
        case eTextObject: return std::make_unique<TText>();
        case eFillObject: return std::make_unique<TFill>();
        case eConnectionObject: return std::make_unique<TConnection>();
        case eNetObject: return std::make_unique<TNet>();
        case eComponentObject: return std::make_unique<TComp>();
        case ePolyObject: return std::make_unique<TPoly>();
        case eDimensionObject: return std::make_unique<TOriginalDimension>();
        case eCoordinateObject: return std::make_unique<TCoordinate>();
        case eFromToObject: return std::make_unique<TFromTo>();
        case eEmbeddedObject: return std::make_unique<TEmbedded>();
        default: return nullptr;
    }
}

bool InAnyGroup(const TPrimitive& P) {
    return P.GetInNet() || P.GetInComponent() || P.GetInPolygon() || P.GetInCoordinate() || P.GetInDimension();
}

bool IsGroupContainer(const TPrimitive& P) {
    return P.ObjectId == eNetObject || P.ObjectId == eComponentObject || P.ObjectId == ePolyObject;
}

bool IsGroupMemberKind(const TPrimitive& P) {
    return (P.ObjectId >= eArcObject && P.ObjectId <= eConnectionObject) || P.ObjectId == eRuleObject;
}

// The link of Object that names a group of Container's kind.
TPrimitive* LinkOfKind(const TPrimitive& Object, TObjectId Kind) {
    void* Link = Kind == eNetObject         ? static_cast<void*>(Object.Net)
                 : Kind == eComponentObject ? static_cast<void*>(Object.Component)
                                            : static_cast<void*>(Object.Polygon);
    return IsObjectReference(Link) ? static_cast<TPrimitive*>(Link) : nullptr;
}

// An object taken off a board: the board keeps it while undo may still name it.
void HandOverRemoved(TBoard& Board, TPrimitive* Object) {
    if (Object->GetInBoard()) return;
    Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Object));
}

// The board of a display request; nil for an object on no board.
TViewManager* ViewManagerOf(PcbApiHandle Object, TPrimitive*& P) {
    P = PrimitiveOf(Object);
    return P && P->Board && P->GetInBoard() ? GetViewManager(*P->Board) : nullptr;
}

}  // namespace

// ---- Creating and freeing --------------------------------------------------------------------------

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateObject(std::uint8_t ObjectId) {
    return Guarded<PcbApiHandle>(0, [&] { return Adopt(NewObjectOfId(ObjectId).release()); });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateDimensionObject(std::uint8_t Kind) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        if (Kind < 1 || Kind > 10) return 0;
        return Adopt(CreateDimensionOfKind(Kind).release());
    });
}

// Answers 0 when the object was freed, 1 when it is not the client's to free.
PCBAPI_EXPORT std::int32_t PcbApi_DestroyObject(PcbApiHandle Object) {
    return Guarded(Refused, [&] {
        if (!Object) return Ok;
        TPrimitive* P = PrimitiveOf(Object);
        if (!P || !IsClientOwned(Object) || P->GetInBoard() || InAnyGroup(*P)) return Refused;
        // Nets, components and polygons do not own their members, which would keep naming them;
        // dimensions and coordinates own their parts and free them with themselves.
        if (IsGroupContainer(*P) && static_cast<TGroup*>(P)->ChildCount() > 0) return Refused;
        return FreeClientObject(Object) ? Ok : Refused;
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateClassObject(std::uint8_t ObjectId) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        Byte Kind = 0;
        switch (ObjectId) {
            case eNetObject: Kind = ckNetClass; break;
            case eComponentObject: Kind = ckComponentClass; break;
            case eFromToObject: Kind = ckFromToClass; break;
            case ePadObject: Kind = ckPadClass; break;
            default: return 0;
        }
        return Adopt(new TObjectClass(Kind));
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateClassObjectEx(std::uint8_t Kind) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        if (Kind >= ClassKindCount) return 0;
        return Adopt(new TObjectClass(Kind));
    });
}

// ---- Containers ------------------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_AddObjectToContainer(PcbApiHandle Container, PcbApiHandle Object) {
    return Guarded(Refused, [&] {
        TPrimitive* C = PrimitiveOf(Container);
        TPrimitive* O = PrimitiveOf(Object);
        if (!C || !O || C == O) return Refused;
        if (C->ObjectId == eBoardObject) {
            auto* Board = static_cast<TBoard*>(C);
            auto* Footprint = dynamic_cast<TLibComponent*>(O);
            if (TPCBComponentLibrary* Library = LibraryOf(Board); Library && Footprint) {
                // A copy joins the library; the client keeps its footprint.
                const bool WasCurrent = Footprint->Library && Footprint->Library->Current == Footprint;
                if (WasCurrent) Footprint->TakeFromBoard();
                TLibComponent* Copy = Library->NewFootprint();
                Footprint->CopyTo(*Copy, false);
                Copy->SetName(Footprint->GetName());
                Copy->Height = Footprint->Height;
                if (WasCurrent) Footprint->PutOnBoard();
                return Ok;
            }
            if (O->ObjectId == eBoardObject) return Refused;
            Board->AddPrimitive(O);
            // An object the board did not take (it is on another board) is refused.
            if (!O->GetInBoard() || O->Board != Board) return Refused;
            SetClientOwned(Object, false);
            return Ok;
        }
        // Only a group takes members, and only of its members' kinds.
        if (!IsGroupContainer(*C) || !IsGroupMemberKind(*O)) return Refused;
        auto* Group = static_cast<TGroup*>(C);
        if (TPrimitive* Old = LinkOfKind(*O, C->ObjectId))
            if (auto* OldGroup = dynamic_cast<TGroup*>(Old)) OldGroup->RemovePrimitive(O);
        Group->AddPrimitive(O);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_DeleteObjectFromContainer(PcbApiHandle Container, PcbApiHandle Object) {
    return Guarded(Refused, [&] {
        TPrimitive* C = PrimitiveOf(Container);
        TPrimitive* O = PrimitiveOf(Object);
        if (!C || !O) return Refused;
        if (C->ObjectId == eBoardObject) {
            auto* Board = static_cast<TBoard*>(C);
            TPCBComponentLibrary* Library = LibraryOf(Board);
            if (auto* Footprint = dynamic_cast<TLibComponent*>(O); Library && Footprint) {
                for (auto It = Library->Footprints.begin(); It != Library->Footprints.end(); ++It) {
                    if (It->get() != Footprint) continue;
                    if (Library->Current == Footprint) Library->Current = nullptr;
                    It->release();
                    Library->Footprints.erase(It);
                    Adopt(Footprint);  // no longer the library's: the client's to free
                    break;
                }
                return Ok;
            }
            if (!O->GetInBoard() || O->Board != Board) return Ok;
            Board->RemovePrimitive(O);
            HandOverRemoved(*Board, O);
            return Ok;
        }
        if (IsGroupContainer(*C) && IsGroupMemberKind(*O)) static_cast<TGroup*>(C)->RemovePrimitive(O);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_SetOwnerBoard(PcbApiHandle Object, PcbApiHandle Board) {
    return Guarded(Refused, [&] {
        TPrimitive* P = PrimitiveOf(Object);
        TBoard* B = BoardOf(Board);
        // An object on a board keeps its board: its lists would otherwise name another board.
        if (!P || !B || P == B || P->GetInBoard()) return Refused;
        P->SetBoard(B);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_PushStateOfObject(PcbApiHandle Object) {
    return Guarded(Refused, [&] {
        TPrimitive* P = PrimitiveOf(Object);
        if (!P) return Refused;
        P->PushState();
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_PopStateOfObject(PcbApiHandle Object) {
    return Guarded(Refused, [&] {
        TPrimitive* P = PrimitiveOf(Object);
        if (!P) return Refused;
        P->PopState();
        return Ok;
    });
}

// The component's children are replaced by the footprint's: the old ones leave the board and
// are freed (or kept by the board while undo may name them), the new ones join the board when
// the component is on one.
PCBAPI_EXPORT std::uint8_t PcbApi_LoadComponentFromLibrary(PcbApiHandle Component,
                                                           const PcbApiShortString* FootprintName) {
    return Guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
        auto* Comp = ObjectOf<TComp>(Component, eComponentObject);
        if (!Comp || !FootprintName) return 0;
        TComp Loaded;
        TBoard* Board = Comp->Board;
        const bool Result = LoadFootprintIntoComponent(Board, Loaded, FromShortString(FootprintName));
        if (!Result) return 0;
        std::vector<TPrimitive*> Old, New;
        Comp->ForEachChild([&](TPrimitive* C) { Old.push_back(C); });
        Loaded.ForEachChild([&](TPrimitive* C) { New.push_back(C); });
        const bool OnBoard = Board && Comp->GetInBoard();
        for (TPrimitive* C : Old) {
            if (OnBoard) Board->RemovePrimitive(C);
            Comp->RemovePrimitive(C);
            if (Board)
                HandOverRemoved(*Board, C);
            else if (!C->GetInBoard())
                delete C;
        }
        for (TPrimitive* C : New) {
            Loaded.RemovePrimitive(C);
            Comp->AddPrimitive(C);
            if (OnBoard) Board->AddPrimitive(C);
        }
        return 1;
    });
}

// ---- Classes ---------------------------------------------------------------------------------------

namespace {
TObjectClass* ClassOf(PcbApiHandle Handle) { return ObjectOf<TObjectClass>(Handle, eClassObject); }
}  // namespace

PCBAPI_EXPORT std::int32_t PcbApi_AddMemberToClass(PcbApiHandle Class, const PcbApiShortString* Name) {
    return Guarded(Refused, [&] {
        TObjectClass* C = ClassOf(Class);
        if (!C || !Name) return Refused;
        C->AddMemberName(FromShortString(Name));
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_GetMemberFromClassAt(PcbApiHandle Class, std::int32_t Index,
                                                       PcbApiShortString* Name) {
    return Guarded(Refused, [&] {
        TObjectClass* C = ClassOf(Class);
        if (!C || !Name || Index < 0 || Index >= C->GetMemberCount()) return Refused;
        ToShortString(Name, C->GetMembers()[static_cast<std::size_t>(Index)]);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_RemoveAllMembersFromClass(PcbApiHandle Class) {
    return Guarded(Refused, [&] {
        TObjectClass* C = ClassOf(Class);
        if (!C) return Refused;
        C->ClearMembers();
        return Ok;
    });
}

// ---- Display requests ------------------------------------------------------------------------------

PCBAPI_EXPORT void PcbApi_ShowObject(PcbApiHandle Object) {
    GuardedVoid([&] {
        TPrimitive* P = nullptr;
        if (TViewManager* M = ViewManagerOf(Object, P)) M->ShowPrimitive(P);
    });
}

PCBAPI_EXPORT void PcbApi_HideObject(PcbApiHandle Object) {
    GuardedVoid([&] {
        TPrimitive* P = nullptr;
        if (TViewManager* M = ViewManagerOf(Object, P)) M->HidePrimitive(P);
    });
}

PCBAPI_EXPORT void PcbApi_InvertObject(PcbApiHandle Object) {
    GuardedVoid([&] {
        TPrimitive* P = nullptr;
        if (TViewManager* M = ViewManagerOf(Object, P)) M->InvertPrimitive(P);
    });
}

PCBAPI_EXPORT void PcbApi_ScreenDisplay(PcbApiHandle Object, std::uint8_t Mode, std::uint8_t Parts) {
    GuardedVoid([&] {
        TPrimitive* P = nullptr;
        if (TViewManager* M = ViewManagerOf(Object, P)) M->ScreenDisplay(P, Mode, Parts);
    });
}

// ---- Net analysis ------------------------------------------------------------------------------------

// Both take a net only: analysing any other kind as a net would read it as one.
PCBAPI_EXPORT void PcbApi_AnalyzeNet(PcbApiHandle Net) {
    GuardedVoid([&] {
        // A net off every board has nothing to analyse.
        if (auto* N = ObjectOf<TNet>(Net, eNetObject); N && N->Board) AnalyzeOneNet(*N);
    });
}

PCBAPI_EXPORT void PcbApi_RunNetAnalyser(PcbApiHandle Net) { PcbApi_AnalyzeNet(Net); }

// ---- Clearance tests -------------------------------------------------------------------------------

namespace {

// Checks the temporary object against the clearance rules of Board and answers the other
// object of the first violation whose other object is a pad, else of the first violation.
PcbApiHandle TestAgainstClearance(TBoard& Board, TPrimitive& Temporary, TNet* Net) {
    Temporary.SetBoard(&Board);
    Temporary.Net = Net;
    TRuleKindSet Kinds{};
    Kinds[0] = true;
    TPrimitive* First = nullptr;
    TPrimitive* FirstPad = nullptr;
    {
        TRuleViolationReport Report(Kinds);
        Report.SetViolationLimit(30);
        CheckPrimitiveRules(&Temporary, &Report, false);
        for (TViolation* V : Report.GetViolations(0)) {
            TPrimitive* Other = V->Primitive1 == &Temporary ? V->Primitive2 : V->Primitive1;
            if (!Other || Other == &Temporary) continue;
            if (!First) First = Other;
            if (!FirstPad && Other->ObjectId == ePadObject) FirstPad = Other;
        }
        Report.FreeViolations();
    }
    Temporary.Net = nullptr;
    Temporary.SetBoard(nullptr);
    return HandleOfPrimitive(FirstPad ? FirstPad : First);
}

bool TestArguments(PcbApiHandle Board, PcbApiHandle Net, Byte Layer, TBoard*& B, TNet*& N) {
    B = BoardOf(Board);
    return B && IsPrimitiveLayer(Layer) && LinkOf(Net, eNetObject, N);
}

}  // namespace

PCBAPI_EXPORT PcbApiHandle PcbApi_TestTrack(PcbApiHandle Board, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                            std::int32_t Y2, std::int32_t Width, std::uint8_t Layer, PcbApiHandle Net) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TBoard* B = nullptr;
        TNet* N = nullptr;
        if (!TestArguments(Board, Net, Layer, B, N)) return 0;
        TTrack T;
        T.X1 = X1;
        T.Y1 = Y1;
        T.X2 = X2;
        T.Y2 = Y2;
        T.Width = Width;
        T.Layer = Layer;
        return TestAgainstClearance(*B, T, N);
    });
}

// The arc keeps the radius it is given; its width is that of a new arc.
PCBAPI_EXPORT PcbApiHandle PcbApi_TestArc(PcbApiHandle Board, std::int32_t XCenter, std::int32_t YCenter,
                                          std::int32_t Radius, double StartAngle, double EndAngle, std::uint8_t Layer,
                                          PcbApiHandle Net) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TBoard* B = nullptr;
        TNet* N = nullptr;
        if (!TestArguments(Board, Net, Layer, B, N) || !std::isfinite(StartAngle) || !std::isfinite(EndAngle) ||
            Radius <= 0)
            return 0;
        TArc A;
        A.XCenter = XCenter;
        A.YCenter = YCenter;
        A.Radius = Radius;
        A.StartAngle = StartAngle;
        A.EndAngle = EndAngle;
        A.Layer = Layer;
        A.Validate();
        return TestAgainstClearance(*B, A, N);
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_TestFill(PcbApiHandle Board, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                           std::int32_t Y2, double Rotation, std::uint8_t Layer, PcbApiHandle Net) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TBoard* B = nullptr;
        TNet* N = nullptr;
        if (!TestArguments(Board, Net, Layer, B, N) || !std::isfinite(Rotation)) return 0;
        TFill F;
        F.X1 = X1;
        F.Y1 = Y1;
        F.X2 = X2;
        F.Y2 = Y2;
        F.Rotation = Rotation;
        F.Layer = Layer;
        return TestAgainstClearance(*B, F, N);
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_TestPad(PcbApiHandle Board, std::int32_t X, std::int32_t Y, std::int32_t XSize,
                                          std::int32_t YSize, std::uint8_t Shape, double Rotation, std::uint8_t Layer,
                                          PcbApiHandle Net) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TBoard* B = nullptr;
        TNet* N = nullptr;
        if (!TestArguments(Board, Net, Layer, B, N) || !std::isfinite(Rotation)) return 0;
        TPad P;
        P.X = X;
        P.Y = Y;
        for (Integer L : {Integer{eTopLayer}, Integer{eMidLayer1}, Integer{eBottomLayer}}) {
            P.SetStackXSize(L, XSize);
            P.SetStackYSize(L, YSize);
            P.SetStackShape(L, Shape);
        }
        P.Rotation = Rotation;
        P.Layer = Layer;
        return TestAgainstClearance(*B, P, N);
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_TestVia(PcbApiHandle Board, std::int32_t X, std::int32_t Y, std::int32_t Diameter,
                                          std::uint8_t StartLayer, std::uint8_t EndLayer, PcbApiHandle Net) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TBoard* B = nullptr;
        TNet* N = nullptr;
        if (!TestArguments(Board, Net, eMultiLayer, B, N) || !IsSignalLayer(StartLayer) || !IsSignalLayer(EndLayer))
            return 0;
        TVia V;
        V.X = X;
        V.Y = Y;
        V.Diameter = Diameter;
        V.StartLayer = StartLayer;
        V.EndLayer = EndLayer;
        return TestAgainstClearance(*B, V, N);
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_TestText(PcbApiHandle Board, std::int32_t X, std::int32_t Y,
                                           const PcbApiShortString* Text, std::int32_t Height, std::int32_t Width,
                                           Word Font, double Rotation, std::uint8_t Layer, PcbApiHandle Net) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TBoard* B = nullptr;
        TNet* N = nullptr;
        if (!Text || !TestArguments(Board, Net, Layer, B, N) || !std::isfinite(Rotation)) return 0;
        TText T;
        T.X = X;
        T.Y = Y;
        T.SetText(FromShortString(Text));
        T.Height = Height;
        T.Width = Width;
        T.Font = Font;
        T.Rotation = Rotation;
        T.Layer = Layer;
        T.Validate();
        return TestAgainstClearance(*B, T, N);
    });
}

// ---- Text strokes ------------------------------------------------------------------------------------

namespace {

struct TStrokeRecord {
    std::int32_t X1, Y1, X2, Y2;
};

struct TStrokeSink {
    TStrokeRecord* Out;
    std::int32_t Capacity;
    std::int32_t Count = 0;
};

}  // namespace

// Strokes is the caller's array of Capacity records of 16 bytes (at most 2000 are written).
PCBAPI_EXPORT std::int32_t PcbApi_ConvertTextToStrokeArray(PcbApiHandle Text, std::int32_t* Count, void* Strokes,
                                                           std::int32_t Capacity) {
    return Guarded(Refused, [&] {
        if (Count) *Count = 0;
        auto* T = ObjectOf<TText>(Text, eTextObject);
        if (!T || !T->Board || !Count || !Strokes || Capacity < 0) return Refused;
        TStrokeSink Sink{static_cast<TStrokeRecord*>(Strokes), std::min<std::int32_t>(Capacity, 2000)};
        const auto Line = [](void* Context, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord /*PenWidth*/) {
            auto& S = *static_cast<TStrokeSink*>(Context);
            if ((X1 == X2 && Y1 == Y2) || S.Count >= S.Capacity) return;
            S.Out[S.Count++] = TStrokeRecord{X1, Y1, X2, Y2};
        };
        DrawStrokeText(&Sink, T->GetText(), T->X, T->Y, T->Height, T->Width, T->Rotation, T->MirrorFlag, Line, T->Font);
        *Count = Sink.Count;
        return Ok;
    });
}
