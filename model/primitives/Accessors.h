// Flat accessors of single fields of the primitive classes and of the board, for callers that
// hold an object of a known kind (drawing, reports, teardrops, the exported interface, the
// query language, dialogs, file formats). Every accessor takes the object first and may be
// given nil: a getter then answers a fixed neutral value, a setter does nothing. A few of
// them compute: the end centres and corners of a pad's shape on a layer, the layer-dependent
// shape setter of a pad, the ordered via span, and the segment ends and mid point of a track
// or arc.
#pragma once

#include "model/base/Layers.h"
#include "model/primitives/Primitives.h"

#include <string>

namespace trazelle {

class TArc;
class TBoard;
class TComp;
class TFill;
class TPad;
class TText;
class TTrack;
class TVia;

// The shared object that stands for "no text" wherever a text link is required.
TText* NoTextPlaceholder();
// Returns the placeholder to its defaults (module start).
void ClearNoTextPlaceholder();

// ---- any primitive --------------------------------------------------------------------------
TLayer GetPrimitiveLayer(const TPrimitive* P);  // 0
void SetTrackLayer(TPrimitive* P, TLayer Layer);
Word GetPrimitiveFlags(const TPrimitive* P);  // the attribute word; 0
TPrimitive* SafeSetPrimitiveWordField(TPrimitive* P, Word Value);
TPrimitive* GetNextPrimitive(const TPrimitive* P);
TPrimitive* GetPrevPrimitive(const TPrimitive* P);
TPrimitive* SetNextPrimitive(TPrimitive* P, TPrimitive* Next);
TPrimitive* SetPrevPrimitive(TPrimitive* P, TPrimitive* Prev);
Coord GetPrimitiveX(const TPrimitive* P);  // a group's location; 0
Coord GetPrimitiveY(const TPrimitive* P);
bool IsPrimitiveLocked(const TPrimitive* P);  // true for nil

// ---- copies: Source's CopyTo onto Target with flag 0 ------------------------------------------
void CopyPrimitiveTo(const TArc* Source, TPrimitive* Target);
void SafeCopyFillAttributes(const TFill* Source, TPrimitive* Target);
void SafeCopyPrimitiveAttributes(const TComp* Source, TPrimitive* Target);
void SafeCopyPadAttributes(const TPad* Source, TPrimitive* Target);

// ---- tracks -----------------------------------------------------------------------------------
Coord GetTrackWidth(const TTrack* T);
void SetTrackWidth(TTrack* T, Coord Value);
Coord GetTrackX1(const TTrack* T);
Coord GetTrackY1(const TTrack* T);
void SetTrackX1(TTrack* T, Coord Value);
void SetTrackY1(TTrack* T, Coord Value);
void SetTrackX2(TTrack* T, Coord Value);
void SetTrackY2(TTrack* T, Coord Value);

// ---- arcs (no setter validates: the end points follow at the next Validate) -------------------
Coord GetArcWidth(const TArc* A);
void ArcSetWidth(TArc* A, Coord Value);
Coord GetArcRadius(const TArc* A);
void SetArcRadius(TArc* A, Coord Value);
double GetArcStartAngle(const TArc* A);
double GetArcEndAngle(const TArc* A);
// An angle that is not finite is refused (EAccessorError) and the arc left unchanged.
void SetArcStartAngle(TArc* A, double Value);
void SetArcEndAngle(TArc* A, double Value);
void SetArcXCenter(TArc* A, Coord Value);
void SetArcYCenter(TArc* A, Coord Value);
void SetArcLayer(TArc* A, TLayer Layer);

// ---- components ---------------------------------------------------------------------------------
TText* GetComponentDesignatorText(const TComp* C);
TText* GetComponentCommentText(const TComp* C);
std::string GetComponentFootprint(const TComp* C);
bool IsDesignatorShown(const TComp* C);
bool IsCommentShown(const TComp* C);
double GetComponentRotation(const TComp* C);
void SetComponentRotation(TComp* C, double Value);

// ---- texts --------------------------------------------------------------------------------------
// "No Text" for nil or the placeholder.
std::string GetTextString(const TText* T);
Coord GetTextX(const TText* T);
Coord GetTextY(const TText* T);
double GetTextRotation(const TText* T);
Coord GetTextHeight(const TText* T);
Coord GetTextWidth(const TText* T);
TComp* GetTextComponent(const TText* T);

// ---- pads ---------------------------------------------------------------------------------------
Coord GetPadX(const TPad* P);
Coord GetPadY(const TPad* P);
Coord GetPadHoleSize(const TPad* P);
std::string GetPadName(const TPad* P);
double GetPadRotation(const TPad* P);
bool GetPadPlated(const TPad* P);  // true for nil
Coord GetPadXSizeOnLayer(const TPad* P, Integer Layer);
Coord GetPadYSizeOnLayer(const TPad* P, Integer Layer);
Byte GetPadShapeOnLayer(const TPad* P, Integer Layer);  // 1 for nil
Coord GetPadXSizeAtLeastHole(const TPad* P, Integer Layer);
Coord GetPadYSizeAtLeastHole(const TPad* P, Integer Layer);
Coord GetPadMinSize(const TPad* P, Integer Layer);
void SetPadTopShape(TPad* P, Byte Shape);
void SetPadMidShape(TPad* P, Byte Shape);
void SetPadBotShape(TPad* P, Byte Shape);
Coord GetPadReliefConductorWidth(const TPad* P);
Integer GetPadReliefEntries(const TPad* P);
Coord GetPadReliefAirGap(const TPad* P);
Coord GetPadPasteMaskExpansion(const TPad* P);
Coord GetPadSolderMaskExpansion(const TPad* P);
Coord GetPadPowerPlaneClearance(const TPad* P);
// The centres of the two round ends of an oblong pad on a layer (the centre for a pad as wide
// as high).
Coord GetPadEnd1X(const TPad* P, Integer Layer);
Coord GetPadEnd1Y(const TPad* P, Integer Layer);
Coord GetPadEnd2X(const TPad* P, Integer Layer);
Coord GetPadEnd2Y(const TPad* P, Integer Layer);
// One coordinate of a corner of the pad's rectangle on the layer grown by Margin and turned by
// the pad's rotation; at rotation 0: 1 left-bottom, 2 left-top, 3 right-top, 4 right-bottom.
Coord GetPadCorner1X(const TPad* P, Integer Layer, Coord Margin);
Coord GetPadCorner1Y(const TPad* P, Integer Layer, Coord Margin);
Coord GetPadCorner2X(const TPad* P, Integer Layer, Coord Margin);
Coord GetPadCorner2Y(const TPad* P, Integer Layer, Coord Margin);
Coord GetPadCorner3X(const TPad* P, Integer Layer, Coord Margin);
Coord GetPadCorner3Y(const TPad* P, Integer Layer, Coord Margin);
Coord GetPadCorner4X(const TPad* P, Integer Layer, Coord Margin);
Coord GetPadCorner4Y(const TPad* P, Integer Layer, Coord Margin);
// Stores Shape into the stack entry that serves Layer for this pad; nothing for a layer the
// pad has no entry for.
void SetPadShapeForLayer(TPad* P, Byte Shape, Integer Layer);

// ---- vias ---------------------------------------------------------------------------------------
Coord GetViaX(const TVia* V);
Coord GetViaY(const TVia* V);
Coord GetViaSize(const TVia* V);
Coord GetViaHoleSize(const TVia* V);
Coord GetViaSizeOnLayer(const TVia* V, Integer Layer);
TLayer GetViaLowLayer(const TVia* V);  // 1 for nil
TLayer GetViaHighLayer(const TVia* V);  // 32 for nil
Coord GetViaSolderMaskExpansion(const TVia* V);
Coord GetViaPowerPlaneClearance(const TVia* V);
// Layer becomes the end layer; below the start layer, the old start becomes the end.
void SetViaLayer(TVia* V, TLayer Layer);
bool IsBlindOrBuriedVia(const TVia* V);

// ---- board --------------------------------------------------------------------------------------
std::string GetBoardFileName(const TBoard* B);
void SetBoardOrigin(TBoard* B, Coord X, Coord Y);
// Imperial to metric and back, then the host's status bar is refreshed.
void ToggleUnits(TBoard* B);

// ---- lists and segments ---------------------------------------------------------------------------
// The primitives from P to the end of its board list.
Integer CountListFrom(const TPrimitive* P);
// Validates P; an arc answers its start and end point, a track its ends, both true; any other
// kind false with the outputs left alone.
bool GetSegmentEnds(TPrimitive* P, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2);
// An arc's point at the mean of its angles; for other kinds the centre of the bounding
// rectangle. Nil leaves the outputs alone.
void GetPrimitiveMidPoint(const TPrimitive* P, Coord& X, Coord& Y);

class EAccessorError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

}  // namespace trazelle
