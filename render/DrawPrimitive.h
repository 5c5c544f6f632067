// The drawers: one stateless object per object kind, kept in the drawer table. The base class
// decides whether and how a primitive is drawn (hidden kinds, layer visibility, culling
// against the area being repainted, masking of disabled objects, interruption by the user)
// and which of its parts are drawn; each kind's drawer only draws those parts.
#pragma once

#include "model/base/Layers.h"
#include "platform/core/WinTypes.h"

namespace trazelle {

class TBoard;
class TPainter;
class TPrimitive;

// The parts of an object, bit n for part n.
using TDrawParts = Byte;
inline constexpr TDrawParts dpSolid = 1;
inline constexpr TDrawParts dpDraft = 2;
inline constexpr TDrawParts dpSelected = 4;
inline constexpr TDrawParts dpDRCError = 8;
inline constexpr TDrawParts dpHotSpots = 16;
inline constexpr TDrawParts dpHighlight = 32;

class TDrawPrimitive {
public:
    virtual ~TDrawPrimitive() = default;
    // Culls, masks disabled objects and draws in the normal mode.
    virtual void Draw(TPrimitive& Prim, TPainter& Painter);
    // As Draw without masking, drawn in the direct mode.
    virtual void DrawDirect(TPrimitive& Prim, TPainter& Painter);
    // The checks and culling of Draw, then only the selection mark.
    virtual void DrawSelection(TPrimitive& Prim, TPainter& Painter);
    // Without culling: inverted (no marks), erased, shown.
    virtual void DrawInverted(TPrimitive& Prim, TPainter& Painter);
    virtual void DrawErased(TPrimitive& Prim, TPainter& Painter);
    virtual void DrawShown(TPrimitive& Prim, TPainter& Painter);
    virtual void DrawParts(TPrimitive& Prim, TPainter& Painter, Byte Mode, TDrawParts Parts);
    virtual void DrawHotSpotPart(TPrimitive&, TPainter&) {}
    virtual bool IsOnCurrentLayer(const TPrimitive& Prim, const TPainter& Painter) const;
    virtual bool IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const;
    virtual void DrawSolidPart(TPrimitive&, TPainter&) {}
    virtual void DrawDraftPart(TPrimitive&, TPainter&) {}
    virtual void DrawSelectedPart(TPrimitive&, TPainter&) {}
    virtual void DrawErrorPart(TPrimitive&, TPainter&) {}
    virtual void DrawHighlightPart(TPrimitive&, TPainter&) {}

    // The parts drawn of a primitive in a draw mode.
    static TDrawParts PartsForMode(const TPrimitive& Prim, const TPainter& Painter, Byte Mode);

protected:
    // PartsForMode of a primitive already known not to be hidden.
    static TDrawParts PartsOfShown(const TPrimitive& Prim, const TPainter& Painter, Byte Mode);

private:
    // Steps shared by Draw, DrawDirect and DrawSelection: false when nothing is to be drawn.
    bool PassesChecks(TPrimitive& Prim, TPainter& Painter);
};

// Entries 0 to 80, one for every object kind the board holds; the index is the kind modulo
// 128. Empty entries (none, split plane) answer nullptr.
inline constexpr Integer DrawerTableSize = LastObjectKind + 1;
TDrawPrimitive* DrawerOf(TObjectKind Kind);
// Puts a drawer in place of an entry (the module's drawers, or a test's); nullptr empties it.
// Answers the previous one. The table does not own what is installed this way.
TDrawPrimitive* InstallDrawer(TObjectKind Kind, TDrawPrimitive* Drawer);
// Makes the module's drawers and frees them.
void CreateDrawerTable();
void FreeDrawerTable();

// Whether the paint rectangle of a primitive overlaps the painter's draw area (100 units of
// tolerance).
bool OverlapsDrawArea(const TPrimitive& Prim, const TPainter& Painter);
// Whether the layer of a board is drawn by the painter, by the single-layer rules.
bool IsLayerDrawn(const TBoard* Board, TLayer Layer, const TPainter& Painter);
// The current layer is an internal plane shown solid in the net colours.
bool IsSolidPlaneView(const TPainter& Painter);

// Interruption of a redraw by the user: the view that is painting names its window and its
// painter; every 51st drawn primitive peeks (never removes) the queue of that window and up to
// three ancestors for Esc, Page Up, Page Down, End, Home or Ctrl with the wheel, and sets the
// stop flag, which every drawing loop tests.
void SetRedrawInterruptView(platform::HWND Window, const TPainter* Painter);
void CheckRedrawInterrupt(const TBoard* Board);
bool PollRedrawInterrupt(const TBoard* Board);
void ResetRedrawInterruptCounter();
bool RedrawStopped();
void SetRedrawStopped(bool Value);

}  // namespace trazelle
