// The handle table and the drawing objects: pens, brushes, fonts, regions, stock objects and
// system colours.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gui/GdiInternal.h"

namespace platform::gui {
namespace {

struct TEntry {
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
    static TTable table;
    return table;
}

std::uint64_t Insert(std::shared_ptr<TGdiObject> Object, TDeviceContext* Dc) {
    TTable& t = Table();
    std::uint32_t slot;
    if (!t.Free.empty()) {
        slot = t.Free.back();
        t.Free.pop_back();
    } else {
        slot = std::uint32_t(t.Entries.size());
        t.Entries.emplace_back();
    }
    TEntry& e = t.Entries[slot];
    e.Object = std::move(Object);
    e.Dc = Dc;
    e.Used = true;
    return (std::uint64_t(e.Generation) << 32) | (std::uint64_t(slot) + 1);
}

TEntry* Find(std::uint64_t Handle) {
    const std::uint32_t generation = std::uint32_t(Handle >> 32);
    const std::uint64_t low = Handle & 0xFFFFFFFFu;
    if (generation == 0 || low == 0) return nullptr;
    TTable& t = Table();
    const std::uint64_t slot = low - 1;
    if (slot >= t.Entries.size()) return nullptr;
    TEntry& e = t.Entries[slot];
    if (!e.Used || e.Generation != generation) return nullptr;
    return &e;
}

void Remove(TEntry& e) {
    TTable& t = Table();
    e.Object.reset();
    e.Dc = nullptr;
    e.Used = false;
    if (++e.Generation == 0) e.Generation = 1;
    t.Free.push_back(std::uint32_t(&e - t.Entries.data()));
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

std::shared_ptr<TBrushObj> SysColorBrush(std::uint64_t Value) {
    static std::array<std::shared_ptr<TBrushObj>, 31> brushes;
    auto& b = brushes[Value - 1];
    if (!b) {
        b = std::make_shared<TBrushObj>();
        b->Stock = true;
        b->Color = kSysColors[Value - 1];
    }
    return b;
}

HFONT MakeFont(const char* Face, LONG Height, LONG Weight, bool Stock) {
    auto f = std::make_shared<TFontObj>();
    f->Log.lfHeight = Height;
    f->Log.lfWeight = Weight;
    std::strncpy(f->Log.lfFaceName, Face, LF_FACESIZE - 1);
    f->Stock = Stock;
    return HFONT(Insert(std::move(f), nullptr));
}

}  // namespace

std::uint64_t RegisterObject(std::shared_ptr<TGdiObject> Object) { return Insert(std::move(Object), nullptr); }

std::shared_ptr<TGdiObject> LookupObject(std::uint64_t Handle) {
    if (Handle >= 1 && Handle <= kSysColors.size()) return SysColorBrush(Handle);
    TEntry* e = Find(Handle);
    return e ? e->Object : nullptr;
}

bool UnregisterObject(std::uint64_t Handle) {
    TEntry* e = Find(Handle);
    if (!e || !e->Object) return false;
    Remove(*e);
    return true;
}

std::uint64_t RegisterDC(TDeviceContext* Dc) { return Insert(nullptr, Dc); }

TDeviceContext* LookupDC(std::uint64_t Handle) {
    TEntry* e = Find(Handle);
    return e ? e->Dc : nullptr;
}

void UnregisterDC(std::uint64_t Handle) {
    if (TEntry* e = Find(Handle); e && e->Dc) Remove(*e);
}

HBITMAP RegisterBitmap(QImage Image) {
    auto b = std::make_shared<TBitmapObj>();
    b->Image = std::move(Image);
    return HBITMAP(Insert(std::move(b), nullptr));
}

bool HatchBit(int Hatch, int X, int Y) {
    const int x = X & 7, y = Y & 7;
    switch (Hatch) {
        case HS_HORIZONTAL: return y == 0;
        case HS_VERTICAL: return x == 0;
        case HS_FDIAGONAL: return x == y;
        case HS_BDIAGONAL: return x + y == 7;
        case HS_CROSS: return x == 0 || y == 0;
        case HS_DIAGCROSS: return x == y || x + y == 7;
        default: return y == 0;
    }
}

}  // namespace platform::gui

namespace platform {
using namespace platform::gui;

COLORREF GetSysColor(int Index) {
    if (Index < 0 || Index >= int(kSysColors.size())) return 0;
    return kSysColors[std::size_t(Index)];
}

HBRUSH GetSysColorBrush(int Index) {
    if (Index < 0 || Index >= int(kSysColors.size())) return HBRUSH{};
    return HBRUSH(std::uint64_t(Index) + 1);
}

HPEN CreatePen(int Style, int Width, COLORREF Color) {
    UINT style = UINT(Style) & PS_STYLE_MASK;
    if (style > PS_ALTERNATE || style == PS_USERSTYLE) return HPEN{};
    auto p = std::make_shared<TPenObj>();
    p->Color = Color & 0x00FFFFFFu;
    p->Width = std::max(0, Width);
    p->Brush = LOGBRUSH{BS_SOLID, p->Color, 0};
    if (p->Width > 1) {
        // A wide pen is geometric with round ends and joins; only solid, null and
        // inside-frame styles survive the widening.
        if (style != PS_NULL && style != PS_INSIDEFRAME) style = PS_SOLID;
        p->Style = PS_GEOMETRIC | style;
    } else {
        p->Style = style;
        p->Width = 1;
    }
    return HPEN(RegisterObject(std::move(p)));
}

HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount, const DWORD* StyleEntries) {
    if (!Brush) return HPEN{};
    const UINT line = Style & PS_STYLE_MASK;
    const bool geometric = (Style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (line > PS_ALTERNATE) return HPEN{};
    if (!geometric && Width != 1) return HPEN{};
    if (line == PS_ALTERNATE && geometric) return HPEN{};
    if (line == PS_USERSTYLE && (StyleCount == 0 || StyleCount > 16 || !StyleEntries)) return HPEN{};
    if (Brush->lbStyle != BS_SOLID && Brush->lbStyle != BS_HATCHED && Brush->lbStyle != BS_NULL) return HPEN{};
    auto p = std::make_shared<TPenObj>();
    p->Style = Style;
    p->Width = int(std::min<DWORD>(Width, 1u << 20));
    if (p->Width < 1) p->Width = 1;
    p->Color = Brush->lbColor & 0x00FFFFFFu;
    p->Brush = *Brush;
    p->Brush.lbColor = p->Color;
    if (Brush->lbStyle == BS_NULL) p->Style = (p->Style & ~PS_STYLE_MASK) | PS_NULL;
    if (line == PS_USERSTYLE) p->UserStyle.assign(StyleEntries, StyleEntries + StyleCount);
    return HPEN(RegisterObject(std::move(p)));
}

HBRUSH CreateSolidBrush(COLORREF Color) {
    LOGBRUSH lb{BS_SOLID, Color, 0};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int Hatch, COLORREF Color) {
    LOGBRUSH lb{BS_HATCHED, Color, std::uintptr_t(Hatch)};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* Brush) {
    if (!Brush) return HBRUSH{};
    if (Brush->lbStyle != BS_SOLID && Brush->lbStyle != BS_NULL && Brush->lbStyle != BS_HATCHED) return HBRUSH{};
    if (Brush->lbStyle == BS_HATCHED && Brush->lbHatch > std::uintptr_t(HS_DIAGCROSS)) return HBRUSH{};
    auto b = std::make_shared<TBrushObj>();
    b->Style = Brush->lbStyle;
    b->Color = Brush->lbColor & 0x00FFFFFFu;
    b->Hatch = int(Brush->lbHatch);
    return HBRUSH(RegisterObject(std::move(b)));
}

HFONT CreateFontIndirect(const LOGFONT* Font) {
    if (!Font) return HFONT{};
    auto f = std::make_shared<TFontObj>();
    f->Log = *Font;
    f->Log.lfFaceName[LF_FACESIZE - 1] = 0;
    return HFONT(RegisterObject(std::move(f)));
}

HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic, DWORD Underline,
                 DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision, DWORD ClipPrecision, DWORD Quality,
                 DWORD PitchAndFamily, const char* FaceName) {
    LOGFONT lf;
    lf.lfHeight = Height;
    lf.lfWidth = Width;
    lf.lfEscapement = Escapement;
    lf.lfOrientation = Orientation;
    lf.lfWeight = Weight;
    lf.lfItalic = std::uint8_t(Italic != 0);
    lf.lfUnderline = std::uint8_t(Underline != 0);
    lf.lfStrikeOut = std::uint8_t(StrikeOut != 0);
    lf.lfCharSet = std::uint8_t(CharSet);
    lf.lfOutPrecision = std::uint8_t(OutPrecision);
    lf.lfClipPrecision = std::uint8_t(ClipPrecision);
    lf.lfQuality = std::uint8_t(Quality);
    lf.lfPitchAndFamily = std::uint8_t(PitchAndFamily);
    if (FaceName) std::strncpy(lf.lfFaceName, FaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HGDIOBJ GetStockObject(int Index) {
    static std::array<HGDIOBJ, 18> stock{};
    if (Index < 0 || Index >= int(stock.size())) return HGDIOBJ{};
    HGDIOBJ& h = stock[std::size_t(Index)];
    if (!IsNull(h)) return h;
    auto brush = [](UINT style, COLORREF c) {
        auto b = std::make_shared<TBrushObj>();
        b->Style = style;
        b->Color = c;
        b->Stock = true;
        return HGDIOBJ(RegisterObject(std::move(b)));
    };
    auto pen = [](UINT style, COLORREF c) {
        auto p = std::make_shared<TPenObj>();
        p->Style = style;
        p->Color = c;
        p->Brush = LOGBRUSH{BS_SOLID, c, 0};
        p->Stock = true;
        return HGDIOBJ(RegisterObject(std::move(p)));
    };
    switch (Index) {
        case WHITE_BRUSH: h = brush(BS_SOLID, RGB(255, 255, 255)); break;
        case LTGRAY_BRUSH: h = brush(BS_SOLID, RGB(192, 192, 192)); break;
        case GRAY_BRUSH: h = brush(BS_SOLID, RGB(128, 128, 128)); break;
        case DKGRAY_BRUSH: h = brush(BS_SOLID, RGB(64, 64, 64)); break;
        case BLACK_BRUSH: h = brush(BS_SOLID, RGB(0, 0, 0)); break;
        case NULL_BRUSH: h = brush(BS_NULL, 0); break;
        case WHITE_PEN: h = pen(PS_SOLID, RGB(255, 255, 255)); break;
        case BLACK_PEN: h = pen(PS_SOLID, 0); break;
        case NULL_PEN: h = pen(PS_NULL, 0); break;
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case SYSTEM_FIXED_FONT: h = ToGdiObj(MakeFont("Courier New", 16, FW_NORMAL, true)); break;
        case ANSI_VAR_FONT:
        case DEVICE_DEFAULT_FONT: h = ToGdiObj(MakeFont("MS Sans Serif", 16, FW_NORMAL, true)); break;
        case SYSTEM_FONT: h = ToGdiObj(MakeFont("System", 16, FW_BOLD, true)); break;
        case DEFAULT_GUI_FONT: h = ToGdiObj(MakeFont("MS Shell Dlg", -11, FW_NORMAL, true)); break;
        default: return HGDIOBJ{};
    }
    return h;
}

BOOL DeleteObject(HGDIOBJ Object) {
    auto obj = LookupObject(std::uint64_t(Object));
    if (!obj || obj->Stock) return FALSE;
    if (obj->Kind == TObjKind::Bitmap && static_cast<TBitmapObj&>(*obj).SelectedInto != nullptr)
        return FALSE;  // a bitmap in use by a context stays until it is deselected
    return UnregisterObject(std::uint64_t(Object)) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ Object) {
    if (TDeviceContext* dc = LookupDC(std::uint64_t(Object)))
        return dc->Kind() == TDeviceContext::TKind::Memory ? OBJ_MEMDC : OBJ_DC;
    auto obj = LookupObject(std::uint64_t(Object));
    if (!obj) return 0;
    switch (obj->Kind) {
        case TObjKind::Pen: return OBJ_PEN;
        case TObjKind::Brush: return OBJ_BRUSH;
        case TObjKind::Font: return OBJ_FONT;
        case TObjKind::Bitmap: return OBJ_BITMAP;
        case TObjKind::Region: return OBJ_REGION;
        default: return 0;
    }
}

int GetObject(HBITMAP Bitmap, int Size, BITMAP* Out) {
    auto b = LookupBitmap(Bitmap);
    if (!b || !Out || Size < int(sizeof(BITMAP))) return 0;
    Out->bmWidth = b->Image.width();
    Out->bmHeight = b->Image.height();
    Out->bmBitsPixel = 32;
    return int(sizeof(BITMAP));
}

int GetObject(HPEN Pen, int Size, LOGBRUSH* Out) {
    auto p = LookupPen(Pen);
    if (!p || !Out || Size < int(sizeof(LOGBRUSH))) return 0;
    *Out = p->Brush;
    return int(sizeof(LOGBRUSH));
}

int GetObject(HFONT Font, int Size, LOGFONT* Out) {
    auto f = LookupFont(Font);
    if (!f || !Out || Size < int(sizeof(LOGFONT))) return 0;
    *Out = f->Log;
    return int(sizeof(LOGFONT));
}

// ---- Regions -------------------------------------------------------------------------------
namespace {
HRGN NewRegion(QRegion r) {
    auto o = std::make_shared<TRegionObj>();
    o->Region = std::move(r);
    return HRGN(RegisterObject(std::move(o)));
}
int RegionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
QRect OrderedRect(int L, int T, int R, int B) {
    if (R < L) std::swap(L, R);
    if (B < T) std::swap(T, B);
    return QRect(QPoint(L, T), QPoint(R - 1, B - 1));
}
}  // namespace

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom) {
    QRect r = OrderedRect(Left, Top, Right, Bottom);
    return NewRegion(r.isEmpty() ? QRegion() : QRegion(r));
}

HRGN CreateRectRgnIndirect(const RECT* R) {
    if (!R) return HRGN{};
    return CreateRectRgn(R->Left, R->Top, R->Right, R->Bottom);
}

HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom) {
    QRect r = OrderedRect(Left, Top, Right, Bottom);
    if (r.isEmpty()) return NewRegion(QRegion());
    TConvexRows rows = EllipseRows(r.left(), r.top(), r.right() + 1.0, r.bottom() + 1.0,
                                   QRect(r.left(), r.top(), r.width(), r.height()));
    QRegion region;
    for (std::size_t i = 0; i < rows.Left.size(); ++i)
        if (rows.Right[i] > rows.Left[i])
            region += QRect(rows.Left[i], rows.Top + int(i), rows.Right[i] - rows.Left[i], 1);
    return NewRegion(region);
}

HRGN CreatePolygonRgn(const POINT* Points, int Count, int FillMode) {
    if (!Points || Count < 0) return HRGN{};
    if (Count < 3) return NewRegion(QRegion());
    std::vector<std::vector<QPointF>> fig(1);
    QRect box;
    for (int i = 0; i < Count; ++i) {
        fig[0].emplace_back(Points[i].X, Points[i].Y);
        box |= QRect(Points[i].X, Points[i].Y, 1, 1);
    }
    TSpanList spans(box);
    FillPolygons(fig, FillMode, spans);
    spans.Normalize();
    QRegion region;
    for (const TSpan& s : spans.Spans()) region += QRect(s.X0, s.Y, s.X1 - s.X0, 1);
    return NewRegion(region);
}

int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode) {
    auto d = LookupRegion(Dest);
    auto a = LookupRegion(Src1);
    if (!d || !a) return RGN_ERROR;
    if (Mode == RGN_COPY) {
        d->Region = a->Region;
        return RegionKind(d->Region);
    }
    auto b = LookupRegion(Src2);
    if (!b) return RGN_ERROR;
    switch (Mode) {
        case RGN_AND: d->Region = a->Region.intersected(b->Region); break;
        case RGN_OR: d->Region = a->Region.united(b->Region); break;
        case RGN_XOR: d->Region = a->Region.xored(b->Region); break;
        case RGN_DIFF: d->Region = a->Region.subtracted(b->Region); break;
        default: return RGN_ERROR;
    }
    return RegionKind(d->Region);
}

BOOL PtInRegion(HRGN Region, int X, int Y) {
    auto r = LookupRegion(Region);
    return r && r->Region.contains(QPoint(X, Y)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN Region, RECT* Box) {
    auto r = LookupRegion(Region);
    if (!r || !Box) return RGN_ERROR;
    QRect b = r->Region.boundingRect();
    *Box = b.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return RegionKind(r->Region);
}

BOOL OffsetRgn(HRGN Region, int DX, int DY) {
    auto r = LookupRegion(Region);
    if (!r) return FALSE;
    r->Region.translate(DX, DY);
    return TRUE;
}

}  // namespace platform
