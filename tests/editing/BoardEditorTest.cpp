// The board editor's choices at a point in a view: the current-layer track of two that share
// an end, a pad over a room, locked objects under the protection preference, the smaller of
// two nested split planes, the popup of an ambiguous pick, the reach of layers in
// single-layer mode, and the board filter of FocusOnOwner, FocusOnObject and ClearBoardFilter.
#include "editing/BoardEditor.h"

#include "EditingFixture.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/gui/Modal.h"
#include "rules/RuleKinds.h"
#include "setup/preferences/SystemOptions.h"

using namespace trazelle;
using namespace platform;
using editing_test::ViewFixture;

namespace {

// The operation matters for the choice: under protection a locked object is passed over for OpMove
// but still found for Change.
constexpr Integer OpMove = 1, Change = 2, Select = 4;
const LayerSet AllLayers = LayerSet::Range(1, LastObjectLayer);

class BoardEditorTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        CreateEditorTable();
        // The tests put their objects on these layers. Choose and Ambiguous pass AllLayers, so
        // what is out of reach is decided by the view and the preferences, not by the layer
        // argument.
        for (Integer L : {Integer(eTopLayer), Integer(eMidLayer1), Integer(eBottomLayer), Integer(eTopPaste),
                          Integer(eInternalPlane1), Integer(eMultiLayer)})
            View->SetLayerShown(L, true);
        View->SetCurrentLayer(eTopLayer);
        // Popups are answered from the script in this mode, so no test waits for a user.
        TModalScript::Instance().SetHeadless(true);
    }
    void TearDown() override {
        // The script is one shared instance, so answers left unused are dropped here before they
        // can reach the next test. The single-layer preference is global too and is put back for
        // the same reason.
        TModalScript::Instance().Reset();
        TModalScript::Instance().SetHeadless(false);
        GlobalSystemOptions->SingleLayerMode = false;
        FreeEditorTable();
        ViewFixture::TearDown();
    }
    TTrack* AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer) {
        auto* T = new TTrack;
        T->Layer = Layer;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10000;
        Board->AddPrimitive(T);
        return T;
    }
    TFill* AddFill(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* F = new TFill;
        F->Layer = eTopLayer;
        F->X1 = X1, F->Y1 = Y1, F->X2 = X2, F->Y2 = Y2;
        Board->AddPrimitive(F);
        return F;
    }
    TPad* AddPad(Coord X, Coord Y, TLayer Layer) {
        auto* P = new TPad;
        P->Layer = Layer, P->X = X, P->Y = Y, P->HoleSize = 0;
        P->SetTopShape(TShapeKind(1)), P->SetTopXSize(60000), P->SetTopYSize(60000);
        Board->AddPrimitive(P);
        return P;
    }
    TPoly* AddSplitPlane(Coord X, Coord Y, Coord Side) {
        auto* P = new TPoly;
        P->Layer = eInternalPlane1;
        P->PolygonType = ptSplitPlane;
        // A square of four sides takes five points, the last repeating the first to close the
        // outline, while the count passed to SetSegments is 4.
        std::vector<TPolySegment> R(5);
        const Coord Xs[] = {X, X + Side, X + Side, X, X}, Ys[] = {Y, Y, Y + Side, Y + Side, Y};
        for (int I = 0; I < 5; ++I) R[std::size_t(I)].Vx = Xs[I], R[std::size_t(I)].Vy = Ys[I];
        P->SetSegments(R, 4);
        P->Validate();
        Board->AddPrimitive(P);
        return P;
    }
    TPrimitive* Choose(Integer Operation, Coord X, Coord Y, ObjectSet Objects = AllObjects) {
        return TGraphicallyEditBoard::ChooseObjectAtPoint(Board.get(), View, Operation, AllLayers, Objects, X, Y);
    }
    bool Ambiguous(Integer Operation, Coord X, Coord Y) {
        return TGraphicallyEditBoard::IsChoiceAmbiguous(Board.get(), View, Operation, AllLayers, AllObjects, X, Y);
    }
};

TEST_F(BoardEditorTest, TwoTracksSharingAnEndGiveTheOneOnTheCurrentLayer) {
    TTrack* Top = AddTrack(900000, 1000000, 1000000, 1000000, eTopLayer);
    TTrack* Bottom = AddTrack(1000000, 1000000, 1100000, 1000000, eBottomLayer);
    // Both tracks lie under the point, but sharing an end there does not count as ambiguous. The
    // current layer settles it, so changing that layer below turns the answer round.
    EXPECT_FALSE(Ambiguous(Select, 1000000, 1000000));
    EXPECT_EQ(Choose(Select, 1000000, 1000000), Top);
    View->SetCurrentLayer(eBottomLayer);
    EXPECT_EQ(Choose(Select, 1000000, 1000000), Bottom);
    // Crossing tracks that share no end are ambiguous.
    AddTrack(1000000, 900000, 1000000, 1005000, eMidLayer1);
    EXPECT_TRUE(Ambiguous(Select, 1000000, 1000000));
}

TEST_F(BoardEditorTest, APadOverARoomIsChosenAndARoomAloneIsChosenToo) {
    auto Room = std::make_unique<TConfinementConstraint>();
    Room->SetRectangle(800000, 800000, 1200000, 1200000);
    // The pointer is taken before the room is handed to the board, because Room is null after the
    // move.
    TConfinementConstraint* R = Room.get();
    Board->AddNewPrimitive(std::move(Room));
    TPad* Pad = AddPad(1000000, 1000000, eTopLayer);
    EXPECT_EQ(Choose(Change, 1000000, 1000000), Pad);
    // Inside the room, which starts at 800000, but outside the pad, which reaches only from 970000
    // to 1030000.
    EXPECT_EQ(Choose(Change, 850000, 850000), R);
    EXPECT_EQ(TGraphicallyEditBoard::ChooseObjectForOperation(Board.get(), View, Change, AllLayers, AllObjects, 1000000,
                                                              1000000),
              Pad);
}

TEST_F(BoardEditorTest, ALockedTrackUnderProtectionCanBeChangedButNotMoved) {
    TTrack* T = AddTrack(900000, 1000000, 1100000, 1000000, eTopLayer);
    T->SetMoveable(false);
    GlobalSystemOptions->ProtectLockedPrimitives = true;
    // Same object and same point for both calls, so only the operation makes the difference
    // between nothing and the track.
    EXPECT_EQ(Choose(OpMove, 1000000, 1000000), nullptr);
    EXPECT_EQ(Choose(Change, 1000000, 1000000), T);
    EXPECT_EQ(TGraphicallyEditBoard::ChooseObjectForOperation(Board.get(), View, OpMove, AllLayers, AllObjects, 1000000,
                                                              1000000),
              nullptr);
}

TEST_F(BoardEditorTest, NestedSplitPlanesGiveTheSmallerOne) {
    AddSplitPlane(500000, 500000, 1000000);
    TPoly* Small = AddSplitPlane(900000, 900000, 200000);
    AddSplitPlane(950000, 950000, 20000);  // elsewhere on the same layer, not under the point
    TGraphicallyEditBoard::TCandidates List;
    TGraphicallyEditBoard::CollectCandidatesAtPoint(Board.get(), View, List, ObjectBit(ePolyObject), AllLayers, 1000000,
                                                    1000000);
    // The larger plane also covers the point, so the list itself must already leave it out, before
    // any preference between candidates applies.
    EXPECT_EQ(List, TGraphicallyEditBoard::TCandidates{Small});
    EXPECT_EQ(
        TGraphicallyEditBoard::ChoosePreferredObjectAtPoint(Board.get(), View, AllLayers, AllObjects, 1000000, 1000000),
        Small);
}

TEST_F(BoardEditorTest, ThreeFillsAskWithAPopupOfTheirDescriptions) {
    // The three fills are nested around (1000000, 1000000), so all of them lie under the picked
    // point.
    TFill* Fills[] = {AddFill(900000, 900000, 1100000, 1100000), AddFill(950000, 950000, 1050000, 1050000),
                      AddFill(980000, 980000, 1020000, 1020000)};
    std::string Second, Third;
    Fills[1]->GetDescription(Second);
    Fills[2]->GetDescription(Third);
    // The popup items are chosen by their text, so equal descriptions would make the picks below
    // meaningless.
    ASSERT_NE(Second, Third);
    EXPECT_TRUE(Ambiguous(Select, 1000000, 1000000));
    const POINT At = ScreenOf(1000000, 1000000);
    // The pointer starts well away from the picked point, so finding it there after the choice
    // shows that Choose moved it.
    PointerAt(Screen(5, 5));
    // The answer has to be set before Choose opens the popup. One answer serves one popup, which
    // is why the last call, with none left, counts as dismissed.
    TModalScript::Instance().ChoosePopupItem(Second);
    EXPECT_EQ(Choose(Select, 1000000, 1000000), Fills[1]);
    POINT Pointer{};
    GetCursorPos(&Pointer);
    EXPECT_EQ((std::array<int, 2>{Pointer.X, Pointer.Y}), (std::array<int, 2>{At.X, At.Y}));
    TModalScript::Instance().ChoosePopupItem(Third);
    EXPECT_EQ(Choose(Select, 1000000, 1000000), Fills[2]);
    // Dismissed: nothing.
    EXPECT_EQ(Choose(Select, 1000000, 1000000), nullptr);
}

TEST_F(BoardEditorTest, SingleLayerModeReachesTheTopLayerFromTopPasteOnly) {
    GlobalSystemOptions->SingleLayerMode = true;
    View->SetCurrentLayer(eTopPaste);
    struct TCase {
        Integer Layer;
        bool Reachable;
    } Cases[] = {{eTopLayer, true}, {eMidLayer1, false}, {eTopPaste, true}, {eMultiLayer, false}};
    for (const TCase& C : Cases)
        EXPECT_EQ(TGraphicallyEditBoard::IsLayerReachable(Board.get(), C.Layer, View), C.Reachable) << C.Layer;
    // The pad is on a layer that the mode still reaches from top paste, while the track crossing
    // it is on a mid layer out of reach, so the pad is found without a question.
    TPad* Pad = AddPad(1000000, 1000000, eTopLayer);
    AddTrack(900000, 1010000, 1100000, 1010000, eMidLayer1);
    EXPECT_EQ(Choose(Change, 1000000, 1000000), Pad);
    // Without single-layer mode a MultiLayer object is reached while any signal layer shows.
    GlobalSystemOptions->SingleLayerMode = false;
    // Hides the multi-layer itself, so it can now be reached only through the signal layers that
    // are still shown.
    View->SetLayerShown(eMultiLayer, false);
    EXPECT_TRUE(TGraphicallyEditBoard::IsLayerReachable(Board.get(), eMultiLayer, View));
}

TEST_F(BoardEditorTest, ClearingTheFilterRestoresWhatWasDisabledBeforeEitherFocus) {
    auto* Net = new TNet;
    Net->SetName("N1");
    Board->AddPrimitive(Net);
    TTrack* InNet = AddTrack(900000, 1000000, 1000000, 1000000, eTopLayer);
    Net->AddPrimitive(InNet);
    TTrack* WasOff = AddTrack(900000, 1200000, 1000000, 1200000, eTopLayer);
    TFill* Free = AddFill(0, 0, 100000, 100000);
    // Disabled before any filter is set, so clearing must bring back this state and not simply
    // enable everything.
    WasOff->SetEnabled(false);

    // A free object has no owner to focus on. The call reports false and leaves the board without
    // a filter.
    EXPECT_FALSE(TGraphicallyEditBoard::FocusOnOwner(Board.get(), Free));
    EXPECT_FALSE(Board->DisabledObjectEditing);

    // Reaches the same filter in two ways, from a member to its owner and from the net directly.
    // The second round also shows that the first one left no trace in the state that gets
    // restored.
    for (bool Owner : {true, false}) {
        if (Owner)
            EXPECT_TRUE(TGraphicallyEditBoard::FocusOnOwner(Board.get(), InNet));
        else
            EXPECT_TRUE(TGraphicallyEditBoard::FocusOnObject(Board.get(), Net));
        EXPECT_TRUE(Board->DisabledObjectEditing);
        EXPECT_TRUE(InNet->GetEnabled());
        EXPECT_FALSE(Free->GetEnabled());
        TGraphicallyEditBoard::ClearBoardFilter(Board.get());
        EXPECT_FALSE(Board->DisabledObjectEditing);
        EXPECT_TRUE(InNet->GetEnabled()) << Owner;
        EXPECT_TRUE(Free->GetEnabled()) << Owner;
        EXPECT_FALSE(WasOff->GetEnabled()) << Owner;
    }
}

}  // namespace
