/*
 * Shows and changes the attributes of polygons, coordinates, from-tos and object classes in the
 * object list. Polygons and coordinates hand a table of distance fields to the field adapter and
 * treat just their special attributes here; from-tos and classes build directly on the base
 * adapter. In each method, an object of another kind or an attribute not treated here goes on to
 * the parent class. Changes that could clash with other objects on the board pass through one
 * helper each, ChangeEnd for the ends of a from-to and RenameClass for class names, so the editor
 * and the value setters obey the same checks. A refused change leaves the object as it was,
 * without a message.
 */
#include "panels/ExplorePoly.h"

#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/Text.h"
#include "services/setup/ObjectClassBrowserServices.h"

#include <array>

namespace trazelle {

namespace {

// Tells whether the id is one of those listed; the adapters show a dash for the attributes they
// name here.
bool IsBlank(Integer A, std::initializer_list<Integer> Ids) {
    for (Integer Id : Ids)
        if (A == Id) return true;
    return false;
}

// ---- polygons ----

const TExploreField<TPoly> PolyFields[] = {
    DistanceField<TPoly>(ea::PolygonGridSize, &TPoly::GridSize),
    DistanceField<TPoly>(ea::PolygonTrackWidth, &TPoly::TrackWidth),
    DistanceField<TPoly>(ea::MinimumPrimitiveSize, &TPoly::MinPrimLength),
};

// The position is the number stored in HatchStyle, both when shown and when picked, so entries
// must not be reordered.
constexpr std::array<std::string_view, 5> HatchingStyles = {"90-Degree Hatch", "45-Degree Hatch", "Vertical Hatch",
                                                            "Horizontal Hatch", "No Hatching"};

bool IsSplitPlane(const TPoly& P) { return P.PolygonType == ptSplitPlane; }

// A split plane lies on an internal plane of the stack, any other polygon off the planes.
void KeepLayerOfKind(TPoly& P) {
    // Without a board there is no layer stack to consult, so the layer is left as it is.
    const TBoard* B = P.Board;
    if (!B) return;
    auto InStack = [B](Integer L) {
        const TLayerObject* O = B->GetLayer(L);
        // A layer for which the board has no object counts as not in the stack.
        return O && O->IsInStack();
    };
    if (IsSplitPlane(P)) {
        // Any internal plane satisfies a split plane, even one that is not in the stack; only a
        // layer of another kind is replaced.
        if (IsInternalPlane(P.Layer)) return;
        // The first internal plane is the fallback if the loop finds none in the stack. Otherwise
        // the lowest-numbered plane in the stack wins: with just the third and fifth in use, the
        // third is taken.
        P.Layer = eInternalPlane1;
        for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
            if (InStack(L)) {
                P.Layer = static_cast<TLayer>(L);
                break;
            }
        return;
    }
    // Only a polygon on an internal plane has to move; signal, mechanical and other layers are
    // kept without asking whether they are in use.
    if (!IsInternalPlane(P.Layer)) return;
    // The top layer stands if the search finds nothing. The search goes up the layer numbers and
    // stops at the first layer offered.
    P.Layer = eTopLayer;
    for (Integer L = eTopLayer; L <= eMultiLayer; ++L) {
        // What counts as offered depends on the kind of layer: a signal layer must be in the
        // stack, a mechanical layer must be enabled, and any other layer is accepted unless it is
        // an internal plane.
        bool Offered = false;
        if (IsSignalLayer(L))
            Offered = InStack(L);
        else if (IsMechanicalLayer(L)) {
            const TLayerObject* O = B->GetLayer(L);
            Offered = O && O->MechanicalEnabled;
        } else
            Offered = !IsInternalPlane(L);
        if (Offered) {
            P.Layer = static_cast<TLayer>(L);
            break;
        }
    }
}

// Returns whether the id is one of the two polygon flags, and leaves Value alone if not. Callers
// use the result to choose between a check box and the other editors.
bool PolyFlag(const TPoly& P, Integer A, bool& Value) {
    if (A == ea::PourOverSameNet)
        Value = P.PourOver;
    else if (A == ea::RemoveDeadCopper)
        Value = P.RemoveDead;
    else
        return false;
    return true;
}

// ---- coordinates ----

const TExploreField<TCoordinate> CoordinateFields[] = {
    DistanceField<TCoordinate>(ea::TextHeight, &TCoordinate::TextHeight),
    DistanceField<TCoordinate>(ea::TextWidth, &TCoordinate::TextWidth),
    DistanceField<TCoordinate>(ea::CoordinateSize, &TCoordinate::Size),
    DistanceField<TCoordinate>(ea::CoordinateLineWidth, &TCoordinate::LineWidth),
};

// Fonts are numbered from 1, so the position here is the font number less one.
constexpr std::array<std::string_view, 3> FontNames = {"Default", "Sans Serif", "Serif"};
// Here the position is the style number itself, without the shift that the fonts need.
constexpr std::array<std::string_view, 3> UnitStyles = {"None", "Normal", "Brackets"};

// Font 2 gives position 1 and font 3 position 2; any other number, such as 0 or 9, reads as
// "Default", so the index can't leave the list.
std::string_view FontText(Integer Font) { return FontNames[Font == 2 ? 1 : Font == 3 ? 2 : 0]; }

// A pick list of fixed texts carrying their positions, the entry Current chosen (none when it
// is outside the list).
void FillFixedPickList(TExploreEditor& Editor, const std::string_view* Texts, std::size_t Count, Integer Current) {
    auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor);
    // An editor that is not a pick list is left untouched.
    if (!Pick) return;
    Pick->Clear();
    // Must stay unsorted: PickedIndex returns the position of the choice, and the adapters store
    // that position as the value.
    Pick->SetSorted(false);
    for (std::size_t I = 0; I < Count; ++I) Pick->Add(std::string(Texts[I]), Integer(I));
    Pick->Select(Current >= 0 && Current < Integer(Count) ? Current : -1);
}

// False when the editor is no pick list or nothing is selected; Index then keeps its old value and
// the callers store nothing.
bool PickedIndex(const TExploreEditor& Editor, Integer& Index) {
    const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
    if (!Pick || !Pick->Selected()) return false;
    Index = Pick->ItemIndex;
    return true;
}

// ---- from-tos ----

bool IsEnd(Integer A) { return A == ea::FromPad || A == ea::ToPad; }

// Renames one end of a from-to after checking that the result is allowed. An empty name, the name
// of the opposite end, a from-to without a board and a pairing that already exists are all
// refused.
void ChangeEnd(TFromTo& F, Integer Attribute, const std::string& Name) {
    const bool From = Attribute == ea::FromPad;
    if (Name.empty() || Name == (From ? F.GetToPadName() : F.GetFromPadName())) return;
    if (!F.Board) return;
    // Builds the name the from-to would have after the change, to look it up on the board.
    // Changing the from end to R1-2 in net GND, with U2-3 at the other end, gives "GND (R1-2 :
    // U2-3)". The spacing and order must match the names that FindFromToByName compares.
    const std::string Built =
        F.GetNetName() + " (" + (From ? Name : F.GetFromPadName()) + " : " + (From ? F.GetToPadName() : Name) + ")";
    if (F.Board->FindFromToByName(Built)) return;
    if (From)
        F.SetFromPadName(Name);
    else
        F.SetToPadName(Name);
}

// ---- classes ----

constexpr std::array<std::string_view, 6> ClassKinds = {"Net Class", "Component Class", "From To Class",
                                                        "Pad Class", "Layer Class",     "Design Channel"};

// Super classes keep their names, and a new name must be unique among the board's classes; without
// a board that can't be checked, so the name stays.
void RenameClass(TObjectClass& C, const std::string& Name) {
    if (C.SuperClass || !C.Board || !C.Board->IsClassNameUnique(&C, Name)) return;
    C.SetName(Name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Polygons.

TExplorePoly::TExplorePoly() : TExploreFieldAdapter(PolyFields) {}

std::string_view TExplorePoly::HatchingStyleText(Integer Style) {
    // A style outside the five gives an empty text rather than an index past the list.
    return Style >= 0 && Style < 5 ? HatchingStyles[std::size_t(Style)] : std::string_view();
}

// The location cells hold a dash, and the surround shape is a yes-or-no field shown as one of two
// words. The distances of the field table are left to the parent class.
void TExplorePoly::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* P = dynamic_cast<const TPoly*>(&Object);
    if (P && IsBlank(Attribute, {ea::X1, ea::Y1}))
        Text = "-";
    else if (P && Attribute == ea::HatchingStyle)
        Text = HatchingStyleText(P->HatchStyle);
    else if (P && Attribute == ea::SurroundPads)
        Text = P->UseOctagons ? "Octagons" : "Arcs";
    else
        TExploreFieldAdapter::GetAttributeText(Object, Attribute, Text);
}

bool TExplorePoly::GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) {
    bool Flag = false;
    // Only the two flags have a check image; P is tested first because PolyFlag needs a real
    // polygon.
    if (const auto* P = dynamic_cast<const TPoly*>(&Object); P && PolyFlag(*P, Attribute, Flag)) {
        LoadCheckImage(Image, Flag);
        return true;
    }
    return TExploreFieldAdapter::GetAttributeImage(Object, Attribute, Image);
}

void TExplorePoly::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    const auto* P = dynamic_cast<const TPoly*>(&Object);
    bool Flag = false;
    if (P && PolyFlag(*P, Attribute, Flag)) {
        SetCheckCell(Editor, Flag);
    } else if (P && Attribute == ea::HatchingStyle) {
        FillFixedPickList(Editor, HatchingStyles.data(), HatchingStyles.size(), P->HatchStyle);
    } else if (P && Attribute == ea::SurroundPads) {
        // The order follows the field: position 0 is false, arcs, and position 1 is true,
        // octagons.
        constexpr std::array<std::string_view, 2> Shapes = {"Arcs", "Octagons"};
        FillFixedPickList(Editor, Shapes.data(), Shapes.size(), P->UseOctagons ? 1 : 0);
    } else {
        TExploreFieldAdapter::SetupEditor(Object, Attribute, Multiple, Editor);
    }
}

void TExplorePoly::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* P = dynamic_cast<TPoly*>(&Object);
    if (!P) return TExploreFieldAdapter::ApplyEditor(Object, Attribute, Multiple, Editor);
    // Runs before the attribute is looked at, so an edit of any attribute, even the track width,
    // also moves a polygon off a layer that does not suit its kind.
    KeepLayerOfKind(*P);
    bool Flag = false;
    Integer Index = 0;
    if (PolyFlag(*P, Attribute, Flag)) {
        // PolyFlag has let through just two ids, so whatever is not the pour-over flag is the
        // dead-copper flag. The conditional picks the field to be assigned.
        if (ReadCheckCell(Editor, Flag)) (Attribute == ea::PourOverSameNet ? P->PourOver : P->RemoveDead) = Flag;
    } else if (Attribute == ea::HatchingStyle) {
        if (PickedIndex(Editor, Index)) P->HatchStyle = static_cast<Byte>(Index);
    } else if (Attribute == ea::SurroundPads) {
        if (const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor))
            P->UseOctagons = platform::SameText(Pick->Text, "Octagons");
    } else {
        TExploreFieldAdapter::ApplyEditor(Object, Attribute, Multiple, Editor);
    }
}

bool TExplorePoly::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    const auto* P = dynamic_cast<const TPoly*>(&Object);
    // Answered ahead of the set below: a split plane is bound to its internal plane, while other
    // polygons may change layer.
    if (P && Attribute == ea::Layer) return !IsSplitPlane(*P);
    if (P) {
        ExploreAttributeSet Set;
        GetAttributeSet(Object, Set);
        // For a polygon the answer comes from its attribute set, without asking the parent class
        // or looking at Multiple. The object kind and the component are shown but can't be
        // changed.
        return Attribute != ea::ObjectKind && Attribute != ea::Component && Set.Contains(Attribute);
    }
    return TExploreFieldAdapter::CanEditAttribute(Object, Attribute, Multiple);
}

Integer TExplorePoly::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    const auto* P = dynamic_cast<const TPoly*>(&Object);
    bool Flag = false;
    if (P && PolyFlag(*P, Attribute, Flag)) return Flag ? 1 : 0;
    if (P && Attribute == ea::HatchingStyle) return P->HatchStyle;
    if (P && Attribute == ea::SurroundPads) return P->UseOctagons ? 1 : 0;
    return TExploreFieldAdapter::GetIntValue(Object, Attribute);
}

void TExplorePoly::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* P = dynamic_cast<const TPoly*>(&Object);
    // A split plane linked to a neighbour through Next or Prev is named "Split Plane"; one that
    // stands alone is named "Internal Plane".
    if (P && IsSplitPlane(*P) && Attribute == ea::ObjectKind)
        Text = P->Next || P->Prev ? "Split Plane" : "Internal Plane";
    else
        TExploreFieldAdapter::GetTextValue(Object, Attribute, Text);
}

TPrimitive* TExplorePoly::GetObjectValue(const TPrimitive& Object, Integer Attribute) {
    // The net is handed out only if IsObjectReference accepts the pointer; otherwise the caller
    // gets null, as for a polygon without a net.
    if (const auto* P = dynamic_cast<const TPoly*>(&Object); P && Attribute == ea::Net)
        return P->Net && IsObjectReference(P->Net) ? P->Net : nullptr;
    return TExploreFieldAdapter::GetObjectValue(Object, Attribute);
}

void TExplorePoly::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* P = dynamic_cast<TPoly*>(&Object);
    if (P && Attribute == ea::PourOverSameNet)
        P->PourOver = Value != 0;
    else if (P && Attribute == ea::RemoveDeadCopper)
        P->RemoveDead = Value != 0;
    else if (P && Attribute == ea::HatchingStyle) {
        // Numbers outside the five styles are ignored; the check comes before the cast to a byte,
        // so 256 can't slip through as 0.
        if (Value >= 0 && Value < 5) P->HatchStyle = static_cast<Byte>(Value);
    } else if (P && Attribute == ea::SurroundPads)
        P->UseOctagons = Value != 0;
    else
        TExploreFieldAdapter::SetIntValue(Object, Attribute, Value);
}

// Split planes share the polygon class but list the attributes registered under their own kind.
// CanEditAttribute relies on this set, so what is listed here also decides what can be edited.
void TExplorePoly::GetAttributeSet(const TPrimitive& Object, ExploreAttributeSet& Set) {
    const auto* P = dynamic_cast<const TPoly*>(&Object);
    if (P && IsSplitPlane(*P))
        Set = ExploreAttributeSets(eSplitPlaneKind);
    else
        TExploreFieldAdapter::GetAttributeSet(Object, Set);
}

// ---------------------------------------------------------------------------------------------
// Coordinates.

TExploreCoordinate::TExploreCoordinate() : TExploreFieldAdapter(CoordinateFields) {}

void TExploreCoordinate::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* C = dynamic_cast<const TCoordinate*>(&Object);
    if (C && Attribute == ea::Net)
        Text = "-";
    else if (C && Attribute == ea::Font)
        Text = FontText(C->Font);
    else if (C && Attribute == ea::CoordinateUnitStyle)
        Text = C->Style < 3 ? std::string(UnitStyles[C->Style]) : std::string();
    else
        TExploreFieldAdapter::GetAttributeText(Object, Attribute, Text);
}

void TExploreCoordinate::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple,
                                     TExploreEditor& Editor) {
    const auto* C = dynamic_cast<const TCoordinate*>(&Object);
    if (C && Attribute == ea::Font)
        FillFixedPickList(Editor, FontNames.data(), FontNames.size(), Integer(C->Font) - 1);
    else if (C && Attribute == ea::CoordinateUnitStyle)
        FillFixedPickList(Editor, UnitStyles.data(), UnitStyles.size(), C->Style);
    else
        TExploreFieldAdapter::SetupEditor(Object, Attribute, Multiple, Editor);
}

void TExploreCoordinate::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* C = dynamic_cast<TCoordinate*>(&Object);
    Integer Index = 0;
    if (C && Attribute == ea::Font) {
        // Reverses the shift made in SetupEditor: position 2, "Serif", is stored as font 3. The
        // unit style below is stored as picked.
        if (PickedIndex(Editor, Index)) C->Font = static_cast<Word>(Index + 1);
    } else if (C && Attribute == ea::CoordinateUnitStyle) {
        if (PickedIndex(Editor, Index)) C->Style = static_cast<Byte>(Index);
    } else {
        TExploreFieldAdapter::ApplyEditor(Object, Attribute, Multiple, Editor);
    }
}

Integer TExploreCoordinate::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    const auto* C = dynamic_cast<const TCoordinate*>(&Object);
    if (C && Attribute == ea::Font) return C->Font;
    if (C && Attribute == ea::CoordinateUnitStyle) return C->Style;
    return TExploreFieldAdapter::GetIntValue(Object, Attribute);
}

void TExploreCoordinate::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* C = dynamic_cast<TCoordinate*>(&Object);
    if (C && Attribute == ea::Font) {
        // Fonts run from 1 to 3 and styles from 0 to 2; a number outside its range leaves the
        // coordinate unchanged.
        if (Value >= 1 && Value <= 3) C->Font = static_cast<Word>(Value);
    } else if (C && Attribute == ea::CoordinateUnitStyle) {
        if (Value >= 0 && Value < 3) C->Style = static_cast<Byte>(Value);
    } else {
        TExploreFieldAdapter::SetIntValue(Object, Attribute, Value);
    }
}

// ---------------------------------------------------------------------------------------------
// From-tos.

void TExploreFromTo::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* F = dynamic_cast<const TFromTo*>(&Object);
    // A from-to shows no layer or location of its own. Its net and ends are shown by the names it
    // holds, so they appear without any lookup on the board.
    if (F && IsBlank(Attribute, {ea::Layer, ea::X1, ea::Y1}))
        Text = "-";
    else if (F && Attribute == ea::Net)
        Text = F->GetNetName();
    else if (F && Attribute == ea::FromPad)
        Text = F->GetFromPadName();
    else if (F && Attribute == ea::ToPad)
        Text = F->GetToPadName();
    else
        TExplorePrimitive::GetAttributeText(Object, Attribute, Text);
}

void TExploreFromTo::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    const auto* F = dynamic_cast<const TFromTo*>(&Object);
    auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor);
    // Sends other attributes to the base adapter before the editor's type matters; only the net
    // and the two ends need a pick list.
    if (!F || !(Attribute == ea::Net || IsEnd(Attribute)))
        return TExplorePrimitive::SetupEditor(Object, Attribute, Multiple, Editor);
    if (!Pick) return;
    Pick->Clear();
    if (Attribute == ea::Net) {
        Pick->SetSorted(false);
        // The list offers nothing but the from-to's present net, and stays empty when the board
        // has no net of that name. The net is there to be seen, not changed.
        if (TPrimitive* N = F->Board ? F->Board->FindNetByName(F->GetNetName()) : nullptr) {
            Pick->Add(TExplorePickItem{F->GetNetName(), N, nullptr, 0});
            Pick->Select(0);
        }
        return;
    }
    // The pads are listed by name, so the choice can be made only after the list is full: sorting
    // may shift the positions while entries are added.
    Pick->SetSorted(true);
    TNet* N = F->Board ? F->GetNet() : nullptr;
    // Without a board or a net there are no pads to offer, and the cleared list stays empty.
    if (!N) return;
    N->ForEachChild([&](TPrimitive* P) {
        // A net owns more than pads; the check also makes the cast to TPad below valid.
        if (P->ObjectId != ePadObject) return;
        std::string Name;
        static_cast<TPad*>(P)->GetFullPadName(Name);
        Pick->Add(TExplorePickItem{Name, P, nullptr, 0});
    });
    Pick->Select(Pick->IndexOfText(Attribute == ea::FromPad ? F->GetFromPadName() : F->GetToPadName()));
}

void TExploreFromTo::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* F = dynamic_cast<TFromTo*>(&Object);
    // Swallows the edit instead of passing it on, so that the base adapter can't assign a net to a
    // from-to.
    if (F && Attribute == ea::Net) return;
    if (F && IsEnd(Attribute)) {
        // Uses the editor's text, not the pad behind the entry, because a from-to stores its ends
        // as names.
        if (const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor)) ChangeEnd(*F, Attribute, Pick->Text);
        return;
    }
    TExplorePrimitive::ApplyEditor(Object, Attribute, Multiple, Editor);
}

bool TExploreFromTo::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    if (dynamic_cast<const TFromTo*>(&Object)) {
        // The net is refused here, matching ApplyEditor, which ignores it. Both ends can be
        // edited, for several objects at once too.
        if (Attribute == ea::Net) return false;
        if (IsEnd(Attribute)) return true;
    }
    return TExplorePrimitive::CanEditAttribute(Object, Attribute, Multiple);
}

// Returns the objects behind the names that the cells show.
TPrimitive* TExploreFromTo::GetObjectValue(const TPrimitive& Object, Integer Attribute) {
    const auto* F = dynamic_cast<const TFromTo*>(&Object);
    if (F && Attribute == ea::Net) return F->GetNet();
    if (F && Attribute == ea::FromPad) return F->GetFromPad();
    if (F && Attribute == ea::ToPad) return F->GetToPad();
    return TExplorePrimitive::GetObjectValue(Object, Attribute);
}

void TExploreFromTo::SetObjectValue(TPrimitive& Object, Integer Attribute, TPrimitive* Value) {
    auto* F = dynamic_cast<TFromTo*>(&Object);
    if (!F || !IsEnd(Attribute)) return TExplorePrimitive::SetObjectValue(Object, Attribute, Value);
    const auto* Pad = dynamic_cast<const TPad*>(Value);
    // A null value or an object that is no pad changes nothing, so an end can't be cleared this
    // way.
    if (!Pad) return;
    std::string Name;
    Pad->GetFullPadName(Name);
    // The pad is turned into its full name and takes the same path as a text from the editor, with
    // the same checks for duplicates.
    ChangeEnd(*F, Attribute, Name);
}

// ---------------------------------------------------------------------------------------------
// Object classes.

std::string_view TExploreObjectClass::ClassKindText(Integer Kind) {
    // A kind outside the six gives an empty text.
    return Kind >= 0 && Kind < 6 ? ClassKinds[std::size_t(Kind)] : std::string_view();
}

void TExploreObjectClass::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* C = dynamic_cast<const TObjectClass*>(&Object);
    if (C && IsBlank(Attribute, {ea::Layer, ea::Net, ea::X1, ea::Y1}))
        Text = "-";
    else if (C && (Attribute == ea::Name || Attribute == ea::ClassType))
        GetTextValue(Object, Attribute, Text);
    else if (C && Attribute == ea::ClassMembers)
        Text.clear();
    else
        TExplorePrimitive::GetAttributeText(Object, Attribute, Text);
}

void TExploreObjectClass::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple,
                                      TExploreEditor& Editor) {
    if (const auto* C = dynamic_cast<const TObjectClass*>(&Object); C && Attribute == ea::Name)
        SetTextCell(Editor, C->GetName());
    else
        TExplorePrimitive::SetupEditor(Object, Attribute, Multiple, Editor);
}

void TExploreObjectClass::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* C = dynamic_cast<TObjectClass*>(&Object);
    std::string Text;
    if (C && Attribute == ea::Name) {
        // Renaming may be refused by RenameClass, in which case the old name simply remains.
        if (ReadTextCell(Editor, Text)) RenameClass(*C, Text);
    } else {
        TExplorePrimitive::ApplyEditor(Object, Attribute, Multiple, Editor);
    }
}

bool TExploreObjectClass::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    if (dynamic_cast<const TObjectClass*>(&Object)) {
        // Names must differ between classes, so one name can't be given to several at once, and
        // the member dialog is likewise offered for a single class.
        if (Attribute == ea::Name || Attribute == ea::ClassMembers) return !Multiple;
        // The kind is shown but can't be changed for an existing class.
        if (Attribute == ea::ClassType) return false;
    }
    return TExplorePrimitive::CanEditAttribute(Object, Attribute, Multiple);
}

Integer TExploreObjectClass::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    // Gives the kind as its number; GetTextValue gives the matching word.
    if (const auto* C = dynamic_cast<const TObjectClass*>(&Object); C && Attribute == ea::ClassType) return C->Kind;
    return TExplorePrimitive::GetIntValue(Object, Attribute);
}

void TExploreObjectClass::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* C = dynamic_cast<const TObjectClass*>(&Object);
    if (C && Attribute == ea::Name)
        Text = C->GetName();
    else if (C && Attribute == ea::ClassType)
        Text = ClassKindText(C->Kind);
    else
        TExplorePrimitive::GetTextValue(Object, Attribute, Text);
}

void TExploreObjectClass::SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) {
    if (auto* C = dynamic_cast<TObjectClass*>(&Object); C && Attribute == ea::Name)
        RenameClass(*C, Text);
    else
        TExplorePrimitive::SetTextValue(Object, Attribute, Text);
}

bool TExploreObjectClass::EditAttributeWithDialog(TPrimitive& Object, Integer Attribute) {
    auto* C = dynamic_cast<TObjectClass*>(&Object);
    if (!C || Attribute != ea::ClassMembers) return TExplorePrimitive::EditAttributeWithDialog(Object, Attribute);
    // The browser is opened for the whole board rather than for this class, and its result is
    // passed on to the caller. Without a board it is not opened and the answer is false.
    return C->Board && ObjectClassBrowserServices().RunObjectClassBrowser(*C->Board);
}

}  // namespace trazelle
