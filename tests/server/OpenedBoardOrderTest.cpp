// What a board is after the host's open, in order: every list of the board, every layer's area
// index walk, every net's children (the connection lines among them), the list panel's rows and
// the navigator's lists. The fingerprints were taken from the open as it stood before its steps
// were made quicker; a change of any order or connection line shows as a changed figure.
#include "Fingerprint.h"
#include "OpenedDocumentTest.h"
#include "bench/GeneratedLooseBoard.h"
#include "demo/DemoBoard.h"
#include "formats/BoardFile5.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "panels/Form_PcbNavigator.h"
#include "panels/PCBView_Explorer.h"
#include "platform/core/Paths.h"
#include "platform/gui/TreeList.h"
#include "server/Document.h"
#include "server/ExplorerView.h"
#include "server/Main.h"
#include "server/PanelViews.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

// A fingerprint of objects and of lists of them.
struct TObjectFingerprint : TFingerprint {
    // An object by its kind, layer and box, which tell the objects of these boards apart.
    void Object(const TPrimitive* P) {
        ++Count;
        if (!P) return Mix(-2);
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        Mix(P->ObjectId), Mix(P->Layer), Mix(X1), Mix(Y1), Mix(X2), Mix(Y2);
        if (P->ObjectId == eConnectionObject) {
            const auto& C = static_cast<const TConnection&>(*P);
            Mix(C.X1), Mix(C.Y1), Mix(C.X2), Mix(C.Y2), Mix(C.Layer1), Mix(C.Layer2);
        }
    }
    void List(const TPrimitive* Head) {
        for (const TPrimitive* P = Head; P; P = P->Next) Object(P);
        Mix(-3);
    }
};

// The board of loose pieces, in rows of 100 and a few touching, written as a version-5 file.
void WriteGeneratedBoard(const std::string& File, int Count, int Nets) {
    TBoard Board;
    bench::BuildLooseBoard(Board, Count, {Nets, 100, true});
    SaveBoardAsBinaryV5(File, Board);
}

class OpenedBoardOrderTest : public OpenedDocumentTest {
protected:
    // Count and hash of: the board's lists, the area walks, the nets' children, the list
    // panel's rows and the navigator's lists.
    std::vector<std::uint64_t> Figures(TBoard& Board) {
        TObjectFingerprint Lists, Areas, Children, Rows, Navigator;
        for (Integer L = 0; L < TBoard::LayerCount; ++L) {
            Lists.List(Board.Tracks[L]), Lists.List(Board.Arcs[L]), Lists.List(Board.Fills[L]);
            Lists.List(Board.Texts[L]), Lists.List(Board.Pads[L]), Lists.List(Board.Polygons[L]);
        }
        for (const TPrimitive* Head : {Board.Vias, Board.Rules, Board.Nets, Board.Components, Board.Classes,
                                       Board.FromTos, Board.Dimensions, Board.Coordinates})
            Lists.List(Head);
        for (Integer L = 1; L < TBoard::LayerCount; ++L) {
            LayerSet Layer;
            Layer.Include(L);
            const auto It =
                TSpatialIterator::CreateWithFilter(&Board, -MaxCoord, -MaxCoord, MaxCoord, MaxCoord, Layer, AllObjects);
            for (TPrimitive* P = It->First(); P; P = It->Next()) Areas.Object(P);
            Areas.Mix(-3);
        }
        for (TPrimitive* P = Board.Nets; P; P = P->Next) {
            Children.Mix(static_cast<TNet*>(P)->GetName());
            static_cast<TNet*>(P)->ForEachChild([&](TPrimitive* C) { Children.Object(C); });
        }
        for (Integer I = 0; I < Document->GetViewCount(); ++I) {
            if (auto* V = dynamic_cast<TPCBExplorerServerView*>(Document->GetView(I).Get())) {
                TExplorerViewFrame& List = *V->ExplorerFrame();
                for (Integer R = 0; R < List.MainGrid().Count(); ++R) Rows.Object(List.RowObject(R));
            }
            if (auto* V = dynamic_cast<TPCBNavigatorView*>(Document->GetView(I).Get()))
                for (Integer Which = 0; Which < NavigatorListCount; ++Which) {
                    platform::TTreeList* List = V->Navigator()->List(static_cast<TNavigatorList>(Which));
                    if (!List) continue;
                    for (platform::TTreeListNode* Node : List->VisibleNodes()) {
                        ++Navigator.Count;
                        for (Integer C = 0; C < List->ColumnCount(); ++C) Navigator.Mix(Node->Values(C));
                    }
                    Navigator.Mix(-3);
                }
        }
        return {Lists.Count,   Lists.Hash, Areas.Count, Areas.Hash,      Children.Count,
                Children.Hash, Rows.Count, Rows.Hash,   Navigator.Count, Navigator.Hash};
    }
};

// A board whose nets are loose pieces: the grid join of large nets and the exhaustive join of
// small ones make every connection line, and every list keeps the order the open gave it.
TEST_F(OpenedBoardOrderTest, AGeneratedBoardOpensToTheSameOrdersAndConnections) {
    const std::string Large = Temp + "\\Large.pcb", Small = Temp + "\\Small.pcb";
    WriteGeneratedBoard(Large, 6000, 40);
    WriteGeneratedBoard(Small, 600, 60);
    const std::vector<std::uint64_t> LargeFigures = Figures(Open(Large));
    const std::vector<std::uint64_t> SmallFigures = Figures(Open(Small));
    EXPECT_EQ(LargeFigures, (std::vector<std::uint64_t>{10867, 10463474888874682193ull, 10800, 7693456347504329560ull,
                                                        10800, 8044004593034396649ull, 6067, 13363990570138726197ull,
                                                        62, 9942572324420006384ull}));
    EXPECT_EQ(SmallFigures, (std::vector<std::uint64_t>{1167, 11936125523823797833ull, 1080, 4533797040180335640ull,
                                                        1080, 10825916410768580133ull, 687, 13879900998350572797ull, 82,
                                                        18111143765186826550ull}));
}

// The demo board: components, polygons, rules, classes, texts, a dimension.
TEST_F(OpenedBoardOrderTest, TheDemoBoardOpensToTheSameOrders) {
    const std::string File = Temp + "\\Demo.pcb";
    {
        TBoard Board;
        demo::BuildDemoBoard(Board);
        SaveBoardAsBinaryV5(File, Board);
    }
    EXPECT_EQ(Figures(Open(File)),
              (std::vector<std::uint64_t>{3040, 4575796663398547224ull, 2894, 2559410290818947501ull, 2583,
                                          17431626826322392962ull, 3036, 168755127861691948ull, 83,
                                          17533525555615782827ull}));
}

}  // namespace
}  // namespace trazelle::test
