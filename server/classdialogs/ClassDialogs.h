// The object class dialogs of the board setup: the component class generator (fills a
// component class from footprint, designator, comment, layer, selection, lock and rotation
// criteria), the "Edit Class" member editor of one class, and the class browser ("Object
// Class Explorer") of every class of a board. System classes are shown but never edited,
// renamed or deleted. They sit with the server's forms for the wildcard matching, the layer
// parameter names and the single-class editor frame they use.
#pragma once

#include "model/base/BaseType.h"
#include "server/Rt_forms.h"

#include <string>
#include <vector>

namespace platform {
class TButton;
class TComboBox;
class TEdit;
class TListBox;
class TPanel;
class TPopupMenu;
class TTreeList;
class TTreeListNode;
}  // namespace platform

namespace trazelle {

class TBoard;
class TComp;
class TObjectClass;

// "New Class", else "New Class 1", "New Class 2" ... the first name no class of the kind bears
// (in any case).
std::string NewClassName(const TBoard& Board, Byte Kind);

class TComponentClassGenerator : public TServerDialog {
public:
    TComponentClassGenerator(platform::TComponent* AOwner, TObjectClass& AClass, TBoard& ABoard);
    void LoadMembers();
    void AddMatching();
    void ClearSelected();
    void Apply();
    bool CloseQuery() override;
    // The components of the result list, in order.
    std::vector<TComp*> Results() const;

    TObjectClass& Class;
    TBoard& Board;
    platform::TComboBox* FootprintComboBox;
    platform::TComboBox* DesignatorComboBox;
    platform::TComboBox* CommentComboBox;
    platform::TComboBox* LayerComboBox;
    platform::TComboBox* SelectionComboBox;
    platform::TComboBox* LockedComboBox;
    platform::TComboBox* RotationComboBox;
    platform::TListBox* ResultsListBox;
    platform::TEdit* ClassNameEditBox;

private:
    bool Passes(const TComp& C) const;
    std::vector<TComp*> FComponents;
};

// True when OK filled the class; a system class is refused with its message.
bool EditComponentClass(platform::TComponent* Owner, TObjectClass& Class, TBoard& Board);

class TEditObjectClass : public TServerDialog {
public:
    TEditObjectClass(platform::TComponent* AOwner, TObjectClass& AClass, TBoard& ABoard);
    struct TItem {
        std::string Text;
        TPrimitive* Object = nullptr;
        Integer Layer = 0;
    };
    void LoadClass();
    void ApplyToClass();
    void Filter(bool Members);
    void MoveSelected(bool ToMembers);
    void MoveAllShown(bool ToMembers);
    void MoveBoardSelected(bool ToMembers);
    void RunGenerator();
    void UpdateButtons();
    bool CloseQuery() override;
    const std::vector<TItem>& Members() const { return FMembers; }
    const std::vector<TItem>& NonMembers() const { return FNonMembers; }

    TObjectClass& Class;
    TBoard& Board;
    platform::TEdit* Edit_ClassName;
    platform::TListBox* List_MemberNets;
    platform::TListBox* List_NonMemberNets;
    platform::TEdit* EditFilterMembers;
    platform::TEdit* EditFilterNonMembers;
    platform::TButton* Button_AddNetToClass;
    platform::TButton* Button_AddAllNetToClass;
    platform::TButton* Button_RemoveNetFromClass;
    platform::TButton* Button_RemoveAllNetFromClass;
    platform::TButton* Button_AddAllSelectedNetsToClass;
    platform::TButton* Button_RemoveAllSelectedNetsToClass;
    platform::TButton* GeneratorButton;

private:
    void Refill(bool Members);
    void AfterMove(platform::TListBox* Source, Integer Index);
    bool AnyShownSelected(const platform::TListBox& List, const std::vector<TItem>& Items) const;
    std::vector<TItem> FMembers, FNonMembers;
};

// True when OK wrote the class; a system class is refused with its message.
bool RunEditObjectClass(platform::TComponent* Owner, TObjectClass& Class, TBoard& Board);

class TObjectClassBrowser_Form : public TServerDialog {
public:
    TObjectClassBrowser_Form(platform::TComponent* AOwner, TBoard& ABoard, TObjectClass* AClassToSelect);
    ~TObjectClassBrowser_Form() override;
    void BuildTree();
    void ShowSelected();
    void AddClass();
    void DeleteClass();
    void RenameClass();
    void RunGenerator();
    void ShowNode(platform::TTreeListNode* Node);
    platform::TTreeListNode* GroupNode(Byte Kind) const;
    platform::TTreeListNode* NodeOfClass(const TObjectClass* Class) const;
    platform::TFrame* EditorFrame() const { return FFrame; }
    platform::TTreeListNode* RootNode() const { return FRoot; }

    TBoard& Board;
    platform::TTreeList* TreeControl;
    platform::TTreeList* ListControl;
    platform::TPanel* MainPanel;
    platform::TButton* Button_ClassGenerator;
    platform::TPopupMenu* TreePopup;

private:
    void AddClassNode(TObjectClass* Class);
    void ShowClass(TObjectClass* Class);
    void FillList(platform::TTreeListNode* Node);
    void FreeFrame();
    TObjectClass* FocusedClass() const;
    platform::TTreeListNode* FRoot = nullptr;
    platform::TTreeListNode* FGroups[6] = {};
    platform::TFrame* FFrame = nullptr;
    TObjectClass* FClassToSelect;
};

void RunObjectClassBrowser(TBoard& Board, TObjectClass* ClassToSelect);

// The browser answers the panels' class seam.
void InstallClassDialogs();
void ResetClassDialogs();

}  // namespace trazelle
