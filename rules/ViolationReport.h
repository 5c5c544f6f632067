// The collector of one checking pass: the violations the rules find, one list per rule kind,
// with duplicates dropped and a limit. The owner of the pass sets the limit, then hands the
// violations to the board (ReleaseViolations) or lets the report free them.
//
// A violation is a duplicate when its list already holds one of the same rule between the same
// two objects, in either order; that test is one hash look-up. A violation that arrives when
// the report is full is freed and the report notes that more were found (Overflow), so a full
// report is never mistaken for a complete one.
//
//     TRuleViolationReport Report(AllRuleKinds());
//     Report.SetViolationLimit(500);
//     Report.Add(std::make_unique<TViolation>(Rule, A, B));
//     if (Report.Overflow) ...   // more than 500 were found; Count() were kept
#pragma once

#include "services/rules/OnlineCheckServices.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace trazelle {

class TRuleViolationReport : public TViolationReport {
public:
    explicit TRuleViolationReport(const TRuleKindSet& Kinds);
    ~TRuleViolationReport() override;
    TRuleViolationReport(const TRuleViolationReport&) = delete;
    TRuleViolationReport& operator=(const TRuleViolationReport&) = delete;

    // Adds the kinds to the set; kinds that leave it keep their lists and their violations.
    void SetRuleKinds(const TRuleKindSet& Kinds) override;
    void SetViolationLimit(Integer Limit) override { this->Limit = Limit; }
    const std::vector<TViolation*>& GetViolations(Integer RuleKind) override;
    // Empties the lists without freeing (the board owns the violations now).
    void ReleaseViolations() override;
    // Lets go of the violations a board now holds; the others stay to be freed with the report.
    void ReleaseBoardViolations();

    // Takes the violation: kept, or freed as a duplicate, as one of a kind without a list, or
    // because the report is full. Nil does nothing.
    void Add(std::unique_ptr<TViolation> Violation);
    bool Contains(const TViolation* Violation) const;
    // Frees every violation held.
    void FreeViolations();
    // The first and second objects of every violation held, kind by kind, nil ones skipped.
    void CollectViolatingPrimitives(std::vector<TPrimitive*>& Found) const;
    // The object is going away: the violations held stop naming it.
    void RemovePrimitiveReferences(const TPrimitive* Object);
    // Frees the violations of the kind that name the object; the count stays, so the room left
    // in the report does not grow during a pass.
    void RemoveViolationsOf(Integer RuleKind, const TPrimitive* Object);

    Integer GetLimit() const { return Limit; }
    // The violations taken so far (never more than the limit).
    Integer Count() const { return Held; }
    const TRuleKindSet& RuleKinds() const { return Kinds; }

    // Set when a violation was dropped because the report was full.
    bool Overflow = false;
    // Set by the batch check.
    bool Batch = false;
    // A number of its own for every report made in the module's run: checks that keep results
    // for one batch pass key them by it (a later report may sit at the same address).
    const std::uint64_t PassNumber;

    // A check that could not judge an object (a missing service or missing results, named by
    // Reason, a text that outlives the report); such a pass is never clean.
    struct TNotRun {
        const TPrimitive* Rule;
        const TPrimitive* Object;
        std::string_view Reason;
    };
    void NoteCheckNotRun(const TPrimitive* Rule, const TPrimitive* Object,
                         std::string_view Reason = "no net analysis") {
        NotRun.push_back({Rule, Object, Reason});
    }
    const std::vector<TNotRun>& ChecksNotRun() const { return NotRun; }

private:
    struct TKey {
        const void* Rule;
        const void* A;
        const void* B;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        std::size_t operator()(const TKey& K) const noexcept;
    };
    static TKey KeyOf(const TViolation& V);
    void RebuildKeys();

    TRuleKindSet Kinds{};
    std::array<bool, RuleKindCount> HasList{};
    std::array<std::vector<TViolation*>, RuleKindCount> Lists;
    std::unordered_set<TKey, THash> Keys;
    Integer Limit = 30;
    Integer Held = 0;
    std::vector<TNotRun> NotRun;
};

}  // namespace trazelle
