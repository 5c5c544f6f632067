// The board drawer: sorts the primitives of the painter's draw area into one layer drawer per
// layer, then walks the layers three times in the user's drawing order (disabled, enabled,
// then selected objects), with the rooms, the grids and the origin marker among them. It is
// the drawer-table entry of the board kind.
#pragma once

#include "render/DrawPrimitive.h"

#include <array>
#include <memory>
#include <vector>

namespace trazelle {

class TBoard;
class TPoly;

// Pass 0 disabled objects, 1 enabled objects that are not selected, 2 selected objects.
inline constexpr Integer DrawPassCount = 3;

class TLayerDraw {
public:
    // Standard layers keep one list per pass; the top and bottom layers keep their pads apart
    // (drawn over the tracks), the internal planes their solid polygons (drawn under the rest).
    enum class TKind { Standard, TopBottom, Plane };
    explicit TLayerDraw(TKind AKind) : Kind(AKind) {}
    void AddPrimitive(TPrimitive* Prim);
    void DrawPass(Integer Pass, TPainter& Painter);
    void ClearLists();
    // Puts each list in memory order (plane polygons keep the order they are sorted into).
    void OrderByMemory();
    std::size_t Count() const;

private:
    bool InFirstGroup(const TPrimitive& Prim) const;
    TKind Kind;
    std::vector<TPrimitive*> Scratch;  // kept for the sorts
    std::array<std::vector<TPrimitive*>, DrawPassCount> First;  // pads or plane polygons
    std::array<std::vector<TPrimitive*>, DrawPassCount> Others;
};

class TDrawBoard : public TDrawPrimitive {
public:
    TDrawBoard();
    void Draw(TPrimitive& Prim, TPainter& Painter) override;
    void CollectPrimitives(TBoard& Board, TPainter& Painter);
    void DrawRooms(TBoard& Board, TPainter& Painter, Integer Pass);
    void DrawGrid(TBoard& Board, TPainter& Painter, bool Imperial, double Step, TLayer Layer, Byte Mode);
    void DrawOriginMarker(TBoard& Board, TPainter& Painter);
    // The handles of the primitive under point editing, inverted: HandleIndex -1 inverts the
    // whole primitive; otherwise a target at each snap point, the edited one (counted from 1)
    // in the highlight colour, the others in the primitive's layer colour.
    void DrawEditHandles(TBoard& Board, TPainter& Painter, Integer HandleIndex, TPrimitive& Prim);
    // Every room's label once, over all layers, at the end of a board drawing.
    void DrawRoomLabels(TBoard& Board, TPainter& Painter);
    void SetRoomPass(bool Flag);
    const TLayerDraw& LayerDraw(TLayer Layer) const { return *LayerDraws[Layer]; }

private:
    std::array<std::unique_ptr<TLayerDraw>, LastLayer + 1> LayerDraws;
};

// Puts a list of objects in the order of their addresses (a radix sort for long lists).
void SortByAddress(std::vector<TPrimitive*>& List, std::vector<TPrimitive*>& Scratch);

// Redraws, in the normal mode, the visible objects of the current layer in the draw area;
// nothing while the painter draws a board.
void ShowBoardArea(TBoard& Board, TPainter& Painter);
// A value snapped to the grid of Step about Origin; metric steps are first rounded to a
// multiple of 0.025 of a ten-thousandth of a millimetre.
Integer SnapToGrid(bool Imperial, double Value, double Origin, double Step);
// The drawing order of plane polygons as a strict weak order: a polygon whose rectangle
// contains another's comes first (under it); otherwise the larger first, then by left and
// bottom edge. True when A comes before B.
bool PlanePolygonBefore(const TPrimitive& A, const TPrimitive& B);

}  // namespace trazelle
