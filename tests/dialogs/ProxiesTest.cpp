// The object proxies' transfers against the fake editor module: the order of the calls, the
// bounds of the loops, the capacities of the texts, and the base accessors.
#include "dialogs/Proxies.h"

#include "FakeEditorFixture.h"

#include <gtest/gtest.h>

using namespace dorvatz;

using Proxies = FakeEditorFixture;

// The loop shares one State and expects different counts for each mode, so the calls are cleared
// before every read and again before the write.
TEST_F(Proxies, PadInFullStackModeMovesEveryCopperLayer) {
    for (std::uint8_t Mode : {0, 1, 2}) {
        State->Calls.clear();
        State->StackMode = Mode;
        TPcbPad Pad(7);
        ASSERT_EQ(Pad.Transfer(DirectionRead), 0);
        // The fake answers a name of 30 characters, so this also covers the cut from 30 to 20.
        EXPECT_EQ(Pad.GetName().size(), 20u) << "a pad name keeps 20 characters";
        EXPECT_EQ(Pad.X, 500);
        // Two bit fields, the pad, its stack mode, then two calls per copper layer in full stack mode.
        EXPECT_EQ(State->Calls.size(), 4u + (Mode == 2 ? 64u : 0u));
        // The fake answers 1000 times the layer number, so 5000 at index 5 shows that the array is
        // indexed by the layer number itself. In modes 0 and 1 the per-layer sizes are not asked
        // for and stay 0.
        EXPECT_EQ(Pad.XSizes[5], Mode == 2 ? 5000 : 0);
        State->Calls.clear();
        Pad.Transfer(DirectionWrite);
        if (Mode == 2) {
            // Index 4 follows the same four leading calls as in the read. For each layer the shape
            // is written before the size, so the last call of layers 1 to 32 is a size.
            EXPECT_EQ(State->Calls[4], "SetShapeOnLayer(1)");
            EXPECT_EQ(State->Calls.back(), "SetSizeOnLayer(32)");
        }
    }
}

// StackMode is set to 2 in the fake so that a query made after the failure would be noticed: it
// would add calls to the list and change the 0 of the proxy.
TEST_F(Proxies, FailedPadQueryStopsBeforeTheStack) {
    State->PadAnswer = 1;
    State->StackMode = 2;
    TPcbPad Pad(7);
    EXPECT_EQ(Pad.Transfer(DirectionRead), 1);
    EXPECT_EQ(State->Calls, (std::vector<std::string>{"BitField2(1)", "BitField3(1)", "Pad(1)"}));
    EXPECT_EQ(Pad.StackMode, 0);
}

// The fake reports 250 references, while the proxy has room for 200, at indices 0 to 199. The
// count of the editor must therefore be limited before the loop, or the read would run past the
// array.
TEST_F(Proxies, DimensionReferencesStopAtTheProxysStorage) {
    State->ReferenceCount = 250;
    TPcbDimension Dimension(7);
    Dimension.Transfer(DirectionRead);
    // The fake answers the index plus one as the primitive, so the last entry holds 200.
    EXPECT_EQ(Dimension.References[199].Prim, 200u);
    EXPECT_EQ(State->Calls.back(), "Reference(199)");
    // rfind with position 0 matches only at the start of the string, so calls that merely contain
    // the word are not counted.
    EXPECT_EQ(std::count_if(State->Calls.begin(), State->Calls.end(),
                            [](const std::string& C) { return C.rfind("Reference(", 0) == 0; }),
              200);
}

// A refusing kind query returns before it writes the angle. The 12 set here must survive, where an
// accepted read would give 45, and the refusal becomes the answer of the whole transfer.
TEST_F(Proxies, LinearProxyOverAnotherKindKeepsItsAngle) {
    State->KindAnswer = 1;
    TPCBLinearDimension Linear(7);
    Linear.Angle = 12;
    EXPECT_EQ(Linear.Transfer(DirectionRead), 1);
    EXPECT_EQ(Linear.Angle, 12);
    EXPECT_EQ(State->Calls[2], "Dimension(1)") << "the common part is still moved";
}

TEST_F(Proxies, ClassMembersAreReadInOrderAndReplacedOnWrite) {
    State->Members = {"GND", "VCC"};
    TPCBObjectClass Class(7);
    Class.Transfer(DirectionRead);
    EXPECT_EQ(Class.GetName(), "Power");
    EXPECT_EQ(Class.Members, (std::vector<std::string>{"GND", "VCC"}));
    // Four names against a fake that answers 1 from the third on: C and D are both refused, so a
    // loop ending at the first refusal would miss D.
    Class.Members = {"A", "B", "C", "D"};
    State->Calls.clear();
    Class.Transfer(DirectionWrite);
    // A refused member does not end the loop: every name is offered.
    EXPECT_EQ(State->Calls, (std::vector<std::string>{"BitField2(0)", "BitField3(0)", "Class(0)", "RemoveAllMembers",
                                                      "AddMember(A)", "AddMember(B)", "AddMember(C)", "AddMember(D)"}));
}

// The limit holds on both ways in, the setter and the read. The 255 characters answered by the
// fake are one more than the proxy keeps.
TEST_F(Proxies, TextsKeepTheirCapacity) {
    TPcbText Text(7);
    Text.SetText(std::string(300, 'x'));
    EXPECT_EQ(Text.GetText().size(), 254u);
    State->Text = std::string(255, 'y');
    Text.Transfer(DirectionRead);
    EXPECT_EQ(Text.GetText().size(), 254u);
    TPcbPad Pad(7);
    Pad.SetName(std::string(30, 'n'));
    EXPECT_EQ(Pad.GetName().size(), 20u);
}

TEST_F(Proxies, FactoryMakesTheProxyOfTheKindFilled) {
    struct TCase {
        std::uint8_t Id;
        std::uint8_t ProxyId;  // 0: none
    };
    // The last case, 0x80 | 4, is 132 and must still give the proxy of kind 4, so the top bit does
    // not count towards the kind.
    for (const TCase C : {TCase{1, 1}, TCase{2, 2}, TCase{7, 7}, TCase{11, 11}, TCase{15, 15}, TCase{21, 21},
                          TCase{16, 0}, TCase{20, 0}, TCase{0, 0}, TCase{0x80 | 4, 4}}) {
        State->ObjectId = C.Id;
        const auto P = CreateProxyForKind(9);
        if (!C.ProxyId) {
            EXPECT_EQ(P, nullptr) << int(C.Id);
            continue;
        }
        ASSERT_NE(P, nullptr) << int(C.Id);
        EXPECT_EQ(P->GetObjectId(), C.ProxyId);
        EXPECT_EQ(P->Ownership, 0x11) << "filled by a read";
    }
    State->ObjectId = IdDimension;
    State->Calls.clear();
    const auto D = CreateProxyForKind(9);
    EXPECT_EQ(dynamic_cast<TPCBLinearDimension*>(D.get()), nullptr) << "the common part only";
    EXPECT_EQ(std::find(State->Calls.begin(), State->Calls.end(), "Linear(1)"), State->Calls.end());
}

// With no editor bound the corners can come only from the fields of the proxy.
TEST(ProxyGeometry, CornersOfTheBaseRectangle) {
    UnbindEditorApi();
    TPcbFill Fill(0);
    Fill.X = 0, Fill.Y = 0, Fill.X2 = 100, Fill.Y2 = 50;
    // Lower left, lower right, upper left, upper right, grown by the expansion.
    EXPECT_EQ(Fill.GetCorner1X(10), -10);
    EXPECT_EQ(Fill.GetCorner1Y(10), -10);
    EXPECT_EQ(Fill.GetCorner2X(10), 110);
    EXPECT_EQ(Fill.GetCorner2Y(10), -10);
    EXPECT_EQ(Fill.GetCorner3X(10), -10);
    EXPECT_EQ(Fill.GetCorner3Y(10), 60);
    EXPECT_EQ(Fill.GetCorner4X(10), 110);
    EXPECT_EQ(Fill.GetCorner4Y(10), 60);
    // A quarter turn counter-clockwise about the centre (50, 25).
    Fill.Rotation = 90;
    // Corner 1 lies at (-50, -25) from the centre. A quarter turn maps (x, y) to (-y, x), which
    // gives (25, -50), and adding the centre gives (75, -25).
    EXPECT_EQ(Fill.GetCorner1X(0), 75);
    EXPECT_EQ(Fill.GetCorner1Y(0), -25);
    // A zero height takes no rotation.
    TPcbTrack Track(0);
    Track.X = 0, Track.Y = 0, Track.X2 = 100, Track.Y2 = 0;
    EXPECT_EQ(Track.GetCorner1X(0), 0);
    EXPECT_EQ(Track.GetCorner4X(0), 100);
    // Base per-layer values only on the proxy's own layer; no editor, no bounds.
    TPcbVia Via(0);
    Via.Layer = 74;
    EXPECT_EQ(Via.GetBoundsX1(), 0);
    EXPECT_EQ(Track.GetSizeOnLayer(3), 0);
}

TEST(ProxyFlags, DRCErrorIsKeptWhenTheWriteFails) {
    UnbindEditorApi();
    TPcbTrack Track(0);
    Track.SetDRCError(true);
    EXPECT_TRUE(Track.GetDRCError());
    // The accessor is the inverse of the stored bit: setting it to true leaves Attr256 at 0.
    Track.SetAttribute256Clear(true);
    EXPECT_TRUE(Track.GetAttribute256Clear());
    EXPECT_EQ(Track.Attributes & Attr256, 0);
    Track.SetTenting(true);
    EXPECT_EQ(Track.EnableFlags, EnableTentingTop | EnableTentingBottom);
    EXPECT_FALSE(Track.EditInEditor()) << "no editor, no change";
}
