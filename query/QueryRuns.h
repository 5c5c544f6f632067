// Query runs: the expression numbering, the result cache and the filter run over a board.
//
// Numbering. Every distinct query text (compared without regard to case; texts of different
// length differ) gets a number from 1, kept for the module's lifetime. Numbers are 32-bit and
// never wrap, so two texts never share one.
//
// Result cache. Per primitive (through its QueryCacheIndex slot) and per number, whether the
// primitive satisfied that query. A result is forgotten when the primitive, or a group it
// belongs to, changes (the board's cache robot); a class edit clears everything. A group's
// change is one tick of a clock noted for the group, not a walk over its members: a member's
// slot is checked against the ticks of its groups (net, component, polygon, coordinate,
// dimension) when it is next read after any group changed. Queries that
// read more than their object (other objects' selection, violations, rules, from-tos, the
// board's layer names) are numbered with what they read, and their results are dropped when
// that changes; a query that draws random numbers is never cached.
//
// Filter runs. RunQueryOverBoard tests every object of a board (or of every footprint of a
// library) against one expression and collects the matches in QueryMatches; ApplyQueryFilter
// shows them on the board (mask, zoom, select). A text that does not compile, or fails for an
// object, ends the run with "Error occured while Running script" and changes nothing shown.
//
//     InitQueryRuns();                                     // module start
//     ApplyQueryFilter(&Board, "IsPad And InNet('GND*')", 1 | 4, true, {}, false);
//     FreeQueryRuns();                                     // module unload
#pragma once

#include "model/base/BaseType.h"
#include "model/primitives/Primitives.h"
#include "services/query/QueryServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;

class TExpressionIndexes {
public:
    // The number of Text, giving it the next number when it is new.
    Integer Add(std::string_view Text);
    // The list position of Text (true), or where it would go (false).
    bool Find(std::string_view Text, Integer& Index) const;
    Integer Count() const { return static_cast<Integer>(Entries.size()); }
    // The next number to give.
    Integer NextNumber() const { return Counter; }

private:
    struct TEntry {
        std::string Text;
        Integer Number;
    };
    std::vector<TEntry> Entries;  // sorted: shorter first, then without regard to case
    Integer Counter = 1;
    mutable Integer LastFound = 0;
};

class TExpressionResultCache : public TQueryCacheServices {
public:
    TExpressionResultCache();
    ~TExpressionResultCache() override;

    bool Lookup(TPrimitive& Primitive, Integer Number, bool& Result) {
        // The common case in one inline step: a number below 64 that reads nothing else (or
        // whose inputs were found unchanged since they last changed), and the primitive's own
        // slot, checked since the last group change.
        const auto N = static_cast<std::size_t>(Number);
        const auto S = static_cast<std::size_t>(static_cast<std::uint32_t>(Primitive.QueryCacheIndex));
        if (N - 1 < 63 && (N >= ReadsOfNumber.size() || ReadsOfNumber[N] == 0 || FreshAt[N] == InputsEpoch) &&
            S < Slots.size() && Slots[S].Primitive == &Primitive && Slots[S].Checked >= LastGroupChange) {
            const std::uint64_t Mask = std::uint64_t{1} << N;
            Result = (Slots[S].Values & Mask) != 0;
            return (Slots[S].Known & Mask) != 0;
        }
        // A primitive without a slot has no result (what the slow road would only find after
        // checking the number's inputs, which every road to a result checks first).
        if (S >= Slots.size()) return false;
        return LookupSlow(Primitive, Number, Result);
    }
    void Store(TPrimitive& Primitive, Integer Number, bool Result);
    void Forget(TPrimitive& Primitive);
    void Clear();
    // What the query of a number reads besides its object (TQueryReads bits).
    void SetReads(Integer Number, std::uint32_t Reads);
    Integer ItemCount() const { return Items; }

    // The board model's side.
    void ForgetEntry(TPrimitive& Primitive) override { Forget(Primitive); }
    void ForgetGroupEntries(TPrimitive& Group) override;
    void ClearAllEntries() override;
    bool HasEntries() override { return Items > 0; }
    void QueryInputsChanged(unsigned What) override;

private:
    // Results of numbers 0 to 63 live in the slot's two words; higher numbers in pairs of
    // words (known, value) in More, by slot. A slot without a primitive is empty.
    // Checked: the group clock when the slot's results were last known to postdate every
    // change of the groups its primitive is in.
    struct TItem {
        TPrimitive* Primitive = nullptr;
        std::uint64_t Known = 0, Values = 0;
        std::uint64_t Checked = 0;
    };
    std::vector<std::uint64_t>* MoreOf(Integer Slot, bool Make);
    // The primitive's slot when it has one whose results still hold (else nil, the slot gone).
    TItem* SlotCheck(TPrimitive& Primitive) {
        const auto S = static_cast<std::size_t>(static_cast<std::uint32_t>(Primitive.QueryCacheIndex));
        if (S < Slots.size() && Slots[S].Primitive == &Primitive && Slots[S].Checked >= LastGroupChange)
            return &Slots[S];
        return SlotCheckSlow(Primitive);
    }
    TItem* SlotCheckSlow(TPrimitive& Primitive);
    bool LookupSlow(TPrimitive& Primitive, Integer Number, bool& Result);
    void EmptySlot(Integer Slot);
    // Whether no group of the slot's primitive changed since the slot was checked; the slot
    // counts as checked now when none did.
    bool GroupsUnchanged(TItem& Slot);
    // Whether the number's results are current (those made before a change of its inputs are
    // dropped first).
    bool Fresh(Integer Number) {
        const auto N = static_cast<std::size_t>(Number);
        if (Number >= 0 && (N >= ReadsOfNumber.size() || FreshAt[N] == InputsEpoch)) return true;
        return FreshSlow(Number);
    }
    bool FreshSlow(Integer Number);
    void DropNumber(Integer Number);

    std::vector<TItem> Slots;  // kept in place: a lookup is one array access
    std::vector<std::vector<std::uint64_t>> More;
    std::vector<Integer> FreeSlots;
    Integer Items = 0;
    // Per number: what it reads and the change count of those inputs its results were made at.
    std::vector<std::uint32_t> ReadsOfNumber;
    std::vector<std::uint64_t> SeenChanges;
    // Counts the changes of inputs (QueryInputsChanged); per number, the count when Fresh last
    // found its results current (0: not since its reads were set), so that a number found
    // current needs no new look until an input changes.
    std::uint64_t InputsEpoch = 1;
    std::vector<std::uint64_t> FreshAt;
    std::uint64_t Changes[8] = {};
    // Group changes: a clock that ticks at each, the tick of each group's last change (a group
    // freed and another made at its address only makes entries be worked out anew), and the
    // tick of the last change of any group.
    std::uint64_t GroupClock = 0;
    std::uint64_t LastGroupChange = 0;
    std::unordered_map<const TPrimitive*, std::uint64_t> GroupChanges;
    static constexpr std::size_t MaxGroupMarks = 1 << 16;
};

namespace query_runs_detail {
inline std::unique_ptr<TExpressionResultCache> Cache;
}  // namespace query_runs_detail

// The module-wide structures (nil outside InitQueryRuns .. FreeQueryRuns).
TExpressionIndexes* ExpressionIndexes();
inline TExpressionResultCache* QueryResultCache() { return query_runs_detail::Cache.get(); }
std::vector<TPrimitive*>& QueryMatches();
// Made at module start (and installed as the board model's query cache); freed at unload.
void InitQueryRuns();
void FreeQueryRuns();

// The cache operations; each does nothing (Lookup answers false) without the cache.
inline bool LookupCachedQueryResult(TPrimitive* Primitive, Integer Number, bool& Result) {
    TExpressionResultCache* C = QueryResultCache();
    return C && Primitive && C->Lookup(*Primitive, Number, Result);
}
void StoreCachedQueryResult(TPrimitive* Primitive, Integer Number, bool Result);
void ForgetCachedQueryResults(TPrimitive* Primitive);
void ClearCachedQueryResults();

// The number of a query text with what it reads noted for the cache (engine-independent
// callers such as the rule scopes pass what their evaluator reads).
Integer NumberQuery(std::string_view Text, std::uint32_t Reads);
// Notes the board's layer names; when they differ from those seen last, results of queries
// that read layer names are dropped.
void NoteBoardLayerNames(const TBoard& Board);

using TErrorPositionHandler = std::function<void(int Line, int Column)>;

// True when the run ended without error. Empty Expression: the filter is cleared, false.
bool RunQueryOverBoard(TBoard* Board, std::string_view Expression, bool WholeLibrary,
                       const TErrorPositionHandler& ErrorHandler);
// Flags: 1 mask, 2 zoom, 4 select.
void ApplyQueryFilter(TBoard* Board, std::string_view Expression, Integer Flags, bool ClearExisting,
                      const TErrorPositionHandler& ErrorHandler, bool WholeLibrary);

// How many objects the last runs evaluated (a cache miss each); for tests and benchmarks.
std::uint64_t QueryEvaluationCount();

}  // namespace trazelle
