// Text output through the device context: fonts, extents, TextOut and DrawText. Glyphs are
// rasterised by Qt without anti-aliasing into a mask, which is then painted in the text
// colour through the context's clip (text ignores the pen's raster operation).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "platform/gui/GdiInternal.h"
#include "platform/gui/QtBridge.h"

namespace platform::gui {

void EnsureQtApplication() {
    if (QCoreApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "trazelle";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives as long as the process
    (void)app;
}

namespace {

// Windows-1252 to Unicode: the bytes 0x80 to 0x9F differ from Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromCp1252(std::string_view s) {
    QString out;
    out.reserve(qsizetype(s.size()));
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        out.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    }
    return out;
}

QString FaceToFamily(const char* Face) {
    QString f = QString::fromLatin1(Face);
    if (f.isEmpty() || f == "System" || f == "MS Sans Serif" || f == "MS Shell Dlg" || f == "MS Shell Dlg 2" ||
        f == "Tahoma" || f == "Arial" || f == "Verdana")
        return QStringLiteral("DejaVu Sans");
    if (f == "Courier New" || f == "Courier" || f == "Fixedsys" || f == "Terminal")
        return QStringLiteral("DejaVu Sans Mono");
    if (f == "Times New Roman") return QStringLiteral("DejaVu Serif");
    return f;
}

const QFont& FontOf(const TDeviceContext::TImpl& d) {
    static TFontObj fallback;
    return d.S.Font ? d.S.Font->Get() : fallback.Get();
}

}  // namespace

const QFont& TFontObj::Get() const {
    if (Font) return *Font;
    EnsureQtApplication();
    QFont f(FaceToFamily(Log.lfFaceName));
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setWeight(QFont::Weight(std::clamp<int>(Log.lfWeight == 0 ? FW_NORMAL : Log.lfWeight, 100, 900)));
    f.setItalic(Log.lfItalic != 0);
    f.setUnderline(Log.lfUnderline != 0);
    f.setStrikeOut(Log.lfStrikeOut != 0);
    const int h = std::clamp(Log.lfHeight, -4096, 4096);
    if (h < 0) {
        f.setPixelSize(-h);
    } else {
        // A cell height: scale the em so that ascent + descent come to h pixels.
        const int cell = h == 0 ? 16 : h;
        f.setPixelSize(cell);
        const int got = QFontMetrics(f).height();
        if (got > 0 && got != cell) f.setPixelSize(std::max(1, cell * cell / got));
    }
    Font = f;
    return *Font;
}

}  // namespace platform::gui

namespace platform {
using namespace platform::gui;

SIZE TDeviceContext::TextExtent(std::string_view Text) const {
    const QFontMetrics m(FontOf(*Impl_));
    return SIZE{m.horizontalAdvance(FromCp1252(Text)), m.height()};
}

TEXTMETRIC TDeviceContext::TextMetrics() const {
    const QFont& f = FontOf(*Impl_);
    const QFontMetrics m(f);
    TEXTMETRIC tm;
    tm.tmHeight = m.height();
    tm.tmAscent = m.ascent();
    tm.tmDescent = m.descent();
    tm.tmInternalLeading = std::max(0, m.height() - f.pixelSize());
    tm.tmExternalLeading = std::max(0, m.leading());
    tm.tmAveCharWidth = m.averageCharWidth();
    tm.tmMaxCharWidth = m.maxWidth();
    tm.tmWeight = f.weight();
    return tm;
}

namespace {

// Draws one run of text with its top-left corner at device (X, Y); optionally underlines the
// character at index Underline.
void PaintText(TDeviceContext::TImpl& d, int X, int Y, const QString& Text, bool Opaque, int Underline = -1) {
    if (d.Recording() || Text.isEmpty()) return;
    const QFont& font = FontOf(d);
    const QFontMetrics m(font);
    const int width = m.horizontalAdvance(Text), height = m.height();
    const QRect bounds = d.PaintBounds();
    if (Opaque) {
        TSpanList box(bounds);
        for (int y = std::max(Y, bounds.top()); y < std::min(Y + height, bounds.bottom() + 1); ++y)
            box.Add(y, X, X + width);
        TPaintSource bk;
        bk.Fg = ColorRefToRgb32(d.S.BkColor);
        d.Paint(box, bk, R2_COPYPEN);
    }
    // Glyphs may overhang their advance (italics): give the mask room on both sides.
    const int pad = height / 2 + 2;
    const QRect maskRect = QRect(X - pad, Y, width + 2 * pad, height) & bounds;
    if (maskRect.isEmpty()) return;
    QImage mask(maskRect.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::white);
        const int ox = X - maskRect.left(), oy = Y - maskRect.top();
        p.drawText(QPoint(ox, oy + m.ascent()), Text);
        if (Underline >= 0 && Underline < Text.size()) {
            const int ux0 = ox + m.horizontalAdvance(Text.left(Underline));
            const int ux1 = ox + m.horizontalAdvance(Text.left(Underline + 1));
            p.fillRect(QRect(ux0, oy + m.ascent() + 1, std::max(1, ux1 - ux0), 1), Qt::white);
        }
    }
    TSpanList spans(bounds);
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const unsigned*>(mask.constScanLine(y));
        int x = 0;
        while (x < mask.width()) {
            while (x < mask.width() && (row[x] >> 24) < 128) ++x;
            const int start = x;
            while (x < mask.width() && (row[x] >> 24) >= 128) ++x;
            if (x > start) spans.Add(maskRect.top() + y, maskRect.left() + start, maskRect.left() + x);
        }
    }
    TPaintSource src;
    src.Fg = ColorRefToRgb32(d.S.TextColor);
    d.Paint(spans, src, R2_COPYPEN);
}

}  // namespace

BOOL TDeviceContext::TextOut(int X, int Y, std::string_view Text) {
    TImpl& d = *Impl_;
    d.Record("TextOut", {X, Y}, std::string(Text));
    const QString text = FromCp1252(Text);
    const QFontMetrics m(FontOf(d));
    const int width = m.horizontalAdvance(text);
    const UINT align = d.S.TextAlign;
    QPoint p = (align & TA_UPDATECP) ? d.S.Pos : QPoint(X, Y);
    int x = p.x(), y = p.y();
    switch (align & TA_CENTER) {
        case TA_RIGHT: x -= width; break;
        case TA_CENTER: x -= width / 2; break;
        default: break;
    }
    switch (align & TA_BASELINE) {
        case TA_BOTTOM: y -= m.height(); break;
        case TA_BASELINE: y -= m.ascent(); break;
        default: break;
    }
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_LEFT)
            d.S.Pos.rx() += width;
        else if ((align & TA_CENTER) == TA_RIGHT)
            d.S.Pos.rx() -= width;
    }
    const QPoint dev = d.ToDevice(x, y);
    PaintText(d, dev.x(), dev.y(), text, d.S.BkMode == OPAQUE);
    return TRUE;
}

int TDeviceContext::DrawText(std::string_view Text, RECT& R, UINT Format) {
    TImpl& d = *Impl_;
    d.Record("DrawText", {R.Left, R.Top, R.Right, R.Bottom, Format}, std::string(Text));
    const QFontMetrics m(FontOf(d));
    const int lineHeight = m.height();

    // Access-key prefixes: "&x" underlines x, "&&" is one "&".
    struct TLine {
        QString Text;
        int Underline = -1;
    };
    auto stripPrefix = [&](const QString& s, int& underline) {
        if (Format & DT_NOPREFIX) return s;
        QString out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == '&' && i + 1 < s.size()) {
                ++i;
                if (s[i] != '&') underline = int(out.size());
            } else if (s[i] == '&') {
                continue;
            }
            out.append(s[i]);
        }
        return out;
    };
    QString all = FromCp1252(Text);
    if (Format & DT_EXPANDTABS) {
        QString out;
        for (QChar c : all) {
            if (c == '\t') {
                do out.append(' ');
                while (out.size() % 8);
            } else {
                out.append(c);
            }
        }
        all = out;
    }
    std::vector<TLine> lines;
    const int maxWidth = R.Right - R.Left;
    auto pushLine = [&](const QString& raw) {
        int ul = -1;
        QString s = stripPrefix(raw, ul);
        if (!(Format & DT_WORDBREAK) || (Format & DT_SINGLELINE) || m.horizontalAdvance(s) <= maxWidth) {
            lines.push_back(TLine{s, ul});
            return;
        }
        // Break between words; a word wider than the rectangle stays whole on its line.
        qsizetype start = 0;
        while (start < s.size()) {
            qsizetype end = start, lastBreak = -1;
            while (end < s.size()) {
                if (s[end] == ' ') lastBreak = end;
                if (m.horizontalAdvance(s.mid(start, end - start + 1)) > maxWidth && end > start) break;
                ++end;
            }
            if (end < s.size() && lastBreak > start) end = lastBreak;
            TLine line{s.mid(start, end - start), -1};
            if (ul >= start && ul < end) line.Underline = int(ul - start);
            lines.push_back(line);
            start = end;
            while (start < s.size() && s[start] == ' ') ++start;
        }
    };
    if (Format & DT_SINGLELINE) {
        QString s = all;
        s.replace('\r', ' ');
        s.replace('\n', ' ');
        pushLine(s);
    } else {
        QString s = all;
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString& part : s.split('\n')) pushLine(part);
    }
    int textWidth = 0;
    for (const TLine& l : lines) textWidth = std::max(textWidth, m.horizontalAdvance(l.Text));
    const int textHeight = lineHeight * int(lines.size());
    int top = R.Top;
    if (Format & DT_SINGLELINE) {
        if (Format & DT_BOTTOM)
            top = R.Bottom - textHeight;
        else if (Format & DT_VCENTER)
            top = R.Top + (R.Bottom - R.Top - textHeight) / 2;
    }
    if (Format & DT_CALCRECT) {
        R.Right = R.Left + textWidth;
        R.Bottom = R.Top + textHeight;
        return textHeight;
    }
    std::optional<QRegion> savedClip = d.S.Clip;
    if (!(Format & DT_NOCLIP)) IntersectClipRect(R);
    if (d.Recording()) d.Calls.pop_back();  // the clip above is part of this call
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QString text = lines[i].Text;
        int w = m.horizontalAdvance(text);
        if ((Format & DT_END_ELLIPSIS) && w > maxWidth) {
            const QString dots = QStringLiteral("...");
            while (!text.isEmpty() && m.horizontalAdvance(text + dots) > maxWidth) text.chop(1);
            text += dots;
            w = m.horizontalAdvance(text);
        }
        int x = R.Left;
        if (Format & DT_CENTER)
            x = R.Left + (maxWidth - w) / 2;
        else if (Format & DT_RIGHT)
            x = R.Right - w;
        const QPoint dev = d.ToDevice(x, top + int(i) * lineHeight);
        PaintText(d, dev.x(), dev.y(), text, d.S.BkMode == OPAQUE, lines[i].Underline);
    }
    d.S.Clip = savedClip;
    if (Format & (DT_VCENTER | DT_BOTTOM)) return top - R.Top + textHeight;
    return textHeight;
}

}  // namespace platform
