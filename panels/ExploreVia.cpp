/*
 * Shows and edits a via in the list, taking location, diameter and hole from a field table and
 * treating three groups of attributes itself: the two span layers, the mask expansion and the
 * copper flags. Each override casts the object to a via, tests these groups in turn and leaves
 * whatever remains to the field adapter. Reading, editor set-up and writing must therefore sort an
 * attribute into the same group, or a cell would show one value and store another.
 */
#include "panels/ExploreVia.h"

#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "panels/ExploreCopperFlags.h"

namespace trazelle {

namespace {

using Part = TExplorePrimitive::TOriginPart;

// Only the location has an origin part; diameter and hole size are lengths and do not move with
// the origin.
const TExploreField<TVia> ViaFields[] = {
    DistanceField<TVia>(ea::X1, &TVia::X, Part::X),
    DistanceField<TVia>(ea::Y1, &TVia::Y, Part::Y),
    DistanceField<TVia>(ea::ViaDiameter, &TVia::Diameter),
    DistanceField<TVia>(ea::HoleSize, &TVia::HoleSize),
};

bool IsSpanAttribute(Integer A) { return A == ea::StartLayer || A == ea::StopLayer; }

// Can be null, so callers test the result and fall back on the layer number stored in the via or
// on a default entry.
const TLayerObject* SpanLayer(const TVia& V, Integer Attribute) {
    return Attribute == ea::StartLayer ? V.GetUpperLayerObject() : V.GetLowerLayerObject();
}

// A layer that is not copper is dropped silently and the via keeps its old one. Both the pick list
// and SetIntValue write through here, so the rule holds for either way in.
void SetSpanLayer(TVia& V, Integer Attribute, Integer Layer) {
    if (!IsCopperLayer(Layer)) return;  // a via spans copper layers only
    (Attribute == ea::StartLayer ? V.StartLayer : V.EndLayer) = static_cast<TLayer>(Layer);
}

}  // namespace

TExploreVia::TExploreVia() : TExploreFieldAdapter(ViaFields) {}

void TExploreVia::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* V = dynamic_cast<const TVia*>(&Object);
    if (V && IsSpanAttribute(Attribute)) {
        // The layer object's own name comes first; the general name of the stored layer number
        // serves when there is no such object.
        const TLayerObject* L = SpanLayer(*V, Attribute);
        Text = L ? L->Name : std::string(LayerName(Attribute == ea::StartLayer ? V->StartLayer : V->EndLayer));
    } else if (V && IsMaskExpansion(Attribute)) {
        // The expansion is shown only when it was set by hand; in any other mask state the cell
        // stays blank, although MaskValue still holds a number.
        Text = MaskState(*V, Attribute) == MaskSetByHand
                   ? CoordCell(Object, MaskValue(*V, Attribute), TOriginPart::None)
                   : std::string();
    } else if (bool Flag = false; V && IsMaskOverride(Attribute) && CopperFlagOf(*V, Attribute, Flag)) {
        Text = BoolText(Flag);
    } else {
        TExploreFieldAdapter::GetAttributeText(Object, Attribute, Text);
    }
}

bool TExploreVia::GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) {
    bool Flag = false;
    // A copper flag gets a check box picture; CopperFlagOf returns false for attributes that are
    // not flags, which go on to the base.
    if (const auto* V = dynamic_cast<const TVia*>(&Object); V && CopperFlagOf(*V, Attribute, Flag)) {
        LoadCheckImage(Image, Flag);
        return true;
    }
    return TExploreFieldAdapter::GetAttributeImage(Object, Attribute, Image);
}

void TExploreVia::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    const auto* V = dynamic_cast<const TVia*>(&Object);
    bool Flag = false;
    if (V && IsSpanAttribute(Attribute)) {
        auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor);
        if (!Pick) return;
        Pick->Clear();
        // Sorting is turned off so that the layers stay in the order of the stack walk below.
        Pick->SetSorted(false);
        // Without a board or layer stack the list is left empty, since it was cleared just before.
        if (!V->Board || !V->Board->LayerStack) return;
        const TLayerStack& Stack = *V->Board->LayerStack;
        for (TLayerObject* L = Stack.FirstLayer(); L; L = Stack.NextLayer(L))
            Pick->Add(TExplorePickItem{L->Name, nullptr, L, L->LayerId});
        // Each item carries its layer id as its number, and the current layer is found by that id.
        // When it is not in the list, index -1 becomes 0 and the first layer is selected.
        const TLayerObject* Current = SpanLayer(*V, Attribute);
        const Integer Index = Current ? Pick->IndexOfNumber(Current->LayerId) : -1;
        Pick->Select(Index >= 0 ? Index : 0);
    } else if (V && IsMaskExpansion(Attribute)) {
        // Unlike the cell text, the editor gets the value whatever the mask state is.
        SetTextCell(Editor, CoordCell(Object, MaskValue(*V, Attribute), TOriginPart::None));
    } else if (V && CopperFlagOf(*V, Attribute, Flag)) {
        SetCheckCell(Editor, Flag);
    } else {
        TExploreFieldAdapter::SetupEditor(Object, Attribute, Multiple, Editor);
    }
}

void TExploreVia::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* V = dynamic_cast<TVia*>(&Object);
    // An object that is not a via leaves here, so the code below can use V without testing it.
    if (!V) return TExploreFieldAdapter::ApplyEditor(Object, Attribute, Multiple, Editor);
    bool Flag = false;
    if (IsSpanAttribute(Attribute)) {
        const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
        // With no pick editor or no selected item the span stays untouched. The item's number is
        // the layer id that SetupEditor stored in it.
        if (const TExplorePickItem* Item = Pick ? Pick->Selected() : nullptr) SetSpanLayer(*V, Attribute, Item->Number);
    } else if (IsMaskExpansion(Attribute)) {
        ReadCoordCell(Object, Editor, TOriginPart::None, MaskValue(*V, Attribute));
    } else if (CopperFlagOf(*V, Attribute, Flag)) {
        // The flag is written only when the check cell yields a state.
        if (ReadCheckCell(Editor, Flag)) SetCopperFlag(*V, Attribute, Flag);
    } else {
        TExploreFieldAdapter::ApplyEditor(Object, Attribute, Multiple, Editor);
    }
    V->SetViaLayer(V->EndLayer);
}

bool TExploreVia::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    if (const auto* V = dynamic_cast<const TVia*>(&Object)) {
        // A via's layer follows from its span, so the single layer attribute is locked here,
        // whatever the base would allow.
        if (Attribute == ea::Layer) return false;
        // Matches the cell text: an expansion that shows blank cannot be edited.
        if (Attribute == ea::SolderMaskExpansion) return MaskState(*V, Attribute) == MaskSetByHand;
    }
    return TExploreFieldAdapter::CanEditAttribute(Object, Attribute, Multiple);
}

Integer TExploreVia::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    const auto* V = dynamic_cast<const TVia*>(&Object);
    bool Flag = false;
    if (V && IsSpanAttribute(Attribute)) {
        const TLayerObject* L = SpanLayer(*V, Attribute);
        // The same fallback as in GetAttributeText, so number and name describe the same layer.
        return L ? L->LayerId : (Attribute == ea::StartLayer ? V->StartLayer : V->EndLayer);
    }
    if (V && IsMaskExpansion(Attribute)) return MaskValue(*V, Attribute);
    if (V && CopperFlagOf(*V, Attribute, Flag)) return Flag ? 1 : 0;
    return TExploreFieldAdapter::GetIntValue(Object, Attribute);
}

// The last condition also does the work: SetCopperFlag writes the flag and reports whether the
// attribute was one, and only a refusal goes on to the base. Any value other than 0 ticks the
// flag, so 5 counts as 1.
void TExploreVia::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* V = dynamic_cast<TVia*>(&Object);
    if (V && IsSpanAttribute(Attribute))
        SetSpanLayer(*V, Attribute, Value);
    else if (V && IsMaskExpansion(Attribute))
        MaskValue(*V, Attribute) = Value;
    else if (!(V && SetCopperFlag(*V, Attribute, Value != 0)))
        TExploreFieldAdapter::SetIntValue(Object, Attribute, Value);
}

}  // namespace trazelle
