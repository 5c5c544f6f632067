/*
 * Checks object classes, which group nets, components, pads or layers by member name, and the
 * search that reuses a matching class before making a new one. Ordinary classes answer from a
 * stored name list, while those marked SuperClass answer without one. Most cases work on a loose
 * TObjectClass; nets and the classes found or created by FindOrCreateObjectClass live on the
 * fixture's board, which has to be destroyed before the owner services are removed.
 */
#include "model/groups/Classobj.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace trazelle {
namespace {

struct ClassTest : ::testing::Test {
    ClassTest() = default;
    ~ClassTest() override {
        // Destroyed by hand, since members would otherwise go only after this body, when the owner
        // services are already uninstalled.
        Board.reset();
        InstallOwnerServices(nullptr);
    }
    // The board takes the net over, so the returned pointer is valid only as long as Board.
    TNet* Net(const std::string& Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    test::TRouterScope Router;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

TEST_F(ClassTest, MembershipByNameIsExactAndSuperClassesHoldEverything) {
    TObjectClass C(ckNetClass);
    EXPECT_EQ(C.Layer, eMultiLayer);
    EXPECT_EQ(C.ObjectId, eClassObject);
    TNet* Gnd = Net("GND");
    C.AddMember(Gnd);
    // Names are not made unique: adding the same net twice counts 2, and one removal leaves 1, so
    // GND is still a member afterwards.
    C.AddMember(Gnd);
    test::TTestBox Pad(ePadObject);
    C.AddMember(&Pad);  // not a net: ignored
    EXPECT_EQ(C.GetMemberCount(), 2);
    EXPECT_TRUE(C.IsMember("GND"));
    EXPECT_FALSE(C.IsMember("gnd"));
    EXPECT_FALSE(C.IsMember("GN"));
    C.RemoveMember(Gnd);
    EXPECT_EQ(C.GetMemberCount(), 1);
    EXPECT_TRUE(C.IsMember("GND"));

    TObjectClass All(ckNetClass);
    All.SetName("All Nets");
    // The flag alone makes every name a member; nothing is stored, so the count stays 0.
    All.SuperClass = true;
    EXPECT_TRUE(All.IsMember("anything"));
    EXPECT_EQ(All.GetMemberCount(), 0);

    TObjectClass Channel(ckDesignChannelClass), Comps(ckComponentClass);
    Channel.AddMember(&Comps);
    Channel.AddMember(&C);
    // Two classes of different kinds were offered and one was taken, so a channel class filters
    // its members by kind.
    EXPECT_EQ(Channel.GetMemberCount(), 1);
}

TEST_F(ClassTest, LayerMembership) {
    TObjectClass Plain(ckLayerClass);
    Plain.AddLayerMember(eTopLayer);
    for (Integer L = 0; L <= LastLayer; ++L) EXPECT_EQ(Plain.IsLayerMember(L), L == eTopLayer) << L;

    struct TCase {
        const char* Name;
        std::vector<Integer> In;
        std::vector<Integer> Out;
    };
    // For a layer super class the name selects the set of layers. The lower-case entry shows that
    // case does not matter there, and "Other" shows that an unknown name holds none of the layers
    // tried, unlike the net super class above.
    const std::vector<TCase> Cases = {
        {"Component Layers", {1, 32}, {2, 31, 39, 74}},
        {"signal layers", {1, 16, 32}, {33, 39}},
        {"Electrical Layers", {1, 32, 39, 54}, {33, 55, 74}},
        {"All Layers", {1, 57, 82}, {}},
        {"Other", {}, {1, 32}},
    };
    for (const TCase& C : Cases) {
        TObjectClass S(ckLayerClass);
        S.SetName(C.Name);
        S.SuperClass = true;
        for (Integer L : C.In) EXPECT_TRUE(S.IsLayerMember(L)) << C.Name << " " << L;
        for (Integer L : C.Out) EXPECT_FALSE(S.IsLayerMember(L)) << C.Name << " " << L;
    }
}

// The answer depends on class kind and code together: code 4 is refused for a layer class but
// allowed for a net class.
TEST_F(ClassTest, EditingCodesByKind) {
    TObjectClass Layer(ckLayerClass), Nets(ckNetClass);
    EXPECT_FALSE(Layer.CanEditIndependently(4));
    EXPECT_TRUE(Nets.CanEditIndependently(4));
    EXPECT_TRUE(Layer.CanEditIndependently(8));
    EXPECT_FALSE(Nets.CanEditIndependently(0));
    EXPECT_FALSE(Nets.CanEditIndependently(10));
}

TEST_F(ClassTest, CopiesAndSnapshotsKeepMemberNames) {
    TObjectClass C(ckPadClass);
    C.SetName("Pads");
    C.AddMemberName("U1-1");
    auto Copy = C.Replicate(false);
    auto* D = dynamic_cast<TObjectClass*>(Copy.get());
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->GetName(), "Pads");
    EXPECT_EQ(D->Kind, ckPadClass);
    EXPECT_EQ(D->GetMembers(), C.GetMembers());

    // The snapshot must cover the list as well as the name, so the member added after it has to
    // vanish on PopState.
    C.PushState();
    C.AddMemberName("U1-2");
    C.SetName("Changed");
    C.PopState();
    EXPECT_EQ(C.GetName(), "Pads");
    EXPECT_EQ(C.GetMembers(), std::vector<std::string>{"U1-1"});
}

TEST_F(ClassTest, FindOrCreateMatchesExactMembership) {
    TNet* A = Net("A");
    TNet* B = Net("B");
    TNet* Third = Net("C");
    std::vector<TPrimitive*> Two = {A, B};
    // A missing board, a missing list and an empty list each give nullptr, so no class without
    // members is created by accident.
    EXPECT_EQ(FindOrCreateObjectClass(nullptr, &Two, ckNetClass, "X", false, true), nullptr);
    EXPECT_EQ(FindOrCreateObjectClass(Board.get(), nullptr, ckNetClass, "X", false, true), nullptr);
    std::vector<TPrimitive*> None;
    EXPECT_EQ(FindOrCreateObjectClass(Board.get(), &None, ckNetClass, "X", false, true), nullptr);

    std::vector<TPrimitive*> Three = {A, B, Third};
    TObjectClass* Big = FindOrCreateObjectClass(Board.get(), &Three, ckNetClass, "Big", false, true);
    ASSERT_NE(Big, nullptr);
    EXPECT_TRUE(Big->GetInBoard());
    EXPECT_EQ(Big->GetMemberCount(), 3);
    // A class of A, B and C is not a class of exactly A and B.
    TObjectClass* Pair = FindOrCreateObjectClass(Board.get(), &Two, ckNetClass, "Pair", false, true);
    ASSERT_NE(Pair, nullptr);
    EXPECT_NE(Pair, Big);
    // The second request with the same members returns the existing class instead of adding a twin
    // with the same name.
    EXPECT_EQ(FindOrCreateObjectClass(Board.get(), &Two, ckNetClass, "Pair", false, true), Pair);
    // Without SameCount the bigger class holds them too, and it came first in the walk order
    // only if it is first in the list: the newest class is first.
    EXPECT_EQ(FindOrCreateObjectClass(Board.get(), &Two, ckNetClass, "Pair", false, false), Pair);

    Board->AddDefaultClasses();
    // With the fifth argument true a super class qualifies as a match, so one of the default
    // classes just added is returned and no class "Z" is needed.
    TObjectClass* Any = FindOrCreateObjectClass(Board.get(), &Two, ckNetClass, "Z", true, false);
    ASSERT_NE(Any, nullptr);
    EXPECT_TRUE(Any->SuperClass);
}

}  // namespace
}  // namespace trazelle
