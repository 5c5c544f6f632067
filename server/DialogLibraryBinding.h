// The binding of the property dialog library "Dorvatz.Dll" (libdorvatz.so) and of the external
// router's DO-file editor "Dovrel.Dll". The module does not link against either: it loads the
// library from its own folder the first time one of its dialogs is wanted, looks the entries
// up by name and calls them through one wrapper per entry. A library that is not there, or an
// entry it does not export, never fails: the wrapper answers as if the user had cancelled (7,
// "no change", for the change dialogs; 0 or false for the others; nothing for procedures), and
// the next call looks for the library again.
//
// Objects cross to the dialog library as handles of the exported interface's one handle table
// (64-bit numbers, never addresses); the library hands them back to the PcbApi_* entries to
// read and write the objects. Texts cross as short strings copied into a local buffer first.
// The entries' layouts are listed in docs/exported-interface.md.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/DynLib.h"
#include "server/api/PcbApi.h"
#include "services/dialogs/DialogServices.h"
#include "services/dialogs/ToolRecords.h"
#include "services/server/ComponentDialogServices.h"
#include "services/server/ConnectionDialogServices.h"
#include "services/server/DimensionDialogServices.h"
#include "services/server/PrimitiveUiServices.h"
#include "services/server/PropertyDialogs.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// ---- The entries' layouts ----------------------------------------------------------------------

extern "C" {
using TDorvatzBoardDialog = std::int32_t (*)(PcbApiHandle Board, const PcbApiShortString* Text);
using TDorvatzChangeDialog = std::int32_t (*)(PcbApiHandle Board, PcbApiHandle Object);
using TDorvatzTextDialog = std::int32_t (*)(PcbApiHandle Board, PcbApiHandle Text, PcbApiHandle Component);
using TDorvatzComponentDialog = std::int32_t (*)(PcbApiHandle Board, PcbApiHandle Component, PcbApiHandle Designator,
                                                 PcbApiHandle Comment, PcbApiShortString* Text);
using TDorvatzPlaneDialog = std::uint8_t (*)(PcbApiHandle Polygon, PcbApiHandle Board);
using TDorvatzPasteArrayDialog = std::uint8_t (*)(PcbApiHandle Board, std::uint8_t Flag);
using TDorvatzInformationDialog = std::uint8_t (*)(
    const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
    const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
    const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
    const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*);
using TDorvatzAnnotateDialog = void (*)(std::uint8_t* Ok, std::uint8_t* Order);
using TDorvatzJumpDialog = void (*)(PcbApiHandle Board, std::int32_t* X, std::int32_t* Y, std::uint8_t* Ok);
using TDorvatzInfoListDialog = std::int32_t (*)(const PcbApiShortString* Title, std::int32_t* Index,
                                                PcbApiShortString* Name);
using TDorvatzProcedure = void (*)();
using TDorvatzTextProcedure = void (*)(const PcbApiShortString* Text);
using TDorvatzPasteSpecialDialog = std::uint8_t (*)(std::uint8_t Flag, std::uint8_t* NotOnCurrentLayer,
                                                    std::uint8_t* KeepNetName, std::uint8_t* AddToComponentClass,
                                                    std::uint8_t* DuplicateDesignator, std::uint8_t* Fifth);
using TDorvatzReportOptionsDialog = std::uint8_t (*)(trazelle::TBoardReportOptions* Options);
using TDorvatzTearDropOptionsDialog = std::uint8_t (*)(trazelle::TTearDropOptions* Options);
using TDorvatzRuleCheckDialog = std::uint8_t (*)(std::uint8_t** FlagsCell);
using TDorvatzDialog = std::uint8_t (*)();
using TDovrelRunDoFileEditor = std::int32_t (*)();
}

namespace trazelle {

class TBoard;
class TPrimitive;
class TConnection;

// The dialog library's entries that the module calls, in binding order.
enum class TDorvatzEntry : std::uint8_t {
    RunOptionsDialog,
    RunChangeFillDialog,
    RunChangeTrackDialog,
    RunChangeConnectionDialog,
    RunChangeArcDialog,
    RunChangeViaDialog,
    RunChangeCoordinateDialog,
    RunChangeDimensionDialog,
    RunChangeLinearDimensionDialog,
    RunChangeLinearDiameterDimensionDialog,
    RunChangeRadialDiameterDimensionDialog,
    RunChangeAngularDimensionDialog,
    RunChangeRadialDimensionDialog,
    RunChangeLeaderDimensionDialog,
    RunChangeDatumDimensionDialog,
    RunChangeBaselineDimensionDialog,
    RunChangeCenterDimensionDialog,
    RunChangeCommentDialog,
    RunChangeDesignatorDialog,
    RunChangeComponentDialog,
    RunPolygonPlaneDialog,
    RunSetupPasteArrayDialog,
    RunPCBInformationDialog,
    RunSetupAnnotateDialog,
    RunJumpLocationDialog,
    RunInfoListDialog,
    ResetSortList,
    AddStringToSortList,
    RunInternalPlaneInfoDialog,
    RunSplitPlaneDialog,
    RunChangeStringDialog,
    RunPasteSpecialDialog,
    RunChangeBoardReportOptionsDialog,
    RunChangeComponentRuleCheck,
    RunPCBTearDropOptionsDialog,
    RunDrawingLayerDialog,
    Count
};
inline constexpr std::size_t DorvatzEntryCount = static_cast<std::size_t>(TDorvatzEntry::Count);
// "DORVATZ_RunOptionsDialog", ...
const char* DorvatzEntryName(TDorvatzEntry Entry);

// The number of component check flags the rule check dialog edits.
inline constexpr std::size_t ComponentCheckFlagCount = 9;

// The five answers of the paste special dialog.
struct TPasteSpecialChoice {
    Boolean NotOnCurrentLayer = false;
    Boolean KeepNetName = false;
    Boolean AddToComponentClass = false;
    Boolean DuplicateDesignator = false;
    Boolean Fifth = false;
};

// The binding. It answers the dialog seams of the model (property, dimension, component and
// connection dialogs, the polygon dialogs and the name list dialog) once installed.
class TDialogLibraryBinding : public TPropertyDialogServices,
                              public TDimensionDialogServices,
                              public TComponentDialogServices,
                              public TConnectionDialogServices,
                              public TPrimitiveUiServices,
                              public TDialogLibraryServices {
public:
    // Folder: the only folder the libraries are loaded from (the module's own).
    explicit TDialogLibraryBinding(std::string Folder);
    ~TDialogLibraryBinding() override;
    TDialogLibraryBinding(const TDialogLibraryBinding&) = delete;
    TDialogLibraryBinding& operator=(const TDialogLibraryBinding&) = delete;

    // Loads the dialog library when it is not loaded and its file is in the folder, then binds
    // its entries. Nothing happens when it is not there (the next wrapper call tries again).
    void LoadDialogLibrary();
    // Clears every entry cell, then looks each name up in the loaded library.
    void BindDialogLibrary();
    bool DialogLibraryLoaded() const { return Dorvatz.Loaded(); }
    bool EntryBound(TDorvatzEntry Entry) const { return Cells[static_cast<std::size_t>(Entry)] != nullptr; }

    // Frees both libraries (the next request loads them again). The module frees them when its
    // server module goes, before the host unloads the module: a library that looked names up in
    // the module keeps the module mapped while it is loaded itself.
    void FreeLibraries();

    // The DO-file editor: loaded on first use the same way; 0 while its entry is not bound.
    void LoadDoFileEditor();
    Integer RunDoFileEditor();

    // Installs the binding in the seams it answers / takes it out of those where it is installed.
    void InstallServices();
    void ResetServices();

    // ---- The wrappers --------------------------------------------------------------------------------
    Integer RunOptionsDialog(TBoard* Board, std::string_view Text);
    Integer RunChangeTrackDialog(TBoard* Board, TPrimitive* Track) override;
    Integer RunChangeArcDialog(TBoard* Board, TPrimitive* Arc) override;
    Integer RunChangeViaDialog(TBoard* Board, TPrimitive* Via) override;
    Integer RunChangeFillDialog(TBoard* Board, TPrimitive* Fill) override;
    Integer RunChangeCoordinateDialog(TBoard* Board, TPrimitive* Coordinate) override;
    Integer RunChangeStringDialog(TBoard* Board, TPrimitive* Text) override;
    Integer RunChangeDesignatorDialog(TBoard* Board, TPrimitive* Text, TPrimitive* Component) override;
    Integer RunChangeCommentDialog(TBoard* Board, TPrimitive* Text, TPrimitive* Component) override;
    // Kind: 1 linear, 2 angular, 3 radial, 4 leader, 5 datum, 6 baseline, 7 center, 8 the
    // original dimension, 9 linear diameter, 10 radial diameter; any other kind answers 7.
    Integer RunChangeDimensionDialogOfKind(Byte Kind, TBoard* Board, TPrimitive* Dimension) override;
    Integer RunChangeComponentDialog(TBoard* Board, TPrimitive* Component, TPrimitive* Designator, TPrimitive* Comment,
                                     std::string& ShortString) override;
    Integer RunChangeConnectionDialog(TBoard* Board, TConnection* Connection) override;
    bool RunPolygonPlaneDialog(TPrimitive* Polygon, TBoard* Board) override;
    bool RunSplitPlaneDialog(TPrimitive* Polygon, TBoard* Board) override;
    // The violation details dialog (server/ruledialogs/ViolationDialogs.cpp).
    void ShowViolationDetails(TPrimitive& Violation) override;
    bool RunSetupPasteArrayDialog(TBoard* Board, bool Flag);
    bool RunPCBInformationDialog(const std::array<std::string, 15>& Texts);
    // Ok is set to 0 before the dialog runs and then to its answer; both stay as they were
    // without the entry.
    void RunSetupAnnotateDialog(Byte& Ok, Byte& Order) override;
    // X, Y and Ok as the dialog leaves them; untouched without the entry.
    void RunJumpLocationDialog(TBoard* Board, Coord& X, Coord& Y, Byte& Ok);
    void ResetSortList() override;
    void AddStringToSortList(std::string_view Name) override;
    // The name list dialog: true with the chosen index and name on OK; false with Index -1.
    bool RunInfoListDialog(std::string_view Title, Integer& Index, std::string& Name) override;
    void RunInternalPlaneInfoDialog(std::string_view Text) override;
    bool RunPasteSpecialDialog(bool Flag, TPasteSpecialChoice& Choice);
    // The option records of the board report and of the teardrop tool (ToolRecords.h), edited by
    // the dialog: the report's sections only on OK, the teardrop bytes as the dialog leaves them.
    // False for no record.
    bool RunChangeBoardReportOptionsDialog(TBoardReportOptions* Options);
    bool RunPCBTearDropOptionsDialog(TTearDropOptions* Options) override;
    // Flags: the caller's nine component check flags, edited in place.
    bool RunChangeComponentRuleCheck(Boolean* Flags);
    bool RunDrawingLayerDialog();

private:
    // The entry, loading the library first when it is not loaded; null when unbound.
    template <class F>
    F Bound(TDorvatzEntry Entry);
    Integer ChangeDialog(TDorvatzEntry Entry, TBoard* Board, TPrimitive* Object);
    Integer TextDialog(TDorvatzEntry Entry, TBoard* Board, TPrimitive* Text, TPrimitive* Component);
    bool PlaneDialog(TDorvatzEntry Entry, TPrimitive* Polygon, TBoard* Board);

    std::string FFolder;
    platform::TDynamicLibrary Dorvatz;
    std::array<void*, DorvatzEntryCount> Cells{};
    platform::TDynamicLibrary Dovrel;
    TDovrelRunDoFileEditor DoFileEditor = nullptr;
};

// The module's binding (made at start-up with the module's folder, freed at the end; the
// libraries go with it); null outside the started module.
TDialogLibraryBinding* DialogLibraryBinding();
void StartDialogLibraryBinding(std::string Folder);
void StopDialogLibraryBinding();

}  // namespace trazelle
