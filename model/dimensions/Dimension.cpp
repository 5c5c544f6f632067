/*
 * Keeps the drawn children of a dimension in step with what it measures. Validate compares seven
 * current values with the ones remembered from the last layout and, when they differ or the layout
 * was invalidated, lets the positioner compute the children again. Moving, rotating and mirroring
 * shift the existing children at once, take the stored reference points along when every linked
 * primitive is selected, and then invalidate the layout. A change in a referenced primitive
 * arrives through UpdateDimensionsReferencing, which marks the dependent dimensions and refreshes
 * them. InvalidateLayout has to come before Validate wherever the change lies outside those seven
 * values.
 */
#include "model/dimensions/Dimension.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/dimensions/DimAngular.h"
#include "model/dimensions/DimLeader.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimOriginal.h"
#include "model/dimensions/DimRadial.h"
#include "model/dimensions/DimensionLayout.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/server/DimensionDialogServices.h"
#include "services/server/ViewManagerServices.h"

#include <array>
#include <unordered_set>

namespace trazelle {

namespace {

// Layers 1 to 75, built on the first call and shared by the search for a lost reference and the
// scan for dependent dimensions.
const LayerSet& DimensionLayers() {
    static const LayerSet S = LayerSet::Range(1, 75);
    return S;
}

// The kinds whose children CopyTo does not pair off one by one when it copies into an existing
// dimension.
bool IsChainKind(TDimensionKind K) { return K == dkLeader || K == dkDatum || K == dkBaseline; }

// Eleven entries let kinds 1 to 10 index the array directly, with entry 0 staying nil. As a
// function-local static the array is ready at the first registration, even one made while another
// unit's statics are being initialised.
std::array<TDimensionFactory, 11>& Factories() {
    static std::array<TDimensionFactory, 11> F{};
    return F;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life.

TDimension::TDimension() {
    ObjectId = eDimensionObject;
    DimensionKind = dkOriginal;
    // A derived kind runs this constructor first; its BuildKind then replaces this positioner with
    // its own.
    Positioner = std::make_unique<TPositioner>(*this);
    // Called from a constructor, this runs TDimension's version even while a derived kind is being
    // built.
    SetDefaults();
}

TDimension::~TDimension() {
    // The owned children are gathered before any is deleted, so the walk does not run over a list
    // of freed objects. The list is emptied before the deletes, so the base destructor, which runs
    // after this body, finds no dangling pointers in it.
    std::vector<TPrimitive*> Owned;
    ForEachChild([&Owned](TPrimitive* C) {
        if (!C->GetInBoard()) Owned.push_back(C);
    });
    Children->Clear();
    for (TPrimitive* C : Owned) delete C;
}

// Children are created texts first, then arcs, then tracks: with 1 text, 2 arcs and 3 tracks, the
// text comes first and the tracks last. CopyTo matches children by position, so two dimensions of
// one kind depend on the same order.
void TDimension::BuildKind(TDimensionKind Kind, Integer Texts, Integer Arcs, Integer Tracks, Integer Refs,
                           std::unique_ptr<TPositioner> APositioner) {
    DimensionKind = Kind;
    ObjectId = eDimensionObject;
    const auto Add = [this](TPrimitive* Child) { AddPrimitive(Child); };
    for (Integer I = 0; I < Texts; ++I) AddOwned(std::make_unique<TText>(), Add);
    for (Integer I = 0; I < Arcs; ++I) AddOwned(std::make_unique<TArc>(), Add);
    for (Integer I = 0; I < Tracks; ++I) AddOwned(std::make_unique<TTrack>(), Add);
    // Empty records count in References_Count like filled ones, so a kind starts with its slots
    // already present.
    for (Integer I = 0; I < Refs; ++I) AddReference(TDimensionReference{});
    Positioner = std::move(APositioner);
}

// The group's part goes first and the dimension's fields follow as one block; ReadState must take
// them in the same order. Members outside TDimensionFields, such as the positioner, are not part
// of that block.
void TDimension::WriteState(TStateImage& Image) const {
    TGroup::WriteState(Image);
    Image.Put(static_cast<const TDimensionFields&>(*this));
}

void TDimension::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TGroup::ReadState(Image, Pos);
    Image.Get(static_cast<TDimensionFields&>(*this), Pos);
}

void TDimension::SetDefaults() {
    TGroup::SetDefaults();
    X = Y = 0;
    SecondX = SecondY = TextX = TextY = 0;
    // With every remembered value equal to its current one, NeedsLayout answers false after this.
    // A dimension with default values is therefore not laid out until one of them changes or
    // InvalidateLayout is called.
    LastX = LastY = LastSecondX = LastSecondY = LastTextX = LastTextY = 0;
    LastLayer = Layer;
    Height = 100000;
    LineWidth = 100000;
    TextHeight = 600000;
    TextWidth = 60000;
    Font = 1;
    Style = dsNone;
    TextLineWidth = 60000;
    TextPosition = tpAuto;
    TextGap = 100000;
    TextFormat.Set("10");
    TextDimensionUnit = duMils;
    TextPrecision = 2;
    TextPrefix.Set("");
    TextSuffix.Set("");
    MeasuredValue = -1.0;
    ArrowSize = 600000;
    ArrowLineWidth = 100000;
    ArrowLength = 1000000;
    ArrowPosition = apInside;
    ExtensionOffset = 100000;
    ExtensionLineWidth = 100000;
    ExtensionPickGap = 100000;
}

// ---------------------------------------------------------------------------------------------
// Kind and children.

TObjectKind TDimension::GetObjectKind() const {
    // The object kinds of dimensions follow the dimension kinds in the same order, offset by 10:
    // dkLinear (1) gives 11 and dkRadialDiameter (10) gives 20. Reordering either list breaks the
    // mapping.
    if (DimensionKind >= 1 && DimensionKind <= 10) return TObjectKind(10 + DimensionKind);
    return eNoKind;
}

// Operation 7 is the number passed when searching for an object to refer to, and it is allowed for
// every kind. Anything else is allowed for dkOriginal alone.
bool TDimension::CanEditIndependently(Integer Operation) const { return Operation == 7 || DimensionKind == dkOriginal; }

void TDimension::AddPrimitive(TPrimitive* Child) {
    // A child already flagged as belonging to a dimension is refused, so it cannot end up in two
    // of them.
    if (!Child || Child == this || Child->GetInDimension()) return;
    TGroup::AddPrimitive(Child);
    Child->Dimension = this;
    Child->SetInDimension(true);
}

void TDimension::RemovePrimitive(TPrimitive* Child) {
    // A child of another dimension is left alone. Clearing the flag below is what lets the child
    // be added to a dimension again, since AddPrimitive refuses a flagged one.
    if (!Child || !Child->GetInDimension() || Child->Dimension != this) return;
    TGroup::RemovePrimitive(Child);
    Child->SetInDimension(false);
}

void TDimension::FreeAllPrimitives() { RemoveAndFreeChildren(); }

TPrimitive* TDimension::ChildAtOrNil(Integer Index) const {
    return Index >= 0 && Index < Children->Count() ? ChildAt(Index) : nullptr;
}

void TDimension::RemoveChildAt(Integer Index) {
    if (TPrimitive* C = ChildAtOrNil(Index)) RemovePrimitive(C);
}

TText* TDimension::GetText() const { return dynamic_cast<TText*>(GetTextSlot()); }

// Reverses the child list when the text's position holds something other than a text, which is the
// sign of a list that came in backwards: track B, track A, text becomes text, track A, track B.
// The base class names no text slot, so nothing happens there.
void TDimension::RestoreChildOrder() {
    TPrimitive* T = GetTextSlot();
    if (!T || T->ObjectId == eTextObject) return;
    std::vector<TContainedObject*> Kids;
    const Integer N = Children->Count();
    Kids.reserve(static_cast<std::size_t>(N));
    for (Integer I = N - 1; I >= 0; --I) Kids.push_back(Children->GetItem(I));
    // The list is refilled directly, not through RemovePrimitive and AddPrimitive, so the children
    // keep their owner and flags.
    Children->Clear();
    for (TContainedObject* O : Kids) Children->Add(O);
}

// A dimension is hit where one of its children is hit, so one without children is not hit
// anywhere.
bool TDimension::HitTest(Coord AX, Coord AY) const {
    bool Hit = false;
    ForEachChild([&](TPrimitive* C) { Hit = Hit || C->HitTest(AX, AY); });
    return Hit;
}

Integer TDimension::EditProperties(IPCBGraphicalViewInterface* /*View*/) {
    const Integer Result = DimensionDialogServices().RunChangeDimensionDialogOfKind(DimensionKind, Board, this);
    // Sizes, styles and formats are not among the values NeedsLayout compares, so the layout is
    // invalidated whatever the dialog answers.
    InvalidateLayout();
    return Result;
}

void TDimension::GetDescription(std::string& Text) const {
    const char* Prefix = DescriptionPrefix();
    if (!Prefix) {
        TGroup::GetDescription(Text);
        return;
    }
    Text.clear();
    // A kind with its own prefix has an empty description while it is off a board.
    if (!Board) return;
    Text = Prefix + GetLayerDisplayName(Layer);
}

// ---------------------------------------------------------------------------------------------
// Layout.

bool TDimension::NeedsLayout() const {
    // Only the two points, the text location and the layer are compared. Code that changes a
    // reference, a size or a style has to call InvalidateLayout itself.
    return !(X == LastX && Y == LastY && SecondX == LastSecondX && SecondY == LastSecondY && Layer == LastLayer &&
             TextX == LastTextX && TextY == LastTextY);
}

void TDimension::RememberLayout() {
    LastX = X, LastY = Y, LastSecondX = SecondX, LastSecondY = SecondY, LastLayer = Layer;
    LastTextX = TextX, LastTextY = TextY;
}

// One field is enough to force a layout. Dimension layers start at 1, so a remembered layer of 0
// differs from the current one even when no coordinate has changed.
void TDimension::InvalidateLayout() { LastLayer = 0; }

bool TDimension::Validate() {
    // The remembered values are left as they are here, so a layout that is due stays due until
    // validation is allowed again.
    if (ValidationSuspended) return true;
    if (!NeedsLayout()) return true;
    // This comes before the layout because the children are found by their position in the list.
    RestoreChildOrder();
    // The values are remembered before the positioner runs, so a Validate called from within the
    // layout finds nothing to do. If the layout itself changes one of them, the next Validate lays
    // out again.
    RememberLayout();
    if (Positioner) Positioner->Layout();
    TGroup::Validate();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Moving.

void TDimension::MoveTextLocation(Coord DX, Coord DY) {
    TextX += DX;
    TextY += DY;
}

void TDimension::SetTextLocation(Coord AX, Coord AY) {
    TextX = AX;
    TextY = AY;
}

// The stored reference points stay behind; only the text location and the children move.
void TDimension::MoveAlone(Coord DX, Coord DY) {
    MoveTextLocation(DX, DY);
    TGroup::MoveByXY(DX, DY);
}

// Moves the stored points of linked references too, although GetReferenceRecordPoint reads those
// from the primitive. ValidateReferences compares the stored point with the primitive's, so the
// two have to move together.
void TDimension::MoveWithReferences(Coord DX, Coord DY) {
    for (Integer I = 0; I < References_Count; ++I) {
        References[I].PointX += DX;
        References[I].PointY += DY;
    }
    MoveTextLocation(DX, DY);
    TGroup::MoveByXY(DX, DY);
}

void TDimension::RotateAlone(Coord AX, Coord AY, double Angle) {
    if (TextPosition != tpManual) {
        TGroup::RotateAroundXY(AX, AY, Angle);
        return;
    }
    // The texts the user placed stay where they are: they sit out of the group while it turns.
    RestoreChildOrder();
    std::vector<TContainedObject*> Kids;
    const Integer N = Children->Count();
    Kids.reserve(static_cast<std::size_t>(N));
    for (Integer I = 0; I < N; ++I) Kids.push_back(Children->GetItem(I));
    // The texts leave the list only, not the dimension, so their owner and flags stay set during
    // the turn.
    for (TContainedObject* O : Kids)
        if (static_cast<TPrimitive*>(O)->ObjectId == eTextObject) Children->Remove(O);
    TGroup::RotateAroundXY(AX, AY, Angle);
    // The whole list is rebuilt from the saved order. Adding back just the texts would place them
    // after the tracks and arcs and break access by position.
    Children->Clear();
    for (TContainedObject* O : Kids) Children->Add(O);
}

// Here the text location turns with the points, whatever TextPosition says; RotateAlone leaves
// TextX and TextY unchanged.
void TDimension::RotateWithReferences(Coord AX, Coord AY, double Angle) {
    for (Integer I = 0; I < References_Count; ++I)
        RotatePointAbout(References[I].PointX, References[I].PointY, AX, AY, Angle);
    RotatePointAbout(TextX, TextY, AX, AY, Angle);
    TGroup::RotateAroundXY(AX, AY, Angle);
}

void TDimension::MirrorAlone(Coord Axis, Integer Kind) { TGroup::Mirror(Axis, Kind); }

void TDimension::MirrorWithReferences(Coord Axis, Integer Kind) {
    for (Integer I = 0; I < References_Count; ++I)
        MirrorCoordinate(References[I].PointX, References[I].PointY, Axis, Kind);
    MirrorCoordinate(TextX, TextY, Axis, Kind);
    TGroup::Mirror(Axis, Kind);
}

// A dimension without linked primitives counts as having them all selected, so its stored points
// move with it.
void TDimension::MoveByXY(Coord DX, Coord DY) {
    if (AllReferencesSelected())
        MoveWithReferences(DX, DY);
    else
        MoveAlone(DX, DY);
    // Either branch has moved the children only provisionally; the next Validate computes them
    // afresh.
    InvalidateLayout();
}

void TDimension::RotateAroundXY(Coord AX, Coord AY, double Angle) {
    if (AllReferencesSelected())
        RotateWithReferences(AX, AY, Angle);
    else
        RotateAlone(AX, AY, Angle);
    InvalidateLayout();
}

void TDimension::Mirror(Coord Axis, Integer Kind) {
    if (AllReferencesSelected())
        MirrorWithReferences(Axis, Kind);
    else
        MirrorAlone(Axis, Kind);
    InvalidateLayout();
}

// ---------------------------------------------------------------------------------------------
// Copying.

void TDimension::CopyTo(TPrimitive& Dest, bool Flag) const {
    // The group's part without its children: the children are handled below.
    TGroup::CopyTo(Dest, true);
    auto* D = dynamic_cast<TDimension*>(&Dest);
    // A destination that is not a dimension has received the group's part and gets nothing more.
    if (!D) return;
    if (!Flag) {
        // The destination's own children give way to replicas of these; those not on a board
        // have nobody else to free them.
        D->RemoveAndFreeChildren();
        // Each replica passes to the destination through its AddPrimitive, which sets its owner
        // and flag.
        ForEachChild([D](TPrimitive* C) { D->AddPrimitive(C->Replicate(false).release()); });
    }
    D->SecondX = SecondX, D->SecondY = SecondY, D->TextX = TextX, D->TextY = TextY;
    D->Height = Height, D->LineWidth = LineWidth, D->TextHeight = TextHeight, D->TextWidth = TextWidth;
    D->Font = Font, D->Style = Style;
    D->TextLineWidth = TextLineWidth, D->TextPosition = TextPosition, D->TextGap = TextGap;
    D->TextFormat = TextFormat, D->TextDimensionUnit = TextDimensionUnit, D->TextPrecision = TextPrecision;
    D->TextPrefix = TextPrefix, D->TextSuffix = TextSuffix;
    D->ArrowSize = ArrowSize, D->ArrowLineWidth = ArrowLineWidth, D->ArrowLength = ArrowLength;
    D->ArrowPosition = ArrowPosition;
    D->ExtensionOffset = ExtensionOffset, D->ExtensionLineWidth = ExtensionLineWidth;
    D->ExtensionPickGap = ExtensionPickGap;
    D->MeasuredValue = MeasuredValue;
    // The links are copied as they are, so both dimensions refer to the same primitives.
    D->References_Count = References_Count;
    // All 200 slots are written, not just those in use: with 2 references, slots 2 to 199 become
    // empty records and no old link of the destination remains.
    for (Integer I = 0; I < MaxDimensionReferences; ++I)
        D->References[I] = I < References_Count ? References[I] : TDimensionReference{};
    // With Flag set the destination keeps its own child objects and only their contents are
    // copied, pair by pair up to the shorter list: 3 children against 5 copies the first 3.
    if (Flag && !IsChainKind(DimensionKind)) {
        const Integer N = std::min(ChildCount(), D->ChildCount());
        for (Integer J = 0; J < N; ++J) {
            TPrimitive* Target = D->ChildAt(J);
            ChildAt(J)->CopyTo(*Target, false);
            // Owner and flag are set after the child's copy, so they name the destination whatever
            // that copy carried over.
            Target->Dimension = D;
            Target->SetInDimension(true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// References.

bool TDimension::AllReferencesSelected() const {
    for (Integer I = 0; I < References_Count; ++I) {
        const TPrimitive* P = References[I].Prim;
        // A link may still hold a save index instead of an object, so IsObjectReference has to be
        // asked before P is followed. Such links and empty ones do not count against the answer.
        if (P && IsObjectReference(P) && !P->GetSelected()) return false;
    }
    return true;
}

void TDimension::AddReference(const TDimensionReference& Reference) {
    // A reference beyond the 200th is dropped without notice; a caller can tell by the unchanged
    // count.
    if (References_Count >= MaxDimensionReferences) return;
    References[References_Count++] = Reference;
}

void TDimension::FreezeReference(Integer Index) {
    if (Index < 0 || Index >= References_Count) return;
    Coord PX, PY;
    // The point has to be read while the link is still there; once Prim is nil, only the stored
    // point is left to answer with.
    GetReferencePoint(Index, PX, PY);
    References[Index].PointX = PX;
    References[Index].PointY = PY;
    References[Index].Prim = nullptr;
}

void TDimension::RemoveLastReference() {
    if (References_Count <= 0) return;
    // Counting down first makes the count the index of the last record: with 3 references, slot 2
    // is emptied.
    --References_Count;
    References[References_Count] = TDimensionReference{};
}

void TDimension::ClearReferences() {
    for (Integer I = 0; I < References_Count; ++I) References[I] = TDimensionReference{};
    References_Count = 0;
}

// Passing the last result plus 1 as From steps through repeated references to one primitive; a
// negative From starts at 0. With a nil Prim it finds the first record without a link.
Integer TDimension::IndexOfReference(const TPrimitive* Prim, Integer From) const {
    for (Integer I = std::max<Integer>(From, 0); I < References_Count; ++I)
        if (References[I].Prim == Prim) return I;
    return -1;
}

ObjectSet TDimension::GetReferenceObjectSet() const { return DimensionGeneralReferenceSet; }

bool TDimension::CanReference(const TPrimitive* Prim) const {
    // Nil is accepted because a reference may be a free point without a primitive.
    return !Prim || InObjectSet(GetReferenceObjectSet(), Prim->ObjectId);
}

void TDimension::GetReferenceRecordPoint(const TDimensionReference& R, Coord& PX, Coord& PY) const {
    // The stored point is set first, so both outputs have a value even when there is no object to
    // ask.
    PX = R.PointX;
    PY = R.PointY;
    // A link that still holds a save index is no object: the stored point stands.
    if (R.Prim && IsObjectReference(R.Prim)) R.Prim->GetSnapPoint(R.Anchor, PX, PY);
}

void TDimension::GetReferencePoint(Integer Index, Coord& PX, Coord& PY) {
    if (Index < 0 || Index >= References_Count) {
        PX = PY = 0;
        return;
    }
    GetReferenceRecordPoint(References[Index], PX, PY);
}

void TDimension::UpdateReferencePoints() {
    for (Integer I = 0; I < References_Count; ++I) {
        TDimensionReference& R = References[I];
        // A linked record takes over its primitive's current point. One without a primitive gets
        // anchor -1, which makes ValidateReferences pass over it from then on.
        if (R.Prim)
            GetReferencePoint(I, R.PointX, R.PointY);
        else
            R.Anchor = -1;
    }
}

// Checks that each linked primitive still lies at its stored point and otherwise looks for a
// replacement there. The answer is false as soon as one record was out of step, even when a
// replacement was found.
bool TDimension::ValidateReferences() {
    bool Result = true;
    for (Integer I = 0; I < References_Count; ++I) {
        TDimensionReference& R = References[I];
        if (R.Anchor == -1) continue;
        if (R.Prim && IsObjectReference(R.Prim)) {
            Coord PX, PY;
            GetReferencePoint(I, PX, PY);
            if (PX == R.PointX && PY == R.PointY) continue;
        }
        Result = false;
        TPrimitive* Found = nullptr;
        // The search uses the old stored point, not the place the primitive has moved to. Without
        // a board nothing is found and the link is dropped.
        if (Board) Found = Board->FindObjectAt(R.PointX, R.PointY, GetReferenceObjectSet(), DimensionLayers(), 7);
        R.Prim = Found;
        if (Found) {
            Coord PX, PY;
            GetReferencePoint(I, PX, PY);
            // The replacement stays only if the same anchor falls exactly on the stored point. For
            // a stored point of (500, 200), an object whose snap point is (500, 210) is unlinked
            // again and the stored point stands alone.
            if (PX != R.PointX || PY != R.PointY) R.Prim = nullptr;
        }
    }
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Factory.

void RegisterDimensionKind(TDimensionKind Kind, TDimensionFactory Factory) {
    if (Kind >= 1 && Kind <= 10) Factories()[Kind] = Factory;
}

std::unique_ptr<TDimension> CreateDimensionOfKind(Byte Kind) {
    // Bit 7 is masked off before the choice, so 0x83 creates the same kind as 3, a radial
    // dimension.
    const Byte K = static_cast<Byte>(Kind & 0x7F);
    switch (K) {
        case dkLinear: return std::make_unique<TLinearDimension>();
        case dkDatum: return std::make_unique<TDatumDimension>();
        case dkBaseline: return std::make_unique<TBaselineDimension>();
        case dkLinearDiameter: return std::make_unique<TLinearDiameterDimension>();
        case dkAngular: return std::make_unique<TAngularDimension>();
        case dkRadial: return std::make_unique<TRadialDimension>();
        case dkLeader: return std::make_unique<TLeaderDimension>();
        case dkCenter: return std::make_unique<TCenterDimension>();
        case dkRadialDiameter: return std::make_unique<TRadialDiameterDimension>();
        case dkOriginal: return std::make_unique<TOriginalDimension>();
        default: break;
    }
    if (K >= 1 && K <= 10 && Factories()[K]) return Factories()[K]();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Re-layout of dependent dimensions.

void RefreshDimension(TDimension& D) {
    // The dimension is hidden and repainted while its children are still in their old places, so
    // the old drawing is cleared before the layout moves them.
    D.SetVisible(false);
    if (D.Board) ViewManagerServices().RepaintPrimitive(*D.Board, D);
    // A moved primitive changes none of the values Validate compares, so without this call the
    // layout would be skipped.
    D.InvalidateLayout();
    D.Validate();
    D.SetVisible(true);
    if (D.Board) ViewManagerServices().RepaintPrimitive(*D.Board, D);
}

namespace {

// A component stands for its members and is not entered itself, because references name the pads,
// tracks and so on inside it. The recursion handles a component found within the group.
void CollectTested(TPrimitive& P, std::unordered_set<const TPrimitive*>& Tested) {
    const TObjectId Id = P.ObjectId;
    if ((Id >= eArcObject && Id <= eConnectionObject) || Id == eRuleObject) {
        Tested.insert(&P);
    } else if (Id == eComponentObject) {
        if (auto* G = dynamic_cast<TGroup*>(&P)) G->ForEachChild([&](TPrimitive* C) { CollectTested(*C, Tested); });
    }
}

}  // namespace

void UpdateDimensionsReferencing(TPrimitive& Prim) {
    TBoard* B = Prim.Board;
    if (!B) return;
    // The dimensions are listed first and the iterator is gone before any refresh starts, so no
    // layout or repaint happens in the middle of a board walk.
    std::vector<TDimension*> Dims;
    {
        TBoardIterator It(B);
        It.SetLayerFilter(DimensionLayers());
        It.SetObjectFilter(ObjectBit(eDimensionObject));
        for (TPrimitive* P = It.First(); P; P = It.Next())
            if (auto* D = dynamic_cast<TDimension*>(P)) Dims.push_back(D);
    }
    // The flag is scratch space on the primitive; it is cleared before use and again at the end,
    // so no old mark triggers a refresh.
    for (TDimension* D : Dims) D->SetTempFlag4(false);

    // The primitives whose references count, gathered once for all dimensions.
    std::unordered_set<const TPrimitive*> Tested;
    // Only a group without an object id of its own is taken apart into members; anything else is
    // tested as a single primitive.
    auto* Group = Prim.ObjectId == eNoObject ? dynamic_cast<TGroup*>(&Prim) : nullptr;
    if (Group) {
        Group->ForEachChild([&](TPrimitive* C) { CollectTested(*C, Tested); });
    } else {
        const TObjectId Id = Prim.ObjectId;
        if ((Id >= eArcObject && Id <= eConnectionObject) || Id == ePolyObject || Id == eRuleObject)
            Tested.insert(&Prim);
    }
    for (TDimension* D : Dims) {
        // A dimension that belongs to the changed group itself is not refreshed here.
        if (Group && Group->HasChild(D)) continue;
        // Links are compared by address and not followed, so one that still holds a save index
        // does no harm. One match is enough, and the dimension is refreshed once however many of
        // its references match.
        for (Integer I = 0; I < D->References_Count; ++I)
            if (D->References[I].Prim && Tested.count(D->References[I].Prim)) {
                D->SetTempFlag4(true);
                break;
            }
    }
    for (TDimension* D : Dims)
        if (D->GetTempFlag4()) RefreshDimension(*D);
    for (TDimension* D : Dims) D->SetTempFlag4(false);
}

// ---------------------------------------------------------------------------------------------
// Reading references.

void TSaveIndexMap::Add(TObjectId Id, Integer SaveIndex, TPrimitive* Prim) {
    // Nil is not stored, so a nil from Find means the identity is absent. A second primitive with
    // the same identity replaces the first.
    if (Prim) Map[Key(Id, SaveIndex)] = Prim;
}

void TSaveIndexMap::AddBoard(TBoard& Board) {
    TBoardIterator It(&Board);
    It.SetLayerFilter(LayerSet::All());
    It.SetObjectFilter(AllObjects);
    for (TPrimitive* P = It.First(); P; P = It.Next()) Add(P->ObjectId, P->SaveIndex, P);
}

TPrimitive* TSaveIndexMap::Find(Integer ObjectId, Integer SaveIndex) const {
    // The key holds the object id in the upper 32 bits and the save index in the lower: id 4 with
    // index 7 gives 0x0000000400000007, so equal indexes of different object types stay apart.
    const auto It = Map.find(Key(ObjectId, SaveIndex));
    return It == Map.end() ? nullptr : It->second;
}

bool ResolveDimensionReferences(TDimension& D, const std::vector<TSavedReference>& Saved, const TSaveIndexMap& Map) {
    bool AllFound = true;
    // The two lists may differ in length. With 3 references and 2 saved records, the third
    // reference is left without a primitive and does not turn the answer false.
    const Integer N = std::min<Integer>(D.References_Count, static_cast<Integer>(Saved.size()));
    for (Integer I = 0; I < D.References_Count; ++I) {
        TDimensionReference& R = D.References[I];
        // Cleared first, since until now the link may have held a save index that must not be
        // taken for an object.
        R.Prim = nullptr;
        if (I >= N) continue;
        const TSavedReference& S = Saved[static_cast<std::size_t>(I)];
        // A negative number means the reference was saved without a primitive, which is not a
        // failure.
        if (S.ObjectId < 0 || S.SaveIndex < 0) continue;
        TPrimitive* P = Map.Find(S.ObjectId, S.SaveIndex);
        // A primitive of a kind the dimension may not reference counts as not found, so the answer
        // is false in that case too.
        if (P && D.CanReference(P))
            R.Prim = P;
        else
            AllFound = false;
    }
    return AllFound;
}

// ---------------------------------------------------------------------------------------------
// The anchor highlight.

TAnchorHighlighter::TAnchorHighlighter(TDimension& ADimension)
    : Dimension(&ADimension), Board(ADimension.Board), References(ADimension.GetReferenceObjectSet()) {}

void TAnchorHighlighter::UpdateAt(Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    if (!Board) return;
    // It follows the pointer: where several objects qualify it marks the preferred one rather
    // than asking which.
    TPrimitive* Found = ChooseLocationServices().PreferredObjectToPick(
        *Board, View, 7, LayerSet::Range(1, LastObjectLayer), References, X, Y);
    if (!Found) {
        Clear();
        return;
    }
    Integer Anchor = 0;
    // Without a usable snap point the anchor is 0, which stands for the primitive's reference
    // point.
    if (!Found->GetNearestSnapPointIndex(X, Y, Anchor)) Anchor = 0;
    switch (Dimension->DimensionKind) {
        case dkRadial:
        case dkCenter:
        case dkLinearDiameter:
        case dkRadialDiameter: Anchor = -1; break;
        default: break;
    }
    // Repaints happen only when the object or its anchor changes, so moving the pointer near the
    // same snap point paints nothing.
    if (Found != Board->AnchorHighlight) {
        if (Board->AnchorHighlight) ViewManagerServices().RepaintPrimitive(*Board, *Board->AnchorHighlight);
        Board->AnchorHighlight = Found;
        Board->AnchorHighlightIndex = Anchor;
        ViewManagerServices().RepaintPrimitive(*Board, *Found);
    } else if (Anchor != Board->AnchorHighlightIndex) {
        Board->AnchorHighlightIndex = Anchor;
        ViewManagerServices().RepaintPrimitive(*Board, *Found);
    }
}

void TAnchorHighlighter::Clear() {
    // With nothing highlighted there is nothing to repaint, so repeated calls over empty space
    // cost nothing.
    if (!Board || !Board->AnchorHighlight) return;
    ViewManagerServices().RepaintPrimitive(*Board, *Board->AnchorHighlight);
    Board->AnchorHighlight = nullptr;
    Board->AnchorHighlightIndex = 0;
}

}  // namespace trazelle
