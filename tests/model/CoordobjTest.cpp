/*
 * Exercises records that hang on other objects: violations, which name a rule and up to two board
 * objects, coordinate markers, which own a text and two tracks, and embedded records. Violations
 * and the objects they name point at each other, so several tests destroy the two sides in
 * different orders. The marker tests change a field and then look whether the children were laid
 * out again. Violation numbers come from one global counter, which the ViolationNames fixture
 * resets and puts back.
 */
#include "model/primitives/Coordobj.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <gtest/gtest.h>
#include <string>

namespace trazelle {
namespace {

using test::TTestBox;

constexpr Coord Mil = 10000;

struct CoordTest : ::testing::Test {
    CoordTest() = default;
    // The body runs before the member Router is destroyed, so both service pointers are cleared
    // while the router scope still stands.
    ~CoordTest() override {
        InstallOwnerServices(nullptr);
        InstallTextComponentServices(nullptr);
    }
    test::TRouterScope Router;
};

// ---- violations ---------------------------------------------------------------------------

struct ViolationNames : CoordTest {
    // Saved takes the old count before the body zeroes it, so the first name in a test is 0001
    // whatever ran earlier in the process.
    ViolationNames() : Saved(ViolationCounter) { ViolationCounter = 0; }
    ~ViolationNames() override { ViolationCounter = Saved; }
    std::int64_t Saved;
};

TEST_F(ViolationNames, NumberColonAndTheKindsOfTheObjects) {
    TTestBox Track(eTrackObject), Pad(ePadObject), Via(eViaObject);
    TViolation A(nullptr, &Track, &Pad);
    EXPECT_EQ(A.GetName(), "0001: Track / Pad");
    TViolation B(nullptr, &Via, nullptr);
    EXPECT_EQ(B.GetName(), "0002: Via");
    EXPECT_TRUE(B.IsUnary());
    EXPECT_FALSE(A.IsUnary());
    // Four digits are a minimum width: the next number, 12345, is printed whole.
    ViolationCounter = 12344;
    TViolation C(nullptr, &Via, nullptr);
    EXPECT_EQ(C.GetName(), "12345: Via");
    EXPECT_EQ(A.Layer, eMultiLayer);
    EXPECT_EQ(A.ObjectId, eViolationObject);
    EXPECT_EQ(A.GetObjectKind(), eViolationKind);

    // A replica draws a number but carries the name of its source.
    A.SetDescriptionText("Clearance");
    A.SetDetailText("detail");
    std::unique_ptr<TPrimitive> R = A.Replicate(false);
    auto* Copy = dynamic_cast<TViolation*>(R.get());
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->GetName(), "0001: Track / Pad");
    // C took 12345, so the step to 12346 comes from making the replica, although that number never
    // shows in its name.
    EXPECT_EQ(ViolationCounter, 12346);
    EXPECT_EQ(Copy->GetDescriptionText(), "Clearance");
    ASSERT_NE(Copy->GetDetailTextPtr(), nullptr);
    EXPECT_EQ(*Copy->GetDetailTextPtr(), "detail");
    // Equal text at a different address: each violation holds its own string, so one can go
    // without taking the other's detail text with it.
    EXPECT_NE(Copy->GetDetailTextPtr(), A.GetDetailTextPtr());
    EXPECT_EQ(Copy->Primitive2, &Pad);

    EXPECT_TRUE(A.CanEditIndependently(7));
    EXPECT_FALSE(A.CanEditIndependently(9));
}

TEST_F(CoordTest, ViolationListsAreMadeOnFirstUseAndFreedWhenEmpty) {
    TTestBox Track(eTrackObject), Rule1(eRuleObject), Rule2(eRuleObject);
    auto* V = new TViolation(&Rule1, &Track, &Rule2);
    V->AttachToOwners();
    ASSERT_NE(Track.Violations, nullptr);
    EXPECT_EQ(Track.GetViolationCount(), 1);
    EXPECT_EQ(Rule1.GetViolationCount(), 1);
    EXPECT_EQ(Rule2.Violations, nullptr) << "a second object that is a rule does not list the violation";

    auto* W = new TViolation(&Rule1, &Track, nullptr);
    W->AttachToOwners();
    EXPECT_EQ(Track.GetViolationCount(), 2);
    // The delete follows an explicit detach, so the destructor must cope with a violation that is
    // already out of the lists; the count goes from 2 to 1 and no further.
    W->DetachFromOwners();
    delete W;
    EXPECT_EQ(Track.GetViolationCount(), 1);
    delete V;  // the destructor takes it out of every list
    // V was the last entry, so the list itself goes and the pointer is null again, as on an object
    // that never had a violation.
    EXPECT_EQ(Track.Violations, nullptr);
    EXPECT_EQ(Rule1.Violations, nullptr);
}

TEST_F(CoordTest, NeitherAViolationNorItsObjectIsLeftNamingTheOther) {
    // The object goes first: the violation forgets it.
    auto* Track = new TTestBox(eTrackObject);
    TTestBox Pad(ePadObject);
    TViolation V(nullptr, Track, &Pad);
    V.AttachToOwners();
    delete Track;
    // The track reaches V through its own list and clears the one slot that named it; otherwise V
    // would be left holding a freed pointer.
    EXPECT_EQ(V.Primitive1, nullptr);
    EXPECT_EQ(V.Primitive2, &Pad);
    // A violation that was never attached touches no list.
    auto* Gone = new TTestBox(eTrackObject);
    auto* Loose = new TViolation(nullptr, Gone, nullptr);
    // Loose is in no list, so Gone cannot tell it and Loose keeps a stale pointer; its destructor
    // may not follow Primitive1 of a violation that was never attached.
    delete Gone;
    delete Loose;
}

TEST_F(CoordTest, BoardFreesViolationsAndObjectsInEitherOrder) {
    auto B = std::make_unique<TBoard>();
    auto* Rule = new TTestBox(eRuleObject, eNoLayer);
    auto* Track = new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 100);
    B->AddPrimitive(Rule);
    B->AddPrimitive(Track);
    auto* V = new TViolation(Rule, Track, nullptr);
    B->AddPrimitive(V);
    // No AttachToOwners call is needed here: adding the violation to the board lists it with its
    // objects.
    EXPECT_EQ(Track->GetViolationCount(), 1);
    EXPECT_TRUE(Track->GetDRCError());
    // Removing the track frees its violations.
    B->RemovePrimitive(Track);
    // V is freed by now and must not be used again. It was the rule's one entry, so the rule's
    // list went too, while Track itself is still alive and goes back on the board below.
    EXPECT_EQ(Rule->Violations, nullptr);
    B->AddPrimitive(Track);
    B->AddPrimitive(new TViolation(Rule, Track, nullptr));
    B.reset();  // rules are freed before violations
}

TEST_F(CoordTest, ViolationRectangles) {
    TTestBox Small(eTrackObject, eTopLayer, 0, 0, 10, 10), Large(ePadObject, eTopLayer, 100, 100, 1000, 200);
    Coord X1, Y1, X2, Y2;
    TViolation None(nullptr, nullptr, nullptr);
    None.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{0, 0, 100000, 100000}));
    None.GetExtentRectangle(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{0, 0, 100000, 100000}));

    // Large is passed first, so a result based on Small shows that the choice is made by size and
    // not by position.
    TViolation Pair(nullptr, &Large, &Small);
    Pair.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{0, 0, 1000, 200}));
    // The view zooms to the smaller object grown by 100 mil.
    Pair.GetExtentRectangle(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}),
              (std::vector<Coord>{-100 * Mil, -100 * Mil, 10 + 100 * Mil, 10 + 100 * Mil}));

    TViolation One(nullptr, &Large, nullptr);
    One.GetExtentRectangle(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{100, 100, 1000, 200}));
}

// ---- coordinate markers ---------------------------------------------------------------------

TEST_F(CoordTest, NewMarkerHasItsChildrenInOrder) {
    TCoordinate C;
    EXPECT_EQ(C.ObjectId, eCoordinateObject);
    EXPECT_EQ(C.GetObjectKind(), eCoordinateKind);
    EXPECT_EQ(C.Size, 10 * Mil);
    EXPECT_EQ(C.LineWidth, 10 * Mil);
    EXPECT_EQ(C.TextHeight, 60 * Mil);
    EXPECT_EQ(C.TextWidth, 6 * Mil);
    EXPECT_EQ(C.Font, 1);
    EXPECT_EQ(C.Style, csUnitInBrackets);
    EXPECT_EQ(C.LastBuiltX, -1);
    ASSERT_EQ(C.ChildCount(), 3);
    ASSERT_NE(C.GetText(), nullptr);
    ASSERT_NE(C.GetTrack1(), nullptr);
    ASSERT_NE(C.GetTrack2(), nullptr);
    for (Integer I = 0; I < 3; ++I) {
        EXPECT_EQ(C.ChildAt(I)->Coordinate, &C);
        EXPECT_TRUE(C.ChildAt(I)->GetInCoordinate());
    }
}

TEST_F(CoordTest, ValidateLaysOutCrossAndText) {
    TBoard B;
    // An origin off zero separates the two coordinate systems: the text reads 1500 - 500 = 1000
    // and 2500 - 500 = 2000, while the children keep absolute places.
    B.OriginX = 500 * Mil;
    B.OriginY = 500 * Mil;
    auto* C = new TCoordinate;
    C->X = 1500 * Mil;
    C->Y = 2500 * Mil;
    B.AddPrimitive(C);
    TTrack* T1 = C->GetTrack1();
    TTrack* T2 = C->GetTrack2();
    EXPECT_EQ(C->GetText()->GetText(), "1000,2000 (mil)");
    EXPECT_EQ(C->GetText()->X, 1510 * Mil);
    EXPECT_EQ((std::vector<Coord>{T1->X1, T1->Y1, T1->X2, T1->Y2}),
              (std::vector<Coord>{1490 * Mil, 2500 * Mil, 1510 * Mil, 2500 * Mil}));
    EXPECT_EQ((std::vector<Coord>{T2->X1, T2->Y1, T2->X2, T2->Y2}),
              (std::vector<Coord>{1500 * Mil, 2490 * Mil, 1500 * Mil, 2510 * Mil}));
    EXPECT_TRUE(T1->GetInBoard());
    EXPECT_TRUE(C->HitTest(1500 * Mil, 2500 * Mil));

    // A size change alone does not lay it out again; EndModify does.
    C->BeginModify();
    C->Size = 0;
    C->Validate();
    EXPECT_EQ(T1->X1, 1490 * Mil);
    C->EndModify();
    EXPECT_EQ(T1->X1, 1499 * Mil) << "arms of at least 1 mil";
    EXPECT_EQ(C->GetText()->X, 1500 * Mil) << "the text at the plain size";

    // Styles and units.
    struct Case {
        Byte Style;
        bool Imperial;
        const char* Text;
    };
    // In metric units 1000 mil reads 25.4 and 2000 mil reads 50.8. Style 7 matches none of the
    // three named styles and gives an empty text.
    for (const Case& K : {Case{csNumbersOnly, true, "1000,2000"}, Case{csNumbersWithUnits, true, "1000mil,2000mil"},
                          Case{csUnitInBrackets, false, "25.4,50.8 (mm)"}, Case{7, true, ""}}) {
        C->Style = K.Style;
        B.SetImperialUnits(K.Imperial);
        // Spoils the remembered layer so that Validate lays out again; a changed field alone may
        // not trigger that, as Size showed above.
        C->LastBuiltLayer = 0;
        C->Validate();
        EXPECT_EQ(C->GetText()->GetText(), K.Text) << int(K.Style);
    }

    // Moving rebuilds; mirroring and rotating do nothing.
    C->MoveByXY(100 * Mil, 0);
    EXPECT_EQ(T2->X1, 1600 * Mil);
    C->Mirror(0, 0);
    C->RotateAroundXY(0, 0, 90);
    EXPECT_EQ(C->X, 1600 * Mil);
    EXPECT_EQ(T2->X1, 1600 * Mil);
}

TEST_F(CoordTest, TextIsMadeChildZeroAgainAndCopiesKeepTheirOwnChildren) {
    TCoordinate C;
    TPrimitive* Text = C.ChildAt(0);
    C.RemovePrimitive(Text);
    EXPECT_FALSE(Text->GetInCoordinate());
    C.AddPrimitive(Text);  // now last
    C.X = 100;
    C.Validate();
    EXPECT_EQ(C.ChildAt(0), Text);

    TCoordinate D;
    C.Size = 77;
    C.GetTrack1()->Width = 1234;
    // D already has three children of its own, so a copy that appended would leave six.
    C.CopyTo(D, false);
    EXPECT_EQ(D.Size, 77);
    EXPECT_EQ(D.X, 100);
    ASSERT_EQ(D.ChildCount(), 3);
    EXPECT_NE(D.ChildAt(1), C.ChildAt(1));
    // The value 1234 was set on C's child and on no field of C, so finding it in D shows that the
    // child's own data is copied.
    EXPECT_EQ(D.GetTrack1()->Width, 1234);
    EXPECT_EQ(D.GetTrack1()->Coordinate, &D);
    EXPECT_TRUE(D.GetTrack1()->GetInCoordinate());

    TCoordinate E;
    E.FreeAllPrimitives();
    EXPECT_EQ(E.ChildCount(), 0);
}

// ---- embedded records -------------------------------------------------------------------------

TEST_F(CoordTest, EmbeddedRecordFitsItsBuffer) {
    TEmbedded E;
    EXPECT_EQ(E.ObjectId, eEmbeddedObject);
    EXPECT_EQ(E.Layer, eMultiLayer);
    EXPECT_TRUE(E.GetRecordText().empty());
    const std::string Fits(4095, 'a');
    E.SetRecordText(Fits);
    EXPECT_EQ(E.GetRecordText(), Fits);
    // The longest text taken here is 4095 characters; one more throws and the stored text is not
    // touched, so the earlier record stays readable.
    EXPECT_THROW(E.SetRecordText(std::string(4096, 'b')), EEmbeddedRecordTooLong);
    EXPECT_EQ(E.GetRecordText(), Fits);
    E.SetRecordText("|RECORD=Dimension");
    E.SetName("Embedded");
    std::unique_ptr<TPrimitive> R = E.Replicate(false);
    auto* Copy = dynamic_cast<TEmbedded*>(R.get());
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->GetRecordText(), "|RECORD=Dimension");
    EXPECT_EQ(Copy->GetName(), "Embedded");
    E.SetDefaults();
    EXPECT_TRUE(E.GetRecordText().empty());
}

}  // namespace
}  // namespace trazelle
