// The dimensions that measure straight distances projected onto a direction:
//   - TLinearDimension (kind 1): the distance between two references along Angle, with a
//     dimension line through the text location, two extension lines and two arrows.
//     Children: 0 the text; 1, 2 one arrow head; 3, 4 the other; 5, 6 the two pieces of the
//     dimension line (or the outside tails); 7, 8 the extension lines of references 0 and 1.
//   - TLinearDiameterDimension (kind 9): the diameter of one referenced arc along Angle.
//   - TBaselineDimension (kind 6): linear measurements that all start at reference 0, one
//     group of nine children (text and eight tracks, roles as above) per further reference,
//     each with its own text location.
//   - TDatumDimension (kind 5): an extension line from each reference to a common datum line,
//     each with the distance from the first reference's foot (children: text 2i, track 2i+1).
#pragma once

#include "model/dimensions/DimensionLayout.h"

#include <memory>
#include <type_traits>

namespace trazelle {

class TText;
class TTrack;

// ---------------------------------------------------------------------------------------------

struct TLinearDimensionFields {
    double Angle = 0;  // direction of the dimension line (datum: of the datum line), degrees
};

class TLinearDimension : public TDimension, public TLinearDimensionFields {
public:
    TLinearDimension();

    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    void RotateAlone(Coord AX, Coord AY, double Angle) override;
    void RotateWithReferences(Coord AX, Coord AY, double Angle) override;
    void MirrorAlone(Coord, Integer) override {}
    void MirrorWithReferences(Coord Axis, Integer Kind) override;
    ObjectSet GetReferenceObjectSet() const override { return DimensionGeneralReferenceSet; }

protected:
    explicit TLinearDimension(TDimensionKind Kind);
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TLinearDimension>(); }
    TPrimitive* GetTextSlot() const override { return ChildAtOrNil(0); }
    const char* DescriptionPrefix() const override { return "Linear Dimension On Layer : "; }
};

class TLinearDiameterDimension : public TLinearDimension {
public:
    TLinearDiameterDimension();

    void SetDefaults() override;
    ObjectSet GetReferenceObjectSet() const override { return DimensionArcReferenceSet; }

protected:
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TLinearDiameterDimension>(); }
    const char* DescriptionPrefix() const override { return "Linear Diameter Dimension On Layer : "; }
};

// ---------------------------------------------------------------------------------------------

struct TBaselineDimensionFields {
    double Angle = 0;
    TPoint TextLocations[MaxDimensionReferences] = {};
    Integer TextLocations_Count = 1;
    Integer BaselineReserved = 0;
};
static_assert(sizeof(TBaselineDimensionFields) == sizeof(double) + MaxDimensionReferences * sizeof(TPoint) + 8,
              "the baseline's state block must have no padding");

class TBaselineDimension : public TDimension, public TBaselineDimensionFields {
public:
    TBaselineDimension();

    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    void MoveAlone(Coord, Coord) override {}
    void MoveWithReferences(Coord DX, Coord DY) override;
    void RotateAlone(Coord AX, Coord AY, double Angle) override;
    void RotateWithReferences(Coord AX, Coord AY, double Angle) override;
    void MirrorAlone(Coord, Integer) override {}
    void MirrorWithReferences(Coord Axis, Integer Kind) override;
    void AddReference(const TDimensionReference& Reference) override;
    void RemoveLastReference() override;
    ObjectSet GetReferenceObjectSet() const override { return DimensionGeneralReferenceSet; }

    // The text of the group of reference Index + 1 (child 9 Index); nil beyond the groups.
    virtual TText* GetTextAt(Integer Index) const;

    void AddTextLocation(Coord AX, Coord AY);
    void RemoveLastTextLocation();
    void ClearTextLocations();

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TBaselineDimension>(); }
    TPrimitive* GetTextSlot() const override { return ChildAtOrNil(0); }
    const char* DescriptionPrefix() const override { return "Baseline Dimension On Layer : "; }
};

// ---------------------------------------------------------------------------------------------

class TDatumDimension : public TDimension, public TLinearDimensionFields {
public:
    TDatumDimension();

    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    void MoveAlone(Coord, Coord) override {}
    void RotateAlone(Coord AX, Coord AY, double Angle) override;
    void RotateWithReferences(Coord AX, Coord AY, double Angle) override;
    void MirrorAlone(Coord, Integer) override {}
    void MirrorWithReferences(Coord Axis, Integer Kind) override;
    void AddReference(const TDimensionReference& Reference) override;
    void RemoveLastReference() override;
    ObjectSet GetReferenceObjectSet() const override { return DimensionGeneralReferenceSet; }

    virtual TText* GetTextAt(Integer Index) const;
    virtual TTrack* GetTrackAt(Integer Index) const;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TDatumDimension>(); }
    TPrimitive* GetTextSlot() const override { return ChildAtOrNil(0); }
    const char* DescriptionPrefix() const override { return "Datum Dimension On Layer : "; }
};

// ---------------------------------------------------------------------------------------------
// Positioners.

class TLinearPositioner : public TPositioner {
public:
    explicit TLinearPositioner(TDimension& ADimension) : TPositioner(ADimension) {}

    void Prepare() override;
    void Layout() override;

    // Loads the inputs of one measurement: the two records, the children (text, then eight
    // tracks), the text location and the angle.
    void Load(const TDimensionReference& R0, const TDimensionReference& R1, TText* AText, TTrack* const (&ATracks)[8],
              const TPoint& ATextLocation, double AAngle);
    // The feet and the length from the loaded inputs.
    void ComputeGeometry();
    // Text, extension lines, dimension line and arrows of the loaded measurement.
    void LayoutChildren();
    // The style copy without touching the dimension (for the baseline's groups).
    void LoadStyle() { CopyStyle(); }

    TDimensionReference Ref0, Ref1;
    TText* Text = nullptr;
    TTrack* Tracks[8] = {};
    TPoint TextLocation;
    double Angle = 0;
    TPoint D0, D1;
    Coord L = 0;
    TPoint Gap0, Gap1;  // fallback ends of the two pieces of the dimension line
};

class TLinearDiameterPositioner : public TLinearPositioner {
public:
    explicit TLinearDiameterPositioner(TDimension& ADimension) : TLinearPositioner(ADimension) {}

    void Prepare() override;
    void Layout() override;
    Coord GetPickGap(const TDimensionReference&) const override { return ExtensionPickGap; }
};

class TBaselinePositioner : public TPositioner {
public:
    explicit TBaselinePositioner(TDimension& ADimension) : TPositioner(ADimension), Inner(ADimension) {}

    void Prepare() override;
    void Layout() override;

private:
    // Loads group Index (reference Index + 1) into the inner positioner; false when the group's
    // children are missing.
    bool LoadGroup(Integer Index);

    TLinearPositioner Inner;
};

class TDatumPositioner : public TPositioner {
public:
    explicit TDatumPositioner(TDimension& ADimension) : TPositioner(ADimension) {}

    void Prepare() override;
    void Layout() override;

    std::vector<TPoint> Feet;  // D_i
    std::vector<TPoint> Starts;  // P_i, pulled back by the pick gap
};

}  // namespace trazelle
