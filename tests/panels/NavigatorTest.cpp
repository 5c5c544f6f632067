// The navigator over a small board: what its lists hold, how a selection reaches the board,
// how the lists keep their selection over a rebuild, and its layout.
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "panels/Form_PcbNavigator.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using platform::TTreeList;

constexpr Coord Mil = 10000;

std::vector<std::string> Column(const TTreeList* List, Integer C) {
    std::vector<std::string> Out;
    for (Integer I = 0; I < List->Count(); ++I) Out.push_back(List->Items(I)->Values(C));
    return Out;
}

std::set<std::string> Texts(const TTreeList* List, Integer C) {
    const auto V = Column(List, C);
    return {V.begin(), V.end()};
}

void SelectRows(TTreeList* List, std::initializer_list<std::string> Texts) {
    List->ClearSelection();
    for (Integer I = 0; I < List->Count(); ++I)
        for (const std::string& T : Texts)
            if (List->Items(I)->Values(0) == T) {
                List->Items(I)->SetSelected(true);
                List->SetFocusedNode(List->Items(I));
            }
}

// Counts the view notices the board sends.
struct TNotices : TViewManagerServices {
    TNotices() { InstallViewManagerServices(this); }
    ~TNotices() override { ResetViewManagerServices(); }
    void ZoomToRect(TBoard&, Coord, Coord, Coord, Coord) override { ++Zooms; }
    void RedrawAll(TBoard&) override { ++Redraws; }
    int Zooms = 0;
    int Redraws = 0;
};

class Navigator : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Settings = platform::CreateTempFolder("trazelle-navigator");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
        CreateEventRouter();
        Board = std::make_unique<TBoard>();
        Board->ExtentX1 = 0, Board->ExtentY1 = 0, Board->ExtentX2 = 5000 * Mil, Board->ExtentY2 = 5000 * Mil;
        Gnd = AddNet("GND"), Vcc = AddNet("VCC"), Sig = AddNet("SIG");
        GndTrack = AddTrack(Gnd, eTopLayer, 100);
        VccTrack = AddTrack(Vcc, eBottomLayer, 200);
        SigTrack = AddTrack(Sig, eTopLayer, 300);
        auto* V = new TVia;
        V->Net = Vcc, V->X = 1000 * Mil, V->Y = 1000 * Mil;
        Board->AddPrimitive(V);
        Via = V;
        AddClass("Power", {Gnd, Vcc});
        AddClass("Supply", {Vcc});
        Nav = new TPCBNavigator(nullptr, Board.get());
        Nav->SetBounds(0, 0, 260, 700);
    }
    void TearDown() override {
        delete Nav;
        Board.reset();
        FreeEventRouter();
        unsetenv("TRAZELLE_SETTINGS_DIR");
    }
    TNet* AddNet(const std::string& Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    TTrack* AddTrack(TNet* Net, TLayer Layer, Coord Y) {
        auto* T = new TTrack;
        T->Layer = Layer, T->Net = Net, T->Width = 10 * Mil;
        T->X1 = 100 * Mil, T->Y1 = Y * Mil, T->X2 = 900 * Mil, T->Y2 = Y * Mil;
        Board->AddPrimitive(T);
        return T;
    }
    void AddClass(const std::string& Name, std::initializer_list<TNet*> Nets) {
        auto* C = new TObjectClass(ckNetClass);
        C->SetName(Name);
        for (TNet* N : Nets) C->AddMember(N);
        Board->AddPrimitive(C);
    }

    std::string Settings;
    std::unique_ptr<TBoard> Board;
    TNet *Gnd = nullptr, *Vcc = nullptr, *Sig = nullptr;
    TTrack *GndTrack = nullptr, *VccTrack = nullptr, *SigTrack = nullptr;
    TPrimitive* Via = nullptr;
    TPCBNavigator* Nav = nullptr;
};

TEST_F(Navigator, ClassesRefineToNetsAndNetsToTheirObjects) {
    Nav->RefreshAll();
    TTreeList* Classes = Nav->List(nlNetClasses);
    EXPECT_EQ(Texts(Classes, 0), (std::set<std::string>{"Power", "Supply"}));
    // Nothing selected above: the nets list is empty.
    EXPECT_EQ(Nav->List(nlNets)->Count(), 0);

    // A net in two selected classes is listed twice.
    SelectRows(Classes, {"Power", "Supply"});
    Nav->ListChanged(Classes);
    const auto Names = Column(Nav->List(nlNets), 0);
    // Counts and routed lengths beyond the coordinate range (GND: 500 tracks of 800 mil).
    for (int I = 0; I < 499; ++I) AddTrack(Gnd, eTopLayer, 100);
    Nav->ListChanged(Classes);
    for (Integer I = 0; I < Nav->List(nlNets)->Count(); ++I)
        if (Nav->List(nlNets)->Items(I)->Values(0) == "GND")
            EXPECT_EQ(Nav->List(nlNets)->Items(I)->Values(2), "400000mil");
    EXPECT_EQ(std::multiset<std::string>(Names.begin(), Names.end()),
              (std::multiset<std::string>{"GND", "VCC", "VCC"}));

    SelectRows(Nav->List(nlNets), {"VCC"});
    Nav->ListChanged(Nav->List(nlNets));
    TTreeList* Nodes = Nav->List(nlNodes);
    // VCC's track and via (listed once per selected row of VCC).
    std::set<std::string> Types = Texts(Nodes, 0);
    EXPECT_EQ(Types, (std::set<std::string>{"Track", "Via"}));
    // "Show Vias" off takes the vias out at once.
    Nav->PopupItem("Show Vias")->Click();
    Types = Texts(Nodes, 0);
    EXPECT_EQ(Types, (std::set<std::string>{"Track"}));
    EXPECT_EQ(Nodes->Items(0)->Values(1), "Width=10mil (100mil,200mil)(900mil,200mil)");
    EXPECT_EQ(Nodes->Items(0)->Values(2), "BottomLayer");
}

TEST_F(Navigator, SelectionMasksAndZoomsWithoutSelectingUnlessAsked) {
    TNotices Notices;
    Nav->RefreshAll();
    SelectRows(Nav->List(nlNetClasses), {"Power"});
    Nav->ListChanged(Nav->List(nlNetClasses));
    Notices.Zooms = 0;
    SelectRows(Nav->List(nlNets), {"GND", "VCC"});
    Nav->ListChanged(Nav->List(nlNets));
    // "Mask" and "Zoom" are ticked, "Select" is not.
    EXPECT_TRUE(GndTrack->GetEnabled());
    EXPECT_TRUE(VccTrack->GetEnabled());
    EXPECT_FALSE(SigTrack->GetEnabled());
    EXPECT_EQ(Board->Selection->Count(), 0);
    EXPECT_GE(Notices.Zooms, 1);
    EXPECT_EQ(Nav->LastList(), Nav->List(nlNets));

    Nav->SelectBox()->SetChecked(true);
    Nav->ApplyToBoard(Nav->List(nlNets));
    EXPECT_TRUE(GndTrack->GetSelected() || Gnd->GetSelected());
    EXPECT_FALSE(SigTrack->GetSelected());

    // A selection that stands for nothing clears the mask and the selection ("Clear Existing").
    Nav->List(nlNets)->ClearSelection();
    Nav->ApplyToBoard(Nav->List(nlNets));
    EXPECT_TRUE(SigTrack->GetEnabled());
    EXPECT_EQ(Board->Selection->Count(), 0);
}

TEST_F(Navigator, NotificationsRebuildTheListsAndKeepTheirSelectionByName) {
    Nav->RefreshAll();
    SelectRows(Nav->List(nlNetClasses), {"Power"});
    Nav->ListChanged(Nav->List(nlNetClasses));
    SelectRows(Nav->List(nlNets), {"VCC"});

    // The mask notice keeps the lists through the redraw that follows it.
    Gnd->SetName("EARTH");
    Nav->NotifyMaskChanged();
    Nav->NotifyRedrawAll();
    EXPECT_EQ(Texts(Nav->List(nlNets), 0), (std::set<std::string>{"GND", "VCC"}));
    // An object change is applied at the update notice: the renamed net is no member any more,
    // VCC is still there and still selected.
    Nav->NotifyObjectChanged();
    EXPECT_TRUE(Nav->RefreshPending());
    Nav->NotifyUpdateViews();
    EXPECT_FALSE(Nav->RefreshPending());
    TTreeList* Nets = Nav->List(nlNets);
    ASSERT_EQ(Column(Nets, 0), std::vector<std::string>{"VCC"});
    EXPECT_TRUE(Nets->Items(0)->Selected());
}

TEST_F(Navigator, ModesShowTheirListsAndTheFromToModeSwitchesTheBoardsFromToDisplay) {
    for (Byte M = 0; M < NavigatorModeCount; ++M) {
        Nav->SetMode(M);
        for (Integer L = 0; L < NavigatorListCount; ++L)
            EXPECT_EQ(Nav->ListPanel(static_cast<TNavigatorList>(L))->Visible(), L / 3 == M) << int(M) << " " << L;
        EXPECT_EQ(Board->FromToViewMode, M == nmFromToEditor);
        // In the from-to mode only "Zoom" stays, at the left.
        EXPECT_EQ(Nav->MaskBox()->Visible(), M != nmFromToEditor);
    }
    // Rules mode: "[All Rules]" and no row for an empty kind.
    Nav->SetMode(nmRules);
    Nav->RefreshAll();
    EXPECT_EQ(Column(Nav->List(nlRuleClasses), 0), std::vector<std::string>{"[All Rules]"});
}

TEST_F(Navigator, SplittersSetTheFractionsAndTheListsShareWhatTheFormHas) {
    Nav->TopHolder()->SetHeight(60);
    Nav->MidHolder()->SetHeight(120);
    Nav->BottomHolder()->SetHeight(120);
    // The bottom holder fills what is left; set it as the splitter leaves it.
    const Integer T = Nav->TopHolder()->Height(), M = Nav->MidHolder()->Height(), B = Nav->BottomHolder()->Height();
    Nav->SplitterMoved();
    EXPECT_NEAR(Nav->TopFraction(), double(T) / (T + M + B), 1e-9);
    EXPECT_NEAR(Nav->MiddleFraction(), double(M) / (T + M + B), 1e-9);

    // A tall form keeps the upper lists at a hundred pixels at least, and the overview at its
    // height.
    Nav->SetBounds(0, 0, 260, 700);
    Nav->LayoutPanels();
    EXPECT_EQ(Nav->TopHolder()->Height(), 100);
    EXPECT_GT(Nav->MidHolder()->Height(), 100);
    const platform::TControl* Overview = Nav->FindComponent<platform::TPanel>("Panel_MiniViewerHolder");
    ASSERT_NE(Overview, nullptr);
    EXPECT_EQ(Overview->Height(), 160);
    // A short one shares what it has: every list keeps some height and nothing runs past the
    // form's bottom (the overview's holder stands under the bottom list).
    for (Integer Height : {200, 320}) {
        Nav->SetBounds(0, 0, 260, Height);
        Nav->LayoutPanels();
        for (const platform::TControl* List : {Nav->TopHolder(), Nav->MidHolder(), Nav->BottomHolder()}) {
            EXPECT_GT(List->Height(), 0) << Height;
            EXPECT_LE(List->Top() + List->Height(), Overview->Top()) << Height;
        }
        EXPECT_LE(Overview->Top() + Overview->Height(), Nav->ClientHeight()) << Height;
    }
}

TEST_F(Navigator, ReportsAreNamedByListAndTheOthersGiveNone) {
    std::string Title;
    EXPECT_TRUE(TPCBNavigator::ReportTitle(nlNodes, Title));
    EXPECT_EQ(Title, "PCB Navigator Net-Node Report");
    for (TNavigatorList L : {nlFromToNets, nlFromTos, nlSplitPlanesTop, nlSplitPlanesBottom, nlViolations})
        EXPECT_FALSE(TPCBNavigator::ReportTitle(L, Title)) << L;
    // Without a board every operation does nothing.
    TPCBNavigator Empty(nullptr, nullptr);
    Empty.RefreshAll();
    Empty.ApplyToBoard(Empty.List(nlNets));
    EXPECT_EQ(Empty.List(nlNetClasses)->Count(), 0);
}

TEST_F(Navigator, CheckBoxesAndModeAreKeptInTheRegistry) {
    Nav->ZoomBox()->SetChecked(false);
    Nav->SelectBox()->SetChecked(true);
    Nav->ModeCombo()->SetItemIndex(nmComponents);
    delete Nav;
    Nav = new TPCBNavigator(nullptr, Board.get());
    EXPECT_FALSE(Nav->ZoomBox()->Checked());
    EXPECT_TRUE(Nav->SelectBox()->Checked());
    EXPECT_TRUE(Nav->MaskBox()->Checked());
    EXPECT_EQ(Nav->Mode(), nmComponents);
}

// The from-to editor on three free pads of one net.
class FromToEditor : public Navigator {
protected:
    void SetUp() override {
        Navigator::SetUp();
        platform::ResetMessageService();
        for (const char* Name : {"1", "2", "3"}) {
            auto* P = new TPad;
            P->SetName(Name);
            P->X = Coord(Pads.size() + 1) * 500 * Mil, P->Y = 500 * Mil;
            Board->AddPrimitive(P);
            Sig->AddPrimitive(P);
            Pads.push_back(P);
        }
        Nav->SetMode(nmFromToEditor);
        Nav->RefreshAll();
        TTreeList* Nets = Nav->List(nlFromToNets);
        SelectRows(Nets, {"SIG"});
        Nav->ShowFromToNet();
        ASSERT_EQ(Nav->List(nlFromToNodes)->Count(), 3);
    }
    std::vector<std::string> FromTos() const {
        std::vector<std::string> Names;
        Board->ForEachObject(
            [&Names](TPrimitive* P) {
                std::string N;
                P->GetIdentifier(N);
                Names.push_back(N);
            },
            ObjectBit(eFromToObject), LayerSet::Range(0, LastObjectLayer), 0);
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    std::vector<TPad*> Pads;
};

TEST_F(FromToEditor, TwoSelectedPadsMakeOneFromToAndASecondIsRefused) {
    TTreeList* Nodes = Nav->List(nlFromToNodes);
    SelectRows(Nodes, {"1", "2"});
    Nav->SelectFromToNodes();
    EXPECT_TRUE(Nav->AddFromToButton()->Enabled());
    EXPECT_EQ(Nav->AddFromToButton()->Caption(), "Add From To SIG (Free-1 : Free-2)");
    Nav->AddFromTo();
    EXPECT_EQ(FromTos(), std::vector<std::string>{"SIG (Free-1 : Free-2)"});
    EXPECT_EQ(Nav->List(nlFromTos)->Count(), 1);
    // Only the net's pads stay enabled.
    EXPECT_TRUE(Pads[0]->GetEnabled());
    EXPECT_FALSE(SigTrack->GetEnabled());

    Nav->AddFromTo();
    EXPECT_EQ(FromTos().size(), 1u);
    ASSERT_FALSE(platform::MessageTranscript().empty());
    EXPECT_EQ(platform::MessageTranscript().back().Text, "From-To already exists");

    // A third selected pad disables the button.
    SelectRows(Nodes, {"1", "2", "3"});
    Nav->SelectFromToNodes();
    EXPECT_FALSE(Nav->AddFromToButton()->Enabled());
    EXPECT_EQ(Nav->AddFromToButton()->Caption(), "Add From To");
}

TEST_F(FromToEditor, GeneratingTwiceLeavesOneChainAndRemovingNothingChangesNothing) {
    Nav->GenerateTopology(3);  // daisy simple
    const auto Once = FromTos();
    EXPECT_EQ(Once.size(), 2u);
    Nav->GenerateTopology(3);
    EXPECT_EQ(FromTos(), Once);

    Nav->List(nlFromTos)->ClearSelection();
    Nav->RemoveFromTos();
    EXPECT_EQ(FromTos(), Once);
    EXPECT_FALSE(Nav->RemoveFromTosButton()->Enabled());

    SelectRows(Nav->List(nlFromTos), {Nav->List(nlFromTos)->Items(0)->Values(0)});
    Nav->SelectFromTos();
    EXPECT_TRUE(Nav->RemoveFromTosButton()->Enabled());
    Nav->RemoveFromTos();
    EXPECT_EQ(FromTos().size(), 1u);
}

TEST_F(FromToEditor, ADisabledPadsRowDoesNotSelectThePad) {
    Pads[1]->SetEnabled(false);
    SelectRows(Nav->List(nlFromToNodes), {"1", "2"});
    Nav->SelectFromToNodes();
    EXPECT_TRUE(Pads[0]->GetSelected());
    EXPECT_FALSE(Pads[1]->GetSelected());
}

}  // namespace
}  // namespace trazelle
