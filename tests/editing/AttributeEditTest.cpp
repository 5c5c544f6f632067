// The attribute edit processes: the quarter-circle arc and its mirror on Space, the angle
// exchange of Space, dragged track ends and fill sides that keep the grabbed end when the
// validation exchanges them, a side of a turned fill moving along the fill's own axis, and the
// one change per edit (one begin-modify, then exactly one end-modify or modify-cancelled) that
// a cancel leaves exactly as it was, layer keys included.
#include "editing/AttributeEdit.h"

#include "EditingFixture.h"
#include "editing/EditorTable.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <functional>
#include <utility>

using namespace trazelle;
using namespace platform;
using editing_test::ViewFixture;

namespace {

class TEventCounter : public TRobot {
public:
    TEventCounter() : TRobot(1, "Counter") {}
    void OnBeginModify(const TPCBEvent&) override { ++Begins; }
    void OnEndModify(const TPCBEvent&) override { ++Ends; }
    void OnModifyCancelled(const TPCBEvent&) override { ++Cancels; }
    std::array<int, 3> Counts() const { return {Begins, Ends, Cancels}; }
    int Begins = 0, Ends = 0, Cancels = 0;
};

class AttributeEditTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        CreateEditorTable();
        GlobalSystemOptions->DoOnlineDRC = false;
        GlobalSystemOptions->SnapToCentre = true;
        View->SetLayerShown(eTopLayer, true);
        View->SetLayerShown(eBottomLayer, true);
        View->SetCurrentLayer(eTopLayer);
    }
    void TearDown() override {
        FreeEditorTable();
        ViewFixture::TearDown();
    }
    TArc* AddArc(Coord CX, Coord CY, Coord R, double Start, double End) {
        auto* A = new TArc;
        A->Layer = eTopLayer;
        A->XCenter = CX, A->YCenter = CY, A->Radius = R, A->StartAngle = Start, A->EndAngle = End, A->Width = 10000;
        A->Validate();
        Board->AddPrimitive(A);
        return A;
    }
    TTrack* AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer = eTopLayer) {
        auto* T = new TTrack;
        T->Layer = Layer;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10000;
        Board->AddPrimitive(T);
        return T;
    }
    TFill* AddFill(double Rotation = 0) {
        auto* F = new TFill;
        F->Layer = eTopLayer;
        F->X1 = 900000, F->Y1 = 900000, F->X2 = 1100000, F->Y2 = 1100000, F->Rotation = Rotation;
        Board->AddPrimitive(F);
        return F;
    }
    // Posts a drag of the pointer through the points ending in a click at the last one; the
    // pointer is put back where it was, since posting moves it.
    void Drag(std::initializer_list<std::pair<Coord, Coord>> Points) {
        POINT Was{};
        GetCursorPos(&Was);
        std::pair<Coord, Coord> Last{};
        for (const auto& P : Points) Move(ScreenOf(P.first, P.second)), Last = P;
        Click(ScreenOf(Last.first, Last.second));
        PointerAt(Was);
    }
    static std::array<Coord, 4> Ends(const TTrack& T) { return {T.X1, T.Y1, T.X2, T.Y2}; }
};

TEST_F(AttributeEditTest, TheQuarterArcFromTheStartToTheCursorAndItsMirror) {
    // Start point (0, 0): centre (0, -500), radius 500, from 90 to 180 degrees.
    TArc* A = AddArc(0, -500, 500, 90, 180);
    TGraphicallyEditArcByEndPoint Process(Board.get(), A, View);
    EXPECT_EQ((std::array<Coord, 2>{Process.FixedX, Process.FixedY}), (std::array<Coord, 2>{0, 0}));
    View->SetLocation(1000, 0);
    Process.AfterDispatch();
    EXPECT_EQ(A->Radius, 707);
    EXPECT_EQ((std::array<Coord, 2>{A->XCenter, A->YCenter}), (std::array<Coord, 2>{500, 500}));
    EXPECT_NEAR(A->StartAngle, 225, 1e-9);
    EXPECT_NEAR(A->EndAngle, 315, 1e-9);
    Process.HandleKeySpace();
    Process.AfterDispatch();
    EXPECT_EQ(A->Radius, 707);
    EXPECT_EQ((std::array<Coord, 2>{A->XCenter, A->YCenter}), (std::array<Coord, 2>{500, -500}));
    EXPECT_NEAR(A->StartAngle, 45, 1e-9);
    EXPECT_NEAR(A->EndAngle, 135, 1e-9);
}

TEST_F(AttributeEditTest, SpaceExchangesTheAnglesAndKeepsThePointUnderTheCursor) {
    TArc* A = AddArc(1000000, 1000000, 100000, 0, 90);
    TGraphicallyEditArcAttribute Process(Board.get(), ArcEditMode::StartAngle, A, View);
    EXPECT_EQ((std::array<Coord, 2>{View->GetLocationX(), View->GetLocationY()}),
              (std::array<Coord, 2>{1100000, 1000000}));
    View->SetLocation(1000000, 900000);  // past the end: the start goes to 270
    Process.AfterDispatch();
    EXPECT_NEAR(A->StartAngle, 270, 1e-9);
    Process.HandleKeySpace();
    EXPECT_EQ(Process.ArcMode, ArcEditMode::EndAngle);
    Process.AfterDispatch();
    EXPECT_NEAR(A->StartAngle, 90, 1e-9);
    EXPECT_NEAR(A->EndAngle, 270, 1e-9);
    const trazelle::TPoint End = A->PointAtAngle(A->EndAngle);
    EXPECT_EQ((std::array<Coord, 2>{End.X, End.Y}), (std::array<Coord, 2>{1000000, 900000}));

    // The radius handle of an arc through 0 degrees starts on the middle of the arc.
    TArc* Through = AddArc(1000000, 1000000, 100000, 270, 90);
    TGraphicallyEditArcAttribute Radius(Board.get(), ArcEditMode::Radius, Through, View);
    EXPECT_EQ((std::array<Coord, 2>{View->GetLocationX(), View->GetLocationY()}),
              (std::array<Coord, 2>{1100000, 1000000}));
}

TEST_F(AttributeEditTest, ADraggedTrackEndKeepsItsEndWhenTheEndsSwap) {
    TTrack* T = AddTrack(900000, 1000000, 1100000, 1000000);
    TEventCounter Counter;
    Drag({{1180000, 1000000}, {1150000, 1050000}});
    EXPECT_TRUE(EditTrackEnd(*T, TrackEndIndex::First, View));
    EXPECT_EQ(Ends(*T), (std::array<Coord, 4>{1100000, 1000000, 1150000, 1050000}));
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));
}

TEST_F(AttributeEditTest, ADraggedFillSideKeepsItsSideAndATurnedSideMovesAlongTheFill) {
    TFill* F = AddFill();
    Drag({{1180000, 1000000}, {1150000, 1000000}});
    EXPECT_TRUE(EditFillHandle(*F, 0, View));
    EXPECT_EQ((std::array<Coord, 4>{F->X1, F->Y1, F->X2, F->Y2}),
              (std::array<Coord, 4>{1100000, 900000, 1150000, 1100000}));

    // Turned by 90 degrees, side 0 lies at the bottom; dragging it down grows the fill
    // downwards while the top stays.
    TFill* Turned = AddFill(90);
    Drag({{1000000, 850000}});
    EXPECT_TRUE(EditFillHandle(*Turned, 0, View));
    Coord X1, Y1, X2, Y2;
    Turned->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::array<Coord, 4>{X1, Y1, X2, Y2}), (std::array<Coord, 4>{900000, 850000, 1100000, 1100000}));
}

TEST_F(AttributeEditTest, ACancelledEditRestoresTheObjectExactlyLayerKeysIncluded) {
    TTrack* T = AddTrack(900000, 1000000, 1100000, 1000000, eBottomLayer);
    TEventCounter Counter;
    // The layer key carries the track to the current layer; the drag then commits.
    Key(VK_ADD);
    Drag({{850000, 1050000}});
    EXPECT_TRUE(EditTrackEnd(*T, TrackEndIndex::First, View));
    EXPECT_EQ(T->Layer, eTopLayer);
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));

    T->Layer = eBottomLayer;
    const std::array<Coord, 4> Before = Ends(*T);
    struct TCase {
        const char* Name;
        std::function<void()> Script;
    } Cases[] = {
        {"Esc after a layer key and a move",
         [&] {
             Key(VK_ADD);
             Move(ScreenOf(800000, 1100000));
             Key(VK_ESCAPE);
         }},
        {"a still click", [&] { Click(ScreenOf(850000, 1050000)); }},
        {"the right button", [&] { Mouse(WM_RBUTTONUP, ScreenOf(850000, 1050000)); }},
    };
    for (const TCase& C : Cases) {
        Counter.Begins = Counter.Ends = Counter.Cancels = 0;
        POINT Was{};
        GetCursorPos(&Was);
        C.Script();
        PointerAt(Was);
        EXPECT_FALSE(EditTrackEnd(*T, TrackEndIndex::First, View)) << C.Name;
        EXPECT_EQ(Ends(*T), Before) << C.Name;
        EXPECT_EQ(T->Layer, eBottomLayer) << C.Name;
        EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 0, 1})) << C.Name;
    }
}

TEST_F(AttributeEditTest, NoProcessWithoutABoardOrAView) {
    TEventCounter Counter;
    TTrack Loose;
    EXPECT_FALSE(EditTrackEnd(Loose, TrackEndIndex::First, View));
    TTrack* T = AddTrack(900000, 1000000, 1100000, 1000000);
    EXPECT_FALSE(EditTrackEnd(*T, TrackEndIndex::First, nullptr));
    EXPECT_FALSE(EditArcAttribute(*T, ArcEditMode::Radius, View)) << "not an arc";
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
