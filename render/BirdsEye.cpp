/*
 * Draws a small picture of the board with a rectangle marking the area the main view shows, and
 * lets the mouse move or resize that rectangle to steer the main view. The setters store the state
 * pushed in from outside and invalidate the control when it changes. Once a main view is set,
 * Paint and HitTest both run Layout first, so drawing and mouse positions share one mapping
 * between board and pixels. A drag works on its own copy of the rectangle: HitTest fills it,
 * MouseDown fixes the anchor, MouseMove changes it, and MouseUp hands it to the main view.
 */
#include "render/BirdsEye.h"

#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Messages.h"
#include "platform/gui/Gdi.h"
#include "render/DrawPrimitive.h"
#include "render/ViewState.h"
#include "services/render/GraphicalViewInterface.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace trazelle {

namespace {

constexpr Coord Mil = 10000;
// Corners within this many pixels are grabbed.
constexpr Integer CornerPixels = 3;

// Sets an option for one scope and puts the old value back.
template <class T>
class TTemporary {
public:
    // Old is taken in the initialiser list, before the body overwrites the option. The object
    // keeps a reference, so the option must outlive it.
    TTemporary(T& Where, T Value) : Place(Where), Old(Where) { Where = Value; }
    ~TTemporary() { Place = Old; }
    // A copy would write the old value back a second time, possibly over a newer one.
    TTemporary(const TTemporary&) = delete;
    TTemporary& operator=(const TTemporary&) = delete;

private:
    T& Place;
    T Old;
};

}  // namespace

TPanelPCBView::TPanelPCBView(TComponent* AOwner, TWinControl* ParentPanel, TBoard* ABoard)
    : TCustomControl(AOwner), Board(ABoard), Painter(std::make_unique<TPainter>()) {
    if (ParentPanel) SetParent(ParentPanel);
    SetAlign(TAlign::alClient);
    SetColor(clBlack);
    Painter->LayerShown.fill(true);
}

// Defined here, where TPainter is a complete type, because the unique_ptr has to delete it.
TPanelPCBView::~TPanelPCBView() = default;

void TPanelPCBView::SetViewScale(double Scale) {
    if (Scale == ViewScale) return;
    ViewScale = Scale;
    Invalidate();
}

void TPanelPCBView::SetViewDeviceRect(const RECT& Rect) {
    if (Rect.Left == ViewDeviceRect.Left && Rect.Top == ViewDeviceRect.Top && Rect.Right == ViewDeviceRect.Right &&
        Rect.Bottom == ViewDeviceRect.Bottom)
        return;
    ViewDeviceRect = Rect;
    Invalidate();
}

// Moves the resting rectangle only. While a drag runs, Paint shows the drag copy, so a call that
// arrives in the middle of a drag does not disturb it.
void TPanelPCBView::SetViewArea(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    if (X1 == ViewX1 && Y1 == ViewY1 && X2 == ViewX2 && Y2 == ViewY2) return;
    ViewX1 = X1, ViewY1 = Y1, ViewX2 = X2, ViewY2 = Y2;
    Invalidate();
}

// Copies the flags up to the shorter of the two arrays and repaints once at the end, or not at all
// when no flag differs.
void TPanelPCBView::SetLayersShown(const std::array<bool, LastLayer + 1>& Shown) {
    bool Changed = false;
    for (std::size_t L = 0; L < Shown.size() && L < Painter->LayerShown.size(); ++L)
        if (Painter->LayerShown[L] != Shown[L]) Painter->LayerShown[L] = Shown[L], Changed = true;
    if (Changed) Invalidate();
}

// The view is kept as a plain pointer and is not owned. With nil, Paint stops after the
// background, and HitTest finds nothing, so no drag can start.
void TPanelPCBView::SetView(IPCBGraphicalViewInterface* View) {
    MainView = View;
    Invalidate();
}

// Finds the area to frame. An outline with more than two segments wins; otherwise the extent of
// the objects on the mechanical and keep-out layers is used. An outline that is found but too
// narrow does not fall back to the objects. On false the results are the full coordinate range,
// not the extent that was rejected.
bool TPanelPCBView::BoardExtent(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    bool Found = false;
    if (Board && Board->BoardOutline && Board->BoardOutline->SegmentCount > 2) {
        Board->BoardOutline->GetBoundingRect(X1, Y1, X2, Y2);
        Found = true;
    }
    if (!Found && Board) {
        LayerSet Layers = LayerSet::Range(eMechanical1, eMechanical16);
        Layers.Include(eKeepOutLayer);
        ObjectSet Objects = 0;
        for (Integer Id = 1; Id <= 17; ++Id) Objects |= ObjectBit(Id);
        Found = Board->GetObjectsExtent(X1, Y1, X2, Y2, Objects, Layers, false);
    }
    // Framed when it is wider than 1000 mil (and has some height): a board of 1500 x 900 mil
    // is framed, a strip of 800 x 5000 mil is not.
    if (Found && double(X2) - X1 > 1000 * Mil && Y2 > Y1) return true;
    X1 = Y1 = 0;
    X2 = Y2 = MaxViewCoord;
    return false;
}

void TPanelPCBView::Layout() {
    TPainter& P = *Painter;
    // A control without a size counts as one pixel, since no positive scale could fit the extent
    // into a width of 0.
    const Integer W = std::max<Integer>(Width(), 1), H = std::max<Integer>(Height(), 1);
    P.DeviceRect = RECT{0, 0, W, H};
    Coord X1, Y1, X2, Y2;
    Usable = BoardExtent(X1, Y1, X2, Y2);
    if (!Usable) {
        P.SetScale(1e-7);
        P.SetBoardWindow(0, 0, MaxViewCoord, MaxViewCoord);
        P.SetDrawArea(0, 0, MaxViewCoord, MaxViewCoord);
        return;
    }
    // The largest scale from 0.032 down by steps of 1.3 at which the extent, grown by 500 mil,
    // fits the client.
    const double EW = double(X2) - X1 + 500 * Mil, EH = double(Y2) - Y1 + 500 * Mil;
    double Scale = MaxPainterScale;
    P.SetScale(Scale);
    // For a board of 1500 x 900 mil the grown extent is 2000 x 1400 mil, or 20000000 x 14000000
    // units. In a client of 200 x 200 pixels the scale must fall to 0.00001 or less, which takes
    // 31 steps and leaves the extent about 188 pixels wide.
    while (EW * P.Scale > W || EH * P.Scale > H) {
        const double Before = P.Scale;
        P.SetScale(P.Scale / 1.3);
        // If SetScale holds the scale at a lower limit, it stops changing and the loop would not
        // end without this.
        if (P.Scale == Before) break;
    }
    // The extent in the middle, also when the window then reaches below 0 (a board drawn from
    // the origin): the margin around the board stays on every side.
    const double WW = std::min<double>(W / P.Scale, MaxViewCoord), WH = std::min<double>(H / P.Scale, MaxViewCoord);
    const double Left = (double(X1) + X2) / 2 - WW / 2, Bottom = (double(Y1) + Y2) / 2 - WH / 2;
    const Coord L = RoundToInt(Left), B = RoundToInt(Bottom);
    P.SetBoardWindow(L, B, RoundToInt(L + WW), RoundToInt(B + WH));
    P.SetDrawArea(L, B, RoundToInt(L + WW), RoundToInt(B + WH));
}

// Draws the outline and then three passes in table order, so later passes lie over earlier ones.
// The colours are set by overriding the global options for the length of a scope, which gives the
// other views their own values back afterwards.
void TPanelPCBView::DrawBoardPicture() {
    TPainter& P = *Painter;
    TSystemOptions* O = GlobalSystemOptions;
    Drawn = 0;
    if (!Board || !O) return;
    const TBoardWindow& W = P.BoardWindow;
    if (Board->BoardOutline) {
        TTemporary<Cardinal> Area(O->BoardAreaColor, RGB(70, 135, 25));
        P.SetDrawMode(DrawModeNormal);
        P.DrawPrimitive(Board->BoardOutline.get());
        ++Drawn;
    }
    struct TPass {
        TLayer Layer;
        ObjectSet Objects;
        COLORREF Color;
    } const Passes[] = {{eTopLayer, ObjectBit(ePadObject), RGB(245, 210, 0)},
                        {eMultiLayer, ObjectBit(ePadObject), RGB(200, 200, 200)},
                        {eTopOverlay, ObjectBit(eTextObject) | ObjectBit(eFillObject), RGB(240, 240, 240)}};
    for (const TPass& Pass : Passes) {
        TTemporary<Integer> TextSize(O->TextToRectSize, 2);
        TTemporary<Cardinal> LayerColor(O->LayerColors[Pass.Layer], Pass.Color);
        Board->ForEachInArea(Pass.Layer, W.LeftX, W.BottomY, W.RightX, W.TopY, [&](TPrimitive* Prim) {
            // The return only skips this one primitive. After a stop the enumeration still runs
            // on, but draws nothing more.
            if (RedrawStopped() || !InObjectSet(Pass.Objects, Prim->ObjectId)) return;
            if (Prim->ObjectId == eTextObject) {
                const auto* Text = static_cast<const TText*>(Prim);
                // Only text higher than 50 mil is drawn, and a component's own texts are left out
                // at any height.
                if (Text->Height <= 50 * Mil) return;
                if (Text->Component && Text->Component->IsOwnText(Text)) return;
            }
            if (Prim->ObjectId == ePadObject && Pass.Layer == eMultiLayer) {
                const auto* Pad = static_cast<const TPad*>(Prim);
                // Both sizes must be below 100 mil: a pad of 60 x 60 mil becomes one pixel, one of
                // 60 x 120 mil is drawn in full.
                if (Pad->GetTopXSize() < 100 * Mil && Pad->GetTopYSize() < 100 * Mil) {
                    P.SetDrawMode(DrawModeNormal);
                    P.SetColor(Pass.Color);
                    P.DrawPixel(Pad->X, Pad->Y);
                    ++Drawn;
                    return;
                }
            }
            P.SetDrawMode(DrawModeNormal);
            P.DrawPrimitive(Prim);
            ++Drawn;
        });
    }
}

void TPanelPCBView::DrawViewRectangle(Coord X1, Coord Y1, Coord X2, Coord Y2, Byte Mode) {
    TPainter& P = *Painter;
    P.SetDrawMode(Mode);
    // The inner outline lies three pixels inside at any scale, so the distance is converted to
    // board units.
    const Coord Inset = P.DeviceToBoard(3);
    if (Mode == DrawModeInvert) {
        P.SetColor(RGB(255, 255, 255));
        P.FillRect(X1, Y1, X2, Y2);
        // This outline falls on pixels the fill has already inverted, so inverting them again
        // makes it stand out from the filled area.
        P.DrawRect(X1 + Inset, Y1 + Inset, X2 - Inset, Y2 - Inset);
    } else {
        P.SetColor(GetSysColor(COLOR_BTNFACE));
        P.DrawRect(X1, Y1, X2, Y2);
        P.DrawRect(X1 + Inset, Y1 + Inset, X2 - Inset, Y2 - Inset);
        P.DrawHandle(X1, Y1);
        P.DrawHandle(X1, Y2);
        P.DrawHandle(X2, Y1);
        P.DrawHandle(X2, Y2);
    }
    P.SetDrawMode(DrawModeNormal);
}

void TPanelPCBView::Paint(HDC Dc) {
    TPainter& P = *Painter;
    const Byte Mask = P.MaskLevel;
    P.SetMaskLevel(0);
    P.AttachDC(Dc);
    // Runs on every way out, including the early return without a main view, so the painter never
    // keeps a device context that is valid only during this call.
    struct TRestore {
        TPainter& P;
        Byte Mask;
        ~TRestore() {
            P.DetachDC();
            P.SetMaskLevel(Mask);
        }
    } Restore{P, Mask};
    FillVerticalGradient(Dc, RECT{0, 0, Width(), Height()}, Height(), RGB(60, 60, 60), RGB(10, 10, 10));
    if (!MainView) return;
    Layout();
    if (Usable) DrawBoardPicture();
    // The difference is taken in double, as two far apart coordinates could overflow a Coord. A
    // rectangle of two pixels or less in either direction is shown as a dot at its centre instead.
    const Integer WPixels = P.BoardToDevice(double(ViewX2) - ViewX1),
                  HPixels = P.BoardToDevice(double(ViewY2) - ViewY1);
    if (WPixels > 2 && HPixels > 2) {
        if (Dragging)
            DrawViewRectangle(DragX1, DragY1, DragX2, DragY2, DrawModeInvert);
        else
            DrawViewRectangle(ViewX1, ViewY1, ViewX2, ViewY2, DrawModeNormal);
    } else {
        P.SetDrawMode(DrawModeNormal);
        P.SetColor(GlobalSystemOptions ? GlobalSystemOptions->LayerColors[eHighlightLayer] : RGB(255, 255, 255));
        P.FillCircle(Coord((double(ViewX1) + ViewX2) / 2), Coord((double(ViewY1) + ViewY2) / 2), P.DeviceToBoard(1));
    }
}

void TPanelPCBView::MouseToBoard(Integer X, Integer Y, Coord& BX, Coord& BY) const {
    const TPainter& P = *Painter;
    BX = ClampViewCoord(P.BoardWindow.LeftX + P.DeviceToBoard(X));
    // Device Y runs down and board Y runs up. In a client 200 pixels high, Y = 200 gives the
    // bottom of the board window and Y = 0 lies 200 pixels above it.
    BY = ClampViewCoord(P.BoardWindow.BottomY + P.DeviceToBoard(Height() - Y));
}

// Besides classifying the point, this resets the drag rectangle to the view's area. MouseDown
// relies on that, and a call during a drag would throw the dragged position away.
Byte TPanelPCBView::HitTest(Integer X, Integer Y) {
    if (!MainView) return dmNone;
    Layout();
    DragX1 = ViewX1, DragY1 = ViewY1, DragX2 = ViewX2, DragY2 = ViewY2;
    Coord BX, BY;
    MouseToBoard(X, Y, BX, BY);
    const Coord Near = Painter->DeviceToBoard(CornerPixels);
    auto At = [&](Coord CX, Coord CY) {
        return std::abs(double(BX) - CX) <= Near && std::abs(double(BY) - CY) <= Near;
    };
    // The corners come before the inside test, because their grab areas reach into the rectangle.
    // On a tiny rectangle where several corners are near, the first one tested wins.
    if (At(DragX1, DragY1)) return dmBottomLeft;
    if (At(DragX1, DragY2)) return dmTopLeft;
    if (At(DragX2, DragY1)) return dmBottomRight;
    if (At(DragX2, DragY2)) return dmTopRight;
    constexpr Coord Tolerance = 100;
    if (BX >= DragX1 - Tolerance && BX <= DragX2 + Tolerance && BY >= DragY1 - Tolerance && BY <= DragY2 + Tolerance)
        return dmMove;
    return dmNone;
}

void TPanelPCBView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft || !MainView) return;
    DragMode = HitTest(X, Y);
    CtrlAtPress = (Shift & ssCtrl) != 0;
    if (DragMode == dmNone) return;
    MouseToBoard(X, Y, AnchorX, AnchorY);
    Dragging = true;
    // With the mouse captured, moves and the release still arrive when the pointer leaves the
    // control, so the drag can end.
    SetCapture(Handle());
    Repaint();
}

void TPanelPCBView::DragRectToView() {
    if (MainView) MainView->ZoomToRect(DragX1, DragY1, DragX2, DragY2);
}

void TPanelPCBView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!Dragging) {
        // Indexed by the result of HitTest, so the order must follow the values of the drag modes,
        // and a new mode needs its own entry.
        static constexpr TCursor Cursors[] = {TCursor::crDefault, TCursor::crHandPoint, TCursor::crCross,
                                              TCursor::crCross,   TCursor::crCross,     TCursor::crCross};
        Cursor = Cursors[HitTest(X, Y)];
        return;
    }
    Coord PX, PY;
    MouseToBoard(X, Y, PX, PY);
    switch (DragMode) {
        // The pointer is limited, not the rectangle, so the size is kept. With DragX1 at 2000000
        // and the anchor at 5000000, PX cannot go below 3000000, which moves the left edge exactly
        // to 0.
        case dmMove: {
            // The rectangle stays inside the board's range.
            PX = Coord(std::clamp<double>(PX, double(AnchorX) - DragX1, double(AnchorX) - DragX2 + MaxViewCoord));
            PY = Coord(std::clamp<double>(PY, double(AnchorY) - DragY1, double(AnchorY) - DragY2 + MaxViewCoord));
            const Coord DX = PX - AnchorX, DY = PY - AnchorY;
            DragX1 += DX, DragX2 += DX, DragY1 += DY, DragY2 += DY;
            // The anchor takes the limited position and so stays on the same spot of the
            // rectangle. After overshooting the edge, the rectangle moves again only once the
            // pointer is back at that spot.
            AnchorX = PX, AnchorY = PY;
            break;
        }
        case dmBottomLeft: DragX1 = PX, DragY1 = PY; break;
        case dmTopLeft: DragX1 = PX, DragY2 = PY; break;
        case dmTopRight: DragX2 = PX, DragY2 = PY; break;
        case dmBottomRight: DragX2 = PX, DragY1 = PY; break;
        default: break;
    }
    Repaint();
    // Moving without Ctrl pans the main view live.
    if (DragMode == dmMove && !(Shift & ssCtrl) && MainView)
        MainView->ZoomToRectWithHistory(DragX1, DragY1, DragX2, DragY2);
}

void TPanelPCBView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (!Dragging) return;
    DragRectToView();
    // Ctrl must be up both at the press and at the release for the move to count as live. Corner
    // drags and moves with Ctrl get the full redraw below.
    const bool LivePan = DragMode == dmMove && !(Shift & ssCtrl) && !CtrlAtPress;
    if (!LivePan && MainView) {
        // Drawn completely at once: no key stops this redraw.
        DisableRedrawInterrupt();
        // Switches the interrupt back on at the end of the block, also when the redraw throws.
        struct TEnable {
            ~TEnable() { EnableRedrawInterrupt(); }
        } Enable;
        MainView->Redraw();
        DragX1 = ViewX1, DragY1 = ViewY1, DragX2 = ViewX2, DragY2 = ViewY2;
    }
    // Cleared before the repaint, so Paint returns to the view's own area in place of the drag
    // rectangle.
    Dragging = false;
    DragMode = dmNone;
    ReleaseCapture();
    Repaint();
}

}  // namespace trazelle
