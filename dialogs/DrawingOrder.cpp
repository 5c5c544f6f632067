/*
 * Lets the user rearrange the layer drawing order of the system options. Setting the dialog's
 * state copies the order into FOrder and the list box, the buttons and the popup menu change the
 * list, and reading the state back carries it into the options. The exported function loads the
 * options first and writes them back only if the dialog succeeds.
 */
#include "dialogs/DrawingOrder.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/Menus.h"

namespace dorvatz {

namespace {
constexpr Byte FreeEntry = 76;
}

TDrawingOrder DefaultDrawingOrder() {
    TDrawingOrder O;
    O.fill(FreeEntry);
    // Counting starts at 1 to leave entry 0 free. The five listed layers take entries 1 to 5,
    // layers 1 to 32 entries 6 to 37, layers 35 to 73 entries 38 to 76, and 79 entry 77, so the
    // array needs at least 78 entries.
    std::size_t P = 1;
    for (Byte L : {Byte{74}, Byte{33}, Byte{34}, Byte{75}, Byte{0}}) O[P++] = L;
    for (Byte L = 1; L <= 32; ++L) O[P++] = L;
    for (Byte L = 35; L <= 73; ++L) O[P++] = L;
    O[P++] = 79;
    return O;
}

TDrawingLayerDlg::TDrawingLayerDlg(TPcbSystemOptions& Options)
    : TLibraryDialog("DrawingLayerDlg", "Layer Drawing Order"), FOptions(Options) {
    SetClientWidth(300);
    SetClientHeight(330);
    DrawingOrderListBox = new TTeThemeListBox(this);
    DrawingOrderListBox->SetName("DrawingOrderListBox");
    DrawingOrderListBox->SetParent(this);
    DrawingOrderListBox->SetBounds(8, 8, 180, 280);
    struct TCommand {
        const char* Name;
        const char* Caption;
        void (TDrawingLayerDlg::*Run)();
    };
    Integer Top = 8;
    auto* Menu = new platform::TPopupMenu(this);
    for (const TCommand C : {TCommand{"Promte", "&Promote", &TDrawingLayerDlg::Promote},
                             TCommand{"Demote", "&Demote", &TDrawingLayerDlg::Demote},
                             TCommand{"Default", "De&fault", &TDrawingLayerDlg::Default}}) {
        auto* B = new TTeThemeButton(this);
        B->SetName(C.Name);
        B->SetCaption(C.Caption);
        B->SetParent(this);
        B->SetBounds(200, Top, 92, 25);
        Top += 32;
        // Copied out of the loop variable because the handlers run long after C is gone.
        const auto Run = C.Run;
        B->OnClick = [this, Run](platform::TObject*) { (this->*Run)(); };
        auto* Item = new platform::TMenuItem(Menu);
        Item->Caption = std::string_view(C.Name) == "Default" ? "&Default" : C.Caption;
        Item->OnClick = [this, Run](platform::TObject*) { (this->*Run)(); };
        Menu->Items()->Add(Item);
    }
    DrawingOrderListBox->SetPopupMenu(Menu);
    AddOkCancel(*this);
    FinishForm();
}

void TDrawingLayerDlg::SetState_AllControls() {
    FOrder = FOptions.LayerDrawingOrder;
    SetDrawingLayerList(*DrawingOrderListBox, FOrder);
    DrawingOrderListBox->SetItemIndex(DrawingOrderListBox->Count() > 0 ? 0 : -1);
}

void TDrawingLayerDlg::GetState_AllControls() {
    // Promote and Demote change only the list box, so FOrder is out of date until this call.
    GetDrawingLayerList(*DrawingOrderListBox, FOrder);
    FOptions.LayerDrawingOrder = FOrder;
}

void TDrawingLayerDlg::Move(Integer Step) {
    const Integer I = DrawingOrderListBox->ItemIndex();
    const Integer J = I + Step;
    if (I < 0 || J < 0 || J >= DrawingOrderListBox->Count()) {
        platform::MessageBeep(0);
        return;
    }
    DrawingOrderListBox->Items().Exchange(I, J);
    // The selection follows the moved layer, so repeated clicks carry the same one further.
    DrawingOrderListBox->SetItemIndex(J);
}

void TDrawingLayerDlg::Promote() { Move(-1); }
void TDrawingLayerDlg::Demote() { Move(+1); }

void TDrawingLayerDlg::Default() {
    // The list shows the default order; the preferences change only on OK.
    FOrder = DefaultDrawingOrder();
    SetDrawingLayerList(*DrawingOrderListBox, FOrder);
    DrawingOrderListBox->SetItemIndex(DrawingOrderListBox->Count() > 0 ? 0 : -1);
}

}  // namespace dorvatz

DORVATZ_EXPORT std::uint8_t DORVATZ_RunDrawingLayerDialog() {
    using namespace dorvatz;
    return GuardedEntry<std::uint8_t>(0, [&]() -> std::uint8_t {
        // Declared before the form, which keeps a reference to it and so must be destroyed first.
        TPcbSystemOptions Options;
        Options.Transfer(DirectionRead);
        auto Form = MakeDialog<TDrawingLayerDlg>(Options);
        if (!Form->RunDialog()) return 0;
        Options.Transfer(DirectionWrite);
        return 1;
    });
}
