// The violation report: duplicates in either order, the limit and its overflow, removal of an
// object's violations and references, and hand-over to the board.
#include "rules/ViolationReport.h"

#include "model/primitives/Coordobj.h"
#include "model/primitives/Trackobj.h"
#include "rules/Rule.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace trazelle::test {
namespace {

// Each test fills its own TRuleViolationReport and reads back the per-kind lists, the count and
// the overflow flag. The helper V builds a violation of one object or a pair, handed over as a
// unique_ptr, and the number passed to CreateRuleByKind picks the list it lands in. The tracks are
// all default-built, so only their addresses tell them apart.
class ViolationReportTest : public ::testing::Test {
protected:
    static std::unique_ptr<TViolation> V(TPrimitive* Rule, TPrimitive* A, TPrimitive* B = nullptr) {
        return std::make_unique<TViolation>(Rule, A, B);
    }
    std::unique_ptr<TRule> Clearance = CreateRuleByKind(0);
    std::unique_ptr<TRule> Width = CreateRuleByKind(2);
    TTrack A, B, C, D;
};

TEST_F(ViolationReportTest, DuplicatesInEitherOrderAreDropped) {
    TRuleViolationReport R(AllRuleKinds());
    R.Add(V(Clearance.get(), &A, &B));
    R.Add(V(Clearance.get(), &B, &A));
    R.Add(V(Clearance.get(), &A, &B));
    EXPECT_EQ(R.Count(), 1);
    EXPECT_EQ(R.GetViolations(0).size(), 1u);
    // Another rule, or another pair, is no duplicate.
    auto Other = CreateRuleByKind(0);
    R.Add(V(Other.get(), &A, &B));
    R.Add(V(Clearance.get(), &A, &C));
    R.Add(V(Width.get(), &A));
    // Other is also of kind 0 but a separate rule, so the same pair counts again: 1 kept before
    // plus 3 new makes 4, three of them in list 0.
    EXPECT_EQ(R.Count(), 4);
    EXPECT_EQ(R.GetViolations(0).size(), 3u);
    EXPECT_EQ(R.GetViolations(2).size(), 1u);
    // Contains compares rule and objects, not the violation's address: this local (C, A) matches
    // the stored (A, C).
    TViolation Probe(Clearance.get(), &C, &A);
    EXPECT_TRUE(R.Contains(&Probe));
    EXPECT_FALSE(R.Contains(nullptr));
    R.Add(nullptr);
    EXPECT_EQ(R.Count(), 4);
}

TEST_F(ViolationReportTest, AFullReportSaysMoreWereFound) {
    struct TCase {
        Integer Limit, Found, Kept;
        bool Overflow;
    };
    // Reaching the limit is no overflow, only a find beyond it: 2 of 2 leaves the flag clear, the
    // third sets it and is dropped.
    for (const TCase& T : {TCase{2, 2, 2, false}, TCase{2, 3, 2, true}, TCase{500, 501, 500, true},
                           TCase{500, 600, 500, true}, TCase{30, 0, 0, false}}) {
        SCOPED_TRACE(T.Found);
        TRuleViolationReport R(AllRuleKinds());
        R.SetViolationLimit(T.Limit);
        // Sized once, so the element addresses stay put and each pair with A is distinct; a
        // repeated address would be dropped as a duplicate.
        std::vector<TTrack> Objects(static_cast<std::size_t>(T.Found));
        for (TTrack& O : Objects) R.Add(V(Clearance.get(), &A, &O));
        EXPECT_EQ(R.Count(), T.Kept);
        EXPECT_EQ(static_cast<Integer>(R.GetViolations(0).size()), T.Kept);
        EXPECT_EQ(R.Overflow, T.Overflow);
    }
    TRuleViolationReport Fresh(AllRuleKinds());
    EXPECT_EQ(Fresh.GetLimit(), 30);
}

TEST_F(ViolationReportTest, KindsOutsideTheSetAreRefused) {
    TRuleKindSet Kinds{};
    Kinds[2] = true;
    TRuleViolationReport R(Kinds);
    R.Add(V(Clearance.get(), &A, &B));
    R.Add(V(Width.get(), &A));
    EXPECT_EQ(R.Count(), 1);
    EXPECT_TRUE(R.GetViolations(0).empty());
    // A kind that joins the set gets its list; one that leaves keeps what it holds.
    TRuleKindSet Clearances{};
    Clearances[0] = true;
    R.SetRuleKinds(Clearances);
    R.Add(V(Clearance.get(), &A, &B));
    R.Add(V(Width.get(), &B));
    EXPECT_EQ(R.GetViolations(0).size(), 1u);
    EXPECT_EQ(R.GetViolations(2).size(), 2u);
    EXPECT_TRUE(R.GetViolations(50).empty());
}

TEST_F(ViolationReportTest, RemovingAnObjectsViolationsAndReferences) {
    TRuleViolationReport R(AllRuleKinds());
    R.Add(V(Clearance.get(), &A, &B));
    R.Add(V(Clearance.get(), &C, &A));
    R.Add(V(Clearance.get(), &B, &C));
    R.Add(V(Width.get(), &A));
    // Matches the object in either position but only within the given kind: (A, B) and (C, A) go,
    // (B, C) and the width violation of A stay.
    R.RemoveViolationsOf(0, &A);
    ASSERT_EQ(R.GetViolations(0).size(), 1u);
    EXPECT_EQ(R.GetViolations(0)[0]->Primitive1, &B);
    EXPECT_EQ(R.GetViolations(2).size(), 1u);
    EXPECT_EQ(R.Count(), 4);  // the room left does not grow during a pass

    R.Add(V(Clearance.get(), &A, &D));
    // Unlike the removal above, this keeps the violation (A, D) and takes only A out of it, which
    // is why D is still collected.
    R.RemovePrimitiveReferences(&A);
    std::vector<TPrimitive*> Found;
    R.CollectViolatingPrimitives(Found);
    EXPECT_EQ(Found, (std::vector<TPrimitive*>{&B, &C, &D}));
    // The report forgets the removed pair, so the pair is taken again.
    R.Add(V(Clearance.get(), &A, &B));
    // The three are (B, C), the one left with D alone, and the new (A, B).
    EXPECT_EQ(R.GetViolations(0).size(), 3u);
}

TEST_F(ViolationReportTest, ReleasedViolationsBelongToTheCaller) {
    std::vector<TViolation*> Taken;
    {
        TRuleViolationReport R(AllRuleKinds());
        R.Add(V(Clearance.get(), &A, &B));
        R.Add(V(Width.get(), &C));
        // The pointers must be copied before the release, which empties the lists; walking kinds
        // upward puts the clearance violation first in Taken.
        for (Integer K = 0; K < RuleKindCount; ++K)
            for (TViolation* X : R.GetViolations(K)) Taken.push_back(X);
        R.ReleaseViolations();
        EXPECT_EQ(R.Count(), 0);
        EXPECT_TRUE(R.GetViolations(0).empty());
    }  // the report frees nothing it released
    ASSERT_EQ(Taken.size(), 2u);
    EXPECT_EQ(Taken[0]->Primitive2, &B);
    for (TViolation* X : Taken) delete X;
}

}  // namespace
}  // namespace trazelle::test
