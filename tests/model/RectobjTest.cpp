/*
 * Checks the two rectangular board primitives, filled rectangles and texts: their corners, bounds,
 * moves, saved states and descriptions. A stored rectangle is kept unturned and its rotation
 * apart, so most geometry checks compare the raw fields with the corners or bounds worked out from
 * them. Texts go further: their rectangle is derived from the string, the font and the board, so
 * one fixture writes and loads a tiny font of its own. The later tests put fakes behind the text,
 * component and dialog services. Each fake installs itself on construction and uninstalls on
 * destruction, and so must outlive the calls that rely on it.
 */
#include "model/primitives/Rectobj.h"

#include "TestPrimitives.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "services/server/PropertyDialogs.h"
#include "services/server/TextServices.h"
#include "services/setup/TextDisplayOptions.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using test::LinkTo;
using test::TRecordingRobot;
using test::TRouterScope;
using test::TTestOwner;
using test::TTestOwnerServices;

// Coordinate units in one mil. The descriptions below show the scale: 100 * Mil prints as 100mil
// and a bare 50 as 0.005mil.
constexpr Coord Mil = 10000;

// The corners may be given in any order, since Validate sorts them and normalises the rotation. No
// board is attached, so tests of hits or descriptions have to set one themselves.
std::unique_ptr<TFill> MakeFill(Coord X1, Coord Y1, Coord X2, Coord Y2, double Rotation = 0) {
    auto F = std::make_unique<TFill>();
    F->X1 = X1, F->Y1 = Y1, F->X2 = X2, F->Y2 = Y2, F->Rotation = Rotation;
    F->Validate();
    return F;
}

// Lets a whole rectangle be compared in one expectation, so that a failure shows all four edges
// together.
struct TBox {
    Coord X1, Y1, X2, Y2;
    friend bool operator==(const TBox&, const TBox&) = default;
};
// Found by GoogleTest through argument-dependent lookup, which is why it stands in the same
// namespace as TBox. Without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& Os, const TBox& B) {
    return Os << "[" << B.X1 << "," << B.Y1 << " .. " << B.X2 << "," << B.Y2 << "]";
}
// Expected texts take the layer's name from the same board as the primitive, so no test depends on
// how a layer happens to be called.
std::string LayerNameOn(const TBoard& B, TLayer L) {
    std::string Name;
    GetLayerName(L, &B, Name);
    return Name;
}
// Reads the raw fields, to which the rotation has not been applied. For a fill of 0,0 to 200,100
// turned by 90 degrees this stays 0,0 to 200,100, while BoundsOf gives 50,-50 to 150,150.
TBox StoredRect(const TRectangularPrimitive& R) { return {R.X1, R.Y1, R.X2, R.Y2}; }
TBox BoundsOf(const TPrimitive& P) {
    TBox B{};
    P.GetBoundingRect(B.X1, B.Y1, B.X2, B.Y2);
    return B;
}

// ---------------------------------------------------------------------------------------------
// Fills.

TEST(FillTest, CornersBoundsAndOutline) {
    auto F = MakeFill(200, 100, 0, 0);  // Validate orders the corners
    EXPECT_EQ(F->ObjectId, eFillObject);
    EXPECT_EQ(F->Layer, eTopLayer);
    EXPECT_EQ(StoredRect(*F), (TBox{0, 0, 200, 100}));
    // The order is part of the contract: lower left, upper left, upper right, lower right. The hit
    // test below walks the edges by taking neighbours in this array.
    EXPECT_EQ(F->GetCorners(0), (std::array<TPoint, 4>{{{0, 0}, {0, 100}, {200, 100}, {200, 0}}}));
    // The argument pushes each side outwards by that many units, so 200 by 100 grows to 220 by
    // 120.
    EXPECT_EQ(F->GetCorners(10), (std::array<TPoint, 4>{{{-10, -10}, {-10, 110}, {210, 110}, {210, -10}}}));
    EXPECT_EQ((TPoint{F->GetX(), F->GetY()}), (TPoint{0, 0}));
    TPrimShapeList S = F->GetOutlineShapeList();
    ASSERT_EQ(S.size(), 1u);
    EXPECT_EQ(S[0].Kind, ShapeKind::Rectangular);
    EXPECT_EQ(S[0].BoxX2, 200);

    // Turned by 90 degrees about its centre (100, 50).
    F->Rotation = 90;
    // The corner order turns with the shape. Corner 0 lies at (-100, -50) from the centre, a
    // quarter turn makes that (50, -100), and adding (100, 50) gives (150, -50).
    EXPECT_EQ(F->GetCorners(0), (std::array<TPoint, 4>{{{150, -50}, {50, -50}, {50, 150}, {150, 150}}}));
    EXPECT_EQ(BoundsOf(*F), (TBox{50, -50, 150, 150}));
    S = F->GetOutlineShapeList();
    EXPECT_EQ(S[0].Kind, ShapeKind::RotatedRect);
    EXPECT_EQ(S[0].BoxY1, -50);
    // A half turn maps the rectangle onto itself, so the plain kind is enough; the quarter turn
    // above is still reported as a rotated one.
    F->Rotation = 180;
    EXPECT_EQ(F->GetOutlineShapeList()[0].Kind, ShapeKind::Rectangular);

    // Without height the rotation is not applied.
    auto Flat = MakeFill(0, 0, 100, 0, 45);
    EXPECT_EQ(Flat->GetCorners(0), (std::array<TPoint, 4>{{{0, 0}, {0, 0}, {100, 0}, {100, 0}}}));
    EXPECT_TRUE(Flat->IsDegenerate());
    EXPECT_TRUE(MakeFill(5, 0, 5, 100)->IsDegenerate());
    EXPECT_FALSE(F->IsDegenerate());

    auto C = std::make_unique<TCoordinates>();
    MakeFill(0, 0, 10, 20)->GetConnectionPoints(*C);
    ASSERT_EQ(C->Count, 4);
    // Point 2 is the upper right corner, at the same index as in GetCorners.
    EXPECT_EQ((TPoint{C->X[2], C->Y[2]}), (TPoint{10, 20}));
}

// The bounds are the extremes of the four corners, the unturned and flat shapes included,
// whatever order the stored corners are in and however their half sums round.
TEST(FillTest, BoundsAreTheCornersExtremes) {
    struct TCase {
        Coord X1, Y1, X2, Y2;
        double Rotation;
    };
    // Chosen for the arithmetic: 3 and -4 have the sum -1, whose half differs between rounding
    // down and rounding towards zero; two shapes are flat yet turned; and the last is 4000000002
    // wide, more than a signed 32-bit integer can hold.
    const TCase Cases[] = {{0, 0, 200, 100, 0}, {7, 3, 0, -4, 0},
                           {-5, -9, 4, 6, 0},   {3, 5, 10, 5, 45},
                           {5, 0, 5, 101, 0},   {5, 0, 5, 101, 30},
                           {1, 2, 8, 9, 30},    {9, 1, -8, -3, 270},
                           {0, 0, 0, 0, 0},     {-2000000001, 5, 2000000001, 2000000003, 0}};
    for (const TCase& C : Cases) {
        // The fields are set directly and Validate is not called, because it would sort the
        // corners and hide the unordered cases.
        auto F = std::make_unique<TFill>();
        F->X1 = C.X1, F->Y1 = C.Y1, F->X2 = C.X2, F->Y2 = C.Y2, F->Rotation = C.Rotation;
        const auto K = F->GetCorners(0);
        // Starts from the first corner rather than from zeros, which would stretch the expected
        // box to the origin for shapes that do not reach it.
        TBox Want{K[0].X, K[0].Y, K[0].X, K[0].Y};
        for (const TPoint& P : K)
            Want = {std::min(Want.X1, P.X), std::min(Want.Y1, P.Y), std::max(Want.X2, P.X), std::max(Want.Y2, P.Y)};
        EXPECT_EQ(BoundsOf(*F), Want) << C.X1 << "," << C.Y1 << " " << C.X2 << "," << C.Y2 << " at " << C.Rotation;
    }
}

TEST(FillTest, ValidateNormalisesRotation) {
    auto F = MakeFill(0, 0, 10, 10, -90);
    EXPECT_EQ(F->Rotation, 270);
    // NaN differs even from itself and passes no range comparison, so it needs a treatment of its
    // own. It becomes 0, while -90 above wraps to 270.
    F->Rotation = std::numeric_limits<double>::quiet_NaN();
    F->Validate();
    EXPECT_EQ(F->Rotation, 0);
}

TEST(FillTest, HitAtCornersAndEdgeMidpoints) {
    TBoard B;
    auto F = MakeFill(0, 0, 100 * Mil, 50 * Mil, 30);
    // Without a board the hit test answers false even at the fill's own corner; the same point
    // hits once the board is set.
    EXPECT_FALSE(F->HitTest(F->GetCorner1X(0), F->GetCorner1Y(0)));
    F->Board = &B;
    const auto C = F->GetCorners(0);
    for (int I = 0; I < 4; ++I) {
        const TPoint& A = C[I];
        const TPoint& N = C[(I + 1) % 4];
        EXPECT_TRUE(F->HitTest(A.X, A.Y));
        // Each term is halved before the addition, which keeps the sum in range but may miss the
        // exact midpoint by up to one unit. The hit test has to accept such a point.
        EXPECT_TRUE(F->HitTest(A.X / 2 + N.X / 2, A.Y / 2 + N.Y / 2));
    }
    EXPECT_TRUE(F->HitTest(50 * Mil, 25 * Mil));
    // Seen along the fill's own axes this point lies about 65 mil above the centre, where the half
    // height is 25 mil, so no reasonable tolerance reaches it.
    EXPECT_FALSE(F->HitTest(-20 * Mil, 60 * Mil));
}

TEST(FillTest, MoveRotateAndMirrorKeepTheSize) {
    auto F = MakeFill(0, 0, 200, 100);
    F->MoveByXY(10, -10);
    EXPECT_EQ(StoredRect(*F), (TBox{10, -10, 210, 90}));

    auto R = MakeFill(100, 0, 300, 100, 10);  // centre (200, 50)
    R->RotateAroundXY(0, 0, 90);
    EXPECT_EQ(StoredRect(*R), (TBox{-150, 150, 50, 250}));  // centre (-50, 200), same size
    // The turn is added to the fill's own angle, 10 + 90, and the stored rectangle only follows
    // its centre. Its width and height are not swapped.
    EXPECT_EQ(R->Rotation, 100);

    // Mirroring with 0 as second argument reflects X and turns an angle A into 180 - A, here 30
    // into 150. With 1 it reflects Y and gives 360 - A, so 150 becomes 210.
    auto M = MakeFill(100, 0, 300, 100, 30);
    M->Mirror(0, 0);  // centre (200, 50) -> (-200, 50)
    EXPECT_EQ(StoredRect(*M), (TBox{-300, 0, -100, 100}));
    EXPECT_EQ(M->Rotation, 150);
    M->Mirror(10, 1);  // about Y = 10: centre -> (-200, -30)
    EXPECT_EQ(StoredRect(*M), (TBox{-300, -80, -100, 20}));
    EXPECT_EQ(M->Rotation, 210);
}

TEST(FillTest, DescriptionAndDetails) {
    TBoard B;
    // Descriptions count from the board's origin: with it at 10 mil, the fill's Y from 10 to 60
    // mil reads as 0 to 50.
    B.OriginY = 10 * Mil;
    auto F = MakeFill(0, 10 * Mil, 100 * Mil, 60 * Mil);
    // Filled beforehand to show that a fill without a board clears the string instead of leaving
    // it alone.
    std::string S = "x";
    F->GetDescription(S);
    EXPECT_EQ(S, "");
    F->Board = &B;
    F->GetDescription(S);
    const std::string Top = LayerNameOn(B, eTopLayer);
    EXPECT_EQ(S, "Area Fill (0mil,0mil) (100mil,50mil)  " + Top);
    F->GetDetailText(S);
    EXPECT_EQ(S, "Net: X-Size:100mil Y-Size:50mil");
    B.SetImperialUnits(false);
    F->GetDetailText(S);
    EXPECT_EQ(S, "Net: X-Size:2.54mm Y-Size:1.27mm");
    // Belonging to a polygon only adds a prefix. The units are still metric from the switch above,
    // so 100 mil reads 2.54mm.
    TTestOwner Poly(ePolyObject);
    F->Polygon = LinkTo<TPoly>(Poly);
    F->GetDescription(S);
    EXPECT_EQ(S, "Polygon Area Fill (0mm,0mm) (2.54mm,1.27mm)  " + Top);
}

// ---------------------------------------------------------------------------------------------
// Texts.

TEST(TextTest, Defaults) {
    TText T;
    EXPECT_EQ(T.ObjectId, eTextObject);
    EXPECT_EQ(T.GetText(), "String");
    EXPECT_EQ((TPoint{T.GetX(), T.GetY()}), (TPoint{0, 0}));
    EXPECT_EQ(T.Layer, eTopOverlay);
    EXPECT_EQ(T.Height, 600000);
    EXPECT_EQ(T.Width, 100000);
    EXPECT_EQ(T.Font, 1);
    EXPECT_FALSE(T.MirrorFlag);
    EXPECT_FALSE(T.IsDegenerate());
    EXPECT_FALSE(T.TextValidateGuard);
    // The text is cut at 255 characters without an error.
    T.SetText(std::string(300, 'a'));
    EXPECT_EQ(T.GetText().size(), 255u);
}

TEST(TextTest, EmptyOrBlankStringHasATenUnitExtent) {
    TBoard B;
    for (const char* S : {"", "   "}) {
        TText T;
        T.SetText(S);
        T.Board = &B;
        // Validate is not called here: with a board attached, the setters rebuild the rectangle
        // themselves. It reaches five units to each side of the location, 1000 giving 995 to 1005.
        T.SetX(1000);
        T.SetY(2000);
        EXPECT_EQ(StoredRect(T), (TBox{995, 1995, 1005, 2005})) << '"' << S << '"';
    }
}

TEST(TextTest, OffBoardOrSuspendedKeepsTheRectangle) {
    TText T;
    T.X1 = 1, T.Y1 = 2, T.X2 = 3, T.Y2 = 4;
    // Without a board the new X is taken but the rectangle is not rebuilt. The last check, centred
    // on 500, shows that the location was kept.
    T.SetX(500);
    EXPECT_EQ(StoredRect(T), (TBox{1, 2, 3, 4}));
    TBoard B;
    T.Board = &B;
    // A switch shared by all primitives, so it is put back at once. Left on, it would stop later
    // tests from getting their rectangles rebuilt.
    ValidationSuspended = true;
    T.Validate();
    ValidationSuspended = false;
    EXPECT_EQ(StoredRect(T), (TBox{1, 2, 3, 4}));
    T.Validate();
    // This test loads no stroke font, and the default text "String" gets the same ten-unit box as
    // a blank one.
    EXPECT_EQ(StoredRect(T), (TBox{495, -5, 505, 5}));
}

TEST(TextTest, StateSnapshotAndReplicaCarryTheString) {
    TText T;
    T.SetText("ABC");
    T.Height = 123;
    T.MirrorFlag = true;
    T.Rotation = 45;
    const Integer Size = T.GetMemorySize();
    T.PushState();
    T.SetText("Changed text");
    T.Height = 5;
    // The growth covers both the pushed state and the longer string; the check does not tell them
    // apart.
    EXPECT_GT(T.GetMemorySize(), Size);
    T.PopState();
    EXPECT_EQ(T.GetText(), "ABC");
    EXPECT_EQ(T.Height, 123);
    auto R = T.Replicate(false);
    // R keeps ownership of the replica and C merely views it as a text, so C is valid only while R
    // lives.
    auto* C = dynamic_cast<TText*>(R.get());
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetText(), "ABC");
    EXPECT_TRUE(C->MirrorFlag);
    EXPECT_EQ(C->Rotation, 45);
    EXPECT_EQ(C->Height, 123);
    C->SetText("Other");
    EXPECT_EQ(T.GetText(), "ABC");  // the replica is independent
}

TEST(TextTest, MirrorRotateAndDescription) {
    TText T;
    T.X = 100, T.Y = 50, T.Rotation = 30;
    T.Mirror(0, 0);
    EXPECT_EQ((TPoint{T.X, T.Y}), (TPoint{-100, 50}));
    EXPECT_TRUE(T.MirrorFlag);
    EXPECT_EQ(T.Rotation, 330);  // mirrored to 150, then turned by 180
    T.Mirror(0, 1);
    EXPECT_FALSE(T.MirrorFlag);
    EXPECT_EQ((TPoint{T.X, T.Y}), (TPoint{-100, -50}));
    EXPECT_EQ(T.Rotation, 210);  // 30, then turned by 180
    T.Mirror(0, 7);  // not a reflection
    EXPECT_EQ(T.Rotation, 210);
    // The half turn takes (-100, -50) to (100, 50), and 210 + 180 = 390 wraps to 30, so the text
    // is back at its starting values.
    T.RotateAroundXY(0, 0, 180);
    EXPECT_EQ((TPoint{T.X, T.Y}), (TPoint{100, 50}));
    EXPECT_EQ(T.Rotation, 30);

    TBoard B;
    B.OriginX = 100;
    T.Board = &B;
    std::string S;
    T.GetDescription(S);
    // The origin at X = 100 makes the text's X read 0; its Y of 50 units is 0.005 mil.
    EXPECT_EQ(S, "Text \"String\" (0mil,0.005mil)  " + LayerNameOn(B, eTopOverlay));
    auto C = std::make_unique<TCoordinates>();
    T.GetConnectionPoints(*C);
    ASSERT_EQ(C->Count, 1);
    EXPECT_EQ((TPoint{C->X[0], C->Y[0]}), (TPoint{100, 50}));
}

// A small stroke font: "I" is one upright stroke 10 units high, "-" one level stroke.
class TextFontTest : public ::testing::Test {
protected:
    std::filesystem::path Dir;
    TBoard Board;

    // Stores the low byte first, whatever the byte order of the machine running the test.
    static void Put16(std::vector<Byte>& B, std::size_t At, Integer V) {
        B[At] = static_cast<Byte>(V & 0xFF);
        B[At + 1] = static_cast<Byte>((V >> 8) & 0xFF);
    }
    // Builds a font block in memory: the count and first character in the header, then from 0x90
    // two bytes of position per glyph, one byte of advance per glyph, and the stroke words. With
    // 96 glyphs the strokes begin at 144 + 288 = 432.
    static std::vector<Byte> Font() {
        constexpr Integer Count = 96, First = 32;
        std::vector<Byte> B(StrokeFontBlockSize, 0);
        Put16(B, 0x81, Count);
        B[0x84] = First;
        const std::size_t Area = 0x90 + 3 * Count;
        // Pos counts bytes from the start of the stroke area. It goes into the table before the
        // loop, because the loop moves it: each pass adds 2 and writes at the value from before,
        // so "I" fills positions 2 to 5.
        auto Glyph = [&](char C, std::size_t Pos, std::vector<Word> Words, Byte Advance) {
            Put16(B, 0x90 + 2 * (C - First), static_cast<Integer>(Pos));
            B[0x90 + 2 * Count + (C - First)] = Advance;
            for (Word W : Words) Put16(B, Area + (Pos += 2) - 2, W);
        };
        // Has to run before the Glyph calls, or it would overwrite their advances of 4 and 8 with
        // the general 6.
        for (Integer C = 0; C < Count; ++C) B[0x90 + 2 * Count + C] = 6;
        Glyph('I', 2, {0x0000, 0x8A80}, 4);  // (0,0) then a line to (0,10)
        Glyph('-', 10, {0x0500, 0x8586}, 8);  // (0,5) then a line to (6,5)
        return B;
    }
    void SetUp() override {
        Dir = platform::ToPosixPath(platform::CreateTempFolder("textfont"));
        const auto Data = Font();
        // The same block goes under each font name, so the result does not depend on which font a
        // text selects. The stream closes at the end of each pass, so the files are complete when
        // the fonts are loaded.
        for (const char* Name : StrokeFontFileNames) {
            std::ofstream Out(Dir / Name, std::ios::binary);
            Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
        }
        SetStrokeFontFolder(Dir.string());
        LoadStrokeFonts();
    }
    // Frees the fonts so that later tests do not measure with these glyphs. The error code keeps a
    // failed deletion from throwing out of the teardown.
    void TearDown() override {
        FreeStrokeFonts();
        SetStrokeFontFolder("");
        std::error_code Ec;
        std::filesystem::remove_all(Dir, Ec);
    }
    // The expected box before any turn: 0 is passed where the text's own rotation is left out, so
    // callers turn the result themselves.
    TBox Measured(const TText& T) {
        TBox B{};
        MeasureStrokeText(nullptr, T.GetText(), T.X, T.Y, T.Height, T.Width, 0, T.MirrorFlag, T.Font, B.X1, B.Y1, B.X2,
                          B.Y2);
        return B;
    }
};

TEST_F(TextFontTest, ExtentIsTheMeasuredStringTurnedAboutTheLocation) {
    TText T;
    T.SetText("I-I");
    T.X = 1000 * Mil, T.Y = 500 * Mil;
    T.Board = &Board;
    T.Validate();
    const TBox M = Measured(T);
    // Proves that the font was really loaded. With an empty measurement the comparisons that
    // follow would say little.
    ASSERT_LT(M.X1, M.X2);
    ASSERT_LT(M.Y1, M.Y2);
    EXPECT_EQ(StoredRect(T), M);
    EXPECT_EQ(T.GetOutlineShapeList()[0].Kind, ShapeKind::Rectangular);
    Coord PX, PY;
    T.GetRotatedExtent(PX, PY);
    // The rotated extent is the far end of the text's length from its location: along X when
    // unturned, straight up after the quarter turn below.
    EXPECT_EQ((TPoint{PX, PY}), (TPoint{T.X + (M.X2 - M.X1), T.Y}));

    // At 90 degrees the stored rectangle is the extent turned about the location (its
    // rotation applies about its own centre).
    T.RotateAroundXY(T.X, T.Y, 90);
    EXPECT_EQ(T.Rotation, 90);
    // Halves each edge before adding, so that the rounding agrees with GetHalvedCentre, which is
    // compared exactly.
    TPoint C{M.X1 / 2 + M.X2 / 2, M.Y1 / 2 + M.Y2 / 2};
    RotatePointAbout(C.X, C.Y, T.X, T.Y, 90);
    EXPECT_EQ(T.GetHalvedCentre(), C);
    EXPECT_EQ(T.X2 - T.X1, M.X2 - M.X1);
    TPrimShapeList S = T.GetOutlineShapeList();
    EXPECT_EQ(S[0].Kind, ShapeKind::RotatedRect);
    // A quarter turn takes an offset (dx, dy) to (-dy, dx), so the height above the location
    // becomes the reach to the left and the length becomes the reach upwards. The two units allow
    // for rounded halves.
    EXPECT_NEAR(S[0].BoxX1, T.X - (M.Y2 - T.Y), 2);  // the text now rises from its location
    EXPECT_NEAR(S[0].BoxY2, T.Y + (M.X2 - T.X), 2);
    T.GetRotatedExtent(PX, PY);
    EXPECT_EQ((TPoint{PX, PY}), (TPoint{T.X, T.Y + (M.X2 - M.X1)}));

    T.RotateAroundXY(T.X, T.Y, 90);  // 180: an axis-aligned rectangle again
    EXPECT_EQ(T.GetOutlineShapeList()[0].Kind, ShapeKind::Rectangular);

    // Moving rebuilds the extent at the new location.
    T.Rotation = 0;
    T.MoveByXY(10 * Mil, -20 * Mil);
    EXPECT_EQ((TPoint{T.X, T.Y}), (TPoint{1010 * Mil, 480 * Mil}));
    EXPECT_EQ(StoredRect(T), Measured(T));
}

TEST_F(TextFontTest, MirroredTextRunsTheOtherWay) {
    TText T;
    T.SetText("I-I");
    T.Board = &Board;
    T.X = 0, T.Y = 0;
    T.Validate();
    const Coord Length = T.X2 - T.X1;
    T.Mirror(0, 0);  // mirrored and turned: it runs to the left of its location
    T.Validate();
    EXPECT_TRUE(T.MirrorFlag);
    EXPECT_EQ(T.X2 - T.X1, Length);
    Coord BX1, BY1, BX2, BY2;
    T.GetBoundingRect(BX1, BY1, BX2, BY2);
    // Deliberately loose limits: text running right would span about 0 to Length and fail the
    // second check, while text running left spans about -Length to 0 and passes both.
    EXPECT_LE(BX2, Length / 2);
    EXPECT_LT(BX1, -Length / 2);
}

// ---------------------------------------------------------------------------------------------
// Special strings and component texts.

struct TFakeTextServices : TTextServices, TTextDisplayOptions {
    TFakeTextServices() {
        InstallTextServices(this);
        InstallTextDisplayOptions(this);
    }
    ~TFakeTextServices() override {
        InstallTextServices(nullptr);
        InstallTextDisplayOptions(nullptr);
    }
    bool DisplaySpecialStrings() override { return Convert; }
    std::string CurrentDateText() override { return "21-Dec-2026"; }
    std::string CurrentTimeText() override { return "11:30"; }
    std::string FilePathInShort(std::string_view P) override { return "SHORT(" + std::string(P) + ")"; }
    std::string ExtractWholeFileNameFromPath(std::string_view P) override { return "NAME(" + std::string(P) + ")"; }
    void RepaintPrimitive(TBoard&, TPrimitive& O) override { Repainted.push_back(&O); }
    bool Convert = true;
    std::vector<TPrimitive*> Repainted;
};

struct TDoc : TBoardDocument {
    Integer GetDocumentKind() const override { return 0; }
    std::string GetFileName() const override { return "C:\\Boards\\Demo.PcbDoc"; }
};

// A component with a designator and a comment text.
struct TFakeComponent : TTextComponentServices {
    TFakeComponent() { InstallTextComponentServices(this); }
    ~TFakeComponent() override { InstallTextComponentServices(nullptr); }
    TText* GetDesignatorText(TComp*) override { return &Designator; }
    TText* GetCommentText(TComp*) override { return &Comment; }
    bool IsDesignatorShown(TComp*) override { return DesignatorShown; }
    Integer GetNameAutoPosition(TComp*) override { return NamePosition; }
    void SetNameAutoPosition(TComp*, Integer V) override { NameSet.push_back(NamePosition = V); }
    Integer GetCommentAutoPosition(TComp*) override { return CommentPosition; }
    void SetCommentAutoPosition(TComp*, Integer V) override { CommentSet.push_back(CommentPosition = V); }

    // Members are built in the order declared, so the owner services exist before the component
    // and the texts, and go after them.
    TTestOwnerServices Owners;
    TTestOwner Comp{eComponentObject};
    TText Designator, Comment, Free;
    bool DesignatorShown = true;
    Integer NamePosition = 3, CommentPosition = 5;
    std::vector<Integer> NameSet, CommentSet;

    // Free gets the board but no component, which makes it the counterexample in the tests below.
    void PutOn(TBoard& B) {
        for (TText* T : {&Designator, &Comment}) {
            T->Board = &B;
            T->Component = LinkTo<TComp>(Comp);
        }
        Free.Board = &B;
        Designator.SetText("R1");
        Comment.SetText("10k");
    }
};

TEST(SpecialStringTest, Conversions) {
    TFakeTextServices Services;
    TFakeComponent Fake;
    TDoc Doc;
    // The document supplies the file name. The board is not marked loaded here, and designators
    // are converted all the same.
    TBoard B(&Doc);
    Fake.PutOn(B);
    const std::string Overlay = LayerNameOn(B, eTopOverlay);
    ASSERT_FALSE(Overlay.empty());
    struct Case {
        const char* Text;
        const TText* Object;
        const char* Want;
    };
    // The rules shown: the leading dot is required, case and trailing blanks do not matter for a
    // match, and an unmatched string comes back untouched, blanks included. A designator or
    // comment needs an object that belongs to a component.
    const Case Cases[] = {
        {".layer_name ", nullptr, Overlay.c_str()},
        {"LAYER_NAME", nullptr, "LAYER_NAME"},
        {".Designator", &Fake.Free, ".Designator"},
        {".Designator", &Fake.Comment, "R1"},
        {".COMMENT", &Fake.Designator, "10k"},
        {".COMMENT", nullptr, ".COMMENT"},
        {".LEGEND", nullptr, "Legend is not Interpreted Until Output"},
        {".Print_Date", nullptr, "21-Dec-2026"},
        {".DATE_PRINT", nullptr, "21-Dec-2026"},
        {".TIME_PRINT", nullptr, "11:30"},
        {".PRINT_TIME", nullptr, "11:30"},
        {".PCB_FILE_NAME", nullptr, "SHORT(C:\\Boards\\Demo.PcbDoc)"},
        {".PCB_FILE_NAME_NO_PATH", nullptr, "NAME(C:\\Boards\\Demo.PcbDoc)"},
        {".unknown ", nullptr, ".unknown "},
        {"", nullptr, ""},
    };
    for (const Case& C : Cases) {
        // Junk in the result shows that it is overwritten even when nothing is converted.
        std::string R = "junk";
        ConvertSpecialString(&B, C.Text, eTopOverlay, R, C.Object);
        EXPECT_EQ(R, C.Want) << C.Text;
    }
    TText T;
    T.Board = &B;
    T.SetText(".LEGEND");
    std::string S;
    T.GetDisplayText(S);
    EXPECT_EQ(S, "Legend is not Interpreted Until Output");
    Services.Convert = false;
    T.GetDisplayText(S);
    EXPECT_EQ(S, ".LEGEND");
}

TEST(ComponentTextTest, DesignatorAndCommentNeedALoadedBoard) {
    TFakeComponent Fake;
    TBoard B;
    Fake.PutOn(B);
    EXPECT_FALSE(Fake.Designator.IsDesignator());
    B.Loaded = true;
    EXPECT_TRUE(Fake.Designator.IsDesignator());
    EXPECT_FALSE(Fake.Designator.IsComment());
    EXPECT_TRUE(Fake.Comment.IsComment());
    EXPECT_TRUE(Fake.Comment.GetInComponent());
    EXPECT_FALSE(Fake.Free.GetInComponent());
    // Only the designator follows the component's shown setting; the comment stays visible when
    // that is switched off.
    EXPECT_FALSE(Fake.Designator.IsHidden());
    Fake.DesignatorShown = false;
    EXPECT_TRUE(Fake.Designator.IsHidden());
    EXPECT_FALSE(Fake.Comment.IsHidden());

    TTestOwner Dim(eDimensionObject);
    Fake.Free.Dimension = LinkTo<TDimension>(Dim);
    EXPECT_FALSE(Fake.Free.IsDimensionPart());  // not registered with it
    Fake.Free.SetInDimension(true);
    EXPECT_TRUE(Fake.Free.IsDimensionPart());
    Dim.DimensionKind = 8;  // Original
    EXPECT_FALSE(Fake.Free.IsDimensionPart());
}

// A dialog that moves the text it edits by a set distance.
struct TMovingDialogs : TPropertyDialogServices {
    TMovingDialogs() { InstallPropertyDialogServices(this); }
    ~TMovingDialogs() override { InstallPropertyDialogServices(nullptr); }
    Integer Run(TPrimitive* T, TPrimitive* C, const char* Which) {
        Calls.push_back(Which);
        Component = C;
        if (Answer != 7) T->MoveByXY(DX, 0);
        return Answer;
    }
    Integer RunChangeDesignatorDialog(TBoard*, TPrimitive* T, TPrimitive* C) override {
        return Run(T, C, "Designator");
    }
    Integer RunChangeCommentDialog(TBoard*, TPrimitive* T, TPrimitive* C) override { return Run(T, C, "Comment"); }
    Integer RunChangeStringDialog(TBoard*, TPrimitive* T) override { return Run(T, nullptr, "String"); }
    Integer Answer = 1;
    Coord DX = 0;
    TPrimitive* Component = nullptr;
    std::vector<std::string> Calls;
};

TEST(ComponentTextTest, EditingADesignatorKeepsOrDropsItsAutoPosition) {
    TRouterScope Router;
    TRecordingRobot Robot;
    TFakeTextServices Services;
    TFakeComponent Fake;
    TBoard B;
    B.Loaded = true;
    Fake.PutOn(B);
    TMovingDialogs D;

    // Moved by 2 mil: the designator becomes manually placed, the comment is placed again.
    D.DX = 2 * Mil;
    Fake.Designator.PushState();
    EXPECT_EQ(Fake.Designator.EditProperties(nullptr), 1);
    EXPECT_EQ(D.Calls.back(), "Designator");
    EXPECT_EQ(D.Component, &Fake.Comp);
    EXPECT_EQ(Fake.NamePosition, 0);
    EXPECT_EQ(Fake.CommentSet, (std::vector<Integer>{5}));
    EXPECT_EQ(Services.Repainted, (std::vector<TPrimitive*>{&Fake.Comp}));
    // Three events come before the change, for the designator, the comment and the component in
    // that order, and three after it, whose subjects are not checked.
    EXPECT_EQ(Robot.Codes(), (std::vector<Integer>{1, 1, 1, 3, 3, 3}));
    EXPECT_EQ(Robot.Events[0].Subject, &Fake.Designator);
    EXPECT_EQ(Robot.Events[1].Subject, &Fake.Comment);
    EXPECT_EQ(Robot.Events[2].Subject, &Fake.Comp);
    Fake.Designator.DropState();
    // The test itself pushed no state on the component, yet drops one after each edit, the
    // cancelled one included.
    Fake.Comp.DropState();

    // Half a mil: both auto-positions are applied again with their values.
    Fake.NamePosition = 3;
    Fake.NameSet.clear();
    Fake.CommentSet.clear();
    // 5000 units against 20000 before: the limit between keeping and dropping the position lies
    // somewhere between half a mil and two mil, and the test does not fix it closer.
    D.DX = 5000;
    Fake.Comment.PushState();
    EXPECT_EQ(Fake.Comment.EditProperties(nullptr), 1);
    EXPECT_EQ(D.Calls.back(), "Comment");
    EXPECT_EQ(Fake.NameSet, (std::vector<Integer>{3}));
    EXPECT_EQ(Fake.CommentSet, (std::vector<Integer>{5}));
    Fake.Comment.DropState();
    Fake.Comp.DropState();

    // No change: the component's edit is cancelled.
    D.Answer = 7;
    Robot.Events.clear();
    EXPECT_EQ(Fake.Designator.EditProperties(nullptr), 7);
    // Only one closing event is sent, for the component; the two texts get none.
    EXPECT_EQ(Robot.Codes(), (std::vector<Integer>{1, 1, 1, 4}));
    EXPECT_EQ(Robot.Events[3].Subject, &Fake.Comp);
    Fake.Comp.DropState();

    // A free text runs the string dialog and nothing else.
    Robot.Events.clear();
    D.Answer = 1;
    // The dialog still moves the text by DX, but without a component no events are sent.
    EXPECT_EQ(Fake.Free.EditProperties(nullptr), 1);
    EXPECT_EQ(D.Calls.back(), "String");
    EXPECT_TRUE(Robot.Events.empty());
}

}  // namespace
}  // namespace trazelle
