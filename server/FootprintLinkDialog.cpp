/*
 * Edits one footprint link in a modal dialog whose controls are built in code.
 * RunFootprintLinkDialog constructs the dialog, which reads the schematic objects; FillDialog then
 * copies them into the controls, and StoreImplementation copies the controls back after OK. In
 * between, the radio buttons decide which library text counts, and a change of source, name or
 * library text runs UpdatePreview, which asks the library manager through FindFootprint. FFilling
 * silences the edits while code sets several texts at once. A failed library call becomes an
 * exception in Check and ends as a message in Guarded.
 */
#include "server/FootprintLinkDialog.h"

#include "model/base/MessageBoxes.h"
#include "platform/core/Text.h"
#include "server/Main.h"
#include "server/ServerUtils.h"

#include <exception>

namespace trazelle {

namespace {

using platform::TObject;

constexpr std::string_view IntegratedCaption = "Use footprint from integrated library";
// Counted in bytes of the converted ANSI text; FindFootprint cuts a longer path to this length.
constexpr std::size_t MaxLibraryPath = 255;

// The file-name part of a path in either separator.
std::string FileNamePart(const std::string& Path) {
    // C:\Lib\Parts.PcbLib gives Parts.PcbLib. A path without a separator comes back unchanged,
    // which FillDialog uses to tell a bare name from a path.
    const std::size_t Cut = Path.find_last_of("\\/");
    return Cut == std::string::npos ? Path : Path.substr(Cut + 1);
}

void ShowEnabled(platform::TEdit& Edit, bool Enabled) {
    Edit.SetEnabled(Enabled);
    Edit.Font().SetColor(Enabled ? platform::clWindowText : platform::clGrayText);
}

// A failed call of the library server.
void Check(platform::HRESULT Result, const char* Operation) {
    // FAILED is true for negative results only, so a success code other than S_OK passes.
    if (platform::FAILED(Result)) throw EOleError(std::string("The integrated library server failed to ") + Operation);
}

}  // namespace

TRAZELLE_HOOK_SLOT_DEFINE(TFootprintPreviewMaker, FootprintPreviewMaker)

ComPtr<IExternalForm> MakeFootprintPreview() { return FootprintPreviewMaker() ? FootprintPreviewMaker()() : nullptr; }

TSchPCBLIBDialog::TSchPCBLIBDialog(platform::TComponent* AOwner, TSiblingModules* Siblings, TSchHandle Implementation,
                                   TSchHandle Component, Byte Mode)
    : TServerDialog(AOwner),
      FSiblings(Siblings),
      FComponent(std::make_unique<TSchComponent>(Siblings, Component)),
      FImplementation(std::make_unique<TComponentImplementation>(Siblings, Implementation)),
      FMode(Mode) {
    using namespace platform;
    SetName("SchPCBLIBDialog");
    SetCaption(" PCB Model");
    SetBounds(0, 0, 460, 420);

    // The groups are stacked by fixed numbers: this one ends at 8 + 100 = 108 and the next starts
    // at 114, so a change of one height means moving everything below it.
    auto* Model =
        platform::MakeNamedControl<TGroupBox>(this, this, "GroupFootprintModel", "Footprint Model", 8, 8, 436, 100);
    platform::MakeNamedControl<TLabel>(this, Model, "LabelName", "Name", 12, 22, 60, 16);
    NameTE = platform::MakeNamedControl<TEdit>(this, Model, "NameTE", "", 80, 20, 200, 21);
    SelectBtn = platform::MakeNamedControl<TButton>(this, Model, "SelectBtn", "&Browse...", 290, 18, 64, 25);
    PinMapBtn = platform::MakeNamedControl<TButton>(this, Model, "PinMapBtn", "&Pin Map...", 360, 18, 64, 25);
    platform::MakeNamedControl<TLabel>(this, Model, "LabelDescription", "Description", 12, 54, 60, 16);
    DescriptionTE = platform::MakeNamedControl<TEdit>(this, Model, "DescriptionTE", "", 80, 52, 344, 21);

    auto* Library =
        platform::MakeNamedControl<TGroupBox>(this, this, "GroupPCBLibrary", "PCB Library", 8, 114, 436, 124);
    AnyRB = platform::MakeNamedControl<TRadioButton>(this, Library, "AnyRB", "Any", 12, 20, 120, 17);
    NameRB = platform::MakeNamedControl<TRadioButton>(this, Library, "NameRB", "Library name", 12, 44, 120, 17);
    FileNameTE = platform::MakeNamedControl<TEdit>(this, Library, "FileNameTE", "", 140, 42, 284, 21);
    PathRB = platform::MakeNamedControl<TRadioButton>(this, Library, "PathRB", "Library path", 12, 68, 120, 17);
    LocationTE = platform::MakeNamedControl<TEdit>(this, Library, "LocationTE", "", 140, 66, 214, 21);
    BtnChoose = platform::MakeNamedControl<TButton>(this, Library, "btnChoose", "&Choose...", 360, 64, 64, 25);
    IntegratedRB = platform::MakeNamedControl<TRadioButton>(this, Library, "IntegratedRB",
                                                            std::string(IntegratedCaption), 12, 94, 412, 17);

    auto* Selected = platform::MakeNamedControl<TGroupBox>(this, this, "GroupSelectedFootprint", " Selected Footprint ",
                                                           8, 244, 436, 130);
    FoundInPlaceholderLabel =
        platform::MakeNamedControl<TLabel>(this, Selected, "FoundInPlaceholderLabel", "Found in:", 12, 20, 60, 16);
    FoundInLabel = platform::MakeNamedControl<TLabel>(this, Selected, "FoundInLabel", "", 80, 20, 344, 16);
    PnlFootprint = platform::MakeNamedControl<TPanel>(this, Selected, "pnlFootprint", "", 12, 40, 412, 80);

    // Unlike Cancel, this button gets no ModalResult: OkClick must be able to refuse and keep the
    // dialog open.
    OKBtn = platform::MakeNamedControl<TButton>(this, this, "OKBtn", "&OK", 288, 384, 75, 25);
    OKBtn->Default = true;
    CancelBtn = platform::MakeNamedControl<TButton>(this, this, "CancelBtn", "&Cancel", 369, 384, 75, 25);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->Cancel = true;

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->Filter = "PCB Libraries|*.pcblib; *.lib";

    // UpdateControls stays outside Guarded because it only reads and sets controls; the preview
    // calls the library manager and can throw.
    for (TRadioButton* B : {AnyRB, NameRB, PathRB, IntegratedRB})
        B->OnClick = [this](TObject*) {
            UpdateControls();
            Guarded([this] { UpdatePreview(); });
        };
    // DescriptionTE is left out because the description plays no part in the search.
    for (TEdit* E : {NameTE, LocationTE, FileNameTE})
        E->OnChange = [this](TObject*) {
            if (!FFilling) Guarded([this] { UpdatePreview(); });
        };
    SelectBtn->OnClick = [this](TObject*) { Guarded([this] { SelectClick(); }); };
    // Needs no Guarded of its own: the new text reaches the preview through LocationTE's OnChange,
    // which has one.
    BtnChoose->OnClick = [this](TObject*) { ChooseClick(); };
    PinMapBtn->OnClick = [this](TObject*) { FImplementation->EditPinMap(); };
    OKBtn->OnClick = [this](TObject*) { OkClick(); };

    // Transfer(1) reads from the schematic server; StoreImplementation uses Transfer(0) for the
    // way back. FillDialog relies on both objects having been read here.
    FComponent->Transfer(1);
    FImplementation->Transfer(1);
}

// Work stops at the statement that threw, and what it had done by then stays done. An exception
// not derived from std::exception passes through.
void TSchPCBLIBDialog::Guarded(const std::function<void()>& Work) {
    try {
        Work();
    } catch (const std::exception& E) {
        ShowError(E.what());
    }
}

void TSchPCBLIBDialog::FillDialog() {
    // The texts first, without a preview each; selecting the source then updates the controls
    // and the preview once.
    FFilling = true;
    OpenDialog1->InitialDir = GetHostLibraryFolder();
    NameTE->SetText(FImplementation->ModelName);
    DescriptionTE->SetText(FImplementation->Description);
    LocationTE->SetText("");
    FileNameTE->SetText("");
    IntegratedRB->SetEnabled(FImplementation->IntegratedLibraryAvailable);
    // Only the first link is looked at. It may be missing, in which case the source stays "Any".
    const TModelDatafileLink* First = FImplementation->GetDatafileLink(0);
    platform::TRadioButton* Source = AnyRB;
    // The integrated flag wins over a stored location. Without it, Parts.PcbLib selects "Library
    // name" and C:\Lib\Parts.PcbLib selects "Library path".
    if (FImplementation->UseIntegratedLibrary) {
        // Built from the constant, not from the current caption, so filling the dialog again does
        // not append the library name twice.
        IntegratedRB->SetCaption(std::string(IntegratedCaption) + " " + FComponent->LibraryName());
        Source = IntegratedRB;
    } else if (First && !First->Location.empty()) {
        // A location with a folder part is a library path, a bare file name a library name.
        const bool WithFolder = FileNamePart(First->Location) != First->Location;
        (WithFolder ? LocationTE : FileNameTE)->SetText(First->Location);
        Source = WithFolder ? PathRB : NameRB;
    }
    FFilling = false;
    Source->SetChecked(true);
}

// Works from the radio buttons alone, so it can be called at any time. With "Any" selected both
// library edits are grey; with the integrated library the name is locked too.
void TSchPCBLIBDialog::UpdateControls() {
    ShowEnabled(*LocationTE, PathRB->Checked());
    ShowEnabled(*FileNameTE, NameRB->Checked());
    ShowEnabled(*NameTE, !IntegratedRB->Checked());
    SelectBtn->SetEnabled(!IntegratedRB->Checked());
    BtnChoose->SetEnabled(PathRB->Checked());
}

// A disabled edit keeps its text, but that text does not count: after a switch from "Library path"
// to "Any" the result is empty although LocationTE is still filled. StoreImplementation saves this
// same text, so the link matches what was searched.
std::string TSchPCBLIBDialog::LibraryText() const {
    if (PathRB->Checked()) return LocationTE->Text();
    if (NameRB->Checked()) return FileNameTE->Text();
    return {};
}

std::string TSchPCBLIBDialog::NotFoundText() const {
    const std::string Name = NameTE->Text();
    if (IntegratedRB->Checked()) return Name + " not found in " + FComponent->LibraryName();
    if (PathRB->Checked()) return Name + " not found in " + LocationTE->Text();
    return Name + " not found in project libraries or installed libraries";
}

// Preview may still be null here, since UpdatePreview checks its input before making it. The view
// fills the panel, so it has to be hidden for the caption to be seen.
void TSchPCBLIBDialog::HidePreview(const std::string& Caption) {
    if (Preview) Preview->Hide();
    PnlFootprint->SetCaption(Caption);
    FoundInLabel->SetCaption("");
}

// Missing input is answered first, before a view is made or the library manager is asked.
void TSchPCBLIBDialog::UpdatePreview() {
    const std::string Name = NameTE->Text();
    if (Name.empty()) return HidePreview("Enter a footprint name");
    if (PathRB->Checked() && LocationTE->Text().empty()) return HidePreview("Enter a path");
    // Made once and reused for later footprints. Without an installed maker the component exists
    // but has no external form, which the test further down allows for.
    if (!Preview) {
        Preview = new TExternalFormComponent(this);
        Preview->SetName("FootprintPreview");
        Preview->SetParent(PnlFootprint);
        Preview->SetAlign(platform::TAlign::alClient);
        if (const ComPtr<IExternalForm> View = MakeFootprintPreview()) Preview->SetExternalForm(View.Get());
    }
    const std::string Path = FindFootprint(Name);
    if (Path.empty()) return HidePreview(NotFoundText());
    // Removes the message an earlier failed search left on the panel.
    PnlFootprint->SetCaption("");
    Preview->Show();
    // A view that does not answer IFootprintPreview stays visible but is not told which footprint
    // to show.
    if (IExternalForm* View = Preview->ExternalForm())
        if (const ComPtr<IFootprintPreview> Footprint = ComPtr<IExternalForm>(View).As<IFootprintPreview>())
            Footprint->ShowFootprint(Name, Path);
}

// Also sets the two "Found in" labels. Without a library manager both strings stay empty, so the
// caller reports the footprint as not found.
std::string TSchPCBLIBDialog::FindFootprint(const std::string& Name) {
    const ComPtr<ILibraryManager> Manager = FSiblings ? FSiblings->GetLibraryManager() : nullptr;
    std::wstring FoundIn, Path;
    if (IntegratedRB->Checked()) {
        // The integrated library's name is already in the radio button's caption, so the label is
        // greyed and its text left empty.
        FoundInPlaceholderLabel->Font().SetColor(platform::clGrayText);
        FoundInLabel->SetCaption("");
        if (Manager)
            Check(Manager->FindModelInIntegratedLibrary(0, AnsiToWide(Name).c_str(), L"PCBLib",
                                                        AnsiToWide(FComponent->LibraryReference()).c_str(),
                                                        AnsiToWide(FComponent->LibraryName()).c_str(), FoundIn, Path),
                  "find the footprint in the integrated library");
    } else {
        // Undoes the grey of an earlier search in the integrated library.
        FoundInPlaceholderLabel->Font().SetColor(platform::clWindowText);
        if (Manager)
            Check(Manager->FindModel(AnsiToWide(Name).c_str(), L"PCBLIB", AnsiToWide(LibraryText()).c_str(), FoundIn,
                                     Path),
                  "find the footprint");
        // Path, not FoundIn, decides whether something was found.
        FoundInLabel->SetCaption(Path.empty() ? std::string() : WideToAnsi(FoundIn));
    }
    std::string Answer = WideToAnsi(Path);
    if (Answer.size() > MaxLibraryPath) Answer.resize(MaxLibraryPath);
    return Answer;
}

// Takes over the model picked in the library browser, then shows it with a single preview update.
void TSchPCBLIBDialog::SelectClick() {
    const ComPtr<ILibraryManager> Manager = FSiblings ? FSiblings->GetLibraryManager() : nullptr;
    if (!Manager) return;
    char ModelName[LibraryManagerBufferSize] = {};
    // The call wants this buffer, but its content is not used.
    char Second[LibraryManagerBufferSize] = {};
    char LibraryFile[LibraryManagerBufferSize] = {};
    Check(Manager->BrowseForModel(ModelName, Second, LibraryFile, L"PCBLib", FMode != 1), "browse the libraries");
    // The server's buffers are read only as far as they reach.
    ModelName[LibraryManagerBufferSize - 1] = LibraryFile[LibraryManagerBufferSize - 1] = '\0';
    // An empty model name leaves the dialog as it was.
    if (!ModelName[0]) return;
    // Without the flag, the first SetText would start a search for the new name with the old
    // library text.
    FFilling = true;
    NameTE->SetText(ModelName);
    // Only the file name is kept. If "Any" is selected it stays selected, and LibraryText then
    // ignores this text.
    FileNameTE->SetText(FileNamePart(LibraryFile));
    FFilling = false;
    // Selecting "Library name" updates the preview itself.
    if (AnyRB->Checked() || NameRB->Checked())
        UpdatePreview();
    else
        NameRB->SetChecked(true);
}

void TSchPCBLIBDialog::ChooseClick() {
    // A cancelled file dialog leaves the old path in place.
    if (OpenDialog1->Execute()) LocationTE->SetText(OpenDialog1->FileName);
}

// Applies the same two input checks as UpdatePreview. The footprint need not have been found, so a
// link to a library absent from this machine can be confirmed.
void TSchPCBLIBDialog::OkClick() {
    if (NameTE->Text().empty()) {
        ShowError("Enter a footprint name");
        return;
    }
    if (PathRB->Checked() && LocationTE->Text().empty()) {
        ShowError("Enter a library path");
        return;
    }
    SetModalResult(platform::mrOk);
}

void TSchPCBLIBDialog::StoreImplementation() {
    FImplementation->ModelName = NameTE->Text();
    FImplementation->Description = DescriptionTE->Text();
    // Without this the new link would be added behind the old ones, and FillDialog, which reads
    // link 0, would show the old one next time.
    FImplementation->ClearDatafileLinks();
    FImplementation->AddDatafileLink(NameTE->Text(), LibraryText(), "PCBLib");
    FImplementation->UseIntegratedLibrary = IntegratedRB->Checked();
    FImplementation->Transfer(0);
}

bool RunFootprintLinkDialog(std::uint64_t Implementation, std::uint64_t Component, Byte Mode) {
    // Must come before the dialog is made, because its constructor already reads both objects.
    BindSchematicApi();
    std::unique_ptr<TSchPCBLIBDialog> Dialog(
        platform::TComponent::Create<TSchPCBLIBDialog>(nullptr, SiblingModules(), Implementation, Component, Mode));
    Dialog->FillDialog();
    // Any result but OK leaves the implementation unwritten. After OK the dialog object still
    // exists, so its controls can be read.
    if (Dialog->ShowModal() != platform::mrOk) return false;
    Dialog->StoreImplementation();
    return true;
}

}  // namespace trazelle
