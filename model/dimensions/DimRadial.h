// The dimensions that show the size of an arc from a kink point:
//   - TRadialDimension (kind 3): an arrow touches the arc, a line runs out to the kink, a short
//     shoulder runs on to the text. Children: 0 the text; 1, 2 the arrow head at the arc; 3 the
//     arrow line; 4 the shoulder.
//   - TRadialDiameterDimension (kind 10): the diameter the same way, with a second arrow at the
//     opposite side of the circle. Children 5, 6 that arrow head and 7 its tail.
// References: 0 the arc (its centre is the reference point), 1 the kink, a free point. The
// directions of the arrow line and of the shoulder snap to multiples of AngleStep; the arrow
// stays on the arc's own span.
#pragma once

#include "model/dimensions/DimensionLayout.h"

#include <memory>

namespace trazelle {

class TText;

struct TRadialDimensionFields {
    double AngleStep = 45.0;  // degrees
};

class TRadialDimension : public TDimension, public TRadialDimensionFields {
public:
    TRadialDimension();

    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    // The dimension stays tied to its arc: alone it neither moves, turns nor mirrors.
    void MoveAlone(Coord, Coord) override {}
    void RotateAlone(Coord, Coord, double) override {}
    void MirrorAlone(Coord, Integer) override {}
    ObjectSet GetReferenceObjectSet() const override { return DimensionArcReferenceSet; }
    // A referenced arc gives its centre; anything else as in the base.
    void GetReferenceRecordPoint(const TDimensionReference& Reference, Coord& PX, Coord& PY) const override;

    // The kink-and-text editor: moves the kink by (DX, DY), snaps it, puts the text location at
    // TextDistance from the snapped kink in direction TextAngle and keeps the snapped kink as
    // the point of reference 1.
    virtual void MoveKinkAndText(Coord DX, Coord DY, Coord TextDistance, double TextAngle);

protected:
    explicit TRadialDimension(TDimensionKind Kind);
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TRadialDimension>(); }
    TPrimitive* GetTextSlot() const override { return ChildAtOrNil(0); }
    const char* DescriptionPrefix() const override { return "Radial Dimension On Layer : "; }
};

class TRadialDiameterDimension : public TRadialDimension {
public:
    TRadialDiameterDimension();

    void SetDefaults() override;

protected:
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TRadialDiameterDimension>(); }
    const char* DescriptionPrefix() const override { return "Radial Diameter Dimension On Layer : "; }
};

// ---------------------------------------------------------------------------------------------

class TRadialPositioner : public TPositioner {
public:
    explicit TRadialPositioner(TDimension& ADimension) : TPositioner(ADimension) {}

    void Prepare() override;
    void Layout() override;
    virtual void LayoutText();
    virtual void LayoutArrows();
    virtual void LayoutLines();

    TPoint C;  // the arc's centre
    TPoint K;  // the kink
    TPoint SnappedK;  // the kink as snapped, before the inside case moves it
    TPoint T;  // the text point
    Coord R = 0;
    double StartAngle = 0, EndAngle = 360;
    bool Inside = false;
    double Theta = 0;  // snapped direction of the arrow line
    double Phi = 0;  // snapped direction of the shoulder
    TPoint A;  // the arrow tip on the arc
    TPoint Tail;  // where the arrow head opens toward
    TPoint O;  // the opposite circle point
    TPoint U;  // the opposite arrow's tail point
    TPoint LineStart, LineEnd;  // the arrow line
    TPoint ShoulderStart, ShoulderEnd;

protected:
    // The text child and the track at a position; nil when the child list is damaged.
    TText* TextChild() const;
    TTrack* TrackChild(Integer Index) const;
    void PlaceValueText(double Value);
};

class TRadialDiameterPositioner : public TRadialPositioner {
public:
    explicit TRadialDiameterPositioner(TDimension& ADimension) : TRadialPositioner(ADimension) {}

    void LayoutText() override;
    void LayoutArrows() override;
    void LayoutLines() override;
};

}  // namespace trazelle
