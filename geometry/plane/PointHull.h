// Hulls of sets of integer points: the convex hull and the axis-aligned (staircase) hull,
// whose edges are all horizontal or vertical. Both walk the points sorted by X then Y along
// an upper chain from the first point to the last and back along a lower chain; the result
// runs clockwise, starts and ends at the first point and holds the last point twice where
// the chains meet.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"

#include <deque>
#include <vector>

namespace trazelle {

// A list of references to points it does not own, with the indices of the first point of
// the smallest and of the largest Y (both 0 for an empty list).
class TPointList {
public:
    std::vector<const TPoint*> Items;
    Integer MinYIndex = 0;
    Integer MaxYIndex = 0;

    Integer Count() const { return static_cast<Integer>(Items.size()); }
    const TPoint& operator[](Integer I) const { return *Items[static_cast<std::size_t>(I)]; }
    void Add(const TPoint* P) { Items.push_back(P); }
    // Removes every point equal to the point before it (the list must be sorted).
    void RemoveDuplicates();
    void FindExtremes();
};

// By X, then by Y, ascending: negative, 0 or positive.
Integer ComparePoints(const TPoint& A, const TPoint& B);
// 1 when A, B, C turn clockwise, -1 counter-clockwise, 0 on one line.
Integer TurnDirection(const TPoint& A, const TPoint& B, const TPoint& C);
// Whether the segments S1 = (A1, A2) and S2 = (B1, B2) cross at a point inside both; never
// when they share an end, touch or overlap.
bool SegmentsCrossProperly(const TPoint& A1, const TPoint& A2, const TPoint& B1, const TPoint& B2);
double BoxArea(const TPoint& P, const TPoint& Q);
// (Q.y - P.y) / (Q.x - P.x); a vertical pair gives an infinity of the sign of Q.y - P.y, a
// repeated point 0.
double Slope(const TPoint& P, const TPoint& Q);

class T2DAbstractPointHull {
public:
    virtual ~T2DAbstractPointHull() = default;
    T2DAbstractPointHull(const T2DAbstractPointHull&) = delete;
    T2DAbstractPointHull& operator=(const T2DAbstractPointHull&) = delete;

    // Builds the hull into Result. With fewer than two distinct points the result is that
    // one point (or nothing for no points).
    void Execute(TPointArray& Result);

protected:
    // Refers to the caller's points, which must stay unchanged while the hull lives.
    explicit T2DAbstractPointHull(const TPointArray& Points);

    virtual void PostProcess() {}
    virtual void Prepare();
    virtual void BeforeAddUpper(const TPoint& /*P*/) {}
    virtual void BeforeAddLower(const TPoint& /*P*/) {}

    // A point the hull makes itself (axis-aligned corners), kept until the hull is freed.
    const TPoint* AddExtraPoint(TPoint P);

    TPointList Points;
    TPointList Hull;
    std::deque<TPoint> ExtraPoints;

private:
    void BuildUpperChain();
    void BuildLowerChain();
    void CopyResult(TPointArray& Result) const;
};

class T2DConvexHull : public T2DAbstractPointHull {
public:
    explicit T2DConvexHull(const TPointArray& Points) : T2DAbstractPointHull(Points) {}
};

class T2DAxisAllignedPointHull : public T2DAbstractPointHull {
public:
    explicit T2DAxisAllignedPointHull(const TPointArray& Points) : T2DAbstractPointHull(Points) {}

protected:
    void PostProcess() override;
    void BeforeAddUpper(const TPoint& P) override;
    void BeforeAddLower(const TPoint& P) override;

private:
    void AddCorner(const TPoint& P);
};

void ConvexHull(const TPointArray& Points, TPointArray& Result);
void AxisAlignedHull(const TPointArray& Points, TPointArray& Result);

}  // namespace trazelle
