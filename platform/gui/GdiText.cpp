// Text output through the device context: fonts, extents, TextOut and DrawText. Glyphs are
// rasterised by Qt without anti-aliasing into a mask, which is then painted in the text
// colour through the context's clip (text ignores the pen's raster operation).
#include "platform/gui/GdiInternal.h"
#include "platform/gui/QtBridge.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::gui {

// Does nothing when an application object already exists, whoever created it. It must run before
// the first font is built or measured, because Qt needs that object for both.
void EnsureQtApplication() {
    if (QCoreApplication::instance()) return;
    // This has to precede the QApplication constructor, which reads the variable; without a
    // display Qt would abort there.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt keeps references to argc and argv for the life of the application, so these are static
    // rather than locals.
    static int Argc = 1;
    static char Name[] = "trazelle";
    static char* Argv[] = {Name, nullptr};
    static QApplication* App = new QApplication(Argc, Argv);  // lives as long as the process
    (void)App;
}

namespace {

// Windows-1252 to Unicode: the bytes 0x80 to 0x9F differ from Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte gives exactly one UTF-16 unit, so positions in the result equal byte positions in the
// input.
QString FromCp1252(std::string_view s) {
    QString Out;
    Out.reserve(qsizetype(s.size()));
    for (char Ch : s) {
        // Plain char may be signed: without the cast, byte 0x85 would be -123 and miss the range
        // test. With it, 0x85 reads table entry 5.
        const unsigned char C = static_cast<unsigned char>(Ch);
        Out.append(C >= 0x80 && C < 0xA0 ? QChar(kCp1252High[C - 0x80]) : QChar(C));
    }
    return Out;
}

// The match is exact and case-sensitive. A name not listed goes to Qt unchanged, which substitutes
// a font of its own if it has none by that name.
QString FaceToFamily(const char* Face) {
    QString F = QString::fromLatin1(Face);
    if (F.isEmpty() || F == "System" || F == "MS Sans Serif" || F == "MS Shell Dlg" || F == "MS Shell Dlg 2" ||
        F == "Tahoma" || F == "Arial" || F == "Verdana")
        return QStringLiteral("DejaVu Sans");
    if (F == "Courier New" || F == "Courier" || F == "Fixedsys" || F == "Terminal")
        return QStringLiteral("DejaVu Sans Mono");
    if (F == "Times New Roman") return QStringLiteral("DejaVu Serif");
    return F;
}

const QFont& FontOf(const TDeviceContext::TImpl& d) {
    static TFontObj Fallback;
    return d.S.Font ? d.S.Font->Get() : Fallback.Get();
}

}  // namespace

// Built on first use and kept, so a change to Log after the first call has no effect on the font
// returned.
const QFont& TFontObj::Get() const {
    if (Font) return *Font;
    EnsureQtApplication();
    QFont F(FaceToFamily(Log.lfFaceName));
    F.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
    F.setHintingPreference(QFont::PreferFullHinting);
    // Weight 0 means no preference and becomes normal; other values are held to 100 to 900.
    F.setWeight(QFont::Weight(std::clamp<int>(Log.lfWeight == 0 ? FW_NORMAL : Log.lfWeight, 100, 900)));
    F.setItalic(Log.lfItalic != 0);
    F.setUnderline(Log.lfUnderline != 0);
    F.setStrikeOut(Log.lfStrikeOut != 0);
    // A negative height is the em size itself, so -12 gives 12 pixels. The limits also keep Cell *
    // Cell below within int.
    const int H = std::clamp(Log.lfHeight, -4096, 4096);
    if (H < 0) {
        F.setPixelSize(-H);
    } else {
        // A cell height: scale the em so that ascent + descent come to h pixels.
        const int Cell = H == 0 ? 16 : H;
        F.setPixelSize(Cell);
        // The first size is a trial. If a 16 pixel em measures 19 high, the second size is 16 * 16
        // / 19 = 13, whose height comes close to 16. The max keeps the size above zero, as Qt
        // requires.
        const int Got = QFontMetrics(F).height();
        if (Got > 0 && Got != Cell) F.setPixelSize(std::max(1, Cell * Cell / Got));
    }
    Font = F;
    return *Font;
}

}  // namespace platform::gui

namespace platform {
using namespace platform::gui;

// Measures the text as a single line without looking at prefixes or line breaks. The height is
// that of the font, so it is the same for an empty text.
SIZE TDeviceContext::TextExtent(std::string_view Text) const {
    const QFontMetrics M(FontOf(*Impl_));
    return SIZE{M.horizontalAdvance(FromCp1252(Text)), M.height()};
}

TEXTMETRIC TDeviceContext::TextMetrics() const {
    const QFont& F = FontOf(*Impl_);
    const QFontMetrics M(F);
    TEXTMETRIC Tm;
    Tm.tmHeight = M.height();
    Tm.tmAscent = M.ascent();
    Tm.tmDescent = M.descent();
    // Relies on Get setting the font by pixel size; Qt answers -1 here for a font sized in points.
    // Em 13 and height 16 give 3.
    Tm.tmInternalLeading = std::max(0, M.height() - F.pixelSize());
    Tm.tmExternalLeading = std::max(0, M.leading());
    Tm.tmAveCharWidth = M.averageCharWidth();
    Tm.tmMaxCharWidth = M.maxWidth();
    Tm.tmWeight = F.weight();
    return Tm;
}

namespace {

// Draws one run of text with its top-left corner at device (X, Y); optionally underlines the
// character at index Underline.
void PaintText(TDeviceContext::TImpl& d, int X, int Y, const QString& Text, bool Opaque, int Underline = -1) {
    if (d.Recording() || Text.isEmpty()) return;
    const QFont& Font = FontOf(d);
    const QFontMetrics M(Font);
    const int Width = M.horizontalAdvance(Text), Height = M.height();
    const QRect Bounds = d.PaintBounds();
    if (Opaque) {
        TSpanList Box(Bounds);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 for a half-open
        // loop. Rows outside the bounds are skipped here, so text far off the surface costs
        // nothing.
        for (int RowY = std::max(Y, Bounds.top()); RowY < std::min(Y + Height, Bounds.bottom() + 1); ++RowY)
            Box.Add(RowY, X, X + Width);
        TPaintSource Bk;
        Bk.Fg = ColorRefToRgb32(d.S.BkColor);
        d.Paint(Box, Bk, R2_COPYPEN);
    }
    // Glyphs may overhang their advance (italics): give the mask room on both sides.
    const int Pad = Height / 2 + 2;
    // Cutting the mask to the bounds keeps it small however long the text is. With X = 5, Pad = 10
    // and bounds starting at 0, the mask starts at 0 and the text at Ox = 5; when the left part is
    // cut off, Ox turns negative.
    const QRect MaskRect = QRect(X - Pad, Y, Width + 2 * Pad, Height) & Bounds;
    if (MaskRect.isEmpty()) return;
    QImage Mask(MaskRect.size(), QImage::Format_ARGB32_Premultiplied);
    Mask.fill(0);
    {
        // The inner block ends the painter before the mask's pixels are read below.
        QPainter P(&Mask);
        P.setRenderHint(QPainter::Antialiasing, false);
        P.setRenderHint(QPainter::TextAntialiasing, false);
        P.setFont(Font);
        P.setPen(Qt::white);
        const int Ox = X - MaskRect.left(), Oy = Y - MaskRect.top();
        P.drawText(QPoint(Ox, Oy + M.ascent()), Text);
        if (Underline >= 0 && Underline < Text.size()) {
            // The underline spans the difference between two prefix widths, so it sits under the
            // right character in proportional fonts too. An index of -1 or past the text draws
            // none.
            const int Ux0 = Ox + M.horizontalAdvance(Text.left(Underline));
            const int Ux1 = Ox + M.horizontalAdvance(Text.left(Underline + 1));
            P.fillRect(QRect(Ux0, Oy + M.ascent() + 1, std::max(1, Ux1 - Ux0), 1), Qt::white);
        }
    }
    TSpanList Spans(Bounds);
    for (int MaskY = 0; MaskY < Mask.height(); ++MaskY) {
        // The top byte of each pixel is its alpha. Half coverage or more counts as ink, so edges
        // stay hard even if the font engine smooths them.
        const auto* Row = reinterpret_cast<const unsigned*>(Mask.constScanLine(MaskY));
        int MaskX = 0;
        while (MaskX < Mask.width()) {
            while (MaskX < Mask.width() && (Row[MaskX] >> 24) < 128) ++MaskX;
            // Each run is half-open: alphas 0, 255, 255, 0 give Start = 1 and MaskX = 3, two
            // pixels. At the end of a row both are equal and nothing is added.
            const int Start = MaskX;
            while (MaskX < Mask.width() && (Row[MaskX] >> 24) >= 128) ++MaskX;
            if (MaskX > Start) Spans.Add(MaskRect.top() + MaskY, MaskRect.left() + Start, MaskRect.left() + MaskX);
        }
    }
    TPaintSource Src;
    Src.Fg = ColorRefToRgb32(d.S.TextColor);
    d.Paint(Spans, Src, R2_COPYPEN);
}

}  // namespace

BOOL TDeviceContext::TextOut(int X, int Y, std::string_view Text) {
    TImpl& D = *Impl_;
    D.Record("TextOut", {X, Y}, std::string(Text));
    const QString Wide = FromCp1252(Text);
    const QFontMetrics M(FontOf(D));
    const int Width = M.horizontalAdvance(Wide);
    const UINT Align = D.S.TextAlign;
    // With TA_UPDATECP the X and Y arguments are ignored in favour of the current position. P is a
    // copy, so moving the position below does not shift this text.
    QPoint P = (Align & TA_UPDATECP) ? D.S.Pos : QPoint(X, Y);
    int PenX = P.x(), PenY = P.y();
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for both. For X = 100 and a
    // width of 40, right gives 60, centre 80 and left 100.
    switch (Align & TA_CENTER) {
        case TA_RIGHT: PenX -= Width; break;
        case TA_CENTER: PenX -= Width / 2; break;
        default: break;
    }
    // TA_BASELINE likewise covers the bit of TA_BOTTOM. PaintText expects the top edge, so the
    // other two alignments are converted to it.
    switch (Align & TA_BASELINE) {
        case TA_BOTTOM: PenY -= M.height(); break;
        case TA_BASELINE: PenY -= M.ascent(); break;
        default: break;
    }
    // Left-aligned text moves the position right, right-aligned text moves it left, and centred
    // text leaves it. This happens while recording too, although PaintText then draws nothing.
    if (Align & TA_UPDATECP) {
        if ((Align & TA_CENTER) == TA_LEFT)
            D.S.Pos.rx() += Width;
        else if ((Align & TA_CENTER) == TA_RIGHT)
            D.S.Pos.rx() -= Width;
    }
    const QPoint Dev = D.ToDevice(PenX, PenY);
    PaintText(D, Dev.x(), Dev.y(), Wide, D.S.BkMode == OPAQUE);
    return TRUE;
}

// Splits the text into lines, measures them, then either answers the size or draws line by line
// through PaintText. R is changed just for DT_CALCRECT.
int TDeviceContext::DrawText(std::string_view Text, RECT& R, UINT Format) {
    TImpl& D = *Impl_;
    D.Record("DrawText", {R.Left, R.Top, R.Right, R.Bottom, Format}, std::string(Text));
    const QFontMetrics Metrics(FontOf(D));
    const int LineHeight = Metrics.height();

    // Access-key prefixes: "&x" underlines x, "&&" is one "&".
    struct TLine {
        QString Text;
        int Underline = -1;
    };
    // "Sa&ve" gives "Save" with underline 2, the length of Out before the marked character is
    // appended. With several prefixes the last one counts, and a lone "&" at the end is dropped.
    auto StripPrefix = [&](const QString& s, int& underline) {
        if (Format & DT_NOPREFIX) return s;
        QString Out;
        for (qsizetype I = 0; I < s.size(); ++I) {
            if (s[I] == '&' && I + 1 < s.size()) {
                ++I;
                if (s[I] != '&') underline = int(Out.size());
            } else if (s[I] == '&') {
                continue;
            }
            Out.append(s[I]);
        }
        return Out;
    };
    QString All = FromCp1252(Text);
    if (Format & DT_EXPANDTABS) {
        QString Out;
        for (QChar C : All) {
            if (C == '\t') {
                // The loop body runs before the test, so a tab adds at least one space: after 2
                // characters it adds 6, after 8 it adds 8.
                do Out.append(' ');
                while (Out.size() % 8);
            } else {
                Out.append(C);
            }
        }
        All = Out;
    }
    std::vector<TLine> Lines;
    const int MaxWidth = R.Right - R.Left;
    auto PushLine = [&](const QString& raw) {
        int Ul = -1;
        QString S = StripPrefix(raw, Ul);
        if (!(Format & DT_WORDBREAK) || (Format & DT_SINGLELINE) || Metrics.horizontalAdvance(S) <= MaxWidth) {
            Lines.push_back(TLine{S, Ul});
            return;
        }
        // Break between words; a word wider than the rectangle stays whole on its line.
        qsizetype Start = 0;
        while (Start < S.size()) {
            qsizetype End = Start, LastBreak = -1;
            while (End < S.size()) {
                // Noted before the width test, so a space that is itself the first character not
                // to fit still counts as a break and the word before it stays whole.
                if (S[End] == ' ') LastBreak = End;
                // End > Start lets at least one character onto each line; without it a very narrow
                // rectangle would loop forever.
                if (Metrics.horizontalAdvance(S.mid(Start, End - Start + 1)) > MaxWidth && End > Start) break;
                ++End;
            }
            // If 5 characters of "one two" fit, End stops at 5 and LastBreak is 3: the line is
            // "one", and the next starts at 4 once the space is skipped.
            if (End < S.size() && LastBreak > Start) End = LastBreak;
            TLine Line{S.mid(Start, End - Start), -1};
            // The index is made relative to the line that holds it: underline 4 in "one two"
            // becomes 0 on the line "two".
            if (Ul >= Start && Ul < End) Line.Underline = int(Ul - Start);
            Lines.push_back(Line);
            Start = End;
            while (Start < S.size() && S[Start] == ' ') ++Start;
        }
    };
    if (Format & DT_SINGLELINE) {
        QString S = All;
        S.replace('\r', ' ');
        S.replace('\n', ' ');
        PushLine(S);
    } else {
        QString S = All;
        // Pairs are merged first so that "\r\n" yields one break. Empty parts are kept, so blank
        // lines take up height.
        S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString& Part : S.split('\n')) PushLine(Part);
    }
    int TextWidth = 0;
    for (const TLine& L : Lines) TextWidth = std::max(TextWidth, Metrics.horizontalAdvance(L.Text));
    const int TextHeight = LineHeight * int(Lines.size());
    int Top = R.Top;
    // Vertical placement applies to single lines, and DT_BOTTOM wins over DT_VCENTER. In a
    // rectangle 40 high, a line of 16 is centred at offset 12.
    if (Format & DT_SINGLELINE) {
        if (Format & DT_BOTTOM)
            Top = R.Bottom - TextHeight;
        else if (Format & DT_VCENTER)
            Top = R.Top + (R.Bottom - R.Top - TextHeight) / 2;
    }
    // Leaves before the clip is touched or anything drawn. The left and top edges stay; the width
    // is that of the widest line, measured before any ellipsis.
    if (Format & DT_CALCRECT) {
        R.Right = R.Left + TextWidth;
        R.Bottom = R.Top + TextHeight;
        return TextHeight;
    }
    std::optional<QRegion> SavedClip = D.S.Clip;
    if (!(Format & DT_NOCLIP)) IntersectClipRect(R);
    if (D.Recording()) D.Calls.pop_back();  // the clip above is part of this call
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        QString LineText = Lines[I].Text;
        int W = Metrics.horizontalAdvance(LineText);
        // Characters are dropped until text and dots fit together. If the dots alone are too wide,
        // they are drawn anyway. W is measured again because the alignment below depends on it.
        if ((Format & DT_END_ELLIPSIS) && W > MaxWidth) {
            const QString Dots = QStringLiteral("...");
            while (!LineText.isEmpty() && Metrics.horizontalAdvance(LineText + Dots) > MaxWidth) LineText.chop(1);
            LineText += Dots;
            W = Metrics.horizontalAdvance(LineText);
        }
        int X = R.Left;
        if (Format & DT_CENTER)
            X = R.Left + (MaxWidth - W) / 2;
        else if (Format & DT_RIGHT)
            X = R.Right - W;
        const QPoint Dev = D.ToDevice(X, Top + int(I) * LineHeight);
        PaintText(D, Dev.x(), Dev.y(), LineText, D.S.BkMode == OPAQUE, Lines[I].Underline);
    }
    // Undoes the narrowing to R, so later drawing sees the caller's clip, including the case of no
    // clip at all.
    D.S.Clip = SavedClip;
    // Answers the distance from R.Top to the bottom of the text: offset 12 and height 16 give 28.
    if (Format & (DT_VCENTER | DT_BOTTOM)) return Top - R.Top + TextHeight;
    return TextHeight;
}

}  // namespace platform
