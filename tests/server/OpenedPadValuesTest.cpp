// The pads' and vias' cached rule values after a board opens through its document. The values
// the version-5 read fetched stand at the resume only where no rule of their kinds can give
// other values than an object takes without one; else every pad and via fetches them anew.
#include "bench/GeneratedLooseBoard.h"
#include "formats/BoardFile5.h"
#include "model/primitives/PadCache.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "server/PadValueRules.h"
#include "tests/server/OpenedDocumentTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

class OpenedPadValuesTest : public OpenedDocumentTest {};

struct TRuleCase {
    const char* Name;
    Integer Kind;  // -1: no rule of the pads' kinds
    std::function<void(TRule&)> Set;
    bool GivesFallbacks;
};

const TRuleCase RuleCases[] = {
    {"no rule", -1, nullptr, true},
    {"a class-scoped paste mask rule at the default value", 14,
     [](TRule& R) { R.SetScope1Expression("InNetClass('All Nets')"); }, true},
    {"a class-scoped solder mask rule of another value", 13,
     [](TRule& R) {
         R.SetScope1Expression("InNetClass('All Nets')");
         static_cast<TSolderMaskExpansionRule&>(R).Value = 50000;
     },
     false},
    {"a solder mask rule of another value", 13,
     [](TRule& R) { static_cast<TSolderMaskExpansionRule&>(R).Value = 50000; }, false},
    {"a disabled plane clearance rule of another value", 12,
     [](TRule& R) {
         static_cast<TPowerPlaneClearanceRule&>(R).Value = 300000;
         R.SetRuleEnabled(false);
     },
     false},
    {"a plane connect rule of another air gap", 6,
     [](TRule& R) { static_cast<TPowerPlaneConnectStyleRule&>(R).ReliefAirGap = 120000; }, false},
};

TEST_F(OpenedPadValuesTest, OnlyRulesAtTheFallbackValuesLeaveThePadsUntold) {
    for (const TRuleCase& C : RuleCases) {
        SCOPED_TRACE(C.Name);
        TBoard Board;
        if (C.Kind >= 0) {
            std::unique_ptr<TRule> R = CreateRuleByKind(C.Kind);
            C.Set(*R);
            Board.AddPrimitive(R.release());
        }
        EXPECT_EQ(PadValueRulesGiveFallbacks(Board), C.GivesFallbacks);
        // The open's default rules carry the fallbacks: they never make the pads differ.
        Board.AddDefaultRules();
        EXPECT_EQ(PadValueRulesGiveFallbacks(Board), C.GivesFallbacks);
    }
}

// Each pad's and via's values after the open are those a fetch under the board's rules gives
// then, whether the read's values stood or were fetched again.
TEST_F(OpenedPadValuesTest, EveryPadAndViaHoldsTheValuesItsRulesGiveAfterTheOpen) {
    for (const TRuleCase& C : RuleCases) {
        SCOPED_TRACE(C.Name);
        const std::string File = Temp + "\\Pads.pcb";
        {
            TBoard Board;
            bench::BuildLooseBoard(Board, 400, {4, 20, false});
            if (C.Kind >= 0) {
                std::unique_ptr<TRule> R = CreateRuleByKind(C.Kind);
                C.Set(*R);
                Board.AddPrimitive(R.release());
            }
            SaveBoardAsBinaryV5(File, Board);
        }
        TBoard& Board = Open(File);
        EXPECT_FALSE(Board.PadValuesCurrent);
        int Pads = 0, Vias = 0;
        const auto Same = [](const TPadRuleCache& A, const TPadRuleCache& B) {
            return A.ReliefConductorWidth == B.ReliefConductorWidth && A.ReliefAirGap == B.ReliefAirGap &&
                   A.ReliefExpansion == B.ReliefExpansion && A.PowerPlaneClearance == B.PowerPlaneClearance &&
                   A.PasteMaskExpansion == B.PasteMaskExpansion && A.SolderMaskExpansion == B.SolderMaskExpansion &&
                   A.ReliefEntries == B.ReliefEntries && A.ConnectedPlanes == B.ConnectedPlanes &&
                   A.PlaneConnectStyleCache == B.PlaneConnectStyleCache;
        };
        Board.ForEachPad([&](TPrimitive* P) {
            const auto* Pad = static_cast<const TPad*>(P);
            const TPadRuleCache Opened = Pad->RuleCache;
            Pad->ResetPadCache();
            Pad->UpdateCachedValues();
            EXPECT_TRUE(Same(Opened, Pad->RuleCache));
            ++Pads;
        });
        Board.ForEachVia([&](TPrimitive* P) {
            const auto* Via = static_cast<const TVia*>(P);
            const TPadRuleCache Opened = Via->RuleCache;
            Via->ResetCache();
            Via->UpdateCachedValues();
            EXPECT_TRUE(Same(Opened, Via->RuleCache));
            ++Vias;
        });
        EXPECT_EQ(Pads, 40);
        EXPECT_EQ(Vias, 40);
    }
}

}  // namespace
}  // namespace trazelle::test
