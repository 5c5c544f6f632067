// The choice of the rule that governs an object or a pair of objects, and the geometric tests
// the rule kinds share.
//
// A board keeps one list per rule kind in priority order; the first enabled rule whose scopes
// select the object (for a pair: the first scope one object and the second the other, in either
// order, and the rule accepts the pair) governs. A rule whose scope does not compile selects
// nothing, so it is left out while the rules after it still govern (the scopes unit keeps the
// error for the report). Scope results are cached per object and scope text.
//
//     if (TRule* R = GetDominantBinaryRule(A, B, 0)) ...   // the clearance rule of the pair
//     if (PrimitivesOverlapWithClearance(A, B, Gap)) ...
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "setup/preferences/SystemOptions.h"

#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TNet;
class TPrimitive;
class TRule;

// True when Text is exactly "All" (case matters).
bool IsTrivialScope(const std::string& Text);
// False for a disabled rule; true for a trivial scope; else the scope's test of the object.
bool Scope1Matches(const TRule& Rule, TPrimitive& Object);
bool Scope2Matches(const TRule& Rule, TPrimitive& Object);

// The first rule of the kind whose first scope selects the object; nil for a rule object or
// an object without a board.
TRule* GetDominantUnaryRule(TPrimitive& Object, Integer Kind);
// The first enabled rule of the kind whose scopes select the pair in either order and that
// accepts it; nil when either is a rule object or A has no board.
TRule* GetDominantBinaryRule(TPrimitive& A, TPrimitive& B, Integer Kind);
// Whether a rule of the kind can judge the object at all (texts off signal layers, components
// outside the placement kinds, the kinds that judge only nets, pads, vias ... are refused).
bool CanRuleKindApplyTo(const TPrimitive& Object, Integer Kind);
// As if the rule were enabled: the kind applies (to both objects of a pair) and the scopes
// select the object or the pair.
bool RuleAppliesTo(TRule& Rule, TPrimitive& Object, TPrimitive* ObjectB);
// The rules of the kind that apply, the dominant one last; empty when none applies, when the
// object has no board, for a pair kind without ObjectB, and for a single kind (other than 49)
// with one.
std::vector<TRule*> GetApplicableRules(TPrimitive& Object, TPrimitive* ObjectB, Integer Kind);
// The largest search distance of the rules of the kind on the board (disabled ones too).
Coord LargestSearchDistance(const TBoard& Board, Integer Kind);

// ---- geometric tests ------------------------------------------------------------------------

// The exact-distance path of the clearance test: RuleGeometryVersion2 of
// setup/preferences/SystemOptions.h.

// Two tracks on one signal layer sharing an end point, a track ending at the centre of a
// through via or of a pad it can reach by layer; in either order.
bool TracksJoin(const TPrimitive& A, const TPrimitive& B);
// False when either is a rule; true when they join; else they overlap at gap 0.
bool PrimitivesTouch(const TPrimitive& A, const TPrimitive& B);
// Whether A and B come within Gap (a Gap above 20 is first reduced by 20); false for rules.
// (The lower layers reach it as PrimitivesOverlapWithClearance of services/rules.)
bool OverlapWithClearance(const TPrimitive& A, const TPrimitive& B, Coord Gap);
// Whether OverlapWithClearance now answers two primitives of the kinds the pair distances
// measure as PrimitivesWithinGap (geometry/PairDistance.h): rule geometry of version 2, and no
// distance record set.
bool OverlapMeasuredByPairDistance();

// The effective net of P (TPrimitive::GetEffectiveNet). While a TEffectiveNetMemo is open, the
// last two objects asked are answered from a memo: a pair judgement asks of its two objects
// again and again (the net scope, the short's nets, the pass over one net). For a walk during
// which no object's net changes and no object but connection lines (answered straight) is made
// or freed: the batch check's.
namespace rule_choice_detail {
// The memo of EffectiveNetOf: the object asked last first.
struct TNetMemo {
    int Open = 0;
    const TPrimitive* Object[2] = {};
    TNet* Net[2] = {};
};
inline TNetMemo NetMemo;
TNet* EffectiveNetOfOther(const TPrimitive& P);
}  // namespace rule_choice_detail
// In line: the object asked last is asked again most often.
inline TNet* EffectiveNetOf(const TPrimitive& P) {
    const rule_choice_detail::TNetMemo& M = rule_choice_detail::NetMemo;
    if (M.Open != 0 && M.Object[0] == &P) return M.Net[0];
    return rule_choice_detail::EffectiveNetOfOther(P);
}
// Tells the open memo P's effective net, known already (the pair search index keeps it), as if
// EffectiveNetOf had just asked it; nothing without an open memo.
void NoteEffectiveNet(const TPrimitive& P, const TNet* Net);
class TEffectiveNetMemo {
public:
    TEffectiveNetMemo();
    ~TEffectiveNetMemo();
    TEffectiveNetMemo(const TEffectiveNetMemo&) = delete;
    TEffectiveNetMemo& operator=(const TEffectiveNetMemo&) = delete;
};

// The pair distances OverlapWithClearance measures (rule geometry of version 2) while a record
// is set, for a check that judges some of the same pairs again in the same order with nothing
// changed between: the clearance kind of one object records, the short-circuit kind after it
// replays. A replayed pair is looked for a few entries past the last one found and measured
// again when it is not there. A distance is measured only up to the limit its question needs
// (the lesser of the two is kept), so a replay asking about a higher limit measures again.
class TPairDistanceRecord {
public:
    void StartRecording() { Entries.clear(), Replaying = false; }
    void StartReplaying() { Cursor = 0, Replaying = true; }
    // Whether the lesser of the distance of (A, B) and Limit is known; D is set when it is.
    bool Find(const TPrimitive* A, const TPrimitive* B, Integer Limit, Integer& D);
    // D: the lesser of the pair's distance and Limit.
    void Note(const TPrimitive* A, const TPrimitive* B, Integer D, Integer Limit) {
        if (!Replaying) Entries.push_back({A, B, D, Limit});
    }

private:
    struct TEntry {
        const TPrimitive* A;
        const TPrimitive* B;
        Integer D, Limit;
    };
    std::vector<TEntry> Entries;
    std::size_t Cursor = 0;
    bool Replaying = false;
};
// Sets the record OverlapWithClearance keeps to (nil: none); answers the one set before.
TPairDistanceRecord* SetPairDistanceRecord(TPairDistanceRecord* Record);
// Every other object of Object's board (arcs to connections and rules) that touches it,
// searched on its layer (every signal layer for keep-out and multi-layer objects) plus the
// keep-out and multi-layer; unless AnyNet, only those of another effective net. (The lower
// layers reach it as CollectTouchingPrimitives of services/rules.)
void CollectTouchingObjects(const TPrimitive& Object, std::vector<TPrimitive*>& Found, bool AnyNet);

// The layers a pair check of Object searches: its own layer (every signal layer for an object
// on the keep-out or multi-layer) plus the keep-out and multi-layer.
LayerSet PairSearchLayers(const TPrimitive& Object);

}  // namespace trazelle
