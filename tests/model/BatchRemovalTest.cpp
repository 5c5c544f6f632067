// A polygon's copper leaves the board in batches (TBoard::RemovePrimitives): every robot ends
// as it does when the pieces leave one by one (an outside robot registered makes them), with
// the online check's queue, the undo step's records and what each robot was told of every
// piece the same, and the undo puts every piece back.
#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Polyobj.h"
#include "model/robots/RuleRobots.h"
#include "model/robots/UndoRobot.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace trazelle {
namespace {

using test::Command;
using test::Modify;
using test::THistoryDocument;
using test::TRouterScope;
using test::TTestBox;

// What a robot was told of each piece, as a one-by-one removal shows it to the handler: the
// code, the piece's number, its board, net and polygon bits, whether its polygon link is set,
// and the snapshot's bits.
class TPieceLog : public TRobot {
public:
    TPieceLog(Integer APriority, std::string_view AName, const std::map<const TPrimitive*, int>& ANumbers)
        : TRobot(APriority, AName), Numbers(ANumbers) {}
    void HandleEvent(const TPCBEvent& E) override {
        const TPrimitive* P = nullptr;
        std::string Snapshot;
        if (E.Code == TPCBEventCode::PrimitiveAddedOrRemoved) P = E.DataPrimitive();
        if (E.Code == TPCBEventCode::PrimitiveAddedOrRemovedDetail) {
            const TPrimitiveMembership& M = *E.DataMembership();
            P = M.Primitive;
            Snapshot = ":" + std::to_string(M.InNet) + std::to_string(M.InPolygon);
        }
        if (!P) return;
        if (Heard) Heard->push_back(Name);
        const auto It = Numbers.find(P);
        Told.push_back(std::to_string(E.CodeValue()) + ":" + (It == Numbers.end() ? "?" : std::to_string(It->second)) +
                       ":" + std::to_string(P->GetInBoard()) + std::to_string(P->GetInNet()) +
                       std::to_string(P->GetInPolygon()) + std::to_string(P->Polygon != nullptr) + Snapshot);
    }
    const std::map<const TPrimitive*, int>& Numbers;
    std::vector<std::string> Told;
    std::vector<std::string>* Heard = nullptr;  // which robot heard of a piece, in turn
};

struct TFigures {
    std::vector<std::string> High, Low;  // what each logging robot was told
    std::vector<std::string> Heard;  // which of the two heard, in turn (not compared)
    std::vector<int> Queued;  // the online check's queue just before the command ended
    std::vector<std::string> Records;  // the undo step: kind and piece number of each record
    std::vector<std::string> Undone;  // each piece after the undo: board, net, polygon bits, link
    int PolygonChildren = 0, NetChildren = 0;
    bool operator==(const TFigures& O) const {
        return High == O.High && Low == O.Low && Queued == O.Queued && Records == O.Records && Undone == O.Undone &&
               PolygonChildren == O.PolygonChildren && NetChildren == O.NetChildren;
    }
};

TFigures RemoveAPolygon(bool OneByOne) {
    TFigures F;
    TRouterScope Router;
    UndoRedoInProgress = 0;
    THistoryDocument Doc;
    auto Board = std::make_unique<TBoard>(&Doc);
    Doc.History = std::make_unique<TUndoRedo>(Board.get());
    TUndoRedoRobot UndoRobot;
    CreateRuleRobots();
    std::map<const TPrimitive*, int> Numbers;
    TPieceLog High(9000, "high", Numbers), Low(5, "low", Numbers);
    std::unique_ptr<TExternalRobot> Outside;
    if (OneByOne)
        Outside = std::make_unique<TExternalRobot>(
            "outside", [](void*, TRobot*, Integer, void*) {}, 7);

    auto* Net = new TNet;
    Net->SetName("GND");
    Board->AddPrimitive(Net);
    auto* Poly = new TPoly;
    Poly->Layer = eTopLayer;
    Poly->Net = Net;
    // More pieces than one batch holds, a fill among them, and a piece with a violation, which
    // leaves alone after its violation.
    std::vector<TPrimitive*> Pieces;
    for (int I = 0; I < 600; ++I) {
        auto* P = new TTestBox(I == 7 ? eFillObject : eTrackObject, eTopLayer, I * 100, 0, I * 100 + 50, 50);
        P->Net = Net;
        Numbers[P] = I;
        Pieces.push_back(P);
        Poly->AddPrimitive(P);
    }
    Board->AddPrimitive(Poly);
    auto* Violation = new TTestBox(eViolationObject, eTopLayer, 30000, 0, 30050, 50);
    Numbers[Violation] = -1;
    Board->AddPrimitive(Violation);
    Pieces[300]->Violations = std::make_unique<TContainer>(skArray);
    Pieces[300]->Violations->Add(Violation);
    auto* Apart = new TTestBox(eTrackObject, eBottomLayer, 0, 0, 50, 50);
    Numbers[Apart] = 1000;
    Board->AddPrimitive(Apart);
    High.Told.clear(), Low.Told.clear();
    High.Heard = Low.Heard = &F.Heard;

    Command(*Board, [&] {
        // Some pieces queued for the online check first, so that their removal takes them out.
        for (int I : {3, 299, 300, 450}) Modify(*Pieces[I], [&] { Pieces[I]->SetX(Pieces[I]->GetX() + 1); });
        Modify(*Apart, [&] { Apart->SetX(10); });
        Board->RemovePrimitive(Poly);
        for (TPrimitive* P : DRCRobot()->QueuedObjects()) F.Queued.push_back(Numbers.count(P) ? Numbers[P] : -2);
    });
    F.High = High.Told, F.Low = Low.Told;
    const auto& Stack = Doc.History->GetUndoStack();
    if (!Stack.empty())
        for (const auto& R : Stack.back()->Records) {
            const TPrimitive* P = R->GetReferencedPrimitive();
            F.Records.push_back(
                std::string(typeid(*R).name()) + ":" +
                (Numbers.count(P) ? std::to_string(Numbers[P]) : std::string(P == Poly ? "poly" : "?")));
        }

    Command(*Board, [&] { Doc.History->Undo(); });
    for (TPrimitive* P : Pieces)
        F.Undone.push_back(std::to_string(P->GetInBoard()) + std::to_string(P->GetInNet()) +
                           std::to_string(P->GetInPolygon()) + std::to_string(P->Polygon == Poly));
    F.PolygonChildren = Poly->ChildCount();
    F.NetChildren = Net->ChildCount();

    Outside.reset();
    FreeRuleRobots();
    Doc.History.reset();
    Board.reset();
    InstallOwnerServices(nullptr);
    UndoRedoInProgress = 0;
    return F;
}

TEST(BatchRemovalTest, APolygonsCopperLeavesInBatchesAsItDoesOneByOne) {
    const TFigures Batch = RemoveAPolygon(false);
    const TFigures Single = RemoveAPolygon(true);
    // Each piece was told off the board and out of its net, its polygon bit kept and its link
    // cleared, its snapshot in the net and the polygon; the violation before its piece.
    ASSERT_EQ(Batch.High.size(), 2u * 601 + 2);
    EXPECT_EQ(Batch.High[0], "2:0:0010");
    EXPECT_EQ(Batch.High[1], "16:0:0010:11");
    EXPECT_EQ(Batch.High[600], "2:-1:0000");
    EXPECT_EQ(Batch.High[602], "2:300:0010");
    // Robot by robot in the batch: the first robot hears of the second piece before the other
    // hears of the first; one by one each event goes to both in turn.
    EXPECT_EQ(std::vector<std::string>(Batch.Heard.begin(), Batch.Heard.begin() + 3),
              (std::vector<std::string>{"high", "high", "high"}));
    EXPECT_EQ(std::vector<std::string>(Single.Heard.begin(), Single.Heard.begin() + 3),
              (std::vector<std::string>{"high", "low", "high"}));
    EXPECT_EQ(Batch.Queued, (std::vector<int>{1000}));
    EXPECT_EQ(Batch.Records.size(), 5u + 600 + 1);  // the modifies, the pieces, the polygon
    EXPECT_EQ(Batch.Undone, std::vector<std::string>(600, "1111"));
    EXPECT_EQ(Batch.PolygonChildren, 600);
    EXPECT_EQ(Batch.NetChildren, 600);
    EXPECT_EQ(Batch.High, Single.High);
    EXPECT_EQ(Batch.Low, Single.Low);
    EXPECT_EQ(Batch.Queued, Single.Queued);
    EXPECT_EQ(Batch.Records, Single.Records);
    EXPECT_EQ(Batch.Undone, Single.Undone);
    EXPECT_EQ(Batch, Single);
}

}  // namespace
}  // namespace trazelle
