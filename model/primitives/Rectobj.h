// Rectangular primitives: a rectangle stored unrotated as two corners together with a rotation
// in degrees about its centre. Fills are filled copper or graphic rectangles; texts are
// strings drawn in a stroke font, whose rectangle is the extent of the drawn string, rebuilt
// by Validate from the location, height, stroke width, font and mirror flag.
//
// Texts also serve as the designator and comment of a component; what a text asks of its
// component goes through TTextComponentServices, which the component unit installs.
#pragma once

#include "model/primitives/Primitives.h"
#include "services/ServiceSlot.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace trazelle {

// ---------------------------------------------------------------------------------------------

struct TRectangularFields {
    double Rotation = 0;  // degrees, counter-clockwise about the centre
    Coord X1 = 0;
    Coord Y1 = 0;
    Coord X2 = 0;
    Coord Y2 = 0;
};
static_assert(sizeof(TRectangularFields) == sizeof(double) + 4 * sizeof(Coord),
              "the rectangle's state block must have no padding");

// The offsets from the centre of the corners of a W by H rectangle turned by Rotation degrees
// (H not 0): R times the sine and cosine of the two corner angles, R half the diagonal. They
// depend only on the sizes and the turn, so shapes of one size and turn can share them.
struct TTurnedCornerOffsets {
    double SinA = 0, CosA = 0, CosB = 0, SinB = 0;
};
TTurnedCornerOffsets TurnedCornerOffsets(double W, double H, double Rotation);
// Corner Index (1 to 4) of the turned rectangle centred on (CX, CY), rounded to the grid.
TPoint TurnedCorner(double CX, double CY, const TTurnedCornerOffsets& T, Integer Index);

class TRectangularPrimitive : public TPrimitive, public TRectangularFields {
public:
    TRectangularPrimitive();

    void GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override;
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    Coord GetX() const override { return GetCorner1X(0); }
    Coord GetY() const override { return GetCorner1Y(0); }
    bool Validate() override;
    bool IsDegenerate() const override { return X1 == X2 || Y1 == Y2; }
    bool GetConnectionPoints(TCoordinates& Points) const override;
    void GetOutlineShapes(TPrimShapeList& Shapes) const override;
    void MoveByXY(Coord DX, Coord DY) override;
    void RotateAroundXY(Coord X, Coord Y, double Angle) override;

    // The corners of the rectangle grown by Margin on every side and turned by Rotation about
    // its centre; for rotation 0: 1 (left, bottom), 2 (left, top), 3 (right, top), 4 (right,
    // bottom).
    Coord GetCorner1X(Coord Margin) const { return GetCorner(1, Margin).X; }
    Coord GetCorner1Y(Coord Margin) const { return GetCorner(1, Margin).Y; }
    Coord GetCorner2X(Coord Margin) const { return GetCorner(2, Margin).X; }
    Coord GetCorner2Y(Coord Margin) const { return GetCorner(2, Margin).Y; }
    Coord GetCorner3X(Coord Margin) const { return GetCorner(3, Margin).X; }
    Coord GetCorner3Y(Coord Margin) const { return GetCorner(3, Margin).Y; }
    Coord GetCorner4X(Coord Margin) const { return GetCorner(4, Margin).X; }
    Coord GetCorner4Y(Coord Margin) const { return GetCorner(4, Margin).Y; }
    // Corner 1 to 4.
    TPoint GetCorner(Integer Index, Coord Margin) const;
    std::array<TPoint, 4> GetCorners(Coord Margin) const;
    // The centre as rotation and mirroring move it: each coordinate halved before the sum.
    TPoint GetHalvedCentre() const;

    // A rotated rectangle of the four corners unless the rotation is exactly 0 or 180; then
    // the ordered rectangle itself.
    void FillOutlineShape(TPrimShape& Shape) const;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TRectangularPrimitive>(); }
    // Moves the stored rectangle so that its halved centre lies at C.
    void MoveCentreTo(const TPoint& OldCentre, const TPoint& C);
};

// ---------------------------------------------------------------------------------------------

class TFill : public TRectangularPrimitive {
public:
    TFill();

    bool HitTest(Coord X, Coord Y) const override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    void Mirror(Coord Axis, Integer Kind) override;
    void GetDescription(std::string& Text) const override;
    void GetDetailText(std::string& Text) const override;

protected:
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TFill>(); }
};

// ---------------------------------------------------------------------------------------------

inline constexpr std::size_t MaxTextLength = 255;

// The text's fields. The mirror flag is MirrorFlag: the name Mirror is the primitive's
// mirroring operation.
struct TTextFields {
    Coord X = 0;  // the start of the baseline
    Coord Y = 0;
    Coord Height = 600000;
    Coord Width = 100000;  // stroke width
    Word Font = 1;
    bool MirrorFlag = false;
    Byte Reserved = 0;
};
static_assert(std::has_unique_object_representations_v<TTextFields>, "the text's state block must have no padding");

class TText : public TRectangularPrimitive, public TTextFields {
public:
    TText();
    ~TText() override;

    void PushState() override;
    void PopState() override;
    void DropState() override;
    Integer GetMemorySize() const override;
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    Coord GetX() const override { return X; }
    Coord GetY() const override { return Y; }
    void SetX(Coord Value) override;
    void SetY(Coord Value) override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    bool IsHidden() const override;
    bool Validate() override;
    bool IsDegenerate() const override { return false; }
    bool GetConnectionPoints(TCoordinates& Points) const override;
    void GetOutlineShapes(TPrimShapeList& Shapes) const override;
    void Mirror(Coord Axis, Integer Kind) override;
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override;
    void GetDescription(std::string& Text) const override;
    bool GetInComponent() const override;

    // True on a loaded board for a text of a dimension whose kind is not Original.
    virtual bool IsDimensionPart() const;

    // Replaces the string (cut to 255 characters).
    void SetText(std::string_view S);
    const std::string& GetText() const { return Text.GetText(); }
    // The string as it is shown: with special strings converted when the preferences say so.
    void GetDisplayText(std::string& S) const;
    // True on a loaded board when the text is its component's designator / comment text.
    bool IsDesignator() const;
    bool IsComment() const;
    // The far end of the baseline: the point at the extent's width from the location in the
    // direction of the text.
    void GetRotatedExtent(Coord& PX, Coord& PY) const;
    void FillTextOutlineShape(TPrimShape& Shape) const;

    TVariableLengthString Text{"String"};
    // Set while Validate runs (it lays the extent out through the rectangle's rotation,
    // which validates again).
    bool TextValidateGuard = false;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TText>(); }

private:
    bool IsComponentTextOf(bool Designator) const;
    bool LayOutExtent();
    // The location kept in the snapshot; false without one.
    bool GetSnapshotLocation(Coord& SX, Coord& SY) const;
};

// Result: Text with a special string (".LAYER_NAME", ".PRINT_DATE" ...) replaced by the value
// the board supplies; any other text is copied unchanged. TextObject may be nil.
void ConvertSpecialString(const TBoard* Board, std::string_view Text, TLayer Layer, std::string& Result,
                          const TText* TextObject);

// ---------------------------------------------------------------------------------------------
// What a text asks of the component it belongs to. The component unit installs its answers;
// until then no text is a component's designator or comment.

class TTextComponentServices {
public:
    virtual ~TTextComponentServices() = default;
    virtual TText* GetDesignatorText(TComp* /*Component*/) { return nullptr; }
    virtual TText* GetCommentText(TComp* /*Component*/) { return nullptr; }
    virtual bool IsDesignatorShown(TComp* /*Component*/) { return true; }
    virtual bool IsCommentShown(TComp* /*Component*/) { return true; }
    // Auto-position 0 is manual; setting a value places the text by it again.
    virtual Integer GetNameAutoPosition(TComp* /*Component*/) { return 0; }
    virtual void SetNameAutoPosition(TComp* /*Component*/, Integer /*Value*/) {}
    virtual Integer GetCommentAutoPosition(TComp* /*Component*/) { return 0; }
    virtual void SetCommentAutoPosition(TComp* /*Component*/, Integer /*Value*/) {}
};

// The component unit answers (model/groups/Compobj.cpp); nil restores it.
TRAZELLE_SERVICE_SLOT_DECLARE(TTextComponentServices, TextComponentServices)

}  // namespace trazelle
