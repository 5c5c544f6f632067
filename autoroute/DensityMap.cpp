/*
 * Estimates how crowded each cell of a grid over the board is and turns that into routing costs
 * and hot spots. Calculate spreads the load of traces and pads over the cells, smooths it and
 * divides it by the cell area; cost assignment, segment queries and the hot spot search then read
 * the result. Until Normalise runs, slot 0 of a cell carries load that belongs to no particular
 * layer; afterwards it holds the cell's highest density. Hot spots are connected groups of dense
 * cells, owned by SpotStore and recycled through FreeSpots. The inputs must be filled before
 * Allocate sizes the grid.
 */
#include "autoroute/DensityMap.h"

#include "autoroute/CostTable.h"
#include "autoroute/MapBuildSteps.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterRun.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/Traces.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trazelle::autoroute {

namespace {

// a layer with a preferred direction the unrouted load can be given to
bool HasPreferredDirection(const TRoutingLayer& L) {
    const Byte Code = L.WorkingCode;
    return Code >= rdVertical && Code <= rd45Down && Code != rdAny;
}

}  // namespace

Integer DensityIndexOf(double Density) {
    // Each index step covers 0.15 of density: 0.5 gives 3.33 and so index 3, and everything from
    // 1.35 up gives 9. The limits are tested before the cast, so a huge density cannot overflow
    // the integer.
    const double I = std::trunc(Density * 20 / 3);
    if (I > 8) return 9;
    if (I < 1) return 0;
    return static_cast<Integer>(I);
}

bool TDensityMap::Stopped() const {
    // Polling comes first so that a flag raised while it runs is seen by the test below. That test
    // looks at bit 0 alone, whereas Calculate on entry and FindHotSpots react to a set bit of any
    // kind.
    if (Inputs.Poll && Inputs.Poll()) return true;
    return Inputs.AbortFlags && (*Inputs.AbortFlags & 1);
}

bool TDensityMap::Allocate() {
    Free();
    const double Scale = Inputs.InchesPerUnit > 0 ? Inputs.InchesPerUnit : 1e-7;
    // A grid of zero or less asks for the default of 0.09 inch, which is 900000 units at 1e-7 inch
    // per unit. A positive grid is kept as it is.
    if (DensityGrid <= 0) {
        const Integer Grid = static_cast<Integer>(std::trunc(0.09 / Scale + 0.1));
        DensityGrid = Inputs.MinimumGrid > 0 ? CeilToGrid(Grid, Inputs.MinimumGrid) : Grid;
    }
    DensityGrid = std::max(DensityGrid, 1);
    // This is a calculated size per cell that limits the rows below; the arrays themselves are
    // allocated as TDensityCell.
    RecordSize = 680 + 8 * Inputs.MapLayerCount;
    CellWidth = CellHeight = DensityGrid;
    std::int64_t D = (std::int64_t{Inputs.X2} - Inputs.X1) / CellWidth;
    // Cells double in width until at most 1000 fit across. A board 3000000 wide with a grid of
    // 1000 goes from 3000 to 1500 to 750 cells, ending with cells 4000 wide. Height is treated
    // separately, so cells need not be square.
    while (D > 1000) {
        CellWidth *= 2;
        D /= 2;
    }
    // LastColumn is an inclusive index, hence the further + 1 when the columns are allocated. In
    // the example above it is 751, while a point on the far edge falls in column 750.
    LastColumn = static_cast<Integer>(std::max<std::int64_t>(D, 0)) + 1;
    std::int64_t H = (std::int64_t{Inputs.Y2} - Inputs.Y1) / CellHeight;
    while (H > 1000) {
        CellHeight *= 2;
        H /= 2;
    }
    // a whole column of records fits in one pool block
    while ((H + 2) * RecordSize > DensityColumnBytes && H > 0) {
        CellHeight *= 2;
        H /= 2;
    }
    LastRow = static_cast<Integer>(std::max<std::int64_t>(H, 0)) + 1;
    Columns.resize(std::size_t(LastColumn) + 1);
    for (auto& C : Columns) C = std::make_unique<TDensityCell[]>(std::size_t(LastRow) + 1);
    Spots.clear();
    // An area of zero marks the densities as not calculated: AssignCellCosts then runs Calculate,
    // and GetSegmentDensityIndex answers 0.
    CellArea = 0;
    return true;
}

void TDensityMap::Free() {
    // Cells, Spots and FreeSpots hold plain pointers to objects owned by SpotStore, so all four
    // must be emptied together.
    Columns.clear();
    Spots.clear();
    FreeSpots.clear();
    SpotStore.clear();
    CellArea = 0;
}

TDensityCell* TDensityMap::CellRecord(Integer Column, Integer Row) const {
    if (Column < 0 || Row < 0 || Column > LastColumn || Row > LastRow || Columns.empty()) return nullptr;
    return &Columns[Column][Row];
}

// Column and Row are written only on success, so a caller must test the result before using them.
// ClampedCell is the variant that accepts points off the grid.
bool TDensityMap::ColumnRow(Integer X, Integer Y, Integer& Column, Integer& Row) const {
    if (Columns.empty() || CellWidth <= 0 || CellHeight <= 0) return false;
    const std::int64_t DX = std::int64_t{X} - Inputs.X1, DY = std::int64_t{Y} - Inputs.Y1;
    const std::int64_t C = DX / CellWidth, R = DY / CellHeight;
    if (C < 0 || R < 0 || C > LastColumn || R > LastRow) return false;
    Column = static_cast<Integer>(C);
    Row = static_cast<Integer>(R);
    return true;
}

// A point outside the grid is given the nearest border cell. The indexes are valid only while
// columns are allocated, which callers have to check.
void TDensityMap::ClampedCell(Integer X, Integer Y, Integer& Column, Integer& Row) const {
    const std::int64_t C = CellWidth > 0 ? (std::int64_t{X} - Inputs.X1) / CellWidth : 0;
    const std::int64_t R = CellHeight > 0 ? (std::int64_t{Y} - Inputs.Y1) / CellHeight : 0;
    Column = static_cast<Integer>(std::clamp<std::int64_t>(C, 0, LastColumn));
    Row = static_cast<Integer>(std::clamp<std::int64_t>(R, 0, LastRow));
}

// ---- Calculation ---------------------------------------------------------------------------------

bool TDensityMap::Calculate() {
    // True is returned for a stopped run as well. Once the calculation has started, CellArea tells
    // whether it finished: it is zeroed below and set again only in Normalise.
    if (Inputs.AbortFlags && *Inputs.AbortFlags) return true;
    if (Columns.empty()) Allocate();
    if (Inputs.Status) Inputs.Status("Calculating Board Density");
    CellArea = 0;
    for (auto& Column : Columns)
        for (Integer R = 0; R <= LastRow; ++R) Column[R] = TDensityCell{};
    // The order matters. Pass 1 adds segments without a layer to a suitable layer, and the sharing
    // step then overwrites the slots of each group of like layers. Pass 0 adds segments that
    // already have a layer; if it ran earlier, the sharing would wipe out or spread their load.
    AddTraceLoads(1);
    if (Stopped()) return true;
    ShareAmongLikeLayers();
    if (Stopped()) return true;
    AddTraceLoads(0);
    if (Stopped()) return true;
    AddPadLoads();
    if (Stopped()) return true;
    Smooth();
    if (Stopped()) return true;
    Normalise();
    return true;
}

void TDensityMap::Normalise() {
    CellArea = double(CellWidth) * double(CellHeight);
    const Integer Mapped = std::max(Inputs.MapLayerCount, 1);
    for (auto& Column : Columns)
        for (Integer R = 0; R <= LastRow; ++R) {
            TDensityCell& Cell = Column[R];
            // The load without a layer is split evenly over the mapped layers and added to each of
            // them. With 2 layers, an area of 100, 40 in slot 0 and 50 in slot 1, slot 0 becomes
            // 0.2 and slot 1 becomes 0.5 + 0.2 = 0.7, which is also the cell's density.
            Cell.Slots[0] /= Mapped * CellArea;
            double Highest = Cell.Slots[0] > 0 ? Cell.Slots[0] : 0;
            if (Inputs.Layers)
                for (Integer L : Inputs.Layers->Stack) {
                    if (L <= 0 || L >= DensityLayerSlots) continue;
                    Cell.Slots[L] = Cell.Slots[L] / CellArea + Cell.Slots[0];
                    Highest = std::max(Highest, Cell.Slots[L]);
                }
            Cell.Density = Highest;
            // From here on, asking for layer 0 means the densest layer of the cell. The raw loads
            // are gone, so a second run needs them to be added anew.
            Cell.Slots[0] = Highest;
        }
}

void TDensityMap::DistributeLoad(Integer X1, Integer Y1, Integer X2, Integer Y2, double Amount, Integer Slot) {
    if (Amount <= 0 || Columns.empty() || Slot < 0 || Slot >= DensityLayerSlots) return;
    const std::int64_t C0 = (std::int64_t{X1} - Inputs.X1) / CellWidth;
    const std::int64_t R0 = (std::int64_t{Y1} - Inputs.Y1) / CellHeight;
    std::int64_t C1 = (std::int64_t{X2} - Inputs.X1 + CellWidth - 1) / CellWidth;
    std::int64_t R1 = (std::int64_t{Y2} - Inputs.Y1 + CellHeight - 1) / CellHeight;
    C1 = std::min<std::int64_t>(C1, LastColumn);
    R1 = std::min<std::int64_t>(R1, LastRow);
    // A negative index means that the box ends before the grid, and its load is dropped. A box
    // that starts beyond the far edge is clamped onto the last column or row instead.
    if (C1 < 0 || R1 < 0) return;
    const std::int64_t CA = std::clamp<std::int64_t>(C0, 0, C1), RA = std::clamp<std::int64_t>(R0, 0, R1);
    // The divisor counts the cells after clamping, so the full amount lands on the grid even if
    // the box hangs over its border. An amount of 12 over 2 by 3 cells adds 2 to each.
    const double Share = Amount / double((C1 - CA + 1) * (R1 - RA + 1));
    for (std::int64_t C = CA; C <= C1; ++C)
        for (std::int64_t R = RA; R <= R1; ++R) Columns[C][R].Slots[Slot] += Share;
}

// Pass 1 handles segments on layer 0, which have no layer yet, and pass 0 handles the others. Each
// segment's load is its length times its width including clearance, spread over its bounding box
// widened by half of that width.
void TDensityMap::AddTraceLoads(Integer Pass) {
    TRouterRun* Run = CurrentRouterRun();
    if (!Run) return;
    const TRoutingLayers* Layers = Inputs.Layers;
    for (SmallInt N = 1; N <= Run->ConnectionCount; ++N) {
        if ((N & 63) == 0 && Stopped()) return;
        const TTrace* T = GetConnection(N);
        if (!T || T->GetCornerCount() < 2) continue;
        const Integer Clearance = GetClearance(RouterPrimitiveBoardObject(T), nullptr);
        const bool Plane = GetPlaneNetKind(T->Net) != 0;
        for (Integer I = T->GetCornerCount() - 2; I >= 0; --I) {
            const TCorner& A = *T->GetCorner(I);
            const TCorner& B = *T->GetCorner(I + 1);
            const double W = double(A.Width) + Clearance;
            const Integer Half = static_cast<Integer>(W / 2);
            const Integer BX1 = std::min(A.X, B.X) - Half, BY1 = std::min(A.Y, B.Y) - Half;
            const Integer BX2 = std::max(A.X, B.X) + Half, BY2 = std::max(A.Y, B.Y) + Half;
            const double DX = double(B.X) - A.X, DY = double(B.Y) - A.Y;
            if (A.Layer != 0) {
                if (Pass != 0 || !Layers || A.Layer >= LayerRecordCount || !Layers->Records[A.Layer].Mapped) continue;
                DistributeLoad(BX1, BY1, BX2, BY2, std::hypot(DX, DY) * W, A.Layer);
                continue;
            }
            // Segments of plane nets that have no layer add no load.
            if (Pass != 1 || Plane) continue;
            // the layer whose direction lies nearest to the segment's
            const double Angle = std::atan2(DY, DX);
            Integer Best = -1;
            // The start value exceeds any possible difference, so the first eligible layer is
            // always taken. The strict comparison below keeps the earliest of several layers with
            // equal angles, and ShareAmongLikeLayers expects the group's load on its first layer.
            double BestDiff = 10;
            if (Layers)
                for (Integer L : Layers->Stack) {
                    if (L <= 0 || L >= LayerRecordCount) continue;
                    const TRoutingLayer& R = Layers->Records[L];
                    if (!R.Mapped || !HasPreferredDirection(R)) continue;
                    // A line has no forward or backward, so angles are compared modulo half a turn
                    // and the difference stays within 90 degrees. A segment at 170 degrees differs
                    // by 10 from a layer at 0.
                    double D = std::fmod(std::abs(Angle - R.DirectionAngle), std::numbers::pi);
                    if (D > std::numbers::pi / 2) D = std::numbers::pi - D;
                    if (D < BestDiff) {
                        BestDiff = D;
                        Best = L;
                    }
                }
            const double Manhattan = (std::abs(DX) + std::abs(DY)) * W;
            // The load stays without a layer if no layer has a direction or the nearest is more
            // than 45 degrees off. Below 15 degrees the layer takes it whole, and between the two
            // it is split.
            if (Best < 0 || BestDiff > std::numbers::pi / 4) {
                DistributeLoad(BX1, BY1, BX2, BY2, Manhattan, 0);
            } else if (BestDiff < std::numbers::pi / 12) {
                DistributeLoad(BX1, BY1, BX2, BY2, Manhattan, Best);
            } else {
                const double Dir = Layers->Records[Best].DirectionAngle;
                const double UX = std::cos(Dir), UY = std::sin(Dir);
                // The segment is split into a part along the layer's direction and the remainder.
                // For a direction of 0 and a segment of 100 by 50, the layer receives 100 * W and
                // slot 0 receives 50 * W.
                const double Along = DX * UX + DY * UY;
                const double RX = DX - Along * UX, RY = DY - Along * UY;
                DistributeLoad(BX1, BY1, BX2, BY2, std::abs(Along) * W, Best);
                DistributeLoad(BX1, BY1, BX2, BY2, (std::abs(RX) + std::abs(RY)) * W, 0);
            }
        }
    }
}

void TDensityMap::ShareAmongLikeLayers() {
    const TRoutingLayers* Layers = Inputs.Layers;
    if (!Layers) return;
    // Marking layers as handled keeps a layer from joining a second group or starting one of its
    // own.
    std::vector<bool> Handled(LayerRecordCount, false);
    for (std::size_t I = 0; I < Layers->Stack.size(); ++I) {
        const Integer P = Layers->Stack[I];
        if (P <= 0 || P >= LayerRecordCount || Handled[P]) continue;
        const TRoutingLayer& RP = Layers->Records[P];
        if (!RP.Mapped || !HasPreferredDirection(RP)) continue;
        std::vector<Integer> Group{P};
        Handled[P] = true;
        for (std::size_t J = I + 1; J < Layers->Stack.size(); ++J) {
            const Integer Q = Layers->Stack[J];
            if (Q <= 0 || Q >= LayerRecordCount || Handled[Q]) continue;
            const TRoutingLayer& RQ = Layers->Records[Q];
            if (RQ.Mapped && RQ.WorkingCode == RP.WorkingCode) {
                Group.push_back(Q);
                Handled[Q] = true;
            }
        }
        if (Group.size() < 2) continue;
        // Only inner cells are shared out; the outermost ring keeps its values. The first layer's
        // load is divided by the group size, so 60 on the first of two layers becomes 30 on each.
        for (Integer C = 1; C < LastColumn; ++C)
            for (Integer R = 1; R < LastRow; ++R) {
                TDensityCell& Cell = Columns[C][R];
                const double Share = Cell.Slots[P] / double(Group.size());
                for (Integer L : Group) Cell.Slots[L] = Share;
            }
    }
}

void TDensityMap::AddPadLoads() {
    if (!Inputs.ForEachPad || !Inputs.Layers) return;
    Integer Count = 0;
    // The visitor cannot end the caller's iteration, so after a stop this flag makes the remaining
    // calls return at once.
    bool Stop = false;
    Inputs.ForEachPad([&](const TPad& Pad) {
        if (Stop) return;
        if ((++Count & 63) == 0 && Stopped()) {
            Stop = true;
            return;
        }
        const Integer Clearance = GetClearance(const_cast<TPad*>(&Pad), nullptr);
        for (Integer L : Inputs.Layers->Stack) {
            if (L <= 0 || L >= DensityLayerSlots || !PadHasCopperOnLayer(Pad, L)) continue;
            const TPadRouteData D = GetPadRouteData(Pad, L);
            // the pad's rectangle on the layer (its box when turned)
            const double C = std::abs(std::cos(D.Rotation * std::numbers::pi / 180));
            const double S = std::abs(std::sin(D.Rotation * std::numbers::pi / 180));
            const Integer HX = static_cast<Integer>((D.XSize * C + D.YSize * S) / 2);
            const Integer HY = static_cast<Integer>((D.XSize * S + D.YSize * C) / 2);
            // Clearance is added once to each side length, as with the trace width: a pad of 60 by
            // 40 with a clearance of 10 counts as 70 * 50 = 3500.
            const double Amount = (double(D.XSize) + Clearance) * (double(D.YSize) + Clearance);
            DistributeLoad(D.X - HX, D.Y - HY, D.X + HX, D.Y + HY, Amount, L);
        }
    });
}

void TDensityMap::Smooth() {
    // The outermost ring is never smoothed, so a grid without inner cells has nothing to do.
    if (LastColumn < 2 || LastRow < 2) return;
    // the values of the column before and of this column as they were before smoothing
    std::unique_ptr<TDensityCell[]> Previous = std::make_unique<TDensityCell[]>(std::size_t(LastRow) + 1);
    std::unique_ptr<TDensityCell[]> Current = std::make_unique<TDensityCell[]>(std::size_t(LastRow) + 1);
    std::copy_n(Columns[0].get(), LastRow + 1, Previous.get());
    std::vector<Integer> Slots{0};
    if (Inputs.Layers)
        for (Integer L : Inputs.Layers->Stack)
            if (L > 0 && L < DensityLayerSlots) Slots.push_back(L);
    for (Integer C = 1; C < LastColumn; ++C) {
        std::copy_n(Columns[C].get(), LastRow + 1, Current.get());
        const TDensityCell* Next = Columns[C + 1].get();
        for (Integer R = 1; R < LastRow; ++R)
            for (Integer S : Slots) {
                // The cell itself weighs 8 and its eight neighbours 1 each, 16 in all. A lone load
                // of 16 keeps 8 and passes 1 to each neighbour that is an inner cell.
                double Sum = 8 * Current[R].Slots[S];
                for (Integer K = -1; K <= 1; ++K) {
                    Sum += Previous[R + K].Slots[S] + Next[R + K].Slots[S];
                    if (K != 0) Sum += Current[R + K].Slots[S];
                }
                Columns[C][R].Slots[S] = Sum / 16;
            }
        // The unsmoothed copy of this column becomes the left neighbour of the next one, since the
        // column itself has been overwritten. The other buffer is refilled at the top of the loop.
        std::swap(Previous, Current);
    }
}

// ---- Costs and indexes ---------------------------------------------------------------------------

void TDensityMap::AssignCellCosts() {
    if (CellArea <= 0) Calculate();
    const TCostTable* T = Inputs.Table;
    for (auto& Column : Columns)
        for (Integer R = 0; R <= LastRow; ++R) {
            TDensityCell& Cell = Column[R];
            // The scale is that of DensityIndexOf and selects a column of cost row 0: a density of
            // 0.5 is charged the cost in column 3. Without a cost table the cost is 0.
            const double I = std::trunc(Cell.Density * 20 / 3);
            const Integer Index = I <= 0 ? 0 : static_cast<Integer>(std::min(I, 9.0));
            Cell.Cost = T ? T->Costs[0][Index] : 0;
        }
}

Integer TDensityMap::GetCellCost(Integer X, Integer Y) const {
    if (Columns.empty()) return 0;
    Integer C, R;
    ClampedCell(X, Y, C, R);
    return Columns[C][R].Cost;
}

// Note that Y2 comes before X2 in the parameter list. Three cells are sampled, at both ends and
// midway between them, and the densest decides; a dense cell elsewhere on the segment goes
// unnoticed.
Integer TDensityMap::GetSegmentDensityIndex(Integer X1, Integer Y1, Integer Layer, Integer Y2, Integer X2) const {
    if (CellArea <= 0 || Layer < 0 || Layer >= DensityLayerSlots) return 0;
    Integer C1, R1, C2, R2;
    ClampedCell(X1, Y1, C1, R1);
    ClampedCell(X2, Y2, C2, R2);
    double Highest = 0;
    for (auto [C, R] : {std::pair{C1, R1}, std::pair{C2, R2}, std::pair{(C1 + C2) / 2, (R1 + R2) / 2}})
        Highest = std::max(Highest, std::trunc(Columns[C][R].Slots[Layer] * 20 / 3));
    if (Highest > 8) return 9;
    if (Highest < 1) return 0;
    return static_cast<Integer>(Highest);
}

// ---- Hot spots -----------------------------------------------------------------------------------

THotSpot* TDensityMap::NewHotSpot() {
    THotSpot* S;
    if (!FreeSpots.empty()) {
        S = FreeSpots.back();
        FreeSpots.pop_back();
    } else {
        // The store holds pointers to separate objects, so the addresses in cells and in Spots
        // stay valid as it grows.
        SpotStore.push_back(std::make_unique<THotSpot>());
        S = SpotStore.back().get();
    }
    *S = THotSpot{};
    // The limits start reversed, so the first cell added sets all four.
    S->MinX = S->MinY = 2147483647;
    S->MaxX = S->MaxY = -2147483647 - 1;
    Spots.push_back(S);
    return S;
}

THotSpot* TDensityMap::AddHotSpot(Integer FirstColumn, Integer FirstRow, Integer LastColumnIndex,
                                  Integer LastRowIndex) {
    THotSpot* S = NewHotSpot();
    for (Integer C = FirstColumn; C <= LastColumnIndex; ++C)
        for (Integer R = FirstRow; R <= LastRowIndex; ++R)
            if (TDensityCell* Cell = CellRecord(C, R)) {
                Cell->HotSpot = S;
                const Integer X = Inputs.X1 + C * CellWidth, Y = Inputs.Y1 + R * CellHeight;
                S->MinX = std::min(S->MinX, X), S->MinY = std::min(S->MinY, Y);
                S->MaxX = std::max(S->MaxX, X), S->MaxY = std::max(S->MaxY, Y);
                ++S->Size;
            }
    return S;
}

void TDensityMap::FindHotSpots(Integer ThresholdPercent) {
    // Earlier spots are recycled rather than freed, so a pointer kept from a previous search may
    // later describe a different spot. For the same reason the cells' links are cleared before new
    // spots are made.
    for (THotSpot* S : Spots) FreeSpots.push_back(S);
    Spots.clear();
    for (auto& Column : Columns)
        for (Integer R = 0; R <= LastRow; ++R) Column[R].HotSpot = nullptr;
    // A threshold of zero or less leaves the map without hot spots and also guards the division
    // below.
    if (ThresholdPercent <= 0) return;
    const double Factor = 100.0 / ThresholdPercent;
    for (Integer C = 0; C <= LastColumn && !Columns.empty(); ++C)
        for (Integer R = 0; R <= LastRow; ++R) {
            if (Inputs.AbortFlags && *Inputs.AbortFlags) return;
            const TDensityCell& Cell = Columns[C][R];
            // Cells already taken by a flood are skipped, so no cell starts a second spot. At a
            // threshold of 50 percent the factor is 2, and a density of 0.5 just qualifies.
            if (Cell.HotSpot || Cell.Density * Factor < 1) continue;
            GrowHotSpot(C, R, *NewHotSpot(), Factor);
        }
}

void TDensityMap::GrowHotSpot(Integer Column, Integer Row, THotSpot& Spot, double Factor) {
    // a depth-first flood over the 4-neighbours; the stack is bounded as two pool blocks hold it
    constexpr std::size_t StackLimit = 4007;
    std::vector<std::pair<Integer, Integer>> Stack;
    Stack.reserve(StackLimit + 1);
    const auto Takes = [&](Integer C, Integer R) {
        const TDensityCell* Cell = CellRecord(C, R);
        return Cell && !Cell->HotSpot && Cell->Density * Factor >= 1;
    };
    // Cells are marked when they are pushed, not when they are popped; otherwise several
    // neighbours could push the same cell and it would be counted more than once.
    Columns[Column][Row].HotSpot = &Spot;
    Stack.emplace_back(Column, Row);
    while (!Stack.empty()) {
        const auto [C, R] = Stack.back();
        Stack.pop_back();
        const Integer X = Inputs.X1 + C * CellWidth, Y = Inputs.Y1 + R * CellHeight;
        Spot.MinX = std::min(Spot.MinX, X), Spot.MinY = std::min(Spot.MinY, Y);
        Spot.MaxX = std::max(Spot.MaxX, X), Spot.MaxY = std::max(Spot.MaxY, Y);
        ++Spot.Size;
        for (auto [NC, NR] : {std::pair{C - 1, R}, std::pair{C, R - 1}, std::pair{C + 1, R}, std::pair{C, R + 1}}) {
            // When the stack is full the remaining neighbours stay unmarked. They can still be
            // reached from another cell, or start a spot of their own in the outer scan.
            if (Stack.size() > StackLimit) break;
            if (!Takes(NC, NR)) continue;
            Columns[NC][NR].HotSpot = &Spot;
            Stack.emplace_back(NC, NR);
        }
    }
}

Integer TDensityMap::DensityGetHotSpot(Integer X1, Integer Y1, Integer Mode, Integer Y2, Integer X2) const {
    double Total = 0;
    const THotSpot* FirstIn = nullptr;
    const THotSpot* SecondIn = nullptr;
    // Adds up the length of the segment inside each spot's bounding box; where boxes overlap, the
    // length counts for each. A segment from 50 to 250 through boxes spanning 0 to 100 and 200 to
    // 300 totals 50 + 50 = 100.
    for (const THotSpot* S : Spots) {
        const auto In = [&](Integer X, Integer Y) {
            return X >= S->MinX && X <= S->MaxX && Y >= S->MinY && Y <= S->MaxY;
        };
        // A box holding both ends is recorded for the first end only. Mode 1 wants at least one
        // end in a box, and mode 2 wants the ends in different spots.
        if (In(X1, Y1))
            FirstIn = FirstIn ? FirstIn : S;
        else if (In(X2, Y2))
            SecondIn = SecondIn ? SecondIn : S;
        // The clipping works on copies because it moves the end points, and the next spot needs
        // the original ones.
        Integer AX = X1, AY = Y1, BX = X2, BY = Y2;
        if (ClipSegmentToBox(AX, AY, BX, BY, S->MinX, S->MinY, S->MaxX, S->MaxY))
            Total += std::hypot(double(BX) - AX, double(BY) - AY);
    }
    if (Total <= 0) {
        RouterTrace(9576840);
        return 0;
    }
    const Integer Length = static_cast<Integer>(std::min(std::trunc(Total), double((1 << 29) - 1)));
    switch (Mode) {
        case 0: return Length;
        case 1: return FirstIn || SecondIn ? Length : 0;
        case 2: return FirstIn && SecondIn && FirstIn != SecondIn ? Length : 0;
        default: RouterTrace(9576841); return Length;
    }
}

Integer TDensityMap::GetHotSpotSize(Integer X, Integer Y) const {
    Integer C, R;
    if (!ColumnRow(X, Y, C, R)) return 0;
    const THotSpot* S = Columns[C][R].HotSpot;
    return S ? S->Size : 0;
}

Integer TDensityMap::CountEndsInHotSpots(const TZeltaMapEdge& Edge) const {
    Integer N = 0;
    for (const TZeltaMapVertex* V : Edge.Vertices) {
        if (!V) continue;
        Integer C, R;
        // An end outside the grid is counted as well. The grid test must come first, since C and R
        // are not set when it fails.
        if (!ColumnRow(V->X, V->Y, C, R) || Columns[C][R].HotSpot) ++N;
    }
    return N;
}

void TDensityMap::GetHotSpotStatistics(Integer& Count, Integer& Largest, Integer& Percent, Integer& Median) {
    Count = Largest = Percent = Median = 0;
    if (Spots.empty()) return;
    // This reorders Spots itself, largest first, which the largest and median values below depend
    // on.
    std::stable_sort(Spots.begin(), Spots.end(),
                     [](const THotSpot* A, const THotSpot* B) { return A->Size > B->Size; });
    Count = static_cast<Integer>(Spots.size());
    Largest = Spots.front()->Size;
    std::int64_t Total = 0;
    for (const THotSpot* S : Spots) Total += S->Size;
    const std::int64_t Cells = (std::int64_t{LastColumn} + 1) * (std::int64_t{LastRow} + 1);
    Percent = static_cast<Integer>(Total * 100 / std::max<std::int64_t>(Cells, 1));
    // Finds the middle position in the descending list: index 2 of 5 spots, or index 1 of 4, which
    // is the larger of the two middle sizes.
    Integer Step = 0;
    while (2 * (Step + 1) < Count) ++Step;
    Median = Spots[Step]->Size;
}

}  // namespace trazelle::autoroute

// ---- Build steps of the routing map ---------------------------------------------------------------

namespace trazelle::autoroute {

bool AllocateDensityMap(TAutorouter& R) {
    AttachRouterCoreState(R);
    TDensityInputs& In = R.Density.Inputs;
    // Inputs start from their defaults, so InchesPerUnit keeps its default value when the units
    // supply none.
    In = TDensityInputs{};
    In.X1 = R.RouterRun.Units.MinX;
    In.Y1 = R.RouterRun.Units.MinY;
    In.X2 = R.RouterRun.Units.MaxX;
    In.Y2 = R.RouterRun.Units.MaxY;
    if (R.RouterRun.Units.InchesPerUnit > 0) In.InchesPerUnit = R.RouterRun.Units.InchesPerUnit;
    In.MinimumGrid = std::max(R.Geometry.Grids.MinimumGrid, 1);
    In.Layers = &R.Geometry.Layers;
    In.MapLayerCount = R.Map ? R.Map->LayerCount : R.Geometry.Layers.MappedCount;
    // The layers, cost table and abort flags are referenced, not copied, so the map sees later
    // changes to them and the router object must outlive their use.
    In.Table = &R.Parameters.CurrentCosts;
    In.AbortFlags = &R.AbortFlags;
    In.Poll = [] { return PollRouterMessages(); };
    In.Status = [](const char* Text) { PostStatusMessage(Text); };
    TRouterRun* Run = &R.RouterRun;
    // Run is captured by value as a pointer because the visitor is called long after this
    // function's locals are gone. Static primitives that are not pins, and pins without a pad, are
    // passed over.
    In.ForEachPad = [Run](const std::function<void(const TPad&)>& Visit) {
        const TStaticPrimitiveList& List = Run->StaticPrimitives;
        for (Integer I = 0; I < List.GetStaticPrimitiveCount(); ++I)
            if (const auto* Pin = dynamic_cast<const TZeltaPin*>(List.GetStaticPrimitive(I)))
                if (const TPad* Pad = Pin->GetPad()) Visit(*Pad);
    };
    // The grid goes in as a request and comes back as the value in force, so a default chosen by
    // Allocate is stored in the parameters and reused next time.
    R.Density.DensityGrid = R.Parameters.DensityGrid;
    const bool Done = R.Density.Allocate();
    R.Parameters.DensityGrid = R.Density.DensityGrid;
    return Done;
}

void FreeDensityMap(TAutorouter& R) { R.Density.Free(); }

}  // namespace trazelle::autoroute
