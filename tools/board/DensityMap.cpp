/*
 * BuildDensityGrid fixes the area and cell size, then feeds each object through TAccumulator,
 * which turns coordinates into cells and adds weight. FinishDensityGrid turns the weights into
 * colour indexes, so it must run once, after building and before painting. ShowDensityMap runs
 * both and paints the cells that touch the window. Esc reaches the loops through the shared
 * AbortFlag, which is cleared again before ShowDensityMap returns.
 */
#include "tools/board/DensityMap.h"

#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ProgressServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle {

namespace {

constexpr Integer Last = DensityCells - 1;  // 250
constexpr Coord MinCell = 500000;  // 50 mil

// Works on a grid owned by the caller. Its corner and a cell size above zero must be set first,
// because Column and Row divide by that size.
class TAccumulator {
public:
    explicit TAccumulator(TDensityGrid& AGrid) : G(AGrid) {}

    // With X1 at 0 and cells of 500000, an X of 1250000 gives 2.5 and so column 2.
    Integer Column(double X) const { return static_cast<Integer>(std::trunc((X - G.X1) / G.CellSize)); }
    Integer Row(double Y) const { return static_cast<Integer>(std::trunc((Y - G.Y1) / G.CellSize)); }

    // There is no range check here; callers pass cells within 0 to 250. The sum is made as an
    // Integer and capped before it returns to a Byte, so 14 + 4 stays at 15 and cannot wrap.
    void AddCell(Integer C, Integer R, Integer W) {
        Byte& Cell = G.At(C, R);
        Cell = static_cast<Byte>(std::min<Integer>(Cell + W, 15));
    }
    // A point outside the grid is dropped, whereas AddLine pulls its ends onto the border cells.
    void AddPoint(Coord X, Coord Y, Integer W) {
        const Integer C = Column(X), R = Row(Y);
        if (C >= 0 && C <= Last && R >= 0 && R <= Last) AddCell(C, R, W);
    }
    void AddLine(Coord X1, Coord Y1, Coord X2, Coord Y2, Integer W) {
        Integer C1 = std::clamp(Column(X1), 0, Last), R1 = std::clamp(Row(Y1), 0, Last);
        const Integer C2 = std::clamp(Column(X2), 0, Last), R2 = std::clamp(Row(Y2), 0, Last);
        if (R1 == R2) {
            for (Integer C = std::min(C1, C2); C <= std::max(C1, C2); ++C) AddCell(C, R1, W);
            return;
        }
        if (C1 == C2) {
            for (Integer R = std::min(R1, R2); R <= std::max(R1, R2); ++R) AddCell(C1, R, W);
            return;
        }
        // Bresenham from the start cell to the end cell.
        const Integer DC = std::abs(C2 - C1), DR = -std::abs(R2 - R1);
        const Integer SC = C1 < C2 ? 1 : -1, SR = R1 < R2 ? 1 : -1;
        // From (0,0) to (2,1) the error starts at 2 - 1 = 1; the first turn steps both ways to
        // (1,1), the second only the column to (2,1), where the loop ends.
        Integer Err = DC + DR;
        for (;;) {
            AddCell(C1, R1, W);
            if (C1 == C2 && R1 == R2) break;
            const Integer E2 = 2 * Err;
            if (E2 >= DR) Err += DR, C1 += SC;
            if (E2 <= DC) Err += DC, R1 += SR;
        }
    }
    void AddRect(Coord X1, Coord Y1, Coord X2, Coord Y2, Integer W) {
        // A rectangle is a row of upright lines one cell apart, so even one narrower than a cell
        // gets a line. The 64-bit X keeps the last step from overflowing.
        for (std::int64_t X = X1; X <= X2; X += G.CellSize)
            AddLine(static_cast<Coord>(X), Y1, static_cast<Coord>(X), Y2, 2 * W);
    }

private:
    TDensityGrid& G;
};

// Applied to tracks, fills and texts; vias, pads and connections are counted without this test.
bool OnMapLayer(const TPrimitive& P) {
    return IsSignalLayer(P.Layer) || P.Layer == eKeepOutLayer || P.Layer == eMultiLayer;
}

}  // namespace

Cardinal DensityColor(Byte Index) {
    static constexpr Byte Ramp[9][3] = {{0, 255, 0},   {64, 255, 0},  {128, 255, 0}, {192, 255, 0}, {255, 255, 0},
                                        {255, 192, 0}, {255, 128, 0}, {255, 64, 0},  {255, 0, 0}};
    // Indexes above 8 take the last colour. Index 5 packs to 0x00C0FF.
    const auto& C = Ramp[std::min<Byte>(Index, 8)];
    return Cardinal(C[0]) | (Cardinal(C[1]) << 8) | (Cardinal(C[2]) << 16);
}

bool BuildDensityGrid(TBoard& Board, TDensityGrid& Grid) {
    // Clears an Esc left over from an earlier command, which would stop the loop at once.
    AbortFlag = false;
    // The outline sets the area, else the extent of the objects; with neither, the answer is false
    // as well.
    if (!Board.GetOutlineRect(Grid.X1, Grid.Y1, Grid.X2, Grid.Y2) &&
        !Board.GetObjectsExtent(Grid.X1, Grid.Y1, Grid.X2, Grid.Y2,
                                ObjectBit(eArcObject) | ObjectBit(ePadObject) | ObjectBit(eViaObject) |
                                    ObjectBit(eTrackObject) | ObjectBit(eFillObject) | ObjectBit(eConnectionObject) |
                                    ObjectBit(eRuleObject),
                                LayerSet{eKeepOutLayer, eMultiLayer}, false))
        return false;
    const double Larger = std::max(double(Grid.X2) - Grid.X1, double(Grid.Y2) - Grid.Y1);
    // The longer side gets about 250 cells, but none under 50 mil: a side of 10000 mil would need
    // 40 mil cells, so it gets 200 cells of 50 mil.
    Grid.CellSize = std::max<Coord>(RoundToInt(Larger / 250), MinCell);
    std::fill(Grid.Cells.begin(), Grid.Cells.end(), 0);
    Integer Used = 0;
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L) Used += Board.IsLayerUsed(L);
    // Multi-layer and keep-out objects weigh twice the number of used layers, 8 for four layers,
    // and 1 if none is used.
    const Integer W = Used == 0 ? 1 : 2 * Used;
    TAccumulator A(Grid);
    // Collected up front so that the progress total is known.
    std::vector<TPrimitive*> Objects;
    Board.ForEachObject([&](TPrimitive* P) { Objects.push_back(P); },
                        ObjectBit(eTrackObject) | ObjectBit(eFillObject) | ObjectBit(eTextObject) |
                            ObjectBit(eViaObject) | ObjectBit(ePadObject) | ObjectBit(eConnectionObject),
                        LayerSet::Range(1, LastObjectLayer), 0);
    PercentBegin("Building Density Map");
    PercentSetTotal(static_cast<Integer>(Objects.size()));
    for (TPrimitive* P : Objects) {
        PercentStep();
        PollEscapeKey();
        if (AbortFlag) break;
        // The extra weight comes on top of the normal 1: with two used layers a multi-layer track
        // adds 1 + 4 to each cell.
        const Integer Extra = P->Layer == eMultiLayer || P->Layer == eKeepOutLayer ? W : 0;
        switch (P->ObjectId) {
            case eTrackObject: {
                if (!OnMapLayer(*P)) break;
                const auto* T = static_cast<TTrack*>(P);
                A.AddLine(T->X1, T->Y1, T->X2, T->Y2, 1);
                if (Extra) A.AddLine(T->X1, T->Y1, T->X2, T->Y2, Extra);
                break;
            }
            case eFillObject:
            case eTextObject: {
                if (!OnMapLayer(*P)) break;
                Coord X1, Y1, X2, Y2;
                P->GetBoundingRect(X1, Y1, X2, Y2);
                A.AddRect(X1, Y1, X2, Y2, 1);
                if (Extra) A.AddRect(X1, Y1, X2, Y2, Extra);
                break;
            }
            case eViaObject: {
                const auto* V = static_cast<TVia*>(P);
                // One unit for each layer number the via spans.
                for (Integer L = V->StartLayer; L <= V->EndLayer; ++L) A.AddPoint(V->X, V->Y, 1);
                break;
            }
            case ePadObject: A.AddPoint(P->GetX(), P->GetY(), P->Layer == eMultiLayer ? W : 1); break;
            case eConnectionObject: {
                const auto* C = static_cast<TConnection*>(P);
                A.AddLine(C->X1, C->Y1, C->X2, C->Y2, 1);
                break;
            }
            default: break;
        }
    }
    PercentEnd();
    return !AbortFlag;
}

void FinishDensityGrid(TDensityGrid& Grid) {
    // Starting at 1 keeps the division below valid for an empty grid.
    Byte Largest = 1;
    for (Byte& C : Grid.Cells) Largest = std::max(Largest, C = std::min<Byte>(C, 15));
    // Averages are read from a copy, so cells already smoothed do not affect their neighbours.
    const std::vector<Byte> Old = Grid.Cells;
    const auto OldAt = [&](Integer C, Integer R) { return Old[static_cast<std::size_t>(C * DensityCells + R)]; };
    // Border cells lack a full 3 by 3 neighbourhood and keep their weight.
    for (Integer C = 1; C < Last; ++C)
        for (Integer R = 1; R < Last; ++R) {
            // A lone 15 among empty cells becomes 15 / 9, rounded to 2.
            Integer Sum = 0;
            for (Integer DC = -1; DC <= 1; ++DC)
                for (Integer DR = -1; DR <= 1; ++DR) Sum += OldAt(C + DC, R + DR);
            Grid.At(C, R) = static_cast<Byte>(RoundToInt(Sum / 9.0));
        }
    // Scaled by the largest weight before smoothing: with 15 as the largest, a 7 gives 56 / 15 =
    // 3.
    for (Byte& C : Grid.Cells) C = static_cast<Byte>(std::min(C * 8 / Largest, 8));
}

void ShowDensityMap(TBoard& Board, IPCBGraphicalViewInterface& View) {
    TDensityGrid Grid;
    if (!BuildDensityGrid(Board, Grid)) {
        AbortFlag = false;
        return;
    }
    // The user's setting is kept and put back below. Esc therefore only ends the loops, so that
    // the clean-up after them still runs.
    const bool Dithered = GlobalSystemOptions ? GlobalSystemOptions->UseDithered : false;
    if (GlobalSystemOptions) GlobalSystemOptions->UseDithered = true;
    FinishDensityGrid(Grid);
    const TAccumulator A(Grid);
    const Integer C1 = std::clamp(A.Column(Grid.X1), 0, Last), C2 = std::clamp(A.Column(Grid.X2), 0, Last);
    const Integer R1 = std::clamp(A.Row(Grid.Y1), 0, Last), R2 = std::clamp(A.Row(Grid.Y2), 0, Last);
    PercentBegin("Drawing Density Map");
    PercentSetTotal((R2 - R1) * (C2 - C1));
    const Coord WL = View.GetWindowLeft(), WB = View.GetWindowBottom(), WR = View.GetWindowRight(),
                WT = View.GetWindowTop();
    const bool Drawing = View.BeginDraw();
    for (Integer R = R1; R <= R2 && !AbortFlag; ++R) {
        PollEscapeKey();
        for (Integer C = C1; C <= C2 && !AbortFlag; ++C) {
            PercentStep();
            // Computed in 64 bits and narrowed only for cells that touch the window.
            const std::int64_t X1 = std::int64_t(C) * Grid.CellSize + Grid.X1, X2 = X1 + Grid.CellSize;
            const std::int64_t Y1 = std::int64_t(R) * Grid.CellSize + Grid.Y1, Y2 = Y1 + Grid.CellSize;
            if (X2 < WL || X1 > WR || Y2 < WB || Y1 > WT) continue;
            View.SetColor(DensityColor(Grid.At(C, R)));
            View.SetDrawMode(0);
            View.FillRect(static_cast<Coord>(X1), static_cast<Coord>(Y1), static_cast<Coord>(X2),
                          static_cast<Coord>(Y2));
        }
    }
    if (Drawing) View.EndDraw();
    PercentEnd();
    if (GlobalSystemOptions) GlobalSystemOptions->UseDithered = Dithered;
    // A partly painted map is wiped by a redraw.
    if (AbortFlag) View.Redraw();
    AbortFlag = false;
}

bool RunDensityMap(const TServiceCommand& Command, std::string& /*Reply*/) {
    if (!Command.View) return false;
    ShowDensityMap(*Command.Board, *Command.View);
    return true;
}

}  // namespace trazelle
