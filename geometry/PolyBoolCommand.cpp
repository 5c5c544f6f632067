#include "geometry/PolyBoolCommand.h"

#include "geometry/BoolOperator.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Polyobj.h"
#include "services/editing/ChooseLocationServices.h"

#include <memory>
#include <vector>

namespace trazelle {

void ApplyPolygonBoolean(TPoly* First, TPoly* Second, TBoard* Board, std::string_view OperationName,
                         IPCBGraphicalViewInterface* /*View*/) {
    if (!First || !Second || !Board) return;
    TBoolOperator Operator(Board, First->GetSegments(), First->SegmentCount, Second->GetSegments(),
                           Second->SegmentCount, BoolOperationFromName(OperationName));
    TPolygonContourList Result;
    Operator.Execute(Result);
    // A stored outline holds at most 500 segments; cutting a longer result short would change
    // its shape, so such a result is refused before the board changes.
    for (const auto& C : Result)
        if (C->Count > MaxPolySegments)
            throw EPolygonError("The combined outline has more segments than a polygon can hold");
    std::vector<std::unique_ptr<TPrimitive>> Replicas;
    Replicas.reserve(Result.size());
    for (const auto& C : Result) {
        // The outline and settings only: the first polygon's poured copper belongs to its own
        // outline, not to the new one.
        std::unique_ptr<TPrimitive> R = First->Replicate(true);
        auto* P = static_cast<TPoly*>(R.get());
        P->SetSegments(C->Records(), C->Count);
        P->Validate();
        Replicas.push_back(std::move(R));
    }
    for (auto& R : Replicas) Board->AddPrimitive(R.release());
}

void RunPolygonBooleanCommand(TBoard* Board, IPCBGraphicalViewInterface* View, std::string_view OperationName) {
    if (!Board) return;
    const LayerSet Layers = LayerSet::Range(1, LastObjectLayer);
    const ObjectSet Polys = ObjectBit(ePolyObject);
    TPoly* First = nullptr;
    TPoly* Second = nullptr;
    while (!First || !Second) {
        Coord X = 0, Y = 0;
        if (!ChooseLocation(View, First ? "Choose the 2nd poly" : "Choose the 1st poly", X, Y)) return;
        auto* Picked = dynamic_cast<TPoly*>(ChooseLocationServices().ObjectAtPoint(View, X, Y, Layers, Polys));
        if (!First)
            First = Picked;
        else
            Second = Picked;
    }
    ApplyPolygonBoolean(First, Second, Board, OperationName, View);
}

}  // namespace trazelle
