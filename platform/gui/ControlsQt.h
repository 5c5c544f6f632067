// Internal header of the forms layer: the screen widget behind a control and the conversions
// between the system's types and Qt's. Only the .cpp files of platform/gui include it.
#pragma once

#include "platform/core/Text.h"
#include "platform/gui/Controls.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace platform {

struct TWidgetImpl {
    explicit TWidgetImpl(QWidget* AWidget) : W(AWidget) {}
    ~TWidgetImpl();
    TWidgetImpl(const TWidgetImpl&) = delete;
    TWidgetImpl& operator=(const TWidgetImpl&) = delete;

    QPointer<QWidget> W;
    // The widget that holds the child controls' widgets (a group box's or tab sheet's inner
    // area, a scroll box's viewport); the widget itself when null.
    QPointer<QWidget> Client;
    // Set while the control writes its own state into the widget, so that the widget's
    // change signals are not taken for the user's.
    bool Updating = false;

    QWidget* ClientWidget() const { return Client ? Client.data() : W.data(); }
};

// Guard for TWidgetImpl::Updating.
class TWidgetUpdate {
public:
    explicit TWidgetUpdate(TWidgetImpl* Impl) : FImpl(Impl), FOld(Impl ? Impl->Updating : false) {
        if (FImpl) FImpl->Updating = true;
    }
    ~TWidgetUpdate() {
        if (FImpl) FImpl->Updating = FOld;
    }
    TWidgetUpdate(const TWidgetUpdate&) = delete;
    TWidgetUpdate& operator=(const TWidgetUpdate&) = delete;

private:
    TWidgetImpl* FImpl;
    bool FOld;
};

inline QString ToQt(const std::string& Ansi) { return QString::fromStdString(AnsiToUtf8(Ansi)); }
inline std::string FromQt(const QString& S) { return Utf8ToAnsi(S.toStdString()); }
// A caption with "&" access keys as Qt shows them ("&&" is a literal ampersand in both).
inline QString CaptionToQt(const std::string& Ansi) { return ToQt(Ansi); }
inline QColor ToQColor(TColor Color) {
    const COLORREF C = ColorToRGB(Color);
    return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}
QFont ToQFont(const TFont& Font);

// The widget of the control's parent that children go into (null without a parent widget).
QWidget* ParentClientWidget(const TControl& Control);
// Applies the common state (bounds, visibility, enabled, font, colour, hint) to a widget.
void ApplyCommonState(const TControl& Control, QWidget* W);
// Paints through a memory device context of Width x Height pixels whose viewport origin is
// moved by (-OriginX, -OriginY), and answers the pixels.
QImage PaintThroughDc(int Width, int Height, int OriginX, int OriginY, const std::function<void(HDC)>& Paint);
// True while a custom control's widget paints (its paint event runs the control's Paint):
// nothing may then run the toolkit's event loop or paint a widget at once.
bool InWidgetPaint();
// Routes the widget's mouse, wheel, key and focus input to the control and to the message
// queue.
void InstallInputFilter(TControl& Control, QWidget* W);

}  // namespace platform
