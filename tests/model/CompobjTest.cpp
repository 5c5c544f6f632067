/*
 * Checks a component as the owner of child primitives and of two texts, its designator and
 * comment, which count as its texts without being children. The cases cover text placement around
 * the footprint, moving, turning and flipping, reloading a footprint from a library, pad lookup,
 * descriptions, copies and snapshots. Two fixtures set up an off-board component: TFixture borrows
 * a box it owns itself and must detach it, while TTrackFixture hands over a heap track that is
 * freed with the children. Coordinates run at 10000 units to the mil, and sizes and positions are
 * compared exactly.
 */
#include "model/groups/Compobj.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "services/formats/FootprintLibraryServices.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace trazelle {
namespace {

using test::TTestBox;

struct CompTest : ::testing::Test {
    CompTest() = default;
    // Both service settings are global, so they are cleared here to keep one test from influencing
    // the next.
    ~CompTest() override {
        InstallOwnerServices(nullptr);
        InstallTextComponentServices(nullptr);
    }
    test::TRouterScope Router;
};

// A text of a fixed extent (off a board a text keeps the rectangle it is given).
void SetExtent(TText& T, Coord X, Coord Y, Coord W, Coord H) {
    // Position and rectangle are set together, so the anchor is the lower left corner and later
    // moves can be read from either.
    T.X = X, T.Y = Y;
    T.X1 = X, T.Y1 = Y, T.X2 = X + W, T.Y2 = Y + H;
    T.Rotation = 0;
}

struct TRect {
    Coord X1, Y1, X2, Y2;
};
TRect RectOf(const TPrimitive& P) {
    TRect R{};
    P.GetBoundingRect(R.X1, R.Y1, R.X2, R.Y2);
    return R;
}

// An off-board component over one box child (0, 0)-(W, H) and texts 300 x 60 mil at 0, 0.
struct TFixture {
    explicit TFixture(Coord W = 1000000, Coord H = 500000, Coord Off = 0)
        : Box(eTrackObject, eTopLayer, Off, Off, W + Off, H + Off) {
        C.AddPrimitive(&Box);
        SetExtent(*C.Designator, 0, 0, 3000000 / 10, 600000 / 10);
        SetExtent(*C.Comment, 0, 0, 3000000 / 10, 600000 / 10);
        // Called after the child and both texts have their extents, since placement is measured
        // from the footprint.
        C.Validate();
    }
    // Box is a member and is destroyed before C. Detaching it without deleting keeps C from
    // holding a dead child, and keeps the box from being freed as if it came from the heap.
    ~TFixture() { C.RemoveAllPrimitives(); }
    TComp C;
    TTestBox Box;
};

TEST_F(CompTest, NewComponentDefaults) {
    TComp C;
    EXPECT_EQ(C.ObjectId, eComponentObject);
    EXPECT_EQ(C.GetObjectKind(), eComponentObject);
    EXPECT_EQ(C.Layer, eTopLayer);
    EXPECT_EQ(C.Designator->GetText(), "Designator1");
    EXPECT_EQ(C.Comment->GetText(), "Comment");
    EXPECT_EQ(C.Designator->Component, &C);
    EXPECT_TRUE(C.NameOn);
    EXPECT_FALSE(C.CommentOn);
    EXPECT_EQ(C.NameAutoPosition, tapLeftAbove);
    EXPECT_EQ(C.CommentAutoPosition, tapLeftBelow);
    EXPECT_EQ(C.Rotation, 0);
    EXPECT_EQ(C.ChannelOffset, -1);
    EXPECT_EQ(TextAutoPositionName(9), "Right-Below");
    EXPECT_EQ(ComponentKindName(ckGraphical), "Graphical");
    // The texts count as texts of the component without being children.
    EXPECT_EQ(C.GetPrimitiveCount(MakeObjectSet({eTextObject})), 2);
    EXPECT_EQ(C.GetPrimitiveCount(MakeObjectSet({ePadObject})), 0);
    std::vector<TPrimitive*> Seen;
    C.IterateChildren([&](TPrimitive* P) { Seen.push_back(P); }, AllObjects);
    // The designator is visited before the comment, and both are visited although the component
    // has no children yet.
    EXPECT_EQ(Seen, (std::vector<TPrimitive*>{C.Designator.get(), C.Comment.get()}));
}

// Just the two bottom layers lead to the bottom; the others tried here, even a mid or mechanical
// layer, fall back to the top.
TEST_F(CompTest, ValidateKeepsComponentsOnTopOrBottom) {
    for (auto [From, To] :
         {std::pair{eBottomOverlay, eBottomLayer}, std::pair{eBottomLayer, eBottomLayer},
          std::pair{eTopOverlay, eTopLayer}, std::pair{eMidLayer1, eTopLayer}, std::pair{eMechanical1, eTopLayer}}) {
        TComp C;
        C.Layer = From;
        C.Validate();
        EXPECT_EQ(C.Layer, To) << int(From);
    }
}

// The box spans (0, 0) to (1000000, 500000) and the text is 300000 by 60000. Left-Above puts the
// text's lower edge at 500000 plus the gap; Right-Center centres it on 250000, so its lower edge
// is 250000 - 30000 = 220000.
TEST_F(CompTest, AutoPositionsPlaceTheTextOnWholeMilsAroundTheFootprint) {
    TFixture F;
    ASSERT_TRUE(F.C.SetNameAutoPosition(tapLeftAbove));
    EXPECT_EQ(RectOf(*F.C.Designator).X1, 0);
    EXPECT_EQ(RectOf(*F.C.Designator).Y1, 500000 + TComp::TextGap);
    EXPECT_TRUE(F.C.SetNameAutoPosition(tapRightCenter));
    EXPECT_EQ(RectOf(*F.C.Designator).X1, 1000000 + TComp::TextGap);
    EXPECT_EQ(RectOf(*F.C.Designator).Y1, 250000 - 30000);
    // False means that no placement was done, yet the mode is still stored.
    EXPECT_FALSE(F.C.SetNameAutoPosition(tapManual));
    EXPECT_EQ(F.C.NameAutoPosition, tapManual);

    // Bottom side: Left-Above uses the geometry of Right-Above.
    F.C.Layer = eBottomLayer;
    EXPECT_EQ(F.C.MirrorAutoPosition(tapLeftAbove), tapRightAbove);
    EXPECT_EQ(F.C.MirrorAutoPosition(tapRightBelow), tapLeftBelow);
    EXPECT_EQ(F.C.MirrorAutoPosition(tapCenter), tapCenter);
    F.C.SetNameAutoPosition(tapLeftAbove);
    // On the bottom side the text ends flush with the right edge of the footprint, so it runs from
    // 700000 to 1000000.
    EXPECT_EQ(RectOf(*F.C.Designator).X2, 1000000);
    EXPECT_EQ(RectOf(*F.C.Designator).Y1, 700000);

    // A footprint off the mil grid still places the text on it.
    TFixture Odd(1000000, 500000, 3);
    Odd.C.SetNameAutoPosition(tapLeftAbove);
    EXPECT_EQ(Odd.C.Designator->X % 10000, 0);
    // The footprint's top is at 500003, so the unrounded place would be 700003; it is brought to
    // the whole mil at 700000.
    EXPECT_EQ(Odd.C.Designator->Y, 700000);
    // A hidden designator keeps its place.
    Odd.C.NameOn = false;
    Odd.C.Designator->MoveToXY(5, 5);
    // The answer is still true for a hidden text, so it cannot be used to tell whether the text
    // moved.
    EXPECT_TRUE(Odd.C.SetNameAutoPosition(tapCenter));
    EXPECT_EQ(Odd.C.Designator->X, 5);
}

TEST_F(CompTest, AutoPositionSnapsTheTextRotationToQuarterTurns) {
    // Ties go to the even quarter turn: 45 is half a turn step and drops to 0, while 135 is one
    // and a half and rises to 180. -30 counts as 330 and becomes 360, which is not folded back to
    // 0.
    for (auto [From, To] :
         {std::pair{45.0, 0.0}, std::pair{135.0, 180.0}, std::pair{260.0, 270.0}, std::pair{-30.0, 360.0}}) {
        TFixture F;
        F.C.Designator->Rotation = From;
        F.C.SetNameAutoPosition(tapLeftAbove);
        EXPECT_EQ(F.C.Designator->Rotation, To) << From;
    }
}

TEST_F(CompTest, TextsAtOnePositionAreSeparated) {
    {
        TFixture F;
        F.C.CommentOn = true;
        // Set directly rather than through a setter, so the designator's placement below is the
        // call that has to notice the clash and separate both texts.
        F.C.CommentAutoPosition = tapCenterAbove;
        F.C.SetNameAutoPosition(tapCenterAbove);
        // Wide texts are stacked with the designator on top: the lower edges differ by the text
        // height of 60000 plus a gap of 200000.
        EXPECT_EQ(RectOf(*F.C.Designator).Y1 - RectOf(*F.C.Comment).Y1, 60000 + 200000);
        EXPECT_EQ(RectOf(*F.C.Designator).X1, RectOf(*F.C.Comment).X1);
    }
    {
        TFixture F;  // both tall: apart sideways by half their widths and 10 mil each
        SetExtent(*F.C.Designator, 0, 0, 60000, 300000);
        SetExtent(*F.C.Comment, 0, 0, 60000, 300000);
        F.C.CommentOn = true;
        F.C.CommentAutoPosition = tapCenterAbove;
        F.C.SetNameAutoPosition(tapCenterAbove);
        EXPECT_EQ(RectOf(*F.C.Comment).X1 - RectOf(*F.C.Designator).X1, 2 * (30000 + 100000));
        EXPECT_EQ(RectOf(*F.C.Comment).Y1, RectOf(*F.C.Designator).Y1);
    }
}

// The limit is one mil, 10000 units: a move of exactly that keeps the automatic mode, and one unit
// more switches to manual. The drag has to lie between BeginModify and EndModify for the component
// to compare old and new places.
TEST_F(CompTest, DraggingAnAutoPositionedTextMakesItManual) {
    for (auto [By, Manual] : {std::pair{10001, true}, std::pair{10000, false}}) {
        TFixture F;
        F.C.SetNameAutoPosition(tapLeftAbove);
        const Coord Y0 = F.C.Designator->Y;
        F.C.BeginModify();
        F.C.Designator->MoveByXY(By, 0);
        F.C.EndModify();
        F.C.DropState();
        EXPECT_EQ(F.C.NameAutoPosition == tapManual, Manual) << By;
        // A manual text stays where it was dragged; an automatic one is placed again.
        EXPECT_EQ(F.C.Designator->X, Manual ? By : 0) << By;
        EXPECT_EQ(F.C.Designator->Y, Y0);
    }
}

// A component over one track from (0, 0) to (1000 mil, 0), 10 mil wide.
struct TTrackFixture {
    TTrackFixture() {
        T->X1 = 0, T->Y1 = 0, T->X2 = 1000000, T->Y2 = 0, T->Width = 100000;
        C.AddPrimitive(T);
        SetExtent(*C.Designator, 0, 0, 300000, 60000);
        C.Validate();
    }
    // The track came from new and has no other owner, so here the children are freed rather than
    // merely removed.
    ~TTrackFixture() { C.FreeAllPrimitives(); }
    TComp C;
    TTrack* T = new TTrack;
};

TEST_F(CompTest, RotationCarriesChildrenAndReplacesOrTurnsTheDesignator) {
    {
        TTrackFixture F;
        F.C.NameAutoPosition = tapManual;
        // A manual text turns with the component about the origin: (0, 700000) goes to (-700000,
        // 0), and its own rotation becomes 90.
        F.C.Designator->MoveToXY(0, 700000);
        F.C.RotateAroundXY(0, 0, 90);
        EXPECT_EQ(F.C.Rotation, 90);
        EXPECT_EQ(F.T->X2, 0);
        EXPECT_EQ(F.T->Y2, 1000000);
        EXPECT_EQ(F.C.Designator->X, -700000);
        EXPECT_EQ(F.C.Designator->Y, 0);
        EXPECT_EQ(F.C.Designator->Rotation, 90);
    }
    {
        TTrackFixture F;
        F.C.SetNameAutoPosition(tapLeftAbove);
        F.C.RotateAroundXY(0, 0, 90);
        Coord X1, Y1, X2, Y2;
        F.C.GetFootprintRect(X1, Y1, X2, Y2);
        EXPECT_EQ(X2 - X1, 100000);  // the footprint turned upright
        // An automatic text does not follow the turn; it is placed afresh at the left edge and
        // above the top of the upright footprint.
        EXPECT_EQ(F.C.Designator->X, X1);
        EXPECT_EQ(F.C.Designator->Y, Y2 + TComp::TextGap);
    }
}

TEST_F(CompTest, MoveAndFlipFollowTheComponent) {
    TTrackFixture F;
    F.C.MoveByXY(20000, 30000);
    EXPECT_EQ(F.C.X, 20000);
    EXPECT_EQ(F.T->X1, 20000);
    EXPECT_EQ(F.T->Y1, 30000);
    EXPECT_EQ(F.C.Designator->X, 20000);

    F.C.FlipLayer();
    EXPECT_EQ(F.C.Layer, eBottomLayer);
    EXPECT_EQ(F.T->Layer, eBottomLayer);
    EXPECT_EQ(F.C.Rotation, 180);
    // Mirrored about the middle of the footprint, which stays in place.
    EXPECT_EQ(std::min(F.T->X1, F.T->X2), 20000);
    EXPECT_EQ(std::max(F.T->X1, F.T->X2), 1020000);
}

TEST_F(CompTest, HitTestFollowsTheRotatedFootprint) {
    TTrackFixture F;
    F.C.RotateAroundXY(0, 0, 30);
    const double C = std::cos(M_PI / 6), S = std::sin(M_PI / 6);
    // Halfway along the track once it is turned by 30 degrees, at about (433013, 250000).
    EXPECT_TRUE(F.C.HitTest(Coord(500000 * C), Coord(500000 * S)));
    Coord X1, Y1, X2, Y2;
    F.C.GetPaintRectangle(X1, Y1, X2, Y2);
    // Makes sure the next point lies within the right and lower limits of the upright paint
    // rectangle. A hit test using that rectangle would accept it, while the turned footprint does
    // not reach it.
    ASSERT_TRUE(900000 < X2 && Y1 < 50000);
    EXPECT_FALSE(F.C.HitTest(900000, 50000));
    // Repeated validation leaves the rotated children exactly where they are.
    const Coord EX = F.T->X2, EY = F.T->Y2;
    // Rounding to whole units on every pass would make the ends creep; twenty passes must not
    // shift them by a single unit.
    for (int I = 0; I < 20; ++I) F.C.Validate();
    EXPECT_EQ(F.T->X2, EX);
    EXPECT_EQ(F.T->Y2, EY);
}

// A library of one footprint: "DIP3", three tracks in a row.
struct TFakeLibrary : TFootprintLibraryServices {
    // Installs itself for its own lifetime, so it has to be declared before the component asks for
    // a footprint.
    TFakeLibrary() { InstallFootprintLibraryServices(this); }
    ~TFakeLibrary() override { ResetFootprintLibraryServices(); }
    bool LoadComponentFromLibraryFile(TBoard*, TComp& C, std::string_view Pattern) override {
        // An unknown pattern is refused before C is touched, so a failed load leaves the component
        // as it was.
        if (Pattern != "DIP3" && Pattern != "FootPrint=DIP3|FileName=x.lib") return false;
        for (Coord X : {0, 1000000, 2000000}) {
            auto* T = new TTrack;
            T->X1 = X, T->X2 = X + 500000;
            C.AddPrimitive(T);
        }
        C.SourceFootprintLibrary = "Parts.Lib";
        return true;
    }
};

// Follows the Next links from one of the board's per-layer list heads; an empty list gives an
// empty vector.
std::vector<TPrimitive*> BoardList(TPrimitive* Head) {
    std::vector<TPrimitive*> L;
    for (TPrimitive* P = Head; P; P = P->Next) L.push_back(P);
    return L;
}

TEST_F(CompTest, ReloadingTheFootprintLeavesNoOrphansOnTheBoard) {
    TFakeLibrary Library;
    // Taken before any box is made, so the comparison at the end shows that the old pads were
    // destroyed and not just unlinked.
    const int Alive = TTestBox::Alive;
    {
        TBoard Board;
        auto* C = new TComp;
        for (Coord X : {0, 700000}) C->AddPrimitive(new TTestBox(ePadObject, eTopLayer, X, 0, X + 100000, 100000));
        Board.AddPrimitive(C);
        ASSERT_EQ(BoardList(Board.Pads[eTopLayer]).size(), 2u);

        C->Pattern.SetText("SOIC8");
        // The library does not know this pattern, so both old pads must survive the failed reload,
        // and the Rebuild after it as well.
        EXPECT_FALSE(C->ReloadFootprint());
        EXPECT_EQ(C->ChildCount(), 2);
        C->Rebuild();
        EXPECT_EQ(C->ChildCount(), 2);

        C->Pattern.SetText("FootPrint=DIP3|FileName=x.lib");
        // The library supplies tracks starting at X 0, so moving the component first shows that
        // loaded children are shifted to its place.
        C->MoveByXY(10000000, 0);
        ASSERT_TRUE(C->ReloadFootprint());
        // The combined text is reduced to the bare footprint name once the load has succeeded.
        EXPECT_EQ(C->Pattern.GetText(), "DIP3");
        EXPECT_EQ(C->SourceFootprintLibrary, "Parts.Lib");
        // The old pads left the board with the old footprint.
        EXPECT_TRUE(BoardList(Board.Pads[eTopLayer]).empty());
        std::vector<TPrimitive*> New = BoardList(Board.Tracks[eTopLayer]);
        ASSERT_EQ(New.size(), 3u);
        for (TPrimitive* P : New) {
            EXPECT_EQ(P->Component, C);
            EXPECT_TRUE(C->HasChild(P));
            EXPECT_GE(static_cast<TTrack*>(P)->X1, 10000000);
        }

        C->Rebuild();
        // Still three tracks and not six: rebuilding replaces the children instead of adding a
        // second set.
        EXPECT_EQ(BoardList(Board.Tracks[eTopLayer]).size(), 3u);
        EXPECT_EQ(C->ChildCount(), 3);
    }
    EXPECT_EQ(TTestBox::Alive, Alive);
}

// Pads found by name (exactly, case counts) and named after their component's designator.
TEST_F(CompTest, PadsByNameAndFullPadNames) {
    TComp C;
    C.Designator->SetText("U3");
    TTestBox NotAPad(eTrackObject);
    C.AddPrimitive(&NotAPad);
    TPad* Pads[3] = {new TPad, new TPad, new TPad};
    const char* Names[3] = {"A1", "a1", "A1"};
    for (int I = 0; I < 3; ++I) {
        Pads[I]->SetName(Names[I]);
        C.AddPrimitive(Pads[I]);
    }
    EXPECT_EQ(C.FindPadByName("A1"), Pads[0]);  // the first of two
    EXPECT_EQ(C.FindPadByName("a1"), Pads[1]);
    EXPECT_EQ(C.FindPadByName("A"), nullptr);
    EXPECT_EQ(C.FindPadByName(""), nullptr);
    // A box carrying the pad id is not taken for a pad.
    TTestBox Impostor(ePadObject);
    // The search for "B2" matches no real pad and so has to pass this box. It carries the pad id
    // without being a TPad, so the id alone is not enough to treat a child as one.
    C.AddPrimitive(&Impostor);
    EXPECT_EQ(C.FindPadByName("B2"), nullptr);

    std::string S;
    Pads[0]->GetFullPadName(S);
    EXPECT_EQ(S, "U3-A1");
    Pads[0]->GetIdentifier(S);
    EXPECT_EQ(S, "U3-A1");
    auto Designator = std::move(C.Designator);  // a component without its designator text
    Pads[1]->GetFullPadName(S);
    EXPECT_EQ(S, "#Error-a1");
    // Put back at once, because the rest of the component expects its designator to exist.
    C.Designator = std::move(Designator);
    TPad Free;
    Free.SetName("7");
    Free.GetFullPadName(S);
    EXPECT_EQ(S, "Free-7");

    // Detached rather than freed, since two of the children are stack objects; the three real pads
    // are then deleted by hand.
    C.RemoveAllPrimitives();
    for (TPad* P : Pads) delete P;
}

// Validating the component brings its pads' propagated stacks and maxima up to date.
TEST_F(CompTest, ValidateRefreshesThePadsCaches) {
    TComp C;
    auto* P = new TPad;
    C.AddPrimitive(P);
    C.Validate();
    ASSERT_TRUE(P->StackValid);
    // A raw write behind the pad's back (as a file reader does) leaves the caches stale.
    P->StackXSize[eTopLayer] = 1230000;
    P->MaxXSizeCache = 0;
    C.Validate();
    EXPECT_TRUE(P->StackValid);
    EXPECT_EQ(P->StackXSize[eMidLayer1 + 4], 1230000);  // the simple stack propagates the top size
    EXPECT_GE(P->MaxXSizeCache, 1230000);
    C.RemoveAllPrimitives();
    delete P;
}

TEST_F(CompTest, DescriptionsNameDesignatorPlaceLayerAndFootprint) {
    TComp Loose;
    // Starts non-empty to show that a component on no board clears the text rather than leaving it
    // alone.
    std::string S = "x";
    Loose.GetDescription(S);
    EXPECT_EQ(S, "");
    Loose.GetDetailText(S);
    EXPECT_EQ(S, "");

    TBoard Board;
    Board.OriginX = 1000000;
    auto* C = new TComp;
    C->MoveByXY(2000000, 500000);
    C->Pattern.SetText("DIP3");
    C->Comment->SetText("74HC00");
    C->Designator->SetText("U1");
    Board.AddPrimitive(C);
    C->GetDescription(S);
    // The place is given from the board origin: 2000000 - 1000000 is 100 mil, and 500000 is 50
    // mil.
    EXPECT_EQ(S, "Component U1(100mil,50mil)  Top Layer");
    C->GetDetailText(S);
    EXPECT_EQ(S, "Component U1 Comment:74HC00 Footprint: DIP3");
    C->GetIdentifier(S);
    EXPECT_EQ(S, "U1");
    EXPECT_EQ(C->EditProperties(nullptr), 7);
}

TEST_F(CompTest, CopyCarriesFieldsAndTextsButNotClassMembership) {
    TTrackFixture F;
    F.C.Rotation = 0;
    F.C.Height = 123;
    F.C.SourceUniqueId = "ABC";
    F.C.Designator->SetText("R7");
    F.C.AddClassMembership("Power");
    F.C.AddClassMembership("power");
    // The two spellings differ only in case and are stored once.
    EXPECT_EQ(F.C.ClassMembership.size(), 1u);
    EXPECT_TRUE(F.C.IsClassMember("POWER"));
    std::unique_ptr<TPrimitive> Copy = F.C.Replicate(true);
    auto& D = static_cast<TComp&>(*Copy);
    EXPECT_EQ(D.Height, 123);
    EXPECT_EQ(D.SourceUniqueId, "ABC");
    EXPECT_EQ(D.Designator->GetText(), "R7");
    EXPECT_EQ(D.Designator->Component, &D);
    EXPECT_TRUE(D.ClassMembership.empty());
    ASSERT_EQ(D.ChildCount(), 1);  // children are replicated even for a shallow copy
    EXPECT_EQ(D.ChildAt(0)->Component, &D);
    // The copy has its own replicated track, which is freed here before the copy itself goes.
    D.FreeAllPrimitives();

    // A snapshot restores the texts and the source links with the component.
    F.C.PushState();
    F.C.Designator->SetText("R8");
    F.C.SourceUniqueId = "XYZ";
    F.C.MoveByXY(50000, 0);
    F.C.PopState();
    EXPECT_EQ(F.C.SourceUniqueId, "ABC");
    EXPECT_EQ(F.C.X, 0);
    EXPECT_EQ(F.C.Designator->X, 0);
    EXPECT_EQ(F.T->X1, 0);
}

}  // namespace
}  // namespace trazelle
