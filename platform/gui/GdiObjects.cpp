// The handle table and the drawing objects: pens, brushes, fonts, regions, stock objects and
// system colours.
#include "platform/gui/GdiInternal.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::gui {
namespace {

// One slot of the handle table. A live slot holds either a shared drawing object or a raw device
// context pointer, and the lookups tell the two apart by which member is set. A freed slot stays
// in the vector with Used false until Insert hands it out again.
struct TEntry {
    // Starts at 1 because Find rejects generation 0. It also gives table handles a nonzero high
    // half, which keeps them clear of the small values used for system colour brushes.
    std::uint32_t Generation = 1;
    std::shared_ptr<TGdiObject> Object;
    TDeviceContext* Dc = nullptr;
    bool Used = false;
};

struct TTable {
    std::vector<TEntry> Entries;
    std::vector<std::uint32_t> Free;
};

TTable& Table() {
    static TTable Table;
    return Table;
}

// A handle carries the generation in its high 32 bits and the slot number plus one in its low 32
// bits. The first insertion uses slot 0 at generation 1 and returns 0x0000000100000001, so neither
// half of a valid handle is zero.
std::uint64_t Insert(std::shared_ptr<TGdiObject> Object, TDeviceContext* Dc) {
    TTable& T = Table();
    std::uint32_t Slot;
    // The slot freed last is reused first. Its generation was already raised by Remove, so the new
    // handle differs from the old one for the same slot.
    if (!T.Free.empty()) {
        Slot = T.Free.back();
        T.Free.pop_back();
    } else {
        Slot = std::uint32_t(T.Entries.size());
        T.Entries.emplace_back();
    }
    TEntry& E = T.Entries[Slot];
    E.Object = std::move(Object);
    E.Dc = Dc;
    E.Used = true;
    return (std::uint64_t(E.Generation) << 32) | (std::uint64_t(Slot) + 1);
}

// Resolves a handle to its slot, or null when it is malformed, out of range or stale. After slot 0
// is freed, 0x0000000100000001 fails because the slot has moved on to generation 2. The pointer
// stays good until Insert grows the vector, so use it at once and don't store it.
TEntry* Find(std::uint64_t Handle) {
    const std::uint32_t Generation = std::uint32_t(Handle >> 32);
    const std::uint64_t Low = Handle & 0xFFFFFFFFu;
    if (Generation == 0 || Low == 0) return nullptr;
    TTable& T = Table();
    const std::uint64_t Slot = Low - 1;
    if (Slot >= T.Entries.size()) return nullptr;
    TEntry& E = T.Entries[Slot];
    if (!E.Used || E.Generation != Generation) return nullptr;
    return &E;
}

// The argument must be an element of the table's own vector, because its slot number is worked out
// from its address. Resetting Object drops the table's reference; an object still held through
// another shared pointer lives on.
void Remove(TEntry& e) {
    TTable& T = Table();
    e.Object.reset();
    e.Dc = nullptr;
    e.Used = false;
    // Raising the generation makes outstanding handles to this slot stale. A wrap from 0xFFFFFFFF
    // to 0 is moved on to 1, since Find treats 0 as invalid.
    if (++e.Generation == 0) e.Generation = 1;
    T.Free.push_back(std::uint32_t(&e - T.Entries.data()));
}

// The classic system colours.
constexpr std::array<COLORREF, 31> kSysColors = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(128, 128, 128), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 255),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(240, 240, 240)};

// Builds the brush for a system colour on first use and keeps it for later calls. Value is the
// handle itself, 1 to 31, and is not checked here: LookupObject tests the range first. These
// brushes live outside the handle table.
std::shared_ptr<TBrushObj> SysColorBrush(std::uint64_t Value) {
    static std::array<std::shared_ptr<TBrushObj>, 31> Brushes;
    auto& B = Brushes[Value - 1];
    if (!B) {
        B = std::make_shared<TBrushObj>();
        // The Stock mark makes DeleteObject refuse the brush.
        B->Stock = true;
        B->Color = kSysColors[Value - 1];
    }
    return B;
}

HFONT MakeFont(const char* Face, LONG Height, LONG Weight, bool Stock) {
    auto F = std::make_shared<TFontObj>();
    F->Log.lfHeight = Height;
    F->Log.lfWeight = Weight;
    std::strncpy(F->Log.lfFaceName, Face, LF_FACESIZE - 1);
    F->Stock = Stock;
    return HFONT(Insert(std::move(F), nullptr));
}

}  // namespace

std::uint64_t RegisterObject(std::shared_ptr<TGdiObject> Object) { return Insert(std::move(Object), nullptr); }

// Values 1 to 31 mean system colour brushes and skip the table; they cannot collide with table
// handles, which are at least 2^32. A device context handle finds a slot with no object and gives
// null. The shared pointer returned keeps the object alive even if its handle is removed
// meanwhile.
std::shared_ptr<TGdiObject> LookupObject(std::uint64_t Handle) {
    if (Handle >= 1 && Handle <= kSysColors.size()) return SysColorBrush(Handle);
    TEntry* E = Find(Handle);
    return E ? E->Object : nullptr;
}

// Refuses device context handles, whose slots have no object, and system colour brushes, whose
// zero high half makes Find fail. The Stock mark is not looked at here; DeleteObject checks it
// beforehand.
bool UnregisterObject(std::uint64_t Handle) {
    TEntry* E = Find(Handle);
    if (!E || !E->Object) return false;
    Remove(*E);
    return true;
}

// The table stores the bare pointer and does not own the context. UnregisterDC has to run before
// the context is destroyed, or LookupDC would go on returning its address.
std::uint64_t RegisterDC(TDeviceContext* Dc) { return Insert(nullptr, Dc); }

TDeviceContext* LookupDC(std::uint64_t Handle) {
    TEntry* E = Find(Handle);
    return E ? E->Dc : nullptr;
}

// A stale handle, or one that names a drawing object, is ignored without a report.
void UnregisterDC(std::uint64_t Handle) {
    if (TEntry* E = Find(Handle); E && E->Dc) Remove(*E);
}

HBITMAP RegisterBitmap(QImage Image) {
    auto B = std::make_shared<TBitmapObj>();
    B->Image = std::move(Image);
    return HBITMAP(Insert(std::move(B), nullptr));
}

// Tells whether a pixel of the repeating 8 by 8 hatch tile is drawn in the foreground. Callers
// pass coordinates relative to the brush origin.
bool HatchBit(int Hatch, int X, int Y) {
    // Masking with 7 also works left of and above the origin: -1 & 7 is 7, so the tile continues
    // without a break where a remainder would turn negative.
    const int Px = X & 7, Py = Y & 7;
    switch (Hatch) {
        case HS_HORIZONTAL: return Py == 0;
        case HS_VERTICAL: return Px == 0;
        case HS_FDIAGONAL: return Px == Py;
        // The rising diagonal: in row 4 the pixel at column 3 is set, because 3 + 4 is 7.
        case HS_BDIAGONAL: return Px + Py == 7;
        case HS_CROSS: return Px == 0 || Py == 0;
        case HS_DIAGCROSS: return Px == Py || Px + Py == 7;
        default: return Py == 0;
    }
}

}  // namespace platform::gui

namespace platform {
using namespace platform::gui;

// An index out of range gives 0, which is also the value of black, so the result alone does not
// reveal a bad index.
COLORREF GetSysColor(int Index) {
    if (Index < 0 || Index >= int(kSysColors.size())) return 0;
    return kSysColors[std::size_t(Index)];
}

HBRUSH GetSysColorBrush(int Index) {
    if (Index < 0 || Index >= int(kSysColors.size())) return HBRUSH{};
    // Shifted by one so that index 0 does not produce the null handle. Index 5 becomes handle 6,
    // which LookupObject maps back to entry 5 of the colour table.
    return HBRUSH(std::uint64_t(Index) + 1);
}

HPEN CreatePen(int Style, int Width, COLORREF Color) {
    UINT PenStyle = UINT(Style) & PS_STYLE_MASK;
    // A user style needs a list of dash lengths, which this call has no parameter for;
    // ExtCreatePen takes one.
    if (PenStyle > PS_ALTERNATE || PenStyle == PS_USERSTYLE) return HPEN{};
    auto P = std::make_shared<TPenObj>();
    // Keeps the three colour bytes and drops the top byte of the COLORREF.
    P->Color = Color & 0x00FFFFFFu;
    P->Width = std::max(0, Width);
    P->Brush = LOGBRUSH{BS_SOLID, P->Color, 0};
    // Width decides the kind of pen: PS_DASH at width 3 becomes a solid geometric pen, while at
    // width 1 it stays dashed. Zero and negative widths end up as 1 in the other branch.
    if (P->Width > 1) {
        // A wide pen is geometric with round ends and joins; only solid, null and
        // inside-frame styles survive the widening.
        if (PenStyle != PS_NULL && PenStyle != PS_INSIDEFRAME) PenStyle = PS_SOLID;
        P->Style = PS_GEOMETRIC | PenStyle;
    } else {
        P->Style = PenStyle;
        P->Width = 1;
    }
    return HPEN(RegisterObject(std::move(P)));
}

// Checks everything before creating the pen, so a rejected combination returns a null handle and
// registers nothing. Cosmetic pens must be exactly 1 wide, and PS_ALTERNATE is accepted for
// cosmetic pens only.
HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount, const DWORD* StyleEntries) {
    if (!Brush) return HPEN{};
    const UINT Line = Style & PS_STYLE_MASK;
    const bool Geometric = (Style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (Line > PS_ALTERNATE) return HPEN{};
    if (!Geometric && Width != 1) return HPEN{};
    if (Line == PS_ALTERNATE && Geometric) return HPEN{};
    if (Line == PS_USERSTYLE && (StyleCount == 0 || StyleCount > 16 || !StyleEntries)) return HPEN{};
    if (Brush->lbStyle != BS_SOLID && Brush->lbStyle != BS_HATCHED && Brush->lbStyle != BS_NULL) return HPEN{};
    auto P = std::make_shared<TPenObj>();
    P->Style = Style;
    // Capped before the conversion to int, so a huge DWORD cannot turn negative. A geometric pen
    // of width 0 is raised to 1 on the next line.
    P->Width = int(std::min<DWORD>(Width, 1u << 20));
    if (P->Width < 1) P->Width = 1;
    P->Color = Brush->lbColor & 0x00FFFFFFu;
    P->Brush = *Brush;
    P->Brush.lbColor = P->Color;
    // A null brush makes the pen itself null. Replacing just the line style bits keeps the type,
    // end cap and join bits as given.
    if (Brush->lbStyle == BS_NULL) P->Style = (P->Style & ~PS_STYLE_MASK) | PS_NULL;
    // The dash lengths are copied, so the caller's array need not outlive the call.
    if (Line == PS_USERSTYLE) P->UserStyle.assign(StyleEntries, StyleEntries + StyleCount);
    return HPEN(RegisterObject(std::move(P)));
}

HBRUSH CreateSolidBrush(COLORREF Color) {
    LOGBRUSH Lb{BS_SOLID, Color, 0};
    return CreateBrushIndirect(&Lb);
}

HBRUSH CreateHatchBrush(int Hatch, COLORREF Color) {
    // A negative Hatch becomes a very large unsigned value here, which CreateBrushIndirect rejects
    // with its upper limit test.
    LOGBRUSH Lb{BS_HATCHED, Color, std::uintptr_t(Hatch)};
    return CreateBrushIndirect(&Lb);
}

// The common path for solid and hatched brushes, so the style check and the colour mask are
// applied in one place. The hatch number is range-checked for hatched brushes only.
HBRUSH CreateBrushIndirect(const LOGBRUSH* Brush) {
    if (!Brush) return HBRUSH{};
    if (Brush->lbStyle != BS_SOLID && Brush->lbStyle != BS_NULL && Brush->lbStyle != BS_HATCHED) return HBRUSH{};
    if (Brush->lbStyle == BS_HATCHED && Brush->lbHatch > std::uintptr_t(HS_DIAGCROSS)) return HBRUSH{};
    auto B = std::make_shared<TBrushObj>();
    B->Style = Brush->lbStyle;
    B->Color = Brush->lbColor & 0x00FFFFFFu;
    B->Hatch = int(Brush->lbHatch);
    return HBRUSH(RegisterObject(std::move(B)));
}

HFONT CreateFontIndirect(const LOGFONT* Font) {
    if (!Font) return HFONT{};
    auto F = std::make_shared<TFontObj>();
    F->Log = *Font;
    // The caller's face name may fill the whole array without a terminator, so the last character
    // is forced to zero in the copy.
    F->Log.lfFaceName[LF_FACESIZE - 1] = 0;
    return HFONT(RegisterObject(std::move(F)));
}

HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic, DWORD Underline,
                 DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision, DWORD ClipPrecision, DWORD Quality,
                 DWORD PitchAndFamily, const char* FaceName) {
    LOGFONT Lf;
    Lf.lfHeight = Height;
    Lf.lfWidth = Width;
    Lf.lfEscapement = Escapement;
    Lf.lfOrientation = Orientation;
    Lf.lfWeight = Weight;
    // Compared with zero before narrowing: a plain cast would turn a flag value of 256 into 0 and
    // lose it.
    Lf.lfItalic = std::uint8_t(Italic != 0);
    Lf.lfUnderline = std::uint8_t(Underline != 0);
    Lf.lfStrikeOut = std::uint8_t(StrikeOut != 0);
    Lf.lfCharSet = std::uint8_t(CharSet);
    Lf.lfOutPrecision = std::uint8_t(OutPrecision);
    Lf.lfClipPrecision = std::uint8_t(ClipPrecision);
    Lf.lfQuality = std::uint8_t(Quality);
    Lf.lfPitchAndFamily = std::uint8_t(PitchAndFamily);
    // Copies at most LF_FACESIZE - 1 characters, so a longer name is cut. CreateFontIndirect then
    // writes the final terminator.
    if (FaceName) std::strncpy(Lf.lfFaceName, FaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&Lf);
}

// Creates each stock object on first request and returns the same handle from then on. An index
// without a case, or outside the array, gives a null handle.
HGDIOBJ GetStockObject(int Index) {
    static std::array<HGDIOBJ, 18> Stock{};
    if (Index < 0 || Index >= int(Stock.size())) return HGDIOBJ{};
    // A reference into the cache, so assigning H in the switch below is what stores the new
    // handle.
    HGDIOBJ& H = Stock[std::size_t(Index)];
    if (!IsNull(H)) return H;
    auto Brush = [](UINT style, COLORREF c) {
        auto B = std::make_shared<TBrushObj>();
        B->Style = style;
        B->Color = c;
        B->Stock = true;
        return HGDIOBJ(RegisterObject(std::move(B)));
    };
    auto Pen = [](UINT style, COLORREF c) {
        auto P = std::make_shared<TPenObj>();
        P->Style = style;
        P->Color = c;
        P->Brush = LOGBRUSH{BS_SOLID, c, 0};
        P->Stock = true;
        return HGDIOBJ(RegisterObject(std::move(P)));
    };
    switch (Index) {
        case WHITE_BRUSH: H = Brush(BS_SOLID, RGB(255, 255, 255)); break;
        case LTGRAY_BRUSH: H = Brush(BS_SOLID, RGB(192, 192, 192)); break;
        case GRAY_BRUSH: H = Brush(BS_SOLID, RGB(128, 128, 128)); break;
        case DKGRAY_BRUSH: H = Brush(BS_SOLID, RGB(64, 64, 64)); break;
        case BLACK_BRUSH: H = Brush(BS_SOLID, RGB(0, 0, 0)); break;
        case NULL_BRUSH: H = Brush(BS_NULL, 0); break;
        case WHITE_PEN: H = Pen(PS_SOLID, RGB(255, 255, 255)); break;
        case BLACK_PEN: H = Pen(PS_SOLID, 0); break;
        case NULL_PEN: H = Pen(PS_NULL, 0); break;
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        // The three indices share this code but not the object: each caches its own font in its
        // own slot.
        case SYSTEM_FIXED_FONT: H = ToGdiObj(MakeFont("Courier New", 16, FW_NORMAL, true)); break;
        case ANSI_VAR_FONT:
        case DEVICE_DEFAULT_FONT: H = ToGdiObj(MakeFont("MS Sans Serif", 16, FW_NORMAL, true)); break;
        case SYSTEM_FONT: H = ToGdiObj(MakeFont("System", 16, FW_BOLD, true)); break;
        // By the LOGFONT convention a negative height asks for character height, whereas the
        // positive heights above ask for cell height.
        case DEFAULT_GUI_FONT: H = ToGdiObj(MakeFont("MS Shell Dlg", -11, FW_NORMAL, true)); break;
        default: return HGDIOBJ{};
    }
    return H;
}

// Fails for stale handles, device contexts and stock objects, including system colour brushes. For
// the rest it removes the handle; code that still holds the shared pointer can go on using the
// object.
BOOL DeleteObject(HGDIOBJ Object) {
    auto Obj = LookupObject(std::uint64_t(Object));
    if (!Obj || Obj->Stock) return FALSE;
    if (Obj->Kind == TObjKind::Bitmap && static_cast<TBitmapObj&>(*Obj).SelectedInto != nullptr)
        return FALSE;  // a bitmap in use by a context stays until it is deselected
    return UnregisterObject(std::uint64_t(Object)) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ Object) {
    // Contexts are tried first because LookupObject returns null for their handles, which would
    // read as an unknown object.
    if (TDeviceContext* Dc = LookupDC(std::uint64_t(Object)))
        return Dc->Kind() == TDeviceContext::TKind::Memory ? OBJ_MEMDC : OBJ_DC;
    auto Obj = LookupObject(std::uint64_t(Object));
    if (!Obj) return 0;
    switch (Obj->Kind) {
        case TObjKind::Pen: return OBJ_PEN;
        case TObjKind::Brush: return OBJ_BRUSH;
        case TObjKind::Font: return OBJ_FONT;
        case TObjKind::Bitmap: return OBJ_BITMAP;
        case TObjKind::Region: return OBJ_REGION;
        default: return 0;
    }
}

// The overloads return the number of bytes the structure takes, or 0 for a bad handle, a null Out
// or a Size too small, in which case nothing is written.
int GetObject(HBITMAP Bitmap, int Size, BITMAP* Out) {
    auto B = LookupBitmap(Bitmap);
    if (!B || !Out || Size < int(sizeof(BITMAP))) return 0;
    Out->bmWidth = B->Image.width();
    Out->bmHeight = B->Image.height();
    // Reported as 32 whatever the format of the image.
    Out->bmBitsPixel = 32;
    return int(sizeof(BITMAP));
}

// Gives the brush description stored when the pen was created, with its colour already masked,
// rather than the pen's width or style.
int GetObject(HPEN Pen, int Size, LOGBRUSH* Out) {
    auto P = LookupPen(Pen);
    if (!P || !Out || Size < int(sizeof(LOGBRUSH))) return 0;
    *Out = P->Brush;
    return int(sizeof(LOGBRUSH));
}

int GetObject(HFONT Font, int Size, LOGFONT* Out) {
    auto F = LookupFont(Font);
    if (!F || !Out || Size < int(sizeof(LOGFONT))) return 0;
    *Out = F->Log;
    return int(sizeof(LOGFONT));
}

// ---- Regions -------------------------------------------------------------------------------
namespace {
// An empty region still gets a real handle; a null handle is left to mean failure.
HRGN NewRegion(QRegion r) {
    auto O = std::make_shared<TRegionObj>();
    O->Region = std::move(r);
    return HRGN(RegisterObject(std::move(O)));
}
int RegionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// Accepts corners in either order and converts to QRect, whose right and bottom are inclusive.
// Left 10 and right 4 become columns 4 to 9, a width of 6. Equal edges give a width of 0, which
// isEmpty reports.
QRect OrderedRect(int L, int T, int R, int B) {
    if (R < L) std::swap(L, R);
    if (B < T) std::swap(T, B);
    return QRect(QPoint(L, T), QPoint(R - 1, B - 1));
}
}  // namespace

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom) {
    QRect R = OrderedRect(Left, Top, Right, Bottom);
    return NewRegion(R.isEmpty() ? QRegion() : QRegion(R));
}

HRGN CreateRectRgnIndirect(const RECT* R) {
    if (!R) return HRGN{};
    return CreateRectRgn(R->Left, R->Top, R->Right, R->Bottom);
}

HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom) {
    // OrderedRect made the right and bottom inclusive, so 1.0 is added back below to give
    // EllipseRows the true outer edges.
    QRect R = OrderedRect(Left, Top, Right, Bottom);
    if (R.isEmpty()) return NewRegion(QRegion());
    TConvexRows Rows = EllipseRows(R.left(), R.top(), R.right() + 1.0, R.bottom() + 1.0,
                                   QRect(R.left(), R.top(), R.width(), R.height()));
    QRegion Region;
    for (std::size_t I = 0; I < Rows.Left.size(); ++I)
        if (Rows.Right[I] > Rows.Left[I])
            Region += QRect(Rows.Left[I], Rows.Top + int(I), Rows.Right[I] - Rows.Left[I], 1);
    return NewRegion(Region);
}

// Bad arguments give a null handle, but fewer than three points is a valid request for an empty
// region.
HRGN CreatePolygonRgn(const POINT* Points, int Count, int FillMode) {
    if (!Points || Count < 0) return HRGN{};
    if (Count < 3) return NewRegion(QRegion());
    std::vector<std::vector<QPointF>> Fig(1);
    QRect Box;
    for (int I = 0; I < Count; ++I) {
        Fig[0].emplace_back(Points[I].X, Points[I].Y);
        // Each vertex adds a one-pixel rectangle, so even a flat polygon has a box that isn't
        // empty. The span list discards whatever falls outside this box.
        Box |= QRect(Points[I].X, Points[I].Y, 1, 1);
    }
    TSpanList Spans(Box);
    FillPolygons(Fig, FillMode, Spans);
    // Sorts and merges the runs, so that the union below is built from ordered runs that don't
    // overlap.
    Spans.Normalize();
    QRegion Region;
    for (const TSpan& S : Spans.Spans()) Region += QRect(S.X0, S.Y, S.X1 - S.X0, 1);
    return NewRegion(Region);
}

// Dest must already be a region, and its old contents are replaced. The result is computed before
// it is assigned, so Dest may also be one of the sources. An unknown mode leaves Dest as it was.
int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode) {
    auto D = LookupRegion(Dest);
    auto A = LookupRegion(Src1);
    if (!D || !A) return RGN_ERROR;
    // Handled before Src2 is looked up, so a copy works with a null second source.
    if (Mode == RGN_COPY) {
        D->Region = A->Region;
        return RegionKind(D->Region);
    }
    auto B = LookupRegion(Src2);
    if (!B) return RGN_ERROR;
    switch (Mode) {
        case RGN_AND: D->Region = A->Region.intersected(B->Region); break;
        case RGN_OR: D->Region = A->Region.united(B->Region); break;
        case RGN_XOR: D->Region = A->Region.xored(B->Region); break;
        case RGN_DIFF: D->Region = A->Region.subtracted(B->Region); break;
        default: return RGN_ERROR;
    }
    return RegionKind(D->Region);
}

BOOL PtInRegion(HRGN Region, int X, int Y) {
    auto R = LookupRegion(Region);
    return R && R->Region.contains(QPoint(X, Y)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN Region, RECT* Box) {
    auto R = LookupRegion(Region);
    if (!R || !Box) return RGN_ERROR;
    // The inclusive QRect edges are turned back into exclusive ones: a region made with right edge
    // 10 has right() 9 and reports 10 again.
    QRect B = R->Region.boundingRect();
    *Box = B.isEmpty() ? RECT{} : RECT{B.left(), B.top(), B.right() + 1, B.bottom() + 1};
    return RegionKind(R->Region);
}

BOOL OffsetRgn(HRGN Region, int DX, int DY) {
    auto R = LookupRegion(Region);
    if (!R) return FALSE;
    // Moves the registered region in place, so the handle stays the same.
    R->Region.translate(DX, DY);
    return TRUE;
}

}  // namespace platform
