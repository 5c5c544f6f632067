// A board poured and saved opens with the copper it was saved with: the open's repour meets the
// rules as they were (a narrow clearance rule above the general one keeps its priority through
// the open's rebuild of the board's lists) and pads of the shapes the files keep, in the ASCII
// and the binary format.
#include "OpenedDocumentTest.h"
#include "bench/GeneratedPlaneBoard.h"
#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile5.h"
#include "geometry/PolyPour.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Polyobj.h"
#include "platform/core/Paths.h"
#include "rules/Rule.h"
#include "server/Document.h"
#include "server/Main.h"
#include "server/ServerBase.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

// Per polygon in board order: its pieces and their fingerprint.
std::vector<std::uint64_t> Pours(TBoard& Board) {
    std::vector<std::uint64_t> Figures;
    Board.ForEachPolygon([&](TPrimitive* P) {
        const auto& Q = static_cast<const TPoly&>(*P);
        Figures.push_back(static_cast<std::uint64_t>(Q.ChildCount()));
        Figures.push_back(PourPiecesFingerprint(Q));
    });
    return Figures;
}

// The clearance rules' names in priority order.
std::vector<std::string> ClearanceRules(TBoard& Board) {
    std::vector<std::string> Names;
    TContainer* List = Board.GetRuleList(0);
    for (Integer I = 0; I < List->Count(); ++I) {
        const auto* R = static_cast<const TRule*>(List->GetItem(I));
        EXPECT_EQ(R->GetPriority(), I + 1);
        Names.emplace_back(R->GetName());
    }
    return Names;
}

using ReopenedPourTest = OpenedDocumentTest;

TEST_F(ReopenedPourTest, ABoardPouredAndSavedOpensWithTheSamePiecesInEachFormat) {
    struct TFormat {
        const char* File;
        void (*Save)(std::string_view, TBoard&);
    };
    for (const TFormat& F : {TFormat{"Planes.pcb", SaveBoardAsAscii}, TFormat{"Planes5.pcb", SaveBoardAsBinaryV5}}) {
        SCOPED_TRACE(F.File);
        const std::string File = Temp + "\\" + F.File;
        std::vector<std::uint64_t> Poured;
        {
            TBoard Board;
            // One column of each kind of component; the ground keeps 12 mil, other nets 8.
            bench::BuildPlaneBoard(Board, bench::TPlaneBoardSize{1, 4});
            bench::PourPlaneBoard(Board);
            Poured = Pours(Board);
            ASSERT_EQ(ClearanceRules(Board), (std::vector<std::string>{"PlaneClearance", "Clearance"}));
            F.Save(File, Board);
        }
        ASSERT_EQ(Poured.size(), 4u);
        ASSERT_GT(Poured[0], 100u);
        TBoard& Opened = Open(File);
        EXPECT_EQ(ClearanceRules(Opened), (std::vector<std::string>{"PlaneClearance", "Clearance"}));
        EXPECT_EQ(Pours(Opened), Poured);
        // Poured again in the open document, the planes keep their pieces.
        bench::PourPlaneBoard(Opened);
        EXPECT_EQ(Pours(Opened), Poured);
    }
}

}  // namespace
}  // namespace trazelle::test
