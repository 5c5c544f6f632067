// Tracks and arcs: a straight segment and a circular arc of a given width on one layer. They
// make up routed copper, the hatching and outlines of polygon pours (numbered by
// SubPolyIndex), board outlines and drawings on the other layers.
//
// A track keeps its end points ordered (X1 < X2, or X1 = X2 and Y1 <= Y2) after Validate. An
// arc runs counter-clockwise from StartAngle to EndAngle (a start above the end passes 0
// degrees); Validate brings StartAngle into [0, 360) and EndAngle into (0, 360], turns equal
// angles into the full circle 0 to 360 and derives the end points from the angles.
#pragma once

#include "model/primitives/Primitives.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace trazelle {

// ---------------------------------------------------------------------------------------------

struct TTrackFields {
    Coord X1 = 0;
    Coord Y1 = 0;
    Coord X2 = 0;
    Coord Y2 = 0;
    Coord Width = 100000;
    Integer SubPolyIndex = 0;
};
static_assert(std::has_unique_object_representations_v<TTrackFields>, "the track's state block must have no padding");

class TTrack : public TPrimitive, public TTrackFields {
public:
    TTrack();

    void GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override;
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    Coord GetX() const override { return X1; }
    Coord GetY() const override { return Y1; }
    bool HitTest(Coord X, Coord Y) const override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    // True when the end points were exchanged.
    bool Validate() override;
    bool IsDegenerate() const override { return X1 == X2 && Y1 == Y2; }
    bool GetConnectionPoints(TCoordinates& Points) const override;
    void GetOutlineShapes(TPrimShapeList& Shapes) const override;
    void MoveByXY(Coord DX, Coord DY) override;
    void Mirror(Coord Axis, Integer Kind) override;
    void RotateAroundXY(Coord X, Coord Y, double Angle) override;
    void GetDescription(std::string& Text) const override;
    void GetDetailText(std::string& Text) const override;

    // The distance between the end points, rounded.
    Coord GetLength() const;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TTrack>(); }
};

// ---------------------------------------------------------------------------------------------

struct TArcFields {
    double StartAngle = 0;
    double EndAngle = 270;
    Coord XCenter = 0;
    Coord YCenter = 0;
    Coord Radius = 1000000;
    Coord StartX = 0;
    Coord StartY = 0;
    Coord EndX = 0;
    Coord EndY = 0;
    Coord Width = 100000;
    Integer SubPolyIndex = 0;
    Integer Reserved = 0;
};
static_assert(sizeof(TArcFields) == 2 * sizeof(double) + 10 * sizeof(Coord),
              "the arc's state block must have no padding");

class TArc : public TPrimitive, public TArcFields {
public:
    TArc();

    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    Coord GetX() const override { return XCenter; }
    Coord GetY() const override { return YCenter; }
    // The centre only; the end points follow at the next Validate.
    void SetX(Coord Value) override { XCenter = Value; }
    void SetY(Coord Value) override { YCenter = Value; }
    bool HitTest(Coord X, Coord Y) const override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    bool Validate() override;
    bool GetConnectionPoints(TCoordinates& Points) const override;
    bool GetSnapPoints(TCoordinates& Points) const override;
    void GetOutlineShapes(TPrimShapeList& Shapes) const override;
    void Mirror(Coord Axis, Integer Kind) override;
    void RotateAroundXY(Coord X, Coord Y, double Angle) override;
    void GetDescription(std::string& Text) const override;
    void GetDetailText(std::string& Text) const override;

    // The point of the centre line at an angle, rounded.
    TPoint PointAtAngle(double Angle) const;
    // The angle halfway along the arc.
    double MidAngle() const;
    bool IsFullCircle() const { return StartAngle == 0 && EndAngle == 360; }

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TArc>(); }

private:
    // The box last answered and the fields it was made from (the angles by their bits). The
    // area indexes, the pour and the nets ask an arc's box many times between its changes; the
    // fields are written from many places, so the box is kept by what it was made from rather
    // than dropped by each writer, and any change of them shows in the compare.
    struct TBoxMemo {
        std::uint64_t StartBits = 0, EndBits = 0;
        Coord XCenter = 0, YCenter = 0, Radius = 0, Width = 0;
        Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        bool Valid = false;
    };
    mutable TBoxMemo BoxMemo;
};

}  // namespace trazelle
