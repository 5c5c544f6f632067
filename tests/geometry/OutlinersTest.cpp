/*
 * Checks the outlines drawn round tracks, arcs, pads, vias and fills, and the questions a cluster
 * answers about them. Most tests build a primitive, let OutlineOf fill a cluster with track and
 * arc pieces, and compare those pieces, sorted and reduced to plain values, with an exact list.
 * ExpectMatchesShape takes a second route and compares the cluster's inside with the primitive's
 * own shape at sample points. The last tests add pieces by hand, to fix how clusters chain them
 * and how they judge points and other pieces.
 */
#include "geometry/Outliners.h"

#include "geometry/plane/PrimShape.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "tests/model/TestPrimitives.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace trazelle {
namespace {

constexpr Coord Mil = 10000;

// A piece as plain values: a track's ends in ascending order, or an arc's centre, radius and
// angles.
struct TPiece {
    // For a track, A, B is one end and C, D the other. For an arc, A, B is the centre and C the
    // radius, while D stays 0 so that it has no effect on comparisons.
    bool Arc = false;
    Coord A = 0, B = 0, C = 0, D = 0;
    double Start = 0, End = 0;
    // Coordinates must match exactly; angles may differ by less than 1e-6 degree, because they
    // come from floating-point arithmetic.
    friend bool operator==(const TPiece& P, const TPiece& Q) {
        return P.Arc == Q.Arc && P.A == Q.A && P.B == Q.B && P.C == Q.C && P.D == Q.D &&
               std::fabs(P.Start - Q.Start) < 1e-6 && std::fabs(P.End - Q.End) < 1e-6;
    }
    // Lines sort before arcs, since false is less than true. Arcs with the same centre and radius
    // sort by their start angle, so the halves 0..90 and 270..360 of a split arc land in that
    // order on both sides of a comparison.
    friend bool operator<(const TPiece& P, const TPiece& Q) {
        return std::tie(P.Arc, P.A, P.B, P.C, P.D, P.Start, P.End) <
               std::tie(Q.Arc, Q.A, Q.B, Q.C, Q.D, Q.Start, Q.End);
    }
    // GoogleTest prints pieces through this operator when a comparison fails.
    friend std::ostream& operator<<(std::ostream& O, const TPiece& P) {
        if (P.Arc) return O << "arc(" << P.A << "," << P.B << " r" << P.C << " " << P.Start << ".." << P.End << ")";
        return O << "line(" << P.A << "," << P.B << " " << P.C << "," << P.D << ")";
    }
};

// Puts the end with the smaller X first, or the smaller Y when the X values are equal, so a side
// drawn in either direction gives the same value: Line(5, 0, 0, 0) equals Line(0, 0, 5, 0).
TPiece Line(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    if (std::tie(X2, Y2) < std::tie(X1, Y1)) std::swap(X1, X2), std::swap(Y1, Y2);
    return {false, X1, Y1, X2, Y2};
}
// The angles keep their order, since an arc runs from S to E and swapping them would describe the
// rest of the circle.
TPiece ArcPiece(Coord CX, Coord CY, Coord R, double S, double E) { return {true, CX, CY, R, 0, S, E}; }

// Everything that is not an arc is read as a track, so the container may hold nothing but these
// two kinds. Width, layer and tag are left out, and sorting removes the order in which the
// outliner added the pieces.
std::vector<TPiece> Describe(TContainer& Pieces) {
    std::vector<TPiece> Out;
    for (Integer I = 0; I < Pieces.Count(); ++I) {
        const auto* P = static_cast<const TPrimitive*>(Pieces.GetItem(I));
        if (P->ObjectId == eArcObject) {
            const auto* A = static_cast<const TArc*>(P);
            Out.push_back(ArcPiece(A->XCenter, A->YCenter, A->Radius, A->StartAngle, A->EndAngle));
        } else {
            const auto* T = static_cast<const TTrack*>(P);
            Out.push_back(Line(T->X1, T->Y1, T->X2, T->Y2));
        }
    }
    std::sort(Out.begin(), Out.end());
    return Out;
}

std::vector<TPiece> Sorted(std::vector<TPiece> V) {
    std::sort(V.begin(), V.end());
    return V;
}

// The outline of P at expansion E on a layer, held by a cluster (which frees the pieces).
std::unique_ptr<TOutlineCluster> OutlineOf(TPrimitive& P, Coord E, Integer Layer = eTopLayer,
                                           TOutlineStyle Style = TOutlineStyle::Round) {
    auto K = std::make_unique<TOutlineCluster>(&P);
    K->Expansion = E;
    auto O = CreateOutlinerFor(&P);
    // A fatal ASSERT can't be used in a function that returns a value, so the failure is recorded
    // here and the next line returns the cluster without pieces instead of using a null outliner.
    EXPECT_NE(O, nullptr);
    if (!O) return K;
    O->Style = Style;
    // The outliner ends with this function; the pieces live on in the cluster that is returned.
    O->Outline(E, Layer, K->Pieces);
    return K;
}

// Compares the cluster's inside with the primitive's own shape grown by E on a grid of sample
// points, leaving out those within Band of the shape's edge (rounding of the outline).
void ExpectMatchesShape(TPrimitive& P, Coord E, Integer Layer = eTopLayer, double Band = 200) {
    auto K = OutlineOf(P, E, Layer);
    TPrimShapeList Shapes;
    P.GetOutlineShapes(Shapes);
    ASSERT_FALSE(Shapes.empty());
    // Just the first of the primitive's shapes is compared, and the outline is drawn in the
    // default round style.
    const TPrimShape Shape = Shapes.front();
    const auto Hit = [&](double X, double Y, double Margin) {
        // Works on a copy, because inflating changes the shape and each sample point needs two
        // different margins.
        TPrimShape S = Shape;
        InflateShape(S, Margin);
        return ShapeHitsPoint(S, X, Y);
    };
    Coord X1, Y1, X2, Y2;
    K->GetBoundingRect(X1, Y1, X2, Y2);
    ASSERT_LT(X1, X2);
    const double W = X2 - X1, H = Y2 - Y1;
    int Inside = 0, Outside = 0;
    // The grid has 49 by 49 points and reaches a tenth of the box beyond it on each side: I = 0
    // gives X1 - 0.1 W and I = 48 gives X1 + 1.1 W. That supplies points well outside as well as
    // inside.
    for (int I = 0; I <= 48; ++I)
        for (int J = 0; J <= 48; ++J) {
            // The added quarter keeps every sample off whole coordinates, so none shares its X or
            // Y with a whole-numbered corner, where the answer would hang on how ties are settled.
            const double X = std::round(X1 - 0.1 * W + I * 1.2 * W / 48) + 0.25;
            const double Y = std::round(Y1 - 0.1 * H + J * 1.2 * H / 48) + 0.25;
            // With E = 50000 and Band = 200, a point counts as inside if it hits the shape grown
            // by 49800, and as outside if it misses the shape grown by 50200. Points between the
            // two are skipped.
            const bool In = Hit(X, Y, E - Band), Out = !Hit(X, Y, E + Band);
            if (!In && !Out) continue;
            EXPECT_EQ(K->ContainsPoint(X, Y), In) << "at " << X << ", " << Y;
            (In ? Inside : Outside)++;
        }
    // Without these two counts the test could pass by skipping nearly all points, or by sampling
    // one side of the edge alone.
    EXPECT_GT(Inside, 100);
    EXPECT_GT(Outside, 100);
}

// The ends stay in the order given and Validate is not called, so a test can hand the outliner a
// track that is upside down.
std::unique_ptr<TTrack> MakeTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) {
    auto T = std::make_unique<TTrack>();
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = Width;
    return T;
}

std::unique_ptr<TArc> MakeArc(Coord CX, Coord CY, Coord R, double S, double E, Coord Width) {
    auto A = std::make_unique<TArc>();
    A->XCenter = CX, A->YCenter = CY, A->Radius = R, A->StartAngle = S, A->EndAngle = E, A->Width = Width;
    A->Validate();
    return A;
}

// The pad sits at (100, 200) mil, away from the origin, so an outline that ignored the position
// would not match. The expected values in PadOutlines repeat this centre.
std::unique_ptr<TPad> MakePad(TShapeKind Shape, Coord SX, Coord SY, double Rotation, Coord Hole = 0) {
    auto P = std::make_unique<TPad>();
    P->Layer = eTopLayer;
    P->X = 100 * Mil, P->Y = 200 * Mil;
    P->SetTopShape(Shape);
    P->SetTopXSize(SX);
    P->SetTopYSize(SY);
    P->HoleSize = Hole;
    P->Rotation = Rotation;
    return P;
}

// ---------------------------------------------------------------------------------------------

TEST(OutlinersTest, TagsRunFromOneTo65535AndWrap) {
    // Other tests in the same process may have drawn tags already, so the run starts from whatever
    // value comes next.
    Word Tag = NextOutlineTag();
    // 70000 steps are more than one full round of 65535 tags, so the loop reaches 65535 from any
    // start, and the limit ends it if the counter never gets there. The loop stops before the
    // wrap, so plain adding of 1 holds for each step inside it.
    for (int I = 0; I < 70000 && Tag != 65535; ++I) {
        const Word Next = NextOutlineTag();
        EXPECT_EQ(Next, Word(Tag + 1));
        Tag = Next;
    }
    ASSERT_EQ(Tag, 65535);
    TTrack T;
    // Constructing an outliner draws a tag from the same counter. It gets 1 rather than 0 after
    // 65535, which leaves 2 for the call below.
    TTrackOutliner After(&T);
    EXPECT_EQ(After.Tag, 1);
    EXPECT_EQ(NextOutlineTag(), 2);
}

TEST(OutlinersTest, PiecesAndArcSplitting) {
    TTrack Source;
    Source.Layer = eMidLayer1;
    Source.Board = reinterpret_cast<TBoard*>(std::uintptr_t(0x10000));  // only copied, never used
    Source.Polygon = reinterpret_cast<TPoly*>(std::uintptr_t(0x20000));
    TTrackOutliner O(&Source);
    // Declared after the source track, so it is destroyed first, while the primitive it points to
    // still exists.
    TOutlineCluster K(&Source);  // frees the pieces

    // A track without length adds no piece and gives null, so callers must be ready for a null
    // result.
    EXPECT_EQ(O.AddOutlineTrack(K.Pieces, 5, 5, 5, 5), nullptr);
    TTrack* T = O.AddOutlineTrack(K.Pieces, 0, 0, 100, 0);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->Width, 10);
    EXPECT_EQ(T->Tag, O.Tag);
    EXPECT_EQ(T->Layer, eMidLayer1);
    EXPECT_EQ(T->Board, Source.Board);
    EXPECT_EQ(T->Polygon, Source.Polygon);
    // The board link is copied from the source, yet the piece does not count as a member of that
    // board.
    EXPECT_FALSE(T->GetInBoard());

    struct Case {
        double S, E;
        std::vector<TPiece> Want;
    };
    // An arc that passes 0 degrees is stored as two pieces, one ending at 360 and one starting at
    // 0. Equal angles mean no arc at all, while 0 to 360 is a whole circle and stays in one piece.
    const Case Cases[] = {
        {10, 90, {ArcPiece(0, 0, 1000, 10, 90)}},
        {90, 90, {}},
        {270, 90, {ArcPiece(0, 0, 1000, 0, 90), ArcPiece(0, 0, 1000, 270, 360)}},
        {0, 360, {ArcPiece(0, 0, 1000, 0, 360)}},
        {-90, 90, {ArcPiece(0, 0, 1000, 0, 90), ArcPiece(0, 0, 1000, 270, 360)}},  // normalised first
        {359.9995, 10, {ArcPiece(0, 0, 1000, 0, 10)}},  // the sliver below 0.001 degree is dropped
    };
    for (const Case& C : Cases) {
        TOutlineCluster Arcs(&Source);
        O.AddOutlineArcSplit(Arcs.Pieces, 0, 0, 1000, C.S, C.E);
        EXPECT_EQ(Describe(Arcs.Pieces), Sorted(C.Want)) << C.S << ".." << C.E;
    }
    TOutlineCluster Bad(&Source);
    EXPECT_THROW(O.AddOutlineArcSplit(Bad.Pieces, 0, 0, 1000, std::numeric_limits<double>::quiet_NaN(), 90),
                 EOutlineError);
    EXPECT_THROW(O.AddOutlineArc(Bad.Pieces, 0, 0, 1000, 0, std::numeric_limits<double>::infinity()), EOutlineError);
    EXPECT_EQ(O.AddOutlineArc(Bad.Pieces, 0, 0, 0, 0, 90), nullptr);  // no radius
    // Neither the refused angles nor the zero radius left a piece behind.
    EXPECT_EQ(Bad.Pieces.Count(), 0);
}

TEST(OutlinersTest, CreateOutlinerForEachKind) {
    TTrack T;
    TArc A;
    TPad P;
    TVia V;
    TFill F;
    TText X;
    // The temporary outliner lives until the whole check has been evaluated, so the raw pointer
    // from the cast is still valid when it is compared.
    EXPECT_NE(dynamic_cast<TTrackOutliner*>(CreateOutlinerFor(&T).get()), nullptr);
    EXPECT_NE(dynamic_cast<TArcOutliner*>(CreateOutlinerFor(&A).get()), nullptr);
    EXPECT_NE(dynamic_cast<TPadOutliner*>(CreateOutlinerFor(&P).get()), nullptr);
    EXPECT_NE(dynamic_cast<TViaOutliner*>(CreateOutlinerFor(&V).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFillOutliner*>(CreateOutlinerFor(&F).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTextOutliner*>(CreateOutlinerFor(&X).get()), nullptr);
    test::TTestBox Box(eConnectionObject);
    // A kind that has no outliner gives null, as does a null primitive; OutlineOf relies on being
    // able to test for this.
    EXPECT_EQ(CreateOutlinerFor(&Box), nullptr);
    EXPECT_EQ(CreateOutlinerFor(nullptr), nullptr);
}

TEST(OutlinersTest, TrackOutlines) {
    const Coord W = 10 * Mil, E = 5 * Mil, A = E + W / 2;  // a = 10 mil
    // A side at 45 degrees lies A away from the centre line, which is A / sqrt 2 along each axis:
    // 100000 units give 70711.
    const Coord T = RoundToInt(A / std::sqrt(2.0));
    struct Case {
        Coord X1, Y1, X2, Y2;
        std::vector<TPiece> Want;
    };
    // Each end gets a half circle of radius A. A cap that passes 0 degrees shows up as two arcs,
    // so the horizontal track has five pieces (its right cap is 270..360 and 0..90) and the
    // vertical one has four.
    const Case Cases[] = {
        // Vertical, given upside down: validated first.
        {0,
         50 * Mil,
         0,
         0,
         {Line(-A, 0, -A, 50 * Mil), Line(A, 0, A, 50 * Mil), ArcPiece(0, 0, A, 180, 360),
          ArcPiece(0, 50 * Mil, A, 0, 180)}},
        {0,
         0,
         50 * Mil,
         0,
         {Line(0, -A, 50 * Mil, -A), Line(0, A, 50 * Mil, A), ArcPiece(0, 0, A, 90, 270),
          ArcPiece(50 * Mil, 0, A, 270, 360), ArcPiece(50 * Mil, 0, A, 0, 90)}},
        {0,
         0,
         30 * Mil,
         30 * Mil,
         {Line(-T, T, 30 * Mil - T, 30 * Mil + T), Line(T, -T, 30 * Mil + T, 30 * Mil - T), ArcPiece(0, 0, A, 135, 315),
          ArcPiece(30 * Mil, 30 * Mil, A, 315, 360), ArcPiece(30 * Mil, 30 * Mil, A, 0, 135)}},
        {30 * Mil,
         0,
         0,
         30 * Mil,  // -45: the first end after ordering is (0, 30 mil)
         {Line(-T, 30 * Mil - T, 30 * Mil - T, -T), Line(T, 30 * Mil + T, 30 * Mil + T, T),
          ArcPiece(0, 30 * Mil, A, 45, 225), ArcPiece(30 * Mil, 0, A, 225, 360), ArcPiece(30 * Mil, 0, A, 0, 45)}},
        // Zero length counts as vertical: only the two caps remain.
        {7, 7, 7, 7, {ArcPiece(7, 7, A, 180, 360), ArcPiece(7, 7, A, 0, 180)}},
    };
    for (const Case& C : Cases) {
        auto Tr = MakeTrack(C.X1, C.Y1, C.X2, C.Y2, W);
        auto K = OutlineOf(*Tr, E);
        EXPECT_EQ(Describe(K->Pieces), Sorted(C.Want)) << C.X1 << "," << C.Y1 << " " << C.X2 << "," << C.Y2;
    }
    // Any other direction: sides offset to the left and right, caps joining them.
    auto Slant = MakeTrack(0, 0, 30 * Mil, 70 * Mil, W);
    auto K = OutlineOf(*Slant, E);
    // The track climbs at about 66.8 degrees, so its far cap runs from about 336.8 through 0 to
    // 113 and is split: two sides, one whole cap and two halves make five.
    ASSERT_EQ(K->Pieces.Count(), 5);  // the second cap passes 0 degrees
    for (TPiece P : Describe(K->Pieces))
        if (P.Arc) {
            EXPECT_EQ(P.C, A);
        }
    // The shapes agree with the track's own shape, zero-length and slanted tracks included.
    for (auto [X1, Y1, X2, Y2] : {std::array<Coord, 4>{0, 0, 30 * Mil, 70 * Mil},
                                  {0, 0, 70 * Mil, -20 * Mil},
                                  {0, 0, 0, 0},
                                  {0, 0, 40 * Mil, 40 * Mil},
                                  {0, 0, 0, 40 * Mil}}) {
        auto Tr = MakeTrack(X1, Y1, X2, Y2, W);
        ExpectMatchesShape(*Tr, E);
    }
}

TEST(OutlinersTest, OctagonStyleTrack) {
    const Coord W = 10 * Mil, E = 5 * Mil, A = E + W / 2, C = A / 2;
    auto Tr = MakeTrack(0, 0, 0, 50 * Mil, W);
    auto K = OutlineOf(*Tr, E, eTopLayer, TOutlineStyle::Octagon);
    const Coord Y2 = 50 * Mil;
    // Each end carries half an octagon with corners at A and A / 2 from the end point, here 10 and
    // 5 mil. The long sides therefore run from 5 mil below the lower end to 5 mil above the upper
    // one.
    EXPECT_EQ(Describe(K->Pieces), Sorted({Line(-A, -C, -A, Y2 + C), Line(A, -C, A, Y2 + C), Line(-A, -C, -C, -A),
                                           Line(A, -C, C, -A), Line(-A, Y2 + C, -C, Y2 + A), Line(A, Y2 + C, C, Y2 + A),
                                           Line(-C, -A, C, -A), Line(-C, Y2 + A, C, Y2 + A)}));
    // +45: still eight sides, two of them the long ones along the track.
    auto Diag = MakeTrack(0, 0, 30 * Mil, 30 * Mil, W);
    auto D = OutlineOf(*Diag, E, eTopLayer, TOutlineStyle::Octagon);
    const auto P = Describe(D->Pieces);
    EXPECT_EQ(P.size(), 8u);
    // This is the lower long side, from (5, -10) to (40, 25) mil. It joins matching octagon
    // corners of the two ends, so it keeps the 45 degree direction.
    EXPECT_NE(std::find(P.begin(), P.end(), Line(C, -A, 30 * Mil + A, 30 * Mil - C)), P.end());
    // Slanted tracks keep the round style.
    auto Slant = MakeTrack(0, 0, 30 * Mil, 70 * Mil, W);
    EXPECT_EQ(OutlineOf(*Slant, E, eTopLayer, TOutlineStyle::Octagon)->Pieces.Count(), 5);
}

TEST(OutlinersTest, ArcOutlines) {
    const Coord W = 10 * Mil, E = 5 * Mil, A = E + W / 2, R = 50 * Mil;
    auto Full = MakeArc(0, 0, R, 0, 360, W);
    // A whole circle has no ends and so no caps, just rings at 60 and 40 mil.
    EXPECT_EQ(Describe(OutlineOf(*Full, E)->Pieces),
              Sorted({ArcPiece(0, 0, R + A, 0, 360), ArcPiece(0, 0, R - A, 0, 360)}));

    auto Almost = MakeArc(0, 0, R, 0, 359.9, W);
    // The end cap is centred on a point in whole units, so the expected centre is taken from the
    // arc itself rather than calculated again here.
    const TPoint End = Almost->PointAtAngle(359.9);
    // A gap of 0.1 degree is enough to make this an open arc with two caps. The end cap starts at
    // 359.9 and is split at 0, which makes five pieces.
    EXPECT_EQ(Describe(OutlineOf(*Almost, E)->Pieces),
              Sorted({ArcPiece(0, 0, R + A, 0, 359.9), ArcPiece(0, 0, R - A, 0, 359.9), ArcPiece(R, 0, A, 180, 360),
                      ArcPiece(End.X, End.Y, A, 359.9, 360), ArcPiece(End.X, End.Y, A, 0, 179.9)}));

    // Through 0 degrees: outer and inner arcs each in two pieces.
    auto Wrap = MakeArc(0, 0, R, 300, 60, W);
    EXPECT_EQ(OutlineOf(*Wrap, E)->Pieces.Count(), 2 + 2 + 1 + 1);  // the caps 120..300 and 60..240 need no split

    // Half width and expansion beyond the radius: no inner arc of negative radius.
    auto Tight = MakeArc(0, 0, 8 * Mil, 0, 90, W);
    for (const TPiece& P : Describe(OutlineOf(*Tight, E)->Pieces)) EXPECT_GT(P.C, 0) << P;
    EXPECT_EQ(OutlineOf(*Tight, E)->Pieces.Count(), 3);

    for (auto [S, F] : {std::pair{30.0, 300.0}, {300.0, 60.0}, {0.0, 360.0}}) {
        auto Arc = MakeArc(0, 0, R, S, F, W);
        SCOPED_TRACE(testing::Message() << S << ".." << F);
        ExpectMatchesShape(*Arc, E);
    }
}

TEST(OutlinersTest, ArcWithAngleThatIsNotANumberIsRefused) {
    auto Arc = MakeArc(0, 0, 50 * Mil, 0, 90, Mil);
    // Set after MakeArc has validated the arc, so the bad angle reaches the outliner unchanged.
    Arc->EndAngle = std::numeric_limits<double>::quiet_NaN();
    TArcOutliner O(Arc.get());
    // The cluster is held here rather than made by OutlineOf, because it must outlast the
    // exception for its piece count to be checked.
    TOutlineCluster K(Arc.get());
    EXPECT_THROW(O.Outline(0, eTopLayer, K.Pieces), EOutlineError);
    EXPECT_EQ(K.Pieces.Count(), 0);
}

TEST(OutlinersTest, PadOutlines) {
    const Coord E = 5 * Mil;
    const Coord X = 100 * Mil, Y = 200 * Mil;
    // Round with equal sizes: one whole circle.
    auto Round = MakePad(PadShape::Round, 60 * Mil, 60 * Mil, 0);
    EXPECT_EQ(Describe(OutlineOf(*Round, E)->Pieces), Sorted({ArcPiece(X, Y, 35 * Mil, 0, 360)}));
    // The same pad in octagon style: eight pieces, corners cut by Min(hx, hy) div 2.
    {
        const Coord H = 35 * Mil, K = H / 2;
        EXPECT_EQ(Describe(OutlineOf(*Round, E, eTopLayer, TOutlineStyle::Octagon)->Pieces),
                  Sorted({Line(X - H + K, Y - H, X + H - K, Y - H), Line(X + H - K, Y - H, X + H, Y - H + K),
                          Line(X + H, Y - H + K, X + H, Y + H - K), Line(X + H, Y + H - K, X + H - K, Y + H),
                          Line(X + H - K, Y + H, X - H + K, Y + H), Line(X - H + K, Y + H, X - H, Y + H - K),
                          Line(X - H, Y + H - K, X - H, Y - H + K), Line(X - H, Y - H + K, X - H + K, Y - H)}));
    }
    // 60 by 40 mil at rotation 90: a stadium standing upright.
    auto Upright = MakePad(PadShape::Round, 60 * Mil, 40 * Mil, 90);
    // Turned upright, the pad is 40 mil wide, so the sides lie 20 + 5 = 25 mil from the centre.
    // The cap centres lie (60 - 40) / 2 = 10 mil above and below it.
    const Coord HX = 25 * Mil, D = 10 * Mil;
    EXPECT_EQ(Describe(OutlineOf(*Upright, E)->Pieces),
              Sorted({Line(X - HX, Y - D, X - HX, Y + D), Line(X + HX, Y - D, X + HX, Y + D),
                      ArcPiece(X, Y - D, HX, 180, 360), ArcPiece(X, Y + D, HX, 0, 180)}));
    // The hole counts when it is larger than the land; odd sizes round the half size up.
    auto Holed = MakePad(PadShape::Rectangular, 20 * Mil, 41, 180, 30 * Mil);
    // The 30 mil hole exceeds both the 20 mil width and the height of 41 units, so both half sizes
    // become 15 mil.
    EXPECT_EQ(Describe(OutlineOf(*Holed, 0)->Pieces),
              Sorted({Line(X - 15 * Mil, Y - 15 * Mil, X + 15 * Mil, Y - 15 * Mil),
                      Line(X + 15 * Mil, Y - 15 * Mil, X + 15 * Mil, Y + 15 * Mil),
                      Line(X + 15 * Mil, Y + 15 * Mil, X - 15 * Mil, Y + 15 * Mil),
                      Line(X - 15 * Mil, Y + 15 * Mil, X - 15 * Mil, Y - 15 * Mil)}));
    auto Odd = MakePad(PadShape::Rectangular, 21, 41, 0);
    // Half of 21 becomes 11 and half of 41 becomes 21; with the expansion of 100 that gives 111
    // and 121.
    EXPECT_EQ(Describe(OutlineOf(*Odd, 100)->Pieces),
              Sorted({Line(X - 111, Y - 121, X + 111, Y - 121), Line(X + 111, Y - 121, X + 111, Y + 121),
                      Line(X + 111, Y + 121, X - 111, Y + 121), Line(X - 111, Y + 121, X - 111, Y - 121)}));
    // An octagonal pad at a slant rotation is outlined as its turned rectangle.
    auto Oct = MakePad(PadShape::Octagonal, 60 * Mil, 40 * Mil, 30);
    EXPECT_EQ(OutlineOf(*Oct, E)->Pieces.Count(), 4);
    // A rotation outside [0, 360) is taken in whole degrees modulo 360.
    auto Minus = MakePad(PadShape::Round, 60 * Mil, 40 * Mil, -270.2);
    // -270.2 becomes -270 in whole degrees and then 90, the rotation of the upright pad.
    EXPECT_EQ(Describe(OutlineOf(*Minus, E)->Pieces), Describe(OutlineOf(*Upright, E)->Pieces));

    // Against the pads' own shapes.
    for (auto [Shape, SX, SY, Rot] : {std::tuple{PadShape::Round, 60 * Mil, 60 * Mil, 0.0},
                                      {PadShape::Round, 60 * Mil, 40 * Mil, 0.0},
                                      {PadShape::Round, 60 * Mil, 40 * Mil, 90.0},
                                      {PadShape::Round, 60 * Mil, 40 * Mil, 30.0},
                                      {PadShape::Round, 40 * Mil, 70 * Mil, 135.0},
                                      {PadShape::Rectangular, 60 * Mil, 40 * Mil, 30.0},
                                      {PadShape::Rectangular, 60 * Mil, 40 * Mil, 300.0}}) {
        SCOPED_TRACE(testing::Message() << int(Shape) << " " << SX << "x" << SY << " at " << Rot);
        auto P = MakePad(Shape, SX, SY, Rot);
        ExpectMatchesShape(*P, E);
    }
    // Square corners of a rectangular pad at rotation 0 (its shape has no expansion rule of
    // its own): the unexpanded box.
    auto Rect = MakePad(PadShape::Rectangular, 60 * Mil, 40 * Mil, 0);
    ExpectMatchesShape(*Rect, 0);
}

TEST(OutlinersTest, ViaOutlines) {
    test::TTestOwnerServices Owners;
    TBoard Board;
    Board.LayerStack->InsertLayer(eMidLayer1);
    Board.LayerStack->InsertLayer(eMidLayer1 + 1);
    auto* Blind = new TVia;
    Blind->StartLayer = eTopLayer;
    Blind->EndLayer = eMidLayer1;
    Blind->X = 10 * Mil, Blind->Y = 20 * Mil, Blind->Diameter = 41;
    Board.AddPrimitive(Blind);
    EXPECT_EQ(OutlineOf(*Blind, 1000, eBottomLayer)->Pieces.Count(), 0);
    // Half of 41 rounds up to 21, and the expansion of 1000 makes the radius 1021. On the bottom
    // layer, which this via does not reach, the outline is empty.
    EXPECT_EQ(Describe(OutlineOf(*Blind, 1000, eMidLayer1)->Pieces),
              Sorted({ArcPiece(10 * Mil, 20 * Mil, 1021, 0, 360)}));
    // Octagon style: drawn as a round pad of the via's size, so as an octagon.
    const auto Oct = Describe(OutlineOf(*Blind, 1000, eTopLayer, TOutlineStyle::Octagon)->Pieces);
    EXPECT_EQ(Oct.size(), 8u);
    for (const TPiece& P : Oct) EXPECT_FALSE(P.Arc);
    // The corner cut is 1021 div 2 = 510, so the lower side reaches from 511 left of the centre to
    // 511 right of it.
    EXPECT_NE(std::find(Oct.begin(), Oct.end(),
                        Line(10 * Mil - 1021 + 510, 20 * Mil - 1021, 10 * Mil + 1021 - 510, 20 * Mil - 1021)),
              Oct.end());
    auto* Through = new TVia;
    Through->X = 300 * Mil, Through->Y = 300 * Mil;
    Board.AddPrimitive(Through);
    ExpectMatchesShape(*Through, 5 * Mil, eTopLayer);
}

TEST(OutlinersTest, FillOutlines) {
    TFill F;
    F.X1 = 0, F.Y1 = 0, F.X2 = 80 * Mil, F.Y2 = 30 * Mil;
    F.Rotation = 0;
    EXPECT_EQ(Describe(OutlineOf(F, Mil)->Pieces),
              Sorted({Line(-Mil, -Mil, -Mil, 31 * Mil), Line(-Mil, 31 * Mil, 81 * Mil, 31 * Mil),
                      Line(81 * Mil, 31 * Mil, 81 * Mil, -Mil), Line(81 * Mil, -Mil, -Mil, -Mil)}));
    for (double Rot : {0.0, 30.0, 110.0}) {
        F.Rotation = Rot;
        SCOPED_TRACE(Rot);
        ExpectMatchesShape(F, 5 * Mil);
    }
}

TEST(OutlinersTest, ClusterChainingStopsAtAGap) {
    // Ends 19 units apart still count as joined, while 20 units break the chain.
    for (auto [Gap, Chained] : {std::pair{Coord(19), true}, {Coord(20), false}}) {
        TTrack Src;
        TPrimitiveOutliner O(&Src);
        TOutlineCluster K(&Src);
        O.AddOutlineTrack(K.Pieces, 0, 0, 10000, 0);
        O.AddOutlineTrack(K.Pieces, 0, 10000, 10000, 10000);  // not next: fits only after the third
        // The chain must go from the first piece to this one and then back to the second, taking
        // both against their drawn direction. Chaining therefore has to search all remaining
        // pieces and try either end.
        O.AddOutlineTrack(K.Pieces, 10000 + Gap, 10000, 10000 + Gap, 0);  // reversed: its end touches
        K.Prepare();
        EXPECT_EQ(K.Outline.Count, Chained ? 3 : 1) << Gap;
        Coord X1, Y1, X2, Y2;
        K.GetBoundingRect(X1, Y1, X2, Y2);  // the pieces' own boxes, widths included
        EXPECT_EQ(X1, -5);
        EXPECT_EQ(Y1, -5);
        // Holds for the broken chain too: the extent covers every piece, not just the one that was
        // chained.
        EXPECT_EQ(X2, 10000 + Gap + 5);
        EXPECT_EQ(Y2, 10005);
    }
    // Prepared once: pieces added later are not seen. The extent of pieces at negative
    // coordinates stays negative.
    TTrack Src;
    TPrimitiveOutliner O(&Src);
    TOutlineCluster K(&Src);
    O.AddOutlineTrack(K.Pieces, -5000, -5000, -1000, -5000);
    Coord X1, Y1, X2, Y2;
    K.GetBoundingRect(X1, Y1, X2, Y2);
    // A maximum that started from 0 would give 0 here instead of -1000 + 5.
    EXPECT_EQ(X2, -995);
    EXPECT_EQ(Y2, -4995);
    O.AddOutlineTrack(K.Pieces, 0, 0, 100000, 0);
    K.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X2, -995);
}

TEST(OutlinersTest, ClusterTests) {
    TFill F;
    F.X1 = 0, F.Y1 = 0, F.X2 = 100 * Mil, F.Y2 = 100 * Mil;
    auto K = OutlineOf(F, 0);
    EXPECT_TRUE(K->IsOutlineVertex(100 * Mil + 0.4, 0));
    EXPECT_FALSE(K->IsOutlineVertex(50 * Mil, 0));
    // 50 units off the side still counts as on the outline, 500 units do not.
    EXPECT_TRUE(K->PointOnOutline(50 * Mil, 50));  // within the tolerance
    EXPECT_FALSE(K->PointOnOutline(50 * Mil, 500));
    EXPECT_TRUE(K->ContainsPoint(50 * Mil, 50 * Mil));
    EXPECT_FALSE(K->ContainsPoint(0, 0));  // a vertex
    EXPECT_FALSE(K->ContainsPoint(150 * Mil, 50 * Mil));

    struct Case {
        Coord X1, Y1, X2, Y2;
        bool On, Inside;
    };
    // A piece counts as on the outline when its whole length lies there. The last case has its
    // middle at (0, 0), a corner of the fill, which ContainsPoint does not count as inside.
    const Case Cases[] = {
        {10 * Mil, 10 * Mil, 60 * Mil, 70 * Mil, false, true},
        {20 * Mil, 0, 70 * Mil, 0, true, false},  // along a side
        {120 * Mil, 10 * Mil, 160 * Mil, 10 * Mil, false, false},
        {0, 0, 100 * Mil, 100 * Mil, false, true},  // corner to corner: its middle is inside
        {-50 * Mil, 0, 50 * Mil, 0, false, false},  // half on the side: its middle is on it
    };
    for (const Case& C : Cases) {
        auto T = MakeTrack(C.X1, C.Y1, C.X2, C.Y2, 10);
        EXPECT_EQ(K->PieceOnOutline(T.get()), C.On) << C.X1 << "," << C.Y1;
        EXPECT_EQ(K->ContainsPiece(T.get()), C.Inside) << C.X1 << "," << C.Y1;
        EXPECT_FALSE(K->CrossesSinglePiece(T.get()));  // four pieces
    }
    // An arc piece of the outline lying on it.
    auto Round = MakePad(PadShape::Round, 60 * Mil, 60 * Mil, 0);
    auto Circle = OutlineOf(*Round, 0);
    // Has the circle's centre and its radius of 30 mil, so it covers part of the outline itself;
    // lying on the outline is not being contained.
    auto Rim = MakeArc(100 * Mil, 200 * Mil, 30 * Mil, 10, 80, 10);
    EXPECT_TRUE(Circle->PieceOnOutline(Rim.get()));
    EXPECT_FALSE(Circle->ContainsPiece(Rim.get()));
    // A whole circle contains what lies inside it although it chains into a single record.
    auto Inner = MakeTrack(95 * Mil, 195 * Mil, 110 * Mil, 205 * Mil, 10);
    EXPECT_TRUE(Circle->ContainsPiece(Inner.get()));
    EXPECT_FALSE(Circle->ContainsPoint(131 * Mil, 200 * Mil));

    // With no primitive and no pieces, the cluster contains nothing.
    TOutlineCluster Empty(nullptr);
    EXPECT_FALSE(Empty.ContainsPiece(Inner.get()));
    EXPECT_FALSE(Empty.ContainsPoint(0, 0));
}

TEST(OutlinersTest, CrossesSinglePiece) {
    TTrack Src;
    TPrimitiveOutliner O(&Src);
    TOutlineCluster K(&Src);
    O.AddOutlineArc(K.Pieces, 0, 0, 10000, 0, 360);
    struct Case {
        Coord X1, Y1, X2, Y2;
        bool Crosses;
    };
    const Case Cases[] = {
        {-20000, 0, 20000, 0, true},  // through: two points
        {0, 0, 10000, 0, true},  // ends on the circle: one point, at its end
        {0, 0, 20000, 0, false},  // from inside to outside: one point, not an end
        {20000, 0, 30000, 0, false},  // apart
    };
    for (const Case& C : Cases) {
        auto T = MakeTrack(C.X1, C.Y1, C.X2, C.Y2, 10);
        EXPECT_EQ(K.CrossesSinglePiece(T.get()), C.Crosses) << C.X1 << ".." << C.X2;
    }
    auto Through = MakeTrack(-20000, 0, 20000, 0, 10);
    // The middle of this track is the circle's centre, yet crossing the outline at two points
    // rules it out before the middle is considered.
    EXPECT_FALSE(K.ContainsPiece(Through.get()));
    // Meets the circle once, near x = 9539. Its middle (5000, 3000) lies about 5831 from the
    // centre, inside the radius of 10000.
    auto Out = MakeTrack(-5000, 3000, 15000, 3000, 10);
    EXPECT_TRUE(K.ContainsPiece(Out.get()));  // crossing once, not at an end: its middle decides
    // A second piece is enough to turn the answer for the same track from true to false, as the
    // crossing test applies to outlines of one piece.
    O.AddOutlineTrack(K.Pieces, 0, 0, 1, 1);
    EXPECT_FALSE(K.CrossesSinglePiece(Through.get()));
}

}  // namespace
}  // namespace trazelle
