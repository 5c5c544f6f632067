// Boxes filed in a quad tree's container for the tree's tests, the answer of an area search as
// the boxes' numbers, and the container's quad tree.
#pragma once

#include "model/base/SpatialStorage.h"

#include <vector>

namespace trazelle::test {

class TBox : public TContainedObject {
public:
    TBox(int AId, Coord AX1, Coord AY1, Coord AX2, Coord AY2) : Id(AId), X1(AX1), Y1(AY1), X2(AX2), Y2(AY2) {}
    void GetBoundingRect(Coord& A, Coord& B, Coord& C, Coord& D) const override { A = X1, B = Y1, C = X2, D = Y2; }
    int Id;
    Coord X1, Y1, X2, Y2;
};

// The numbers of the boxes a search of the area meets, in the order it meets them.
inline std::vector<int> Answer(TContainer& C, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    std::vector<int> Ids;
    TContainerIterator It(&C);
    It.SetArea(X1, Y1, X2, Y2);
    for (TContainedObject* O = It.First(); O; O = It.Next()) Ids.push_back(static_cast<TBox*>(O)->Id);
    return Ids;
}

inline TQuadTree& TreeOf(TContainer& C) { return *static_cast<TQuadTree*>(C.GetStorage()); }

}  // namespace trazelle::test
