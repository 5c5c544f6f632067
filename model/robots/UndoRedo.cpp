#include "model/robots/UndoRedo.h"

#include "model/robots/UndoRobot.h"
#include "platform/core/ScopeExit.h"
#include "services/server/ProgressServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/PreferenceServices.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace trazelle {

Byte UndoRedoInProgress = 0;

namespace {

// The history of each board that has one.
std::unordered_map<const TBoard*, TUndoRedo*>& Histories() {
    static std::unordered_map<const TBoard*, TUndoRedo*> Map;
    return Map;
}

// Patch items address bytes with 16-bit offsets; larger images are kept whole.
constexpr std::size_t MaxItemImageSize = 65536;

// Fills Image with Size bytes (a state image is only ever built from blocks, so the bytes go in
// as blocks of fixed sizes).
void BuildImage(const Byte* Bytes, std::size_t Size, TStateImage& Image) {
    Image.Clear();
    std::size_t Pos = 0;
    std::array<Byte, 256> Big;
    std::array<Byte, 16> Small;
    for (; Size - Pos >= Big.size(); Pos += Big.size()) {
        std::memcpy(Big.data(), Bytes + Pos, Big.size());
        Image.Put(Big);
    }
    for (; Size - Pos >= Small.size(); Pos += Small.size()) {
        std::memcpy(Small.data(), Bytes + Pos, Small.size());
        Image.Put(Small);
    }
    for (; Pos < Size; ++Pos) Image.Put(Bytes[Pos]);
}

// Writes the patch's new bytes into its target, through the target's state image.
void WritePatch(const TBytePatch& Patch, TStateImage& Scratch, std::vector<Byte>& Bytes) {
    if (!Patch.Target) return;
    if (Patch.ToImage) {
        Patch.Target->RestoreState(*Patch.ToImage);
        return;
    }
    Patch.Target->CaptureState(Scratch);
    Bytes.assign(Scratch.Data(), Scratch.Data() + Scratch.Size());
    for (const TBytePatchItem& I : Patch.Items)
        if (I.Offset < Bytes.size()) Bytes[I.Offset] = I.ToByte;
    BuildImage(Bytes.data(), Bytes.size(), Scratch);
    Patch.Target->RestoreState(Scratch);
}

void NotifyView(TPrimitive& P, TViewNotice Notice) {
    if (P.Board) ViewServices().Notify(*P.Board, P, Notice, 0, 0);
}

// The five owner links of a primitive, saved and put back around a board operation.
struct TOwnerLinks {
    TNet* Net;
    TComp* Component;
    TPoly* Polygon;
    TDimension* Dimension;
    TCoordinate* Coordinate;

    explicit TOwnerLinks(const TPrimitive& P)
        : Net(P.Net), Component(P.Component), Polygon(P.Polygon), Dimension(P.Dimension), Coordinate(P.Coordinate) {}
    void Restore(TPrimitive& P) const {
        P.Net = Net;
        P.Component = Component;
        P.Polygon = Polygon;
        P.Dimension = Dimension;
        P.Coordinate = Coordinate;
    }
};

// Keys a board member again in its board's area index (nothing for objects the index does not
// hold). The old layer comes from the snapshot taken before the patch, and an entry left in
// another layer's index is found all the same.
void Reindex(TContainedObject* Target) {
    auto* P = dynamic_cast<TPrimitive*>(Target);
    if (!P || !P->Board || !P->GetInBoard() || !TBoard::IsSpatiallyIndexed(*P)) return;
    P->Board->ReindexAfterLayerChange(P);
}

}  // namespace

TUndoRedo* GetBoardUndoRedo(const TBoard* Board) {
    if (!Board) return nullptr;
    // The history belongs to the board's document; a board without one (or a document that
    // keeps none) is answered from the histories made for it directly.
    if (TBoardDocument* D = Board->GetDocument())
        if (TUndoRedo* History = D->GetUndoRedo()) return History;
    const auto& Map = Histories();
    const auto It = Map.find(Board);
    return It == Map.end() ? nullptr : It->second;
}

// ---------------------------------------------------------------------------------------------
// Place and delete.

TUndoRedoPlaceDelete::TUndoRedoPlaceDelete(const TPrimitiveMembership& M, Byte AState)
    : Primitive(M.Primitive),
      InNet(M.InNet),
      InComponent(M.InComponent),
      InPolygon(M.InPolygon),
      InDimension(M.InDimension),
      InCoordinate(M.InCoordinate),
      State(AState) {
    SegmentEnd = 1;
}

std::unique_ptr<TUndoRedoObject> TUndoRedoPlaceDelete::Clone() const {
    return std::make_unique<TUndoRedoPlaceDelete>(*this);
}

TPrimitive* TUndoRedoPlaceDelete::GetGroupToValidate() const {
    return State == usPlace && Primitive && IsOwnerKind(Primitive->ObjectId) ? Primitive : nullptr;
}

void TUndoRedoPlaceDelete::Apply(TUndoRedo& History) {
    TPrimitive* P = Primitive;
    if (!P || !P->Board) return;
    TBoard* B = P->Board;
    const TOwnerLinks Links(*P);
    const bool WasIn = P->GetInBoard();
    if (State == usPlace) {
        // Only the owners it was a member of take it back.
        if (!InNet) P->Net = nullptr;
        if (!InComponent) P->Component = nullptr;
        if (!InPolygon) P->Polygon = nullptr;
        if (!InDimension) P->Dimension = nullptr;
        if (!InCoordinate) P->Coordinate = nullptr;
        B->AddPrimitive(P);
        if (!WasIn && P->GetInBoard()) {
            History.HandBack(P);
            NotifyView(*P, TViewNotice::Show);
        }
        Links.Restore(*P);
    } else {
        if (WasIn) NotifyView(*P, TViewNotice::Hide);
        B->RemovePrimitive(P);
        Links.Restore(*P);
        if (WasIn && !P->GetInBoard()) History.TakeOver(P);
    }
}

// ---------------------------------------------------------------------------------------------
// Strings.

TUndoRedoString::TUndoRedoString(TVariableLengthString* ATarget, TPrimitive* AOwner, const std::string& OldText)
    : Target(ATarget), Owner(AOwner), FromText(OldText), ToText(ATarget->GetText()) {
    if (FromText == ToText) {
        NoChange = 1;
        FromText.clear();
        ToText.clear();
        FromText.shrink_to_fit();
        ToText.shrink_to_fit();
    }
}

Integer TUndoRedoString::GetMemorySize() const {
    Integer Size = Integer(sizeof(*this));
    if (!NoChange) Size += Integer(FromText.size() + 1 + ToText.size() + 1);
    return Size;
}

std::unique_ptr<TUndoRedoObject> TUndoRedoString::Clone() const { return std::make_unique<TUndoRedoString>(*this); }

void TUndoRedoString::Apply(TUndoRedo& /*History*/) {
    if (!Target) return;
    Target->PushState();
    if (!NoChange) Target->SetText(ToText);
}

// ---------------------------------------------------------------------------------------------
// Modifications.

TBytePatch TBytePatch::Clone() const {
    TBytePatch C;
    C.Target = Target;
    C.Items = Items;
    if (FromImage) C.FromImage = std::make_unique<TStateImage>(*FromImage);
    if (ToImage) C.ToImage = std::make_unique<TStateImage>(*ToImage);
    return C;
}

Integer TUndoRedoModify::GetMemorySize() const {
    Integer Size = Integer(sizeof(*this));
    for (const TBytePatch& P : Patches) {
        Size += 16 + 4 * P.Count();
        if (P.FromImage) Size += Integer(P.FromImage->Size());
        if (P.ToImage) Size += Integer(P.ToImage->Size());
    }
    return Size;
}

std::unique_ptr<TUndoRedoObject> TUndoRedoModify::Clone() const {
    auto C = std::make_unique<TUndoRedoModify>(Primitive);
    C->SegmentEnd = SegmentEnd;
    C->Patches.reserve(Patches.size());
    for (const TBytePatch& P : Patches) C->Patches.push_back(P.Clone());
    return C;
}

void TUndoRedoModify::Invert() {
    for (TBytePatch& P : Patches) {
        for (TBytePatchItem& I : P.Items) std::swap(I.FromByte, I.ToByte);
        std::swap(P.FromImage, P.ToImage);
    }
}

void TUndoRedoModify::Apply(TUndoRedo& /*History*/) {
    TPrimitive* P = Primitive;
    if (!P || Patches.empty()) return;
    // The old values stay readable for the listeners of EndModify: a record that changes other
    // objects too takes the kind's own state copy (a group's includes its children).
    bool OthersToo = false;
    for (const TBytePatch& Patch : Patches) OthersToo = OthersToo || Patch.Target != P;
    if (OthersToo)
        P->PushState();
    else
        P->SavePrimitiveState();
    DispatchPCBEvent(P, nullptr, TPCBEventCode::BeginModify, nullptr);
    NotifyView(*P, TViewNotice::Hide);
    // The selection is the user's, not part of the step: the bit stays as it is, without
    // touching the board's selection list.
    const bool Selected = P->GetSelected();
    TStateImage Scratch;
    std::vector<Byte> Bytes;
    for (const TBytePatch& Patch : Patches) WritePatch(Patch, Scratch, Bytes);
    P->SetSelectedBit(Selected);
    // The board's area index keys each object by the rectangle it had when it was indexed:
    // what moved (the primitive, and a group's children) is keyed again by its place now.
    for (const TBytePatch& Patch : Patches) Reindex(Patch.Target);
    P->RestoreOwnerMemberships();
    NotifyView(*P, TViewNotice::Show);
    DispatchPCBEvent(P, nullptr, TPCBEventCode::EndModify, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Clusters.

bool TUndoRedoCluster::IsEmpty() const {
    return std::all_of(Records.begin(), Records.end(), [](const auto& R) { return R->IsEmpty(); });
}

void TUndoRedoCluster::Invert() {
    std::vector<std::unique_ptr<TUndoRedoObject>> Out;
    std::vector<std::unique_ptr<TUndoRedoObject>> Pending;
    Out.reserve(Records.size());
    auto Flush = [&] {
        for (auto It = Pending.rbegin(); It != Pending.rend(); ++It) Out.push_back(std::move(*It));
        Pending.clear();
    };
    for (auto It = Records.rbegin(); It != Records.rend(); ++It) {
        if ((*It)->SegmentEnd == 1) Flush();
        (*It)->Invert();
        Pending.push_back(std::move(*It));
    }
    Flush();
    Records = std::move(Out);
}

void TUndoRedoCluster::Apply(TUndoRedo& History) {
    std::vector<TPrimitive*> Groups;
    for (const auto& R : Records) {
        if (TPrimitive* G = R->GetGroupToValidate()) Groups.push_back(G);
        R->Apply(History);
        PercentStep();
    }
    for (TPrimitive* G : Groups) G->Validate();
}

std::unique_ptr<TUndoRedoCluster> TUndoRedoCluster::Clone() const {
    auto C = std::make_unique<TUndoRedoCluster>();
    C->Records.reserve(Records.size());
    for (const auto& R : Records) C->Records.push_back(R->Clone());
    return C;
}

Integer TUndoRedoCluster::GetMemorySize() const {
    Integer Size = 0;
    for (const auto& R : Records) Size += R->GetMemorySize();
    return Size;
}

// ---------------------------------------------------------------------------------------------
// The history.

TUndoRedo::TUndoRedo(TBoard* ABoard) : Board(ABoard) {
    if (!Board) return;
    Histories()[Board] = this;
    Board->RemovedPrimitiveKeeper = this;
}

TUndoRedo::~TUndoRedo() {
    if (Board) {
        auto& Map = Histories();
        if (auto It = Map.find(Board); It != Map.end() && It->second == this) Map.erase(It);
        if (Board->RemovedPrimitiveKeeper == this) Board->RemovedPrimitiveKeeper = nullptr;
    }
    UndoStack.clear();
    RedoStack.clear();
    References.clear();
    // What is kept is off the board and named by nobody else now.
    TKept Objects;
    Objects.Swap(Kept);
    Objects.ForEach([](const void*, TPrimitive*& P) {
        if (!P->GetInBoard()) delete P;  // one put back is freed by its board's lists
    });
}

Integer TUndoRedo::GetMemorySize() const {
    Integer Size = Integer(sizeof(*this));
    for (const auto& C : UndoStack) Size += C->GetMemorySize();
    for (const auto& C : RedoStack) Size += C->GetMemorySize();
    return Size;
}

Integer TUndoRedo::ReferenceCount(const TPrimitive* P) const {
    const auto It = References.find(P);
    return It == References.end() ? 0 : It->second;
}

void TUndoRedo::Reference(const TUndoRedoObject& Record) {
    if (const TPrimitive* P = Record.GetReferencedPrimitive()) ++References[P];
}

void TUndoRedo::ReferenceCluster(const TUndoRedoCluster& Cluster) {
    for (const auto& R : Cluster.Records) Reference(*R);
}

void TUndoRedo::Unreference(const TUndoRedoCluster& Cluster) {
    for (const auto& R : Cluster.Records) {
        const TPrimitive* P = R->GetReferencedPrimitive();
        if (!P) continue;
        const auto It = References.find(P);
        if (It != References.end() && --It->second <= 0) References.erase(It);
    }
}

void TUndoRedo::FreeCluster(std::unique_ptr<TUndoRedoCluster>& Cluster) {
    if (!Cluster) return;
    Unreference(*Cluster);
    Cluster.reset();
}

void TUndoRedo::RemoveEmpty(TUndoRedoStack& Stack) {
    for (auto& C : Stack)
        if (C->IsEmpty()) FreeCluster(C);
    std::erase(Stack, nullptr);
}

void TUndoRedo::TrimOldest(TUndoRedoStack& Stack, std::size_t Count) {
    Count = std::min(Count, Stack.size());
    for (std::size_t I = 0; I < Count; ++I) FreeCluster(Stack[I]);
    Stack.erase(Stack.begin(), Stack.begin() + std::ptrdiff_t(Count));
}

void TUndoRedo::Append(std::unique_ptr<TUndoRedoObject> Record) {
    if (UndoStack.empty()) return;  // no step: the record is dropped
    Reference(*Record);
    UndoStack.back()->Records.push_back(std::move(Record));
}

void TUndoRedo::AddPlaceDelete(const TPrimitiveMembership& M, Byte State) {
    TPrimitive* P = M.Primitive;
    if (!P || !P->Board) return;
    if (Board && P->Board != Board) return;  // another board's change belongs to its own history
    Append(std::make_unique<TUndoRedoPlaceDelete>(M, State));
}

void TUndoRedo::AddPlace(const TPrimitiveMembership& Membership) { AddPlaceDelete(Membership, usPlace); }
void TUndoRedo::AddDelete(const TPrimitiveMembership& Membership) { AddPlaceDelete(Membership, usDelete); }

void TUndoRedo::AddString(TVariableLengthString* Target, TPrimitive* Owner, const std::string& OldText) {
    if (!Target || UndoStack.empty()) return;
    Append(std::make_unique<TUndoRedoString>(Target, Owner, OldText));
}

void TUndoRedo::AddModify(const TPrimitiveBeingModified& Images, Byte IsSubject) {
    TPrimitive* P = Images.SubjectPrimitive;
    TBoard* Home = TUndoRedoRobot::HomeBoard(P);
    if (!P || !Images.FindImage(P) || !Home) return;
    if (Board && Home != Board) return;
    if (UndoStack.empty()) return;
    auto Record = std::make_unique<TUndoRedoModify>(P);
    Record->SegmentEnd = IsSubject;
    TStateImage Now;
    for (const TObjectImage& Image : Images.ImageList) {
        if (!Image.Source) continue;
        Image.Source->CaptureState(Now);
        const TStateImage& Old = Image.Copy;
        if (Now == Old) continue;
        TBytePatch Patch;
        Patch.Target = Image.Source;
        if (Now.Size() == Old.Size() && Now.Size() <= MaxItemImageSize) {
            const Byte* A = Old.Data();
            const Byte* B = Now.Data();
            for (std::size_t I = 0, N = Now.Size(); I < N; ++I)
                if (A[I] != B[I]) Patch.Items.push_back({Word(I), A[I], B[I]});
        } else {
            Patch.FromImage = std::make_unique<TStateImage>(Old);
            Patch.ToImage = std::make_unique<TStateImage>(Now);
        }
        Record->Patches.push_back(std::move(Patch));
    }
    Append(std::move(Record));
}

void TUndoRedo::NewUndo() {
    if (Open) return;
    Open = 1;
    RemoveEmpty(UndoStack);
    if (!RedoStack.empty()) {
        // The undone steps come back, so that every state the board has been in stays
        // reachable: first their inverted clones (top of the redo stack first), then the steps
        // themselves, bottom first.
        for (auto It = RedoStack.rbegin(); It != RedoStack.rend(); ++It) {
            auto Clone = (*It)->Clone();
            ReferenceCluster(*Clone);
            Clone->Invert();
            UndoStack.push_back(std::move(Clone));
        }
        for (auto& C : RedoStack) UndoStack.push_back(std::move(C));
        RedoStack.clear();
    }
    // Room for the new step: Limit - 1 steps remain (none for a negative limit).
    const Integer Limit = PreferenceServices().UndoRedoStackSize();
    if (Limit != 0) {
        const std::size_t Keep = Limit > 1 ? std::size_t(Limit - 1) : 0;
        if (UndoStack.size() > Keep) TrimOldest(UndoStack, UndoStack.size() - Keep);
    }
    UndoStack.push_back(std::make_unique<TUndoRedoCluster>());
}

void TUndoRedo::EndUndo() {
    Open = 0;
    RemoveEmpty(UndoStack);
}

void TUndoRedo::Clear(TUndoClearReason Reason) {
    for (auto& C : UndoStack) FreeCluster(C);
    for (auto& C : RedoStack) FreeCluster(C);
    UndoStack.clear();
    RedoStack.clear();
    LastClearReason = Reason;
}

void TUndoRedo::PerformTop(TUndoRedoStack& From, TUndoRedoStack& To) {
    if (From.empty() || From.back()->Count() == 0) return;
    TUndoRedoCluster& Top = *From.back();
    PercentSetTotal(Top.Count());
    Top.Invert();
    Top.Apply(*this);
    To.push_back(std::move(From.back()));
    From.pop_back();
}

void TUndoRedo::Perform(bool IsUndo) {
    UndoRedoInProgress = 1;
    RemoveEmpty(UndoStack);
    PercentBegin(IsUndo ? "Performing Undo..." : "Performing Redo...");
    {
        auto Undo = platform::ScopeFailure([&] {
            // Part of the step was applied: the board now matches neither stack, and undoing from
            // there would build a board that never existed.
            Clear(TUndoClearReason::ApplyFailed);
            UndoRedoInProgress = 0;
            PercentEnd();
        });
        if (IsUndo)
            PerformTop(UndoStack, RedoStack);
        else
            PerformTop(RedoStack, UndoStack);
    }
    UndoRedoInProgress = 0;
    PercentEnd();
}

void TUndoRedo::Undo() { Perform(true); }
void TUndoRedo::Redo() { Perform(false); }

// ---------------------------------------------------------------------------------------------
// Removed primitives.

void TUndoRedo::KeepRemovedPrimitive(std::unique_ptr<TPrimitive> Object) {
    TPrimitive* P = Object.release();
    // One owned already, by its board's lists or by this history, stays so.
    if (P && !P->GetInBoard()) Kept.TryEmplace(P, P);
}

void TUndoRedo::TakeOver(TPrimitive* P) {
    if (P) Kept.TryEmplace(P, P);
}

void TUndoRedo::HandBack(TPrimitive* P) { Kept.Erase(P); }

void TUndoRedo::Sweep() {
    if (Kept.Size() == 0) return;
    std::vector<TPrimitive*> Leaving;
    Kept.ForEach([&](const void*, TPrimitive*& P) {
        if (!References.count(P)) Leaving.push_back(P);
    });
    // Off the map first, then freed: a freed primitive's destructor finds the map as it is.
    for (TPrimitive* P : Leaving) Kept.Erase(P);
    for (TPrimitive* P : Leaving)
        if (!P->GetInBoard()) delete P;  // one put back by someone else is its board's lists'
}

}  // namespace trazelle
