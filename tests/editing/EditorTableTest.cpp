// The editor table and the behaviour most editors share: turning handle codes, the handle
// catch, the base hit test (no board, the 100-unit margin, two pixels of tolerance), the
// selection change that a hidden layer or a hidden kind refuses, and the table's entries.
#include "editing/EditorTable.h"

#include "EditingFixture.h"
#include "editing/BoardEditor.h"
#include "editing/TrackEditors.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "setup/preferences/SystemOptions.h"

#include <set>

using namespace trazelle;
using editing_test::ViewFixture;

namespace {

// Turning a handle code and walking the editor table need no board, so those two tests run without
// a fixture. The rest place a square fill on a shown layer and question its editor about hits,
// selection and editability, changing one condition at a time. The table is global: a test or
// fixture that creates it also frees it.
TEST(RotateHitCode, TurnsHandlesInStepsOfFortyFiveDegrees) {
    // Each 45 degree step moves one place along 6, 8, 7, 9 and back to 6, so 180 changes nothing
    // and 405, nine steps, equals one. Half a step, 22.5, still rounds down while 22.6 turns; -45
    // leaves 6 as it is, and codes 0 and 2 do not turn.
    struct TCase {
        Byte Code;
        double Angle;
        Byte Expected;
    } Cases[] = {
        {6, 0, 6},  {6, 22.5, 6}, {6, -45, 6}, {6, 45, 8},   {6, 90, 7},  {6, 135, 9}, {6, 180, 6}, {7, 45, 9},
        {8, 45, 7}, {9, 45, 6},   {7, 90, 6},  {6, 22.6, 8}, {6, 360, 6}, {6, 405, 8}, {2, 90, 2},  {0, 45, 0},
    };
    for (const TCase& C : Cases) {
        Byte Code = C.Code;
        TGraphicallyEditPrimitive::RotateHitCode(Code, C.Angle);
        // The cast makes the message show a number; a Byte would print as a character.
        EXPECT_EQ(Code, C.Expected) << int(C.Code) << " by " << C.Angle;
    }
}

TEST(EditorTable, EveryKindHasItsOwnEditorButNoneAndSplitPlane) {
    CreateEditorTable();
    std::set<TGraphicallyEditPrimitive*> Seen;
    for (Integer Kind = 0; Kind < EditorTableSize; ++Kind) {
        TGraphicallyEditPrimitive* E = EditorOfKind(Kind);
        // These two kinds have no editor, and skipping them keeps the null out of the set.
        if (Kind == 0 || Kind == eSplitPlaneKind) {
            EXPECT_EQ(E, nullptr) << Kind;
            continue;
        }
        ASSERT_NE(E, nullptr) << Kind;
        // The insertion fails if an earlier kind already returned this same editor.
        EXPECT_TRUE(Seen.insert(E).second) << Kind;
    }
    EXPECT_NE(dynamic_cast<TGraphicallyEditTrack*>(EditorOfKind(eTrackObject)), nullptr);
    EXPECT_NE(dynamic_cast<TGraphicallyEditArc*>(EditorOfKind(eArcObject)), nullptr);
    EXPECT_NE(dynamic_cast<TGraphicallyEditVia*>(EditorOfKind(eViaObject)), nullptr);
    EXPECT_NE(dynamic_cast<TGraphicallyEditBoard*>(EditorOfKind(eBoardKind)), nullptr);
    // One past the last kind must give null, not read beyond the table.
    EXPECT_EQ(EditorOfKind(EditorTableSize), nullptr);
    FreeEditorTable();
    // After the release a lookup gives null instead of a pointer to a freed editor.
    EXPECT_EQ(EditorOfKind(eTrackObject), nullptr);
}

class EditorBaseTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        CreateEditorTable();
        View->SetLayerShown(eTopLayer, true);
        // Hidden on purpose: the refusal tests move the fill to this layer.
        View->SetLayerShown(eBottomLayer, false);
        Fill = new TFill;
        Fill->Layer = eTopLayer;
        Fill->X1 = 900000, Fill->Y1 = 900000, Fill->X2 = 1100000, Fill->Y2 = 1100000;
        Board->AddPrimitive(Fill);
    }
    void TearDown() override {
        FreeEditorTable();
        ViewFixture::TearDown();
    }
    Byte Hit(TPrimitive& P, Coord X, Coord Y) { return EditorOf(P)->HitTest(P, X, Y, View); }
    TFill* Fill = nullptr;
};

TEST_F(EditorBaseTest, TheBodyIsHitWithinTwoPixelsAndNeverOffTheBoard) {
    // The box test lets 100 units beyond the bounding rectangle through to the shape test,
    // which allows two pixels.
    struct TCase {
        Coord X;
        bool Hit;
    } Cases[] = {
        {1000000, true},
        {1100050, true},
        {1100150, false},
    };
    // The base editor's test (the fill's own editor adds its side handles on these points).
    TGraphicallyEditPrimitive Base;
    // A pixel is 1000 units here, so two pixels are 2000. The point 150 units past the edge would
    // pass the shape test, but the box test with its margin of 100 stops it first; 50 units past
    // passes both.
    for (const TCase& C : Cases)
        EXPECT_EQ(Base.HitTest(*Fill, C.X, 1000000, View), C.Hit ? HitCode::Body : HitCode::None) << C.X;
    // This fill covers the tested point but was not added to a board, which alone makes the result
    // None.
    TFill Loose;
    Loose.X1 = 0, Loose.X2 = 2000000, Loose.Y1 = 0, Loose.Y2 = 2000000;
    EXPECT_EQ(EditorOf(Loose)->HitTest(Loose, 1000000, 1000000, View), HitCode::None);
}

TEST_F(EditorBaseTest, AHandleCatchesWithinFourPixelsOrExactlyWithoutAView) {
    // Taken from the view, so the limit follows its scale: 4000 units here, and 200 more is
    // already a miss.
    const Coord FourPixels = View->DeviceToBoard(4);
    EXPECT_TRUE(TGraphicallyEditPrimitive::IsAtHandle(1000000 + FourPixels, 1000000, 1000000, 1000000, View));
    EXPECT_FALSE(TGraphicallyEditPrimitive::IsAtHandle(1000000 + FourPixels + 200, 1000000, 1000000, 1000000, View));
    EXPECT_TRUE(TGraphicallyEditPrimitive::IsAtHandle(5, 7, 5, 7, nullptr));
    EXPECT_FALSE(TGraphicallyEditPrimitive::IsAtHandle(5, 8, 5, 7, nullptr));
}

TEST_F(EditorBaseTest, SelectingIsRefusedOnAHiddenLayerOrForAHiddenKind) {
    TGraphicallyEditPrimitive& E = *EditorOf(*Fill);
    E.Select(*Fill, View);
    EXPECT_TRUE(Fill->GetSelected());
    E.ToggleSelection(*Fill, View);
    EXPECT_FALSE(Fill->GetSelected());
    // The toggle left the fill unselected, so a selection that wrongly got through would show.
    Fill->Layer = eBottomLayer;
    E.Select(*Fill, View);
    EXPECT_FALSE(Fill->GetSelected());
    // The layer is made valid again first, so the hidden kind is the only reason left to refuse.
    Fill->Layer = eTopLayer;
    GlobalSystemOptions->DrawMode[eFillObject] = DrawModeHidden;
    E.Select(*Fill, View);
    EXPECT_FALSE(Fill->GetSelected());
}

TEST_F(EditorBaseTest, AnObjectIsEditableOnlyWhereItsLayerIsReachableAndItIsNotHidden) {
    TGraphicallyEditPrimitive& E = *EditorOf(*Fill);
    EXPECT_TRUE(E.IsEditableAt(*Fill, View));
    Fill->Layer = eBottomLayer;
    EXPECT_FALSE(E.IsEditableAt(*Fill, View));
}

}  // namespace
