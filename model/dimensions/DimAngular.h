// TAngularDimension (kind 2) measures the angle between two lines: references 0 and 1 give
// the first line, references 2 and 3 the second. The lines cross at a centre and divide the
// plane into four sectors; the dimension draws an arc of Radius through the chosen Sector
// with an arrow at each end, extension lines from the references to the arc's ends and the
// angle as text. Dragging the text location (SetTextLocation) chooses both the radius and the
// sector.
//
// Children: 0 the text; 1, 2 the two pieces of the arc; 3, 4 the arrow head at the arc's
// start; 5, 6 the one at its end; 7, 8 the extension lines.
//
// Sectors, counter-clockwise: 1 from A1 to A2, 2 from A2 to A1 + 180, 3 from A1 + 180 to
// A2 + 180, 4 from A2 + 180 to A1 (A1, A2 the directions of the two lines, ordered so that A2
// lies less than 180 degrees counter-clockwise of A1). Sector 0: the text location was never
// set; the layout keeps the arc angles it had.
#pragma once

#include "model/dimensions/DimensionLayout.h"

#include <memory>
#include <type_traits>

namespace trazelle {

class TArc;
class TText;
class TTrack;

struct TAngularDimensionFields {
    Coord Radius = 0;  // radius of the dimension arc
    Integer Sector = 0;  // 1 to 4; 0 before the text location was first set
};
static_assert(std::has_unique_object_representations_v<TAngularDimensionFields>, "no padding in the angular block");

class TAngularDimension : public TDimension, public TAngularDimensionFields {
public:
    TAngularDimension();

    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    void SetTextLocation(Coord AX, Coord AY) override;
    // The dimension stays tied to its references: alone it neither turns nor mirrors.
    void RotateAlone(Coord, Coord, double) override {}
    void MirrorAlone(Coord, Integer) override {}
    void MirrorWithReferences(Coord Axis, Integer Kind) override;
    ObjectSet GetReferenceObjectSet() const override { return DimensionGeneralReferenceSet; }

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TAngularDimension>(); }
    TPrimitive* GetTextSlot() const override { return ChildAtOrNil(0); }
    const char* DescriptionPrefix() const override { return "Angular Dimension On Layer : "; }
};

// The two lines of an angular dimension and where they cross.
struct TAngularLines {
    TPoint R[4];  // the reference points, after the parallel fallback and the swap
    TPoint C;  // the centre
    double A1 = 0;  // direction of the first line, degrees
    double A2 = 0;  // direction of the second line
    double A1Opp = 0;  // A1 + 180, normalised, 360 taken as 0
    double A2Opp = 0;
    bool Swapped = false;
    bool Parallel = false;

    // The span of a sector 1 to 4 (false for any other number).
    bool SectorSpan(Integer Sector, double& Start, double& End) const;
};

// Lines and centre from the dimension's references 0 to 3 (missing ones count as (0, 0)).
TAngularLines ComputeAngularLines(TDimension& Dimension);

class TAngularPositioner : public TPositioner {
public:
    explicit TAngularPositioner(TDimension& ADimension) : TPositioner(ADimension) {}

    void Prepare() override;
    void Layout() override;

    TAngularLines Lines;
    Coord R = 0;
    double StartAngle = 0;  // kept from the previous layout while Sector is 0
    double EndAngle = 0;
    Integer StartRef = 1;  // the references whose extension lines run to the arc's start and end
    Integer EndRef = 3;
    TPoint ArcStart, ArcEnd;
    TPoint Tail1, Tail2;
    double Sweep = 0;

private:
    void LayoutText(TText& Text);
};

}  // namespace trazelle
