/*
 * Turns attribute ids into the rows of an inspector and keeps the set of board objects those rows
 * edit. A selection storage gathers objects through Add, which narrows SharedAttributes to the ids
 * they have in common; RebuildAttributes then makes one attribute per shared id, its class chosen
 * by ClassOfId in CreatePcbAttribute. The attributes hold no board data: they read and write
 * CurrentObject through the adapter that ExploreAdapterFor gives for it. Edits are bracketed
 * twice, by BeginChanges and EndChanges around the whole edit and by BeginModify and EndModify, or
 * CancelModify, around one object.
 */
#include "panels/InspectorAttributes.h"

#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Selection.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "panels/ExploreEdit.h"
#include "platform/core/Text.h"
#include "services/server/BoardDocument.h"
#include "services/server/PanelDocumentServices.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <cstdlib>

namespace trazelle {

using platform::TVariant;

namespace {

// The classes of the attribute ids, tested in this order (the groups do not overlap).
enum class TAttributeClass {
    // For ids out of range or in no group; CreatePcbAttribute makes no attribute for them.
    None,
    Layer,
    Boolean,
    Color,
    Text,
    Float,
    Enum,
    // The stored value is a number looked up among the choices' Number fields, not a position in
    // the list.
    EnumAsObject,
    Pointer,
    Dialog,
    // Like Enum, but the stored value counts from one.
    EnumOne,
    DimensionFormat
};

// The pad layer ids run in threes counted from 16: remainder 0 is a shape, 1 and 2 are sizes.
// Within the range, id 19 gives (19 - 16) % 3 = 0, a shape, while 20 and 21 are sizes.
bool IsPadSizeId(Integer Id) {
    return Id >= ea::FirstPadLayerAttribute && Id <= ea::LastPadLayerAttribute && (Id - 16) % 3 != 0;
}
bool IsPadShapeId(Integer Id) {
    return Id >= ea::FirstPadLayerAttribute && Id <= ea::LastPadLayerAttribute && (Id - 16) % 3 == 0;
}

// The sets are written as inclusive id ranges, a single id as a pair of equals, and are built
// once, on the first call. An id added here must not be in another group, or the earlier test in
// ClassOfId takes it.
const ExploreAttributeSet& BooleanIds() {
    static const ExploreAttributeSet S{{10, 11},   {14, 14},   {116, 116}, {118, 118}, {123, 123}, {129, 129},
                                       {134, 138}, {141, 142}, {150, 151}, {157, 157}, {188, 188}};
    return S;
}
const ExploreAttributeSet& TextIds() {
    static const ExploreAttributeSet S{{0, 1},     {4, 4},     {115, 115}, {117, 117}, {120, 121},
                                       {124, 124}, {158, 160}, {162, 164}, {166, 169}, {176, 177}};
    return S;
}
const ExploreAttributeSet& FloatIds() {
    static const ExploreAttributeSet S = [] {
        ExploreAttributeSet F{{5, 9},     {122, 122}, {125, 126}, {130, 131}, {139, 139}, {143, 148}, {152, 153},
                              {156, 156}, {178, 180}, {183, 184}, {186, 187}, {189, 192}, {194, 194}};
        // The size ids are added by rule, since the shape ids between them belong to EnumAsObject.
        for (Integer Id = ea::FirstPadLayerAttribute; Id <= ea::LastPadLayerAttribute; ++Id)
            if (IsPadSizeId(Id)) F.Include(Id);
        return F;
    }();
    return S;
}
const ExploreAttributeSet& EnumIds() {
    static const ExploreAttributeSet S{{15, 15},   {119, 119}, {128, 128}, {140, 140}, {149, 149},
                                       {154, 155}, {175, 175}, {182, 182}, {185, 185}};
    return S;
}

// An attribute id new to the catalogue needs a place here as well as a caption, or
// CheckAttributeCatalogue reports it. The range test comes first, so the later tests see valid ids
// alone.
TAttributeClass ClassOfId(Integer Id) {
    if (Id < 0 || Id >= ExploreAttributeCount) return TAttributeClass::None;
    if (Id == 2 || Id == 132 || Id == 133) return TAttributeClass::Layer;
    if (BooleanIds().Contains(Id)) return TAttributeClass::Boolean;
    if (Id == 12) return TAttributeClass::Color;
    if (TextIds().Contains(Id)) return TAttributeClass::Text;
    if (FloatIds().Contains(Id)) return TAttributeClass::Float;
    if (EnumIds().Contains(Id)) return TAttributeClass::Enum;
    if (IsPadShapeId(Id) || Id == 174 || Id == 193) return TAttributeClass::EnumAsObject;
    if (Id == 3 || Id == 170 || Id == 171) return TAttributeClass::Pointer;
    if (Id == 13 || Id == 161 || Id == 165 || Id == 172) return TAttributeClass::Dialog;
    if (Id == 127 || Id == 181) return TAttributeClass::EnumOne;
    if (Id == 173) return TAttributeClass::DimensionFormat;
    return TAttributeClass::None;
}

TPrimitive* StorageFirstObject(const TAttribute& A) {
    return A.OwnerSet && A.OwnerSet->Storage() ? A.OwnerSet->Storage()->Objects(0) : nullptr;
}

// "mm" or "mil" (any case) at the end of a number is the unit of a distance.
bool ReadsAsNumber(std::string Text, bool WithUnit) {
    // Trimmed before and after the unit is cut: " 10 mil " becomes "10 mil", then "10 ", then
    // "10".
    Text = platform::Trim(Text);
    if (WithUnit) {
        const std::string Upper = platform::UpperCase(Text);
        // The length test keeps a bare unit from being cut to nothing: "mil" stays whole and fails
        // below because it has no digits.
        if (Upper.size() > 3 && Upper.ends_with("MIL"))
            Text.resize(Text.size() - 3);
        else if (Upper.size() > 2 && Upper.ends_with("MM"))
            Text.resize(Text.size() - 2);
        Text = platform::Trim(Text);
    }
    if (Text.empty()) return false;
    char* End = nullptr;
    std::strtod(Text.c_str(), &End);
    // The number must reach the end of the text: "10x" stops strtod at the x and is refused. The
    // text is already trimmed, so trailing blanks don't matter.
    return End && *End == '\0';
}

}  // namespace

// ---- catalogue ----------------------------------------------------------------------------

const std::string& InspectorAttributeCategories(Integer Id) {
    // The strings are static because the function returns references to them. None is left empty,
    // which is the mark for an id out of range.
    static const std::string Kind = "Kind", Specific = "Object Specific", Graphical = "Graphical", None;
    static const ExploreAttributeSet GraphicalIds{{5, 9},     {11, 12},   {14, 14},   {116, 116},
                                                  {118, 119}, {122, 123}, {125, 129}, {144, 149}};
    if (Id < 0 || Id >= ExploreAttributeCount) return None;
    if (Id == 0) return Kind;
    return GraphicalIds.Contains(Id) ? Graphical : Specific;
}

// Returns an empty text when each id has a category, a caption and a class; otherwise a message
// that names the captions of the incomplete ones. An id without a caption shows there as an empty
// pair of quotes.
std::string CheckAttributeCatalogue() {
    std::string Missing;
    for (Integer Id = 0; Id < ExploreAttributeCount; ++Id)
        if (InspectorAttributeCategories(Id).empty() || ExploreAttributeCaptions(Id).empty() ||
            ClassOfId(Id) == TAttributeClass::None)
            Missing += "'" + ExploreAttributeCaptions(Id) + "'\n";
    if (Missing.empty()) return {};
    std::string Text = "Attributes:\n" + Missing + "... are missing. Please correct.";
    // A long list loses its end, the closing words included, since the cut is made on the finished
    // message.
    if (Text.size() > 255) Text.resize(255);
    return Text;
}

// ---- attribute base -----------------------------------------------------------------------

TPcbAttribute::TPcbAttribute(TAttributeSet* AOwnerSet, ExploreAttributeId AAttributeId, TAttributeValueKind AValueKind)
    : TAttribute(AOwnerSet, AValueKind, ExploreAttributeCaptions(AAttributeId),
                 InspectorAttributeCategories(AAttributeId)),
      AttributeId(AAttributeId) {}

// Null when there is no current object or no adapter for it. A non-null result therefore also
// proves CurrentObject is set, which is why callers test only the adapter before they dereference
// both.
TExplorePrimitive* TPcbAttribute::Adapter() const {
    return CurrentObject ? ExploreAdapterFor(*CurrentObject) : nullptr;
}

bool TPcbAttribute::IsLink() {
    TExplorePrimitive* A = Adapter();
    return A && A->HasObjectValue(*CurrentObject, AttributeId);
}

// With no current object the attribute counts as editable; an object without an adapter is
// read-only. The adapter is also told whether several objects are held, so it can refuse an edit
// that suits just one.
bool TPcbAttribute::IsReadOnly() {
    if (!CurrentObject) return false;
    TExplorePrimitive* A = Adapter();
    return !A || !A->CanEditAttribute(*CurrentObject, AttributeId, ObjectCount() > 1);
}

void TPcbAttribute::FollowLink() {
    TExplorePrimitive* A = Adapter();
    if (!A) return;
    // The redraw comes after the adapter has changed the selection, so that the views show the new
    // one.
    A->SelectObjectValue(*CurrentObject, AttributeId);
    if (CurrentObject->Board) ViewManagerServices().RedrawAll(*CurrentObject->Board);
}

void TPcbAttribute_Text::GetValue(TVariant& Value) {
    std::string Text;
    if (TExplorePrimitive* A = Adapter()) A->GetTextValue(*CurrentObject, AttributeId, Text);
    Value = Text;
}
void TPcbAttribute_Text::SetValue(const TVariant& Value) {
    if (TExplorePrimitive* A = Adapter()) A->SetTextValue(*CurrentObject, AttributeId, platform::VarToStr(Value));
}

void TPcbAttribute_Boolean::GetValue(TVariant& Value) {
    TExplorePrimitive* A = Adapter();
    // Just the low byte decides: 1 and 257 read as true, 256 as false. Without an adapter the
    // value is false.
    Value = A ? (A->GetIntValue(*CurrentObject, AttributeId) & 0xFF) != 0 : false;
}
void TPcbAttribute_Boolean::SetValue(const TVariant& Value) {
    TExplorePrimitive* A = Adapter();
    if (!A) return;
    bool On = false;
    // A bool is taken as it is and an integer is true unless zero; any other variant is compared
    // as text with "True", so other words mean false.
    if (auto* B = std::get_if<bool>(&Value))
        On = *B;
    else if (auto* I = std::get_if<std::int32_t>(&Value))
        On = *I != 0;
    else
        On = platform::CompareAnsiText(platform::VarToStr(Value), "True", false) == 0;
    A->SetIntValue(*CurrentObject, AttributeId, On ? 1 : 0);
}

void TPcbAttribute_Color::GetValue(TVariant& Value) {
    TExplorePrimitive* A = Adapter();
    Value = std::int32_t(A ? A->GetIntValue(*CurrentObject, AttributeId) : 0);
}
void TPcbAttribute_Color::SetValue(const TVariant& Value) {
    TExplorePrimitive* A = Adapter();
    if (!A) return;
    std::int32_t X = 0;
    if (auto* I = std::get_if<std::int32_t>(&Value))
        X = *I;
    else if (!platform::TryStrToInt(platform::VarToStr(Value), X))
        return;
    // Reached with an integer or with text that parses as one; other text has returned already and
    // leaves the color as it was.
    A->SetIntValue(*CurrentObject, AttributeId, X);
}
bool TPcbAttribute_Color::EditWithDialog() {
    TExplorePrimitive* A = Adapter();
    return A && A->EditAttributeWithDialog(*CurrentObject, AttributeId);
}

void TPcbAttribute_Float::GetValue(TVariant& Value) {
    // This text stays when there is no adapter to replace it.
    std::string Text = "0.00";
    if (TExplorePrimitive* A = Adapter()) A->GetAttributeText(*CurrentObject, AttributeId, Text);
    Value = Text;
}
void TPcbAttribute_Float::SetValue(const TVariant& Value) {
    if (TExplorePrimitive* A = Adapter()) A->SetValueFromText(*CurrentObject, AttributeId, platform::VarToStr(Value));
}
// Accept is only ever cleared here, so the caller must set it to true beforehand. A unit is
// allowed for distance attributes alone: "10mil" passes for a distance, but for another number the
// parse stops at the m and the text is refused.
void TPcbAttribute_Float::Validate(const std::string& Text, std::string& ErrorText, bool& Accept) {
    if (ReadsAsNumber(Text, IsDistanceAttribute(AttributeId))) return;
    Accept = false;
    ErrorText = "'" + Text + "' is not a valid value for " + Title;
}

void TPcbAttribute_Dialog::GetValue(TVariant& Value) {
    std::string Text;
    if (TExplorePrimitive* A = Adapter()) A->GetTextValue(*CurrentObject, AttributeId, Text);
    Value = Text;
}
bool TPcbAttribute_Dialog::EditWithDialog() {
    TExplorePrimitive* A = Adapter();
    return A && A->EditAttributeWithDialog(*CurrentObject, AttributeId);
}

// ---- enumerations -------------------------------------------------------------------------

TPcbAttribute_Enum::TPcbAttribute_Enum(TAttributeSet* Set, ExploreAttributeId Id)
    : TPcbAttribute(Set, Id, TAttributeValueKind::vkEnum) {
    // The choices come from the first stored object and are read once, at construction, so the
    // attribute has to be rebuilt when the storage's objects change. Without an object or an
    // adapter the list stays empty.
    TPrimitive* First = StorageFirstObject(*this);
    if (!First) return;
    TExplorePrimitive* A = ExploreAdapterFor(*First);
    if (!A) return;
    TExplorePickEditor Editor;
    A->SetupEditor(*First, AttributeId, ObjectCount() > 1, Editor);
    Choices = std::move(Editor.Items);
}

void TPcbAttribute_Enum::FillPickList(platform::TStrings& List) {
    TAttribute::FillPickList(List);
    for (const TExplorePickItem& C : Choices) List.Add(C.Text);
}

void TPcbAttribute_Enum::GetValue(TVariant& Value) {
    // This test, and the same one in SetValue, guards ShownChoice and WriteChoice: their overrides
    // use Adapter() and CurrentObject unchecked and must not be called without it.
    if (!CurrentObject || !Adapter()) {
        Value = Choices.empty() ? std::string() : Choices.front().Text;
        return;
    }
    const Integer I = ShownChoice();
    // ShownChoice gives a position in Choices, or -1 for a value that matches none. With three
    // choices, 0 to 2 show their text, and -1 or 3 shows "ERROR".
    Value = I >= 0 && I < Integer(Choices.size()) ? Choices[std::size_t(I)].Text : std::string("ERROR");
}

void TPcbAttribute_Enum::SetValue(const TVariant& Value) {
    if (!CurrentObject || !Adapter()) return;
    const std::string Text = platform::VarToStr(Value);
    // The match is exact and the first one wins, so two choices with the same text can't be told
    // apart. Text that matches no choice changes nothing.
    for (std::size_t I = 0; I < Choices.size(); ++I)
        if (Choices[I].Text == Text) return WriteChoice(Integer(I));
}

Integer TPcbAttribute_Enum::ShownChoice() { return Adapter()->GetIntValue(*CurrentObject, AttributeId); }
void TPcbAttribute_Enum::WriteChoice(Integer Index) { Adapter()->SetIntValue(*CurrentObject, AttributeId, Index); }

// A stored 1 is the first choice, position 0. A stored 0 becomes -1, which GetValue shows as
// "ERROR"; WriteChoice adds the one back.
Integer TPcbAttribute_EnumOne::ShownChoice() { return Adapter()->GetIntValue(*CurrentObject, AttributeId) - 1; }
void TPcbAttribute_EnumOne::WriteChoice(Integer Index) {
    Adapter()->SetIntValue(*CurrentObject, AttributeId, Index + 1);
}

// The stored integer is a layer id, resolved by the object's board and then matched to a choice by
// the layer object itself. An object without a board has no shown choice.
Integer TPcbAttribute_EnumLayer::ShownChoice() {
    TBoard* Board = CurrentObject->Board;
    TLayerObject* Layer = Board ? Board->GetLayer(Adapter()->GetIntValue(*CurrentObject, AttributeId)) : nullptr;
    if (!Layer) return -1;
    for (std::size_t I = 0; I < Choices.size(); ++I)
        if (Choices[I].LayerObject == Layer) return Integer(I);
    return -1;
}
void TPcbAttribute_EnumLayer::WriteChoice(Integer Index) {
    const TLayerObject* Layer = Choices[std::size_t(Index)].LayerObject;
    // A choice that carries no layer object is left unwritten, since it has no id to store.
    if (Layer) Adapter()->SetIntValue(*CurrentObject, AttributeId, Integer(Layer->LayerId));
}

// If the third choice has Number 9, a stored 9 gives position 2, and writing position 2 stores 9
// again.
Integer TPCBAttribute_EnumAsObject::ShownChoice() {
    const Integer V = Adapter()->GetIntValue(*CurrentObject, AttributeId);
    for (std::size_t I = 0; I < Choices.size(); ++I)
        if (Choices[I].Number == V) return Integer(I);
    return -1;
}
void TPCBAttribute_EnumAsObject::WriteChoice(Integer Index) {
    Adapter()->SetIntValue(*CurrentObject, AttributeId, Choices[std::size_t(Index)].Number);
}

// Objects are matched by identity, not by name. A null value matches a choice whose Object is
// null, if the list has one, and picking that choice writes null.
Integer TPCBAttribute_Pointer::ShownChoice() {
    const TPrimitive* V = Adapter()->GetObjectValue(*CurrentObject, AttributeId);
    for (std::size_t I = 0; I < Choices.size(); ++I)
        if (Choices[I].Object == V) return Integer(I);
    return -1;
}
void TPCBAttribute_Pointer::WriteChoice(Integer Index) {
    Adapter()->SetObjectValue(*CurrentObject, AttributeId, Choices[std::size_t(Index)].Object);
}

// The format is kept as a sample text, and its four forms stand at positions 0 to 3, in the order
// of Samples in WriteChoice. "10MIL" and "10mil" both give 2; any text not recognised gives 3.
Integer TPCBAttribute_DimensionFormat::ShownChoice() {
    std::string T;
    Adapter()->GetTextValue(*CurrentObject, AttributeId, T);
    const std::string Upper = platform::UpperCase(T);
    if (Upper.empty()) return 0;
    if (Upper == "10") return 1;
    if (Upper == "10MIL") return 2;
    return 3;
}
void TPCBAttribute_DimensionFormat::WriteChoice(Integer Index) {
    static const char* const Samples[] = {"", "10", "10mil", "10 (mil)"};
    Adapter()->SetTextValue(*CurrentObject, AttributeId, Samples[std::min<Integer>(Index, 3)]);
}

// The caller owns the result, which is null for an id without a class. The enum classes read their
// choices from the set's storage while they are constructed, so the storage must already hold its
// objects.
std::unique_ptr<TPcbAttribute> CreatePcbAttribute(TAttributeSet& Set, ExploreAttributeId Id) {
    switch (ClassOfId(Id)) {
        case TAttributeClass::Layer: return std::make_unique<TPcbAttribute_EnumLayer>(&Set, Id);
        case TAttributeClass::Boolean: return std::make_unique<TPcbAttribute_Boolean>(&Set, Id);
        case TAttributeClass::Color: return std::make_unique<TPcbAttribute_Color>(&Set, Id);
        case TAttributeClass::Text: return std::make_unique<TPcbAttribute_Text>(&Set, Id);
        case TAttributeClass::Float: return std::make_unique<TPcbAttribute_Float>(&Set, Id);
        case TAttributeClass::Enum: return std::make_unique<TPcbAttribute_Enum>(&Set, Id);
        case TAttributeClass::EnumAsObject: return std::make_unique<TPCBAttribute_EnumAsObject>(&Set, Id);
        case TAttributeClass::Pointer: return std::make_unique<TPCBAttribute_Pointer>(&Set, Id);
        case TAttributeClass::Dialog: return std::make_unique<TPcbAttribute_Dialog>(&Set, Id);
        case TAttributeClass::EnumOne: return std::make_unique<TPcbAttribute_EnumOne>(&Set, Id);
        case TAttributeClass::DimensionFormat: return std::make_unique<TPCBAttribute_DimensionFormat>(&Set, Id);
        case TAttributeClass::None: return nullptr;
    }
    return nullptr;
}

// ---- selection storage --------------------------------------------------------------------

TPCBSelectionStorage::TPCBSelectionStorage(Integer ADocumentKind) : DocumentKind(ADocumentKind) { Reload(); }

TPCBSelectionStorage::~TPCBSelectionStorage() = default;

void TPCBSelectionStorage::ResetSharedAttributes() {
    // Starts with every id because Add can only take ids away; it must run before the first Add of
    // a reload, or ids lost to earlier objects would stay lost.
    SharedAttributes = ExploreAttributeSet{{0, ExploreAttributeCount - 1}};
}

bool TPCBSelectionStorage::Accepts(TPrimitive* Object) { return Object && Object->GetSelected(); }

// Keeps SharedAttributes the intersection of the objects' ids: {0, 5, 9} followed by an object
// with {0, 9, 12} leaves {0, 9}. An object without an adapter has an empty set and so removes all
// ids. An object the base class turns down leaves the set alone.
bool TPCBSelectionStorage::Add(TPrimitive* Object) {
    if (!TDataStorage::Add(Object)) return false;
    ExploreAttributeSet Own;
    if (TExplorePrimitive* A = ExploreAdapterFor(*Object)) A->GetAttributeSet(*Object, Own);
    for (ExploreAttributeId Id : SharedAttributes.Members())
        if (!Own.Contains(Id)) SharedAttributes.Exclude(Id);
    return true;
}

void TPCBSelectionStorage::Reload() {
    Clear();
    ResetSharedAttributes();
    BeginUpdate();
    if (TBoard* Board = PanelDocumentServices().CurrentViewBoard(DocumentKind)) {
        const auto Take = [this](TPrimitive* P) { Add(P); };
        TBoardDocument* Document = Board->GetDocument();
        // Nothing is selected: no walk over the board is needed to find that out.
        const bool NoneSelected = Board->Selection && Board->Selection->Count() == 0;
        // A board without a Selection object is still walked, since nothing is then known about
        // what is selected.
        if (!NoneSelected) {
            // For document kind 1 the document's library primitives are tried first; the board
            // walk is the fallback when there is no document or ForEachLibraryPrimitive returns
            // false.
            if (DocumentKind != 1 || !Document || !Document->ForEachLibraryPrimitive(Take))
                Board->ForEachObject(Take, AllObjects, LayerSet::Range(0, LastObjectLayer), 0);
        }
    }
    EndUpdate();
}

void TPCBSelectionStorage::RebuildAttributes() {
    TDataStorage::RebuildAttributes();
    // SharedAttributes still holds the full range when nothing was added, so without this return
    // an empty storage would go on to build rows for no object.
    if (Count() == 0) return;
    TPrimitive* First = Objects(0);
    TExplorePrimitive* FirstAdapter = ExploreAdapterFor(*First);
    for (ExploreAttributeId Id : SharedAttributes.Members()) {
        TAttribute* A = Attributes().Add(CreatePcbAttribute(Attributes(), Id));
        // Mixed is worked out only when an edit applies to all objects.
        if (!A || !ApplyToAll() || !FirstAdapter) continue;
        // Comparing with the first object is enough: if no other differs from it, they all agree.
        // The first difference settles the matter and ends the loop.
        for (Integer I = 1; I < Count(); ++I)
            if (CompareAttributeTexts(*FirstAdapter, *First, Id, Objects(I)) != 0) {
                A->Mixed = true;
                break;
            }
    }
}

// BeginModify, EndModify and CancelModify each ask this anew, so the answer for an object must not
// change between them, or a move would be left without its reverse.
bool TPCBSelectionStorage::MovesWhileModified(const TPrimitive& Object) const {
    return DocumentKind == 1 && !Object.GetInBoard();
}

void TPCBSelectionStorage::BeginModify(TPrimitive* Object) {
    if (!Object) return;
    // Repainted before anything changes, while the object is still in its old place.
    if (Object->Board) ViewManagerServices().RepaintPrimitive(*Object->Board, *Object);
    Object->BeginModify();
    DispatchPCBEvent(Object, nullptr, TPCBEventCode::BeginModify, nullptr);
    // The shift is undone by the exact negative in EndModify or CancelModify: an object at x =
    // 1000 mils stands at 51000 during the change and returns to 1000. Code that reads its
    // position in between sees the shifted one.
    if (MovesWhileModified(*Object)) Object->MoveByXY(MilsToCoord(50000), MilsToCoord(50000));
}

void TPCBSelectionStorage::EndModify(TPrimitive* Object) {
    if (!Object) return;
    if (Object->Board) ViewManagerServices().RepaintPrimitive(*Object->Board, *Object);
    // Moved back before the object's EndModify and the event, so both find it in its real place.
    if (MovesWhileModified(*Object)) Object->MoveByXY(-MilsToCoord(50000), -MilsToCoord(50000));
    Object->EndModify();
    DispatchPCBEvent(Object, nullptr, TPCBEventCode::EndModify, nullptr);
}

void TPCBSelectionStorage::CancelModify(TPrimitive* Object) {
    if (!Object) return;
    // A cancelled change leaves the object where it was before the change began.
    if (MovesWhileModified(*Object)) Object->MoveByXY(-MilsToCoord(50000), -MilsToCoord(50000));
    DispatchPCBEvent(Object, nullptr, TPCBEventCode::ModifyCancelled, nullptr);
}

void TPCBSelectionStorage::BeginChanges() {
    // Brackets nest and the outermost one alone opens a process: two BeginChanges calls take the
    // depth from 0 to 2 with one process. The depth is counted even when there is no board to open
    // it on, so EndChanges must still be called.
    if (FBracketDepth++ > 0) return;
    TPrimitive* First = Objects(0);
    // One process on the board's document: the robots and undo see the whole edit as one change.
    if (First && First->Board) FProcess = std::make_unique<TExploreEditProcess>(First->Board);
}

void TPCBSelectionStorage::EndChanges() {
    // A call without a matching BeginChanges is ignored, and the depth never falls below zero.
    // With depth 2 the first call only lowers it to 1; the second goes on to release the process.
    if (FBracketDepth == 0 || --FBracketDepth > 0) return;
    FProcess.reset();
}

// ---- single-object storage ----------------------------------------------------------------

TPCBSimpleObjectStorage::TPCBSimpleObjectStorage(Integer ADocumentKind, TPrimitive* AHeldObject)
    : TPCBSelectionStorage(ADocumentKind, TDeferReload{}), HeldObject(AHeldObject) {
    // Run here because HeldObject is set only after the base constructor has finished, and a
    // Reload called from there would be the base class's own, which gathers the selection.
    Reload();
}

// Takes the held object in place of a walk over the board. The steps keep the base version's
// order, so SharedAttributes ends as that object's own ids; a null HeldObject leaves the storage
// empty.
void TPCBSimpleObjectStorage::Reload() {
    Clear();
    ResetSharedAttributes();
    BeginUpdate();
    if (HeldObject) Add(HeldObject);
    EndUpdate();
}

}  // namespace trazelle
