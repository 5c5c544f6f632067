/*
 * Implements the named classes of a board, which group nets, components, from-tos, pads, layers or
 * component classes. Members are held as identifier strings, not pointers, so a membership test
 * turns an object into its identifier and looks that up. The kind decides which objects are
 * accepted, and a super class answers by rule and not from its list. The member list travels with
 * the primitive's state through the write, read, push and pop methods. FindOrCreateObjectClass
 * ties these together by reusing a matching class of the board or adding a new one.
 */
#include "model/groups/Classobj.h"

#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "services/rules/ClassFrameServices.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace trazelle {

namespace {

// Indexed directly by the class kind, so the order of the names has to follow the kind numbers.
constexpr std::array<std::string_view, ClassKindCount> DefaultNames = {
    "Net Class", "Components Class", "FromTo Class", "Pad Class", "Layer Class", "Design Channel Class"};

bool EqualsIgnoringCase(std::string_view A, std::string_view B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               // The casts are needed because tolower is undefined for negative values, which a
               // plain char above 127 can have.
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

std::string IdentifierOf(const TPrimitive& Object) {
    std::string Text;
    Object.GetIdentifier(Text);
    return Text;
}

}  // namespace

std::string_view DefaultClassName(Integer Kind) {
    return Kind >= 0 && Kind < ClassKindCount ? DefaultNames[static_cast<std::size_t>(Kind)] : std::string_view{};
}

TObjectClass::TObjectClass(Byte AKind) {
    ObjectId = eClassObject;
    SetDefaults();
    Kind = AKind;
}

TObjectClass::~TObjectClass() = default;

void TObjectClass::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TObjectClassFields&>(*this));
    // The member names too, so that undo takes an edit of the members back.
    Image.Put(static_cast<std::uint32_t>(Members.size()));
    for (const std::string& M : Members) Image.PutText(M);
}

// Has to read in exactly the order WriteState writes: base state, fixed fields, member count,
// names.
void TObjectClass::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TObjectClassFields&>(*this), Pos);
    std::uint32_t Count = 0;
    Image.Get(Count, Pos);
    std::vector<std::string> Names;
    for (std::uint32_t I = 0; I < Count; ++I) Image.GetText(Names.emplace_back(), Pos);
    // Members is replaced only once all names have been read.
    Members = std::move(Names);
}

void TObjectClass::PushState() {
    TPrimitive::PushState();
    SavedMembers = std::make_unique<std::vector<std::string>>(Members);
}

void TObjectClass::PopState() {
    TPrimitive::PopState();
    // Without a preceding push there is no copy, and the current members stay.
    if (SavedMembers) Members = std::move(*SavedMembers);
    SavedMembers.reset();
}

void TObjectClass::DropState() {
    TPrimitive::DropState();
    SavedMembers.reset();
}

Integer TObjectClass::GetMemorySize() const {
    std::size_t Size = sizeof(TObjectClass) + Members.capacity() * sizeof(std::string);
    for (const std::string& M : Members) Size += M.capacity();
    // Capped at the largest signed 32-bit value so that the cast cannot turn a huge size negative.
    return static_cast<Integer>(std::min<std::size_t>(Size, 0x7FFFFFFF));
}

// Leaves Kind and the member list alone, which is why the constructor sets the kind separately.
void TObjectClass::SetDefaults() {
    TPrimitive::SetDefaults();
    Name.Set("");
    SuperClass = false;
    Layer = eMultiLayer;
}

void TObjectClass::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TObjectClass*>(&Dest);
    // A destination that is not a class receives only the base part.
    if (!D) return;
    D->Name = Name;
    D->Kind = Kind;
    D->SuperClass = SuperClass;
    D->Members = Members;
}

// Operations 7 to 9 are allowed for every kind. Operations 1 to 6 are refused to layer and design
// channel classes, and numbers outside 1 to 9 to all.
bool TObjectClass::CanEditIndependently(Integer Operation) const {
    if (Operation >= 7 && Operation <= 9) return true;
    if (Operation >= 1 && Operation <= 6)
        return Kind == ckNetClass || Kind == ckComponentClass || Kind == ckFromToClass || Kind == ckPadClass;
    return false;
}

bool TObjectClass::IsKindMember(const TPrimitive* Object) const {
    if (!Object) return false;
    switch (Kind) {
        case ckNetClass: return Object->ObjectId == eNetObject;
        case ckComponentClass: return Object->ObjectId == eComponentObject;
        case ckFromToClass: return Object->ObjectId == eFromToObject;
        case ckPadClass: return Object->ObjectId == ePadObject;
        // A design channel class groups other classes, and only those that hold components.
        case ckDesignChannelClass: {
            const auto* C = dynamic_cast<const TObjectClass*>(Object);
            return C && C->Kind == ckComponentClass;
        }
        // Layer classes end here: layers are not primitives and come in by number through
        // AddLayerMember.
        default: return false;
    }
}

// Objects that do not fit the kind are ignored silently. Duplicates are not filtered, so adding an
// object twice stores its identifier twice, and RemoveMember takes out one entry per call.
void TObjectClass::AddMember(const TPrimitive* Object) {
    if (IsKindMember(Object)) Members.push_back(IdentifierOf(*Object));
}

void TObjectClass::RemoveMember(const TPrimitive* Object) {
    if (!IsKindMember(Object)) return;
    const std::string Id = IdentifierOf(*Object);
    auto It = std::find(Members.begin(), Members.end(), Id);
    if (It != Members.end()) Members.erase(It);
}

void TObjectClass::ClearMembers() { Members.clear(); }

void TObjectClass::AddLayerMember(Integer ALayer) {
    if (Kind == ckLayerClass) Members.emplace_back(LayerName(ALayer));
}

bool TObjectClass::IsMember(std::string_view Text) const {
    // A super class contains everything, whatever its list holds. For other classes the comparison
    // is exact, including case.
    if (SuperClass) return true;
    return std::find(Members.begin(), Members.end(), Text) != Members.end();
}

bool TObjectClass::IsLayerMember(Integer ALayer) const {
    if (!SuperClass) return IsMember(LayerName(ALayer));
    // For layers a super class is told apart by its name, ignoring case. An unrecognised name
    // contains no layer.
    const std::string_view N = Name.View();
    if (EqualsIgnoringCase(N, "All Layers")) return ALayer >= 1 && ALayer <= LastLayer;
    if (EqualsIgnoringCase(N, "Electrical Layers")) return IsSignalLayer(ALayer) || IsInternalPlane(ALayer);
    if (EqualsIgnoringCase(N, "Signal Layers")) return IsSignalLayer(ALayer);
    if (EqualsIgnoringCase(N, "Component Layers")) return ALayer == eTopLayer || ALayer == eBottomLayer;
    return false;
}

// Tests that every object is a member. Without SameCount a subset is enough: a class of A, B and C
// accepts the list A, B.
bool TObjectClass::HasExactlyMembers(const std::vector<TPrimitive*>* Objects, bool SameCount) const {
    if (!Objects) return false;
    if (SameCount && Objects->size() != Members.size()) return false;
    return std::all_of(Objects->begin(), Objects->end(),
                       [this](const TPrimitive* O) { return IsKindMember(O) && IsMember(IdentifierOf(*O)); });
}

TObjectClass* FindOrCreateObjectClass(TBoard* Board, const std::vector<TPrimitive*>* Objects, Byte Kind,
                                      std::string_view Name, bool AllowSuperClass, bool SameCount) {
    if (!Board || !Objects || Objects->empty()) return nullptr;
    for (TPrimitive* P = Board->Classes; P; P = P->Next) {
        auto* C = dynamic_cast<TObjectClass*>(P);
        // The kind is not compared here, but the list is not empty and HasExactlyMembers rejects
        // objects that do not fit the class's kind. With AllowSuperClass, a super class matches on
        // the kind of the objects alone, unless SameCount also compares the sizes.
        if (C && (AllowSuperClass || !C->SuperClass) && C->HasExactlyMembers(Objects, SameCount)) return C;
    }
    auto New = std::make_unique<TObjectClass>(Kind);
    std::string Unique(Name);
    Board->MakeClassNameUnique(Kind, Unique);
    New->SetName(Unique);
    // Objects that do not fit Kind are dropped by AddMember, so the new class can end up with
    // fewer members than the list.
    for (TPrimitive* O : *Objects) New->AddMember(O);
    TObjectClass* Result = New.release();
    Board->AddPrimitive(Result);  // the board owns its members
    return Result;
}

platform::TFrame* TObjectClass::CreateEditFrame(platform::TComponent* Owner, platform::TWinControl* Parent) {
    return ClassFrameServices().CreateEditSingleClassFrame(Owner, *this, Parent);
}

}  // namespace trazelle
