// The frames of the component clearance and room rules: load, store (live and read), the mode
// explanation, the room's lock and read-only rectangle, and undo of a live room edit.
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"
#include "platform/gui/Forms.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"
#include "tests/model/TestPrimitives.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

namespace pf = platform;

class RuleFramesComponentTest : public RuleCheckTest {
protected:
    RuleFramesComponentTest() { InstallRuleFrames(); }
    ~RuleFramesComponentTest() override { RemoveRuleFrames(); }
    template <class T>
    T* Control(pf::TFrame* Frame, const std::string& Name) {
        T* C = Frame->FindComponent<T>(Name);
        EXPECT_NE(C, nullptr) << Name;
        return C;
    }
};

TEST_F(RuleFramesComponentTest, ComponentClearanceFrameExplainsTheModeAndStoresItWithTheGap) {
    auto* R = Rule<TComponentClearanceConstraint>(24);
    R->CollisionCheckMode = 1;
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = R->CreateEditorFrame(&Owner, true, &Owner);
    ASSERT_NE(Frame, nullptr);
    auto* Gap = Control<pf::TEdit>(Frame, "ComponentClearanceGap_Edit");
    auto* Mode = Control<pf::TComboBox>(Frame, "CollisionCheckMode_ComboBox");
    auto* Explanation = Control<pf::TLabel>(Frame, "ComponentCollisionCheckMode_Label");
    EXPECT_EQ(Gap->Text(), "10mil");
    EXPECT_EQ(Mode->Items().Count(), 4);
    EXPECT_EQ(Mode->ItemIndex(), 1);
    EXPECT_EQ(Explanation->Caption().rfind("Multi Layer Check - uses the component bounding rectangle", 0), 0u);

    Mode->UserSelect(2);
    EXPECT_EQ(Explanation->Caption(),
              "Full Check - uses the exact shape defined by the component primitives. Full check is used only in "
              "batch DRC mode.");
    EXPECT_EQ(R->CollisionCheckMode, 1);  // stored when the gap edit is left
    Gap->SetText("0.5mm");
    Gap->OnExit(Gap);
    EXPECT_EQ(R->CollisionCheckMode, 2);
    EXPECT_EQ(R->Gap, 196850);
    Mode->UserSelect(3);  // the empty item: no explanation
    EXPECT_EQ(Explanation->Caption(), "");
    Gap->SetText("close");  // no length: the gap stays
    Gap->OnExit(Gap);
    EXPECT_EQ(R->Gap, 196850);
    EXPECT_EQ(R->CollisionCheckMode, 3);
}

TEST_F(RuleFramesComponentTest, RoomFrameShowsTheRectangleAndStoresLockLayerAndStyle) {
    Board->OriginX = Board->OriginY = 100 * Mil;
    auto* Room = Rule<TConfinementConstraint>(22);
    Room->SetRectangle(1000 * Mil, 1000 * Mil, 1500 * Mil, 1200 * Mil);
    Room->SetMoveable(false);
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = Room->CreateEditorFrame(&Owner, false, &Owner);
    ASSERT_NE(Frame, nullptr);
    auto* Locked = Control<pf::TCheckBox>(Frame, "CheckBox_RoomLocked");
    auto* Define = Control<pf::TButton>(Frame, "Button_DefineRegion");
    auto* X2 = Control<pf::TEdit>(Frame, "Edit_RegionX2");
    EXPECT_TRUE(Locked->Checked());
    EXPECT_FALSE(Define->Enabled());
    EXPECT_EQ(Control<pf::TEdit>(Frame, "Edit_RegionX1")->Text(), "900mil");  // relative to the origin
    EXPECT_EQ(X2->Text(), "1400mil");
    EXPECT_EQ(Control<pf::TEdit>(Frame, "Edit_RegionY2")->Text(), "1100mil");
    EXPECT_TRUE(X2->ReadOnly);
    Locked->SetChecked(false);
    EXPECT_TRUE(Define->Enabled());

    Control<pf::TComboBox>(Frame, "ComboBox_RoomLayer")->SetItemIndex(1);
    Control<pf::TComboBox>(Frame, "ComboBox_ConfineStyle")->SetItemIndex(1);
    X2->SetText("5mil");  // read-only: storing never changes the outline
    EXPECT_TRUE(Room->ReadEditorFrame(Frame));
    EXPECT_EQ(Room->Layer, eBottomLayer);
    EXPECT_EQ(Room->ConfinementStyle, cfKeepOutside);
    EXPECT_TRUE(Room->GetMoveable());
    Coord A, B, C, D;
    Room->GetBoundingRect(A, B, C, D);
    EXPECT_EQ(C, 1500 * Mil);
}

// A live edit of a room keeps the room's saved image as it was, so undoing the edit brings back
// the layer and style and leaves the outline the room had (never the default rectangle).
TEST_F(RuleFramesComponentTest, UndoingALiveRoomEditRestoresTheRoomWithItsOutline) {
    UndoRedoInProgress = 0;
    THistoryDocument Doc;
    TUndoRedoRobot Robot;
    Board = std::make_unique<TBoard>(&Doc);
    Doc.History = std::make_unique<TUndoRedo>(Board.get());
    auto* Room = Rule<TConfinementConstraint>(22);
    Room->SetRectangle(0, 0, 300 * Mil, 200 * Mil);
    {
        pf::TForm Owner(nullptr);
        pf::TFrame* Frame = Room->CreateEditorFrame(&Owner, true, &Owner);
        ASSERT_NE(Frame, nullptr);
        auto* Layer = Control<pf::TComboBox>(Frame, "ComboBox_RoomLayer");
        Layer->SetItemIndex(1);
        Control<pf::TComboBox>(Frame, "ComboBox_ConfineStyle")->SetItemIndex(1);
        Layer->OnExit(Layer);
    }
    EXPECT_EQ(Room->Layer, eBottomLayer);
    EXPECT_EQ(Room->ConfinementStyle, cfKeepOutside);
    ASSERT_FALSE(Doc.History->IsUndoEmpty());
    while (!Doc.History->IsUndoEmpty()) {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board.get());
        Doc.History->Undo();
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    }
    EXPECT_EQ(Room->Layer, eTopLayer);
    EXPECT_EQ(Room->ConfinementStyle, cfKeepInside);
    Coord X1, Y1, X2, Y2;
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::array<Coord, 4>{X1, Y1, X2, Y2}), (std::array<Coord, 4>{0, 0, 300 * Mil, 200 * Mil}));
    Doc.History.reset();  // the history goes before its board, the board before its document
    Board.reset();
}

}  // namespace
}  // namespace trazelle::test
