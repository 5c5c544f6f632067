// The pour and the clearance check choose the same clearance rule for a polygon's copper: a
// pour under a scoped clearance leaves nothing for the batch check to report.
#include "geometry/PairDistance.h"
#include "geometry/PolyPour.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "query/QueryRuns.h"
#include "rules/BatchDRC.h"
#include "rules/DRCSettings.h"
#include "rules/RuleScopes.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/rules/RuleChoice.h"
#include "tests/rules/RuleCheckBoard.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>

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

// A scope that reads the piece's place is answered for each piece, not once for a pour by its
// first piece: the hatching keeps the region's wide gap from the pad inside the region and comes
// up to the general gap of the pad outside it (the outline around each pad is drawn at its own
// gap and never judged against it, so the hatching shows the gap the pieces were given).
TEST_F(PourRuleTest, EachPieceIsJudgedByItsOwnPlace) {
    // The module keeps the scopes' results in the query cache, as a board in the host does.
    InitQueryRuns();
    const auto FreeRuns = platform::ScopeExit([] { FreeQueryRuns(); });
    TNet* Gnd = Net("GND");
    TNet* Sig = Net("SIG");
    // The pads never match the first scope, so only the piece's place decides.
    Clearance(60 * Mil, "InNet('GND') And InRegion(100, 350, 400, 650)", "All");
    Clearance(10 * Mil);
    for (const Byte Hatch : {hs90Degree, hs45Degree}) {
        TPad* Pads[2];  // inside the region, outside it
        for (int I = 0; I < 2; ++I) {
            auto* D = new TPad;
            D->X = (I == 0 ? 250 : 750) * Mil, D->Y = 500 * Mil, D->Layer = eTopLayer, D->Net = Sig;
            D->SetTopShape(PadShape::Round);
            D->SetTopXSize(60 * Mil);
            D->SetTopYSize(60 * Mil);
            D->HoleSize = 0;
            Pads[I] = Add(D);
        }
        TPoly* P = Polygon(1000, Gnd);
        P->HatchStyle = Hatch;
        RunPolygonPour(*P);
        Coord Least[2] = {MaxCoord, MaxCoord}, LeastHatch[2] = {MaxCoord, MaxCoord};
        P->ForEachChild([&](TPrimitive* K) {
            for (int I = 0; I < 2; ++I) {
                const Coord D = PrimitiveDistance(K, Pads[I]);
                Least[I] = std::min(Least[I], D);
                if (!K->GetPolygonOutline()) LeastHatch[I] = std::min(LeastHatch[I], D);
            }
        });
        // Rounding the outline to whole units may cost a unit or two.
        EXPECT_GE(Least[0], 60 * Mil - 2) << int(Hatch);
        EXPECT_LT(LeastHatch[0], 70 * Mil) << int(Hatch);
        EXPECT_GE(Least[1], 10 * Mil - 2) << int(Hatch);
        EXPECT_LT(LeastHatch[1], 20 * Mil) << int(Hatch);
        Board->RemovePrimitive(P);
        P->DetachFromOwners();
        P->FreeAllPrimitives();
        delete P;
        for (TPad* D : Pads) {
            Board->RemovePrimitive(D);
            delete D;
        }
    }
}

// The pour reads the clearance rules once per pour: a rule's gap, scope or enabled flag edited
// between two pours gives the second pour the new gap.
TEST_F(PourRuleTest, ARuleEditedBetweenTwoPoursGivesTheNewGap) {
    TNet* Vcc = Net("VCC");
    Class(ckNetClass, "Power", {"VCC"});
    TClearanceConstraint* Scoped = Clearance(20 * Mil, "InNetClass('Power')", "All");
    Clearance(10 * Mil);
    TTrack* Signal = Track(500 * Mil, 200 * Mil, 500 * Mil, 800 * Mil, Net("SIG"));
    Signal->Width = 10 * Mil;
    TPoly* P = Polygon(1000, Vcc);
    P->TrackWidth = 12 * Mil, P->GridSize = 10 * Mil;
    const auto Least = [&] {
        RunPolygonPour(*P);
        Coord L = MaxCoord;
        P->ForEachChild([&](TPrimitive* C) { L = std::min(L, PrimitiveDistance(C, Signal)); });
        return L;
    };
    const struct {
        const char* Edit;
        std::function<void()> Apply;
        Coord Gap;
    } Rounds[] = {
        {"as made", [] {}, 20 * Mil},
        {"a wider gap", [&] { Scoped->Gap = 40 * Mil; }, 40 * Mil},
        {"a scope nothing is in", [&] { Scoped->SetScope1Expression("InNet('NONE')"); }, 10 * Mil},
        {"the scope again", [&] { Scoped->SetScope1Expression("InNetClass('Power')"); }, 40 * Mil},
        {"disabled", [&] { Scoped->SetRuleEnabled(false); }, 10 * Mil},
    };
    for (const auto& R : Rounds) {
        R.Apply();
        // The outline is drawn at the gap (rounding may cost a unit or two); the hatching comes
        // up to it within a grid step.
        const Coord L = Least();
        EXPECT_GE(L, R.Gap - 2) << R.Edit;
        EXPECT_LT(L, R.Gap + 5 * Mil) << R.Edit;
    }
}

// Under rules whose scopes read nets alone the pour keeps one gap per obstacle; an enabled rule
// whose scope reads an object's kind (last in priority: it never decides, and asks no larger
// gap) sends every pair to a lookup of its own. Both pours give the same pieces, and each keeps
// every obstacle's own gap: 30 mil from net A's copper, 10 from net B's, tracks, pads of three
// shapes and vias side by side. The obstacles are many, more than the pour's table of gaps by
// address can hold without two sharing a place.
TEST_F(PourRuleTest, TheGapsKeptPerObstacleGiveThePiecesOfALookupPerPair) {
    InitQueryRuns();
    const auto FreeRuns = platform::ScopeExit([] { FreeQueryRuns(); });
    TNet* A = Net("A");
    TNet* B = Net("B");
    Clearance(30 * Mil, "InNet('A')", "All");
    Clearance(10 * Mil);
    std::vector<std::pair<TPrimitive*, Coord>> Measured;  // the first row's, with their gaps
    for (int Row = 0; Row < 8; ++Row)
        for (int I = 0; I < 24; ++I) {
            TNet* N = (I + Row) % 2 ? B : A;
            const Coord Gap = N == B ? 10 * Mil : 30 * Mil;
            const Coord X = (100 + 120 * I) * Mil, Y = (100 + 380 * Row) * Mil;
            TTrack* T = Track(X, Y, X + 40 * Mil, Y + 100 * Mil, N);
            T->Width = 10 * Mil;
            TPad* D = FreePad("P", X, Y + 200 * Mil, eTopLayer, N);
            D->SetTopShape(std::array{PadShape::Round, PadShape::Rectangular, PadShape::Octagonal}[I % 3]);
            D->SetTopXSize(50 * Mil);
            D->SetTopYSize(40 * Mil);
            D->HoleSize = 0;
            TVia* V = Via(X + 40 * Mil, Y + 300 * Mil, N);
            if (Row == 0 && I < 6) Measured.insert(Measured.end(), {{T, Gap}, {D, Gap}, {V, Gap}});
        }
    TPoly* P = Polygon(3200, Net("GND"));
    P->TrackWidth = 12 * Mil, P->GridSize = 10 * Mil;
    const auto PlanDuringPours = [&] {
        RuleScopes().CompileBoard(*Board);
        const TNetScopeAnswers Answers;
        return RuleChoiceServices().NetsOnlyGapPlan(*Board);
    };
    ASSERT_NE(PlanDuringPours(), 0u);
    RunPolygonPour(*P);
    const std::uint64_t Kept = PourPiecesFingerprint(*P);
    for (const auto& [O, Gap] : Measured) {
        Coord Least = MaxCoord;
        P->ForEachChild([&](TPrimitive* C) { Least = std::min(Least, PrimitiveDistance(C, O)); });
        // Rounding the outline may cost a unit or two; the hatching comes up to the gap.
        EXPECT_GE(Least, Gap - 2) << O->ObjectId << " " << Gap;
        EXPECT_LT(Least, Gap + 5 * Mil) << O->ObjectId << " " << Gap;
    }
    Clearance(30 * Mil, "IsVia And InNet('NONE')", "All");
    ASSERT_EQ(PlanDuringPours(), 0u);
    RunPolygonPour(*P);
    EXPECT_EQ(PourPiecesFingerprint(*P), Kept);
}

}  // namespace
}  // namespace trazelle::test
