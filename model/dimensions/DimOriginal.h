// TOriginalDimension (kind 8): the simple dimension of the older file versions. It measures
// the straight distance between its two points, (X, Y) and (SecondX, SecondY), with no
// references and no positioner: its own Validate lays the children out.
//
// Children: 0 the text; 1, 2 the two pieces of the dimension line; 3, 4 the arrow head at the
// first point; 5, 6 the arrow head at the second point; 7, 8 the extension lines across the
// first and the second point.
//
// Of the dimension's style it uses Height (half the length of each extension line), LineWidth
// (every track), TextHeight (the text's height and the arrow strokes' length along the line),
// TextWidth (the text's stroke width), Font and Style (the unit shown, default Brackets). The
// other style fields are kept and copied but not used.
#pragma once

#include "model/dimensions/Dimension.h"

#include <memory>

namespace trazelle {

class TOriginalDimension : public TDimension {
public:
    TOriginalDimension();

    // ---- overrides ---------------------------------------------------------------------------------
    void SetDefaults() override;
    void MoveByXY(Coord DX, Coord DY) override;
    void Mirror(Coord Axis, Integer Kind) override;
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override;
    bool Validate() override;

    // The text string from the length and Style (child 0 made a text first when needed).
    void UpdateText();

protected:
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TOriginalDimension>(); }
    TPrimitive* GetTextSlot() const override { return ChildAtOrNil(0); }
};

}  // namespace trazelle
