/*
 * Shows and changes the attributes of a pad in the object list, as cell text, check images,
 * editors and plain typed values. Reads and writes first ask whether the id belongs to the
 * pad-stack block, then whether it is a flag, then go through a switch; ids handled by none of
 * these, and objects that are not pads, go to the base adapter. The stack helpers turn an id into
 * a layer and a part, so the text, editor and value methods share one decoding. Changes of layer
 * and of stack mode are tied together: off the multi-layer the pad is put back to a simple stack,
 * and the mode can't be edited there.
 */
#include "panels/ExplorePad.h"

#include "model/primitives/Padobj.h"
#include "panels/ExploreCopperFlags.h"
#include "platform/core/Text.h"

#include <array>

namespace trazelle {

namespace {

// The position in this list is the stack mode's number: PadMode indexes it for the cell text, and
// the pick list hands the position back to SetStackMode. Reordering the texts would change what a
// choice stores.
constexpr std::array<std::string_view, 3> StackModeTexts = {"Simple", "Top-Middle-Bottom", "Full Stack"};
// Indexed by the pad's DaisyChain value. ApplyEditor stores the position of the matching text, so
// the order is part of the stored data.
constexpr std::array<std::string_view, 3> ElectricalTypeTexts = {"Load", "Terminator", "Source"};

// One attribute of the pad-stack block: the copper layer it writes (1 for "All Layers"), which
// of shape, X size and Y size, and whether it is the all-layer form.
struct TStackAttribute {
    Integer Layer = 0;
    Integer Part = 0;  // 0 shape, 1 X size, 2 Y size
    bool AllLayers = false;
};

// Splits the id by its offset from the start of the block, three ids to a layer. Offset 7 gives
// position 2 and part 1, the X size of layer 2; offset 2 gives position 0 and part 2, the Y size
// of the all-layer form. Returns false and leaves S alone outside the block, which callers use as
// the test for a stack attribute.
bool StackAttribute(Integer Attribute, TStackAttribute& S) {
    if (Attribute < ea::FirstPadLayerAttribute || Attribute > ea::LastPadLayerAttribute) return false;
    const Integer Position = (Attribute - ea::FirstPadLayerAttribute) / 3;
    S.Part = (Attribute - ea::FirstPadLayerAttribute) % 3;
    S.AllLayers = Position == 0;
    // Position 0 has no layer of its own, so it borrows the top layer's entry; from position 1 on,
    // the position is the layer number itself.
    S.Layer = S.AllLayers ? Integer(eTopLayer) : Position;
    return true;
}

Integer StackValue(const TPad& Pad, const TStackAttribute& S) {
    switch (S.Part) {
        // Only the remainder modulo 128 is reported as the shape, so a stored 130 reads as 2 and
        // matches the plain shape numbers of the pick list.
        case 0: return Pad.GetStackShape(S.Layer) % 128;
        case 1: return Pad.GetStackXSize(S.Layer);
        default: return Pad.GetStackYSize(S.Layer);
    }
}

// Writes the part without checking the value; SetIntValue limits shapes to a valid range before it
// calls this.
void SetStackValue(TPad& Pad, const TStackAttribute& S, Integer Value) {
    switch (S.Part) {
        case 0: Pad.SetStackShape(S.Layer, static_cast<TShapeKind>(Value)); break;
        case 1: Pad.SetStackXSize(S.Layer, Value); break;
        default: Pad.SetStackYSize(S.Layer, Value); break;
    }
    // The all-layer form writes just the top layer's entry, and the cache is rebuilt at once for
    // it. A write to a single layer does not refresh the cache here.
    if (S.AllLayers) Pad.RefreshCache();
}

// Whether the id's layer entry is editable in the pad's stack mode.
bool StackAttributeEditable(const TPad& Pad, const TStackAttribute& S) {
    // The all-layer entry and the per-layer entries exclude each other: a simple stack offers the
    // first, a full stack the others, and the top-middle-bottom mode just three layers.
    // GetAttributeSet lists attributes by the same division, so change both together.
    if (S.AllLayers) return Pad.PadMode == PadStackSimple;
    if (Pad.PadMode == PadStackFull) return true;
    if (Pad.PadMode != PadStackTopMidBottom) return false;
    return S.Layer == eTopLayer || S.Layer == eMidLayer1 || S.Layer == eBottomLayer;
}

// Adds plating to the flags shared with other copper objects. The result tells whether the id is a
// flag at all, not whether the flag is set; that comes back in Value.
bool FlagOf(const TPad& Pad, Integer Attribute, bool& Value) {
    if (Attribute != ea::Plated) return CopperFlagOf(Pad, Attribute, Value);
    Value = Pad.Plated;
    return true;
}

// The writing twin of FlagOf. SetIntValue takes a true result to mean that the id has been dealt
// with and stops there.
bool SetFlag(TPad& Pad, Integer Attribute, bool Value) {
    if (Attribute != ea::Plated) return SetCopperFlag(Pad, Attribute, Value);
    Pad.Plated = Value;
    return true;
}

// A layer other than MultiLayer holds a simple stack; the cache is only marked stale.
void KeepStackModeOfLayer(TPad& Pad) {
    // Called after the base adapter has stored a new layer, since it tests the layer the pad has
    // by then.
    if (Pad.Layer != eMultiLayer && Pad.PadMode != PadStackSimple) Pad.SetPadStackMode(PadStackSimple);
}

void SetStackMode(TPad& Pad, Integer Mode) {
    // Numbers outside the three modes are dropped, which keeps the cast below within the
    // enumeration.
    if (Mode < PadStackSimple || Mode > PadStackFull) return;
    Pad.SetPadStackMode(static_cast<TPadStackMode>(Mode));
    Pad.RefreshCache();
}

// Keeps at most the first 20 characters: a name of 25 loses its last five, and a shorter one
// passes whole. Both the editor and SetTextValue come through here, so the limit holds for either
// way in.
void SetName(TPad& Pad, const std::string& Text) { Pad.SetName(std::string_view(Text).substr(0, 20)); }

}  // namespace

std::string_view TExplorePad::PadStackModeText(Integer Mode) {
    // An unknown mode reads as "Simple", unlike an unknown electrical type, whose text is empty.
    return Mode >= 0 && Mode < 3 ? StackModeTexts[std::size_t(Mode)] : StackModeTexts[0];
}

std::string_view TExplorePad::ElectricalTypeText(Integer Type) {
    return Type >= 0 && Type < 3 ? ElectricalTypeTexts[std::size_t(Type)] : std::string_view();
}

void TExplorePad::FillShapePickList(Integer Current, TExplorePickEditor& Editor) {
    Editor.Clear();
    // Sorting is turned off before the entries go in, so they stay in the order of their shape
    // numbers rather than of their names.
    Editor.SetSorted(false);
    for (TShapeKind S : {PadShape::Round, PadShape::Rectangular, PadShape::Octagonal})
        Editor.Add(std::string(ShapeKindName(S)), S);
    Editor.Select(Editor.IndexOfNumber(Current));
}

void TExplorePad::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* Pad = dynamic_cast<const TPad*>(&Object);
    if (!Pad) return TExplorePrimitive::GetAttributeText(Object, Attribute, Text);
    // Cleared first because some paths below set nothing: a mask expansion that was not set by
    // hand leaves its cell empty.
    Text.clear();
    TStackAttribute S;
    bool Flag = false;
    if (StackAttribute(Attribute, S)) {
        // Once the layers may differ, one all-layer value would mislead, so the cell shows a dash
        // instead of the top layer's value.
        if (S.AllLayers && Pad->PadMode != PadStackSimple)
            Text = "-";
        else if (S.Part == 0)
            Text = ShapeKindName(StackValue(*Pad, S));
        else
            Text = CoordCell(Object, StackValue(*Pad, S), TOriginPart::None);
        return;
    }
    // Of the flags, just the mask overrides get a text here. The rest pass through the switch to
    // the base adapter, while GetAttributeImage draws a check for any flag.
    if (IsMaskOverride(Attribute) && FlagOf(*Pad, Attribute, Flag)) {
        Text = BoolText(Flag);
        return;
    }
    switch (Attribute) {
        case ea::X1: Text = CoordCell(Object, Pad->X, TOriginPart::X); break;
        case ea::Y1: Text = CoordCell(Object, Pad->Y, TOriginPart::Y); break;
        case ea::PadStackMode: Text = PadStackModeText(Pad->PadMode); break;
        // The cell shows the full pad name, whereas the editor and GetTextValue use the pad's own
        // name, the part that SetName can change.
        case ea::Name: Pad->GetFullPadName(Text); break;
        case ea::Rotation: Text = AngleCell(Pad->Rotation); break;
        case ea::HoleSize: Text = CoordCell(Object, Pad->HoleSize, TOriginPart::None); break;
        case ea::SolderMaskExpansion:
        case ea::PasteMaskExpansion:
            if (MaskState(*Pad, Attribute) == MaskSetByHand)
                Text = CoordCell(Object, MaskValue(*Pad, Attribute), TOriginPart::None);
            break;
        case ea::ElectricalType: Text = ElectricalTypeText(Pad->DaisyChain); break;
        default: TExplorePrimitive::GetAttributeText(Object, Attribute, Text); break;
    }
}

bool TExplorePad::GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) {
    bool Flag = false;
    // The flag test runs only on a pad, since Pad is checked first; a false result means the id is
    // no flag and the base adapter decides.
    if (const auto* Pad = dynamic_cast<const TPad*>(&Object); Pad && FlagOf(*Pad, Attribute, Flag)) {
        LoadCheckImage(Image, Flag);
        return true;
    }
    return TExplorePrimitive::GetAttributeImage(Object, Attribute, Image);
}

void TExplorePad::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    const auto* Pad = dynamic_cast<const TPad*>(&Object);
    if (!Pad) return TExplorePrimitive::SetupEditor(Object, Attribute, Multiple, Editor);
    TStackAttribute S;
    bool Flag = false;
    if (StackAttribute(Attribute, S)) {
        if (S.Part == 0) {
            if (auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor)) FillShapePickList(StackValue(*Pad, S), *Pick);
        } else {
            // The editor gets the stored size even where the cell shows a dash, so it never starts
            // from that placeholder.
            SetTextCell(Editor, CoordCell(Object, StackValue(*Pad, S), TOriginPart::None));
        }
        return;
    }
    if (FlagOf(*Pad, Attribute, Flag)) {
        SetCheckCell(Editor, Flag);
        return;
    }
    switch (Attribute) {
        case ea::X1:
        case ea::Y1:
        case ea::Rotation:
        case ea::HoleSize: {
            std::string Text;
            // These editors start with exactly the text of the cell, so location, angle and hole
            // size are formatted in one place.
            GetAttributeText(Object, Attribute, Text);
            SetTextCell(Editor, Text);
            break;
        }
        case ea::PadStackMode:
            if (auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor)) {
                Pick->Clear();
                Pick->SetSorted(false);
                for (Integer M = 0; M < 3; ++M) Pick->Add(std::string(StackModeTexts[std::size_t(M)]), M);
                Pick->Select(Pick->IndexOfNumber(Pad->PadMode));
            }
            break;
        case ea::Name: SetTextCell(Editor, Pad->GetName()); break;
        case ea::SolderMaskExpansion:
        case ea::PasteMaskExpansion:
            // Shows the expansion whatever its mask state, while the cell text appears just for
            // one set by hand.
            SetTextCell(Editor, CoordCell(Object, MaskValue(*Pad, Attribute), TOriginPart::None));
            break;
        case ea::ElectricalType:
            if (auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor)) {
                Pick->Clear();
                Pick->SetSorted(false);
                for (Integer T = 0; T < 3; ++T) Pick->Add(std::string(ElectricalTypeTexts[std::size_t(T)]), T);
                const Integer Index = Pick->IndexOfText(ElectricalTypeText(Pad->DaisyChain));
                // A type whose text is not in the list falls back to the first entry, "Load". This
                // only preselects; the pad changes when ApplyEditor runs.
                Pick->Select(Index >= 0 ? Index : 0);
            }
            break;
        default: TExplorePrimitive::SetupEditor(Object, Attribute, Multiple, Editor); break;
    }
}

void TExplorePad::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* Pad = dynamic_cast<TPad*>(&Object);
    if (!Pad) return TExplorePrimitive::ApplyEditor(Object, Attribute, Multiple, Editor);
    TStackAttribute S;
    bool Flag = false;
    if (StackAttribute(Attribute, S)) {
        if (S.Part == 0) {
            const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
            // With another kind of editor or with nothing selected, Item is null and the shape
            // stays as it was.
            if (const TExplorePickItem* Item = Pick ? Pick->Selected() : nullptr) SetStackValue(*Pad, S, Item->Number);
        } else {
            // A stack size is reached through a setter with a layer number, so the cell is read
            // into a copy and stored only when the reading succeeds.
            Coord V = StackValue(*Pad, S);
            if (ReadCoordCell(Object, Editor, TOriginPart::None, V)) SetStackValue(*Pad, S, V);
        }
        return;
    }
    if (FlagOf(*Pad, Attribute, Flag)) {
        if (ReadCheckCell(Editor, Flag)) SetFlag(*Pad, Attribute, Flag);
        return;
    }
    switch (Attribute) {
        case ea::X1: ReadCoordCell(Object, Editor, TOriginPart::X, Pad->X); break;
        case ea::Y1: ReadCoordCell(Object, Editor, TOriginPart::Y, Pad->Y); break;
        case ea::Layer:
            // The base adapter must store the layer first; the stack mode is then brought in line
            // with it.
            TExplorePrimitive::ApplyEditor(Object, Attribute, Multiple, Editor);
            KeepStackModeOfLayer(*Pad);
            break;
        case ea::PadStackMode: {
            const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
            if (const TExplorePickItem* Item = Pick ? Pick->Selected() : nullptr) SetStackMode(*Pad, Item->Number);
            break;
        }
        case ea::Name: {
            std::string Text;
            if (ReadTextCell(Editor, Text)) SetName(*Pad, Text);
            break;
        }
        case ea::Rotation: ReadAngleCell(Editor, Pad->Rotation); break;
        case ea::HoleSize: ReadCoordCell(Object, Editor, TOriginPart::None, Pad->HoleSize); break;
        case ea::SolderMaskExpansion:
        case ea::PasteMaskExpansion:
            // The cell is read straight into the pad's expansion, as with the location and the
            // hole size, so there is no separate store step.
            ReadCoordCell(Object, Editor, TOriginPart::None, MaskValue(*Pad, Attribute));
            break;
        case ea::ElectricalType: {
            const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
            if (!Pick) break;
            for (Integer T = 0; T < 3; ++T)
                if (platform::SameText(Pick->Text, ElectricalTypeTexts[std::size_t(T)])) Pad->DaisyChain = Byte(T);
            break;
        }
        default: TExplorePrimitive::ApplyEditor(Object, Attribute, Multiple, Editor); break;
    }
}

bool TExplorePad::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    const auto* Pad = dynamic_cast<const TPad*>(&Object);
    if (!Pad) return TExplorePrimitive::CanEditAttribute(Object, Attribute, Multiple);
    TStackAttribute S;
    if (StackAttribute(Attribute, S)) return StackAttributeEditable(*Pad, S);
    // The stack mode can be chosen on the multi-layer alone, matching KeepStackModeOfLayer, which
    // forces a simple stack elsewhere.
    if (Attribute == ea::PadStackMode) return Pad->Layer == eMultiLayer;
    // An expansion can be edited only while it is set by hand, the same state in which its cell
    // shows a value.
    if (IsMaskExpansion(Attribute)) return MaskState(*Pad, Attribute) == MaskSetByHand;
    return TExplorePrimitive::CanEditAttribute(Object, Attribute, Multiple);
}

Integer TExplorePad::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    const auto* Pad = dynamic_cast<const TPad*>(&Object);
    if (!Pad) return TExplorePrimitive::GetIntValue(Object, Attribute);
    TStackAttribute S;
    bool Flag = false;
    if (StackAttribute(Attribute, S)) return StackValue(*Pad, S);
    if (FlagOf(*Pad, Attribute, Flag)) return Flag ? 1 : 0;
    switch (Attribute) {
        case ea::X1: return Pad->X;
        case ea::Y1: return Pad->Y;
        case ea::PadStackMode: return Pad->PadMode;
        case ea::HoleSize: return Pad->HoleSize;
        case ea::SolderMaskExpansion:
        case ea::PasteMaskExpansion: return MaskValue(*Pad, Attribute);
        case ea::ElectricalType: return Pad->DaisyChain;
        default: return TExplorePrimitive::GetIntValue(Object, Attribute);
    }
}

double TExplorePad::GetFloatValue(const TPrimitive& Object, Integer Attribute) {
    const auto* Pad = dynamic_cast<const TPad*>(&Object);
    if (Pad && Attribute == ea::Rotation) return Pad->Rotation;
    return TExplorePrimitive::GetFloatValue(Object, Attribute);
}

void TExplorePad::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* Pad = dynamic_cast<const TPad*>(&Object);
    if (Pad && Attribute == ea::Name) {
        Text = Pad->GetName();
        return;
    }
    TExplorePrimitive::GetTextValue(Object, Attribute, Text);
}

void TExplorePad::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* Pad = dynamic_cast<TPad*>(&Object);
    if (!Pad) return TExplorePrimitive::SetIntValue(Object, Attribute, Value);
    TStackAttribute S;
    if (StackAttribute(Attribute, S)) {
        // Only the shapes a pad can have are stored.
        if (S.Part != 0 || (Value >= PadShape::NoShape && Value <= PadShape::RotatedRect))
            SetStackValue(*Pad, S, Value);
        return;
    }
    // Tried before the switch, so flag ids need no cases below; any value other than 0 sets the
    // flag.
    if (SetFlag(*Pad, Attribute, Value != 0)) return;
    switch (Attribute) {
        case ea::X1: Pad->X = Value; break;
        case ea::Y1: Pad->Y = Value; break;
        case ea::Layer:
            TExplorePrimitive::SetIntValue(Object, Attribute, Value);
            KeepStackModeOfLayer(*Pad);
            break;
        case ea::PadStackMode: SetStackMode(*Pad, Value); break;
        case ea::HoleSize: Pad->HoleSize = Value; break;
        case ea::SolderMaskExpansion:
        case ea::PasteMaskExpansion: MaskValue(*Pad, Attribute) = Value; break;
        case ea::ElectricalType:
            // Checked before the cast to a byte, which would otherwise turn 256 into 0 and store
            // "Load".
            if (Value >= 0 && Value < 3) Pad->DaisyChain = Byte(Value);
            break;
        default: TExplorePrimitive::SetIntValue(Object, Attribute, Value); break;
    }
}

void TExplorePad::SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) {
    if (auto* Pad = dynamic_cast<TPad*>(&Object); Pad && Attribute == ea::Rotation) {
        Pad->Rotation = Value;
        return;
    }
    TExplorePrimitive::SetFloatValue(Object, Attribute, Value);
}

void TExplorePad::SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) {
    if (auto* Pad = dynamic_cast<TPad*>(&Object); Pad && Attribute == ea::Name) {
        SetName(*Pad, Text);
        return;
    }
    TExplorePrimitive::SetTextValue(Object, Attribute, Text);
}

void TExplorePad::GetAttributeSet(const TPrimitive& Object, ExploreAttributeSet& Set) {
    const auto* Pad = dynamic_cast<const TPad*>(&Object);
    if (!Pad) return TExplorePrimitive::GetAttributeSet(Object, Set);
    // The ranges common to every pad come first, as pairs of first and last id; the stack mode
    // then adds its own. Three ids make one layer, so 16 to 18 is the all-layer entry, 19 to 24
    // two layers, 112 to 114 one, and 19 to 114 thirty-two.
    Set = {{0, 0}, {2, 6}, {11, 11}, {15, 15}, {115, 115}, {122, 122}, {131, 131}, {134, 143}};
    switch (Pad->PadMode) {
        case PadStackSimple: Set.Include(16, 18); break;
        case PadStackTopMidBottom:
            Set.Include(19, 24);
            Set.Include(112, 114);
            break;
        // Any mode that is neither simple nor top-middle-bottom lists the whole per-layer block.
        default: Set.Include(19, 114); break;
    }
}

}  // namespace trazelle
