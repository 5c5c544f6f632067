// The member editor of one object class: "Non-Members" and "Members" side by side, each with
// a wildcard prefix filter, and buttons and menus that move objects between them one by one,
// all shown at once, or as selected on the board.
//
// The class is under modification from the frame's construction to its destruction: one undo
// step, and no online check for the board meanwhile (the online rule kinds come back when the
// frame goes, also when its work failed). The class takes its new members only at the end,
// from the working lists (entries hidden by a filter count too). A super class shows every
// object as member and cannot be changed.
//
//     auto* Frame = new TEditSingleClass_Frame(Owner, Class, Panel);
//     ...                    // the user moves members
//     delete Frame;          // the class holds the members now
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "rules/RuleLiveEdit.h"
#include "server/Rt_forms.h"

#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TObjectClass;
class TPrimitive;

class TEditSingleClass_Frame : public TDialogFrame {
public:
    // One object the frame lists: its text, and the object (or for a layer class the layer).
    struct TEntry {
        std::string Text;
        TPrimitive* Object = nullptr;
        Integer Layer = 0;
    };

    TEditSingleClass_Frame(platform::TComponent* Owner, TObjectClass& AClass, platform::TWinControl* Parent);
    ~TEditSingleClass_Frame() override;

    TObjectClass& ObjectClass() const { return *FClass; }
    TBoard* Board() const { return FBoard; }
    const std::vector<TEntry>& Members() const { return FMembers.Work; }
    const std::vector<TEntry>& NonMembers() const { return FNonMembers.Work; }

    // The lists from the class (the Begin step fills them once).
    void Fill();
    void Event_AddNetToClassClick();
    void Button_AddAllObjectsToClassClick();
    void Event_AddAllSelectedNetsToClassClick();
    void Event_RemoveNetFromClassClick();
    void Event_RemoveAllNetsFromClassClick();
    void Event_RemoveAllSelectedNetsToClassClick();
    void UpdateButtons();
    void FrameResize();

    platform::TPanel* Panel_Main;
    platform::TPanel* Panel_Left;
    platform::TPanel* Panel_Right;
    platform::TPanel* Panel_Buttons;
    platform::TEdit* EditFilterNonMembers;
    platform::TEdit* EditFilterMembers;
    platform::TListBox* List_NonMemberObjects;
    platform::TListBox* List_MemberObjects;
    platform::TButton* Button_AddAllObjectsToClass;
    platform::TButton* Button_AddHighlightedObjectsToClass;
    platform::TButton* Button_RemoveHighlightedObjectsFromClass;
    platform::TButton* Button_RemoveAllObjectsFromClass;
    platform::TButton* Button_AddAllSelectedObjectsToClass;
    platform::TButton* Button_RemoveAllSelectedObjectsFromClass;
    platform::TPopupMenu* PopupMenu_NonMembers;
    platform::TPopupMenu* PopupMenu_Members;

private:
    // A list box and the working list behind it; Shown holds the entries of the box's lines.
    struct TSide {
        platform::TListBox* List = nullptr;
        std::vector<TEntry> Work;
        std::vector<TEntry> Shown;
    };
    void Show(TSide& Side, const std::string& Pattern);
    void MoveHighlighted(TSide& From, TSide& To);
    void MoveAll(TSide& From, TSide& To);
    void MoveSelectedOnBoard(TSide& From, TSide& To);
    static void MoveLine(TSide& From, TSide& To, Integer Line);
    static bool SelectedOnBoard(const TEntry& E);
    bool AnySelectedOnBoard(const TSide& Side) const;
    void Focus(platform::TListBox* List);
    void Begin();
    void End();

    TObjectClass* FClass;
    TBoard* FBoard;
    TSide FNonMembers;
    TSide FMembers;
    TSavedRuleKinds FSaved;
    bool FEditing = false;
};

}  // namespace trazelle
