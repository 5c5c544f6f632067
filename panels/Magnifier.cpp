/*
 * Shows an enlarged part of a board in a control, through an off-screen bitmap that Paint copies
 * to the window. The painter holds the scale and the board window; CentreOn moves that window but
 * leaves the bitmap alone, so a ScrollPicture or InvalidatePicture has to follow. BufferValid
 * tells whether the bitmap matches the window, and whole redraws happen only when it does not.
 * RunMagnifier ties it together: it builds the glass, runs it and hands back the final enlargement
 * factor.
 */
#include "panels/Magnifier.h"

#include "model/board/Boardobj.h"
#include "platform/core/Cursor.h"
#include "render/DrawPrimitive.h"
#include "render/Painter.h"
#include "services/render/GraphicalViewInterface.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>

namespace trazelle {

using platform::RECT;

namespace {
constexpr Coord Extent = 999990000;
}  // namespace

int BirdsEyeCursor() { return platform::IDC_CROSS; }

TPCBViewMagnifier::TPCBViewMagnifier(platform::TWinControl* Overview, IPCBGraphicalViewInterface* AView, double Factor,
                                     TBoard* ABoard)
    : TCustomControl(nullptr), Board(ABoard), View(AView), Painter(std::make_unique<TPainter>()) {
    SetName("Magnifier");
    if (Overview) SetParent(Overview);
    SetAlign(platform::TAlign::alClient);
    SetColor(platform::clBlack);
    if (View) {
        // Layer visibility and the current layer are copied once; later changes in the view do not
        // reach this painter.
        for (Integer L = 1; L <= eMultiLayer; ++L) Painter->LayerShown[L] = View->GetLayerShown(L);
        Painter->CurrentLayer = static_cast<TLayer>(View->GetCurrentLayer());
    }
    // The scale must be set before CentreOn, which uses it to turn the client size into board
    // units. Without a view the smallest painter scale stands in and no window is set.
    SetMagnifierScale((View ? View->GetScale() : MinPainterScale) * Factor);
    if (View) CentreOn(View->GetLocationX(), View->GetLocationY());
}

TPCBViewMagnifier::~TPCBViewMagnifier() { FreeBuffer(); }

bool TPCBViewMagnifier::Run() { return MagnifierServices().RunMagnifierProcess(*this, Board, View); }

void TPCBViewMagnifier::SetMagnifierScale(double NewScale) {
    Painter->SetScale(NewScale);
    // Read back from the painter, so Scale holds what is really drawn with even if the painter
    // adjusts the request.
    Scale = Painter->GetScale();
}

Integer TPCBViewMagnifier::BoardToDevice(double Length) const { return Painter->BoardToDevice(Length); }

// Half the client size in board units goes to each side: a width of 40000 units around X 100000
// gives 80000 to 120000. The sums are made and limited as doubles before they become Coord, so
// near the edge they cannot overflow; there the window is cut short and no longer centred.
void TPCBViewMagnifier::CentreOn(Coord X, Coord Y) {
    const double W = Painter->DeviceToBoard(ClientWidth()) / 2, H = Painter->DeviceToBoard(ClientHeight()) / 2;
    const auto Low = [](double V) { return Coord(std::max(V, -double(Extent))); };
    const auto High = [](double V) { return Coord(std::min(V, double(Extent))); };
    const Coord X1 = Low(double(X) - W), Y1 = Low(double(Y) - H), X2 = High(double(X) + W), Y2 = High(double(Y) + H);
    Painter->SetBoardWindow(X1, Y1, X2, Y2);
    Painter->SetDrawArea(X1, Y1, X2, Y2);
}

void TPCBViewMagnifier::MagnifiedWindow(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    const TBoardWindow& W = Painter->BoardWindow;
    X1 = W.LeftX, Y1 = W.BottomY, X2 = W.RightX, Y2 = W.TopY;
}

bool TPCBViewMagnifier::EnsureBuffer() {
    const Integer W = ClientWidth(), H = ClientHeight();
    if (W <= 0 || H <= 0) return false;
    // A buffer of the right size is reused with its picture. Any change of size makes a new one
    // and clears BufferValid, so callers test that flag after this call.
    if (BufferDc != platform::HDC{} && W == BufferWidth && H == BufferHeight) return true;
    FreeBuffer();
    BufferDc = platform::CreateCompatibleDC(platform::HDC{});
    BufferBitmap = platform::CreateCompatibleBitmap(BufferDc, W, H);
    // The bitmap the DC came with is kept, as FreeBuffer must select it back before deleting ours.
    BufferOld = platform::ToGdiObj(platform::SelectObject(BufferDc, BufferBitmap));
    BufferWidth = W, BufferHeight = H;
    BufferValid = false;
    return true;
}

void TPCBViewMagnifier::FreeBuffer() {
    if (BufferDc == platform::HDC{}) return;
    // GDI does not delete a bitmap that is still selected into a DC, hence this order.
    platform::SelectObject(BufferDc, BufferOld);
    platform::DeleteObject(BufferBitmap);
    platform::DeleteDC(BufferDc);
    BufferDc = {};
    BufferBitmap = {};
    BufferValid = false;
}

void TPCBViewMagnifier::DrawPicture(const RECT& R) {
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    TPainter& P = *Painter;
    const TBoardWindow W = P.BoardWindow;
    // With a scale of 0.01, a buffer 400 wide and a window from 80000 to 120000, the strip 390 to
    // 400 gives 118900 to 120100. Device Y grows downwards and board Y upwards, so the bottom edge
    // is measured from BufferHeight.
    const double S = P.GetScale();
    // The board under the rectangle, from its distance to each edge of the client, with a
    // margin of 100 units.
    P.SetDrawArea(Coord(W.LeftX + TruncToInt(R.Left / S) - 100),
                  Coord(W.BottomY + TruncToInt((BufferHeight - R.Bottom) / S) - 100),
                  Coord(W.RightX - TruncToInt((BufferWidth - R.Right) / S) + 100),
                  Coord(W.TopY - TruncToInt(R.Top / S) + 100));
    const int Saved = platform::SaveDC(BufferDc);
    // Objects that reach beyond R are cut off here, so drawing a strip leaves the rest of the
    // buffer untouched.
    platform::IntersectClipRect(BufferDc, R.Left, R.Top, R.Right, R.Bottom);
    const platform::HBRUSH Brush = platform::CreateSolidBrush(GetSystemLayerColor(eBackGroundLayer));
    platform::FillRect(BufferDc, &R, Brush);
    platform::DeleteObject(Brush);
    RECT Old{};
    // The device rectangle is the whole buffer even for a strip; the board window maps onto all of
    // it, and R only limits what is drawn.
    P.ExchangeDeviceRect(RECT{0, 0, BufferWidth, BufferHeight}, Old);
    // The stop flag is shared with other drawing, so its state is remembered and put back by
    // TRestore, also when drawing throws.
    const bool WasStopped = RedrawStopped();
    SetRedrawStopped(false);
    SetRedrawInterruptView(platform::HWND{}, nullptr);  // the glass is never interrupted
    struct TRestore {
        TPainter& P;
        platform::HDC Dc;
        int Saved;
        bool WasStopped;
        ~TRestore() {
            P.DetachDC();
            SetRedrawStopped(WasStopped);
            platform::RestoreDC(Dc, Saved);
        }
    } Restore{P, BufferDc, Saved, WasStopped};
    P.AttachDC(BufferDc);
    P.ResetRasterOp();
    if (Board) P.DrawPrimitive(Board);
}

// The board window must already have moved by the same distance, since the strips are drawn from
// it. Positive DX shifts the picture right, positive DY down.
void TPCBViewMagnifier::ScrollPicture(Integer DX, Integer DY) {
    // EnsureBuffer comes before the BufferValid test because a resize clears the flag; a buffer
    // without a valid picture gets a full redraw later.
    if (!FRunning || !EnsureBuffer() || !BufferValid) {
        InvalidatePicture();
        return;
    }
    if (DX == 0 && DY == 0) return;
    const Integer W = BufferWidth, H = BufferHeight;
    // Shift the picture within the buffer through a scratch copy, then draw the strips the
    // shift uncovered.
    const platform::HDC Scratch = platform::CreateCompatibleDC(BufferDc);
    const platform::HBITMAP Bitmap = platform::CreateCompatibleBitmap(Scratch, W, H);
    const platform::HBITMAP Was = platform::SelectObject(Scratch, Bitmap);
    platform::BitBlt(Scratch, 0, 0, W, H, BufferDc, 0, 0, platform::SRCCOPY);
    platform::BitBlt(BufferDc, DX, DY, W, H, Scratch, 0, 0, platform::SRCCOPY);
    platform::SelectObject(Scratch, Was);
    platform::DeleteObject(Bitmap);
    platform::DeleteDC(Scratch);
    if (DX > 0) DrawPicture(RECT{0, 0, DX, H});
    // With W 400 and DX -30 the uncovered strip is 370 to 400. A diagonal shift draws one strip
    // for each direction.
    if (DX < 0) DrawPicture(RECT{W + DX, 0, W, H});
    if (DY > 0) DrawPicture(RECT{0, 0, W, DY});
    if (DY < 0) DrawPicture(RECT{0, H + DY, W, H});
    ++FStripDraws;
    Invalidate();
}

void TPCBViewMagnifier::InvalidatePicture() {
    BufferValid = false;
    Invalidate();
}

void TPCBViewMagnifier::UpdatePicture() {
    // The buffer is filled before Update, so a paint that follows finds it ready. A resize with a
    // valid picture is left to Paint.
    if (FRunning && !BufferValid && EnsureBuffer()) {
        DrawPicture(RECT{0, 0, BufferWidth, BufferHeight});
        BufferValid = true;
        ++FFullDraws;
    }
    Update();
}

void TPCBViewMagnifier::Paint(platform::HDC Dc) {
    SetColor(GetSystemLayerColor(eBackGroundLayer));
    TCustomControl::Paint(Dc);
    // While the glass is not running, or has no client area, only the background is painted.
    if (!FRunning || !EnsureBuffer()) return;
    if (!BufferValid) {
        DrawPicture(RECT{0, 0, BufferWidth, BufferHeight});
        BufferValid = true;
        ++FFullDraws;
    }
    platform::BitBlt(Dc, 0, 0, BufferWidth, BufferHeight, BufferDc, 0, 0, platform::SRCCOPY);
}

bool RunMagnifier(platform::TWinControl* Overview, TBoard* Board, IPCBGraphicalViewInterface* View, double& Factor) {
    if (!View) return false;
    TPCBViewMagnifier Glass(Overview, View, Factor, Board);
    struct TDetach {
        TPCBViewMagnifier& G;
        // Detach is declared after Glass and so destroyed first, which takes the glass off its
        // parent on every return path before it is destroyed.
        ~TDetach() { G.SetParent(nullptr); }
    } Detach{Glass};
    if (!Glass.Run()) return false;
    const double ViewScale = View->GetScale();
    // A view scale of 0.02 and a glass scale of 0.08 give a factor of 4. Factor stays as it was
    // when the run fails or the view scale is not positive.
    if (ViewScale > 0) Factor = Glass.MagnifierScale() / ViewScale;
    return true;
}

}  // namespace trazelle
