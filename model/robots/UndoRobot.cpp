/*
 * Listens to a board's editing events and turns them into undo records. When a modification begins
 * it captures images of the subject and the objects that change with it; when it ends, those
 * images go to the history, which derives the records from them, and a cancelled modification
 * drops them. Additions and removals need no image and are recorded straight from their
 * membership. HistoryFor is the gate for recording: it yields a history only while an outermost
 * command has set Board and UndoRedoInProgress is not 1. The first recorded event on a board opens
 * its step, Started remembers which boards have one, and the end of the outermost command closes
 * them.
 */
#include "model/robots/UndoRobot.h"

#include "model/board/Boardobj.h"
#include "services/setup/PreferenceServices.h"

#include <algorithm>
#include <unordered_set>

namespace trazelle {

namespace {

constexpr Integer RoomRuleKind = 22;

bool IsRoomRule(const TPrimitive& P) { return RuleKindOfObject(P) == RoomRuleKind; }

bool HasChildren(const TPrimitive& P) {
    return P.ObjectId == eComponentObject || P.ObjectId == eDimensionObject || P.ObjectId == eCoordinateObject;
}

// A command run inside another has a depth above 1, so the handlers testing this ignore its begin
// and end, and its changes join the step of the outer command.
bool Outermost() { return GetProcessDepth() <= 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Images.

std::unique_ptr<TPrimitiveBeingModified> TPrimitiveBeingModified::Create(TPrimitive* Object) {
    std::unique_ptr<TPrimitiveBeingModified> Set;
    if (Object && Object->ObjectId == eBoardObject)
        Set = std::make_unique<TBoardBeingModified>();
    else if (Object && IsRoomRule(*Object))
        Set = std::make_unique<TRoomBeingModified>();
    else
        Set = std::make_unique<TPrimitiveBeingModified>();
    Set->Subject = Object;
    Set->SubjectPrimitive = Object;
    Set->Owner = Object;
    // Virtual, so it is called on the finished set: from a base constructor the board and room
    // overrides would not be reached. The dependent images therefore stand before the object's own
    // in ImageList.
    Set->AddDependentImages(Object);
    Set->AddImage(Object);
    return Set;
}

// A string set holds no state image, just a copy of the text. Its subject is the string itself, so
// it is filed under another key than the set of the owning primitive.
std::unique_ptr<TPrimitiveBeingModified> TPrimitiveBeingModified::CreateForString(TVariableLengthString* Text,
                                                                                  TPrimitive* Owner) {
    auto Set = std::make_unique<TPrimitiveBeingModified>();
    Set->Subject = Text;
    Set->SubjectString = Text;
    Set->Owner = Owner;
    if (Text) Set->TextCopy = Text->GetText();
    return Set;
}

void TPrimitiveBeingModified::FreeImages() {
    ImageList.clear();
    TextCopy.clear();
}

// Nil is accepted and adds nothing, which lets callers pass an optional dependent object, such as
// a board's options or a room's region, without testing it.
void TPrimitiveBeingModified::AddImage(TContainedObject* Object) {
    if (!Object) return;
    TObjectImage& Image = ImageList.emplace_back();
    Image.Source = Object;
    Object->CaptureState(Image.Copy);
}

const TObjectImage* TPrimitiveBeingModified::FindImage(const TContainedObject* Object) const {
    if (!Object) return nullptr;
    for (const TObjectImage& I : ImageList)
        if (I.Source == Object) return &I;
    return nullptr;
}

const TStateImage* TPrimitiveBeingModified::FindCopy(const TContainedObject* Object) const {
    const TObjectImage* I = FindImage(Object);
    return I ? &I->Copy : nullptr;
}

void TBoardBeingModified::AddDependentImages(TPrimitive* Object) {
    if (auto* Board = static_cast<TBoard*>(Object)) AddImage(Board->OptionsOwner.get());
}

void TRoomBeingModified::AddDependentImages(TPrimitive* Object) {
    if (Object && IsRoomRule(*Object)) AddImage(UndoSubjectServices().GetRoomRegion(*Object));
}

// ---------------------------------------------------------------------------------------------
// The robot.

TUndoRedoRobot::TUndoRedoRobot() : TRobot(UndoRedoPriority, "UndoRedo") {
    IgnoredAdds = ObjectBit(eConnectionObject);
    // An added violation is not masked by IgnoredAdds, but RecordBatch still skips it through
    // IsRecordableKind.
    IgnoredRemoves = MakeObjectSet({eConnectionObject, eViolationObject});  // not recordable kinds
}

TUndoRedoRobot::~TUndoRedoRobot() = default;

// Tests the kind alone. The add and remove handlers rely on this, because a removed primitive is
// no longer in the board when its event arrives and IsRecordable would reject it.
bool TUndoRedoRobot::IsRecordableKind(const TPrimitive* P) {
    if (!P) return false;
    if (P->ObjectId == eConnectionObject || P->ObjectId == eViolationObject) return false;
    // Rules are recorded like every board object: a rule edited, added, removed or moved in
    // priority on the live board is undone with the command that changed it.
    return true;
}

bool TUndoRedoRobot::IsRecordable(const TPrimitive* P) {
    return IsRecordableKind(P) && (P->ObjectId == eBoardObject || (P->GetInBoard() && P->Board));
}

// A board is its own home; its Board field is not consulted.
TBoard* TUndoRedoRobot::HomeBoard(TPrimitive* P) {
    if (!P) return nullptr;
    return P->ObjectId == eBoardObject ? static_cast<TBoard*>(P) : P->Board;
}

// Board is the command's board and B the one that changed; they may differ, but without a
// command's board nothing is recorded for any B. With a stack size of 0 the call has a side
// effect: it clears B's history before returning nil.
TUndoRedo* TUndoRedoRobot::HistoryFor(TBoard* B) {
    if (UndoRedoInProgress == 1 || !Board || !B) return nullptr;
    const Integer Kind = B->GetDocumentKind();
    if (Kind != 0 && Kind != 1) return nullptr;
    TUndoRedo* History = GetBoardUndoRedo(B);
    if (!History) return nullptr;
    if (PreferenceServices().UndoRedoStackSize() == 0) {
        History->Clear(TUndoClearReason::UndoSwitchedOff);
        return nullptr;
    }
    return History;
}

bool TUndoRedoRobot::IsOff() { return HistoryFor(Board) == nullptr; }

bool TUndoRedoRobot::Pending() const { return std::find(Started.begin(), Started.end(), Board) == Started.end(); }

// Opened at the first recorded event rather than at the start of the command, because NewUndo
// folds the redo stack away: a command that records nothing leaves redo available. Later calls for
// the same board do nothing until Started is cleared or loses the board.
void TUndoRedoRobot::StartStep(TBoard* B, TUndoRedo& History) {
    if (std::find(Started.begin(), Started.end(), B) != Started.end()) return;
    History.NewUndo();
    Started.push_back(B);
}

// Looks the histories up directly and not through HistoryFor, so steps can still be closed once
// UndoRedoInProgress is 1. Started is left as it is.
void TUndoRedoRobot::EndSteps() {
    // A history freed meanwhile is no longer found.
    for (TBoard* B : Started)
        if (TUndoRedo* History = GetBoardUndoRedo(B)) History->EndUndo();
}

// ---- image sets --------------------------------------------------------------------------------

void TUndoRedoRobot::AddSet(std::unique_ptr<TPrimitiveBeingModified> Set) {
    // The position is noted before the set is appended, so it is the index the set is about to
    // get. One subject can have several positions when modifications nest; the last is the newest.
    SetIndex[Set->Subject].push_back(ImageSets.size());
    ImageSets.push_back(std::move(Set));
    ++LiveSets;
}

// Images P and all it brings along as one batch, a contiguous range of ImageSets. If 3 sets exist
// and P yields 4, each new set gets BatchFirst 3 and BatchEnd 7, which is what DropBatchOf needs
// to remove them together.
void TUndoRedoRobot::TakeImages(TPrimitive* P) {
    const std::size_t First = ImageSets.size();
    // Depth first over the children; each set is its own subject.
    std::vector<TPrimitive*> Work{P};
    auto& Services = UndoSubjectServices();
    std::vector<TPrimitive*> Children;
    // Guards the expansion, not the imaging: a group reached twice gets a second set, but its
    // children are not pushed again.
    std::unordered_set<const TPrimitive*> Expanded;  // a damaged group structure cannot loop
    while (!Work.empty()) {
        TPrimitive* Q = Work.back();
        Work.pop_back();
        AddSet(TPrimitiveBeingModified::Create(Q));
        if (HasChildren(*Q) && Expanded.insert(Q).second) {
            Children.clear();
            Services.GetChildren(*Q, Children);
            // Reversed onto the stack, so that they are imaged in child order.
            for (auto It = Children.rbegin(); It != Children.rend(); ++It)
                if (*It && *It != Q && *It != P) Work.push_back(*It);
        }
        if (Q->ObjectId == eTextObject)
            if (TVariableLengthString* S = Services.GetTextString(*Q))
                AddSet(TPrimitiveBeingModified::CreateForString(S, Q));
        if (Q->ObjectId == eComponentObject) {
            if (TVariableLengthString* S = Services.GetPatternName(*Q))
                AddSet(TPrimitiveBeingModified::CreateForString(S, Q));
            for (TPrimitive* T : {Services.GetDesignator(*Q), Services.GetComment(*Q)}) {
                if (!T) continue;
                AddSet(TPrimitiveBeingModified::Create(T));
                if (TVariableLengthString* S = Services.GetTextString(*T))
                    AddSet(TPrimitiveBeingModified::CreateForString(S, T));
            }
        }
    }
    const std::size_t End = ImageSets.size();
    for (std::size_t I = First; I < End; ++I) {
        ImageSets[I]->BatchFirst = First;
        ImageSets[I]->BatchEnd = End;
    }
}

std::unique_ptr<TPrimitiveBeingModified> TUndoRedoRobot::TakeImageSet(const void* Subject) {
    const auto It = SetIndex.find(Subject);
    if (It == SetIndex.end()) return nullptr;
    // The list is never empty here, since an entry is erased together with its last position.
    const std::size_t Pos = It->second.back();  // the newest
    It->second.pop_back();
    if (It->second.empty()) SetIndex.erase(It);
    // Leaves a null slot instead of erasing the element: SetIndex and the batch bounds hold
    // positions, which would shift. The array is emptied only when no live set remains to refer to
    // them.
    std::unique_ptr<TPrimitiveBeingModified> Set = std::move(ImageSets[Pos]);
    --LiveSets;
    if (LiveSets == 0) ImageSets.clear();
    return Set;
}

void TUndoRedoRobot::DropSetAt(std::size_t Index) {
    std::unique_ptr<TPrimitiveBeingModified>& Set = ImageSets[Index];
    // The slot is already null when the set was taken for recording or dropped earlier.
    if (!Set) return;
    const auto It = SetIndex.find(Set->Subject);
    if (It != SetIndex.end()) {
        std::erase(It->second, Index);
        if (It->second.empty()) SetIndex.erase(It);
    }
    Set.reset();
    --LiveSets;
}

// Drops the newest batch holding the subject, leaving older ones for an enclosing modification.
// With batches 0 to 3 and 4 to 7 for the same subject, a cancel frees 4 to 7, and the outer end
// still finds its images in 0 to 3.
void TUndoRedoRobot::DropBatchOf(const void* Subject) {
    const auto It = SetIndex.find(Subject);
    if (It == SetIndex.end()) return;
    const TPrimitiveBeingModified& Newest = *ImageSets[It->second.back()];
    // Both bounds are copied first, because the loop frees the set they are read from and may
    // erase the index entry.
    const std::size_t First = Newest.BatchFirst;
    const std::size_t End = Newest.BatchEnd;
    for (std::size_t I = First; I < End; ++I) DropSetAt(I);
    if (LiveSets == 0) ImageSets.clear();
}

void TUndoRedoRobot::FreeAllImageSets() {
    ImageSets.clear();
    SetIndex.clear();
    LiveSets = 0;
}

// ---- recording ---------------------------------------------------------------------------------

void TUndoRedoRobot::RecordString(TVariableLengthString* Text, TPrimitive* Owner, TUndoRedo& History) {
    if (!Text) return;
    std::unique_ptr<TPrimitiveBeingModified> Set = TakeImageSet(Text);
    if (Set) History.AddString(Text, Owner, Set->TextCopy);
}

// Without an image set nothing is recorded, not even the text. Otherwise a text's string record
// goes in before its modify record, and the flag passed to AddModify is 1 just for the subject of
// the whole change, so the records of its children do not end the segment.
void TUndoRedoRobot::RecordModify(TPrimitive* Object, TPrimitive* Subject, TUndoRedo& History) {
    if (!Object) return;
    std::unique_ptr<TPrimitiveBeingModified> Set = TakeImageSet(Object);
    if (!Set) return;
    if (Object->ObjectId == eTextObject) RecordString(UndoSubjectServices().GetTextString(*Object), Object, History);
    History.AddModify(*Set, Object == Subject ? 1 : 0);
}

void TUndoRedoRobot::RecordChange(TPrimitive* P, TUndoRedo& History) {
    auto& Services = UndoSubjectServices();
    // The children's records first (depth first, in child order), then the component's texts,
    // and last the subject's own record, which ends the segment.
    struct TItem {
        TPrimitive* Object;
        bool ChildrenDone;
    };
    std::vector<TItem> Work{{P, false}};
    std::vector<TPrimitive*> Children;
    std::unordered_set<const TPrimitive*> Expanded;
    while (!Work.empty()) {
        TItem& Top = Work.back();
        TPrimitive* Q = Top.Object;
        if (!Top.ChildrenDone && HasChildren(*Q) && Expanded.insert(Q).second) {
            // Set before the children are pushed: push_back may move the array and leave Top
            // dangling. Q is a copy and stays valid. When the item surfaces again its children are
            // done and it is recorded.
            Top.ChildrenDone = true;
            Children.clear();
            Services.GetChildren(*Q, Children);
            for (auto It = Children.rbegin(); It != Children.rend(); ++It)
                if (*It && *It != Q && *It != P) Work.push_back({*It, false});
            continue;
        }
        Work.pop_back();
        if (Q->ObjectId == eComponentObject) {
            RecordString(Services.GetPatternName(*Q), Q, History);
            RecordModify(Services.GetDesignator(*Q), P, History);
            RecordModify(Services.GetComment(*Q), P, History);
        }
        RecordModify(Q, P, History);
    }
}

// ---- handlers ----------------------------------------------------------------------------------

void TUndoRedoRobot::OnBeginOperation(const TPCBEvent& Event) {
    if (!Outermost()) return;
    // Recording must be reopened and Board set before IsOff is asked, since HistoryFor answers nil
    // without either.
    UndoRedoInProgress = 0;
    Board = Event.DataBoard();
    Started.clear();
    FreeAllImageSets();
    const bool Off = IsOff();  // clears the history while undo is switched off
    // No walk of the new command stands on anything yet: free what only the history kept and
    // no record names any more.
    if (TUndoRedo* History = GetBoardUndoRedo(Board)) History->Sweep();
    // Board is cleared last so that Sweep still reaches the history while undo is off. From here
    // HistoryFor returns nil for the rest of the command.
    if (Off) Board = nullptr;
}

void TUndoRedoRobot::OnBeginModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!IsRecordable(P) || !HistoryFor(HomeBoard(P))) return;
    TakeImages(P);
}

void TUndoRedoRobot::OnEndModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!IsRecordable(P)) return;
    TUndoRedo* History = HistoryFor(HomeBoard(P));
    if (!History) return;
    StartStep(HomeBoard(P), *History);
    RecordChange(P, *History);
}

void TUndoRedoRobot::OnModifyCancelled(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!IsRecordable(P) || !HistoryFor(HomeBoard(P))) return;
    DropBatchOf(P);
}

void TUndoRedoRobot::OnPrimitiveAddedOrRemovedDetail(const TPCBEvent& Event) {
    TBoard* B = Event.SubjectBoard();
    const TPrimitiveMembership* M = Event.DataMembership();
    if (!B || B->ObjectId != eBoardObject || !M || !IsRecordableKind(M->Primitive)) return;
    TUndoRedo* History = HistoryFor(B);
    if (!History) return;
    StartStep(B, *History);
    // The event comes after the change, so being in the board means the primitive was added, and
    // not being there means it was removed.
    if (M->Primitive->GetInBoard())
        History->AddPlace(*M);
    else
        History->AddDelete(*M);
}

// The history found for the first recordable object is the one of every other: recording
// changes neither the command's board nor the history nor the preferences.
void TUndoRedoRobot::RecordBatch(TBoard* B, std::span<TPrimitiveMembership> Objects, ObjectSet Ignored) {
    if (!Enabled || !B || B->ObjectId != eBoardObject) return;
    TUndoRedo* History = nullptr;
    for (const TPrimitiveMembership& M : Objects) {
        if (!M.Primitive || InObjectSet(Ignored, M.Primitive->ObjectId) || !IsRecordableKind(M.Primitive)) continue;
        // Looked up at the first object worth recording, so a batch of ignored kinds opens no
        // step.
        if (!History) {
            History = HistoryFor(B);
            if (!History) return;
            StartStep(B, *History);
        }
        if (M.Primitive->GetInBoard())
            History->AddPlace(M);
        else
            History->AddDelete(M);
    }
}

// The parameter hides the member Board here: it names the board of the added objects, while
// HistoryFor goes on testing the command's board.
void TUndoRedoRobot::OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    if (!IgnoresWholeBatch(Added, IgnoredAdds)) RecordBatch(Board, Added, IgnoredAdds);
}

void TUndoRedoRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    if (!IgnoresWholeBatch(Removed, IgnoredRemoves)) RecordBatch(Board, Removed, IgnoredRemoves);
}

void TUndoRedoRobot::OnEndBatchConnectivity(const TPCBEvent& /*Event*/) {
    if (!Outermost()) return;
    // Recording stays closed until the next command: what the other robots do at the end of
    // the command is not part of the step.
    UndoRedoInProgress = 1;
    if (Board) EndSteps();
}

void TUndoRedoRobot::OnEndBatchProcess(const TPCBEvent& /*Event*/) {
    // Once OnEndBatchConnectivity has closed recording, IsOff is true and this returns; Started
    // and the images are then cleared when the next outermost command begins.
    if (!Outermost() || IsOff()) return;
    EndSteps();
    Started.clear();
    FreeAllImageSets();
}

void TUndoRedoRobot::OnEndOperation(const TPCBEvent& /*Event*/) {
    if (!Outermost()) return;
    // With no board HistoryFor returns nil, so events between commands are not recorded.
    Board = nullptr;
}

void TUndoRedoRobot::OnEventsResynchronise(const TSuppressedEvents& Suppressed) {
    if (Suppressed.Boards.empty()) return;
    for (TBoard* B : Suppressed.Boards) {
        if (TUndoRedo* History = GetBoardUndoRedo(B)) {
            History->EndUndo();
            History->Clear(TUndoClearReason::ChangedUnseen);
        }
        // Forgetting the board makes its next change open a new step. If it stayed listed,
        // StartStep would skip NewUndo, and the records would find no cluster to join in the
        // cleared history.
        std::erase(Started, B);
    }
    // The pending images were taken before the suspension: their objects may have changed
    // since, or be gone, so none of them is compared any more.
    FreeAllImageSets();
}

}  // namespace trazelle
