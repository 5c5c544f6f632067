// The pour and the clearance check choose the same clearance rule for a polygon's copper: a
// pour under a scoped clearance leaves nothing for the batch check to report.
#include "geometry/PairDistance.h"
#include "geometry/PolyPour.h"
#include "model/primitives/Polyobj.h"
#include "platform/core/Paths.h"
#include "rules/BatchDRC.h"
#include "rules/DRCSettings.h"
#include "services/rules/PrimitiveOverlap.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

TPolySegment Vertex(Coord X, Coord Y) {
    TPolySegment S;
    S.Vx = X;
    S.Vy = Y;
    return S;
}

class PourRuleTest : public RuleCheckTest {
protected:
    PourRuleTest() {
        Folder = platform::CreateTempFolder("trazelle-pour-rule");
        TDRCSettings S;
        ReadDRCSettings(*Board, S);
        S.ReportFilename = Folder + "/board.DRC";
        S.RuleSetToCheck = {};
        S.RuleSetToCheck[0] = true;
        WriteDRCSettings(*Board, S);
    }
    TPoly* Polygon(Coord Side, TNet* N) {
        auto* P = new TPoly;
        const Coord S = Side * Mil;
        const std::vector<TPolySegment> R{Vertex(0, 0), Vertex(S, 0), Vertex(S, S), Vertex(0, S), Vertex(0, 0)};
        P->SetSegments(R, 4);
        P->Layer = eTopLayer;
        P->Net = N;
        P->Validate();
        return Add(P);
    }
    std::string Folder;
};

TEST_F(PourRuleTest, APourUnderAScopedClearanceLeavesNoClearanceViolation) {
    TNet* Vcc = Net("VCC");
    TNet* Sig = Net("SIG");
    Class(ckNetClass, "Power", {"VCC"});
    // The scoped rule comes first in priority, the general one after it.
    Clearance(20 * Mil, "InNetClass('Power')", "All");
    Clearance(10 * Mil);
    TTrack* Signal = Track(300 * Mil, 200 * Mil, 300 * Mil, 800 * Mil, Sig);
    Signal->Width = 10 * Mil;
    FreePad("1", 700 * Mil, 500 * Mil, eTopLayer, Sig);
    FreePad("2", 700 * Mil, 200 * Mil, eMultiLayer, Sig);
    Via(500 * Mil, 700 * Mil, Sig);
    // A pour of a net outside the class before it, on the other side.
    TPoly* G = Polygon(1000, Net("GND"));
    G->Layer = eBottomLayer;
    RunPolygonPour(*G);
    TPoly* P = Polygon(1000, Vcc);
    P->TrackWidth = 12 * Mil, P->GridSize = 10 * Mil;
    RunPolygonPour(*P);
    std::size_t Pieces = 0;
    P->ForEachChild([&](TPrimitive*) { ++Pieces; });
    ASSERT_GT(Pieces, 10u);
    // The copper keeps the scoped 20 mil from the signal track (rounding may cost a unit or two).
    Coord Least = MaxCoord;
    P->ForEachChild([&](TPrimitive* C) { Least = std::min(Least, PrimitiveDistance(C, Signal)); });
    EXPECT_GE(Least, 20 * Mil - 2);

    TDesignRuleChecker Checker(*Board);
    Checker.Run();
    EXPECT_EQ(Checker.TotalViolations, 0);
}

}  // namespace
}  // namespace trazelle::test
