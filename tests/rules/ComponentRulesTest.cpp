// The component clearance rule in its three modes (batch and online) and the room rule's
// keep-in and keep-out judgements, with the room helpers, on small boards.
#include "model/groups/Classobj.h"
#include "rules/ComponentClearanceRules.h"
#include "rules/RoomRules.h"
#include "rules/RuleKinds.h"
#include "services/editing/ChooseLocationServices.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

struct TPadAt {
    Coord X, Y;
    TLayer Layer = eTopLayer;
    Coord Size = 20 * Mil;
    TNet* Net = nullptr;
};

class ComponentRulesTest : public RuleCheckTest {
protected:
    // A component with pads and (on the top overlay, 10 mil wide) tracks, on the board.
    TComp* Comp(const std::string& Name, TLayer Side, const std::vector<TPadAt>& Pads,
                const std::vector<std::array<Coord, 4>>& Tracks = {}) {
        auto* C = new TComp;
        C->Designator->SetText(Name);
        C->Layer = Side;
        for (const TPadAt& At : Pads) {
            auto* P = new TPad;
            P->X = At.X, P->Y = At.Y, P->Layer = At.Layer;
            P->SetTopXSize(At.Size), P->SetTopYSize(At.Size);
            if (At.Layer != eMultiLayer) P->HoleSize = 0;
            P->Net = At.Net;
            C->AddPrimitive(P);
        }
        for (const auto& T : Tracks) {
            auto* Track = new TTrack;
            Track->X1 = T[0], Track->Y1 = T[1], Track->X2 = T[2], Track->Y2 = T[3];
            Track->Width = 10 * Mil, Track->Layer = eTopOverlay;
            C->AddPrimitive(Track);
        }
        Add(C);
        C->Validate();
        return C;
    }
    // The violations of the component check of one component for kinds 22 and 24.
    std::vector<TViolation*> CheckComponent(TPrimitive* C, bool Batch) {
        TRuleKindSet Set{};
        Set[22] = Set[24] = true;
        Report = std::make_unique<TRuleViolationReport>(Set);
        Report->SetViolationLimit(100);
        Report->Batch = Batch;
        // Each call is a pass of its own: no component counts as judged already.
        Board->ForEachComponent([](TPrimitive* P) { SetCheckMark(*P, false); });
        BuildComponentCheckCache(*Board);
        CheckPrimitiveRules(C, Report.get(), true);
        FreeComponentCheckCache();
        std::vector<TViolation*> All;
        for (Integer K : {22, 24})
            for (TViolation* V : Report->GetViolations(K)) All.push_back(V);
        return All;
    }
};

// ---- component clearance ------------------------------------------------------------------------

TEST_F(ComponentRulesTest, ComponentClearanceByModeAndSide) {
    struct TCase {
        const char* Name;
        std::vector<TPadAt> First;  // a top component
        TLayer SecondSide;
        std::vector<TPadAt> Second;
        // Quick, multi-layer, full (batch), full (online: as multi-layer), mode 3.
        std::array<size_t, 5> Expected;
    };
    const TLayer Bot = eBottomLayer, Multi = eMultiLayer;
    const TCase Cases[] = {
        {"pads 5 mil apart", {{0, 0}}, eTopLayer, {{25 * Mil, 0}}, {1, 1, 1, 1, 0}},
        {"pads 11 mil apart", {{0, 0}}, eTopLayer, {{31 * Mil, 0}}, {0, 0, 0, 0, 0}},
        {"rectangles meet, shapes apart",
         {{0, 0}, {200 * Mil, 200 * Mil}},
         eTopLayer,
         {{200 * Mil, 0}},
         {1, 1, 0, 1, 0}},
        {"SMD under SMD", {{0, 0}}, Bot, {{0, 0, Bot}}, {0, 0, 0, 0, 0}},
        {"through pad over SMD", {{0, 0, Multi}}, Bot, {{5 * Mil, 0, Bot}}, {1, 1, 1, 1, 0}},
        {"through pad far, SMD over SMD", {{0, 0}, {300 * Mil, 0, Multi}}, Bot, {{0, 0, Bot}}, {1, 0, 0, 0, 0}},
    };
    for (const TCase& C : Cases) {
        for (Byte Mode = 0; Mode < 4; ++Mode) {
            for (bool Batch : {true, false}) {
                if (Mode != ccFull && !Batch) continue;
                SCOPED_TRACE(std::string(C.Name) + " mode " + std::to_string(Mode) + (Batch ? " batch" : " online"));
                Board = std::make_unique<TBoard>();
                auto* Rule = this->Rule<TComponentClearanceConstraint>(24);
                Rule->Gap = 10 * Mil;
                Rule->CollisionCheckMode = Mode;
                TComp* A = Comp("U1", eTopLayer, C.First);
                TComp* B = Comp("U2", C.SecondSide, C.Second);
                const size_t Want = Mode == 3        ? C.Expected[4]
                                    : Mode == ccFull ? C.Expected[Batch ? 2 : 3]
                                                     : C.Expected[Mode];
                const auto Found = CheckComponent(B, Batch);
                ASSERT_EQ(Found.size(), Want);
                EXPECT_EQ(Rule->CollisionCheckMode, Mode);  // an online check leaves the mode as it was
                if (Want) {
                    EXPECT_EQ(Found[0]->Rule, Rule);
                    EXPECT_EQ(Found[0]->Primitive1, A);  // the neighbour the search found
                    EXPECT_EQ(Found[0]->Primitive2, B);
                }
            }
        }
    }
}

// A track of one component that starts inside the other's outline is a full-mode clash even
// when no two primitives come within the gap; a point within 1 mil of the copper rectangle's
// edge is never inside.
TEST_F(ComponentRulesTest, FullModeFindsAComponentInsideAnother) {
    auto* Rule = this->Rule<TComponentClearanceConstraint>(24);
    Rule->CollisionCheckMode = ccFull;
    TComp* Frame = Comp("U1", eTopLayer, {},
                        {{0, 0, 100 * Mil, 0},
                         {100 * Mil, 0, 100 * Mil, 100 * Mil},
                         {100 * Mil, 100 * Mil, 0, 100 * Mil},
                         {0, 100 * Mil, 0, 0}});
    TComp* Inner = Comp("U2", eTopLayer, {}, {{50 * Mil, 50 * Mil, 60 * Mil, 50 * Mil}});
    EXPECT_FALSE(ComponentPrimitivesWithinGap(*Frame, *Inner, Rule->Gap));
    EXPECT_TRUE(IsPointEnclosedByComponent(50 * Mil, 50 * Mil, *Frame));
    EXPECT_FALSE(IsPointEnclosedByComponent(50 * Mil, -4 * Mil - 5000, *Frame));  // 0.5 mil inside the edge
    EXPECT_FALSE(IsPointEnclosedByComponent(150 * Mil, 50 * Mil, *Frame));
    EXPECT_TRUE(IsPointEnclosedByComponent(0, 50 * Mil, *Frame));  // on a primitive: the first box
    EXPECT_EQ(CheckComponent(Inner, true).size(), 1u);
    EXPECT_EQ(CheckComponent(Frame, true).size(), 1u);

    // A component without copper has the empty rectangle and clashes with nothing.
    TComp* Empty = Comp("U3", eTopLayer, {});
    Coord X1, Y1, X2, Y2;
    EXPECT_FALSE(GetComponentCopperRectangle(*Empty, X1, Y1, X2, Y2));
    EXPECT_EQ((std::array<Coord, 4>{X1, Y1, X2, Y2}), (std::array<Coord, 4>{999990000, 999990000, 0, 0}));
    EXPECT_FALSE(ComponentRectanglesWithinGap(*Empty, *Frame, Rule->Gap));
    // A component at negative coordinates keeps its own rectangle.
    TComp* West = Comp("U4", eTopLayer, {{-500 * Mil, -500 * Mil}});
    EXPECT_TRUE(GetComponentCopperRectangle(*West, X1, Y1, X2, Y2));
    EXPECT_EQ(X2, -490 * Mil);
}

// ---- rooms --------------------------------------------------------------------------------------

TEST_F(ComponentRulesTest, KeepInAndKeepOutRoomsJudgeTheComponentsOfTheirScope) {
    struct TCase {
        const char* Name;
        std::vector<TPadAt> Pads;
        size_t KeepIn, KeepOut;
    };
    // The room is (0, 0) to (500 mil, 500 mil); pads are 20 mil.
    const TCase Cases[] = {
        {"well inside", {{100 * Mil, 100 * Mil}, {200 * Mil, 100 * Mil}}, 0, 1},
        {"one unit out", {{100 * Mil, 100 * Mil}, {490 * Mil + 1, 100 * Mil}}, 1, 1},
        {"across the top edge, centre above", {{100 * Mil, 495 * Mil}, {100 * Mil, 530 * Mil}}, 1, 1},
        {"across the bottom edge, centre below", {{100 * Mil, 5 * Mil}, {100 * Mil, -30 * Mil}}, 1, 1},
        {"just outside, within 100 units", {{100 * Mil, 510 * Mil + 50}}, 1, 0},
        {"far outside", {{900 * Mil, 900 * Mil}}, 1, 0},
    };
    for (const TCase& C : Cases) {
        for (Byte Style : {cfKeepInside, cfKeepOutside}) {
            SCOPED_TRACE(std::string(C.Name) + (Style == cfKeepInside ? " keep-in" : " keep-out"));
            Board = std::make_unique<TBoard>();
            auto* Room = Rule<TConfinementConstraint>(22, "InComponent('U1')");
            Room->SetRectangle(0, 0, 500 * Mil, 500 * Mil);
            Room->ConfinementStyle = Style;
            TComp* U1 = Comp("U1", eTopLayer, C.Pads);
            TComp* U2 = Comp("U2", eTopLayer, {{900 * Mil, 900 * Mil}});  // out of the room's scope
            const auto Found = CheckComponent(U1, true);
            ASSERT_EQ(Found.size(), Style == cfKeepInside ? C.KeepIn : C.KeepOut);
            if (!Found.empty()) {
                EXPECT_EQ(Found[0]->Rule, Room);
                EXPECT_EQ(Found[0]->Primitive1, U1);
                EXPECT_EQ(Found[0]->Primitive2, Room);
            }
            EXPECT_TRUE(CheckComponent(U2, true).empty());
        }
    }
}

TEST_F(ComponentRulesTest, EveryMatchingRoomJudgesAndAnEmptyOutlineHoldsNothing) {
    TComp* U1 = Comp("U1", eTopLayer, {{100 * Mil, 100 * Mil}});
    auto* Big = Rule<TConfinementConstraint>(22, "All");
    Big->SetRectangle(0, 0, 500 * Mil, 500 * Mil);
    auto* Small = Rule<TConfinementConstraint>(22, "All");
    Small->SetRectangle(0, 0, 50 * Mil, 50 * Mil);
    auto* Empty = Rule<TConfinementConstraint>(22, "All");
    EXPECT_TRUE(Empty->SetOutline(std::span<const TPolySegment>(Empty->Vertices.data(), 1), 0));
    Coord X1, Y1, X2, Y2;
    Empty->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::array<Coord, 4>{X1, Y1, X2, Y2}), (std::array<Coord, 4>{0, 0, 0, 0}));
    const auto Found = CheckComponent(U1, true);
    ASSERT_EQ(Found.size(), 2u);
    EXPECT_EQ(Found[0]->Rule, Small);
    EXPECT_EQ(Found[1]->Rule, Empty);
}

TEST(RoomOutline, RectMayCrossOutlineByVerticesAndCorners) {
    TConfinementConstraint Room;
    Room.SetRectangle(0, 0, 1000, 1000);
    struct TCase {
        const char* Name;
        Coord X1, Y1, X2, Y2;
        bool Expected;
    };
    const TCase Cases[] = {
        {"all corners inside", 200, 200, 800, 800, true},
        {"all corners outside, no vertex", 2000, 2000, 3000, 3000, false},
        {"all corners outside around the room", -100, -100, 1100, 1100, true},  // the vertices are inside
        {"a room vertex within 100", 1050, 1050, 2000, 2000, true},
        {"lower corners inside, upper outside", 200, 800, 800, 1200, true},
        {"upper corners inside, lower outside", 200, -200, 800, 200, true},
        {"left corners inside", 800, 200, 1200, 800, true},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(RectMayCrossOutline(Room.GetOutline(), C.X1, C.Y1, C.X2, C.Y2), C.Expected) << C.Name;
}

TEST_F(ComponentRulesTest, RoomHelpersCollectNameAndScope) {
    TNet* Gnd = Net("GND");
    TComp* In = Comp("U1", eTopLayer, {{100 * Mil, 100 * Mil, eTopLayer, 20 * Mil, Gnd}});
    Comp("U2", eBottomLayer, {{900 * Mil, 100 * Mil, eBottomLayer}});  // outside the room
    TTrack* Inside = Track(100 * Mil, 100 * Mil, 200 * Mil, 100 * Mil, Gnd);
    TTrack* Outside = Track(100 * Mil, 100 * Mil, 800 * Mil, 100 * Mil, Gnd);  // centre inside
    auto* Room = Rule<TConfinementConstraint>(22);
    Room->SetName("Room_Power");
    Room->SetRectangle(0, 0, 500 * Mil, 500 * Mil);

    std::vector<TPrimitive*> Found;
    CollectComponentsInOutline(Room->GetOutline(), Board.get(), Found, false, true, LayerSet{eTopLayer, eBottomLayer});
    EXPECT_EQ(Found, std::vector<TPrimitive*>{In});
    CollectComponentsInOutline(Room->GetOutline(), nullptr, Found, true, true, LayerSet{eTopLayer});
    EXPECT_EQ(Found.size(), 1u);  // a nil board changes nothing

    // The scope from the outline names a class of exactly the contained components.
    Room->SetScopeFromOutline(Board.get());
    const std::string Scope = Room->GetScope1Expression();
    ASSERT_EQ(Scope.rfind("InComponentClass('", 0), 0u) << Scope;
    std::vector<TPrimitive*> Components, Routing;
    CollectComponentsInRoom(false, true, *Board, *Room, Components, Routing);
    EXPECT_EQ(Components, std::vector<TPrimitive*>{In});
    EXPECT_EQ(Routing, std::vector<TPrimitive*>{Inside});  // the net once; the long track leaves the room
    Routing.clear(), Components.clear();
    CollectComponentsInRoom(false, false, *Board, *Room, Components, Routing);
    EXPECT_EQ(Routing, (std::vector<TPrimitive*>{Inside, Outside}));

    // A room holding nothing selects nothing.
    Room->SetRectangle(2000 * Mil, 2000 * Mil, 2100 * Mil, 2100 * Mil);
    Room->SetScopeFromOutline(Board.get());
    EXPECT_EQ(Room->GetScope1Expression(), "False");

    EXPECT_EQ(FindRoomByName(*Board, "room_power"), Room);
    EXPECT_EQ(FindRoomByName(*Board, "Room"), nullptr);

    // Keep-out primitives: one per edge on the keep-out layer, added and taken out again.
    std::vector<std::unique_ptr<TPrimitive>> Keepouts;
    CreateRoomKeepoutPrimitives(*Room, Keepouts);
    ASSERT_EQ(Keepouts.size(), 4u);
    EXPECT_EQ(Keepouts[0]->Layer, eKeepOutLayer);
    AddPrimitivesToBoard(*Board, Keepouts);
    EXPECT_TRUE(Keepouts[0]->GetInBoard());
    RemovePrimitivesFromBoard(*Board, Keepouts);
    EXPECT_FALSE(Keepouts[0]->GetInBoard());
}

// Answers the scripted points, then cancels; the object under a point is the one the test put
// there.
class TScriptedPoints : public TChooseLocationServices {
public:
    bool ChooseLocation(IPCBGraphicalViewInterface*, std::string_view Prompt, Coord& X, Coord& Y) override {
        Prompts.emplace_back(Prompt);
        if (Next >= Points.size()) return false;
        X = Points[Next].first, Y = Points[Next].second;
        ++Next;
        return true;
    }
    TPrimitive* ObjectAtPoint(IPCBGraphicalViewInterface*, Coord X, Coord, const LayerSet&,
                              ObjectSet Objects) override {
        return X == 1 && InObjectSet(Objects, eRuleObject) ? Under : nullptr;
    }
    std::vector<std::pair<Coord, Coord>> Points;
    std::size_t Next = 0;
    TPrimitive* Under = nullptr;
    std::vector<std::string> Prompts;
};

TEST_F(ComponentRulesTest, ARoomIsChosenByPointingUntilTheUserCancels) {
    auto* Room = Rule<TConfinementConstraint>(22);
    TScriptedPoints Points;
    Points.Points = {{0, 0}, {1, 0}};  // nothing there (the list offers no choice headless), then the room
    Points.Under = Room;
    InstallChooseLocationServices(&Points);
    TConfinementConstraint* Chosen = nullptr;
    EXPECT_TRUE(ChooseRoomInteractively(*Board, nullptr, "Choose Room", Chosen));
    EXPECT_EQ(Chosen, Room);
    EXPECT_EQ(Points.Prompts.size(), 2u);
    EXPECT_FALSE(ChooseRoomInteractively(*Board, nullptr, "Choose Room", Chosen));  // cancelled
    EXPECT_EQ(Chosen, nullptr);
    ResetChooseLocationServices();
}

}  // namespace
}  // namespace trazelle::test
