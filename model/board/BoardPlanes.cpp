// The board's split-plane operations: marking a plane for rebuild and turning the children of
// the plane polygons of older files into free split lines.
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "model/board/PlaneManager.h"
#include "model/board/Sheet.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Polyobj.h"
#include "model/robots/Events.h"
#include "services/server/ViewManagerServices.h"

#include <vector>

namespace trazelle {

void TBoard::RebuildSplitPlanesOfLayer(Integer ALayer) {
    if (!IsInternalPlane(ALayer)) return;
    if (BoardOutline) BoardOutline->InvalidatePlaneOutline(ALayer);
    if (PlaneManager) PlaneManager->InvalidatePlane(ALayer);
    DispatchPCBEvent(this, nullptr, TPCBEventCode::EndModify, nullptr);
}

bool TBoard::DissolvePlanePolygons() {
    constexpr Coord DissolvedPullBack = 10000;  // 1 mil

    LayerSet Planes;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) Planes.Include(static_cast<TLayer>(L));
    std::vector<TPoly*> Polys;
    {
        TBoardIterator It(this);
        It.SetLayerFilter(Planes);
        It.SetObjectFilter(MakeObjectSet({ePolyObject}));
        for (TPrimitive* P = It.First(); P; P = It.Next()) Polys.push_back(static_cast<TPoly*>(P));
    }
    for (TPoly* Poly : Polys) {
        ViewManagerServices().RepaintPrimitive(*this, *Poly);
        std::vector<TPrimitive*> Children;
        Poly->IterateChildren([&](TPrimitive* C) { Children.push_back(C); }, AllObjects);
        for (TPrimitive* C : Children) {
            RemovePrimitive(C);
            Poly->RemovePrimitive(C);
            C->Polygon = nullptr;
            C->SetInPolygon(false);
            // Taken out of the net's own list too, so that the net names no object that is
            // no longer its member.
            if (C->GetInNet() && C->Net) C->Net->RemovePrimitive(C);
            C->Net = nullptr;
            C->SetInNet(false);
            AddPrimitive(C);
            ViewManagerServices().RepaintPrimitive(*this, *C);
        }
    }

    bool Handled = false;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        const TLayerObject* Object = GetLayer(L);
        if (!Object || !Object->IsInStack()) continue;
        if (TInternalPlane* Plane = LayerStack ? LayerStack->GetPlane(L) : nullptr) Plane->PullBack = DissolvedPullBack;
        RebuildSplitPlanesOfLayer(L);
        Handled = true;
    }
    if (Handled && PlaneManager) {
        PlaneManager->BeginUpdate();
        PlaneManager->EndUpdate();
    }
    return Handled || !Polys.empty();
}

}  // namespace trazelle
