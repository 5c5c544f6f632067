/*
 * Numbers query texts, remembers which primitives satisfied which number, and runs an expression
 * over a board to collect matches. A run numbers its text and notes what the text reads, then for
 * each primitive asks the cache and calls the engine only on a miss. The cache drops results
 * lazily: a change of a group or of a query input just advances a counter, and the next read of a
 * slot or number compares counters and discards what is outdated. The cache, numbering and match
 * list are module-wide, so InitQueryRuns must run before results can be kept.
 */
#include "query/QueryRuns.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/Sheet.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Polyobj.h"
#include "platform/core/Text.h"
#include "query/PCBExpressionEngine.h"
#include "services/rules/RuleObjectServices.h"
#include "services/server/BoardDocument.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace trazelle {

// Reads and QueryInputsChanged share bit positions: SetReads stores the first kind, the other
// counts into Changes by bit, and FreshSlow combines them. Were the two sets to differ, a change
// would be counted under the wrong input.
static_assert(qrSelection == QueryInputSelection && qrViolations == QueryInputViolations &&
                  qrRules == QueryInputRules && qrFromTos == QueryInputFromTos && qrLayerNames == QueryInputLayerNames,
              "the cache's input bits are the reads of the queries");

namespace {

std::unique_ptr<TExpressionIndexes> TheIndexes;
// An alias of the pointer declared in the header, so that the inline lookup there and the
// functions here work on the same cache.
std::unique_ptr<TExpressionResultCache>& TheCache = query_runs_detail::Cache;
std::unique_ptr<std::vector<TPrimitive*>> TheMatches;
std::uint64_t Evaluations = 0;
// The layer names each board showed at its last run.
std::unordered_map<const TBoard*, std::vector<std::string>> LayerNamesSeen;

// Length decides first, so "Zz" sorts before "abc" and most comparisons never look at the
// characters. Find's binary search and Add's insertion both depend on this one order.
int CompareEntries(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
    return platform::CompareText(A, B);
}

}  // namespace

// ---- numbering ---------------------------------------------------------------------------------------

bool TExpressionIndexes::Find(std::string_view Text, Integer& Index) const {
    // Tries the position of the previous call first, which serves repeated requests for the same
    // text. The bound check is needed because a miss can leave LastFound equal to Count().
    if (LastFound >= 0 && LastFound < Count() &&
        CompareEntries(Entries[static_cast<std::size_t>(LastFound)].Text, Text) == 0) {
        Index = LastFound;
        return true;
    }
    auto It = std::lower_bound(Entries.begin(), Entries.end(), Text,
                               [](const TEntry& E, std::string_view T) { return CompareEntries(E.Text, T) < 0; });
    // On a miss this is the insertion place. Add puts the new entry exactly there, so the next
    // Find of that text succeeds at the remembered position without a search.
    Index = static_cast<Integer>(It - Entries.begin());
    LastFound = Index;
    return It != Entries.end() && CompareEntries(It->Text, Text) == 0;
}

Integer TExpressionIndexes::Add(std::string_view Text) {
    Integer Index = 0;
    // Returns the number stored in the entry, not its position: later insertions shift positions,
    // while numbers must stay the same for the cache.
    if (Find(Text, Index)) return Entries[static_cast<std::size_t>(Index)].Number;
    // Checked before the insertion, so the list is unchanged when this throws.
    if (Counter == std::numeric_limits<Integer>::max()) throw EQueryError("Too many distinct query texts");
    Entries.insert(Entries.begin() + Index, TEntry{std::string(Text), Counter});
    return Counter++;
}

// ---- the result cache ------------------------------------------------------------------------------

TExpressionResultCache::TExpressionResultCache() = default;
TExpressionResultCache::~TExpressionResultCache() = default;

// The high-number words of slot S. With Make false, nil means that no such words exist for the
// slot; with Make true, More grows to the size of Slots, so S must already be a slot.
std::vector<std::uint64_t>* TExpressionResultCache::MoreOf(Integer S, bool Make) {
    const auto I = static_cast<std::size_t>(S);
    if (I >= More.size()) {
        if (!Make) return nullptr;
        More.resize(Slots.size());
    }
    return &More[I];
}

// S must hold a primitive, since Items is decremented unconditionally. The primitive's
// QueryCacheIndex is not touched here; callers reset it where they have the primitive at hand.
void TExpressionResultCache::EmptySlot(Integer S) {
    Slots[static_cast<std::size_t>(S)] = TItem{};
    // Without this the next primitive to take the slot would inherit results for numbers from 64
    // up.
    if (std::vector<std::uint64_t>* M = MoreOf(S, false)) M->clear();
    --Items;
    FreeSlots.push_back(S);
}

// Example: a slot checked at tick 5 while the last change of any group is tick 7. If its net was
// marked at 7, the results are outdated; if its own groups were last marked at 4, they hold and
// the slot moves up to the current tick, so the next check ends at the first line.
bool TExpressionResultCache::GroupsUnchanged(TItem& Slot) {
    if (Slot.Checked >= LastGroupChange) return true;
    const TPrimitive& P = *Slot.Primitive;
    // Its owner links; a save index names no group yet.
    const auto Group = [](const TPrimitive* G) { return G && IsObjectReference(G) ? G : nullptr; };
    const TPrimitive* Groups[] = {Group(P.Component), Group(P.Polygon), Group(P.Net), Group(P.Coordinate),
                                  Group(P.Dimension)};
    for (const TPrimitive* G : Groups) {
        if (!G) continue;
        const auto It = GroupChanges.find(G);
        // Strictly greater, because a result stored at tick 7 was made after the change that
        // produced tick 7.
        if (It != GroupChanges.end() && It->second > Slot.Checked) return false;
    }
    Slot.Checked = GroupClock;
    return true;
}

TExpressionResultCache::TItem* TExpressionResultCache::SlotCheckSlow(TPrimitive& P) {
    const Integer S = P.QueryCacheIndex;
    // Covers primitives that never had a slot (-1) and those still carrying a number from before
    // Clear, which empties Slots without visiting the primitives.
    if (S < 0 || S >= static_cast<Integer>(Slots.size())) return nullptr;
    TItem& Slot = Slots[static_cast<std::size_t>(S)];
    if (Slot.Primitive == &P) {
        if (GroupsUnchanged(Slot)) return &Slot;
        // A group it is in changed since: its results are dropped.
        EmptySlot(S);
        P.QueryCacheIndex = -1;
        return nullptr;
    }
    P.QueryCacheIndex = -1;
    // A stale slot number (the cache was cleared and the slot reused): the slot's item goes
    // too; its owner's own slot number then leads to an empty slot.
    if (Slot.Primitive) EmptySlot(S);
    return nullptr;
}

bool TExpressionResultCache::FreshSlow(Integer Number) {
    if (Number < 0) return false;
    // No reads were ever noted for this number, so its results depend on the object alone and need
    // no input check.
    if (Number >= static_cast<Integer>(ReadsOfNumber.size())) return true;
    // Found current since the last change of any input (never for a number that reads chance).
    if (FreshAt[static_cast<std::size_t>(Number)] == InputsEpoch) return true;
    const std::uint32_t Reads = ReadsOfNumber[static_cast<std::size_t>(Number)];
    if (Reads == 0) return true;
    if (Reads & qrRandom) return false;
    // The counters only go up, so an equal sum means that none of the inputs read has changed.
    // With bits 0 and 2 read and counts 3 and 5 the stamp is 8; a change of either makes it 9,
    // while a change of bit 1 leaves it at 8 and the results stay.
    std::uint64_t Stamp = 0;
    for (unsigned B = 0; B < 8; ++B)
        if (Reads & (1u << B)) Stamp += Changes[B];
    if (Stamp != SeenChanges[static_cast<std::size_t>(Number)]) {
        DropNumber(Number);
        SeenChanges[static_cast<std::size_t>(Number)] = Stamp;
    }
    FreshAt[static_cast<std::size_t>(Number)] = InputsEpoch;
    return true;
}

// Forgets one number for all primitives. Number 70 is bit 6 of word 1, whose pair is M[0] (known)
// and M[1] (value). Clearing the known bit is enough, since a value bit is read only when its
// known bit is set.
void TExpressionResultCache::DropNumber(Integer Number) {
    const std::uint64_t Mask = std::uint64_t{1} << (Number & 63);
    const std::size_t Word = static_cast<std::size_t>(Number / 64);
    if (Word == 0) {
        for (TItem& Slot : Slots) Slot.Known &= ~Mask;
        return;
    }
    for (std::vector<std::uint64_t>& M : More)
        if (2 * Word - 1 < M.size()) M[2 * Word - 2] &= ~Mask;
}

bool TExpressionResultCache::LookupSlow(TPrimitive& P, Integer Number, bool& Result) {
    // Must come before the bits are read: Fresh may drop this number's results, and SlotCheck
    // below may empty the slot.
    if (!Fresh(Number)) return false;
    TItem* I = SlotCheck(P);
    if (!I) return false;
    const std::uint64_t Mask = std::uint64_t{1} << (Number & 63);
    const std::size_t Word = static_cast<std::size_t>(Number / 64);
    std::uint64_t Known = I->Known, Values = I->Values;
    if (Word > 0) {
        const std::vector<std::uint64_t>* M = MoreOf(P.QueryCacheIndex, false);
        // The slot's words reach only as far as the highest number stored for it; anything beyond
        // is unknown, not false.
        if (!M || 2 * Word > M->size()) return false;
        Known = (*M)[2 * Word - 2];
        Values = (*M)[2 * Word - 1];
    }
    if (!(Known & Mask)) return false;
    Result = (Values & Mask) != 0;
    return true;
}

void TExpressionResultCache::Store(TPrimitive& P, Integer Number, bool Result) {
    // Fresh also brings the number's change stamp up to date, so the result written below is not
    // dropped as outdated at the next lookup. It refuses queries that draw random numbers; 0 is
    // refused because NumberQuery returns it for every text when there is no numbering.
    if (!Fresh(Number) || Number <= 0) return;
    TItem* I = SlotCheck(P);
    if (!I) {
        Integer S;
        if (!FreeSlots.empty()) {
            S = FreeSlots.back();
            FreeSlots.pop_back();
        } else {
            S = static_cast<Integer>(Slots.size());
            Slots.emplace_back();
        }
        // Taken only now, because emplace_back may have moved the items.
        I = &Slots[static_cast<std::size_t>(S)];
        I->Primitive = &P;
        // The result was just worked out, so it postdates every group change up to the current
        // tick.
        I->Checked = GroupClock;
        P.QueryCacheIndex = S;
        ++Items;
    }
    const std::uint64_t Mask = std::uint64_t{1} << (Number & 63);
    const std::size_t Word = static_cast<std::size_t>(Number / 64);
    std::uint64_t* Known = &I->Known;
    std::uint64_t* Values = &I->Values;
    if (Word > 0) {
        std::vector<std::uint64_t>& M = *MoreOf(P.QueryCacheIndex, true);
        // New words are zero, meaning unknown, so numbers that share a word with this one are not
        // taken as answered.
        if (2 * Word > M.size()) M.resize(2 * Word, 0);
        Known = &M[2 * Word - 2];
        Values = &M[2 * Word - 1];
    }
    *Known |= Mask;
    if (Result)
        *Values |= Mask;
    else
        *Values &= ~Mask;
}

void TExpressionResultCache::Forget(TPrimitive& P) {
    // The check may itself empty an outdated slot and reset the index; emptying it again would
    // count the item down twice.
    if (!SlotCheck(P)) return;
    EmptySlot(P.QueryCacheIndex);
    P.QueryCacheIndex = -1;
}

void TExpressionResultCache::ForgetGroupEntries(TPrimitive& Group) {
    Forget(Group);
    // Slots checked before this tick now fail the quick test in the header and go through
    // GroupsUnchanged, where only members of marked groups lose their results.
    GroupChanges[&Group] = LastGroupChange = ++GroupClock;
    // The ticks of groups long freed would pile up over a session: past a bound every result
    // goes with them (worked out anew when next asked).
    if (GroupChanges.size() > MaxGroupMarks) Clear();
}

void TExpressionResultCache::Clear() {
    Slots.clear();
    More.clear();
    FreeSlots.clear();
    Items = 0;
    // No slot is left to check against the groups' changes.
    GroupChanges.clear();
    // The clock is not set back; new slots start at its current value and so pass the quick check
    // at once.
    LastGroupChange = GroupClock;
}

void TExpressionResultCache::ClearAllEntries() {
    Clear();
    // Class memberships remembered so far no longer hold.
    BumpQueryClassEpoch();
}

void TExpressionResultCache::QueryInputsChanged(unsigned What) {
    // One step makes FreshAt outdated for all numbers. Each is then looked at once in FreshSlow,
    // which keeps the results of those that do not read the changed input.
    if (What) ++InputsEpoch;
    for (unsigned B = 0; B < 8; ++B)
        if (What & (1u << B)) ++Changes[B];
}

void TExpressionResultCache::SetReads(Integer Number, std::uint32_t Reads) {
    if (Number < 0) return;
    if (Number >= static_cast<Integer>(ReadsOfNumber.size())) {
        ReadsOfNumber.resize(static_cast<std::size_t>(Number) + 1, 0);
        SeenChanges.resize(static_cast<std::size_t>(Number) + 1, 0);
        FreshAt.resize(static_cast<std::size_t>(Number) + 1, 0);
    }
    std::uint32_t& R = ReadsOfNumber[static_cast<std::size_t>(Number)];
    // Reads only accumulate. Noting the same ones again, as each run of a known text does, leaves
    // its results in place.
    if ((R | Reads) == R) return;
    R |= Reads;
    // InputsEpoch starts at 1, so 0 never matches and the next Fresh takes the slow path.
    FreshAt[static_cast<std::size_t>(Number)] = 0;
    // Results made before the inputs were known to matter are not trusted.
    SeenChanges[static_cast<std::size_t>(Number)] = ~std::uint64_t{0};
}

// ---- module-wide structures ------------------------------------------------------------------------

TExpressionIndexes* ExpressionIndexes() { return TheIndexes.get(); }
std::vector<TPrimitive*>& QueryMatches() {
    static std::vector<TPrimitive*> Unset;
    return TheMatches ? *TheMatches : Unset;
}

// Calling it again keeps the existing structures. The cache is installed last, once it exists.
void InitQueryRuns() {
    if (!TheIndexes) TheIndexes = std::make_unique<TExpressionIndexes>();
    if (!TheCache) TheCache = std::make_unique<TExpressionResultCache>();
    if (!TheMatches) TheMatches = std::make_unique<std::vector<TPrimitive*>>();
    InstallQueryCacheServices(TheCache.get());
}

void FreeQueryRuns() {
    // Detached first, so the board model is not left holding a pointer to the freed cache.
    ResetQueryCacheServices();
    TheMatches.reset();
    TheCache.reset();
    TheIndexes.reset();
    LayerNamesSeen.clear();
    ClearInNetClassMemory();
}

void StoreCachedQueryResult(TPrimitive* P, Integer Number, bool Result) {
    if (TheCache && P) TheCache->Store(*P, Number, Result);
}
void ForgetCachedQueryResults(TPrimitive* P) {
    if (TheCache && P) TheCache->Forget(*P);
}
void ClearCachedQueryResults() {
    if (TheCache) TheCache->ClearAllEntries();
}

Integer NumberQuery(std::string_view Text, std::uint32_t Reads) {
    if (!TheIndexes) return 0;
    const Integer N = TheIndexes->Add(Text);
    if (TheCache) TheCache->SetReads(N, Reads);
    return N;
}

void NoteBoardLayerNames(const TBoard& Board) {
    // Layers count from 1, so entry 0 stays empty.
    std::vector<std::string> Names(LastLayer + 1);
    for (Integer L = 1; L <= LastLayer; ++L) GetLayerName(L, &Board, Names[static_cast<std::size_t>(L)]);
    // A board's first visit only records its names. Names is passed as an lvalue and therefore
    // copied, which leaves it intact for the comparison and the move below.
    auto [It, New] = LayerNamesSeen.try_emplace(&Board, Names);
    if (New || It->second == Names) return;
    It->second = std::move(Names);
    if (TheCache) TheCache->QueryInputsChanged(QueryInputLayerNames);
}

std::uint64_t QueryEvaluationCount() { return Evaluations; }

// ---- filter runs -------------------------------------------------------------------------------------

namespace {

constexpr const char* RunErrorText = "Error occured while Running script";

// Keeps the board outline out of the run and enables it again afterwards.
class TOutlineAside {
public:
    explicit TOutlineAside(TBoard& ABoard) : Outline(ABoard.BoardOutline.get()) {
        if (!Outline) return;
        // The former state is put back rather than true, so an outline that was already disabled
        // stays so. Being a destructor's work, this also happens when the run ends by an
        // exception.
        WasEnabled = Outline->GetEnabled();
        Outline->SetEnabled(false);
    }
    ~TOutlineAside() {
        if (Outline) Outline->SetEnabled(WasEnabled);
    }

private:
    TPrimitive* Outline;
    bool WasEnabled = true;
};

struct TStopRun {};

}  // namespace

bool RunQueryOverBoard(TBoard* Board, std::string_view Expression, bool WholeLibrary,
                       const TErrorPositionHandler& ErrorHandler) {
    if (!Board) return false;
    RuleObjectServices().CompileBoardRuleScopes(*Board);
    ClearInNetClassMemory();
    // Has to precede the first lookup, so that results which depended on old layer names are gone
    // by then.
    NoteBoardLayerNames(*Board);
    if (Expression.empty()) {
        Board->UnmarkAll();
        return false;
    }
    TPCBExpressionEngine Engine(Board);
    Engine.ErrorPositionHandler = ErrorHandler;
    QueryMatches().clear();
    Engine.AddFunction("Test", Expression);
    const Integer Number = NumberQuery(Expression, Engine.FunctionReads("Test"));
    TOutlineAside Outline(*Board);

    // Shared by the library walk and the board walk. A cached answer, true or false, skips the
    // engine; only true ones are collected.
    auto Visit = [&](TPrimitive* P) {
        bool Result = false;
        if (!LookupCachedQueryResult(P, Number, Result)) {
            ++Evaluations;
            Result = Engine.TestPrimitive(P);
            StoreCachedQueryResult(P, Number, Result);
        }
        if (Result) QueryMatches().push_back(P);
    };
    try {
        TBoardDocument* Doc = Board->GetDocument();
        // The board iterator below is used whenever one of these conditions fails, including when
        // the library walk itself returns false.
        const bool Library = WholeLibrary && Doc && Doc->GetDocumentKind() == 1 && Doc->ForEachLibraryPrimitive(Visit);
        if (!Library) {
            TBoardIterator It(Board);
            It.ResetFilters();
            for (TPrimitive* P = It.First(); P; P = It.Next()) Visit(P);
        }
    } catch (const EQuerySyntaxError& E) {
        if (ErrorHandler) ErrorHandler(E.Line, E.Column);
        ShowError(RunErrorText);
        // Matches found before the failure stay in QueryMatches; the false result is what keeps
        // ApplyQueryFilter from showing them.
        return false;
    } catch (const std::exception&) {
        ShowError(RunErrorText);
        return false;
    }
    return true;
}

void ApplyQueryFilter(TBoard* Board, std::string_view Expression, Integer Flags, bool ClearExisting,
                      const TErrorPositionHandler& ErrorHandler, bool WholeLibrary) {
    if (!Board) return;
    // These two texts always replace the filter shown, whatever the caller passed.
    if (platform::SameText(Expression, "False") || platform::SameText(Expression, "True")) ClearExisting = true;
    // False covers an empty expression as well as an error; in both cases FilterExpression keeps
    // its previous text.
    if (!RunQueryOverBoard(Board, Expression, WholeLibrary, ErrorHandler)) return;
    ViewManagerServices().RefreshLists(*Board);
    Board->FilterExpression = Expression;
    Board->ShowObjects(QueryMatches(), Flags, ClearExisting);
    ViewManagerServices().RedrawAll(*Board);
}

}  // namespace trazelle
