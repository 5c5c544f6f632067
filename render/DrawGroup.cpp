/*
 * Draws objects made up of others by handing the children back to the painter in the mode asked
 * for, then letting TDrawPrimitive draw the object itself. Components put their two texts ahead of
 * this and mark a selection with their turned rectangle. The inverted, erased and shown modes hold
 * the device context across the whole sequence. The rest finds its objects in other ways: a net
 * flash through connection ends, an object class through a search of the board, and a from-to
 * through its two pads.
 */
#include "render/DrawGroup.h"

#include "model/board/Iterator.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Clock.h"
#include "render/DrawCommon.h"
#include "render/DrawPad.h"

#include <algorithm>
#include <vector>

namespace trazelle {

namespace {

// The cast is unchecked, so Prim must be a TGroup. Null children are dropped here, which lets the
// callbacks use their pointer without a test.
template <class F>
void EachChild(TPrimitive& Prim, F&& Proc) {
    static_cast<TGroup&>(Prim).ForEachChild([&](TPrimitive* Child) {
        if (Child) Proc(Child);
    });
}

// Calls Entry for the texts of a component that it has, designator first.
template <class F>
void EachText(TPrimitive& Prim, F&& Entry) {
    auto& C = static_cast<TComp&>(Prim);
    if (C.Designator) Entry(C.Designator.get());
    if (C.Comment) Entry(C.Comment.get());
}

// Holds the device context over a group's children.
class TBracket {
public:
    // Remembers whether this BeginDraw succeeded, so that the destructor calls EndDraw only to
    // match it. Brackets nest: a component opens one and the group method it calls opens another
    // inside.
    explicit TBracket(TPainter& P) : Painter(P), Fetched(P.BeginDraw()) {}
    ~TBracket() {
        if (Fetched) Painter.EndDraw();
    }

private:
    TPainter& Painter;
    bool Fetched;
};

// Edges that just touch count as overlap: with a window from 0 to 1000, a rectangle starting at
// 1000 is in and one starting at 1001 is out.
bool OverlapsWindow(const TPrimitive& P, const TPainter& Painter) {
    Coord X1, Y1, X2, Y2;
    P.GetBoundingRect(X1, Y1, X2, Y2);
    const TBoardWindow& W = Painter.BoardWindow;
    return X1 <= W.RightX && X2 >= W.LeftX && Y1 <= W.TopY && Y2 >= W.BottomY;
}

}  // namespace

// ---- Group ----

void TDrawGroup::Draw(TPrimitive& Prim, TPainter& Painter) {
    // Tested once, before the children, so a stopped redraw skips the children and the group's own
    // part together.
    if (RedrawStopped()) return;
    EachChild(Prim, [&](TPrimitive* C) {
        // A child that belongs to no board is passed over.
        if (C->Board) Painter.DrawPrimitive(C);
    });
    TDrawPrimitive::Draw(Prim, Painter);
}

// Works like Draw, but without the test for a stopped redraw.
void TDrawGroup::DrawDirect(TPrimitive& Prim, TPainter& Painter) {
    EachChild(Prim, [&](TPrimitive* C) {
        if (C->Board) Painter.DrawPrimitiveDirect(C);
    });
    TDrawPrimitive::DrawDirect(Prim, Painter);
}

void TDrawGroup::DrawInverted(TPrimitive& Prim, TPainter& Painter) {
    // Lives to the end of the method, so it covers the base class drawing as well as the children.
    TBracket Bracket(Painter);
    EachChild(Prim, [&](TPrimitive* C) { Painter.InvertPrimitive(C); });
    TDrawPrimitive::DrawInverted(Prim, Painter);
}

void TDrawGroup::DrawErased(TPrimitive& Prim, TPainter& Painter) {
    TBracket Bracket(Painter);
    EachChild(Prim, [&](TPrimitive* C) { Painter.HidePrimitive(C); });
    TDrawPrimitive::DrawErased(Prim, Painter);
}

void TDrawGroup::DrawShown(TPrimitive& Prim, TPainter& Painter) {
    TBracket Bracket(Painter);
    EachChild(Prim, [&](TPrimitive* C) { Painter.ShowPrimitive(C); });
    TDrawPrimitive::DrawShown(Prim, Painter);
}

void TDrawGroup::DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) {
    EachChild(Prim, [&](TPrimitive* C) {
        // Children outside the window are skipped before any drawing; the others have just their
        // highlight part drawn, in invert mode.
        if (OverlapsWindow(*C, Painter)) Painter.DrawPrimitiveParts(C, DrawModeInvert, dpHighlight);
    });
}

// ---- Component ----

void TDrawComp::Draw(TPrimitive& Prim, TPainter& Painter) {
    // The texts are reached through the component's own members, ahside from the walk over its
    // children.
    EachText(Prim, [&](TText* T) { Painter.DrawPrimitive(T); });
    TDrawGroup::Draw(Prim, Painter);
}

void TDrawComp::DrawInverted(TPrimitive& Prim, TPainter& Painter) {
    // Opened before the texts, so that they and the children are drawn under one hold of the
    // context.
    TBracket Bracket(Painter);
    EachText(Prim, [&](TText* T) { Painter.InvertPrimitive(T); });
    TDrawGroup::DrawInverted(Prim, Painter);
}

void TDrawComp::DrawErased(TPrimitive& Prim, TPainter& Painter) {
    TBracket Bracket(Painter);
    EachText(Prim, [&](TText* T) { Painter.HidePrimitive(T); });
    TDrawGroup::DrawErased(Prim, Painter);
}

void TDrawComp::DrawShown(TPrimitive& Prim, TPainter& Painter) {
    TBracket Bracket(Painter);
    EachText(Prim, [&](TText* T) { Painter.ShowPrimitive(T); });
    TDrawGroup::DrawShown(Prim, Painter);
}

bool TDrawComp::IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const {
    const auto& C = static_cast<const TComp&>(Prim);
    auto Shown = [&](const TPrimitive* P) {
        const TDrawPrimitive* D = P ? DrawerOf(P->GetObjectKind()) : nullptr;
        return D && D->IsLayerShown(*P, Painter);
    };
    // With both texts present, they alone decide and the children are not asked. If either is
    // missing, one visible child is enough, and a component without children counts as not shown.
    if (C.Designator && C.Comment) return Shown(C.Designator.get()) || Shown(C.Comment.get());
    bool Any = false;
    C.ForEachChild([&](TPrimitive* Child) { Any = Any || Shown(Child); });
    return Any;
}

void TDrawComp::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& C = static_cast<TComp&>(Prim);
    if (!C.Board) return;
    const TCoordRect& R = C.UnrotatedRect;
    const double Cos = CosDeg(C.Rotation), Sin = SinDeg(C.Rotation);
    // The rectangle (grown by Margin) turned by the component's rotation about its reference point.
    auto Corner = [&](double X, double Y) {
        // Turns the offset from the reference point, not the absolute position: at 90 degrees a
        // corner 100 units to the right of that point lands 100 units above it.
        const double DX = X - C.X, DY = Y - C.Y;
        return TPoint{RoundToInt(C.X + DX * Cos - DY * Sin), RoundToInt(C.Y + DX * Sin + DY * Cos)};
    };
    // The margin is added before the turn, so it grows the rectangle along its own sides. The
    // corners follow the outline in order, as drawing a quadrilateral requires; doubles keep the
    // added margin from overflowing.
    auto Quad = [&](Coord M) {
        return std::array<TPoint, 4>{
            Corner(double(R.X1) - M, double(R.Y1) - M), Corner(double(R.X1) - M, double(R.Y2) + M),
            Corner(double(R.X2) + M, double(R.Y2) + M), Corner(double(R.X2) + M, double(R.Y1) - M)};
    };
    // The shorter side decides: 200 by 8 pixels still gets the outline, since a faded fill that
    // thin would be hard to see.
    if (P.BoardToDevice(std::min(std::abs(R.X2 - R.X1), std::abs(R.Y2 - R.Y1))) > 9) {
        P.SetColor(FadedHighlightColor(50));
        // Ends with this block, so the masked state does not reach the texts drawn below.
        TMaskScope Mask(P);
        const auto Q = Quad(0);
        P.FillQuad(Q[0].X, Q[0].Y, Q[1].X, Q[1].Y, Q[2].X, Q[2].Y, Q[3].X, Q[3].Y);
    } else {
        P.SetColor(ColorOf(eHighlightLayer));
        // One pixel converted to board units puts the outline just outside the rectangle at any
        // zoom.
        const auto Q = Quad(P.DeviceToBoard(1));
        P.DrawQuad(Q[0].X, Q[0].Y, Q[1].X, Q[1].Y, Q[2].X, Q[2].Y, Q[3].X, Q[3].Y);
    }
    C.ForEachChild([&](TPrimitive* Child) {
        if (!Child) return;
        // Pad and via texts are drawn after the rectangle so that the fill does not cover them.
        if (Child->ObjectId == ePadObject) TDrawPad::DrawPadTexts(static_cast<TPad&>(*Child), P);
        if (Child->ObjectId == eViaObject) TDrawVia::DrawViaTexts(static_cast<TVia&>(*Child), P);
    });
    // The component's own texts are highlighted only when it is the sole selected object, and then
    // only those switched on.
    if (C.Board->Selection && C.Board->Selection->Count() == 1) {
        if (C.Designator && C.NameOn) P.DrawPrimitiveParts(C.Designator.get(), DrawModeInvert, dpHighlight);
        if (C.Comment && C.CommentOn) P.DrawPrimitiveParts(C.Comment.get(), DrawModeInvert, dpHighlight);
    }
}

// ---- Net ----

void FlashNet(TNet& Net, TPainter& Painter) {
    std::vector<TPrimitive*> Touching;
    if (TBoard* Board = Net.Board) {
        auto Collect = [&](Coord X, Coord Y) {
            // The search rectangle is a single point, the end of a connection, taken over all
            // object layers.
            auto At =
                TSpatialIterator::CreateWithFilter(Board, X, Y, X, Y, LayerSet::Range(1, LastObjectLayer), AllObjects);
            // Keeps objects of this net and enters each one once. A pad shared by two connections
            // is found twice, but is then hidden and shown a single time.
            for (TPrimitive* P = At->First(); P; P = At->Next())
                if (NetOfLink(P->Net) == &Net && std::find(Touching.begin(), Touching.end(), P) == Touching.end())
                    Touching.push_back(P);
        };
        Net.ForEachChild([&](TPrimitive* Child) {
            if (!Child || Child->ObjectId != eConnectionObject) return;
            const auto& C = static_cast<const TConnection&>(*Child);
            Collect(C.X1, C.Y1);
            Collect(C.X2, C.Y2);
        });
    }
    // Everything is hidden before the wait and shown after it, so the net blinks as a whole.
    for (TPrimitive* P : Touching) Painter.HidePrimitive(P);
    // The wait follows the tick counter (and so the fake clock of tests) without spinning.
    const platform::DWORD Start = platform::GetTickCount();
    // Unsigned subtraction stays right when the counter wraps: a start of 0xFFFFFFF0 and a reading
    // of 0x10 give 32 ms elapsed, leaving 268 to sleep. The loop goes round again if Sleep returns
    // early, and its condition keeps the remainder above zero.
    for (platform::DWORD Now = Start; Now - Start < 300; Now = platform::GetTickCount())
        platform::Sleep(300 - (Now - Start));
    for (TPrimitive* P : Touching) Painter.ShowPrimitive(P);
}

void TPainter::FlashNet(TNet* Net) {
    // The qualification is needed because the member of the same name hides the free function.
    if (Net) trazelle::FlashNet(*Net, *this);
}

// ---- Object class ----

void TDrawObjectClass::DrawShown(TPrimitive& Prim, TPainter& Painter) {
    // A class has no shape of its own, so its members are shown instead. Its kind selects one type
    // of object to search for, and other kinds draw nothing.
    auto& Class = static_cast<TObjectClass&>(Prim);
    if (!Class.Board) return;
    TObjectId Id;
    switch (Class.Kind) {
        case ckNetClass: Id = eNetObject; break;
        case ckComponentClass: Id = eComponentObject; break;
        case ckFromToClass: Id = eFromToObject; break;
        case ckPadClass: Id = ePadObject; break;
        default: return;
    }
    TBoardIterator Members(Class.Board);
    Members.SetObjectFilter(ObjectSet(1) << Id);
    Members.SetLayerFilter(LayerSet::Range(1, LastObjectLayer));
    Members.SetMembershipFilter(MembershipFilter::All);
    std::string Name;
    for (TPrimitive* P = Members.First(); P; P = Members.Next()) {
        P->GetIdentifier(Name);
        // Membership goes by identifier text, so each candidate's name has to be fetched before
        // the test.
        if (Class.IsMember(Name)) Painter.ShowPrimitive(P);
    }
}

// ---- From-to ----

bool TDrawFromTo::IsShown(const TFromTo& F) {
    switch (PainterOptions().FromTosDisplayMode) {
        case 1: return false;
        case 2: return true;
        default: return F.Board && F.Board->FromToViewMode && F.GetEnabled();
    }
}

namespace {
void FromToLine(TFromTo& F, TPainter& P, Cardinal Color) {
    const TPad* From = F.GetFromPad();
    const TPad* To = F.GetToPad();
    // Both pads must be found, or no line is drawn. Their positions are read at each drawing, so
    // the line follows pads that have moved.
    if (!From || !To) return;
    P.SetColor(Color);
    P.DrawDottedLine(From->X, From->Y, To->X, To->Y);
}
}  // namespace

void TDrawFromTo::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    FromToLine(static_cast<TFromTo&>(Prim), P, ColorOf(eConnectLayer));
}

// Repeats the line of DrawSolidPart exactly, in the highlight colour.
void TDrawFromTo::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    FromToLine(static_cast<TFromTo&>(Prim), P, ColorOf(eHighlightLayer));
}

}  // namespace trazelle
