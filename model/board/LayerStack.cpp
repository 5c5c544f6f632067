/*
 * Keeps a board's layer stack as a chain of layer ids stored inside a fixed table of layer
 * objects, and saves and restores it as parameter text. Inserting, moving and removing layers
 * rewrites the ids in PrevLayer and NextLayer, while the objects stay in their slots. Queries,
 * dielectric assignment and drill pair building then walk that chain from the top. Dielectric
 * types feed the drill pairs, so they have to be settled before BuildDrillPairsFromStack runs.
 * Mechanical pairs are a separate plain list that does not depend on the chain.
 */
#include "model/board/LayerStack.h"

#include "model/base/PcbParam.h"
#include "model/base/RecordTexts.h"
#include "model/board/Boardobj.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace trazelle {

namespace {

constexpr Integer StackSize = TLayerStack::LayerObjectCount;

std::string Numbered(std::string_view Prefix, Integer N) { return std::string(Prefix) + std::to_string(N); }

std::string LayerKey(Integer I, std::string_view Field) { return "Layer" + std::to_string(I) + std::string(Field); }

// Cuts by bytes, not characters, and leaves shorter text as it is. Both net names and texts read
// from parameters pass through here, which keeps them within the length limit.
std::string ShortText(std::string Text) {
    if (Text.size() > platform::MaxShortStringLength) Text.resize(platform::MaxShortStringLength);
    return Text;
}

}  // namespace

std::string_view DielectricTypeName(Integer Type) {
    switch (Type) {
        case NoDielectric: return "No Dielectric";
        case Core: return "Core";
        case Prepreg: return "Prepreg";
        case SurfaceMaterial: return "Surface Material";
        default: return {};
    }
}

std::string_view LayerStackStyleName(Integer Style) {
    switch (Style) {
        case LayerPairs: return "Layer Pairs";
        case InternalLayerPairs: return "Internal Layer Pairs";
        case BuildUp: return "Build-Up";
        default: return {};
    }
}

TDielectric SolderResistDielectric() { return TDielectric{"Solder Resist", SurfaceMaterial, 3.5, 4000}; }

// The numbered families are tested as ranges and count from 1: the id eMidLayer1 + 2 gives 3, so
// "Mid-Layer 3". The switch handles the ids that have a name of their own.
std::string DefaultLayerName(Integer L) {
    if (L == eNoLayer) return "NoLayer";
    if (L == eTopLayer) return "Top Layer";
    if (L >= eMidLayer1 && L <= eMidLayer30) return Numbered("Mid-Layer ", L - eMidLayer1 + 1);
    if (L == eBottomLayer) return "Bottom Layer";
    if (IsInternalPlane(L)) return Numbered("Internal Plane ", L - eInternalPlane1 + 1);
    if (IsMechanicalLayer(L)) return Numbered("Mechanical ", L - eMechanical1 + 1);
    switch (L) {
        case eTopOverlay: return "Top Overlay";
        case eBottomOverlay: return "Bottom Overlay";
        case eTopPaste: return "Top Paste";
        case eBottomPaste: return "Bottom Paste";
        case eTopSolder: return "Top Solder";
        case eBottomSolder: return "Bottom Solder";
        case eDrillGuide: return "Drill Guide";
        case eKeepOutLayer: return "Keep-Out Layer";
        case eDrillDrawing: return "Drill Drawing";
        case eMultiLayer: return "Multi-Layer";
        case eConnectLayer: return "Connections";
        case eBackGroundLayer: return "Background";
        case eDRCErrorLayer: return "DRC Error Markers";
        case eHighlightLayer: return "Selections";
        case eGridColor1: return "Visible Grid 1";
        case eGridColor10: return "Visible Grid 2";
        case ePadHoleLayer: return "Pad Holes";
        case eViaHoleLayer: return "Via Holes";
        default: return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Layer objects.

TLayerObject::TLayerObject(TLayerStack* AStack, TLayer ALayerId)
    : Stack(AStack), LayerId(ALayerId), Name(DefaultLayerName(ALayerId)) {}

// The clone is owned by the caller and is not entered in the stack's table. It carries the same
// link ids, so IsInStack answers as for the original, although its neighbours still refer to the
// table's object.
std::unique_ptr<TLayerObject> TLayerObject::Clone() const {
    auto Copy = std::make_unique<TLayerObject>(Stack, LayerId);
    CopyTo(*Copy);
    return Copy;
}

// Links are copied as bare ids and the neighbours in the destination's stack are not adjusted.
// They only form a proper chain again when the whole stack is copied, as TLayerStack::CopyTo does.
void TLayerObject::CopyTo(TLayerObject& Dest) const {
    Dest.Name = Name;
    Dest.UsedByPrimitives = UsedByPrimitives;
    Dest.PrevLayer = PrevLayer;
    Dest.NextLayer = NextLayer;
    Dest.CopperThickness = CopperThickness;
    Dest.Dielectric = Dielectric;
    Dest.MechanicalEnabled = MechanicalEnabled;
    Dest.SheetLinked = SheetLinked;
}

void TLayerObject::WriteDiagnostics(std::string& TextFile) const {
    TextFile += "Name : " + Name + " Id : " + std::string(LayerName(LayerId)) +
                " Prev : " + std::string(LayerName(PrevLayer)) + " Next : " + std::string(LayerName(NextLayer)) +
                " UsedByPrims : " + std::to_string(UsedByPrimitives ? 1 : 0) + "\r\n";
}

// Position comes from the chain and not from the id: an internal plane has a higher id than
// BottomLayer but lies above it. A layer outside the chain has no next link, so the answer is
// false in both directions.
bool TLayerObject::IsAbove(const TLayerObject* Other) const {
    if (!Other || Other == this || !Stack) return false;
    const TLayerObject* L = Stack->NextLayer(this);
    // The step limit ends the walk when the links form a loop that does not contain Other.
    for (Integer Steps = 0; L && Steps < StackSize; ++Steps) {
        if (L == Other) return true;
        L = Stack->NextLayer(L);
    }
    return false;
}

void TLayerObject::MoveBelow(TLayerObject* Anchor) {
    if (!Stack || !Anchor || Anchor == this) return;
    // Unlinking comes first because InsertAfter does not touch the layer's old neighbours. With A,
    // B, C and A moved below B, removal leaves B, C, and the insertion then gives B, A, C.
    Stack->RemoveLayer(this);
    Stack->InsertAfter(Anchor, this);
}

void TLayerObject::MoveAbove(TLayerObject* Anchor) {
    if (!Stack || !Anchor || Anchor == this) return;
    Stack->RemoveLayer(this);
    Stack->InsertBefore(Anchor, this);
}

void TInternalPlane::GetDisplayName(std::string& Text) const { Text = Name + " - " + NetName; }

std::unique_ptr<TLayerObject> TInternalPlane::Clone() const {
    auto Copy = std::make_unique<TInternalPlane>(Stack, LayerId);
    CopyTo(*Copy);
    return Copy;
}

void TInternalPlane::CopyTo(TLayerObject& Dest) const {
    // The base copy must run before SetNetName, because it brings over the links that IsInStack
    // tests. A plane linked in the source therefore counts as linked here and is not inserted a
    // second time.
    TLayerObject::CopyTo(Dest);
    if (auto* P = dynamic_cast<TInternalPlane*>(&Dest)) {
        P->PullBack = PullBack;
        P->SetNetName(NetName);
    }
}

// Setting the name back to "(No Net)" does not unlink the plane; that takes RemoveLayer. The name
// is stored before the insertion, and without a stack only the name changes.
void TInternalPlane::SetNetName(const std::string& Text) {
    NetName = ShortText(Text);
    if (!platform::SameText(NetName, NoNetName) && !IsInStack() && Stack) Stack->InsertLayer(LayerId);
}

// ---------------------------------------------------------------------------------------------
// The stack.

TLayerStack::TLayerStack(TBoard* ABoard) : Board(ABoard) {
    // Slot 0 stays empty so that a layer id can serve directly as the index. Plane ids must get a
    // TInternalPlane, since GetPlane casts on the strength of the id alone.
    for (Integer Id = 1; Id <= StackSize; ++Id) {
        if (IsInternalPlane(Id))
            Layers[Id] = std::make_unique<TInternalPlane>(this, static_cast<TLayer>(Id));
        else
            Layers[Id] = std::make_unique<TLayerObject>(this, static_cast<TLayer>(Id));
    }
    LinkTwoLayers();
}

TLayerStack::~TLayerStack() = default;

// Sets the links of these two objects only. The links of the other layers must already be 0, as
// they are in new objects and after the loop in ResetToTwoLayers.
void TLayerStack::LinkTwoLayers() {
    Layers[eTopLayer]->PrevLayer = 0;
    Layers[eTopLayer]->NextLayer = eBottomLayer;
    Layers[eBottomLayer]->PrevLayer = eTopLayer;
    Layers[eBottomLayer]->NextLayer = 0;
}

std::unique_ptr<TLayerStack> TLayerStack::Clone() const {
    auto Copy = std::make_unique<TLayerStack>(Board);
    CopyTo(*Copy);
    return Copy;
}

// Fills the destination's existing layer objects instead of replacing them, so pointers to them
// stay valid. Board is left alone. Links are ids and so refer to the destination's own objects
// without translation.
void TLayerStack::CopyTo(TLayerStack& Dest) const {
    Dest.TopDielectric = TopDielectric;
    Dest.BottomDielectric = BottomDielectric;
    Dest.LayerStackStyle = LayerStackStyle;
    Dest.ShowTopDielectric = ShowTopDielectric;
    Dest.ShowBottomDielectric = ShowBottomDielectric;
    for (Integer Id = 1; Id <= StackSize; ++Id) Layers[Id]->CopyTo(*Dest.Layers[Id]);
}

TLayerObject* TLayerStack::GetLayerObject(Integer LayerId) const { return Linked(LayerId); }

TInternalPlane* TLayerStack::GetPlane(Integer LayerId) const {
    return IsInternalPlane(LayerId) ? static_cast<TInternalPlane*>(Layers[LayerId].get()) : nullptr;
}

// Layers outside the chain also have PrevLayer 0, so the lowest id decides. The result is
// TopLayer, id 1, as long as nothing is linked above it.
TLayerObject* TLayerStack::FirstLayer() const {
    for (Integer Id = 1; Id <= StackSize; ++Id)
        if (Layers[Id]->PrevLayer == 0) return Layers[Id].get();
    return nullptr;
}

TLayerObject* TLayerStack::NextLayer(const TLayerObject* Layer) const {
    return Layer ? Linked(Layer->NextLayer) : nullptr;
}

TLayerObject* TLayerStack::PreviousLayer(const TLayerObject* Layer) const {
    return Layer ? Linked(Layer->PrevLayer) : nullptr;
}

// Found by walking down, so it reports where the links really end instead of assuming BottomLayer.
TLayerObject* TLayerStack::LastLayer() const {
    TLayerObject* Last = nullptr;
    ForEachInChain([&Last](TLayerObject* L) { Last = L; });
    return Last;
}

// Layer must be out of the chain, because its former neighbours would keep pointing to it.
// Inserting Mid-Layer 1 into a two-layer stack sets the bottom's PrevLayer to it, gives it the
// links Top and Bottom, and last sets the top's NextLayer.
void TLayerStack::InsertAfter(TLayerObject* Anchor, TLayerObject* Layer) {
    if (!Anchor || !Layer || Anchor == Layer) return;
    // The layer below is reached through the anchor's NextLayer, so this has to happen before that
    // link is overwritten.
    if (TLayerObject* Below = NextLayer(Anchor)) Below->PrevLayer = Layer->LayerId;
    Layer->PrevLayer = Anchor->LayerId;
    Layer->NextLayer = Anchor->NextLayer;
    Anchor->NextLayer = Layer->LayerId;
}

// Mirror image of InsertAfter, with the same need for an unlinked Layer and for updating the
// anchor last.
void TLayerStack::InsertBefore(TLayerObject* Anchor, TLayerObject* Layer) {
    if (!Anchor || !Layer || Anchor == Layer) return;
    if (TLayerObject* Above = PreviousLayer(Anchor)) Above->NextLayer = Layer->LayerId;
    Layer->NextLayer = Anchor->LayerId;
    Layer->PrevLayer = Anchor->PrevLayer;
    Anchor->PrevLayer = Layer->LayerId;
}

// Closes the gap by joining the two neighbours. Name, thickness, dielectric and a plane's net stay
// in the object and are there again when it is reinserted. On an unlinked layer this changes
// nothing.
void TLayerStack::RemoveLayer(TLayerObject* Layer) {
    if (!Layer) return;
    if (TLayerObject* Above = PreviousLayer(Layer)) Above->NextLayer = Layer->NextLayer;
    if (TLayerObject* Below = NextLayer(Layer)) Below->PrevLayer = Layer->PrevLayer;
    // Both links must become 0, since that is how IsInStack recognises a layer outside the chain.
    Layer->PrevLayer = 0;
    Layer->NextLayer = 0;
}

void TLayerStack::InsertLayer(Integer LayerId) {
    if (!IsCopperLayer(LayerId)) return;
    TLayerObject* Layer = Layers[LayerId].get();
    if (Layer->IsInStack()) return;
    if (IsSignalLayer(LayerId)) {
        // Directly below the nearest lower-numbered signal layer of the stack.
        TLayerObject* Anchor = Layers[eTopLayer].get();
        // Searches by id, not by position. With Top, Mid-Layer 1 and Bottom in the stack,
        // Mid-Layer 3 skips the absent Mid-Layer 2 and goes below Mid-Layer 1. If none is found,
        // TopLayer remains the anchor.
        for (Integer Id = LayerId - 1; Id >= eTopLayer; --Id)
            if (Layers[Id]->IsInStack()) {
                Anchor = Layers[Id].get();
                break;
            }
        InsertAfter(Anchor, Layer);
        return;
    }
    // Planes are stacked in the order they are added, not by number: adding Internal Plane 2 and
    // then Internal Plane 1 to a two-layer stack gives Top, Plane 2, Plane 1, Bottom.
    TLayerObject* LastPlane = LastPlaneInStack();
    InsertAfter(LastPlane ? LastPlane : Layers[eTopLayer].get(), Layer);
}

// Dielectrics return to their defaults, but names, copper thickness and plane nets are kept. A
// plane that still has a net stays out of the stack until it is inserted or its net name is set
// again.
void TLayerStack::ResetToTwoLayers() {
    for (Integer Id = 1; Id <= StackSize; ++Id) {
        Layers[Id]->PrevLayer = 0;
        Layers[Id]->NextLayer = 0;
        Layers[Id]->ResetDielectric();
    }
    LinkTwoLayers();
}

// The lowest plane by position in the chain, which need not be the one with the highest number.
TLayerObject* TLayerStack::LastPlaneInStack() const {
    TLayerObject* Last = nullptr;
    ForEachInChain([&Last](TLayerObject* L) {
        if (IsInternalPlane(L->LayerId)) Last = L;
    });
    return Last;
}

TLayerObject* TLayerStack::FirstFreeSignalLayer() const {
    for (Integer Id = 1; Id < eConnectLayer; ++Id)
        if (IsSignalLayer(Id) && !Layers[Id]->IsInStack()) return Layers[Id].get();
    return nullptr;
}

TLayerObject* TLayerStack::FirstFreePlane() const {
    for (Integer Id = eInternalPlane1; Id <= eInternalPlane16; ++Id)
        if (!Layers[Id]->IsInStack()) return Layers[Id].get();
    return nullptr;
}

Integer TLayerStack::SignalLayerCount() const {
    Integer Count = 0;
    ForEachInChain([&Count](TLayerObject* L) {
        if (IsSignalLayer(L->LayerId)) ++Count;
    });
    return Count;
}

// Types follow the order of the copper layers and the style. For four of them from top to bottom,
// Layer Pairs gives Core, Prepreg, Core; Internal Layer Pairs gives Prepreg, Core, Prepreg;
// Build-Up gives Prepreg, Prepreg, Core. The fourth has no dielectric below it.
void TLayerStack::AssignDielectricTypes() {
    // Clears the types of layers outside the chain too, so that none keeps a type from an earlier
    // arrangement.
    for (Integer Id = 1; Id <= StackSize; ++Id) Layers[Id]->Dielectric.DielectricType = NoDielectric;
    TDielectricType Toggle = LayerStackStyle == LayerPairs ? Core : Prepreg;
    TLayerObject* LastCopper = nullptr;
    ForEachInChain([&](TLayerObject* L) {
        // Leaving before the toggle keeps the core and prepreg alternation counted in copper
        // layers only.
        if (!IsCopperLayer(L->LayerId)) return;
        if (LayerStackStyle <= InternalLayerPairs) {
            L->Dielectric.DielectricType = Toggle;
            Toggle = Toggle == Core ? Prepreg : Core;
        } else {
            // Style values above Build-Up, which ReadFromParameters accepts, are handled here as
            // well. The core is placed directly above BottomLayer.
            L->Dielectric.DielectricType = L->NextLayer == eBottomLayer ? Core : Prepreg;
        }
        // Overwritten at each copper layer, so after the walk it holds the lowest one, whose
        // dielectric is reset completely: material, constant and height as well as type.
        LastCopper = L;
    });
    // Nothing lies below the bottom copper.
    if (LastCopper) LastCopper->ResetDielectric();
}

// ---------------------------------------------------------------------------------------------
// Parameter fields.

void TLayerStack::WriteToParameters(std::string& Text) const {
    const TParameterFields& P = ParameterFields();
    std::string Escaped;
    auto AddText = [&](const std::string& Key, std::string_view Value) {
        P.AddStringParameter(Text, Key, ShortRecordTextValue(Key, Value, Escaped));
    };
    // Side is the key prefix: "Top" yields TopType, TopConst, TopHeight and TopMaterial.
    // ReadDielectric builds the same keys, so the two must change together.
    auto WriteDielectric = [&](std::string_view Side, const TDielectric& D) {
        P.AddIntegerParameter(Text, std::string(Side) + "Type", D.DielectricType);
        P.AddDoubleParameter(Text, std::string(Side) + "Const", D.DielectricConstant);
        P.AddCoordParameter(Text, std::string(Side) + "Height", D.DielectricHeight);
        AddText(std::string(Side) + "Material", D.Material);
    };
    WriteDielectric("Top", TopDielectric);
    WriteDielectric("Bottom", BottomDielectric);
    P.AddIntegerParameter(Text, "LayerStackStyle", LayerStackStyle);
    P.AddBooleanParameter(Text, "ShowTopDielectric", ShowTopDielectric);
    P.AddBooleanParameter(Text, "ShowBottomDielectric", ShowBottomDielectric);
    // Layers outside the chain are written too, with links of 0, so their names and settings
    // survive saving.
    for (Integer I = 1; I <= StackSize; ++I) {
        const TLayerObject& L = *Layers[I];
        AddText(LayerKey(I, "Name"), L.Name);
        P.AddIntegerParameter(Text, LayerKey(I, "Prev"), L.PrevLayer);
        P.AddIntegerParameter(Text, LayerKey(I, "Next"), L.NextLayer);
        P.AddBooleanParameter(Text, LayerKey(I, "MechEnabled"), L.MechanicalEnabled);
        P.AddBooleanParameter(Text, LayerKey(I, "SheetLinked"), L.SheetLinked);
        P.AddCoordParameter(Text, LayerKey(I, "CopThick"), L.CopperThickness);
        P.AddIntegerParameter(Text, LayerKey(I, "DielType"), L.Dielectric.DielectricType);
        P.AddDoubleParameter(Text, LayerKey(I, "DielConst"), L.Dielectric.DielectricConstant);
        P.AddCoordParameter(Text, LayerKey(I, "DielHeight"), L.Dielectric.DielectricHeight);
        AddText(LayerKey(I, "DielMaterial"), L.Dielectric.Material);
        // Records of at most five layers each.
        if (I % 5 == 0 && I < StackSize) {
            // A new record starts after layers 5, 10 and so on up to 80, leaving 81 and 82 for the
            // last one. The test against StackSize prevents an empty record at the end if the
            // count ever becomes a multiple of five.
            Text += '\r';
            P.AddStringParameter(Text, "Record", "Board");
        }
    }
}

void TLayerStack::ReadFromParameters(std::string_view Text) {
    if (!Board) return;
    const TParameterFields& P = ParameterFields();
    const bool Imperial = Board->IsImperialUnits();
    // Reads into an Integer and checks the range before narrowing. A value of 300 is refused and
    // the old value kept, where a direct cast to Byte would turn it into 44.
    auto ReadByte = [&](const std::string& Key, Byte& Value, Integer Max) {
        Integer V = 0;
        if (P.GetIntegerParameter(Text, Key, V) && V >= 0 && V <= Max) Value = static_cast<Byte>(V);
    };
    auto ReadText = [&](const std::string& Key, std::string& Value) {
        std::string V;
        if (!P.GetStringParameter(Text, Key, V)) return;
        // Restoring comes before shortening, so the length limit applies to the real text and not
        // to its escaped form.
        RestoreRecordText(V);
        Value = ShortText(std::move(V));
    };
    auto ReadDielectric = [&](std::string_view Side, TDielectric& D) {
        ReadByte(std::string(Side) + "Type", D.DielectricType, 255);
        P.GetDoubleParameter(Text, std::string(Side) + "Const", D.DielectricConstant);
        P.GetCoordParameter(Imperial, Text, std::string(Side) + "Height", D.DielectricHeight);
        ReadText(std::string(Side) + "Material", D.Material);
    };
    ReadDielectric("Top", TopDielectric);
    ReadDielectric("Bottom", BottomDielectric);
    ReadByte("LayerStackStyle", LayerStackStyle, 255);
    P.GetBooleanParameter(Text, "ShowTopDielectric", ShowTopDielectric);
    P.GetBooleanParameter(Text, "ShowBottomDielectric", ShowBottomDielectric);
    // Links are stored as read, without checking that neighbours agree with each other. The range
    // check on the ids and the step limit of the walks are what keep inconsistent links
    // manageable.
    for (Integer I = 1; I <= StackSize; ++I) {
        TLayerObject& L = *Layers[I];
        ReadText(LayerKey(I, "Name"), L.Name);
        // A link names a layer 0 to 82 or nothing; other values are refused.
        ReadByte(LayerKey(I, "Prev"), L.PrevLayer, StackSize);
        ReadByte(LayerKey(I, "Next"), L.NextLayer, StackSize);
        P.GetBooleanParameter(Text, LayerKey(I, "MechEnabled"), L.MechanicalEnabled);
        P.GetBooleanParameter(Text, LayerKey(I, "SheetLinked"), L.SheetLinked);
        P.GetCoordParameter(Imperial, Text, LayerKey(I, "CopThick"), L.CopperThickness);
        ReadByte(LayerKey(I, "DielType"), L.Dielectric.DielectricType, 255);
        P.GetDoubleParameter(Text, LayerKey(I, "DielConst"), L.Dielectric.DielectricConstant);
        P.GetCoordParameter(Imperial, Text, LayerKey(I, "DielHeight"), L.Dielectric.DielectricHeight);
        ReadText(LayerKey(I, "DielMaterial"), L.Dielectric.Material);
    }
}

// Keys run from Plane1PullBack to Plane16PullBack. N stays within the sixteen plane ids, so
// GetPlane does not return nil here.
void TLayerStack::WritePlanePullBacks(std::string& Text) const {
    for (Integer N = 1; N <= 16; ++N)
        ParameterFields().AddCoordParameter(Text, Numbered("Plane", N) + "PullBack",
                                            GetPlane(eInternalPlane1 + N - 1)->PullBack);
}

void TLayerStack::ReadPlanePullBacks(std::string_view Text) {
    // Unlike ReadFromParameters, this also works without a board and then takes imperial as the
    // default unit.
    const bool Imperial = Board ? Board->IsImperialUnits() : true;
    for (Integer N = 1; N <= 16; ++N)
        ParameterFields().GetCoordParameter(Imperial, Text, Numbered("Plane", N) + "PullBack",
                                            GetPlane(eInternalPlane1 + N - 1)->PullBack);
}

// ---------------------------------------------------------------------------------------------
// Drill pairs.

std::unique_ptr<TDrillLayerPair> TDrillLayerPair::Clone() const {
    auto Copy = std::make_unique<TDrillLayerPair>(Board);
    CopyTo(*Copy);
    return Copy;
}

// Copies the two layers only. Board, DrillDrawing and DrillGuide of the destination keep their
// values.
void TDrillLayerPair::CopyTo(TDrillLayerPair& Dest) const {
    Dest.LowLayer = LowLayer;
    Dest.HighLayer = HighLayer;
}

bool TDrillLayerPair::IsSameAs(const TDrillLayerPair& Other) const {
    return (LowLayer == Other.LowLayer && HighLayer == Other.HighLayer) ||
           (LowLayer == Other.HighLayer && HighLayer == Other.LowLayer);
}

// Orders by id, not by position in the stack. A pair of Internal Plane 1 (39) and BottomLayer (32)
// gets LowLayer 32, although the bottom lies below the plane; use GetUpperLayerObject and
// GetLowerLayerObject for the physical order.
void TDrillLayerPair::Normalize() {
    if (HighLayer < LowLayer) std::swap(LowLayer, HighLayer);
}

TLayerObject* TDrillLayerPair::GetUpperLayerObject() const {
    if (!Board) return nullptr;
    TLayerObject* Low = Board->GetLayer(LowLayer);
    TLayerObject* High = Board->GetLayer(HighLayer);
    // HighLayer's object is also the answer when neither layer is above the other, for example
    // when one is outside the chain. GetLowerLayerObject falls back in the same way, so both then
    // return the same object.
    return Low && Low->IsAbove(High) ? Low : High;
}

TLayerObject* TDrillLayerPair::GetLowerLayerObject() const {
    if (!Board) return nullptr;
    TLayerObject* Low = Board->GetLayer(LowLayer);
    TLayerObject* High = Board->GetLayer(HighLayer);
    return Low && Low->IsBelow(High) ? Low : High;
}

std::unique_ptr<TDrillLayerPair> CreateDrillLayerPair(TBoard* Board, TLayer A, TLayer B) {
    auto Pair = std::make_unique<TDrillLayerPair>(Board);
    Pair->LowLayer = A;
    Pair->HighLayer = B;
    Pair->Normalize();
    return Pair;
}

TLayerPairList::TLayerPairList(TBoard* ABoard) : Board(ABoard) {
    Pairs.push_back(CreateDrillLayerPair(ABoard, eTopLayer, eBottomLayer));
}

// Takes ownership in every case, so the caller's pointer is empty afterwards even when the pair is
// refused.
Integer TLayerPairList::Add(std::unique_ptr<TDrillLayerPair> Pair) {
    if (!Pair) return -1;
    for (const auto& P : Pairs)
        if (P->IsSameAs(*Pair)) return -1;  // Pair is freed here
    Pairs.push_back(std::move(Pair));
    return Count() - 1;
}

std::unique_ptr<TDrillLayerPair> TLayerPairList::Delete(Integer Index) {
    if (Index < 0 || Index >= Count()) return nullptr;
    const TDrillLayerPair& P = *Pairs[Index];
    // Compares in stored order, which matches the normalised pair that CreateDrillLayerPair makes
    // for these two layers.
    if (P.LowLayer == eTopLayer && P.HighLayer == eBottomLayer) return nullptr;
    // Ownership has to leave the slot before erase, which would otherwise free the pair. Entries
    // behind it move down by one index.
    std::unique_ptr<TDrillLayerPair> Taken = std::move(Pairs[Index]);
    Pairs.erase(Pairs.begin() + Index);
    return Taken;
}

// The list keeps ownership. The pointer stays valid when other pairs are added, because only the
// owning pointers move, but not after Clear.
TDrillLayerPair* TLayerPairList::FindPair(TLayer A, TLayer B) const {
    for (const auto& P : Pairs)
        if ((P->LowLayer == A && P->HighLayer == B) || (P->LowLayer == B && P->HighLayer == A)) return P.get();
    return nullptr;
}

TDrillLayerPair* TLayerPairList::Get(Integer Index) const {
    return Index >= 0 && Index < Count() ? Pairs[Index].get() : nullptr;
}

// Four copper layers with Core, Prepreg, Core between them give three pairs: Top-Bottom,
// first-second and third-fourth. Build-Up pairs all neighbours whatever the dielectric, giving
// four. Clearing frees the old pairs, so pointers obtained from the list before the call become
// invalid.
void BuildDrillPairsFromStack(const TLayerStack& Stack, TLayerPairList& List) {
    List.Clear();
    List.Add(CreateDrillLayerPair(Stack.Board, eTopLayer, eBottomLayer));
    Stack.ForEachInChain([&](TLayerObject* L) {
        const TLayerObject* Next = Stack.NextLayer(L);
        if (!Next || !IsCopperLayer(L->LayerId) || !IsCopperLayer(Next->LayerId)) return;
        // On a two-layer board the neighbours are Top and Bottom again; Add refuses that
        // duplicate, and the list keeps a single pair.
        if (Stack.LayerStackStyle >= BuildUp || L->Dielectric.DielectricType == Core)
            List.Add(CreateDrillLayerPair(Stack.Board, L->LayerId, Next->LayerId));
    });
}

// ---------------------------------------------------------------------------------------------
// Mechanical pairs.

const TMechanicalLayerPair* TMechanicalLayerPairs::GetPair(Integer Index) const {
    return Index >= 0 && Index < Count() ? &Pairs[Index] : nullptr;
}

std::unique_ptr<TMechanicalLayerPairs> TMechanicalLayerPairs::Clone() const {
    auto Copy = std::make_unique<TMechanicalLayerPairs>();
    CopyTo(*Copy);
    return Copy;
}

bool TMechanicalLayerPairs::IsLayerPaired(TLayer Layer) const {
    return std::any_of(Pairs.begin(), Pairs.end(), [Layer](const auto& P) { return P.L1 == Layer || P.L2 == Layer; });
}

bool TMechanicalLayerPairs::PairExists(TLayer A, TLayer B) const {
    return std::any_of(Pairs.begin(), Pairs.end(),
                       [A, B](const auto& P) { return (P.L1 == A && P.L2 == B) || (P.L1 == B && P.L2 == A); });
}

// AddPair permits duplicates, so an equal pair further back survives and PairExists may still be
// true afterwards.
bool TMechanicalLayerPairs::RemovePair(TLayer A, TLayer B) {
    auto It = std::find_if(Pairs.begin(), Pairs.end(),
                           [A, B](const auto& P) { return (P.L1 == A && P.L2 == B) || (P.L1 == B && P.L2 == A); });
    if (It == Pairs.end()) return false;
    Pairs.erase(It);
    return true;
}

// Layer is both input and result. Returning right after the change matters, since going on would
// compare later pairs with the new value. With pairs A-B and A-C, A becomes B.
bool TMechanicalLayerPairs::GetPairedLayer(TLayer& Layer) const {
    for (const auto& P : Pairs) {
        if (P.L1 == Layer) {
            Layer = P.L2;
            return true;
        }
        if (P.L2 == Layer) {
            Layer = P.L1;
            return true;
        }
    }
    return false;
}

// Numbers pairs from 0 without gaps, which reading relies on because it stops at the first missing
// number.
void TMechanicalLayerPairs::WriteToParameters(std::string& Text) const {
    for (Integer N = 0; N < Count(); ++N) {
        ParameterFields().AddLayerParameter(Text, Numbered("MechPair", N) + "L1", Pairs[N].L1);
        ParameterFields().AddLayerParameter(Text, Numbered("MechPair", N) + "L2", Pairs[N].L2);
    }
}

// Existing pairs are not cleared, so reading the same text twice doubles the list. Call Clear
// first to replace the contents.
void TMechanicalLayerPairs::ReadFromParameters(std::string_view Text) {
    for (Integer N = 0;; ++N) {
        Byte L1 = 0, L2 = 0;
        if (!ParameterFields().GetLayerParameter(Text, Numbered("MechPair", N) + "L1", L1) ||
            !ParameterFields().GetLayerParameter(Text, Numbered("MechPair", N) + "L2", L2))
            return;
        AddPair(L1, L2);
    }
}

}  // namespace trazelle
