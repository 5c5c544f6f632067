// The notification objects that a board's view manager hands to the views of the board's
// document. Each is a counted TViewNotification (code only) with a payload kept in plain
// fields, and answers one interface of its own whose first operation is the code and whose
// next operations answer the payload fields one by one. A view asks for the interfaces it
// understands and acts on the codes it knows; any other notification it ignores.
//
//     ComPtr<IViewNotification_Line> L = Held.As<IViewNotification_Line>();
//     if (L && L->Code() == vnDrawLine) Painter.Line(L->X1(), L->Y1(), L->X2(), L->Y2(), L->Width());
//
// Coordinates are board coordinates; a primitive is named, never owned.
#pragma once

#include "model/base/BaseType.h"
#include "server/HostInterfaces.h"
#include "server/RT_ClientServerInterface.h"

namespace trazelle {

// A forward declaration is enough: the notifications only store and return the pointer, so the
// primitive's definition is not pulled in here.
class TPrimitive;

// The codes the view manager sends (11, 34 and 38 are not used by this module).
enum TViewNotificationCode : Integer {
    // The numbers are written out because the sequence has gaps and no code may shift when an
    // entry is added. The navigator view answers this code, the next two and vnInvertPrimitive
    // with one call, NotifyObjectChanged, and does not look at the primitive.
    vnPrimitiveAdded = 0,
    vnPrimitiveRemoved = 1,
    vnPrimitiveModified = 2,
    // Travels in TViewNotification_SelectionChanged. Sent in a plain TViewNotification_Primitive
    // it would still reach the editor's frame, but the navigator view would drop it, because it
    // needs the Selected flag.
    vnSelectionChanged = 3,
    // The editor view repaints at once and then raises TPCBEventCode::ViewChanged; the navigator
    // view calls NotifyRedrawAll.
    vnRedrawAll = 4,
    vnRefreshLists = 5,
    vnDrawPrimitive = 7,
    // Reaches the editor's frame in two ways: as the code of a primitive notification, or derived
    // from a vnScreenDisplay whose Mode is 3.
    vnInvertPrimitive = 8,
    vnShowPrimitive = 9,
    vnHidePrimitive = 10,
    vnRepaintPrimitive = 12,
    // Shares IViewNotification_Rect with vnDrawRectangle and vnDrawFocusRect, so the code alone
    // decides between zooming and drawing.
    vnZoomToRect = 14,
    vnFocusPrimitive = 15,
    vnShowLibraryWorkspace = 16,
    // Draws nothing itself: it sets the painter's colour, so it has to be sent before the drawing
    // orders that should use it.
    vnSetDrawColor = 17,
    vnScreenDisplay = 21,
    vnUpdateNow = 22,
    vnRefreshSelectionDisplay = 23,
    vnLayersChanged = 24,
    vnSetDisplayMode = 25,
    vnDrawLine = 26,
    vnDrawOctagon = 27,
    vnDrawCircle = 28,
    vnDrawRectangle = 29,
    vnDrawLineOutline = 30,
    vnDrawArc = 31,
    vnDrawRotatedRect = 32,
    vnDrawFocusRect = 33,
    // TPCBGraphicalServerView::FitToDocument hands the frame this same code directly, so both
    // routes end in one frame operation.
    vnZoomToBoard = 35,
    // Pairs with vnModalEditEnd. The begin also locks the host's user-interface manager, so a
    // begin without its end leaves the modal edit open.
    vnModalEditBegin = 39,
    vnModalEditEnd = 40,
    vnUpdateViews = 42,
    vnSetFilterContrast = 44,
};

// ---- Interfaces ------------------------------------------------------------------------------

struct IViewNotification_NoParameter : INotification {
    using Base = INotification;
    // Receivers choose the payload by querying for this identifier, so it must differ from that of
    // the other interfaces; with two alike, a query could answer a pointer to the wrong set of
    // operations.
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D1101}");
    // Each payload interface declares Code anew, in first place, instead of inheriting it from a
    // common payload interface. The order of the operations fixes the layout of the virtual table,
    // so callers and implementers must be built with the same order.
    virtual Integer Code() = 0;
};

// Getting this interface does not prove that the notification is a plain primitive one: the
// screen-display and selection classes extend TViewNotification_Primitive and answer it too. A
// receiver that treats those differently must ask for their interfaces first.
struct IViewNotification_Primitive : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D1102}");
    virtual Integer Code() = 0;
    // A borrowed pointer. Holding a counted reference to the notification does not keep the
    // primitive alive, so it should be used while the notification is being handled and not
    // stored.
    virtual TPrimitive* Primitive() = 0;
};

// Not derived from IViewNotification_Primitive, although it repeats that interface's operations;
// the link between the two exists only in the implementing class.
struct IViewNotification_ScreenDisplay : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D1103}");
    virtual Integer Code() = 0;
    virtual TPrimitive* Primitive() = 0;
    // TPCBGraphicalServerView maps 1, 2 and 3 to hide, show and invert; with another value, such
    // as 0, it does nothing.
    virtual Byte Mode() = 0;
    // The editor view acts on Mode alone and does not read this value.
    virtual Byte Parts() = 0;
};

struct IViewNotification_SelectionChanged : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D1104}");
    virtual Integer Code() = 0;
    virtual TPrimitive* Primitive() = 0;
    // Used by the navigator view, which hands it to SetNodeSelection. The editor view passes only
    // the primitive to its frame.
    virtual Boolean Selected() = 0;
};

// The mode goes straight to the painter's SetDrawMode and nothing is drawn, so like the colour it
// must precede the orders it should affect.
struct IViewNotification_DisplayMode : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D1105}");
    virtual Integer Code() = 0;
    virtual Byte Mode() = 0;
};

struct IViewNotification_Color : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D1106}");
    virtual Integer Code() = 0;
    virtual Cardinal Color() = 0;
};

// Serves two codes: vnDrawLine draws the line itself, vnDrawLineOutline draws a track outline from
// the same five values.
struct IViewNotification_Line : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D1107}");
    virtual Integer Code() = 0;
    virtual Integer X1() = 0;
    virtual Integer Y1() = 0;
    virtual Integer X2() = 0;
    virtual Integer Y2() = 0;
    virtual Integer Width() = 0;
};

struct IViewNotification_Octagon : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D1108}");
    virtual Integer Code() = 0;
    virtual Integer X() = 0;
    virtual Integer Y() = 0;
    virtual Integer XSize() = 0;
    virtual Integer YSize() = 0;
    virtual double Angle() = 0;
};

struct IViewNotification_Circle : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D1109}");
    virtual Integer Code() = 0;
    virtual Integer X() = 0;
    virtual Integer Y() = 0;
    virtual Integer Radius() = 0;
};

// Serves vnZoomToRect, vnDrawRectangle and vnDrawFocusRect. A receiver must test the code before
// using the coordinates, because one of the three changes the view instead of drawing into it.
struct IViewNotification_Rect : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D110A}");
    virtual Integer Code() = 0;
    virtual Integer X1() = 0;
    virtual Integer Y1() = 0;
    virtual Integer X2() = 0;
    virtual Integer Y2() = 0;
};

struct IViewNotification_Arc : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D110B}");
    virtual Integer Code() = 0;
    virtual Integer X() = 0;
    virtual Integer Y() = 0;
    virtual double StartAngle() = 0;  // degrees
    virtual double EndAngle() = 0;
    virtual Integer Radius() = 0;
    virtual Integer Width() = 0;
};

// The corners must follow one another round the shape, because the editor view joins 1 to 2, 2 to
// 3, 3 to 4 and 4 to 1. Corners (0,0), (10,0), (10,5), (0,5) give a rectangle; with the last two
// exchanged, two of the lines cross.
struct IViewNotification_RotatedRect : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D110C}");
    virtual Integer Code() = 0;
    virtual Integer X1() = 0;
    virtual Integer Y1() = 0;
    virtual Integer X2() = 0;
    virtual Integer Y2() = 0;
    virtual Integer X3() = 0;
    virtual Integer Y3() = 0;
    virtual Integer X4() = 0;
    virtual Integer Y4() = 0;
};

struct IViewNotification_FilterContrastAdjustment : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{6F1C2A70-3B5E-4D2A-9C61-0A7E5B3D110D}");
    virtual Integer Code() = 0;
    // Compared with the level the editor view already holds, which starts at 1: a first
    // notification with level 1 therefore repaints nothing, while level 2 is stored and repaints
    // everything.
    virtual Byte Level() = 0;
};

// ---- Classes -----------------------------------------------------------------------------------
// Each constructor takes the code and the payload in the order of the interface.

class TViewNotification_NoParameter : public platform::TImplements<TViewNotification, IViewNotification_NoParameter> {
public:
    // The code is forwarded through TImplements to TViewNotification, which keeps it in FCode.
    // Nothing checks that a code suits the class: vnDrawLine sent in this class would go to the
    // editor's frame with no primitive and never to the painter's line drawing.
    explicit TViewNotification_NoParameter(Integer ACode) : TImplements(ACode) {}
    Integer Code() override { return FCode; }
};

// Both a class in its own right and the base of the two notifications that add values to a
// primitive. Those answer this class's interface as well as their own, which is why receivers
// query in a fixed order.
class TViewNotification_Primitive : public platform::TImplements<TViewNotification, IViewNotification_Primitive> {
public:
    TViewNotification_Primitive(Integer ACode, TPrimitive* APrimitive) : TImplements(ACode), FPrimitive(APrimitive) {}
    Integer Code() override { return FCode; }
    TPrimitive* Primitive() override { return FPrimitive; }

protected:
    // Protected so that the derived notifications can return it from their own overrides.
    TPrimitive* FPrimitive;  // not owned
};

class TViewNotification_ScreenDisplay
    : public platform::TImplements<TViewNotification_Primitive, IViewNotification_ScreenDisplay> {
public:
    TViewNotification_ScreenDisplay(Integer ACode, TPrimitive* APrimitive, Byte AMode, Byte AParts)
        : TImplements(ACode, APrimitive), FMode(AMode), FParts(AParts) {}
    // Code and Primitive are overridden again because IViewNotification_ScreenDisplay declares
    // them as pure operations of its own; the overrides in the base class do not fill those, and
    // without these two the class would stay abstract. One override here serves both interfaces.
    Integer Code() override { return FCode; }
    TPrimitive* Primitive() override { return FPrimitive; }
    Byte Mode() override { return FMode; }
    Byte Parts() override { return FParts; }

private:
    Byte FMode;
    Byte FParts;
};

class TViewNotification_SelectionChanged
    : public platform::TImplements<TViewNotification_Primitive, IViewNotification_SelectionChanged> {
public:
    // The code and the primitive go to the base constructor and only the flag is kept here, so
    // both interfaces answer from the same fields.
    TViewNotification_SelectionChanged(Integer ACode, TPrimitive* APrimitive, Boolean ASelected)
        : TImplements(ACode, APrimitive), FSelected(ASelected) {}
    Integer Code() override { return FCode; }
    TPrimitive* Primitive() override { return FPrimitive; }
    Boolean Selected() override { return FSelected; }

private:
    Boolean FSelected;
};

class TViewNotification_DisplayMode : public platform::TImplements<TViewNotification, IViewNotification_DisplayMode> {
public:
    TViewNotification_DisplayMode(Integer ACode, Byte AMode) : TImplements(ACode), FMode(AMode) {}
    Integer Code() override { return FCode; }
    Byte Mode() override { return FMode; }

private:
    Byte FMode;
};

class TViewNotification_Color : public platform::TImplements<TViewNotification, IViewNotification_Color> {
public:
    TViewNotification_Color(Integer ACode, Cardinal AColor) : TImplements(ACode), FColor(AColor) {}
    Integer Code() override { return FCode; }
    Cardinal Color() override { return FColor; }

private:
    Cardinal FColor;
};

// The values are copied in at construction and no method changes them, so several views can read
// one notification in turn and get the same answers.
class TViewNotification_Line : public platform::TImplements<TViewNotification, IViewNotification_Line> {
public:
    TViewNotification_Line(Integer ACode, Integer AX1, Integer AY1, Integer AX2, Integer AY2, Integer AWidth)
        : TImplements(ACode), FX1(AX1), FY1(AY1), FX2(AX2), FY2(AY2), FWidth(AWidth) {}
    Integer Code() override { return FCode; }
    Integer X1() override { return FX1; }
    Integer Y1() override { return FY1; }
    Integer X2() override { return FX2; }
    Integer Y2() override { return FY2; }
    Integer Width() override { return FWidth; }

private:
    Integer FX1, FY1, FX2, FY2, FWidth;
};

class TViewNotification_Octagon : public platform::TImplements<TViewNotification, IViewNotification_Octagon> {
public:
    // The angle comes last and is the only double. The sizes are plain integers like the position,
    // so exchanging them in a call still compiles.
    TViewNotification_Octagon(Integer ACode, Integer AX, Integer AY, Integer AXSize, Integer AYSize, double AAngle)
        : TImplements(ACode), FX(AX), FY(AY), FXSize(AXSize), FYSize(AYSize), FAngle(AAngle) {}
    Integer Code() override { return FCode; }
    Integer X() override { return FX; }
    Integer Y() override { return FY; }
    Integer XSize() override { return FXSize; }
    Integer YSize() override { return FYSize; }
    double Angle() override { return FAngle; }

private:
    Integer FX, FY, FXSize, FYSize;
    double FAngle;
};

class TViewNotification_Circle : public platform::TImplements<TViewNotification, IViewNotification_Circle> {
public:
    TViewNotification_Circle(Integer ACode, Integer AX, Integer AY, Integer ARadius)
        : TImplements(ACode), FX(AX), FY(AY), FRadius(ARadius) {}
    Integer Code() override { return FCode; }
    Integer X() override { return FX; }
    Integer Y() override { return FY; }
    Integer Radius() override { return FRadius; }

private:
    Integer FX, FY, FRadius;
};

class TViewNotification_Rect : public platform::TImplements<TViewNotification, IViewNotification_Rect> {
public:
    TViewNotification_Rect(Integer ACode, Integer AX1, Integer AY1, Integer AX2, Integer AY2)
        : TImplements(ACode), FX1(AX1), FY1(AY1), FX2(AX2), FY2(AY2) {}
    Integer Code() override { return FCode; }
    Integer X1() override { return FX1; }
    Integer Y1() override { return FY1; }
    Integer X2() override { return FX2; }
    Integer Y2() override { return FY2; }

private:
    Integer FX1, FY1, FX2, FY2;
};

class TViewNotification_Arc : public platform::TImplements<TViewNotification, IViewNotification_Arc> {
public:
    // The angles stand before the radius. Integers and doubles convert into each other implicitly
    // in such a call, so a radius passed in an angle's place would compile and only show up as a
    // wrong arc.
    TViewNotification_Arc(Integer ACode, Integer AX, Integer AY, double AStartAngle, double AEndAngle, Integer ARadius,
                          Integer AWidth)
        : TImplements(ACode),
          FX(AX),
          FY(AY),
          FStartAngle(AStartAngle),
          FEndAngle(AEndAngle),
          FRadius(ARadius),
          FWidth(AWidth) {}
    Integer Code() override { return FCode; }
    Integer X() override { return FX; }
    Integer Y() override { return FY; }
    double StartAngle() override { return FStartAngle; }
    double EndAngle() override { return FEndAngle; }
    Integer Radius() override { return FRadius; }
    Integer Width() override { return FWidth; }

private:
    Integer FX, FY;
    double FStartAngle, FEndAngle;
    Integer FRadius, FWidth;
};

// Holds the corners as eight separate integers, with no check of their order or of the shape they
// form.
class TViewNotification_RotatedRect : public platform::TImplements<TViewNotification, IViewNotification_RotatedRect> {
public:
    TViewNotification_RotatedRect(Integer ACode, Integer AX1, Integer AY1, Integer AX2, Integer AY2, Integer AX3,
                                  Integer AY3, Integer AX4, Integer AY4)
        : TImplements(ACode), FX1(AX1), FY1(AY1), FX2(AX2), FY2(AY2), FX3(AX3), FY3(AY3), FX4(AX4), FY4(AY4) {}
    Integer Code() override { return FCode; }
    Integer X1() override { return FX1; }
    Integer Y1() override { return FY1; }
    Integer X2() override { return FX2; }
    Integer Y2() override { return FY2; }
    Integer X3() override { return FX3; }
    Integer Y3() override { return FY3; }
    Integer X4() override { return FX4; }
    Integer Y4() override { return FY4; }

private:
    Integer FX1, FY1, FX2, FY2, FX3, FY3, FX4, FY4;
};

// Has a class of its own although TViewNotification_DisplayMode also carries one byte: the
// distinct interface keeps a contrast level from being taken for a drawing mode.
class TViewNotification_FilterContrastAdjustment
    : public platform::TImplements<TViewNotification, IViewNotification_FilterContrastAdjustment> {
public:
    TViewNotification_FilterContrastAdjustment(Integer ACode, Byte ALevel) : TImplements(ACode), FLevel(ALevel) {}
    Integer Code() override { return FCode; }
    Byte Level() override { return FLevel; }

private:
    Byte FLevel;
};

// The code of a view notification (any of the classes above), -1 for any other
// notification or none.
Integer ViewNotificationCode(INotification* Notification);

}  // namespace trazelle
