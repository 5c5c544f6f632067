/*
 * Holds the dialogs for placing a component and for choosing one already on the board, and
 * registers the PlaceComponent command. The placement form runs in a fixed order: Prepare splits
 * the component's pattern into footprint, file and library, the handlers keep those fields in step
 * with the controls, and Store joins them again after OK. The choice form filters the board's
 * components by designator and hands back the chosen one. Both forms share the choices in Kept,
 * which outlive each dialog and change only after an accepted one.
 */
#include "editing/PlaceComponent.h"

#include "editing/EditingCommands.h"
#include "editing/GraphicalEdit.h"
#include "editing/OtherEditors.h"
#include "editing/PlaceObject.h"
#include "formats/FootprintLibrary.h"
#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Text.h"
#include "platform/gui/StdCtrls.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/LibraryManagerServices.h"

#include <memory>
#include <utility>

namespace trazelle {

namespace {

using platform::TObject;

// What stays from one dialog to the next.
struct TKeptChoices {
    std::string FootprintFileName;
    std::string LibraryName;
    std::string ComponentLibraryName;
    Integer Movement = 0;
};
// The two dialogs use different fields: placement keeps the file and library names, the component
// choice keeps the movement option.
TKeptChoices Kept;

std::string FileNamePart(const std::string& Path) {
    const std::size_t Cut = Path.find_last_of("\\/");
    // Both kinds of slash count as separators. "Libs\Res.lib" gives "Res.lib", a name without a
    // separator comes back whole, and a path ending in one gives an empty string.
    return Cut == std::string::npos ? Path : Path.substr(Cut + 1);
}

platform::TButton* MakeButton(platform::TForm* Form, const char* Name, const char* Caption, Integer Left, Integer Top,
                              platform::TModalResult Result) {
    auto* B = platform::MakeNamedControl<platform::TButton>(Form, Form, Name, Caption, Left, Top, 75, 25);
    B->ModalResult = Result;
    // The Enter and Esc roles follow from the result: mrOk makes the default button, mrCancel the
    // cancel button, and a button made with mrNone gets neither role.
    B->Default = Result == platform::mrOk;
    B->Cancel = Result == platform::mrCancel;
    return B;
}

std::string TextOf(const std::unique_ptr<TText>& Text) { return Text ? Text->GetText() : std::string(); }

// The footprint source text of a component's pattern: where the footprint is loaded from.
std::string FootprintSourceText(const std::string& FileName, const std::string& Footprint,
                                const std::string& LibraryName) {
    // File "a.lib", footprint "R1" and library "Libs\b.lib" give
    // "FileName=a.lib|FootPrint=R1|QuilletName=b.lib". Prepare looks for the same three names when
    // it takes the text apart, so a change here must be made there too.
    std::string Text = "FileName=" + FileName + "|FootPrint=" + Footprint;
    if (!LibraryName.empty()) Text += "|QuilletName=" + FileNamePart(LibraryName);
    return Text;
}

}  // namespace

void ResetComponentDialogChoices() { Kept = TKeptChoices{}; }

// ---- Place Component ---------------------------------------------------------------------------------

TPlaceComponentForm::TPlaceComponentForm(platform::TComponent* AOwner, TBoard* ABoard, TComp* AComponent)
    : TForm(AOwner), Component(AComponent), Board(ABoard) {
    using namespace platform;
    SetName("PlaceComponentForm");
    SetCaption("Place Component");
    SetBounds(0, 0, 330, 290);
    TeThemeGroupBox2 =
        platform::MakeNamedControl<TGroupBox>(this, this, "TeThemeGroupBox2", "Placement Type", 8, 8, 314, 48);
    FootprintRadio = platform::MakeNamedControl<TRadioButton>(this, TeThemeGroupBox2, "FootprintRadio", "Footprint", 16,
                                                              20, 120, 17);
    ComponentRadio = platform::MakeNamedControl<TRadioButton>(this, TeThemeGroupBox2, "ComponentRadio", "Component",
                                                              160, 20, 120, 17);
    DetailsGroupBox =
        platform::MakeNamedControl<TGroupBox>(this, this, "DetailsGroupBox", "Component Details", 8, 62, 314, 150);
    LibRefLabel = platform::MakeNamedControl<TLabel>(this, DetailsGroupBox, "LibRefLabel", "&Lib Ref", 12, 24, 70, 16);
    LibRefEditBox = platform::MakeNamedControl<TEdit>(this, DetailsGroupBox, "LibRefEditBox", "", 90, 20, 180, 21);
    btnBrowseComponent =
        platform::MakeNamedControl<TButton>(this, DetailsGroupBox, "btnBrowseComponent", "...", 276, 19, 26, 23);
    PatternLabel =
        platform::MakeNamedControl<TLabel>(this, DetailsGroupBox, "PatternLabel", "&Footprint", 12, 56, 70, 16);
    // The edit and the list start at the same place because only one of them is visible at a time;
    // PlacementRadioClick switches between them.
    PatternEditBox = platform::MakeNamedControl<TEdit>(this, DetailsGroupBox, "PatternEditBox", "", 90, 52, 180, 21);
    PatternCombo = platform::MakeNamedControl<TComboBox>(this, DetailsGroupBox, "PatternCombo", "", 90, 52, 212, 21);
    btnBrowseFootprint =
        platform::MakeNamedControl<TButton>(this, DetailsGroupBox, "btnBrowseFootprint", "...", 276, 51, 26, 23);
    Label2 = platform::MakeNamedControl<TLabel>(this, DetailsGroupBox, "Label2", "&Designator", 12, 88, 70, 16);
    DesEditBox = platform::MakeNamedControl<TEdit>(this, DetailsGroupBox, "DesEditBox", "", 90, 84, 212, 21);
    Label3 = platform::MakeNamedControl<TLabel>(this, DetailsGroupBox, "Label3", "&Comment", 12, 120, 70, 16);
    CommentEditBox = platform::MakeNamedControl<TEdit>(this, DetailsGroupBox, "CommentEditBox", "", 90, 116, 212, 21);
    // OK checks the footprint first, and is not the default answer: an unanswered dialog (a
    // run without a user) cancels instead of placing the same footprint for ever.
    btnOK = MakeButton(this, "btnOK", "OK", 162, 224, mrNone);
    btnCancel = MakeButton(this, "btnCancel", "Cancel", 246, 224, mrCancel);

    FootprintRadio->OnClick = [this](TObject*) { PlacementRadioClick(); };
    ComponentRadio->OnClick = [this](TObject*) { PlacementRadioClick(); };
    PatternEditBox->OnExit = [this](TObject*) { PatternEditBoxExit(); };
    PatternCombo->OnChange = [this](TObject*) { PatternComboChange(); };
    LibRefEditBox->OnExit = [this](TObject*) { LibRefEditBoxExit(); };
    btnBrowseFootprint->OnClick = [this](TObject*) { BtnBrowseFootprintClick(); };
    btnBrowseComponent->OnClick = [this](TObject*) { BtnBrowseComponentClick(); };
    btnOK->OnClick = [this](TObject*) { BtnOKClick(); };
}

bool TPlaceComponentForm::ComponentMode() const { return ComponentRadio->Checked(); }

// Loads the form from the component and must run before the dialog is shown. The order matters:
// the controls are filled first, then the fields read back from them, then the list built from
// those fields, and last the placement type applied.
void TPlaceComponentForm::Prepare() {
    if (!Component) return;
    std::string Pattern = Component->Pattern.GetText();
    std::string Value;
    // A pattern is either a bare footprint name or the joined source text. Only the joined form
    // has a FootPrint field; a bare name is kept as it is and takes its file and libraries from
    // the last accepted dialog.
    if (FindParameterInList(Pattern, "FootPrint", Value)) {
        std::string FileName, Quillet;
        FootprintFileName = FindParameterInList(Pattern, "FileName", FileName) ? FileName : Kept.FootprintFileName;
        // File and library fall back separately, so a text that names only its file still gets the
        // kept library names.
        if (FindParameterInList(Pattern, "QuilletName", Quillet)) {
            LibraryName = ComponentLibraryName = Quillet;
        } else {
            LibraryName = Kept.LibraryName;
            ComponentLibraryName = Kept.ComponentLibraryName;
        }
        Pattern = Value;
        // From here on the component holds the bare name. Store writes the source text again when
        // the dialog is accepted.
        Component->Pattern.SetText(Pattern);
    } else {
        FootprintFileName = Kept.FootprintFileName;
        LibraryName = Kept.LibraryName;
        ComponentLibraryName = Kept.ComponentLibraryName;
    }
    DesEditBox->SetText(TextOf(Component->Designator));
    PatternEditBox->SetText(Pattern);
    CommentEditBox->SetText(TextOf(Component->Comment));
    LibRefEditBox->SetText(Component->SourceLibReference);
    Footprint = PatternEditBox->Text();
    LibRef = LibRefEditBox->Text();
    // Needs LibRef and ComponentLibraryName already set. It may put the first listed name into
    // Footprint, which the PlacementRadioClick call below then sets again for the chosen placement
    // type.
    FillFootprintList();
    // The placement type the component came from.
    const bool FromLibraryComponent = !Component->SourceComponentLibrary.empty();
    (FromLibraryComponent ? ComponentRadio : FootprintRadio)->SetChecked(true);
    // Called directly so that the controls and fields match the radio buttons without relying on
    // SetChecked to raise a click.
    PlacementRadioClick();
    FocusControl(FromLibraryComponent ? LibRefEditBox : PatternEditBox);
}

void TPlaceComponentForm::FillFootprintList() {
    TLibraryManagerServices& Manager = LibraryManagerServices();
    PatternCombo->Items().Clear();
    const Integer Count = Manager.FootprintCount(LibRef, ComponentLibraryName);
    Integer Selected = -1;
    for (Integer I = 0; I < Count; ++I) {
        const std::string Name = Manager.FootprintName(LibRef, ComponentLibraryName, I);
        PatternCombo->Items().Add(Name);
        // Only the first match counts. With the names A, R1, R1 and the footprint R1, Selected
        // becomes 1 and stays there.
        if (Selected < 0 && platform::SameText(Name, Footprint)) Selected = I;
    }
    // When the current footprint is not in the list, the first entry is selected and Footprint
    // follows it, so that the field agrees with what the list shows. An empty list leaves
    // Footprint alone and the index at -1.
    if (Selected < 0 && PatternCombo->Items().Count() > 0) {
        Selected = 0;
        Footprint = PatternCombo->Items()[0];
    }
    PatternCombo->SetItemIndex(Selected);
}

void TPlaceComponentForm::PlacementRadioClick() {
    // The placement type decides which control Footprint is read from, so it has to be taken again
    // on each switch: from the list in component mode, from the edit otherwise.
    const bool Library = ComponentMode();
    LibRefLabel->SetEnabled(Library);
    LibRefEditBox->SetEnabled(Library);
    btnBrowseComponent->SetEnabled(Library);
    if (Library) {
        const Integer I = PatternCombo->ItemIndex();
        Footprint = I >= 0 ? PatternCombo->Items()[I] : std::string();
        LibRef = LibRefEditBox->Text();
    } else {
        Footprint = PatternEditBox->Text();
        // A plain footprint has no library reference. The text stays in the disabled edit, and
        // switching back to component mode reads it from there.
        LibRef.clear();
    }
    PatternCombo->SetVisible(Library);
    PatternEditBox->SetVisible(!Library);
    // The list reaches from 90 to 302 and would lie over this button, which starts at 276, so the
    // button is shown only together with the narrower edit.
    btnBrowseFootprint->SetVisible(!Library);
}

void TPlaceComponentForm::TakeFootprint(const std::string& Name) {
    Footprint = Name;
    // Both start empty and replace the old values whatever the search finds, so if it fills
    // neither, the file and library of the previous footprint do not stay with the new name.
    std::string Library, File;
    LibraryManagerServices().FindFootprint(Footprint, Library, File);
    FootprintFileName = File;
    LibraryName = FileNamePart(Library);
}

void TPlaceComponentForm::PatternEditBoxExit() {
    // Unchanged text is not looked up again. That keeps the file and library a browse has just
    // delivered, since browsing sets the edit and Footprint to the same name.
    if (PatternEditBox->Text() != Footprint) TakeFootprint(PatternEditBox->Text());
}

void TPlaceComponentForm::PatternComboChange() {
    const Integer I = PatternCombo->ItemIndex();
    // With no entry selected, the text in the box is taken as the name.
    const std::string Item = I >= 0 ? PatternCombo->Items()[I] : PatternCombo->Text();
    if (Item != Footprint) TakeFootprint(Item);
}

void TPlaceComponentForm::LibRefEditBoxExit() {
    // Comparing with the last accepted reference avoids a new library search each time the focus
    // leaves an unchanged box; BtnOKClick relies on this too, as it calls the handler once more.
    if (LibRefEditBox->Text() == LibRef) return;
    LibRef = LibRefEditBox->Text();
    const std::string Library = LibraryManagerServices().FindLibraryOfLibReference(LibRef);
    // A reference that no library is found for keeps the present library names and footprint list.
    if (Library.empty()) return;
    ComponentLibraryName = LibraryName = Library;
    FillFootprintList();
}

void TPlaceComponentForm::BtnBrowseFootprintClick() {
    FootprintFileName.clear();
    std::string Name, File, Library;
    LibraryManagerServices().BrowseFootprint(Name, File, Library);
    // An empty name means nothing was picked, so the edit and the footprint name stay as they are.
    if (Name.empty()) return;
    PatternEditBox->SetText(Name);
    Footprint = Name;
    FootprintFileName = File;
    LibraryName = Library;
}

void TPlaceComponentForm::BtnBrowseComponentClick() {
    std::string Ref, Name, File, Library;
    LibraryManagerServices().BrowseLibraryComponent(Ref, Name, File, Library);
    // The answers go into locals first, so a browse without a result leaves the whole form
    // untouched.
    if (Name.empty()) return;
    LibRefEditBox->SetText(Ref);
    LibRef = Ref;
    // Set before the list is filled so that FillFootprintList can select this name. If the library
    // doesn't list it, the first listed footprint takes its place.
    Footprint = Name;
    FootprintFileName = File;
    ComponentLibraryName = LibraryName = Library;
    FillFootprintList();
}

void TPlaceComponentForm::BtnOKClick() {
    // Runs the exit handler of the active mode itself, so that text typed just before OK is taken
    // even if the box has not lost the focus.
    if (ComponentMode())
        LibRefEditBoxExit();
    else
        PatternEditBoxExit();
    if (Footprint.empty()) {
        ShowError("Enter a footprint.");
        // Leaves the modal result unset, so the dialog stays open for another try.
        return;
    }
    SetModalResult(platform::mrOk);
}

// Writes the form back to the component and is called only after OK. It relies on BtnOKClick
// having brought the fields up to date with the controls.
void TPlaceComponentForm::Store() {
    if (!Component) return;
    // Designator and comment are separate text objects that may be absent; an absent one is
    // skipped, not created.
    if (Component->Designator) Component->Designator->SetText(DesEditBox->Text());
    if (Component->Comment) Component->Comment->SetText(CommentEditBox->Text());
    if (ComponentMode()) {
        Component->SourceLibReference = LibRef;
        // Only the file name is stored, without its folder. That this field is not empty is also
        // what makes Prepare start in component mode next time.
        Component->SourceComponentLibrary = FileNamePart(ComponentLibraryName);
    } else {
        // Clearing both marks the component as placed from a plain footprint, so Prepare will
        // choose that placement type for it.
        Component->SourceLibReference.clear();
        Component->SourceComponentLibrary.clear();
    }
    // The chosen footprint (in component mode the list's, not the hidden edit's), with where
    // it comes from when its library file is known.
    PatternEditBox->SetText(FootprintFileName.empty() ? Footprint
                                                      : FootprintSourceText(FootprintFileName, Footprint, LibraryName));
    Component->Pattern.SetText(PatternEditBox->Text());
    // Remembered only here, so a cancelled dialog doesn't change what the next one starts with.
    Kept.FootprintFileName = FootprintFileName;
    Kept.LibraryName = LibraryName;
    Kept.ComponentLibraryName = ComponentLibraryName;
}

bool RunPlaceComponentDialog(TBoard& Board, TComp& Component) {
    TPlaceComponentForm Form(nullptr, &Board, &Component);
    Form.Prepare();
    // Any result other than mrOk returns before Store, so none of the entries made in the form
    // reach the component.
    if (Form.ShowModal() != platform::mrOk) return false;
    Form.Store();
    return true;
}

// ---- Choose Component --------------------------------------------------------------------------------

TChooseComponentForm::TChooseComponentForm(platform::TComponent* AOwner, TBoard* ABoard)
    : TForm(AOwner), Board(ABoard) {
    using namespace platform;
    SetName("ChooseComponentForm");
    SetCaption(" Choose Component");
    SetBounds(0, 0, 260, 380);
    Edit_Component = platform::MakeNamedControl<TEdit>(this, this, "Edit_Component", "", 8, 8, 244, 21);
    List_Components = platform::MakeNamedControl<TListBox>(this, this, "List_Components", "", 8, 34, 244, 200);
    RadioGroup_Movement =
        platform::MakeNamedControl<TRadioGroup>(this, this, "RadioGroup_Movement", " Movement ", 8, 240, 244, 92);
    for (const char* Item : {"&No Special Action", "&Jump to component", "&Move component to cursor"})
        RadioGroup_Movement->Items().Add(Item);
    Button_OK = MakeButton(this, "Button_OK", "OK", 92, 344, mrOk);
    Button_Cancel = MakeButton(this, "Button_Cancel", "Cancel", 176, 344, mrCancel);
    if (Board)
        Board->ForEachComponent([this](TPrimitive* P) {
            // The cast has no check at run time and relies on ForEachComponent passing nothing but
            // components.
            auto* C = static_cast<TComp*>(P);
            // The designator is copied as text, while the component is only pointed to and remains
            // the board's. The list is gathered once, so it doesn't follow later changes on the
            // board.
            AllComponents.emplace_back(TextOf(C->Designator), C);
        });
    Edit_Component->OnChange = [this](TObject*) { Edit_ComponentChange(); };
    OnCloseQuery = [this](TObject*, bool& CanClose) {
        // Cancel may close at any time. Any other way out needs a component that can be found;
        // otherwise the message appears and the form stays open.
        if (ModalResult() == mrCancel || ChosenComponent()) return;
        ShowError("Component not found");
        CanClose = false;
    };
    Edit_Component->SetText("*");
    // Fills the list for the first time without relying on SetText to raise OnChange. It comes
    // after AllComponents has been gathered, or the list would be empty.
    Edit_ComponentChange();
    RadioGroup_Movement->SetItemIndex(Kept.Movement);
}

void TChooseComponentForm::Edit_ComponentChange() {
    // The added star lets the beginning of a designator be enough: typing R1 gives the pattern
    // R1*.
    const std::string Pattern = Edit_Component->Text() + "*";
    List_Components->Items().Clear();
    // Shown runs parallel to the list box, entry for entry, so that a list index finds its
    // component. The two must be cleared and filled together.
    Shown.clear();
    for (const auto& [Designator, C] : AllComponents)
        if (FootprintPatternMatches(Designator, Pattern)) {
            List_Components->Items().Add(Designator);
            Shown.push_back(C);
        }
}

TComp* TChooseComponentForm::ChosenComponent() const {
    const Integer I = List_Components->ItemIndex();
    // A selected row wins over the typed text. Without one, the text is compared with all the
    // components, including those the filter hides, and the first equal designator is taken, so a
    // name can be typed without touching the list.
    if (I >= 0 && std::size_t(I) < Shown.size()) return Shown[std::size_t(I)];
    const std::string Typed = Edit_Component->Text();
    for (const auto& [Designator, C] : AllComponents)
        if (platform::SameText(Designator, Typed)) return C;
    return nullptr;
}

TComp* ChooseComponentByName(TBoard& Board, IPCBGraphicalViewInterface* /*View*/) {
    TChooseComponentForm Form(nullptr, &Board);
    if (Form.ShowModal() != platform::mrOk) return nullptr;
    TComp* Chosen = Form.ChosenComponent();
    if (!Chosen) return nullptr;
    // With no option selected the index is -1, which is raised to 0, the entry for no special
    // action.
    Kept.Movement = std::max<Integer>(0, Form.RadioGroup_Movement->ItemIndex());
    // Hands the option on as the start mode by its position in the group: 0 for no action, 1 for
    // the jump, 2 for moving the component to the cursor.
    LocationStartMode = Byte(Kept.Movement);
    return Chosen;
}

// ---- PlaceComponent -----------------------------------------------------------------------------------

void RegisterPlaceComponentCommands() {
    // The component placement asks with the dialog.
    SetPlaceComponentQuestion(&RunPlaceComponentDialog);
    RegisterEditingCommand("PlaceComponent", {}, [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board) return false;
        // A footprint the caller names (the library editor's Place) is placed without the
        // dialog first; the dialog comes back after a cancelled move.
        std::string Name, File;
        if (FindParameterInList(Command.Parameters, "Footprint", Name)) {
            FindParameterInList(Command.Parameters, "FileName", File);
            // Without a file name the pattern is just the footprint name. With one it is the
            // joined text, and the empty library argument leaves the QuilletName part out.
            const std::string Source = File.empty() ? Name : FootprintSourceText(File, Name, {});
            // The flag lives inside the stored function, which is why the lambda is mutable. The
            // first question sets the named footprint and answers true without a dialog; exchange
            // turns the flag off in the same step, so each later question opens the dialog. Source
            // is copied in, so it doesn't depend on the locals here.
            SetPlaceComponentQuestion([Source, First = true](TBoard& Board, TComp& Component) mutable {
                if (!std::exchange(First, false)) return RunPlaceComponentDialog(Board, Component);
                Component.Pattern.SetText(Source);
                return true;
            });
        }
        PlaceObject(*Command.Board, Command.View, eComponentObject, {}, 0);
        // Puts the plain dialog back after the placement ends, as the named footprint belongs to
        // this command alone and the next one must ask again.
        SetPlaceComponentQuestion(&RunPlaceComponentDialog);
        return true;
    });
}

}  // namespace trazelle
