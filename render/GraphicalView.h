// The board document's graphical view as the rest of the system sees it: the frame holding
// the board view, the layer tabs and the "Clear" and "Mask Level" buttons below it. It carries
// out the view's clicks (selection) and double clicks (inspector or property dialog), keeps
// the layer tabs in step with the current layer, and implements IPCBGraphicalViewInterface by
// forwarding to the view and its painter.
#pragma once

#include "platform/core/Interfaces.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "render/BirdsEye.h"
#include "render/BoardView.h"
#include "services/render/GraphicalViewInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TGraphicalViewFrame;

// The "Mask Level" popup: a vertical track bar from 10 to 95 percent that sets the painter's
// mask level and repaints the view as it moves.
class TFaderControl : public platform::TForm {
public:
    // Stores both pointers without owning them, and either may be null. Without a painter, moving
    // the bar has no effect; without a view, the level is set but nothing is repainted.
    TFaderControl(platform::TComponent* AOwner, TPainter* APainter, IPCBGraphicalViewInterface* AView);
    platform::TTrackBar* TrackBar() const { return Track; }

private:
    void TrackChanged();
    TPainter* Painter;
    IPCBGraphicalViewInterface* ViewInterface;
    platform::TPanel* Title = nullptr;
    platform::TTrackBar* Track = nullptr;
};

// Plays three roles: a frame in the window tree, the owner its view reports to, and the interface
// through which the rest of the system drives the view. The one-line methods hand a call on; those
// with a body elsewhere add something, such as telling the overview or choosing between two zooms.
// FView is made in the constructor and used without a null check, while the board, the fader and
// the overview may be missing and are tested.
class TGraphicalViewFrame : public platform::TFrame,
                            public TPcbViewOwner,
                            public platform::TImplements<platform::TInterfacedObjectNoRef, IPCBGraphicalViewInterface> {
public:
    TGraphicalViewFrame(platform::TComponent* AOwner, TBoard* ABoard);
    ~TGraphicalViewFrame() override;

    TPcbView& View() const { return *FView; }
    TBoard* Board() const { return FBoard; }
    platform::TTabSet& TabWindow() const { return *FTabWindow; }
    const std::vector<TLayer>& TabLayers() const { return FTabLayers; }
    // Null until ShowFader has run for the first time; after that the same popup is used again.
    TFaderControl* Fader() const { return FFader; }

    // Frame operations.
    void Click(platform::TShiftState Shift);
    void DoubleClickInspect();
    void UpdateLayerTabs();
    void ShowFader();
    void ClearFilter();
    // Tells the overview (when the navigator attached one) the scale and the board window.
    void ReportView();
    // A new size needs no report of its own, because ReportView sends the client rectangle along
    // with scale and window.
    void ReportViewSize() { ReportView(); }
    void AttachOverview(IPanelPCBView* Overview);
    // A notification of the board's view manager (its code and primitive, nil when it has
    // none): draws, inverts, shows or hides the primitive, repaints its area, redraws, zooms or
    // rebuilds the layer tabs.
    void ViewNotification(Integer Code, TPrimitive* Prim);

    // ---- TPcbViewOwner ----
    void ViewClick(platform::TShiftState Shift) override { Click(Shift); }
    void ViewDoubleClick(platform::TShiftState Shift) override;
    // The host shows its popup menu of that name at the mouse pointer.
    void ViewShowMenu(const std::string& MenuName) override;
    void ViewLayerChanged() override;
    void ViewReport() override { ReportView(); }
    void ViewReportSize() override { ReportViewSize(); }
    IPCBGraphicalViewInterface* ViewInterface() override { return this; }

    // ---- IPCBGraphicalViewInterface ----
    double GetScale() override { return FView->Scale(); }
    platform::HWND GetViewHandle() override { return FView->Handle(); }
    // Converts a length, so neither the window's origin nor the direction of Y plays a part.
    // Positions go through BoardToDevicePoint instead.
    Integer DeviceToBoard(Integer Length) override { return Painter().DeviceToBoard(Length); }
    // The four window edges are board coordinates, not pixels. Y grows upwards there, so the
    // bottom edge has the smaller value.
    Coord GetWindowLeft() override { return FView->Window().LeftX; }
    Coord GetWindowBottom() override { return FView->Window().BottomY; }
    Coord GetWindowRight() override { return FView->Window().RightX; }
    Coord GetWindowTop() override { return FView->Window().TopY; }
    void SetLocation(Coord X, Coord Y) override { FView->SetLocation(X, Y); }
    void GetLocation(Coord& X, Coord& Y) override { FView->GetLocation(X, Y); }
    void SnapLocation() override { FView->SnapLocation(); }
    Coord GetLocationX() override;
    Coord GetLocationY() override;
    bool IsCursorShown() override { return FView->IsCursorShown(); }
    void ShowCursor() override { FView->ShowCursor(); }
    void HideCursor() override { FView->HideCursor(); }
    // True means that this call fetched the context and the caller owes an EndDraw. After false
    // the caller must leave EndDraw out, as ViewNotification does.
    bool BeginDraw() override { return FView->BeginDraw(); }
    void EndDraw() override { FView->EndDraw(); }
    void CenterOnLocation() override { FView->CenterOnLocation(); }
    void JumpCursorTo(Coord X, Coord Y) override { FView->JumpCursorTo(X, Y); }
    Integer BoardToDevice(Integer Length) override { return Painter().BoardToDevice(Length); }
    void ScrollBy(Integer DX, Integer DY) override { FView->ScrollBy(DX, DY); }
    void ShowLocationStatus() override { FView->ShowLocationStatus(); }
    bool GetLayerShown(Integer Layer) override { return FView->GetLayerShown(Layer); }
    void SetLayerShown(Integer Layer, bool Shown) override;
    Integer GetCurrentLayer() override { return FView->GetCurrentLayer(); }
    // The number is cast to TLayer without a range check, so the caller has to pass a valid layer.
    // The marked tab follows when the view reports the change through ViewLayerChanged.
    void SetCurrentLayer(Integer Layer) override { FView->SetCurrentLayer(TLayer(Layer)); }
    void NextShownLayer() override { FView->NextShownLayer(); }
    void PreviousShownLayer() override { FView->PreviousShownLayer(); }
    bool IsInBoardWindow(Coord X, Coord Y) override { return FView->IsInBoardWindow(X, Y); }
    void LocationFromMouse() override { FView->LocationFromMouse(); }
    // The interface's last argument is ignored; Mode and Kinds alone steer the pick.
    TPrimitive* PickObjectAt(Coord X, Coord Y, Integer Mode, ObjectSet Kinds, Integer) override {
        return FView->PickObjectAt(X, Y, Mode, Kinds);
    }
    Coord GetGridX() override { return FView->GetGridX(); }
    Coord GetGridY() override { return FView->GetGridY(); }
    void InvalidatePrimitive(TPrimitive* Prim) override;
    void ZoomToRectWithHistory(Coord X1, Coord Y1, Coord X2, Coord Y2) override {
        FView->ZoomToRectWithHistory(X1, Y1, X2, Y2);
    }
    void ZoomToRect(Coord X1, Coord Y1, Coord X2, Coord Y2) override { FView->ZoomToRect(X1, Y1, X2, Y2); }
    void Redraw() override { FView->Redraw(); }
    void InvalidateAll() override { FView->InvalidateAll(); }
    void UpdateNow() override { FView->UpdateNow(); }
    // Outline, line, rectangle and handle calls go straight to the painter and draw nothing while
    // it has no device context. Outside a paint they belong between BeginDraw and the EndDraw it
    // may call for.
    void DrawTrackOutline(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) override {
        Painter().DrawTrackOutline(X1, Y1, X2, Y2, Width);
    }
    // Returns the colour that was stored before. The new one is adjusted to the draw mode in
    // force, so SetDrawMode has to come first.
    Cardinal SetColor(Cardinal Color) override { return Painter().SetColor(Color); }
    void SetDrawMode(Byte Mode) override { Painter().SetDrawMode(Mode); }
    Byte GetDrawMode() override { return Painter().GetDrawMode(); }
    void DrawArcOutline(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width) override {
        Painter().DrawArcOutline(X, Y, StartAngle, EndAngle, Radius, Width);
    }
    void DrawHandle(Coord X, Coord Y) override { Painter().DrawHandle(X, Y); }
    // Converts in place: X and Y come in as board coordinates and go out as pixels of the view.
    void BoardToDevicePoint(Integer& X, Integer& Y) override { Painter().BoardToDevicePoint(X, Y); }
    // The view takes the pick point as a pair, so each of the two setters reads the other
    // coordinate and passes it back unchanged.
    void SetPickX(Coord X) override { FView->SetPickPoint(X, FView->GetPickY()); }
    void SetPickY(Coord Y) override { FView->SetPickPoint(FView->GetPickX(), Y); }
    Coord GetPickX() override { return FView->GetPickX(); }
    Coord GetPickY() override { return FView->GetPickY(); }
    void GetMouseBoardPoint(Coord& X, Coord& Y) override { FView->GetMouseBoardPoint(X, Y); }
    void ReportLayerVisibility() override {}
    void NextLayer() override { FView->NextLayer(); }
    void PreviousLayer() override { FView->PreviousLayer(); }
    void JumpToLocation(Coord X, Coord Y) override { FView->JumpToLocation(X, Y); }
    // Steps follow the board's axes: up and right are positive, down and left negative.
    void MoveLocationUp10() override { FView->MoveLocationBySteps(0, 10); }
    void MoveLocationDown10() override { FView->MoveLocationBySteps(0, -10); }
    void MoveLocationLeft10() override { FView->MoveLocationBySteps(-10, 0); }
    void MoveLocationRight10() override { FView->MoveLocationBySteps(10, 0); }
    void MoveLocationUp() override { FView->MoveLocationBySteps(0, 1); }
    void MoveLocationDown() override { FView->MoveLocationBySteps(0, -1); }
    void MoveLocationLeft() override { FView->MoveLocationBySteps(-1, 0); }
    void MoveLocationRight() override { FView->MoveLocationBySteps(1, 0); }
    void DrawPrimitive(TPrimitive* Prim) override { Painter().DrawPrimitive(Prim); }
    void DrawLine(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) override {
        Painter().DrawLine(X1, Y1, X2, Y2, Width);
    }
    void CurrentLayerChanged() override;
    void ShowBoardArea(TBoard* ABoard) override;
    void ZoomInDouble() override { FView->ZoomInDouble(); }
    void ZoomPrevious() override { FView->ZoomPrevious(); }
    void ZoomOutFine() override { FView->ZoomOutFine(); }
    void ZoomInFine() override { FView->ZoomInFine(); }
    void ZoomOutHalf() override { FView->ZoomOutHalf(); }
    void ZoomToLocations(const std::string& Params) override { FView->ZoomToLocations(Params); }
    void ZoomFitBoard(bool UpdateExtents) override { FView->ZoomFitBoard(UpdateExtents); }
    void ZoomFitDocument() override { FView->ZoomFitDocument(); }
    void ZoomFitSheet() override { FView->ZoomFitSheet(); }
    void ZoomToChosenArea() override { FView->ZoomToChosenArea(); }
    void ZoomToFiltered() override { FView->ZoomFitBoard(true); }
    void ZoomToSelection() override { FView->ZoomToSelection(); }
    void ZoomToLevel(const std::string& Params) override { FView->ZoomToLevel(Params); }
    void ShowPrimitive(TPrimitive* Prim) override { Painter().ShowPrimitive(Prim); }
    void InvalidateBoardRect(Coord X1, Coord Y1, Coord X2, Coord Y2) override {
        FView->InvalidateBoardRect(X1, Y1, X2, Y2);
    }
    void FillRect(Coord X1, Coord Y1, Coord X2, Coord Y2) override { Painter().FillRect(X1, Y1, X2, Y2); }
    void DrawFocusRect(Coord X1, Coord Y1, Coord X2, Coord Y2) override { Painter().DrawFocusRect(X1, Y1, X2, Y2); }
    bool IsDrawing() override { return Painter().Drawing; }
    void EditObjectAtPick() override;
    // Asks the selected objects first and falls back to an ordinary pick with Mode. A selected
    // object therefore wins over an unselected one lying at the same point. The result may be an
    // object that is not selected.
    TPrimitive* GetObjectForEdit(Coord X, Coord Y, Integer Mode) override;

private:
    // The painter belongs to the view. The fader keeps a pointer to this same object, which is how
    // the mask level reaches the drawing.
    TPainter& Painter() const { return FView->GetPainter(); }
    void TabWindowChange(Integer NewTab);

    // Not deleted by the frame. It may be null, and code that reads from the board tests it first.
    TBoard* FBoard;
    platform::TPanel* BottomPanel = nullptr;
    platform::TTabSet* FTabWindow = nullptr;
    platform::TSpeedButton* ButtonClearFilter = nullptr;
    platform::TSpeedButton* ButtonFadeControl = nullptr;
    platform::TPanel* PanelGraphical = nullptr;
    TPcbView* FView = nullptr;
    TFaderControl* FFader = nullptr;
    // Runs parallel to the tab captions. UpdateLayerTabs clears and fills both together; changing
    // one alone would make a tab switch to the wrong layer.
    std::vector<TLayer> FTabLayers;
    // Set while code changes the tabs or the current layer, so that the tab set's OnChange and the
    // view's layer report do not call each other in a circle. Whoever sets it resets it before
    // returning.
    bool ChangingTab = false;
    // Null while no navigator is attached. The frame does not own it, but takes itself out of it
    // on destruction.
    IPanelPCBView* Overview = nullptr;
};

}  // namespace trazelle
