// The drawer table: the module's drawers, made once when the module starts, and the painter's
// entries that draw one primitive through the drawer of its kind.
#include "model/primitives/Primitives.h"
#include "render/DrawBoard.h"
#include "render/DrawDimension.h"
#include "render/DrawGroup.h"
#include "render/DrawPad.h"
#include "render/DrawPoly.h"
#include "render/DrawPrimitive.h"
#include "render/DrawText.h"
#include "render/DrawTrack.h"
#include "render/Painter.h"

#include <memory>
#include <vector>

namespace trazelle {

namespace {
// The list owns the drawers, while the drawer table holds plain pointers into it. Being a function
// static, it is built on first use, so FreeDrawerTable may run before any drawer was made.
std::vector<std::unique_ptr<TDrawPrimitive>>& OwnedDrawers() {
    static std::vector<std::unique_ptr<TDrawPrimitive>> Drawers;
    return Drawers;
}

// Takes ownership and gives back the plain pointer for InstallDrawer. That pointer stays valid as
// the list grows, because growth moves the unique_ptr objects and not the drawers they own.
TDrawPrimitive* Keep(std::unique_ptr<TDrawPrimitive> Drawer) {
    OwnedDrawers().push_back(std::move(Drawer));
    return OwnedDrawers().back().get();
}
}  // namespace

// Fills the table in two passes: a shared plain drawer for the whole range first, then the special
// drawers over it. A specific InstallDrawer placed before the loop would be overwritten by the
// plain one.
void CreateDrawerTable() {
    // Starting from an empty table lets this be called again without piling up a second set of
    // drawers.
    FreeDrawerTable();
    // Kinds whose drawer is not listed here draw nothing through the base drawer; the entries
    // of no kind and of split planes stay empty.
    TDrawPrimitive* Plain = Keep(std::make_unique<TDrawPrimitive>());
    for (Integer Kind = 1; Kind < DrawerTableSize; ++Kind) InstallDrawer(TObjectKind(Kind), Plain);
    InstallDrawer(eSplitPlaneKind, nullptr);
    InstallDrawer(TObjectKind(eFirstRuleKind + 22), Keep(std::make_unique<TDrawConfinementConstraint>()));
    InstallDrawer(eBoardKind, Keep(std::make_unique<TDrawBoard>()));
    InstallDrawer(TObjectKind(eArcObject), Keep(std::make_unique<TDrawArc>()));
    InstallDrawer(TObjectKind(eTrackObject), Keep(std::make_unique<TDrawTrack>()));
    InstallDrawer(TObjectKind(eFillObject), Keep(std::make_unique<TDrawFill>()));
    InstallDrawer(TObjectKind(eConnectionObject), Keep(std::make_unique<TDrawConnection>()));
    InstallDrawer(TObjectKind(ePadObject), Keep(std::make_unique<TDrawPad>()));
    InstallDrawer(TObjectKind(eViaObject), Keep(std::make_unique<TDrawVia>()));
    InstallDrawer(TObjectKind(eTextObject), Keep(std::make_unique<TDrawText>()));
    InstallDrawer(TObjectKind(eNetObject), Keep(std::make_unique<TDrawNet>()));
    InstallDrawer(TObjectKind(eComponentObject), Keep(std::make_unique<TDrawComp>()));
    InstallDrawer(TObjectKind(ePolyObject), Keep(std::make_unique<TDrawPoly>()));
    // Both kinds share one drawer, read back from the table, so this line must follow the
    // installation for ePolyObject; before it, the plain drawer would be picked up.
    InstallDrawer(ePolygonKind, DrawerOf(TObjectKind(ePolyObject)));
    // Object kinds 11 to 20, one per dimension kind 1 to 10.
    for (Integer Kind = 0; Kind < 10; ++Kind)
        InstallDrawer(TObjectKind(eFirstDimensionKind + Kind), Keep(std::make_unique<TDrawDimension>()));
    InstallDrawer(eCoordinateKind, Keep(std::make_unique<TDrawCoordinate>()));
    InstallDrawer(eClassKind, Keep(std::make_unique<TDrawObjectClass>()));
    InstallDrawer(eFromToKind, Keep(std::make_unique<TDrawFromTo>()));
    InstallDrawer(eBoardOutlineKind, Keep(std::make_unique<TDrawBoardOutline>()));
    InstallDrawer(eGroupKind, Keep(std::make_unique<TDrawGroup>()));
    InstallDrawer(eClipboardKind, Keep(std::make_unique<TDrawGroup>()));
}

// The table is emptied before the drawers are destroyed, so at no point does an entry refer to a
// deleted drawer.
void FreeDrawerTable() {
    for (Integer Kind = 0; Kind < DrawerTableSize; ++Kind) InstallDrawer(TObjectKind(Kind), nullptr);
    OwnedDrawers().clear();
}

namespace {
TDrawPrimitive* DrawerFor(const TPrimitive& Prim) { return DrawerOf(Prim.GetObjectKind()); }
}  // namespace

// A null primitive and a kind with an empty table entry both end here quietly with nothing drawn;
// the four entries below and DrawPrimitiveParts follow the same pattern.
void TPainter::DrawPrimitive(TPrimitive* Prim) {
    if (TDrawPrimitive* D = Prim ? DrawerFor(*Prim) : nullptr) D->Draw(*Prim, *this);
}

void TPainter::DrawPrimitiveDirect(TPrimitive* Prim) {
    if (TDrawPrimitive* D = Prim ? DrawerFor(*Prim) : nullptr) D->DrawDirect(*Prim, *this);
}

void TPainter::InvertPrimitive(TPrimitive* Prim) {
    if (TDrawPrimitive* D = Prim ? DrawerFor(*Prim) : nullptr) D->DrawInverted(*Prim, *this);
}

void TPainter::HidePrimitive(TPrimitive* Prim) {
    if (TDrawPrimitive* D = Prim ? DrawerFor(*Prim) : nullptr) D->DrawErased(*Prim, *this);
}

void TPainter::ShowPrimitive(TPrimitive* Prim) {
    if (TDrawPrimitive* D = Prim ? DrawerFor(*Prim) : nullptr) D->DrawShown(*Prim, *this);
}

// Mode and Parts go through unchanged. For a pad this reaches TDrawPad::DrawParts, which starts a
// fresh layer list for the call.
void TPainter::DrawPrimitiveParts(TPrimitive* Prim, Byte Mode, Byte Parts) {
    if (TDrawPrimitive* D = Prim ? DrawerFor(*Prim) : nullptr) D->DrawParts(*Prim, *this, Mode, Parts);
}

}  // namespace trazelle
