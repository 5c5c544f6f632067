/*
 * Exercises TPad alone and on a board: its size on a layer, outline, moves, names, cached rule
 * values and plane connections. Pads reach rules and split planes through installed services, so a
 * test steers a pad by declaring a fake and setting its fields. Pad state is lazy: setters write
 * raw stack entries, and a layer query then spreads them according to the stack mode and caches
 * the rule values it fetches. That gives many tests their order: change a rule, call
 * ResetPadCache, query again. PadBoard supplies a board and a net, and PlaneBoard adds both fakes
 * and split planes on top of it.
 */
#include "model/primitives/Padobj.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "services/rules/RuleChoice.h"
#include "services/setup/PadDialogServices.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace trazelle {
namespace {

using test::LinkTo;
using test::TTestBox;
using test::TTestOwner;
using test::TTestOwnerServices;

// Coordinate units in one mil, so the default 60 mil land is 600000 units. Multiplying by it keeps
// expected sizes exact integers.
constexpr Coord Mil = 10000;

// Rule values for the tests; counts the lookups so that caching shows.
class TFakeRules : public TRuleChoiceServices {
public:
    // The object is the installed service for exactly its own lifetime. The destructor installs
    // null rather than an earlier instance, so two of these must not overlap in one test.
    TFakeRules() { InstallRuleChoiceServices(this); }
    ~TFakeRules() override { InstallRuleChoiceServices(nullptr); }
    std::optional<TPlaneConnectRuleValues> PowerPlaneConnect(const TPrimitive&) override {
        // Counted before the value is returned, so a lookup that finds no rule counts as well.
        ++PlaneLookups;
        return Plane;
    }
    std::optional<Coord> SolderMaskExpansion(const TPrimitive&) override { return Solder; }
    std::optional<Coord> PasteMaskExpansion(const TPrimitive&) override {
        ++PasteLookups;
        return Paste;
    }
    std::optional<Coord> PowerPlaneClearance(const TPrimitive&) override { return Clearance; }

    // An empty optional means that no rule applies, and the pad then falls back on its defaults.
    // With Clearance empty, for example, a 30 mil hole still gets a 70 mil plane opening, which is
    // 30 + 2 * 20.
    std::optional<TPlaneConnectRuleValues> Plane;
    std::optional<Coord> Solder, Paste, Clearance;
    int PlaneLookups = 0;
    int PasteLookups = 0;
};

// Test polygons of the split-plane type, with their nets.
class TFakeSplitPlanes : public TSplitPlaneServices {
public:
    TFakeSplitPlanes() { InstallSplitPlaneServices(this); }
    ~TFakeSplitPlanes() override { InstallSplitPlaneServices(nullptr); }
    // Every polygon object counts as a split plane here, whatever its layer or net.
    bool IsSplitPlane(const TPrimitive& P) override { return P.ObjectId == ePolyObject; }
    double GetArea(const TPrimitive& P) override {
        // The cast holds only because the polygons these tests create are TTestBox objects. A
        // different class carrying ePolyObject would make it undefined behaviour.
        const auto& B = static_cast<const TTestBox&>(P);
        // Each side is widened to double before multiplying. A 1000 mil square has sides of
        // 10,000,000 units, and the product 1e14 does not fit in 32 bits.
        return double(B.X2 - B.X1) * double(B.Y2 - B.Y1);
    }
    // Indexing the map inserts a null entry for a primitive it does not know, so an unregistered
    // polygon reads as having no net.
    TNet* GetNet(const TPrimitive& P) override { return Nets[&P]; }
    std::map<const TPrimitive*, TNet*> Nets;
};

// A board with the owner services, one net and the helpers to put pads into it.
struct PadBoard : ::testing::Test {
    // Declared ahead of Board, so the owner services are constructed before the board and
    // destroyed after it.
    TTestOwnerServices Owners;
    TBoard Board;
    TTestOwner NetOwner{eNetObject};
    TNet* Net = LinkTo<TNet>(NetOwner);

    // The layer is set before the pad goes to the board, so the board sees the final layer when
    // the pad is added. The tests keep the returned pointer for access only and do not delete the
    // pad.
    TPad* AddPad(TLayer L = eMultiLayer) {
        auto* P = new TPad;
        P->Layer = L;
        Board.AddPrimitive(P);
        return P;
    }
    // Membership takes both the link and the ownership bit. Clearing owInNet alone is enough for a
    // pad to count as outside the net, even though the Net pointer is still set.
    void JoinNet(TPrimitive& P) {
        P.Net = Net;
        P.SetOwnership(owInNet);
    }
};

TEST(PadTest, NewPadDefaults) {
    TPad P;
    EXPECT_EQ(P.ObjectId, ePadObject);
    EXPECT_EQ(P.Layer, eMultiLayer);
    EXPECT_EQ(P.GetName(), "1");
    EXPECT_EQ(P.HoleSize, 30 * Mil);
    EXPECT_TRUE(P.Plated);
    EXPECT_EQ(P.PadMode, PadStackSimple);
    // The default entries are filled in but no query has spread them yet, so the stack starts out
    // as not valid.
    EXPECT_FALSE(P.StackValid);
    for (Integer L : {1, 2, 17, 32}) {
        EXPECT_EQ(P.GetStackXSize(L), 60 * Mil);
        EXPECT_EQ(P.GetStackShape(L), PadShape::Round);
    }
    // Stack entries run from 1 to 32. Reading outside that range is tolerated: the size comes back
    // as 0 and the shape as Round.
    EXPECT_EQ(P.GetStackXSize(33), 0);
    EXPECT_EQ(P.GetStackShape(0), PadShape::Round);
    EXPECT_EQ(P.RuleCache, TPadRuleCache());
    std::string D;
    P.GetDescription(D);
    EXPECT_EQ(D, "");
    // A name holds at most 20 characters. The 26 letters are cut after T without any error.
    P.SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(P.GetName(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(ShapeKindName(PadShape::RoundRect), "RoundRect");
}

// ---- Layer sizes with the default rules --------------------------------------------------------

TEST_F(PadBoard, ThroughHolePadMeasuresOnEveryLayer) {
    TPad* P = AddPad();
    // Expected sizes for a 60 mil land with a 30 mil hole. Solder openings grow by 4 mil on each
    // side, 60 + 2 * 4 = 68. Planes show the hole plus 20 mil of clearance on each side, 30 + 2 *
    // 20 = 70. Drill layers show the bare hole, and a through-hole pad has no paste.
    const std::pair<Integer, Coord> Sizes[] = {
        {eTopLayer, 60 * Mil},       {eMidLayer1 + 5, 60 * Mil}, {eBottomLayer, 60 * Mil},
        {eTopSolder, 68 * Mil},      {eBottomSolder, 68 * Mil},  {eTopPaste, 0},
        {eBottomPaste, 0},           {eDrillGuide, 30 * Mil},    {eDrillDrawing, 30 * Mil},
        {eInternalPlane1, 70 * Mil}, {eMultiLayer, 60 * Mil},    {eTopOverlay, 0},
        {eMechanical1, 0},           {eKeepOutLayer, 0},         {eViaHoleLayer, 0}};
    for (const auto& [L, Size] : Sizes) {
        EXPECT_EQ(P->GetXSizeOnLayer(L), Size) << L;
        EXPECT_EQ(P->GetYSizeOnLayer(L), Size) << L;
    }
    EXPECT_EQ(P->GetMaxXSize(), 70 * Mil);  // the plane clearance hole is the largest
    EXPECT_EQ(P->GetShapeOnLayer(eInternalPlane1), PadShape::Round);
    // Tenting closes the solder opening on one side only, so the bottom keeps its 68 mil.
    P->SetTentingTop(true);
    EXPECT_EQ(P->GetXSizeOnLayer(eTopSolder), 0);
    EXPECT_EQ(P->GetXSizeOnLayer(eBottomSolder), 68 * Mil);
}

TEST_F(PadBoard, SurfacePadsHavePasteOnTheirOwnSide) {
    TFakeRules Rules;
    // Expansions apply on both sides of the land: paste gives 50 + 2 * 2 = 54 and 20 + 2 * 2 = 24.
    // The solder rule is left empty, so its 4 mil default gives 50 + 2 * 4 = 58.
    Rules.Paste = 2 * Mil;
    TPad* Top = AddPad(eTopLayer);
    Top->SetTopXSize(50 * Mil);
    Top->SetTopYSize(20 * Mil);
    Top->HoleSize = 0;
    EXPECT_EQ(Top->GetXSizeOnLayer(eTopPaste), 54 * Mil);
    EXPECT_EQ(Top->GetYSizeOnLayer(eTopPaste), 24 * Mil);
    EXPECT_EQ(Top->GetXSizeOnLayer(eBottomPaste), 0);
    EXPECT_EQ(Top->GetXSizeOnLayer(eTopSolder), 58 * Mil);
    EXPECT_EQ(Top->GetXSizeOnLayer(eBottomSolder), 0);
    EXPECT_EQ(Top->GetXSizeOnLayer(eBottomLayer), 0);
    EXPECT_EQ(Top->GetXSizeOnLayer(eInternalPlane1), 0);

    TPad* Bot = AddPad(eBottomLayer);
    Bot->SetBotXSize(40 * Mil);  // entry 32; simple mode spreads entry 1 over it
    // The 40 mil just written to entry 32 is lost, because this query spreads entry 1 with its
    // default 60 mil first: 60 + 2 * 2 = 64.
    EXPECT_EQ(Bot->GetXSizeOnLayer(eBottomPaste), 64 * Mil);
    Bot->SetPadStackMode(PadStackFull);
    // The size has to be written again after the mode change, since the query above overwrote
    // entry 32. Full mode leaves the entry alone, which gives 40 + 2 * 2 = 44.
    Bot->SetBotXSize(40 * Mil);
    EXPECT_EQ(Bot->GetXSizeOnLayer(eBottomPaste), 44 * Mil);
    EXPECT_EQ(Bot->GetXSizeOnLayer(eTopPaste), 0);
}

TEST_F(PadBoard, PadOnANonCopperLayerUsesEntryTwo) {
    TPad* P = AddPad(eMechanical1);
    // In simple mode the next query would copy entry 1 over entry 2. This mode keeps the middle
    // entry separate, so the test can tell which one is read.
    P->SetPadStackMode(PadStackTopMidBottom);
    P->SetMidXSize(33 * Mil);
    EXPECT_EQ(P->GetXSizeOnLayer(eMechanical1), 33 * Mil);
    EXPECT_EQ(P->GetXSizeOnLayer(eTopLayer), 0);
    EXPECT_EQ(P->GetXSizeOnLayer(eDrillGuide), 30 * Mil);
    TPad* K = AddPad(eKeepOutLayer);
    K->SetPadStackMode(PadStackTopMidBottom);
    K->SetMidXSize(44 * Mil);
    // A keep-out pad also takes its size from entry 2, but unlike the mechanical pad it has that
    // size on the copper layers too.
    EXPECT_EQ(K->GetXSizeOnLayer(eTopLayer), 44 * Mil);
    EXPECT_EQ(K->GetXSizeOnLayer(eBottomLayer), 44 * Mil);
}

TEST(PadTest, StackModesPropagateOnTheNextQuery) {
    TPad P;
    P.SetTopXSize(80 * Mil);
    EXPECT_EQ(P.GetStackXSize(eBottomLayer), 60 * Mil);  // raw, not yet propagated
    // Asking for a size on a layer is what triggers the spreading; GetStackXSize above reads the
    // stored entry and leaves the stack as it is.
    for (Integer L : {1, 2, 20, 32}) EXPECT_EQ(P.GetXSizeOnLayer(L), 80 * Mil) << L;
    EXPECT_TRUE(P.StackValid);

    // Changing the mode marks the stack as not valid, so the next layer query spreads the entries
    // again under the new rule: entry 2 covers layers 2 to 31, while 1 and 32 stand for
    // themselves.
    P.SetPadStackMode(PadStackTopMidBottom);
    EXPECT_FALSE(P.StackValid);
    P.SetMidXSize(40 * Mil);
    P.SetBotXSize(50 * Mil);
    EXPECT_EQ(P.GetXSizeOnLayer(1), 80 * Mil);
    EXPECT_EQ(P.GetXSizeOnLayer(17), 40 * Mil);
    EXPECT_EQ(P.GetXSizeOnLayer(31), 40 * Mil);
    EXPECT_EQ(P.GetXSizeOnLayer(32), 50 * Mil);
    EXPECT_TRUE(P.IsComplexStack());
    TPrimShapeList Shapes;
    P.GetOutlineShapes(Shapes);
    // A complex stack yields one outline for each of the 32 copper layers, in layer order. A
    // simple pad further down yields a single outline on eMultiLayer.
    ASSERT_EQ(Shapes.size(), 32u);
    EXPECT_EQ(Shapes[0].Layer, 1);
    EXPECT_EQ(Shapes[31].Layer, 32);

    // Switching to full mode starts from the entries as they were last spread. Layer 18 therefore
    // still has the 40 mil of the former middle entry, and only 17 changes.
    P.SetPadStackMode(PadStackFull);
    P.SetStackXSize(17, 10 * Mil);
    EXPECT_EQ(P.GetXSizeOnLayer(17), 10 * Mil);
    EXPECT_EQ(P.GetXSizeOnLayer(18), 40 * Mil);

    TPad Simple;
    EXPECT_FALSE(Simple.IsComplexStack());
    Shapes.clear();
    Simple.GetOutlineShapes(Shapes);
    ASSERT_EQ(Shapes.size(), 1u);
    EXPECT_EQ(Shapes[0].Layer, eMultiLayer);

    // A surface pad is never complex outside full-stack mode.
    TPad Surface;
    Surface.Layer = eTopLayer;
    Surface.SetPadStackMode(PadStackTopMidBottom);
    Surface.SetBotXSize(10 * Mil);
    EXPECT_FALSE(Surface.IsComplexStack());
}

struct TDeriveCase {
    TLayer Layer;
    TPadStackMode Mode;
    Coord Entry1X;  // after DeriveStackMode
};

TEST(PadTest, DeriveStackModeFromTopMidBottomEntries) {
    // Each pad starts with entries of 10, 20 and 30 mil. A multi-layer pad with differing entries
    // keeps all three. A pad on another layer becomes simple, and the entry for its side moves
    // into entry 1: bottom-side layers give 30, top-side layers 10, and layers on neither side the
    // middle 20.
    const TDeriveCase Cases[] = {
        {eMultiLayer, PadStackTopMidBottom, 10 * Mil}, {eBottomOverlay, PadStackSimple, 30 * Mil},
        {eBottomLayer, PadStackSimple, 30 * Mil},      {eTopLayer, PadStackSimple, 10 * Mil},
        {eTopPaste, PadStackSimple, 10 * Mil},         {eMechanical1, PadStackSimple, 20 * Mil},
        {eKeepOutLayer, PadStackSimple, 20 * Mil}};
    for (const TDeriveCase& C : Cases) {
        TPad P;
        P.Layer = C.Layer;
        P.SetTopXSize(10 * Mil);
        P.SetMidXSize(20 * Mil);
        P.SetBotXSize(30 * Mil);
        P.DeriveStackMode();
        EXPECT_EQ(P.PadMode, C.Mode) << int(C.Layer);
        EXPECT_EQ(P.GetTopXSize(), C.Entry1X) << int(C.Layer);
        if (C.Mode == PadStackTopMidBottom) {
            EXPECT_EQ(P.GetMidXSize(), 20 * Mil);
            EXPECT_EQ(P.GetBotXSize(), 30 * Mil);
        }
    }
    // Equal entries keep a MultiLayer pad simple.
    TPad Same;
    // Full mode is set on purpose: the mode is derived from the entries, not from what was set
    // before.
    Same.SetPadStackMode(PadStackFull);
    Same.DeriveStackMode();
    EXPECT_EQ(Same.PadMode, PadStackSimple);
}

TEST(PadTest, TopMidBottomStackAsTheWritersStoreIt) {
    struct TCase {
        TLayer Layer;
        TPadStackMode Mode;
        Coord Top, Mid, Bot;
    };
    // Multi-layer pads and pads with a top-mid-bottom stack hand out their stored entries as they
    // are. A simple pad on one layer has a single size, taken from entry 1 and placed in the slot
    // for its side, with 0 in the other two. On eBottomLayer the 11 moves from top to bottom,
    // giving 0, 0, 11.
    const TCase Cases[] = {{eMultiLayer, PadStackSimple, 11, 22, 33}, {eTopLayer, PadStackTopMidBottom, 11, 22, 33},
                           {eTopLayer, PadStackSimple, 11, 0, 0},     {eTopSolder, PadStackSimple, 11, 0, 0},
                           {eBottomLayer, PadStackSimple, 0, 0, 11},  {eBottomPaste, PadStackSimple, 0, 0, 11},
                           {eMechanical1, PadStackSimple, 0, 11, 0}};
    for (const TCase& C : Cases) {
        TPad P;
        P.Layer = C.Layer;
        P.SetPadStackMode(C.Mode);
        P.SetTopXSize(11);
        P.SetMidXSize(22);
        P.SetBotXSize(33);
        P.SetTopShape(PadShape::Rectangular);
        Coord TX, MX, BX, TY, MY, BY;
        TShapeKind TS, MS, BS;
        P.GetTopMidBottomStack(TX, MX, BX, TY, MY, BY, TS, MS, BS);
        EXPECT_EQ(TX, C.Top) << int(C.Layer);
        EXPECT_EQ(MX, C.Mid) << int(C.Layer);
        EXPECT_EQ(BX, C.Bot) << int(C.Layer);
        // The shape travels with the size: the top slot is Rectangular only where it holds entry
        // 1, and a slot left empty reports Round.
        EXPECT_EQ(TS, C.Top == 11 ? PadShape::Rectangular : PadShape::Round) << int(C.Layer);
    }
}

// ---- Outline shapes and rectangles --------------------------------------------------------------

struct TShapeCase {
    TShapeKind Shape;
    Coord SX, SY;
    double Rotation;
    Byte Kind;
    double X1, Y1, X2, Y2, Radius;  // the shape's fields that matter for its kind
};

TEST(PadTest, OutlineShapeForEachPadShapeAndRotation) {
    const double M = Mil;
    // An oblong pad is a segment with a radius: 80 x 40 gives the radius 40 / 2 = 20 and half a
    // segment of (80 - 40) / 2 = 20. With equal sides the segment shrinks to a point, so the kind
    // becomes Circle, for the octagonal pad too. Quarter turns swap the axes exactly, and a
    // rectangle stays an axis-parallel RoundRect with radius 0.
    const TShapeCase Cases[] = {
        {PadShape::Round, 60 * Mil, 60 * Mil, 0, ShapeKind::Circle, 0, 0, 0, 0, 30 * M},
        {PadShape::Round, 60 * Mil, 60 * Mil, 33, ShapeKind::Circle, 0, 0, 0, 0, 30 * M},
        {PadShape::Octagonal, 60 * Mil, 60 * Mil, 0, ShapeKind::Circle, 0, 0, 0, 0, 30 * M},
        {PadShape::Round, 80 * Mil, 40 * Mil, 0, ShapeKind::Round, -20 * M, 0, 20 * M, 0, 20 * M},
        {PadShape::Round, 40 * Mil, 80 * Mil, 180, ShapeKind::Round, 0, -20 * M, 0, 20 * M, 20 * M},
        {PadShape::Round, 80 * Mil, 40 * Mil, 90, ShapeKind::Round, 0, -20 * M, 0, 20 * M, 20 * M},
        {PadShape::Rectangular, 80 * Mil, 40 * Mil, 0, ShapeKind::RoundRect, -40 * M, -20 * M, 40 * M, 20 * M, 0},
        {PadShape::Rectangular, 80 * Mil, 40 * Mil, 270, ShapeKind::RoundRect, -20 * M, -40 * M, 20 * M, 40 * M, 0},
    };
    for (const TShapeCase& C : Cases) {
        TPad P;
        P.HoleSize = 0;
        P.SetTopShape(C.Shape);
        P.SetTopXSize(C.SX);
        P.SetTopYSize(C.SY);
        P.Rotation = C.Rotation;
        TPrimShape S;
        P.FillOutlineShape(S, eMultiLayer);
        SCOPED_TRACE(testing::Message() << int(C.Shape) << " at " << C.Rotation);
        EXPECT_EQ(S.Kind, C.Kind);
        EXPECT_EQ(S.Layer, eMultiLayer);
        EXPECT_DOUBLE_EQ(S.Radius, C.Radius);
        // For a circle only the radius is compared; the corner columns of the table are
        // placeholders there.
        if (C.Kind != ShapeKind::Circle) {
            EXPECT_DOUBLE_EQ(S.X1, C.X1);
            EXPECT_DOUBLE_EQ(S.Y1, C.Y1);
            EXPECT_DOUBLE_EQ(S.X2, C.X2);
            EXPECT_DOUBLE_EQ(S.Y2, C.Y2);
        }
    }
}

TEST(PadTest, TurnedPadsAndTheHole) {
    TPad Oblong;
    Oblong.HoleSize = 0;
    Oblong.SetTopXSize(80 * Mil);
    Oblong.SetTopYSize(40 * Mil);
    Oblong.Rotation = 45;
    TPrimShape S;
    Oblong.FillOutlineShape(S, eMultiLayer);
    EXPECT_EQ(S.Kind, ShapeKind::Round);
    // Half the segment is 20 mil, so at 45 degrees each end lies 20 * cos 45 = 14.14 mil from the
    // centre along both axes. The tolerance of one unit covers rounding.
    const double D = RoundToInt(20 * Mil * std::cos(3.14159265358979 / 4));
    EXPECT_NEAR(S.X1, -D, 1);
    EXPECT_NEAR(S.Y1, -D, 1);
    EXPECT_NEAR(S.X2, D, 1);
    EXPECT_DOUBLE_EQ(S.Radius, 20 * Mil);

    TPad Rect;
    Rect.HoleSize = 0;
    Rect.SetTopShape(PadShape::Rectangular);
    Rect.SetTopXSize(80 * Mil);
    Rect.SetTopYSize(40 * Mil);
    Rect.Rotation = 30;
    Rect.FillOutlineShape(S, eMultiLayer);
    EXPECT_EQ(S.Kind, ShapeKind::RotatedRect);
    // This point lies 35 mil out along the turned long axis, within the half length of 40.
    EXPECT_TRUE(
        ShapeHitsPoint(S, 35 * Mil * std::cos(3.14159265358979 / 6), 35 * Mil * std::sin(3.14159265358979 / 6)));
    // Straight up, 30 mil is 30 * sin 30 = 15 along the pad but 30 * cos 30 = 26 across it, beyond
    // the half width of 20. An unturned bounding box of the pad would not show this.
    EXPECT_FALSE(ShapeHitsPoint(S, 0, 30 * Mil));

    // A hole larger than the land makes the outline at least the hole.
    TPad Big;
    // The default 30 mil hole is kept here, so the radius comes from 30 / 2 = 15 and not from 20 /
    // 2 = 10.
    Big.SetTopXSize(20 * Mil);
    Big.SetTopYSize(20 * Mil);
    Big.FillOutlineShape(S, eMultiLayer);
    EXPECT_DOUBLE_EQ(S.Radius, 15 * Mil);

    TPad Odd;
    Odd.SetTopShape(PadShape::NoShape);
    Odd.FillOutlineShape(S, eTopLayer);
    // A pad without a shape passes that value on as the kind, and the layer is still filled in.
    EXPECT_EQ(S.Kind, PadShape::NoShape);
    EXPECT_EQ(S.Layer, eTopLayer);
}

TEST(PadTest, BoundingRectangleFollowsRotation) {
    TFakeRules Rules;
    // With no solder expansion the mask opening is as large as the land, so the rectangles below
    // can be worked out from the 80 x 40 land alone.
    Rules.Solder = 0;
    TPad P;
    P.Layer = eTopLayer;
    P.HoleSize = 0;
    P.SetTopShape(PadShape::Rectangular);
    P.SetTopXSize(80 * Mil);
    P.SetTopYSize(40 * Mil);
    P.X = 1000 * Mil;
    P.Y = 500 * Mil;
    Coord X1, Y1, X2, Y2;
    P.Rotation = 90;
    P.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X2 - X1, 40 * Mil);
    EXPECT_EQ(Y2 - Y1, 80 * Mil);
    P.Rotation = 45;
    P.GetBoundingRect(X1, Y1, X2, Y2);
    // Turned by 45 degrees, the half sides 40 and 20 both project by cos 45, so the half extent is
    // 60 * 0.7071 = 42.43 mil in X and in Y.
    const Coord Half = RoundToInt(60 * Mil * std::cos(3.14159265358979 / 4));
    EXPECT_NEAR(X1, 1000 * Mil - Half, 2);
    EXPECT_NEAR(X2, 1000 * Mil + Half, 2);
    EXPECT_NEAR(Y2 - Y1, 2 * Half, 4);
    // The paint rectangle reaches 20 mil further out on the left than the bounding rectangle.
    P.GetPaintRectangle(X1, Y1, X2, Y2);
    EXPECT_NEAR(X1, 1000 * Mil - Half - 20 * Mil, 2);

    // Validate brings a full turn back to 0 and still reports the pad as valid.
    P.Rotation = 360;
    EXPECT_TRUE(P.Validate());
    EXPECT_EQ(P.Rotation, 0);
}

TEST(PadTest, MoveMirrorRotateAndFlip) {
    TPad P;
    P.X = 10 * Mil;
    P.Y = 20 * Mil;
    P.Rotation = 30;
    // Mirroring about the origin negates X and turns the angle into 180 - 30 = 150. The quarter
    // turn that follows maps (x, y) to (-y, x), so (-10, 20) becomes (-20, -10), and the angle
    // grows to 240.
    P.Mirror(0, 0);
    EXPECT_EQ(P.X, -10 * Mil);
    EXPECT_DOUBLE_EQ(P.Rotation, 150);
    P.RotateAroundXY(0, 0, 90);
    EXPECT_EQ(P.X, -20 * Mil);
    EXPECT_EQ(P.Y, -10 * Mil);
    EXPECT_DOUBLE_EQ(P.Rotation, 240);
    P.MoveToXY(5, 6);
    EXPECT_EQ(P.X, 5);

    P.Layer = eTopLayer;
    // Full mode keeps entries 1 and 32 independent, so the swap done by FlipLayer can be seen.
    // After it, the pad lies on the bottom and reads entry 32, which now holds the former top size
    // of 11 mil.
    P.SetPadStackMode(PadStackFull);
    P.SetTopXSize(11 * Mil);
    P.SetBotXSize(33 * Mil);
    P.SetBotShape(PadShape::Rectangular);
    P.FlipLayer();
    EXPECT_EQ(P.Layer, eBottomLayer);
    EXPECT_EQ(P.GetTopXSize(), 33 * Mil);
    EXPECT_EQ(P.GetBotXSize(), 11 * Mil);
    EXPECT_EQ(P.GetTopShape(), PadShape::Rectangular);
    EXPECT_EQ(P.GetXSizeOnLayer(eBottomLayer), 11 * Mil);
}

TEST(PadTest, TestPointsOnlyOnTheirSide) {
    TPad Bottom;
    Bottom.Layer = eBottomLayer;
    // A request for the wrong side is dropped silently; callers have to read the flag back to
    // learn whether it was set.
    Bottom.SetTestPointTop(true);
    EXPECT_FALSE(Bottom.GetTestPointTop());
    Bottom.SetTestPointBottom(true);
    EXPECT_TRUE(Bottom.GetTestPointBottom());
    TPad Through;
    Through.SetTestPointTop(true);
    Through.SetTestPointBottom(true);
    EXPECT_TRUE(Through.GetTestPointTop() && Through.GetTestPointBottom());
}

TEST(PadTest, CopyAndSnapshotKeepTheStack) {
    TPad P;
    P.SetPadStackMode(PadStackFull);
    P.SetStackXSize(7, 12 * Mil);
    P.SetName("A7");
    P.SwapID_Pad.Set("S1");
    P.GateID = 3;
    P.RuleCache.PasteMaskExpansion = 5;
    P.RuleCache.PasteState = RuleValueSpecified;
    // A replica takes over the stack, the name and the cached rule values, but starts with empty
    // swap ids and gate id 0.
    auto Copy = P.Replicate(false);
    auto& C = static_cast<TPad&>(*Copy);
    EXPECT_EQ(C.RuleCache, P.RuleCache);  // before a query fetches more values into it
    EXPECT_EQ(C.PadMode, PadStackFull);
    EXPECT_EQ(C.GetXSizeOnLayer(7), 12 * Mil);
    EXPECT_EQ(C.GetName(), "A7");
    EXPECT_EQ(C.SwapID_Pad.Get(), "");
    EXPECT_EQ(C.GateID, 0);
    // Onto an existing pad the destination keeps its own swap and gate ids.
    TPad Dest;
    Dest.SwapID_Gate.Set("G2");
    Dest.GateID = 4;
    P.CopyTo(Dest, false);
    EXPECT_EQ(Dest.GetName(), "A7");
    EXPECT_EQ(Dest.SwapID_Gate.Get(), "G2");
    EXPECT_EQ(Dest.SwapID_Pad.Get(), "");
    EXPECT_EQ(Dest.GateID, 4);

    // The snapshot covers the stack entries and the name, so both edits below are undone by
    // PopState.
    P.PushState();
    P.SetStackXSize(7, 1);
    P.SetName("B");
    P.PopState();
    EXPECT_EQ(P.GetStackXSize(7), 12 * Mil);
    EXPECT_EQ(P.GetName(), "A7");
}

TEST_F(PadBoard, EditPropertiesRestoresThePadWhenNothingChanged) {
    struct TDialog : TPadDialogServices {
        TDialog() { InstallPadDialogServices(this); }
        ~TDialog() override { InstallPadDialogServices(nullptr); }
        Integer RunChangePadDialog(TBoard&, TPad& P) override {
            P.HoleSize = 1;  // the open form changes the pad
            return Answer;
        }
        Integer Answer = 7;
    } Dialog;
    TPad* P = AddPad();
    // EditProperties relies on a snapshot pushed by its caller beforehand. With answer 7 the hole
    // goes back to 30 mil although the form wrote 1; with answer 1 the edit stays. A new snapshot
    // is pushed before the second run.
    P->PushState();
    EXPECT_EQ(P->EditProperties(nullptr), 7);
    EXPECT_EQ(P->HoleSize, 30 * Mil);
    Dialog.Answer = 1;
    P->PushState();
    EXPECT_EQ(P->EditProperties(nullptr), 1);
    EXPECT_EQ(P->HoleSize, 1);
}

// ---- Names and texts ------------------------------------------------------------------------------

class TDesignatorOwners : public TTestOwnerServices {
public:
    bool GetComponentDesignator(TComp* C, std::string& Text) override {
        auto It = Designators.find(C);
        // Two different failures are kept apart: an unknown component returns false, while a known
        // one with an empty designator returns true and an empty text.
        if (It == Designators.end()) return false;
        Text = It->second;
        return true;
    }
    std::map<TComp*, std::string> Designators;
};

TEST(PadTest, PadNamesInAndOutOfComponents) {
    TDesignatorOwners Owners;
    TTestOwner U3(eComponentObject), U4(eComponentObject), U5(eComponentObject);
    Owners.Designators[LinkTo<TComp>(U3)] = "U3";
    Owners.Designators[LinkTo<TComp>(U5)] = "";
    TPad P;
    P.SetName("A1");
    std::string Name;
    P.GetIdentifier(Name);
    EXPECT_EQ(Name, "Free-A1");
    // For a free pad this function clears the text, whereas the identifier uses the prefix
    // "Free-".
    GetPadDesignatorAndName(P, Name);
    EXPECT_EQ(Name, "");

    // U3 has a designator, U4 is not registered at all, and U5 is registered with an empty text.
    // The full name tells the last two apart, as "#Error-A1" and "-A1"; the report name gives "No
    // Text-A1" for both.
    const std::tuple<TTestOwner*, const char*, const char*> Cases[] = {
        {&U3, "U3-A1", "U3-A1"}, {&U4, "#Error-A1", "No Text-A1"}, {&U5, "-A1", "No Text-A1"}};
    for (const auto& [Owner, Full, Report] : Cases) {
        P.Component = LinkTo<TComp>(*Owner);
        P.SetOwnership(owInComponent);
        P.GetFullPadName(Name);
        EXPECT_EQ(Name, Full);
        GetPadDesignatorAndName(P, Name);
        EXPECT_EQ(Name, Report);
    }
    // A link without the membership bit is not a component pad.
    P.ClearOwnership(owInComponent);
    P.GetFullPadName(Name);
    EXPECT_EQ(Name, "Free-A1");
}

TEST_F(PadBoard, DescriptionAndDetails) {
    TPad* P = AddPad();
    P->SetName("7");
    // Positions are printed relative to the board origin: 150 - 100 = 50 mil in X, and -25 in Y,
    // where the origin was not moved.
    Board.OriginX = 100 * Mil;
    P->X = 150 * Mil;
    P->Y = -25 * Mil;
    std::string D;
    P->GetDescription(D);
    EXPECT_EQ(D, "Pad Free-7(50mil,-25mil)  Multi-Layer");
    P->GetDetailText(D);
    // The sizes shown are the largest over the layers, here the 70 mil plane opening, not the 60
    // mil land. In metric units 70 mil is 70 * 0.0254 = 1.778 mm.
    EXPECT_EQ(D, "Net: X-Size:70mil Y-Size:70mil Hole:30mil");
    Board.SetImperialUnits(false);
    P->GetDetailText(D);
    EXPECT_EQ(D, "Net: X-Size:1.778mm Y-Size:1.778mm Hole:0.762mm");

    auto Pair = P->GetDrillLayerPair();
    ASSERT_NE(Pair, nullptr);
    EXPECT_EQ(Pair->LowLayer, eTopLayer);
    EXPECT_EQ(Pair->HighLayer, eBottomLayer);
    // Only the through-hole pad has a drill pair; a surface pad returns null, so callers must
    // check before using it.
    EXPECT_EQ(AddPad(eTopLayer)->GetDrillLayerPair(), nullptr);
}

// ---- The rule-value cache ------------------------------------------------------------------------

TEST(PadRuleCacheTest, ResetRules) {
    // Width specified, paste specified, solder specified, clearance fetched, the rest unset.
    TPadRuleCache Start;
    Start.ReliefConductorWidth = 1;
    Start.WidthState = RuleValueSpecified;
    Start.PasteMaskExpansion = 2;
    Start.PasteState = RuleValueSpecified;
    Start.SolderMaskExpansion = 3;
    Start.SolderState = RuleValueSpecified;
    Start.PowerPlaneClearance = 4;
    Start.ClearanceState = RuleValueFromRules;
    Start.ConnectedPlanes = 5;
    Start.PlanesState = RuleValueFromRules;

    struct TCase {
        const char* Name;
        void (*Apply)(TPadRuleCache&);
        Coord Width, Paste, Solder, Clearance;
        Word Planes;
        Byte WidthState, PasteState, ClearanceState;
    };
    // The last three columns are raw states: 2 is a specified value, 1 one fetched from the rules,
    // 0 one still to be fetched. ResetRuleCache clears everything. ResetRuleCacheValues spares
    // specified values. MarkRuleCacheStale keeps the values and only forces fetched ones to be
    // read again. DropSpecifiedRuleValues gives up the specified relief width but not the
    // specified mask expansions.
    const TCase Cases[] = {
        {"ResetRuleCache", ResetRuleCache, 100000, 0, 40000, 200000, 0, 0, 0, 0},
        {"ResetRuleCacheValues", ResetRuleCacheValues, 1, 2, 3, 200000, 0, 2, 2, 0},
        {"MarkRuleCacheStale", MarkRuleCacheStale, 1, 2, 3, 4, 5, 2, 2, 0},
        {"DropSpecifiedRuleValues", DropSpecifiedRuleValues, 100000, 2, 3, 4, 5, 0, 2, 1},
    };
    for (const TCase& C : Cases) {
        // Each case works on its own copy of Start, so the functions cannot influence one another.
        TPadRuleCache R = Start;
        C.Apply(R);
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(R.ReliefConductorWidth, C.Width);
        EXPECT_EQ(R.PasteMaskExpansion, C.Paste);
        EXPECT_EQ(R.SolderMaskExpansion, C.Solder);
        EXPECT_EQ(R.PowerPlaneClearance, C.Clearance);
        EXPECT_EQ(R.ConnectedPlanes, C.Planes);
        EXPECT_EQ(R.WidthState, C.WidthState);
        EXPECT_EQ(R.PasteState, C.PasteState);
        EXPECT_EQ(R.ClearanceState, C.ClearanceState);
    }
    EXPECT_EQ(PlaneConnectStyleFromRule(0), Relief);
    EXPECT_EQ(PlaneConnectStyleFromRule(1), Direct);
    EXPECT_EQ(PlaneConnectStyleFromRule(2), NoConnect);
    EXPECT_EQ(PlaneConnectStyleName(Direct), "Direct");
}

TEST_F(PadBoard, RuleValuesAreFetchedOnceAndSpecifiedValuesSurviveTheRobot) {
    TFakeRules Rules;
    Rules.Paste = 3 * Mil;
    TPad* P = AddPad(eTopLayer);
    EXPECT_EQ(P->GetPasteMaskExpansion(), 3 * Mil);
    // The changed rule stays unseen until the cache is reset: the pad answers 3 mil again and the
    // lookup count remains at 1.
    Rules.Paste = 9 * Mil;
    EXPECT_EQ(P->GetPasteMaskExpansion(), 3 * Mil);
    EXPECT_EQ(Rules.PasteLookups, 1);
    P->ResetPadCache();
    EXPECT_FALSE(P->StackValid);
    EXPECT_EQ(P->GetPasteMaskExpansion(), 9 * Mil);

    // Specified in the dialog: kept through the robot's reset and a save, unlike a relief width.
    P->RuleCache.PasteMaskExpansion = 1 * Mil;
    P->RuleCache.PasteState = RuleValueSpecified;
    P->RuleCache.ReliefConductorWidth = 2 * Mil;
    P->RuleCache.WidthState = RuleValueSpecified;
    P->ResetPadCache();
    P->UpdateCachedValues();
    EXPECT_EQ(P->GetPasteMaskExpansion(), 1 * Mil);
    EXPECT_EQ(P->GetReliefConductorWidth(), 2 * Mil);
    // The specified 1 mil wins over the rule's 9 mil, so the opening is 60 + 2 * 1 = 62.
    EXPECT_EQ(P->GetXSizeOnLayer(eTopPaste), 62 * Mil);
    DropSpecifiedRuleValues(P->RuleCache);
    EXPECT_EQ(P->GetPasteMaskExpansion(), 1 * Mil);
    EXPECT_EQ(P->GetReliefConductorWidth(), 100000);  // fetched anew from the rules
    // This reset, too, leaves a specified paste expansion in place.
    P->ResetCachedValues();
    EXPECT_EQ(P->GetPasteMaskExpansion(), 1 * Mil);
}

// ---- Plane connections -------------------------------------------------------------------------

struct PlaneBoard : PadBoard {
    TFakeRules Rules;
    TFakeSplitPlanes Planes;
    TTestOwner OtherNetOwner{eNetObject};
    TNet* OtherNet = LinkTo<TNet>(OtherNetOwner);

    void SetUp() override { Board.SetPlaneNetName(eInternalPlane1, "GND"); }
    // Adds a square around the origin with sides of 2 * Half, and records its net with the fake,
    // which is where pads look it up. Null stands for a plane without a net.
    TTestBox* AddSplitPlane(TLayer L, Coord Half, TNet* N) {
        auto* S = new TTestBox(ePolyObject, L, -Half, -Half, Half, Half);
        Board.AddPrimitive(S);
        Planes.Nets[S] = N;
        return S;
    }
};

TEST_F(PlaneBoard, PadOutsideANetNeverConnects) {
    AddSplitPlane(eInternalPlane1, 100 * Mil, nullptr);
    TPad* P = AddPad();
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
        EXPECT_EQ(P->GetPlaneConnectStyleOnLayer(L), NoConnect) << L;
    // Net membership is checked first, so a pad outside a net never costs a rule lookup.
    EXPECT_EQ(Rules.PlaneLookups, 0);
}

TEST_F(PlaneBoard, NestedSplitPlanesTheInnerOneDecides) {
    // The two layers hold the same pair of squares with the nets exchanged. Both squares contain
    // the pad, and the smaller one decides: its own net on the first plane gives Relief, the other
    // net on the second gives NoConnect, although the outer square matches.
    AddSplitPlane(eInternalPlane1, 500 * Mil, OtherNet);
    AddSplitPlane(eInternalPlane1, 100 * Mil, Net);
    AddSplitPlane(eInternalPlane1 + 1, 500 * Mil, Net);
    AddSplitPlane(eInternalPlane1 + 1, 100 * Mil, OtherNet);
    TPad* P = AddPad();
    JoinNet(*P);
    EXPECT_EQ(P->GetPlaneConnectStyleOnLayer(eInternalPlane1), Relief);
    EXPECT_EQ(P->GetPlaneConnectStyleOnLayer(eInternalPlane1 + 1), NoConnect);
    EXPECT_TRUE(P->IsConnectedToPlane(eInternalPlane1));
    // PlaneLinks counts from 0 for eInternalPlane1, and a plane without a connection leaves a null
    // link.
    EXPECT_NE(P->PlaneLinks[0], nullptr);
    EXPECT_EQ(P->PlaneLinks[1], nullptr);
    // Relief: a circle of the hole plus twice the relief expansion; no connection: the
    // clearance hole.
    EXPECT_EQ(P->GetShapeOnLayer(eInternalPlane1), PadShape::Circle);
    // Both planes give 70 mil by default, since the relief expansion and the clearance are 20 mil
    // each. The 5 mil clearance set next separates them: the unconnected plane then gives 30 + 2 *
    // 5 = 40.
    EXPECT_EQ(P->GetXSizeOnLayer(eInternalPlane1), 70 * Mil);
    EXPECT_EQ(P->GetXSizeOnLayer(eInternalPlane1 + 1), 70 * Mil);
    Rules.Clearance = 5 * Mil;
    P->ResetPadCache();
    EXPECT_EQ(P->GetXSizeOnLayer(eInternalPlane1 + 1), 40 * Mil);

    // The split planes marked their layers used when they were added.
    Board.SetLayerUsed(eInternalPlane1, false);
    Board.SetLayerUsed(eInternalPlane1 + 1, false);
    // Only the plane the pad connects to is marked; lying over the second plane is not enough.
    P->MarkLayersUsed();
    EXPECT_TRUE(Board.IsLayerUsed(eInternalPlane1));
    EXPECT_FALSE(Board.IsLayerUsed(eInternalPlane1 + 1));

    // A pad outside every split plane connects nowhere.
    P->X = 900 * Mil;
    P->ResetPadCache();
    EXPECT_EQ(P->GetPlaneConnectStyleOnLayer(eInternalPlane1), NoConnect);
}

TEST_F(PlaneBoard, RuleStylesDirectAndNoConnect) {
    AddSplitPlane(eInternalPlane1, 100 * Mil, Net);
    TPad* P = AddPad();
    JoinNet(*P);
    Rules.Plane = TPlaneConnectRuleValues{1, 15 * Mil, 8 * Mil, 2, 9 * Mil};
    EXPECT_EQ(P->GetPlaneConnectStyleOnLayer(eInternalPlane1), Direct);
    // A direct connection needs no opening in the plane, so the size there is 0.
    EXPECT_EQ(P->GetXSizeOnLayer(eInternalPlane1), 0);
    EXPECT_EQ(P->GetShapeOnLayer(eInternalPlane1), PadShape::Round);
    Rules.Plane->ConnectStyle = 2;
    // The connection style is cached with the pad, so the changed rule takes effect only after
    // this reset.
    P->ResetPadCache();
    P->UpdateCachedValues();
    EXPECT_EQ(P->GetPlaneConnectStyleOnLayer(eInternalPlane1), NoConnect);
    EXPECT_EQ(P->GetReliefEntries(), 2);
    EXPECT_EQ(P->GetReliefAirGap(), 9 * Mil);

    // A surface pad never connects.
    TPad* S = AddPad(eTopLayer);
    JoinNet(*S);
    EXPECT_EQ(S->GetPlaneConnectStyleOnLayer(eInternalPlane1), NoConnect);
}

// The largest sizes are the largest of the sizes on every layer (and the hole), for a pad on any
// object layer, in each stack mode, with masks, tenting and plane connections that make each kind of
// layer the largest in turn.
TEST_F(PlaneBoard, LargestSizesAreTheLargestOfEveryLayer) {
    AddSplitPlane(eInternalPlane1 + 2, 100 * Mil, Net);
    Rules.Plane = TPlaneConnectRuleValues{0, 40 * Mil, 8 * Mil, 4, 9 * Mil};
    struct TCase {
        const char* Name;
        TPadStackMode Mode;
        Coord Hole, Paste, Solder, Clearance;
        bool TentTop, TentBottom;
    } Cases[] = {{"simple, plane relief largest", PadStackSimple, 30 * Mil, 0, 4 * Mil, 10 * Mil, false, false},
                 {"full stack, paste largest", PadStackFull, 10 * Mil, 90 * Mil, 1 * Mil, 1 * Mil, false, true},
                 {"top-mid-bottom, solder largest", PadStackTopMidBottom, 0, 0, 80 * Mil, 1 * Mil, true, false},
                 {"hole largest", PadStackFull, 500 * Mil, 0, 0, 0, false, false},
                 {"negative hole and masks", PadStackFull, -5 * Mil, -70 * Mil, -70 * Mil, 0, true, true}};
    for (const TCase& C : Cases) {
        Rules.Paste = C.Paste;
        Rules.Solder = C.Solder;
        Rules.Clearance = C.Clearance;
        // Each layer gets a new pad, so no entries or cached values carry over from the case
        // before.
        for (Integer L = 1; L <= LastObjectLayer; ++L) {
            TPad* P = AddPad(static_cast<TLayer>(L));
            JoinNet(*P);
            P->SetPadStackMode(C.Mode);
            for (Integer E = 1; E <= PadStackEntries; ++E) {
                // Sizes vary without a pattern along the stack, and X and Y peak at different
                // entries: X reaches 23 * 5 = 115 mil at entry 13, Y 19 * 6 = 114 mil at entries
                // 12 and 31. A search that skips inner layers, or takes both sizes from one entry,
                // gives a wrong result in full mode.
                P->SetStackXSize(E, (E * 7 % 23 + 1) * 5 * Mil);
                P->SetStackYSize(E, (E * 11 % 19 + 1) * 6 * Mil);
            }
            P->HoleSize = C.Hole;
            P->SetTentingTop(C.TentTop);
            P->SetTentingBottom(C.TentBottom);
            P->ResetPadCache();
            // The reference starts at the hole size, which may itself be the largest, as with the
            // 500 mil hole, or negative.
            Coord MX = P->HoleSize, MY = P->HoleSize;
            for (Integer Each = 1; Each <= LastLayer; ++Each) {
                MX = std::max(MX, P->GetXSizeOnLayer(Each));
                MY = std::max(MY, P->GetYSizeOnLayer(Each));
            }
            // The values fetched by the layer-by-layer search are kept for comparison. The cache
            // is then reset, so GetMaxXSize and GetMaxYSize have to fetch for themselves and must
            // end with the same cache.
            const TPadRuleCache Fetched = P->RuleCache;
            P->ResetPadCache();
            EXPECT_EQ(P->GetMaxXSize(), MX) << C.Name << ", layer " << L;
            EXPECT_EQ(P->GetMaxYSize(), MY) << C.Name << ", layer " << L;
            EXPECT_EQ(P->RuleCache, Fetched) << C.Name << ", layer " << L;  // the same values fetched
        }
    }
}

TEST_F(PlaneBoard, DrillTouchingPlaneSplitPrimitives) {
    TPad* P = AddPad();
    JoinNet(*P);
    EXPECT_FALSE(TouchesPlaneSplitPrimitives(*P));
    // A split line 10 mil from the centre: inside the 15 mil drill radius.
    Board.AddPrimitive(new TTestBox(eTrackObject, eInternalPlane1, 10 * Mil, -50 * Mil, 12 * Mil, 50 * Mil));
    EXPECT_TRUE(TouchesPlaneSplitPrimitives(*P));
    EXPECT_EQ(GetPlanesTouchedByDrill(*P), LayerSet({eInternalPlane1}));
    // The same on a plane that is not in the stack is not reported.
    Board.AddPrimitive(new TTestBox(eTrackObject, eInternalPlane1 + 1, 10 * Mil, -50 * Mil, 12 * Mil, 50 * Mil));
    Board.LayerStack->RemoveLayer(Board.GetLayer(eInternalPlane1 + 1));  // it brought its plane in
    EXPECT_EQ(GetPlanesTouchedByDrill(*P), LayerSet({eInternalPlane1}));
    // Too far away, or a kind the drill test passes over.
    TPad* Far = AddPad();
    JoinNet(*Far);
    // The nearest edge of the split line is at 12 mil, so the distance is 28 - 12 = 16 mil, just
    // outside the 15 mil drill radius.
    Far->X = 28 * Mil;
    EXPECT_FALSE(TouchesPlaneSplitPrimitives(*Far));
    // The text box spans 27 to 29 mil and so lies under the drill centre at 28. Only its kind
    // keeps it from being reported.
    Board.AddPrimitive(new TTestBox(eTextObject, eInternalPlane1, 27 * Mil, 0, 29 * Mil, 1 * Mil));
    EXPECT_FALSE(TouchesPlaneSplitPrimitives(*Far));
    // Not in a net: never.
    P->ClearOwnership(owInNet);
    EXPECT_FALSE(TouchesPlaneSplitPrimitives(*P));
}

}  // namespace
}  // namespace trazelle
