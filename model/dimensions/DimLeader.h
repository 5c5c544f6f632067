// Two dimension kinds that show no measured value:
//   - TLeaderDimension (kind 4), a note: a polyline through its reference points, an arrow
//     head or a dot at the first point and a free text (the TextFormat field itself) at the
//     last point, optionally framed by a circle or a square of side Height. Only the first
//     reference may stick to a primitive. Children: 0 the text; 1 the head arc (the dot or a
//     round cap); 2 the frame circle (or a radius-0 joint at the last point); 3, 4 the arrow
//     head; 5 to 8 the sides of the square frame; 9 + i the segment from point i to i + 1.
//   - TCenterDimension (kind 7), a centre mark: a cross of two bars, each Height long, on the
//     centre of a referenced arc, turned by Angle. Children 0 and 1 are the bars; it has no
//     text. Its text location is only a handle: dragging it sets the size of the cross.
#pragma once

#include "model/dimensions/DimensionLayout.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace trazelle {

class TTrack;

using TLeaderShape = Byte;
inline constexpr TLeaderShape lsNone = 0;
inline constexpr TLeaderShape lsRound = 1;
inline constexpr TLeaderShape lsSquare = 2;

inline constexpr Integer LeaderFirstSegmentChild = 9;

struct TLeaderDimensionFields {
    Coord DotSize = 400000;  // diameter of the dot at the first point
    TLeaderShape Shape = lsNone;
    bool Dot = false;  // a dot instead of an arrow head at the first point
    Byte LeaderReserved[2] = {};
};
static_assert(sizeof(TLeaderDimensionFields) == 8, "no padding in the leader block");

class TLeaderDimension : public TDimension, public TLeaderDimensionFields {
public:
    TLeaderDimension();

    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    void MoveAlone(Coord, Coord) override {}
    void RotateAlone(Coord, Coord, double) override {}
    void MirrorAlone(Coord, Integer) override {}
    // Adds a segment track once there are two points or more; ignored at 200 references.
    void AddReference(const TDimensionReference& Reference) override;
    // Takes the last segment track out of the group with the last reference.
    void RemoveLastReference() override;
    ObjectSet GetReferenceObjectSet() const override { return DimensionGeneralReferenceSet; }
    // Only the first reference sticks to a primitive: the others lose theirs first.
    void GetReferencePoint(Integer Index, Coord& PX, Coord& PY) override;

    // The track of the segment from point Index to point Index + 1; nil beyond them.
    TTrack* GetSegmentTrack(Integer Index) const;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TLeaderDimension>(); }
    TPrimitive* GetTextSlot() const override { return ChildAtOrNil(0); }
    const char* DescriptionPrefix() const override { return "Leader Dimension On Layer : "; }
};

// ---------------------------------------------------------------------------------------------

struct TCenterDimensionFields {
    double Angle = 0;  // rotation of the cross, degrees
};

class TCenterDimension : public TDimension, public TCenterDimensionFields {
public:
    TCenterDimension();

    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    void SetTextLocation(Coord AX, Coord AY) override;
    void MoveAlone(Coord, Coord) override {}
    void RotateAlone(Coord AX, Coord AY, double Angle) override;
    void RotateWithReferences(Coord AX, Coord AY, double Angle) override;
    void MirrorAlone(Coord Axis, Integer Kind) override;
    void MirrorWithReferences(Coord Axis, Integer Kind) override;
    // Then the location is the new point and the text location lies Height div 2 from it.
    void AddReference(const TDimensionReference& Reference) override;
    ObjectSet GetReferenceObjectSet() const override { return DimensionArcReferenceSet; }
    void GetReferenceRecordPoint(const TDimensionReference& Reference, Coord& PX, Coord& PY) const override;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TCenterDimension>(); }
    const char* DescriptionPrefix() const override { return "Center Dimension On Layer : "; }
};

// ---------------------------------------------------------------------------------------------

class TLeaderPositioner : public TPositioner {
public:
    explicit TLeaderPositioner(TDimension& ADimension) : TPositioner(ADimension) {}

    void Prepare() override;
    void Layout() override;

    std::vector<TPoint> Q;  // the reference points
    TPoint P0, P1;  // the head segment
    TPoint E, Pr;  // the last point and the one before it
    TPoint M;  // the frame's centre
    Coord HalfSize = 0;
    double FrameAngle = 45;
    TPoint Corners[4];
    TPoint TextFrom, TextTo;  // the frame's diameter the text is centred on
};

class TCenterPositioner : public TPositioner {
public:
    explicit TCenterPositioner(TDimension& ADimension) : TPositioner(ADimension) {}

    void Prepare() override;
    void Layout() override;

    TPoint C;
    TPoint Ends[4];  // at Angle, Angle + 90, + 180, + 270
};

}  // namespace trazelle
