/*
 * Shows a board's layer stack as a picture and lets the user change a working copy of it. Buttons
 * and menu items call the form's action methods, which change the editor's stack, rebuild its
 * drawn items, select a layer again and redraw. The surface paints through the editor, and that
 * painting also records the rectangles mouse clicks are tested against. On OK, Apply carries the
 * copy over to the board in a fixed order of compare, copy and follow-up.
 */
#include "setup/dialogs/LayerStackDialog.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/robots/Events.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "setup/dialogs/DrillPairDialogs.h"
#include "setup/dialogs/LayerStackEditor.h"
#include "setup/dialogs/SetupForms.h"

namespace trazelle {

namespace {
constexpr const char* NoLayerSelected = "No signal or plane layer has been selected";
}

TLayerStackSurface::TLayerStackSurface(platform::TComponent* AOwner, TLayerStackEditor& AEditor)
    : TCustomControl(AOwner), Editor(AEditor) {
    SetColor(platform::clWindow);
}

// The height is set only when it differs, so a redraw that leaves the stack's height alone causes
// no resize.
void TLayerStackSurface::FitHeight() {
    if (Height() != Editor.GetTotalHeight()) SetHeight(Editor.GetTotalHeight());
}

void TLayerStackSurface::Paint(platform::HDC Dc) {
    TCustomControl::Paint(Dc);
    // The origin must stay at 0, 0: painting stores each item's hit rectangles in these
    // coordinates, and SurfaceMouseDown passes the surface's own mouse coordinates to them.
    Editor.Paint(Dc, 0, 0);
}

// Editor is created before the controls because the drawing surface keeps a reference to it and
// asks for its height. No items exist yet, so the surface starts with the bare margin until Load
// builds them.
TLayerStackConfigurationForm::TLayerStackConfigurationForm(platform::TComponent* AOwner, TBoard& ABoard)
    : TForm(AOwner), Board(ABoard), Editor(std::make_unique<TLayerStackEditor>(ABoard)) {
    using namespace platform;
    SetName("LayerStackConfigurationForm");
    SetCaption("Layer Stack Manager");
    SetBounds(0, 0, 900, 560);
    MainScrollBox = new TScrollBox(this);
    MainScrollBox->SetName("MainScrollBox");
    MainScrollBox->SetParent(this);
    MainScrollBox->SetBounds(8, 8, 720, 470);
    MainScrollBox->SetColor(clWindow);
    MainDrawingSurface = new TLayerStackSurface(this, *Editor);
    MainDrawingSurface->SetName("MainDrawingSurface");
    MainDrawingSurface->SetParent(MainScrollBox);
    MainDrawingSurface->SetBounds(0, 0, 700, Editor->GetTotalHeight());
    MainDrawingSurface->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
        if (Button == TMouseButton::mbLeft) SurfaceMouseDown(X, Y);
    };
    MainDrawingSurface->OnDblClick = [this](TObject*) { EditSelected(); };
    const auto Wheel = [](TObject*, TShiftState, Integer, platform::TPoint, bool& Handled) { Handled = true; };
    MainDrawingSurface->OnMouseWheel = Wheel;
    OnMouseWheel = Wheel;

    const Integer X = 740, W = 148;
    AddButton(this, "Button_AddSignal", "Add &Layer ", X, 8, W)->OnClick = [this](TObject*) { AddLayer(false); };
    AddButton(this, "Button_AddPlane", "Add &Plane", X, 38, W)->OnClick = [this](TObject*) { AddLayer(true); };
    AddButton(this, "Button_Remove", "&Delete", X, 68, W)->OnClick = [this](TObject*) { RemoveLayer(); };
    AddButton(this, "Button_Promote", "Move &Up", X, 98, W)->OnClick = [this](TObject*) { MoveLayer(true); };
    AddButton(this, "Button_Demote", "Move Do&wn", X, 128, W)->OnClick = [this](TObject*) { MoveLayer(false); };
    AddButton(this, "Button_EditLayer", "Pr&operties ...", X, 158, W)->OnClick = [this](TObject*) { EditSelected(); };
    AddButton(this, "Button_DrillPairs", "Configure Drill Pa&irs...", X, 200, W)->OnClick = [this](TObject*) {
        ConfigureDrillPairs();
    };
    AddLabel(this, "Label_LayerStackStyle", "Layer Stack Style", X, 240, W);
    // The entries stand in the order of the TLayerStackStyle values, since the index is cast to
    // the style here and in Apply, and Load uses the style as the index. Reordering the texts
    // would change their meaning.
    ComboBox_LayerStackStyle = AddComboBox(this, "ComboBox_LayerStackStyle", X, 262, W,
                                           {"Layer Pairs", "Internal Layer Pairs", "Build-Up"}, true);
    ComboBox_LayerStackStyle->OnChange = [this](TObject*) {
        const Integer I = ComboBox_LayerStackStyle->ItemIndex();
        if (I < 0) return;
        Editor->GetStack()->LayerStackStyle = static_cast<TLayerStackStyle>(I);
        // Rebuilding assigns the dielectric types again, now under the new style. It also drops
        // the selection, which lives in the old items.
        Editor->RebuildItems();
        Redraw();
    };
    CheckBox_TopSolderMask = AddCheckBox(this, "CheckBox_TopSolderMask", "Top Dielectric", X, 300, 110);
    CheckBox_TopSolderMask->OnClick = [this](TObject*) {
        Editor->ShowTopDielectric = CheckBox_TopSolderMask->Checked();
        Redraw();
    };
    CheckBox_BottomSolderMask = AddCheckBox(this, "CheckBox_BottomSolderMask", "Bottom Dielectric", X, 326, 110);
    CheckBox_BottomSolderMask->OnClick = [this](TObject*) {
        Editor->ShowBottomDielectric = CheckBox_BottomSolderMask->Checked();
        Redraw();
    };
    // The form is disabled while the dielectric dialog is open and enabled again whatever its
    // result. Both button handlers hold their own copy of this lambda, because the local one ends
    // with the constructor.
    const auto Dielectric = [this](bool Top) {
        SetEnabled(false);
        const bool Changed = Top ? Editor->EditTopDielectric() : Editor->EditBottomDielectric();
        SetEnabled(true);
        if (Changed) Redraw();
    };
    AddButton(this, "Button_TopDielectric", "...", X + 116, 298, 30, 21)->OnClick = [Dielectric](TObject*) {
        Dielectric(true);
    };
    AddButton(this, "Button_BottomDielectric", "...", X + 116, 324, 30, 21)->OnClick = [Dielectric](TObject*) {
        Dielectric(false);
    };

    PopupMenu = new TPopupMenu(this);
    PopupMenu->SetName("PopupMenu");
    auto* Examples = new TMenuItem(this);
    Examples->SetName("SubMenu_PredefinedBoards");
    Examples->Caption = "&Example Layer Stacks";
    PopupMenu->Items()->Add(Examples);
    const std::pair<const char*, const char*> ExampleNames[] = {
        {"MenuItem_SingleLayer", "Single Layer"},
        {"MenuItem_TwoLayerNonPlated", "Two Layer (Non-Plated)"},
        {"MenuItem_TwoLayerPlated", "Two Layer (Plated)"},
        {"MenuItem_FourLayer", "Four Layer (2 x Signal, 2 x Plane)"},
        {"MenuItem_SixLayer", "Six Layer (4 x Signal, 2 x Plane)"},
        {"MenuItem_EightLayer", "Eight Layer (5 x Signal, 3 x Plane)"},
        {"MenuItem_10Layer", "10 Layer (6 x Signal, 4 x Plane)"},
        {"MenuItem_12Layer", "12 Layer (8 x Signal, 4 x Plane)"},
        {"MenuItem_14Layer", "14 Layer (9 x Signal, 5 x Plane)"},
        {"MenuItem_16Layer", "16 Layer (11 x Signal, 5 x Plane)"},
    };
    // Runs parallel to ExampleNames: the loop below uses one index for both, so a new example
    // needs an entry at the same place in each table.
    void (TLayerStackEditor::*const ExampleLoads[])() = {
        &TLayerStackEditor::LoadSingleLayer,    &TLayerStackEditor::LoadTwoLayerNonPlated,
        &TLayerStackEditor::LoadTwoLayerPlated, &TLayerStackEditor::LoadFourLayer,
        &TLayerStackEditor::LoadSixLayer,       &TLayerStackEditor::LoadEightLayer,
        &TLayerStackEditor::LoadTenLayer,       &TLayerStackEditor::LoadTwelveLayer,
        &TLayerStackEditor::LoadFourteenLayer,  &TLayerStackEditor::LoadSixteenLayer,
    };
    for (std::size_t I = 0; I < std::size(ExampleNames); ++I) {
        auto* Item = new TMenuItem(this);
        Item->SetName(ExampleNames[I].first);
        Item->Caption = ExampleNames[I].second;
        auto Load = ExampleLoads[I];
        Item->OnClick = [this, Load](TObject*) { LoadExample(Load); };
        Examples->Add(Item);
    }
    AddMenuItem(PopupMenu, "", "Add Signal &Layer", [this] { AddLayer(false); });
    AddMenuItem(PopupMenu, "", "Add &Internal Plane", [this] { AddLayer(true); });
    AddMenuItem(PopupMenu, "", "&Delete...", [this] { RemoveLayer(); });
    AddMenuItem(PopupMenu, "", "Move &Up", [this] { MoveLayer(true); });
    AddMenuItem(PopupMenu, "", "Move Do&wn", [this] { MoveLayer(false); });
    AddMenuItem(PopupMenu, "MenuItem_Copy", "&Copy to Clipboard", [this] { CopyToClipboard(); });
    AddMenuItem(PopupMenu, "", "&Properties...", [this] { EditSelected(); });
    SetPopupMenu(PopupMenu);
    // The surface gets the menu as well as the form, so a right click on the picture opens it too;
    // SurfaceMouseDown is called for the left button alone, and the right click leaves the
    // selection as it is.
    MainDrawingSurface->SetPopupMenu(PopupMenu);

    auto* Panel_Bottom = new TPanel(this);
    Panel_Bottom->SetName("Panel_Bottom");
    Panel_Bottom->SetParent(this);
    Panel_Bottom->SetCaption("");
    Panel_Bottom->SetBounds(0, ClientHeight() - 44, 200, 44);
    TButton* Menu = AddButton(Panel_Bottom, "Button_Menu", "&Menu", 8, 9, 80);
    Menu->OnClick = [this, Menu](TObject*) { PopupAtControl(PopupMenu, Menu); };
    AddOkCancel(this, "OkButton", "CancelButton");
}

// Defined here because the header only declares TLayerStackEditor, and the unique_ptr needs the
// complete type to delete it.
TLayerStackConfigurationForm::~TLayerStackConfigurationForm() = default;

// Must run before the form is shown. The style and the two flags come from the board's stack, and
// the flags are handed to the editor directly, so the first picture does not depend on the check
// boxes' handlers.
void TLayerStackConfigurationForm::Load() {
    Editor->RebuildItems();
    const TLayerStack* Stack = Board.LayerStack.get();
    ComboBox_LayerStackStyle->SetItemIndex(Stack ? Stack->LayerStackStyle : 0);
    CheckBox_TopSolderMask->SetChecked(Stack && Stack->ShowTopDielectric);
    CheckBox_BottomSolderMask->SetChecked(Stack && Stack->ShowBottomDielectric);
    Editor->ShowTopDielectric = CheckBox_TopSolderMask->Checked();
    Editor->ShowBottomDielectric = CheckBox_BottomSolderMask->Checked();
    Redraw();
}

void TLayerStackConfigurationForm::Redraw() {
    MainDrawingSurface->FitHeight();
    MainDrawingSurface->Invalidate();
}

void TLayerStackConfigurationForm::SurfaceMouseDown(platform::Integer X, platform::Integer Y) {
    // A click beside all items, or on the item already selected, changes nothing and needs no
    // redraw.
    if (Editor->SelectAt(X, Y)) Redraw();
}

void TLayerStackConfigurationForm::EditSelected() {
    TDrawLayer* Item = Editor->GetSelectedItem();
    if (Item && Item->EditProperties()) Redraw();
}

void TLayerStackConfigurationForm::LoadExample(void (TLayerStackEditor::*Example)()) {
    // The test looks at the board's own objects, not at the working copy, because an example
    // replaces the whole arrangement. The loader rebuilds the items itself, so a redraw is enough
    // afterwards.
    if (Editor->IsAnyCopperLayerUsed()) {
        ShowError("Cannot rebuild layer stack beacuse some layers are currently being used");
        return;
    }
    (Editor.get()->*Example)();
    Redraw();
}

void TLayerStackConfigurationForm::AddLayer(bool Plane) {
    TDrawLayer* Item = Editor->GetSelectedLayerItem();
    if (!Item) {
        ShowError(NoLayerSelected);
        return;
    }
    // The layer is kept rather than the item: RebuildItems destroys every drawn item, while the
    // layer object belongs to the stack.
    TLayerObject* Ref = Item->Layer;
    if (Plane)
        Editor->AddPlane(Ref);
    else
        Editor->AddSignalLayer(Ref);
    Editor->RebuildItems();
    // A new layer goes below Ref, so Ref's next layer is the one to select. With the bottom layer
    // as Ref the new one goes above it, Ref has no next layer, and Ref stays selected.
    const TLayerObject* Next = Editor->GetStack()->NextLayer(Ref);
    Editor->SelectLayer(Next ? Next->LayerId : Ref->LayerId);
    Redraw();
}

void TLayerStackConfigurationForm::RemoveLayer() {
    TDrawLayer* Item = Editor->GetSelectedLayerItem();
    if (!Item) {
        ShowError(NoLayerSelected);
        return;
    }
    TLayerObject* Layer = Item->Layer;
    // The editor shows the reason for most refusals itself, but it is silent for the top and
    // bottom layers.
    if (!Editor->CanRemoveLayer(Layer)) return;
    if (!ConfirmYesNo("Confirm remove the layer " + Item->GetCaption())) return;
    // The neighbour must be read before the removal, while Layer still has its place in the chain.
    // Its id is kept for selecting it after the rebuild.
    const TLayerObject* Below = Editor->GetStack()->NextLayer(Layer);
    const Integer BelowId = Below ? Below->LayerId : 0;
    Editor->RemoveLayer(Layer);
    Editor->RebuildItems();
    Editor->SelectLayer(BelowId);
    Redraw();
}

void TLayerStackConfigurationForm::MoveLayer(bool Up) {
    TDrawLayer* Item = Editor->GetSelectedLayerItem();
    if (!Item) {
        ShowError(NoLayerSelected);
        return;
    }
    TLayerObject* Layer = Item->Layer;
    if (Layer->LayerId == eTopLayer || Layer->LayerId == eBottomLayer) {
        ShowError("Top and Bottom Layers cannot be moved.");
        return;
    }
    // The editor refuses to swap a layer with the top or bottom layer; the order then stays and no
    // message appears.
    if (!(Up ? Editor->MoveLayerUp(Layer) : Editor->MoveLayerDown(Layer))) return;
    Editor->RebuildItems();
    Editor->SelectLayer(Layer->LayerId);
    Redraw();
}

void TLayerStackConfigurationForm::ConfigureDrillPairs() { RunDrillPairDialog(Board, *Editor->GetStack()); }

// Draws the stack into a bitmap of its own, so parts scrolled out of view are included. The
// selected item keeps its highlight there. Sizes are held at 1 or more, so that a bitmap can be
// made.
void TLayerStackConfigurationForm::CopyToClipboard() {
    const Integer W = std::max<Integer>(MainDrawingSurface->Width(), 1);
    const Integer H = std::max<Integer>(Editor->GetTotalHeight(), 1);
    const platform::HBITMAP Picture = platform::CreateFilledBitmap(W, H, platform::GetSysColor(platform::COLOR_WINDOW));
    const platform::HDC Dc = platform::CreateCompatibleDC(platform::HDC{});
    const platform::HBITMAP Old = platform::SelectObject(Dc, Picture);
    Editor->Paint(Dc, 0, 0);
    // The bitmap has to leave the device context before the context is deleted and the bitmap is
    // passed on.
    platform::SelectObject(Dc, Old);
    platform::DeleteDC(Dc);
    platform::Clipboard().SetAsBitmap(Picture);
    platform::DeleteObject(Picture);
}

// The order matters. The comparison needs the board's old planes, which CopyToStack overwrites,
// and ApplyPlaneChanges reads the new nets from the board, so it has to come after the copy. The
// stack must exist, which RunLayerStackDialog checks first.
void TLayerStackConfigurationForm::Apply() {
    TLayerStack& Stack = *Board.LayerStack;
    Editor->ComputePlaneChanges();
    Editor->CopyToStack(Stack);
    Editor->ApplyPlaneChanges();
    // CopyToStack transfers layers and the two surface dielectrics but neither the style nor the
    // flags, so these are written here from the controls. With no style chosen the old one stays.
    const Integer Style = ComboBox_LayerStackStyle->ItemIndex();
    if (Style >= 0) Stack.LayerStackStyle = static_cast<TLayerStackStyle>(Style);
    Stack.ShowTopDielectric = CheckBox_TopSolderMask->Checked();
    Stack.ShowBottomDielectric = CheckBox_BottomSolderMask->Checked();
    DispatchPCBEvent(&Board, nullptr, TPCBEventCode::EndModify, nullptr);
    Board.SetModified();
}

bool RunLayerStackDialog(TBoard& Board) {
    if (!Board.LayerStack) return false;
    Board.UpdateExtents();
    std::unique_ptr<TLayerStackConfigurationForm> Form(
        platform::TComponent::Create<TLayerStackConfigurationForm>(nullptr, Board));
    Form->Load();
    if (Form->ShowModal() != platform::mrOk) return false;
    Form->Apply();
    return true;
}

}  // namespace trazelle
