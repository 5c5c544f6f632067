// The dialog library's binding of the editor module's exported functions.
//
// The library never touches the editor's objects: everything it reads or writes goes through
// the PcbApi_* and PCBAPI_* entries of libtrazelle.so. The module loads this library from its
// own folder, so when the library starts the module is already mapped in the process; the
// binding finds it there by its file name (beside this library) without loading it and without
// keeping a reference on it, and looks the 238 names up one by one, in the order below. A name
// the module does not export leaves its slot empty; so does a process without the module.
//
// Every entry the library calls has one wrapper in namespace dorvatz::editor, named like its
// entry and taking the entry's own arguments (the prototypes of server/api/PcbApiEntries.h). A
// wrapper of a bound slot passes its arguments on unchanged and answers the entry's result; a
// wrapper of an empty slot answers its default without touching its arguments: 1 for
// PcbApi_QueryBoardLayerPairsCount, PcbApi_QueryManualFromTo, PcbApi_GetMemberFromClassAt,
// PcbApi_RemoveAllMembersFromClass and PcbApi_AddMemberToClass, nothing for the procedures, 0
// (or a nil handle) for every other one.
#pragma once

#include "server/api/PcbApiEntries.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// The bound names, in binding order, grouped by family: board handles, views and user
// interaction; creation, destruction and containers; object queries; pads; classes;
// dimensions; components; board and layer stack; system options; rules and scopes; iterators;
// tests; robots and events. Names are looked up exactly as written, case included.
// clang-format off
#define DORVATZ_EDITOR_ENTRIES(X)                        \
    X(PcbApi_QueryFocusedPrimitive)                      \
    X(PcbApi_GetCurrentComponent)                        \
    X(PcbApi_GetCurrentBoardHandle)                      \
    X(PcbApi_SendCommand)                                \
    X(PcbApi_GetCurrentEditorWindow)                     \
    X(PcbApi_Percent_Init)                               \
    X(PcbApi_Percent_Update)                             \
    X(PcbApi_Percent_UpdateByNumber)                     \
    X(PcbApi_Percent_Finish)                             \
    X(PcbApi_ClearUndoRedo)                              \
    X(PcbApi_SetCurrentBoardHandle)                      \
    X(PcbApi_GetBoardHandleFromFileName)                 \
    X(PcbApi_GetBoardHandleFromFullFileName)             \
    X(PcbApi_GetObjectAtCursor)                          \
    X(PcbApi_GetObjectAtXYAskUserIfAmbiguous)            \
    X(PcbApi_ExecuteMacroExt)                            \
    X(PcbApi_ExecuteMacro)                               \
    X(PcbApi_RunNetAnalyser)                             \
    X(PcbApi_LoadComponentFromLibrary)                   \
    X(PcbApi_ChooseRectangleByCorners)                   \
    X(PcbApi_ChooseLocation)                             \
    X(PcbApi_QueryCursorLocation)                        \
    X(PcbApi_AnalyzeNet)                                 \
    X(PcbApi_ShowObject)                                 \
    X(PcbApi_HideObject)                                 \
    X(PcbApi_InvertObject)                               \
    X(PcbApi_ScreenDisplay)                              \
    X(PcbApi_GetState_ProcessDepth)                      \
    X(PcbApi_SetState_ProcessDepth)                      \
    X(PcbApi_GetObjectIdFromObjectHandle)                \
    X(PcbApi_GetPalette)                                 \
    X(PcbApi_GetObjectBitField2)                         \
    X(PcbApi_GetObjectBitField3)                         \
    X(PcbApi_ChangePanelHandle)                          \
    X(PcbApi_ResetPanel)                                 \
    X(PcbApi_Export_ToPainter)                           \
    X(PcbApi_GetLibReaderCount)                          \
    X(PcbApi_GetLibReaderPattern)                        \
    X(PcbApi_CreateObject)                               \
    X(PcbApi_DestroyObject)                              \
    X(PcbApi_CreateRuleObject)                           \
    X(PcbApi_AddObjectToContainer)                       \
    X(PcbApi_SetOwnerBoard)                              \
    X(PcbApi_DeleteObjectFromContainer)                  \
    X(PcbApi_CreateBoardOutline)                         \
    X(PcbApi_UpdateBoardOutline)                         \
    X(PcbApi_CreatePainter)                              \
    X(PcbApi_CreateLibReader)                            \
    X(PcbApi_DestroyLibReader)                           \
    X(PcbApi_QueryTrack)                                 \
    X(PcbApi_QueryVia)                                   \
    X(PcbApi_QueryNet)                                   \
    X(PcbApi_QueryClass)                                 \
    X(PcbApi_QueryNetRules)                              \
    X(PcbApi_QueryFromTo)                                \
    X(PcbApi_QueryManualFromTo)                          \
    X(PcbApi_QueryCoordinate)                            \
    X(PcbApi_QueryPrimitive)                             \
    X(PcbApi_QueryFill)                                  \
    X(PcbApi_QueryArc)                                   \
    X(PcbApi_QueryText)                                  \
    X(PcbApi_QueryPolygon)                               \
    X(PcbApi_QueryObjectBoundingRectangle)               \
    X(PcbApi_QueryObjectImport_FromUser)                 \
    X(PcbApi_QueryObjectSetState_Default)                \
    X(PcbApi_QueryObjectGraphicallyInvalidate)           \
    X(PcbApi_QueryEmbedded)                              \
    X(PcbApi_QueryObjectParameters)                      \
    X(PcbApi_QueryViolation)                             \
    X(PcbApi_QueryPad)                                   \
    X(PcbApi_QueryPadCache)                              \
    X(PcbApi_QueryPadOrViaShapeOnLayer)                  \
    X(PcbApi_SetPadShapeOnLayer)                         \
    X(PcbApi_SetPadSizeOnLayer)                          \
    X(PcbApi_QueryPadStackMode)                          \
    X(PcbApi_QueryPadOrViaSizeOnLayer)                   \
    X(PcbApi_QueryPadConnectToLayer)                     \
    X(PcbApi_QueryPad_PwrGnd)                            \
    X(PcbApi_CreateClassObject)                          \
    X(PcbApi_CreateClassObjectEx)                        \
    X(PcbApi_GetMemberFromClassAt)                       \
    X(PcbApi_AddMemberToClass)                           \
    X(PcbApi_RemoveAllMembersFromClass)                  \
    X(PcbApi_CreateDimensionObject)                      \
    X(PcbApi_QueryDimension)                             \
    X(PcbApi_QueryExtDimension)                          \
    X(PcbApi_References_Count)                           \
    X(PcbApi_References_At)                              \
    X(PcbApi_References_Add)                             \
    X(PcbApi_TextLocations_Count)                        \
    X(PcbApi_TextLocations_At)                           \
    X(PcbApi_TextLocations_Add)                          \
    X(PcbApi_QueryLinearDimension)                       \
    X(PcbApi_QueryAngularDimension)                      \
    X(PcbApi_QueryRadialDimension)                       \
    X(PcbApi_QueryLeaderDimension)                       \
    X(PcbApi_QueryDatumDimension)                        \
    X(PcbApi_QueryBaselineDimension)                     \
    X(PcbApi_QueryCenterDimension)                       \
    X(PcbApi_QueryOriginalDimension)                     \
    X(PcbApi_QueryLinearDiameterDimension)               \
    X(PcbApi_QueryRadialDiameterDimension)               \
    X(PcbApi_QueryComponent)                             \
    X(PcbApi_QueryLibComponent)                          \
    X(PcbApi_QueryComponentEx)                           \
    X(PcbApi_QueryComponent_ApplyAutopositionNameComment)\
    X(PcbApi_QueryComponentUniqueId)                     \
    X(PcbApi_QueryComponentSourceLinks)                  \
    X(PcbApi_QueryComponentKind)                         \
    X(PcbApi_QueryComponentChannelOffset)                \
    X(PcbApi_QueryComponent_GetObjectAt)                 \
    X(PcbApi_QuerySheet)                                 \
    X(PcbApi_QueryBoard)                                 \
    X(PcbApi_QueryBoardGridsEx)                          \
    X(PcbApi_QueryBoardGrids)                            \
    X(PcbApi_QueryBoardLayerPairsCount)                  \
    X(PcbApi_QueryBoardLayerPairAt)                      \
    X(PcbApi_QueryBoardEngineeringChangeOrderOptions)    \
    X(PcbApi_QueryBoardOutputOptions)                    \
    X(PcbApi_QueryBoardOutputOptionsPlotLayers)          \
    X(PcbApi_QueryBoardOutputOptionsFlipLayers)          \
    X(PcbApi_QueryBoardGerberOptions)                    \
    X(PcbApi_QueryBoardPrinterOptions)                   \
    X(PcbApi_QueryBoardPrinterOptionsPlotterPen)         \
    X(PcbApi_QueryBoardPrinterOptionsCompositeLayer)     \
    X(PcbApi_QueryBoardAdvancedPlacerOptions)            \
    X(PcbApi_QueryBoardAdvancedPlacerOptionsExt)         \
    X(PcbApi_QueryBoardDesignRuleCheckerOptions)         \
    X(PcbApi_QueryLayer)                                 \
    X(PcbApi_QueryInternalPlane)                         \
    X(PcbApi_QueryLayerDielectric)                       \
    X(PcbApi_QueryBoardExternalDielectrics)              \
    X(PcbApi_InsertLayerInStack)                         \
    X(PcbApi_RemoveLayerFromStack)                       \
    X(PcbApi_QueryBoardLayerInfo)                        \
    X(PcbApi_QueryBoardWindowRectangle)                  \
    X(PcbApi_QueryBoardInternalPlaneNets)                \
    X(PcbApi_QuerySystemOptions)                         \
    X(PcbApi_QuerySystemOptionsPlaceArray)               \
    X(PcbApi_QuerySystemOptionsPorts)                    \
    X(PcbApi_QuerySystemOptionsMiscellaneousEx)          \
    X(PcbApi_QuerySystemOptionsMiscellaneous)            \
    X(PcbApi_GetState_ComponentTypeMappingsCount)        \
    X(PcbApi_SetState_DeleteAllComponentTypeMappings)    \
    X(PcbApi_SetState_AddComponentTypeMapping)           \
    X(PcbApi_GetState_ComponentTypeMappingAt)            \
    X(PcbApi_QuerySystemGetGlobalPrimitive)              \
    X(PcbApi_QuerySystemGetGlobalDimension)              \
    X(PcbApi_QuerySystemOptionsLayerDrawingOrder)        \
    X(PcbApi_QuerySystemOptionsPolygon)                  \
    X(PcbApi_QuerySystemOptionsProtection)               \
    X(PcbApi_FindDominantRuleForObject)                  \
    X(PcbApi_FindDominantRuleForObjectPair)              \
    X(PcbApi_QueryRule)                                  \
    X(PcbApi_QueryRuleEx)                                \
    X(PcbApi_QueryRuleScopeDescriptions)                 \
    X(PcbApi_Scope2_Includes)                            \
    X(PcbApi_Scope1_Includes)                            \
    X(PcbApi_QueryRuleExt)                               \
    X(PcbApi_QueryRuleExtEx)                             \
    X(PcbApi_SetState_DeleteAllSubScopes)                \
    X(PcbApi_SetState_AddSubscope)                       \
    X(PcbApi_GetState_SubScopesCount)                    \
    X(PcbApi_GetState_SubscopeAt)                        \
    X(PcbApi_QueryRuleParallelSegmentConstraint)         \
    X(PcbApi_QueryRuleClearanceConstraint)               \
    X(PcbApi_QueryRuleMaxMinLengthConstraint)            \
    X(PcbApi_QueryRuleMaxMinWidthConstraint)             \
    X(PcbApi_QueryRuleMaxMinWidthConstraintExt)          \
    X(PcbApi_QueryRuleRoutingCornerStyleRule)            \
    X(PcbApi_QueryRuleRoutingViaStyleRule)               \
    X(PcbApi_QueryRuleRoutingViaStyleRuleExt)            \
    X(PcbApi_QueryRuleRoutingLayersRule)                 \
    X(PcbApi_QueryRuleRoutingTopologyRule)               \
    X(PcbApi_QueryRuleRoutingPriorityRule)               \
    X(PcbApi_QueryRulePowerPlaneConnectStyleRule)        \
    X(PcbApi_QueryRulePasteMaskExpansionRule)            \
    X(PcbApi_QueryRuleSolderMaskExpansionRule)           \
    X(PcbApi_QueryRulePowerPlaneExpansionRule)           \
    X(PcbApi_QueryRuleDaisyChainStubLengthConstraint)    \
    X(PcbApi_QueryRuleMatchedNetLengthsConstraint)       \
    X(PcbApi_QueryRuleShortCircuitConstraint)            \
    X(PcbApi_QueryRuleBrokenNetRule)                     \
    X(PcbApi_QueryRuleViasUnderSMDConstraint)            \
    X(PcbApi_QueryRuleMaximumViaCountRule)               \
    X(PcbApi_QueryRuleMinimumAnnularRingRule)            \
    X(PcbApi_QueryRuleAcuteAngleRule)                    \
    X(PcbApi_QueryRuleConfinementConstraint)             \
    X(PcbApi_QueryRuleSMDToCorner)                       \
    X(PcbApi_QueryRuleComponentClearanceConstraint)      \
    X(PcbApi_QueryRuleComponentRotationsRule)            \
    X(PcbApi_QueryRulePermittedLayersRule)               \
    X(PcbApi_QueryRuleSignalStimulus)                    \
    X(PcbApi_QueryRuleMaxOvershootRise)                  \
    X(PcbApi_QueryRuleMaxOvershootFall)                  \
    X(PcbApi_QueryRuleMaxUndershootRise)                 \
    X(PcbApi_QueryRuleMaxUndershootFall)                 \
    X(PcbApi_QueryRuleMaxMinImpedance)                   \
    X(PcbApi_QueryRuleMinSignalTopValue)                 \
    X(PcbApi_QueryRuleMaxSignalBaseValue)                \
    X(PcbApi_QueryRuleFlightTime_RisingEdge)             \
    X(PcbApi_QueryRuleFlightTime_FallingEdge)            \
    X(PcbApi_QueryRuleMaxSlope_RisingEdge)               \
    X(PcbApi_QueryRuleMaxSlope_FallingEdge)              \
    X(PcbApi_QueryRuleSupplyNets)                        \
    X(PcbApi_QueryRuleTestpointUsage)                    \
    X(PcbApi_QueryRuleTestpointStyle)                    \
    X(PCBAPI_GetUnaryRuleForPrimitive)                   \
    X(PCBAPI_GetBinaryRuleForPrimitive)                  \
    X(PcbApi_CreateIterator)                             \
    X(PcbApi_DestroyIterator)                            \
    X(PcbApi_GetNextObject)                              \
    X(PcbApi_GetFirstObject)                             \
    X(PcbApi_CreateSpatialIterator)                      \
    X(PcbApi_DestroySpatialIterator)                     \
    X(PcbApi_GetNextSpatialObject)                       \
    X(PcbApi_GetFirstSpatialObject)                      \
    X(PcbApi_TestTrack)                                  \
    X(PCBAPI_CheckPrimitivesOverlapWithClearance)        \
    X(PcbApi_TestFill)                                   \
    X(PcbApi_TestPad)                                    \
    X(PcbApi_TestArc)                                    \
    X(PcbApi_TestText)                                   \
    X(PcbApi_TestVia)                                    \
    X(PcbApi_ConvertTextToStrokeArray)                   \
    X(PcbApi_EventRouter_SendMessage)                    \
    X(PcbApi_RunEventHandler)                            \
    X(PcbApi_CreateEventHandler)                         \
    X(PcbApi_DestroyEventHandler)                        \
    X(PcbApi_EventHandlerPerformanceIsPoor)              \
    X(PcbApi_AddRobotToRobotsList)                       \
    X(PcbApi_RemoveRobotFromRobotsList)                  \
    X(PcbApi_GetRobotAt)                                 \
    X(PcbApi_GetRobotsCount)                             \
    X(PcbApi_CreateRobot)                                \
    X(PcbApi_DeleteRobot)                                \
    X(PcbApi_GetRobotObjectHandleByName)                 \
    X(PcbApi_GetRobotNameAndCallback)
// clang-format on

namespace dorvatz {

enum class TEditorEntry : std::uint16_t {
#define DORVATZ_ENTRY_ENUM(Name) Name,
    DORVATZ_EDITOR_ENTRIES(DORVATZ_ENTRY_ENUM)
#undef DORVATZ_ENTRY_ENUM
        Count
};
inline constexpr std::size_t EditorEntryCount = static_cast<std::size_t>(TEditorEntry::Count);
static_assert(EditorEntryCount == 238, "the library binds 238 names");

// The name of a slot ("PcbApi_QueryTrack", ...); empty outside the table.
const char* EditorEntryName(std::size_t Slot);

// The file the editor module is looked for under: "Trazelle.dll", that is libtrazelle.so.
inline constexpr const char* EditorModuleName = "Trazelle.dll";

// Looks the editor module up among the objects already mapped in the process, by its file
// name in Folder (empty: the folder of this library), and fills every slot from it. While the
// module is not mapped, every slot is emptied without a lookup. The module handle stays
// non-zero after a successful look-up, but no reference is kept on the module.
void BindEditorApi(const std::string& Folder = {});
// Fills the colour dialog's slot (PcbApi_RunColorDialog) the same way, apart from the table.
void BindColorDialog(const std::string& Folder = {});
// Empties every slot and clears the module handle.
void UnbindEditorApi();

// True when the editor module was found by the last binding.
bool EditorModuleBound();
// The address in a slot (null when empty).
void* EditorEntry(TEditorEntry Entry);
// The number of filled slots of the table.
std::size_t BoundEditorEntryCount();

namespace detail {
void* ColorDialogSlot();

template <TEditorEntry E, class F, class R, class... A>
R CallOr(R Default, A... Args) {
    if (void* P = EditorEntry(E)) return reinterpret_cast<F>(P)(Args...);
    return Default;
}
template <TEditorEntry E, class F, class... A>
void CallIfBound(A... Args) {
    if (void* P = EditorEntry(E)) reinterpret_cast<F>(P)(Args...);
}
}  // namespace detail

// ---- The wrappers ----------------------------------------------------------------------------------
namespace editor {

// A wrapper that answers the entry's result, or Default when the slot is empty. The entry's
// prototype checks the arguments.
#define DORVATZ_WRAPPER(Name, Default)                                                                    \
    template <class... A>                                                                                 \
    inline auto Name(A... Args)->decltype(::Name(Args...)) {                                              \
        using TResult = decltype(::Name(Args...));                                                        \
        return detail::CallOr<TEditorEntry::Name, decltype(&::Name), TResult>(TResult(Default), Args...); \
    }
// A wrapper of a procedure: it does nothing when the slot is empty.
#define DORVATZ_PROCEDURE(Name)                                                  \
    template <class... A>                                                        \
    inline void Name(A... Args) {                                                \
        static_assert(std::is_void_v<decltype(::Name(Args...))>, "a procedure"); \
        detail::CallIfBound<TEditorEntry::Name, decltype(&::Name)>(Args...);     \
    }
// A wrapper that calls its entry when bound, drops its result and always answers 0.
#define DORVATZ_ZERO_WRAPPER(Name)                                                       \
    template <class... A>                                                                \
    inline std::int32_t Name(A... Args) {                                                \
        detail::CallOr<TEditorEntry::Name, decltype(&::Name), std::int32_t>(0, Args...); \
        return 0;                                                                        \
    }

// Board handles, views and user interaction.
DORVATZ_WRAPPER(PcbApi_GetCurrentBoardHandle, 0)
DORVATZ_WRAPPER(PcbApi_SendCommand, 0)
DORVATZ_WRAPPER(PcbApi_GetObjectIdFromObjectHandle, 0)
DORVATZ_WRAPPER(PcbApi_GetPalette, nullptr)
DORVATZ_WRAPPER(PcbApi_GetObjectBitField2, 0)
DORVATZ_WRAPPER(PcbApi_GetObjectBitField3, 0)
// Object queries.
DORVATZ_WRAPPER(PcbApi_QueryTrack, 0)
DORVATZ_WRAPPER(PcbApi_QueryVia, 0)
DORVATZ_WRAPPER(PcbApi_QueryNet, 0)
DORVATZ_WRAPPER(PcbApi_QueryClass, 0)
DORVATZ_WRAPPER(PcbApi_QueryFromTo, 0)
DORVATZ_WRAPPER(PcbApi_QueryManualFromTo, 1)
DORVATZ_WRAPPER(PcbApi_QueryCoordinate, 0)
DORVATZ_WRAPPER(PcbApi_QueryPrimitive, 0)
DORVATZ_WRAPPER(PcbApi_QueryFill, 0)
DORVATZ_WRAPPER(PcbApi_QueryArc, 0)
DORVATZ_WRAPPER(PcbApi_QueryText, 0)
DORVATZ_WRAPPER(PcbApi_QueryPolygon, 0)
DORVATZ_WRAPPER(PcbApi_QueryObjectBoundingRectangle, 0)
DORVATZ_WRAPPER(PcbApi_QueryObjectImport_FromUser, 0)
DORVATZ_WRAPPER(PcbApi_QueryObjectGraphicallyInvalidate, 0)
// Pads.
DORVATZ_WRAPPER(PcbApi_QueryPad, 0)
DORVATZ_WRAPPER(PcbApi_QueryPadOrViaShapeOnLayer, 0)
DORVATZ_WRAPPER(PcbApi_SetPadShapeOnLayer, 0)
DORVATZ_WRAPPER(PcbApi_SetPadSizeOnLayer, 0)
DORVATZ_WRAPPER(PcbApi_QueryPadStackMode, 0)
DORVATZ_WRAPPER(PcbApi_QueryPadOrViaSizeOnLayer, 0)
DORVATZ_WRAPPER(PcbApi_QueryPadConnectToLayer, 0)
DORVATZ_WRAPPER(PcbApi_QueryPad_PwrGnd, 0)
// Classes.
DORVATZ_WRAPPER(PcbApi_GetMemberFromClassAt, 1)
DORVATZ_WRAPPER(PcbApi_RemoveAllMembersFromClass, 1)
// Dimensions.
DORVATZ_WRAPPER(PcbApi_QueryDimension, 0)
DORVATZ_WRAPPER(PcbApi_QueryExtDimension, 0)
DORVATZ_WRAPPER(PcbApi_References_Count, 0)
DORVATZ_WRAPPER(PcbApi_References_At, 0)
DORVATZ_WRAPPER(PcbApi_TextLocations_Count, 0)
DORVATZ_WRAPPER(PcbApi_TextLocations_At, 0)
DORVATZ_WRAPPER(PcbApi_QueryLinearDimension, 0)
DORVATZ_ZERO_WRAPPER(PcbApi_QueryAngularDimension)
DORVATZ_ZERO_WRAPPER(PcbApi_QueryRadialDimension)
DORVATZ_ZERO_WRAPPER(PcbApi_QueryLeaderDimension)
DORVATZ_ZERO_WRAPPER(PcbApi_QueryDatumDimension)
DORVATZ_ZERO_WRAPPER(PcbApi_QueryBaselineDimension)
DORVATZ_ZERO_WRAPPER(PcbApi_QueryCenterDimension)
// Components.
DORVATZ_WRAPPER(PcbApi_QueryComponent, 0)
DORVATZ_WRAPPER(PcbApi_QueryComponentEx, 0)
DORVATZ_WRAPPER(PcbApi_QueryComponentSourceLinks, 0)
DORVATZ_WRAPPER(PcbApi_QueryComponentKind, 0)
DORVATZ_WRAPPER(PcbApi_QueryComponentChannelOffset, 0)
// Board and layer stack.
DORVATZ_WRAPPER(PcbApi_QueryBoard, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardGridsEx, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardLayerPairsCount, 1)
DORVATZ_WRAPPER(PcbApi_QueryBoardLayerPairAt, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardEngineeringChangeOrderOptions, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardOutputOptions, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardOutputOptionsPlotLayers, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardOutputOptionsFlipLayers, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardGerberOptions, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardPrinterOptions, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardPrinterOptionsPlotterPen, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardPrinterOptionsCompositeLayer, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardAdvancedPlacerOptions, 0)
DORVATZ_WRAPPER(PcbApi_QueryLayer, 0)
DORVATZ_WRAPPER(PcbApi_QueryInternalPlane, 0)
DORVATZ_WRAPPER(PcbApi_QueryLayerDielectric, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardExternalDielectrics, 0)
DORVATZ_WRAPPER(PcbApi_QueryBoardLayerInfo, 0)
// System options.
DORVATZ_WRAPPER(PcbApi_QuerySystemOptions, 0)
DORVATZ_WRAPPER(PcbApi_QuerySystemOptionsPlaceArray, 0)
DORVATZ_WRAPPER(PcbApi_QuerySystemOptionsPorts, 0)
DORVATZ_WRAPPER(PcbApi_QuerySystemOptionsMiscellaneousEx, 0)
DORVATZ_WRAPPER(PcbApi_QuerySystemOptionsMiscellaneous, 0)
DORVATZ_WRAPPER(PcbApi_GetState_ComponentTypeMappingsCount, 0)
DORVATZ_PROCEDURE(PcbApi_SetState_DeleteAllComponentTypeMappings)
DORVATZ_PROCEDURE(PcbApi_GetState_ComponentTypeMappingAt)
DORVATZ_WRAPPER(PcbApi_QuerySystemOptionsLayerDrawingOrder, 0)
DORVATZ_WRAPPER(PcbApi_QuerySystemOptionsPolygon, 0)
DORVATZ_WRAPPER(PcbApi_QuerySystemOptionsProtection, 0)
// Rules.
DORVATZ_WRAPPER(PcbApi_QueryRule, 0)
// Iterators.
DORVATZ_WRAPPER(PcbApi_CreateIterator, 0)
DORVATZ_WRAPPER(PcbApi_DestroyIterator, 0)
DORVATZ_WRAPPER(PcbApi_GetNextObject, 0)
DORVATZ_WRAPPER(PcbApi_GetFirstObject, 0)

#undef DORVATZ_WRAPPER
#undef DORVATZ_PROCEDURE
#undef DORVATZ_ZERO_WRAPPER

// The wrappers that take a short string copy it (at most 255 characters and its length byte)
// into a buffer of their own first, so the editor never holds a pointer into the caller's
// storage.
std::int32_t PcbApi_AddMemberToClass(PcbApiHandle Class, const PcbApiShortString* Name);
void PcbApi_SetState_AddComponentTypeMapping(const PcbApiShortString* Prefix, std::uint8_t Type);

// The pad connection wrapper: the cache fields of PcbApi_QueryPadCache, then whether the pad or
// via connects to each internal plane (element L - 39 for layer L of 39 to 54) and its plane
// connection mode. One cache call, then one connect-to-layer call per plane in rising order,
// in both directions; nothing at all when the cache entry is not bound (answer 0).
struct TPadCacheFields {
    std::uint8_t PlaneConnectStyle = 0;
    std::int32_t ReliefConductorWidth = 0;
    std::int16_t ReliefEntries = 0;
    std::int32_t ReliefAirGap = 0;
    std::int32_t ReliefExpansion = 0;
    std::int32_t PowerPlaneClearance = 0;
    std::int32_t PasteMaskExpansion = 0;
    std::int32_t SolderMaskExpansion = 0;
    std::uint8_t StyleValid = 0, WidthValid = 0, EntriesValid = 0, AirGapValid = 0, ExpansionValid = 0, PasteValid = 0,
                 SolderValid = 0, ClearanceValid = 0;
};
std::int32_t PcbApi_QueryPadCache(std::uint8_t Direction, PcbApiHandle PadOrVia, TPadCacheFields& Cache,
                                  std::array<std::uint8_t, 16>& ConnectsToPlane, std::uint8_t& Mode);

// The editor's colour dialog: Color is changed only when the user confirms; nothing happens
// while the entry is not bound.
void PcbApi_RunColorDialog(std::uint32_t& Color);

}  // namespace editor
}  // namespace dorvatz
