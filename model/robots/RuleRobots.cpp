/*
 * Four robots listen to board events, and three of them finish their work when a batch ends. One
 * compares an object's name before and after a change, queues text edits for the from-tos and
 * classes that use the old name, and applies them at the end of the batch. One queues touched
 * objects, then tests them and their nets against the rules and adds the violations to the board.
 * One passes changes to the views and tells handlers that the net or component list changed. The
 * last drops cached query results as objects change. All four are created and freed together.
 */
#include "model/robots/RuleRobots.h"

#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/ModuleRobots.h"
#include "services/query/QueryServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProgressServices.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/setup/PreferenceServices.h"

#include <algorithm>
#include <utility>

namespace trazelle {

namespace {

constexpr Integer OnlineViolationLimit = 5000;

// The groups whose children the online check walks in place of the group itself.
bool IsCheckedByChildren(TObjectId Id) {
    return Id == eComponentObject || Id == ePolyObject || Id == eDimensionObject || Id == eCoordinateObject;
}

// Only a to z are folded, by plain arithmetic, so the result does not depend on the locale: 'u'
// becomes 'U', and digits, punctuation and accented bytes come back as they are.
char UpperChar(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// Characters First to Last of S, counted from 1; empty when the range is empty or reversed.
std::string Chars(std::string_view S, std::ptrdiff_t First, std::ptrdiff_t Last) {
    // Both ends are clamped into the text before the lengths become unsigned: for "ABC", 0 to 9
    // gives the whole text, and 1 to 0 gives an empty string instead of a huge count.
    First = std::max<std::ptrdiff_t>(First, 1);
    Last = std::min<std::ptrdiff_t>(Last, static_cast<std::ptrdiff_t>(S.size()));
    if (Last < First) return {};
    return std::string(S.substr(static_cast<std::size_t>(First - 1), static_cast<std::size_t>(Last - First + 1)));
}

// The part of a full pad name before (Which 0) or after (Which 1) its first "-"; the whole text
// without one.
std::string PadHalf(std::string_view Text, int Which) {
    std::string D, P;
    SplitPadName(Text, D, P);
    return Which == 0 ? D : P;
}

TComp* ComponentOf(const TPrimitive& P) { return IsObjectReference(P.Component) ? P.Component : nullptr; }

// The component whose designator or comment text P is; nil otherwise.
TComp* ComponentOfOwnText(const TPrimitive& P) {
    if (P.ObjectId != eTextObject) return nullptr;
    TComp* C = ComponentOf(P);
    return C && C->IsOwnText(&P) ? C : nullptr;
}

bool IsDesignatorText(const TPrimitive& P) {
    TComp* C = ComponentOfOwnText(P);
    return C && C->Designator.get() == &P;
}

// The saved text of a long text; empty when it has none.
std::string SavedText(const TVariableLengthString& S) {
    if (!S.HasSavedState()) return {};
    // The pop runs on a copy, because popping the original would put the saved text in place of
    // the live one.
    TVariableLengthString Copy = S;
    Copy.PopState();
    return Copy.GetText();
}

// The net's name as its snapshot holds it; its own name without one. The snapshot is read into
// the net for the question and the present state put back (state blocks are plain bytes).
std::string SnapshotNetName(TNet& Net) {
    const TStateImage* Copy = Net.GetStateImage();
    if (!Copy) return Net.GetName();
    TStateImage Present;
    Net.CaptureState(Present);
    // The present name is the fallback: if the snapshot cannot be restored, the caller compares
    // the name with itself and sees no rename.
    std::string Name = Net.GetName();
    try {
        Net.RestoreState(*Copy);
        Name = Net.GetName();
    } catch (const EStateImageError&) {}
    Net.RestoreState(Present);
    return Name;
}

template <class F>
void ForEachChildOf(TPrimitive& P, F&& Proc) {
    if (auto* G = dynamic_cast<TGroup*>(&P)) G->ForEachChild(Proc);
}

TModuleRobots<TRuleUpdatingRobot, TDRCRobot, TMonitorRobot, TExpressionResultCacheRobot> Robots;

struct THandler {
    TListUpdateHandler Proc = nullptr;
    void* UserData = nullptr;
};
// There is one slot per list, so setting a handler replaces the earlier one. The slots live
// outside the robot, so a handler can be set whether or not the robots exist yet.
THandler NetsHandler;
THandler ComponentsHandler;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Name texts.

bool SameNameIgnoringCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (UpperChar(A[I]) != UpperChar(B[I])) return false;
    return true;
}

// On false all three parts are empty, so a caller cannot pick up text from an earlier split.
bool SplitFromToName(std::string_view Text, std::string& Net, std::string& From, std::string& To) {
    Net.clear();
    From.clear();
    To.clear();
    const std::size_t Open = Text.find('(');
    const std::size_t Colon = Text.find(':');
    const std::size_t Close = Text.find(')');
    if (Open == std::string_view::npos || Colon == std::string_view::npos || Close == std::string_view::npos)
        return false;
    // A text whose separators are out of order is not a from-to name: every part stays empty.
    if (!(Open < Colon && Colon < Close)) return false;
    const auto P1 = static_cast<std::ptrdiff_t>(Open) + 1;  // positions counted from 1
    const auto P2 = static_cast<std::ptrdiff_t>(Colon) + 1;
    const auto P3 = static_cast<std::ptrdiff_t>(Close) + 1;
    // The offsets count on one space before "(" and one on each side of ":". For "GND (U1-3 :
    // R2-1)" the separators are at positions 5, 11 and 17, so the parts are characters 1 to 3, 6
    // to 9 and 13 to 16: "GND", "U1-3" and "R2-1".
    Net = Chars(Text, 1, P1 - 2);
    From = Chars(Text, P1 + 1, P2 - 2);
    To = Chars(Text, P2 + 2, P3 - 1);
    return true;
}

// The first dash divides the name, so "U1-A-3" gives "U1" and "A-3". Without a dash both halves
// get the whole text and the result is false; callers that rebuild the name need that result to
// know whether to put a dash back.
bool SplitPadName(std::string_view Text, std::string& Designator, std::string& Pad) {
    const std::size_t Dash = Text.find('-');
    if (Dash == std::string_view::npos) {
        Designator = Pad = std::string(Text);
        return false;
    }
    Designator = std::string(Text.substr(0, Dash));
    Pad = std::string(Text.substr(Dash + 1));
    return true;
}

// The text to change is either a long text or one entry in a class's member list, and MemberClass
// decides which. False means there is nothing to change, and Text is then left as the caller had
// it.
bool TChange::ReadTarget(std::string& Text) const {
    if (MemberClass) {
        const auto& Members = MemberClass->GetMembers();
        if (MemberIndex >= Members.size()) return false;
        Text = Members[MemberIndex];
        return true;
    }
    if (!Target) return false;
    Target->GetText(Text);
    return true;
}

// Does nothing when there is no target or the index is past the end, the same cases in which
// ReadTarget fails, so a caller may ignore the result of the read.
void TChange::WriteTarget(std::string_view Text) {
    if (!MemberClass) {
        if (Target) Target->SetText(Text);
        return;
    }
    // A copy, because ClearMembers empties the list that the class holds. The whole list is then
    // added again in its old order, with just the one entry changed.
    std::vector<std::string> Members = MemberClass->GetMembers();
    if (MemberIndex >= Members.size()) return;
    Members[MemberIndex] = std::string(Text);
    MemberClass->ClearMembers();
    for (const std::string& M : Members) MemberClass->AddMemberName(M);
}

void TVariableStrChange::ApplyChange() {
    std::string Old;
    if (ReadTarget(Old)) WriteTarget(NewText);
}

// Splits the text as it stands now, not as it was when the change was queued, so two changes to
// one name add up. When U1 becomes U7 in "GND (U1-3 : U1-5)", Part 1 gives "GND (U7-3 : U1-5)" and
// Part 3 then gives "GND (U7-3 : U7-5)".
void TFromToChange::ApplyChange() {
    std::string Text;
    GetTargetText(Text);
    std::string Parts[3];
    if (Part > 4 || !SplitFromToName(Text, Parts[0], Parts[1], Parts[2])) {
        // Not a from-to name (any more): written back as it is rather than made up of copies
        // of the whole text.
        SetTargetText(Text);
        return;
    }
    std::string FromD, FromP, ToD, ToP;
    const bool FromDash = SplitPadName(Parts[1], FromD, FromP);
    const bool ToDash = SplitPadName(Parts[2], ToD, ToP);
    // 0 is the net, 1 and 2 are the designator and pad of the from end, 3 and 4 those of the to
    // end.
    switch (Part) {
        case 0: Parts[0] = NewText; break;
        case 1: FromD = NewText; break;
        case 2: FromP = NewText; break;
        case 3: ToD = NewText; break;
        case 4: ToP = NewText; break;
        default: break;
    }
    // A pad part without "-" is one name: the changed half is all of it.
    auto Join = [](bool Dash, Byte Which, Byte DesignatorPart, const std::string& D, const std::string& P) {
        // Without a dash D and P both started as the whole text, so an unchanged end comes back
        // intact from either. For a to end "J1", Part 3 puts the new name in D and Part 4 puts it
        // in P, and the test picks that one.
        if (Dash) return D + "-" + P;
        return Which == DesignatorPart ? D : P;
    };
    const std::string From = Join(FromDash, Part, 1, FromD, FromP);
    const std::string To = Join(ToDash, Part, 3, ToD, ToP);
    // This is the spacing that SplitFromToName expects, so the name can be split again by the next
    // change in the queue.
    SetTargetText(Parts[0] + " (" + From + " : " + To + ")");
}

void TFromToChangeForVariableLengthStr::GetTargetText(std::string& Text) { ReadTarget(Text); }

void TFromToChangeForVariableLengthStr::SetTargetText(std::string_view Text) { WriteTarget(Text); }

// Part 0 is the designator and Part 1 the pad; a higher value writes the text back unchanged.
// "U1-3" with "U7" as Part 0 becomes "U7-3", and with "4" as Part 1 becomes "U1-4".
void TPadChange::ApplyChange() {
    std::string Text;
    GetTargetText(Text);
    if (Part > 1) {
        SetTargetText(Text);
        return;
    }
    std::string D, P;
    if (!SplitPadName(Text, D, P)) {
        // A name without "-": the changed half is the whole name.
        SetTargetText(NewText);
        return;
    }
    (Part == 0 ? D : P) = NewText;
    SetTargetText(D + "-" + P);
}

void TPadChangeForVariableLengthStr::GetTargetText(std::string& Text) { ReadTarget(Text); }

void TPadChangeForVariableLengthStr::SetTargetText(std::string_view Text) { WriteTarget(Text); }

// ---------------------------------------------------------------------------------------------
// Rule updating robot.

// It follows no adds.
TRuleUpdatingRobot::TRuleUpdatingRobot() : TRobot(RobotPriority, "Rule Updating"), Changes(skArray) {
    IgnoredAdds = AllObjects;
    IgnoredRemoves = AllObjects;
}

TRuleUpdatingRobot::~TRuleUpdatingRobot() { FreeChanges(); }

// The list owns its change records, but these only point at texts and classes that belong to the
// board. They are therefore dropped when a batch begins, once they have been applied, and when the
// robot goes.
void TRuleUpdatingRobot::FreeChanges() { Changes.FreeAll(); }

void TRuleUpdatingRobot::AddTextChange(TVariableLengthString* Target, std::string_view NewText) {
    if (!Target || SameNameIgnoringCase(Target->GetText(), NewText)) return;
    AddOwned(Changes, std::make_unique<TVariableStrChange>(Target, NewText));
}

// The current text is not compared here, as it is in AddTextChange, because NewText is one part of
// the name and not the whole of it.
void TRuleUpdatingRobot::AddFromToChange(TVariableLengthString* Target, std::string_view NewText, Byte Part) {
    if (Target) AddOwned(Changes, std::make_unique<TFromToChangeForVariableLengthStr>(Target, NewText, Part));
}

void TRuleUpdatingRobot::AddPadChange(TVariableLengthString* Target, std::string_view NewText, Byte Part) {
    if (Target) AddOwned(Changes, std::make_unique<TPadChangeForVariableLengthStr>(Target, NewText, Part));
}

// The member is held by class and index and not by pointer, because WriteTarget rebuilds the list
// and a pointer to an entry would not survive that.
void TRuleUpdatingRobot::AddMemberTextChange(TObjectClass& Class, std::size_t Index, std::string_view NewText) {
    if (Index >= Class.GetMembers().size() || SameNameIgnoringCase(Class.GetMembers()[Index], NewText)) return;
    auto C = std::make_unique<TVariableStrChange>(nullptr, NewText);
    C->MemberClass = &Class;
    C->MemberIndex = Index;
    AddOwned(Changes, std::move(C));
}

void TRuleUpdatingRobot::AddMemberFromToChange(TObjectClass& Class, std::size_t Index, std::string_view NewText,
                                               Byte Part) {
    auto C = std::make_unique<TFromToChangeForVariableLengthStr>(nullptr, NewText, Part);
    C->MemberClass = &Class;
    C->MemberIndex = Index;
    AddOwned(Changes, std::move(C));
}

void TRuleUpdatingRobot::UpdateFromTos(TBoard& Board, Integer Kind, std::string_view New, std::string_view Old) {
    for (TPrimitive* P = Board.FromTos; P; P = P->Next) {
        auto* F = dynamic_cast<TFromTo*>(P);
        if (!F) continue;
        switch (Kind) {
            case NameChangeComponent:
                // Each end is matched by its designator half, so renaming U1 reaches "U1-3" but
                // not "U10-3". Both ends may match, and each then gets a change of its own.
                for (TVariableLengthString* S : {F->FromPadName.get(), F->ToPadName.get()})
                    if (S && SameNameIgnoringCase(PadHalf(S->GetText(), 0), Old)) AddPadChange(S, New, 0);
                break;
            case NameChangePad:
                // The full name has to match, but only the pad half is replaced: when "U1-3"
                // becomes "U1-4", the text "4" is queued as part 1.
                for (TVariableLengthString* S : {F->FromPadName.get(), F->ToPadName.get()})
                    if (S && SameNameIgnoringCase(S->GetText(), Old)) AddPadChange(S, PadHalf(New, 1), 1);
                break;
            case NameChangeNet:
                if (F->NetName && SameNameIgnoringCase(F->NetName->GetText(), Old))
                    AddTextChange(F->NetName.get(), New);
                break;
            default: break;
        }
    }
}

void TRuleUpdatingRobot::UpdateClasses(TBoard& Board, Integer Kind, std::string_view New, std::string_view Old) {
    for (TPrimitive* P = Board.Classes; P; P = P->Next) {
        auto* C = dynamic_cast<TObjectClass*>(P);
        if (!C) continue;
        // A reference into the class itself, which holds because changes are only queued here.
        // Applying them during the walk would clear this list under the loop.
        const std::vector<std::string>& Members = C->GetMembers();
        for (std::size_t M = 0; M < Members.size(); ++M) {
            const std::string& Text = Members[M];
            if (C->Kind != ckFromToClass) {
                if (SameNameIgnoringCase(Text, Old)) AddMemberTextChange(*C, M, New);
                continue;
            }
            std::string Net, From, To;
            // A member that is not a from-to name matches nothing (not even an empty name).
            if (!SplitFromToName(Text, Net, From, To)) continue;
            switch (Kind) {
                case NameChangeNet:
                    if (SameNameIgnoringCase(Net, Old)) AddMemberFromToChange(*C, M, New, 0);
                    break;
                case NameChangeComponent:
                    if (SameNameIgnoringCase(PadHalf(From, 0), Old)) AddMemberFromToChange(*C, M, New, 1);
                    if (SameNameIgnoringCase(PadHalf(To, 0), Old)) AddMemberFromToChange(*C, M, New, 3);
                    break;
                case NameChangePad:
                    if (SameNameIgnoringCase(From, Old)) AddMemberFromToChange(*C, M, PadHalf(New, 1), 2);
                    if (SameNameIgnoringCase(To, Old)) AddMemberFromToChange(*C, M, PadHalf(New, 1), 4);
                    break;
                default: break;
            }
        }
    }
}

// Notes the old name while it is still there, for OnEndModify to compare. Pads and classes have it
// copied into a field; nets, components and designator texts take a snapshot, unless one is held
// already, so that an earlier state is not covered by a later one.
void TRuleUpdatingRobot::OnBeginModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P) return;
    switch (P->ObjectId) {
        case ePadObject:
            if (auto* Pad = dynamic_cast<TPad*>(P)) Pad->GetFullPadName(OldPadName);
            break;
        case eTextObject:
            if (IsDesignatorText(*P) && !P->GetStateImage()) P->PushState();
            break;
        case eNetObject:
        case eComponentObject:
            if (!P->GetStateImage()) P->PushState();
            break;
        case eClassObject:
            if (auto* C = dynamic_cast<TObjectClass*>(P)) OldClassName = C->GetName();
            break;
        default: break;
    }
}

// Compares the new name with the one noted by OnBeginModify and queues edits only if they differ.
// A component and its designator text both count as a component rename, so it is caught whichever
// of the two is reported as modified.
void TRuleUpdatingRobot::OnEndModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P || !P->Board || P->ObjectId == eBoardObject) return;
    TBoard& Board = *P->Board;
    std::string New, Old;
    Integer Kind = 0;
    switch (P->ObjectId) {
        case ePadObject: {
            auto* Pad = dynamic_cast<TPad*>(P);
            if (!Pad) return;
            Pad->GetFullPadName(New);
            Old = OldPadName;
            Kind = NameChangePad;
            break;
        }
        case eTextObject: {
            if (!IsDesignatorText(*P)) return;
            auto* T = dynamic_cast<TText*>(P);
            if (!T) return;
            T->GetDisplayText(New);
            Old = SavedText(T->Text);
            Kind = NameChangeComponent;
            break;
        }
        case eNetObject: {
            auto* N = dynamic_cast<TNet*>(P);
            if (!N) return;
            New = N->GetName();
            Old = SnapshotNetName(*N);
            Kind = NameChangeNet;
            break;
        }
        case eComponentObject: {
            auto* C = dynamic_cast<TComp*>(P);
            if (!C || !C->Designator) return;
            C->Designator->GetDisplayText(New);
            Old = SavedText(C->Designator->Text);
            Kind = NameChangeComponent;
            break;
        }
        case eClassObject: {
            auto* C = dynamic_cast<TObjectClass*>(P);
            if (!C) return;
            New = C->GetName();
            Old = OldClassName;
            // From-tos hold no class names, so only the class lists are searched.
            if (!SameNameIgnoringCase(New, Old)) UpdateClasses(Board, NameChangeClass, New, Old);
            return;
        }
        default: return;
    }
    // A change of letter case only renames nothing.
    if (SameNameIgnoringCase(New, Old)) return;
    UpdateFromTos(Board, Kind, New, Old);
    UpdateClasses(Board, Kind, New, Old);
}

void TRuleUpdatingRobot::OnBeginBatch(const TPCBEvent&) { FreeChanges(); }

void TRuleUpdatingRobot::OnEndBatchProcess(const TPCBEvent&) {
    if (Changes.Count() == 0) return;
    ShowStatusText2("Updating rules...");
    // Changes are applied in the order they were queued, each reading the text that the earlier
    // ones left. The count is read again on each turn, so a change added while the loop runs is
    // reached too.
    for (Integer I = 0; I < Changes.Count(); ++I)
        if (auto* C = static_cast<TChange*>(Changes.GetItem(I))) C->ApplyChange();
    FreeChanges();
}

// ---------------------------------------------------------------------------------------------
// Online check robot.

TDRCRobot::TDRCRobot() : TRobot(RobotPriority, "DRC") { IgnoredAdds = ObjectBit(eConnectionObject); }

// These kinds are not queued when they are reported or found by QueueAll. Nets still get in by
// direct calls to Queue, for a removed object and in RunOnlineCheck.
bool TDRCRobot::IsExcludedKind(TObjectId Id) {
    return Id == eConnectionObject || Id == eNetObject || Id == ePolyObject ||
           (Id >= eClassObject && Id <= eEmbeddedObject);
}

// An object may be queued more than once; the marks in CheckOne keep it from being tested twice.
void TDRCRobot::Queue(TPrimitive* P) {
    if (P) CheckQueue.push_back(P);
}

// Links the slots added since the last call into one chain per object: LastSlot has an object's
// newest slot and PreviousSlot the one before it. For a queue of A, B, A, PreviousSlot becomes
// NoIndex, NoIndex, 0, and LastSlot has A at 2 and B at 1. Only Unqueue needs the chains, so
// queueing itself stays a plain append.
void TDRCRobot::IndexQueue() {
    for (std::size_t Slot = PreviousSlot.size(); Slot < CheckQueue.size(); ++Slot) {
        auto [Last, Inserted] = LastSlot.TryEmplace(CheckQueue[Slot], Slot);
        PreviousSlot.push_back(Inserted ? NoIndex : *Last);
        *Last = Slot;
    }
}

void TDRCRobot::Unqueue(const TPrimitive* P) {
    IndexQueue();
    const std::size_t* Last = LastSlot.Find(P);
    if (!Last) return;
    // In a queue of A, B, A, removing A empties slots 2 and 0. Slots are set to null and not
    // erased, because the chains and the loops in RunOnlineCheck rely on slot numbers staying the
    // same; readers of the queue must skip nulls.
    for (std::size_t S = *Last; S != NoIndex; S = PreviousSlot[S]) CheckQueue[S] = nullptr;
    // With the entry gone, the same object added again, or a new one at the same address, starts a
    // fresh chain.
    LastSlot.Erase(P);
}

// All three are emptied together: IndexQueue starts at the size of PreviousSlot, so a table left
// behind would make it pass over the first new slots.
void TDRCRobot::ClearQueue() {
    CheckQueue.clear();
    PreviousSlot.clear();
    LastSlot.Clear();
}

std::vector<TPrimitive*> TDRCRobot::QueuedObjects() const {
    std::vector<TPrimitive*> R;
    for (TPrimitive* P : CheckQueue)
        if (P) R.push_back(P);
    return R;
}

// Used when a rule is added, removed or modified, since that can change the outcome for objects
// that were not touched themselves.
void TDRCRobot::QueueAll(TBoard& Board) {
    ClearQueue();
    TBoardIterator It(&Board);
    It.ResetFilters();
    It.SetMembershipFilter(MembershipFilter::All);
    for (TPrimitive* P = It.First(); P; P = It.Next())
        if (!IsExcludedKind(P->ObjectId)) Queue(P);
}

void TDRCRobot::OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) {
    TBoard* Board = Event.SubjectBoard();
    TPrimitive* P = Event.DataPrimitive();
    if (!Board || Board->ObjectId != eBoardObject || !P) return;
    AddedOrRemoved(*Board, *P, PreferenceServices().DoOnlineDRC());
}

void TDRCRobot::AddedOrRemoved(TBoard& Board, TPrimitive& P, bool Online) {
    // A removed object leaves the queue whatever its kind and whatever the options say: undo
    // may free it before the queue is next read.
    const bool OnBoard = P.GetInBoard();
    if (!OnBoard) Unqueue(&P);
    if (!Online || P.GetInPolygon()) return;
    if (P.ObjectId == eRuleObject) QueueAll(Board);
    if (IsExcludedKind(P.ObjectId)) return;
    // An object on the board is tested itself. One that has left cannot be, so its net is queued
    // in its place, provided the net is still on the board.
    if (OnBoard) {
        Queue(&P);
    } else if (TNet* Net = NetOfLink(P.Net); Net && Net->GetInBoard()) {
        Queue(Net);
    }
}

// Nothing the handler does changes the preference, which is read once.
void TDRCRobot::AddedOrRemoved(TBoard* Board, std::span<TPrimitiveMembership> Objects, ObjectSet Ignored) {
    if (!Enabled || !Board || Board->ObjectId != eBoardObject || Objects.empty()) return;
    const bool Online = PreferenceServices().DoOnlineDRC();
    for (const TPrimitiveMembership& M : Objects) {
        TPrimitive* P = M.Primitive;
        if (!P || InObjectSet(Ignored, P->ObjectId)) continue;
        // An object on the board is queued only by the online check and only outside a
        // polygon: a pour's pieces, the bulk of a batch, are passed over here.
        if (P->GetInBoard() && (!Online || P->GetInPolygon())) continue;
        AddedOrRemoved(*Board, *P, Online);
    }
}

void TDRCRobot::OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    if (!IgnoresWholeBatch(Added, IgnoredAdds)) AddedOrRemoved(Board, Added, IgnoredAdds);
}

void TDRCRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    if (!IgnoresWholeBatch(Removed, IgnoredRemoves)) AddedOrRemoved(Board, Removed, IgnoredRemoves);
}

void TDRCRobot::OnEndModify(const TPCBEvent& Event) {
    if (!PreferenceServices().DoOnlineDRC()) return;
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P || P->ObjectId == eBoardObject || !P->Board || !P->GetInBoard()) return;
    if (P->ObjectId == eRuleObject) QueueAll(*P->Board);
    if (!IsExcludedKind(P->ObjectId)) Queue(P);
}

void TDRCRobot::OnBeginBatch(const TPCBEvent&) {
    // A nested batch must keep what the outer one has queued, so only the outermost start empties
    // the queue.
    if (GetProcessDepth() <= 1) ClearQueue();
}

void TDRCRobot::OnEndBatchProcess(const TPCBEvent&) { RunOnlineCheck(); }

// Once Esc is seen the answer stays true and the key is not polled again, until RunOnlineCheck
// resets it for the next run.
bool TDRCRobot::Escaped() {
    if (!Aborted && CheckEscape()) Aborted = true;
    return Aborted;
}

// Tests what the batch queued: it adds the nets of the touched objects, clears the marks, tests
// each object not yet marked, and marks everything at the end. TempFlag2 serves first to append a
// net once and then to test an object once, which is why it is cleared in between.
void TDRCRobot::RunOnlineCheck() {
    if (!PreferenceServices().DoOnlineDRC()) return;
    TPrimitive* First = nullptr;
    for (TPrimitive* P : CheckQueue)
        if (P) {
            First = P;
            break;
        }
    if (!First || !First->Board) return;
    TBoard& Board = *First->Board;
    TOnlineCheckServices& Checker = OnlineCheckServices();
    const TRuleKindSet Kinds = Checker.GetOnlineRuleKinds(Board);
    if (IsRuleKindSetEmpty(Kinds)) return;
    Aborted = false;

    // The nets of what was touched, each appended once: a net's mark is cleared before the
    // walk, set when it is appended, and cleared again after.
    {
        std::vector<TNet*> Candidates;
        auto Gather = [&Candidates](TPrimitive* C) {
            if (!C->GetInNet()) return;
            if (TNet* Net = NetOfLink(C->Net)) Candidates.push_back(Net);
        };
        const std::size_t Count = CheckQueue.size();
        for (std::size_t I = 0; I < Count; ++I) {
            TPrimitive* P = CheckQueue[I];
            if (!P || P->ObjectId == eNetObject) continue;
            if (!IsOwnerKind(P->ObjectId))
                Gather(P);
            else if (IsCheckedByChildren(P->ObjectId))
                ForEachChildOf(*P, Gather);
        }
        // Two pads on one net put that net in the list twice: the first entry sets the mark and
        // queues the net, the second finds the mark set and is passed over.
        for (TNet* N : Candidates) N->SetTempFlag2(false);
        for (TNet* N : Candidates)
            if (!N->GetTempFlag2()) {
                N->SetTempFlag2(true);
                Queue(N);
            }
        for (TNet* N : Candidates) N->SetTempFlag2(false);
    }

    PercentBegin("Performing on-line DRC (ESC to cancel)... ");
    // Empty slots are left out of the total, because the test loop skips them without a step.
    PercentSetTotal(static_cast<Integer>(QueuedObjects().size()));
    // Cleans up on every way out from here, exceptions included. It is declared before the report,
    // so if an exception ends the run the report is destroyed first, while the component cache
    // still exists.
    struct TRunEnd {
        TDRCRobot& Self;
        TOnlineCheckServices& Checker;
        bool CacheBuilt = false;
        ~TRunEnd() {
            if (CacheBuilt) Checker.FreeComponentCache();
            Self.ClearQueue();
            PercentEnd();
        }
    } RunEnd{*this, Checker};

    std::unique_ptr<TViolationReport> Report = Checker.CreateViolationReport(Kinds);
    Report->SetViolationLimit(OnlineViolationLimit);

    // The mark walks and the net walk above are quick: Esc is polled once per tested object.
    auto SetMarks = [this](bool Value) {
        for (std::size_t I = 0; I < CheckQueue.size(); ++I) {
            TPrimitive* P = CheckQueue[I];
            if (!P) continue;
            P->SetTempFlag2(Value);
            // Only the groups tested through their children: a net's members are not tested
            // with it.
            if (IsCheckedByChildren(P->ObjectId))
                ForEachChildOf(*P, [Value](TPrimitive* C) { C->SetTempFlag2(Value); });
        }
    };
    SetMarks(false);

    Checker.BuildComponentCache(Board);
    RunEnd.CacheBuilt = true;
    // Nested events may queue while the check runs (violations are never queued): the walk
    // reads the slots by index and ends at the length the run started with.
    const std::size_t Count = CheckQueue.size();
    for (std::size_t I = 0; I < Count && !Escaped(); ++I) {
        TPrimitive* P = CheckQueue[I];
        if (!P) continue;
        PercentStep();
        CheckObject(P, *Report, Kinds);
    }
    // Every queued object ends the run marked, also after Esc: the marks of the objects not
    // tested are put back too.
    SetMarks(true);
    Report.reset();
}

// A component is tested through its children and then itself; a polygon, dimension or coordinate
// only through its children; other objects, nets included, directly. A rule may be in the queue
// but is not tested.
void TDRCRobot::CheckObject(TPrimitive* P, TViolationReport& Report, const TRuleKindSet& Kinds) {
    if (!P || P->ObjectId == eRuleObject) return;
    if (IsCheckedByChildren(P->ObjectId)) {
        // The children are listed before testing starts, because CheckOne adds and removes
        // violations, and the events this sends should not arrive in the middle of the group's own
        // walk.
        std::vector<TPrimitive*> Children;
        ForEachChildOf(*P, [&Children](TPrimitive* C) { Children.push_back(C); });
        for (TPrimitive* C : Children) {
            if (Escaped()) return;
            CheckOne(C, Report, Kinds);
        }
        if (P->ObjectId == eComponentObject) CheckOne(P, Report, Kinds);
        return;
    }
    CheckOne(P, Report, Kinds);
}

// Replaces the object's violations of the given kinds with those found now. The mark makes a
// second visit return at once, for instance when a pad is queued itself and is also reached
// through its component.
void TDRCRobot::CheckOne(TPrimitive* X, TViolationReport& Report, const TRuleKindSet& Kinds) {
    if (!X || X->GetTempFlag2() || !X->Board) return;
    TBoard& Board = *X->Board;
    Report.SetRuleKinds(Kinds);
    // The old violations go before the new test; otherwise one that no longer applies would stay,
    // and one that still does would be there twice.
    Board.RemoveViolationsOfRuleKinds(X, Kinds);
    OnlineCheckServices().CheckPrimitiveRules(*X, Report, true);
    X->SetTempFlag2(true);
    for (Integer K = 0; K < RuleKindCount; ++K) {
        if (Report.GetViolations(K).empty()) continue;
        // A copy: adding a violation sends events whose handlers may reach the report.
        const std::vector<TViolation*> Found = Report.GetViolations(K);
        for (TViolation* V : Found) {
            if (!V || V->GetInBoard()) continue;
            Board.AddPrimitive(V);
            if (V->GetInBoard())
                V->RedrawPrimitives();
            else
                delete V;  // refused by the board: nobody else owns it
        }
    }
    // The violations found are by now on the board or deleted, so the report must let go of its
    // pointers before it is used for the next object.
    Report.ReleaseViolations();
}

// ---------------------------------------------------------------------------------------------
// Monitor robot.

void SetNetsUpdateHandler(TListUpdateHandler Handler, void* UserData) { NetsHandler = {Handler, UserData}; }
void ClearNetsUpdateHandler() { NetsHandler = {}; }
void SetComponentsUpdateHandler(TListUpdateHandler Handler, void* UserData) { ComponentsHandler = {Handler, UserData}; }
void ClearComponentsUpdateHandler() { ComponentsHandler = {}; }

bool TMonitorRobot::IsWatchedKind(TObjectId Id) {
    return (Id >= eArcObject && Id <= eFillObject) || (Id >= eNetObject && Id <= eViolationObject);
}

void TMonitorRobot::OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) {
    TBoard* Board = Event.SubjectBoard();
    TPrimitive* P = Event.DataPrimitive();
    if (!Board || Board->ObjectId != eBoardObject || !P) return;
    AddedOrRemoved(*Board, *P, ViewManagerServices());
}

// A change to a component's designator or comment text is passed on for the component as well, so
// views that show only the component hear of it.
void TMonitorRobot::AddedOrRemoved(TBoard& Board, TPrimitive& P, TViewManagerServices& Views) {
    if (!IsWatchedKind(P.ObjectId)) return;
    TComp* Owner = ComponentOfOwnText(P);
    if (P.GetInBoard()) {
        Views.PrimitiveAdded(Board, P);
        if (Owner) Views.PrimitiveAdded(Board, *Owner);
    } else {
        Views.PrimitiveRemoved(Board, P);
        if (Owner) Views.PrimitiveRemoved(Board, *Owner);
    }
    // The change is only noted here, so the handler runs once at the end of the batch however many
    // nets came or went.
    if (P.ObjectId == eNetObject) NetsChanged = 1;
    if (P.ObjectId == eComponentObject) ComponentsChanged = 1;
}

void TMonitorRobot::AddedOrRemoved(TBoard* Board, std::span<TPrimitiveMembership> Objects, ObjectSet Ignored) {
    if (!Enabled || !Board || Board->ObjectId != eBoardObject || IgnoresWholeBatch(Objects, Ignored)) return;
    TViewManagerServices& Views = ViewManagerServices();
    for (const TPrimitiveMembership& M : Objects)
        if (M.Primitive && !InObjectSet(Ignored, M.Primitive->ObjectId)) AddedOrRemoved(*Board, *M.Primitive, Views);
}

void TMonitorRobot::OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    AddedOrRemoved(Board, Added, IgnoredAdds);
}

void TMonitorRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    AddedOrRemoved(Board, Removed, IgnoredRemoves);
}

void TMonitorRobot::OnEndModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P || !IsWatchedKind(P->ObjectId) || !P->Board || !P->GetInBoard()) return;
    TViewManagerServices& Views = ViewManagerServices();
    Views.PrimitiveModified(*P->Board, *P);
    if (TComp* Owner = ComponentOfOwnText(*P)) Views.PrimitiveModified(*P->Board, *Owner);
    if (P->ObjectId == eNetObject) NetsChanged = 1;
    if (P->ObjectId == eComponentObject) ComponentsChanged = 1;
}

// A flag that found no handler stays set until here, so a handler registered later is not told
// about changes from an earlier operation.
void TMonitorRobot::OnBeginOperation(const TPCBEvent&) { NetsChanged = ComponentsChanged = 0; }

void TMonitorRobot::OnEndBatchProcess(const TPCBEvent&) {
    if (NetsChanged && NetsHandler.Proc) {
        // Cleared before the call, so that a net change made by the handler itself is noted again
        // and not wiped out afterwards.
        NetsChanged = 0;
        NetsHandler.Proc(NetsHandler.UserData);
    }
    if (ComponentsChanged && ComponentsHandler.Proc) {
        ComponentsChanged = 0;
        ComponentsHandler.Proc(ComponentsHandler.UserData);
    }
}

// ---------------------------------------------------------------------------------------------
// Query result cache robot.

namespace {

// An object without an entry (index -1) has nothing to drop.
void Forget(TPrimitive& P) {
    if (P.QueryCacheIndex == -1) return;
    QueryCacheServices().ForgetEntry(P);
    P.QueryCacheIndex = -1;
}

// The group and every member (its children and, for a component, its designator and comment
// texts): the cache marks the group, so that this costs the same however many members it has.
void ForgetGroup(TPrimitive& G, TExpressionResultCacheRobot::TForgottenGroups* Once) {
    if (Once && !Once->First(&G)) return;
    QueryCacheServices().ForgetGroupEntries(G);
    G.QueryCacheIndex = -1;
}

}  // namespace

// True tells the caller to go on. When the list is full, a new group is not remembered and gets
// forgotten again each time it comes up, which repeats work but skips nothing.
bool TExpressionResultCacheRobot::TForgottenGroups::First(TPrimitive* G) {
    for (std::size_t I = 0; I < Count; ++I)
        if (Groups[I] == G) return false;
    if (Count < Room) Groups[Count++] = G;
    return true;
}

// Drops the results of the object and of the groups it belongs to, since a query on a group may
// depend on its members. A pad in a component and on a net drops the entries of the component, the
// net and the pad itself.
void TExpressionResultCacheRobot::ForgetResults(TPrimitive* S, TForgottenGroups* Once) {
    if (!S) return;
    // Queries that read rules, from-tos or violations of other objects answer anew.
    switch (S->ObjectId) {
        case eRuleObject: QueryCacheServices().QueryInputsChanged(QueryInputRules); break;
        case eFromToObject: QueryCacheServices().QueryInputsChanged(QueryInputFromTos); break;
        case eViolationObject: QueryCacheServices().QueryInputsChanged(QueryInputViolations); break;
        default: break;
    }
    // A class can affect query results for objects anywhere on the board, so no single entry can
    // be picked out and all of them go.
    if (S->ObjectId == eClassObject) {
        QueryCacheServices().ClearAllEntries();
        return;
    }
    // This test comes after the notices above, which are sent even when the cache holds no
    // entries.
    if (!QueryCacheServices().HasEntries()) return;
    if (TComp* C = ComponentOfOwnText(*S))
        ForgetGroup(*C, Once);
    else if (S->GetInComponent())
        if (TComp* Comp = ComponentOf(*S)) ForgetGroup(*Comp, Once);
    if (S->GetInPolygon() && IsObjectReference(S->Polygon))
        ForgetGroup(*reinterpret_cast<TPrimitive*>(S->Polygon), Once);
    if (S->GetInNet())
        if (TNet* Net = NetOfLink(S->Net)) ForgetGroup(*Net, Once);
    if (S->GetInCoordinate() && IsObjectReference(S->Coordinate))
        ForgetGroup(*reinterpret_cast<TPrimitive*>(S->Coordinate), Once);
    if (S->GetInDimension() && IsObjectReference(S->Dimension))
        ForgetGroup(*reinterpret_cast<TPrimitive*>(S->Dimension), Once);
    if (IsOwnerKind(S->ObjectId))
        ForgetGroup(*S, Once);
    else
        Forget(*S);
}

void TExpressionResultCacheRobot::OnEndModify(const TPCBEvent& Event) { ForgetResults(Event.SubjectPrimitive()); }

void TExpressionResultCacheRobot::OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) {
    TBoard* Board = Event.SubjectBoard();
    ForgetResults(Board);
    // The object that came or went (and the groups it joined or left) answer differently now.
    if (Board && Board->ObjectId == eBoardObject) ForgetResults(Event.DataPrimitive());
}

void TExpressionResultCacheRobot::ForgetBatch(TBoard* Board, std::span<TPrimitiveMembership> Objects) {
    if (!Enabled || Objects.empty()) return;
    // Shared by the whole batch, so a hundred tracks on one net need not forget that net a hundred
    // times.
    TForgottenGroups Once;
    ForgetResults(Board, &Once);
    if (!Board || Board->ObjectId != eBoardObject) return;
    // Forgetting only takes entries away: once the cache holds none, an object of a kind that
    // is no query input (nor a class) has nothing to forget, and is passed over.
    const bool Empty = !QueryCacheServices().HasEntries();
    for (const TPrimitiveMembership& M : Objects) {
        TPrimitive* S = M.Primitive;
        if (!S) continue;
        if (Empty && S->ObjectId != eRuleObject && S->ObjectId != eFromToObject && S->ObjectId != eViolationObject &&
            S->ObjectId != eClassObject)
            continue;
        ForgetResults(S, &Once);
    }
}

void TExpressionResultCacheRobot::OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    ForgetBatch(Board, Added);
}

void TExpressionResultCacheRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    ForgetBatch(Board, Removed);
}

// The adds, removals and changes of a suspension were dropped unheard, so any result cached
// before or during it may be stale: a version-5 read fetches every pad's rule values before the
// open adds its default classes, under which a class-scoped rule then applies. This robot
// resynchronises before the robots that fetch rule values again (the pad caches, the repours).
void TExpressionResultCacheRobot::OnEventsResynchronise(const TSuppressedEvents& Suppressed) {
    if (Suppressed.ChangeCount == 0) return;
    QueryCacheServices().QueryInputsChanged(QueryInputViolations | QueryInputRules | QueryInputFromTos |
                                            QueryInputLayerNames);
    QueryCacheServices().ClearAllEntries();
}

// ---------------------------------------------------------------------------------------------

void CreateRuleRobots() { Robots.Create(); }
void FreeRuleRobots() { Robots.Free(); }

TRuleUpdatingRobot* RuleUpdatingRobot() { return Robots.Get<TRuleUpdatingRobot>(); }
TDRCRobot* DRCRobot() { return Robots.Get<TDRCRobot>(); }
TMonitorRobot* MonitorRobot() { return Robots.Get<TMonitorRobot>(); }
TExpressionResultCacheRobot* ExpressionResultCacheRobot() { return Robots.Get<TExpressionResultCacheRobot>(); }

}  // namespace trazelle
