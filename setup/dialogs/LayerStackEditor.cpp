/*
 * Edits a private copy of a board's layer stack and draws it as a slanted picture with a label for
 * each item. RebuildItems turns the chain of layers into drawn items; the items choose their
 * pictures from their neighbours, and painting records where each can be clicked. Changes to the
 * stack make the item list stale, so callers rebuild it and then select again by layer id. To
 * apply the copy, ComputePlaneChanges, CopyToStack and ApplyPlaneChanges must run in that order.
 * Pictures are drawn once and kept in a cache that all editors share under a mutex.
 */
#include "setup/dialogs/LayerStackEditor.h"

#include "model/base/Layers.h"
#include "model/base/MessageBoxes.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/PlaneManager.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "setup/dialogs/LayerDialogs.h"

#include <map>
#include <mutex>

namespace trazelle {

using platform::COLORREF;
using platform::HDC;
using platform::RGB;

// ---------------------------------------------------------------------------------------------
// Pictures.

namespace {

// The distinct drawings behind the picture names; several names can share one, as the three signal
// names do.
enum class TArt {
    Top,
    TopPrepreg,
    TopMask,
    TopNonPlated,
    TopSingle,
    Bottom,
    BottomMask,
    Signal,
    Core,
    Prepreg,
    PlaneNone,
    PlaneLeft,
    PlaneRight
};

// Name is the key the items' GetImage methods return. Height also sets the room an item takes in
// the stack, so changing it moves everything below.
struct TImageInfo {
    const char* Name;
    int Width;
    int Height;
    TArt Art;
};

// Each name that a GetImage method returns, including those put together for planes, has to appear
// here exactly; otherwise the item gets height 0 and no picture.
constexpr TImageInfo ImageTable[] = {
    {"Image_LayerStack_Top", 387, 80, TArt::Top},
    {"Image_LayerStack_Top_Prepreg", 387, 80, TArt::TopPrepreg},
    {"Image_LayerStack_Top_SolderMask", 387, 80, TArt::TopMask},
    {"Image_LayerStack_Top_NonPlated", 387, 80, TArt::TopNonPlated},
    {"Image_LayerStack_Top_Single_Layer", 387, 80, TArt::TopSingle},
    {"Image_LayerStack_Bottom", 387, 10, TArt::Bottom},
    {"Image_LayerStack_Bottom_SolderMask", 387, 11, TArt::BottomMask},
    {"Image_LayerStack_Signal_Above_Core", 317, 10, TArt::Signal},
    {"Image_LayerStack_Signal_Below_Core", 317, 10, TArt::Signal},
    {"Image_LayerStack_Signal_Without_Core", 317, 10, TArt::Signal},
    {"Image_LayerStack_Core", 317, 22, TArt::Core},
    {"Image_LayerStack_Core_Single_Layer", 317, 22, TArt::Core},
    {"Image_LayerStack_Prepreg", 317, 10, TArt::Prepreg},
    {"Image_LayerStack_Prepreg_Bottom", 317, 10, TArt::Prepreg},
    {"Image_LayerStack_Plane_Above_Core_No_Connect", 317, 10, TArt::PlaneNone},
    {"Image_LayerStack_Plane_Above_Core_Left_Connect", 317, 10, TArt::PlaneLeft},
    {"Image_LayerStack_Plane_Above_Core_Right_Connect", 317, 10, TArt::PlaneRight},
    {"Image_LayerStack_Plane_Below_Core_No_Connect", 317, 10, TArt::PlaneNone},
    {"Image_LayerStack_Plane_Below_Core_Left_Connect", 317, 10, TArt::PlaneLeft},
    {"Image_LayerStack_Plane_Below_Core_Right_Connect", 317, 10, TArt::PlaneRight},
};

const TImageInfo* FindImage(const std::string& Name) {
    for (const TImageInfo& I : ImageTable)
        if (Name == I.Name) return &I;
    return nullptr;
}

// The core and mask colours are written out again in TDrawDielectric::GetColor and
// TDrawLayer::DrawBody, for the side faces. A change here needs the same change there, or front
// and side differ.
constexpr COLORREF CopperColor = RGB(251, 157, 2);
constexpr COLORREF CoreColor = RGB(221, 228, 154);
constexpr COLORREF PrepregColor = RGB(200, 200, 200);
constexpr COLORREF MaskColor = RGB(22, 79, 59);
constexpr COLORREF HoleColor = RGB(90, 90, 90);

// FillRect leaves out the right column and the bottom row, so a box from 0 to 317 covers the
// columns 0 to 316.
void FillBox(HDC Dc, int X1, int Y1, int X2, int Y2, COLORREF Color) {
    const platform::HBRUSH B = platform::CreateSolidBrush(Color);
    const platform::RECT R{X1, Y1, X2, Y2};
    platform::FillRect(Dc, &R, B);
    platform::DeleteObject(B);
}

// The pen has the fill's colour, so no outline in another colour shows. Both objects are taken out
// of the context before they are deleted, since a selected GDI object must not be deleted.
void FillPolygon(HDC Dc, std::initializer_list<platform::POINT> Points, COLORREF Color) {
    const platform::HBRUSH B = platform::CreateSolidBrush(Color);
    const platform::HPEN P = platform::CreatePen(platform::PS_SOLID, 1, Color);
    const platform::HBRUSH OldB = platform::SelectObject(Dc, B);
    const platform::HPEN OldP = platform::SelectObject(Dc, P);
    platform::Polygon(Dc, Points.begin(), static_cast<int>(Points.size()));
    platform::SelectObject(Dc, OldB);
    platform::SelectObject(Dc, OldP);
    platform::DeleteObject(B);
    platform::DeleteObject(P);
}

// Draws a picture on the window colour: the layer's front strip, and for the top layer its
// top face seen from above, with the plated holes through it.
void DrawArt(HDC Dc, const TImageInfo& I) {
    FillBox(Dc, 0, 0, I.Width, I.Height, platform::GetSysColor(platform::COLOR_WINDOW));
    switch (I.Art) {
        case TArt::Top:
        case TArt::TopPrepreg:
        case TArt::TopMask:
        case TArt::TopNonPlated:
        case TArt::TopSingle: {
            const COLORREF Face = I.Art == TArt::TopMask ? MaskColor : CopperColor;
            // The face leans 70 to the right over a height of 70: the front edge runs from 0 to
            // 316 at row 70, the back edge from 70 to 386 at row 0. That is why top pictures are
            // 387 wide and the others with a front strip alone can be 317.
            FillPolygon(Dc, {{0, 70}, {70, 0}, {386, 0}, {316, 70}}, Face);
            // The single-layer picture, used when the copper thickness is 0, gets a strip of 2
            // rows instead of 10.
            if (I.Art != TArt::TopSingle)
                FillBox(Dc, 0, 70, 317, 80, CopperColor);
            else
                FillBox(Dc, 0, 70, 317, 72, CopperColor);
            if (I.Art != TArt::TopNonPlated)
                for (int H = 0; H < 3; ++H) {
                    // Each hole stands 80 further right and 8 lower than the one before: (90, 22),
                    // (170, 30), (250, 38).
                    const int X = 90 + H * 80, Y = 22 + H * 8;
                    platform::Ellipse(Dc, X, Y, X + 24, Y + 14);
                    FillBox(Dc, X + 8, Y + 5, X + 16, Y + 10, HoleColor);
                }
            // Drawn after the copper strip, because it covers the strip's last two rows, 78 and
            // 79.
            if (I.Art == TArt::TopPrepreg) FillBox(Dc, 0, 78, 317, 80, PrepregColor);
            break;
        }
        case TArt::Bottom: FillBox(Dc, 0, 0, 317, 10, CopperColor); break;
        case TArt::BottomMask:
            FillBox(Dc, 0, 0, 317, 10, CopperColor);
            FillBox(Dc, 0, 10, 317, 11, MaskColor);
            break;
        case TArt::Signal: FillBox(Dc, 0, 0, 317, 10, CopperColor); break;
        case TArt::Core: FillBox(Dc, 0, 0, 317, I.Height, CoreColor); break;
        case TArt::Prepreg: FillBox(Dc, 0, 0, 317, 10, PrepregColor); break;
        case TArt::PlaneNone:
        case TArt::PlaneLeft:
        case TArt::PlaneRight:
            FillBox(Dc, 0, 0, 317, 10, CopperColor);
            if (I.Art == TArt::PlaneLeft) FillBox(Dc, 0, 3, 30, 7, HoleColor);
            if (I.Art == TArt::PlaneRight) FillBox(Dc, 287, 3, 317, 7, HoleColor);
            break;
    }
}

// Guards the map below; both functions that touch the map take it first.
std::mutex ImageGuard;
std::map<std::string, platform::HBITMAP>& Images() {
    static std::map<std::string, platform::HBITMAP> Map;
    return Map;
}

}  // namespace

// Returns the cached picture and draws it on the first request. The handle stays with the cache
// and must not be deleted by the caller; an unknown name gives a null handle. The window colour is
// painted into the picture, so a changed system colour shows only after FreeLayerStackImages has
// emptied the cache.
platform::HBITMAP LayerStackImage(const std::string& Name) {
    const TImageInfo* Info = FindImage(Name);
    if (!Info) return platform::HBITMAP{};
    std::lock_guard Lock(ImageGuard);
    // The reference is the map's own slot, so the assignment further down stores the new picture
    // in the cache.
    platform::HBITMAP& B = Images()[Name];
    if (B != platform::HBITMAP{}) return B;
    B = platform::CreateFilledBitmap(Info->Width, Info->Height, platform::GetSysColor(platform::COLOR_WINDOW));
    const HDC Mem = platform::CreateCompatibleDC(HDC{});
    const platform::HBITMAP Old = platform::SelectObject(Mem, B);
    DrawArt(Mem, *Info);
    platform::SelectObject(Mem, Old);
    platform::DeleteDC(Mem);
    return B;
}

void FreeLayerStackImages() {
    std::lock_guard Lock(ImageGuard);
    for (auto& [Name, B] : Images()) platform::DeleteObject(B);
    // The entries go as well as the bitmaps, so a later request draws anew instead of returning a
    // deleted handle.
    Images().clear();
}

// ---------------------------------------------------------------------------------------------
// Drawn items.

namespace {

// Labels are in mils whatever unit the board uses, unlike the property dialogs, which follow the
// board.
std::string MilText(Coord V) {
    std::string S;
    CoordToMilString(V, S);
    return S;
}

// A side face at (X, T) of depth D and height H.
void SideFace(HDC Dc, Integer X, Integer T, Integer D, Integer H, COLORREF Fill) {
    // The face rises one row for each column to the right. With X 486, depth 70 and height 10 its
    // corners are (486, T), (556, T - 70), (556, T - 60) and (486, T + 10).
    FillPolygon(Dc, {{X, T}, {X + D, T - D}, {X + D, T - D + H}, {X, T + H}}, Fill);
}
void RightEdge(HDC Dc, Integer X, Integer T, Integer D, Integer H) {
    platform::MoveToEx(Dc, X + D, T - D, nullptr);
    platform::LineTo(Dc, X + D, T - D + H);
}
void BottomEdge(HDC Dc, Integer X, Integer T, Integer D, Integer H) {
    platform::MoveToEx(Dc, X, T + H, nullptr);
    platform::LineTo(Dc, X + D, T - D + H);
}
void Line(HDC Dc, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    platform::MoveToEx(Dc, X1, Y1, nullptr);
    platform::LineTo(Dc, X2, Y2);
}

// FaceX is the right end of the front strip: pictures are drawn 170 to the right of the origin and
// the strip ends at column 316, and 170 + 316 = 486. It is an absolute column, so it fits an
// origin with X 0. FaceDepth equals the lean of the top face.
constexpr Integer FaceX = 486, FaceDepth = 70;

}  // namespace

// FSaved holds one saved state per item, so calls must come in pairs and not nest: a second save
// would overwrite the first. Zero means nothing is saved, and the restore then does nothing.
void TDrawLayer::SaveCanvas(HDC Dc) { FSaved = platform::SaveDC(Dc); }
void TDrawLayer::RestoreCanvas(HDC Dc) {
    if (FSaved) platform::RestoreDC(Dc, FSaved);
    FSaved = 0;
}

// The height comes from the picture and not from the thickness, so the stack is not drawn to
// scale: a core takes 22 rows and a prepreg 10, however thick they are.
Integer TDrawLayer::GetHeight() const {
    const TImageInfo* I = FindImage(GetImage());
    return I ? I->Height : 0;
}

Integer TDrawLayer::GetLayerId() const { return Layer ? Layer->LayerId : 0; }
std::string TDrawLayer::GetName() const { return Layer ? Layer->Name : std::string(); }
std::string TDrawLayer::GetCaption() const { return MilText(GetThickness()); }

bool TDrawLayer::IsCore() const { return GetDielectricType() == Core; }

// Tests the rectangles of the last painting, so an item has to be drawn before it can be hit. The
// borders count as inside: if one picture ends at row 80 and the next begins there, row 80 hits
// both, and FindItemAt takes the upper one.
bool TDrawLayer::HitTest(Integer X, Integer Y) const {
    const auto In = [&](const platform::RECT& R) { return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom; };
    return In(ImageRect) || In(LabelRect);
}

void TDrawLayer::DrawImage(HDC Dc, Integer X, Integer Y) {
    const TImageInfo* I = FindImage(GetImage());
    if (!I) return;
    const HDC Mem = platform::CreateCompatibleDC(HDC{});
    const platform::HBITMAP Old = platform::SelectObject(Mem, LayerStackImage(I->Name));
    platform::BitBlt(Dc, X, Y, I->Width, I->Height, Mem, 0, 0, platform::SRCCOPY);
    // The cached bitmap must be released here, because GDI allows a bitmap in only one device
    // context at a time and the next item may need the same one.
    platform::SelectObject(Mem, Old);
    platform::DeleteDC(Mem);
    ImageRect = platform::RECT{X, Y, X + I->Width, Y + I->Height};
}

// Draws the front picture and then the side face to its right, chosen by the item's place and
// kind. The first item needs no side, since its picture already holds the whole top face. GetImage
// depends on the neighbours, so the editor's item list must be complete before painting.
void TDrawLayer::DrawBody(HDC Dc, Integer X, Integer Y) {
    SaveCanvas(Dc);
    const Integer H = GetHeight();
    DrawImage(Dc, X + 170, Y);
    const bool First = Editor.FirstItem() == this;
    const bool Last = Editor.LastItem() == this;
    if (First) {
    } else if (Last) {
        if (GetImage() == "Image_LayerStack_Bottom_SolderMask") {
            const platform::HPEN Pen = platform::CreatePen(platform::PS_SOLID, 1, RGB(22, 79, 59));
            const platform::HPEN Old = platform::SelectObject(Dc, Pen);
            SideFace(Dc, FaceX, Y, FaceDepth, 1, RGB(22, 79, 59));
            RightEdge(Dc, FaceX, Y, FaceDepth, 1);
            BottomEdge(Dc, FaceX, Y, FaceDepth, 1);
            platform::SelectObject(Dc, Old);
            platform::DeleteObject(Pen);
        }
    } else if (IsPlaneItem()) {
        SideFace(Dc, FaceX, Y - 1, FaceDepth, H, GetColor());
    } else if (IsLayerItem()) {
        // Two short track ends instead of a full face. Both lie on the slanted line that starts at
        // (486, Y - 1): 20 columns further right is 20 rows higher, giving (506, Y - 21), and 50
        // further gives (536, Y - 51).
        SideFace(Dc, 506, Y - 21, 12, H, GetColor());
        SideFace(Dc, 536, Y - 51, 12, H, GetColor());
        RightEdge(Dc, FaceX, Y - 1, FaceDepth, H);
    } else if (IsCore()) {
        SideFace(Dc, FaceX, Y - 1, FaceDepth, H, GetColor());
    } else if (GetImage() == "Image_LayerStack_Prepreg_Bottom") {
        BottomEdge(Dc, FaceX, Y - 2, FaceDepth, H + 1);
        RightEdge(Dc, FaceX, Y - 2, FaceDepth, H + 1);
    } else {
        RightEdge(Dc, FaceX, Y - 1, FaceDepth, H);
    }
    RestoreCanvas(Dc);
}

namespace {
// The label font, size 8, for as long as it is selected.
class TLabelFont {
public:
    // The members are set up in the order of their declaration, so Font exists before it is
    // selected into Dc. That order has to stay.
    explicit TLabelFont(HDC ADc)
        : Dc(ADc),
          Font(platform::CreateFont(-11, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial")),
          Old(platform::SelectObject(Dc, Font)) {}
    // In the DrawLabel methods RestoreCanvas runs before this and has already put the old font
    // back; selecting it once more does no harm, and the font can then be deleted.
    ~TLabelFont() {
        platform::SelectObject(Dc, Old);
        platform::DeleteObject(Font);
    }
    // A copy would delete the same font twice.
    TLabelFont(const TLabelFont&) = delete;
    TLabelFont& operator=(const TLabelFont&) = delete;

private:
    HDC Dc;
    platform::HFONT Font;
    platform::HFONT Old;
};
}  // namespace

// Measures with the font selected at the moment, so a TLabelFont has to be alive when a label is
// placed.
platform::SIZE TDrawLayer::CaptionSize(HDC Dc, const std::string& Text) const {
    platform::SIZE S{};
    platform::GetTextExtentPoint32(Dc, Text, &S);
    return S;
}

// Baseline is the lower edge of the text, as the alignment is TA_BOTTOM. The rectangle stored at
// the end makes the label clickable as well as the picture.
void TDrawLayer::DrawCaption(HDC Dc, Integer Left, Integer Baseline, const std::string& Text) {
    const platform::SIZE S = CaptionSize(Dc, Text);
    platform::SetTextAlign(Dc, platform::TA_BOTTOM | platform::TA_LEFT);
    if (Selected) {
        platform::SetBkMode(Dc, platform::OPAQUE);
        platform::SetBkColor(Dc, platform::GetSysColor(platform::COLOR_HIGHLIGHT));
        platform::SetTextColor(Dc, platform::GetSysColor(platform::COLOR_HIGHLIGHTTEXT));
    } else {
        platform::SetBkMode(Dc, platform::TRANSPARENT);
        platform::SetTextColor(Dc, platform::GetSysColor(platform::COLOR_WINDOWTEXT));
    }
    platform::TextOut(Dc, Left, Baseline, Text);
    LabelRect = platform::RECT{Left, Baseline - S.cy, Left + S.cx, Baseline};
}

void TDrawSignalLayer::DrawLabel(HDC Dc, Integer X, Integer Y) {
    SaveCanvas(Dc);
    const TLabelFont Font(Dc);
    const std::string Text = GetCaption();
    // The text ends at X + 140 whatever its length, and the arrow's tip lies at X + 165, 5 columns
    // before the picture that begins at X + 170.
    const Integer Right = X + 140, Baseline = Y + GetHeight();
    DrawCaption(Dc, Right - CaptionSize(Dc, Text).cx, Baseline, Text);
    const Integer Tip = Right + 25, Arrow = Baseline - 5;
    Line(Dc, Right + 5, Arrow, Tip, Arrow);
    Line(Dc, Tip, Arrow, Tip - 8, Baseline - 2);
    Line(Dc, Tip, Arrow, Tip - 8, Baseline - 8);
    RestoreCanvas(Dc);
}

void TDrawDielectric::DrawLabel(HDC Dc, Integer X, Integer Y) {
    SaveCanvas(Dc);
    const TLabelFont Font(Dc);
    const Integer H = GetHeight();
    // The label sits right of the stack and above its item, level with the slanted side. A core of
    // height 22 gives Y + 22 - 11 - 30 = Y - 19, a prepreg of height 10 gives Y - 25. With X 0 the
    // arrow's tip is at column 520, between the side's edges at 486 and 556.
    const Integer Left = X + 570, Baseline = Y + H - (H / 2) - 30;
    DrawCaption(Dc, Left, Baseline, GetCaption());
    const Integer Arrow = Baseline - 5;
    Line(Dc, Left - 8, Arrow, Left - 50, Arrow);
    Line(Dc, Left - 50, Arrow, Left - 42, Baseline - 2);
    Line(Dc, Left - 50, Arrow, Left - 42, Baseline - 8);
    RestoreCanvas(Dc);
}

Coord TDrawSignalLayer::GetThickness() const { return Layer ? Layer->CopperThickness : 0; }

std::string TDrawSignalLayer::GetImage() const {
    const TLayerStack* Stack = Editor.GetStack();
    // The order of the tests ranks the top pictures: zero copper thickness comes before a stack
    // that is not plated, that before the shown top dielectric, and the stack style comes last.
    if (Editor.FirstItem() == this) {
        if (GetThickness() == 0) return "Image_LayerStack_Top_Single_Layer";
        if (!Editor.Plated) return "Image_LayerStack_Top_NonPlated";
        if (Editor.ShowTopDielectric) return "Image_LayerStack_Top_SolderMask";
        if (Stack && Stack->LayerStackStyle != LayerPairs) return "Image_LayerStack_Top_Prepreg";
        return "Image_LayerStack_Top";
    }
    if (Editor.LastItem() == this)
        return Editor.ShowBottomDielectric ? "Image_LayerStack_Bottom_SolderMask" : "Image_LayerStack_Bottom";
    const TDrawLayer* Before = Editor.PreviousItem(this);
    const TDrawLayer* After = Editor.NextItem(this);
    const bool BeforeCore = Before && Before->IsCore(), AfterCore = After && After->IsCore();
    if (!BeforeCore && !AfterCore) return "Image_LayerStack_Signal_Without_Core";
    // With a core on both sides, the one above decides.
    return BeforeCore ? "Image_LayerStack_Signal_Below_Core" : "Image_LayerStack_Signal_Above_Core";
}

bool TDrawSignalLayer::EditProperties() { return Layer && RunLayerPropertiesDialog(*Layer); }

std::string TDrawPowerPlane::GetNetName() const {
    const auto* P = dynamic_cast<const TInternalPlane*>(Layer);
    return P ? P->NetName : std::string();
}

std::string TDrawPowerPlane::GetImage() const {
    const TDrawLayer* Before = Editor.PreviousItem(this);
    std::string Name =
        Before && Before->IsCore() ? "Image_LayerStack_Plane_Below_Core_" : "Image_LayerStack_Plane_Above_Core_";
    // The planes at the two ends show a connection on opposite sides, those between them none. A
    // lone plane is both first and last and takes the left picture, as that test comes first.
    if (Editor.IsFirstPlaneItem(this)) return Name + "Left_Connect";
    if (Editor.IsLastPlaneItem(this)) return Name + "Right_Connect";
    return Name + "No_Connect";
}

// The item stands for the dielectric below its layer: Layer is the copper layer above the gap,
// whose record holds the gap's type and height.
Integer TDrawDielectric::GetDielectricType() const { return Layer ? Layer->Dielectric.DielectricType : 0; }
Coord TDrawDielectric::GetThickness() const { return Layer ? Layer->Dielectric.DielectricHeight : 0; }
COLORREF TDrawDielectric::GetColor() const { return IsCore() ? RGB(221, 228, 154) : RGB(192, 192, 192); }

std::string TDrawDielectric::GetCaption() const {
    return std::string(DielectricTypeName(GetDielectricType())) + " (" + MilText(GetThickness()) + ")";
}

std::string TDrawDielectric::GetImage() const {
    const Integer Type = GetDielectricType();
    if (Type == Core) {
        // Three items are two copper layers and the dielectric between them, the smallest stack
        // that shows a core.
        if ((Editor.ItemCount() <= 3 && !Editor.Plated) || (Layer && Layer->CopperThickness == 0))
            return "Image_LayerStack_Core_Single_Layer";
        return "Image_LayerStack_Core";
    }
    if (Type == Prepreg) {
        const TDrawLayer* After = Editor.NextItem(this);
        return After && After->GetLayerId() == eBottomLayer ? "Image_LayerStack_Prepreg_Bottom"
                                                            : "Image_LayerStack_Prepreg";
    }
    // Types other than core and prepreg also get a core picture, so the item keeps a height and
    // stays clickable.
    return "Image_LayerStack_Core";
}

bool TDrawDielectric::EditProperties() {
    const TDrawLayer* Before = Editor.PreviousItem(this);
    // RebuildItems puts each dielectric item right after the layer that owns its record, so the
    // item before it supplies what is edited.
    if (!Before || !Before->IsLayerItem() || !Before->Layer) return false;
    return RunDielectricDialog(&Editor.GetBoard(), Before->Layer->Dielectric);
}

// ---------------------------------------------------------------------------------------------
// The editor.

TLayerStackEditor::TLayerStackEditor(TBoard& ABoard) : Board(ABoard) {
    // The copy is what every edit works on, so closing the dialog with Cancel leaves the board's
    // stack alone. A board without a stack gets a new one made for it.
    Stack = ABoard.LayerStack ? ABoard.LayerStack->Clone() : std::make_unique<TLayerStack>(&ABoard);
}

TLayerStackEditor::~TLayerStackEditor() { ClearItems(); }

// Builds the list anew from the chain: one item per layer and one dielectric item after each layer
// except the last, so 4 layers give 7 items. Every earlier item pointer is invalid afterwards and
// the selection is lost; callers keep the layer or its id instead.
void TLayerStackEditor::RebuildItems() {
    ClearItems();
    // The types come first, because the dielectric items read them when they choose picture,
    // colour and caption.
    Stack->AssignDielectricTypes();
    const TLayerObject* Bottom = Stack->LastLayer();
    Stack->ForEachInChain([&](TLayerObject* L) {
        if (IsInternalPlane(L->LayerId))
            Items.push_back(std::make_unique<TDrawPowerPlane>(*this, L));
        else
            Items.push_back(std::make_unique<TDrawSignalLayer>(*this, L));
        if (L != Bottom) Items.push_back(std::make_unique<TDrawDielectric>(*this, L));
    });
}

TDrawLayer* TLayerStackEditor::NextItem(const TDrawLayer* Item) const {
    // Writing I + 1 < size keeps the test right for an empty list, where size() - 1 would wrap
    // around. The last item and an item not in the list both give null.
    for (std::size_t I = 0; I + 1 < Items.size(); ++I)
        if (Items[I].get() == Item) return Items[I + 1].get();
    return nullptr;
}

TDrawLayer* TLayerStackEditor::PreviousItem(const TDrawLayer* Item) const {
    for (std::size_t I = 1; I < Items.size(); ++I)
        if (Items[I].get() == Item) return Items[I - 1].get();
    return nullptr;
}

bool TLayerStackEditor::IsFirstPlaneItem(const TDrawLayer* Item) const {
    for (const auto& I : Items)
        if (I->IsPlaneItem()) return I.get() == Item;
    return false;
}

bool TLayerStackEditor::IsLastPlaneItem(const TDrawLayer* Item) const {
    for (auto It = Items.rbegin(); It != Items.rend(); ++It)
        if ((*It)->IsPlaneItem()) return It->get() == Item;
    return false;
}

TDrawLayer* TLayerStackEditor::GetSelectedItem() const {
    for (const auto& I : Items)
        if (I->Selected) return I.get();
    return nullptr;
}

// A selected dielectric stands for the layer above it, so adding, moving and removing also work
// from there.
TDrawLayer* TLayerStackEditor::GetSelectedLayerItem() const {
    TDrawLayer* S = GetSelectedItem();
    if (!S) return nullptr;
    if (S->IsLayerItem()) return S;
    TDrawLayer* Before = PreviousItem(S);
    return Before && Before->IsLayerItem() ? Before : nullptr;
}

TDrawLayer* TLayerStackEditor::FindItemAt(Integer X, Integer Y) const {
    for (const auto& I : Items)
        if (I->HitTest(X, Y)) return I.get();
    return nullptr;
}

bool TLayerStackEditor::SelectAt(Integer X, Integer Y) {
    TDrawLayer* Hit = FindItemAt(X, Y);
    // Returns true only when the selection changes, which tells the form to redraw. A miss keeps
    // the old selection.
    if (!Hit || Hit->Selected) return false;
    DeselectAll();
    Hit->Selected = true;
    return true;
}

bool TLayerStackEditor::SelectLayer(Integer LayerId) {
    TDrawLayer* Found = nullptr;
    for (const auto& I : Items)
        if (I->IsLayerItem() && I->GetLayerId() == LayerId) Found = I.get();
    // The search ends before anything is deselected, so an unknown id, such as the 0 passed for a
    // missing neighbour, leaves the selection as it is.
    if (!Found) return false;
    DeselectAll();
    Found->Selected = true;
    return true;
}

void TLayerStackEditor::DeselectAll() {
    for (const auto& I : Items) I->Selected = false;
}

// Adds a margin of 40 to the pictures' heights. Top layer, core and bottom layer without a mask
// give 40 + 80 + 22 + 10 = 152.
Integer TLayerStackEditor::GetTotalHeight() const {
    Integer H = 40;
    for (const auto& I : Items) H += I->GetHeight();
    return H;
}

void TLayerStackEditor::Paint(HDC Dc, Integer X, Integer Y) {
    Integer Top = Y;
    for (const auto& I : Items) {
        I->DrawBody(Dc, X, Top);
        Top += I->GetHeight();
    }
    // Labels need a second pass: the side faces rise up to 70 rows over earlier items, and a
    // dielectric's label lies above its own item, so a body drawn later could cover a label. Both
    // passes must advance Top alike.
    Top = Y;
    for (const auto& I : Items) {
        I->DrawLabel(Dc, X, Top);
        Top += I->GetHeight();
    }
}

// A null NewLayer, when no free layer was found, changes nothing. The name goes back to the
// default for its id, and the dielectric types are assigned again because the order of the gaps
// has changed.
void TLayerStackEditor::AddLayer(TLayerObject* RefLayer, TLayerObject* NewLayer) {
    if (!RefLayer || !NewLayer) return;
    NewLayer->Name = std::string(LayerName(NewLayer->LayerId));
    // Nothing may come below the bottom layer, so with it as the reference the new layer goes
    // above.
    if (RefLayer->LayerId == eBottomLayer)
        Stack->InsertBefore(RefLayer, NewLayer);
    else
        Stack->InsertAfter(RefLayer, NewLayer);
    Stack->AssignDielectricTypes();
}

void TLayerStackEditor::AddSignalLayer(TLayerObject* RefLayer) {
    if (RefLayer) AddLayer(RefLayer, Stack->FirstFreeSignalLayer());
}

void TLayerStackEditor::AddPlane(TLayerObject* RefLayer) {
    if (RefLayer) AddLayer(RefLayer, Stack->FirstFreePlane());
}

bool TLayerStackEditor::RemoveLayer(TLayerObject* Layer) {
    if (!Layer || Layer->LayerId == eTopLayer || Layer->LayerId == eBottomLayer) return false;
    // The layer object outlives its removal from the chain and can be added again, so its name and
    // dielectric are reset first. Whether the layer is in use is not tested here; callers ask
    // CanRemoveLayer before.
    Layer->Name = std::string(LayerName(Layer->LayerId));
    Layer->ResetDielectric();
    Stack->RemoveLayer(Layer);
    Stack->AssignDielectricTypes();
    return true;
}

// True for a plane that holds nothing but tracks and arcs, in any number, and at most one polygon;
// an empty plane qualifies too. Twelve tracks and one polygon pass, while a second polygon or a
// single pad does not.
bool TLayerStackEditor::PlaneHoldsOnlySplitOutlines(Integer LayerId) const {
    if (!IsInternalPlane(LayerId)) return false;
    bool Only = true;
    Integer Polygons = 0;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (P->ObjectId == ePolyObject)
                ++Polygons;
            else if (P->ObjectId != eArcObject && P->ObjectId != eTrackObject)
                Only = false;
        },
        AllObjects, LayerSet::Range(LayerId, LayerId), 0);
    return Only && Polygons <= 1;
}

// Works in two rounds: the caches of all the net's pads and vias are reset before any value is
// computed again, so no recomputation meets a member that still holds its old cache.
void TLayerStackEditor::RefreshNetPlaneConnections(TNet& Net) const {
    std::vector<TPrimitive*> Members;
    Net.ForEachChild([&](TPrimitive* C) {
        if (C->ObjectId == ePadObject || C->ObjectId == eViaObject) Members.push_back(C);
    });
    for (TPrimitive* P : Members) {
        if (auto* Pad = dynamic_cast<TPad*>(P))
            Pad->ResetPadCache();
        else if (auto* Via = dynamic_cast<TVia*>(P))
            Via->ResetCache();
    }
    for (TPrimitive* P : Members) {
        if (auto* Pad = dynamic_cast<TPad*>(P))
            Pad->UpdateCachedValues();
        else if (auto* Via = dynamic_cast<TVia*>(P))
            Via->UpdateCachedValues();
    }
}

// Decides from the cheapest test to the costliest and shows a message when a used layer must stay.
// The top and bottom layers are refused without one. A plane still tied to a net in the working
// copy is refused by the net's name, so the user has to clear the net first.
bool TLayerStackEditor::CanRemoveLayer(TLayerObject* Layer) {
    if (!Layer || Layer->LayerId == eTopLayer || Layer->LayerId == eBottomLayer) return false;
    if (!Layer->UsedByPrimitives) return true;
    if (PlaneHoldsOnlySplitOutlines(Layer->LayerId)) return true;
    const std::string Used = Layer->Name + " is being used and cannot be removed.";
    auto* Plane = dynamic_cast<TInternalPlane*>(Layer);
    if (!Plane || !IsInternalPlane(Layer->LayerId)) {
        ShowError(Used);
        return false;
    }
    if (!platform::SameText(Plane->NetName, NoNetName)) {
        ShowError(Layer->Name + " is connected to net " + Plane->NetName + " and cannot be removed.");
        return false;
    }
    // The working copy names no net: would the board's plane still be used without its net?
    TInternalPlane* BoardPlane = Board.LayerStack ? Board.LayerStack->GetPlane(Layer->LayerId) : nullptr;
    // The board may still hold the net that the working copy has already given up, and the usage
    // flag in the copy then reflects that old link.
    auto* Net = BoardPlane ? dynamic_cast<TNet*>(Board.FindNetByName(BoardPlane->NetName)) : nullptr;
    if (Net) {
        const std::string Saved = BoardPlane->NetName;
        // The trial runs on the live board: the plane's net is taken away, caches and usage are
        // computed again, and the flag is read. The name is written to the field directly, as it
        // is put back right after.
        BoardPlane->NetName = std::string(NoNetName);
        RefreshNetPlaneConnections(*Net);
        Board.UpdateLayerUsage();
        const bool StillUsed = BoardPlane->UsedByPrimitives;
        // The name, the pads' and vias' caches and the layer usage must all be put back before any
        // return; an early exit between here and the trial would leave the board without the
        // plane's net.
        BoardPlane->NetName = Saved;
        RefreshNetPlaneConnections(*Net);
        Board.UpdateLayerUsage();
        if (!StillUsed) return true;
    }
    ShowError(Used);
    return false;
}

// Moves a copper layer one place up but leaves the dielectrics in their places. The top layer can
// neither move nor be passed.
bool TLayerStackEditor::MoveLayerUp(TLayerObject* Layer) {
    if (!Layer || !IsCopperLayer(Layer->LayerId) || Layer->LayerId == eTopLayer || Layer->LayerId == eBottomLayer)
        return false;
    TLayerObject* P = Stack->PreviousLayer(Layer);
    if (!P || P->LayerId == eTopLayer) return false;
    // Records belong to layers and would travel with them. For the gaps d1, d2, d3 below Top, A
    // and B, moving B up would give d1, d3, d2; writing the saved list back by position restores
    // d1, d2, d3.
    std::vector<TDielectric> Saved;
    Stack->ForEachInChain([&](TLayerObject* L) { Saved.push_back(L->Dielectric); });
    Layer->MoveAbove(P);
    std::size_t I = 0;
    Stack->ForEachInChain([&](TLayerObject* L) {
        if (I < Saved.size()) L->Dielectric = Saved[I++];
    });
    return true;
}

bool TLayerStackEditor::MoveLayerDown(TLayerObject* Layer) {
    if (!Layer || !IsCopperLayer(Layer->LayerId) || Layer->LayerId == eTopLayer || Layer->LayerId == eBottomLayer)
        return false;
    TLayerObject* N = Stack->NextLayer(Layer);
    if (!N || N->LayerId == eBottomLayer) return false;
    // Saved by position as in MoveLayerUp, so only the copper layers change places.
    std::vector<TDielectric> Saved;
    Stack->ForEachInChain([&](TLayerObject* L) { Saved.push_back(L->Dielectric); });
    Layer->MoveBelow(N);
    std::size_t I = 0;
    Stack->ForEachInChain([&](TLayerObject* L) {
        if (I < Saved.size()) L->Dielectric = Saved[I++];
    });
    return true;
}

// Asks the board and not the working copy, since replacing the stack would affect objects that
// already lie on the board's layers.
bool TLayerStackEditor::IsAnyCopperLayerUsed() const {
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L)
        if (Board.IsLayerUsed(L)) return true;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
        if (Board.IsLayerUsed(L)) return true;
    return false;
}

// Replaces the working stack by a two-layer one with the given inner layers between, listed from
// top to bottom. Any layer order the user built before is gone, and so is the selection, as the
// items are rebuilt.
void TLayerStackEditor::LoadExample(const std::vector<TExampleLayer>& Layers, bool APlated) {
    Stack->ResetToTwoLayers();
    TLayerObject* Above = Stack->GetLayerObject(eTopLayer);
    for (const TExampleLayer& E : Layers) {
        TLayerObject* L = Stack->GetLayerObject(E.Id);
        if (!L) continue;
        // Each layer goes right below the one before it, so the list's order becomes the stack's
        // order and the bottom layer stays last.
        Stack->InsertAfter(Above, L);
        L->Name = E.Name;
        // A null Net marks a signal layer; a net is given to planes alone.
        if (auto* P = dynamic_cast<TInternalPlane*>(L); P && E.Net) P->SetNetName(E.Net);
        Above = L;
    }
    Stack->GetLayerObject(eTopLayer)->Name = "Component Side";
    Stack->GetLayerObject(eBottomLayer)->Name = "Solder Side";
    Stack->AssignDielectricTypes();
    Plated = APlated;
    RebuildItems();
}

void TLayerStackEditor::LoadSingleLayer() { LoadExample({}, false); }
void TLayerStackEditor::LoadTwoLayerNonPlated() { LoadExample({}, false); }
void TLayerStackEditor::LoadTwoLayerPlated() { LoadExample({}, true); }
// The lists hold inner layers only, as the top and bottom layers come from the reset. Two entries
// here therefore make four layers: Top, Ground Plane, Power Plane, Bottom.
void TLayerStackEditor::LoadFourLayer() {
    LoadExample({{39, "Ground Plane", "GND"}, {40, "Power Plane", "VCC"}}, true);
}
void TLayerStackEditor::LoadSixLayer() {
    LoadExample({{39, "Ground Plane", "GND"},
                 {2, "Inner Layer 1", nullptr},
                 {3, "Inner Layer 2", nullptr},
                 {40, "Power Plane", "VCC"}},
                true);
}
void TLayerStackEditor::LoadEightLayer() {
    LoadExample({{39, "Ground Plane 1", "GND"},
                 {2, "Inner Layer 1", nullptr},
                 {3, "Inner Layer 2", nullptr},
                 {40, "Power Plane", "VCC"},
                 {4, "Inner Layer 3", nullptr},
                 {41, "Ground Plane 2", "GND"}},
                true);
}
void TLayerStackEditor::LoadTenLayer() {
    LoadExample({{39, "Ground Plane 1", "GND"},
                 {2, "Inner Layer 1", nullptr},
                 {40, "Power Plane 1", "VCC"},
                 {3, "Inner Layer 2", nullptr},
                 {4, "Inner Layer 3", nullptr},
                 {41, "Power Plane 2", "+12V"},
                 {5, "Inner Layer 4", nullptr},
                 {42, "Ground Plane 2", "GND"}},
                true);
}
void TLayerStackEditor::LoadTwelveLayer() {
    LoadExample({{39, "Ground Plane 1", "GND"},
                 {2, "Inner Layer 1", nullptr},
                 {3, "Inner Layer 2", nullptr},
                 {40, "Power Plane 1", "VCC"},
                 {4, "Inner Layer 3", nullptr},
                 {5, "Inner Layer 4", nullptr},
                 {41, "Power Plane 2", "+12V"},
                 {6, "Inner Layer 5", nullptr},
                 {7, "Inner Layer 6", nullptr},
                 {42, "Ground Plane 2", "GND"}},
                true);
}
void TLayerStackEditor::LoadFourteenLayer() {
    LoadExample({{39, "Digital Ground", "GND"},
                 {2, "Digital Routing 1", nullptr},
                 {3, "Digital Routing 2", nullptr},
                 {4, "Digital Routing 3", nullptr},
                 {5, "Digital Routing 4", nullptr},
                 {6, "Digital Routing 5", nullptr},
                 {7, "Digital Routing 6", nullptr},
                 {40, "Digital Power", "VCC"},
                 {41, "Analog Power", "APWR"},
                 {8, "Analog Routing 1", nullptr},
                 {9, "Analog Routing 2", nullptr},
                 {42, "Analog Ground", "AGND"}},
                true);
}
void TLayerStackEditor::LoadSixteenLayer() {
    LoadExample({{39, "Digital Ground", "GND"},
                 {2, "Digital Routing 1", nullptr},
                 {3, "Digital Routing 2", nullptr},
                 {4, "Digital Routing 3", nullptr},
                 {5, "Digital Routing 4", nullptr},
                 {6, "Digital Routing 5", nullptr},
                 {7, "Digital Routing 6", nullptr},
                 {40, "Digital Power", "VCC"},
                 {41, "Analog +5V", "+5V"},
                 {42, "Analog +12V", "+12V"},
                 {8, "Analog Routing 1", nullptr},
                 {9, "Analog Routing 2", nullptr},
                 {10, "Analog Routing 3", nullptr},
                 {43, "Analog Ground", "AGND"}},
                true);
}

// Both calls edit the working copy's records, which reach the board when CopyToStack runs.
bool TLayerStackEditor::EditTopDielectric() { return RunDielectricDialog(&Board, Stack->TopDielectric); }
bool TLayerStackEditor::EditBottomDielectric() { return RunDielectricDialog(&Board, Stack->BottomDielectric); }

// Compares the board's planes with the working copy and notes for each what ApplyPlaneChanges has
// to do. It must run before CopyToStack, because the old nets can no longer be read from the board
// afterwards. The arrays are cleared first, so a second run starts fresh.
void TLayerStackEditor::ComputePlaneChanges() {
    PlaneChange.fill(PlaneUnchanged);
    OldPlaneNet.fill(nullptr);
    PlaneNetChanged.fill(false);
    for (Integer Id = eInternalPlane1; Id <= eInternalPlane16; ++Id) {
        const std::size_t I = static_cast<std::size_t>(Id - eInternalPlane1);
        const TInternalPlane* B = Board.LayerStack ? Board.LayerStack->GetPlane(Id) : nullptr;
        const TInternalPlane* W = Stack->GetPlane(Id);
        // Presence in the chain counts, not the existence of the object: a plane outside the stack
        // can still have one.
        const bool InB = B && B->IsInStack(), InW = W && W->IsInStack();
        if (!InB && !InW) continue;
        if (InB && !InW) {
            PlaneChange[I] = PlaneRemoved;
        } else if (!InB) {
            PlaneChange[I] = PlaneAdded;
        } else {
            // The net is compared on its own, so that a plane whose pull-back and net both
            // changed still moves the old net's polygons (and a pull-back change alone none).
            if (!platform::SameText(B->NetName, W->NetName)) {
                PlaneNetChanged[I] = true;
                // Null when the board has no net of that name, as for a plane without a net;
                // ApplyPlaneChanges then looks for polygons without a net.
                OldPlaneNet[I] = dynamic_cast<TNet*>(Board.FindNetByName(B->NetName));
            }
            if (PlaneNetChanged[I] || B->PullBack != W->PullBack) PlaneChange[I] = PlaneChanged;
        }
    }
}

// Copies each copper layer by its id, including those outside the chain, so the destination also
// learns of layers that were removed. Style and flags are left to the caller.
void TLayerStackEditor::CopyToStack(TLayerStack& Dest) {
    for (Integer Id = 1; Id <= TLayerStack::LayerObjectCount; ++Id) {
        if (!IsCopperLayer(Id)) continue;
        TLayerObject* From = Stack->GetLayerObject(Id);
        TLayerObject* To = Dest.GetLayerObject(Id);
        if (!From || !To) continue;
        // A plane that left the stack keeps no net: copying its net would link it back into the
        // board's stack below the last plane, although the apply steps count it as removed.
        if (auto* P = dynamic_cast<TInternalPlane*>(From); P && !From->IsInStack()) P->NetName = std::string(NoNetName);
        From->CopyTo(*To);
    }
    Dest.TopDielectric = Stack->TopDielectric;
    Dest.BottomDielectric = Stack->BottomDielectric;
}

void TLayerStackEditor::DeletePrimitivesOnLayer(Integer LayerId) {
    // The objects are collected first, since removing them during the walk would change what is
    // being walked.
    std::vector<TPrimitive*> Doomed;
    Board.ForEachObject([&](TPrimitive* P) { Doomed.push_back(P); }, AllObjects, LayerSet::Range(LayerId, LayerId), 1);
    for (TPrimitive* P : Doomed) {
        // Removing one object can take others in the list off the board with it; these are
        // skipped.
        if (!P->GetInBoard()) continue;
        Board.RemovePrimitive(P);
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }
}

// Works in two rounds. The first deletes what lies on removed planes and invalidates every plane
// that was added, removed or changed; the second moves polygons to the planes' new nets.
// CopyToStack must have run, because the new net is read from the board's plane.
void TLayerStackEditor::ApplyPlaneChanges() {
    for (Integer Id = eInternalPlane1; Id <= eInternalPlane16; ++Id) {
        const Byte Change = PlaneChange[static_cast<std::size_t>(Id - eInternalPlane1)];
        if (Change == PlaneRemoved) DeletePrimitivesOnLayer(Id);
        if (Change != PlaneUnchanged && Board.PlaneManager) Board.PlaneManager->InvalidatePlane(Id);
    }
    for (Integer Id = eInternalPlane1; Id <= eInternalPlane16; ++Id) {
        const std::size_t I = static_cast<std::size_t>(Id - eInternalPlane1);
        if (PlaneChange[I] != PlaneChanged) continue;
        // Only a change of the net moves the plane's polygons; a pull-back change alone does not.
        const TInternalPlane* Plane = Board.LayerStack ? Board.LayerStack->GetPlane(Id) : nullptr;
        TNet* Old = OldPlaneNet[I];
        if (!Plane || !PlaneNetChanged[I] || !Plane->IsInStack()) continue;
        // Null when the plane now has no net; its polygons then end up without one as well.
        TNet* New = dynamic_cast<TNet*>(Board.FindNetByName(Plane->NetName));
        if (New == Old) continue;
        // Collected before any change, because the test compares the polygon's net, which the loop
        // below rewrites.
        std::vector<TPrimitive*> Polygons;
        Board.ForEachPolygon([&](TPrimitive* P) {
            // A polygon out of its net may still name it: only membership counts.
            if (P->Layer == Id && (P->GetInNet() ? P->Net : nullptr) == Old) Polygons.push_back(P);
        });
        for (TPrimitive* P : Polygons) {
            // A link left to a net the polygon is no member of must not count as its net.
            if (!P->GetInNet()) P->Net = nullptr;
            P->BeginModify();
            DispatchPCBEvent(P, nullptr, TPCBEventCode::BeginModify, nullptr);
            // The net changes between BeginModify and EndModify, each followed by its event, so
            // listeners hear of the polygon both before and after the change.
            P->Net = New;
            P->EndModify();
            DispatchPCBEvent(P, nullptr, TPCBEventCode::EndModify, nullptr);
        }
    }
}

}  // namespace trazelle
