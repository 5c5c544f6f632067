/*
 * Exercises a board's layer stack: the chain of copper layers linked by layer ids, the drill pairs
 * built from it, the mechanical layer pairs and the text form they are saved in. A typical test
 * makes a fresh board, changes the stack through its methods or by writing fields directly, then
 * reads the result back. Two helpers flatten the linked chain and the pair list into plain
 * vectors, so one comparison covers order, length and content. The stack belongs to the board, so
 * a reference to it is valid just as long as that board lives.
 */
#include "model/board/LayerStack.h"

#include "TestPrimitives.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace trazelle {
namespace {

// The layer ids of the chain from the top down.
std::vector<Integer> Chain(const TLayerStack& S) {
    std::vector<Integer> Ids;
    // Uses the stack's own walk rather than following NextLayer here, so the test on damaged links
    // also covers that walk's ending.
    S.ForEachInChain([&Ids](TLayerObject* L) { Ids.push_back(L->LayerId); });
    return Ids;
}

// Lists the pairs as (low, high) in list order. Position matters to callers, since index 0 is
// expected to hold the through pair 1-32.
std::vector<std::pair<Integer, Integer>> PairsOf(const TLayerPairList& List) {
    std::vector<std::pair<Integer, Integer>> R;
    for (Integer I = 0; I < List.Count(); ++I) R.emplace_back(List.Get(I)->LowLayer, List.Get(I)->HighLayer);
    return R;
}

TEST(LayerStackTest, NewBoardHasTwoLayerStackOnePairAndDefaults) {
    TBoard B;
    TLayerStack& S = *B.LayerStack;
    EXPECT_EQ(S.FirstLayer()->LayerId, eTopLayer);
    EXPECT_EQ(S.LastLayer()->LayerId, eBottomLayer);
    EXPECT_EQ(S.SignalLayerCount(), 2);
    EXPECT_EQ(S.LastPlaneInStack(), nullptr);
    EXPECT_EQ(PairsOf(*B.DrillPairs), (std::vector<std::pair<Integer, Integer>>{{1, 32}}));
    EXPECT_EQ(B.MechanicalPairs->Count(), 0);

    // Layer ids run from 1 to 82. The neighbours on both sides, 0 and 83, answer null instead of
    // reading outside the table.
    EXPECT_EQ(B.GetLayer(0), nullptr);
    EXPECT_EQ(B.GetLayer(83), nullptr);
    EXPECT_EQ(B.GetLayer(82)->Name, "Via Holes");
    std::string N;
    B.GetPlaneNetName(eTopLayer, N);
    EXPECT_EQ(N, "");
    // A plane without a net reports the placeholder "(No Net)", while a layer that is no plane
    // gives an empty text.
    B.GetPlaneNetName(eInternalPlane1, N);
    EXPECT_EQ(N, "(No Net)");
    EXPECT_EQ(B.GetPlanePullBack(eInternalPlane1), 200000);
    // Pull-back belongs to planes, so a signal layer answers 0 and not the plane default of
    // 200000.
    EXPECT_EQ(B.GetPlanePullBack(eTopLayer), 0);
    EXPECT_TRUE(B.GetLayer(eMechanical1)->MechanicalEnabled);
    EXPECT_FALSE(B.GetLayer(eMechanical1 + 1)->MechanicalEnabled);
    // The outer dielectric starts as solder resist, whereas a copper layer's own dielectric starts
    // as the plain default value.
    EXPECT_EQ(S.TopDielectric, SolderResistDielectric());
    EXPECT_EQ(B.GetLayer(eTopLayer)->Dielectric, TDielectric());

    B.SetLayerUsed(eTopOverlay, true);
    EXPECT_TRUE(B.IsLayerUsed(eTopOverlay));
    EXPECT_FALSE(B.IsLayerUsed(0));
}

TEST(LayerStackTest, LayerNamesAndLookupByName) {
    // Samples the ends of the numbered ranges, where an offset error would show: Mid-Layer N has
    // id N + 1, Internal Plane N has N + 38 and Mechanical N has N + 56. Id 0 has a name of its
    // own, and 83, just past the table, gives an empty one.
    const std::pair<Integer, const char*> Names[] = {{0, "NoLayer"},
                                                     {1, "Top Layer"},
                                                     {2, "Mid-Layer 1"},
                                                     {31, "Mid-Layer 30"},
                                                     {32, "Bottom Layer"},
                                                     {37, "Top Solder"},
                                                     {39, "Internal Plane 1"},
                                                     {54, "Internal Plane 16"},
                                                     {56, "Keep-Out Layer"},
                                                     {57, "Mechanical 1"},
                                                     {72, "Mechanical 16"},
                                                     {74, "Multi-Layer"},
                                                     {77, "DRC Error Markers"},
                                                     {80, "Visible Grid 2"},
                                                     {82, "Via Holes"},
                                                     {83, ""}};
    for (const auto& [L, Name] : Names) EXPECT_EQ(DefaultLayerName(L), Name) << L;

    TBoard B;
    B.GetLayer(eMechanical1 + 2)->Name = "Assembly";
    // The lookup reads the board's current names and ignores case, so a renamed layer is found at
    // once.
    EXPECT_EQ(FindLayerByName("ASSEMBLY", &B), eMechanical1 + 2);
    EXPECT_EQ(FindLayerByName("top layer", &B), eTopLayer);
    EXPECT_EQ(FindLayerByName("Nowhere", &B), 0);
    // Without a board there are no names to search, so even a default name finds nothing.
    EXPECT_EQ(FindLayerByName("Top Layer", nullptr), 0);
    std::string Name;
    GetLayerName(eMechanical1 + 2, &B, Name);
    EXPECT_EQ(Name, "Assembly");
    // With no board the name comes from a fallback spelled without a space, "Mechanical3", which
    // differs from the "Mechanical 1" style of the default names.
    GetLayerName(eMechanical1 + 2, nullptr, Name);
    EXPECT_EQ(Name, "Mechanical3");

    std::string Display;
    auto* Plane = B.LayerStack->GetPlane(eInternalPlane1);
    Plane->SetNetName("GND");
    Plane->GetDisplayName(Display);
    EXPECT_EQ(Display, "Internal Plane 1 - GND");
}

TEST(LayerStackTest, InsertLayerFindsThePlaceOfSignalLayersAndPlanes) {
    TBoard B;
    TLayerStack& S = *B.LayerStack;
    // The ids are inserted out of numeric order on purpose, so the chain shows where InsertLayer
    // puts each one and not merely the order of the calls.
    S.InsertLayer(6);  // MidLayer5
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 6, 32}));
    S.InsertLayer(3);  // MidLayer2
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 3, 6, 32}));
    // Id 41 is the first plane here and lands directly below the top layer, above the mid layers.
    S.InsertLayer(eInternalPlane1 + 2);
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 41, 3, 6, 32}));
    // A further plane goes below the last linked plane whatever its number, so 39 follows 41.
    S.InsertLayer(eInternalPlane1);
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 41, 39, 3, 6, 32}));
    // A signal layer goes below the nearest lower-numbered signal layer, above the planes that
    // follow it.
    S.InsertLayer(2);
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 2, 41, 39, 3, 6, 32}));
    EXPECT_EQ(S.SignalLayerCount(), 5);
    // Last means the lowest in the chain, not the highest number: 39 lies below 41.
    EXPECT_EQ(S.LastPlaneInStack()->LayerId, 39);
    // Free layers are found by number. Signal ids 1, 2 and 3 are linked, so 4 is next; plane 39 is
    // linked, so 40 is.
    EXPECT_EQ(S.FirstFreeSignalLayer()->LayerId, 4);
    EXPECT_EQ(S.FirstFreePlane()->LayerId, 40);

    // Already linked, or not copper: nothing changes.
    for (Integer L : {6, 39, Integer(eTopOverlay), Integer(eMechanical1), 0, 83}) S.InsertLayer(L);
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 2, 41, 39, 3, 6, 32}));
    for (Integer L = 1; L <= 82; ++L) {
        const TLayerObject* O = S.GetLayerObject(L);
        if (!IsCopperLayer(L)) {
            EXPECT_FALSE(O->IsInStack()) << L;
        }
    }
}

TEST(LayerStackTest, PrimitivesPlacedOnALayerBringItIn) {
    TBoard B;
    // Adding a primitive has a different effect by layer kind: copper layers 6 and 40 are linked
    // into the chain, a mechanical layer is enabled, and the overlay is marked as used.
    B.AddPrimitive(new test::TTestBox(eTrackObject, eMidLayer1 + 4));
    B.AddPrimitive(new test::TTestBox(eTrackObject, eInternalPlane1 + 1));
    B.AddPrimitive(new test::TTestBox(eTrackObject, eMechanical1 + 3));
    B.AddPrimitive(new test::TTestBox(eTrackObject, eTopOverlay));
    EXPECT_EQ(Chain(*B.LayerStack), (std::vector<Integer>{1, 40, 6, 32}));
    EXPECT_TRUE(B.GetLayer(eMechanical1 + 3)->MechanicalEnabled);
    EXPECT_TRUE(B.IsLayerUsed(eTopOverlay));
}

TEST(LayerStackTest, RemoveMoveAndOrderQueries) {
    TBoard B;
    TLayerStack& S = *B.LayerStack;
    for (Integer L : {2, 3, 4}) S.InsertLayer(L);
    TLayerObject* Top = S.GetLayerObject(1);
    TLayerObject* M1 = S.GetLayerObject(2);
    // M3 is mid layer 3, which has id 4. The chain at this point is 1, 2, 3, 4, 32.
    TLayerObject* M3 = S.GetLayerObject(4);
    TLayerObject* Bot = S.GetLayerObject(32);
    EXPECT_TRUE(Top->IsAbove(Bot));
    EXPECT_TRUE(M3->IsBelow(M1));
    // The order is strict: a layer is not above itself.
    EXPECT_FALSE(M1->IsAbove(M1));
    EXPECT_FALSE(Bot->IsAbove(Top));

    // A move takes the layer out of its old place and links it next to the target, so id 2 goes
    // from below 1 to below 4 and appears once.
    M1->MoveBelow(M3);
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 3, 4, 2, 32}));
    M1->MoveAbove(S.GetLayerObject(3));
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 2, 3, 4, 32}));
    EXPECT_EQ(S.PreviousLayer(M1), Top);
    EXPECT_EQ(S.NextLayer(Bot), nullptr);

    S.RemoveLayer(S.GetLayerObject(3));
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 2, 4, 32}));
    // Removing a layer only unlinks it. Its object stays in the table and can still be fetched by
    // id.
    EXPECT_FALSE(S.GetLayerObject(3)->IsInStack());
    // A layer outside the chain has no position, so nothing counts as above it.
    EXPECT_FALSE(Top->IsAbove(S.GetLayerObject(3)));

    S.ResetToTwoLayers();
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 32}));
}

TEST(LayerStackTest, DamagedLinksNeverHangOrLeaveTheTable) {
    TBoard B;
    TLayerStack& S = *B.LayerStack;
    S.InsertLayer(2);
    // A cycle 2 -> 32 -> 2 below the top layer.
    S.GetLayerObject(32)->NextLayer = 2;
    // A walk over a cycle has to stop by itself. The bound of 82 allows one visit for each layer
    // id.
    EXPECT_LE(Chain(S).size(), 82u);
    EXPECT_NE(S.LastLayer(), nullptr);
    // Layer 5 is not linked, so a search downwards from 2 never meets it and must still end inside
    // the cycle.
    EXPECT_FALSE(S.GetLayerObject(2)->IsAbove(S.GetLayerObject(5)));
    // A next id of 0 ends the chain, so this one write repairs it.
    S.GetLayerObject(32)->NextLayer = 0;
    EXPECT_EQ(Chain(S), (std::vector<Integer>{1, 2, 32}));
}

// One style with its expected results. Types holds the dielectric below each copper layer, so the
// bottom layer has none, and Pairs is in list order with the through pair first.
struct TDielectricCase {
    TLayerStackStyle Style;
    std::vector<TDielectricType> Types;  // Top, Mid1, Mid2, Bottom
    std::vector<std::pair<Integer, Integer>> Pairs;
};

class DielectricsAndDrillPairs : public ::testing::TestWithParam<TDielectricCase> {};

TEST_P(DielectricsAndDrillPairs, FollowTheStyle) {
    const TDielectricCase& C = GetParam();
    TBoard B;
    TLayerStack& S = *B.LayerStack;
    S.InsertLayer(2);
    S.InsertLayer(3);
    S.LayerStackStyle = C.Style;
    S.GetLayerObject(32)->Dielectric.DielectricHeight = 1;  // reset as the last copper layer
    S.AssignDielectricTypes();
    // Runs parallel to the Types of the case: index 3 is the bottom layer, id 32.
    const Integer Ids[] = {1, 2, 3, 32};
    for (int I = 0; I < 4; ++I) EXPECT_EQ(S.GetLayerObject(Ids[I])->Dielectric.DielectricType, C.Types[I]) << Ids[I];
    EXPECT_EQ(S.GetLayerObject(32)->Dielectric, TDielectric());
    BuildDrillPairsFromStack(S, *B.DrillPairs);
    EXPECT_EQ(PairsOf(*B.DrillPairs), C.Pairs);
}

// In the first two styles the extra pairs are the layers on either side of a core. LayerPairs has
// cores below 1 and 3, giving 1-2 and 3-32; InternalLayerPairs has one below 2, giving 2-3.
// BuildUp pairs each layer with the next, whatever lies between them.
INSTANTIATE_TEST_SUITE_P(
    LayerStackTest, DielectricsAndDrillPairs,
    ::testing::Values(TDielectricCase{LayerPairs, {Core, Prepreg, Core, NoDielectric}, {{1, 32}, {1, 2}, {3, 32}}},
                      TDielectricCase{InternalLayerPairs, {Prepreg, Core, Prepreg, NoDielectric}, {{1, 32}, {2, 3}}},
                      TDielectricCase{
                          BuildUp, {Prepreg, Prepreg, Core, NoDielectric}, {{1, 32}, {1, 2}, {2, 3}, {3, 32}}}),
    [](const ::testing::TestParamInfo<TDielectricCase>& Info) -> std::string {
        switch (Info.param.Style) {
            case LayerPairs: return "LayerPairs";
            case InternalLayerPairs: return "InternalLayerPairs";
            case BuildUp: return "BuildUp";
        }
        // Test names must be unique within the suite, so a style without a case above is named by
        // its index.
        return "Style" + std::to_string(Info.index);
    });

TEST(LayerStackTest, TwoLayerCoreStackYieldsOnePair) {
    TBoard B;
    B.LayerStack->AssignDielectricTypes();
    // The two layers around the single core are 1 and 32, which is already the through pair, so
    // the list must not gain a second copy.
    BuildDrillPairsFromStack(*B.LayerStack, *B.DrillPairs);
    EXPECT_EQ(PairsOf(*B.DrillPairs), (std::vector<std::pair<Integer, Integer>>{{1, 32}}));
}

TEST(LayerStackTest, DrillPairListRefusesDuplicatesAndTheThroughPair) {
    TBoard B;
    TLayerPairList& L = *B.DrillPairs;
    EXPECT_EQ(L.Add(CreateDrillLayerPair(&B, 32, 1)), -1);  // same as 1-32 reversed
    EXPECT_EQ(L.Add(nullptr), -1);
    // Add answers the new index, or -1 when it refuses. Index 0 is held by the through pair, so
    // the first accepted pair gets 1.
    EXPECT_EQ(L.Add(CreateDrillLayerPair(&B, 3, 2)), 1);
    EXPECT_EQ(L.Get(1)->LowLayer, 2);  // normalised
    // The search takes the two layers in either order, although the pair is stored as 2-3.
    EXPECT_EQ(L.FindPair(3, 2), L.Get(1));
    EXPECT_EQ(L.FindPair(2, 4), nullptr);
    // The through pair at index 0 cannot be deleted, and an index past the end is refused in the
    // same way, with null.
    EXPECT_EQ(L.Delete(0), nullptr);
    EXPECT_EQ(L.Delete(5), nullptr);
    EXPECT_EQ(L.Count(), 2);
    // Delete hands the pair over to the caller, so it stays usable after it has left the list.
    std::unique_ptr<TDrillLayerPair> Taken = L.Delete(1);
    ASSERT_NE(Taken, nullptr);
    EXPECT_EQ(L.Count(), 1);

    Taken->DrillGuide = true;
    auto Copy = Taken->Clone();
    // The comparison passes although the drill guide flag differs: the flag is neither cloned nor
    // part of being the same pair.
    EXPECT_TRUE(Copy->IsSameAs(*Taken));
    EXPECT_FALSE(Copy->DrillGuide);
}

TEST(LayerStackTest, DrillPairUpperAndLowerFollowTheStackOrder) {
    TBoard B;
    // Plane 1 lies between the top and the mid layer although its number is higher.
    B.LayerStack->InsertLayer(2);
    B.LayerStack->InsertLayer(eInternalPlane1);
    // By number 2 would be the upper layer, but the chain is 1, 39, 2, 32, so the plane is.
    auto P = CreateDrillLayerPair(&B, 2, eInternalPlane1);
    EXPECT_EQ(P->GetUpperLayerObject()->LayerId, eInternalPlane1);
    EXPECT_EQ(P->GetLowerLayerObject()->LayerId, 2);
    auto Q = CreateDrillLayerPair(&B, 1, 32);
    EXPECT_EQ(Q->GetUpperLayerObject()->LayerId, 1);
    EXPECT_EQ(Q->GetLowerLayerObject()->LayerId, 32);
    // Upper and lower are worked out from the board's stack, so a pair without a board answers
    // null.
    EXPECT_EQ(CreateDrillLayerPair(nullptr, 1, 2)->GetUpperLayerObject(), nullptr);
}

TEST(LayerStackTest, MechanicalPairs) {
    TMechanicalLayerPairs M;
    const TLayer M1 = eMechanical1, M3 = eMechanical1 + 2, M5 = eMechanical1 + 4;
    M.AddPair(M1, M3);
    M.AddPair(M3, M5);
    // The argument is both input and output: on success it is replaced by the partner, and on
    // failure it keeps its value. M3 is in two pairs here.
    TLayer L = M3;
    EXPECT_TRUE(M.GetPairedLayer(L));
    EXPECT_EQ(L, M1);  // the first pair that holds it
    L = eMechanical1 + 7;
    EXPECT_FALSE(M.GetPairedLayer(L));
    EXPECT_EQ(L, eMechanical1 + 7);
    EXPECT_TRUE(M.PairExists(M5, M3));
    EXPECT_TRUE(M.IsLayerPaired(M5));
    EXPECT_EQ(M.GetPair(2), nullptr);
    EXPECT_EQ(M.GetPair(-1), nullptr);
    // The clone has its own list: it still counts two pairs after one is removed from the
    // original.
    auto C = M.Clone();
    // Removal matches the pair in either order, so M3-M1 removes M1-M3. The second call finds
    // nothing and answers false.
    EXPECT_TRUE(M.RemovePair(M3, M1));
    EXPECT_FALSE(M.RemovePair(M3, M1));
    EXPECT_EQ(M.Count(), 1);
    EXPECT_EQ(C->Count(), 2);
}

TEST(LayerStackTest, PlaneNetNamesLinkPlanesIntoTheStack) {
    TBoard B;
    // The placeholder is recognised without regard to case and counts as no net, so the plane is
    // not linked.
    B.SetPlaneNetName(eInternalPlane1, "(no net)");
    EXPECT_FALSE(B.GetLayer(eInternalPlane1)->IsInStack());
    B.SetPlaneNetName(eInternalPlane1, "GND");
    EXPECT_TRUE(B.GetLayer(eInternalPlane1)->IsInStack());
    B.SetPlaneNetName(eTopLayer, "VCC");  // ignored
    EXPECT_EQ(Chain(*B.LayerStack), (std::vector<Integer>{1, 39, 32}));

    // A plane copied with a net onto a stack where it is not linked becomes linked there.
    TBoard Source;
    auto* Plane = Source.LayerStack->GetPlane(eInternalPlane1 + 1);
    Plane->NetName = "VCC";  // set without linking
    Plane->PullBack = 123;
    TBoard Dest;
    // Copying has to do the linking itself, because the source plane has a net but is not linked
    // in its own stack.
    Plane->CopyTo(*Dest.GetLayer(eInternalPlane1 + 1));
    EXPECT_TRUE(Dest.GetLayer(eInternalPlane1 + 1)->IsInStack());
    EXPECT_EQ(Dest.GetPlanePullBack(eInternalPlane1 + 1), 123);
    EXPECT_EQ(Chain(*Dest.LayerStack), (std::vector<Integer>{1, 40, 32}));
}

TEST(LayerStackTest, CloneAndCopyBack) {
    TBoard B;
    B.LayerStack->InsertLayer(5);
    B.LayerStack->LayerStackStyle = BuildUp;
    B.LayerStack->GetLayerObject(5)->CopperThickness = 7000;
    auto Clone = B.LayerStack->Clone();
    EXPECT_EQ(Chain(*Clone), (std::vector<Integer>{1, 5, 32}));
    Clone->InsertLayer(eInternalPlane1);
    Clone->ShowTopDielectric = true;
    Clone->CopyTo(*B.LayerStack);
    EXPECT_EQ(Chain(*B.LayerStack), (std::vector<Integer>{1, 39, 5, 32}));
    EXPECT_TRUE(B.LayerStack->ShowTopDielectric);
    EXPECT_EQ(B.LayerStack->GetLayerObject(5)->CopperThickness, 7000);
    // The back pointer must still name the board's stack. Had it been copied from the clone, it
    // would dangle once the clone is freed.
    EXPECT_EQ(B.LayerStack->GetLayerObject(5)->Stack, B.LayerStack.get());
}

TEST(LayerStackTest, DiagnosticsLine) {
    TBoard B;
    std::string Text;
    B.GetLayer(eTopLayer)->UsedByPrimitives = true;
    B.GetLayer(eTopLayer)->WriteDiagnostics(Text);
    // The ids are written in their code form, "TopLayer", beside the display name "Top Layer". The
    // top layer has no predecessor, so Prev shows NoLayer.
    EXPECT_EQ(Text, "Name : Top Layer Id : TopLayer Prev : NoLayer Next : BottomLayer UsedByPrims : 1\r\n");
}

// ---- Parameter fields ---------------------------------------------------------------------------

TEST(LayerStackTest, ParameterFieldsRoundTrip) {
    // The fields are set to values other than their defaults, so one that is not written or not
    // read shows up as a difference.
    TBoard Source;
    TLayerStack& S = *Source.LayerStack;
    S.InsertLayer(3);
    S.InsertLayer(eInternalPlane1 + 3);
    S.LayerStackStyle = InternalLayerPairs;
    S.ShowBottomDielectric = true;
    S.TopDielectric.Material = "Mask";
    S.BottomDielectric.DielectricHeight = 5000;
    TLayerObject& L3 = *S.GetLayerObject(3);
    L3.Name = "Signal 2";
    L3.CopperThickness = 7000;
    L3.Dielectric = TDielectric{"Rogers", Core, 3.25, 99000};
    S.GetLayerObject(eMechanical1 + 4)->SheetLinked = true;
    S.GetPlane(eInternalPlane1 + 3)->PullBack = 150000;

    std::string Text;
    S.WriteToParameters(Text);
    // The pull-backs are written by a separate call that appends to the same text, and they need
    // their own read call below.
    S.WritePlanePullBacks(Text);
    // Sixteen records of five layers follow the first.
    EXPECT_EQ(std::count(Text.begin(), Text.end(), '\r'), 16);
    EXPECT_NE(Text.find("|Record=Board"), std::string::npos);

    TBoard Dest;
    // The reading board is metric on purpose: the written sizes must carry their unit to come back
    // unchanged.
    Dest.SetImperialUnits(false);
    Dest.LayerStack->ReadFromParameters(Text);
    Dest.LayerStack->ReadPlanePullBacks(Text);
    const TLayerStack& D = *Dest.LayerStack;
    EXPECT_EQ(Chain(D), Chain(S));
    EXPECT_EQ(D.LayerStackStyle, InternalLayerPairs);
    EXPECT_TRUE(D.ShowBottomDielectric);
    EXPECT_EQ(D.TopDielectric, S.TopDielectric);
    EXPECT_EQ(D.BottomDielectric, S.BottomDielectric);
    for (Integer I = 1; I <= 82; ++I) {
        const TLayerObject& A = *S.GetLayerObject(I);
        const TLayerObject& B = *D.GetLayerObject(I);
        EXPECT_EQ(B.Name, A.Name) << I;
        EXPECT_EQ(B.CopperThickness, A.CopperThickness) << I;
        EXPECT_EQ(B.Dielectric, A.Dielectric) << I;
        EXPECT_EQ(B.SheetLinked, A.SheetLinked) << I;
        EXPECT_EQ(B.MechanicalEnabled, A.MechanicalEnabled) << I;
    }
    EXPECT_EQ(D.GetPlane(eInternalPlane1 + 3)->PullBack, 150000);
    // A number without a unit is read in the board's unit.
    Dest.LayerStack->ReadFromParameters("|Layer3CopThick=0.5");
    // The board is metric, so 0.5 means 0.5 mm, which is 19.685 mil. At 10000 units per mil that
    // gives 196850.
    EXPECT_EQ(Dest.LayerStack->GetLayerObject(3)->CopperThickness, 196850);
}

TEST(LayerStackTest, ReadingKeepsMissingFieldsAndRefusesBadLinks) {
    TBoard B;
    B.LayerStack->InsertLayer(2);
    B.LayerStack->ReadFromParameters("|RECORD=Board|FILENAME=x.pcb");
    // The text holds no layer fields, so the chain and the names stay as they were instead of
    // going back to defaults.
    EXPECT_EQ(Chain(*B.LayerStack), (std::vector<Integer>{1, 2, 32}));
    EXPECT_EQ(B.GetLayer(2)->Name, "Mid-Layer 1");
    // A link outside the layer ids is not taken over.
    B.LayerStack->ReadFromParameters("|Layer1Next=200|Layer2Prev=-1|Layer2Name=Inner");
    // Each field is judged by itself: the links 200 and -1 are dropped, but the name given beside
    // them is taken.
    EXPECT_EQ(Chain(*B.LayerStack), (std::vector<Integer>{1, 2, 32}));
    EXPECT_EQ(B.GetLayer(2)->Name, "Inner");

    TLayerStack Loose(nullptr);  // without a board nothing is read
    Loose.ReadFromParameters("|Layer1Name=X");
    EXPECT_EQ(Loose.GetLayerObject(1)->Name, "Top Layer");
}

TEST(LayerStackTest, MechanicalPairParametersStopAtTheFirstIncompletePair) {
    TMechanicalLayerPairs M;
    M.AddPair(57, 58);
    M.AddPair(60, 59);
    std::string Text;
    M.WriteToParameters(Text);
    // Pairs are numbered from 0, so the two written above are 0 and 1. Pair 2 lacks its second
    // layer and ends the reading, so the complete pair 3 behind it is not reached.
    Text += "|MechPair3L1=61|MechPair3L2=62|MechPair2L1=63";
    TMechanicalLayerPairs R;
    R.ReadFromParameters(Text);
    ASSERT_EQ(R.Count(), 2);
    // The two layers of a mechanical pair keep the order they were given, 60 then 59, unlike drill
    // pairs, which are normalised.
    EXPECT_EQ(R.GetPair(1)->L1, 60);
    EXPECT_EQ(R.GetPair(1)->L2, 59);
}

}  // namespace
}  // namespace trazelle
