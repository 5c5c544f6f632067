/*
 * Supplies the behaviour shared by the objects on a board: copying, selection, membership of
 * owning groups, layers, nearest points, texts and rule values. An object holds links to its
 * owners and, apart from them, ownership bits telling which owners have it registered; the attach,
 * detach and modify methods bring the two together through OwnerServices(). An edit starts with
 * BeginModify, which pushes the state, and ends with EndModify, which compares the pushed fields
 * with the current ones to move the net registration. Work that needs the board, such as
 * selection, hit tests and view notices, is skipped when Board is null.
 */
#include "model/primitives/Primitives.h"

#include "model/base/MessageBoxes.h"
#include "model/base/PrimitivePool.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Selection.h"
#include "model/primitives/Polyobj.h"
#include "model/robots/Events.h"
#include "services/formats/ParameterRecordServices.h"
#include "services/query/QueryServices.h"
#include "services/rules/RuleChoice.h"
#include "services/rules/TouchingPrimitives.h"
#include "services/server/ViewServices.h"
#include "services/setup/PreferenceServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Owner services.

namespace {

// Each default answer below ends here, so using an owner before a group unit has installed its
// services raises an exception instead of returning a made-up value. Being noreturn, it lets the
// defaults with a result type go without a return statement.
[[noreturn]] void NoOwnerServices() {
    throw EOwnerServicesMissing("No group unit is installed to answer for a primitive's owner");
}

}  // namespace

TPrimitive* TOwnerServices::AsPrimitive(TOwnerKind, void*) { NoOwnerServices(); }
void TOwnerServices::AddToOwner(TOwnerKind, void*, TPrimitive*) { NoOwnerServices(); }
void TOwnerServices::RemoveFromOwner(TOwnerKind, void*, TPrimitive*) { NoOwnerServices(); }
void TOwnerServices::InvalidateNetConnectivity(TNet*) { NoOwnerServices(); }
void TOwnerServices::HideNetConnections(TNet*) { NoOwnerServices(); }
void TOwnerServices::ShowNetConnections(TNet*) { NoOwnerServices(); }
Cardinal TOwnerServices::GetNetColor(TNet*) { NoOwnerServices(); }
TNet* TOwnerServices::GetPolygonNet(TPoly*) { NoOwnerServices(); }
Byte TOwnerServices::GetDimensionKind(TDimension*) { NoOwnerServices(); }
bool TOwnerServices::IsComponentText(TComp*, const TPrimitive*) { NoOwnerServices(); }
bool TOwnerServices::GetComponentDesignator(TComp*, std::string&) { NoOwnerServices(); }

namespace {

// The owner as a primitive when the link names an object.
TPrimitive* OwnerObject(TOwnerKind Kind, void* Link) {
    // A link can hold something that is not an object, so it is tested before the services are
    // asked to convert it. Callers then need a single null test.
    return IsObjectReference(Link) ? OwnerServices().AsPrimitive(Kind, Link) : nullptr;
}

// The one answer of GetDimensionKind for which CanEditIndependently lets a part of a dimension be
// edited by itself.
constexpr Integer OriginalDimensionKind = 8;

}  // namespace

// ---------------------------------------------------------------------------------------------

void TCoordinates::Add(Coord AX, Coord AY, TLayer ALayer) {
    if (Count >= Capacity) throw EPointListFull("Point list full");
    X[Count] = AX;
    Y[Count] = AY;
    Layer[Count] = ALayer;
    ++Count;
}

// For these kinds the ownership bits matter: on a board, a net or component link without its bit
// counts as no membership in GetEffectiveNet and GetEffectiveComponent, and
// RestoreOwnerMemberships passes over other kinds.
bool IsMembershipKindId(TObjectId Id) {
    switch (Id) {
        case eArcObject:
        case ePadObject:
        case eViaObject:
        case eTrackObject:
        case eTextObject:
        case eFillObject:
        case eConnectionObject:
        case eRuleObject: return true;
        default: return false;
    }
}

// A range test, so it depends on the numbering of the ids: a new id placed between the arc and the
// connection becomes a spatial kind without any change here.
bool IsSpatialKindId(TObjectId Id) { return Id >= eArcObject && Id <= eConnectionObject; }

// ---------------------------------------------------------------------------------------------
// Life.

TPrimitive::TPrimitive() = default;

// Under the address sanitizer every primitive is its own heap block, so the sanitizer keeps
// its quarantine, its leak report and its check of delete's size for them; the pool itself is
// tested directly.
#ifdef TRAZELLE_POOL_ASAN
void* TPrimitive::operator new(std::size_t Size) { return ::operator new(Size); }
void TPrimitive::operator delete(void* Block, std::size_t Size) noexcept { ::operator delete(Block, Size); }
#else
// The pool is given the size both here and on release, so the two must agree for a block.
void* TPrimitive::operator new(std::size_t Size) { return PrimitivePool().Allocate(Size); }
void TPrimitive::operator delete(void* Block, std::size_t Size) noexcept { PrimitivePool().Free(Block, Size); }
#endif

TPrimitive::~TPrimitive() {
    // A primitive is removed from its board before it is destroyed; a member that the board
    // frees with itself is not deselected through the selection set, which is already empty.
    if (GetSelected()) SetSelectedBit(false);
    // The query cache may still hold an entry for this object, which would outlive it.
    ForgetQueryResults();
}

// An index of -1 means no entry, so a repeated call does nothing. The entry is forgotten while the
// index is still in place, and the index is cleared afterwards.
void TPrimitive::ForgetQueryResults() {
    if (QueryCacheIndex != -1) {
        QueryCacheServices().ForgetEntry(*this);
        QueryCacheIndex = -1;
    }
}

// Writes the base's part first, then all of TPrimitiveFields as one block. ReadState must take
// them back in the same order, and GetSnapshotFields relies on this block standing at the start of
// the image.
void TPrimitive::WriteState(TStateImage& Image) const {
    TContainedObject::WriteState(Image);
    Image.Put(static_cast<const TPrimitiveFields&>(*this));
}

void TPrimitive::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TContainedObject::ReadState(Image, Pos);
    Image.Get(static_cast<TPrimitiveFields&>(*this), Pos);
}

// Looks into the pushed state without putting it back, so old and current fields can be compared
// side by side. With no state pushed it returns false and leaves Fields alone.
bool TPrimitive::GetSnapshotFields(TPrimitiveFields& Fields) const {
    const TStateImage* Image = GetStateImage();
    if (!Image) return false;
    // The primitive's block comes first: TContainedObject writes nothing.
    std::size_t Pos = 0;
    Image->Get(Fields, Pos);
    return true;
}

// Gives a bare object with none of the source's values; Replicate fills it through CopyTo.
std::unique_ptr<TPrimitive> TPrimitive::CreateSameKind() const { return std::make_unique<TPrimitive>(); }

// ---------------------------------------------------------------------------------------------
// Geometry and kind.

void TPrimitive::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    const Coord X = GetX();
    const Coord Y = GetY();
    // With only a location to go by, the box reaches 10000 units to each side: a location of X =
    // 50000 gives 40000 to 60000.
    X1 = X - 10000;
    Y1 = Y - 10000;
    X2 = X + 10000;
    Y2 = Y + 10000;
}

TObjectKind TPrimitive::GetObjectKind() const {
    // Ids from the arc to the polygon double as their own kind value, so the two enumerations must
    // keep the same numbers over that range. Ids outside it are mapped by name, and those not
    // listed have no kind.
    if (ObjectId >= eArcObject && ObjectId <= ePolyObject) return ObjectId;
    switch (ObjectId) {
        case eCoordinateObject: return eCoordinateKind;
        case eClassObject: return eClassKind;
        case eFromToObject: return eFromToKind;
        case eViolationObject: return eViolationKind;
        case eBoardObject: return eBoardKind;
        default: return eNoKind;
    }
}

// The extent, selection and paint rectangles all start out as the bounding box.
void TPrimitive::GetExtentRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    GetBoundingRect(X1, Y1, X2, Y2);
}
void TPrimitive::GetSelectionRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    GetBoundingRect(X1, Y1, X2, Y2);
}
void TPrimitive::GetPaintRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    GetBoundingRect(X1, Y1, X2, Y2);
}

Integer TPrimitive::GetViolationCount() const { return Violations ? Violations->Count() : 0; }

bool TPrimitive::HitTest(Coord X, Coord Y) const {
    if (!Board) return false;
    Coord X1, Y1, X2, Y2;
    GetBoundingRect(X1, Y1, X2, Y2);
    // The test is made in doubles so that widening the box by 100 cannot overflow a Coord near the
    // end of its range. With X1 = 1000, a point at 900 goes on to the shapes and one at 899 is
    // refused.
    const double PX = X, PY = Y;
    if (PX < double(X1) - 100 || PX > double(X2) + 100 || PY < double(Y1) - 100 || PY > double(Y2) + 100) return false;
    // Listing the shapes costs more than the box test, so it is left until the point has passed
    // that. One shape hit is enough.
    const TPrimShapeList Shapes = GetOutlineShapeList();
    for (const TPrimShape& S : Shapes)
        if (ShapeHitsPoint(S, PX, PY)) return true;
    return false;
}

TPrimShapeList TPrimitive::GetOutlineShapeList() const {
    TPrimShapeList Shapes;
    GetOutlineShapes(Shapes);
    return Shapes;
}

// Both coordinates change before the single Validate, so it does not see the object half moved.
void TPrimitive::MoveByXY(Coord DX, Coord DY) {
    SetX(GetX() + DX);
    SetY(GetY() + DY);
    Validate();
}

// ---------------------------------------------------------------------------------------------
// Copying.

std::unique_ptr<TPrimitive> TPrimitive::Replicate(bool Flag) const {
    // The result belongs to the caller and is registered with no owner or list, although it
    // carries the source's owner links.
    std::unique_ptr<TPrimitive> Copy = CreateSameKind();
    CopyTo(*Copy, Flag);
    return Copy;
}

void TPrimitive::CopyTo(TPrimitive& Dest, bool /*Flag*/) const {
    // The copy stands in no list yet, and keeping the source's neighbours would tie it into a list
    // that does not know it.
    Dest.Next = nullptr;
    Dest.Prev = nullptr;
    Dest.Tag = Tag;
    Dest.Board = Board;
    Dest.Component = Component;
    Dest.Polygon = Polygon;
    Dest.Net = Net;
    Dest.Coordinate = Coordinate;
    Dest.Dimension = Dimension;
    // The template and selected bits stay as the destination had them. Selection is also recorded
    // in the board's set, so a copied bit would claim a selection the set does not hold: a
    // selected source copied to an unselected destination leaves it unselected.
    const Word Kept = static_cast<Word>(Dest.Attributes & (atTemplate | atSelected));
    Dest.Attributes = static_cast<Word>((Attributes & ~(atTemplate | atSelected)) | Kept);
    Dest.EnableFlags = EnableFlags;
    // The owner links above are copied but no owner has registered the copy, so its bits start
    // clear. AttachToOwners can later turn the links into registrations.
    Dest.Ownership = 0;
    Dest.SetTentingTop(GetTentingTop());
    Dest.SetTentingBottom(GetTentingBottom());
    Dest.Layer = Layer;
}

void TPrimitive::SetDefaults() {
    Tag = 0;
    Attributes = 0;
    Layer = eTopLayer;
    QueryCacheIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Enabling, selection, membership flags.

bool TPrimitive::GetEnabled() const {
    // The general flag decides first; after that, one owner that has not disabled its members is
    // enough to keep the object enabled. With enDisabled and enDisabledByNet set, an object in a
    // net and a component is still enabled while enDisabledByComponent is clear; a free object is
    // not.
    if (!TestEnableFlags(enDisabled)) return true;
    if (GetInNet() && !TestEnableFlags(enDisabledByNet)) return true;
    if (GetInComponent() && !TestEnableFlags(enDisabledByComponent)) return true;
    if (GetInPolygon() && !TestEnableFlags(enDisabledByPolygon)) return true;
    if (GetInCoordinate() && !TestEnableFlags(enDisabledByCoordinate)) return true;
    if (GetInDimension() && !TestEnableFlags(enDisabledByDimension)) return true;
    return false;
}

// The flag stores the opposite of Value. The flags for the separate owners are untouched, so
// GetEnabled can still answer true after SetEnabled(false) for an object in a group.
void TPrimitive::SetEnabled(bool Value) { PutEnableFlags(enDisabled, !Value); }

void TPrimitive::SetSelected(bool Value) {
    if (GetSelected() == Value) return;
    // The board's selection set keeps the bookkeeping and sends the view notice; without one
    // the bit alone records the selection. Only a member can be selected.
    if (!Board || (Value && !GetInBoard())) return;
    TSelectedObjects* Set = Board->Selection.get();
    if (!Set) {
        SetSelectedBit(Value);
        return;
    }
    // A bit set without the set knowing (undo puts bits back directly) is brought in line.
    if (Set->Contains(this) == Value) {
        SetSelectedBit(Value);
        return;
    }
    if (Value)
        Set->Add(this);
    else
        Set->Remove(this);
}

void TPrimitive::SetInBoard(bool V) {
    if (GetInBoard() == V) return;
    PutOwnership(owInBoard, V);
    // Runs after the bit has changed, in both directions. Deselecting does not require membership,
    // so an object that has just left the board can still be taken out of the selection set,
    // provided Board is still set.
    SetSelected(false);
}

bool TPrimitive::GetDRCError() const {
    if (TestAttributes(atDRCError) || GetViolationCount() > 0) return true;
    // A part also shows its component's error, asked of the component itself so that its own flag
    // and violations count. The bit is tested first because a link alone does not make a
    // membership.
    if (GetInComponent()) {
        if (TPrimitive* C = OwnerObject(TOwnerKind::Component, Component)) return C->GetDRCError();
    }
    return false;
}

// Making the object a test point locks it and the component it belongs to, since moving either
// would move the point. Taking the mark away does not unlock them.
void TPrimitive::SetTestPointTop(bool V) {
    PutAttributes(atTestPointTop, V);
    if (!V) return;
    SetMoveable(false);
    if (GetInComponent())
        if (TPrimitive* C = OwnerObject(TOwnerKind::Component, Component)) C->SetMoveable(false);
}

// Locks in the same way as the top side; the two sides have separate bits and may both be set.
void TPrimitive::SetTestPointBottom(bool V) {
    PutAttributes(atTestPointBottom, V);
    if (!V) return;
    SetMoveable(false);
    if (GetInComponent())
        if (TPrimitive* C = OwnerObject(TOwnerKind::Component, Component)) C->SetMoveable(false);
}

bool TPrimitive::IsMembershipKind() const { return IsMembershipKindId(ObjectId); }

// The ids from the net to the coordinate are top level whatever their membership. Other objects
// are top level when they are in none of the four groups; being in a net does not count against
// them.
bool TPrimitive::IsTopLevelObject() const {
    if (ObjectId >= eNetObject && ObjectId <= eCoordinateObject) return true;
    return !GetInComponent() && !GetInPolygon() && !GetInCoordinate() && !GetInDimension();
}

// The kind is tested before the layer, so a text on a signal layer is not signal copper. The
// multi-layer counts as signal because it takes in the copper layers.
bool TPrimitive::IsSignalCopper() const {
    switch (ObjectId) {
        case eArcObject:
        case ePadObject:
        case eViaObject:
        case eTrackObject:
        case eFillObject:
        case eConnectionObject:
        case ePolyObject: return IsSignalLayer(Layer) || Layer == eMultiLayer;
        default: return false;
    }
}

// Membership restricts editing only when the link names a real dimension; a bit with a link that
// is no object leaves the object free.
bool TPrimitive::CanEditIndependently(Integer /*Operation*/) const {
    if (!GetInDimension()) return true;
    if (!IsObjectReference(Dimension)) return true;
    return OwnerServices().GetDimensionKind(Dimension) == OriginalDimensionKind;
}

// A polygon link outranks the object's own net, because poured copper takes the net of its
// polygon. On a board the matching ownership bit must be set: a track that names a net with InNet
// clear, as EndModify can leave it, has no effective net. Off the board the links are taken as
// they stand.
TNet* TPrimitive::GetEffectiveNet() const {
    if (!IsMembershipKind()) return Net;
    if (!Polygon) {
        if (GetInBoard() && !GetInNet()) return nullptr;
        return Net;
    }
    if (GetInBoard() && !GetInPolygon()) return nullptr;
    if (!IsObjectReference(Polygon)) return nullptr;
    return OwnerServices().GetPolygonNet(Polygon);
}

// For a kind outside the membership list, or an object not on a board, the link is the answer as
// it stands.
TComp* TPrimitive::GetEffectiveComponent() const {
    if (IsMembershipKind() && GetInBoard() && !GetInComponent()) return nullptr;
    return Component;
}

// ---------------------------------------------------------------------------------------------
// Hidden objects.

bool TPrimitive::IsHidden() const {
    TPreferenceServices& P = PreferenceServices();
    auto Hidden = [&P](Integer Id) { return P.GetDisplayMode(Id) == DisplayModeHidden; };
    // Goes by the links, not the ownership bits, and the first link set decides. Parts of a
    // coordinate or dimension follow that group's display mode and ignore their own; a polygon's
    // part is hidden when either its own kind or polygons are hidden.
    if (Coordinate) return Hidden(eCoordinateObject);
    if (Dimension) return Hidden(eDimensionObject);
    if (Polygon) return Hidden(ObjectId) || Hidden(ePolyObject);
    return Hidden(ObjectId);
}

// ---------------------------------------------------------------------------------------------
// Modify bracket.

void TPrimitive::BeginModify() { PushState(); }

// Offers no dialog. The result 0 is not the cancel value, so EditPrimitiveWithDialog finishes the
// edit in the ordinary way.
Integer TPrimitive::EditProperties(IPCBGraphicalViewInterface* /*View*/) { return 0; }

// Moves the net registration from the net in the state pushed by BeginModify to the current one.
// Without a pushed state there is no old net to leave, and the object is just added to its current
// net.
void TPrimitive::EndModify() {
    TPrimitiveFields Old;
    const bool HasSnapshot = GetSnapshotFields(Old);
    TNet* N0 = HasSnapshot ? Old.Net : nullptr;
    // The owner's RemovePrimitive acts only when the primitive is registered with it, and its
    // AddPrimitive only when the primitive is registered nowhere in nets.
    if (N0 && IsObjectReference(N0)) {
        // The object must look as it did when the old net took it in, so its link is turned back
        // for the removal. In a change from net A to net B, Net reads A during RemoveFromOwner and
        // B again before AddToOwner.
        TNet* Current = Net;
        Net = N0;
        OwnerServices().RemoveFromOwner(TOwnerKind::Net, N0, this);
        Net = Current;
    }
    if (Net && IsObjectReference(Net)) {
        OwnerServices().AddToOwner(TOwnerKind::Net, Net, this);
    } else if (HasSnapshot && !Net) {
        // The link keeps naming the old net while InNet stays clear.
        Net = N0;
    }
    Validate();
}

Integer TPrimitive::EditPrimitiveWithDialog(IPCBGraphicalViewInterface* View) {
    BeginModify();
    DispatchPCBEvent(this, nullptr, TPCBEventCode::BeginModify, nullptr);
    const Integer Result = EditProperties(View);
    // A result of 7 means the edit was cancelled: registrations are left alone and listeners get
    // ModifyCancelled. Any other result counts as accepted, so a BeginModify event is answered by
    // one of the two closing events.
    if (Result != 7) EndModify();
    DispatchPCBEvent(this, nullptr, Result == 7 ? TPCBEventCode::ModifyCancelled : TPCBEventCode::EndModify, nullptr);
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Owners.

void TPrimitive::AttachToOwners() {
    struct TLink {
        TOwnerKind Kind;
        void* Owner;
    };
    // The owners are asked in this order, with the component and polygon before the net.
    const TLink Links[] = {{TOwnerKind::Component, Component},
                           {TOwnerKind::Polygon, Polygon},
                           {TOwnerKind::Net, Net},
                           {TOwnerKind::Coordinate, Coordinate},
                           {TOwnerKind::Dimension, Dimension}};
    for (const TLink& L : Links) {
        TPrimitive* Owner = OwnerObject(L.Kind, L.Owner);
        // An owner that is not on the board yet is passed over, so groups have to be put on the
        // board before their parts for the parts to be registered here.
        if (Owner && Owner->GetInBoard()) OwnerServices().AddToOwner(L.Kind, L.Owner, this);
    }
    AttachToLayers();
}

void TPrimitive::AttachToLayers() {
    if (!Board) return;
    // The layer stack takes in a signal or plane layer it lacks, and enables a mechanical layer.
    if (TLayerObject* L = Board->GetLayer(Layer)) {
        if ((IsSignalLayer(Layer) || IsInternalPlane(Layer)) && !L->IsInStack())
            Board->LayerStack->InsertLayer(Layer);
        else if (IsMechanicalLayer(Layer))
            L->MechanicalEnabled = true;
    }
    // Marked even when the board has no layer object for this layer.
    Board->SetLayerUsed(Layer, true);
}

void TPrimitive::DetachFromOwners() {
    struct TLink {
        TOwnerKind Kind;
        void* Owner;
    };
    const TLink Links[] = {{TOwnerKind::Component, Component},
                           {TOwnerKind::Polygon, Polygon},
                           {TOwnerKind::Net, Net},
                           {TOwnerKind::Coordinate, Coordinate},
                           {TOwnerKind::Dimension, Dimension}};
    // Unlike attaching, this does not ask whether the owner is on the board, so an owner that has
    // left it already is still told to let go of the object.
    for (const TLink& L : Links)
        if (IsObjectReference(L.Owner)) OwnerServices().RemoveFromOwner(L.Kind, L.Owner, this);
    // The board's violations that name this object go as well, so that none keeps pointing at an
    // object being removed.
    if (Board) Board->FreeViolationsOf(this);
}

// Brings the lists of net, component and polygon in line with the object's fields after those were
// changed directly. Without a pushed state there is nothing to compare with, and nothing is done.
void TPrimitive::RestoreOwnerMemberships() {
    if (!IsMembershipKind()) return;
    TPrimitiveFields Old;
    if (!GetSnapshotFields(Old)) return;
    // (OldIn, OldLink) from the snapshot, (NewIn, Link) from the object.
    auto Step = [this]<class T>(TOwnerKind Kind, Byte Bit, bool OldIn, T* OldLink, T*& Link) {
        // The new bit and link are read before the step starts changing them, because both are
        // overwritten on the way.
        const bool NewIn = TestOwnership(Bit);
        T* NewLink = Link;
        const bool OldObj = OldLink && IsObjectReference(OldLink);
        const bool NewObj = NewLink && IsObjectReference(NewLink);
        if (OldIn && OldObj) {
            // Removal needs the object to appear registered with the old owner, so the old bit and
            // link are put back for that call. Going from net A to net B: bit set and link A,
            // remove from A; bit cleared and link B, add to B.
            SetOwnership(Bit);
            Link = OldLink;
            OwnerServices().RemoveFromOwner(Kind, OldLink, this);
            ClearOwnership(Bit);
            Link = NewLink;
            if (NewIn && NewObj) OwnerServices().AddToOwner(Kind, NewLink, this);
        } else if (NewIn && NewObj) {
            // The fields already say the object is a member, though no owner has taken it in. With
            // the bit left set, the owner would take it for registered and ignore the add.
            ClearOwnership(Bit);
            Link = NewLink;
            OwnerServices().AddToOwner(Kind, NewLink, this);
        }
    };
    Step(TOwnerKind::Net, owInNet, (Old.Ownership & owInNet) != 0, Old.Net, Net);
    // A text the component counts as its own is left out of the component step, whether the old or
    // the new component says so.
    auto IsTextOf = [this](TComp* C) { return C && IsObjectReference(C) && OwnerServices().IsComponentText(C, this); };
    if (!IsTextOf(Old.Component) && !IsTextOf(Component))
        Step(TOwnerKind::Component, owInComponent, (Old.Ownership & owInComponent) != 0, Old.Component, Component);
    Step(TOwnerKind::Polygon, owInPolygon, (Old.Ownership & owInPolygon) != 0, Old.Polygon, Polygon);
}

// ---------------------------------------------------------------------------------------------
// Layers, nets, views.

void TPrimitive::MarkLayersUsed() {
    if (!Board) return;
    MarkOwnLayersUsed();
    // GetDRCError includes the component's error, so the error layer is marked for a part whose
    // component alone is in error.
    if (GetDRCError()) Board->SetLayerUsed(eDRCErrorLayer, true);
}

void TPrimitive::MarkOwnLayersUsed() {
    if (Board) Board->SetLayerUsed(Layer, true);
}

// This and the two methods below go by the net link alone, so they also reach a net that the
// object names without being registered in it.
void TPrimitive::InvalidateNetConnectivity() {
    if (Net && IsObjectReference(Net)) OwnerServices().InvalidateNetConnectivity(Net);
}
void TPrimitive::HideNetConnections() {
    if (Net && IsObjectReference(Net)) OwnerServices().HideNetConnections(Net);
}
void TPrimitive::ShowNetConnections() {
    if (Net && IsObjectReference(Net)) OwnerServices().ShowNetConnections(Net);
}

void TPrimitive::FlipLayer() {
    // The fixed pairs swap directly and need no board. Nothing but Layer changes for them; the
    // spatial index is brought up to date by ReindexSpatial.
    switch (Layer) {
        case eTopLayer: Layer = eBottomLayer; return;
        case eBottomLayer: Layer = eTopLayer; return;
        case eTopOverlay: Layer = eBottomOverlay; return;
        case eBottomOverlay: Layer = eTopOverlay; return;
        case eTopPaste: Layer = eBottomPaste; return;
        case eBottomPaste: Layer = eTopPaste; return;
        case eTopSolder: Layer = eBottomSolder; return;
        case eBottomSolder: Layer = eTopSolder; return;
        default: break;
    }
    // Other layers flip through the first of the board's mechanical layer pairs that holds the
    // layer; the other member is enabled, shown and announced. A layer without a pair stays.
    if (!Board || !Board->MechanicalPairs) return;
    const TMechanicalLayerPairs& Pairs = *Board->MechanicalPairs;
    for (Integer I = 0; I < Pairs.Count(); ++I) {
        const TMechanicalLayerPair* P = Pairs.GetPair(I);
        if (P->L1 != Layer && P->L2 != Layer) continue;
        // A pair works in both directions: for L1 = A and L2 = B, an object on A goes to B and one
        // on B goes to A. The return below keeps a later pair from moving it again.
        Layer = P->L1 == Layer ? P->L2 : P->L1;
        if (TLayerObject* L = Board->GetLayer(Layer)) L->MechanicalEnabled = true;
        if (IPCBGraphicalViewInterface* View = Board->GetGraphicalView()) ViewServices().ShowLayer(*View, Layer);
        ViewServices().LayersChanged(*Board);
        return;
    }
}

namespace {

bool IsConnectingKind(TObjectId Id, bool WithFills) {
    return Id == eArcObject || Id == ePadObject || Id == eViaObject || Id == eTrackObject ||
           (WithFills && Id == eFillObject);
}

}  // namespace

bool TPrimitive::HasSameNetConnections() const {
    if (!Board || !IsConnectingKind(ObjectId, false)) return false;
    std::vector<TPrimitive*> Touching;
    // AnyNet must be true here: with false the collection leaves out objects of the same effective
    // net, which are the ones looked for.
    CollectTouchingPrimitives(*this, Touching, true);
    return std::any_of(Touching.begin(), Touching.end(), [this](const TPrimitive* N) { return N->Net == Net; });
}

TNet* TPrimitive::FindCommonConnectedNet() const {
    // An object already in a net, or a keepout, gets no net from what it touches. Fills count
    // here, while HasSameNetConnections leaves them out.
    if (GetInNet() || !IsConnectingKind(ObjectId, true) || GetKeepout()) return nullptr;
    std::vector<TPrimitive*> Touching;
    CollectTouchingPrimitives(*this, Touching, true);
    TNet* Found = nullptr;
    // Returns false only for a second, different net. Touching nets A, none and A gives A, while A
    // and then B ends the search without a result.
    auto Take = [&Found](TNet* N) {
        if (!N || N == Found) return true;
        if (Found) return false;  // a second net: no common one
        Found = N;
        return true;
    };
    for (const TPrimitive* N : Touching)
        if (!Take(N->Net) || (N->Polygon && !Take(N->Polygon->Net))) return nullptr;
    return Found;
}

bool TPrimitive::AssignNetFromConnections() {
    TNet* Found = FindCommonConnectedNet();
    if (!Found) return false;
    // EndModify moves the registration from the old net (if any) to the new one.
    BeginModify();
    DispatchPCBEvent(this, nullptr, TPCBEventCode::BeginModify, nullptr);
    // The net changes after the state was pushed, so EndModify can tell the old net from the new
    // one.
    Net = Found;
    EndModify();
    DispatchPCBEvent(this, nullptr, TPCBEventCode::EndModify, nullptr);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parameter records and view notices.

bool TPrimitive::SetStateFromText(std::string& Text) {
    std::string Value;
    // Keepout is handled here and then taken out of the text, together with the description, so
    // the record reader does not meet it again. A value other than the three words leaves the flag
    // as it was, but the key is removed all the same.
    if (FindParameterInList(Text, "Keepout", Value)) {
        const std::string Upper = platform::UpperCase(platform::Trim(Value));
        if (Upper == "TRUE")
            SetKeepout(true);
        else if (Upper == "FALSE")
            SetKeepout(false);
        else if (Upper == "TOGGLE")
            SetKeepout(!GetKeepout());
        RemoveParameter(Text, "Keepout");
        RemoveParameter(Text, "$Description");
    }
    // The result tells whether parameters were left to read, not whether anything changed: a text
    // with nothing but Keepout sets the flag and returns false.
    if (platform::Trim(Text).empty()) return false;
    ReadParametersV5(Text);
    return true;
}

bool TPrimitive::PlaceFromParameters(std::string_view Text, IPCBGraphicalViewInterface* View) {
    std::string V;
    auto Has = [&](std::string_view Key) { return FindParameterInList(Text, Key, V); };
    // A complete location, or both ends of a line-like object, means the text itself gives the
    // place and the user is not asked. One coordinate of a pair is not enough. The values are not
    // applied here.
    if (Has("Location.x") && Has("Location.y")) return true;
    if (Has("Location1.x") && Has("Location1.y") && Has("Location2.x") && Has("Location2.y")) return true;
    if (!View) return false;
    Coord CX, CY;
    // Moves by the difference, so the object's own location lands on the cursor: from (100, 200)
    // to a cursor at (150, 180) is a move by (50, -20). Without a cursor location it starts from
    // where it is.
    if (ViewServices().GetCursorLocation(*View, CX, CY)) MoveByXY(CX - GetX(), CY - GetY());
    return ViewServices().PlaceInteractively(*this, *View) == 2;
}

// The three record versions share one reader and one writer and differ in the number passed.
void TPrimitive::ReadParametersV5(std::string_view Text) { ParameterRecordServices().ReadParameters(*this, Text, 5); }
void TPrimitive::WriteParametersV5(std::string& Text) const {
    ParameterRecordServices().WriteParameters(*this, Text, 5);
}
void TPrimitive::ReadParametersV4(std::string_view Text) { ParameterRecordServices().ReadParameters(*this, Text, 4); }
void TPrimitive::WriteParametersV4(std::string& Text) const {
    ParameterRecordServices().WriteParameters(*this, Text, 4);
}
void TPrimitive::ReadParametersV3(std::string_view Text) { ParameterRecordServices().ReadParameters(*this, Text, 3); }
void TPrimitive::WriteParametersV3(std::string& Text) const {
    ParameterRecordServices().WriteParameters(*this, Text, 3);
}

// The view methods share this pattern: the board passes the notice to its views, so an object
// without a board sends none.
void TPrimitive::HideInViews() {
    if (Board) ViewServices().Notify(*Board, *this, TViewNotice::Hide, 0, 0);
}
void TPrimitive::ShowInViews() {
    if (Board) ViewServices().Notify(*Board, *this, TViewNotice::Show, 0, 0);
}
void TPrimitive::EraseFromViews() {
    if (Board) ViewServices().Notify(*Board, *this, TViewNotice::Invert, 0, 0);
}
void TPrimitive::DisplayInViews(Integer A, Integer B) {
    if (Board) ViewServices().Notify(*Board, *this, TViewNotice::ScreenDisplay, A, B);
}

// Without a board the origin is zero, which leaves coordinates unchanged when it is subtracted.
Coord TPrimitive::GetBoardOriginX() const { return Board ? Board->OriginX : 0; }
Coord TPrimitive::GetBoardOriginY() const { return Board ? Board->OriginY : 0; }

void TPrimitive::ReindexSpatial() {
    if (Board) Board->ReindexAfterLayerChange(this);
}

bool TPrimitive::ConfirmLockedEdit() const {
    if (GetMoveable()) return true;
    // A locked rule or component is refused outright; for other kinds the user decides.
    if (ObjectId == eRuleObject || ObjectId == eComponentObject) return false;
    return ConfirmYesNo("This primitive is locked. Continue?");
}

// ---------------------------------------------------------------------------------------------
// Points.

bool TPrimitive::NearestOf(bool Snap, Coord X, Coord Y, Coord& PX, Coord& PY, Integer& Index) const {
    auto Points = std::make_unique<TCoordinates>();
    // Snap chooses which points compete. With no points the object's own location is returned with
    // Index 0 and false, so PX and PY are set in both cases.
    const bool Any = Snap ? GetSnapPoints(*Points) : GetConnectionPoints(*Points);
    if (!Any || Points->Count == 0) {
        PX = GetX();
        PY = GetY();
        Index = 0;
        return false;
    }
    Integer Best = 0;
    // The coordinates are widened before subtracting, so points far apart do not overflow a Coord.
    double BestD = std::hypot(double(Points->X[0]) - X, double(Points->Y[0]) - Y);
    for (Integer I = 1; I < Points->Count; ++I) {
        const double D = std::hypot(double(Points->X[I]) - X, double(Points->Y[I]) - Y);
        // The strict comparison gives a tie to the earlier point: distances 5, 3 and 3 choose the
        // second, reported as Index 2 because indexes count from 1.
        if (D < BestD) {
            BestD = D;
            Best = I;
        }
    }
    PX = Points->X[Best];
    PY = Points->Y[Best];
    Index = Best + 1;
    return true;
}

bool TPrimitive::GetNearestConnectionPoint(Coord X, Coord Y, Coord& PX, Coord& PY) const {
    Integer Index;
    return NearestOf(false, X, Y, PX, PY, Index);
}

bool TPrimitive::GetNearestSnapPoint(Coord X, Coord Y, Coord& PX, Coord& PY) const {
    Integer Index;
    return NearestOf(true, X, Y, PX, PY, Index);
}

bool TPrimitive::GetNearestSnapPointIndex(Coord X, Coord Y, Integer& Index) const {
    Coord PX, PY;
    return NearestOf(true, X, Y, PX, PY, Index);
}

bool TPrimitive::GetSnapPoint(Integer Index, Coord& X, Coord& Y) const {
    auto Points = std::make_unique<TCoordinates>();
    GetSnapPoints(*Points);
    // Takes the 1-based index that GetNearestSnapPointIndex gives. Its 0 for no point falls
    // outside the range and yields the object's location with false.
    if (Index >= 1 && Index <= Points->Count) {
        X = Points->X[Index - 1];
        Y = Points->Y[Index - 1];
        return true;
    }
    X = GetX();
    Y = GetY();
    return false;
}

// ---------------------------------------------------------------------------------------------
// Texts.

void TPrimitive::GetIdentifier(std::string& Text) const {
    std::string X, Y;
    CoordToMilString(GetX(), X);
    CoordToMilString(GetY(), Y);
    // Replaces what Text held. The result is the kind's name with the location in mils, as
    // Name[X,Y].
    Text.assign(ObjectIdName(ObjectId));
    Text += "[" + X + "," + Y + "]";
}

void TPrimitive::GetDescription(std::string& Text) const {
    Text = "Primitive On Layer : " + GetLayerDisplayName(Layer);
}

void TPrimitive::GetDetailText(std::string& Text) const {
    // Cleared first, so an object without a net object gives an empty text instead of the caller's
    // old one.
    Text.clear();
    if (TPrimitive* N = OwnerObject(TOwnerKind::Net, Net)) N->GetIdentifier(Text);
}

// ---------------------------------------------------------------------------------------------
// Rule values.

TPlaneConnectRuleValues TPrimitive::GetPlaneConnectValues() const {
    // A rule supplies all five values together or none: the fallbacks below are not mixed with a
    // rule's values.
    if (const auto R = RuleChoiceServices().PowerPlaneConnect(*this)) return *R;
    TPlaneConnectRuleValues Defaults;
    Defaults.ConnectStyle = PlaneConnectStyleFallback;
    Defaults.ReliefExpansion = ReliefExpansionFallback;
    Defaults.ReliefConductorWidth = ReliefConductorWidthFallback;
    Defaults.ReliefEntries = ReliefEntriesFallback;
    Defaults.ReliefAirGap = ReliefAirGapFallback;
    return Defaults;
}

// Each of these getters has the rule chosen anew, so code that needs several values does better to
// call GetPlaneConnectValues once.
Coord TPrimitive::GetReliefConductorWidth() const { return GetPlaneConnectValues().ReliefConductorWidth; }
Integer TPrimitive::GetReliefEntries() const { return GetPlaneConnectValues().ReliefEntries; }
Coord TPrimitive::GetReliefAirGap() const { return GetPlaneConnectValues().ReliefAirGap; }
Coord TPrimitive::GetReliefExpansion() const { return GetPlaneConnectValues().ReliefExpansion; }
Byte TPrimitive::GetPlaneConnectStyle() const { return GetPlaneConnectValues().ConnectStyle; }
Coord TPrimitive::GetPasteMaskExpansion() const {
    // The fallback stands in for a missing rule, not for a zero: a rule that sets the expansion to
    // 0 keeps 0. The getters below work alike.
    return RuleChoiceServices().PasteMaskExpansion(*this).value_or(PasteMaskExpansionFallback);
}
Coord TPrimitive::GetSolderMaskExpansion() const {
    return RuleChoiceServices().SolderMaskExpansion(*this).value_or(SolderMaskExpansionFallback);
}
Coord TPrimitive::GetPowerPlaneClearance() const {
    return RuleChoiceServices().PowerPlaneClearance(*this).value_or(PowerPlaneClearanceFallback);
}
Coord TPrimitive::GetMinWidthRuleValue() const { return RuleChoiceServices().MinimumWidth(*this).value_or(100000); }
Integer TPrimitive::GetRoutingTopology() const { return RuleChoiceServices().RoutingTopology(*this).value_or(0); }
Coord TPrimitive::GetViaStyleWidth() const { return RuleChoiceServices().PreferredViaSize(*this).value_or(500000); }

Cardinal TPrimitive::GetHighlightColor() const {
    // The net's own colour needs the preference, the InNet bit and a link to a real net; if one is
    // lacking, the system's highlight colour is used.
    if (PreferenceServices().UseNetColorsForHighlight() && GetInNet() && Net && IsObjectReference(Net))
        return OwnerServices().GetNetColor(Net);
    return PreferenceServices().GetSystemLayerColor(eHighlightLayer);
}

}  // namespace trazelle
