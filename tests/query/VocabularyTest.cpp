/*
 * Runs query texts against small boards to check the vocabulary: registered functions, constants,
 * type and layer checks, measures, net names and fields. Each test builds its objects with the
 * fixture's helpers and passes a query and an object to Test or Value, which share one engine;
 * registrations and syntax are checked on a separate engine over the same board. Field queries
 * take their answers from texts put into Attributes beforehand under numeric ids, and the end of
 * the last test checks some of those ids against the field table.
 */
#include "QueryTestBoard.h"

#include <set>

namespace trazelle {
namespace {

using test::QueryBoardTest;

TEST_F(QueryBoardTest, RegistersTheVocabularyInItsCategories) {
    TPCBExpressionEngine E(Board.get());
    std::map<std::string, int> PerCategory;
    // Exact totals per category, so adding or removing a function means changing a number here. A
    // category that is not registered reads as 0 and fails its check.
    for (const TRegisteredFunction* F : E.GetRegisteredFunctions()) ++PerCategory[F->Category];
    EXPECT_EQ(PerCategory["Layer Checks"], 21);
    EXPECT_EQ(PerCategory["Attribute Checks"], 31);
    EXPECT_EQ(PerCategory["Object Type Checks"], 88);
    EXPECT_EQ(PerCategory["Fields"], 202);
    EXPECT_EQ(PerCategory["Membership Checks"], 15);
    EXPECT_EQ(E.FindFunction("NetLength")->Description, "Routed length of a Net");  // the second registration
    EXPECT_EQ(E.FindFunction("IsRule_LayerStack")->Description, "Is the object a Layer Stack Rule");

    // Constants: their own names as texts, with their categories.
    TPrimitive* P = Track(0, 0, 10000, 0);
    EXPECT_EQ(Value("TopLayer", P).S, "TopLayer");
    // Constants for rule kinds lose their leading c in the text, while layer and shape constants
    // keep the whole name.
    EXPECT_EQ(Value("cLayerStack", P).S, "LayerStack");
    EXPECT_EQ(Value("cFanoutControl", P).S, "FanoutControl");
    EXPECT_EQ(Value("RoundRect", P).S, "RoundRect");
    // The part before the bar is the category and the part after it the description.
    EXPECT_EQ(TExpressionEngine::ConstantDescription("ViaHoleLayer"), "Layers|Constant for ViaHoleLayer");
    EXPECT_EQ(TExpressionEngine::ConstantDescription("cClearance"), "Rule Types|Clearance");
    EXPECT_EQ(TExpressionEngine::ConstantDescription("Octagonal"), "Pad Shapes|Octagonal");
    int L, C;
    std::string M;
    EXPECT_FALSE(E.CheckSyntax("Terminator", L, C, M));  // no constant for every shape
}

TEST_F(QueryBoardTest, ObjectTypeAndLayerChecks) {
    TNet* Gnd = Net("GND");
    TTrack* T = Track(0, 0, 10000, 10000, Gnd);
    // T rises to the right and is obliquely positive, whereas this one falls from Y 10000 to 0 and
    // is negative. It also has no net, which is why IsElectrical is false for it and true for T.
    TTrack* Bottom = Track(0, 10000, 10000, 0, nullptr, eBottomLayer);
    TVia* V = Via(0, 0);
    TComp* U1 = Component("U1", "DIP14", 2);
    TPad* Pad1 = PadOf(*U1, "1");
    TPad* Thru = FreePad("T", 0, 0);
    // The row comparing IsRoom with IsRule_ConfinementConstraint is true because both checks
    // answer false for a track and the two answers are equal.
    struct Case {
        const char* Query;
        TPrimitive* Object;
        bool Expected;
    } Cases[] = {
        {"IsTrack", T, true},
        {"IsPad", T, false},
        {"IsVia", V, true},
        {"IsNet", Gnd, true},
        {"IsComponent", U1, true},
        {"IsComponentPad", Pad1, true},
        {"IsComponentPad", Thru, false},
        {"IsDesignator", U1->Designator.get(), true},
        {"IsComment", U1->Designator.get(), false},
        {"IsComment", U1->Comment.get(), true},
        {"OnTopLayer", T, true},
        {"OnTop", T, true},
        {"OnBottom", Bottom, true},
        {"OnSignal", Thru, true},
        {"OnMultiLayer", Thru, true},
        {"OnCopper", Bottom, true},
        {"OnOutside", T, true},
        {"OnMid", T, false},
        {"OnTopLayer", Gnd, false},  // a net has no layer
        {"IsObliquePositive", T, true},
        {"IsObliqueNegative", T, false},
        {"IsObliqueNegative", Bottom, true},
        {"IsOblique", Bottom, true},
        {"IsVertical", T, false},
        {"IsThruPin", Thru, true},
        {"IsSMTPin", Pad1, true},
        {"IsElectrical", T, true},
        {"IsElectrical", Bottom, false},
        {"IsWire", T, true},
        {"IsComponentPrimitive", Pad1, true},
        {"IsRule_LayerStack", T, false},
        {"IsBoard", Board.get(), true},
        {"IsRoom = IsRule_ConfinementConstraint", T, true},
        {"IsTrack And OnTopLayer And InNet('GND')", T, true},
        {"(Not IsTrack)", T, false},
    };
    for (const Case& C : Cases) EXPECT_EQ(Test(C.Query, C.Object), C.Expected) << C.Query;

    // A zero-length track is vertical, horizontal and oblique.
    auto* Dot = new TTrack;  // degenerate: kept off the board
    // Owned here because it never goes to the board. A query needs only the pointer, so it works
    // on such an object too.
    std::unique_ptr<TTrack> Keep(Dot);
    for (const char* Q : {"IsVertical", "IsHorizontal", "IsOblique"}) EXPECT_TRUE(Test(Q, Dot)) << Q;
    // Without an object every check gives its default.
    for (const char* Q : {"IsPad", "OnTopLayer", "IsSelected"}) EXPECT_FALSE(Test(Q, nullptr)) << Q;
}

TEST_F(QueryBoardTest, AttributeChecksMeasureInMils) {
    TNet* Gnd = Net("GND");
    TTrack* T = Track(0, 0, 30000, 40000, Gnd);  // 5 mil long
    Track(0, 0, 10000, 0, Gnd);
    Via(0, 0, Gnd);
    TTrack* Loose = Track(0, 0, 10000, 0);
    TComp* U1 = Component("U1", "DIP14", 3);
    // The sides of 3 and 4 mil give a length of 5 and a Manhattan length of 7. The net adds its
    // second track of 1 mil for 6, and its via adds no length.
    EXPECT_DOUBLE_EQ(Value("TraceLength", T).R, 5);
    EXPECT_DOUBLE_EQ(Value("ManHat", T).R, 7);
    EXPECT_DOUBLE_EQ(Value("NetLength", T).R, 6);
    // A track without a net gives the integer -1, read from I, while a measured length is read
    // from R.
    EXPECT_EQ(Value("NetLength", Loose).I, -1);
    EXPECT_EQ(Value("NetViaCount", Gnd).I, 1);
    // Asked of a pad, the count is that of its component, here all three pads.
    EXPECT_EQ(Value("CompPinCount", PadOf(*U1, "2")).I, 3);
    EXPECT_EQ(Value("TraceLength", Via(0, 0)).I, 0);
    EXPECT_EQ(Value("Id", Gnd).S, "GND");
    EXPECT_TRUE(Test("Id = 'U1-2'", PadOf(*U1, "2")));
    EXPECT_TRUE(Test("IsStandardComponent", U1));
}

TEST_F(QueryBoardTest, BoardNamesResolveAsTexts) {
    TNet* Gnd = Net("GND");
    TTrack* T = Track(0, 0, 10000, 0, Gnd);
    EXPECT_TRUE(Test("InNet(GND)", T));
    EXPECT_TRUE(Test("InNet(gnd)", T));  // found without regard to case, stands for itself
    TPCBExpressionEngine E(Board.get());
    int L, C;
    std::string M;
    // A bare word has to be known, and no net VCC was made, so the syntax check fails. The message
    // must name the word.
    EXPECT_FALSE(E.CheckSyntax("InNet(VCC)", L, C, M));
    EXPECT_NE(M.find("VCC"), std::string::npos);
}

TEST_F(QueryBoardTest, FieldsReadTheAttributeTexts) {
    TTrack* T = Track(0, 0, 10000, 0);
    TComp* U1 = Component("U1", "DIP14", 1);
    auto Set = [&](TPrimitive* P, int Id, const char* Text) { Attributes.Texts[{P, Id}] = Text; };
    Set(T, 9, "10mil");
    Set(T, 2, "TopLayer");
    Set(T, 11, "True");
    Set(T, 131, "0.254mm");
    // The whole text is a unit name, yet StringText has to return it unchanged: units are removed
    // only from fields that are measures.
    Set(T, 124, "mil");
    Set(T, 117, "true");
    // Only the first unit is removed, giving "5 (12mil)".
    Set(T, 5, "5mil (12mil)");
    // A lone dash in a measure reads as -1, as does a missing text: PadXSize_TopLayer has none set
    // here. Net is not a measure, so it stays empty.
    Set(T, 8, "-");
    struct Case {
        const char* Query;
        const char* Expected;
    } Cases[] = {
        {"Width", "S:10"},
        {"W", "S:10"},
        {"Hole", "S:0.254"},
        {"HoleSize", "S:0.254"},
        {"HoleDiameter", "S:0.254"},
        {"StringText", "S:mil"},
        {"Comment", "B:True"},
        {"Locked", "B:True"},
        {"X1", "S:5 (12mil)"},
        {"Y2", "S:-1"},
        {"Layer", "S:TopLayer"},
        {"L", "S:TopLayer"},
        {"Net", "S:"},
        {"PadXSize_TopLayer", "S:-1"},
    };
    for (const Case& C : Cases) {
        const TQueryValue V = Value(C.Query, T);
        // The prefix keeps the Boolean True apart from a text "True", which would otherwise
        // compare equal.
        const std::string Got = V.Kind == TValueKind::Boolean ? (V.B ? "B:True" : "B:False") : "S:" + V.S;
        EXPECT_EQ(Got, C.Expected) << C.Query;
    }
    // The field holds the text "10" but is compared as a number; as texts, "10" would sort before
    // "9".
    EXPECT_TRUE(Test("Width > 9", T));
    EXPECT_FALSE(Test("Width > 10", T));
    EXPECT_TRUE(Test("Layer = TopLayer", T));
    EXPECT_TRUE(Test("Locked And Locked = True", T));
    EXPECT_FALSE(Test("Width > 0", U1));  // no width: -1

    // The names and ids as tabled.
    const auto Names = QueryFieldNames();
    ASSERT_EQ(Names.size(), 202u);
    std::map<std::string, int> Id(Names.begin(), Names.end());
    // The pad ids run in threes for each layer: from shape 16 for all layers, the top layer's X
    // size is 20 and the first mid layer's shape is 22. The bottom layer's Y size at 114 ends the
    // run just before Name.
    EXPECT_EQ(Id["PadShape_AllLayers"], 16);
    EXPECT_EQ(Id["PadXSize_TopLayer"], 20);
    EXPECT_EQ(Id["PadShape_MidLayer1"], 22);
    EXPECT_EQ(Id["PadYSize_BottomLayer"], 114);
    EXPECT_EQ(Id["Name"], 115);
    EXPECT_EQ(Id["RadialDimensionAngularStep"], 194);
    // These are places in the list, counted from 0, and not ids.
    EXPECT_EQ(Names[7].first, "ObjectKind");
    EXPECT_EQ(Names[23].first, "PadXSize_AllLayers");  // sizes before the shape
    std::string Text = "";
    TQueryValue V;
    // Calls the conversion directly with an empty text, which stays empty here, where a measure
    // would give -1.
    QueryFieldValue(187, Text, V);  // DimensionArrowGap is not a measure
    EXPECT_EQ(V.S, "");
}

}  // namespace
}  // namespace trazelle
