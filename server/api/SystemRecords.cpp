// The exported records of the module's system options (one record for the whole module, no
// handle), the component type map, the default primitives that new objects copy, and the layer
// objects of a board's layer stack. Writes are raw stores, as for every query record.
#include "formats/DefaultPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/dimensions/Dimension.h"
#include "model/primitives/Primitives.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "server/api/RecordFields.h"
#include "services/render/GraphicalViewInterface.h"
#include "setup/preferences/SystemOptions.h"

#include <cmath>
#include <string>

using namespace trazelle;
using namespace trazelle::api;
using namespace trazelle::api::records;

namespace {

// One infinity or NaN makes the result false, and an empty list gives true. The write paths use it
// because a range test alone lets NaN through: NaN < 0 is false.
bool Finite(std::initializer_list<double> Values) {
    // The values arrive already read from the caller's variables, so each pointer must be tested
    // for null before the list is built.
    for (double V : Values)
        if (!std::isfinite(V)) return false;
    return true;
}

// Runs Body on the system options when they exist and every variable is given. A call with a
// nil variable (or before the options exist) is refused with 1 rather than followed.
template <class F, class... P>
std::int32_t SystemRecord(F&& Body, const P*... Vars) {
    // Vars serve only for the null test; Body reaches the same variables through its own captures.
    // A pointer that Body dereferences must therefore also stand in the argument list after it, or
    // a null one would be followed. A new field in a record needs both entries.
    return Guarded(Refused, [&] {
        TSystemOptions* O = GlobalSystemOptions;
        // Both tests come before Body runs, so a single missing variable refuses the call with no
        // field moved in either direction.
        if (!O || !AllGiven(Vars...)) return Refused;
        Body(*O);
        return Ok;
    });
}

// The layer object of a board handle, when the layer passes the group's test.
template <class TTest>
TLayerObject* LayerOf(PcbApiHandle Board, Integer Layer, TTest&& InGroup) {
    // Three things yield a null result before the stack is asked: no board for the handle, a board
    // without a layer stack, and a layer number outside the group. A non-null result thus proves
    // that BoardOf(Board) and its LayerStack are usable, and callers below rely on that when they
    // look the board up again.
    const TBoard* B = BoardOf(Board);
    if (!B || !B->LayerStack || !InGroup(Layer)) return nullptr;
    // The object belongs to the board's stack and is returned as non-const, so stores made through
    // it change the board's layer directly.
    return B->LayerStack->GetLayerObject(Layer);
}

// Accepts 1 up to and including LastLayer; 0 fails. It says nothing about whether the layer is
// linked into the stack, which callers test with IsInStack.
bool AnyLayerObject(Integer L) { return L >= 1 && L <= LastLayer; }
// Wraps the copper test as a plain function so it can be passed to LayerOf as the group test.
bool StackLayer(Integer L) { return IsCopperLayer(L); }

}  // namespace

// ---- System options ------------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptions(
    std::uint8_t Mode, Byte* SingleLayerMode, Byte* DrawModes, std::int32_t* DraftTrackThreshold, Byte* CleanRedraw,
    Byte* ShowInvisibleObjects, Byte* DisplaySpecialStrings, Byte* RedrawLayerOnToggle, Byte* UseCurrentForMultiLayer,
    Byte* UseNetColorForHighlight, Byte* HighlightFull, Byte* UseTransparent, Byte* UseDithered, Byte* ShowPadNets,
    Byte* ShowPadNumbers, Byte* BoardCursorType, std::int32_t* TextToRectSize, Byte* AutoPan) {
    return SystemRecord(
        [&](TSystemOptions& O) {
            // One flag steers the direction of every move below, so reading and writing share a
            // single field list and cannot drift apart.
            const bool Read = IsReadMode(Mode);
            MoveBool(Read, SingleLayerMode, O.SingleLayerMode);
            // DrawModes is an array, not a single byte: the caller must supply as many elements as
            // O.DrawMode holds. The null test covers only its first address, and the length is not
            // passed in.
            for (std::size_t I = 0; I < O.DrawMode.size(); ++I) MoveField(Read, &DrawModes[I], O.DrawMode[I]);
            MoveField(Read, DraftTrackThreshold, O.DraftTrackThreshold);
            MoveBool(Read, CleanRedraw, O.CleanRedraw);
            MoveBool(Read, ShowInvisibleObjects, O.ShowInvisibleObjects);
            MoveBool(Read, DisplaySpecialStrings, O.DisplaySpecialStrings);
            MoveBool(Read, RedrawLayerOnToggle, O.RedrawLayerOnToggle);
            MoveBool(Read, UseCurrentForMultiLayer, O.UseCurrentForMultiLayer);
            MoveBool(Read, UseNetColorForHighlight, O.UseNetColorForHighlight);
            MoveBool(Read, HighlightFull, O.HighlightFull);
            MoveBool(Read, UseTransparent, O.UseTransparent);
            MoveBool(Read, UseDithered, O.UseDithered);
            MoveBool(Read, ShowPadNets, O.ShowPadNets);
            MoveBool(Read, ShowPadNumbers, O.ShowPadNumbers);
            MoveField(Read, BoardCursorType, O.BoardCursorType);
            MoveField(Read, TextToRectSize, O.TextToRectSize);
            MoveBool(Read, AutoPan, O.AutoPan);
        },
        SingleLayerMode, DrawModes, DraftTrackThreshold, CleanRedraw, ShowInvisibleObjects, DisplaySpecialStrings,
        RedrawLayerOnToggle, UseCurrentForMultiLayer, UseNetColorForHighlight, HighlightFull, UseTransparent,
        UseDithered, ShowPadNets, ShowPadNumbers, BoardCursorType, TextToRectSize, AutoPan);
}

// The three doubles are checked ahead of the shared record code, so a write with one non-finite
// value is refused before any of the nine fields is stored.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsPlaceArray(std::uint8_t Mode, Byte* RepeatRotateItem,
                                                               Byte* RepeatCircular, double* RepeatDegrees,
                                                               double* RepeatX, double* RepeatY, Byte* RepeatXUnit,
                                                               Byte* RepeatYUnit, std::int32_t* RepeatCountDefault,
                                                               PcbApiShortString* RepeatInc) {
    const bool Read = IsReadMode(Mode);
    // Checked on writes only, since on a read these variables are outputs and may hold anything.
    // The pointer tests guard the dereferences; if one is null the check is skipped and
    // SystemRecord refuses the call instead.
    if (!Read && RepeatDegrees && RepeatX && RepeatY && !Finite({*RepeatDegrees, *RepeatX, *RepeatY})) return Refused;
    return SystemRecord(
        [&](TSystemOptions& O) {
            MoveBool(Read, RepeatRotateItem, O.RepeatRotateItem);
            MoveBool(Read, RepeatCircular, O.RepeatCircular);
            MoveField(Read, RepeatDegrees, O.RepeatDegrees);
            MoveField(Read, RepeatX, O.RepeatX);
            MoveField(Read, RepeatY, O.RepeatY);
            MoveField(Read, RepeatXUnit, O.RepeatXUnit);
            MoveField(Read, RepeatYUnit, O.RepeatYUnit);
            MoveField(Read, RepeatCountDefault, O.RepeatCountDefault);
            MoveText(Read, RepeatInc, O.RepeatInc);
        },
        RepeatRotateItem, RepeatCircular, RepeatDegrees, RepeatX, RepeatY, RepeatXUnit, RepeatYUnit, RepeatCountDefault,
        RepeatInc);
}

// Each of the four pointers names a buffer with one byte per element of the matching O.Com row,
// and the caller has to provide that full length.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsPorts(std::uint8_t Mode, std::uint8_t* Com1, std::uint8_t* Com2,
                                                          std::uint8_t* Com3, std::uint8_t* Com4) {
    return SystemRecord(
        [&](TSystemOptions& O) {
            // Lets the row index pick the caller's buffer: P = 0 moves Com1 and P = 3 moves Com4.
            // The table has four entries, so O.Com must not have more rows than that.
            std::uint8_t* Ports[] = {Com1, Com2, Com3, Com4};
            const bool Read = IsReadMode(Mode);
            for (std::size_t P = 0; P < O.Com.size(); ++P)
                for (std::size_t I = 0; I < O.Com[P].size(); ++I) MoveField(Read, &Ports[P][I], O.Com[P][I]);
        },
        Com1, Com2, Com3, Com4);
}

// The unnamed pointer between LoopRemoval and QuestionDelete only holds its place in the argument
// order. It is neither read nor null-tested, so a caller may pass null there, while a null in any
// other pointer refuses the call.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsMiscellaneous(
    std::uint8_t Mode, Byte* GlobalEditIncludeArcsWithTracks, Byte* ValidateOnLoad, Byte* SaveDefs, Byte* DoOnlineDRC,
    Byte* LoopRemoval, void* /*Unused*/, Byte* QuestionDelete, Byte* QuestionGlobalChange, Byte* QuestionDrag,
    Byte* NearestComponent, Byte* RemoveDuplicatesOnOutput, Byte* DuplicateDesignatorsAllowed, Byte* AutoVia,
    Byte* SnapToCentre, Byte* ClickClearsSelection, Byte* DefaultPrimsPermanent, Byte* CheckPatterns,
    Byte* CheckComments, Byte* DeleteUnconnectedComps, Byte* DeleteUnconnectedPrims, Byte* NetlistReportFile,
    Byte* NetlistReportDialog, Byte* DragMode, double* RotationStep, Byte* OnlySelectVisible, Byte* AutoPanMode,
    std::int32_t* AutoPanSmallStep, std::int32_t* AutoPanLargeStep, Byte* InteractiveRouteMode,
    std::int32_t* UndoRedoStackSize, std::int32_t* PlaceShoveDepth) {
    const bool Read = IsReadMode(Mode);
    // Both value checks run before SystemRecord, so a bad RotationStep or stack size leaves the
    // whole record as it was, including the fields that come earlier in the move list.
    if (!Read && RotationStep && !Finite({*RotationStep})) return Refused;
    // Zero is accepted and -1 is refused. As with RotationStep, a null pointer skips this test and
    // is caught by SystemRecord.
    if (!Read && UndoRedoStackSize && *UndoRedoStackSize < 0) return Refused;
    return SystemRecord(
        [&](TSystemOptions& O) {
            MoveBool(Read, GlobalEditIncludeArcsWithTracks, O.GlobalEditIncludeArcsWithTracks);
            MoveBool(Read, ValidateOnLoad, O.ValidateOnLoad);
            MoveBool(Read, SaveDefs, O.SaveDefs);
            MoveBool(Read, DoOnlineDRC, O.DoOnlineDRC);
            MoveBool(Read, LoopRemoval, O.LoopRemoval);
            MoveBool(Read, QuestionDelete, O.QuestionDelete);
            MoveBool(Read, QuestionGlobalChange, O.QuestionGlobalChange);
            MoveBool(Read, QuestionDrag, O.QuestionDrag);
            MoveBool(Read, NearestComponent, O.NearestComponent);
            MoveBool(Read, RemoveDuplicatesOnOutput, O.RemoveDuplicatesOnOutput);
            MoveBool(Read, DuplicateDesignatorsAllowed, O.DuplicateDesignatorsAllowed);
            MoveBool(Read, AutoVia, O.AutoVia);
            MoveBool(Read, SnapToCentre, O.SnapToCentre);
            MoveBool(Read, ClickClearsSelection, O.ClickClearsSelection);
            MoveBool(Read, DefaultPrimsPermanent, O.DefaultPrimsPermanent);
            MoveBool(Read, CheckPatterns, O.CheckPatterns);
            MoveBool(Read, CheckComments, O.CheckComments);
            MoveBool(Read, DeleteUnconnectedComps, O.DeleteUnconnectedComps);
            MoveBool(Read, DeleteUnconnectedPrims, O.DeleteUnconnectedPrims);
            MoveBool(Read, NetlistReportFile, O.NetlistReportFile);
            MoveBool(Read, NetlistReportDialog, O.NetlistReportDialog);
            // The parameter and the option differ in name here: DragMode moves to and from
            // ComponentDragMode.
            MoveField(Read, DragMode, O.ComponentDragMode);
            MoveField(Read, RotationStep, O.RotationStep);
            MoveBool(Read, OnlySelectVisible, O.OnlySelectVisible);
            MoveField(Read, AutoPanMode, O.AutoPanMode);
            MoveField(Read, AutoPanSmallStep, O.AutoPanSmallStep);
            MoveField(Read, AutoPanLargeStep, O.AutoPanLargeStep);
            MoveField(Read, InteractiveRouteMode, O.InteractiveRouteMode);
            MoveField(Read, UndoRedoStackSize, O.UndoRedoStackSize);
            MoveField(Read, PlaceShoveDepth, O.PlaceShoveDepth);
        },
        GlobalEditIncludeArcsWithTracks, ValidateOnLoad, SaveDefs, DoOnlineDRC, LoopRemoval, QuestionDelete,
        QuestionGlobalChange, QuestionDrag, NearestComponent, RemoveDuplicatesOnOutput, DuplicateDesignatorsAllowed,
        AutoVia, SnapToCentre, ClickClearsSelection, DefaultPrimsPermanent, CheckPatterns, CheckComments,
        DeleteUnconnectedComps, DeleteUnconnectedPrims, NetlistReportFile, NetlistReportDialog, DragMode, RotationStep,
        OnlySelectVisible, AutoPanMode, AutoPanSmallStep, AutoPanLargeStep, InteractiveRouteMode, UndoRedoStackSize,
        PlaceShoveDepth);
}

// A separate record with its own null test: the options here can be moved without supplying the
// variables of the larger miscellaneous record, and a refusal in one call has no effect on the
// other.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsMiscellaneousEx(std::uint8_t Mode, std::int32_t* AutoPanSpeed,
                                                                    Byte* AutoPanUnit, Byte* ShowTestPoints,
                                                                    Byte* ShowViaNets, Byte* ShowStatusInfo) {
    return SystemRecord(
        [&](TSystemOptions& O) {
            const bool Read = IsReadMode(Mode);
            MoveField(Read, AutoPanSpeed, O.AutoPanSpeed);
            MoveField(Read, AutoPanUnit, O.AutoPanUnit);
            MoveBool(Read, ShowTestPoints, O.ShowTestPoints);
            MoveBool(Read, ShowViaNets, O.ShowViaNets);
            MoveBool(Read, ShowStatusInfo, O.ShowStatusInfo);
        },
        AutoPanSpeed, AutoPanUnit, ShowTestPoints, ShowViaNets, ShowStatusInfo);
}

PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsPolygon(std::uint8_t Mode, std::int32_t* PolygonThreshold,
                                                            Byte* PolygonRepour, Byte* PlowThroughPolygons) {
    // The mode is interpreted inside the body, after the null test, because this record has no
    // value check that would need it earlier.
    return SystemRecord(
        [&](TSystemOptions& O) {
            const bool Read = IsReadMode(Mode);
            MoveField(Read, PolygonThreshold, O.PolygonThreshold);
            MoveField(Read, PolygonRepour, O.PolygonRepour);
            MoveBool(Read, PlowThroughPolygons, O.PlowThroughPolygons);
        },
        PolygonThreshold, PolygonRepour, PlowThroughPolygons);
}

PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsProtection(std::uint8_t Mode, Byte* ProtectLockedPrimitives) {
    return SystemRecord(
        [&](TSystemOptions& O) { MoveBool(IsReadMode(Mode), ProtectLockedPrimitives, O.ProtectLockedPrimitives); },
        ProtectLockedPrimitives);
}

// Position is an input only; a position outside the list (0 to 82) and a written layer outside
// the layer numbers are refused.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsLayerDrawingOrder(std::uint8_t Mode, std::int32_t Position,
                                                                      Byte* Layer) {
    const bool Read = IsReadMode(Mode);
    // The position is checked on reads too, as it indexes LayerDrawingOrder in both directions: 82
    // is the last one accepted, 83 is refused. The layer value is checked only on a write, because
    // on a read *Layer is still an output. A null Layer passes this line and is refused by
    // SystemRecord.
    if (Position < 0 || Position >= DrawingOrderCount || (Layer && !Read && !IsLayerNumber(*Layer))) return Refused;
    return SystemRecord(
        [&](TSystemOptions& O) { MoveField(Read, Layer, O.LayerDrawingOrder[static_cast<std::size_t>(Position)]); },
        Layer);
}

// ---- Component type mappings -------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_GetState_ComponentTypeMappingsCount() {
    // Absent options count as an empty map, so a caller looping from 0 to the count makes no calls
    // to the indexed getter.
    return Guarded(0, [] {
        return GlobalSystemOptions ? static_cast<std::int32_t>(GlobalSystemOptions->ComponentTypeMap.Count()) : 0;
    });
}

// The exports here change the map only by clearing it or adding to it. To replace or drop one
// mapping, a caller reads the entries, clears the map and adds back those it wants. Indexes
// obtained before the clear no longer apply.
PCBAPI_EXPORT void PcbApi_SetState_DeleteAllComponentTypeMappings() {
    GuardedVoid([] {
        if (GlobalSystemOptions) GlobalSystemOptions->ComponentTypeMap.Clear();
    });
}

PCBAPI_EXPORT void PcbApi_SetState_AddComponentTypeMapping(const PcbApiShortString* Prefix, std::uint8_t Type) {
    GuardedVoid([&] {
        // With no options or no prefix the call does nothing and reports nothing. Type is handed
        // on as given; what a repeated prefix does is decided by the map's Add.
        if (GlobalSystemOptions && Prefix) GlobalSystemOptions->ComponentTypeMap.Add(FromShortString(Prefix), Type);
    });
}

PCBAPI_EXPORT void PcbApi_GetState_ComponentTypeMappingAt(std::int32_t Index, PcbApiShortString* Prefix,
                                                          std::uint8_t* Type) {
    GuardedVoid([&] {
        const TSystemOptions* O = GlobalSystemOptions;
        // Valid indexes run from 0 to the count less one: with 3 mappings, 2 is served and 3 is
        // not. On a bad index both outputs keep the caller's values, and there is no status to
        // tell, so callers should take the range from the count export.
        if (!O || !AllGiven(Prefix, Type) || Index < 0 ||
            static_cast<std::size_t>(Index) >= O->ComponentTypeMap.Count())
            return;
        // E refers to the map's entry, and both outputs are filled from it before the map can
        // change within this call.
        const auto& E = O->ComponentTypeMap.Item(static_cast<std::size_t>(Index));
        ToShortString(Prefix, E.Prefix);
        *Type = E.ComponentType;
    });
}

// ---- Default primitives --------------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemGetGlobalDimension(std::uint8_t Kind, PcbApiHandle* Dimension) {
    return Guarded(Refused, [&] {
        TDefaultPrimitives* D = ModuleDefaultPrimitives();
        // Kind is limited to dkLinear through 10, both included, before it is used to choose a
        // default entry. On this and the next refusal *Dimension is not written.
        if (!D || !Dimension || Kind < dkLinear || Kind > 10) return Refused;
        // Dimension kinds have separate defaults, so the object id alone is not enough: the id and
        // Kind together select the entry, and the first object of that entry is the one returned.
        TPrimitive* P = D->GetDefaultHead(DefaultEntryForObject(eDimensionObject, Kind));
        if (!P) return Refused;
        *Dimension = HandleOfPrimitive(P);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemGetGlobalPrimitive(std::uint8_t ObjectId, PcbApiHandle* Object) {
    GuardedVoid([&] {
        TDefaultPrimitives* Defaults = ModuleDefaultPrimitives();
        if (!Object || !Defaults) return;
        // *Object is written only when a default exists for ObjectId; otherwise it keeps the value
        // the caller put there.
        if (const TPrimitive* P = Defaults->GetDefaultPrimitive(ObjectId)) *Object = HandleOfPrimitive(P);
    });
    return Ok;
}

// ---- Layers and the layer stack ------------------------------------------------------------------------

// Mode 1 reads every field; any other mode writes Name and CopThick only.
PCBAPI_EXPORT std::int32_t PcbApi_QueryLayer(std::uint8_t Mode, std::uint8_t Layer, PcbApiHandle Board,
                                             PcbApiShortString* Name, std::int32_t* CopThick, Byte* Used, Byte* Visible,
                                             Byte* Prev, Byte* Next, Byte* MechEnabled) {
    return Guarded(Refused, [&] {
        TLayerObject* L = LayerOf(Board, Layer, AnyLayerObject);
        // Every pointer is required in both directions, even though a write uses only Name and
        // CopThick. A caller that writes must still pass variables for the rest.
        if (!L || !AllGiven(Name, CopThick, Used, Visible, Prev, Next, MechEnabled)) return Refused;
        if (Mode == 1) {
            ToShortString(Name, L->Name);
            *CopThick = L->CopperThickness;
            *Used = L->UsedByPrimitives ? 1 : 0;
            // Visibility is held by the view, not by the layer object. With no current view the
            // layer reads as not shown.
            IPCBGraphicalViewInterface* View = CurrentBoardView();
            *Visible = View && View->GetLayerShown(Layer) ? 1 : 0;
            *Prev = L->PrevLayer;
            *Next = L->NextLayer;
            *MechEnabled = L->MechanicalEnabled ? 1 : 0;
        } else {
            // Tested before the first store, so a refused write does not leave a new name beside
            // the old thickness. A thickness of 0 is accepted.
            if (*CopThick < 0) return Refused;
            L->Name = FromShortString(Name);
            L->CopperThickness = *CopThick;
        }
        return Ok;
    });
}

// Internal planes only. Mode 1 reads; any other mode writes Name, CopThick, the plane's net and,
// with a current board view, whether the view shows the layer.
PCBAPI_EXPORT std::int32_t PcbApi_QueryInternalPlane(std::uint8_t Mode, std::uint8_t Layer, PcbApiHandle Board,
                                                     PcbApiShortString* Name, std::int32_t* CopThick, Byte* Used,
                                                     Byte* Visible, Byte* Prev, Byte* Next,
                                                     PcbApiShortString* NetName) {
    return Guarded(Refused, [&] {
        TLayerObject* L = LayerOf(Board, Layer, IsInternalPlane);
        // B may be null at this point, but it is used only after the test of L below, and a
        // non-null L means that the same handle gave a board.
        TBoard* B = BoardOf(Board);
        if (!L || !AllGiven(Name, CopThick, Used, Visible, Prev, Next, NetName)) return Refused;
        IPCBGraphicalViewInterface* View = CurrentBoardView();
        if (Mode == 1) {
            ToShortString(Name, L->Name);
            *CopThick = L->CopperThickness;
            *Used = L->UsedByPrimitives ? 1 : 0;
            *Visible = View && View->GetLayerShown(Layer) ? 1 : 0;
            *Prev = L->PrevLayer;
            *Next = L->NextLayer;
            std::string Net;
            // The net is kept through the board by layer number rather than in the layer object,
            // so it takes a separate lookup here and a separate store on a write.
            B->GetPlaneNetName(Layer, Net);
            ToShortString(NetName, Net);
        } else {
            if (*CopThick < 0) return Refused;
            L->Name = FromShortString(Name);
            L->CopperThickness = *CopThick;
            B->SetPlaneNetName(Layer, FromShortString(NetName));
            // Without a current view the requested visibility is dropped, while the name,
            // thickness and net are still stored and the call returns Ok.
            if (View) View->SetLayerShown(Layer, *Visible != 0);
        }
        return Ok;
    });
}

// Stack layers only (signal layers and internal planes): the dielectric below the layer. Mode 1
// reads; any other mode writes.
PCBAPI_EXPORT std::int32_t PcbApi_QueryLayerDielectric(std::uint8_t Mode, std::uint8_t Layer, PcbApiHandle Board,
                                                       PcbApiShortString* DielMaterial, Byte* DielType,
                                                       double* DielConst, std::int32_t* DielHeight) {
    return Guarded(Refused, [&] {
        TLayerObject* L = LayerOf(Board, Layer, StackLayer);
        if (!L || !AllGiven(DielMaterial, DielType, DielConst, DielHeight)) return Refused;
        // A reference into the layer object, so the moves below write the stored dielectric
        // itself.
        TDielectric& D = L->Dielectric;
        const bool Read = Mode == 1;
        // All written values are judged before any is moved, which keeps the four fields
        // consistent on a refusal. A constant of 0 or a height of 0 passes; -1 in either is
        // refused. Finite is needed beside the sign test to stop NaN and positive infinity.
        if (!Read && (*DielType > SurfaceMaterial || !Finite({*DielConst}) || *DielConst < 0 || *DielHeight < 0))
            return Refused;
        MoveText(Read, DielMaterial, D.Material);
        MoveField(Read, DielType, D.DielectricType);
        MoveField(Read, DielConst, D.DielectricConstant);
        MoveField(Read, DielHeight, D.DielectricHeight);
        return Ok;
    });
}

// Links a stack layer that is not in the stack yet next to one that is: above BottomLayer when
// that is the reference, else below the reference.
PCBAPI_EXPORT std::int32_t PcbApi_InsertLayerInStack(PcbApiHandle Board, std::uint8_t Layer, std::uint8_t Reference) {
    return Guarded(Refused, [&] {
        TLayerObject* L = LayerOf(Board, Layer, StackLayer);
        TLayerObject* R = LayerOf(Board, Reference, AnyLayerObject);
        // The layer must be unlinked and the reference linked. Inserting a layer that is already
        // in the stack is refused, so moving one takes a removal first and then an insertion.
        // AnyLayerObject is enough for the reference because IsInStack narrows it further.
        if (!L || !R || L == R || L->IsInStack() || !R->IsInStack()) return Refused;
        TLayerStack& S = *BoardOf(Board)->LayerStack;
        // New layers go below the reference except at the bottom layer, where they go above it, so
        // this call never puts a layer beneath the bottom one. Inserting after the top layer
        // places the new one directly under it.
        if (Reference == eBottomLayer)
            S.InsertBefore(R, L);
        else
            S.InsertAfter(R, L);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_RemoveLayerFromStack(PcbApiHandle Board, std::uint8_t Layer) {
    return Guarded(Refused, [&] {
        TLayerObject* L = LayerOf(Board, Layer, StackLayer);
        // The top and bottom layers are refused, so they stay available as references for later
        // insertions. A layer that is not linked is refused too, so a second removal of the same
        // layer returns Refused.
        if (!L || Layer == eTopLayer || Layer == eBottomLayer || !L->IsInStack()) return Refused;
        // The board lookup can be dereferenced here because LayerOf already succeeded for the same
        // handle. The layer is passed by its object, not its number.
        BoardOf(Board)->LayerStack->RemoveLayer(L);
        return Ok;
    });
}
