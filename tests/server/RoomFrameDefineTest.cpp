// The room frame's Define button in the started module: the room's outline is drawn anew in the
// current board view, vertex by vertex, and the frame shows the new rectangle; without a start
// point the room stays as it was.
#include "ModuleBoardFixture.h"
#include "editing/InputSeam.h"
#include "model/board/Boardobj.h"
#include "platform/core/Messages.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "rules/RuleKinds.h"
#include "server/api/PcbApi.h"
#include "services/render/GraphicalViewInterface.h"
#include "tests/editing/StepInput.h"

#include <functional>
#include <vector>

namespace trazelle {
namespace {

namespace pf = platform;

// Each step is posted when the queue runs empty; past them the user gives up with Esc.
using TSteps = editing_test::TStepInput;

class RoomFrameDefineTest : public ModuleBoardFixture {
protected:
    void SetUp() override {
        ModuleBoardFixture::SetUp();
        View = api::CurrentBoardView();
        ASSERT_NE(View, nullptr);
        SetModalInput(&Input);
        Room = new TConfinementConstraint;
        Room->SetName("Room1");
        Room->SetRectangle(1000 * Mil, 1000 * Mil, 1200 * Mil, 1200 * Mil);
        BoardObject->AddPrimitive(Room);
    }
    void TearDown() override {
        SetModalInput(nullptr);
        ModuleBoardFixture::TearDown();
    }
    // A click at a board point the view shows (a pixel of the view's own area).
    void ClickAt(Integer PX, Integer PY, bool Right = false) {
        Input.Steps.push_back([=, this] {
            pf::POINT P{PX, PY};
            pf::ClientToScreen(View->GetViewHandle(), &P);
            pf::PostMouseInput(View->GetViewHandle(), pf::WM_MOUSEMOVE, P);
            pf::PostMouseInput(View->GetViewHandle(), Right ? pf::WM_RBUTTONDOWN : pf::WM_LBUTTONDOWN, P);
            pf::PostMouseInput(View->GetViewHandle(), Right ? pf::WM_RBUTTONUP : pf::WM_LBUTTONUP, P);
        });
    }
    static constexpr Coord Mil = 10000;
    IPCBGraphicalViewInterface* View = nullptr;
    TConfinementConstraint* Room = nullptr;
    TSteps Input;
};

TEST_F(RoomFrameDefineTest, DefineDrawsTheOutlineAnewInTheCurrentView) {
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = Room->CreateEditorFrame(&Owner, false, &Owner);
    ASSERT_NE(Frame, nullptr);
    auto* Define = Frame->FindComponent<pf::TButton>("Button_DefineRegion");
    ASSERT_NE(Define, nullptr);

    // Given up at the start point: the room keeps its outline.
    Define->OnClick(Define);
    Coord X1, Y1, X2, Y2;
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::array<Coord, 4>{X1, Y1, X2, Y2}),
              (std::array<Coord, 4>{1000 * Mil, 1000 * Mil, 1200 * Mil, 1200 * Mil}));

    ClickAt(100, 200);  // "Choose starting point."
    ClickAt(200, 200);
    ClickAt(200, 100);
    ClickAt(100, 100, true);  // the right button closes the outline
    Define->OnClick(Define);
    EXPECT_EQ(Input.Next, Input.Steps.size());
    EXPECT_EQ(Room->VertexCount, 3);
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_LT(X1, X2);
    EXPECT_LT(Y1, Y2);
    EXPECT_NE(X1, 1000 * Mil);
    // The frame shows the rectangle drawn.
    auto* EditX2 = Frame->FindComponent<pf::TEdit>("Edit_RegionX2");
    ASSERT_NE(EditX2, nullptr);
    EXPECT_NE(EditX2->Text(), "1200mil");
}

}  // namespace
}  // namespace trazelle
