// The board's queries and bulk operations: walks and counts by kind, layer and membership,
// the object under a point, extents, look-ups by name, unique names, the default rules and
// classes of a new board, dropping violations, whole-board rotation, component ordering and
// the memory report.
#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/ExactCast.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Prefetch.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/UndoRedo.h"
#include "services/rules/RuleObjectServices.h"
#include "services/server/BoardQueryServices.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/DRCOptionsFrameServices.h"
#include "services/setup/NamingPreferenceServices.h"
#include "services/setup/PreferenceServices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <unordered_set>

namespace trazelle {

namespace {

// Extents start from the inverted rectangle made of this value and its negative, so the first real
// rectangle joined to it replaces all four sides.
constexpr Coord NoExtent = 999990000;
const LayerSet BoardLayers = LayerSet::Range(1, LastObjectLayer);

// The cast matters for characters above 127: std::tolower is undefined for the negative values
// they have where char is signed.
char Lower(char C) { return static_cast<char>(std::tolower(static_cast<unsigned char>(C))); }

// The lengths are compared first because std::equal takes only the start of B and would otherwise
// read past its end.
bool SameIgnoringCase(std::string_view A, std::string_view B) {
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return Lower(X) == Lower(Y); });
}

// Folds case with the same Lower as SameIgnoringCase, so a look-up in a set of these texts agrees
// with a direct comparison.
std::string LowerText(std::string_view S) {
    std::string R(S);
    for (char& C : R) C = Lower(C);
    return R;
}

std::string IdentifierOf(const TPrimitive& P) {
    std::string Text;
    P.GetIdentifier(Text);
    return Text;
}

// The designator text's string of a component; empty when it has none.
std::string DesignatorOf(const TPrimitive& P) {
    const auto* C = dynamic_cast<const TComp*>(&P);
    return C && C->Designator ? C->Designator->GetText() : std::string{};
}

// Joining this rectangle to an extent would change none of its sides, but it would count as a
// contribution; callers test for it to keep their answer false.
bool IsEmptySentinel(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    return X1 == NoExtent && Y1 == NoExtent && X2 == -NoExtent && Y2 == -NoExtent;
}

// The step text for the name increments; an empty preference would never change a name.
std::string IncrementStep() {
    std::string Step = NamingPreferenceServices().NameIncrementStep();
    return Step.empty() ? std::string("1") : Step;
}

// Advances a candidate with the host's increment; when that leaves it unchanged, Separator and
// the step are appended instead, so that every call makes the candidate longer or different.
void Advance(std::string& Candidate, const std::string& Step, std::string_view Separator) {
    const std::string Before = Candidate;
    BoardQueryServices().IncrementDesignator(Candidate, Step);
    if (Candidate == Before) {
        Candidate += Separator;
        Candidate += Step;
    }
}

// Column-letter counting: the last letter steps; z/Z wraps to a/A with a carry; a carry out
// of the first letter adds one letter.
void StepLetters(std::string& S, char First) {
    const char Last = static_cast<char>(First + 25);
    // With First 'a', "az" becomes "ba": z wraps to a and the carry steps the first letter. "zz"
    // wraps to "aa" and gains a letter, giving "aaa". S must hold only letters of the case of
    // First.
    for (std::size_t I = S.size(); I-- > 0;) {
        if (S[I] != Last) {
            ++S[I];
            return;
        }
        S[I] = First;
    }
    S.insert(S.begin(), First);
}

// Only these four owners count. A net is not among them, so the tracks of a selected net are not
// taken as selected through it.
bool OwnerSelected(const TPrimitive& P) {
    struct TLinkBit {
        TOwnerKind Kind;
        Byte Bit;
        void* Link;
    };
    const TLinkBit Links[] = {{TOwnerKind::Component, owInComponent, P.Component},
                              {TOwnerKind::Coordinate, owInCoordinate, P.Coordinate},
                              {TOwnerKind::Dimension, owInDimension, P.Dimension},
                              {TOwnerKind::Polygon, owInPolygon, P.Polygon}};
    for (const TLinkBit& L : Links) {
        // The order matters: the membership bit says whether the link counts, and
        // IsObjectReference must accept the link before it is read as an object.
        if (!P.TestOwnership(L.Bit) || !L.Link || !IsObjectReference(L.Link)) continue;
        const TPrimitive* Owner = OwnerServices().AsPrimitive(L.Kind, L.Link);
        if (Owner && Owner->GetSelected()) return true;
    }
    return false;
}

void Include(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2, Coord A1, Coord B1, Coord A2, Coord B2) {
    X1 = std::min(X1, A1);
    Y1 = std::min(Y1, B1);
    X2 = std::max(X2, A2);
    Y2 = std::max(Y2, B2);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Walking and counting.

void TBoard::ForEachObject(const TObjectProc& Proc, ObjectSet Objects, const LayerSet& Layers,
                           Integer Membership) const {
    // The iterator takes a non-const board, hence the cast; a walk of a const board still hands
    // Proc objects it may change.
    TBoardIterator It(const_cast<TBoard*>(this));
    It.SetLayerFilter(Layers);
    It.SetObjectFilter(Objects);
    // Values outside 0 to 2 go to the nearest end: -1 acts as 0 and 5 as 2.
    It.SetMembershipFilter(static_cast<MembershipFilter>(std::clamp<Integer>(Membership, 0, 2)));
    // Next is asked for only after Proc has returned, so Proc works on the object the walk stands
    // on. Callers that remove or rebuild objects collect them first and act after the walk.
    for (TPrimitive* P = It.First(); P; P = It.Next()) Proc(P);
}

Integer TBoard::CountObjects(ObjectSet Objects, const LayerSet& Layers, Integer Membership) const {
    Integer N = 0;
    ForEachObject([&N](TPrimitive*) { ++N; }, Objects, Layers, Membership);
    return N;
}

void TBoard::ForEachConnection(const TObjectProc& P) const {
    ForEachObject(P, ObjectBit(eConnectionObject), BoardLayers, 0);
}
void TBoard::ForEachNet(const TObjectProc& P) const { ForEachObject(P, ObjectBit(eNetObject), BoardLayers, 0); }
void TBoard::ForEachCoordinate(const TObjectProc& P) const {
    ForEachObject(P, ObjectBit(eCoordinateObject), BoardLayers, 0);
}
void TBoard::ForEachComponent(const TObjectProc& P) const {
    ForEachObject(P, ObjectBit(eComponentObject), BoardLayers, 0);
}
void TBoard::ForEachPolygon(const TObjectProc& P) const { ForEachObject(P, ObjectBit(ePolyObject), BoardLayers, 0); }
void TBoard::ForEachTrack(const TObjectProc& P) const { ForEachObject(P, ObjectBit(eTrackObject), BoardLayers, 0); }
void TBoard::ForEachFill(const TObjectProc& P) const { ForEachObject(P, ObjectBit(eFillObject), BoardLayers, 0); }
void TBoard::ForEachArc(const TObjectProc& P) const { ForEachObject(P, ObjectBit(eArcObject), BoardLayers, 0); }
void TBoard::ForEachVia(const TObjectProc& P) const { ForEachObject(P, ObjectBit(eViaObject), BoardLayers, 0); }
void TBoard::ForEachText(const TObjectProc& P) const { ForEachObject(P, ObjectBit(eTextObject), BoardLayers, 0); }
void TBoard::ForEachPad(const TObjectProc& P) const { ForEachObject(P, ObjectBit(ePadObject), BoardLayers, 0); }
// Membership filter 1 is what makes this differ from ForEachPad, which passes 0.
void TBoard::ForEachFreePad(const TObjectProc& P) const { ForEachObject(P, ObjectBit(ePadObject), BoardLayers, 1); }

void TBoard::ResetAllObjectStates() {
    ForEachObject([](TPrimitive* P) { P->Tag = 0; }, AllObjects, BoardLayers, 0);
}

void TBoard::RemoveAllPrimitives() {
    TBoardIterator It(this);
    It.SetLayerFilter(BoardLayers);
    It.SetObjectFilter(AllObjects);
    // Queued rather than removed on the spot, because the walk still has to step on from this
    // object.
    for (TPrimitive* P = It.First(); P; P = It.Next()) It.RemoveLater(P);
    // The removals run when the iterator goes.
}

// ---------------------------------------------------------------------------------------------
// Point queries.

void TBoard::CollectObjectsAt(Coord X, Coord Y, const LayerSet& Layers, ObjectSet Objects,
                              std::vector<TPrimitive*>& Found) {
    {
        // The query area is the single point; it only narrows the candidates, and HitTest then
        // decides on the real shape. The inner block ends this iterator before the board walk
        // below starts.
        auto It = TSpatialIterator::CreateWithFilter(this, X, Y, X, Y, Layers, Objects);
        for (TPrimitive* P = It->First(); P; P = It->Next())
            if (P->HitTest(X, Y)) Found.push_back(P);
    }
    // Owner kinds are looked for by a walk of the whole board, which is skipped when none is asked
    // for. Their hits follow the others in Found, an order PickPreferred depends on when it takes
    // the first candidate.
    const ObjectSet Groups = Objects & OwnerKinds;
    if (Groups == 0) return;
    ForEachObject(
        [&](TPrimitive* P) {
            if (P->HitTest(X, Y)) Found.push_back(P);
        },
        Groups, Layers, 0);
}

// Collects the hits under the point, drops those the edit mode or a lock rules out, and leaves the
// choice among the rest to PickPreferred. Null when nothing remains.
TPrimitive* TBoard::FindObjectAt(Coord X, Coord Y, ObjectSet Objects, const LayerSet& Layers, Integer Mode) {
    std::vector<TPrimitive*> Found;
    CollectObjectsAt(X, Y, Layers, Objects, Found);
    // A rule region under a track never wins over the track.
    const bool OnlyRules =
        std::all_of(Found.begin(), Found.end(), [](const TPrimitive* P) { return P->ObjectId == eRuleObject; });
    const bool Protect = PreferenceServices().ProtectLockedObjects();
    const TEditAccessibility& Access = EditAccessibilityTable();
    std::vector<TPrimitive*> Kept;
    Kept.reserve(Found.size());
    for (TPrimitive* P : Found) {
        if (!OnlyRules && P->ObjectId == eRuleObject) continue;
        // Only kinds in this id range and rules are put to the accessibility table; objects of
        // other kinds pass without being asked.
        if (((P->ObjectId >= eArcObject && P->ObjectId <= eConnectionObject) || P->ObjectId == eRuleObject) &&
            !Access.GetAccess(P, Mode))
            continue;
        const bool Locked = !P->GetMoveable();
        // Mode 2 keeps locked objects. In other modes the preference drops them all; without it,
        // only those on a mechanical layer linked to the sheet are dropped.
        if (Mode != 2 && Locked) {
            if (Protect) continue;
            if (IsMechanicalLayer(P->Layer)) {
                const TLayerObject* L = GetLayer(P->Layer);
                if (L && L->SheetLinked) continue;
            }
        }
        Kept.push_back(P);
    }
    return PickPreferred(Kept);
}

// A selected object that is not an owner comes first, then the first primitive, then the first
// candidate. With a component, a track and a selected pad the pad is taken; with the pad not
// selected, the track; with components alone, the first of them.
TPrimitive* TBoard::PickPreferred(const std::vector<TPrimitive*>& Candidates) {
    if (Candidates.empty()) return nullptr;
    if (Candidates.size() == 1) return Candidates.front();
    for (TPrimitive* P : Candidates)
        if (P->GetSelected() && !IsOwnerKind(P->ObjectId)) return P;
    for (TPrimitive* P : Candidates)
        if (InObjectSet(PrimitiveKinds, P->ObjectId)) return P;
    return Candidates.front();
}

// ---------------------------------------------------------------------------------------------
// Extents.

// The extent of the objects of the sets (selected ones and the members of selected groups
// only with SelectedOnly, measured by their paint rectangles). True when any object
// contributed; the outline seeds the extent when its id is in the set but never makes the
// answer true. Without a contribution and without the outline id the rectangle is
// (0, 0, 999990000, 999990000).
bool TBoard::GetObjectsExtent(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2, ObjectSet Objects, const LayerSet& Layers,
                              bool SelectedOnly) const {
    // Starts inverted, so that the first Include sets every side.
    X1 = Y1 = NoExtent;
    X2 = Y2 = -NoExtent;
    const bool WithOutline = InObjectSet(Objects, eBoardOutlineObject);
    Coord A1, B1, A2, B2;
    if (WithOutline && GetOutlineRect(A1, B1, A2, B2)) Include(X1, Y1, X2, Y2, A1, B1, A2, B2);
    bool Any = false;
    ForEachObject(
        [&](TPrimitive* P) {
            if (SelectedOnly) {
                // An object also counts through a selected component, coordinate, dimension or
                // polygon it belongs to, even when it is not selected itself.
                if (!P->GetSelected() && !OwnerSelected(*P)) return;
                P->GetPaintRectangle(A1, B1, A2, B2);
            } else {
                // Hidden texts are left out here only; the branch for selected objects does not
                // test for them.
                if (P->ObjectId == eTextObject && P->IsHidden()) return;
                P->GetBoundingRect(A1, B1, A2, B2);
            }
            // An object without an extent must not set Any, or a walk over such objects alone
            // would report an extent.
            if (IsEmptySentinel(A1, B1, A2, B2)) return;
            Include(X1, Y1, X2, Y2, A1, B1, A2, B2);
            Any = true;
        },
        Objects, Layers, 0);
    if (!Any && !WithOutline) {
        X1 = Y1 = 0;
        X2 = Y2 = NoExtent;
    }
    return Any;
}

// Works as GetObjectsExtent does, with the enabled state as the filter in place of the selection,
// and with bounding rectangles throughout. The outline again seeds the rectangle without making
// the answer true, whether or not it is enabled.
bool TBoard::GetEnabledObjectsExtent(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2, ObjectSet Objects,
                                     const LayerSet& Layers) const {
    X1 = Y1 = NoExtent;
    X2 = Y2 = -NoExtent;
    const bool WithOutline = InObjectSet(Objects, eBoardOutlineObject);
    Coord A1, B1, A2, B2;
    if (WithOutline && GetOutlineRect(A1, B1, A2, B2)) Include(X1, Y1, X2, Y2, A1, B1, A2, B2);
    bool Any = false;
    ForEachObject(
        [&](TPrimitive* P) {
            if (!P->GetEnabled()) return;
            if (P->ObjectId == eTextObject && P->IsHidden()) return;
            P->GetBoundingRect(A1, B1, A2, B2);
            if (IsEmptySentinel(A1, B1, A2, B2)) return;
            Include(X1, Y1, X2, Y2, A1, B1, A2, B2);
            Any = true;
        },
        Objects, Layers, 0);
    if (!Any && !WithOutline) {
        X1 = Y1 = 0;
        X2 = Y2 = NoExtent;
    }
    return Any;
}

// True only for a rectangle with both width and height. The corners are zeroed first, so they hold
// 0 when the board has no outline; a false answer may also leave a flat rectangle in them.
bool TBoard::GetOutlineRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    X1 = Y1 = X2 = Y2 = 0;
    if (!BoardOutline || !BoardQueryServices().GetBoardOutlineRect(*this, X1, Y1, X2, Y2)) return false;
    return X1 < X2 && Y1 < Y2;
}

// ---------------------------------------------------------------------------------------------
// Look-ups.

namespace {
// Stops at the first match, so where several objects match, the order of the board walk decides.
// The scan is linear, which makes repeated calls costly on a large board; the renaming methods
// below build a set of names instead.
template <class F>
TPrimitive* FirstOf(const TBoard& B, TObjectId Id, F&& Match) {
    TBoardIterator It(const_cast<TBoard*>(&B));
    It.SetLayerFilter(BoardLayers);
    It.SetObjectFilter(ObjectBit(Id));
    for (TPrimitive* P = It.First(); P; P = It.Next())
        if (Match(*P)) return P;
    return nullptr;
}
}  // namespace

// A component without a designator counts as having an empty one, so an empty Name finds the first
// such component.
TPrimitive* TBoard::FindComponentByDesignator(std::string_view Name) const {
    return FirstOf(*this, eComponentObject,
                   [&](const TPrimitive& P) { return SameIgnoringCase(DesignatorOf(P), Name); });
}

TPrimitive* TBoard::FindComponentBySourceUniqueId(std::string_view Id) const {
    // This text never finds a component, even one that carries it. Other ids are compared exactly,
    // including case.
    if (Id == "$$$") return nullptr;
    return FirstOf(*this, eComponentObject, [&](const TPrimitive& P) {
        const auto* C = dynamic_cast<const TComp*>(&P);
        return C && C->SourceUniqueId == Id;
    });
}

TPrimitive* TBoard::FindNetByName(std::string_view Name) const {
    return FirstOf(*this, eNetObject, [&](const TPrimitive& P) { return SameIgnoringCase(IdentifierOf(P), Name); });
}

// Unlike the look-ups by name, this compares the string exactly, case included.
TPrimitive* TBoard::FindTextByString(std::string_view Text) const {
    return FirstOf(*this, eTextObject, [&](const TPrimitive& P) {
        const auto* T = dynamic_cast<const TText*>(&P);
        return T && T->GetText() == Text;
    });
}

TPrimitive* TBoard::FindClassByName(std::string_view Name) const {
    return FirstOf(*this, eClassObject, [&](const TPrimitive& P) { return SameIgnoringCase(IdentifierOf(P), Name); });
}

TPrimitive* TBoard::FindFromToByName(std::string_view Name) const {
    return FirstOf(*this, eFromToObject, [&](const TPrimitive& P) { return SameIgnoringCase(IdentifierOf(P), Name); });
}

TPrimitive* TBoard::FindPadByName(std::string_view Name) const {
    return FirstOf(*this, ePadObject, [&](const TPrimitive& P) { return SameIgnoringCase(IdentifierOf(P), Name); });
}

// Searches the rule lists, not the board. These are indexed by rule kind, so where two kinds share
// a name the rule of the lower kind is returned.
TPrimitive* TBoard::FindRuleByName(std::string_view Name) const {
    for (const auto& List : RuleLists) {
        const Integer N = List->Count();
        for (Integer I = 0; I < N; ++I) {
            auto* R = static_cast<TPrimitive*>(List->GetItem(I));
            if (SameIgnoringCase(IdentifierOf(*R), Name)) return R;
        }
    }
    return nullptr;
}

// Case counts here, unlike in FindComponentByDesignator: with R1 on the board, r1 finds a
// component there but is not in use here. MakeDesignatorUnique also tells case apart.
bool TBoard::IsDesignatorInUse(std::string_view Designator) const {
    return FirstOf(*this, eComponentObject, [&](const TPrimitive& P) { return DesignatorOf(P) == Designator; }) !=
           nullptr;
}

// ---------------------------------------------------------------------------------------------
// Unique names.

bool TBoard::IsRuleNameUnique(const TPrimitive* Rule, std::string_view Name) const {
    // An empty name is never unique.
    if (Name.empty()) return false;
    for (const auto& List : RuleLists) {
        const Integer N = List->Count();
        for (Integer I = 0; I < N; ++I) {
            auto* R = static_cast<TPrimitive*>(List->GetItem(I));
            // The rule itself is passed over, so it may keep its own name; with a null Rule the
            // name is tested against all of them.
            if (R != Rule && SameIgnoringCase(IdentifierOf(*R), Name)) return false;
        }
    }
    return true;
}

bool TBoard::IsNetNameUnique(const TPrimitive* Net, std::string_view Name) const {
    if (Name.empty()) return false;
    return !FirstOf(*this, eNetObject,
                    [&](const TPrimitive& P) { return &P != Net && SameIgnoringCase(IdentifierOf(P), Name); });
}

// Classes of different kinds may share a name: only those of the same kind as Class are compared.
// When Class is null or not a class, all kinds are.
bool TBoard::IsClassNameUnique(const TPrimitive* Class, std::string_view Name) const {
    if (Name.empty()) return false;
    const auto* Mine = dynamic_cast<const TObjectClass*>(Class);
    return !FirstOf(*this, eClassObject, [&](const TPrimitive& P) {
        const auto* C = dynamic_cast<const TObjectClass*>(&P);
        return C && C != Class && (!Mine || C->Kind == Mine->Kind) && SameIgnoringCase(C->GetNameView(), Name);
    });
}

void TBoard::MakeRuleNameUnique(TPrimitive* Rule) {
    // A rule that belongs to another board is left alone; one without a board is accepted.
    if (!Rule || (Rule->Board && Rule->Board != this)) return;
    std::string Name = IdentifierOf(*Rule);
    if (!Name.empty() && IsRuleNameUnique(Rule, Name)) return;
    // A rule without a name gets the name of its kind, or "Rule" when it has none, and is then
    // numbered like the others.
    if (Name.empty()) {
        const Integer Kind = RuleKindOfObject(*Rule);
        Name = Kind >= 0 ? std::string(RuleKindNames[static_cast<std::size_t>(Kind)]) : std::string("Rule");
    }
    // The names of the other rules, case folded, so that the numbering is one pass.
    std::unordered_set<std::string> Taken;
    for (const auto& List : RuleLists) {
        const Integer N = List->Count();
        for (Integer I = 0; I < N; ++I) {
            auto* R = static_cast<TPrimitive*>(List->GetItem(I));
            if (R != Rule) Taken.insert(LowerText(IdentifierOf(*R)));
        }
    }
    const std::string Base = Name;
    // The number is put after Base each time, so suffixes do not pile up: with Width and Width_1
    // taken the result is Width_2. The loop ends because the taken names are finite.
    for (Integer K = 1; Taken.count(LowerText(Name)); ++K) Name = Base + "_" + std::to_string(K);
    RuleObjectServices().SetRuleName(*Rule, Name);
}

bool TBoard::MakeClassNameUnique(Integer Kind, std::string& Name) const {
    // Holds the classes of all kinds, so the name found is free across kinds, which is stricter
    // than IsClassNameUnique asks.
    std::unordered_set<std::string> Taken;
    ForEachObject([&](TPrimitive* P) { Taken.insert(LowerText(IdentifierOf(*P))); }, ObjectBit(eClassObject),
                  BoardLayers, 0);
    const std::string Step = IncrementStep();
    // The candidate is advanced even when Name is free, so the name passed in is not the one that
    // comes back. If the host's increment leaves "Power" alone, a step of "1" makes it "Power 1".
    std::string Candidate = Name.empty() ? std::string(DefaultClassName(Kind)) : Name;
    // Advanced once, as the naming of a new class in a series; then on while the name is taken.
    // Each step changes or lengthens the candidate, and the taken names are finite.
    Advance(Candidate, Step, " ");
    while (Taken.count(LowerText(Candidate))) Advance(Candidate, Step, " ");
    Name = Candidate;
    return true;
}

// With UseIncrement the designator is advanced at least once by the host's increment. Otherwise a
// suffix is added, lettered or numbered according to the first character of the preference, so R1
// becomes R1a or R1_1.
void TBoard::MakeDesignatorUnique(std::string& Designator, bool UseIncrement) const {
    std::unordered_set<std::string> InUse;
    ForEachObject([&](TPrimitive* P) { InUse.insert(DesignatorOf(*P)); }, ObjectBit(eComponentObject), BoardLayers, 0);
    const std::string PreferenceStep = NamingPreferenceServices().NameIncrementStep();
    if (UseIncrement) {
        const std::string Step = IncrementStep();
        std::string Candidate = Designator;
        // The empty separator means that a designator the host does not change gets the step
        // directly after it.
        Advance(Candidate, Step, "");
        while (InUse.count(Candidate)) Advance(Candidate, Step, "");
        Designator = Candidate;
        return;
    }
    // The preference is read as it is here; an empty one counts as a digit and leads to the
    // numbered suffix.
    const char First = PreferenceStep.empty() ? '1' : PreferenceStep.front();
    if (std::islower(static_cast<unsigned char>(First)) || std::isupper(static_cast<unsigned char>(First))) {
        const char Letter = std::islower(static_cast<unsigned char>(First)) ? 'a' : 'A';
        // The suffix steps a, b and on to z, then aa; the designator itself stays untouched until
        // a free combination is found.
        std::string Suffix(1, Letter);
        while (InUse.count(Designator + Suffix)) StepLetters(Suffix, Letter);
        Designator += Suffix;
        return;
    }
    // Numbers start at 1 and the first gap is used: with R1_1 and R1_3 taken, R1 becomes R1_2.
    Integer N = 1;
    while (InUse.count(Designator + "_" + std::to_string(N))) ++N;
    Designator += "_" + std::to_string(N);
}

// ---------------------------------------------------------------------------------------------
// Defaults.

void TBoard::AddDefaultRules() {
    // Rule kinds, in the order their defaults are added. Each must be a valid index into
    // RuleLists.
    static constexpr Integer Kinds[] = {15, 16, 0, 6, 12, 20, 2, 8, 9, 10, 11, 14, 13, 7, 44, 43, 24, 48, 42};
    for (Integer Kind : Kinds) {
        // A kind that already has a rule is left as it is, so a second call adds no duplicates.
        if (RuleLists[static_cast<std::size_t>(Kind)]->Count() > 0) continue;
        std::unique_ptr<TPrimitive> Rule = RuleObjectServices().CreateDefaultRule(Kind);
        if (!Rule) continue;
        // Ownership passes to the board only if it accepts the rule, which GetInBoard tells
        // afterwards. A refused rule still belongs to this method and is deleted.
        TPrimitive* R = Rule.release();
        AddPrimitive(R);
        if (!R->GetInBoard()) {
            delete R;  // refused by the board
            continue;
        }
        // Done once the rule is on the board; MakeRuleNameUnique compares against the other rules
        // only, so the rule does not clash with itself.
        MakeRuleNameUnique(R);
    }
}

void TBoard::AddDefaultClasses() {
    struct TSuper {
        std::string_view Name;
        Byte Kind;
    };
    static constexpr TSuper Supers[] = {{"All From-Tos", ckFromToClass},
                                        {"All Nets", ckNetClass},
                                        {"All Pads", ckPadClass},
                                        {"All Components", ckComponentClass}};
    for (const TSuper& S : Supers) {
        // The test is by name alone, ignoring case: a class of another kind with this name also
        // prevents the addition.
        if (FindClassByName(S.Name)) continue;
        auto C = std::make_unique<TObjectClass>(S.Kind);
        C->SetName(S.Name);
        C->SuperClass = true;
        AddNewPrimitive(std::move(C));
    }
    AddLayerClass("All Layers", true, LayerSet{});
    AddLayerClass("Electrical Layers", true, SignalLayers | InternalPlanes);
    AddLayerClass("Signal Layers", true, SignalLayers);
    AddLayerClass("Component Layers", true, LayerSet{eTopLayer, eBottomLayer});
}

// Does nothing when a class of this name exists, whatever its kind or layers. An empty layer set
// gives a class without listed members.
void TBoard::AddLayerClass(std::string_view Name, bool IsSuperClass, const LayerSet& Layers) {
    if (FindClassByName(Name)) return;
    auto C = std::make_unique<TObjectClass>(ckLayerClass);
    C->SetName(Name);
    C->SuperClass = IsSuperClass;
    for (Integer L = 1; L <= LastLayer; ++L)
        if (Layers.Contains(L)) C->AddLayerMember(L);
    AddNewPrimitive(std::move(C));
}

void TBoard::AddPlaneConnectRuleForVias() {
    std::unique_ptr<TPrimitive> Rule = RuleObjectServices().CreateDefaultRule(6);
    if (!Rule) return;
    // Style and scope are set before AddPrimitive, so the board receives the rule complete.
    RuleObjectServices().SetPlaneConnectStyle(*Rule, 2);
    RuleObjectServices().SetScope1Expression(*Rule, "IsVia");
    TPrimitive* R = Rule.release();
    AddPrimitive(R);
    if (!R->GetInBoard()) {
        delete R;
        return;
    }
    // Needed because CreateDefaultRule may give the name that an earlier rule of this kind already
    // has.
    MakeRuleNameUnique(R);
}

void TBoard::CheckViasOnPlanesAfterLoad() {
    bool OnPlane = false;
    // Both loops stop at the first connection found, since one via is enough to ask the question.
    for (TPrimitive* P = Vias; P && !OnPlane; P = P->Next) {
        const auto* V = dynamic_cast<const TVia*>(P);
        if (!V) continue;
        for (Integer L = eInternalPlane1; L <= eInternalPlane16 && !OnPlane; ++L) OnPlane = V->IsConnectedToPlane(L);
    }
    if (!OnPlane) return;
    if (!ConfirmYesNo("Vias have been connected to internal planes during load.\r"
                      "Add a Plane Connection Style rule to disconnect them?"))
        return;
    // The rule has to exist before the rebuild, which compiles the rule scopes and fetches the via
    // values anew; in the other order the vias would keep values fetched without it.
    AddPlaneConnectRuleForVias();
    RebuildPadViaAttributes();
}

// ---------------------------------------------------------------------------------------------
// Rebuilding derived data.

void TBoard::RebuildFromTos() {
    SetStatusPaneText(2, "Rebuilding from-tos...");
    // Temporary flag 32 marks the nets that have a from-to during this method. It is cleared
    // before use, as it may be set from elsewhere, and again at the end.
    ForEachNet([](TPrimitive* N) { N->SetTempFlag32(false); });
    ForEachObject(
        [](TPrimitive* P) {
            if (auto* F = dynamic_cast<TFromTo*>(P))
                if (TNet* N = F->GetNet()) N->SetTempFlag32(true);
        },
        ObjectBit(eFromToObject), BoardLayers, 0);
    // Collected first: a net's rebuild adds and removes its connection lines.
    std::vector<TPrimitive*> Rebuilt;
    ForEachNet([&Rebuilt](TPrimitive* N) {
        if (N->GetTempFlag32()) {
            Rebuilt.push_back(N);
            return;
        }
        const Integer Topology = N->GetRoutingTopology();
        // A net without from-tos is rebuilt only for routing topologies 3 to 6; the others are
        // left as they are.
        if (Topology >= 3 && Topology <= 6) Rebuilt.push_back(N);
    });
    for (TPrimitive* N : Rebuilt) N->Rebuild();
    ForEachNet([](TPrimitive* N) { N->SetTempFlag32(false); });
}

void TBoard::RebuildPadViaAttributes() {
    SetStatusPaneText(2, "Rebuilding pad and via attributes...");
    // The scopes are compiled first because the values fetched below come from the rules that
    // match each object.
    RuleObjectServices().CompileBoardRuleScopes(*this);
    // The rules may have changed since the values were fetched: each value is fetched anew,
    // except those specified for the object itself. A pad's mask and plane values are part
    // of its box, so a pad filed in an area index under a box that changed is filed again.
    const auto Rebuild = [this](TPrimitive* P) {
        // The next object of the list (a pad after a pad, a via after a via) is fetched
        // whole while this one fetches its values: their fields lie all over the object.
        if (const TPrimitive* Next = P->Next)
            PrefetchBytes(Next, P->ObjectId == ePadObject ? sizeof(TPad) : sizeof(TVia));
        RebuildPadOrVia(P);
    };
    // The pad lists and the via list directly, in the order a walk of the board over every
    // layer gives them (each layer's pads; on the multi-layer its pads, then the vias), and as
    // that walk does, each next object is taken once the one before it is done.
    for (Integer L = 1; L <= LastObjectLayer; ++L) {
        // Each pad is taken only in the pass for its own layer. P->Next is read after Rebuild
        // returns, so a rebuild must leave the links of these lists as they are.
        for (TPrimitive* P = Pads[L]; P; P = P->Next)
            if (P->Layer == L) Rebuild(P);
        if (L == eMultiLayer)
            for (TPrimitive* P = Vias; P; P = P->Next) Rebuild(P);
    }
}

// False means the object is neither a pad nor a via and nothing was fetched; RebuildPadOrVia then
// stops.
bool TBoard::FetchPadViaValues(const TPrimitive& Object) {
    // The id tells which of the two casts can answer; an object of exactly that class needs no
    // search of the class tree.
    if (const auto* Pad = Object.ObjectId == ePadObject ? ExactlyOrCast<TPad>(&Object) : nullptr) {
        // The reset must come before the update, so that values kept from earlier rules are not
        // taken as still valid.
        Pad->ResetPadCache();
        Pad->UpdateCachedValues();
        return true;
    }
    if (const auto* V = Object.ObjectId == eViaObject ? ExactlyOrCast<TVia>(&Object) : nullptr) {
        V->ResetCache();
        V->UpdateCachedValues();
        return true;
    }
    return false;
}

// Files a pad again only if it was in an area index and its box changed. Vias, and pads not in an
// index, just get their values fetched.
void TBoard::RebuildPadOrVia(TPrimitive* P) {
    const bool Filed = P->ObjectId == ePadObject && P->SpatialNode != nullptr;
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    // The old box has to be read before the values are fetched, because mask and plane values are
    // part of it.
    if (Filed) P->GetBoundingRect(X1, Y1, X2, Y2);
    if (!FetchPadViaValues(*P) || !Filed) return;
    Coord NX1 = 0, NY1 = 0, NX2 = 0, NY2 = 0;
    P->GetBoundingRect(NX1, NY1, NX2, NY2);
    if (NX1 != X1 || NY1 != Y1 || NX2 != X2 || NY2 != Y2) ReindexAfterLayerChange(P);
}

// Joins the value rebuild with the filing of the deferred objects, so that a pad is normally filed
// once, under its final box. Possible only with a single deferral pending and a list that holds
// all pads and vias; otherwise the plain rebuild runs.
void TBoard::RebuildPadViaAttributesWhileFiling() {
    if (SpatialFilingDeferrals != 1 || !DeferredListHoldsAllPadsAndVias) {
        RebuildPadViaAttributes();
        return;
    }
    SetStatusPaneText(2, "Rebuilding pad and via attributes...");
    RuleObjectServices().CompileBoardRuleScopes(*this);
    std::vector<TPrimitive*> Objects;
    // The list is taken over and its flag cleared before filing starts, so the board does not
    // claim a complete list while the member is empty.
    Objects.swap(DeferredSpatialObjects);
    DeferredListHoldsAllPadsAndVias = false;
    // The index where filing broke off, or the list's size when it ran through; everything before
    // it is finished.
    const std::size_t Stop = FileInOrder(Objects, true);
    if (Stop == Objects.size()) return;
    // A query filed the objects from the one fetching its values onwards, that one under the
    // box it had then: it is filed again under its final box, and the rest fetch their values
    // as the rebuild does (a pad whose box changes is filed again).
    TPrimitive* Interrupted = Objects[Stop];
    if (Interrupted->ObjectId == ePadObject && Interrupted->SpatialNode) ReindexAfterLayerChange(Interrupted);
    for (std::size_t I = Stop + 1; I < Objects.size(); ++I) {
        TPrimitive* P = Objects[I];
        // Skips objects that have left this board since they were deferred, and those the plain
        // rebuild would not visit either.
        if (P->GetInBoard() && P->Board == this && ReachedByPadViaRebuild(*P)) RebuildPadOrVia(P);
    }
}

// Starts from an empty list and takes the pair of each pad and via on the multi-layer; pads on a
// single layer add none.
void TBoard::RebuildDrillPairs(TLayerPairList& Pairs) {
    Pairs.Clear();
    ForEachObject(
        [&Pairs](TPrimitive* P) {
            if (const auto* Pad = dynamic_cast<const TPad*>(P))
                Pairs.Add(Pad->GetDrillLayerPair());
            else if (const auto* V = dynamic_cast<const TVia*>(P))
                Pairs.Add(V->GetDrillLayerPair());
        },
        MakeObjectSet({ePadObject, eViaObject}), LayerSet{eMultiLayer}, 0);
}

// Acts only on rules of kind 9 and only adds layers: one the rule does not allow stays in the
// stack if it is already there.
void TBoard::AddRoutingLayersToStack(const TPrimitive* Rule) {
    if (!Rule || !LayerStack || RuleKindOfObject(*Rule) != 9) return;
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L) {
        const TLayerObject* Layer = LayerStack->GetLayerObject(L);
        if (Layer && !Layer->IsInStack() && RuleObjectServices().RoutingLayerAllowed(*Rule, L))
            LayerStack->InsertLayer(L);
    }
}

platform::TFrame* TBoard::CreateDRCOptionsFrame(platform::TComponent* Owner, platform::TWinControl* Parent) {
    TDRCOptionsFrameServices& Dialogs = DRCOptionsFrameServices();
    platform::TFrame* Frame = Dialogs.CreateDRCOptionsFrame(Owner, Parent);
    if (Frame) Dialogs.LoadDRCOptions(*Frame, *this);
    return Frame;
}

// ---------------------------------------------------------------------------------------------
// Violations.

void TBoard::RemoveViolationsOfRuleKinds(TPrimitive* Object, const std::array<bool, RuleKindCount>& RuleKinds) {
    if (!Object || !Object->Violations) return;
    std::vector<TViolation*> Found;
    TContainerIterator It(Object->Violations.get());
    // Collected before anything is deleted, because a deleted violation takes itself out of the
    // very list this loop walks.
    for (TContainedObject* O = It.First(); O; O = It.Next()) {
        auto* V = dynamic_cast<TViolation*>(static_cast<TPrimitive*>(O));
        if (!V || !V->Rule) continue;
        const Integer Kind = RuleKindOfObject(*V->Rule);
        if (Kind >= 0 && RuleKinds[static_cast<std::size_t>(Kind)]) Found.push_back(V);
    }
    for (TViolation* V : Found) {
        // Off the board first, then the host is told and the primitives are redrawn. Both of these
        // still use the violation, so the delete comes last.
        RemovePrimitive(V);
        BoardQueryServices().PrimitiveRemoved(*this, *V);
        V->RedrawPrimitives();
        delete V;  // takes itself out of the lists of the primitives it names
    }
}

void TBoard::ResetErrorMarkers() {
    std::vector<TViolation*> Found;
    ForEachObject(
        [&](TPrimitive* P) {
            if (auto* V = dynamic_cast<TViolation*>(P)) Found.push_back(V);
        },
        ObjectBit(eViolationObject), LayerSet{eMultiLayer}, 0);
    const Integer N = static_cast<Integer>(Found.size());
    // Above 40 violations the per-violation redraw is replaced by one refresh of the selection
    // display before and one after; exactly 40 are still redrawn one by one.
    const bool Many = N > 40;
    TBoardQueryServices& Host = BoardQueryServices();
    Host.BeginProgress("Resetting error markers...", N);
    if (Many) ViewServices().RefreshSelectionDisplay(*this);
    for (TViolation* V : Found) {
        RemovePrimitive(V);
        Host.PrimitiveRemoved(*this, *V);
        if (!Many) V->RedrawPrimitives();
        delete V;
        Host.StepProgress();
    }
    Host.EndProgress();
    // Clears what is left on the objects, lists and error flags alike. It follows the deletions
    // because each violation takes itself out of these lists as it goes.
    ForEachObject(
        [](TPrimitive* P) {
            if (P->Violations) {
                P->Violations->Clear();
                P->Violations.reset();
            }
            P->SetDRCError(false);
        },
        AllObjects, BoardLayers, 0);
    ViolationCounter = 0;
    if (Many) ViewServices().RefreshSelectionDisplay(*this);
}

// ---------------------------------------------------------------------------------------------
// Whole-board changes.

void TBoard::RotateAroundOrigin(double Angle) {
    const ObjectSet Kinds = MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject,
                                           eConnectionObject, eComponentObject, ePolyObject, eRuleObject});
    // The pivot is copied before the walk, so all objects turn about the same point.
    const Coord X = OriginX, Y = OriginY;
    ForEachObject([&](TPrimitive* P) { P->RotateAroundXY(X, Y, Angle); }, Kinds, BoardLayers, 0);
}

// Chains the components by nearest neighbour and relinks the board's list in reverse of that
// chain. With X at 30, 10 and 12 and Y at 0, they are taken as 10, 12, 30 and the list then runs
// 30, 12, 10.
void TBoard::OrderComponentsByProximity() {
    std::vector<TPrimitive*> Remaining;
    for (TPrimitive* P = Components; P; P = P->Next) {
        P->Tag = 0;
        Remaining.push_back(P);
    }
    if (Remaining.empty()) return;
    // Nearest-neighbour chain: each pick scans the remaining components (list order breaks
    // ties), so the work is quadratic in the number of components only.
    std::vector<TPrimitive*> Taken;
    Taken.reserve(Remaining.size());
    // The chain starts at coordinate (0, 0), not at the board's origin. 64 bits keep the distance
    // sums below from overflowing.
    std::int64_t CX = 0, CY = 0;
    while (!Remaining.empty()) {
        std::int64_t Best = 1999980000;
        std::size_t BestIndex = Remaining.size();
        for (std::size_t I = 0; I < Remaining.size(); ++I) {
            const std::int64_t D = std::llabs(Remaining[I]->GetX() - CX) + std::llabs(Remaining[I]->GetY() - CY);
            // Strictly less, so of two components at the same distance the one earlier in the list
            // wins.
            if (D < Best) {
                Best = D;
                BestIndex = I;
            }
        }
        if (BestIndex == Remaining.size()) BestIndex = 0;  // every one is farther than the start value
        TPrimitive* P = Remaining[BestIndex];
        Remaining.erase(Remaining.begin() + static_cast<std::ptrdiff_t>(BestIndex));
        CX = P->GetX();
        CY = P->GetY();
        Taken.push_back(P);
    }
    // Each newly taken component goes in front: the list runs from the last taken to the first.
    TPrimitive* Head = nullptr;
    // Every link is rewritten, which is possible because Taken already holds all components. The
    // first one taken gets a null Next and ends the list; the last one has a null Prev and becomes
    // its head.
    for (TPrimitive* P : Taken) {
        P->Prev = nullptr;
        P->Next = Head;
        if (Head) Head->Prev = P;
        Head = P;
    }
    Components = Head;
}

// ---------------------------------------------------------------------------------------------
// Memory report.

std::string TBoard::MemoryReportText() const {
    struct TKind {
        std::string_view Name;
        TObjectId Id;
    };
    static constexpr TKind Kinds[] = {{"Arcs", eArcObject},
                                      {"Components", eComponentObject},
                                      {"Fills", eFillObject},
                                      {"Pads", ePadObject},
                                      {"Strings", eTextObject},
                                      {"Tracks", eTrackObject},
                                      {"Vias", eViaObject},
                                      {"Nets", eNetObject},
                                      {"Connections", eConnectionObject},
                                      {"Rules", eRuleObject},
                                      {"Violations", eViolationObject},
                                      {"Polys", ePolyObject},
                                      {"Dimensions", eDimensionObject},
                                      {"Coordinates", eCoordinateObject}};
    std::string Text = "Size k\tCount\tObject\r\r";
    std::int64_t Total = 0;
    auto Line = [&](std::int64_t Bytes, Integer Count, std::string_view Name) {
        // Sizes are cut to whole units of 1024 bytes, so 1535 bytes show as 1. The total is summed
        // in bytes and divided once, and may therefore exceed the sum of the lines.
        Text += std::to_string(Bytes / 1024) + "\t" + std::to_string(Count) + "\t" + std::string(Name) + "\r";
    };
    for (const TKind& K : Kinds) {
        Integer Count = 0;
        std::int64_t Bytes = 0;
        ForEachObject(
            [&](TPrimitive* P) {
                ++Count;
                Bytes += P->GetMemorySize();
            },
            ObjectBit(K.Id), BoardLayers, 0);
        Total += Bytes;
        // Kinds without objects get no line, while the board and undo lines further down are
        // written even at size 0.
        if (Count) Line(Bytes, Count, K.Name);
    }
    const std::int64_t BoardBytes = GetMemorySize();
    TUndoRedo* Undo = Document ? Document->GetUndoRedo() : nullptr;
    const std::int64_t UndoBytes = Undo ? Undo->GetMemorySize() : 0;
    Total += BoardBytes + UndoBytes;
    Line(BoardBytes, 1, "Board");
    Line(UndoBytes, 1, "UndoRedo");
    Text += "\rTotal Memory: " + std::to_string(Total / 1024);
    // The cut takes the end of the text, so in a long report the total is the first thing to go.
    if (Text.size() > 255) Text.resize(255);
    return Text;
}

void TBoard::MemoryReport() const { BoardQueryServices().ShowInformation(MemoryReportText()); }

// An empty view for a kind outside the table, so the result of a failed rule kind look-up can be
// passed in directly.
std::string_view RuleKindShortName(Integer Kind) {
    return Kind >= 0 && Kind < RuleKindCount ? RuleKindNames[static_cast<std::size_t>(Kind)] : std::string_view();
}

}  // namespace trazelle
