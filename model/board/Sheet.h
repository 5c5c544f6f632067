// The two board-wide objects every board owns: the drawing sheet (the rectangle of paper the
// board is drawn on) and the board outline (the closed shape of the board itself).
//
// The board outline is a polygon outline that is never poured. Instead it keeps, for each
// internal plane of the layer stack, a ring of tracks and arcs on that plane layer with their
// centre lines on the board edge and twice the plane's pull-back wide; the ring bounds the
// plane's copper and its split planes. These plane outline primitives are on the board and are
// the outline's children. A plane's ring is remade at every Rebuild once it has been marked
// out of date.
//
// The three outline commands (moving vertices, moving the outline, drawing it anew) run the
// graphical editor's modal processes through TOutlineEditServices.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "model/primitives/Polyobj.h"
#include "services/setup/SheetColorServices.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

// What the sheet needs of the painter that draws it (the board drawer passes its own).
class ISheetPainter {
public:
    virtual ~ISheetPainter() = default;
    virtual void DrawSheet(Coord X1, Coord Y1, Coord X2, Coord Y2, Cardinal AreaColor, Cardinal LineColor,
                           Cardinal WorkspaceColor) = 0;
};

class TPCBSheet {
public:
    explicit TPCBSheet(TBoard* ABoard);

    void GetSheetRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    void DrawSheet(ISheetPainter& Painter) const;
    // The sheet takes the extent of the objects on the enabled mechanical layers linked to the
    // sheet; unchanged when none holds objects.
    void FitToLinkedLayers();
    void ReadParameters(std::string_view Text);
    void WriteParameters(std::string& Text) const;

    TBoard* Board;  // not owned
    Coord SheetX = 10000000;
    Coord SheetY = 10000000;
    Coord SheetWidth = 100000000;
    Coord SheetHeight = 80000000;
    bool ShowSheet = false;
    bool LockSheet = true;
};

class TBoardOutline : public TPoly {
public:
    static constexpr Integer PlaneCount = eInternalPlane16 - eInternalPlane1 + 1;

    TBoardOutline();

    // ---- overrides, in slot order ----------------------------------------------------------------
    TObjectKind GetObjectKind() const override { return eBoardOutlineKind; }
    void SetDefaults() override;
    // No dialog.
    Integer EditProperties(IPCBGraphicalViewInterface*) override { return 0; }
    // Remakes the plane outline of every plane marked out of date; never pours.
    void Rebuild() override;
    void GetDescription(std::string& Text) const override { Text.assign("Board Outline"); }
    bool GetInBoard() const override { return true; }
    void SetInBoard(bool) override {}
    // The polygon's test with P taken as lying on every layer.
    bool ContainsOrTouches(const TPrimitive* P) const override;

    bool IsPlaneOutlineValid(Integer L) const;
    void InvalidatePlaneOutline(Integer L);
    void RebuildPlaneOutline(Integer L);

    std::array<bool, PlaneCount> PlaneOutlineValid{};

protected:
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TBoardOutline>(); }
};

// The outline commands; each does nothing without a board or a board outline. The colours the
// bracket saves are module-wide: the commands never nest.
void BeginOutlineEdit(TBoard* Board, IPCBGraphicalViewInterface* View);
void EndOutlineEdit(TBoard* Board, IPCBGraphicalViewInterface* View);
void EditOutlineVertices(TBoard* Board, IPCBGraphicalViewInterface* View);
void MoveOutline(TBoard* Board, IPCBGraphicalViewInterface* View);
void RedefineOutline(TBoard* Board, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
