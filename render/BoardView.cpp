/*
 * Shows a board in a scrolling, zooming window and turns mouse input into clicks, drags, pans and
 * menus. The picture lives in an off-screen bitmap: changes mark a dirty rectangle, painting draws
 * that part through the painter and copies the bitmap out, and a scroll shifts the bitmap and
 * draws the uncovered strips. The painter's Scale (pixels per board unit) and BoardWindow are
 * shared by zooming, scrolling and the pixel conversions, so they must agree. Mouse messages move
 * MouseState from idle to pressed to dragging. The cursor marks and the selection band are XORed
 * into the same bitmap and must come off before the image under them changes.
 */
#include "render/BoardView.h"

#include "model/base/Rt_FastParam.h"
#include "model/base/UnitText.h"
#include "model/base/ValueRanges.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/groups/Compobj.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "render/DrawPrimitive.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/editing/GraphicalEditServices.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace platform;

namespace trazelle {

namespace {

// An empty operand is skipped because a cleared dirty area is the zero rectangle. Taking plain
// minima with it would stretch the union to the corner: {0,0,0,0} and {50,60,70,80} would give
// {0,0,70,80} where {50,60,70,80} is wanted.
RECT UnionRect(const RECT& A, const RECT& B) {
    if (A.Right <= A.Left || A.Bottom <= A.Top) return B;
    if (B.Right <= B.Left || B.Bottom <= B.Top) return A;
    return RECT{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                std::max(A.Bottom, B.Bottom)};
}

bool IsEmptyRect(const RECT& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// A rectangle wholly outside the client comes back inverted, with Right below Left or Bottom above
// Top. Callers rely on IsEmptyRect treating that as empty and so need no separate test.
RECT ClipToClient(const RECT& R, Integer W, Integer H) {
    return RECT{std::max<LONG>(R.Left, 0), std::max<LONG>(R.Top, 0), std::min<LONG>(R.Right, W),
                std::min<LONG>(R.Bottom, H)};
}

void SendViewChanged(TBoard* Board) {
    if (Board) DispatchPCBEvent(Board, nullptr, TPCBEventCode::ViewChanged, nullptr);
}

// The bounding rectangle of the board's outline; false when it has none.
bool OutlineRect(const TBoard& Board, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    // An outline of two segments or fewer encloses no area, so it counts as none and callers fall
    // back to another extent.
    if (!Board.BoardOutline || Board.BoardOutline->SegmentCount <= 2) return false;
    Board.BoardOutline->GetBoundingRect(X1, Y1, X2, Y2);
    return X2 > X1 && Y2 > Y1;
}

// Library documents get a plain background in DrawIntoBuffer and their own pair of context menus.
bool IsLibraryBoard(const TBoard* Board) { return Board && Board->Document && Board->Document->GetDocumentKind() == 1; }

}  // namespace

TPcbView::TPcbView(TComponent* AOwner, TPcbViewOwner* AFrame, TBoard* ABoard)
    : TCustomControl(AOwner), Frame(AFrame), Board(ABoard), Painter(std::make_unique<TPainter>()) {
    TabStop = true;
    for (TLayer L : {eTopLayer, eBottomLayer, eMultiLayer, eTopOverlay, eConnectLayer, eMechanical1, eKeepOutLayer,
                     eDRCErrorLayer, eGridColor10, ePadHoleLayer, eViaHoleLayer})
        Painter->LayerShown[L] = true;
    Painter->CurrentLayer = eTopLayer;
    SetWindowScrollBars(true, true);
    // The vertical-blank wait before copying the bitmap has no counterpart here: the copy is
    // made by the toolkit's own double-buffered paint.
}

TPcbView::~TPcbView() {
    if (WindowAllocated()) KillTimer(Handle(), PressTimerId);
    Painter->Drawing = false;
    FreeBuffers();
}

// ---- Layers ----------------------------------------------------------------------------------

void TPcbView::SetCurrentLayer(TLayer Layer) {
    // A number outside 1 to LastLayer is ignored and the current layer stays as it was.
    if (Layer < 1 || Layer > LastLayer) return;
    Painter->CurrentLayer = Layer;
    // StepSignalLayer sets the hold flag while it passes over layers in between, so the frame is
    // told once about the final layer and not about each stop.
    if (!HoldStatusRefresh && Frame) Frame->ViewLayerChanged();
}

void TPcbView::SetLayerShown(Integer Layer, bool Shown) {
    // The number is taken modulo 128, so 129 addresses layer 1. A negative number stays negative
    // under % and becomes a huge unsigned index, which the size test then refuses.
    const std::size_t L = std::size_t(Layer % 128);
    if (L < Painter->LayerShown.size()) Painter->LayerShown[L] = Shown;
}

// Packs the two questions NextCandidateLayer asks into callbacks. They hold this view and a raw
// pointer to the board's layer stack, so the result is for immediate use and must not outlive
// either of them.
TLayerCycle TPcbView::LayerCycle() const {
    TLayerCycle Cycle;
    const TLayerStack* Stack = Board ? Board->LayerStack.get() : nullptr;
    Cycle.StackNeighbour = [Stack](TLayer L, bool Forward) -> TLayer {
        // Zero means "no neighbour in the stack". It covers a view without a board, a layer that
        // is not part of the stack, and the ends of the stack.
        if (!Stack) return 0;
        const TLayerObject* Object = Stack->GetLayerObject(L);
        if (!Object || !Object->IsInStack()) return 0;
        const TLayerObject* Next = Forward ? Stack->NextLayer(Object) : Stack->PreviousLayer(Object);
        return Next ? TLayer(Next->LayerId) : 0;
    };
    // A layer can be stepped to when it is shown. A mechanical layer must also be enabled in the
    // stack, so without a stack the mechanical layers are passed over.
    Cycle.Candidate = [this, Stack](TLayer L) {
        if (!GetLayerShown(L)) return false;
        if (!IsMechanicalLayer(L)) return true;
        const TLayerObject* Object = Stack ? Stack->GetLayerObject(L) : nullptr;
        return Object && Object->MechanicalEnabled;
    };
    return Cycle;
}

void TPcbView::StepShownLayer(bool Forward) {
    const TLayer Next = NextCandidateLayer(GetCurrentLayer(), Forward, LayerCycle());
    // No shown layer qualifies. The top layer is switched on first, so that the current layer is a
    // visible one afterwards.
    if (Next == 0) {
        SetLayerShown(eTopLayer, true);
        SetCurrentLayer(eTopLayer);
        return;
    }
    SetCurrentLayer(Next);
}

void TPcbView::StepSignalLayer(bool Forward) {
    bool AnySignal = false;
    for (TLayer L = eTopLayer; L <= eBottomLayer; ++L) AnySignal = AnySignal || GetLayerShown(L);
    // With no signal layer shown the loop below could not succeed, so the step is an ordinary one
    // over the shown layers.
    if (!AnySignal) {
        StepShownLayer(Forward);
        return;
    }
    HoldStatusRefresh = true;
    // Each turn makes one ordinary step and stops at a shown signal layer. The bound ends the loop
    // even if the cycle of neighbours does not come round to one, in which case the last layer
    // reached stays current.
    for (int Guard = 0; Guard < 4 * eMultiLayer; ++Guard) {
        StepShownLayer(Forward);
        if (IsSignalLayer(GetCurrentLayer()) && GetLayerShown(GetCurrentLayer())) break;
    }
    HoldStatusRefresh = false;
    if (Frame) Frame->ViewLayerChanged();
}

// ---- Buffers and painting --------------------------------------------------------------------

void TPcbView::FreeBuffers() {
    // GDI does not delete a bitmap that is still selected into a device context, so the original
    // bitmap is selected back before the context and then the bitmap are deleted. Clearing the
    // handles at the end makes a second call harmless.
    if (!IsNull(BufferDc)) {
        SelectObject(BufferDc, OldBuffer);
        DeleteDC(BufferDc);
        DeleteObject(Buffer);
    }
    if (!IsNull(ScrollDc)) {
        SelectObject(ScrollDc, OldScroll);
        DeleteDC(ScrollDc);
        DeleteObject(ScrollBuffer);
    }
    BufferDc = ScrollDc = HDC{};
    Buffer = ScrollBuffer = HBITMAP{};
    BufferWidth = BufferHeight = 0;
    BufferValid = false;
}

void TPcbView::EnsureBuffers() {
    // A client of zero size still gets a bitmap of 1 by 1, so code that draws into BufferDc has a
    // valid target.
    const Integer W = std::max<Integer>(ClientWidth(), 1), H = std::max<Integer>(ClientHeight(), 1);
    if (!IsNull(BufferDc) && W == BufferWidth && H == BufferHeight) return;
    FreeBuffers();
    BufferDc = CreateCompatibleDC(HDC{});
    Buffer = CreateCompatibleBitmap(BufferDc, W, H);
    OldBuffer = SelectObject(BufferDc, Buffer);
    ScrollDc = CreateCompatibleDC(HDC{});
    ScrollBuffer = CreateCompatibleBitmap(ScrollDc, W, H);
    OldScroll = SelectObject(ScrollDc, ScrollBuffer);
    BufferWidth = W;
    BufferHeight = H;
    // The new bitmap is unrelated to the old image, so the whole of it is marked dirty and the
    // next DrawDirty fills it.
    Dirty = RECT{0, 0, W, H};
    BufferValid = false;
    DrawStopped = false;  // new bitmaps hold nothing to show
}

// Besides growing the dirty area this clears DrawStopped. Paint does not draw while that flag is
// set, so a change to the board or the window is what lets it draw again after an interrupted
// drawing.
void TPcbView::AddDirty(const RECT& R) {
    Dirty = UnionRect(Dirty, R);
    BufferValid = false;
    DrawStopped = false;
}

// Draws the background and the board into one rectangle of the bitmap. The result is false when
// the drawing was stopped by waiting input; the caller must then keep the rectangle dirty, since
// part of it may be missing. An empty rectangle counts as done.
bool TPcbView::DrawIntoBuffer(const RECT& R, bool Interruptible) {
    if (IsEmptyRect(R)) return true;
    TPainter& P = *Painter;
    // The edges are measured inward from the window's own edges, with Y turned over. At Scale
    // 0.0001, with a window from (0, 0) to (8000000, 6000000) in an 800 by 600 bitmap, the
    // rectangle {100, 200, 300, 400} gives X from 999900 to 3000100 and Y from 1999900 to 4000100,
    // margin included.
    const TBoardWindow& W = P.BoardWindow;
    const double S = P.Scale;
    // The part of the board behind the rectangle, with a margin of 100 units.
    P.SetDrawArea(W.LeftX + TruncToInt(R.Left / S) - 100, W.BottomY + TruncToInt((BufferHeight - R.Bottom) / S) - 100,
                  W.RightX - TruncToInt((BufferWidth - R.Right) / S) + 100, W.TopY - TruncToInt(R.Top / S) + 100);
    // Saving the context lets RestoreDC remove the clip again. A clip left behind would cut off
    // later drawing, such as the cursor marks or the next strip.
    const int Saved = SaveDC(BufferDc);
    IntersectClipRect(BufferDc, R.Left, R.Top, R.Right, R.Bottom);
    // The stop flag is shared with the drawing code, so its old value is put back on both ways
    // out. A drawing that encloses this one then sees its own state and not the result of this
    // one.
    const bool WasStopped = RedrawStopped();
    SetRedrawStopped(false);
    // Without a window to watch, the stop poll looks at no queue.
    SetRedrawInterruptView(Interruptible && WindowAllocated() ? Handle() : HWND{}, &P);
    bool Complete = false;
    try {
        P.AttachDC(BufferDc);
        if (!PollRedrawInterrupt(Board)) {
            const TSystemOptions& O = PainterOptions();
            // The gradient is computed over BufferHeight and not over the rectangle's height, so a
            // strip drawn alone matches the colours of the image around it.
            if (O.WorkspaceColor1 != O.WorkspaceColor2 && !IsLibraryBoard(Board)) {
                // A vertical gradient over the whole client from colour 1 at the top to 2.
                FillVerticalGradient(BufferDc, R, BufferHeight, O.WorkspaceColor1, O.WorkspaceColor2);
            } else {
                HBRUSH Brush = CreateSolidBrush(O.WorkspaceColor2);
                ::platform::FillRect(BufferDc, &R, Brush);
                DeleteObject(Brush);
            }
            P.ResetRasterOp();
            if (Board) P.DrawPrimitive(Board);
            Complete = !RedrawStopped();
        }
    } catch (...) {
        // The painter must be detached even on failure. Paint, UpdateNow and BeginDraw take a set
        // Painter->DC as a drawing in progress, and would stop drawing for good if it stayed
        // attached.
        P.DetachDC();
        SetRedrawStopped(WasStopped);
        SetRedrawInterruptView(HWND{}, nullptr);
        RestoreDC(BufferDc, Saved);
        throw;
    }
    P.DetachDC();
    SetRedrawStopped(WasStopped);
    SetRedrawInterruptView(HWND{}, nullptr);
    RestoreDC(BufferDc, Saved);
    return Complete;
}

// The marks are drawn in XOR, so a first call puts them on and a second call at the same place
// takes them off. The position is CursorX and CursorY, kept apart from the location, because the
// location moves on between the two calls.
void TPcbView::DrawCursorMarks() {
    TPainter& P = *Painter;
    P.AttachDC(BufferDc);
    P.DrawCursor(CursorX, CursorY);
    if (HotSpotKind == 1) P.DrawOctagonMarker(CursorX, CursorY);
    if (HotSpotKind == 2) P.DrawSmallOctagonMarker(CursorX, CursorY);
    P.DetachDC();
}

void TPcbView::UpdateScrollBars() {
    Integer H, V;
    ScrollBarPositions(Painter->BoardWindow, H, V);
    const HWND Window = Handle();
    for (int Bar : {SB_HORZ, SB_VERT}) {
        SetScrollRange(Window, Bar, 0, ScrollBarRange, FALSE);
        SetScrollPos(Window, Bar, Bar == SB_HORZ ? H : V, TRUE);
    }
}

// Brings the dirty part of the bitmap up to date. Marks and band come off before and go back
// after, whether or not the drawing was completed, so CursorShown and BandShown still describe
// what the bitmap holds.
void TPcbView::DrawDirty(bool Interruptible) {
    if (IsEmptyRect(Dirty)) return;
    // The cursor and the band are drawn over the image in XOR: take them off while parts of
    // the image are drawn again.
    if (CursorShown) DrawCursorMarks();
    if (BandShown) DrawBand();
    // The dirty area can reach outside the bitmap, after a scroll or around an object at the edge.
    // If nothing of it lies inside, DrawIntoBuffer reports success and the area is cleared.
    const RECT R = ClipToClient(Dirty, BufferWidth, BufferHeight);
    if (DrawIntoBuffer(R, Interruptible)) {
        Dirty = RECT{};
        BufferValid = true;
    } else {
        // Dirty is kept so that the rest can be drawn later. The flag stops Paint from starting
        // the same drawing over without the chance of an interruption.
        DrawStopped = true;
    }
    if (BandShown) DrawBand();
    if (CursorShown) DrawCursorMarks();
}

void TPcbView::Paint(HDC Dc) {
    if (ClientWidth() <= 0 || ClientHeight() <= 0) return;
    // The scroll bars are set before the buffers are made, because showing or changing them can
    // alter the client size that EnsureBuffers reads.
    UpdateScrollBars();
    EnsureBuffers();
    // While the painter draws into the bitmap (a drawing that waits for input, an editor's
    // marks), a paint shows the bitmap as it is.
    if (IsNull(Painter->DC) && !DrawStopped) DrawDirty(false);
    // Without a target context the bitmap has been brought up to date and there is nothing to copy
    // to.
    if (IsNull(Dc)) return;
    BitBlt(Dc, 0, 0, BufferWidth, BufferHeight, BufferDc, 0, 0, SRCCOPY);
    // The scroll bars lie over the strips beside the client area; the corner between them
    // shows the face colour.
    if (Width() > BufferWidth || Height() > BufferHeight) {
        const RECT Corner{BufferWidth, BufferHeight, Width(), Height()};
        ::platform::FillRect(Dc, &Corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

void TPcbView::InvalidateAll() {
    AddDirty(RECT{0, 0, std::max<Integer>(ClientWidth(), 1), std::max<Integer>(ClientHeight(), 1)});
    Invalidate();
}

// Draws at once, but gives way to waiting input. Unlike Paint it does not look at DrawStopped, so
// calling it again retries the part that an earlier interruption left dirty.
void TPcbView::UpdateNow() {
    // Headless nothing is shown: the next paint draws.
    if (Widget() && Showing() && ClientWidth() > 0 && ClientHeight() > 0 && IsNull(Painter->DC)) {
        EnsureBuffers();
        DrawDirty(true);
    }
    Invalidate();
    Update();
}

// Waits for the window to be painted, then announces the changed view to the board's listeners,
// who therefore see the new window and scale.
void TPcbView::Redraw() {
    InvalidateAll();
    Update();
    SendViewChanged(Board);
}

// Board Y grows upwards and pixel Y downwards, so the converted corners change order and are
// sorted again. The 10 pixels added on each side take in line ends and rounding that reach past
// the exact rectangle.
void TPcbView::InvalidateBoardRect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    Integer AX = X1, AY = Y1, BX = X2, BY = Y2;
    Painter->BoardToDevicePoint(AX, AY);
    Painter->BoardToDevicePoint(BX, BY);
    AddDirty(RECT{std::min(AX, BX) - 10, std::min(AY, BY) - 10, std::max(AX, BX) + 10, std::max(AY, BY) + 10});
    Invalidate();
}

void TPcbView::InvalidatePrimitive(TPrimitive* Prim) {
    if (!Prim) return;
    Coord X1, Y1, X2, Y2;
    Prim->GetPaintRectangle(X1, Y1, X2, Y2);
    const TBoardWindow& W = Painter->BoardWindow;
    // An object outside the window costs no repaint. One that just touches an edge still counts as
    // visible.
    if (X2 < W.LeftX || X1 > W.RightX || Y2 < W.BottomY || Y1 > W.TopY) return;
    InvalidateBoardRect(X1, Y1, X2, Y2);
}

void TPcbView::Resize() {
    TCustomControl::Resize();
    if (WindowAllocated()) Painter->SetWindowHandle(Handle());
    const double S = Painter->Scale;
    TBoardWindow& W = Painter->BoardWindow;
    // The bottom-left corner stays; the window grows or shrinks with the client.
    W.RightX = W.LeftX + WindowSize(ClientWidth(), S);
    W.TopY = W.BottomY + WindowSize(ClientHeight(), S);
    // The painter's pixel rectangle has to follow the client size before the fit below is computed
    // and drawn.
    Painter->DeviceRect = RECT{0, 0, ClientWidth(), ClientHeight()};
    // A fit that nothing changed since fits again: the view shows the same part of the board.
    if (FitKept && ClientWidth() > 0 && ClientHeight() > 0) FitTo(FitX1, FitY1, FitX2, FitY2);
    InvalidateAll();
    if (Frame) Frame->ViewReportSize();
}

// ---- Scrolling -----------------------------------------------------------------------------

void TPcbView::ScrollBy(Integer DX, Integer DY) {
    // Listeners are notified before the guard is tested, so the event also goes out for a request
    // that is then refused.
    SendViewChanged(Board);
    if (Scrolling || ScrollLocked) return;
    // The Update call below can paint and run other handlers. The flag refuses a scroll started
    // from there, which would shift the bitmap in the middle of this one.
    Scrolling = true;
    const TBoardWindow Old = Painter->BoardWindow;
    const TBoardWindow New = ScrolledWindow(Old, DX, DY, Painter->Scale);
    const bool HadCursor = CursorShown;
    // The marks are part of the bitmap and would be shifted along with the image, so they are
    // taken off first and put back at the end.
    if (HadCursor) HideCursor();
    Painter->BoardWindow = New;
    FitKept = false;
    // The image moves by the pixels the window moved.
    const Integer SX = Painter->BoardToDevice(double(Old.LeftX) - New.LeftX);
    // Both shifts come from the two windows and not from DX and DY, so image and window stay in
    // step whatever ScrolledWindow returned. At Scale 0.0001, a left edge going from 1000000 to 0
    // gives SX = 100: the image moves 100 pixels right.
    const Integer SY = Painter->BoardToDevice(double(New.BottomY) - Old.BottomY);
    if (!IsNull(BufferDc) && (SX != 0 || SY != 0)) {
        const Integer W = BufferWidth, H = BufferHeight;
        // The image is copied shifted into the second bitmap, which then becomes the buffer.
        BitBlt(ScrollDc, SX, SY, W, H, BufferDc, 0, 0, SRCCOPY);
        std::swap(BufferDc, ScrollDc);
        // Context, bitmap and formerly selected object are swapped together. FreeBuffers selects
        // the old object back into its own context, so a partial swap would break the release.
        std::swap(Buffer, ScrollBuffer);
        std::swap(OldBuffer, OldScroll);
        // What was dirty moved with the image; the uncovered strips are drawn now.
        if (!IsEmptyRect(Dirty)) Dirty = RECT{Dirty.Left + SX, Dirty.Top + SY, Dirty.Right + SX, Dirty.Bottom + SY};
        // In a bitmap 800 wide, SX = 100 uncovers columns 0 to 100 and SX = -100 uncovers 700 to
        // 800. A shift of 0 gives a rectangle of no width, which the loop skips.
        const RECT Strips[] = {SX > 0 ? RECT{0, 0, SX, H} : RECT{W + SX, 0, W, H},
                               SY > 0 ? RECT{0, 0, W, SY} : RECT{0, H + SY, W, H}};
        for (const RECT& Strip : Strips) {
            const RECT R = ClipToClient(Strip, W, H);
            // A strip whose drawing was not completed goes back to the dirty area, so the next
            // paint finishes it.
            if (!IsEmptyRect(R) && !DrawIntoBuffer(R)) AddDirty(R);
        }
        BufferValid = IsEmptyRect(Dirty);
    } else if (SX != 0 || SY != 0) {
        InvalidateAll();
    }
    Invalidate();
    Update();
    if (HadCursor) ShowCursor();
    if (Frame) Frame->ViewReport();
    Scrolling = false;
}

void TPcbView::ScrollMessage(bool Horizontal, Integer Code, Integer Position) {
    const TBoardWindow& W = Painter->BoardWindow;
    // The step is a tenth of the visible width and serves both directions. With 10000000 units
    // across, an arrow click moves 1000000 and a page click 5000000, half the width.
    Coord Step = (W.RightX - W.LeftX) / 10;
    Integer CurrentH, CurrentV;
    ScrollBarPositions(W, CurrentH, CurrentV);
    Coord Amount = 0;
    switch (Code) {
        case 0: Amount = Horizontal ? Step : -Step; break;
        case 1: Amount = Horizontal ? -Step : Step; break;
        case 2: Amount = Horizontal ? 5 * Step : -5 * Step; break;
        case 3: Amount = Horizontal ? -5 * Step : 5 * Step; break;
        // Codes 4 and 5 are the thumb positions of Windows, released and still tracking. The
        // distance is the difference between the present and the new position, both converted to
        // board units.
        case 4:
        case 5:
            Amount = Horizontal ? ScrollBarToBoard(CurrentH) - ScrollBarToBoard(Position)
                                : ScrollBarToBoard(Position) - ScrollBarToBoard(CurrentV);
            break;
        default: return;
    }
    // A positive amount shows what lies left of the window, or below it.
    const Integer Pixels = Painter->BoardToDevice(Amount);
    if (Horizontal)
        ScrollBy(Pixels, 0);
    else
        ScrollBy(0, Pixels);
}

void TPcbView::AutoPan() {
    // Pans when the location has left the window, by a line step or, with Shift held, by a page
    // step. Left and right are tested before below and above, so a location beyond a corner pans
    // sideways first.
    if (!PainterOptions().AutoPan || IsInBoardWindow(LocationX, LocationY)) return;
    const TBoardWindow& W = Painter->BoardWindow;
    const Integer Code = GetKeyState(VK_SHIFT) < 0 ? 2 : 0;
    if (LocationX < W.LeftX)
        ScrollMessage(true, Code, 0);
    else if (LocationX > W.RightX)
        ScrollMessage(true, Code + 1, 0);
    else if (LocationY < W.BottomY)
        ScrollMessage(false, Code + 1, 0);
    else if (LocationY > W.TopY)
        ScrollMessage(false, Code, 0);
}

// ---- Zooming -------------------------------------------------------------------------------

void TPcbView::SaveView() {
    // A single earlier view is remembered. Zoom commands call this before they change the scale or
    // the window; a call made afterwards would store the new view and leave ZoomPrevious nothing
    // to go back to.
    Painter->PreviousScale = Painter->Scale;
    Painter->SavedWindow = Painter->BoardWindow;
}

// Setting a window by hand ends a kept fit, so the next Resize keeps the bottom-left corner and
// does not return to the fitted rectangle.
void TPcbView::ApplyWindow(const TBoardWindow& NewWindow) {
    Painter->BoardWindow = NewWindow;
    FitKept = false;
    InvalidateAll();
}

// FitKept is set after the zoom because ApplyWindow clears it on the way. The rectangle is
// remembered even when ZoomToRect finds no usable scale, so a later Resize with a real client size
// tries it again.
void TPcbView::FitTo(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    ZoomToRect(X1, Y1, X2, Y2);
    FitKept = true;
    FitX1 = X1, FitY1 = Y1, FitX2 = X2, FitY2 = Y2;
}

void TPcbView::SetView(double NewScale, const TBoardWindow& NewWindow) {
    Painter->SetScale(NewScale);
    ApplyWindow(NewWindow);
    if (Frame) Frame->ViewReport();
}

void TPcbView::ZoomStep(TZoomStep Step) {
    // Refuses a zoom step that arrives while another is still redrawing.
    if (InZoom) return;
    InZoom = true;
    SaveView();
    double NewScale = Painter->Scale;
    if (!NextZoomScale(Step, Painter->Scale, NewScale)) {
        MessageBeep(0);
    } else if (NewScale != Painter->Scale) {
        // The board point under the pointer stays under it.
        POINT M = MousePixel();
        // The pointer may be outside the view, for instance when the step comes from the keyboard.
        // The anchor is then the nearest client pixel.
        M.X = std::clamp<LONG>(M.X, 0, ClientWidth());
        M.Y = std::clamp<LONG>(M.Y, 0, ClientHeight());
        Coord BX, BY;
        // The board point must be taken at the old scale. AnchoredWindow then places the new
        // window so that this same point falls on pixel M again.
        ClientToBoard(M.X, M.Y, BX, BY);
        Painter->SetScale(NewScale);
        SetView(NewScale, AnchoredWindow(BX, BY, M.X, M.Y, ClientWidth(), ClientHeight(), NewScale));
        Redraw();
    }
    InZoom = false;
}

void TPcbView::ZoomToRect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    // The rectangle may reach past the range (a board at its edge with objects beyond): the
    // window is centred on it all the same.
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    const double NewScale = FitScale(X1, Y1, X2, Y2, ClientWidth(), ClientHeight());
    // A zero from FitScale means there is no scale to use; view and location stay untouched.
    if (NewScale == 0) return;
    Painter->SetScale(NewScale);
    const Coord OldX = LocationX, OldY = LocationY;
    SetLocation(Coord((double(X1) + X2) / 2), Coord((double(Y1) + Y2) / 2));
    ApplyWindow(CenteredWindow(LocationX, LocationY, ClientWidth(), ClientHeight(), Painter->Scale));
    // The location was moved to the centre to place the window. It goes back to its old point if
    // the new window still shows it, and otherwise stays at the centre.
    if (IsInBoardWindow(OldX, OldY)) SetLocation(OldX, OldY);
    if (Frame) Frame->ViewReport();
}

void TPcbView::ZoomToRectWithHistory(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    SaveView();
    ZoomToRect(X1, Y1, X2, Y2);
    Redraw();
}

void TPcbView::ZoomFitBoard(bool UpdateExtents) {
    if (!Board) return;
    // Updating is optional because the stored extents may already be current; the caller decides.
    if (UpdateExtents) Board->UpdateExtents();
    // In 64 bits: extents of objects near the coordinate limit span more than a coordinate holds.
    if (std::int64_t{Board->ExtentX2} - Board->ExtentX1 >= MaxViewCoord || Board->ExtentX2 <= Board->ExtentX1) {
        ZoomFitDocument();
        return;
    }
    // The board's outline counts with its objects: its edges stay in the view.
    Coord X1 = Board->ExtentX1, Y1 = Board->ExtentY1, X2 = Board->ExtentX2, Y2 = Board->ExtentY2;
    if (Coord A1, B1, A2, B2; OutlineRect(*Board, A1, B1, A2, B2))
        X1 = std::min(X1, A1), Y1 = std::min(Y1, B1), X2 = std::max(X2, A2), Y2 = std::max(Y2, B2);
    // The view is saved after the extents have proved usable. In the other case ZoomFitDocument
    // saves it, so one command does not store the view twice.
    SaveView();
    FitTo(X1, Y1, X2, Y2);
    Redraw();
}

void TPcbView::ZoomFitDocument() {
    if (!Board) return;
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool Found = OutlineRect(*Board, X1, Y1, X2, Y2);
    // Without an outline the extent of the objects from the top to the bottom layer is used,
    // leaving outline objects out. If there are none the view stays as it is.
    if (!Found)
        Found = Board->GetObjectsExtent(X1, Y1, X2, Y2, AllObjects & ~ObjectBit(eBoardOutlineObject),
                                        LayerSet::Range(eTopLayer, eBottomLayer), false);
    if (!Found) return;
    SaveView();
    FitTo(X1, Y1, X2, Y2);
    Redraw();
}

void TPcbView::ZoomFitSheet() {
    if (!Board || !Board->Sheet) return;
    SaveView();
    Board->Sheet->FitToLinkedLayers();
    Coord X1, Y1, X2, Y2;
    Board->Sheet->GetSheetRect(X1, Y1, X2, Y2);
    constexpr Coord Margin = 2000000;  // 200 mil
    // The margin is added in 64 bits and then limited to the coordinate range, so a sheet near the
    // edge of the range cannot wrap round to the other side.
    FitTo(SaturatedCoord(std::int64_t{X1} - Margin), SaturatedCoord(std::int64_t{Y1} - Margin),
          SaturatedCoord(std::int64_t{X2} + Margin), SaturatedCoord(std::int64_t{Y2} + Margin));
    Redraw();
}

void TPcbView::ZoomToSelection() {
    if (!Board) return;
    SaveView();
    Board->UpdateLayerUsage();
    Coord X1, Y1, X2, Y2;
    // This zoom uses ZoomToRect and not FitTo, so resizing the window afterwards does not fit the
    // selection again. With nothing selected the picture is just redrawn.
    if (Board->GetObjectsExtent(X1, Y1, X2, Y2, AllObjects, LayerSet::All(), true)) ZoomToRect(X1, Y1, X2, Y2);
    Redraw();
}

void TPcbView::ZoomToLocations(const std::string& Params) {
    const Coord OX = Board ? Board->OriginX : 0, OY = Board ? Board->OriginY : 0;
    std::string V[4];
    const char* Keys[4] = {"Location1.X", "Location1.Y", "Location2.X", "Location2.Y"};
    bool All = true;
    // GetParameter stands before && so that it still runs once an earlier key was missing. One
    // missing corner value is enough to let the user choose the rectangle.
    for (int I = 0; I < 4; ++I) All = GetParameter(Params, Keys[I], V[I]) && All;
    Coord X1, Y1, X2, Y2;
    if (All) {
        // Corners from the origin; a corner that is no number, or that lies outside the
        // coordinate range once the origin is added, leaves the view as it is.
        Coord* Corner[4] = {&X1, &Y1, &X2, &Y2};
        for (int I = 0; I < 4; ++I) {
            std::int64_t Value = 0;
            if (!platform::TryStrToInt64(V[I], Value)) return;
            // Even indexes are X and odd ones Y. With OriginX at 1000000, a Location1.X of 500000
            // becomes 1500000 on the board.
            Value += I % 2 ? OY : OX;
            if (Value < std::numeric_limits<Coord>::min() || Value > std::numeric_limits<Coord>::max()) return;
            *Corner[I] = Coord(Value);
        }
        // Saved after the checks, so bad input leaves both the view and the remembered earlier
        // view alone.
        SaveView();
    } else {
        // Saved before the user chooses, so a view change made during the choice does not replace
        // the one to go back to.
        SaveView();
        IPCBGraphicalViewInterface* View = Frame ? Frame->ViewInterface() : nullptr;
        if (!ChooseLocationServices().ChooseRectangleByCorners(View, "Select Corner Of Zoomed Window",
                                                               "Select Corner Of Zoomed Window", X1, Y1, X2, Y2))
            return;
    }
    ZoomToRect(X1, Y1, X2, Y2);
    Redraw();
}

void TPcbView::ZoomToChosenArea() { ZoomToLocations(std::string()); }

void TPcbView::ZoomWorkspace() {
    // At 10000 units to the mil this shows a square of 16000 mil from the range's origin. The
    // earlier view is not saved here.
    ZoomToRect(0, 0, 160000000, 160000000);
    Redraw();
}

void TPcbView::ZoomPrevious() {
    // A negative scale marks that no view has been saved yet.
    if (Painter->PreviousScale < 0) return;
    const double PreviousScale = Painter->PreviousScale;
    const TBoardWindow Previous = Painter->SavedWindow;
    // The saved view is copied out first because SaveView overwrites it. The two views trade
    // places, so calling this twice returns to the start.
    SaveView();
    SetView(PreviousScale, Previous);
    Redraw();
}

void TPcbView::ZoomToLevel(const std::string& Params) {
    std::string Text;
    if (!GetParameter(Params, "ZoomLevel", Text)) return;  // asking for the level needs the editor's dialog
    char* End = nullptr;
    const double Level = std::strtod(Text.c_str(), &End);
    // Refuses text that does not begin with a number, and zero or negative levels. Written as a
    // negated comparison, the test also refuses NaN.
    if (End == Text.c_str() || !(Level > 0)) return;
    // A level is pixels per mil, while Scale is pixels per board unit. Level 0.5 becomes 0.00005,
    // so 10000 units, which is 1 mil, take half a pixel.
    const double NewScale = Level / 10000;
    if (NewScale == Painter->Scale) return;
    SaveView();
    Painter->SetScale(NewScale);
    CenterOnLocation();
}

void TPcbView::CenterOnLocation() {
    ApplyWindow(CenteredWindow(LocationX, LocationY, ClientWidth(), ClientHeight(), Painter->Scale));
    if (Frame) Frame->ViewReport();
    Redraw();
    // The window has moved under a pointer that stayed where it was, so the location is read again
    // from the board point now beneath it.
    LocationFromMouse();
}

// ---- Location and cursor ---------------------------------------------------------------------

void TPcbView::SetLocation(Coord X, Coord Y) {
    LocationX = ClampViewCoord(X);
    LocationY = ClampViewCoord(Y);
}

// Pixel rows count down from the top and board Y counts up from the bottom, hence ClientHeight() -
// Y. At Scale 0.0001, with the window's corner at (0, 0) and a client 600 high, pixel (100, 500)
// is board point (1000000, 1000000). The result is limited to the view's coordinate range.
void TPcbView::ClientToBoard(Integer X, Integer Y, Coord& BX, Coord& BY) const {
    const TBoardWindow& W = Painter->BoardWindow;
    BX = ClampViewCoord(W.LeftX + X / Painter->Scale);
    BY = ClampViewCoord(W.BottomY + (ClientHeight() - Y) / Painter->Scale);
}

POINT TPcbView::MousePixel() const {
    POINT P{};
    GetCursorPos(&P);
    // GetCursorPos gives screen pixels. Without a window there is nothing to convert against, and
    // they are returned as they are.
    if (WindowAllocated()) ::platform::ScreenToClient(const_cast<TPcbView*>(this)->Handle(), &P);
    return P;
}

void TPcbView::GetMouseBoardPoint(Coord& X, Coord& Y) const {
    const POINT P = MousePixel();
    ClientToBoard(P.X, P.Y, X, Y);
}

void TPcbView::LocationFromMouse() {
    Coord X, Y;
    GetMouseBoardPoint(X, Y);
    SetLocation(X, Y);
    SnapLocation();
}

// Moves the location to the nearest connection point if the electrical grid finds one, else to the
// snap grid. GridX and GridY keep the snap grid point in both cases. HotSpotKind is reset first so
// that a mark from an earlier place does not remain.
void TPcbView::SnapLocation() {
    HotSpotKind = 0;
    if (!Board) {
        GridX = LocationX, GridY = LocationY;
        return;
    }
    // A separate step per axis takes precedence; zero or less falls back to the common step. If
    // that is not positive either, the axis is left without a grid.
    const double StepX = Board->SnapGridSizeX > 0 ? Board->SnapGridSizeX : Board->SnapGridSize;
    const double StepY = Board->SnapGridSizeY > 0 ? Board->SnapGridSizeY : Board->SnapGridSize;
    const TBoardWindow& W = Painter->BoardWindow;
    LocationX = StepInside(LocationX, W.LeftX, W.RightX, StepX);
    LocationY = StepInside(LocationY, W.BottomY, W.TopY, StepY);
    const bool Imperial = Board->GridUnit != 0;
    GridX = StepX > 0 ? ClampViewCoord(SnapToGrid(Imperial, LocationX, Board->OriginX, StepX)) : LocationX;
    GridY = StepY > 0 ? ClampViewCoord(SnapToGrid(Imperial, LocationY, Board->OriginY, StepY)) : LocationY;
    if (Board->ElectricalGridEnabled && Board->ElectricalGridRange > 0 && GetKeyState(VK_CONTROL) >= 0) {
        // The nearest connection point of the objects within range on the current layer or
        // the multi-layer (at most 200 looked at).
        const Coord R = Board->ElectricalGridRange;
        // The distances are squared in floating point, because such products outgrow an integer
        // coordinate. The search area is a square but the limit is a circle: with R = 80000 an
        // offset of (60000, 50000) gives 6.1e9 against 6.4e9 and is taken, while (60000, 60000)
        // gives 7.2e9 and is not.
        double Best = double(R) * R;
        bool Found = false;
        Coord BX = 0, BY = 0;
        Integer Seen = 0;
        const TLayer Current = GetCurrentLayer();
        for (TLayer L : {Current, eMultiLayer}) {
            // When the multi-layer is itself the current layer, both passes look at the same
            // objects, so a hit in the first makes the second needless.
            if (L == eMultiLayer && Current == eMultiLayer && Found) break;
            Board->ForEachInArea(L, LocationX - R, LocationY - R, LocationX + R, LocationY + R, [&](TPrimitive* P) {
                if (Seen >= 200) return;
                Coord PX, PY;
                if (!P->GetNearestConnectionPoint(LocationX, LocationY, PX, PY)) return;
                ++Seen;
                const double D = (double(PX) - LocationX) * (double(PX) - LocationX) +
                                 (double(PY) - LocationY) * (double(PY) - LocationY);
                // On equal distances the later object wins, so a multi-layer object beats one on
                // the current layer.
                if (D <= Best) Best = D, BX = PX, BY = PY, Found = true;
            });
        }
        if (Found) {
            LocationX = BX, LocationY = BY;
            HotSpotKind = 1;
            return;
        }
    }
    LocationX = GridX, LocationY = GridY;
}

void TPcbView::JumpToLocation(Coord X, Coord Y) {
    SetLocation(X, Y);
    if (!IsInBoardWindow(LocationX, LocationY)) CenterOnLocation();
}

void TPcbView::JumpCursorTo(Coord X, Coord Y) {
    SetLocation(X, Y);
    // Panning comes before the conversion, because the pixel of the location depends on the window
    // that AutoPan may have moved.
    if (!IsInBoardWindow(LocationX, LocationY)) AutoPan();
    Integer PX = LocationX, PY = LocationY;
    Painter->BoardToDevicePoint(PX, PY);
    POINT P{PX, PY};
    if (WindowAllocated()) ::platform::ClientToScreen(Handle(), &P);
    SetCursorPos(P.X, P.Y);
}

void TPcbView::MoveLocation(Coord DX, Coord DY) {
    SetLocation(LocationX + DX, LocationY + DY);
    JumpCursorTo(LocationX, LocationY);
    ShowLocationStatus();
}

void TPcbView::MoveLocationBySteps(Integer StepsX, Integer StepsY) {
    if (!Board) return;
    const double StepX = Board->SnapGridSizeX > 0 ? Board->SnapGridSizeX : Board->SnapGridSize;
    const double StepY = Board->SnapGridSizeY > 0 ? Board->SnapGridSizeY : Board->SnapGridSize;
    // The product is rounded, not the step, so a fractional step does not add up an error: 100
    // steps of 3937.008 give 393701, whereas a rounded step would give 393700.
    MoveLocation(RoundToInt(StepsX * StepX), RoundToInt(StepsY * StepY));
}

void TPcbView::ShowLocationStatus() {
    // MouseMove compares the location with these values and leaves the status line alone while the
    // pointer stays on the same grid point.
    LastStatusX = LocationX, LastStatusY = LocationY;
    const bool Imperial = !Board || Board->DisplayUnit != 0;
    std::string X, Y;
    FormatCoordInUnit(Imperial, LocationX - (Board ? Board->OriginX : 0), X);
    FormatCoordInUnit(Imperial, LocationY - (Board ? Board->OriginY : 0), Y);
    if (X.size() > 20) X.resize(20);
    if (Y.size() > 20) Y.resize(20);
    SetStatusPaneText(1, "X:" + X + " Y:" + Y);
}

// Lends the painter the bitmap for drawing outside a paint. False means it is already attached to
// a context; the caller must then not call EndDraw, which would detach the drawing in progress.
bool TPcbView::BeginDraw() {
    if (!IsNull(Painter->DC)) return false;
    EnsureBuffers();
    Painter->AttachDC(BufferDc);
    return true;
}

void TPcbView::EndDraw() {
    if (Painter->DC == BufferDc) Painter->DetachDC();
    Invalidate();
}

void TPcbView::ShowHoverInformation() {
    const TSystemOptions& O = PainterOptions();
    if (!O.ShowStatusInfo || !Board) return;
    // The status line never asks which object: it describes the preferred visible one.
    TPrimitive* Object = ChooseLocationServicesInstalled() ? ChooseLocationServices().PreferredObjectAtPoint(
                                                                 *Board, Frame ? Frame->ViewInterface() : nullptr,
                                                                 ShownLayers(), LocationX, LocationY)
                                                           : PickObjectAt(LocationX, LocationY, 4, AllObjects);
    if (Object == HoverPrimitive) return;
    const DWORD Now = GetTickCount();
    // The object is remembered after this test, so a change that comes too soon is not lost: the
    // next mouse move finds it still different and tries again. The unsigned difference stays
    // right when the tick count wraps round, and a negative interval counts as 0.
    if (Now - HoverTime <= DWORD(std::max(O.ShowStatusInterval, 0))) return;
    HoverTime = Now;
    HoverPrimitive = Object;
    if (!Object) {
        SetStatusPaneText(2, " ");
        SetStatusPaneText(3, " ");
        return;
    }
    std::string Description, Detail;
    Object->GetDescription(Description);
    Object->GetDetailText(Detail);
    if (Object->Component && Object->Component->Designator) Detail += "   " + Object->Component->Designator->GetText();
    SetStatusPaneText(2, Description);
    SetStatusPaneText(3, Detail);
}

void TPcbView::ShowCursor() {
    if (CursorShown) return;
    // The place is fixed here because HideCursor has to draw over exactly the same pixels to
    // remove the marks.
    CursorX = LocationX, CursorY = LocationY;
    EnsureBuffers();
    DrawCursorMarks();
    CursorShown = true;
    Invalidate();
}

void TPcbView::HideCursor() {
    if (!CursorShown) return;
    DrawCursorMarks();
    CursorShown = false;
    Invalidate();
}

void TPcbView::RefreshCursor() {
    if (!CursorShown) return;
    HideCursor();
    ShowCursor();
}

// ---- Picking and menus -------------------------------------------------------------------------

LayerSet TPcbView::ShownLayers() {
    LayerSet Shown;
    for (Integer L = 1; L <= eMultiLayer; ++L)
        if (GetLayerShown(L)) Shown.Include(L);
    return Shown;
}

bool TPcbView::AnyObjectAt(Coord X, Coord Y, Integer Mode, ObjectSet Kinds) {
    if (!Board) return false;
    // The installed service gets the frame's view as well; without it the board's own search
    // decides.
    if (ChooseLocationServicesInstalled())
        return ChooseLocationServices().AnyObjectAtPoint(*Board, Frame ? Frame->ViewInterface() : nullptr, Mode,
                                                         ShownLayers(), Kinds, X, Y);
    return PickObjectAt(X, Y, Mode, Kinds) != nullptr;
}

TPrimitive* TPcbView::PickObjectAt(Coord X, Coord Y, Integer Mode, ObjectSet Kinds) {
    if (!Board) return nullptr;
    const LayerSet Shown = ShownLayers();
    if (ChooseLocationServicesInstalled())
        return ChooseLocationServices().PickObjectAtPoint(*Board, Frame ? Frame->ViewInterface() : nullptr, Mode, Shown,
                                                          Kinds, X, Y);
    return Board->FindObjectAt(X, Y, Kinds, Shown, Mode);
}

void TPcbView::ShowContextMenu() {
    const bool Library = IsLibraryBoard(Board);
    // The objects at the pick point that the menu may act on.
    bool Something = false;
    if (Board) {
        LayerSet Shown;
        for (Integer L = 1; L <= eMultiLayer; ++L)
            if (GetLayerShown(L)) Shown.Include(L);
        std::vector<TPrimitive*> Found;
        // One acceptable object at the pick point is enough to choose the object menu, so the loop
        // below stops at the first that passes its tests.
        Board->CollectObjectsAt(PickX, PickY, Shown, AllObjects, Found);
        const TLayer Current = GetCurrentLayer();
        static constexpr TObjectId Checked[] = {eArcObject,  ePadObject,  eViaObject,        eTrackObject,
                                                eTextObject, eFillObject, eConnectionObject, eRuleObject};
        for (TPrimitive* P : Found) {
            if (!Library && !P->GetEnabled()) continue;
            // Objects of these kinds count only when they may be edited; other kinds skip this
            // test.
            if (std::find(std::begin(Checked), std::end(Checked), P->ObjectId) != std::end(Checked) &&
                !CanEditPrimitive(P, 2))
                continue;
            // A polygon, or an object that belongs to one, counts only on the current layer. A
            // large pour on another layer would otherwise make nearly every point of the board an
            // object.
            if (P->ObjectId == ePolyObject && P->Layer != Current) continue;
            if (P->Polygon && P->Polygon->Layer != Current) continue;
            Something = true;
            break;
        }
    }
    const char* Name = Library ? (Something ? "PUPCBLibMenu_Primitive" : "PUPCBLibMenu_FreeSpace")
                               : (Something ? "PUPCBMenu_Primitive" : "PUPCBMenu_FreeSpace");
    if (Frame) Frame->ViewShowMenu(Name);
}

// ---- The mouse state machine ---------------------------------------------------------------------

bool TPcbView::ButtonHeld(TShiftState Shift) const {
    // Indexed by MouseButton, where MouseDown stores 0 for left, 1 for right and 2 for middle. The
    // timer message in WndProc uses a table in the same order.
    static constexpr TShiftState Held[] = {ssLeft, ssRight, ssMiddle};
    return (Shift & Held[MouseButton]) != 0;
}

void TPcbView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (CanFocus()) SetFocus();
    ClientToBoard(X, Y, PickX, PickY);
    // A second button pressed during a press or a drag does not start another one, though the pick
    // point above has already been updated.
    if (MouseState != msIdle) return;
    ReleaseCapture();
    MouseButton = Button == TMouseButton::mbLeft ? 0 : Button == TMouseButton::mbRight ? 1 : 2;
    PressX = X, PressY = Y;
    PressTime = GetTickCount();
    ClientToBoard(X, Y, PickX, PickY);
    TimerId = UINT(SetTimer(Handle(), PressTimerId, PressTimerMs));
    if (!(Shift & ssDouble)) {
        MouseState = msPressed;
        SetCapture(Handle());
    } else {
        // The second press of a double click is handled at once and leaves the state idle, so the
        // release that follows is not taken for a click.
        KillTimer(Handle(), PressTimerId);
        TimerId = 0;
        ButtonDoubleClick(Shift);
    }
}

void TPcbView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    // Handlers called from here can run messages of their own; a move arriving meanwhile is
    // dropped instead of starting a second drag.
    if (InMouseMove) return;
    InMouseMove = true;
    Coord BX, BY;
    ClientToBoard(X, Y, BX, BY);
    SetLocation(BX, BY);
    SnapLocation();
    if (LocationX != LastStatusX || LocationY != LastStatusY) ShowLocationStatus();
    if (MouseState == msIdle) ShowHoverInformation();
    switch (MouseState) {
        case msDragging:
            if (ButtonHeld(Shift)) DragMove(X, Y);
            break;
        case msPressed:
            // Leaving the square around the press pixel turns the press into a drag. The state is
            // set before DragStart, which may set it back to idle when an editor has done the
            // whole drag.
            if (std::abs(X - PressX) > DragThreshold || std::abs(Y - PressY) > DragThreshold) {
                KillTimer(Handle(), PressTimerId);
                TimerId = 0;
                SavedCursor = Cursor;
                MouseState = msDragging;
                if (ButtonHeld(Shift)) DragStart();
            }
            break;
        default: break;
    }
    InMouseMove = false;
}

void TPcbView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    Coord BX, BY;
    ClientToBoard(X, Y, BX, BY);
    SetLocation(BX, BY);
    SnapLocation();
    if (TimerId) {
        KillTimer(Handle(), PressTimerId);
        TimerId = 0;
    }
    if (MouseState == msPressed) {
        // The state is idle before the click is handled, so a command that runs its own message
        // loop finds the view ready for new presses.
        MouseState = msIdle;
        ReleaseCapture();
        // Whether to wait for a double click; the click itself asks which object when several
        // qualify.
        const bool OnObject = AnyObjectAt(PickX, PickY, 4, AllObjects);
        if (OnObject && WaitForDoubleClick())
            ButtonDoubleClick(Shift);
        else
            ButtonClick(Shift);
    } else if (MouseState == msDragging) {
        DragEnd(X, Y);
        Cursor = SavedCursor;
        // The state must be idle before the capture is released. Releasing sends
        // WM_CAPTURECHANGED, and with the state still dragging WndProc would end the drag a second
        // time.
        MouseState = msIdle;
        ReleaseCapture();
    }
    ReleaseCapture();
}

bool TPcbView::WaitForDoubleClick() {
    // Half the double-click time, taking every double click queued for the view.
    const DWORD Start = GetTickCount();
    const DWORD Wait = GetDoubleClickTime() / 2;
    bool Came = false;
    for (;;) {
        MSG Msg;
        while (PeekMessage(&Msg, Handle(), WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, PM_REMOVE)) Came = true;
        const DWORD Elapsed = GetTickCount() - Start;
        if (Came || Elapsed >= Wait) return Came;
        // The wait is cut into sleeps of at most 10 ms, so a double click is noticed soon. With a
        // double-click time of 500 ms the loop gives up after 250 ms.
        Sleep(std::min<DWORD>(10, Wait - Elapsed));
    }
}

void TPcbView::ButtonClick(TShiftState Shift) {
    switch (MouseButton) {
        case 0:
            if (Frame) Frame->ViewClick(Shift);
            break;
        case 1: ShowContextMenu(); break;
        default: break;
    }
}

void TPcbView::ButtonDoubleClick(TShiftState Shift) {
    if (MouseButton == 0 && Frame) Frame->ViewDoubleClick(Shift);
}

void TPcbView::DragStart() {
    // The anchor is in screen pixels, as DragMove reads it, so moving the window's contents does
    // not affect the distances.
    GetCursorPos(&PanAnchor);
    if (MouseButton != 0) {
        Cursor = TCursor::crHandPoint;  // the pan cursor; right and middle pan from the anchor
        return;
    }
    // An editor that takes the drag has finished it by the time the call returns, so the state
    // goes back to idle and the later release does nothing further.
    if (Board && RunGraphicalObjectEditor(*Board, Frame ? Frame->ViewInterface() : nullptr)) {
        MouseState = msIdle;
        return;
    }
    // No editor: the view selects by a rubber band from the press pixel.
    BandStart = BandEnd = POINT{PressX, PressY};
    EnsureBuffers();
    DrawBand();
    BandShown = true;
    Invalidate();
}

// DrawFocusRect works in XOR, so drawing the same rectangle again removes it. Right and bottom are
// exclusive, hence the + 1, which also keeps a band of a single pixel from being empty.
void TPcbView::DrawBand() {
    const RECT R{std::min(BandStart.X, BandEnd.X), std::min(BandStart.Y, BandEnd.Y),
                 std::max(BandStart.X, BandEnd.X) + 1, std::max(BandStart.Y, BandEnd.Y) + 1};
    ::platform::DrawFocusRect(BufferDc, &R);
}

void TPcbView::DragMove(Integer X, Integer Y) {
    if (MouseButton == 0) {
        if (!BandShown) return;
        // The band is removed at its old end before BandEnd changes, since afterwards its old
        // rectangle would be unknown.
        DrawBand();
        BandEnd = POINT{X, Y};
        DrawBand();
        Invalidate();
        return;
    }
    POINT P{};
    GetCursorPos(&P);
    // DY is turned over because screen Y grows downwards. The anchor then follows the pointer, so
    // each move scrolls by the distance since the last one and the image stays under the hand.
    const Integer DX = P.X - PanAnchor.X, DY = PanAnchor.Y - P.Y;
    PanAnchor = P;
    if (DX != 0 || DY != 0) ScrollBy(DX, DY);
}

void TPcbView::DragEnd(Integer X, Integer Y) {
    // A pan has nothing to finish, and a left drag that showed no band selects nothing.
    if (MouseButton != 0 || !BandShown) return;
    DrawBand();
    BandShown = false;
    BandEnd = POINT{X, Y};
    Invalidate();
    if (!Board || !Board->Selection) return;
    Coord X1, Y1, X2, Y2;
    // The lower left corner of the band takes the largest pixel Y, which is the smallest board Y,
    // so X1 <= X2 and Y1 <= Y2 hold for the tests below.
    ClientToBoard(std::min(BandStart.X, BandEnd.X), std::max(BandStart.Y, BandEnd.Y), X1, Y1);
    ClientToBoard(std::max(BandStart.X, BandEnd.X), std::min(BandStart.Y, BandEnd.Y), X2, Y2);
    // Every visible object wholly inside the band.
    std::vector<TPrimitive*> Inside;
    for (Integer L = 1; L <= eMultiLayer; ++L) {
        if (!GetLayerShown(L)) continue;
        Board->ForEachInArea(L, X1, Y1, X2, Y2, [&](TPrimitive* P) {
            Coord A, B, C, D;
            P->GetBoundingRect(A, B, C, D);
            if (A >= X1 && B >= Y1 && C <= X2 && D <= Y2 && P->GetEnabled()) Inside.push_back(P);
        });
    }
    // An object can be found on more than one layer. Sorting brings equal pointers together, which
    // unique needs to drop the repeats.
    std::sort(Inside.begin(), Inside.end());
    Inside.erase(std::unique(Inside.begin(), Inside.end()), Inside.end());
    // With Shift held the objects join the selection. Without it they replace it, so an empty band
    // clears the selection.
    const bool Keep = (GetKeyState(VK_SHIFT) < 0);
    if (Keep) {
        for (TPrimitive* P : Inside) Board->Selection->Add(P);
    } else {
        Board->Selection->SetList(Inside);
    }
    Redraw();
}

bool TPcbView::MouseWheel(TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) {
    // The form's wheel handling: the location follows the pointer, Ctrl zooms, Shift scrolls
    // across, no modifier scrolls up and down.
    (void)MousePos;
    // The location is taken before the view moves, at the board point the pointer shows when the
    // wheel turns.
    LocationFromMouse();
    const bool Down = WheelDelta < 0;
    if (Shift & ssCtrl) {
        if (Down)
            ZoomOutStep();
        else
            ZoomInStep();
    } else if (Shift & ssShift) {
        ScrollBy(Down ? -80 : 80, 0);
    } else {
        ScrollBy(0, Down ? 80 : -80);
    }
    return true;
}

LRESULT TPcbView::WndProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
        case WM_TIMER:
            if (WParam == PressTimerId) {
                // A button held still: a move at the press pixel, which then moves 3 pixels up
                // and left so that this move counts as leaving it.
                KillTimer(Handle(), PressTimerId);
                TimerId = 0;
                static constexpr WPARAM Flags[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
                // The message carries the flag of the pressed button because MouseMove starts and
                // continues a drag only while ButtonHeld reports it. It is posted, so it is
                // handled after the press pixel has been moved below.
                PostMessage(Handle(), WM_MOUSEMOVE, Flags[MouseButton], MAKELPARAM(WORD(PressX), WORD(PressY)));
                PressX -= 3, PressY -= 3;
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // Another window took the mouse during a drag. Ending at the press pixel shrinks a
            // band to a point, so it does not select the area dragged so far.
            if (MouseState == msDragging && GetCapture() != Handle()) {
                DragEnd(PressX, PressY);
                Cursor = SavedCursor;
                MouseState = msIdle;
            }
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The low word is the scroll code and the high word a signed 16-bit thumb position,
            // which has a meaning for the thumb codes alone.
            ScrollMessage(Message == WM_HSCROLL, Integer(LOWORD(WParam)), Integer(SHORT(HIWORD(WParam))));
            return 0;
        // Asks a dialog to pass arrows, Tab and the other keys to the view instead of using them
        // to move between controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        // Painting copies the whole bitmap over the client, so erasing first would just make it
        // flicker.
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return TCustomControl::WndProc(Message, WParam, LParam);
}

}  // namespace trazelle
