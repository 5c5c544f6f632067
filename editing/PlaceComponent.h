// The component commands' dialogs and the PlaceComponent process.
//
// The Place Component dialog asks, before a new component follows the cursor, for its
// footprint (from a footprint library, or one of the footprints of a library component of an
// integrated library), its designator and its comment, and stores the choice in the component
// so that its footprint can be loaded. The library lookups go to the host's integrated-library
// server (services/server/LibraryManagerServices.h); without it the browse buttons choose
// nothing, the footprint list stays empty and a typed footprint is found in the module's open
// libraries when it is loaded. The footprint library file and the libraries chosen stay for
// the next dialog.
//
// The Choose Component dialog lets the user pick a component of the board by designator (a
// move command found none under the cursor) and says how the next move starts: nothing
// special, the cursor jumps to the component, or the component comes to the cursor.
#pragma once

#include "platform/gui/Forms.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {
class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;
class TRadioButton;
class TRadioGroup;
}  // namespace platform

namespace trazelle {

class TBoard;
class TComp;
class IPCBGraphicalViewInterface;

class TPlaceComponentForm : public platform::TForm {
public:
    TPlaceComponentForm(platform::TComponent* AOwner, TBoard* ABoard, TComp* AComponent);

    // Fills the fields and the controls from the component and the choices kept from the last
    // dialog, and selects the placement type (what the form does when it is shown).
    void Prepare();
    // Puts the choices into the component (after OK).
    void Store();

    void PlacementRadioClick();
    void PatternEditBoxExit();
    void PatternComboChange();
    void LibRefEditBoxExit();
    void BtnBrowseFootprintClick();
    void BtnBrowseComponentClick();
    void BtnOKClick();
    void FillFootprintList();
    bool ComponentMode() const;

    platform::TButton* btnOK;
    platform::TButton* btnCancel;
    platform::TGroupBox* TeThemeGroupBox2;
    platform::TRadioButton* FootprintRadio;
    platform::TRadioButton* ComponentRadio;
    platform::TGroupBox* DetailsGroupBox;
    platform::TLabel* PatternLabel;
    platform::TEdit* PatternEditBox;
    platform::TComboBox* PatternCombo;
    platform::TButton* btnBrowseFootprint;
    platform::TLabel* Label2;
    platform::TEdit* DesEditBox;
    platform::TLabel* Label3;
    platform::TEdit* CommentEditBox;
    platform::TLabel* LibRefLabel;
    platform::TEdit* LibRefEditBox;
    platform::TButton* btnBrowseComponent;

    TComp* Component;
    TBoard* Board;
    std::string FootprintFileName;
    std::string LibraryName;
    std::string Footprint;
    std::string ComponentLibraryName;
    std::string LibRef;

private:
    // Footprint takes the name; the library server says where it lives.
    void TakeFootprint(const std::string& Name);
};

// Runs the Place Component dialog for the component: true when the user pressed OK, the
// choices then stored in the component.
bool RunPlaceComponentDialog(TBoard& Board, TComp& Component);

class TChooseComponentForm : public platform::TForm {
public:
    TChooseComponentForm(platform::TComponent* AOwner, TBoard* ABoard);

    // Shows the components whose designators match the typed text followed by "*".
    void Edit_ComponentChange();
    // The selected entry; without one the first component whose designator equals the typed
    // text without regard to case; else nil.
    TComp* ChosenComponent() const;

    platform::TButton* Button_OK;
    platform::TButton* Button_Cancel;
    platform::TEdit* Edit_Component;
    platform::TListBox* List_Components;
    platform::TRadioGroup* RadioGroup_Movement;

    // Every component of the board under its designator text.
    std::vector<std::pair<std::string, TComp*>> AllComponents;
    TBoard* Board;

private:
    // The components the list box shows, in its order.
    std::vector<TComp*> Shown;
};

// Lets the user choose a component of the board by designator; the movement choice is kept for
// the next dialog and becomes the start mode of the next location process. Nil when cancelled.
TComp* ChooseComponentByName(TBoard& Board, IPCBGraphicalViewInterface* View);

// The choices kept from one dialog to the next go back to their start (empty, no movement).
void ResetComponentDialogChoices();

// Adds the row of PlaceComponent (the place command on the component template, asking with the
// Place Component dialog; "Footprint" and "FileName" name the first footprint instead) and
// makes the dialog the component placement's question.
void RegisterPlaceComponentCommands();

}  // namespace trazelle
