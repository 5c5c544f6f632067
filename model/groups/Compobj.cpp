/*
 * Implements the board component: a group whose children are the footprint's primitives, with two
 * owned texts, designator and comment, handled beside the children instead of among them.
 * Overrides that move, copy, snapshot or attach the component combine the group's work with the
 * same work on the two texts. Validate derives an unrotated rectangle for hit testing and
 * painting, and a board-axis rectangle around which the texts are placed, so a geometry change
 * needs Validate before text placement. Reloading a footprint fills a temporary component, brings
 * it into position and replicates its children here. The service classes near the end give text
 * and undo code access to component data.
 */
#include "model/groups/Compobj.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/robots/UndoRobot.h"
#include "platform/core/Text.h"
#include "services/ServiceSlot.h"
#include "services/formats/FootprintLibraryServices.h"
#include "services/server/ComponentDialogServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace trazelle {

namespace {

// 10000 coordinate units make one mil, so Gap20 is 20 mils and Gap10 is 10 mils.
constexpr Coord MilUnits = 10000;
constexpr Coord Gap20 = 200000;
constexpr Coord Gap10 = 100000;

// The lower limit is the negated upper limit, so a clamped value can be negated without overflow.
Coord ClampCoord(std::int64_t V) {
    if (V > MaxRoundedInt) return MaxRoundedInt;
    if (V < -static_cast<std::int64_t>(MaxRoundedInt)) return -MaxRoundedInt;
    return static_cast<Coord>(V);
}

// To whole mils, rounding half to even.
Coord SnapToMil(std::int64_t V) {
    // The product is formed in 64 bits and clamped afterwards. For example, 14999 gives 1 mil
    // (10000), 25000 gives 2 mils (20000) and 35000 gives 4 mils (40000).
    return ClampCoord(static_cast<std::int64_t>(RoundToInt(static_cast<double>(V) / MilUnits)) * MilUnits);
}

void TextRect(const TText& T, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) { T.GetBoundingRect(X1, Y1, X2, Y2); }

// The subtraction runs in 64 bits, so corners far apart on opposite sides of zero do not overflow,
// and the absolute value accepts the corners in either order.
std::int64_t Width(const TText& T) {
    Coord X1, Y1, X2, Y2;
    TextRect(T, X1, Y1, X2, Y2);
    return std::llabs(static_cast<long long>(X2) - X1);
}
std::int64_t HeightOf(const TText& T) {
    Coord X1, Y1, X2, Y2;
    TextRect(T, X1, Y1, X2, Y2);
    return std::llabs(static_cast<long long>(Y2) - Y1);
}

// The location a text's snapshot holds: the text's blocks are the primitive's, the
// rectangle's and the text's own, in that order.
bool SnapshotTextLocation(const TText& T, Coord& SX, Coord& SY) {
    // Without a snapshot the outputs stay unset, so callers must test the result before reading SX
    // and SY.
    const TStateImage* Image = T.GetStateImage();
    if (!Image) return false;
    std::size_t Pos = 0;
    TPrimitiveFields P;
    TRectangularFields R;
    TTextFields F;
    // Each Get advances Pos past one block. P and R are read only to reach the text's own fields,
    // so the order of the three calls must match the order of writing.
    Image->Get(P, Pos);
    Image->Get(R, Pos);
    Image->Get(F, Pos);
    SX = F.X;
    SY = F.Y;
    return true;
}

// The result is relative to Origin and in the board's current unit. The difference is formed in 64
// bits and clamped, because two valid coordinates can lie further apart than a Coord can hold.
std::string BoardCoordText(const TBoard& B, Coord V, Coord Origin) {
    std::string S;
    UnitCoordToString(B.IsImperialUnits(), ClampCoord(static_cast<std::int64_t>(V) - Origin), S);
    return S;
}

}  // namespace

std::string_view ComponentKindName(Integer Kind) {
    static constexpr std::string_view Names[] = {"Standard", "Mechanical", "Graphical"};
    return Kind >= 0 && Kind < 3 ? Names[Kind] : std::string_view();
}

// Entries 1 to 9 match the case numbers in PositionText, MirrorAutoPosition and SeparateTexts: 1
// to 3 left, 4 to 6 centre, 7 to 9 right. Reordering the table would make the names disagree with
// the placement.
std::string_view TextAutoPositionName(Integer Position) {
    static constexpr std::string_view Names[] = {"Manual",       "Left-Above", "Left-Center",  "Left-Below",
                                                 "Center-Above", "Center",     "Center-Below", "Right-Above",
                                                 "Right-Center", "Right-Below"};
    return Position >= 0 && Position < 10 ? Names[Position] : std::string_view();
}

// ---------------------------------------------------------------------------------------------
// Life.

TComp::TComp() : Designator(std::make_unique<TText>()), Comment(std::make_unique<TText>()) {
    ObjectId = eComponentObject;
    // The texts are created in the initializer list, so SetDefaults already finds them here and
    // can link them back to this component.
    TComp::SetDefaults();
}

TComp::~TComp() {
    // A text that is a board member is freed by the board's text lists.
    for (std::unique_ptr<TText>* T : {&Designator, &Comment}) {
        // The text outlives the component here, so its link back is cleared before release() gives
        // up ownership without deleting. Without the release the text would be freed twice. A text
        // that is not on a board is still deleted by its unique_ptr.
        if (*T && (*T)->TPrimitive::GetInBoard()) {
            (*T)->Component = nullptr;
            (void)T->release();
        }
    }
}

// The group's blocks go first, then the component's fields. ReadState and EndModify walk the image
// in the same order, so a block added here must be added in both.
void TComp::WriteState(TStateImage& Image) const {
    TGroup::WriteState(Image);
    Image.Put(static_cast<const TCompFields&>(*this));
}

void TComp::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TGroup::ReadState(Image, Pos);
    Image.Get(static_cast<TCompFields&>(*this), Pos);
}

void TComp::SetDefaults() {
    TGroup::SetDefaults();
    // One assignment returns the whole field block to its member initializers. The source strings
    // are not part of that block and have to be cleared one by one.
    static_cast<TCompFields&>(*this) = TCompFields{};
    for (std::string* S : {&SourceDesignator, &SourceUniqueId, &SourceHierarchicalPath, &SourceFootprintLibrary,
                           &SourceComponentLibrary, &SourceLibReference, &SourceDescription})
        S->clear();
    X = Y = 0;
    Layer = eTopLayer;
    Pattern.SetText("");
    if (Designator) {
        Designator->SetDefaults();
        // Linked after the text's own defaults have run, so the link holds whatever those defaults
        // do.
        Designator->Component = this;
        Designator->SetText("Designator1");
    }
    if (Comment) {
        Comment->SetDefaults();
        Comment->Component = this;
        Comment->SetText("Comment");
    }
}

// ---------------------------------------------------------------------------------------------
// Snapshots.

void TComp::PushState() {
    for (TText* T : Texts())
        if (T) T->PushState();
    Pattern.PushState();
    // The source strings lie outside the state block, so they are kept in this single slot, which
    // holds the values of the latest push. PopState reads them back by index, so both lists must
    // keep the same order.
    SavedSources = std::array<std::string, 7>{SourceDesignator,       SourceUniqueId,         SourceHierarchicalPath,
                                              SourceFootprintLibrary, SourceComponentLibrary, SourceLibReference,
                                              SourceDescription};
    TGroup::PushState();
}

void TComp::PopState() {
    TGroup::PopState();
    for (TText* T : Texts())
        if (T) T->PopState();
    Pattern.PopState();
    // With nothing saved the strings stay as they are. Emptying the slot afterwards keeps a second
    // pop from bringing back old values.
    if (SavedSources) {
        auto& S = *SavedSources;
        SourceDesignator = S[0], SourceUniqueId = S[1], SourceHierarchicalPath = S[2];
        SourceFootprintLibrary = S[3], SourceComponentLibrary = S[4], SourceLibReference = S[5];
        SourceDescription = S[6];
        SavedSources.reset();
    }
}

// Forgets the snapshots of the group, the texts, the pattern and the source strings while leaving
// the current values in place.
void TComp::DropState() {
    TGroup::DropState();
    for (TText* T : Texts())
        if (T) T->DropState();
    Pattern.DropState();
    SavedSources.reset();
}

// Adds the pattern string to the group's figure. The two texts and the source strings are not
// added here.
Integer TComp::GetMemorySize() const { return TGroup::GetMemorySize() + Pattern.GetMemorySize(); }

// ---------------------------------------------------------------------------------------------
// Enabling, board, visibility.

void TComp::SetEnabled(bool Value) {
    // The texts are not enabled or disabled directly. Only their flag for being disabled by the
    // component is set or cleared, with the opposite sense of Value.
    TGroup::SetEnabled(Value);
    for (TText* T : Texts())
        if (T) T->PutEnableFlags(enDisabledByComponent, !Value);
}

void TComp::SetBoard(TBoard* ABoard) {
    TGroup::SetBoard(ABoard);
    for (TText* T : Texts())
        if (T) T->SetBoard(ABoard);
}

void TComp::SetVisible(bool Value) {
    TGroup::SetVisible(Value);
    for (TText* T : Texts())
        if (T) T->SetVisible(Value);
}

// ---------------------------------------------------------------------------------------------
// Copying.

void TComp::CopyTo(TPrimitive& Dest, bool /*Flag*/) const {
    // The group part is copied even when Dest is not a component; the function then stops before
    // the component's own fields.
    TGroup::CopyTo(Dest, false);
    auto* D = dynamic_cast<TComp*>(&Dest);
    if (!D) return;
    D->Pattern.SetText(Pattern.GetText());
    D->SourceDesignator = SourceDesignator;
    D->SourceUniqueId = SourceUniqueId;
    D->SourceHierarchicalPath = SourceHierarchicalPath;
    D->SourceFootprintLibrary = SourceFootprintLibrary;
    D->SourceComponentLibrary = SourceComponentLibrary;
    D->SourceLibReference = SourceLibReference;
    D->SourceDescription = SourceDescription;
    D->NameOn = NameOn;
    D->CommentOn = CommentOn;
    D->GroupNum = GroupNum;
    D->Count = Count;
    D->Rotation = Rotation;
    D->Height = Height;
    D->NameAutoPosition = NameAutoPosition;
    D->CommentAutoPosition = CommentAutoPosition;
    D->UnionIndex = UnionIndex;
    D->ChannelOffset = ChannelOffset;
    D->ComponentKind = ComponentKind;
    D->UnrotatedRect = UnrotatedRect;
    // The contents go into the destination's existing text objects, so the two components never
    // share a text. The link is set afterwards and points at D whatever the copy carried over.
    if (Designator && D->Designator) {
        Designator->CopyTo(*D->Designator, false);
        D->Designator->Component = D;
    }
    if (Comment && D->Comment) {
        Comment->CopyTo(*D->Comment, false);
        D->Comment->Component = D;
    }
}

// ---------------------------------------------------------------------------------------------
// Children.

void TComp::AddPrimitive(TPrimitive* P) {
    // A primitive already in a component is refused, which keeps it from having two owners. Null
    // and the component itself are ignored as well.
    if (!P || P == this || P->GetInComponent()) return;
    TGroup::AddPrimitive(P);
    P->Component = this;
    P->SetInComponent(true);
}

void TComp::RemovePrimitive(TPrimitive* P) {
    // Only a primitive that is marked as being in a component and linked to this one is taken out.
    // Clearing the mark afterwards lets AddPrimitive accept it again.
    if (!P || !P->TestOwnership(owInComponent) || P->Component != this) return;
    TGroup::RemovePrimitive(P);
    P->SetInComponent(false);
}

Integer TComp::GetPrimitiveCount(ObjectSet Objects) const {
    Integer N = TGroup::GetPrimitiveCount(Objects);
    // The texts are not in the group's list, so they are added here. The count then agrees with
    // what IterateChildren visits for the same object set.
    if (InObjectSet(Objects, eTextObject)) N += (Designator ? 1 : 0) + (Comment ? 1 : 0);
    return N;
}

// Visits the designator and comment first and then the group's children. ForEachChild, in
// contrast, visits the children without the two texts.
void TComp::IterateChildren(const TChildProc& Proc, ObjectSet Objects) const {
    if (!Proc) return;
    if (InObjectSet(Objects, eTextObject))
        for (TText* T : Texts())
            if (T) Proc(T);
    TGroup::IterateChildren(Proc, Objects);
}

// The walk over the children cannot be stopped, so once a pad is found the remaining calls return
// at once. The first pad whose name matches exactly wins; without a match the result is null.
TPad* TComp::FindPadByName(std::string_view Name) const {
    TPad* Found = nullptr;
    ForEachChild([&](TPrimitive* C) {
        if (Found || C->ObjectId != ePadObject) return;
        if (auto* P = dynamic_cast<TPad*>(C); P && P->Name.View() == Name) Found = P;
    });
    return Found;
}

// The list stays sorted by CompareText, so the insertion place is found by binary search. A name
// that SameText finds equal to an entry is not added again, and the spelling already stored is
// kept.
void TComp::AddClassMembership(std::string_view ClassName) {
    auto Less = [](const std::string& A, std::string_view B) { return platform::CompareText(A, B) < 0; };
    auto It = std::lower_bound(ClassMembership.begin(), ClassMembership.end(), ClassName, Less);
    if (It != ClassMembership.end() && platform::SameText(*It, ClassName)) return;
    ClassMembership.insert(It, std::string(ClassName));
}

// Relies on the order kept by AddClassMembership: a name inserted out of order could be missed by
// the binary search.
bool TComp::IsClassMember(std::string_view ClassName) const {
    auto Less = [](const std::string& A, std::string_view B) { return platform::CompareText(A, B) < 0; };
    auto It = std::lower_bound(ClassMembership.begin(), ClassMembership.end(), ClassName, Less);
    return It != ClassMembership.end() && platform::SameText(*It, ClassName);
}

// ---------------------------------------------------------------------------------------------
// Board membership.

void TComp::AddTextToBoard(TText& T) {
    if (!Board) return;
    // Without its component link the text does not become one of the component's children.
    TComp* Saved = T.Component;
    T.Component = nullptr;
    Board->AddPrimitive(&T);
    T.Component = Saved;
}

void TComp::RemoveTextFromBoard(TText& T) {
    // The board the text itself names takes precedence; the component's board is used only when
    // the text has none.
    TBoard* B = T.Board ? T.Board : Board;
    if (!B) return;
    // The link is taken away for the call, as in AddTextToBoard, and put back so that the text
    // still knows its component.
    TComp* Saved = T.Component;
    T.Component = nullptr;
    B->RemovePrimitive(&T);
    T.Component = Saved;
}

void TComp::AttachToOwners() {
    TGroup::AttachToOwners();
    for (TText* T : Texts())
        if (T) AddTextToBoard(*T);
}

void TComp::DetachFromOwners() {
    TGroup::DetachFromOwners();
    for (TText* T : Texts())
        if (T) RemoveTextFromBoard(*T);
}

// ---------------------------------------------------------------------------------------------
// Geometry.

void TComp::GetFootprintRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    // This is the rectangle stored by the last Validate. It covers the children only, while X1 to
    // Y2 also take in the shown texts.
    AX1 = FootprintRect.X1;
    AY1 = FootprintRect.Y1;
    AX2 = FootprintRect.X2;
    AY2 = FootprintRect.Y2;
}

void TComp::GetSelectionRectangle(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    GetFootprintRect(AX1, AY1, AX2, AY2);
}

void TComp::GetPaintRectangle(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    // Takes the bounding box of the turned unrotated rectangle, so at a slanted angle it can be
    // larger than FootprintRect. A square from -10 to 10 about the reference point reaches about
    // 14 on each side at 45 degrees.
    const auto Corners =
        RotateRectCorners(UnrotatedRect.X1, UnrotatedRect.Y1, UnrotatedRect.X2, UnrotatedRect.Y2, X, Y, Rotation);
    AX1 = AX2 = Corners[0].X;
    AY1 = AY2 = Corners[0].Y;
    for (const TPoint& P : Corners) {
        AX1 = std::min(AX1, P.X);
        AY1 = std::min(AY1, P.Y);
        AX2 = std::max(AX2, P.X);
        AY2 = std::max(AY2, P.Y);
    }
}

bool TComp::HitTest(Coord AX, Coord AY) const {
    // The point turned back by the component's rotation about its reference point.
    const double C = CosDeg(-Rotation), S = SinDeg(-Rotation);
    // Turning the point is cheaper than turning the rectangle and gives an exact test at slanted
    // angles. With the component at 0,0 and rotation 90, the point -10,50 turns back to 50,10,
    // which lies inside an unrotated rectangle from 0,0 to 100,20.
    const double DX = double(AX) - X, DY = double(AY) - Y;
    const double PX = X + DX * C - DY * S;
    const double PY = Y + DX * S + DY * C;
    return PointInRealBox(PX, PY, UnrotatedRect.X1, UnrotatedRect.Y1, UnrotatedRect.X2, UnrotatedRect.Y2);
}

bool TComp::Validate() {
    // Calls made while validation is already running return at once, so anything below that
    // validates the component again cannot recurse.
    if (ValidationSuspended || CompValidating) return true;
    CompValidating = true;
    UpdateLayersUsed();
    // Leaves just two possible layers: the bottom overlay becomes the bottom layer, and whatever
    // is not on the bottom side becomes the top layer. MirrorAutoPosition and ReloadFootprint
    // compare with eBottomLayer and depend on this.
    Layer = (Layer == eBottomLayer || Layer == eBottomOverlay) ? eBottomLayer : eTopLayer;
    // Every child pad brings its cached values up to date (its stack and the maxima, which
    // fetch the rule values not yet known).
    ForEachChild([](TPrimitive* C) {
        if (C->ObjectId != ePadObject) return;
        if (const auto* Pad = dynamic_cast<const TPad*>(C)) Pad->RefreshCache();
    });

    // The rectangle of the children turned back to rotation 0. The children are measured in
    // that position and then restored exactly from their state blocks, so that repeated
    // validation never lets rounding creep into their coordinates.
    if (Rotation != 0) {
        std::vector<std::pair<TPrimitive*, TStateImage>> Saved;
        Saved.reserve(static_cast<std::size_t>(ChildCount()));
        ForEachChild([&Saved](TPrimitive* C) {
            Saved.emplace_back(C, TStateImage());
            C->CaptureState(Saved.back().second);
        });
        // The group's versions are called by name because they turn and measure the children
        // alone. The component's own RotateAroundXY would also change Rotation and place the texts
        // again.
        TGroup::RotateAroundXY(X, Y, -Rotation);
        TGroup::Validate();
        UnrotatedRect = {X1, Y1, X2, Y2};
        for (auto& [C, Image] : Saved) C->RestoreState(Image);
        // X1 to Y2 still describe the turned-back children at this point, so they are measured
        // again from the restored ones.
        TGroup::Validate();
    } else {
        TGroup::Validate();
        UnrotatedRect = {X1, Y1, X2, Y2};
    }
    // Must be stored before the texts widen X1 to Y2. Otherwise the texts would be placed around a
    // rectangle that already contains them and would drift outward with each placement.
    FootprintRect = {X1, Y1, X2, Y2};

    // The text is validated before it is measured, so that its rectangle is up to date.
    auto Widen = [this](TText& T) {
        T.Validate();
        Coord A1, B1, A2, B2;
        T.GetBoundingRect(A1, B1, A2, B2);
        X1 = std::min(X1, A1);
        Y1 = std::min(Y1, B1);
        X2 = std::max(X2, A2);
        Y2 = std::max(Y2, B2);
    };
    // Hidden texts do not enlarge the component's rectangle.
    if (NameOn && Designator) Widen(*Designator);
    if (CommentOn && Comment) Widen(*Comment);
    CompValidating = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Texts and descriptions.

void TComp::GetIdentifier(std::string& Text) const { Text = Designator ? Designator->GetText() : std::string(); }

void TComp::GetDescription(std::string& Text) const {
    Text.clear();
    // The text stays empty without a board, since the units, the origin and the layer name come
    // from it.
    if (!Board) return;
    std::string LayerText;
    GetLayerName(Layer, Board, LayerText);
    Text = "Component " + (Designator ? Designator->GetText() : std::string()) + "(" +
           BoardCoordText(*Board, X, Board->OriginX) + "," + BoardCoordText(*Board, Y, Board->OriginY) + ")  " +
           LayerText;
}

void TComp::GetDetailText(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    Text = "Component " + (Designator ? Designator->GetText() : std::string()) +
           " Comment:" + (Comment ? Comment->GetText() : std::string()) + " Footprint: " + Pattern.GetText();
}

Integer TComp::EditProperties(IPCBGraphicalViewInterface* /*View*/) {
    std::string ShortString;
    return DORVATZ_RunChangeComponentDialog(Board, this, Designator.get(), Comment.get(), ShortString);
}

void TComp::Repaint() {
    if (Board) ViewManagerServices().RepaintPrimitive(*Board, *this);
}

// ---------------------------------------------------------------------------------------------
// Text positions.

Integer TComp::MirrorAutoPosition(Integer Position) const {
    // On the bottom layer left and right change places: 2 becomes 8 and 9 becomes 3, while the
    // centre positions and manual stay. Applying it twice gives the first value back.
    if (Layer != eBottomLayer) return Position;
    switch (Position) {
        case 1:
        case 2:
        case 3: return Position + 6;
        case 7:
        case 8:
        case 9: return Position - 6;
        default: return Position;
    }
}

bool TComp::PositionText(TText& T, Integer Position) {
    // A manual or unknown position returns false and leaves the text where it is. Callers use that
    // answer to decide whether they must move the text themselves.
    if (Position == tapManual) return false;
    // Widened to 64 bits so that the sums and midpoints below cannot overflow.
    const std::int64_t CX1 = FootprintRect.X1, CY1 = FootprintRect.Y1, CX2 = FootprintRect.X2, CY2 = FootprintRect.Y2;
    Coord TX1, TY1, TX2, TY2;
    T.GetBoundingRect(TX1, TY1, TX2, TY2);
    const std::int64_t TW = std::llabs(static_cast<long long>(TX2) - TX1);
    const std::int64_t TH = std::llabs(static_cast<long long>(TY2) - TY1);
    const std::int64_t MX = (CX1 + CX2) / 2, MY = (CY1 + CY2) / 2;
    // At the four corner positions a tall text stands beside the footprint, while any other text
    // lies above or below it, flush with its edge.
    const bool Tall = TH > TW;
    const std::int64_t G = TextGap;
    std::int64_t LX = 0, LY = 0;
    switch (Position) {
        case 1:
            // With the footprint from 0,0 to 1000000,500000, a text 300000 wide and 100000 high
            // gets its corner at 0,500000+G. Turned upright, 100000 wide and 300000 high, it gets
            // -100000-G,200000, so its top is level with the footprint's top.
            LX = Tall ? CX1 - TW - G : CX1;
            LY = Tall ? CY2 - TH : CY2 + G;
            break;
        case 2:
            LX = CX1 - G - TW;
            LY = MY - TH / 2;
            break;
        case 3:
            LX = Tall ? CX1 - TW - G : CX1;
            LY = Tall ? CY1 : CY1 - TH - G;
            break;
        case 4:
            LX = MX - TW / 2;
            LY = CY2 + G;
            break;
        case 5:
            LX = MX - TW / 2;
            LY = MY - TH / 2;
            break;
        case 6:
            LX = MX - TW / 2;
            LY = CY1 - G - TH;
            break;
        case 7:
            LX = Tall ? CX2 + G : CX2 - TW;
            LY = Tall ? CY2 - TH : CY2 + G;
            break;
        case 8:
            LX = CX2 + G;
            LY = MY - TH / 2;
            break;
        case 9:
            LX = Tall ? CX2 + G : CX2 - TW;
            LY = Tall ? CY1 : CY1 - G - TH;
            break;
        default: return false;
    }
    // LX and LY say where the corner of the text's rectangle should go, but the move takes the
    // text's location, so the distance between the two is added. With the location 3000 right of
    // the corner and LX 100000, the sum 103000 snaps to 100000.
    const Coord NX = SnapToMil(LX + (static_cast<std::int64_t>(T.GetX()) - TX1));
    const Coord NY = SnapToMil(LY + (static_cast<std::int64_t>(T.GetY()) - TY1));
    T.MoveToXY(NX, NY);
    return true;
}

void TComp::SnapTextRotation(TText& T) {
    double R = T.Rotation;
    NormalizeAngle(R);
    // Gives quarter turns only: 45 goes to 0 and 135 goes to 180.
    T.Rotation = std::nearbyint(R / 90.0) * 90.0;  // the default rounding takes halves to even
    // The rectangle must match the new angle, because PositionText measures the text next.
    T.Validate();
}

// Expects both texts to stand at the same position already, and works out how far each must move
// from there. Position is the side as placed, after any mirroring for the bottom layer.
void TComp::SeparateTexts(Integer Position) {
    if (!Designator || !Comment) return;
    const std::int64_t NW = Width(*Designator), NH = HeightOf(*Designator);
    const std::int64_t CW = Width(*Comment), CH = HeightOf(*Comment);
    const bool NT = NH > NW, CT = CH > CW;
    std::int64_t DXn = 0, DYn = 0, DXc = 0, DYc = 0;
    // Both not tall (ff), designator not tall and comment tall (ft), the reverse (tf), both
    // tall (tt).
    const int Case = (NT ? 2 : 0) + (CT ? 1 : 0);  // 0 ff, 1 ft, 2 tf, 3 tt
    auto SplitVertically = [&] {
        // For two texts centred on the same height each moves half its height plus 10 mils,
        // leaving 20 mils between them. With heights of 60000 and 40000 the designator rises
        // 130000 and the comment drops 120000, so the facing edges lie at 100000 and -100000.
        DYn = NH / 2 + Gap10;
        DYc = -(CH / 2 + Gap10);
    };
    auto SplitSideways = [&] {
        // The same split along X, with the designator on the left and the comment on the right.
        DXn = -(NW / 2 + Gap10);
        DXc = CW / 2 + Gap10;
    };
    switch (Position) {
        case 1:
            // Two flat texts are stacked with the designator above the comment; two tall ones
            // stand side by side with the designator further out. A mixed pair needs no move,
            // because PositionText puts the tall one beside the footprint and the other above it.
            // The other corners work alike.
            if (Case == 0)
                DYn = CH + Gap20;
            else if (Case == 3)
                DXn = -(CW + Gap20);
            break;
        case 2:
            // Two flat texts are split about the middle. Otherwise one text moves outward past the
            // other: the comment when only the designator is tall, else the designator.
            if (Case == 0)
                SplitVertically();
            else if (Case == 1)
                DXn = -(CW + Gap20);
            else if (Case == 2)
                DXc = -(NW + Gap20);
            else
                DXn = -(CW + Gap20);
            break;
        case 3:
            if (Case == 0)
                DYc = -(NH + Gap20);
            else if (Case == 3)
                DXn = -(CW + Gap20);
            break;
        case 4:
            // The comment keeps the place next to the footprint unless it alone is tall, in which
            // case it goes above the designator. Two tall texts stand side by side.
            if (Case == 0 || Case == 2)
                DYn = CH + Gap20;
            else if (Case == 1)
                DYc = NH + Gap20;
            else
                SplitSideways();
            break;
        case 5:
            if (Case == 0 || Case == 2)
                SplitVertically();
            else if (Case == 1) {
                DYn = -(NH / 2 + Gap10);
                DYc = CH / 2 + Gap10;
            } else
                SplitSideways();
            break;
        case 6:
            // The designator stays next to the footprint unless it alone is tall; then it moves
            // below the comment.
            if (Case == 0 || Case == 1)
                DYc = -(NH + Gap20);
            else if (Case == 2)
                DYn = -(CH + Gap20);
            else
                SplitSideways();
            break;
        case 7:
            if (Case == 0)
                DYn = CH + Gap20;
            else if (Case == 3)
                DXc = NW + Gap20;
            break;
        case 8:
            // Mirrors the left-centre case by moving outward to the right, except that with two
            // tall texts the comment moves and the designator stays.
            if (Case == 0)
                SplitVertically();
            else if (Case == 1)
                DXn = CW + Gap20;
            else
                DXc = NW + Gap20;
            break;
        case 9:
            if (Case == 0)
                DYc = -(NH + Gap20);
            else if (Case == 3)
                DXc = NW + Gap20;
            break;
        default: break;
    }
    Designator->MoveByXY(SnapToMil(DXn), SnapToMil(DYn));
    Comment->MoveByXY(SnapToMil(DXc), SnapToMil(DYc));
}

bool TComp::SetTextAutoPosition(Byte& SelfPosition, Integer Position, TText* Self, bool SelfOn, Byte OtherPosition,
                                TText* Other, bool OtherOn) {
    // Stored first, so the choice is kept even when the text is missing or hidden and nothing gets
    // placed.
    SelfPosition = static_cast<Byte>(Position);
    if (!Self) return true;
    // A hidden text is not moved. The answer still tells the caller whether the position is
    // automatic, so RotateAroundXY turns a hidden manual text along with the component.
    if (!SelfOn) return Position != tapManual;
    // The stored value stays unmirrored; only the placement uses the mirrored side. A component
    // that changes layers therefore keeps its setting.
    const Integer P = MirrorAutoPosition(Position);
    if (P != tapManual) {
        SnapTextRotation(*Self);
        if (OtherPosition != tapManual && Other) SnapTextRotation(*Other);
    }
    if (!PositionText(*Self, P)) {
        Repaint();
        return false;
    }
    // Both texts want the same spot. The other one is put back at its plain position first,
    // because SeparateTexts computes its offsets from that starting point.
    if (Other && OtherOn && MirrorAutoPosition(OtherPosition) == P) {
        PositionText(*Other, MirrorAutoPosition(SelfPosition));
        Coord A1, B1, A2, B2, C1, D1, C2, D2;
        Self->GetBoundingRect(A1, B1, A2, B2);
        Other->GetBoundingRect(C1, D1, C2, D2);
        // Each box is shrunk by one unit per side, so texts that only touch do not count as
        // overlapping: 0 to 100 and 100 to 200 are compared as 1 to 99 and 101 to 199.
        if (!RealBoxesOverlap(A1 + 1.0, B1 + 1.0, A2 - 1.0, B2 - 1.0, C1 + 1.0, D1 + 1.0, C2 - 1.0, D2 - 1.0)) {
            Repaint();
            return true;
        }
        SeparateTexts(P);
    }
    Repaint();
    // The texts have moved, so the component's rectangle is computed again to take them in.
    Validate();
    return true;
}

// The two setters share one routine with the roles of the texts swapped. The position field is
// passed by reference, so the routine updates the component's own field.
bool TComp::SetNameAutoPosition(Integer Position) {
    return SetTextAutoPosition(NameAutoPosition, Position, Designator.get(), NameOn, CommentAutoPosition, Comment.get(),
                               CommentOn);
}

bool TComp::SetCommentAutoPosition(Integer Position) {
    return SetTextAutoPosition(CommentAutoPosition, Position, Comment.get(), CommentOn, NameAutoPosition,
                               Designator.get(), NameOn);
}

void TComp::ApplyTextAutoPositions() {
    // Kept aside because the calls below store left-above in the field of a manual text while
    // placing it.
    const Integer N = NameAutoPosition, C = CommentAutoPosition;
    const double R = Rotation;
    // The texts are laid out around the component at rotation 0 and turned back with it at the
    // end.
    RotateAroundXY(X, Y, -R);
    auto TurnUpright = [](TText& T) { T.RotateAroundXY(T.GetX(), T.GetY(), -T.Rotation); };
    if (Designator) {
        if (N != tapManual) {
            SetNameAutoPosition(N);
        } else {
            TurnUpright(*Designator);
            // When the comment already holds left-above and the component was turned, the
            // designator is placed without the overlap check. Otherwise the setter also separates
            // the two texts.
            if (C == tapLeftAbove && R != 0)
                PositionText(*Designator, MirrorAutoPosition(tapLeftAbove));
            else
                SetNameAutoPosition(tapLeftAbove);
        }
    }
    if (Comment) {
        if (C != tapManual) {
            SetCommentAutoPosition(C);
        } else {
            TurnUpright(*Comment);
            if (N == tapLeftAbove && R != 0)
                PositionText(*Comment, MirrorAutoPosition(tapLeftAbove));
            else
                SetCommentAutoPosition(tapLeftAbove);
        }
    }
    // The original settings must be back before the final rotation, which reads them: automatic
    // texts are then placed anew, while manual ones turn with the component from their fresh
    // left-above place.
    NameAutoPosition = static_cast<Byte>(N);
    CommentAutoPosition = static_cast<Byte>(C);
    if (R != 0) RotateAroundXY(X, Y, R);
    Validate();
}

// ---------------------------------------------------------------------------------------------
// Following the component.

void TComp::MoveByXY(Coord DX, Coord DY) {
    // Texts are carried by the same offset instead of being placed again, so manual and automatic
    // ones keep their distance from the footprint.
    TGroup::MoveByXY(DX, DY);
    for (TText* T : Texts())
        if (T) T->MoveByXY(DX, DY);
    Validate();
}

void TComp::RotateAroundXY(Coord AX, Coord AY, double Angle) {
    TGroup::RotateAroundXY(AX, AY, Angle);
    // The reference point and the angle are turned here, separately from the children.
    RotatePointAbout(X, Y, AX, AY, Angle);
    AddAngle(Rotation, Angle);
    // Must come before the texts are placed, because PositionText works from FootprintRect.
    Validate();
    // A false answer means the position is manual, so the text is turned about the same point as
    // the component.
    if (Designator && !SetNameAutoPosition(NameAutoPosition)) Designator->RotateAroundXY(AX, AY, Angle);
    if (Comment && !SetCommentAutoPosition(CommentAutoPosition)) Comment->RotateAroundXY(AX, AY, Angle);
}

void TComp::Mirror(Coord Axis, Integer Kind) {
    TGroup::Mirror(Axis, Kind);
    for (TText* T : Texts())
        if (T) T->Mirror(Axis, Kind);
    MirrorCoordinate(X, Y, Axis, Kind);
    MirrorAngle(Rotation, Kind);
    // The footprint's rectangle is brought to its mirrored place before the texts are placed
    // around it again.
    Validate();
    // Automatic texts are placed again around the mirrored footprint. Manual ones stay where the
    // mirroring above put them.
    SetNameAutoPosition(NameAutoPosition);
    SetCommentAutoPosition(CommentAutoPosition);
    Validate();
}

void TComp::FlipLayer() {
    TGroup::FlipLayer();
    for (TText* T : Texts())
        if (T) T->FlipLayer();
    Validate();
    // Halving before adding avoids overflow of the sum. It can lose one unit when both edges are
    // odd: 3 and 5 give 1 + 2 = 3.
    const Coord CX = FootprintRect.X1 / 2 + FootprintRect.X2 / 2;
    const Coord CY = FootprintRect.Y1 / 2 + FootprintRect.Y2 / 2;
    const double Saved = Rotation;
    // The mirroring is done with the rotation taken out and the saved angle put back afterwards.
    // The centre is computed once and used for all three steps, since each of them renews
    // FootprintRect.
    RotateAroundXY(CX, CY, -Saved);
    Mirror(CX, 0);
    RotateAroundXY(CX, CY, Saved);
    Validate();
}

// ---------------------------------------------------------------------------------------------
// Hand-dragged texts.

void TComp::EndModify() {
    if (const TStateImage* Image = GetStateImage()) {
        std::size_t Pos = 0;
        TPrimitiveFields P;
        TGroupFields G;
        TCompFields Old;
        Image->Get(P, Pos);
        Image->Get(G, Pos);
        Image->Get(Old, Pos);
        // If the component itself moved or turned since the snapshot, the texts moved with it, and
        // their displacement says nothing about a drag.
        const bool Stayed = Old.Rotation == Rotation && G.X == X && G.Y == Y;
        // A shift counts as a drag only when it exceeds one mil along X or Y: 10000 units do not
        // count, 10001 do. A text without a snapshot is never taken as dragged.
        auto Dragged = [](const TText* T) {
            Coord SX, SY;
            if (!T || !SnapshotTextLocation(*T, SX, SY)) return false;
            return std::llabs(static_cast<long long>(T->GetX()) - SX) > MilUnits ||
                   std::llabs(static_cast<long long>(T->GetY()) - SY) > MilUnits;
        };
        // The setting must also be unchanged since the snapshot. Otherwise a newly chosen
        // automatic position would be turned into manual because the text moved to it.
        if (Stayed && Old.NameAutoPosition == NameAutoPosition && Dragged(Designator.get()))
            NameAutoPosition = tapManual;
        if (Stayed && Old.CommentAutoPosition == CommentAutoPosition && Dragged(Comment.get()))
            CommentAutoPosition = tapManual;
    }
    // Texts still set to an automatic position return to their computed place, which undoes shifts
    // too small to count as a drag.
    SetNameAutoPosition(NameAutoPosition);
    SetCommentAutoPosition(CommentAutoPosition);
    TPrimitive::EndModify();
}

// ---------------------------------------------------------------------------------------------
// Footprint.

void TComp::DiscardChildren() {
    // The children are listed first because removing them changes the list being walked, and the
    // pointers are still needed afterwards to dispose of them.
    std::vector<TPrimitive*> Old;
    Old.reserve(static_cast<std::size_t>(ChildCount()));
    ForEachChild([&Old](TPrimitive* C) { Old.push_back(C); });
    RemoveAllPrimitives();
    for (TPrimitive* C : Old) {
        if (HasChild(C)) continue;  // a child the removal kept (not registered with us)
        if (C->GetInBoard() && C->Board) {
            // Off the board with the footprint it belonged to; undo records may still name it,
            // so the board keeps it until it goes.
            TBoard* B = C->Board;
            B->RemovePrimitive(C);
            B->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(C));
        } else {
            // Off any board the component held the only reference.
            if (auto* G = dynamic_cast<TGroup*>(C)) G->FreeAllPrimitives();
            delete C;
        }
    }
}

void TComp::ReplaceChildren(const TGroup& Source) {
    // The old children go before Source is read, so Source must be a different group from this
    // one.
    DiscardChildren();
    // A component that knows its board but is not on it keeps its new children off the board too.
    const bool OnBoard = Board && GetInBoard();
    Source.ForEachChild([&](TPrimitive* C) {
        std::unique_ptr<TPrimitive> Copy = C->Replicate(false);
        // The replica's ownership leaves the unique_ptr here; from AddPrimitive on, the group
        // holds it.
        TPrimitive* P = Copy.release();
        P->SetBoard(Board);
        AddPrimitive(P);
        if (OnBoard) Board->AddPrimitive(P);
    });
}

bool TComp::ReloadFootprint() {
    auto Temp = std::make_unique<TComp>();
    // Detaches the temporary component from the board before its children are freed.
    // ReplaceChildren works with replicas, so nothing in this component refers to them.
    auto FreeTemp = [&Temp] {
        Temp->SetBoard(nullptr);
        Temp->FreeAllPrimitives();
        Temp.reset();
    };
    // A failed load returns before the pattern, the children or the location have been touched.
    if (!LoadComponentFromLibraryFile(Board, *Temp, Pattern.GetText())) {
        FreeTemp();
        return false;
    }
    std::string Name;
    // The pattern text may be a parameter list. It is reduced to the bare footprint name only
    // after the load, which needs the full text.
    if (FindParameterInList(Pattern.GetText(), "FootPrint", Name)) Pattern.SetText(Name);
    Temp->SetBoard(Board);
    // For the bottom side the footprint is flipped first and then turned by the component's
    // rotation plus 180 degrees; with rotation 90 that is 270.
    if (Layer == eBottomLayer) {
        Temp->FlipLayer();
        Temp->RotateAroundXY(0, 0, Rotation + 180);
    } else {
        Temp->RotateAroundXY(0, 0, Rotation);
    }
    // The turns above are about 0,0, so the move comes last: it carries a footprint lying at the
    // origin to this component's location.
    Temp->MoveByXY(X, Y);
    ReplaceChildren(*Temp);
    // The texts stay where they are: the move to the footprint's location is the children's.
    X = Temp->X;
    Y = Temp->Y;
    SourceFootprintLibrary = Temp->SourceFootprintLibrary;
    Validate();
    FreeTemp();
    return true;
}

void TComp::Rebuild() {
    // The footprint is loaded aside first: a footprint that no library holds leaves the
    // component as it is instead of empty, and the old children leave the board with it.
    auto Temp = std::make_unique<TComp>();
    if (LoadComponentFromLibraryFile(Board, *Temp, Pattern.GetText())) {
        // The library's footprint lies at its own reference point; it is brought to this
        // component's place and rotation before its replicas join the board.
        Temp->SetBoard(Board);
        // Moves the children so that the footprint's reference point meets this component's: from
        // 0,0 to 500,300 they shift by 500,300. The rotation must follow the move, since it turns
        // about the new place.
        Temp->TGroup::MoveByXY(X - Temp->X, Y - Temp->Y);
        if (Rotation != 0) Temp->TGroup::RotateAroundXY(X, Y, Rotation);
        ReplaceChildren(*Temp);
        SourceFootprintLibrary = Temp->SourceFootprintLibrary;
        Validate();
    }
    // Runs whether or not the load succeeded, since the temporary component's children have to be
    // freed in both cases.
    Temp->SetBoard(nullptr);
    Temp->FreeAllPrimitives();
}

bool TComp::PlaceFromParameters(std::string_view Parameters, IPCBGraphicalViewInterface* View) {
    // The footprint is loaded before the parameters are looked at, so a pattern that cannot be
    // loaded ends here with the component unchanged.
    if (!ReloadFootprint()) return false;
    std::string V;
    auto Has = [&](std::string_view Key) { return FindParameterInList(Parameters, Key, V); };
    if (Has("Location.x") && Has("Location.y")) {
        ApplyTextAutoPositions();
        return true;
    }
    if (Has("Location1.x") && Has("Location1.y") && Has("Location2.x") && Has("Location2.y")) return false;
    if (!View) return false;
    Coord CX, CY;
    // Brings the reference point to the cursor before interactive placement begins. If the cursor
    // location is not available, the component starts from where it is.
    if (ViewServices().GetCursorLocation(*View, CX, CY)) MoveByXY(CX - X, CY - Y);
    ApplyTextAutoPositions();
    return ViewServices().PlaceInteractively(*this, *View) == 2;
}

// ---------------------------------------------------------------------------------------------
// Answers for the texts.

TText* TCompTextServices::GetDesignatorText(TComp* C) { return C ? C->Designator.get() : nullptr; }
TText* TCompTextServices::GetCommentText(TComp* C) { return C ? C->Comment.get() : nullptr; }
// Without a component the answer is true, so a free text is not treated as hidden. IsCommentShown
// answers alike.
bool TCompTextServices::IsDesignatorShown(TComp* C) { return !C || C->NameOn; }
bool TCompTextServices::IsCommentShown(TComp* C) { return !C || C->CommentOn; }
Integer TCompTextServices::GetNameAutoPosition(TComp* C) { return C ? C->NameAutoPosition : 0; }
// Goes through the component's setter instead of writing the field, so the text is also placed and
// the component repainted.
void TCompTextServices::SetNameAutoPosition(TComp* C, Integer Value) {
    if (C) C->SetNameAutoPosition(Value);
}
Integer TCompTextServices::GetCommentAutoPosition(TComp* C) { return C ? C->CommentAutoPosition : 0; }
void TCompTextServices::SetCommentAutoPosition(TComp* C, Integer Value) {
    if (C) C->SetCommentAutoPosition(Value);
}

namespace {}

TRAZELLE_SERVICE_SLOT_DEFINE(TTextComponentServices, TCompTextServices, TextComponentServices)

// ---------------------------------------------------------------------------------------------
// What undo records together with a primitive: a group's children (components, dimensions,
// coordinate markers), a text's string, a component's pattern name and its two texts.

namespace {

// The answers point into the live objects, which keep their ownership. An object of another kind
// gives null, or leaves the list of children as it was.
class TCompUndoSubjectServices : public TUndoSubjectServices {
public:
    // Found children are appended; whatever the list already holds is kept.
    void GetChildren(TPrimitive& Group, std::vector<TPrimitive*>& Children) override {
        // The container's children only: a component's texts are answered separately.
        if (const auto* G = dynamic_cast<const TGroup*>(&Group))
            G->ForEachChild([&Children](TPrimitive* C) { Children.push_back(C); });
    }
    TVariableLengthString* GetTextString(TPrimitive& Text) override {
        auto* T = Text.ObjectId == eTextObject ? dynamic_cast<TText*>(&Text) : nullptr;
        return T ? &T->Text : nullptr;
    }
    TVariableLengthString* GetPatternName(TPrimitive& Component) override {
        TComp* C = AsComp(Component);
        return C ? &C->Pattern : nullptr;
    }
    TPrimitive* GetDesignator(TPrimitive& Component) override {
        TComp* C = AsComp(Component);
        return C ? C->Designator.get() : nullptr;
    }
    TPrimitive* GetComment(TPrimitive& Component) override {
        TComp* C = AsComp(Component);
        return C ? C->Comment.get() : nullptr;
    }

private:
    // Both the object id and the actual type must fit, so the accessors above return null for
    // anything else.
    static TComp* AsComp(TPrimitive& P) { return P.ObjectId == eComponentObject ? dynamic_cast<TComp*>(&P) : nullptr; }
};

}  // namespace

TRAZELLE_SERVICE_SLOT_DEFINE(TUndoSubjectServices, TCompUndoSubjectServices, UndoSubjectServices)

}  // namespace trazelle
