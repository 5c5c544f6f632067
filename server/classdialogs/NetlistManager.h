// The " Netlist Manager" (the Netlist process with Action=EditNets): the board's net classes,
// the nets of the chosen class and the pins of the chosen net, each list with a wildcard
// filter, with the class, net and pin editors and the net commands of the board.
#pragma once

#include "server/Rt_forms.h"

namespace platform {
class TButton;
class TEdit;
class TListBox;
class TPopupMenu;
}  // namespace platform

namespace trazelle {

class TBoard;
class TNet;
class TObjectClass;
class TPad;

class TNetlistManager : public TServerDialog {
public:
    TNetlistManager(platform::TComponent* AOwner, TBoard& ABoard);
    void FillClasses();
    void FillNets();
    void FillPins();
    void ClassAdd();
    void ClassDelete();
    void ClassEdit();
    void NetAdd();
    void NetDelete();
    void NetEdit();
    void PinEdit();
    void UpdateFreePrimitives();
    void OptimizeAll();
    void ClearAll();
    void ExportNetlist(bool FromCopper);

    TObjectClass* SelectedClass() const;
    TNet* SelectedNet() const;
    TPad* SelectedPin() const;

    TBoard& Board;
    platform::TListBox* List_Classes;
    platform::TListBox* List_Nets;
    platform::TListBox* List_Pins;
    platform::TEdit* Edit_ClassFilter;
    platform::TEdit* Edit_NetFilter;
    platform::TEdit* Edit_PinFilter;
    platform::TPopupMenu* PopupMenu1;
};

// True when it closed with Close or an export (the board's batch then ends and every view
// redraws).
bool RunNetlistManager(TBoard& Board);

}  // namespace trazelle
