/*
 * Exercises the lookups and upkeep a TBoard performs on its contents: filtered walks, hit tests,
 * extents, unique names, default rules and classes, error markers, component order, the memory
 * report and the autorouter strategy. Fakes installed in global hooks supply or record what the
 * board asks of other units, and each hook is released before its fake dies. The BoardQueries
 * fixture holds the board by pointer, so that it can be replaced between cases and destroyed ahead
 * of the owner services.
 */
#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "services/autoroute/StrategyServices.h"
#include "services/rules/RuleObjectServices.h"
#include "services/server/BoardQueryServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/BoardOptionsServices.h"
#include "services/setup/NamingPreferenceServices.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using test::TTestBox;

// A rule with a name, of a given kind; rotations are counted.
class TNamedRule : public TTestBox {
public:
    // The box covers 0 to 1000000 on both axes, which the hit test relies on. RuleKind decides
    // which of the board's rule lists it is counted in, and the name may stay empty so that the
    // board has to supply one.
    explicit TNamedRule(Integer Kind, std::string AName = {}, TLayer L = eMultiLayer)
        : TTestBox(eRuleObject, L, 0, 0, 1000000, 1000000), Name(std::move(AName)) {
        RuleKind = Kind;
    }
    void GetIdentifier(std::string& Text) const override { Text = Name; }
    std::string Name;
};

// A box that counts how often it was rotated and about which point.
class TRotatingBox : public TTestBox {
public:
    using TTestBox::TTestBox;
    // Does not call the base, so the box itself never moves; the counter catches a walk that
    // misses a layer or visits an object twice.
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override {
        ++Rotations;
        LastX = AX, LastY = AY, LastAngle = Angle;
    }
    int Rotations = 0;
    Coord LastX = 0, LastY = 0;
    double LastAngle = 0;
};

class TFakeRules : public TRuleObjectServices {
public:
    TFakeRules() { InstallRuleObjectServices(this); }
    ~TFakeRules() override { InstallRuleObjectServices(nullptr); }
    std::unique_ptr<TPrimitive> CreateDefaultRule(Integer Kind) override { return std::make_unique<TNamedRule>(Kind); }
    // The cast is unchecked, so while this fake is installed any rule the board renames must be a
    // TNamedRule.
    void SetRuleName(TPrimitive& Rule, std::string_view Text) override { static_cast<TNamedRule&>(Rule).Name = Text; }
};

// Numeric steps add to a trailing number keeping its width; names without one stay.
class TFakeHost : public TBoardQueryServices {
public:
    TFakeHost() { InstallBoardQueryServices(this); }
    ~TFakeHost() override { InstallBoardQueryServices(nullptr); }
    // Only a step that starts with a digit is applied; a letter leaves the name as it is. With
    // step 1, R9 becomes R10 and R007 becomes R008, because the sum 8 is padded back to three
    // digits.
    void IncrementDesignator(std::string& Name, std::string_view Step) override {
        if (Step.empty() || !std::isdigit(static_cast<unsigned char>(Step.front()))) return;
        std::size_t I = Name.size();
        while (I > 0 && std::isdigit(static_cast<unsigned char>(Name[I - 1]))) --I;
        if (I == Name.size()) return;
        const std::string Digits = Name.substr(I);
        std::string Next = std::to_string(std::stoll(Digits) + std::stoll(std::string(Step)));
        if (Next.size() < Digits.size()) Next.insert(0, Digits.size() - Next.size(), '0');
        Name = Name.substr(0, I) + Next;
    }
    void ShowInformation(std::string_view Text) override { Shown = Text; }
    void PrimitiveRemoved(TBoard&, TPrimitive& Object) override { Removed.push_back(&Object); }
    std::string Shown;
    // compared only: the objects may be freed
    std::vector<const TPrimitive*> Removed;
};

class TStepPreference : public TNamingPreferenceServices {
public:
    // The step holds only while this object lives. A second one must not overlap it, because the
    // destructor of either clears the hook for both.
    explicit TStepPreference(std::string AStep) : Step(std::move(AStep)) { InstallNamingPreferenceServices(this); }
    ~TStepPreference() override { InstallNamingPreferenceServices(nullptr); }
    std::string NameIncrementStep() override { return Step; }
    std::string Step;
};

// One object serves two hooks, so both have to be installed and both released. Comparing the two
// counters shows whether the board refreshed everything or painted objects singly.
class TCountingViews : public TViewServices, public TViewManagerServices {
public:
    TCountingViews() {
        InstallViewServices(this);
        InstallViewManagerServices(this);
    }
    ~TCountingViews() override {
        InstallViewServices(nullptr);
        ResetViewManagerServices();
    }
    void RefreshSelectionDisplay(TBoard&) override { ++Refreshes; }
    void RepaintPrimitive(TBoard&, TPrimitive&) override { ++Repaints; }
    int Refreshes = 0;
    int Repaints = 0;
};

struct BoardQueries : ::testing::Test {
    BoardQueries() = default;
    ~BoardQueries() override {
        // Members are destroyed only after this body, when the owner services would already be
        // gone, so the board is freed explicitly first.
        Board.reset();
        InstallOwnerServices(nullptr);
    }
    template <class T>
    T* Add(T* P) {
        Board->AddPrimitive(P);
        return P;
    }
    TComp* Component(const std::string& Designator, Coord X = 0, Coord Y = 0) {
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        C->X = X, C->Y = Y;
        return Add(C);
    }
    test::TRouterScope Router;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

TEST_F(BoardQueries, WalksFilterByKindLayerAndMembership) {
    Add(new TTestBox(eTrackObject, eTopLayer));
    Add(new TTestBox(eTrackObject, eBottomLayer));
    Add(new TTestBox(ePadObject, eMultiLayer));
    auto* C = new TComp;
    auto* Member = new TTestBox(ePadObject, eTopLayer);
    C->AddPrimitive(Member);
    Add(C);

    const LayerSet All = LayerSet::Range(1, 75);
    EXPECT_EQ(Board->CountObjects(ObjectBit(eTrackObject), All, 0), 2);
    EXPECT_EQ(Board->CountObjects(ObjectBit(eTrackObject), LayerSet{eTopLayer}, 0), 1);
    EXPECT_EQ(Board->CountObjects(ObjectBit(ePadObject), All, 0), 2);
    EXPECT_EQ(Board->CountObjects(ObjectBit(ePadObject), All, 2), 1);
    std::vector<TPrimitive*> Free;
    Board->ForEachFreePad([&](TPrimitive* P) { Free.push_back(P); });
    ASSERT_EQ(Free.size(), 1u);
    EXPECT_NE(Free[0], Member);
}

TEST_F(BoardQueries, RemoveAllPrimitivesRemovesWithoutFreeing) {
    const LayerSet All = LayerSet::Range(1, 75);
    std::vector<TPrimitive*> Added = {Add(new TTestBox(eTrackObject, eTopLayer)),
                                      Add(new TTestBox(eFillObject, eMechanical1)),
                                      Add(new TTestBox(eViaObject, eMultiLayer)), Add(new TNamedRule(0, "C"))};
    Board->RemoveAllPrimitives();
    EXPECT_EQ(Board->CountObjects(AllObjects, All, 0), 0);
    EXPECT_EQ(Board->GetRuleList(0)->Count(), 0);
    for (TPrimitive* P : Added) {
        EXPECT_FALSE(P->GetInBoard());
        // Removal clears the in-board flag but leaves the memory to the caller. Wrapping the
        // pointer in a unique_ptr hands that ownership to ReleaseRemovedPrimitive.
        EXPECT_TRUE(Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P)));
    }
}

TEST_F(BoardQueries, ObjectAtPointPrefersPrimitivesOverRoomRules) {
    auto* Room = Add(new TNamedRule(22, "Room", eTopLayer));
    const LayerSet Top{eTopLayer};
    const ObjectSet Ids = ObjectBit(eTrackObject) | ObjectBit(eRuleObject);
    EXPECT_EQ(Board->FindObjectAt(5000, 5000, Ids, Top, 0), Room);
    auto* Track = Add(new TTestBox(eTrackObject, eTopLayer, 0, 0, 10000, 10000));
    // The point 5000, 5000 lies in both boxes and the track wins. At 500000 the track, which ends
    // at 10000, is out of reach and the room is found again.
    EXPECT_EQ(Board->FindObjectAt(5000, 5000, Ids, Top, 0), Track);
    EXPECT_EQ(Board->FindObjectAt(500000, 500000, Ids, Top, 0), Room);
    EXPECT_EQ(Board->FindObjectAt(5000, 5000, ObjectBit(eViaObject), Top, 0), nullptr);
}

TEST_F(BoardQueries, PickPreferredOrder) {
    TTestBox Comp(eComponentObject), Pad(ePadObject), Net(eNetObject), Net2(eNetObject), Track(eTrackObject);
    // Comp is selected throughout, yet Pad and Net come before it: a component is taken only when
    // nothing else is offered. Among the rest a selected object beats an earlier one, and
    // otherwise the first in the list wins.
    Comp.SetSelectedBit(true);
    EXPECT_EQ(TBoard::PickPreferred({}), nullptr);
    EXPECT_EQ(TBoard::PickPreferred({&Comp}), &Comp);
    EXPECT_EQ(TBoard::PickPreferred({&Comp, &Pad}), &Pad);
    EXPECT_EQ(TBoard::PickPreferred({&Net, &Comp, &Net2}), &Net);
    Track.SetSelectedBit(true);
    EXPECT_EQ(TBoard::PickPreferred({&Pad, &Track}), &Track);
}

TEST_F(BoardQueries, ExtentOfObjects) {
    const LayerSet All = LayerSet::Range(1, 75);
    Coord X1, Y1, X2, Y2;
    // A failed search still writes the rectangle. It is a default area here, and an inverted one,
    // with the minimum above the maximum, once the board outline is among the kinds asked for.
    // Callers must test the result before using the coordinates.
    EXPECT_FALSE(Board->GetObjectsExtent(X1, Y1, X2, Y2, AllObjects, All, false));
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{0, 0, 999990000, 999990000}));
    EXPECT_FALSE(Board->GetObjectsExtent(X1, Y1, X2, Y2, AllObjects | ObjectBit(eBoardOutlineObject), All, false));
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{999990000, 999990000, -999990000, -999990000}));

    Add(new TTestBox(eTrackObject, eTopLayer, 100, 200, 300, 400));
    auto* Other = Add(new TTestBox(eFillObject, eBottomLayer, -50, 0, 10, 1000));
    EXPECT_TRUE(Board->GetObjectsExtent(X1, Y1, X2, Y2, AllObjects, All, false));
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{-50, 0, 300, 1000}));
    Other->SetEnabled(false);
    EXPECT_TRUE(Board->GetEnabledObjectsExtent(X1, Y1, X2, Y2, AllObjects, All));
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{100, 200, 300, 400}));
    EXPECT_FALSE(Board->GetObjectsExtent(X1, Y1, X2, Y2, AllObjects, All, true));
    Other->SetSelectedBit(true);
    // GetObjectsExtent does not look at the enabled state: Other is still disabled, yet once
    // selected it supplies the X1 of -50.
    EXPECT_TRUE(Board->GetObjectsExtent(X1, Y1, X2, Y2, AllObjects, All, true));
    EXPECT_EQ(X1, -50);
}

TEST_F(BoardQueries, LookUpsByName) {
    auto* N = Add(new TNet);
    N->SetName("VCC");
    EXPECT_EQ(Board->FindNetByName("vcc"), N);
    EXPECT_EQ(Board->FindNetByName("VC"), nullptr);
    auto* C = Component("R1");
    // A search for this id must find nothing, even though the component carries it.
    C->SourceUniqueId = "$$$";
    EXPECT_EQ(Board->FindComponentByDesignator("r1"), C);
    EXPECT_TRUE(Board->IsDesignatorInUse("R1"));
    // Finding a component by designator ignores case, but the check for a used one does not, so r1
    // is free while R1 is taken.
    EXPECT_FALSE(Board->IsDesignatorInUse("r1"));
    EXPECT_EQ(Board->FindComponentBySourceUniqueId("$$$"), nullptr);
    C->SourceUniqueId = "ABC";
    EXPECT_EQ(Board->FindComponentBySourceUniqueId("ABC"), C);
    EXPECT_EQ(Board->FindComponentBySourceUniqueId("abc"), nullptr);
    auto* R = Add(new TNamedRule(2, "Width"));
    EXPECT_EQ(Board->FindRuleByName("WIDTH"), R);
    EXPECT_FALSE(Board->IsNetNameUnique(nullptr, "vCC"));
    // The first argument is left out of the comparison, so a net may keep its own name. An empty
    // name never passes as unique.
    EXPECT_TRUE(Board->IsNetNameUnique(N, "VCC"));
    EXPECT_FALSE(Board->IsNetNameUnique(nullptr, ""));
}

TEST_F(BoardQueries, RuleNamesAreMadeUniqueAcrossKinds) {
    TFakeRules Rules;
    Add(new TNamedRule(0, "Clearance"));
    auto* Second = Add(new TNamedRule(0));
    // Second has no name, so the board starts from the one for kind 0, finds Clearance taken and
    // adds numbered suffixes until one is free. The result is written through SetRuleName.
    Board->MakeRuleNameUnique(Second);
    EXPECT_EQ(Second->Name, "Clearance_1");
    auto* Third = Add(new TNamedRule(0));
    Board->MakeRuleNameUnique(Third);
    EXPECT_EQ(Third->Name, "Clearance_2");

    auto* W = Add(new TNamedRule(2, "Width"));
    Add(new TNamedRule(9, "width"));
    // The rival has a different kind and is spelled in lower case, and still makes the name count
    // as taken.
    EXPECT_FALSE(Board->IsRuleNameUnique(W, "Width"));
    EXPECT_FALSE(Board->IsRuleNameUnique(W, ""));
    Board->MakeRuleNameUnique(W);
    EXPECT_EQ(W->Name, "Width_1");

    // A rule of another board is left alone.
    TBoard OtherBoard;
    TNamedRule Foreign(0, "Clearance");
    Foreign.Board = &OtherBoard;
    Board->MakeRuleNameUnique(&Foreign);
    EXPECT_EQ(Foreign.Name, "Clearance");
}

TEST_F(BoardQueries, DefaultRulesAreAddedOncePerMissingKind) {
    TFakeRules Rules;
    Add(new TNamedRule(0, "MyClearance"));
    // Kind 0 already has a rule, whatever its name, so no default Clearance is added. The 19 rules
    // counted below are that one plus 18 defaults, and a second call finds no kind left to fill.
    Board->AddDefaultRules();
    EXPECT_EQ(Board->GetRuleList(0)->Count(), 1);
    EXPECT_EQ(Board->GetRuleList(15)->Count(), 1);
    EXPECT_NE(Board->FindRuleByName("ShortCircuit"), nullptr);
    EXPECT_NE(Board->FindRuleByName("HoleSize"), nullptr);
    EXPECT_EQ(Board->FindRuleByName("Clearance"), nullptr);
    const Integer Count = Board->CountObjects(ObjectBit(eRuleObject), LayerSet::Range(1, 75), 0);
    EXPECT_EQ(Count, 19);
    Board->AddDefaultRules();
    EXPECT_EQ(Board->CountObjects(ObjectBit(eRuleObject), LayerSet::Range(1, 75), 0), Count);
}

TEST_F(BoardQueries, DesignatorsWithoutIncrement) {
    struct TCase {
        std::string Step;
        std::vector<std::string> InUse;
        std::string Expected;
    };
    const std::vector<TCase> Cases = {
        {"1", {}, "R1_1"},
        {"1", {"R1_1"}, "R1_2"},
        {"a", {}, "R1a"},
        {"a", {"R1a"}, "R1b"},
        {"A", {"R1A"}, "R1B"},
        {"b", {"R1a", "R1b"}, "R1c"},
        {"", {"R1_1"}, "R1_2"},
        {"x",
         {"R1a", "R1b", "R1c", "R1d", "R1e", "R1f", "R1g", "R1h", "R1i", "R1j", "R1k", "R1l", "R1m",
          "R1n", "R1o", "R1p", "R1q", "R1r", "R1s", "R1t", "R1u", "R1v", "R1w", "R1x", "R1y", "R1z"},
         "R1aa"},
    };
    for (const TCase& C : Cases) {
        // The designators of the previous case would count as used, so each case starts on an
        // empty board.
        Board = std::make_unique<TBoard>();
        TStepPreference Step(C.Step);
        Component("R1");
        for (const std::string& D : C.InUse) Component(D);
        std::string Name = "R1";
        // With false, R1 is kept and a suffix added: a numeric or empty step gives _1, _2 and so
        // on, while a letter step gives letters in its own case. When R1a to R1z are all taken,
        // the suffix grows to R1aa.
        Board->MakeDesignatorUnique(Name, false);
        EXPECT_EQ(Name, C.Expected) << "step '" << C.Step << "'";
    }
}

TEST_F(BoardQueries, DesignatorsWithIncrementEndEvenWhenTheHostCannotStep) {
    TFakeHost Host;
    {
        TStepPreference Step("1");
        Component("R1");
        Component("R2");
        std::string Name = "R1";
        Board->MakeDesignatorUnique(Name, true);
        EXPECT_EQ(Name, "R3");
        Name = "U";  // no trailing number: the step is appended, then counted on
        Component("U1");
        Board->MakeDesignatorUnique(Name, true);
        EXPECT_EQ(Name, "U2");
    }
    // An empty step text and a host that never changes a name still end with a free name.
    InstallBoardQueryServices(nullptr);
    TStepPreference Empty("");
    std::string Name = "R1";
    // R1 and R2 are still on the board from the block above. With no help from the host the search
    // must find another way to change the name, or it would never end; the exact result is left
    // open.
    Board->MakeDesignatorUnique(Name, true);
    EXPECT_FALSE(Board->IsDesignatorInUse(Name));
    EXPECT_NE(Name, "R1");
}

TEST_F(BoardQueries, ClassNamesAndDefaultClasses) {
    TFakeHost Host;
    Board->AddDefaultClasses();
    auto* AllNets = dynamic_cast<TObjectClass*>(Board->FindClassByName("all nets"));
    ASSERT_NE(AllNets, nullptr);
    EXPECT_TRUE(AllNets->SuperClass);
    EXPECT_EQ(AllNets->Kind, ckNetClass);
    auto* Signal = dynamic_cast<TObjectClass*>(Board->FindClassByName("Signal Layers"));
    ASSERT_NE(Signal, nullptr);
    EXPECT_EQ(Signal->GetMemberCount(), 32);
    EXPECT_EQ(dynamic_cast<TObjectClass*>(Board->FindClassByName("All Layers"))->GetMemberCount(), 0);
    const Integer Classes = Board->CountObjects(ObjectBit(eClassObject), LayerSet::Range(1, 75), 0);
    EXPECT_EQ(Classes, 8);
    Board->AddDefaultClasses();
    EXPECT_EQ(Board->CountObjects(ObjectBit(eClassObject), LayerSet::Range(1, 75), 0), Classes);

    EXPECT_FALSE(Board->IsClassNameUnique(nullptr, "ALL NETS"));
    EXPECT_TRUE(Board->IsClassNameUnique(AllNets, "All Nets"));
    EXPECT_FALSE(Board->IsClassNameUnique(AllNets, ""));

    std::string Name;
    // An empty name is built from a text for the class kind and a number, 1 at first and 2 once
    // that is taken.
    EXPECT_TRUE(Board->MakeClassNameUnique(ckNetClass, Name));
    EXPECT_EQ(Name, "Net Class 1");
    auto* C = new TObjectClass(ckNetClass);
    C->SetName("Net Class 1");
    Board->AddPrimitive(C);
    Name.clear();
    Board->MakeClassNameUnique(ckNetClass, Name);
    EXPECT_EQ(Name, "Net Class 2");
    Name = "Power7";
    // A name that is passed in gets stepped even when it is free: no class here is called Power7,
    // yet the result is Power8.
    Board->MakeClassNameUnique(ckNetClass, Name);
    EXPECT_EQ(Name, "Power8");

    TBoard* NoBoard = nullptr;
    (void)NoBoard;
}

TEST_F(BoardQueries, ResettingErrorMarkers) {
    struct TCase {
        int Count;
        int Refreshes;
        int Repaints;
    };
    // With 41 markers the board refreshes the whole display twice and paints nothing singly; with
    // 3 it repaints three times and skips the refresh. The switch lies somewhere between these
    // counts.
    for (const TCase& C : {TCase{41, 2, 0}, TCase{3, 0, 3}}) {
        Board = std::make_unique<TBoard>();
        TCountingViews Views;
        auto* Rule = Add(new TNamedRule(0, "Clearance"));
        auto* Track = Add(new TTestBox(eTrackObject, eTopLayer));
        for (int I = 0; I < C.Count; ++I) Add(new TViolation(Rule, Track, nullptr));
        Track->SetDRCError(true);
        // Counting starts over here, so calls made while the objects were being added cannot
        // distort the result.
        Views.Repaints = Views.Refreshes = 0;
        Board->ResetErrorMarkers();
        EXPECT_EQ(Views.Refreshes, C.Refreshes) << C.Count;
        EXPECT_EQ(Views.Repaints, C.Repaints) << C.Count;
        EXPECT_EQ(Board->BoardViolations, nullptr);
        EXPECT_EQ(Track->Violations, nullptr);
        EXPECT_FALSE(Track->GetDRCError());
        EXPECT_EQ(ViolationCounter, 0);
    }
}

TEST_F(BoardQueries, RemovingViolationsOfChosenRuleKinds) {
    auto* Clearance = Add(new TNamedRule(0, "Clearance"));
    auto* Width = Add(new TNamedRule(2, "Width"));
    auto* Track = Add(new TTestBox(eTrackObject, eTopLayer));
    Add(new TViolation(Clearance, Track, nullptr));
    auto* Kept = Add(new TViolation(Width, Track, nullptr));
    // The array is indexed by rule kind and starts all false, so only kind 0 is chosen. The
    // Clearance marker goes, and the Width marker stays as the track's sole entry and the head of
    // the board's list.
    std::array<bool, RuleKindCount> Kinds{};
    Kinds[0] = true;
    Board->RemoveViolationsOfRuleKinds(Track, Kinds);
    ASSERT_NE(Track->Violations, nullptr);
    EXPECT_EQ(Track->Violations->Count(), 1);
    EXPECT_EQ(Board->BoardViolations, Kept);
    Board->RemoveViolationsOfRuleKinds(nullptr, Kinds);
}

TEST_F(BoardQueries, AnObjectLeavingTheBoardTakesItsViolationsOutOfTheViews) {
    TFakeHost Host;
    auto* Rule = Add(new TNamedRule(0, "Clearance"));
    auto* Track = Add(new TTestBox(eTrackObject, eTopLayer));
    const TPrimitive* Marker = Add(new TViolation(Rule, Track, nullptr));
    // Removing the track also removes its marker, and only the marker is reported to the host. The
    // track itself now belongs to the caller, which is why it goes into Owned.
    Board->RemovePrimitive(Track);
    std::unique_ptr<TPrimitive> Owned(Track);
    EXPECT_EQ(Host.Removed, std::vector<const TPrimitive*>{Marker});
    EXPECT_EQ(Board->BoardViolations, nullptr);
}

TEST_F(BoardQueries, RotationReachesEveryLayerAndOrderingFollowsProximity) {
    Board->OriginX = 100, Board->OriginY = 200;
    auto* A = Add(new TRotatingBox(eTrackObject, eTopLayer));
    auto* B = Add(new TRotatingBox(eTrackObject, eConnectLayer));
    auto* M = Add(new TRotatingBox(eFillObject, eMechanical16));
    Board->RotateAroundOrigin(90);
    for (TRotatingBox* P : {A, B, M}) {
        EXPECT_EQ(P->Rotations, 1);
        EXPECT_EQ(P->LastX, 100);
        EXPECT_EQ(P->LastY, 200);
        EXPECT_EQ(P->LastAngle, 90);
    }

    auto* Far = Component("U3", 9000000, 0);
    auto* Near = Component("U1", 1000000, 0);
    auto* Mid = Component("U2", 5000000, 0);
    auto* Tie = Component("U4", 5000000, 0);  // as near to Mid as Far's rival: list order decides
    // From Near, Mid and Tie are 4000000 away and Far 8000000. Once one of the pair is taken the
    // other is at distance 0, so Far comes last. Relinking must also leave null pointers at both
    // ends of the list.
    Board->OrderComponentsByProximity();
    std::vector<TPrimitive*> Order;
    for (TPrimitive* P = Board->Components; P; P = P->Next) Order.push_back(P);
    // Taken Near, then Mid or Tie (Tie is earlier in the list), the other, then Far; the list
    // runs from the last taken to the first.
    EXPECT_EQ(Order, (std::vector<TPrimitive*>{Far, Mid, Tie, Near}));
    EXPECT_EQ(Board->Components->Prev, nullptr);
    EXPECT_EQ(Near->Next, nullptr);
}

TEST_F(BoardQueries, MemoryReportLayout) {
    TFakeHost Host;
    Add(new TTestBox(eTrackObject, eTopLayer));
    Board->MemoryReport();
    const std::string& T = Host.Shown;
    // With position 0, rfind can match only at the start, so this checks the heading. Kinds
    // without objects are left out of the report, and the text must stay within 255 characters and
    // not end in a line break.
    EXPECT_EQ(T.rfind("Size k\tCount\tObject\r\r", 0), 0u);
    EXPECT_NE(T.find("\t1\tTracks\r"), std::string::npos);
    EXPECT_EQ(T.find("Arcs"), std::string::npos);
    EXPECT_NE(T.find("\t1\tBoard\r"), std::string::npos);
    EXPECT_NE(T.find("\t1\tUndoRedo\r\rTotal Memory: "), std::string::npos);
    EXPECT_LE(T.size(), 255u);
    EXPECT_NE(T.back(), '\r');
}

// The option records and the autorouter's strategy come from their units through the seams.
TEST(BoardOptions, RecordsByKindAndTheStrategyMadeOnFirstUse) {
    struct TOptions : TBoardOptionsServices {
        TAbstractOptions* FindBoardOptions(const TBoard&, Integer Kind) override {
            Kinds.push_back(Kind);
            return nullptr;
        }
        std::vector<Integer> Kinds;
    } Options;
    struct TStrategies : TStrategyServices {
        TZeltaStrategy* CreateStrategy(Integer Entry) override {
            Entries.push_back(Entry);
            return reinterpret_cast<TZeltaStrategy*>(&Entries);  // a token, never read through
        }
        void FreeStrategy(TZeltaStrategy* S) override { Freed.push_back(S); }
        std::vector<Integer> Entries;
        std::vector<TZeltaStrategy*> Freed;
    } Strategies;
    InstallBoardOptionsServices(&Options);
    InstallStrategyServices(&Strategies);
    {
        // The board has its own block because its destructor frees a strategy through the
        // installed service, which must still be in place then.
        TBoard Board;
        // Each getter asks for its own kind number, 1 to 6 and then 8 in this order. The fake
        // answers null and the board passes that on.
        for (auto Get : {&TBoard::GetOutputOptions, &TBoard::GetPrinterOptions, &TBoard::GetGerberOptions,
                         &TBoard::GetPlacerOptions, &TBoard::GetDRCOptions, &TBoard::GetExternalRouterOptions,
                         &TBoard::GetECOOptions})
            EXPECT_EQ((Board.*Get)(), nullptr);
        EXPECT_EQ(Options.Kinds, (std::vector<Integer>{1, 2, 3, 4, 5, 6, 8}));
        EXPECT_EQ(Board.GetExplorerView(), nullptr);

        EXPECT_FALSE(Board.HasAutorouterStrategy());
        // Asking whether a strategy exists does not make one; the first Get does, passing the
        // count of signal layers, and the result is kept for later calls.
        TZeltaStrategy* S = Board.GetAutorouterStrategy();
        EXPECT_EQ(Board.GetAutorouterStrategy(), S);  // made once
        EXPECT_EQ(Strategies.Entries, (std::vector<Integer>{2}));  // two signal layers
        // Setting null frees the strategy held so far and makes the next Get create another. The
        // layer is inserted in between, so the new one is made for 3 layers.
        Board.SetAutorouterStrategy(nullptr);
        EXPECT_EQ(Strategies.Freed, (std::vector<TZeltaStrategy*>{S}));
        Board.LayerStack->InsertLayer(eMidLayer1);
        Board.GetAutorouterStrategy();
        EXPECT_EQ(Strategies.Entries, (std::vector<Integer>{2, 3}));
    }
    EXPECT_EQ(Strategies.Freed.size(), 2u);  // the board frees the one it owns
    ResetStrategyServices();
    ResetBoardOptionsServices();
}

}  // namespace
}  // namespace trazelle
