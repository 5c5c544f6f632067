/*
 * Offers four paste options and two buttons that both accept the dialog, one for a plain paste and
 * one for an array paste. The constructor greys the options that do not apply to what is pasted or
 * to the current document. The exported function shows the dialog, and only after OK copies the
 * check boxes and the array choice to the caller's flags.
 */
#include "dialogs/PasteSpecial.h"

#include "dialogs/EditorBinding.h"
#include "dialogs/ProxiesBoard.h"

namespace dorvatz {

TPasteSpecial::TPasteSpecial(bool ComponentOptions)
    : TLibraryDialog("PasteSpecial", "Paste Special"), FComponentOptions(ComponentOptions) {
    BorderIcons = 0;
    SetClientWidth(300);
    SetClientHeight(170);
    platform::TGroupBox& Group = AddGroup(*this, "AttributesGroup", " Paste attributes ", 8, 8, 284, 120);
    TFormRows Rows(Group, 10, 20, 0, 260);
    OnCurrentLayer = &Rows.Check<TTeThemeCheckBox>("OnCurrentLayerCheckBox", "Paste on current layer");
    InSameNet = &Rows.Check<TTeThemeCheckBox>("InSameNetCheckBox", "Keep net name");
    HasSameDesignator = &Rows.Check<TTeThemeCheckBox>("HasSameDesignatorCheckBox", "Duplicate designator");
    InSameClass = &Rows.Check<TTeThemeCheckBox>("InSameClassCheckBox", "Add to component class");
    // Greyed boxes are still read after OK, so they report whatever tick they hold.
    if (!FComponentOptions) {
        HasSameDesignator->SetEnabled(false);
        InSameClass->SetEnabled(false);
    }
    // A footprint library document has no nets to keep.
    if (const THandle Board = editor::PcbApi_GetCurrentBoardHandle()) {
        // Without a current board this block is skipped and the net option stays enabled.
        // IsLibrary is looked at only after the read transfer.
        TPcbBoard Proxy(Board);
        Proxy.Transfer(DirectionRead);
        if (Proxy.IsLibrary) InSameNet->SetEnabled(false);
    }
    // Duplicating the designator brings the component class with it, so that box is ticked and
    // locked. Clearing the designator box unlocks it again but leaves its tick in place.
    HasSameDesignator->OnClick = [this](platform::TObject*) {
        if (!FComponentOptions) return;
        if (HasSameDesignator->Checked()) {
            InSameClass->SetChecked(true);
            InSameClass->SetEnabled(false);
        } else {
            InSameClass->SetEnabled(true);
        }
    };
    struct TButtonDef {
        const char* Name;
        const char* Caption;
        bool Array;
    };
    // This gives 84. The buttons are 100 wide with a gap of 8, so they start at 84 and 192, and
    // the second ends at 292, 8 short of the client width.
    Integer Left = 300 - 2 * 100 - 16;
    for (const TButtonDef D :
         {TButtonDef{"PasteButton", "Paste", false}, TButtonDef{"PasteArrayButton", "Paste Array...", true}}) {
        auto* B = new TTeThemeButton(this);
        B->SetName(D.Name);
        B->SetCaption(D.Caption);
        B->SetParent(this);
        B->SetBounds(Left, 136, 100, 25);
        // Both buttons close the dialog with the same result, so the PasteArray flag is what tells
        // them apart.
        B->ModalResult = platform::mrOk;
        // Enter presses the plain Paste button.
        B->Default = !D.Array;
        if (D.Array) B->OnClick = [this](platform::TObject*) { PasteArray = true; };
        Left += 108;
    }
    FinishForm();
}

}  // namespace dorvatz

DORVATZ_EXPORT std::uint8_t DORVATZ_RunPasteSpecialDialog(std::uint8_t ComponentOptions,
                                                          std::uint8_t* NotOnCurrentLayer, std::uint8_t* KeepNetName,
                                                          std::uint8_t* AddToComponentClass,
                                                          std::uint8_t* DuplicateDesignator, std::uint8_t* PasteArray) {
    using namespace dorvatz;
    return GuardedEntry<std::uint8_t>(0, [&]() -> std::uint8_t {
        auto Form = MakeDialog<TPasteSpecial>(ComponentOptions != 0);
        Form->PasteArray = false;
        // Shown as it is: the dialog has no controls to fill from the caller.
        if (Form->ShowModal() != platform::mrOk) return 0;
        // Each output pointer is optional, and a null one is skipped.
        const auto Put = [](std::uint8_t* Out, bool V) {
            if (Out) *Out = V ? 1 : 0;
        };
        // The flag is the opposite of the box: a ticked "Paste on current layer" gives 0.
        Put(NotOnCurrentLayer, !Form->OnCurrentLayer->Checked());
        Put(KeepNetName, Form->InSameNet->Checked());
        Put(AddToComponentClass, Form->InSameClass->Checked());
        Put(DuplicateDesignator, Form->HasSameDesignator->Checked());
        Put(PasteArray, Form->PasteArray);
        return 1;
    });
}
