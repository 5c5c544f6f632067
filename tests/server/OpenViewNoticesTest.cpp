// The views of a board document during an open of a board with poured planes: the read and the
// repour of the planes send no notice per object made or freed, the list panel is built once
// at the end with the rows a fresh rebuild gives, and the editor view is redrawn as a whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/GeneratedPlaneBoard.h"
#include "formats/AsciiBoardFile.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "panels/PCBView_Explorer.h"
#include "platform/core/Paths.h"
#include "platform/gui/TreeList.h"
#include "server/Document.h"
#include "server/ExplorerView.h"
#include "server/Main.h"
#include "server/PCBViewNotifications.h"
#include "server/ServerBase.h"

namespace trazelle::test {
namespace {

class TCountingView : public TServerDocumentView {
public:
    explicit TCountingView(IServerDocument* Owner) : TServerDocumentView(0, "Counting", Owner, nullptr) {}
    void ReceiveNotification(INotification* N) override { Codes.push_back(ViewNotificationCode(N)); }
    std::vector<Integer> Codes;
};

class OpenViewNotices : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Temp = platform::CreateTempFolder("trazelle-opennotices");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        InitModuleUnits();
        File = Temp + "\\Planes.pcb";
        TBoard Board;
        bench::BuildPlaneBoard(Board, bench::TPlaneBoardSize{3, 4});
        bench::PourPlaneBoard(Board);
        SaveBoardAsAscii(File, Board);
    }
    void TearDown() override {
        Document = nullptr;
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        std::error_code Ec;
        std::filesystem::remove_all(platform::ToPosixPath(Temp), Ec);
    }
    TExplorerViewFrame& List() {
        for (Integer I = 0; I < Document->GetViewCount(); ++I)
            if (auto* V = dynamic_cast<TPCBExplorerServerView*>(Document->GetView(I).Get())) return *V->ExplorerFrame();
        throw std::runtime_error("no list view");
    }
    std::vector<TPrimitive*> Rows() {
        std::vector<TPrimitive*> Found;
        for (Integer R = 0; R < List().MainGrid().Count(); ++R) Found.push_back(List().RowObject(R));
        return Found;
    }
    std::string Temp, File;
    ComPtr<TPCBDocument> Document;
};

TEST_F(OpenViewNotices, AnOpenWithPouredPlanesTellsTheViewsOnceAndListsEveryObject) {
    Document = CreateServerObject<TPCBDocument>(nullptr, File, "PCB");
    auto Counter = platform::MakeInterfaced<TCountingView>(static_cast<IServerDocument*>(Document.Get()));
    static_cast<IServerDocument*>(Document.Get())->AddView(Counter.Get());
    ASSERT_TRUE(Document->LoadFromFile());
    TBoard& Board = *Document->GetBoard();

    // The open's pour made pieces by the hundred; none of them reached the views one by one.
    Integer Pieces = 0;
    Board.ForEachObject([&](TPrimitive* P) { Pieces += P->Polygon != nullptr; },
                        ObjectBit(eTrackObject) | ObjectBit(eArcObject), LayerSet::Range(0, LastObjectLayer), 0);
    ASSERT_GT(Pieces, 100);
    // What the views hear is a handful of whole-view notices (layers, zoom), ending with the
    // one redraw of everything.
    EXPECT_LE(Counter->Codes.size(), 6u);
    ASSERT_GE(Counter->Codes.size(), 2u);
    EXPECT_EQ(Counter->Codes.back(), vnRedrawAll);
    EXPECT_EQ(Counter->Codes[Counter->Codes.size() - 2], vnZoomToBoard);
    for (Integer Code : Counter->Codes) EXPECT_TRUE(Code == vnLayersChanged || Code == vnZoomToBoard || Code == vnRedrawAll) << Code;

    // The rows are those a rebuild from the board gives, poured pieces among them.
    const std::vector<TPrimitive*> AfterOpen = Rows();
    List().Rebuild();
    EXPECT_EQ(AfterOpen, Rows());
    Integer PieceRows = 0;
    for (TPrimitive* P : AfterOpen) PieceRows += P->Polygon != nullptr;
    EXPECT_EQ(PieceRows, Pieces);

    // Edits after the open reach the views one by one again.
    Counter->Codes.clear();
    auto* T = new TTrack;
    T->Layer = eTopLayer, T->X2 = 500000, T->Width = 100000;
    Board.AddPrimitive(T);
    EXPECT_NE(std::find(Counter->Codes.begin(), Counter->Codes.end(), vnPrimitiveAdded), Counter->Codes.end());
}

}  // namespace
}  // namespace trazelle::test
