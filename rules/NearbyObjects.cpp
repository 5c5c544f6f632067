#include "rules/NearbyObjects.h"

#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"

namespace trazelle {

void CollectInBoundingRect(const TPrimitive& Object, ObjectSet Ids, std::vector<TPrimitive*>& Found) {
    Found.clear();
    if (!Object.Board) return;
    Coord X1, Y1, X2, Y2;
    Object.GetBoundingRect(X1, Y1, X2, Y2);
    const auto It = TSpatialIterator::CreateWithFilter(Object.Board, X1, Y1, X2, Y2, LayerSet::Range(1, 75), Ids);
    for (TPrimitive* P = It->First(); P; P = It->Next()) Found.push_back(P);
}

}  // namespace trazelle
