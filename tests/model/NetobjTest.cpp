#include "model/groups/Netobj.h"

#include "TestPrimitives.h"
#include "model/base/Recycle.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/MessageBox.h"
#include "services/dialogs/DialogServices.h"
#include "services/server/ConnectionDialogServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/NetDialogServices.h"
#include "services/tools/NetToolServices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace trazelle {
namespace {

namespace pf = platform;
using test::TRecordingRobot;
using test::TRouterScope;

// The group unit's owner services, answering component designators from a table.
class TNetTestOwnerServices : public TGroupOwnerServices {
public:
    TNetTestOwnerServices() { InstallOwnerServices(this); }
    ~TNetTestOwnerServices() override { InstallOwnerServices(nullptr); }
    bool GetComponentDesignator(TComp* C, std::string& Text) override {
        const auto It = Designators.find(C);
        if (It == Designators.end()) return false;
        Text = It->second;
        return true;
    }
    std::map<TComp*, std::string> Designators;
};

struct TViewNoticeRecord {
    TPrimitive* Object;
    TViewNotice Notice;
};

class TRecordingViews : public TViewServices {
public:
    TRecordingViews() { InstallViewServices(this); }
    ~TRecordingViews() override { InstallViewServices(nullptr); }
    void Notify(TBoard&, TPrimitive& Object, TViewNotice Notice, Integer, Integer) override {
        Notices.push_back({&Object, Notice});
    }
    std::vector<TViewNoticeRecord> Notices;
};

// The board, the owner services and a robot that records the events.
class NetFixture : public ::testing::Test {
protected:
    TRouterScope Router;
    TNetTestOwnerServices Services;
    TRecordingViews Views;
    TRecordingRobot Robot;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
    std::vector<std::unique_ptr<TPrimitive>> Loose;  // objects that are not on the board

    ~NetFixture() override {
        Board.reset();
        Loose.clear();
    }

    TNet* AddNet(const std::string& Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    template <class T>
    T* OnBoard(T* P, TNet* Net = nullptr) {
        P->Net = Net;
        Board->AddPrimitive(P);
        return P;
    }
    TTrack* Track(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer L = eTopLayer) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Layer = L;
        return T;
    }
    TConnection* Connection(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* C = new TConnection;
        C->X1 = X1, C->Y1 = Y1, C->X2 = X2, C->Y2 = Y2;
        return C;
    }
    // A component off the board whose designator the owner services answer.
    TComp* Component(const std::string& Designator) {
        auto C = std::make_unique<TComp>();
        TComp* Raw = C.get();
        Services.Designators[Raw] = Designator;
        Loose.push_back(std::move(C));
        return Raw;
    }
    TPad* Pad(TComp* Comp, const std::string& Name, Coord X, Coord Y) {
        auto* P = new TPad;
        P->SetName(Name);
        P->X = X, P->Y = Y;
        P->Component = Comp;
        P->SetInComponent(true);
        return P;
    }
    std::vector<TPrimitive*> Members(const TNet& N) {
        std::vector<TPrimitive*> V;
        N.ForEachChild([&V](TPrimitive* C) { V.push_back(C); });
        return V;
    }
    void Keep(TPrimitive* Removed) { Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Removed)); }
    // Adds Objects to the board as one batch or one by one, and describes what the board, its
    // area index, the nets A and B, the polygon (when given) and the robot's events then hold,
    // and each of Made (named by its place there): joined, in its net, selected, a track's
    // first end.
    std::string AddAndDescribe(const std::vector<TPrimitive*>& Objects, const std::vector<TPrimitive*>& Made,
                               bool Batch, TNet* A, TNet* B, const TPoly* Poly = nullptr) {
        const std::size_t Before = Robot.Events.size();
        if (Batch)
            Board->AddPrimitives(Objects);
        else
            for (TPrimitive* P : Objects) Board->AddPrimitive(P);
        const auto Place = [&Made](const void* P) {
            const auto It = std::find(Made.begin(), Made.end(), P);
            return It == Made.end() ? std::string("other") : std::to_string(It - Made.begin());
        };
        std::string Text = "board:";
        TBoardIterator Walk(Board.get());
        Walk.ResetFilters();
        for (TPrimitive* P = Walk.First(); P; P = Walk.Next()) Text += " " + Place(P);
        Text += "\narea:";
        const auto Area = TSpatialIterator::CreateWithFilter(Board.get(), 0, 0, 100, 100, LayerSet::All(), AllObjects);
        for (TPrimitive* P = Area->First(); P; P = Area->Next()) Text += " " + Place(P);
        for (TNet* N : {A, B}) {
            Text += "\nnet:";
            for (TPrimitive* P : Members(*N)) Text += " " + Place(P);
        }
        if (Poly) {
            Text += "\npolygon:";
            Poly->ForEachChild([&](TPrimitive* C) { Text += " " + Place(C); });
        }
        Text += "\nevents:";
        for (std::size_t I = Before; I < Robot.Events.size(); ++I) {
            const test::TRecordedEvent& E = Robot.Events[I];
            const TPrimitive* P = E.Code == 2 ? static_cast<const TPrimitive*>(E.Data) : E.Membership.Primitive;
            Text += " " + std::to_string(E.Code) + ":" + Place(P) + (E.InBoardAtDelivery ? "" : "!") +
                    (E.Code == 16 && E.Membership.InNet ? "n" : "") +
                    (E.Code == 16 && E.Membership.InPolygon ? "p" : "");
        }
        for (TPrimitive* P : Made) {
            Text += P->GetInBoard() ? " in" : " out";
            Text += P->GetInNet() ? "n" : "";
            Text += P->GetSelected() ? "s" : "";
            if (P->ObjectId == eTrackObject) {
                const auto* T = static_cast<const TTrack*>(P);
                Text += "(" + std::to_string(T->X1) + "," + std::to_string(T->Y1) + ")";
            }
        }
        return Text;
    }
};

// ---- nets: defaults, membership ----------------------------------------------------------------

TEST(NetTest, DefaultsAndKind) {
    TNet N;
    EXPECT_EQ(N.ObjectId, eNetObject);
    EXPECT_EQ(N.GetObjectKind(), eNetObject);
    EXPECT_EQ(N.Color, 0x00808000u);  // red 0, green 128, blue 128
    EXPECT_EQ(N.GetName(), "");
    EXPECT_EQ(N.ConnectionsVisible, 1);
    EXPECT_EQ(N.ConnectivityDirty, 0);
    N.SetName(std::string(300, 'N'));
    EXPECT_EQ(N.GetName().size(), 255u);
    N.ConnectivityDirty = 1;
    N.ConnectionsVisible = 0;
    N.Color = 1;
    N.SetDefaults();
    EXPECT_EQ(N.GetName(), "");
    EXPECT_EQ(N.ConnectionsVisible, 1);
    EXPECT_EQ(N.ConnectivityDirty, 0);
    EXPECT_EQ(N.Color, DefaultNetColor);
}

TEST_F(NetFixture, AddPrimitiveAcceptsOnlyElectricalKindsAndLayers) {
    TNet* N = AddNet("GND");
    TNet Other;
    struct TCase {
        const char* What;
        TObjectId Id;
        TLayer Layer;
        bool Member;
        bool LinkKept;  // to the net it was given
    };
    const TCase Cases[] = {
        {"track on TopLayer", eTrackObject, eTopLayer, true, true},
        {"arc on a mid layer", eArcObject, eMidLayer1 + 4, true, true},
        {"pad on MultiLayer", ePadObject, eMultiLayer, true, true},
        {"connection on ConnectLayer", eConnectionObject, eConnectLayer, true, true},
        {"fill on BottomLayer", eFillObject, eBottomLayer, true, true},
        {"rule on TopLayer", eRuleObject, eTopLayer, true, true},
        {"track on TopOverlay", eTrackObject, eTopOverlay, false, false},
        {"track on a plane", eTrackObject, eInternalPlane1, false, false},
        {"text on TopLayer", eTextObject, eTopLayer, false, false},
        {"component", eComponentObject, eTopLayer, false, true},
        {"embedded", eEmbeddedObject, eTopLayer, false, true},
    };
    for (const TCase& C : Cases) {
        test::TTestBox P(C.Id, C.Layer);
        P.Net = &Other;
        N->AddPrimitive(&P);
        EXPECT_EQ(N->HasChild(&P), C.Member) << C.What;
        EXPECT_EQ(P.GetInNet(), C.Member) << C.What;
        TNet* Expected = C.Member ? N : (C.LinkKept ? &Other : nullptr);
        EXPECT_EQ(P.Net, Expected) << C.What;
        N->RemovePrimitive(&P);
        EXPECT_FALSE(N->HasChild(&P)) << C.What;
    }
    N->AddPrimitive(nullptr);

    // Already in a net: left alone.
    test::TTestBox P(eTrackObject, eTopLayer);
    P.Net = &Other;
    P.SetInNet(true);
    N->AddPrimitive(&P);
    EXPECT_FALSE(N->HasChild(&P));
    EXPECT_EQ(P.Net, &Other);
    // RemovePrimitive of a primitive registered with another net does nothing.
    N->RemovePrimitive(&P);
    EXPECT_TRUE(P.GetInNet());
    EXPECT_EQ(N->ChildCount(), 0);
}

// A bulk removal takes the members that left out of the net's children at its end, the others
// kept in their order; a nil slot goes too, and a bulk removal inside one of the same net leaves
// it to the outer one.
TEST_F(NetFixture, ABulkRemovalKeepsTheOtherMembersInTheirOrder) {
    TNet N;
    std::vector<std::unique_ptr<TTrack>> Tracks;
    for (Coord I = 0; I < 6; ++I) {
        Tracks.push_back(std::unique_ptr<TTrack>(Track(I * 100, 0, I * 100 + 50, 0)));
        N.AddPrimitive(Tracks.back().get());
        if (I == 2) N.GetChildren()->Add(nullptr);
    }
    {
        TNetBulkRemoval Bulk(&N);
        N.RemovePrimitive(Tracks[1].get());
        {
            TNetBulkRemoval Inner(&N);
            N.RemovePrimitive(Tracks[4].get());
        }
        EXPECT_EQ(N.ChildCount(), 7);  // nothing leaves before the outer one ends
        N.RemovePrimitive(Tracks[5].get());
    }
    EXPECT_EQ(N.ChildCount(), 3);
    EXPECT_EQ(Members(N), (std::vector<TPrimitive*>{Tracks[0].get(), Tracks[2].get(), Tracks[3].get()}));
    EXPECT_FALSE(Tracks[4]->GetInNet());
    // Without a member leaving, nothing changes (the nil slot stays).
    N.GetChildren()->Add(nullptr);
    { TNetBulkRemoval Bulk(&N); }
    EXPECT_EQ(N.ChildCount(), 4);
}

// The end of a bulk removal against its rule: every slot whose address left goes, nil slots go,
// the rest keep their order. Seeded nets with nil slots, the members leaving in the slots' order
// (the walk beside the list), out of it (the table), and a member leaving, then joining again
// (in a second slot: both go, as the table has it), and leaving once more or not.
TEST_F(NetFixture, ABulkRemovalDropsExactlyTheListedSlotsInEveryOrder) {
    std::mt19937 Random(83);
    for (int Round = 0; Round < 400; ++Round) {
        TNet N;
        std::vector<std::unique_ptr<TTrack>> Tracks;
        const int Count = static_cast<int>(Random() % 40);
        for (int I = 0; I < Count; ++I) {
            Tracks.push_back(std::unique_ptr<TTrack>(Track(I * 10, 0, I * 10 + 5, 0)));
            if (Random() % 6 == 0) N.GetChildren()->Add(nullptr);
            N.AddPrimitive(Tracks.back().get());
        }
        if (Random() % 3 == 0) N.GetChildren()->Add(nullptr);
        std::vector<TTrack*> Leaving;
        for (auto& T : Tracks)
            if (Random() % 3 != 0) Leaving.push_back(T.get());
        const int Kind = Round % 4;  // 0, 1: in order; 2: shuffled; 3: in order, one joins again
        if (Kind == 2) std::shuffle(Leaving.begin(), Leaving.end(), Random);
        std::vector<TPrimitive*> Slots;
        for (Integer I = 0; I < N.ChildCount(); ++I) Slots.push_back(N.ChildAt(I));
        std::vector<TPrimitive*> Listed(Leaving.begin(), Leaving.end());
        {
            TNetBulkRemoval Bulk(&N, Kind == 0 ? Leaving.size() : 0);
            for (TTrack* T : Leaving) N.RemovePrimitive(T);
            if (Kind == 3 && !Leaving.empty()) {
                TTrack* Again = Leaving[Random() % Leaving.size()];
                N.AddPrimitive(Again);
                Slots.push_back(Again);
                if (Random() % 2) N.RemovePrimitive(Again);
            }
        }
        // Without a member leaving, nothing changes (nil slots stay).
        std::vector<TPrimitive*> Expected = Slots;
        if (!Listed.empty())
            std::erase_if(Expected, [&Listed](const TPrimitive* P) {
                return !P || std::find(Listed.begin(), Listed.end(), P) != Listed.end();
            });
        ASSERT_EQ(N.ChildCount(), static_cast<Integer>(Expected.size())) << "round " << Round;
        for (std::size_t I = 0; I < Expected.size(); ++I)
            ASSERT_EQ(N.ChildAt(static_cast<Integer>(I)), Expected[I]) << "round " << Round << ", slot " << I;
    }
}

// AddMembers is AddPrimitive of each member in order: refused kinds, layers that carry no net
// (the link cleared), members of another net, nil and a member met twice, over more members than
// one step of the container takes.
TEST_F(NetFixture, AddMembersIsAddPrimitiveOfEach) {
    struct TMade {
        std::vector<std::unique_ptr<TPrimitive>> Owned;
        std::vector<TPrimitive*> List;
    };
    TNet Other;
    const auto Make = [&Other](std::mt19937& Random) {
        TMade M;
        for (int I = 0; I < 700; ++I) {
            const unsigned Kind = Random() % 10;
            std::unique_ptr<TPrimitive> P;
            if (Kind == 0) {
                P = std::make_unique<test::TTestBox>(eTextObject, eTopLayer);
            } else if (Kind == 1) {
                P = std::make_unique<test::TTestBox>(eTrackObject, eTopOverlay);
                P->Net = &Other;
            } else if (Kind == 2) {
                P = std::make_unique<test::TTestBox>(eTrackObject, eTopLayer);
                P->Net = &Other;
                P->SetInNet(true);
            } else if (Kind == 3) {
                P = std::make_unique<TArc>();
                P->Layer = eBottomLayer;
            } else if (Kind == 4) {
                M.List.push_back(nullptr);
                continue;
            } else if (Kind == 5 && !M.Owned.empty()) {
                M.List.push_back(M.Owned[Random() % M.Owned.size()].get());
                continue;
            } else {
                P = std::make_unique<test::TTestBox>(eTrackObject, eTopLayer);
            }
            M.List.push_back(P.get());
            M.Owned.push_back(std::move(P));
        }
        return M;
    };
    const auto Describe = [](const TNet& N, const TMade& M) {
        std::string Text;
        for (Integer I = 0; I < N.ChildCount(); ++I) {
            const auto It =
                std::find_if(M.Owned.begin(), M.Owned.end(), [&](const auto& P) { return P.get() == N.ChildAt(I); });
            Text += " " + std::to_string(It - M.Owned.begin());
        }
        Text += " |";
        for (const auto& P : M.Owned) {
            Text += P->Net == &N ? " n" : P->Net ? " o" : " -";
            if (P->GetInNet()) Text += "i";
        }
        return Text;
    };
    TNet One, Many;
    std::mt19937 RandomA(7), RandomB(7);
    const TMade ByOne = Make(RandomA), AtOnce = Make(RandomB);
    for (TPrimitive* P : ByOne.List) One.AddPrimitive(P);
    Many.AddMembers(AtOnce.List);
    EXPECT_EQ(Describe(Many, AtOnce), Describe(One, ByOne));
    EXPECT_GT(Many.ChildCount(), 256);
}

// A batch add takes runs of fresh connection lines of one net in whole steps (the board's list,
// the area index, the net's children); the board, the net and the robots see what adds one by
// one give. A run ends at a track, a line of another net or of none, a degenerate line and a
// line met twice, which join (or are refused) as one by one.
TEST_F(NetFixture, ABatchOfConnectionLinesJoinsAsTheLinesOneByOne) {
    const auto Fingerprint = [this](bool Batch) {
        Board = std::make_unique<TBoard>();
        Robot.Events.clear();
        TNet* A = AddNet("A");
        TNet* B = AddNet("B");
        OnBoard(Track(0, 0, 10, 0), A);
        std::vector<TPrimitive*> Made;
        const auto Line = [&](Coord X, TNet* Net) {
            TConnection* C = Connection(X, 0, X + 5, 7);
            C->Net = Net;
            Made.push_back(C);
            return C;
        };
        std::vector<TPrimitive*> Objects{Line(1, A), Line(2, A), Line(3, A)};
        TConnection* Flat = Connection(4, 4, 4, 4);  // no length, the same layers: refused
        Flat->Net = A;
        Made.push_back(Flat);
        Objects.push_back(Flat);
        Objects.push_back(Line(5, A));
        TTrack* T = Track(6, 0, 6, 9);
        T->Net = A;
        Made.push_back(T);
        Objects.push_back(T);
        Objects.push_back(Line(7, A));
        Objects.push_back(Line(8, B));
        Objects.push_back(Objects.back());  // met twice: joins once
        Objects.push_back(Line(9, nullptr));
        Objects.push_back(Line(10, A));
        std::string Text = AddAndDescribe(Objects, Made, Batch, A, B);
        EXPECT_FALSE(Flat->GetInBoard());
        delete Flat;
        return Text;
    };
    const std::string OneByOne = Fingerprint(false);
    EXPECT_EQ(Fingerprint(true), OneByOne);
    // The lines joined: every line but the degenerate one, each once.
    EXPECT_NE(OneByOne.find("net: other 0 1 2 4 5 6 9"), std::string::npos) << OneByOne;
    EXPECT_NE(OneByOne.find("net: 7"), std::string::npos) << OneByOne;
    // The same with the groups' own owner services, under which the net takes a run at once.
    TGroupOwnerServices Plain;
    InstallOwnerServices(&Plain);
    EXPECT_EQ(Fingerprint(true), OneByOne);
    InstallOwnerServices(&Services);
}

// A batch add takes runs of a polygon's poured tracks and arcs of one net and layer in whole
// steps (the board's lists of tracks and of arcs, the area index, the net's children); the
// board, the net, the polygon and the robots see what adds one by one give. A run ends at a piece
// of another layer or net, one of no polygon, a degenerate track, a track of a class of its own
// and a piece met twice, which join (or are refused) as one by one.
TEST_F(NetFixture, ABatchOfPouredPiecesJoinsAsThePiecesOneByOne) {
    class TOwnTrack : public TTrack {};
    // A polygon of a class of its own, which counts the adds it is asked for.
    class TCountingPoly : public TPoly {
    public:
        int Asked = 0;
        void AddPrimitive(TPrimitive* P) override {
            ++Asked;
            TPoly::AddPrimitive(P);
        }
    };
    const auto Fingerprint = [this](bool Batch, bool Counting = false) {
        Board = std::make_unique<TBoard>();
        Robot.Events.clear();
        TNet* A = AddNet("A");
        TNet* B = AddNet("B");
        TPoly* Poly = Counting ? new TCountingPoly : new TPoly;
        Poly->Layer = eTopLayer;
        Poly->Net = A;
        Board->AddPrimitive(Poly);
        OnBoard(Track(0, 0, 10, 0), A);
        std::vector<TPrimitive*> Made;
        const auto Piece = [&](TPrimitive* P, TNet* Net, bool Child = true) {
            P->Net = Net;
            if (P->ObjectId == eTrackObject)
                static_cast<TTrack*>(P)->Width = 100;
            else
                static_cast<TArc*>(P)->Width = 100;
            if (Child) Poly->AddPrimitive(P);
            Made.push_back(P);
            return P;
        };
        const auto Line = [&](Coord X, TNet* Net, TLayer L = eTopLayer) {
            // Ends out of order: the link's check puts them in order before the area index files it.
            return Piece(Track(X + 5, 7, X, 0, L), Net);
        };
        const auto Bend = [&](Coord X) {
            auto* Arc = new TArc;
            Arc->XCenter = X, Arc->YCenter = 3, Arc->Radius = 4, Arc->StartAngle = 0, Arc->EndAngle = 90;
            Arc->Layer = eTopLayer;
            return Piece(Arc, A);
        };
        std::vector<TPrimitive*> Objects{Line(1, A), Bend(2), Line(3, A)};
        Objects.back()->SetSelectedBit(true);
        TPrimitive* Flat = Piece(Track(4, 4, 4, 4), A);  // no length: refused
        Objects.push_back(Flat);
        Objects.push_back(Line(5, A));
        Objects.push_back(Piece(new TOwnTrack, A));
        static_cast<TTrack*>(Objects.back())->X2 = 60;
        Objects.push_back(Bend(7));
        Objects.push_back(Line(8, A, eBottomLayer));
        Objects.push_back(Line(9, A));
        Objects.push_back(Objects.back());  // met twice: joins once
        Objects.push_back(Line(10, B));
        Objects.push_back(Piece(Track(11, 0, 11, 9), A, false));  // of no polygon
        Objects.push_back(Line(12, A));
        Objects.push_back(Bend(13));
        const int AskedBefore = Counting ? static_cast<TCountingPoly*>(Poly)->Asked : 0;
        std::string Text = AddAndDescribe(Objects, Made, Batch, A, B, Poly);
        Text += Board->IsLayerUsed(eBottomLayer) ? " bottom used" : " bottom unused";
        if (Counting) Text += " asked " + std::to_string(static_cast<TCountingPoly*>(Poly)->Asked - AskedBefore);
        EXPECT_FALSE(Flat->GetInBoard());
        Poly->RemovePrimitive(Flat);
        delete Flat;
        return Text;
    };
    const std::string OneByOne = Fingerprint(false);
    EXPECT_EQ(Fingerprint(true), OneByOne);
    // Every piece but the degenerate one joined, each once, the net taking them in batch order.
    EXPECT_NE(OneByOne.find("net: other 0 1 2 4 5 6 7 8 10 11 12"), std::string::npos) << OneByOne;
    EXPECT_NE(OneByOne.find("net: 9"), std::string::npos) << OneByOne;
    // The same with the groups' own owner services, whose polygon of the class itself takes
    // nothing from the add of a piece in it; a polygon of a class of its own is asked for each
    // piece of the batch as one by one.
    TGroupOwnerServices Plain;
    InstallOwnerServices(&Plain);
    EXPECT_EQ(Fingerprint(true), OneByOne);
    const std::string Counted = Fingerprint(false, true);
    EXPECT_EQ(Fingerprint(true, true), Counted);
    EXPECT_NE(Counted.find(" asked 11"), std::string::npos) << Counted;  // each polygon piece that joined
    InstallOwnerServices(&Services);
}

TEST_F(NetFixture, MembershipFollowsBoardAndNetLinkChanges) {
    TNet* Gnd = AddNet("GND");
    TNet* Vcc = AddNet("VCC");
    TTrack* T = OnBoard(Track(0, 0, 100000, 0), Gnd);
    EXPECT_EQ(Members(*Gnd), std::vector<TPrimitive*>{T});
    EXPECT_TRUE(T->GetInNet());

    // Removal from the board takes it out of the net; the link stays.
    Board->RemovePrimitive(T);
    EXPECT_EQ(Gnd->ChildCount(), 0);
    EXPECT_FALSE(T->GetInNet());
    EXPECT_EQ(T->Net, Gnd);
    Board->AddPrimitive(T);
    EXPECT_TRUE(Gnd->HasChild(T));

    // A changed net link moves the member at EndModify.
    T->BeginModify();
    T->Net = Vcc;
    T->EndModify();
    EXPECT_FALSE(Gnd->HasChild(T));
    EXPECT_TRUE(Vcc->HasChild(T));
    EXPECT_EQ(T->Net, Vcc);
    EXPECT_EQ(T->GetEffectiveNet(), Vcc);
}

TEST_F(NetFixture, LeavingTheBoardDeletesConnectionsAndReleasesMembers) {
    TNet* N = AddNet("GND");
    TTrack* T = OnBoard(Track(0, 0, 100000, 0), N);
    TConnection* C = OnBoard(Connection(0, 0, 500000, 0), N);
    TPad* P = OnBoard(new TPad, N);
    ASSERT_EQ(N->ChildCount(), 3);
    ASSERT_TRUE(C->GetInBoard());
    Robot.Events.clear();

    Board->RemovePrimitive(N);
    EXPECT_EQ(N->ChildCount(), 0);
    // The connection left the board (and was freed); the other members stay on the board.
    for (TPrimitive* L = Board->Tracks[0]; L; L = L->Next) EXPECT_NE(L->ObjectId, eConnectionObject);
    EXPECT_TRUE(T->GetInBoard());
    EXPECT_TRUE(P->GetInBoard());
    EXPECT_FALSE(T->GetInNet());
    EXPECT_FALSE(P->GetInNet());
    // Each remaining member left the net inside its own begin- and end-modify pair.
    std::vector<std::pair<Integer, void*>> Modify;
    for (const auto& E : Robot.Events)
        if (E.Code == 1 || E.Code == 3) Modify.emplace_back(E.Code, E.Subject);
    const std::vector<std::pair<Integer, void*>> Expected{{1, T}, {3, T}, {1, P}, {3, P}};
    EXPECT_EQ(Modify, Expected);
    Keep(N);
}

// ---- nets: connections shown and hidden, connectivity --------------------------------------------

TEST_F(NetFixture, HidingTwiceSendsOneModifyPairAndShowingRestoresTheViews) {
    TNet* N = AddNet("GND");
    TConnection* C1 = OnBoard(Connection(0, 0, 500000, 0), N);
    TConnection* C2 = OnBoard(Connection(0, 0, 0, 500000), N);
    OnBoard(Track(0, 0, 100000, 0), N);
    Robot.Events.clear();
    Views.Notices.clear();

    N->HideNetConnections();
    N->HideNetConnections();
    EXPECT_EQ(Robot.Codes(), (std::vector<Integer>{1, 3}));
    EXPECT_EQ(Robot.Events[0].Subject, N);
    EXPECT_EQ(N->ConnectionsVisible, 0);
    ASSERT_EQ(Views.Notices.size(), 2u);
    EXPECT_EQ(Views.Notices[0].Object, C1);
    EXPECT_EQ(Views.Notices[1].Object, C2);
    EXPECT_EQ(Views.Notices[0].Notice, TViewNotice::Hide);
    // The snapshot taken before the change still shows the connections.
    ASSERT_NE(N->GetStateImage(), nullptr);
    EXPECT_TRUE(N->StateChanged());

    Robot.Events.clear();
    Views.Notices.clear();
    ShowNetConnectionsOf(C1);  // through a member
    N->ShowNetConnections();
    EXPECT_EQ(Robot.Codes(), (std::vector<Integer>{1, 3}));
    EXPECT_EQ(N->ConnectionsVisible, 1);
    ASSERT_EQ(Views.Notices.size(), 2u);
    EXPECT_EQ(Views.Notices[1].Notice, TViewNotice::Show);

    // The board and a member reach the net's operations through the owner services.
    Board->HideNetConnections();
    EXPECT_EQ(N->ConnectionsVisible, 0);
    HideConnectionsOf(nullptr);
}

class TFakeNetTools : public TNetToolServices {
public:
    TFakeNetTools() { InstallNetToolServices(this); }
    ~TFakeNetTools() override { ResetNetToolServices(); }
    bool AnalyzeNet(TNet& Net) override {
        Analyzed.push_back(&Net);
        return true;
    }
    std::vector<TNet*> Analyzed;
};

TEST_F(NetFixture, InvalidateAndRebuildConnectivity) {
    TNet* N = AddNet("GND");
    TTrack* T = OnBoard(Track(0, 0, 100000, 0), N);
    Robot.Events.clear();
    T->InvalidateNetConnectivity();  // a member asks through the owner services
    EXPECT_EQ(N->ConnectivityDirty, 1);
    EXPECT_EQ(Robot.Codes(), std::vector<Integer>{3});
    EXPECT_EQ(Robot.Events[0].Subject, N);

    // Without the net tools nothing was analysed: the net stays dirty.
    N->Rebuild();
    EXPECT_EQ(N->ConnectivityDirty, 1);
    TFakeNetTools Tools;
    N->Rebuild();
    EXPECT_EQ(Tools.Analyzed, std::vector<TNet*>{N});
    EXPECT_EQ(N->ConnectivityDirty, 0);
}

// Rebuilds asked inside a deferral wait for its outermost end, each net once in the order first
// asked; a net freed meanwhile is not analysed.
TEST_F(NetFixture, DeferredRebuildsRunOncePerNetAtTheOutermostEnd) {
    TNet* A = AddNet("A");
    TNet* B = AddNet("B");
    auto Freed = std::make_unique<TNet>();
    TFakeNetTools Tools;
    {
        TNetRebuildDeferral Outer;
        {
            TNetRebuildDeferral Inner;
            B->Rebuild();
            A->Rebuild();
            Freed->Rebuild();
            B->Rebuild();
        }
        EXPECT_TRUE(Tools.Analyzed.empty()) << "the inner end is not the last";
        EXPECT_EQ(A->ConnectivityDirty, 1);
        Freed.reset();
    }
    EXPECT_EQ(Tools.Analyzed, (std::vector<TNet*>{B, A}));
    EXPECT_EQ(A->ConnectivityDirty, 0);
    EXPECT_GT(A->RebuildStamp, B->RebuildStamp);
    EXPECT_EQ(NetRebuildClock(), A->RebuildStamp);
    A->Rebuild();  // no deferral lives: at once
    EXPECT_EQ(Tools.Analyzed.size(), 3u);
}

// ---- nets: state, copies, texts ------------------------------------------------------------------

TEST_F(NetFixture, StateCoversTheNetsOwnFieldsOnly) {
    TNet* N = AddNet("GND");
    TTrack* T = OnBoard(Track(0, 0, 100000, 0), N);
    N->PushState();
    EXPECT_EQ(T->GetStateImage(), nullptr);  // members are not included
    N->SetName("VCC");
    N->Color = 0xFF;
    N->ConnectionsVisible = 0;
    N->ConnectivityDirty = 1;
    EXPECT_TRUE(N->StateChanged());
    N->PopState();
    EXPECT_EQ(N->GetName(), "GND");
    EXPECT_EQ(N->Color, DefaultNetColor);
    EXPECT_EQ(N->ConnectionsVisible, 1);
    EXPECT_EQ(N->ConnectivityDirty, 0);
    EXPECT_TRUE(N->HasChild(T));

    // DropState drops the members' snapshots too.
    T->PushState();
    N->PushState();
    N->DropState();
    EXPECT_EQ(N->GetStateImage(), nullptr);
    EXPECT_EQ(T->GetStateImage(), nullptr);
}

TEST_F(NetFixture, ReplicateCopiesNameVisibilityAndColor) {
    TNet* N = AddNet("CLK");
    N->Color = 0x0000FF;
    N->ConnectionsVisible = 0;
    N->ConnectivityDirty = 1;
    auto Copy = N->Replicate(true);
    auto* C = dynamic_cast<TNet*>(Copy.get());
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetName(), "CLK");
    EXPECT_EQ(C->Color, 0x0000FFu);
    EXPECT_EQ(C->ConnectionsVisible, 0);
    EXPECT_EQ(C->ObjectId, eNetObject);
}

TEST_F(NetFixture, DescriptionsAndIdentifiers) {
    TNet Off;
    Off.SetName("GND");
    std::string S;
    Off.GetDescription(S);
    EXPECT_EQ(S, "");  // not on a board
    Off.GetIdentifier(S);
    EXPECT_EQ(S, "GND");

    TNet* N = AddNet("GND");
    N->GetDescription(S);
    EXPECT_EQ(S, "Net GND");
    TConnection* C = OnBoard(Connection(0, 0, 10, 10), N);
    C->GetDescription(S);
    EXPECT_EQ(S, "Connection (GND) ");
    TConnection* Free = OnBoard(Connection(0, 0, 20, 20));
    Free->GetDescription(S);
    EXPECT_EQ(S, "Connection ");
    // A member's detail line names its net.
    C->GetDetailText(S);
    EXPECT_EQ(S, "GND");

    EXPECT_EQ(GetNetNameOrEmpty(N), "GND");
    EXPECT_EQ(GetNetNameOrEmpty(nullptr), "");
}

class TFakeNetDialog : public TNetDialogServices {
public:
    TFakeNetDialog() { InstallNetDialogServices(this); }
    ~TFakeNetDialog() override { ResetNetDialogServices(); }
    bool RunEditNetDialog(TNet& Net, TBoard* Board) override {
        Seen = &Net;
        SeenBoard = Board;
        if (Confirm) Net.SetName("RENAMED");
        return Confirm;
    }
    TNet* Seen = nullptr;
    TBoard* SeenBoard = nullptr;
    bool Confirm = true;
};

TEST_F(NetFixture, EditPropertiesAnswersOneOnlyWhenConfirmed) {
    TNet* N = AddNet("GND");
    EXPECT_EQ(N->EditProperties(nullptr), 0);  // no dialog
    TFakeNetDialog D;
    EXPECT_EQ(N->EditProperties(nullptr), 1);
    EXPECT_EQ(D.Seen, N);
    EXPECT_EQ(D.SeenBoard, Board.get());
    EXPECT_EQ(N->GetName(), "RENAMED");
    D.Confirm = false;
    EXPECT_EQ(N->EditProperties(nullptr), 0);
}

// ---- nets: measures and lookups --------------------------------------------------------------------

// A track's length against the plain hypotenuse, over seeded ends: along either axis (the
// common case, taken without the hypotenuse's call), slanted, degenerate, and at the integer
// range's ends, where the length passes the rounding's clamp.
TEST_F(NetFixture, SignalLengthOfATrackIsItsRoundedHypotenuse) {
    TNet* N = AddNet("GND");
    TTrack* T = OnBoard(Track(0, 0, 100, 0), N);
    ASSERT_EQ(N->GetSignalLength(), 100);
    const auto Expected = [T] {
        return std::int64_t(RoundToInt(std::hypot(double(T->X2) - double(T->X1), double(T->Y2) - double(T->Y1))));
    };
    constexpr Coord Big = std::numeric_limits<Coord>::max(), Least = std::numeric_limits<Coord>::min();
    const std::vector<std::array<Coord, 4>> Table = {
        {0, 0, 0, 0},         {5, 7, 5, 7},   {0, 0, 3, 4},       {-10, 3, 25, 3},    {4, -9, 4, 11},
        {11, 4, -9, 4},       {4, 11, 4, -9}, {Least, 0, Big, 0}, {0, Least, 0, Big}, {Big, Big, Least, Least},
        {Least, 5, Least, 5}, {1, 0, 2, 1}};
    std::mt19937_64 Rng(82);
    std::vector<std::array<Coord, 4>> Cases = Table;
    for (int I = 0; I < 20000; ++I) {
        // Small, board-sized and full-range ends; one in two cases lies along an axis.
        const int Scale = int(Rng() % 3);
        const auto End = [&] {
            const std::uint64_t R = Rng();
            return Scale == 0   ? Coord(std::int64_t(R % 21) - 10)
                   : Scale == 1 ? Coord(std::int64_t(R % 20000001) - 10000000)
                                : Coord(std::int32_t(std::uint32_t(R)));
        };
        std::array<Coord, 4> C = {End(), End(), End(), End()};
        if (I % 4 == 0) C[3] = C[1];
        if (I % 4 == 1) C[2] = C[0];
        Cases.push_back(C);
    }
    for (const auto& [X1, Y1, X2, Y2] : Cases) {
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
        ASSERT_EQ(N->GetSignalLength(), Expected()) << X1 << "," << Y1 << " " << X2 << "," << Y2;
        Integer Pads = -1;
        std::int64_t Length = -1;
        N->GetPadCountAndSignalLength(Pads, Length);
        ASSERT_EQ(Length, Expected());
    }
}

TEST_F(NetFixture, SignalLengthCountsSignalTracksAndArcs) {
    TNet* N = AddNet("GND");
    OnBoard(Track(0, 0, 30000, 40000), N);  // 50000
    OnBoard(Track(0, 0, 30000, 40000, eMultiLayer), N);  // a member, but not on a signal layer
    auto* A = new TArc;
    A->Radius = 100000, A->StartAngle = 350, A->EndAngle = 10, A->Layer = eBottomLayer;
    A->Validate();
    OnBoard(A, N);  // sweep 20 degrees: 34906.6
    OnBoard(new TPad, N);
    OnBoard(Connection(0, 0, 1000000, 0), N);
    EXPECT_EQ(N->GetSignalLength(), 50000 + 34907);
    EXPECT_EQ(N->GetPadCount(), 1);
    EXPECT_EQ(N->GetViaCount(), 0);

    // A from-to measures its route the same way.
    TFromTo F;
    F.RoutePrimitives->Add(A);
    F.RoutePrimitives->Add(N->ChildAt(0));
    F.RoutePrimitives->Add(N->ChildAt(1));
    EXPECT_EQ(F.GetRouteLength(), 50000 + 34907);
}

TEST_F(NetFixture, FindPadByNameIsExact) {
    TNet* N = AddNet("GND");
    TComp* U1 = Component("U1");
    TPad* P1 = OnBoard(Pad(U1, "1", 0, 0), N);
    OnBoard(Pad(U1, "2", 1000000, 0), N);
    std::string Full;
    P1->GetFullPadName(Full);
    ASSERT_EQ(Full, "U1-1");
    EXPECT_EQ(N->FindPadByName("U1-1"), P1);
    EXPECT_EQ(N->FindPadByName("u1-1"), nullptr);
    EXPECT_EQ(N->FindPadByName("U1-3"), nullptr);
    EXPECT_EQ(N->GetPadCount(), 2);
}

TEST_F(NetFixture, ConnectionsExtent) {
    TNet* N = AddNet("GND");
    OnBoard(Track(2000000, 2000000, 3000000, 2000000), N);
    Coord X1, Y1, X2, Y2;
    // Without connections: the net's own rectangle.
    N->GetConnectionsExtent(X1, Y1, X2, Y2);
    Coord R1, S1, R2, S2;
    N->GetBoundingRect(R1, S1, R2, S2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{R1, S1, R2, S2}));
    EXPECT_LE(X1, 2000000);
    EXPECT_GE(X2, 3000000);

    OnBoard(Connection(1000000, 500000, 400000, 900000), N);
    OnBoard(Connection(-300000, -200000, 0, 100000), N);
    N->GetConnectionsExtent(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{-400000, -300000, 1100000, 1000000}));

    // Connections wholly at negative coordinates keep their own upper edge.
    TNet* M = AddNet("NEG");
    OnBoard(Connection(-900000, -900000, -500000, -600000), M);
    M->GetConnectionsExtent(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{-1000000, -1000000, -400000, -500000}));
}

TEST_F(NetFixture, SelectingMembers) {
    TNet* N = AddNet("GND");
    TTrack* T = OnBoard(Track(0, 0, 100000, 0), N);
    TPad* P = OnBoard(new TPad, N);
    N->SetMembersSelected(true);
    EXPECT_TRUE(T->GetSelected());
    EXPECT_TRUE(P->GetSelected());
    N->SetMembersSelected(false);
    EXPECT_FALSE(T->GetSelected());
}

TEST_F(NetFixture, FindNetByNameRespectsCaseRules) {
    TNet* Gnd = AddNet("GND");
    TNet* gnd = AddNet("gnd");
    TNet* Found = nullptr;
    EXPECT_TRUE(FindNetByExactName(Board.get(), "gnd", Found));
    EXPECT_EQ(Found, gnd);
    EXPECT_TRUE(FindNetByExactName(Board.get(), "GND", Found));
    EXPECT_EQ(Found, Gnd);
    EXPECT_FALSE(FindNetByExactName(Board.get(), "Gnd", Found));
    EXPECT_EQ(Found, nullptr);
    EXPECT_NE(FindNetByName(Board.get(), "Gnd"), nullptr);
    EXPECT_EQ(FindNetByName(Board.get(), "VCC"), nullptr);
    EXPECT_EQ(FindNetByName(nullptr, "GND"), nullptr);
}

// ---- asking for nets -------------------------------------------------------------------------------

class TScriptedHost : public TModuleServices {
public:
    TScriptedHost() { InstallModuleServices(this); }
    ~TScriptedHost() override { ResetModuleServices(); }
    bool EditStringDialog(std::string& Text, std::string_view Caption) override {
        Shown.push_back(Text);
        Captions.emplace_back(Caption);
        if (Answers.empty()) return false;  // Cancel
        Text = Answers.front();
        Answers.pop_front();
        return true;
    }
    std::deque<std::string> Answers;
    std::vector<std::string> Shown, Captions;
};

class TScriptedList : public TDialogLibraryServices {
public:
    TScriptedList() { InstallDialogLibraryServices(this); }
    ~TScriptedList() override { ResetDialogLibraryServices(); }
    void ResetSortList() override { Names.clear(); }
    void AddStringToSortList(std::string_view Name) override { Names.emplace_back(Name); }
    bool RunInfoListDialog(std::string_view Default, Integer& Index, std::string&) override {
        ShownDefault = Default;
        Index = Choice;
        return Choice >= 0;
    }
    std::vector<std::string> Names;
    std::string ShownDefault;
    Integer Choice = -1;
};

struct AskNet : NetFixture {
    void SetUp() override {
        pf::ResetMessageService();
        pf::ClearMessageTranscript();
        ClearPickList();
    }
    void TearDown() override { ClearPickList(); }
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> T;
        for (const auto& E : pf::MessageTranscript())
            if (E.Kind == pf::TTranscriptKind::Box) T.push_back(E.Text);
        return T;
    }
};

TEST_F(AskNet, PickNetNameListsTheNetsInNaturalOrder) {
    TScriptedList List;
    std::string Name;
    EXPECT_FALSE(PickNetName(Board.get(), Name));  // no nets
    AddNet("N10");
    AddNet("N2");
    AddNet("GND");
    EXPECT_FALSE(PickNetName(Board.get(), Name));  // cancelled
    EXPECT_EQ(List.Names, (std::vector<std::string>{"GND", "N2", "N10"}));
    EXPECT_EQ(List.ShownDefault, "Nets Loaded");
    List.Choice = 2;
    EXPECT_TRUE(PickNetName(Board.get(), Name));
    EXPECT_EQ(Name, "N10");
}

TEST_F(AskNet, AsksUntilAnExistingNetIsNamedOrTheUserCancels) {
    TScriptedHost Host;
    TNet* Gnd = AddNet("GND");
    TNet* Vcc = AddNet("VCC");

    // A wrong name beeps, says so, and asks again with the wrong answer; case is ignored.
    Host.Answers = {"nope", "vcc"};
    TNet* Net = Gnd;
    EXPECT_TRUE(AskForNet(Board.get(), Net));
    EXPECT_EQ(Net, Vcc);
    EXPECT_EQ(Host.Shown, (std::vector<std::string>{"GND", "nope"}));
    EXPECT_EQ(Host.Captions[0], "Net Name ");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Net Name Not Found"});
    ASSERT_FALSE(pf::MessageTranscript().empty());
    EXPECT_EQ(pf::MessageTranscript().front().Kind, pf::TTranscriptKind::Beep);

    // Without a current net the prompt starts with "?"; Cancel ends with no net.
    Host.Shown.clear();
    Net = nullptr;
    EXPECT_FALSE(AskForNet(Board.get(), Net));
    EXPECT_EQ(Host.Shown, std::vector<std::string>{"?"});
    EXPECT_EQ(Net, nullptr);

    // "?" opens the pick list; the chosen name is the answer.
    TScriptedList List;
    List.Choice = 1;  // GND, VCC
    Host.Answers = {"?"};
    EXPECT_TRUE(AskForNet(Board.get(), Net));
    EXPECT_EQ(Net, Vcc);
    // Cancelling the pick list ends the question.
    List.Choice = -1;
    Host.Answers = {"?", "GND"};
    Net = Gnd;
    EXPECT_FALSE(AskForNet(Board.get(), Net));
    EXPECT_EQ(Net, nullptr);
}

// ---- connections -----------------------------------------------------------------------------------

TEST(ConnectionTest, DefaultsAndDegeneracy) {
    TConnection C;
    EXPECT_EQ(C.ObjectId, eConnectionObject);
    EXPECT_EQ(C.Layer, eConnectLayer);
    EXPECT_EQ(C.Layer1, eMultiLayer);
    EXPECT_EQ(C.Layer2, eMultiLayer);
    EXPECT_EQ(C.NodeHasNonPad, 0);
    EXPECT_TRUE(C.IsDegenerate());  // (0,0) MultiLayer to (0,0) MultiLayer
    C.Layer1 = eTopLayer;
    C.Layer2 = eBottomLayer;
    EXPECT_FALSE(C.IsDegenerate());  // same point, different layers
    C.Layer2 = eTopLayer;
    C.X2 = 1;
    EXPECT_FALSE(C.IsDegenerate());
    TCoordinates P;
    EXPECT_TRUE(C.GetConnectionPoints(P));
    ASSERT_EQ(P.Count, 2);
    EXPECT_EQ(P.X[1], 1);
    EXPECT_EQ(P.Layer[0], eTopLayer);
    EXPECT_TRUE(C.GetOutlineShapeList().empty());
}

TEST(ConnectionTest, HitTestWithinOneHundredUnitsOnABoard) {
    TRouterScope Router;
    TBoard B;
    TConnection C;
    C.X1 = 0, C.Y1 = 0, C.X2 = 1000000, C.Y2 = 0;
    EXPECT_FALSE(C.HitTest(500000, 0));  // not on a board
    C.Board = &B;
    struct TCase {
        Coord X, Y;
        bool Hit;
    };
    for (const TCase& T :
         {TCase{500000, 0, true}, TCase{500000, 100, true}, TCase{500000, -100, true}, TCase{500000, 101, false},
          TCase{-100, 0, true}, TCase{1000101, 0, false}, TCase{1000060, 80, true}})
        EXPECT_EQ(C.HitTest(T.X, T.Y), T.Hit) << T.X << "," << T.Y;
    C.Board = nullptr;
}

TEST(ConnectionTest, GeometryTransformsMoveBothEnds) {
    TConnection C;
    C.X1 = 300000, C.Y1 = 100000, C.X2 = -200000, C.Y2 = 400000;
    Coord X1, Y1, X2, Y2;
    C.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{-200000, 100000, 300000, 400000}));
    EXPECT_EQ(C.GetX(), 300000);
    EXPECT_EQ(C.GetY(), 100000);
    C.MoveByXY(10, 20);
    EXPECT_EQ((std::vector<Coord>{C.X1, C.Y1, C.X2, C.Y2}), (std::vector<Coord>{300010, 100020, -199990, 400020}));
    C.Mirror(0, 0);  // about X = 0
    EXPECT_EQ(C.X1, -300010);
    EXPECT_EQ(C.X2, 199990);
    C.RotateAroundXY(0, 0, 90);
    EXPECT_EQ(C.X1, -100020);
    EXPECT_EQ(C.Y1, -300010);
    EXPECT_EQ(C.X2, -400020);
    EXPECT_EQ(C.Y2, 199990);
}

TEST(ConnectionTest, CopyLeavesTheEndPointsAndStateHoldsThem) {
    TConnection C;
    C.X1 = 5, C.Y1 = 6, C.X2 = 7, C.Y2 = 8;
    C.Layer1 = eTopLayer, C.Layer2 = eBottomLayer;
    C.NodeHasNonPad = 1;
    auto Copy = C.Replicate(false);
    auto* D = dynamic_cast<TConnection*>(Copy.get());
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->Layer1, eTopLayer);
    EXPECT_EQ(D->Layer2, eBottomLayer);
    EXPECT_EQ((std::vector<Coord>{D->X1, D->Y1, D->X2, D->Y2}), (std::vector<Coord>{0, 0, 0, 0}));

    C.PushState();
    C.X2 = 70;
    C.Layer2 = eTopLayer;
    C.NodeHasNonPad = 0;
    C.PopState();
    EXPECT_EQ(C.X2, 7);
    EXPECT_EQ(C.Layer2, eBottomLayer);
    EXPECT_EQ(C.NodeHasNonPad, 1);
}

class TFakeConnectionDialog : public TConnectionDialogServices {
public:
    TFakeConnectionDialog() { InstallConnectionDialogServices(this); }
    ~TFakeConnectionDialog() override { ResetConnectionDialogServices(); }
    Integer RunChangeConnectionDialog(TBoard*, TConnection* C) override {
        Seen = C;
        return 1;
    }
    TConnection* Seen = nullptr;
};

TEST(ConnectionTest, EditPropertiesRunsTheDialogLibrarysDialog) {
    TConnection C;
    EXPECT_EQ(C.EditProperties(nullptr), 7);  // no library
    TFakeConnectionDialog D;
    EXPECT_EQ(C.EditProperties(nullptr), 1);
    EXPECT_EQ(D.Seen, &C);
}

// ---- from-tos ----------------------------------------------------------------------------------------

TEST_F(NetFixture, FromToNamesAndState) {
    TFromTo F;
    EXPECT_EQ(F.ObjectId, eFromToObject);
    EXPECT_EQ(F.GetObjectKind(), eFromToKind);
    EXPECT_EQ(F.GetNetName(), "");
    F.SetNetName("GND");
    F.SetFromPadName("U1-1");
    F.SetToPadName("U2-7");
    std::string S;
    F.GetIdentifier(S);
    EXPECT_EQ(S, "GND (U1-1 : U2-7)");
    F.GetDescription(S);
    EXPECT_EQ(S, "");  // not on a board
    F.Board = Board.get();
    F.GetDescription(S);
    EXPECT_EQ(S, "FromTo : GND (U1-1 : U2-7)");

    // A rename is undone with the snapshot.
    F.PushState();
    F.SetNetName("VCC");
    F.SetToPadName("U3-1");
    F.PopState();
    EXPECT_EQ(F.GetNetName(), "GND");
    EXPECT_EQ(F.GetToPadName(), "U2-7");

    auto Copy = F.Replicate(false);
    auto* C = dynamic_cast<TFromTo*>(Copy.get());
    ASSERT_NE(C, nullptr);
    C->GetIdentifier(S);
    EXPECT_EQ(S, "GND (U1-1 : U2-7)");
    F.Board = nullptr;
}

TEST_F(NetFixture, FromToResolvesItsNetAndPadsAndRefreshesStaleCaches) {
    TNet* Gnd = AddNet("GND");
    TComp* U1 = Component("U1");
    TComp* U2 = Component("U2");
    TPad* A = OnBoard(Pad(U1, "1", 0, 0), Gnd);
    TPad* B = OnBoard(Pad(U2, "7", 5000000, 1000000), Gnd);
    auto* F = new TFromTo;
    F->SetNetName("gnd");  // the net is found without regard to case
    F->SetFromPadName("U1-1");
    F->SetToPadName("U2-7");
    OnBoard(F);
    EXPECT_EQ(F->GetNet(), Gnd);
    EXPECT_EQ(F->GetFromPad(), A);
    EXPECT_EQ(F->GetToPad(), B);

    // The rectangle spans both pads.
    Coord X1, Y1, X2, Y2, AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2;
    F->GetBoundingRect(X1, Y1, X2, Y2);
    A->GetBoundingRect(AX1, AY1, AX2, AY2);
    B->GetBoundingRect(BX1, BY1, BX2, BY2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{AX1, AY1, BX2, BY2}));

    // A cached pad whose name now differs only in case is still accepted; a fresh search is exact.
    Services.Designators[U1] = "u1";
    EXPECT_EQ(F->GetFromPad(), A);
    F->CachedFromPad = nullptr;
    EXPECT_EQ(F->GetFromPad(), nullptr);
    Services.Designators[U1] = "U1";

    // U1 deleted: the from-pad is missing and the rectangle falls back to the base one.
    Board->RemovePrimitive(A);
    EXPECT_EQ(F->GetFromPad(), nullptr);
    EXPECT_EQ(F->GetToPad(), B);
    F->GetBoundingRect(X1, Y1, X2, Y2);
    Coord P1, Q1, P2, Q2;
    F->TPrimitive::GetBoundingRect(P1, Q1, P2, Q2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{P1, Q1, P2, Q2}));

    // U1 placed again (a new pad object): found again.
    auto Again = A->Replicate(false);
    auto* A2 = static_cast<TPad*>(Again.release());
    A2->Component = U1;
    A2->SetInComponent(true);
    OnBoard(A2, Gnd);
    EXPECT_EQ(F->GetFromPad(), A2);
    Keep(A);

    // The net renamed: the cache is refreshed and finds nothing; a net of the name is found.
    Gnd->SetName("GND_OLD");
    EXPECT_EQ(F->GetNet(), nullptr);
    EXPECT_EQ(F->GetFromPad(), nullptr);
    TNet* NewGnd = AddNet("GND");
    EXPECT_EQ(F->GetNet(), NewGnd);
    // The net removed from the board: not answered even though its name matches.
    Board->RemovePrimitive(NewGnd);
    EXPECT_EQ(F->GetNet(), nullptr);
    Keep(NewGnd);

    // Without a board nothing resolves.
    TFromTo Lonely;
    Lonely.SetNetName("GND_OLD");
    EXPECT_EQ(Lonely.GetNet(), nullptr);
    EXPECT_EQ(Lonely.GetFromPad(), nullptr);
}

// Nets found through the objects that touch a primitive (the board's spatial index and the
// zero-gap test until the rule checker installs its own collection).
TEST_F(NetFixture, NetsFromTouchingObjects) {
    TNet* A = AddNet("A");
    TNet* B = AddNet("B");
    TTrack* InA = OnBoard(Track(0, 0, 1000000, 0), A);
    TTrack* InB = OnBoard(Track(3000000, 0, 4000000, 0), B);
    TTrack* Free = OnBoard(Track(1000000, 0, 2000000, 0));
    TTrack* Bridge = OnBoard(Track(2000000, 0, 3000000, 0));
    TTrack* Alone = OnBoard(Track(0, 9000000, 1000000, 9000000));
    TTrack* OtherLayer = OnBoard(Track(1000000, 0, 2000000, 0, eBottomLayer));

    EXPECT_EQ(Free->FindCommonConnectedNet(), A);  // InA; the net-less Bridge adds nothing
    EXPECT_EQ(Bridge->FindCommonConnectedNet(), B);  // InB; the net-less Free adds nothing
    EXPECT_EQ(Alone->FindCommonConnectedNet(), nullptr);
    EXPECT_EQ(OtherLayer->FindCommonConnectedNet(), nullptr);
    EXPECT_EQ(InA->FindCommonConnectedNet(), nullptr);  // already registered with a net

    Robot.Events.clear();
    ASSERT_TRUE(Bridge->AssignNetFromConnections());
    ASSERT_FALSE(Robot.Events.empty());
    EXPECT_EQ(Robot.Codes().front(), 1);  // inside one modify bracket
    EXPECT_EQ(Robot.Codes().back(), 3);
    EXPECT_EQ(Bridge->Net, B);
    EXPECT_TRUE(Bridge->GetInNet());
    EXPECT_FALSE(Alone->AssignNetFromConnections());
    // Free now touches A on one side and B on the other: no common net.
    EXPECT_EQ(Free->FindCommonConnectedNet(), nullptr);

    EXPECT_TRUE(InB->HasSameNetConnections());
    EXPECT_FALSE(InA->HasSameNetConnections());  // only the net-less Free touches it
}

}  // namespace
}  // namespace trazelle
