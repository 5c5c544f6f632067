/*
 * Checks which edit actions CanEditPrimitive allows for a primitive, given its type, its owner and
 * its state. EditAccessibilityTable holds the basic answer by action, owner row and object type.
 * Further conditions can change the result: the owner's lock, the rule kind, split planes,
 * designators, disabled or protected objects, linked sheets and hidden display. Several of these
 * reach the code through installed service objects that outlast a single test, so what a test
 * installs it also takes out again.
 */
#include "model/primitives/EditAccess.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "services/setup/PreferenceServices.h"

#include <gtest/gtest.h>

namespace trazelle {
namespace {

using test::LinkTo;
using test::TTestBox;
using test::TTestOwner;

// The primitive lock of the test owners: each owner's Tag says "locked" when 1.
struct TTagLock : TPrimitiveLockServices {
    // Tag doubles as the lock state, so one assignment locks or unlocks an owner without a real
    // component.
    bool GetPrimitiveLock(const TPrimitive& Owner) override { return Owner.Tag == 1; }
} TagLock;

// Protects locked objects for as long as the instance lives. Its destructor leaves no preference
// service installed, so a block around it limits the effect.
struct TProtect : TPreferenceServices {
    TProtect() { InstallPreferenceServices(this); }
    ~TProtect() override { InstallPreferenceServices(nullptr); }
    bool ProtectLockedObjects() override { return true; }
};

struct EditAccessTest : ::testing::Test {
    // The destructor below undoes this, so that EditAccessDefaults, which does not use this
    // fixture, sees the owner's own flag.
    EditAccessTest() { InstallPrimitiveLockServices(&TagLock); }
    ~EditAccessTest() override { ResetPrimitiveLockServices(); }
    test::TTestOwnerServices Owners;
    test::TRouterScope Router;

    // Puts P into the owner the way the owner kinds do.
    void Own(TPrimitive& P, TTestOwner& Owner, TOwnerKind Kind) { Owners.AddToOwner(Kind, &Owner, &P); }
};

TEST_F(EditAccessTest, TableRowsFollowTheOwner) {
    TTestBox Track(eTrackObject), Pad(ePadObject);
    TTestOwner Comp(eComponentObject);
    Comp.Tag = 1;  // primitives locked
    EXPECT_TRUE(CanEditPrimitive(&Track, 4));

    Own(Track, Comp, TOwnerKind::Component);
    Own(Pad, Comp, TOwnerKind::Component);
    EXPECT_FALSE(CanEditPrimitive(&Track, 4));
    EXPECT_TRUE(CanEditPrimitive(&Track, 5)) << "selecting a member is always allowed";
    // A pad in a locked component is less restricted than a track: actions 4 and 2 pass, and
    // action 1 waits for the unlock.
    EXPECT_TRUE(CanEditPrimitive(&Pad, 4));
    EXPECT_TRUE(CanEditPrimitive(&Pad, 2));
    EXPECT_FALSE(CanEditPrimitive(&Pad, 1));
    // The lock is asked for at the time of each call, so clearing it takes effect without adding
    // the members again.
    Comp.Tag = 0;
    EXPECT_TRUE(CanEditPrimitive(&Track, 4));
    EXPECT_TRUE(CanEditPrimitive(&Pad, 1));

    // Children of coordinate markers and dimensions are never reached alone.
    TTestBox CoordTrack(eTrackObject), DimTrack(eTrackObject);
    TTestOwner Coord(eCoordinateObject), Dim(eDimensionObject);
    Own(CoordTrack, Coord, TOwnerKind::Coordinate);
    Own(DimTrack, Dim, TOwnerKind::Dimension);
    for (Integer Action = 0; Action < EditActionCount; ++Action) {
        EXPECT_FALSE(CanEditPrimitive(&CoordTrack, Action)) << Action;
        EXPECT_FALSE(CanEditPrimitive(&DimTrack, Action)) << Action;
    }

    // A net member is always reachable; the net's connection lines only from the menu.
    TTestBox Connection(eConnectionObject);
    TTestOwner Net(eNetObject);
    Own(Connection, Net, TOwnerKind::Net);
    EXPECT_TRUE(CanEditPrimitive(&Connection, 2));
    EXPECT_FALSE(CanEditPrimitive(&Connection, 4));

    EXPECT_FALSE(CanEditPrimitive(nullptr, 4));
    // Comp is unlocked by now and would let the track through, so 8 and -1 are refused because
    // they are not valid action numbers.
    EXPECT_FALSE(CanEditPrimitive(&Track, 8));
    EXPECT_FALSE(CanEditPrimitive(&Track, -1));
}

TEST_F(EditAccessTest, EntriesOfTheTable) {
    // Reads the table directly, without primitives or owners. Row stands for the kind of owner,
    // and eaWhenUnlocked leaves the decision to that owner's lock. Action 5 on a track shows the
    // difference: eaAlways in a component, but eaWhenUnlocked in a polygon.
    const TEditAccessibility& T = EditAccessibilityTable();
    struct Case {
        Integer Action, Row;
        TObjectId Id;
        Byte Entry;
    };
    for (const Case& C :
         {Case{0, erFree, eRuleObject, eaAlways}, Case{0, erFree, eComponentObject, eaNever},
          Case{2, erFree, eNetObject, eaAlways}, Case{3, erInNet, ePolyObject, eaAlways},
          Case{5, erInComponent, eTrackObject, eaAlways}, Case{5, erInPolygon, eTrackObject, eaWhenUnlocked},
          Case{6, erFree, eRuleObject, eaNever}, Case{6, erInPolygon, eFillObject, eaAlways},
          Case{7, erFree, eDimensionObject, eaNever}, Case{7, erInPolygon, eArcObject, eaNever},
          Case{4, erInCoordinateOrDimension, eTrackObject, eaNever}, Case{1, erFree, eViolationObject, eaNever}})
        EXPECT_EQ(T.GetEntry(C.Action, C.Row, C.Id), C.Entry) << C.Action << " " << C.Row << " " << int(C.Id);
}

TEST_F(EditAccessTest, RulesSplitPlanesAndTexts) {
    TTestBox Clearance(eRuleObject), Room(eRuleObject);
    // The table has eaAlways for action 0 on a free rule, yet kind 0 is refused everything, so the
    // rule kind is tested in addition to the table. Kind 22 gets actions 0 to 5 and stops at 6,
    // where the table has eaNever.
    Clearance.RuleKind = 0;
    Room.RuleKind = 22;
    for (Integer Action = 0; Action < EditActionCount; ++Action) {
        EXPECT_FALSE(CanEditPrimitive(&Clearance, Action)) << Action;
        EXPECT_EQ(CanEditPrimitive(&Room, Action), Action <= 5) << Action;
    }

    TPoly Split;
    // A split plane refuses 1, 3 and 4 and accepts 0, while the ordinary polygon below accepts 1
    // and refuses 0. Neither can stand in for the other in a check.
    Split.PolygonType = ptSplitPlane;
    for (Integer Action = 0; Action < EditActionCount; ++Action)
        EXPECT_EQ(CanEditPrimitive(&Split, Action), !(Action == 1 || Action == 3 || Action == 4)) << Action;
    TPoly Pour;
    EXPECT_TRUE(CanEditPrimitive(&Pour, 1));
    EXPECT_FALSE(CanEditPrimitive(&Pour, 0));

    // The designator of a locked component can be moved and picked but not copied alone.
    TBoard B;
    B.Loaded = true;
    TTestOwner Comp(eComponentObject);
    Comp.Tag = 1;
    TText Designator;
    // The text is not added to the board. Just its pointer is set, and it is cleared by hand at
    // the end.
    Designator.Board = &B;
    Own(Designator, Comp, TOwnerKind::Component);
    struct TTexts : TTextComponentServices {
        TText* Text = nullptr;
        // Gives the same text for whichever component is asked about, which is enough to make
        // Designator count as the designator of Comp.
        TText* GetDesignatorText(TComp*) override { return Text; }
    } Texts;
    Texts.Text = &Designator;
    InstallTextComponentServices(&Texts);
    EXPECT_TRUE(CanEditPrimitive(&Designator, 4));
    EXPECT_TRUE(CanEditPrimitive(&Designator, 1));
    EXPECT_FALSE(CanEditPrimitive(&Designator, 3));
    EXPECT_TRUE(CanEditPrimitive(&Designator, 5));
    // Texts is a local object, so it has to be uninstalled before it goes out of scope.
    InstallTextComponentServices(nullptr);
    Designator.Board = nullptr;
}

TEST_F(EditAccessTest, DisabledLockedHiddenAndSheetLinkedObjects) {
    TBoard B;
    auto* Track = new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 100);
    B.AddPrimitive(Track);
    // Being disabled blocks even action 5, which a lock lets through. DisabledObjectEditing on the
    // board lifts the block.
    Track->SetEnabled(false);
    EXPECT_FALSE(CanEditPrimitive(Track, 5));
    B.DisabledObjectEditing = true;
    EXPECT_TRUE(CanEditPrimitive(Track, 5));
    B.DisabledObjectEditing = false;
    Track->SetEnabled(true);

    Track->SetMoveable(false);
    EXPECT_TRUE(CanEditPrimitive(Track, 4)) << "locked objects move while the option is off";
    {
        // Confined to this block so that protection is off again for the cases that follow.
        TProtect Protect;
        EXPECT_FALSE(CanEditPrimitive(Track, 4));
        EXPECT_TRUE(CanEditPrimitive(Track, 5));
    }

    auto* Drawing = new TTestBox(eTrackObject, eMechanical1, 0, 0, 100, 100);
    B.AddPrimitive(Drawing);
    Drawing->SetMoveable(false);
    ASSERT_NE(B.GetLayer(eMechanical1), nullptr);
    // Drawing is locked too, but protection is off here, so the refusal of action 4 comes and goes
    // with SheetLinked. Action 3 is not affected.
    B.GetLayer(eMechanical1)->SheetLinked = true;
    EXPECT_FALSE(CanEditPrimitive(Drawing, 4));
    EXPECT_TRUE(CanEditPrimitive(Drawing, 3));
    B.GetLayer(eMechanical1)->SheetLinked = false;
    EXPECT_TRUE(CanEditPrimitive(Drawing, 4));

    struct THidden : TPreferenceServices {
        // Reports hidden for whatever kind is asked about. A hidden object refuses action 4 but
        // still accepts 5.
        Integer GetDisplayMode(Integer) override { return DisplayModeHidden; }
    } Hidden;
    InstallPreferenceServices(&Hidden);
    EXPECT_FALSE(CanEditPrimitive(Drawing, 4));
    EXPECT_TRUE(CanEditPrimitive(Drawing, 5));
    InstallPreferenceServices(nullptr);
}

// Without an installed query the owner's own flag decides: components lock their members by
// default, nets do not, and the flag follows the group's state.
TEST(EditAccessDefaults, OwnerFlagDecidesTheLock) {
    // No lock service is installed in this test, so the answers come from PrimitiveLock in the
    // objects themselves.
    TComp Comp;
    TNet Net;
    EXPECT_TRUE(GetOwnerPrimitiveLock(Comp));
    EXPECT_FALSE(GetOwnerPrimitiveLock(Net));
    Comp.PrimitiveLock = 0;
    Net.PrimitiveLock = 1;
    EXPECT_FALSE(GetOwnerPrimitiveLock(Comp));
    EXPECT_TRUE(GetOwnerPrimitiveLock(Net));
    // SetDefaults undoes both assignments above: the component locks its members again and the net
    // does not.
    Comp.SetDefaults();
    Net.SetDefaults();
    EXPECT_TRUE(GetOwnerPrimitiveLock(Comp));
    EXPECT_FALSE(GetOwnerPrimitiveLock(Net));
}

}  // namespace
}  // namespace trazelle
