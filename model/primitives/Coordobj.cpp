/*
 * Implements coordinate markers, violations and embedded records on top of the group and primitive
 * base classes. A marker is driven by Validate, which derives the children's geometry and text
 * from the marker's fields and stamps the location and layer it worked from; EndModify resets the
 * layer part of that stamp, so that an edit which leaves the location alone is laid out too. A
 * violation starts unlisted and joins the lists of its owners in AttachToOwners; the bits in
 * Hooked record which links Unhook has to undo, or ForgetOwner when an owner goes first. An
 * embedded record keeps its text in a fixed buffer that SetDefaults allocates, so that call must
 * precede access to the text.
 */
#include "model/primitives/Coordobj.h"

#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "services/formats/DefaultPrimitiveServices.h"
#include "services/server/PrimitiveUiServices.h"
#include "services/server/PropertyDialogs.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace trazelle {

namespace {

// Callers do their sums in 64 bits and narrow here, so a marker near the edge of the range stops
// at the limit instead of wrapping: 2147483600 + 100000 becomes 2147483647.
Coord ClampToCoord(std::int64_t V) { return static_cast<Coord>(std::clamp<std::int64_t>(V, INT32_MIN, INT32_MAX)); }

constexpr Integer BrokenNetRuleKind = 16;
constexpr Integer RoomRuleKind22 = 22;

// A replica of the default object of the id, or a fresh object of the class defaults.
template <class T>
std::unique_ptr<T> ReplicaOfDefault(TObjectId Id) {
    // Ownership of the replica passes from R to the typed pointer only when the cast succeeds. A
    // replica of another class is freed with R, and the fallback below then builds a fresh object,
    // so the result is never null.
    if (const TPrimitive* D = DefaultPrimitiveServices().GetDefaultPrimitive(Id)) {
        std::unique_ptr<TPrimitive> R = D->Replicate(false);
        if (auto* Typed = dynamic_cast<T*>(R.get())) {
            R.release();
            return std::unique_ptr<T>(Typed);
        }
    }
    return std::make_unique<T>();
}

// Moves each edge outwards by By, clamped: 0..50 grown by 100 becomes -100..150.
void Grow(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2, Coord By) {
    X1 = ClampToCoord(std::int64_t{X1} - By);
    Y1 = ClampToCoord(std::int64_t{Y1} - By);
    X2 = ClampToCoord(std::int64_t{X2} + By);
    Y2 = ClampToCoord(std::int64_t{Y2} + By);
}

}  // namespace

// =============================================================================================
// Coordinate markers.

TCoordinate::TCoordinate() {
    // The order of the three adds is what GetText, GetTrack1 and GetTrack2 rely on, since they
    // look children up by index. The group takes over the released pointers, and the destructor
    // frees them unless they have become board members.
    ObjectId = eCoordinateObject;
    AddPrimitive(ReplicaOfDefault<TText>(eTextObject).release());
    AddPrimitive(ReplicaOfDefault<TTrack>(eTrackObject).release());
    AddPrimitive(ReplicaOfDefault<TTrack>(eTrackObject).release());
    SetDefaults();
}

TCoordinate::~TCoordinate() {
    // The children to free are gathered first and the list is emptied before the first delete, so
    // that neither the walk nor the list meets a freed child.
    std::vector<TPrimitive*> Owned;
    ForEachChild([&Owned](TPrimitive* C) {
        if (!C->GetInBoard()) Owned.push_back(C);
    });
    Children->Clear();
    for (TPrimitive* C : Owned) delete C;
}

// ReadState must take the blocks in the same order, base class first. The block includes
// LastBuiltX, LastBuiltY and LastBuiltLayer, so the layout stamp travels with the snapshot.
void TCoordinate::WriteState(TStateImage& Image) const {
    TGroup::WriteState(Image);
    Image.Put(static_cast<const TCoordinateFields&>(*this));
}

void TCoordinate::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TGroup::ReadState(Image, Pos);
    Image.Get(static_cast<TCoordinateFields&>(*this), Pos);
}

void TCoordinate::SetDefaults() {
    TGroup::SetDefaults();
    static_cast<TCoordinateFields&>(*this) = TCoordinateFields{};
}

TText* TCoordinate::GetText() const { return ChildCount() > 0 ? dynamic_cast<TText*>(ChildAt(0)) : nullptr; }
TTrack* TCoordinate::GetTrack1() const { return ChildCount() > 1 ? dynamic_cast<TTrack*>(ChildAt(1)) : nullptr; }
TTrack* TCoordinate::GetTrack2() const { return ChildCount() > 2 ? dynamic_cast<TTrack*>(ChildAt(2)) : nullptr; }

void TCoordinate::CopyTo(TPrimitive& Dest, bool Flag) const {
    TGroup::CopyTo(Dest, true);
    auto* D = dynamic_cast<TCoordinate*>(&Dest);
    if (!D) return;
    // The layout stamp is copied along with the other fields, so the children have to receive the
    // source's geometry below; Validate would otherwise take the old layout for a current one.
    static_cast<TCoordinateFields&>(*D) = static_cast<const TCoordinateFields&>(*this);
    // Children are paired by index, which relies on both markers keeping the text first. The
    // smaller count limits the loop: 3 children against 2 copies 2.
    const Integer N = std::min({ChildCount(), D->ChildCount(), Integer{3}});
    for (Integer I = 0; I < N; ++I) {
        TPrimitive* Target = D->ChildAt(I);
        // The target child may be a board member: its list links, board and board bit stay.
        TPrimitive* const Next = Target->Next;
        TPrimitive* const Prev = Target->Prev;
        TBoard* const B = Target->Board;
        const bool InBoard = Target->GetInBoard();
        ChildAt(I)->CopyTo(*Target, Flag);
        Target->Next = Next;
        Target->Prev = Prev;
        Target->Board = B;
        Target->PutOwnership(owInBoard, InBoard);
        // The child must name its new marker, whatever link the copy brought over from the
        // source's child.
        Target->Coordinate = D;
        Target->SetInCoordinate(true);
    }
}

bool TCoordinate::HitTest(Coord AX, Coord AY) const {
    if (TText* T = GetText(); T && T->HitTest(AX, AY)) return true;
    if (TTrack* T = GetTrack1(); T && T->HitTest(AX, AY)) return true;
    if (TTrack* T = GetTrack2(); T && T->HitTest(AX, AY)) return true;
    return false;
}

Integer TCoordinate::EditProperties(IPCBGraphicalViewInterface* /*View*/) {
    return DORVATZ_RunChangeCoordinateDialog(Board, this);
}

// A change of size, font, style or line width leaves X, Y and Layer alone, and Validate would
// return early on it. With LastBuiltLayer at 0, a marker on a nonzero layer no longer matches its
// stamp. The reset comes before the base call, so that a validation started from there already
// sees it.
void TCoordinate::EndModify() {
    LastBuiltLayer = 0;
    TGroup::EndModify();
}

void TCoordinate::MoveByXY(Coord DX, Coord DY) {
    TGroup::MoveByXY(DX, DY);
    // Follows the base move because the text shows the location and has to be rewritten when that
    // changes.
    Validate();
}

void TCoordinate::AddPrimitive(TPrimitive* Child) {
    // A child that already belongs to a marker is ignored, so adding it twice does no harm and it
    // cannot be taken from another marker without being removed there first.
    if (!Child || Child->GetInCoordinate()) return;
    TGroup::AddPrimitive(Child);
    Child->Coordinate = this;
    Child->SetInCoordinate(true);
}

void TCoordinate::RemovePrimitive(TPrimitive* Child) {
    if (!Child || !Child->GetInCoordinate() || Child->Coordinate != this) return;
    TGroup::RemovePrimitive(Child);
    // AddPrimitive refuses a child whose bit is set; clearing it lets the child be added again.
    Child->SetInCoordinate(false);
}

void TCoordinate::FreeAllPrimitives() { RemoveAndFreeChildren(); }

void TCoordinate::UpdateTextsAndLines() {
    // Both vectors are filled before the group is emptied, as they are then the only record of the
    // children. Order within each vector is kept, so track A, text, track B becomes text, track A,
    // track B and the horizontal track stays the first one.
    std::vector<TPrimitive*> Texts, Others;
    ForEachChild([&](TPrimitive* C) { (C->ObjectId == eTextObject ? Texts : Others).push_back(C); });
    RemoveAllPrimitives();
    Children->Clear();
    for (TPrimitive* C : Texts) AddPrimitive(C);
    for (TPrimitive* C : Others) AddPrimitive(C);
}

// Lays out the children from the marker's fields and answers true on every path. While validation
// is suspended the stamp is left alone, so a pending change is still noticed by a later call.
bool TCoordinate::Validate() {
    if (ValidationSuspended) return true;
    if (X == LastBuiltX && Y == LastBuiltY && Layer == LastBuiltLayer) return true;
    if (ChildCount() == 0 || ChildAt(0)->ObjectId != eTextObject) UpdateTextsAndLines();
    // A Size of 9 or less gives arms of 10000, so the cross keeps a visible extent. With X =
    // 500000 and Size = 100000 the horizontal track runs from 400000 to 600000 and the text starts
    // at 600000.
    const Coord A = Size > 9 ? Size : 10000;
    if (TTrack* T = GetTrack1()) {
        T->X1 = ClampToCoord(std::int64_t{X} - A);
        T->Y1 = Y;
        T->X2 = ClampToCoord(std::int64_t{X} + A);
        T->Y2 = Y;
        T->Width = LineWidth;
        T->Layer = Layer;
    }
    if (TTrack* T = GetTrack2()) {
        T->X1 = X;
        T->Y1 = ClampToCoord(std::int64_t{Y} - A);
        T->X2 = X;
        T->Y2 = ClampToCoord(std::int64_t{Y} + A);
        T->Width = LineWidth;
        T->Layer = Layer;
    }
    if (TText* T = GetText()) {
        T->X = ClampToCoord(std::int64_t{X} + Size);
        T->Y = Y;
        T->Height = TextHeight;
        T->Width = TextWidth;
        T->Font = Font;
        T->Layer = Layer;
        T->Rotation = Rotation;
        std::string S;
        // A marker without a board has neither unit nor origin to measure from, and gets an empty
        // text, as does one with a Style above csUnitInBrackets.
        if (Board && Style <= csUnitInBrackets) {
            const bool Imperial = Board->IsImperialUnits();
            // The text shows the location relative to the board's origin: X = 1500000 with OriginX
            // = 500000 is shown as the distance 1000000.
            const Coord RX = ClampToCoord(std::int64_t{X} - Board->OriginX);
            const Coord RY = ClampToCoord(std::int64_t{Y} - Board->OriginY);
            std::string SX, SY;
            // Only csNumbersWithUnits puts the unit into each number. The other two styles format
            // bare numbers, and csUnitInBrackets then adds the unit once, after the pair.
            if (Style == csNumbersWithUnits) {
                UnitCoordToString(Imperial, RX, SX);
                UnitCoordToString(Imperial, RY, SY);
            } else {
                CoordToUnitNumber(Imperial, RX, SX);
                CoordToUnitNumber(Imperial, RY, SY);
            }
            S = SX + "," + SY;
            if (Style == csUnitInBrackets) S += Imperial ? " (mil)" : " (mm)";
        }
        T->SetText(S);
    }
    ForEachChild([](TPrimitive* C) { C->ClearAttributes(atTempFlag2 | atTempFlag4 | atTempFlag32); });
    // Stamped once the children match these values; the early return at the top compares against
    // them.
    LastBuiltX = X;
    LastBuiltY = Y;
    LastBuiltLayer = Layer;
    TGroup::Validate();
    return true;
}

// =============================================================================================
// Violations.

std::int64_t ViolationCounter = 0;

TViolationList::TViolationList(TPrimitive* AOwner) : TContainer(skArray), Owner(AOwner) {}

// The list is emptied first and the violations told afterwards. ForgetOwner does not touch the
// list, so the links can be cleared while the owner is being destroyed.
TViolationList::~TViolationList() {
    // The owner is going: every violation still listed forgets it.
    std::vector<TViolation*> Listed;
    const Integer N = Count();
    Listed.reserve(static_cast<std::size_t>(N));
    for (Integer I = 0; I < N; ++I)
        if (auto* V = dynamic_cast<TViolation*>(static_cast<TPrimitive*>(GetItem(I)))) Listed.push_back(V);
    Clear();
    for (TViolation* V : Listed) V->ForgetOwner(Owner);
}

TViolation::TViolation(TPrimitive* ARule, TPrimitive* APrimitive1, TPrimitive* APrimitive2) {
    // SetDefaults clears the links, so it runs before they are set, and MakeName runs last because
    // it reads both objects. Nothing is hooked here: the violation is in no list until
    // AttachToOwners.
    SetDefaults();
    Layer = eMultiLayer;
    ObjectId = eViolationObject;
    Rule = ARule;
    Primitive1 = APrimitive1;
    Primitive2 = APrimitive2;
    MakeName();
}

TViolation::~TViolation() {
    UnhookAll();
    DetailText.reset();
}

void TViolation::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TViolationFields&>(*this));
}

void TViolation::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TViolationFields&>(*this), Pos);
}

void TViolation::SetDefaults() {
    TPrimitive::SetDefaults();
    Name.Set("");
    Description.Set("");
    // Unhooking needs the old pointers to find the lists, so it comes before they are cleared.
    // During construction Hooked is 0 and the call does nothing.
    UnhookAll();
    Rule = Primitive1 = Primitive2 = nullptr;
    DetailText.reset();
}

// Each call uses up a number, padded to four digits: 7 gives "0007: " and 12345 gives "12345: ".
// The second object is named only when there is a first one.
void TViolation::MakeName() {
    std::string Number = std::to_string(++ViolationCounter);
    if (Number.size() < 4) Number.insert(0, 4 - Number.size(), '0');
    std::string Text = Number + ": ";
    if (Primitive1) {
        Text += ObjectIdName(Primitive1->ObjectId);
        if (Primitive2) {
            Text += " / ";
            Text += ObjectIdName(Primitive2->ObjectId);
        }
    }
    Name.Set(Text);
}

std::unique_ptr<TPrimitive> TViolation::Replicate(bool Flag) const {
    auto Copy = std::make_unique<TViolation>(Rule, Primitive1, Primitive2);
    CopyTo(*Copy, Flag);
    return Copy;
}

void TViolation::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TViolation*>(&Dest);
    if (!D) return;
    D->Name = Name;
    // A listed target leaves the lists of its old objects first.
    if (D->Rule != Rule || D->Primitive1 != Primitive1 || D->Primitive2 != Primitive2) D->UnhookAll();
    D->Rule = Rule;
    D->Primitive1 = Primitive1;
    D->Primitive2 = Primitive2;
    D->Description = Description;
    D->DetailText = DetailText ? std::make_unique<std::string>(*DetailText) : nullptr;
}

// The union of both objects' rectangles: (0, 0, 10, 10) and (20, 5, 30, 40) give (0, 0, 30, 40).
// Without a first object the answer is a fixed square at the origin.
void TViolation::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    X1 = 0, Y1 = 0, X2 = 100000, Y2 = 100000;
    if (!Primitive1) return;
    Primitive1->GetBoundingRect(X1, Y1, X2, Y2);
    if (!Primitive2) return;
    Coord A1, B1, A2, B2;
    Primitive2->GetBoundingRect(A1, B1, A2, B2);
    X1 = std::min(X1, A1);
    Y1 = std::min(Y1, B1);
    X2 = std::max(X2, A2);
    Y2 = std::max(Y2, B2);
}

// Chooses the area that represents the violation. A broken net gives the union of its connections,
// each grown by 100000, or the net's own rectangle when it has none. A single object gives its
// rectangle without a margin. For two objects the smaller one is taken and grown by 1000000; a
// missing first object leaves the fixed square.
void TViolation::GetExtentRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    X1 = 0, Y1 = 0, X2 = 100000, Y2 = 100000;
    if (Rule && RuleKindOfObject(*Rule) == BrokenNetRuleKind && Primitive1) {
        if (const auto* Net = dynamic_cast<const TGroup*>(Primitive1)) {
            // Starting from inverted extremes lets the first connection set all four edges. Any is
            // needed because without a connection these values are no rectangle.
            Coord UX1 = MaxCoord, UY1 = MaxCoord, UX2 = MinCoord, UY2 = MinCoord;
            bool Any = false;
            Net->ForEachChild([&](TPrimitive* C) {
                if (C->ObjectId != eConnectionObject) return;
                Coord A1, B1, A2, B2;
                C->GetBoundingRect(A1, B1, A2, B2);
                Grow(A1, B1, A2, B2, 100000);
                UX1 = std::min(UX1, A1);
                UY1 = std::min(UY1, B1);
                UX2 = std::max(UX2, A2);
                UY2 = std::max(UY2, B2);
                Any = true;
            });
            if (Any) {
                X1 = UX1, Y1 = UY1, X2 = UX2, Y2 = UY2;
            } else {
                Net->GetBoundingRect(X1, Y1, X2, Y2);
            }
            return;
        }
    }
    if (IsUnary()) {
        Primitive1->GetBoundingRect(X1, Y1, X2, Y2);
        return;
    }
    if (!Primitive1 || !Primitive2) return;
    Coord A1, B1, A2, B2, C1, D1, C2, D2;
    Primitive1->GetBoundingRect(A1, B1, A2, B2);
    Primitive2->GetBoundingRect(C1, D1, C2, D2);
    // Size means the longer side, in 64 bits because the difference of two coordinates can exceed
    // 32. A 300 by 50 object against a 200 by 200 one compares 300 with 200 and picks the second;
    // a tie picks the second as well.
    const std::int64_t Side1 = std::max(std::int64_t{A2} - A1, std::int64_t{B2} - B1);
    const std::int64_t Side2 = std::max(std::int64_t{C2} - C1, std::int64_t{D2} - D1);
    if (Side1 < Side2) {
        X1 = A1, Y1 = B1, X2 = A2, Y2 = B2;
    } else {
        X1 = C1, Y1 = D1, X2 = C2, Y2 = D2;
    }
    Grow(X1, Y1, X2, Y2, 1000000);
}

Integer TViolation::EditProperties(IPCBGraphicalViewInterface* /*View*/) {
    PrimitiveUiServices().ShowViolationDetails(*this);
    return 0;
}

bool TViolation::CanEditIndependently(Integer Context) const { return Context == 7; }

void TViolation::Hook(TPrimitive* Owner, Byte Bit) {
    if (!Owner || Owner == this || (Hooked & Bit)) return;
    // The list is created for the first violation and dropped again by Unhook when the last one
    // leaves, so an object without violations carries no list.
    if (!Owner->Violations) Owner->Violations = std::make_unique<TViolationList>(Owner);
    // One entry per list, also when the rule and an object are the same.
    if (Owner->Violations->IndexOf(this) < 0) Owner->Violations->Add(this);
    Hooked = static_cast<Byte>(Hooked | Bit);
}

// The bit is cleared first, so that the test below sees only the remaining links. If the rule and
// the first object are the same, Hooked is 3 with one entry: dropping the rule link leaves 2 and
// the entry stays, dropping the other leaves 0 and removes it.
void TViolation::Unhook(TPrimitive* Owner, Byte Bit) {
    if (!(Hooked & Bit)) return;
    Hooked = static_cast<Byte>(Hooked & ~Bit);
    if (!Owner || !Owner->Violations) return;
    // Still listed for another link to the same object: stay.
    const bool StillNamed = (Hooked & InRuleList && Rule == Owner) ||
                            (Hooked & InPrimitive1List && Primitive1 == Owner) ||
                            (Hooked & InPrimitive2List && Primitive2 == Owner);
    if (StillNamed) return;
    Owner->Violations->Remove(this);
    if (Owner->Violations->Count() == 0) Owner->Violations.reset();
}

void TViolation::UnhookAll() {
    Unhook(Rule, InRuleList);
    Unhook(Primitive1, InPrimitive1List);
    Unhook(Primitive2, InPrimitive2List);
}

// Compares addresses and never reads through Owner, which may be partly destroyed by now. Link and
// bit are cleared together for every role the owner had, so a later UnhookAll does not reach for
// it.
void TViolation::ForgetOwner(const TPrimitive* Owner) {
    if (Rule == Owner) {
        Rule = nullptr;
        Hooked = static_cast<Byte>(Hooked & ~InRuleList);
    }
    if (Primitive1 == Owner) {
        Primitive1 = nullptr;
        Hooked = static_cast<Byte>(Hooked & ~InPrimitive1List);
    }
    if (Primitive2 == Owner) {
        Primitive2 = nullptr;
        Hooked = static_cast<Byte>(Hooked & ~InPrimitive2List);
    }
}

void TViolation::AttachToOwners() {
    Hook(Rule, InRuleList);
    Hook(Primitive1, InPrimitive1List);
    if (Primitive2 && Primitive2->ObjectId != eRuleObject) Hook(Primitive2, InPrimitive2List);
}

void TViolation::DetachFromOwners() { UnhookAll(); }

void TViolation::RedrawPrimitives() const {
    for (TPrimitive* P : {Primitive1, Primitive2})
        if (P && P->Board && P->GetInBoard()) ViewManagerServices().RepaintPrimitive(*P->Board, *P);
    // The rule itself is repainted only when it is of kind 22, on a board and visible.
    if (Rule && RuleKindOfObject(*Rule) == RoomRuleKind22 && Rule->Board && Rule->GetInBoard() && Rule->GetVisible())
        ViewManagerServices().RepaintPrimitive(*Rule->Board, *Rule);
}

// =============================================================================================
// Embedded records.

TEmbedded::TEmbedded() {
    ObjectId = eEmbeddedObject;
    SetDefaults();
}

void TEmbedded::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TEmbeddedFields&>(*this));
}

void TEmbedded::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TEmbeddedFields&>(*this), Pos);
}

void TEmbedded::SetDefaults() {
    TPrimitive::SetDefaults();
    Layer = eMultiLayer;
    Name.Set("");
    // The other methods use the buffer without testing for null, which holds because the
    // constructor comes through here.
    RecordText = std::make_unique<char[]>(EmbeddedRecordSize);  // zero-filled
}

// The view points into the buffer: SetDefaults invalidates it and SetRecordText changes its
// characters.
std::string_view TEmbedded::GetRecordText() const {
    return std::string_view(RecordText.get(), strnlen(RecordText.get(), EmbeddedRecordSize));
}

void TEmbedded::SetRecordText(std::string_view Text) {
    // Tested before anything is written. 4095 characters fit with one byte left for the zero; 4096
    // raise.
    if (Text.size() >= EmbeddedRecordSize)
        throw EEmbeddedRecordTooLong("An embedded record holds at most 4095 characters");
    std::memcpy(RecordText.get(), Text.data(), Text.size());
    // Clearing the whole tail ends the text and removes what a longer earlier record left behind.
    std::memset(RecordText.get() + Text.size(), 0, EmbeddedRecordSize - Text.size());
}

void TEmbedded::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TEmbedded*>(&Dest);
    if (!D) return;
    D->Name = Name;
    std::memcpy(D->RecordText.get(), RecordText.get(), EmbeddedRecordSize);
}

}  // namespace trazelle
