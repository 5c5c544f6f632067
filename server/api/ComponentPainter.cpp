// The footprint preview's view, form and painting control.
#include "server/api/ComponentPainter.h"

#include "formats/BoardFile34.h"
#include "formats/FootprintLibrary.h"
#include "formats/LibraryFile5.h"
#include "model/board/Boardobj.h"
#include "render/Painter.h"

#include <algorithm>
#include <unordered_map>

namespace trazelle {

namespace {

// The painter's board window never reaches beyond these.
constexpr double WindowLimit = 999990000.0;

// The form references of the live views, so that a reference a client passes back is looked
// up before it is used.
std::unordered_map<const IExternalForm*, TComponentPainterView*>& LiveViews() {
    // The map is built on first use, so the first view to register finds it ready whatever the
    // order of static initialisation. The view's constructor adds an entry and its destructor
    // removes it.
    static std::unordered_map<const IExternalForm*, TComponentPainterView*> Views;
    return Views;
}

}  // namespace

std::unique_ptr<TLibComponent> LoadLibraryFootprint(TBoard* Board, std::string_view FileName,
                                                    std::string_view PatternName) {
    // A damaged file shows nothing; it never reaches the caller as an error.
    try {
        // The first version test that succeeds settles the result. A version 5 file without the
        // pattern gives back that loader's answer, and versions 4 and 3 are not tried after it.
        if (IsLibraryFileV5(FileName)) return LoadFootprintFromLibraryFileV5(Board, FileName, PatternName);
        for (Integer Version : {4, 3})
            if (IsOlderLibraryFile(FileName, Version))
                return LoadFootprintFromOlderLibraryFile(Board, FileName, PatternName, Version);
    } catch (...) {}
    return nullptr;
}

// ---- The control ---------------------------------------------------------------------------------------

TComponentPainterControl::TComponentPainterControl(platform::TComponent* AOwner)
    : platform::TCustomControl(AOwner), FBoard(std::make_unique<TBoard>()) {}

TComponentPainterControl::~TComponentPainterControl() {
    // The footprint first: its children may name the board.
    FFootprint.reset();
    FBoard.reset();
}

void TComponentPainterControl::WindowCreated() {
    // A painter that exists already is only pointed at the window (when it is known), in Paint.
    if (FPainter) return;
    FPainter = std::make_unique<TPainter>();
    // A control of zero width or height still gets a rectangle of 1 by 1, so the painter does not
    // start with an empty area.
    const platform::RECT Client{0, 0, std::max<Integer>(Width(), 1), std::max<Integer>(Height(), 1)};
    FPainter->DeviceRect = Client;
    FPainter->SetDrawArea(0, 0, Client.Right, Client.Bottom);
    // The mask hides layers 35 to 38; 34 and 39 are still shown.
    for (Integer L = 0; L <= LastLayer; ++L) FPainter->LayerShown[L] = L < 35 || L > 38;  // not paste or solder
}

void TComponentPainterControl::LoadFootprint(std::string_view PatternName, std::string_view FileName) {
    // The old footprint goes before the load, so a failed load leaves nil and Paint draws nothing.
    // The board stays the same for each footprint.
    FFootprint.reset();
    FFootprint = LoadLibraryFootprint(FBoard.get(), FileName, PatternName);
    // The name is kept even when the load gave nothing: it tells what was last asked for, not what
    // is shown.
    FFileName = std::string(FileName);
    Invalidate();
}

void TComponentPainterControl::Frame(Integer W, Integer H) {
    if (!FPainter || !FFootprint) return;
    TPainter& P = *FPainter;
    FFootprint->Validate();
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    FFootprint->GetBoundingRect(X1, Y1, X2, Y2);
    // Halving before adding keeps the sum in range, where X1 + X2 could overflow for large
    // coordinates.
    const Coord CX = X1 / 2 + X2 / 2, CY = Y1 / 2 + Y2 / 2;
    // From the largest scale down by steps of 1.3 until the footprint fits (or the scale stops
    // moving at its floor).
    P.SetScale(MaxPainterScale);
    // No scale equals -1, so the first pass is not mistaken for one in which the scale stood
    // still.
    double Previous = -1;
    while (P.Scale != Previous && P.Scale >= MinPainterScale) {
        // The extents are subtracted as doubles, which cannot overflow as Coord could. Both
        // directions must fit.
        if (P.BoardToDevice(double(X2) - X1) <= W && P.BoardToDevice(double(Y2) - Y1) <= H) break;
        Previous = P.Scale;
        // A footprint 500 pixels wide in a client area of 400 becomes about 385 after one step and
        // fits. The scale found may therefore be up to 1.3 times smaller than the exact fit.
        P.SetScale(P.Scale / 1.3);
    }
    // The window takes its size from the client area and not from the footprint, so it keeps the
    // proportions of the control and leaves margins around the footprint.
    const double HalfW = P.DeviceToBoard(W) / 2.0, HalfH = P.DeviceToBoard(H) / 2.0;
    // The limits are applied while the value is still a double, before the conversion to Coord.
    const auto Low = [](double V) { return static_cast<Coord>(std::max(V, -WindowLimit)); };
    const auto High = [](double V) { return static_cast<Coord>(std::min(V, WindowLimit)); };
    const Coord L = Low(CX - HalfW), B = Low(CY - HalfH), R = High(CX + HalfW), T = High(CY + HalfH);
    P.SetBoardWindow(L, B, R, T);
    P.SetDrawArea(L, B, R, T);
}

void TComponentPainterControl::Paint(platform::HDC Dc) {
    if (!FPainter || !FFootprint) return;
    TPainter& P = *FPainter;
    // Paint can run on a given device context without a window; asking for the handle is left to
    // the case where one exists.
    if (WindowAllocated()) P.SetWindowHandle(Handle());
    const Integer W = std::max<Integer>(Width(), 1), H = std::max<Integer>(Height(), 1);
    platform::RECT Old{};
    // The size is taken anew at each paint, so a resized control is framed correctly. Frame must
    // follow, since it works out the scale for this size.
    P.ExchangeDeviceRect(platform::RECT{0, 0, W, H}, Old);
    Frame(W, H);
    P.AttachDC(Dc);
    // Detaching in a destructor also covers a child whose drawing throws, so the painter does not
    // keep a device context that ends with the paint.
    struct TDetach {
        TPainter& P;
        ~TDetach() { P.DetachDC(); }
    } Detach{P};
    P.ClearDeviceRect();
    FFootprint->ForEachChild([&](TPrimitive* Child) {
        // The mode is set again per child, so none depends on what the drawing before it left
        // behind.
        P.SetDrawMode(DrawModeNormal);
        P.DrawPrimitive(Child);
    });
}

platform::LRESULT TComponentPainterControl::WndProc(platform::UINT Message, platform::WPARAM WParam,
                                                    platform::LPARAM LParam) {
    if (Message == platform::WM_ERASEBKGND) return 1;  // the paint covers the whole area
    if (Message == platform::WM_CREATE) WindowCreated();
    // The painter outlives the window. It drops the handle here, and Paint hands it the new one if
    // the window is made again.
    if (Message == platform::WM_DESTROY && FPainter) FPainter->SetWindowHandle(nullptr);
    return platform::TCustomControl::WndProc(Message, WParam, LParam);
}

// ---- The form and the view -----------------------------------------------------------------------------

TComponentPainterForm::TComponentPainterForm(platform::TComponent* AOwner) : platform::TCustomForm(AOwner) {
    SetName("ComponentPainterForm");
    SetCaption("ComponentPainterForm");
    SetBounds(0, 0, 494, 397);
    SetColor(platform::clBtnFace);
    Position = platform::TPosition::poScreenCenter;
    // The form is passed as the owner; Control is a plain pointer for access.
    Control = new TComponentPainterControl(this);
    Control->SetParent(this);
    Control->SetAlign(platform::TAlign::alClient);
}

platform::LRESULT TComponentPainterForm::WndProc(platform::UINT Message, platform::WPARAM WParam,
                                                 platform::LPARAM LParam) {
    if (Message == platform::WM_ERASEBKGND) return 1;
    return platform::TCustomForm::WndProc(Message, WParam, LParam);
}

TComponentPainterView::TComponentPainterView() : TExternalForm(new TComponentPainterForm(nullptr)) {
    // The key is the address of the IExternalForm part, which can differ from the address of the
    // view itself. Registration, removal and lookup must all use this same cast.
    LiveViews()[static_cast<IExternalForm*>(this)] = this;
}

TComponentPainterView::~TComponentPainterView() { LiveViews().erase(static_cast<IExternalForm*>(this)); }

void TComponentPainterView::ShowFootprint(std::string_view PatternName, std::string_view FileName) {
    Control().LoadFootprint(PatternName, FileName);
}

void* TComponentPainterView::GetInterface(const GUID& Iid) {
    if (void* Found = platform::detail::FindInterface<IFootprintPreview>(this, Iid)) return Found;
    return TExternalForm::GetInterface(Iid);
}

TComponentPainterView* LiveComponentPainter(const IExternalForm* Form) {
    const auto Found = LiveViews().find(Form);
    return Found == LiveViews().end() ? nullptr : Found->second;
}

ComPtr<IExternalForm> MakeComponentPainter() {
    // The temporary holder lives to the end of the full expression, so the returned reference is
    // made while the view still exists.
    return ComPtr<IExternalForm>(platform::MakeInterfaced<TComponentPainterView>().Get());
}

}  // namespace trazelle
