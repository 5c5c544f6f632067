// The exported entries of libtrazelle.so as a client declares them: the prototypes (checked
// against the definitions, which include this header) and the list of their names, by which a
// client binds them (dlsym). The value kinds and layouts are those of server/api/PcbApi.h.
#pragma once

#include "server/api/PcbApi.h"

namespace trazelle {
// An incomplete type is enough here because the painter entries pass pointers to it and nothing
// more. Code that calls its methods needs the full definition as well. The declaration has to stay
// in this namespace, since the prototypes below stand at global scope and spell the type as
// trazelle::IExternalForm.
struct IExternalForm;  // the footprint preview's form reference (server/ServerBase.h)
}

// BoardsAndIterators
PCBAPI_EXPORT PcbApiHandle PcbApi_GetCurrentBoardHandle();
// The name crosses as a short string, so 255 bytes is the longest that can be asked for: a path of
// 300 bytes has no representation here. The answer is the handle itself, with no separate status,
// so compare it with 0 before use.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetBoardHandleFromFileName(const PcbApiShortString* FileName);
// The signature is identical to that of PcbApi_GetBoardHandleFromFileName, so neither the compiler
// nor dlsym notices when one is bound in place of the other. The two differ by symbol name alone.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetBoardHandleFromFullFileName(const PcbApiShortString* FileName);
// Nothing is returned, so a refused handle looks the same to the caller as an accepted one. Read
// PcbApi_GetCurrentBoardHandle afterwards when the outcome matters.
PCBAPI_EXPORT void PcbApi_SetCurrentBoardHandle(PcbApiHandle);
// The output comes before the board here, unlike in the record entries, where the handle precedes
// the variables. Name must point to a full 256-byte buffer, however short the expected name is.
PCBAPI_EXPORT void PcbApi_GetCurrentComponent(PcbApiShortString* Name, PcbApiHandle Board);
// The answer is a 64-bit number of the handle table, not a window address, so it cannot be given
// to a windowing call or dereferenced.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetCurrentEditorWindow();
// The id is the return value itself and there is no status beside it, so an answer for a refused
// handle has to share the same byte. Where the difference matters, check the handle by other means
// first.
PCBAPI_EXPORT std::uint8_t PcbApi_GetObjectIdFromObjectHandle(PcbApiHandle Object);
// Parameters is not const, so the entry may write its answer over the input: pass a writable
// buffer, not a string literal. BufferSize is 16 bits wide, which limits it to 65535. A larger
// number is cut on conversion, so 70000 would arrive as 4464 and describe a much smaller buffer
// than the one passed.
PCBAPI_EXPORT std::int32_t PcbApi_SendCommand(const char* ProcessName, char* Parameters, std::uint16_t BufferSize,
                                              PcbApiHandle Context);
// No board is passed, so a caller cannot ask for the depth of one particular document.
PCBAPI_EXPORT std::int32_t PcbApi_GetState_ProcessDepth();
// The argument is a depth, not a step. Code that wants to nest reads the present value first and
// puts that same value back when it is done, on its error paths too: from 2 it sets 3 and later 2
// again.
PCBAPI_EXPORT void PcbApi_SetState_ProcessDepth(std::int32_t Depth);
// ObjectId, Membership and Layer are three neighbouring bytes, so swapping them compiles without
// complaint. The iterator belongs to the handle table until PcbApi_DestroyIterator is called; one
// that is forgotten keeps its slot until the module ends. Its handle is of another kind than a
// spatial iterator's, and the two families of entries do not mix.
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateIterator(PcbApiHandle Group, std::uint8_t ObjectId, std::uint8_t Membership,
                                                 std::uint8_t Layer);
// Starts the walk: take the first object here, then call PcbApi_GetNextObject until it answers 0.
// An empty result shows as 0 on this first call, so test before entering the loop body.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetFirstObject(PcbApiHandle Iterator);
// The answer carries no status, so a 0 by itself does not tell the end of the walk from a refused
// iterator handle.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetNextObject(PcbApiHandle Iterator);
// The handle is stale once the iterator is gone, so a second call with the same number is refused
// and does not free anything twice. The object handles collected during the walk are separate and
// are not ended by this.
PCBAPI_EXPORT std::int32_t PcbApi_DestroyIterator(PcbApiHandle Iterator);
// Objects is a 32-bit value where PcbApi_CreateIterator takes a single 8-bit object id, so an id
// cannot simply be carried over from one call to the other. Layers points to the 11-byte set:
// layer 10 is in byte 1 (layers 8 to 15), and layer 75 is in byte 9 (layers 72 to 79).
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateSpatialIterator(PcbApiHandle Board, std::int32_t X1, std::int32_t Y1,
                                                        std::int32_t X2, std::int32_t Y2, const PcbApiLayerSet* Layers,
                                                        std::uint32_t Objects);
// Besides the handle this gives the object's id, which saves a call to
// PcbApi_GetObjectIdFromObjectHandle for each hit. ObjectId is a variable the entry expects, so
// pass a real byte even when the id is of no interest.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetFirstSpatialObject(PcbApiHandle Iterator, std::uint8_t* ObjectId);
// Continues the walk begun by PcbApi_GetFirstSpatialObject and has the same shape, so one loop can
// keep using the same ObjectId byte. Look at the handle before that byte: when the answer is 0
// there is no object for it to describe.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetNextSpatialObject(PcbApiHandle Iterator, std::uint8_t* ObjectId);
// Spatial iterators have their own destroy entry because their handles are recorded as a different
// kind. The handle from PcbApi_CreateIterator goes to PcbApi_DestroyIterator instead.
PCBAPI_EXPORT std::int32_t PcbApi_DestroySpatialIterator(PcbApiHandle Iterator);
// The answer is one byte, not the 32-bit status of the records, so the rule that 0 means success
// must not be carried over to it. Test it before using X and Y.
PCBAPI_EXPORT std::uint8_t PcbApi_ChooseLocation(PcbApiHandle Board, std::int32_t* X, std::int32_t* Y,
                                                 const PcbApiShortString* Prompt);
// The prompts stand before the coordinates here, whereas PcbApi_ChooseLocation has its prompt
// last. The first corner is X1, Y1 and the second X2, Y2; code that needs a lower-left and an
// upper-right corner should sort them itself.
PCBAPI_EXPORT std::uint8_t PcbApi_ChooseRectangleByCorners(PcbApiHandle Board, const PcbApiShortString* Prompt1,
                                                           const PcbApiShortString* Prompt2, std::int32_t* X1,
                                                           std::int32_t* Y1, std::int32_t* X2, std::int32_t* Y2);
// Objects comes before Layers, the reverse of PcbApi_CreateSpatialIterator. C++ code sees that
// mistake at compile time, but a client that declares the functions itself from a looked-up
// address gets no such check.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetObjectAtCursor(PcbApiHandle Board, std::uint32_t Objects,
                                                    const PcbApiLayerSet* Layers, const PcbApiShortString* Prompt);
// Takes the point by value and has no prompt, so it suits code that already has coordinates;
// PcbApi_GetObjectAtCursor is the counterpart that works from the cursor. The last byte is
// PickMode, which is not the read or write mode of the records.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetObjectAtXYAskUserIfAmbiguous(PcbApiHandle Board, std::int32_t X, std::int32_t Y,
                                                                  std::uint32_t Objects, const PcbApiLayerSet* Layers,
                                                                  std::uint8_t PickMode);
// There is no handle argument. Enable is passed by value, so unlike X and Y it can carry nothing
// back to the caller, whatever Mode is.
PCBAPI_EXPORT std::int32_t PcbApi_QueryCursorLocation(std::uint8_t Mode, std::uint8_t Enable, std::int32_t* X,
                                                      std::int32_t* Y);
// The first two handles have no names in the prototype, yet both must be passed so that Object
// arrives as the third argument. There is no Mode: the focused object can be read here but not
// set.
PCBAPI_EXPORT std::int32_t PcbApi_QueryFocusedPrimitive(PcbApiHandle, PcbApiHandle, PcbApiHandle* Object);

// PrimitiveRecords
PCBAPI_EXPORT std::int32_t PcbApi_QueryPrimitive(std::uint8_t Mode, PcbApiHandle Object, std::uint16_t* Attributes,
                                                 std::uint16_t* StateWord, std::uint8_t* Layer, PcbApiHandle* Net,
                                                 PcbApiHandle* Component, std::uint8_t* Moveable);
// In spite of the name this is a two-way entry: Mode 0 or 2 stores *Ownership into the object. A
// caller that passes 0 expecting a plain read changes the object instead.
PCBAPI_EXPORT std::int32_t PcbApi_GetObjectBitField2(std::uint8_t Mode, PcbApiHandle Object, std::uint8_t* Ownership);
// Two-way like PcbApi_GetObjectBitField2, but the variable is 16 bits wide where that one has 8. A
// one-byte variable passed here would have the byte after it overwritten on a read.
PCBAPI_EXPORT std::int32_t PcbApi_GetObjectBitField3(std::uint8_t Mode, PcbApiHandle Object, std::uint16_t* Enable);
// Moveable comes before Component here, but after it in PcbApi_QueryPrimitive. Mixing up the two
// orders would store an 8-byte handle into a one-byte variable on a read. The opening run from
// Attributes to Component is the same for tracks, arcs, vias, fills, texts and pads, so shared
// client code can prepare it once.
PCBAPI_EXPORT std::int32_t PcbApi_QueryTrack(std::uint8_t Mode, PcbApiHandle Track, std::uint16_t* Attributes,
                                             std::uint16_t* StateWord, std::uint8_t* Layer, PcbApiHandle* Net,
                                             std::uint8_t* Moveable, PcbApiHandle* Component, std::int32_t* X1,
                                             std::int32_t* Y1, std::int32_t* X2, std::int32_t* Y2, std::int32_t* Width,
                                             PcbApiHandle* Polygon, PcbApiHandle* Coordinate, PcbApiHandle* Dimension);
// The angles are doubles in the middle of 32-bit values: StartAngle and EndAngle sit between
// Radius and Width and need 8-byte variables. Of the links that a track record has after its
// width, an arc has Polygon alone.
PCBAPI_EXPORT std::int32_t PcbApi_QueryArc(std::uint8_t Mode, PcbApiHandle Arc, std::uint16_t* Attributes,
                                           std::uint16_t* StateWord, std::uint8_t* Layer, PcbApiHandle* Net,
                                           std::uint8_t* Moveable, PcbApiHandle* Component, std::int32_t* XCenter,
                                           std::int32_t* YCenter, std::int32_t* Radius, double* StartAngle,
                                           double* EndAngle, std::int32_t* Width, PcbApiHandle* Polygon);
// Layer belongs to the run shared with the other primitives, while StartLayer and EndLayer at the
// end give the span of the via. A write passes the three together, so read the record first and
// change just the part that is meant to change.
PCBAPI_EXPORT std::int32_t PcbApi_QueryVia(std::uint8_t Mode, PcbApiHandle Via, std::uint16_t* Attributes,
                                           std::uint16_t* StateWord, std::uint8_t* Layer, PcbApiHandle* Net,
                                           std::uint8_t* Moveable, PcbApiHandle* Component, std::int32_t* X,
                                           std::int32_t* Y, std::int32_t* Diameter, std::int32_t* HoleSize,
                                           std::uint8_t* StartLayer, std::uint8_t* EndLayer);
// Polygon stands between the corners and Rotation, so the last two pointers have different
// meanings but both refer to 8-byte variables. A swap would go unnoticed by size and put a
// handle's bits into a double.
PCBAPI_EXPORT std::int32_t PcbApi_QueryFill(std::uint8_t Mode, PcbApiHandle Fill, std::uint16_t* Attributes,
                                            std::uint16_t* StateWord, std::uint8_t* Layer, PcbApiHandle* Net,
                                            std::uint8_t* Moveable, PcbApiHandle* Component, std::int32_t* X1,
                                            std::int32_t* Y1, std::int32_t* X2, std::int32_t* Y2, PcbApiHandle* Polygon,
                                            double* Rotation);
// Font is 16 bits here but 32 bits in PcbApi_QueryCoordinate and PcbApi_QueryDimension, so one
// font variable cannot serve all three. Height and Width are not neighbours: Font, Rotation,
// Mirror and String lie between them. String takes the full 256-byte buffer on a read.
PCBAPI_EXPORT std::int32_t PcbApi_QueryText(std::uint8_t Mode, PcbApiHandle Text, std::uint16_t* Attributes,
                                            std::uint16_t* StateWord, std::uint8_t* Layer, PcbApiHandle* Net,
                                            std::uint8_t* Moveable, PcbApiHandle* Component, std::int32_t* X,
                                            std::int32_t* Y, std::int32_t* Height, std::uint16_t* Font,
                                            double* Rotation, std::uint8_t* Mirror, PcbApiShortString* String,
                                            std::int32_t* Width, PcbApiHandle* Coordinate, PcbApiHandle* Dimension);
// The sizes run in X and Y pairs for top, middle and bottom, followed by the hole size and then
// the three shapes, so a size and its shape are not side by side. For a single layer,
// PcbApi_QueryPadOrViaSizeOnLayer and PcbApi_QueryPadOrViaShapeOnLayer need far fewer variables.
PCBAPI_EXPORT std::int32_t PcbApi_QueryPad(std::uint8_t Mode, PcbApiHandle Pad, std::uint16_t* Attributes,
                                           std::uint16_t* StateWord, std::uint8_t* Layer, PcbApiHandle* Net,
                                           std::uint8_t* Moveable, PcbApiHandle* Component, std::int32_t* X,
                                           std::int32_t* Y, std::int32_t* TopXSize, std::int32_t* TopYSize,
                                           std::int32_t* MidXSize, std::int32_t* MidYSize, std::int32_t* BotXSize,
                                           std::int32_t* BotYSize, std::int32_t* HoleSize, std::uint8_t* TopShape,
                                           std::uint8_t* MidShape, std::uint8_t* BotShape, PcbApiShortString* Name,
                                           std::uint8_t* DaisyChain, std::uint8_t* Plated, double* Rotation);
// Layer is passed by value because it selects what is read or written, while Connects and Known
// move with Mode. A write supplies both, so Known has to be set deliberately and not left over
// from an earlier call.
PCBAPI_EXPORT std::int32_t PcbApi_QueryPadConnectToLayer(std::uint8_t Mode, PcbApiHandle PadOrViaHandle,
                                                         std::uint8_t Layer, std::uint8_t* Connects,
                                                         std::uint8_t* Known);
// The eight values come first and their eight flags after them, but not in the same order:
// PowerPlaneClearance is the sixth value, while ClearanceValid is the last flag. Pairing them by
// position would give the sixth value PasteValid. ReliefEntries is 16 bits here, although the
// plane connect rule record uses 32 bits for its field of that name.
PCBAPI_EXPORT std::int32_t PcbApi_QueryPadCache(
    std::uint8_t Mode, PcbApiHandle PadOrViaHandle, std::uint8_t* PlaneConnectStyle, std::int32_t* ReliefConductorWidth,
    std::int16_t* ReliefEntries, std::int32_t* ReliefAirGap, std::int32_t* ReliefExpansion,
    std::int32_t* PowerPlaneClearance, std::int32_t* PasteMaskExpansion, std::int32_t* SolderMaskExpansion,
    std::uint8_t* StyleValid, std::uint8_t* WidthValid, std::uint8_t* EntriesValid, std::uint8_t* AirGapValid,
    std::uint8_t* ExpansionValid, std::uint8_t* PasteValid, std::uint8_t* SolderValid, std::uint8_t* ClearanceValid);
// There is no Mode, so this reads and cannot write. For pads the change goes through
// PcbApi_SetPadShapeOnLayer.
PCBAPI_EXPORT std::int32_t PcbApi_QueryPadOrViaShapeOnLayer(PcbApiHandle PadOrViaHandle, std::uint8_t Layer,
                                                            std::uint8_t* Shape);
// The read side for sizes, taking a pad or a via. XSize and YSize are two variables even for a
// round object, and both must be given.
PCBAPI_EXPORT std::int32_t PcbApi_QueryPadOrViaSizeOnLayer(PcbApiHandle PadOrViaHandle, std::uint8_t Layer,
                                                           std::int32_t* XSize, std::int32_t* YSize);
// A setter that takes the new shape by value and has no Mode. It names a pad, unlike the read
// entry, which also takes a via.
PCBAPI_EXPORT std::int32_t PcbApi_SetPadShapeOnLayer(PcbApiHandle Pad, std::uint8_t Layer, std::uint8_t Shape);
// Both sizes are set in one call, so to change one of them read the pair first with
// PcbApi_QueryPadOrViaSizeOnLayer and pass the other back unchanged.
PCBAPI_EXPORT std::int32_t PcbApi_SetPadSizeOnLayer(PcbApiHandle Pad, std::uint8_t Layer, std::int32_t XSize,
                                                    std::int32_t YSize);
// One byte says how the pad's layers are described. Read it before interpreting the top, middle
// and bottom values of PcbApi_QueryPad or before setting a single layer.
PCBAPI_EXPORT std::int32_t PcbApi_QueryPadStackMode(std::uint8_t Mode, PcbApiHandle Pad, std::uint8_t* StackMode);
// Has no Mode in front of the handle, so its first argument is the pad itself. Code can be read
// here but not written.
PCBAPI_EXPORT std::int32_t PcbApi_QueryPad_PwrGnd(PcbApiHandle Pad, std::uint8_t* Code);
// Segments is a byte pointer and SegmentsSize counts bytes, not segments, so a caller with an
// array passes the number of entries times the size of one. LastSegmentIndex names the last entry
// and is not a count, so a loop over the segments has to include it. Unlike the simpler primitives
// there is no Component link after Moveable.
PCBAPI_EXPORT std::int32_t PcbApi_QueryPolygon(
    std::uint8_t Mode, PcbApiHandle Polygon, std::uint16_t* Attributes, std::uint16_t* StateWord, std::uint8_t* Layer,
    PcbApiHandle* Net, std::uint8_t* Moveable, std::uint8_t* RemoveDead, std::uint8_t* UseOctagons,
    std::uint8_t* PourOver, std::int32_t* GridSize, std::int32_t* TrackWidth, std::uint8_t* PrimitiveLock,
    std::uint8_t* HatchStyle, std::int32_t* MinPrimLength, std::uint8_t* IsSplitPlane, std::int32_t* LastSegmentIndex,
    std::uint8_t* Segments, std::uint32_t SegmentsSize);
// The order differs from the track and text records: Moveable follows StateWord directly, Layer
// comes after the position, and there is no Net or Component. Code that prepares the common run of
// those records cannot be reused for this one.
PCBAPI_EXPORT std::int32_t PcbApi_QueryCoordinate(std::uint8_t Mode, PcbApiHandle Coordinate, std::uint16_t* Attributes,
                                                  std::uint16_t* StateWord, std::uint8_t* Moveable, std::int32_t* X,
                                                  std::int32_t* Y, std::uint8_t* Layer, std::int32_t* Size,
                                                  std::int32_t* LineWidth, std::int32_t* TextHeight,
                                                  std::int32_t* TextWidth, std::int32_t* Font, std::uint8_t* Style);
// Name is a short string and stops at 255 characters, while Text is a plain character buffer whose
// size in bytes the caller states. Count the terminating zero in that size: a text of 100
// characters needs 101 bytes.
PCBAPI_EXPORT std::int32_t PcbApi_QueryEmbedded(std::uint8_t Mode, PcbApiHandle Embedded, PcbApiShortString* Name,
                                                char* Text, std::uint32_t TextSize);
// Rule, Primitive1 and Primitive2 are handles, so a client can go straight from a violation to the
// objects concerned. On a write these are links too, and a stale one makes the whole write fail,
// not just its own field.
PCBAPI_EXPORT std::int32_t PcbApi_QueryViolation(std::uint8_t Mode, PcbApiHandle Violation, PcbApiShortString* Name,
                                                 PcbApiShortString* Description, PcbApiHandle* Rule,
                                                 PcbApiHandle* Primitive1, PcbApiHandle* Primitive2);
// Called a query, yet it takes neither Mode nor variables: the object handle is its whole input,
// and the return value reports the outcome, not a state.
PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectSetState_Default(PcbApiHandle Object);
// Has the same shape as PcbApi_QueryObjectSetState_Default, one handle in and a status out, so a
// mix-up of the two compiles. Nothing read from the user comes back through the arguments; query
// the object afterwards to see its values.
PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectImport_FromUser(PcbApiHandle Object);
// Record writes send no view notice, so the screen can go on showing the old state after them.
// This is a separate call that a client makes once its group of writes is complete, which spares
// one notice for each record.
PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectGraphicallyInvalidate(PcbApiHandle Object);
// Read only, since no Mode is passed. The four coordinates are separate 32-bit variables, and the
// call expects them together even when just one edge is wanted.
PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectBoundingRectangle(PcbApiHandle Object, std::int32_t* X1, std::int32_t* Y1,
                                                               std::int32_t* X2, std::int32_t* Y2);
// The buffer changes direction with Mode: it receives the text on a read and supplies it on a
// write, so it must already hold the intended text when Mode is 0 or 2. TextSize is the capacity
// in bytes, not the length of the text.
PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectParameters(std::uint8_t Mode, PcbApiHandle Object, char* Text,
                                                        std::uint32_t TextSize);

// RuleRecords
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleExt(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* RuleKind,
                                               std::uint8_t* NetScope, std::uint8_t* LayerKind);
// This is not PcbApi_QueryRuleExt with more at the end: the 16-bit Priority stands between
// NetScope and LayerKind. A call laid out for the shorter record would therefore put Priority
// where its LayerKind byte is.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleEx(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* RuleKind,
                                              std::uint8_t* NetScope, std::uint16_t* Priority, std::uint8_t* LayerKind,
                                              PcbApiShortString* Scope1, PcbApiShortString* Scope2);
// Carries the rule's name alone, despite a symbol that differs from PcbApi_QueryRuleExt and
// PcbApi_QueryRuleEx by a few letters. Check the exact spelling when binding, because a lookup of
// either neighbour succeeds as well.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleExtEx(std::uint8_t Mode, PcbApiHandle Rule, PcbApiShortString* Name);
// The variables come in runs of different width: thirteen bytes, then the four 32-bit values I1 to
// I4, then six more bytes. Shifting the list by one place puts a 4-byte store onto a one-byte
// variable at the border between two runs.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRule(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* RuleKind,
                                            std::uint8_t* NetScope, std::uint8_t* LayerKind, std::uint8_t* B1,
                                            std::uint8_t* B2, std::uint8_t* B3, std::uint8_t* B4, std::uint8_t* B5,
                                            std::uint8_t* B6, std::uint8_t* B7, std::uint8_t* B8, std::uint8_t* B9,
                                            std::uint8_t* B10, std::int32_t* I1, std::int32_t* I2, std::int32_t* I3,
                                            std::int32_t* I4, std::uint8_t* C1, std::uint8_t* C2, std::uint8_t* C3,
                                            std::uint8_t* C4, std::uint8_t* C5, std::uint8_t* C6);
// Passes both descriptions in one call, so to change one of them by a write, read both first and
// hand the other back. Each is cut to what a short string can hold, 255 characters.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleScopeDescriptions(std::uint8_t Mode, PcbApiHandle Rule,
                                                             PcbApiShortString* Scope1, PcbApiShortString* Scope2);
// Answers for the first scope alone. To check a pair of objects against a rule, ask here for one
// object and PcbApi_Scope2_Includes for the other.
PCBAPI_EXPORT std::uint8_t PcbApi_Scope1_Includes(PcbApiHandle Rule, PcbApiHandle Object);
// Same shape as PcbApi_Scope1_Includes, with the rule first and the object second. Both arguments
// are plain 64-bit numbers, so swapping them compiles and is left to the handle checks to refuse.
PCBAPI_EXPORT std::uint8_t PcbApi_Scope2_Includes(PcbApiHandle Rule, PcbApiHandle Object);
// Which is a byte here, while PcbApi_GetState_SubScopesCount takes a 32-bit value in the same
// position. A client that declares the functions itself needs both widths right.
PCBAPI_EXPORT void PcbApi_SetState_DeleteAllSubScopes(PcbApiHandle Rule, std::uint8_t Which);
// A rule handle position followed by nine 32-bit values, none of them named, so the compiler can
// check their number but not their order. No status is returned.
PCBAPI_EXPORT void PcbApi_SetState_AddSubscope(PcbApiHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                               std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
// The count is the return value itself, not a variable filled in beside a status, so a 0 here must
// not be read as the success code of a record.
PCBAPI_EXPORT std::int32_t PcbApi_GetState_SubScopesCount(PcbApiHandle, std::int32_t);
// After the handle and two 32-bit numbers come eight untyped pointers, so the compiler cannot tell
// whether a variable has the right width. Take the widths from the description of the layouts and
// not from this prototype.
PCBAPI_EXPORT void PcbApi_GetState_SubscopeAt(PcbApiHandle, std::int32_t, std::int32_t, void*, void*, void*, void*,
                                              void*, void*, void*, void*);
// The smallest of the rule value records: one signed 32-bit number. The rule's kind, scopes and
// priority are not part of it and go through the general rule entries above.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleClearanceConstraint(std::uint8_t Mode, PcbApiHandle Rule, std::int32_t* Gap);
// Limit and Gap have the same type and follow each other, so a swap is caught neither by the
// compiler nor by a check on widths.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleParallelSegmentConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                     std::int32_t* Limit, std::int32_t* Gap);
// The maximum comes before the minimum, as the name says. The corner style record further down has
// its minimum first, so the order cannot be assumed from one rule entry to the next.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxMinWidthConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                 std::int32_t* MaxLimit, std::int32_t* MinLimit);
// A true extension of PcbApi_QueryRuleMaxMinWidthConstraint: the first four arguments are the same
// and PreferedWidth is added at the end. The spelling with one r is that of the prototype.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxMinWidthConstraintExt(std::uint8_t Mode, PcbApiHandle Rule,
                                                                    std::int32_t* MaxLimit, std::int32_t* MinLimit,
                                                                    std::int32_t* PreferedWidth);
// Same parameter types and order as the width record, maximum first, so only the symbol name tells
// a length rule's call from a width rule's.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxMinLengthConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* MaxLimit, std::int32_t* MinLimit);
// Tolerance, Amplitude and Gap are three neighbouring 32-bit variables that can be swapped without
// an error. Style is a single byte, so a 4-byte variable passed by cast would have just one of its
// bytes set.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMatchedNetLengthsConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                       std::int32_t* Tolerance, std::int32_t* Amplitude,
                                                                       std::int32_t* Gap, std::uint8_t* Style);
// One limit and no minimum, unlike the net length record, so its variables cannot be shared with
// that call by position.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleDaisyChainStubLengthConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                          std::int32_t* Limit);
// ReliefExpansion comes second here but fifth in PcbApi_QueryPadCache, and ReliefEntries is 32
// bits here against 16 there. Copying between a rule and a pad's cache must therefore go field by
// field, by name.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRulePowerPlaneConnectStyleRule(
    std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* PlaneConnectStyle, std::int32_t* ReliefExpansion,
    std::int32_t* ReliefConductorWidth, std::int32_t* ReliefEntries, std::int32_t* ReliefAirGap);
// The topology crosses as one byte. Initialise the variable before a read, since a refused call
// leaves it as it was.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingTopologyRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::uint8_t* Topology);
// RoutingPriority is 32 bits wide and is the value that this rule prescribes. The 16-bit Priority
// of PcbApi_QueryRuleEx is a separate field and needs its own variable.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingPriorityRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::int32_t* RoutingPriority);
// The directions cross as one 32-byte block, not as separate variables. Copper layer 1 is in byte
// 0 and layer 32 in byte 31, so the layer number has to be reduced by one before it is used as an
// index. A write passes the whole block: read it first to change a single layer.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingLayersRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                             PcbApiRoutingDirections* Directions);
// The minimum comes first here, the opposite of the width and length records above.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingCornerStyleRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::uint8_t* CornerStyle, std::int32_t* MinSetBack,
                                                                  std::int32_t* MaxSetBack);
// The hole comes before the outer width, whereas PcbApi_QueryVia gives Diameter first and HoleSize
// second. Copying a rule's values to a via by position would swap the two.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingViaStyleRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::int32_t* HoleWidth, std::int32_t* Width,
                                                               std::uint8_t* ViaStyle);
// Extends the shorter record by adding two pairs at its end, minimum hole and width, then maximum
// hole and width. Within a pair the hole stays first, but the plain values are separated from
// these limits by the ViaStyle byte.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingViaStyleRuleExt(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* HoleWidth, std::int32_t* Width,
                                                                  std::uint8_t* ViaStyle, std::int32_t* MinHoleWidth,
                                                                  std::int32_t* MinWidth, std::int32_t* MaxHoleWidth,
                                                                  std::int32_t* MaxWidth);
// The plane's value is called Clearance here and Expansion in the two mask records, but the type
// is the same signed 32-bit number in the three of them.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRulePowerPlaneExpansionRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                   std::int32_t* Clearance);
// Expansion is signed, so the type leaves room for a negative value. Do not hold it in an unsigned
// variable on the client's side, where -4 would read as 4294967292.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleSolderMaskExpansionRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                   std::int32_t* Expansion);
// Has exactly the signature of the solder mask entry. In a table of bound functions the two can be
// exchanged without any sign of it, so keep each bound by its own name.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRulePasteMaskExpansionRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* Expansion);
// Allowed is a byte and not a C++ bool, which keeps its width the same for clients in other
// languages.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleShortCircuitConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::uint8_t* Allowed);
// This rule has no value of its own to pass, so the call moves no data in either mode. Its return
// value is all that a caller learns from it.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleBrokenNetRule(std::uint8_t Mode, PcbApiHandle Rule);
// Same shape as the short circuit record, with a single byte for the permission.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleViasUnderSMDConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::uint8_t* Allowed);
// Limit is a number of vias and not a length, so it must not go through a client's unit conversion
// as the neighbouring distance values do.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaximumViaCountRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::int32_t* Limit);
// A single 32-bit length with no maximum beside it.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMinimumAnnularRingRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* MinimumRing);
// Minimum is a double although the limits of the rules just above are 32-bit integers. An integer
// variable passed here by cast would have the four bytes behind it overwritten on a read.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleAcuteAngleRule(std::uint8_t Mode, PcbApiHandle Rule, double* Minimum);
// The rectangle is two corner points, and Layer follows it as a single byte. A write passes style,
// corners and layer together, so moving the region without changing its style means reading the
// record first.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleConfinementConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                 std::uint8_t* ConfinementStyle, std::int32_t* X1,
                                                                 std::int32_t* Y1, std::int32_t* X2, std::int32_t* Y2,
                                                                 std::uint8_t* Layer);
// One distance, held as a signed 32-bit number like the other lengths of this interface.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleSMDToCorner(std::uint8_t Mode, PcbApiHandle Rule, std::int32_t* Distance);
// The gap is meaningful together with CollisionCheckMode, and the two are written in the same
// call. Read both before changing one.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleComponentClearanceConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                        std::int32_t* Gap,
                                                                        std::uint8_t* CollisionCheckMode);
// AllowedRotations is one 32-bit value for the whole rule, not an angle in a double as the
// Rotation of a primitive is.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleComponentRotationsRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* AllowedRotations);
// Flags is one byte for the whole rule, not the 11-byte layer set that the search entries take.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRulePermittedLayersRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::uint8_t* Flags);
// The two leading variables are bytes and the three times are doubles, so StartTime, StopTime and
// PeriodTime can be swapped with one another but not with the rest. No unit is expressed by the
// types.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleSignalStimulus(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* Kind,
                                                          std::uint8_t* Level, double* StartTime, double* StopTime,
                                                          double* PeriodTime);
// This and the next three entries share one signature, a rule and one double. A client that fills
// a table of function pointers gets no help from types in telling them apart.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxOvershootFall(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum);
// The rising edge counterpart of PcbApi_QueryRuleMaxOvershootFall. The two limits belong to
// separate rules, each with its own handle, so setting one does not supply the other.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxOvershootRise(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum);
// The value is called Maximum here as for the overshoot entries; the sign convention of an
// undershoot is not visible in the type, so keep whatever sign a read returns when writing it
// back.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxUndershootFall(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum);
// Completes the four overshoot and undershoot entries. A client that shows them together needs
// four calls.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxUndershootRise(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum);
// The name says Max then Min, but the arguments are Minimum first and Maximum second, the reverse
// of the width and length records. Both are doubles, so following the name would exchange the
// limits silently.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxMinImpedance(std::uint8_t Mode, PcbApiHandle Rule, double* Minimum,
                                                           double* Maximum);
// One double, a lower limit, in contrast to the base value entry that follows, whose double is an
// upper limit.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMinSignalTopValue(std::uint8_t Mode, PcbApiHandle Rule, double* Minimum);
// An upper limit with the same signature as the lower limit before it, so the direction of the
// comparison is carried by the name and not by any argument.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxSignalBaseValue(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum);
// Flight times are split by edge into two entries, each with one maximum. The double needs no
// scaling through the 32-bit coordinate units used for lengths.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleFlightTime_RisingEdge(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum);
// The falling edge twin of the entry above; both take the same argument types, so bind them by
// their full names.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleFlightTime_FallingEdge(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  double* Maximum);
// MaxSlope is an upper limit as a double. The separate entry for the falling edge means that one
// value does not stand for both edges.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxSlope_RisingEdge(std::uint8_t Mode, PcbApiHandle Rule, double* MaxSlope);
// Same call shape as the rising edge, on a rule of its own.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxSlope_FallingEdge(std::uint8_t Mode, PcbApiHandle Rule, double* MaxSlope);
// Voltage is a double and may be negative or fractional, so do not pass it through an integer
// variable: 3.3 would become 3.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleSupplyNets(std::uint8_t Mode, PcbApiHandle Rule, double* Voltage);
// Pad sizes and hole sizes both run minimum, maximum, preferred, and Grid closes the list. The
// seven 32-bit variables have one type, so a slip by one place would read the preferred size as
// the minimum hole size and so on to the end.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleTestpointStyle(std::uint8_t Mode, PcbApiHandle Rule,
                                                          std::uint8_t* UnderComponent, std::uint8_t* Side,
                                                          std::int32_t* MinSize, std::int32_t* MaxSize,
                                                          std::int32_t* PreferedSize, std::int32_t* MinHoleSize,
                                                          std::int32_t* MaxHoleSize, std::int32_t* PreferedHoleSize,
                                                          std::int32_t* Grid);
// Two separate bytes, so Valid and AllowMultiple are written together; read first if just one of
// them should change.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleTestpointUsage(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* Valid,
                                                          std::uint8_t* AllowMultiple);
// The new rule belongs to the client until it is handed to a board. A rule that is not wanted
// after all has to be destroyed with PcbApi_DestroyObject, or it stays allocated until the module
// ends. Kind is fixed at creation, so choose it before filling the rule's values.
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateRuleObject(std::uint8_t Kind);
// Looks for a rule of one kind for a single object. The result is the handle of a rule, which may
// be shared by many other objects, so writing through it reaches further than the object that was
// asked about.
PCBAPI_EXPORT PcbApiHandle PcbApi_FindDominantRuleForObject(PcbApiHandle Object, std::uint8_t Kind);
// The variant for rules that concern two objects at once. Both handles precede Kind, so the
// single-object entry cannot be called with this argument list.
PCBAPI_EXPORT PcbApiHandle PcbApi_FindDominantRuleForObjectPair(PcbApiHandle Object1, PcbApiHandle Object2,
                                                                std::uint8_t Kind);
// The prefix is PCBAPI_ in capitals for this entry and the next two. Lookup by dlsym distinguishes
// case, so PcbApi_GetUnaryRuleForPrimitive would not be found.
PCBAPI_EXPORT PcbApiHandle PCBAPI_GetUnaryRuleForPrimitive(PcbApiHandle Object, std::uint8_t Kind);
// Takes a pair of objects and a kind, as PcbApi_FindDominantRuleForObjectPair does, so the two can
// be exchanged by mistake in a table of pointers. They are distinct symbols and each has to be
// bound by name.
PCBAPI_EXPORT PcbApiHandle PCBAPI_GetBinaryRuleForPrimitive(PcbApiHandle Object1, PcbApiHandle Object2,
                                                            std::uint8_t Kind);
// The gap is given by the caller as a plain value, so no rule handle is passed with the two
// objects. The answer is a byte, not a 0 or 1 status where 0 means success.
PCBAPI_EXPORT std::uint8_t PCBAPI_CheckPrimitivesOverlapWithClearance(PcbApiHandle Object1, PcbApiHandle Object2,
                                                                      std::int32_t Gap);

// ObjectLife
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateObject(std::uint8_t ObjectId);
// Kind is a dimension kind, not the object id that PcbApi_CreateObject takes. Both are bytes, so
// passing one for the other compiles.
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateDimensionObject(std::uint8_t Kind);
// Ends the object, after which its handle is refused everywhere, as are any copies of the number
// that the client kept. If the slot is used again, the generation in the upper half differs, so an
// old copy does not come to mean the new object.
PCBAPI_EXPORT std::int32_t PcbApi_DestroyObject(PcbApiHandle Object);
// Takes an object id, where PcbApi_CreateClassObjectEx takes a class kind. As with other new
// objects, the client owns the class until it is given to a container.
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateClassObject(std::uint8_t ObjectId);
// The argument is a different numbering from that of PcbApi_CreateClassObject although both are
// one byte, so the calls are not interchangeable.
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateClassObjectEx(std::uint8_t Kind);
// The container comes first. On success the object passes from the client to the container, so the
// client's duty to destroy it ends there; on failure it still has that duty. The handle itself
// stays the same across the transfer.
PCBAPI_EXPORT std::int32_t PcbApi_AddObjectToContainer(PcbApiHandle Container, PcbApiHandle Object);
// The reverse of PcbApi_AddObjectToContainer: a removed object is taken out, not destroyed, and
// comes back to the client. It must then be added somewhere else or ended with
// PcbApi_DestroyObject.
PCBAPI_EXPORT std::int32_t PcbApi_DeleteObjectFromContainer(PcbApiHandle Container, PcbApiHandle Object);
// Here the object comes first and the board second, the opposite of PcbApi_AddObjectToContainer.
// Both are 64-bit numbers, so the compiler does not catch a swap.
PCBAPI_EXPORT std::int32_t PcbApi_SetOwnerBoard(PcbApiHandle Object, PcbApiHandle Board);
// Opens a pair that PcbApi_PopStateOfObject closes for the same object. Keep the calls balanced on
// every path, including an early return between them.
PCBAPI_EXPORT std::int32_t PcbApi_PushStateOfObject(PcbApiHandle Object);
// Belongs after a matching push on the same object. With nested pairs, the last push is the one to
// be closed first.
PCBAPI_EXPORT std::int32_t PcbApi_PopStateOfObject(PcbApiHandle Object);
// The component object must exist before this call, since its handle is an argument and not the
// result. The answer is a byte, so it is not to be tested like a record status.
PCBAPI_EXPORT std::uint8_t PcbApi_LoadComponentFromLibrary(PcbApiHandle Component,
                                                           const PcbApiShortString* FootprintName);
// Members are given by name and not by handle, so an object that is renamed is not followed by
// this argument. Names longer than 255 characters cannot be passed.
PCBAPI_EXPORT std::int32_t PcbApi_AddMemberToClass(PcbApiHandle Class, const PcbApiShortString* Name);
// None of the class entries answers the number of members, so a client walks the indexes upwards
// until the call fails. The return value must be tested on each step, because Name is left
// untouched by a refused index and would still show the previous member.
PCBAPI_EXPORT std::int32_t PcbApi_GetMemberFromClassAt(PcbApiHandle Class, std::int32_t Index, PcbApiShortString* Name);
// Empties the class in one call; no entry here removes a single member. To drop one, collect the
// names with PcbApi_GetMemberFromClassAt first, call this, then add back those that should stay.
PCBAPI_EXPORT std::int32_t PcbApi_RemoveAllMembersFromClass(PcbApiHandle Class);
// Returns nothing, so a refused handle passes unnoticed. This and the next two entries have the
// same signature and differ in name alone.
PCBAPI_EXPORT void PcbApi_ShowObject(PcbApiHandle Object);
// The counterpart of PcbApi_ShowObject. When an object is to be changed on screen, hide it before
// the record write and show it after, so that both calls see the geometry they belong to.
PCBAPI_EXPORT void PcbApi_HideObject(PcbApiHandle Object);
// Takes no argument that says which state is wanted, unlike the show and hide pair, so a caller
// that needs a definite end state should use those.
PCBAPI_EXPORT void PcbApi_InvertObject(PcbApiHandle Object);
// Mode follows the handle here and is not the read or write mode of the records, which comes first
// in their argument lists. Values 0, 1 and 2 must not be given the meaning they have there.
PCBAPI_EXPORT void PcbApi_ScreenDisplay(PcbApiHandle Object, std::uint8_t Mode, std::uint8_t Parts);
// Works on a net handle and reports nothing back. After a series of changes to one net, a single
// call at the end covers them together.
PCBAPI_EXPORT void PcbApi_AnalyzeNet(PcbApiHandle Net);
// Same shape as PcbApi_AnalyzeNet but a separate symbol; the signature does not show in what they
// differ, so do not replace one by the other.
PCBAPI_EXPORT void PcbApi_RunNetAnalyser(PcbApiHandle Net);
// The geometry is passed by value, so a position can be tried without creating a track object and
// destroying it again. The answer is a handle, where 0 names no object. Net stands last, after the
// layer byte.
PCBAPI_EXPORT PcbApiHandle PcbApi_TestTrack(PcbApiHandle Board, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                            std::int32_t Y2, std::int32_t Width, std::uint8_t Layer, PcbApiHandle Net);
// Unlike PcbApi_TestTrack this takes no width. The two angles are doubles among integers; on
// common 64-bit Linux calling conventions those travel in other registers, so a client's
// declaration must state them as double and not as integers.
PCBAPI_EXPORT PcbApiHandle PcbApi_TestArc(PcbApiHandle Board, std::int32_t XCenter, std::int32_t YCenter,
                                          std::int32_t Radius, double StartAngle, double EndAngle, std::uint8_t Layer,
                                          PcbApiHandle Net);
// Rotation comes directly after the corners and before Layer. The corners are the unrotated ones,
// as in PcbApi_QueryFill, where the same five values describe a fill.
PCBAPI_EXPORT PcbApiHandle PcbApi_TestFill(PcbApiHandle Board, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                           std::int32_t Y2, double Rotation, std::uint8_t Layer, PcbApiHandle Net);
// One size and one shape describe the pad, for the single layer given. A pad that differs between
// top, middle and bottom takes a separate call for each of them.
PCBAPI_EXPORT PcbApiHandle PcbApi_TestPad(PcbApiHandle Board, std::int32_t X, std::int32_t Y, std::int32_t XSize,
                                          std::int32_t YSize, std::uint8_t Shape, double Rotation, std::uint8_t Layer,
                                          PcbApiHandle Net);
// A via is given by its layer span instead of one layer, and the outer diameter is its sole size:
// the hole plays no part in the arguments.
PCBAPI_EXPORT PcbApiHandle PcbApi_TestVia(PcbApiHandle Board, std::int32_t X, std::int32_t Y, std::int32_t Diameter,
                                          std::uint8_t StartLayer, std::uint8_t EndLayer, PcbApiHandle Net);
// Height and Width are neighbours here, while PcbApi_QueryText keeps them apart with other
// variables between. The text is a short string input, so its length byte has to be set as well as
// its characters.
PCBAPI_EXPORT PcbApiHandle PcbApi_TestText(PcbApiHandle Board, std::int32_t X, std::int32_t Y,
                                           const PcbApiShortString* Text, std::int32_t Height, std::int32_t Width,
                                           std::uint16_t Font, double Rotation, std::uint8_t Layer, PcbApiHandle Net);
// Strokes is untyped, so its element layout is not visible here. Capacity tells the entry how much
// room there is, and Count tells the caller how much of it is in use; keep the two in separate
// variables, and do not read past Count.
PCBAPI_EXPORT std::int32_t PcbApi_ConvertTextToStrokeArray(PcbApiHandle Text, std::int32_t* Count, void* Strokes,
                                                           std::int32_t Capacity);

// UndoAndRobots
PCBAPI_EXPORT void PcbApi_NewUndo(PcbApiHandle Board);
// Closes what PcbApi_NewUndo opened. A bracket that is left open keeps its document held, so call
// this on error paths too. Record writes between the two calls add no undo step of their own.
PCBAPI_EXPORT void PcbApi_EndUndo(PcbApiHandle Board);
// Returns nothing, so the caller cannot see whether there was a step to take back. Object handles
// kept from before may be stale afterwards and should be looked up again.
PCBAPI_EXPORT void PcbApi_DoUndo(PcbApiHandle Board);
// The counterpart of PcbApi_DoUndo, with the same lack of an answer: query the board to see what
// changed.
PCBAPI_EXPORT void PcbApi_DoRedo(PcbApiHandle Board);
// Discards both directions for the board, so nothing before this call can be taken back or
// repeated. It needs no matching second call.
PCBAPI_EXPORT void PcbApi_ClearUndoRedo(PcbApiHandle Board);
// Code is 32 bits here, but a robot's callback receives it as 16 bits. A code above 65535 cannot
// reach a robot unchanged: 65537 cut to 16 bits is 1.
PCBAPI_EXPORT void PcbApi_EventRouter_SendMessage(PcbApiHandle Sender, PcbApiHandle Target, std::uint32_t Code,
                                                  PcbApiHandle Primitive);
// Creating a robot and listing it are two steps: PcbApi_AddRobotToRobotsList follows this call.
// The callback type has no context argument, so a client that runs several robots tells them apart
// by separate functions or by the handles passed in. The code behind Callback must stay loaded as
// long as the robot can be called.
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateRobot(const PcbApiShortString* Name, PcbApiRobotCallback Callback,
                                              std::int32_t Priority);
// Ends the robot itself, whereas PcbApi_RemoveRobotFromRobotsList just takes it off the list. Call
// this before unloading the library that contains its callback.
PCBAPI_EXPORT void PcbApi_DeleteRobot(PcbApiHandle Robot);
// The robot has to exist already. Its priority was given at creation, so there is no position
// argument here.
PCBAPI_EXPORT void PcbApi_AddRobotToRobotsList(PcbApiHandle Robot);
// Takes the robot off the list and leaves its handle usable, so it can be listed again later
// without being created anew.
PCBAPI_EXPORT void PcbApi_RemoveRobotFromRobotsList(PcbApiHandle Robot);
// The number is the answer itself. Read it again after anything that may add or remove robots
// instead of keeping it across calls.
PCBAPI_EXPORT std::int32_t PcbApi_GetRobotsCount();
// Index is signed and is checked like other indexes, so an index outside the list is refused and
// not followed. Handles obtained this way may belong to robots of other clients; delete just those
// the client created.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetRobotAt(std::int32_t Index);
// The name is the one given to PcbApi_CreateRobot. It is the way back to a robot whose handle was
// not kept; test the answer for 0 before use.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetRobotObjectHandleByName(const PcbApiShortString* Name);
// Callback points to a function pointer, so the caller passes the address of its own variable, not
// the function. Nothing is returned: set both variables beforehand so that a refused handle can be
// recognised by their being unchanged.
PCBAPI_EXPORT void PcbApi_GetRobotNameAndCallback(PcbApiHandle Robot, PcbApiShortString* Name,
                                                  PcbApiRobotCallback* Callback);
// The callbacks block is 41 times 16, or 656 bytes, and the tests block 11 times 16, or 176 bytes;
// step 3 begins at byte 48. Set the Code of unused entries to nil and leave no random bytes there.
// The handle and the two trailing pointers are unnamed but still have to be passed.
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateEventHandler(PcbApiHandle, const PcbApiEventHandlerCallbacks*,
                                                     const PcbApiEventHandlerTests*, void*, void*);
// Takes just the handler: callbacks and contexts were given at creation, so the contexts must
// still be valid when this runs.
PCBAPI_EXPORT std::uint8_t PcbApi_RunEventHandler(PcbApiHandle);
// Releases the handler and returns nothing. The context objects named in its callbacks are the
// client's and can be freed after this, not before.
PCBAPI_EXPORT void PcbApi_DestroyEventHandler(PcbApiHandle);
// A yes or no byte about a handler, for use from within a run. It is not a status in the sense of
// the records.
PCBAPI_EXPORT std::uint8_t PcbApi_EventHandlerPerformanceIsPoor(PcbApiHandle);

// GroupRecords
PCBAPI_EXPORT std::int32_t PcbApi_QueryComponent(std::uint8_t Mode, PcbApiHandle Component, std::uint16_t* Attributes,
                                                 std::uint16_t* StateWord, std::uint8_t* Layer, std::uint8_t* Moveable,
                                                 PcbApiHandle* NameText, PcbApiHandle* CommentText,
                                                 PcbApiShortString* Pattern, std::uint8_t* NameOn,
                                                 std::uint8_t* CommentOn, std::int32_t* X, std::int32_t* Y,
                                                 std::int32_t* GroupNum, double* Rotation, std::uint8_t* PrimitiveLock);
// Holds the component values that PcbApi_QueryComponent has no variables for, so a complete read
// of a component needs both calls. The two auto-position bytes lie between 32-bit values.
PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentEx(std::uint8_t Mode, PcbApiHandle Component, std::int32_t* Height,
                                                   std::uint8_t* NameAutoPosition, std::uint8_t* CommentAutoPosition,
                                                   std::int32_t* UnionIndex);
// Writing the auto-position bytes through PcbApi_QueryComponentEx stores them and no more; this
// separate call puts them into effect for the name and comment texts. Make it after the writes,
// once the component has its final position and rotation.
PCBAPI_EXPORT std::int32_t PcbApi_QueryComponent_ApplyAutopositionNameComment(PcbApiHandle Component);
// The record of a footprint in a library, with its own list: Height comes before Pattern and there
// is no layer, rotation, or name and comment text. The variables prepared for
// PcbApi_QueryComponent do not fit it.
PCBAPI_EXPORT std::int32_t PcbApi_QueryLibComponent(std::uint8_t Mode, PcbApiHandle LibComponent,
                                                    std::uint16_t* Attributes, std::uint16_t* StateWord,
                                                    std::int32_t* Height, PcbApiShortString* Pattern, std::int32_t* X,
                                                    std::int32_t* Y, std::uint8_t* PrimitiveLock);
// The id is text in a short string, not a number, and has nothing to do with the component's
// handle. Handles differ from one run of the module to the next, so they cannot stand in for it in
// stored data.
PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentUniqueId(std::uint8_t Mode, PcbApiHandle Component,
                                                         PcbApiShortString* UniqueId);
// Seven short strings of the same type follow each other, so the order is all that tells them
// apart, and a read needs 7 times 256, or 1792 bytes of buffers. A write passes the seven
// together. Paths are subject to the 255-character limit of a short string.
PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentSourceLinks(
    std::uint8_t Mode, PcbApiHandle Component, PcbApiShortString* SourceDesignator, PcbApiShortString* SourceUniqueId,
    PcbApiShortString* SourceHierarchicalPath, PcbApiShortString* SourceFootprintLibrary,
    PcbApiShortString* SourceComponentLibrary, PcbApiShortString* SourceLibReference,
    PcbApiShortString* SourceDescription);
// A single byte with a record of its own, so setting the kind does not require passing the other
// component values.
PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentKind(std::uint8_t Mode, PcbApiHandle Component,
                                                     std::uint8_t* ComponentKind);
// A signed 32-bit number, one call for one component. A client that copies a component has to
// carry it over separately from the main record.
PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentChannelOffset(std::uint8_t Mode, PcbApiHandle Component,
                                                              std::int32_t* ChannelOffset);
// ObjectId and Index are passed by address although they look like inputs, so the entry is free to
// change them. Set both before the call, and do not rely on their old values after it.
PCBAPI_EXPORT std::int32_t PcbApi_QueryComponent_GetObjectAt(PcbApiHandle Component, std::uint8_t* ObjectId,
                                                             std::uint16_t* Index, PcbApiHandle* Object);
// Color is a 32-bit value and Visible a byte, and a write passes them with the name. To change
// just the colour, read the record first, or the net would receive whatever Name holds.
PCBAPI_EXPORT std::int32_t PcbApi_QueryNet(std::uint8_t Mode, PcbApiHandle Net, std::uint16_t* StateWord,
                                           PcbApiShortString* Name, std::uint8_t* Visible, std::uint32_t* Color);
// Has no Mode and cannot write: the widths follow from rules and are changed there. Reserved keeps
// its place in the list and needs a variable like the others.
PCBAPI_EXPORT std::int32_t PcbApi_QueryNetRules(PcbApiHandle Net, std::int32_t* Width, std::int32_t* ViaWidth,
                                                std::int32_t* Reserved);
// Kind and SuperClass are neighbouring bytes and can be swapped without notice. The members are
// not part of this record and go through the entries that add, read and clear them.
PCBAPI_EXPORT std::int32_t PcbApi_QueryClass(std::uint8_t Mode, PcbApiHandle Class, std::uint16_t* StateWord,
                                             std::uint8_t* Kind, std::uint8_t* SuperClass, PcbApiShortString* Name);
// Each end is a group of X, Y and layer, so the layer byte stands between the two points. Net is a
// handle here, in contrast to the manual record below.
PCBAPI_EXPORT std::int32_t PcbApi_QueryFromTo(std::uint8_t Mode, PcbApiHandle Connection, std::uint16_t* StateWord,
                                              std::int32_t* X1, std::int32_t* Y1, std::uint8_t* Layer1,
                                              std::int32_t* X2, std::int32_t* Y2, std::uint8_t* Layer2,
                                              PcbApiHandle* Net);
// Both ends and the net are given as text, not as handles, so this record holds no links that
// could turn stale. A client that needs the objects has to look them up by these names.
PCBAPI_EXPORT std::int32_t PcbApi_QueryManualFromTo(std::uint8_t Mode, PcbApiHandle FromTo, std::uint16_t* StateWord,
                                                    PcbApiShortString* From, PcbApiShortString* To,
                                                    PcbApiShortString* Net, std::uint32_t* Color);

// DimensionRecords
PCBAPI_EXPORT std::int32_t PcbApi_QueryDimension(std::uint8_t Mode, PcbApiHandle Dimension, std::uint16_t* Attributes,
                                                 std::uint16_t* StateWord, std::uint8_t* Moveable, std::int32_t* X1,
                                                 std::int32_t* Y1, std::int32_t* X2, std::int32_t* Y2,
                                                 std::uint8_t* Layer, std::int32_t* Height, std::int32_t* LineWidth,
                                                 std::int32_t* TextHeight, std::int32_t* TextWidth, std::int32_t* Font,
                                                 std::uint8_t* Style);
// The variables run in groups for text, value, arrows and extension lines. Value is a double amid
// 32-bit variables, and three short strings sit between the text settings, so widths change often
// along the list. What a kind adds beyond this has its own entry below.
PCBAPI_EXPORT std::int32_t PcbApi_QueryExtDimension(
    std::uint8_t Mode, PcbApiHandle Dimension, std::uint8_t* DimensionKind, std::int32_t* TextX, std::int32_t* TextY,
    std::int32_t* TextLineWidth, std::uint8_t* TextPosition, std::int32_t* TextGap, PcbApiShortString* TextFormat,
    std::uint8_t* TextDimensionUnit, std::int32_t* TextPrecision, PcbApiShortString* TextPrefix,
    PcbApiShortString* TextSuffix, double* Value, std::int32_t* ArrowSize, std::int32_t* ArrowLineWidth,
    std::int32_t* ArrowLength, std::uint8_t* ArrowPosition, std::int32_t* ExtensionOffset,
    std::int32_t* ExtensionLineWidth, std::int32_t* ExtensionPickGap);
// Carries the angle alone; the lines, text and arrows are in the two general dimension records.
// The same signature serves several kinds below, so the kind must be known before choosing the
// call.
PCBAPI_EXPORT std::int32_t PcbApi_QueryLinearDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle);
// This kind adds no variables, so no data moves in either mode and the return value is the whole
// answer.
PCBAPI_EXPORT std::int32_t PcbApi_QueryAngularDimension(std::uint8_t Mode, PcbApiHandle Dimension);
// The same argument list as the linear entry, for another kind of dimension. DimensionKind from
// PcbApi_QueryExtDimension tells which of them applies.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRadialDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle);
// Shape and Dot are bytes and DotSize is 32 bits wide. The size travels even when no dot is drawn,
// so give it a definite value on a write.
PCBAPI_EXPORT std::int32_t PcbApi_QueryLeaderDimension(std::uint8_t Mode, PcbApiHandle Dimension, std::uint8_t* Shape,
                                                       std::uint8_t* Dot, std::int32_t* DotSize);
// One angle, as for the linear kind. The points that the dimension measures are not in this call
// but in its references.
PCBAPI_EXPORT std::int32_t PcbApi_QueryDatumDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle);
// Same form as the datum entry. Further points are added through PcbApi_References_Add and not by
// a longer record here.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBaselineDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle);
// Angle is a double; an integer variable in its place would receive eight bytes where it has four.
PCBAPI_EXPORT std::int32_t PcbApi_QueryCenterDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle);
// Like the angular kind it has nothing of its own to pass, so it can be called without any
// variables.
PCBAPI_EXPORT std::int32_t PcbApi_QueryOriginalDimension(std::uint8_t Mode, PcbApiHandle Dimension);
// A kind apart from the linear and the radial ones, though the three take the same arguments, so
// bind and call it by its own name.
PCBAPI_EXPORT std::int32_t PcbApi_QueryLinearDiameterDimension(std::uint8_t Mode, PcbApiHandle Dimension,
                                                               double* Angle);
// The last of the records that hold just an angle. Because they share one signature, a client can
// keep their pointers in one table indexed by kind.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRadialDiameterDimension(std::uint8_t Mode, PcbApiHandle Dimension,
                                                               double* Angle);
// The number goes into Count and the return value is a status, unlike
// PcbApi_GetState_SubScopesCount, which answers the count directly. Test for 0 first, then use
// Count.
PCBAPI_EXPORT std::int32_t PcbApi_References_Count(PcbApiHandle Dimension, std::int32_t* Count);
// Index chooses an existing reference and does not create one: on a write it replaces the entry in
// place, and new ones come from PcbApi_References_Add. Primitive is a handle variable of 8 bytes,
// followed by three 32-bit values.
PCBAPI_EXPORT std::int32_t PcbApi_References_At(std::uint8_t Mode, PcbApiHandle Dimension, std::int32_t Index,
                                                PcbApiHandle* Primitive, std::int32_t* PointX, std::int32_t* PointY,
                                                std::int32_t* Anchor);
// Takes its values directly instead of through pointers and has no Mode. No entry here removes a
// reference; an unwanted one can be overwritten through PcbApi_References_At.
PCBAPI_EXPORT std::int32_t PcbApi_References_Add(PcbApiHandle Dimension, PcbApiHandle Primitive, std::int32_t PointX,
                                                 std::int32_t PointY, std::int32_t Anchor);
// Same pattern as PcbApi_References_Count, but for a separate list: the number of text positions
// need not equal the number of references.
PCBAPI_EXPORT std::int32_t PcbApi_TextLocations_Count(PcbApiHandle Dimension, std::int32_t* Count);
// Moves one position in the direction of Mode. Read the count again after adding positions, since
// the valid indexes grow with the list.
PCBAPI_EXPORT std::int32_t PcbApi_TextLocations_At(std::uint8_t Mode, PcbApiHandle Dimension, std::int32_t Index,
                                                   std::int32_t* X, std::int32_t* Y);
// X and Y are passed by value and the new position's index is not returned. Call
// PcbApi_TextLocations_Count afterwards if the index is needed.
PCBAPI_EXPORT std::int32_t PcbApi_TextLocations_Add(PcbApiHandle Dimension, std::int32_t X, std::int32_t Y);

// BoardRecords
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoard(std::uint8_t Mode, PcbApiHandle Board, std::uint64_t* ViewWindow,
                                             PcbApiShortString* FileName, std::uint8_t* IsLibrary,
                                             std::int32_t* OriginX, std::int32_t* OriginY, std::int32_t* CursorX,
                                             std::int32_t* CursorY, std::uint8_t* DisplayUnit,
                                             std::uint8_t* CurrentLayer, PcbApiHandle* BoardOutline);
// Position and size, not two corners: the right edge is SheetX plus SheetWidth. With 1000 and 5000
// it lies at 6000, and passing that sum as SheetWidth would make the sheet too wide.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySheet(std::uint8_t Mode, PcbApiHandle Board, std::int32_t* SheetX,
                                             std::int32_t* SheetY, std::int32_t* SheetWidth, std::int32_t* SheetHeight,
                                             std::uint8_t* ShowSheet, std::uint8_t* LockSheet);
// Grid sizes are doubles, but ElectricalGridRange among them is a 32-bit integer followed by a
// byte. Snap and component grids have one value each here; where X and Y differ, use the longer
// record below.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardGrids(std::uint8_t Mode, PcbApiHandle Board, std::uint8_t* DotGrid,
                                                  std::uint8_t* GridFlag1, std::uint8_t* GridFlag2,
                                                  std::uint8_t* GridFlag3, double* BigVisibleGridSize,
                                                  double* VisibleGridSize, double* SnapGridSize,
                                                  std::int32_t* ElectricalGridRange,
                                                  std::uint8_t* ElectricalGridEnabled, double* TrackGridSize,
                                                  double* ViaGridSize, double* ComponentGridSize);
// Not an extension at the end: SnapGridSize becomes an X and Y pair in the middle of the list,
// which shifts everything behind it by one, and the component grid becomes a pair as well.
// Arguments prepared for PcbApi_QueryBoardGrids cannot simply be lengthened.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardGridsEx(
    std::uint8_t Mode, PcbApiHandle Board, std::uint8_t* DotGrid, std::uint8_t* GridFlag1, std::uint8_t* GridFlag2,
    std::uint8_t* GridFlag3, double* BigVisibleGridSize, double* VisibleGridSize, double* SnapGridSizeX,
    double* SnapGridSizeY, std::int32_t* ElectricalGridRange, std::uint8_t* ElectricalGridEnabled,
    double* TrackGridSize, double* ViaGridSize, double* ComponentGridSizeX, double* ComponentGridSizeY);
// Layer is an input by value that selects one layer, so a client loops over the numbers to read
// them all. The board comes before the layer here, the reverse of PcbApi_QueryLayer.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardLayerInfo(std::uint8_t Mode, PcbApiHandle Board, std::uint8_t Layer,
                                                      std::uint8_t* Visible, std::uint8_t* Used, std::uint32_t* Color);
// Read only, and given as two corners, unlike the sheet record with its width and height.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardWindowRectangle(PcbApiHandle Board, std::int32_t* X1, std::int32_t* Y1,
                                                            std::int32_t* X2, std::int32_t* Y2);
// Covers four planes and names their nets as text. For any other plane, use
// PcbApi_QueryInternalPlane, which takes the layer as an argument and has NetName as its last
// variable. A write passes the four names together.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardInternalPlaneNets(std::uint8_t Mode, PcbApiHandle Board,
                                                              PcbApiShortString* Plane1, PcbApiShortString* Plane2,
                                                              PcbApiShortString* Plane3, PcbApiShortString* Plane4);
// The status is the return value and the number goes into Count, which then bounds the Index of
// PcbApi_QueryBoardLayerPairAt.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardLayerPairsCount(PcbApiHandle Board, std::int32_t* Count);
// Index selects the pair and the four bytes describe it. They have one type, so keep low before
// high and guide before drawing; the compiler does not notice an exchange.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardLayerPairAt(std::uint8_t Mode, PcbApiHandle Board, std::int32_t Index,
                                                        std::uint8_t* LowLayer, std::uint8_t* HighLayer,
                                                        std::uint8_t* DrillGuide, std::uint8_t* DrillDrawing);
// Eight untyped and unnamed pointers follow the board, so neither width nor meaning can be checked
// at compile time.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardAdvancedRouterOptions(std::uint8_t Mode, PcbApiHandle Board, void*, void*,
                                                                  void*, void*, void*, void*, void*, void*);
// Two groups of the same four variables, first for the top and then for the bottom: material,
// type, constant and height. The dielectrics that belong to single layers go through
// PcbApi_QueryLayerDielectric.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardExternalDielectrics(std::uint8_t Mode, PcbApiHandle Board,
                                                                PcbApiShortString* TopMaterial, std::uint8_t* TopType,
                                                                double* TopConst, std::int32_t* TopHeight,
                                                                PcbApiShortString* BottomMaterial,
                                                                std::uint8_t* BottomType, double* BottomConst,
                                                                std::int32_t* BottomHeight);
// Takes the board alone and answers a status, not the outline's handle. Read that handle from the
// last variable of PcbApi_QueryBoard afterwards.
PCBAPI_EXPORT std::int32_t PcbApi_CreateBoardOutline(PcbApiHandle Board);
// A separate step from creating the outline. Record writes store values and do nothing else, so
// call this after changing the outline's parts.
PCBAPI_EXPORT std::int32_t PcbApi_UpdateBoardOutline(PcbApiHandle Board);

// OptionRecords
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardAdvancedPlacerOptions(
    std::uint8_t Mode, PcbApiHandle Board, PcbApiShortString* PlaceByPassNet1, PcbApiShortString* PlaceByPassNet2,
    std::uint8_t* PlaceUseRotation, std::uint8_t* PlaceUseLayerSwap, std::uint8_t* PlaceUseAdvancedPlace,
    std::uint8_t* PlaceUseGrouping);
// Adds two clearances that the main placer record lacks. It does not repeat the variables of that
// record, so it is called in addition and not instead.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardAdvancedPlacerOptionsExt(std::uint8_t Mode, PcbApiHandle Board,
                                                                     std::int32_t* PlaceLargeClear,
                                                                     std::int32_t* PlaceSmallClear);
// Three bytes of the same type, which a write passes together; read them first when a single one
// should change.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardDesignRuleCheckerOptions(std::uint8_t Mode, PcbApiHandle Board,
                                                                     std::uint8_t* DoMakeDRCFile,
                                                                     std::uint8_t* DoMakeDRCErrorList,
                                                                     std::uint8_t* DoSubNetDetails);
// The flag and the file name are written in the same call. To switch the option off without losing
// the name, read the record and pass the name back.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardEngineeringChangeOrderOptions(std::uint8_t Mode, PcbApiHandle Board,
                                                                          std::uint8_t* ECOIsActive,
                                                                          PcbApiShortString* ECOFileName);
// The sixteen mechanical layer flags are separate byte variables and not a set, and
// IncludeUnconnectedPads follows Mech16 directly. With one flag too few, that last option would
// take the place of Mech16. For any layer by number, the plot layer entry below needs just one
// variable.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardOutputOptions(
    std::uint8_t Mode, PcbApiHandle Board, std::int32_t* DrillGuideHoleSize, std::int32_t* DrillDrawSymbolSize,
    std::uint8_t* DrillSymbolKind, std::uint8_t* MultiLayerOnPadMaster, std::uint8_t* TopLayerOnPadMaster,
    std::uint8_t* BottomLayerOnPadMaster, std::uint8_t* IncludeViasInSolderMask, std::uint8_t* Mech1,
    std::uint8_t* Mech2, std::uint8_t* Mech3, std::uint8_t* Mech4, std::uint8_t* Mech5, std::uint8_t* Mech6,
    std::uint8_t* Mech7, std::uint8_t* Mech8, std::uint8_t* Mech9, std::uint8_t* Mech10, std::uint8_t* Mech11,
    std::uint8_t* Mech12, std::uint8_t* Mech13, std::uint8_t* Mech14, std::uint8_t* Mech15, std::uint8_t* Mech16,
    std::uint8_t* IncludeUnconnectedPads);
// Unused still occupies a position between EmbedApertures and Panelize; dropping it from a
// client's declaration would shift the remaining arguments by one. MinusTol and PlusTol are
// separate values, plus first.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardGerberOptions(
    std::uint8_t Mode, PcbApiHandle Board, std::uint8_t* SortOutput, std::uint8_t* UseSoftwareArcs,
    std::uint8_t* CenterPhotoPlots, std::uint8_t* EmbedApertures, void* Unused, std::uint8_t* Panelize,
    std::uint8_t* G54, std::int32_t* PlusTol, std::int32_t* MinusTol, std::int32_t* FilmSizeX, std::int32_t* FilmSizeY,
    std::int32_t* BorderSize, PcbApiShortString* AptTable, std::int32_t* MaxAperSize, std::uint8_t* ReliefShapesAllowed,
    std::uint8_t* PadsFlashOnly, std::int32_t* GerberUnits, std::int32_t* GerberDecs);
// Printer settings come first and plotter settings after them, with similar names in both halves:
// UseSoftwareArcs and PlotterUseSoftwareArcs are different options. Doubles, bytes and 32-bit
// values alternate, so a client's declaration has to follow the list exactly.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardPrinterOptions(
    std::uint8_t Mode, PcbApiHandle Board, PcbApiShortString* Device, PcbApiShortString* Driver,
    PcbApiShortString* Output, std::uint8_t* ShowHoles, std::uint8_t* ScaleToFitPage, std::uint8_t* UsePrinterFonts,
    std::uint8_t* UseSoftwareArcs, std::uint8_t* BatchType, std::uint8_t* CompositeType, std::int32_t* cBorderSize,
    double* Scale, double* XCorrect, double* YCorrect, std::uint8_t* PlotMode, std::uint8_t* PlotPadNets,
    std::uint8_t* PlotPadNumbers, double* PlotterScale, double* PlotterXCorrect, double* PlotterYCorrect,
    std::int32_t* PlotterXOffset, std::int32_t* PlotterYOffset, std::uint8_t* PlotterShowHoles,
    std::uint8_t* PlotterUseSoftwareArcs, std::uint8_t* PlotterWaitBetweenSheets, std::uint8_t* PlotterOutputPort,
    std::uint8_t* PlotterLanguage);
// After the two named bytes the pointers are unnamed and refer to 32-bit variables. Since they
// share one type, a swap among them is invisible to the compiler.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardInteractiveRoutingOptions(
    std::uint8_t Mode, PcbApiHandle Board, std::uint8_t* PlaceTrackMode, std::uint8_t* OldTrackDrawLayer, std::int32_t*,
    std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
    std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
    std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
    std::int32_t*);
// The unnamed pointers mix bytes, doubles and 32-bit values in no regular pattern, so take the
// type of each position from this prototype. A one-byte variable in a double's place would have
// seven further bytes overwritten on a read.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardSpecctraRouterOptions(
    std::uint8_t Mode, PcbApiHandle Board, std::uint8_t*, std::uint8_t*, std::uint8_t*, double*, double*, std::uint8_t*,
    std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::int32_t*, std::int32_t*, std::int32_t*,
    std::int32_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*,
    std::uint8_t*, double*, double*, double*, double*, double*, double*, double*, std::uint8_t*, std::uint8_t*,
    std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*,
    std::uint8_t*, std::int32_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*,
    std::uint8_t*, std::uint8_t*, std::int32_t*, std::uint8_t*);
// One layer for each call, chosen by value. This reaches layers that have no variable of their own
// in PcbApi_QueryBoardOutputOptions.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardOutputOptionsPlotLayers(std::uint8_t Mode, PcbApiHandle Board,
                                                                    std::uint8_t Layer, std::uint8_t* Plot);
// Same arguments as the plot layer entry for a separate flag, so a layer that is both plotted and
// flipped takes two calls.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardOutputOptionsFlipLayers(std::uint8_t Mode, PcbApiHandle Board,
                                                                    std::uint8_t Layer, std::uint8_t* Flip);
// Pen selects the entry and is a 32-bit number, not a byte as the layers are. Speed and Thickness
// are written together.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardPrinterOptionsPlotterPen(std::uint8_t Mode, PcbApiHandle Board,
                                                                     std::int32_t Pen, std::int32_t* Speed,
                                                                     std::int32_t* Thickness);
// Plot is a byte between 32-bit variables, so the widths go 4, 4, 1, 4. Layer is an input by value
// that picks the entry to read or write.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardPrinterOptionsCompositeLayer(std::uint8_t Mode, PcbApiHandle Board,
                                                                         std::uint8_t Layer, std::int32_t* PM,
                                                                         std::int32_t* PC, std::uint8_t* Plot,
                                                                         std::int32_t* PP);

// SystemRecords
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptions(
    std::uint8_t Mode, std::uint8_t* SingleLayerMode, std::uint8_t* DrawModes, std::int32_t* DraftTrackThreshold,
    std::uint8_t* CleanRedraw, std::uint8_t* ShowInvisibleObjects, std::uint8_t* DisplaySpecialStrings,
    std::uint8_t* RedrawLayerOnToggle, std::uint8_t* UseCurrentForMultiLayer, std::uint8_t* UseNetColorForHighlight,
    std::uint8_t* HighlightFull, std::uint8_t* UseTransparent, std::uint8_t* UseDithered, std::uint8_t* ShowPadNets,
    std::uint8_t* ShowPadNumbers, std::uint8_t* BoardCursorType, std::int32_t* TextToRectSize, std::uint8_t* AutoPan);
// No board is passed here, nor in the other system option records: the values are not those of one
// document. RepeatX and RepeatY are doubles whose units are given by two separate bytes, so write
// a distance and its unit together. RepeatInc is text, not a number.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsPlaceArray(std::uint8_t Mode, std::uint8_t* RepeatRotateItem,
                                                               std::uint8_t* RepeatCircular, double* RepeatDegrees,
                                                               double* RepeatX, double* RepeatY,
                                                               std::uint8_t* RepeatXUnit, std::uint8_t* RepeatYUnit,
                                                               std::int32_t* RepeatCountDefault,
                                                               PcbApiShortString* RepeatInc);
// Four bytes, one for each port, written in one call, so a client that configures a single port
// reads the other three first.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsPorts(std::uint8_t Mode, std::uint8_t* Com1, std::uint8_t* Com2,
                                                          std::uint8_t* Com3, std::uint8_t* Com4);
// Unused holds a place between LoopRemoval and QuestionDelete and must stay in a client's
// declaration. Most variables are bytes, but RotationStep is a double and the steps and stack size
// are 32 bits. LoopRemoval is the option that RemoveLoop depends on, so switching it off here
// makes that entry do nothing.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsMiscellaneous(
    std::uint8_t Mode, std::uint8_t* GlobalEditIncludeArcsWithTracks, std::uint8_t* ValidateOnLoad,
    std::uint8_t* SaveDefs, std::uint8_t* DoOnlineDRC, std::uint8_t* LoopRemoval, void* Unused,
    std::uint8_t* QuestionDelete, std::uint8_t* QuestionGlobalChange, std::uint8_t* QuestionDrag,
    std::uint8_t* NearestComponent, std::uint8_t* RemoveDuplicatesOnOutput, std::uint8_t* DuplicateDesignatorsAllowed,
    std::uint8_t* AutoVia, std::uint8_t* SnapToCentre, std::uint8_t* ClickClearsSelection,
    std::uint8_t* DefaultPrimsPermanent, std::uint8_t* CheckPatterns, std::uint8_t* CheckComments,
    std::uint8_t* DeleteUnconnectedComps, std::uint8_t* DeleteUnconnectedPrims, std::uint8_t* NetlistReportFile,
    std::uint8_t* NetlistReportDialog, std::uint8_t* DragMode, double* RotationStep, std::uint8_t* OnlySelectVisible,
    std::uint8_t* AutoPanMode, std::int32_t* AutoPanSmallStep, std::int32_t* AutoPanLargeStep,
    std::uint8_t* InteractiveRouteMode, std::int32_t* UndoRedoStackSize, std::int32_t* PlaceShoveDepth);
// Holds further options and repeats none from the longer record, so both calls are needed for a
// complete picture. AutoPanSpeed is meaningful together with the unit byte behind it.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsMiscellaneousEx(std::uint8_t Mode, std::int32_t* AutoPanSpeed,
                                                                    std::uint8_t* AutoPanUnit,
                                                                    std::uint8_t* ShowTestPoints,
                                                                    std::uint8_t* ShowViaNets,
                                                                    std::uint8_t* ShowStatusInfo);
// The threshold is 32 bits and the two options after it are bytes. A write passes the three, so
// read them before changing one.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsPolygon(std::uint8_t Mode, std::int32_t* PolygonThreshold,
                                                            std::uint8_t* PolygonRepour,
                                                            std::uint8_t* PlowThroughPolygons);
// One byte for the whole module. Code that clears it for an operation should read the old value
// first and restore that, not assume it was set.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsProtection(std::uint8_t Mode,
                                                               std::uint8_t* ProtectLockedPrimitives);
// Position is the input and Layer the variable, so this answers which layer is drawn at a place,
// not at which place a layer is drawn; the second question takes a loop over the positions.
// Exchanging two layers takes two writes.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemOptionsLayerDrawingOrder(std::uint8_t Mode, std::int32_t Position,
                                                                      std::uint8_t* Layer);
// The count itself is the return value, not a status. Together with
// PcbApi_GetState_ComponentTypeMappingAt it lets a client save the list before clearing it.
PCBAPI_EXPORT std::int32_t PcbApi_GetState_ComponentTypeMappingsCount();
// Clears the whole list; no entry here removes a single mapping. To drop one, read the list, clear
// it, and add back the rest.
PCBAPI_EXPORT void PcbApi_SetState_DeleteAllComponentTypeMappings();
// Adds one mapping and returns nothing, so compare the count before and after if success matters.
// Type is passed by value here but by address in the read entry.
PCBAPI_EXPORT void PcbApi_SetState_AddComponentTypeMapping(const PcbApiShortString* Prefix, std::uint8_t Type);
// There is no status, and a refused index leaves the variables as they were. Keep Index within the
// count, or a loop would see the previous mapping a second time.
PCBAPI_EXPORT void PcbApi_GetState_ComponentTypeMappingAt(std::int32_t Index, PcbApiShortString* Prefix,
                                                          std::uint8_t* Type);
// The handle goes into Dimension, and the return value is a status. The object belongs to the
// system and not to the client, so it is not to be destroyed after use.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemGetGlobalDimension(std::uint8_t Kind, PcbApiHandle* Dimension);
// The counterpart for other objects, chosen by object id instead of dimension kind. Changes
// written through this handle affect a shared object and not a private copy.
PCBAPI_EXPORT std::int32_t PcbApi_QuerySystemGetGlobalPrimitive(std::uint8_t ObjectId, PcbApiHandle* Object);
// Layer comes before Board here, unlike in PcbApi_QueryBoardLayerInfo. C++ converts between the
// two types silently: a handle of slot 5 and generation 1 is 4294967301, and cut to a byte it
// becomes layer 5, while the real layer number would be taken for a handle.
PCBAPI_EXPORT std::int32_t PcbApi_QueryLayer(std::uint8_t Mode, std::uint8_t Layer, PcbApiHandle Board,
                                             PcbApiShortString* Name, std::int32_t* CopThick, std::uint8_t* Used,
                                             std::uint8_t* Visible, std::uint8_t* Prev, std::uint8_t* Next,
                                             std::uint8_t* MechEnabled);
// Matches PcbApi_QueryLayer up to Next, but the last variable is a 256-byte short string where
// that entry has the single byte MechEnabled. Calling this one with the other's variables would
// write a name over whatever lies behind that byte.
PCBAPI_EXPORT std::int32_t PcbApi_QueryInternalPlane(std::uint8_t Mode, std::uint8_t Layer, PcbApiHandle Board,
                                                     PcbApiShortString* Name, std::int32_t* CopThick,
                                                     std::uint8_t* Used, std::uint8_t* Visible, std::uint8_t* Prev,
                                                     std::uint8_t* Next, PcbApiShortString* NetName);
// DielConst is a double between a byte and a 32-bit height. Prepared this way it covers one layer;
// the outer dielectrics of the board have their own record in
// PcbApi_QueryBoardExternalDielectrics.
PCBAPI_EXPORT std::int32_t PcbApi_QueryLayerDielectric(std::uint8_t Mode, std::uint8_t Layer, PcbApiHandle Board,
                                                       PcbApiShortString* DielMaterial, std::uint8_t* DielType,
                                                       double* DielConst, std::int32_t* DielHeight);
// Layer is the one to insert and Reference the one it is placed by; both are bytes and easily
// swapped. Read Prev and Next through PcbApi_QueryLayer afterwards to see the resulting order.
PCBAPI_EXPORT std::int32_t PcbApi_InsertLayerInStack(PcbApiHandle Board, std::uint8_t Layer, std::uint8_t Reference);
// Names just the layer, since its place follows from the stack itself. The neighbours' Prev and
// Next change with it, so values read earlier should be read again.
PCBAPI_EXPORT std::int32_t PcbApi_RemoveLayerFromStack(PcbApiHandle Board, std::uint8_t Layer);

// LibraryEntries
PCBAPI_EXPORT void PcbApi_CreatePainter(trazelle::IExternalForm** Painter);
// Takes the pointer that PcbApi_CreatePainter stored, not the address of the variable. Both names
// are zero-terminated strings and not short strings, pattern first and file second; a short string
// passed by cast would start with its length byte.
PCBAPI_EXPORT void PcbApi_Export_ToPainter(trazelle::IExternalForm* Painter, const char* PatternName,
                                           const char* FileName);
// FileName is zero-terminated, so the 255-character limit of the board look-ups does not apply to
// its type. The reader is owned by the handle table until PcbApi_DestroyLibReader; test the handle
// for 0 before asking for the count.
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateLibReader(const char* FileName);
// Answers the count directly, which bounds the Index of PcbApi_GetLibReaderPattern.
PCBAPI_EXPORT std::int32_t PcbApi_GetLibReaderCount(PcbApiHandle Reader);
// NameSize is the capacity of the buffer in bytes, including the terminating zero: 32 leaves room
// for 31 characters. Nothing is returned, so put an empty string into the buffer first in order to
// recognise a refused index.
PCBAPI_EXPORT void PcbApi_GetLibReaderPattern(PcbApiHandle Reader, std::int32_t Index, char* Name,
                                              std::uint32_t NameSize);
// Ends the reader and makes its handle stale. Names already copied into the client's buffers are
// not affected.
PCBAPI_EXPORT void PcbApi_DestroyLibReader(PcbApiHandle Reader);
// Opens a progress display that the update calls move on and PcbApi_Percent_Finish closes. There
// is no handle, so the calls do not say which display they mean, and two of them should not be
// interleaved.
PCBAPI_EXPORT void PcbApi_Percent_Init(const PcbApiShortString* Caption, std::int32_t Total);
// Takes no argument, so the caller has no influence on the amount; use the entry below to pass a
// number.
PCBAPI_EXPORT void PcbApi_Percent_Update();
// The number is signed 32 bits like the Total given to PcbApi_Percent_Init, so both can be counted
// in the same units.
PCBAPI_EXPORT void PcbApi_Percent_UpdateByNumber(std::int32_t N);
// Closes the display opened by PcbApi_Percent_Init. Call it on error and cancel paths as well as
// after the last update.
PCBAPI_EXPORT void PcbApi_Percent_Finish();
// Color is passed by address and not const, so it can carry a colour in both directions: set it
// before the call. The byte that is returned tells the outcome, so look at it before using the
// variable.
PCBAPI_EXPORT std::uint8_t PcbApi_RunColorDialog(std::uint32_t* Color);
// The answer is a raw pointer and not a number of the handle table, so it cannot be given to an
// entry that takes a handle, and the stale-handle check does not protect it. Do not free it.
PCBAPI_EXPORT void* PcbApi_GetPalette();

// SlamJamEntries: the interactive router's collision search (Obstacles: Count handles).
PCBAPI_EXPORT std::int32_t FindTheFirstPointOfCollision(PcbApiHandle Primitive, const PcbApiHandle* Obstacles,
                                                        std::int32_t ObstacleCount, std::int32_t RefX,
                                                        std::int32_t RefY, std::int32_t* X, std::int32_t* Y,
                                                        double* Angle1, double* Angle2);
// Has exactly the signature of FindTheFirstPointOfCollision, so the name alone selects the search.
// ObstacleCount counts handles and not bytes: three obstacles are an array of 24 bytes and a count
// of 3. The entry cannot measure the array, so the count must not exceed it.
PCBAPI_EXPORT std::int32_t FindTheFirstPointOfIntersection(PcbApiHandle Primitive, const PcbApiHandle* Obstacles,
                                                           std::int32_t ObstacleCount, std::int32_t RefX,
                                                           std::int32_t RefY, std::int32_t* X, std::int32_t* Y,
                                                           double* Angle1, double* Angle2);
// The start point is given by value and X and Y by address. It returns nothing and, like its
// neighbours here, has no PcbApi_ prefix, so a client that builds symbol names from that prefix
// has to treat these entries apart.
PCBAPI_EXPORT void GridSlamJamPoint(PcbApiHandle Board, std::int32_t StartX, std::int32_t StartY, std::int32_t* X,
                                    std::int32_t* Y);
// RouteEntries: removes the copper that the route (Count handles of its primitives) made
// redundant between its start and end in the net; nothing when a handle is refused or names an
// object of another board, or with the system option "LoopRemoval" off.
PCBAPI_EXPORT void RemoveLoop(std::int32_t StartX, std::int32_t StartY, std::int32_t EndX, std::int32_t EndY,
                              PcbApiHandle Net, PcbApiHandle Board, const PcbApiHandle* Primitives, std::int32_t Count);

// Every entry name, for binding by name.
// clang-format off
#define PCBAPI_ENTRIES(X) \
    X(PcbApi_QueryComponent) \
    X(PcbApi_QueryComponentEx) \
    X(PcbApi_QueryComponent_ApplyAutopositionNameComment) \
    X(PcbApi_QueryLibComponent) \
    X(PcbApi_QueryComponentUniqueId) \
    X(PcbApi_QueryComponentSourceLinks) \
    X(PcbApi_QueryComponentKind) \
    X(PcbApi_QueryComponentChannelOffset) \
    X(PcbApi_QueryComponent_GetObjectAt) \
    X(PcbApi_QueryNet) \
    X(PcbApi_QueryNetRules) \
    X(PcbApi_QueryClass) \
    X(PcbApi_QueryFromTo) \
    X(PcbApi_QueryManualFromTo) \
    X(PcbApi_QueryDimension) \
    X(PcbApi_QueryExtDimension) \
    X(PcbApi_QueryLinearDimension) \
    X(PcbApi_QueryAngularDimension) \
    X(PcbApi_QueryRadialDimension) \
    X(PcbApi_QueryLeaderDimension) \
    X(PcbApi_QueryDatumDimension) \
    X(PcbApi_QueryBaselineDimension) \
    X(PcbApi_QueryCenterDimension) \
    X(PcbApi_QueryOriginalDimension) \
    X(PcbApi_QueryLinearDiameterDimension) \
    X(PcbApi_QueryRadialDiameterDimension) \
    X(PcbApi_References_Count) \
    X(PcbApi_References_At) \
    X(PcbApi_References_Add) \
    X(PcbApi_TextLocations_Count) \
    X(PcbApi_TextLocations_At) \
    X(PcbApi_TextLocations_Add) \
    X(PcbApi_QueryBoard) \
    X(PcbApi_QuerySheet) \
    X(PcbApi_QueryBoardGrids) \
    X(PcbApi_QueryBoardGridsEx) \
    X(PcbApi_QueryBoardLayerInfo) \
    X(PcbApi_QueryBoardWindowRectangle) \
    X(PcbApi_QueryBoardInternalPlaneNets) \
    X(PcbApi_QueryBoardLayerPairsCount) \
    X(PcbApi_QueryBoardLayerPairAt) \
    X(PcbApi_QueryBoardAdvancedRouterOptions) \
    X(PcbApi_QueryBoardExternalDielectrics) \
    X(PcbApi_CreateBoardOutline) \
    X(PcbApi_UpdateBoardOutline) \
    X(PcbApi_QueryBoardAdvancedPlacerOptions) \
    X(PcbApi_QueryBoardAdvancedPlacerOptionsExt) \
    X(PcbApi_QueryBoardDesignRuleCheckerOptions) \
    X(PcbApi_QueryBoardEngineeringChangeOrderOptions) \
    X(PcbApi_QueryBoardOutputOptions) \
    X(PcbApi_QueryBoardGerberOptions) \
    X(PcbApi_QueryBoardPrinterOptions) \
    X(PcbApi_QueryBoardInteractiveRoutingOptions) \
    X(PcbApi_QueryBoardSpecctraRouterOptions) \
    X(PcbApi_QueryBoardOutputOptionsPlotLayers) \
    X(PcbApi_QueryBoardOutputOptionsFlipLayers) \
    X(PcbApi_QueryBoardPrinterOptionsPlotterPen) \
    X(PcbApi_QueryBoardPrinterOptionsCompositeLayer) \
    X(PcbApi_GetCurrentBoardHandle) \
    X(PcbApi_GetBoardHandleFromFileName) \
    X(PcbApi_GetBoardHandleFromFullFileName) \
    X(PcbApi_SetCurrentBoardHandle) \
    X(PcbApi_GetCurrentComponent) \
    X(PcbApi_GetCurrentEditorWindow) \
    X(PcbApi_GetObjectIdFromObjectHandle) \
    X(PcbApi_SendCommand) \
    X(PcbApi_GetState_ProcessDepth) \
    X(PcbApi_SetState_ProcessDepth) \
    X(PcbApi_CreateIterator) \
    X(PcbApi_GetFirstObject) \
    X(PcbApi_GetNextObject) \
    X(PcbApi_DestroyIterator) \
    X(PcbApi_CreateSpatialIterator) \
    X(PcbApi_GetFirstSpatialObject) \
    X(PcbApi_GetNextSpatialObject) \
    X(PcbApi_DestroySpatialIterator) \
    X(PcbApi_ChooseLocation) \
    X(PcbApi_ChooseRectangleByCorners) \
    X(PcbApi_GetObjectAtCursor) \
    X(PcbApi_GetObjectAtXYAskUserIfAmbiguous) \
    X(PcbApi_QueryCursorLocation) \
    X(PcbApi_QueryFocusedPrimitive) \
    X(PcbApi_QueryPrimitive) \
    X(PcbApi_GetObjectBitField2) \
    X(PcbApi_GetObjectBitField3) \
    X(PcbApi_QueryTrack) \
    X(PcbApi_QueryArc) \
    X(PcbApi_QueryVia) \
    X(PcbApi_QueryFill) \
    X(PcbApi_QueryText) \
    X(PcbApi_QueryPad) \
    X(PcbApi_QueryPadConnectToLayer) \
    X(PcbApi_QueryPadCache) \
    X(PcbApi_QueryPadOrViaShapeOnLayer) \
    X(PcbApi_QueryPadOrViaSizeOnLayer) \
    X(PcbApi_SetPadShapeOnLayer) \
    X(PcbApi_SetPadSizeOnLayer) \
    X(PcbApi_QueryPadStackMode) \
    X(PcbApi_QueryPad_PwrGnd) \
    X(PcbApi_QueryPolygon) \
    X(PcbApi_QueryCoordinate) \
    X(PcbApi_QueryEmbedded) \
    X(PcbApi_QueryViolation) \
    X(PcbApi_QueryObjectSetState_Default) \
    X(PcbApi_QueryObjectImport_FromUser) \
    X(PcbApi_QueryObjectGraphicallyInvalidate) \
    X(PcbApi_QueryObjectBoundingRectangle) \
    X(PcbApi_QueryObjectParameters) \
    X(PcbApi_QueryRuleExt) \
    X(PcbApi_QueryRuleEx) \
    X(PcbApi_QueryRuleExtEx) \
    X(PcbApi_QueryRule) \
    X(PcbApi_QueryRuleScopeDescriptions) \
    X(PcbApi_Scope1_Includes) \
    X(PcbApi_Scope2_Includes) \
    X(PcbApi_SetState_DeleteAllSubScopes) \
    X(PcbApi_SetState_AddSubscope) \
    X(PcbApi_GetState_SubScopesCount) \
    X(PcbApi_GetState_SubscopeAt) \
    X(PcbApi_QueryRuleClearanceConstraint) \
    X(PcbApi_QueryRuleParallelSegmentConstraint) \
    X(PcbApi_QueryRuleMaxMinWidthConstraint) \
    X(PcbApi_QueryRuleMaxMinWidthConstraintExt) \
    X(PcbApi_QueryRuleMaxMinLengthConstraint) \
    X(PcbApi_QueryRuleMatchedNetLengthsConstraint) \
    X(PcbApi_QueryRuleDaisyChainStubLengthConstraint) \
    X(PcbApi_QueryRulePowerPlaneConnectStyleRule) \
    X(PcbApi_QueryRuleRoutingTopologyRule) \
    X(PcbApi_QueryRuleRoutingPriorityRule) \
    X(PcbApi_QueryRuleRoutingLayersRule) \
    X(PcbApi_QueryRuleRoutingCornerStyleRule) \
    X(PcbApi_QueryRuleRoutingViaStyleRule) \
    X(PcbApi_QueryRuleRoutingViaStyleRuleExt) \
    X(PcbApi_QueryRulePowerPlaneExpansionRule) \
    X(PcbApi_QueryRuleSolderMaskExpansionRule) \
    X(PcbApi_QueryRulePasteMaskExpansionRule) \
    X(PcbApi_QueryRuleShortCircuitConstraint) \
    X(PcbApi_QueryRuleBrokenNetRule) \
    X(PcbApi_QueryRuleViasUnderSMDConstraint) \
    X(PcbApi_QueryRuleMaximumViaCountRule) \
    X(PcbApi_QueryRuleMinimumAnnularRingRule) \
    X(PcbApi_QueryRuleAcuteAngleRule) \
    X(PcbApi_QueryRuleConfinementConstraint) \
    X(PcbApi_QueryRuleSMDToCorner) \
    X(PcbApi_QueryRuleComponentClearanceConstraint) \
    X(PcbApi_QueryRuleComponentRotationsRule) \
    X(PcbApi_QueryRulePermittedLayersRule) \
    X(PcbApi_QueryRuleSignalStimulus) \
    X(PcbApi_QueryRuleMaxOvershootFall) \
    X(PcbApi_QueryRuleMaxOvershootRise) \
    X(PcbApi_QueryRuleMaxUndershootFall) \
    X(PcbApi_QueryRuleMaxUndershootRise) \
    X(PcbApi_QueryRuleMaxMinImpedance) \
    X(PcbApi_QueryRuleMinSignalTopValue) \
    X(PcbApi_QueryRuleMaxSignalBaseValue) \
    X(PcbApi_QueryRuleFlightTime_RisingEdge) \
    X(PcbApi_QueryRuleFlightTime_FallingEdge) \
    X(PcbApi_QueryRuleMaxSlope_RisingEdge) \
    X(PcbApi_QueryRuleMaxSlope_FallingEdge) \
    X(PcbApi_QueryRuleSupplyNets) \
    X(PcbApi_QueryRuleTestpointStyle) \
    X(PcbApi_QueryRuleTestpointUsage) \
    X(PcbApi_CreateRuleObject) \
    X(PcbApi_FindDominantRuleForObject) \
    X(PcbApi_FindDominantRuleForObjectPair) \
    X(PCBAPI_GetUnaryRuleForPrimitive) \
    X(PCBAPI_GetBinaryRuleForPrimitive) \
    X(PCBAPI_CheckPrimitivesOverlapWithClearance) \
    X(PcbApi_CreateObject) \
    X(PcbApi_CreateDimensionObject) \
    X(PcbApi_DestroyObject) \
    X(PcbApi_CreateClassObject) \
    X(PcbApi_CreateClassObjectEx) \
    X(PcbApi_AddObjectToContainer) \
    X(PcbApi_DeleteObjectFromContainer) \
    X(PcbApi_SetOwnerBoard) \
    X(PcbApi_PushStateOfObject) \
    X(PcbApi_PopStateOfObject) \
    X(PcbApi_LoadComponentFromLibrary) \
    X(PcbApi_AddMemberToClass) \
    X(PcbApi_GetMemberFromClassAt) \
    X(PcbApi_RemoveAllMembersFromClass) \
    X(PcbApi_ShowObject) \
    X(PcbApi_HideObject) \
    X(PcbApi_InvertObject) \
    X(PcbApi_ScreenDisplay) \
    X(PcbApi_AnalyzeNet) \
    X(PcbApi_RunNetAnalyser) \
    X(PcbApi_TestTrack) \
    X(PcbApi_TestArc) \
    X(PcbApi_TestFill) \
    X(PcbApi_TestPad) \
    X(PcbApi_TestVia) \
    X(PcbApi_TestText) \
    X(PcbApi_ConvertTextToStrokeArray) \
    X(PcbApi_NewUndo) \
    X(PcbApi_EndUndo) \
    X(PcbApi_DoUndo) \
    X(PcbApi_DoRedo) \
    X(PcbApi_ClearUndoRedo) \
    X(PcbApi_EventRouter_SendMessage) \
    X(PcbApi_CreateRobot) \
    X(PcbApi_DeleteRobot) \
    X(PcbApi_AddRobotToRobotsList) \
    X(PcbApi_RemoveRobotFromRobotsList) \
    X(PcbApi_GetRobotsCount) \
    X(PcbApi_GetRobotAt) \
    X(PcbApi_GetRobotObjectHandleByName) \
    X(PcbApi_GetRobotNameAndCallback) \
    X(PcbApi_CreateEventHandler) \
    X(PcbApi_RunEventHandler) \
    X(PcbApi_DestroyEventHandler) \
    X(PcbApi_EventHandlerPerformanceIsPoor) \
    X(PcbApi_QuerySystemOptions) \
    X(PcbApi_QuerySystemOptionsPlaceArray) \
    X(PcbApi_QuerySystemOptionsPorts) \
    X(PcbApi_QuerySystemOptionsMiscellaneous) \
    X(PcbApi_QuerySystemOptionsMiscellaneousEx) \
    X(PcbApi_QuerySystemOptionsPolygon) \
    X(PcbApi_QuerySystemOptionsProtection) \
    X(PcbApi_QuerySystemOptionsLayerDrawingOrder) \
    X(PcbApi_GetState_ComponentTypeMappingsCount) \
    X(PcbApi_SetState_DeleteAllComponentTypeMappings) \
    X(PcbApi_SetState_AddComponentTypeMapping) \
    X(PcbApi_GetState_ComponentTypeMappingAt) \
    X(PcbApi_QuerySystemGetGlobalDimension) \
    X(PcbApi_QuerySystemGetGlobalPrimitive) \
    X(PcbApi_QueryLayer) \
    X(PcbApi_QueryInternalPlane) \
    X(PcbApi_QueryLayerDielectric) \
    X(PcbApi_InsertLayerInStack) \
    X(PcbApi_RemoveLayerFromStack) \
    X(PcbApi_CreatePainter) \
    X(PcbApi_Export_ToPainter) \
    X(PcbApi_CreateLibReader) \
    X(PcbApi_GetLibReaderCount) \
    X(PcbApi_GetLibReaderPattern) \
    X(PcbApi_DestroyLibReader) \
    X(PcbApi_Percent_Init) \
    X(PcbApi_Percent_Update) \
    X(PcbApi_Percent_UpdateByNumber) \
    X(PcbApi_Percent_Finish) \
    X(PcbApi_RunColorDialog) \
    X(PcbApi_GetPalette) \
    X(FindTheFirstPointOfCollision) \
    X(FindTheFirstPointOfIntersection) \
    X(GridSlamJamPoint) \
    X(RemoveLoop)
// clang-format on
