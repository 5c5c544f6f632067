// The pads' and vias' cached rule values after a board opens through its document: the values
// the read fetched stand only where no rule can give others once the open's default classes
// and rules are in; else every pad and via takes its values anew at the resume.
#include "bench/GeneratedLooseBoard.h"
#include "formats/BoardFile5.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "tests/server/OpenedDocumentTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

class OpenedPadValuesTest : public OpenedDocumentTest {};

// A rule of the kind whose scope matches only once the open has added the default net classes
// (the file holds no class): the read's fetch finds it matching nothing.
std::unique_ptr<TRule> AllNetsRule(Integer Kind, const std::function<void(TRule&)>& Set) {
    std::unique_ptr<TRule> R = CreateRuleByKind(Kind);
    R->SetScope1Expression("InNetClass('All Nets')");
    Set(*R);
    return R;
}

TEST_F(OpenedPadValuesTest, EveryPadAndViaHoldsTheValuesItsRulesGiveAfterTheOpen) {
    struct TCase {
        const char* Name;
        Integer Kind;  // -1: the file holds no rule of the pads' kinds
        std::function<void(TRule&)> Set;
        Coord Solder, Clearance, ReliefExpansion;
    };
    const TCase Cases[] = {
        {"no rule", -1, nullptr, 40000, 200000, 200000},
        {"a class-scoped rule at the default value", 13, [](TRule&) {}, 40000, 200000, 200000},
        {"a class-scoped solder mask rule", 13,
         [](TRule& R) { static_cast<TSolderMaskExpansionRule&>(R).Value = 50000; }, 50000, 200000, 200000},
        {"a class-scoped plane clearance rule", 12,
         [](TRule& R) { static_cast<TPowerPlaneClearanceRule&>(R).Value = 300000; }, 40000, 300000, 200000},
        {"a class-scoped plane connect rule", 6,
         [](TRule& R) { static_cast<TPowerPlaneConnectStyleRule&>(R).ReliefExpansion = 250000; }, 40000, 200000,
         250000},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string File = Temp + "\\Pads.pcb";
        {
            TBoard Board;
            bench::BuildLooseBoard(Board, 400, {4, 20, false});
            if (C.Kind >= 0) Board.AddPrimitive(AllNetsRule(C.Kind, C.Set).release());
            SaveBoardAsBinaryV5(File, Board);
        }
        TBoard& Board = Open(File);
        EXPECT_FALSE(Board.PadValuesCurrent);
        int Pads = 0, Vias = 0;
        Board.ForEachPad([&](TPrimitive* P) {
            const auto* Pad = static_cast<const TPad*>(P);
            EXPECT_EQ(Pad->GetSolderMaskExpansion(), C.Solder);
            EXPECT_EQ(Pad->GetPowerPlaneClearance(), C.Clearance);
            EXPECT_EQ(Pad->GetReliefExpansion(), C.ReliefExpansion);
            ++Pads;
        });
        Board.ForEachVia([&](TPrimitive* P) {
            const auto* Via = static_cast<const TVia*>(P);
            EXPECT_EQ(Via->GetSolderMaskExpansion(), C.Solder);
            EXPECT_EQ(Via->GetPowerPlaneClearance(), C.Clearance);
            EXPECT_EQ(Via->GetReliefExpansion(), C.ReliefExpansion);
            ++Vias;
        });
        EXPECT_EQ(Pads, 40);
        EXPECT_EQ(Vias, 40);
    }
}

}  // namespace
}  // namespace trazelle::test
