/*
 * Combines two stored outlines by one Boolean operation: the constructor loads each as a contour,
 * and Execute hands both to PolygonBoolean, which fills the caller's list. Temporary tracks and
 * arcs are owned by Pieces, while the two containers list them by plain pointer, so the containers
 * have to be emptied before the pieces are freed. The functions at the end build an operator for a
 * single call.
 */
#include "geometry/BoolOperator.h"

#include "model/primitives/Trackobj.h"

#include <cmath>

namespace trazelle {

TBoolOperator::TBoolOperator(TBoard* ABoard, std::span<const TPolySegment> FirstSegs, Integer FirstCount,
                             std::span<const TPolySegment> SecondSegs, Integer SecondCount, TBoolOperation AOperation)
    : Board(ABoard), Operation(AOperation), FirstPrimitives(skSTree), SecondPrimitives(skSTree) {
    First.AddContour(FirstSegs, FirstCount);
    Second.AddContour(SecondSegs, SecondCount);
}

TBoolOperator::~TBoolOperator() {
    // Pieces is the last member declared and so the first destroyed; without these calls the
    // containers would still list freed objects.
    FirstPrimitives.Clear();
    SecondPrimitives.Clear();
}

bool TBoolOperator::Execute(TPolygonContourList& List) {
    // The area limit is 20 x 10000 x 10000, which is 20 square mils at 10000 units to the mil.
    const bool Made = PolygonBoolean(First, Second, Operation, List, MinimumResultArea) > 0;
    FirstPrimitives.Clear();
    SecondPrimitives.Clear();
    // Pointers returned earlier by CreateArcPiece and CreateTrackPiece are invalid from here on.
    Pieces.clear();
    return Made;
}

TArc* TBoolOperator::CreateArcPiece(TContainer& Container, Coord CX, Coord CY, Coord Radius, double StartAngle,
                                    double EndAngle) {
    // The plain difference is tested, so 0 to 360 still makes a piece while 90 to 90.0005 makes
    // none.
    if (std::fabs(EndAngle - StartAngle) < 0.001) return nullptr;
    auto A = std::make_unique<TArc>();
    A->SetBoard(Board);
    A->XCenter = CX;
    A->YCenter = CY;
    A->Radius = Radius;
    A->StartAngle = StartAngle;
    A->EndAngle = EndAngle;
    A->Width = 1;
    A->Validate();
    TArc* Result = A.get();
    Pieces.push_back(std::move(A));
    // Added only after its geometry is set and validated, so that the spatial container sees the
    // final extent.
    Container.Add(Result);
    return Result;
}

TTrack* TBoolOperator::CreateTrackPiece(TContainer& Container, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    // The comparison is exact: a track one unit long is still made.
    if (X1 == X2 && Y1 == Y2) return nullptr;
    auto T = std::make_unique<TTrack>();
    T->SetBoard(Board);
    T->X1 = X1;
    T->Y1 = Y1;
    T->X2 = X2;
    T->Y2 = Y2;
    T->Width = 1;
    TTrack* Result = T.get();
    Pieces.push_back(std::move(T));
    Container.Add(Result);
    return Result;
}

namespace {
bool RunOperation(TBoard* Board, std::span<const TPolySegment> FirstSegs, Integer FirstCount,
                  std::span<const TPolySegment> SecondSegs, Integer SecondCount, TPolygonContourList* List,
                  TBoolOperation Op) {
    if (List == nullptr || Board == nullptr) return false;
    TBoolOperator Operator(Board, FirstSegs, FirstCount, SecondSegs, SecondCount, Op);
    return Operator.Execute(*List);
}
}  // namespace

bool PolygonUnion(TBoard* Board, std::span<const TPolySegment> FirstSegs, Integer FirstCount,
                  std::span<const TPolySegment> SecondSegs, Integer SecondCount, TPolygonContourList* List) {
    return RunOperation(Board, FirstSegs, FirstCount, SecondSegs, SecondCount, List, boUnion);
}

bool PolygonIntersection(TBoard* Board, std::span<const TPolySegment> FirstSegs, Integer FirstCount,
                         std::span<const TPolySegment> SecondSegs, Integer SecondCount, TPolygonContourList* List) {
    return RunOperation(Board, FirstSegs, FirstCount, SecondSegs, SecondCount, List, boIntersection);
}

bool PolygonDifference(TBoard* Board, std::span<const TPolySegment> FirstSegs, Integer FirstCount,
                       std::span<const TPolySegment> SecondSegs, Integer SecondCount, TPolygonContourList* List) {
    // Unlike the other two operations, a difference depends on which outline comes first, so the
    // callers' order must be kept.
    return RunOperation(Board, FirstSegs, FirstCount, SecondSegs, SecondCount, List, boDifference);
}

}  // namespace trazelle
