// Small concrete primitives and fakes for the model tests: a box on a layer with its own
// state block, a rule of a given kind, an owner group with a child list, the owner services
// that reach it, and a robot that records the board events it gets.
#pragma once

#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trazelle::test {

struct TTestBoxFields {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// An axis-aligned box; ObjectId is a track unless the test says otherwise.
class TTestBox : public TPrimitive, public TTestBoxFields {
public:
    explicit TTestBox(TObjectId Id = eTrackObject, TLayer L = eTopLayer, Coord AX1 = 0, Coord AY1 = 0,
                      Coord AX2 = 10000, Coord AY2 = 10000) {
        ObjectId = Id;
        Layer = L;
        X1 = AX1, Y1 = AY1, X2 = AX2, Y2 = AY2;
        ++Alive;
    }
    ~TTestBox() override { --Alive; }

    void GetBoundingRect(Coord& A1, Coord& B1, Coord& A2, Coord& B2) const override {
        A1 = X1, B1 = Y1, A2 = X2, B2 = Y2;
    }
    Coord GetX() const override { return X1; }
    Coord GetY() const override { return Y1; }
    void SetX(Coord V) override {
        X2 += V - X1;
        X1 = V;
    }
    void SetY(Coord V) override {
        Y2 += V - Y1;
        Y1 = V;
    }
    bool IsDegenerate() const override { return X1 == X2 && Y1 == Y2; }
    void GetOutlineShapes(TPrimShapeList& Shapes) const override {
        Shapes.push_back(MakeRectShape(Layer, X1, Y1, X2, Y2));
    }
    bool GetConnectionPoints(TCoordinates& Points) const override {
        for (const TPoint& P : ConnectionPoints) Points.Add(P.X, P.Y, Layer);
        return !ConnectionPoints.empty();
    }
    TObjectKind GetObjectKind() const override {
        return ObjectId == eRuleObject ? TObjectKind(eFirstRuleKind + RuleKind) : TPrimitive::GetObjectKind();
    }

    Integer RuleKind = 0;
    std::vector<TPoint> ConnectionPoints;
    static inline int Alive = 0;

protected:
    void WriteState(TStateImage& I) const override {
        TPrimitive::WriteState(I);
        I.Put(static_cast<const TTestBoxFields&>(*this));
    }
    void ReadState(const TStateImage& I, std::size_t& Pos) override {
        TPrimitive::ReadState(I, Pos);
        I.Get(static_cast<TTestBoxFields&>(*this), Pos);
    }
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TTestBox>(ObjectId); }
};

// A group that registers children the way the owner kinds do.
class TTestOwner : public TTestBox {
public:
    explicit TTestOwner(TObjectId Id = eNetObject) : TTestBox(Id, eNoLayer) {}
    std::vector<TPrimitive*> Children;
    TPrimitive* Designator = nullptr;
    bool ConnectivityDirty = false;
    Byte DimensionKind = 1;
    TNet* PolygonNet = nullptr;
};

// Link values for the test owners: the address of the test owner, in the link's type.
template <class T>
T* LinkTo(TTestOwner& Owner) {
    return reinterpret_cast<T*>(&Owner);
}
inline TTestOwner* OwnerOf(void* Link) { return static_cast<TTestOwner*>(Link); }

inline Byte OwnerBit(TOwnerKind K) {
    switch (K) {
        case TOwnerKind::Net: return owInNet;
        case TOwnerKind::Polygon: return owInPolygon;
        case TOwnerKind::Component: return owInComponent;
        case TOwnerKind::Coordinate: return owInCoordinate;
        case TOwnerKind::Dimension: return owInDimension;
    }
    return 0;
}

inline void* GetLink(const TPrimitive& P, TOwnerKind K) {
    switch (K) {
        case TOwnerKind::Net: return P.Net;
        case TOwnerKind::Polygon: return P.Polygon;
        case TOwnerKind::Component: return P.Component;
        case TOwnerKind::Coordinate: return P.Coordinate;
        case TOwnerKind::Dimension: break;
    }
    return P.Dimension;
}

inline void SetLink(TPrimitive& P, TOwnerKind K, void* V) {
    switch (K) {
        case TOwnerKind::Net: P.Net = static_cast<TNet*>(V); return;
        case TOwnerKind::Polygon: P.Polygon = static_cast<TPoly*>(V); return;
        case TOwnerKind::Component: P.Component = static_cast<TComp*>(V); return;
        case TOwnerKind::Coordinate: P.Coordinate = static_cast<TCoordinate*>(V); return;
        case TOwnerKind::Dimension: P.Dimension = static_cast<TDimension*>(V); return;
    }
}

// Owner services over TTestOwner links, installed for the lifetime of the object.
class TTestOwnerServices : public TOwnerServices {
public:
    TTestOwnerServices() { InstallOwnerServices(this); }
    ~TTestOwnerServices() override { InstallOwnerServices(nullptr); }

    TPrimitive* AsPrimitive(TOwnerKind, void* Owner) override { return OwnerOf(Owner); }
    void AddToOwner(TOwnerKind K, void* Owner, TPrimitive* Child) override {
        if (Child->TestOwnership(OwnerBit(K))) return;
        OwnerOf(Owner)->Children.push_back(Child);
        SetLink(*Child, K, Owner);
        Child->SetOwnership(OwnerBit(K));
        ++Adds;
    }
    void RemoveFromOwner(TOwnerKind K, void* Owner, TPrimitive* Child) override {
        if (!Child->TestOwnership(OwnerBit(K)) || GetLink(*Child, K) != Owner) return;
        auto& C = OwnerOf(Owner)->Children;
        C.erase(std::remove(C.begin(), C.end(), Child), C.end());
        Child->ClearOwnership(OwnerBit(K));
        ++Removes;
    }
    void InvalidateNetConnectivity(TNet* N) override { OwnerOf(N)->ConnectivityDirty = true; }
    void HideNetConnections(TNet*) override {}
    void ShowNetConnections(TNet*) override {}
    Cardinal GetNetColor(TNet*) override { return 0x123456; }
    TNet* GetPolygonNet(TPoly* P) override { return OwnerOf(P)->PolygonNet; }
    Byte GetDimensionKind(TDimension* D) override { return OwnerOf(D)->DimensionKind; }
    bool IsComponentText(TComp* C, const TPrimitive* T) override { return OwnerOf(C)->Designator == T; }

    int Adds = 0;
    int Removes = 0;
};

// Records every board event with what the tests look at.
struct TRecordedEvent {
    Integer Code;
    void* Subject;
    void* Data;
    TPrimitiveMembership Membership;  // code 16
    bool InBoardAtDelivery;  // codes 2 and 16: the object's InBoard bit
};

class TRecordingRobot : public TRobot {
public:
    TRecordingRobot() : TRobot(100, "Recorder") {}
    void HandleEvent(const TPCBEvent& E) override {
        TRecordedEvent R{E.CodeValue(), E.Subject, E.Data, {}, false};
        if (E.Code == TPCBEventCode::PrimitiveAddedOrRemoved && E.DataPrimitive())
            R.InBoardAtDelivery = E.DataPrimitive()->GetInBoard();
        if (E.Code == TPCBEventCode::PrimitiveAddedOrRemovedDetail && E.DataMembership()) {
            R.Membership = *E.DataMembership();
            R.InBoardAtDelivery = R.Membership.Primitive->GetInBoard();
        }
        Events.push_back(R);
    }
    std::vector<Integer> Codes() const {
        std::vector<Integer> C;
        for (const auto& E : Events) C.push_back(E.Code);
        return C;
    }
    std::vector<TRecordedEvent> Events;
};

// Creates the event router for a test and frees it after.
// The event router of one test, over the module-wide state as the module starts with it.
struct TRouterScope {
    TRouterScope() {
        ResetModuleWideState();
        CreateEventRouter();
    }
    ~TRouterScope() {
        FreeEventRouter();
        ResetModuleWideState();
    }
};

// A board document that owns the board's history, as the server's document does.
class THistoryDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 0; }
    std::string GetFileName() const override { return "Board.PcbDoc"; }
    TUndoRedo* GetUndoRedo() override { return History.get(); }
    std::unique_ptr<TUndoRedo> History;
};

// One change the way editing code makes it: snapshot, begin event, change, end event.
template <class F>
void Modify(TPrimitive& P, F&& Change) {
    P.BeginModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::BeginModify, nullptr);
    Change();
    P.EndModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::EndModify, nullptr);
}

// One command as the process control brackets it: operation, batch, connectivity, process.
inline void Command(TBoard& B, const std::function<void()>& Body) {
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, &B);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    Body();
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
}

// The group owners installed and the generated stroke fonts loaded (when the build made them),
// so that texts measure as on a real board; the fonts are freed again at the end.
struct TStrokeFontScope {
    TStrokeFontScope() {
#ifdef TRAZELLE_FONT_DIR
        SetStrokeFontFolder(TRAZELLE_FONT_DIR);
        try {
            LoadStrokeFonts();
        } catch (...) {}
#endif
    }
    ~TStrokeFontScope() {
        FreeStrokeFonts();
        SetStrokeFontFolder("");
    }
    TStrokeFontScope(const TStrokeFontScope&) = delete;
    TStrokeFontScope& operator=(const TStrokeFontScope&) = delete;
};

}  // namespace trazelle::test
