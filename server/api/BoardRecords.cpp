// The exported records of the board itself: origin, unit, cursor and current layer of the
// current board view, the drawing sheet, the grids, layer information, the visible window, the
// internal planes' nets, the drill layer pairs, and the board outline entries. Every entry takes
// a board handle (object id 20); a nil, stale or other-kind handle answers 1 and changes nothing.
//
// Entries that read the host's current view use it only when it is a board view (any board
// view, not only one of this board).
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "services/render/GraphicalViewInterface.h"
#include "setup/preferences/SystemOptions.h"

#include <cmath>
#include <string>

using namespace trazelle;
using namespace trazelle::api;

namespace {

// The two answers of these records. Zero is success, so a client tests for a nonzero result to see
// a refusal; Refused is also handed to Guarded as its first argument.
constexpr std::int32_t Ok = 0;
constexpr std::int32_t Refused = 1;

// A grid size or a real setting: finite and not negative.
bool GoodSize(double V) { return std::isfinite(V) && V >= 0; }

// Moves one flag in the direction Read gives: out to the client as exactly 0 or 1, or in from the
// client, where any nonzero byte counts as true. A client that writes 5 therefore reads back 1.
// Var is dereferenced without a test, so callers must have passed it through AllGiven first.
void MoveBool(bool Read, Byte* Var, bool& Field) {
    if (Read)
        *Var = Field ? 1 : 0;
    else
        Field = *Var != 0;
}

}  // namespace

// Every pointer must be given in both modes, even those a write does not use: ViewWindow,
// FileName, IsLibrary and BoardOutline are filled by a read and ignored by a write.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoard(std::uint8_t Mode, PcbApiHandle Board, std::uint64_t* ViewWindow,
                                             PcbApiShortString* FileName, Byte* IsLibrary, std::int32_t* OriginX,
                                             std::int32_t* OriginY, std::int32_t* CursorX, std::int32_t* CursorY,
                                             Byte* DisplayUnit, Byte* CurrentLayer, PcbApiHandle* BoardOutline) {
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        if (!B || !AllGiven(ViewWindow, FileName, IsLibrary, OriginX, OriginY, CursorX, CursorY, DisplayUnit,
                            CurrentLayer, BoardOutline))
            return Refused;
        // Null when the host shows no board view, which is not a refusal. A read then gives 0 for
        // the view, the cursor and the layer, and a write still stores the origin and the unit but
        // drops the cursor and the layer.
        IPCBGraphicalViewInterface* View = CurrentBoardView();
        if (IsReadMode(Mode)) {
            *ViewWindow = View ? reinterpret_cast<std::uintptr_t>(View->GetViewHandle()) : 0;
            std::string Name;
            B->GetFileName(Name);
            ToShortString(FileName, Name);
            *IsLibrary = B->Document && B->Document->GetDocumentKind() == 1 ? 1 : 0;
            *OriginX = B->OriginX;
            *OriginY = B->OriginY;
            *CursorX = View ? View->GetLocationX() : 0;
            *CursorY = View ? View->GetLocationY() : 0;
            *DisplayUnit = B->DisplayUnit;
            *CurrentLayer = View ? static_cast<Byte>(View->GetCurrentLayer()) : 0;
            *BoardOutline = HandleOfPrimitive(B->BoardOutline.get());
            return Ok;
        }
        // Both checks come before the first assignment, so a refused write leaves the board and
        // the view as they were. The layer counts only when a view will receive it: without one, a
        // read returns layer 0, and writing that same record back must not fail because of it.
        if (*DisplayUnit > 1 || (View && !IsPrimitiveLayer(*CurrentLayer))) return Refused;
        B->OriginX = *OriginX;
        B->OriginY = *OriginY;
        B->DisplayUnit = *DisplayUnit;
        // The outline is the board's own object: its handle is read only.
        if (View) {
            View->SetLocation(*CursorX, *CursorY);
            View->SetCurrentLayer(*CurrentLayer);
        }
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QuerySheet(std::uint8_t Mode, PcbApiHandle Board, std::int32_t* SheetX,
                                             std::int32_t* SheetY, std::int32_t* SheetWidth, std::int32_t* SheetHeight,
                                             Byte* ShowSheet, Byte* LockSheet) {
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        // A board without a sheet is refused in both modes, because S below binds straight to the
        // sheet object.
        if (!B || !B->Sheet || !AllGiven(SheetX, SheetY, SheetWidth, SheetHeight, ShowSheet, LockSheet)) return Refused;
        const bool Read = IsReadMode(Mode);
        // Only the sizes have a lower limit. A SheetX of -1 is stored, while a SheetWidth of -1
        // refuses the whole call before any field has moved.
        if (!Read && (*SheetWidth < 0 || *SheetHeight < 0)) return Refused;
        TPCBSheet& S = *B->Sheet;
        // One list of moves serves both directions, so reading and writing cannot drift apart. A
        // field added here that has a limited range needs its test above, before the first move.
        MoveField(Read, SheetX, S.SheetX);
        MoveField(Read, SheetY, S.SheetY);
        MoveField(Read, SheetWidth, S.SheetWidth);
        MoveField(Read, SheetHeight, S.SheetHeight);
        MoveBool(Read, ShowSheet, S.ShowSheet);
        MoveBool(Read, LockSheet, S.LockSheet);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardGrids(std::uint8_t Mode, PcbApiHandle Board, Byte* DotGrid, Byte* GridFlag1,
                                                  Byte* GridFlag2, Byte* GridFlag3, double* BigVisibleGridSize,
                                                  double* VisibleGridSize, double* SnapGridSize,
                                                  std::int32_t* ElectricalGridRange, Byte* ElectricalGridEnabled,
                                                  double* TrackGridSize, double* ViaGridSize,
                                                  double* ComponentGridSize) {
    // This record has one snap size and one component size, while the board also keeps sizes per
    // axis. PcbApi_QueryBoardGridsEx calls this entry for the shared fields and then handles the
    // axes itself.
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        if (!B || !AllGiven(DotGrid, GridFlag1, GridFlag2, GridFlag3, BigVisibleGridSize, VisibleGridSize, SnapGridSize,
                            ElectricalGridRange, ElectricalGridEnabled, TrackGridSize, ViaGridSize, ComponentGridSize))
            return Refused;
        const bool Read = IsReadMode(Mode);
        // The values are tested only on a write. On a read the variables are outputs and may hold
        // anything beforehand, so looking at them could refuse a good call.
        if (!Read) {
            // All six sizes are tested before the first one is stored. NaN and the infinities are
            // refused along with negative sizes, and 0 is accepted.
            for (double V : {*BigVisibleGridSize, *VisibleGridSize, *SnapGridSize, *TrackGridSize, *ViaGridSize,
                             *ComponentGridSize})
                if (!GoodSize(V)) return Refused;
            if (*ElectricalGridRange < 0) return Refused;
        }
        MoveBool(Read, DotGrid, B->DotGrid);
        // The three settings stored beside the grid sizes.
        MoveField(Read, GridFlag1, B->GridUnit);
        MoveField(Read, GridFlag2, B->BigGridStyle);
        MoveField(Read, GridFlag3, B->GridStyle);
        MoveField(Read, BigVisibleGridSize, B->BigVisibleGridSize);
        MoveField(Read, VisibleGridSize, B->VisibleGridSize);
        MoveField(Read, SnapGridSize, B->SnapGridSize);
        MoveField(Read, ElectricalGridRange, B->ElectricalGridRange);
        MoveBool(Read, ElectricalGridEnabled, B->ElectricalGridEnabled);
        MoveField(Read, TrackGridSize, B->TrackGridSize);
        MoveField(Read, ViaGridSize, B->ViaGridSize);
        // A read reports the X size as the single component grid, and a write gives one size to
        // both axes. A board with 10 by 20 reads as 10, and writing that 10 back makes it 10 by
        // 10; a client that must keep the axes apart uses PcbApi_QueryBoardGridsEx.
        if (Read) {
            *ComponentGridSize = B->ComponentGridSizeX;
        } else {
            B->ComponentGridSize = B->ComponentGridSizeX = B->ComponentGridSizeY = *ComponentGridSize;
        }
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardGridsEx(std::uint8_t Mode, PcbApiHandle Board, Byte* DotGrid,
                                                    Byte* GridFlag1, Byte* GridFlag2, Byte* GridFlag3,
                                                    double* BigVisibleGridSize, double* VisibleGridSize,
                                                    double* SnapGridSizeX, double* SnapGridSizeY,
                                                    std::int32_t* ElectricalGridRange, Byte* ElectricalGridEnabled,
                                                    double* TrackGridSize, double* ViaGridSize,
                                                    double* ComponentGridSizeX, double* ComponentGridSizeY) {
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        // Only the two Y pointers are tested here, since PcbApi_QueryBoardGrids tests the others
        // that are passed on to it.
        if (!B || !AllGiven(SnapGridSizeY, ComponentGridSizeY)) return Refused;
        const bool Read = IsReadMode(Mode);
        // The Y sizes must be checked before the call below, because on a write that call has
        // already changed the board when it returns Ok. A later refusal would leave the grids half
        // written.
        if (!Read && (!GoodSize(*SnapGridSizeY) || !GoodSize(*ComponentGridSizeY))) return Refused;
        // The X sizes take the place of the single sizes, so they get their range test inside this
        // call. On a write it also sets both component axes to the X size, which the moves below
        // then put right.
        if (PcbApi_QueryBoardGrids(Mode, Board, DotGrid, GridFlag1, GridFlag2, GridFlag3, BigVisibleGridSize,
                                   VisibleGridSize, SnapGridSizeX, ElectricalGridRange, ElectricalGridEnabled,
                                   TrackGridSize, ViaGridSize, ComponentGridSizeX) != Ok)
            return Refused;
        // On a read this replaces the value the call above left in SnapGridSizeX, which came from
        // the board's single SnapGridSize, with the size of the X axis.
        MoveField(Read, SnapGridSizeX, B->SnapGridSizeX);
        MoveField(Read, SnapGridSizeY, B->SnapGridSizeY);
        MoveField(Read, ComponentGridSizeX, B->ComponentGridSizeX);
        // This must stay after the call above. Writing 10 and 20 first gives 10 on both axes
        // there, and only this move brings the Y axis to 20.
        MoveField(Read, ComponentGridSizeY, B->ComponentGridSizeY);
        // The single sizes follow the X axis, so PcbApi_QueryBoardGrids, which reports
        // SnapGridSize, gives the X size after a write through this entry.
        if (!Read) {
            B->SnapGridSize = B->SnapGridSizeX;
            B->ComponentGridSize = B->ComponentGridSizeX;
        }
        return Ok;
    });
}

// A write takes only Color. Visible and Used are outputs of a read, yet all three pointers must be
// given in both modes.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardLayerInfo(std::uint8_t Mode, PcbApiHandle Board, std::uint8_t Layer,
                                                      Byte* Visible, Byte* Used, std::uint32_t* Color) {
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        // Layer 0 has its own test because this record describes exactly one layer, whereas
        // PcbApi_CreateIterator takes 0 to mean no particular layer.
        if (!B || !AllGiven(Visible, Used, Color) || Layer < 1 || !IsLayerNumber(Layer)) return Refused;
        if (IsReadMode(Mode)) {
            // Without a current board view Visible keeps what the client had in it while Used and
            // Color are still filled, so a client that needs a known value sets it before the
            // call.
            if (IPCBGraphicalViewInterface* View = CurrentBoardView()) *Visible = View->GetLayerShown(Layer) ? 1 : 0;
            *Used = B->IsLayerUsed(Layer) ? 1 : 0;
            *Color = GetSystemLayerColor(Layer);
        } else {
            // A colour has to fit in the low three bytes: 0xFFFFFF is the largest accepted, and
            // 0x1000000 is refused.
            if (*Color > 0xFFFFFF) return Refused;
            // The colour is kept per layer and not per board. Setting it through one board's
            // handle changes what this entry reads for that layer through any other.
            SetSystemLayerColor(Layer, *Color);
        }
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardWindowRectangle(PcbApiHandle Board, std::int32_t* X1, std::int32_t* Y1,
                                                            std::int32_t* X2, std::int32_t* Y2) {
    return Guarded(Refused, [&] {
        // The board handle only has to be valid; the rectangle itself comes from the current board
        // view. With no such view the call is refused and the four variables stay untouched,
        // unlike PcbApi_QueryBoard, which fills in zeros.
        IPCBGraphicalViewInterface* View = BoardOf(Board) ? CurrentBoardView() : nullptr;
        if (!View || !AllGiven(X1, Y1, X2, Y2)) return Refused;
        *X1 = View->GetWindowLeft();
        *Y1 = View->GetWindowBottom();
        *X2 = View->GetWindowRight();
        *Y2 = View->GetWindowTop();
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardInternalPlaneNets(std::uint8_t Mode, PcbApiHandle Board,
                                                              PcbApiShortString* Plane1, PcbApiShortString* Plane2,
                                                              PcbApiShortString* Plane3, PcbApiShortString* Plane4) {
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        if (!B || !AllGiven(Plane1, Plane2, Plane3, Plane4)) return Refused;
        // The record carries four planes, matched by position: Plane1 goes with eInternalPlane1
        // and Plane4 with eInternalPlane1 + 3. The loop bound must match the length of this array.
        PcbApiShortString* Names[] = {Plane1, Plane2, Plane3, Plane4};
        const bool Read = IsReadMode(Mode);
        for (Integer I = 0; I < 4; ++I) {
            if (Read) {
                std::string Name;
                B->GetPlaneNetName(eInternalPlane1 + I, Name);
                ToShortString(Names[I], Name);
            } else {
                B->SetPlaneNetName(eInternalPlane1 + I, FromShortString(Names[I]));
            }
        }
        return Ok;
    });
}

// A board without a list of drill pairs answers Ok with a count of 0. The count bounds the indexes
// for PcbApi_QueryBoardLayerPairAt: with 3 pairs they run from 0 to 2.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardLayerPairsCount(PcbApiHandle Board, std::int32_t* Count) {
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        if (!B || !Count) return Refused;
        *Count = B->DrillPairs ? B->DrillPairs->Count() : 0;
        return Ok;
    });
}

// The two layers of a pair can be read but not changed here; a write sets only the two drill
// flags. Since the answer does not tell success from failure, a client takes its index from
// PcbApi_QueryBoardLayerPairsCount first.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardLayerPairAt(std::uint8_t Mode, PcbApiHandle Board, std::int32_t Index,
                                                        Byte* LowLayer, Byte* HighLayer, Byte* DrillGuide,
                                                        Byte* DrillDrawing) {
    GuardedVoid([&] {
        TBoard* B = BoardOf(Board);
        if (!B || !B->DrillPairs || !AllGiven(LowLayer, HighLayer, DrillGuide, DrillDrawing)) return;
        // A negative index never reaches Get, and a null pair ends the call with the client's
        // variables unchanged.
        TDrillLayerPair* P = Index >= 0 ? B->DrillPairs->Get(Index) : nullptr;
        if (!P) return;
        const bool Read = IsReadMode(Mode);
        if (Read) {
            *LowLayer = P->LowLayer;
            *HighLayer = P->HighLayer;
        }
        MoveBool(Read, DrillGuide, P->DrillGuide);
        MoveBool(Read, DrillDrawing, P->DrillDrawing);
    });
    // The record answers 1 in every case.
    return Refused;
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardExternalDielectrics(std::uint8_t Mode, PcbApiHandle Board,
                                                                PcbApiShortString* TopMaterial, Byte* TopType,
                                                                double* TopConst, std::int32_t* TopHeight,
                                                                PcbApiShortString* BottomMaterial, Byte* BottomType,
                                                                double* BottomConst, std::int32_t* BottomHeight) {
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        if (!B || !B->LayerStack ||
            !AllGiven(TopMaterial, TopType, TopConst, TopHeight, BottomMaterial, BottomType, BottomConst, BottomHeight))
            return Refused;
        // Only mode 1 reads here; every other mode writes.
        const bool Read = Mode == 1;
        // SurfaceMaterial is the highest type accepted. Both sides are checked before either is
        // moved, so a bad bottom value leaves the top dielectric unchanged too.
        if (!Read && (*TopType > SurfaceMaterial || *BottomType > SurfaceMaterial || !GoodSize(*TopConst) ||
                      !GoodSize(*BottomConst) || *TopHeight < 0 || *BottomHeight < 0))
            return Refused;
        // Shared by the two sides so that they follow the same rules. D is taken by reference
        // because a write must land in the board's layer stack and not in a copy.
        const auto Move = [Read](TDielectric& D, PcbApiShortString* Material, Byte* Type, double* Const,
                                 std::int32_t* Height) {
            if (Read)
                ToShortString(Material, D.Material);
            else
                D.Material = FromShortString(Material);
            MoveField(Read, Type, D.DielectricType);
            MoveField(Read, Const, D.DielectricConstant);
            MoveField(Read, Height, D.DielectricHeight);
        };
        Move(B->LayerStack->TopDielectric, TopMaterial, TopType, TopConst, TopHeight);
        Move(B->LayerStack->BottomDielectric, BottomMaterial, BottomType, BottomConst, BottomHeight);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardAdvancedRouterOptions(std::uint8_t, PcbApiHandle, void*, void*, void*,
                                                                  void*, void*, void*, void*, void*) {
    return Ok;
}

// ---- The board outline ---------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_CreateBoardOutline(PcbApiHandle Board) {
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        if (!B) return Refused;
        // The new outline replaces the old one, which is freed (its handle goes stale).
        auto Outline = std::make_unique<TBoardOutline>();
        // The outline is fully set up before the board takes it over. If a step here throws, the
        // board still has its old outline; once the move is done, a client has to fetch the new
        // handle through PcbApi_QueryBoard.
        Outline->SetDefaults();
        Outline->SetBoard(B);
        B->BoardOutline = std::move(Outline);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_UpdateBoardOutline(PcbApiHandle Board) {
    return Guarded(Refused, [&] {
        TBoard* B = BoardOf(Board);
        if (!B) return Refused;
        // A board with no outline has nothing to update and still answers Ok; only a handle that
        // gives no board is refused.
        if (TBoardOutline* O = B->BoardOutline.get()) {
            O->Validate();
            O->Rebuild();
        }
        return Ok;
    });
}
