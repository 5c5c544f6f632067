/*
 * Answers the module's dialog services by calling functions exported from Dorvatz.Dll, plus one
 * from Dovrel.Dll. StartDialogLibraryBinding creates the single instance and installs it in the
 * service slots; the libraries are loaded later, by the first call that needs them. Each Dorvatz
 * call goes through Bound, which fetches the entry's address from Cells and casts it to the
 * signature the caller names. Board objects cross the border as handles and texts as short
 * strings. Where an entry is not available, the caller gets the answer of an unchanged or refused
 * dialog, or nothing happens.
 */
#include "server/DialogLibraryBinding.h"

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Primitives.h"

#include <memory>

namespace trazelle {

namespace {

// The position in this list is the numeric value of the TDorvatzEntry, and BindDialogLibrary fills
// Cells in the same order. Two swapped names would still compile, but calls would reach the wrong
// function, perhaps with the wrong signature. Too few names would compile too and leave null
// pointers at the end.
constexpr std::array<const char*, DorvatzEntryCount> EntryNames = {
    "DORVATZ_RunOptionsDialog",
    "DORVATZ_RunChangeFillDialog",
    "DORVATZ_RunChangeTrackDialog",
    "DORVATZ_RunChangeConnectionDialog",
    "DORVATZ_RunChangeArcDialog",
    "DORVATZ_RunChangeViaDialog",
    "DORVATZ_RunChangeCoordinateDialog",
    "DORVATZ_RunChangeDimensionDialog",
    "DORVATZ_RunChangeLinearDimensionDialog",
    "DORVATZ_RunChangeLinearDiameterDimensionDialog",
    "DORVATZ_RunChangeRadialDiameterDimensionDialog",
    "DORVATZ_RunChangeAngularDimensionDialog",
    "DORVATZ_RunChangeRadialDimensionDialog",
    "DORVATZ_RunChangeLeaderDimensionDialog",
    "DORVATZ_RunChangeDatumDimensionDialog",
    "DORVATZ_RunChangeBaselineDimensionDialog",
    "DORVATZ_RunChangeCenterDimensionDialog",
    "DORVATZ_RunChangeCommentDialog",
    "DORVATZ_RunChangeDesignatorDialog",
    "DORVATZ_RunChangeComponentDialog",
    "DORVATZ_RunPolygonPlaneDialog",
    "DORVATZ_RunSetupPasteArrayDialog",
    "DORVATZ_RunPCBInformationDialog",
    "DORVATZ_RunSetupAnnotateDialog",
    "DORVATZ_RunJumpLocationDialog",
    "DORVATZ_RunInfoListDialog",
    "DORVATZ_ResetSortList",
    "DORVATZ_AddStringToSortList",
    "DORVATZ_RunInternalPlaneInfoDialog",
    "DORVATZ_RunSplitPlaneDialog",
    "DORVATZ_RunChangeStringDialog",
    "DORVATZ_RunPasteSpecialDialog",
    "DORVATZ_RunChangeBoardReportOptionsDialog",
    "DORVATZ_RunChangeComponentRuleCheck",
    "DORVATZ_RunPCBTearDropOptionsDialog",
    "DORVATZ_RunDrawingLayerDialog",
};

// The dialog entry of each dimension kind (1 to 10).
constexpr std::array<TDorvatzEntry, 10> DimensionEntries = {
    TDorvatzEntry::RunChangeLinearDimensionDialog,         TDorvatzEntry::RunChangeAngularDimensionDialog,
    TDorvatzEntry::RunChangeRadialDimensionDialog,         TDorvatzEntry::RunChangeLeaderDimensionDialog,
    TDorvatzEntry::RunChangeDatumDimensionDialog,          TDorvatzEntry::RunChangeBaselineDimensionDialog,
    TDorvatzEntry::RunChangeCenterDimensionDialog,         TDorvatzEntry::RunChangeDimensionDialog,
    TDorvatzEntry::RunChangeLinearDiameterDimensionDialog, TDorvatzEntry::RunChangeRadialDiameterDimensionDialog,
};

// A text copied into a local short string before the call.
PcbApiShortString ShortText(std::string_view Text) {
    PcbApiShortString S{};
    api::ToShortString(&S, Text);
    return S;
}

// Objects are handed over as handles from the interface's table, not as pointers; every board and
// object argument below passes through here.
PcbApiHandle H(TContainedObject* Object) { return api::HandleOf(Object); }

// The only owner of the binding; the service slots refer to the same object without owning it.
std::unique_ptr<TDialogLibraryBinding> Instance;

}  // namespace

const char* DorvatzEntryName(TDorvatzEntry Entry) {
    const auto I = static_cast<std::size_t>(Entry);
    // A value outside the list gives an empty string rather than a read past the end.
    return I < EntryNames.size() ? EntryNames[I] : "";
}

// Only remembers the folder. Nothing is loaded here, so a session that opens no dialog never
// touches the libraries.
TDialogLibraryBinding::TDialogLibraryBinding(std::string Folder) : FFolder(std::move(Folder)) {}

// Gives the service slots back first, so none of them goes on referring to a destroyed object.
TDialogLibraryBinding::~TDialogLibraryBinding() { ResetServices(); }

void TDialogLibraryBinding::LoadDialogLibrary() {
    // Only a successful load is remembered. While the library is absent, each dialog request tries
    // the folder again.
    if (Dorvatz.Loaded()) return;
    // Only the module's own folder: never the current folder, the search path or a folder a
    // setting names.
    Dorvatz.Reset(platform::LoadLibraryFromFolder("Dorvatz.Dll", FFolder));
    BindDialogLibrary();
}

void TDialogLibraryBinding::BindDialogLibrary() {
    // Cleared before the check, so after a failed load every cell is null and callers see each
    // dialog as unavailable.
    Cells.fill(nullptr);
    if (!Dorvatz.Loaded()) return;
    // Each export is looked up on its own and callers test their own cell, so one that is not
    // found does not affect the others.
    for (std::size_t I = 0; I < EntryNames.size(); ++I) Cells[I] = Dorvatz.Entry(EntryNames[I]);
}

void TDialogLibraryBinding::FreeLibraries() {
    // The addresses go before the library does, because they would point into unloaded code
    // afterwards. The next request loads and binds again.
    Cells.fill(nullptr);
    Dorvatz.Reset();
    DoFileEditor = nullptr;
    Dovrel.Reset();
}

// Dovrel.Dll is kept apart from the dialog library and is loaded only when the file editor is
// asked for.
void TDialogLibraryBinding::LoadDoFileEditor() {
    if (Dovrel.Loaded()) return;
    Dovrel.Reset(platform::LoadLibraryFromFolder("Dovrel.Dll", FFolder));
    DoFileEditor =
        Dovrel.Loaded() ? reinterpret_cast<TDovrelRunDoFileEditor>(Dovrel.Entry("Dovrel_RunDoFileEditor")) : nullptr;
}

Integer TDialogLibraryBinding::RunDoFileEditor() {
    LoadDoFileEditor();
    return DoFileEditor ? DoFileEditor() : 0;
}

// Puts this one object into six service slots, each seeing it through a different base class. It
// must outlive its stay there, which the destructor ensures by calling ResetServices.
void TDialogLibraryBinding::InstallServices() {
    InstallPropertyDialogServices(this);
    InstallDimensionDialogServices(this);
    InstallComponentDialogServices(this);
    InstallConnectionDialogServices(this);
    InstallPrimitiveUiServices(this);
    InstallDialogLibraryServices(this);
}

// Each slot is reset only if it still holds this object, so a provider installed there later by
// someone else stays in place.
void TDialogLibraryBinding::ResetServices() {
    if (&PropertyDialogServices() == this) ResetPropertyDialogServices();
    if (&DimensionDialogServices() == this) ResetDimensionDialogServices();
    if (&ComponentDialogServices() == this) ResetComponentDialogServices();
    if (&ConnectionDialogServices() == this) ResetConnectionDialogServices();
    if (&PrimitiveUiServices() == this) ResetPrimitiveUiServices();
    if (&DialogLibraryServices() == this) ResetDialogLibraryServices();
}

// F has to match the real signature of the export, since nothing checks the cast. A null cell
// stays null through it, and that is what each caller tests before calling.
template <class F>
F TDialogLibraryBinding::Bound(TDorvatzEntry Entry) {
    LoadDialogLibrary();
    return reinterpret_cast<F>(Cells[static_cast<std::size_t>(Entry)]);
}

// ---- Change dialogs ---------------------------------------------------------------------------------

Integer TDialogLibraryBinding::ChangeDialog(TDorvatzEntry Entry, TBoard* Board, TPrimitive* Object) {
    const auto Run = Bound<TDorvatzChangeDialog>(Entry);
    // Without the entry the answer equals that of a dialog closed without edits, so the caller
    // needs no separate case.
    return Run ? Run(H(Board), H(Object)) : DialogNoChange;
}

// Like ChangeDialog, but with a third handle for the component the text belongs to.
Integer TDialogLibraryBinding::TextDialog(TDorvatzEntry Entry, TBoard* Board, TPrimitive* Text, TPrimitive* Component) {
    const auto Run = Bound<TDorvatzTextDialog>(Entry);
    return Run ? Run(H(Board), H(Text), H(Component)) : DialogNoChange;
}

Integer TDialogLibraryBinding::RunOptionsDialog(TBoard* Board, std::string_view Text) {
    const auto Run = Bound<TDorvatzBoardDialog>(TDorvatzEntry::RunOptionsDialog);
    // The short string is a local that lives until the call returns; the library receives only its
    // address.
    const PcbApiShortString S = ShortText(Text);
    return Run ? Run(H(Board), &S) : 0;
}

Integer TDialogLibraryBinding::RunChangeTrackDialog(TBoard* Board, TPrimitive* Track) {
    return ChangeDialog(TDorvatzEntry::RunChangeTrackDialog, Board, Track);
}
Integer TDialogLibraryBinding::RunChangeArcDialog(TBoard* Board, TPrimitive* Arc) {
    return ChangeDialog(TDorvatzEntry::RunChangeArcDialog, Board, Arc);
}
Integer TDialogLibraryBinding::RunChangeViaDialog(TBoard* Board, TPrimitive* Via) {
    return ChangeDialog(TDorvatzEntry::RunChangeViaDialog, Board, Via);
}
Integer TDialogLibraryBinding::RunChangeFillDialog(TBoard* Board, TPrimitive* Fill) {
    return ChangeDialog(TDorvatzEntry::RunChangeFillDialog, Board, Fill);
}
Integer TDialogLibraryBinding::RunChangeCoordinateDialog(TBoard* Board, TPrimitive* Coordinate) {
    return ChangeDialog(TDorvatzEntry::RunChangeCoordinateDialog, Board, Coordinate);
}
Integer TDialogLibraryBinding::RunChangeStringDialog(TBoard* Board, TPrimitive* Text) {
    return ChangeDialog(TDorvatzEntry::RunChangeStringDialog, Board, Text);
}
Integer TDialogLibraryBinding::RunChangeDesignatorDialog(TBoard* Board, TPrimitive* Text, TPrimitive* Component) {
    return TextDialog(TDorvatzEntry::RunChangeDesignatorDialog, Board, Text, Component);
}
Integer TDialogLibraryBinding::RunChangeCommentDialog(TBoard* Board, TPrimitive* Text, TPrimitive* Component) {
    return TextDialog(TDorvatzEntry::RunChangeCommentDialog, Board, Text, Component);
}

Integer TDialogLibraryBinding::RunChangeDimensionDialogOfKind(Byte Kind, TBoard* Board, TPrimitive* Dimension) {
    // Kinds count from 1 and the table from 0: kind 1 is the linear dialog at index 0, kind 10 the
    // radial diameter dialog at index 9. Kinds 0 and 11 are turned away before the subtraction.
    if (Kind < 1 || Kind > DimensionEntries.size()) return DialogNoChange;
    return ChangeDialog(DimensionEntries[Kind - 1u], Board, Dimension);
}

Integer TDialogLibraryBinding::RunChangeComponentDialog(TBoard* Board, TPrimitive* Component, TPrimitive* Designator,
                                                        TPrimitive* Comment, std::string& ShortString) {
    const auto Run = Bound<TDorvatzComponentDialog>(TDorvatzEntry::RunChangeComponentDialog);
    // Leaving early keeps ShortString untouched when the dialog is not available.
    if (!Run) return DialogNoChange;
    PcbApiShortString S = ShortText(ShortString);
    const Integer Answer = Run(H(Board), H(Component), H(Designator), H(Comment), &S);
    // The text is copied back whatever the answer is, so the caller has to look at Answer to know
    // whether the edit counts.
    ShortString = api::FromShortString(&S);
    return Answer;
}

Integer TDialogLibraryBinding::RunChangeConnectionDialog(TBoard* Board, TConnection* Connection) {
    return ChangeDialog(TDorvatzEntry::RunChangeConnectionDialog, Board, Connection);
}

// Here the polygon comes first and the board second, the reverse of ChangeDialog. Both are plain
// handles, so the compiler would not notice a swap.
bool TDialogLibraryBinding::PlaneDialog(TDorvatzEntry Entry, TPrimitive* Polygon, TBoard* Board) {
    const auto Run = Bound<TDorvatzPlaneDialog>(Entry);
    return Run && Run(H(Polygon), H(Board)) != 0;
}

bool TDialogLibraryBinding::RunPolygonPlaneDialog(TPrimitive* Polygon, TBoard* Board) {
    return PlaneDialog(TDorvatzEntry::RunPolygonPlaneDialog, Polygon, Board);
}
bool TDialogLibraryBinding::RunSplitPlaneDialog(TPrimitive* Polygon, TBoard* Board) {
    return PlaneDialog(TDorvatzEntry::RunSplitPlaneDialog, Polygon, Board);
}

// ---- Option dialogs -----------------------------------------------------------------------------------

bool TDialogLibraryBinding::RunSetupPasteArrayDialog(TBoard* Board, bool Flag) {
    const auto Run = Bound<TDorvatzPasteArrayDialog>(TDorvatzEntry::RunSetupPasteArrayDialog);
    // The flag travels as 1 or 0, and any answer other than zero counts as accepted.
    return Run && Run(H(Board), Flag ? 1 : 0) != 0;
}

bool TDialogLibraryBinding::RunPCBInformationDialog(const std::array<std::string, 15>& Texts) {
    const auto Run = Bound<TDorvatzInformationDialog>(TDorvatzEntry::RunPCBInformationDialog);
    if (!Run) return false;
    // The array starts without values; the loop fills all 15 before the call takes their
    // addresses.
    std::array<PcbApiShortString, 15> S;
    for (std::size_t I = 0; I < S.size(); ++I) S[I] = ShortText(Texts[I]);
    return Run(&S[0], &S[1], &S[2], &S[3], &S[4], &S[5], &S[6], &S[7], &S[8], &S[9], &S[10], &S[11], &S[12], &S[13],
               &S[14]) != 0;
}

void TDialogLibraryBinding::RunSetupAnnotateDialog(Byte& Ok, Byte& Order) {
    const auto Run = Bound<TDorvatzAnnotateDialog>(TDorvatzEntry::RunSetupAnnotateDialog);
    if (!Run) return;
    // Set to 0 only when the dialog can run, so an answer the library does not write reads as
    // refused. Without the entry Ok and Order keep what the caller put in.
    Ok = 0;
    Run(&Ok, &Order);
}

void TDialogLibraryBinding::RunJumpLocationDialog(TBoard* Board, Coord& X, Coord& Y, Byte& Ok) {
    // X, Y and Ok are written directly by the library. Without the entry all three keep the
    // caller's values, so Ok should be preset.
    if (const auto Run = Bound<TDorvatzJumpDialog>(TDorvatzEntry::RunJumpLocationDialog)) Run(H(Board), &X, &Y, &Ok);
}

// The sort list lives in the library; this class keeps no copy of it.
void TDialogLibraryBinding::ResetSortList() {
    if (const auto Run = Bound<TDorvatzProcedure>(TDorvatzEntry::ResetSortList)) Run();
}

void TDialogLibraryBinding::AddStringToSortList(std::string_view Name) {
    const auto Run = Bound<TDorvatzTextProcedure>(TDorvatzEntry::AddStringToSortList);
    if (!Run) return;
    const PcbApiShortString S = ShortText(Name);
    Run(&S);
}

bool TDialogLibraryBinding::RunInfoListDialog(std::string_view Title, Integer& Index, std::string& Name) {
    // Preset so that the caller finds -1 even when the dialog cannot be opened.
    Index = -1;
    const auto Run = Bound<TDorvatzInfoListDialog>(TDorvatzEntry::RunInfoListDialog);
    if (!Run) return false;
    const PcbApiShortString T = ShortText(Title);
    PcbApiShortString N = ShortText(Name);
    // The library writes into locals. Index and Name take over the values only after an accepted
    // answer, so a cancelled dialog leaves Name as it was.
    std::int32_t Chosen = -1;
    if (Run(&T, &Chosen, &N) == 0) {
        Index = -1;
        return false;
    }
    Index = Chosen;
    Name = api::FromShortString(&N);
    return true;
}

void TDialogLibraryBinding::RunInternalPlaneInfoDialog(std::string_view Text) {
    const auto Run = Bound<TDorvatzTextProcedure>(TDorvatzEntry::RunInternalPlaneInfoDialog);
    if (!Run) return;
    const PcbApiShortString S = ShortText(Text);
    Run(&S);
}

bool TDialogLibraryBinding::RunPasteSpecialDialog(bool Flag, TPasteSpecialChoice& Choice) {
    const auto Run = Bound<TDorvatzPasteSpecialDialog>(TDorvatzEntry::RunPasteSpecialDialog);
    if (!Run) return false;
    // The dialog edits this copy, with one byte per option, so a refused answer leaves Choice
    // unchanged.
    std::uint8_t B[5] = {Choice.NotOnCurrentLayer, Choice.KeepNetName, Choice.AddToComponentClass,
                         Choice.DuplicateDesignator, Choice.Fifth};
    if (Run(Flag ? 1 : 0, &B[0], &B[1], &B[2], &B[3], &B[4]) == 0) return false;
    // Each byte is compared with 0 rather than copied, so a library that writes 255 for a ticked
    // box still yields true.
    Choice = {B[0] != 0, B[1] != 0, B[2] != 0, B[3] != 0, B[4] != 0};
    return true;
}

bool TDialogLibraryBinding::RunChangeBoardReportOptionsDialog(TBoardReportOptions* Options) {
    const auto Run = Bound<TDorvatzReportOptionsDialog>(TDorvatzEntry::RunChangeBoardReportOptionsDialog);
    // The library works on the caller's record itself, with no copy in between. A null Options
    // gives false without opening the dialog.
    return Run && Options && Run(Options) != 0;
}

bool TDialogLibraryBinding::RunPCBTearDropOptionsDialog(TTearDropOptions* Options) {
    const auto Run = Bound<TDorvatzTearDropOptionsDialog>(TDorvatzEntry::RunPCBTearDropOptionsDialog);
    return Run && Options && Run(Options) != 0;
}

bool TDialogLibraryBinding::RunChangeComponentRuleCheck(Boolean* Flags) {
    const auto Run = Bound<TDorvatzRuleCheckDialog>(TDorvatzEntry::RunChangeComponentRuleCheck);
    if (!Run || !Flags) return false;
    // The entry gets the address of a cell that holds the address of the flags; it edits them
    // in place. Boolean is one byte on both sides.
    static_assert(sizeof(Boolean) == 1, "the check flags are bytes");
    // Cell is a local holding the address. Edits to the flags behind it reach the caller; a change
    // to Cell itself would be lost on return.
    std::uint8_t* Cell = reinterpret_cast<std::uint8_t*>(Flags);
    return Run(&Cell) != 0;
}

bool TDialogLibraryBinding::RunDrawingLayerDialog() {
    const auto Run = Bound<TDorvatzDialog>(TDorvatzEntry::RunDrawingLayerDialog);
    return Run && Run() != 0;
}

// ---- The module's binding -------------------------------------------------------------------------------

TDialogLibraryBinding* DialogLibraryBinding() { return Instance.get(); }

void StartDialogLibraryBinding(std::string Folder) {
    // On a second start the new object is built first and the old one then destroyed, which frees
    // the slots it held. Installing after the assignment leaves the slots with the new object.
    Instance = std::make_unique<TDialogLibraryBinding>(std::move(Folder));
    Instance->InstallServices();
}

// Destroying the instance runs ResetServices, so the services return to their defaults without a
// separate step.
void StopDialogLibraryBinding() { Instance.reset(); }

}  // namespace trazelle
