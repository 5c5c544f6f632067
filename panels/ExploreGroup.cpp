/*
 * Shows and edits the attributes of groups, components and nets, one attribute id at a time. Each
 * method casts the object to its own class, serves the ids it knows and passes the rest, or an
 * object of another class, to its base: components and nets to the group adapter, groups to
 * TExplorePrimitive. An edit in a cell takes two steps, SetupEditor filling the editor from the
 * object and ApplyEditor reading it back, while the value getters and setters reach the same
 * attributes without an editor. Component edits from a cell also run inside a bracket that holds
 * the two texts and refreshes the board's lists.
 */
#include "panels/ExploreGroup.h"

#include "model/base/ServerHelpers.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Text.h"
#include "setup/dialogs/EditNetDialog.h"

#include <array>
#include <cstdio>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Groups.

void TExploreGroup::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* G = dynamic_cast<const TGroup*>(&Object);
    // The cast gives null for an object that is no group, so both tests fail and the base answers.
    // The origin part given here must match the one ApplyEditor reads with, or a value confirmed
    // unchanged would shift by the origin.
    if (G && Attribute == ea::X1)
        Text = CoordCell(Object, G->X, TOriginPart::X);
    else if (G && Attribute == ea::Y1)
        Text = CoordCell(Object, G->Y, TOriginPart::Y);
    else
        TExplorePrimitive::GetAttributeText(Object, Attribute, Text);
}

bool TExploreGroup::GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) {
    if (const auto* G = dynamic_cast<const TGroup*>(&Object); G && Attribute == ea::LockPrimitives) {
        // Any nonzero lock counts as set here and in the other reads, while the writes store just
        // 0 or 1.
        LoadCheckImage(Image, G->PrimitiveLock != 0);
        return true;
    }
    return TExplorePrimitive::GetAttributeImage(Object, Attribute, Image);
}

void TExploreGroup::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    const auto* G = dynamic_cast<const TGroup*>(&Object);
    if (G && (Attribute == ea::X1 || Attribute == ea::Y1)) {
        std::string Text;
        // This is a virtual call, so a derived adapter that words the cell differently gets the
        // same wording in its editor.
        GetAttributeText(Object, Attribute, Text);
        SetTextCell(Editor, Text);
    } else if (G && Attribute == ea::LockPrimitives) {
        SetCheckCell(Editor, G->PrimitiveLock != 0);
    } else {
        TExplorePrimitive::SetupEditor(Object, Attribute, Multiple, Editor);
    }
}

void TExploreGroup::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* G = dynamic_cast<TGroup*>(&Object);
    bool Flag = false;
    if (G && Attribute == ea::X1)
        ReadCoordCell(Object, Editor, TOriginPart::X, G->X);
    else if (G && Attribute == ea::Y1)
        ReadCoordCell(Object, Editor, TOriginPart::Y, G->Y);
    else if (G && Attribute == ea::LockPrimitives) {
        // Flag means something only when the read succeeds; otherwise the lock keeps its value.
        if (ReadCheckCell(Editor, Flag)) G->PrimitiveLock = Flag ? 1 : 0;
    } else
        TExplorePrimitive::ApplyEditor(Object, Attribute, Multiple, Editor);
}

Integer TExploreGroup::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    if (const auto* G = dynamic_cast<const TGroup*>(&Object)) {
        if (Attribute == ea::X1) return G->X;
        if (Attribute == ea::Y1) return G->Y;
        if (Attribute == ea::LockPrimitives) return G->PrimitiveLock != 0 ? 1 : 0;
    }
    return TExplorePrimitive::GetIntValue(Object, Attribute);
}

void TExploreGroup::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* G = dynamic_cast<TGroup*>(&Object);
    // MoveToXY takes both coordinates, so the axis that is not edited is passed back as it stands:
    // X set to 500 on a group at (100, 200) calls MoveToXY(500, 200).
    if (G && Attribute == ea::X1)
        G->MoveToXY(Value, G->Y);
    else if (G && Attribute == ea::Y1)
        G->MoveToXY(G->X, Value);
    else if (G && Attribute == ea::LockPrimitives)
        G->PrimitiveLock = Value != 0 ? 1 : 0;
    else
        TExplorePrimitive::SetIntValue(Object, Attribute, Value);
}

// ---------------------------------------------------------------------------------------------
// Components.

namespace {

// The position in this array is the ComponentKind number and also the row in the pick list, so the
// order is part of the data's meaning.
constexpr std::array<std::string_view, 3> ComponentTypes = {"Standard", "Mechanical", "Graphical"};

// Every attribute other than Name yields the comment, so callers first make sure the id is one of
// the two. The component keeps ownership, and the result is null when it has no such text.
TText* CompText(const TComp& C, Integer Attribute) {
    return Attribute == ea::Name ? C.Designator.get() : C.Comment.get();
}

// The designator comes first and the comment second; the bracket below pairs its saved modes and
// rotations with the texts by this order.
std::array<TText*, 2> TextsOf(const TComp& C) { return {C.Designator.get(), C.Comment.get()}; }

// A missing text reads as an empty string, which spares the callers a null check.
std::string DisplayText(const TText* T) {
    std::string S;
    if (T) T->GetDisplayText(S);
    return S;
}

// Keeps the designator and comment in place while an edit changes the component, then brings
// every child's list and index place up to date.
class TComponentEditBracket {
public:
    // Both modes and rotations are saved before the modes go to manual, since the destructor
    // decides from the saved modes which rotations to put back.
    explicit TComponentEditBracket(TComp& AComp) : C(AComp) {
        Modes = {C.NameAutoPosition, C.CommentAutoPosition};
        const std::array<TText*, 2> T = TextsOf(C);
        for (std::size_t I = 0; I < 2; ++I)
            if (T[I]) Rotations[I] = T[I]->Rotation;
        C.NameAutoPosition = tapManual;
        C.CommentAutoPosition = tapManual;
    }
    ~TComponentEditBracket() {
        // A component without a board has no lists to refresh, but its texts' rotations and modes
        // are still restored further down.
        if (TBoard* B = C.Board) {
            C.ForEachChild([&](TPrimitive* P) {
                if (P->Board && P->GetInBoard()) B->RelinkPrimitive(P);
            });
            for (TText* T : TextsOf(C))
                if (T && T->Board && T->GetInBoard()) B->RelinkPrimitive(T);
            // The reindexing is a second pass, so it starts only after every child and both texts
            // have been relinked.
            C.ForEachChild([&](TPrimitive* P) {
                if (P->GetInBoard()) B->ReindexAfterLayerChange(P);
            });
        }
        // A text that was placed automatically gets its old rotation back. One that was already
        // manual keeps whatever rotation the edit gave it.
        const std::array<TText*, 2> T = TextsOf(C);
        for (std::size_t I = 0; I < 2; ++I)
            if (T[I] && Modes[I] != tapManual) T[I]->Rotation = Rotations[I];
        // The modes return last, so relinking and restoring the rotations still happen with both
        // texts set to manual.
        C.NameAutoPosition = Modes[0];
        C.CommentAutoPosition = Modes[1];
    }

private:
    TComp& C;
    std::array<Byte, 2> Modes{};
    std::array<double, 2> Rotations{};
};

bool IsTextAttribute(Integer A) { return A == ea::Name || A == ea::Comment; }

// Text that does not parse as an integer leaves the old offset in place, without any message.
void SetChannelOffset(TComp& C, const std::string& Text) {
    Integer V = 0;
    if (TextToIntegerStrict(Text, V)) C.ChannelOffset = V;
}

// RotateAroundLocation takes a difference, not a target: going from 90 to 270 turns by 180, and
// from 270 to 90 by -180. An equal angle is skipped, so confirming an unchanged cell turns
// nothing.
void RotateTo(TComp& C, double Angle) {
    if (Angle != C.Rotation) C.RotateAroundLocation(Angle - C.Rotation);
}

}  // namespace

std::string_view TExploreComp::ComponentTypeText(Integer Type) {
    // The range check guards the array access; a kind of 3 or more, or a negative one, gives an
    // empty text.
    return Type >= 0 && Type < 3 ? ComponentTypes[std::size_t(Type)] : std::string_view();
}

void TExploreComp::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* C = dynamic_cast<const TComp*>(&Object);
    if (!C) return TExploreGroup::GetAttributeText(Object, Attribute, Text);
    switch (Attribute) {
        // A component belongs to no single net, so the cell shows a dash instead of the base's
        // answer.
        case ea::Net: Text = "-"; break;
        case ea::Name:
        case ea::Comment: Text = DisplayText(CompText(*C, Attribute)); break;
        case ea::ShowName: Text = BoolText(C->NameOn); break;
        case ea::ShowComment: Text = BoolText(C->CommentOn); break;
        case ea::ComponentType: Text = ComponentTypeText(C->ComponentKind); break;
        case ea::Footprint: Text = C->Pattern.GetText(); break;
        case ea::ChannelOffset: Text = IntToText(C->ChannelOffset); break;
        case ea::Rotation: Text = AngleCell(C->Rotation); break;
        default: TExploreGroup::GetAttributeText(Object, Attribute, Text); break;
    }
}

bool TExploreComp::GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) {
    const auto* C = dynamic_cast<const TComp*>(&Object);
    // The two show flags get a check box picture; every other id, the group's primitive lock among
    // them, goes on to the base.
    if (C && (Attribute == ea::ShowName || Attribute == ea::ShowComment)) {
        LoadCheckImage(Image, Attribute == ea::ShowName ? C->NameOn : C->CommentOn);
        return true;
    }
    return TExploreGroup::GetAttributeImage(Object, Attribute, Image);
}

void TExploreComp::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    const auto* C = dynamic_cast<const TComp*>(&Object);
    if (!C) return TExploreGroup::SetupEditor(Object, Attribute, Multiple, Editor);
    switch (Attribute) {
        case ea::Layer:
            // The list is filled only for a pick editor and a component on a board, because the
            // layer names come from the board; otherwise the editor stays as it came.
            if (auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor); Pick && C->Board) {
                Pick->Clear();
                Pick->SetSorted(false);
                // Just the two outer layers are offered, each carrying its layer number for
                // ApplyEditor to compare. The general layer name stands in when the board has no
                // object for the layer.
                for (TLayer L : {eTopLayer, eBottomLayer}) {
                    TLayerObject* LO = C->Board->GetLayer(L);
                    Pick->Add(TExplorePickItem{LO ? LO->Name : std::string(LayerName(L)), nullptr, LO, L});
                }
                // A component whose layer is not in the list gets the first row, the top layer,
                // selected.
                const Integer Index = Pick->IndexOfNumber(C->Layer);
                Pick->Select(Index >= 0 ? Index : 0);
            }
            break;
        case ea::Name:
        // With several objects the cell starts as the pattern "{}" instead of one component's
        // text; ApplyEditor then works the entry out against each component's own text.
        case ea::Comment: SetTextCell(Editor, Multiple ? "{}" : DisplayText(CompText(*C, Attribute))); break;
        case ea::ShowName: SetCheckCell(Editor, C->NameOn); break;
        case ea::ShowComment: SetCheckCell(Editor, C->CommentOn); break;
        case ea::ComponentType:
            if (auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor)) {
                Pick->Clear();
                // Sorting stays off so that row 0, 1 or 2 equals the component kind; ApplyEditor
                // stores the row index itself.
                Pick->SetSorted(false);
                for (Integer T = 0; T < 3; ++T) Pick->Add(std::string(ComponentTypes[std::size_t(T)]), T);
                Pick->Select(Pick->IndexOfNumber(C->ComponentKind));
            }
            break;
        case ea::Footprint:
        case ea::ChannelOffset:
        case ea::Rotation: {
            std::string Text;
            GetAttributeText(Object, Attribute, Text);
            SetTextCell(Editor, Text);
            break;
        }
        default: TExploreGroup::SetupEditor(Object, Attribute, Multiple, Editor); break;
    }
}

void TExploreComp::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* C = dynamic_cast<TComp*>(&Object);
    if (!C) return TExploreGroup::ApplyEditor(Object, Attribute, Multiple, Editor);
    // The bracket closes when the method returns, after whichever case has run, so even a simple
    // flag change relinks the children. It comes after the class check because it needs a
    // component.
    TComponentEditBracket Bracket(*C);
    std::string Text;
    bool Flag = false;
    switch (Attribute) {
        case ea::Layer: {
            const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
            const TExplorePickItem* Item = Pick ? Pick->Selected() : nullptr;
            // With two sides to choose from, a choice that differs from the current layer can be
            // carried out by a flip. Picking the current side, or nothing, leaves the component
            // alone.
            if (Item && Item->Number != C->Layer) C->FlipLayer();
            break;
        }
        case ea::X1:
        case ea::Y1: {
            const bool IsX = Attribute == ea::X1;
            // The cell is read into a local copy, not into the field, so that the stored position
            // is still the old one when MoveToXY is called and the comparison below can skip an
            // unchanged value.
            Coord V = IsX ? C->X : C->Y;
            if (!ReadCoordCell(Object, Editor, IsX ? TOriginPart::X : TOriginPart::Y, V)) break;
            if (IsX && V != C->X) C->MoveToXY(V, C->Y);
            if (!IsX && V != C->Y) C->MoveToXY(C->X, V);
            break;
        }
        case ea::Name:
        case ea::Comment:
            if (TText* T = CompText(*C, Attribute); T && ReadTextCell(Editor, Text)) {
                // The typed text is a pattern when several objects are edited. It is copied for
                // the call because Text is also where the result goes, and the pattern must not
                // change while it is being read.
                if (Multiple) ApplyReplacePattern(DisplayText(T), std::string(Text), Text);
                T->SetText(Text);
            }
            break;
        case ea::ShowName:
            if (ReadCheckCell(Editor, Flag)) C->NameOn = Flag;
            break;
        case ea::ShowComment:
            if (ReadCheckCell(Editor, Flag)) C->CommentOn = Flag;
            break;
        case ea::ComponentType: {
            const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
            // Selected guards against an empty choice, so a negative index is not cast to a byte.
            // The row index can serve as the kind because SetupEditor added the kinds in order
            // from 0.
            if (Pick && Pick->Selected()) C->ComponentKind = static_cast<Byte>(Pick->ItemIndex);
            break;
        }
        case ea::Footprint:
            if (ReadTextCell(Editor, Text)) C->Pattern.SetText(Text);
            break;
        case ea::ChannelOffset:
            if (ReadTextCell(Editor, Text)) SetChannelOffset(*C, Text);
            break;
        case ea::Rotation: {
            // The angle starts from the current rotation and is applied as a turn of the whole
            // component, not written to the field.
            double Angle = C->Rotation;
            if (ReadAngleCell(Editor, Angle)) RotateTo(*C, Angle);
            break;
        }
        default: TExploreGroup::ApplyEditor(Object, Attribute, Multiple, Editor); break;
    }
}

Integer TExploreComp::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    if (const auto* C = dynamic_cast<const TComp*>(&Object)) {
        if (Attribute == ea::ShowName) return C->NameOn ? 1 : 0;
        if (Attribute == ea::ShowComment) return C->CommentOn ? 1 : 0;
        if (Attribute == ea::ComponentType) return C->ComponentKind;
    }
    return TExploreGroup::GetIntValue(Object, Attribute);
}

double TExploreComp::GetFloatValue(const TPrimitive& Object, Integer Attribute) {
    if (const auto* C = dynamic_cast<const TComp*>(&Object); C && Attribute == ea::Rotation) return C->Rotation;
    return TExploreGroup::GetFloatValue(Object, Attribute);
}

void TExploreComp::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    // These are the plain values behind the cells; the base answers when the object is no
    // component or the id is not one of these.
    const auto* C = dynamic_cast<const TComp*>(&Object);
    if (C && IsTextAttribute(Attribute))
        Text = DisplayText(CompText(*C, Attribute));
    else if (C && Attribute == ea::Footprint)
        Text = C->Pattern.GetText();
    else if (C && Attribute == ea::ChannelOffset)
        Text = IntToText(C->ChannelOffset);
    else
        TExploreGroup::GetTextValue(Object, Attribute, Text);
}

void TExploreComp::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* C = dynamic_cast<TComp*>(&Object);
    if (!C) return TExploreGroup::SetIntValue(Object, Attribute, Value);
    switch (Attribute) {
        case ea::Layer:
            // The value is only compared with the current layer: a different number means the
            // other side, and an equal one must not flip.
            if (Value != C->Layer) C->FlipLayer();
            break;
        case ea::ShowName: C->NameOn = Value != 0; break;
        case ea::ShowComment: C->CommentOn = Value != 0; break;
        case ea::ComponentType:
            // The kind is stored in a byte, so the range is checked before the cast; otherwise 256
            // would wrap round to 0 and pass for Standard.
            if (Value >= 0 && Value < 3) C->ComponentKind = static_cast<Byte>(Value);
            break;
        default: TExploreGroup::SetIntValue(Object, Attribute, Value); break;
    }
}

void TExploreComp::SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) {
    // The rotation goes through RotateTo as in ApplyEditor, so the component is turned by the
    // difference and the field is not overwritten directly.
    if (auto* C = dynamic_cast<TComp*>(&Object); C && Attribute == ea::Rotation)
        RotateTo(*C, Value);
    else
        TExploreGroup::SetFloatValue(Object, Attribute, Value);
}

void TExploreComp::SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) {
    auto* C = dynamic_cast<TComp*>(&Object);
    if (C && IsTextAttribute(Attribute)) {
        // The text is set as given, with no pattern replacement; a component without that text
        // ignores the call.
        if (TText* T = CompText(*C, Attribute)) T->SetText(Text);
    } else if (C && Attribute == ea::Footprint) {
        C->Pattern.SetText(Text);
    } else if (C && Attribute == ea::ChannelOffset) {
        SetChannelOffset(*C, Text);
    } else {
        TExploreGroup::SetTextValue(Object, Attribute, Text);
    }
}

bool TExploreComp::HasObjectValue(const TPrimitive& Object, Integer Attribute) {
    // The designator and comment are text objects of their own, so these cells stand for something
    // that can be selected. The answer is true even when the text itself is absent.
    if (dynamic_cast<const TComp*>(&Object) && IsTextAttribute(Attribute)) return true;
    return TExploreGroup::HasObjectValue(Object, Attribute);
}

void TExploreComp::SelectObjectValue(const TPrimitive& Object, Integer Attribute) {
    const auto* C = dynamic_cast<const TComp*>(&Object);
    if (!C || !IsTextAttribute(Attribute)) return TExploreGroup::SelectObjectValue(Object, Attribute);
    // The text replaces the whole selection. Nothing happens when the text, the board or its
    // selection is missing.
    if (TText* T = CompText(*C, Attribute); T && C->Board && C->Board->Selection) C->Board->Selection->SelectOnly(T);
}

// ---------------------------------------------------------------------------------------------
// Nets.

namespace {

struct TNamedColor {
    Cardinal Color;
    const char* Name;
};

// Red sits in the lowest byte and blue in the third, as 0x0000FF for Red and 0xFF0000 for Blue
// show; a new entry must keep this order.
constexpr TNamedColor NamedColors[] = {
    {0x000000, "Black"},  {0x000080, "Maroon"},     {0x008000, "Green"},   {0x008080, "Olive"},   {0x800000, "Navy"},
    {0x800080, "Purple"}, {0x808000, "Teal"},       {0x808080, "Gray"},    {0xC0C0C0, "Silver"},  {0x0000FF, "Red"},
    {0x00FF00, "Lime"},   {0x00FFFF, "Yellow"},     {0xFF0000, "Blue"},    {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"},
    {0xFFFFFF, "White"},  {0xC0DCC0, "MoneyGreen"}, {0xF0CAA6, "SkyBlue"}, {0xF0FBFF, "Cream"},   {0xA4A0A0, "MedGray"},
};

// A net is a group too, so without this test the base would show the group's X and Y for it.
bool IsNetsOwnBlank(Integer A) { return A == ea::Layer || A == ea::Net || A == ea::X1 || A == ea::Y1; }

// A name already taken on the board, or a net without a board, leaves the old name in place. Both
// ApplyEditor and SetTextValue rename through here, so neither can bypass the check.
void RenameNet(TNet& N, const std::string& Name) {
    if (N.Board && N.Board->IsNetNameUnique(&N, Name)) N.SetName(Name);
}

}  // namespace

std::string TExploreNet::ColorText(Cardinal Color) {
    // All 32 bits are compared, so a colour with anything in its top byte finds no name even when
    // the lower three bytes match an entry.
    for (const TNamedColor& C : NamedColors)
        if (C.Color == Color) return C.Name;
    char Buffer[16];
    // An unnamed colour becomes a dollar sign and eight hex digits: 0x123456 gives $00123456. That
    // is ten characters with the terminator, which fits the buffer.
    std::snprintf(Buffer, sizeof Buffer, "$%08X", static_cast<unsigned>(Color));
    return Buffer;
}

void TExploreNet::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* N = dynamic_cast<const TNet*>(&Object);
    if (!N) return TExploreGroup::GetAttributeText(Object, Attribute, Text);
    // This test comes first, so that the ids a net leaves blank do not reach the group's answers.
    if (IsNetsOwnBlank(Attribute))
        Text = "-";
    else if (Attribute == ea::Color)
        Text = ColorText(N->Color);
    else if (Attribute == ea::Nodes)
        Text = "Nodes";
    else if (Attribute == ea::Hide)
        Text = BoolText(N->ConnectionsVisible == 0);
    else if (Attribute == ea::Name)
        Text = N->GetName();
    else
        TExploreGroup::GetAttributeText(Object, Attribute, Text);
}

bool TExploreNet::GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) {
    const auto* N = dynamic_cast<const TNet*>(&Object);
    if (N && Attribute == ea::Hide) {
        // Hide is the inverse of the stored field: the box is checked when ConnectionsVisible is
        // 0. Every read and write of Hide in this class makes the same turn.
        LoadCheckImage(Image, N->ConnectionsVisible == 0);
        return true;
    }
    if (!N || Attribute != ea::Color) return TExploreGroup::GetAttributeImage(Object, Attribute, Image);
    // A swatch of the net's colour, outlined in black when the colour is light.
    const Cardinal C = N->Color & 0xFFFFFF;
    // One channel above 192 is enough. Pure red at 255 counts as light, while Silver, with 192 in
    // all three, does not and is outlined in its own colour.
    const bool Light = (C & 0xFF) > 192 || ((C >> 8) & 0xFF) > 192 || ((C >> 16) & 0xFF) > 192;
    Image.ResourceName.clear();
    // A size of 16 gives a picture 14 wide and 9 high. Small sizes stop at 0, since a negative
    // product cast to an unsigned size would ask for a huge buffer.
    Image.Width = std::max<Integer>(Image.Size - 2, 0);
    Image.Height = std::max<Integer>(Image.Size - 7, 0);
    Image.BitsPerPixel = 8;
    Image.Transparent = true;
    // The pixels hold indexes into this palette: 0 for the surround, 1 for the fill and 2 for the
    // outline.
    Image.Palette = {0xFFFFFF, C, Light ? 0x000000 : C};
    Image.Pixels.assign(std::size_t(Image.Width * Image.Height), 0);
    // The loops leave a margin of one pixel on each side at index 0. In the 14 by 9 picture the
    // swatch covers columns 1 to 12 and rows 1 to 7, with its outline on the first and last of
    // each.
    for (Integer Y = 1; Y < Image.Height - 1; ++Y)
        for (Integer X = 1; X < Image.Width - 1; ++X) {
            const bool Edge = Y == 1 || Y == Image.Height - 2 || X == 1 || X == Image.Width - 2;
            Image.Pixels[std::size_t(Y * Image.Width + X)] = Edge ? 2 : 1;
        }
    return true;
}

void TExploreNet::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    const auto* N = dynamic_cast<const TNet*>(&Object);
    if (N && Attribute == ea::Hide)
        SetCheckCell(Editor, N->ConnectionsVisible == 0);
    else if (N && Attribute == ea::Name)
        SetTextCell(Editor, N->GetName());
    else
        TExploreGroup::SetupEditor(Object, Attribute, Multiple, Editor);
}

void TExploreNet::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* N = dynamic_cast<TNet*>(&Object);
    bool Flag = false;
    std::string Text;
    if (N && Attribute == ea::Hide) {
        // A checked box means hidden, so it stores 0; a failed read changes nothing.
        if (ReadCheckCell(Editor, Flag)) N->ConnectionsVisible = Flag ? 0 : 1;
    } else if (N && Attribute == ea::Name) {
        if (ReadTextCell(Editor, Text)) RenameNet(*N, Text);
    } else {
        TExploreGroup::ApplyEditor(Object, Attribute, Multiple, Editor);
    }
}

bool TExploreNet::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    // Net names must be unique on the board, so one typed name cannot serve several nets, and the
    // node dialog works on a single net. Other ids follow the base's rule.
    if (dynamic_cast<const TNet*>(&Object) && (Attribute == ea::Nodes || Attribute == ea::Name) && Multiple)
        return false;
    return TExploreGroup::CanEditAttribute(Object, Attribute, Multiple);
}

Integer TExploreNet::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    if (const auto* N = dynamic_cast<const TNet*>(&Object)) {
        // The colour is cast to a signed integer here and back to unsigned in SetIntValue.
        if (Attribute == ea::Color) return static_cast<Integer>(N->Color);
        if (Attribute == ea::Hide) return N->ConnectionsVisible == 0 ? 1 : 0;
    }
    return TExploreGroup::GetIntValue(Object, Attribute);
}

void TExploreNet::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    if (const auto* N = dynamic_cast<const TNet*>(&Object); N && Attribute == ea::Name)
        Text = N->GetName();
    else
        TExploreGroup::GetTextValue(Object, Attribute, Text);
}

void TExploreNet::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* N = dynamic_cast<TNet*>(&Object);
    // The number is taken as it is, including the top byte, which the swatch masks off but
    // ColorText compares.
    if (N && Attribute == ea::Color)
        N->Color = static_cast<Cardinal>(Value);
    else if (N && Attribute == ea::Hide)
        N->ConnectionsVisible = Value == 0 ? 1 : 0;
    else
        TExploreGroup::SetIntValue(Object, Attribute, Value);
}

void TExploreNet::SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) {
    if (auto* N = dynamic_cast<TNet*>(&Object); N && Attribute == ea::Name)
        RenameNet(*N, Text);
    else
        TExploreGroup::SetTextValue(Object, Attribute, Text);
}

bool TExploreNet::EditAttributeWithDialog(TPrimitive& Object, Integer Attribute) {
    auto* N = dynamic_cast<TNet*>(&Object);
    if (!N) return TExploreGroup::EditAttributeWithDialog(Object, Attribute);
    if (Attribute == ea::Color) {
        // The dialog works on a copy, so cancelling leaves the net's colour untouched and returns
        // false.
        Cardinal Color = N->Color;
        if (!RunColorDialog(Color)) return false;
        N->Color = Color;
        return true;
    }
    // Without a board the dialog is not opened and the result is false; otherwise the dialog's own
    // result is passed on.
    if (Attribute == ea::Nodes) return N->Board && RunEditNetDialog(nullptr, *N, N->Board);
    return TExploreGroup::EditAttributeWithDialog(Object, Attribute);
}

}  // namespace trazelle
