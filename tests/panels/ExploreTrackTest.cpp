/*
 * Checks how the list adapters for tracks, arcs and fills turn coordinates, lengths and angles
 * into cell text and back. Positions are shown and typed relative to the board's origin, whereas
 * lengths and angles ignore it. Typed text and in-place editors go through unit parsing and the
 * origin; SetIntValue and GetIntValue use the stored number directly. Input that cannot be read
 * must leave the object unchanged.
 */
#include "panels/ExploreTrack.h"

#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class ExploreTrackTest : public ExploreBoardTest {
protected:
    // An origin away from zero, with different X and Y, exposes a missing offset or a mix-up of
    // the axes.
    ExploreTrackTest() { Origin(100, 200); }
    TArc* Arc() {
        auto* A = new TArc;
        A->XCenter = 300 * Mil, A->YCenter = 400 * Mil, A->Radius = 50 * Mil, A->Width = 8 * Mil;
        A->StartAngle = 90, A->EndAngle = 180.5;
        return Add(A);
    }
    // Its first corner lies on the origin, so X1 shows "0mil", and Y2 at 260 mil shows 260 - 200 =
    // "60mil".
    TFill* Fill() {
        auto* F = new TFill;
        F->X1 = 100 * Mil, F->Y1 = 200 * Mil, F->X2 = 150 * Mil, F->Y2 = 260 * Mil, F->Rotation = 45;
        F->Layer = eTopLayer;
        return Add(F);
    }
};

TEST_F(ExploreTrackTest, CellTextsAreRelativeToTheOrigin) {
    TTrack* T = Track(300 * Mil, 250 * Mil, 400 * Mil, 200 * Mil);
    TArc* A = Arc();
    TFill* F = Fill();
    // Worked example: the track's X1 of 300 mil less the origin's 100 gives "200mil", while its
    // width of 10 mil is shown as it is. An attribute that the kind lacks, such as a track's
    // rotation, gives an empty text.
    const struct {
        TPrimitive* Object;
        Integer Attribute;
        const char* Text;
    } Cells[] = {
        {T, ea::X1, "200mil"},
        {T, ea::Y1, "50mil"},
        {T, ea::X2, "300mil"},
        {T, ea::Y2, "0mil"},
        {T, ea::Width, "10mil"},
        {A, ea::X1, "200mil"},
        {A, ea::Y1, "200mil"},
        {A, ea::ArcRadius, "50mil"},
        {A, ea::Width, "8mil"},
        {A, ea::ArcStartAngle, "90.000"},
        {A, ea::ArcStopAngle, "180.500"},
        {F, ea::X1, "0mil"},
        {F, ea::Y2, "60mil"},
        {F, ea::Rotation, "45.000"},
        {T, ea::Rotation, ""},
        {A, ea::X2, ""},
        {T, ea::Layer, "Top Layer"},
    };
    for (const auto& C : Cells) EXPECT_EQ(TextOf(*C.Object, C.Attribute), C.Text) << int(C.Attribute);

    // A fill with a board but not in it (a footprint being edited) shows no origin.
    TFill Outside;
    Outside.Board = Board.get();
    Outside.X1 = 100 * Mil;
    EXPECT_EQ(TextOf(Outside, ea::X1), "100mil");
    // Metric boards show millimetres.
    Board->SetImperialUnits(false);
    // 10 mil times 0.0254 mm is 0.254 mm; only the display changes, not the stored width.
    EXPECT_EQ(TextOf(*T, ea::Width), "0.254mm");
}

TEST_F(ExploreTrackTest, TypedTextsAndTypedValues) {
    TTrack* T = Track(300 * Mil, 250 * Mil, 400 * Mil, 200 * Mil);
    TArc* A = Arc();
    TFill* F = Fill();
    TExplorePrimitive& Tracks = AdapterOf(*T);

    // A number without a unit counts as mils on this imperial board, and the origin is added: 250
    // + 100 = 350 mil.
    SetText(*T, ea::X1, "250");
    EXPECT_EQ(T->X1, 350 * Mil);
    // A typed unit overrides the board's: 1 mm is converted first and then added to the origin's
    // 200 mil.
    SetText(*T, ea::Y2, "1mm");
    EXPECT_EQ(T->Y2, 200 * Mil + MMToCoord(1));
    SetText(*T, ea::Width, "12mil");
    EXPECT_EQ(T->Width, 12 * Mil);
    SetText(*T, ea::X1, "abc");
    EXPECT_EQ(T->X1, 350 * Mil);
    Tracks.SetIntValue(*T, ea::X1, 0);  // raw: no origin
    EXPECT_EQ(T->X1, 0);
    EXPECT_EQ(Tracks.GetIntValue(*T, ea::X2), 400 * Mil);
    // A track has no start angle; reading one gives 0 and not an error.
    EXPECT_EQ(Tracks.GetFloatValue(*T, ea::ArcStartAngle), 0.0);

    SetText(*A, ea::ArcStartAngle, "30.25");
    EXPECT_EQ(A->StartAngle, 30.25);
    SetText(*A, ea::ArcStartAngle, "abc");
    EXPECT_EQ(A->StartAngle, 30.25);
    SetText(*A, ea::ArcRadius, "-5");  // not bounded
    // A radius is a length, so -5 becomes -5 mil without the origin's offset.
    EXPECT_EQ(A->Radius, -5 * Mil);
    EXPECT_EQ(AdapterOf(*A).GetFloatValue(*A, ea::ArcStopAngle), 180.5);
    AdapterOf(*F).SetFloatValue(*F, ea::Rotation, 30);
    EXPECT_EQ(F->Rotation, 30);
    // Copying reaches fields of another kind's adapter with the same id.
    AdapterOf(*T).CopyAttribute(*T, *F, ea::X2);
    EXPECT_EQ(F->X2, T->X2);
}

TEST_F(ExploreTrackTest, InPlaceEditors) {
    TTrack* T = Track(300 * Mil, 250 * Mil, 400 * Mil, 200 * Mil);
    TFill* F = Fill();
    TExplorePrimitive& Tracks = AdapterOf(*T);
    TExploreTextEditor E;
    Tracks.SetupEditor(*T, ea::X1, false, E);
    EXPECT_EQ(E.Text, "200mil");
    // The editor's text is relative as well: 10 mm is added to the origin's 100 mil.
    E.Text = "10mm";
    Tracks.ApplyEditor(*T, ea::X1, true, E);
    EXPECT_EQ(T->X1, 100 * Mil + MMToCoord(10));
    E.Text = "ten";
    Tracks.ApplyEditor(*T, ea::X1, false, E);
    EXPECT_EQ(T->X1, 100 * Mil + MMToCoord(10));

    TExploreTextEditor R;
    R.Text = "";
    AdapterOf(*F).ApplyEditor(*F, ea::Rotation, false, R);  // empty: 0
    EXPECT_EQ(F->Rotation, 0);
    R.Text = "x";
    // Set to a value other than 0, so that unreadable text, which keeps 12, can be told from empty
    // text, which stores 0.
    F->Rotation = 12;
    AdapterOf(*F).ApplyEditor(*F, ea::Rotation, false, R);
    EXPECT_EQ(F->Rotation, 12);

    TExploreCheckEditor Wrong;  // not a text edit: nothing
    Tracks.ApplyEditor(*T, ea::Width, false, Wrong);
    EXPECT_EQ(T->Width, 10 * Mil);
}

}  // namespace
}  // namespace trazelle::test
