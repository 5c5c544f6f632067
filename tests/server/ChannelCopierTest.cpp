// The channel format copier on a board built here: two channels, each a room with one
// component and its routing, the rooms in one channel class.
#include "server/ChannelCopier.h"

#include "ScriptedView.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "rules/RuleKinds.h"
#include "server/Document.h"
#include "server/Main.h"
#include "services/server/ViewServices.h"

#include <gtest/gtest.h>
#include <memory>

using namespace trazelle;

namespace {

// Builds a board with two rooms and checks what the channel format copier leaves on it. SetUp
// makes the document, runs Build and then opens the board view, because the scripted clicks need a
// view to land in. Most of the work goes through Click and then Copy: the clicks are laid down
// first and the copier takes them as its room choices. The checks then read the prompt log, the
// message transcript and the board's own objects. The fixture's plain pointers refer to objects
// handed to the board, so they are of use only while Document is held.
constexpr Coord Mil = 10000;

class ChannelCopier : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = platform::CreateTempFolder("channels");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        platform::ResetMessageService();
        InitModuleUnits();
        platform::ClearMessageTranscript();  // (the stroke fonts are not beside the tests)
        platform::TModalScript::Instance().SetHeadless(true);
        // These options are shared by the whole process and two tests change them, so each test
        // starts from the defaults.
        ChannelFormatOptions() = TChannelFormatOptions();
        Document = CreateServerObject<TPCBDocument>(nullptr, Folder + "\\Channels.PcbDoc", "PCB");
        Board = Document->GetBoard();
        Build();
        // Rooms are chosen by clicks in the document's board view, which shows the whole board.
        IPCBGraphicalViewInterface* View = nullptr;
        ViewServices().GraphicalViewOf(Document->GetView(0).Get(), View);
        ASSERT_NE(View, nullptr);
        // 5000 by 3000 mils takes in both rooms, the larger shape CH2 gets from the copy (up to x
        // = 4000) and the old track's end at x = 4500.
        View->ZoomToRect(0, 0, 5000 * Mil, 3000 * Mil);
        Clicks = std::make_unique<test::TScriptedClicks>(View);
        Prompts = std::make_unique<test::TPromptLog>();
    }
    void TearDown() override {
        // The clicks were made on the document's view, so prompts and clicks go before the
        // document, and the document goes before the module is finalized.
        Prompts.reset();
        Clicks.reset();
        Document = nullptr;
        platform::TModalScript::Instance().Reset();
        platform::TModalScript::Instance().SetHeadless(false);
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
    }

    TConfinementConstraint* Room(std::string_view Name, Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto R = std::make_unique<TConfinementConstraint>();
        R->SetName(Name);
        R->SetRectangle(X1, Y1, X2, Y2);
        // Taken before the move, since R is null once the board has the room.
        TConfinementConstraint* Raw = R.get();
        Board->AddNewPrimitive(std::move(R));
        return Raw;
    }
    TNet* Net(std::string_view Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    // A two-pad part on the top side at (X, Y), pad 1 at its reference point.
    TComp* Part(std::string_view Designator, Coord X, Coord Y, Integer Channel, TNet* PadNet) {
        auto* C = new TComp;
        C->X = X, C->Y = Y, C->Layer = eTopLayer;
        // Build passes 1 for both U1 and U2, so the two parts carry the same offset in their
        // channels.
        C->ChannelOffset = Channel;
        // Pad 2 lies 100 mils to the right of pad 1; this holds until a part is turned.
        for (auto [Name, DX] : {std::pair{"1", Coord(0)}, std::pair{"2", 100 * Mil}}) {
            auto* P = new TPad;
            P->SetName(Name);
            P->X = X + DX, P->Y = Y, P->Layer = eTopLayer;
            C->AddPrimitive(P);
        }
        C->Designator->SetText(Designator);
        Board->AddPrimitive(C);
        // Pad 1 alone joins the net. It is found by name, so the pads must already be in the part.
        PadNet->AddPrimitive(C->FindPadByName("1"));
        return C;
    }
    // The net is set straight on the track, which is the field TracksOf compares.
    TTrack* Track(TNet* N, Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer = eTopLayer) {
        auto* T = new TTrack;
        T->Layer = Layer, T->Net = N;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
        Board->AddPrimitive(T);
        return T;
    }
    // Order matters: a part needs its net, and the source track is laid from a pad whose place and
    // side are known only after the part has been flipped and turned.
    void Build() {
        CH1 = Room("CH1", 1000 * Mil, 1000 * Mil, 2000 * Mil, 2000 * Mil);
        // 500 by 800 mils against CH1's 1000 by 1000, so a copied shape shows in the rectangle.
        // The lower left corners are 2000 mils apart in X and level in Y, which gives the shift
        // the checks expect.
        CH2 = Room("CH2", 3000 * Mil, 1000 * Mil, 3500 * Mil, 1800 * Mil);
        N1 = Net("N1");
        N2 = Net("N2");
        U1 = Part("U1", 1200 * Mil, 1200 * Mil, 1, N1);
        // The source part lies on the bottom side, turned by 90 degrees.
        U1->FlipLayer();
        U1->RotateAroundXY(U1->GetX(), U1->GetY(), 90);
        U1->Validate();
        U2 = Part("U2", 3200 * Mil, 1500 * Mil, 1, N2);
        // Read after the flip and the turn; the figures passed to Part no longer tell the pad's
        // layer.
        const TPad* Pin = U1->FindPadByName("1");
        SourceTrack = Track(N1, Pin->X, Pin->Y, 1800 * Mil, Pin->Y, Pin->Layer);  // on the part's side
        // The destination's old routing runs out of its room.
        OldTrack = Track(N2, 3200 * Mil, 1500 * Mil, 4500 * Mil, 1500 * Mil);
        // The scopes name the parts by designator, which ties U1 to CH1 and U2 to CH2.
        CH1->SetScope1Expression("InComponent('U1')");
        CH2->SetScope1Expression("InComponent('U2')");
        Channels = new TObjectClass(ckDesignChannelClass);
        Channels->SetName("Channels");
        Channels->AddMemberName("CH1");
        Channels->AddMemberName("CH2");
        Channels->AddMemberName("CH9");  // no such room
        Board->AddPrimitive(Channels);
    }
    // The user clicks at the points, then gives up.
    void Click(std::initializer_list<std::pair<Coord, Coord>> Points) {
        // The points are used in the order given, so they have to be laid down before Copy is
        // called.
        for (const auto& [X, Y] : Points) Clicks->ClickAt(X, Y);
    }
    // Runs the document's copy process for its first view and returns the parameters as the
    // process leaves them.
    std::string Copy() {
        std::string P = "Action=RoomFormat";
        Document->Copy(Document->GetView(0).Get(), P);
        return P;
    }
    // The texts of the messages since SetUp cleared the transcript, oldest first.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> Texts;
        for (const auto& E : platform::MessageTranscript()) Texts.push_back(E.Text);
        return Texts;
    }
    // Places come in the order the part's children are walked, so two parts compare equal only if
    // their children stand in the same order.
    static std::vector<std::pair<Coord, Coord>> PadPlaces(const TComp& C) {
        std::vector<std::pair<Coord, Coord>> Places;
        C.ForEachChild([&](TPrimitive* P) { Places.emplace_back(P->GetX(), P->GetY()); });
        return Places;
    }
    std::vector<TTrack*> TracksOf(const TNet* N) const {
        std::vector<TTrack*> List;
        Board->ForEachObject(
            [&](TPrimitive* P) {
                // The cast rests on the object mask below, which lets only tracks through.
                if (P->Net == N) List.push_back(static_cast<TTrack*>(P));
            },
            ObjectBit(eTrackObject), LayerSet::Range(1, LastObjectLayer), 0);
        return List;
    }

    std::string Folder;
    std::unique_ptr<test::TScriptedClicks> Clicks;
    std::unique_ptr<test::TPromptLog> Prompts;
    ComPtr<TPCBDocument> Document;
    // Belongs to Document.
    TBoard* Board = nullptr;
    TConfinementConstraint *CH1 = nullptr, *CH2 = nullptr;
    TNet *N1 = nullptr, *N2 = nullptr;
    TComp *U1 = nullptr, *U2 = nullptr;
    // After a copy, use this for comparing addresses only: the track is expected to be gone from
    // the board.
    TTrack* OldTrack = nullptr;
    TTrack* SourceTrack = nullptr;
    TObjectClass* Channels = nullptr;
};

// The middle of CH1.
const std::pair<Coord, Coord> InCH1{1500 * Mil, 1500 * Mil};
// 100 mils in from CH2's lower left corner, so inside the room both before and after it takes the
// larger shape.
const std::pair<Coord, Coord> InCH2{3100 * Mil, 1100 * Mil};

}  // namespace

// The first click picks CH1 as the source, the second is refused as the destination and the third
// is accepted. After the copy the destination is asked for once more; no click is left, which ends
// the process.
TEST_F(ChannelCopier, CopiesShapePlacementAndRoutingIntoTheDestinationRoom) {
    // The source room twice first: refused, and the user chooses again.
    Click({InCH1, InCH1, InCH2});
    EXPECT_EQ(Copy(), "Action=RoomFormat");
    // The copy itself shows its progress in the same pane.
    EXPECT_EQ(Prompts->Prompts,
              (std::vector<std::string>{"Choose Source Room", "Choose Destination Room", "Choose Destination Room",
                                        "Updating power plane connections...", "Choose Destination Room"}));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Source and Destination Rooms are the same",
                                                 "Updated 1 Component(s) in 1 room(s)"}));

    // The room's shape, moved to the destination's corner.
    Coord X1, Y1, X2, Y2;
    CH2->GetBoundingRect(X1, Y1, X2, Y2);
    // CH1's 1000 by 1000 mils set at CH2's corner (3000, 1000) ends at (4000, 2000), where CH2
    // ended at (3500, 1800) before.
    EXPECT_EQ(std::vector<Coord>({X1, Y1, X2, Y2}),
              std::vector<Coord>({3000 * Mil, 1000 * Mil, 4000 * Mil, 2000 * Mil}));
    // The bottom-side source flips its top-side match, which takes the source's turn and place.
    EXPECT_EQ(U2->Layer, eBottomLayer);
    EXPECT_DOUBLE_EQ(U2->Rotation, U1->Rotation);
    std::vector<std::pair<Coord, Coord>> Expected = PadPlaces(*U1);
    // CH1's left edge is at 1000 and CH2's at 3000, so X grows by 2000 mils; both bottom edges are
    // at 1000, so Y stays.
    for (auto& [X, Y] : Expected) X += 2000 * Mil;
    EXPECT_EQ(PadPlaces(*U2), Expected);
    // The old routing is gone, also where it left the room; the copy takes the net it touches.
    const std::vector<TTrack*> Routed = TracksOf(N2);
    // Stops the test here if the count is wrong, as the lines below read the first entry.
    ASSERT_EQ(Routed.size(), 1u);
    EXPECT_NE(Routed[0], OldTrack);
    // The source track ends at x = 1800 mils, so its copy ends at 3800, inside the enlarged room.
    EXPECT_EQ(std::vector<Coord>({Routed[0]->X1, Routed[0]->Y1, Routed[0]->X2, Routed[0]->Y2}),
              std::vector<Coord>({SourceTrack->X1 + 2000 * Mil, SourceTrack->Y1, 3800 * Mil, SourceTrack->Y2}));
    // The source keeps its one track, and the copy must not stay on the source's net.
    EXPECT_EQ(TracksOf(N1).size(), 1u);
}

TEST_F(ChannelCopier, RoomsOfDifferentClassesAreRefusedAndTheFormRemembersAllButApplyToAll) {
    // CH1 is in no channel class, CH2 in another one.
    Channels->ClearMembers();
    auto* Other = new TObjectClass(ckDesignChannelClass);
    Other->SetName("Other");
    Other->AddMemberName("CH2");
    Board->AddPrimitive(Other);
    Click({InCH1, InCH2});
    // Both rooms are chosen validly here; it is the class check that refuses the pair, and with no
    // clicks left the process ends.
    Copy();
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"The Source and Destination Rooms are members of different Channel Classes"});

    // The options shown are the last ones chosen, but Apply To All Channels starts off.
    ChannelFormatOptions().CopyRouting = false;
    ChannelFormatOptions().ApplyToAllChannels = true;
    // The first two start as the opposite of what is expected, so the test fails if the form never
    // opens.
    bool ShownRouting = true, ShownAll = true, AllEnabled = false;
    // The answer has to be in place before the form is shown. Its action reads the boxes while the
    // form is open, and Cancel then makes the confirmation return false.
    platform::TModalScript::Instance().Answer({.Form = "ChannelFormatCopierForm",
                                               .Values = {},
                                               .Action =
                                                   [&](platform::TCustomForm& F) {
                                                       auto& Form = static_cast<TChannelFormatCopierForm&>(F);
                                                       ShownRouting = Form.CopyRouting->Checked();
                                                       ShownAll = Form.ApplyToAllChannels->Checked();
                                                       AllEnabled = Form.ApplyToAllChannels->Enabled();
                                                   },
                                               .Button = "CancelButton"});
    EXPECT_FALSE(ConfirmChannelFormatCopy(*Board, *CH1, *CH2, nullptr));
    EXPECT_FALSE(ShownRouting);
    EXPECT_FALSE(ShownAll);
    EXPECT_FALSE(AllEnabled);  // no class: nothing to apply to
}

// With Apply To All the rooms come from the source class and not from the destination passed in,
// so the copier is called directly with a class set by hand.
TEST_F(ChannelCopier, ApplyToAllSkipsTheSourceAndRoomsThatDoNotExist) {
    ChannelFormatOptions().ApplyToAllChannels = true;
    ChannelFormatOptions().CopyRouting = false;
    TChannelFormatCopier Copier(*Board, nullptr);
    Copier.SourceClass = Channels;
    // CH1 is passed as its own destination, yet CH2 is the room updated: CH1 is skipped as the
    // source and CH9 has no room.
    Copier.CopyRoomFormat(*CH1, *CH1);
    EXPECT_EQ(Copier.RoomsUpdated, 1);  // CH2 only
    EXPECT_EQ(Copier.ComponentsUpdated, 1);

    auto* Alone = new TObjectClass(ckDesignChannelClass);
    Alone->AddMemberName("CH1");
    Alone->AddMemberName("CH9");
    Board->AddPrimitive(Alone);
    // Without the source and the missing CH9 this class has nothing left, and CH2 is not updated
    // although it is passed as the destination.
    Copier.SourceClass = Alone;
    Copier.CopyRoomFormat(*CH1, *CH2);
    // The same copier has just counted one room and one part, so this message also shows that the
    // counts start again with each run.
    EXPECT_EQ(Boxes().back(), "No Rooms or Components Updated");
}

// No click is laid down, so the first prompt is also the last, and the part stays on its side.
TEST_F(ChannelCopier, AChoiceGivenUpAtTheSourceRoomCopiesNothing) {
    EXPECT_EQ(Copy(), "Action=RoomFormat");
    EXPECT_EQ(Prompts->Prompts, std::vector<std::string>{"Choose Source Room"});
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(U2->Layer, eTopLayer);
}
