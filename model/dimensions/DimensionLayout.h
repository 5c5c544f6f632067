// Dimension layout: the positioner that each dimension owns copies the dimension's style,
// computes its kind's geometry from the references and the text location, and writes end
// points, angles, widths, strings and locations into the dimension's child tracks, arcs and
// texts. TPositioner holds the services every kind shares (setting a child, formatting the
// value, arrow heads, extension lines, text placement, clipping lines and arcs at the text,
// angle snapping); the kinds' positioners are built on them. The small plane helpers below
// are the ones only dimensions use.
//
// The positioner's copies of TextPosition and ArrowPosition are working values: resolving the
// Auto text position or sending the arrows outside changes only the copy.
#pragma once

#include "model/dimensions/Dimension.h"

#include <string>
#include <string_view>

namespace trazelle {

class TTrack;
class TArc;
class TText;

// ---------------------------------------------------------------------------------------------
// Value texts.

// A length in Coord. Imperial: the board's unit flag (for AutomaticUnit).
std::string FormatDimensionValue(std::string_view Format, TDimensionUnit Unit, Integer Precision, double Value,
                                 std::string_view Prefix, std::string_view Suffix, bool Imperial);
// An angle in degrees. The degree sign is character 176.
std::string FormatDimensionAngle(std::string_view Format, TDimensionUnit Unit, Integer Precision, double Angle,
                                 std::string_view Prefix, std::string_view Suffix);

// ---------------------------------------------------------------------------------------------
// Plane helpers.

// Direction of (DX, DY) in radians in [0, 2 pi).
double DirectionOf(double DY, double DX);
// Direction from (X1, Y1) to (X2, Y2) in radians; 0 for the same point.
double DirectionBetween(double X1, double Y1, double X2, double Y2);
void RotateOffset(Coord& X, Coord& Y, double AngleRadians);
// The counter-clockwise sweep from Start to End, normalised.
double AngleSpan(double Start, double End);
bool IsWithinThreeQuadrants(double A, double B);
// Swaps when P.X > Q.X, or equal X and P.Y > Q.Y; true when swapped.
bool OrderPoints(TPoint& P, TPoint& Q);
inline bool SamePoint(const TPoint& P, const TPoint& Q) { return P.X == Q.X && P.Y == Q.Y; }
void ReplaceChar(std::string& S, char From, char To);

// ---------------------------------------------------------------------------------------------

class TPositioner {
public:
    explicit TPositioner(TDimension& ADimension) : Dimension(&ADimension) {}
    virtual ~TPositioner() = default;
    TPositioner(const TPositioner&) = delete;
    TPositioner& operator=(const TPositioner&) = delete;

    // ---- virtual operations, in slot order ------------------------------------------------------
    // Base: the dimension's RestoreChildOrder, then the style copy.
    virtual void Prepare();
    // Base: nothing.
    virtual void Layout() {}
    // ExtensionPickGap plus half the size of the referenced primitive.
    virtual Coord GetPickGap(const TDimensionReference& Reference) const;

    // ---- services ----------------------------------------------------------------------------------
    void SetTrack(TTrack& Track, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) const;
    void SetArc(TArc& Arc, Coord XCenter, Coord YCenter, Coord Radius, double StartAngle, double EndAngle,
                Coord Width) const;
    void SetText(TText& Text, std::string_view String, Coord TX, Coord TY) const;
    std::string FormatValueText(double Value) const;
    std::string FormatAngleText(double Value) const;
    void MakeArrowHead(TTrack& Track1, TTrack& Track2, const TPoint& From, const TPoint& Tip) const;
    void MakeExtensionLine(TTrack& Track, const TPoint& Foot, const TDimensionReference& Reference) const;
    static void ExtendPoint(const TPoint& From, TPoint& Point, Coord Delta);
    void PlaceText(TText& Text, const TPoint& P1, const TPoint& P2, TPoint& GapStart, TPoint& GapEnd,
                   TDimensionTextPosition Position) const;
    bool TextContainsPoint(TText& Text, Coord PX, Coord PY) const;
    void ClipLineAtText(TText& Text, const TPoint& P0, const TPoint& P1, TPoint& A, TPoint& B) const;
    void ClipArcAtText(TText& Text, const TPoint& Centre, Coord Radius, double StartAngle, double EndAngle,
                       double& GapStart, double& GapEnd) const;
    // Step must be positive; a step that is not is answered with Angle normalised, unsnapped.
    static double SnapAngle(double Step, double Start, double End, double Angle);

    TDimension* GetDimension() const { return Dimension; }

    // ---- style copy ------------------------------------------------------------------------------
    Coord TextHeight = 0;
    Word Font = 1;
    Coord TextLineWidth = 0;
    TDimensionTextPosition TextPosition = tpAuto;
    Coord TextGap = 0;
    std::string TextFormat;
    TDimensionUnit TextDimensionUnit = duMils;
    Integer TextPrecision = 0;
    std::string TextPrefix;
    std::string TextSuffix;
    double MeasuredValue = -1;
    Coord ArrowSize = 0;
    Coord ArrowLineWidth = 0;
    Coord ArrowLength = 0;
    TDimensionArrowPosition ArrowPosition = apInside;
    Coord ExtensionOffset = 0;
    Coord ExtensionLineWidth = 0;
    Coord ExtensionPickGap = 0;

protected:
    // The style copy alone (the kinds that reload it for every group).
    void CopyStyle();

    TDimension* Dimension;  // not owned
};

}  // namespace trazelle
