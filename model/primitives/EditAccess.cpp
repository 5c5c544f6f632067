/*
 * Decides whether an action such as picking, copying or moving may be applied to a primitive.
 * CanEditPrimitive is the outer check: it rejects disabled objects, asks the shared table through
 * GetAccess, and adds further tests for moving. GetAccess has GetRow classify the primitive by
 * what it belongs to, reads the entry for action, row and object id, and consults the owner's lock
 * if the entry depends on it. Special cases for texts, rules and split planes are applied after
 * the table and override it.
 */
#include "model/primitives/EditAccess.h"

#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "services/setup/PreferenceServices.h"

#include <initializer_list>

namespace trazelle {

namespace {

constexpr Integer RoomRule = 22;

constexpr std::initializer_list<TObjectId> Six = {eArcObject,   ePadObject,  eViaObject,
                                                  eTrackObject, eTextObject, eFillObject};

// A null link, or one that is not an object reference, gives no owner, and GetAccess then refuses
// entries that depend on a lock.
TPrimitive* OwnerOfLink(TOwnerKind Kind, void* Link) {
    return Link && IsObjectReference(Link) ? OwnerServices().AsPrimitive(Kind, Link) : nullptr;
}

}  // namespace

// A group answers with its own PrimitiveLock. An owner that is not a group counts as locked,
// unless it is a net.
bool TPrimitiveLockServices::GetPrimitiveLock(const TPrimitive& Owner) {
    if (const auto* G = dynamic_cast<const TGroup*>(&Owner)) return G->PrimitiveLock != 0;
    return Owner.ObjectId != eNetObject;
}

TRAZELLE_SERVICE_SLOT_DEFINE(TPrimitiveLockServices, TPrimitiveLockServices, PrimitiveLockServices)

TEditAccessibility::TEditAccessibility() {
    // A later Put overwrites an earlier one, so exceptions must follow the general line: for
    // action 2 a component's pads are first set to eaWhenUnlocked with the other kinds, then to
    // eaAlways. No Put names the row erInCoordinateOrDimension, whose entries keep the table's
    // initial value.
    auto Put = [this](Integer Action, Integer Row, std::initializer_list<TObjectId> Ids, Byte Value) {
        for (TObjectId Id : Ids) Table[Action][Row][Id] = Value;
    };
    const auto Free = [&](Integer Action, std::initializer_list<TObjectId> Extra) {
        Put(Action, erFree, Six, eaAlways);
        Put(Action, erFree, Extra, eaAlways);
    };
    // Action 0.
    Free(0, {eDimensionObject, eCoordinateObject, eRuleObject});
    Put(0, erInComponent, Six, eaWhenUnlocked);
    Put(0, erInNet, Six, eaAlways);
    Put(0, erInPolygon, Six, eaWhenUnlocked);
    // Action 1: picking for the graphical editor.
    Free(1, {eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject, eRuleObject});
    Put(1, erInComponent, Six, eaWhenUnlocked);
    Put(1, erInNet, Six, eaAlways);
    Put(1, erInPolygon, Six, eaWhenUnlocked);
    // Action 2: the context menu.
    Free(2, {eNetObject, eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject, eRuleObject});
    Put(2, erInComponent, Six, eaWhenUnlocked);
    Put(2, erInComponent, {ePadObject}, eaAlways);
    Put(2, erInNet, Six, eaAlways);
    Put(2, erInNet, {eConnectionObject}, eaAlways);
    Put(2, erInPolygon, Six, eaWhenUnlocked);
    // Action 3: copying.
    Free(3, {eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject, eRuleObject});
    Put(3, erInComponent, Six, eaWhenUnlocked);
    Put(3, erInNet, Six, eaAlways);
    Put(3, erInNet, {ePolyObject}, eaAlways);
    Put(3, erInPolygon, Six, eaWhenUnlocked);
    // Action 4: moving.
    Free(4, {eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject, eRuleObject});
    Put(4, erInComponent, Six, eaWhenUnlocked);
    Put(4, erInComponent, {ePadObject}, eaAlways);
    Put(4, erInNet, Six, eaAlways);
    Put(4, erInPolygon, Six, eaWhenUnlocked);
    // Action 5: selecting.
    Free(5, {eNetObject, eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject, eRuleObject});
    // Parts of a component can be selected even while it is locked, unlike parts of a polygon.
    Put(5, erInComponent, Six, eaAlways);
    Put(5, erInNet, Six, eaAlways);
    Put(5, erInPolygon, Six, eaWhenUnlocked);
    // Action 6.
    Free(6, {eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject});
    Put(6, erInComponent, Six, eaAlways);
    Put(6, erInNet, Six, eaAlways);
    Put(6, erInPolygon, Six, eaAlways);
    // Action 7.
    Free(7, {eComponentObject, ePolyObject});
    Put(7, erInComponent, Six, eaAlways);
    Put(7, erInNet, Six, eaAlways);
}

// An index outside the table answers eaNever, so an object id the table has no column for is
// refused instead of read out of bounds.
Byte TEditAccessibility::GetEntry(Integer Action, Integer Row, Integer Id) const {
    if (Action < 0 || Action >= EditActionCount || Row < 0 || Row >= EditRowCount || Id < 0 || Id >= EditObjectIdCount)
        return eaNever;
    return Table[Action][Row][Id];
}

// The first match wins, so the order of the tests sets the priority. A pad that is in a component
// and on a net is judged by the component row, and a track of a polygon by the polygon row even
// when it has a net. The row is returned also when Owner stays null.
Integer TEditAccessibility::GetRow(const TPrimitive& P, TPrimitive*& Owner) {
    Owner = nullptr;
    if (P.GetInCoordinate() && P.Coordinate) {
        Owner = OwnerOfLink(TOwnerKind::Coordinate, P.Coordinate);
        return erInCoordinateOrDimension;
    }
    if (P.GetInDimension() && P.Dimension) {
        Owner = OwnerOfLink(TOwnerKind::Dimension, P.Dimension);
        return erInCoordinateOrDimension;
    }
    if (P.GetInPolygon() && P.Polygon) {
        Owner = OwnerOfLink(TOwnerKind::Polygon, P.Polygon);
        return erInPolygon;
    }
    if (P.GetInComponent() && P.Component) {
        Owner = OwnerOfLink(TOwnerKind::Component, P.Component);
        return erInComponent;
    }
    // The bit alone decides here. A null link still gives erInNet with no owner, and the net
    // entries set in the constructor are eaAlways, which need none.
    if (P.GetInNet()) {
        Owner = OwnerOfLink(TOwnerKind::Net, P.Net);
        return erInNet;
    }
    return erFree;
}

bool TEditAccessibility::GetAccess(const TPrimitive* P, Integer Action) const {
    if (!P || Action < 0 || Action >= EditActionCount) return false;
    TPrimitive* Owner = nullptr;
    const Integer Row = GetRow(*P, Owner);
    bool Answer = false;
    switch (GetEntry(Action, Row, P->ObjectId)) {
        case eaAlways: Answer = true; break;
        // Without an owner there is no lock to ask, and the answer is no.
        case eaWhenUnlocked: Answer = Owner && !GetOwnerPrimitiveLock(*Owner); break;
        default: break;
    }
    if (P->ObjectId == eTextObject) {
        if (const auto* T = dynamic_cast<const TText*>(P)) {
            // Designators and comments are allowed for actions 0, 1, 2 and 4 even in a locked
            // component, and refused for 3. Other actions keep the table's answer.
            if (T->IsDesignator() || T->IsComment()) {
                if (Action <= 2 || Action == 4)
                    Answer = true;
                else if (Action == 3)
                    Answer = false;
            } else if (T->IsDimensionPart()) {
                if (Action <= 1)
                    Answer = true;
                else if (Action <= 3)
                    Answer = false;
            }
        }
    }
    // Rules other than rooms are refused for every action, whatever the table says.
    if (P->ObjectId == eRuleObject && RuleKindOfObject(*P) != RoomRule) Answer = false;
    if (P->ObjectId == ePolyObject) {
        // For a split plane the table's answer is replaced altogether: actions 1, 3 and 4 are
        // refused, the others allowed.
        if (const auto* Poly = dynamic_cast<const TPoly*>(P); Poly && Poly->PolygonType == ptSplitPlane)
            Answer = !(Action == 1 || Action == 3 || Action == 4);
    }
    return Answer;
}

const TEditAccessibility& EditAccessibilityTable() {
    // Built on the first call and shared from then on; it is const, so callers cannot alter the
    // rules for each other.
    static const TEditAccessibility Table;
    return Table;
}

bool CanEditPrimitive(const TPrimitive* P, Integer Action) {
    if (!P) return false;
    // A disabled object is refused for every action unless its board permits editing such objects;
    // without a board it is refused.
    if (!P->GetEnabled() && !(P->Board && P->Board->DisabledObjectEditing)) return false;
    const bool Answer = EditAccessibilityTable().GetAccess(P, Action);
    // The tests below apply only to moving, and can only withdraw a permission the table has
    // given.
    if (Action != 4 || !Answer) return Answer;
    const bool Locked = !P->GetMoveable();
    if (Locked && PreferenceServices().ProtectLockedObjects()) return false;
    // Reached by a locked object when the preference does not protect it: on a mechanical layer
    // linked to the sheet it still stays put. A layer the board does not return is no obstacle.
    if (Locked && P->Board && IsMechanicalLayer(P->Layer)) {
        if (const TLayerObject* L = P->Board->GetLayer(P->Layer); L && L->SheetLinked) return false;
    }
    if (P->IsHidden()) return false;
    return true;
}

}  // namespace trazelle
