/*
 * Checks the tables behind the attribute grid and the behaviour that the base adapter gives to its
 * kinds. The tables map an attribute id to its caption, identifier, value type and editor, and an
 * object kind to its name, attribute set and adapter. The adapter table is shared state that must
 * be filled before use and is empty again once freed. The later tests follow a value through the
 * base: from text to a typed write, from object to editor and back, and from one object to
 * another.
 */
#include "panels/ExplorePrimitive.h"

#include "model/board/Selection.h"
#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace trazelle::test {
namespace {

TEST(ExploreAttributeTableTest, CaptionsIdentifiersAndTypes) {
    // One row per sample id, chosen across the table so that a shifted entry shows up. The pad
    // columns repeat every three ids, with the shape at 16 + 3 * layer: 22 is entry 2, the first
    // mid layer, and 111 is the Y size of entry 31, 16 + 93 + 2.
    struct Row {
        Integer Id;
        const char* Caption;
        const char* Identifier;
        ExploreValueType Type;
        bool Distance;
        ExploreEditorKind Editor;
    };
    using VT = ExploreValueType;
    using EK = ExploreEditorKind;
    const Row Rows[] = {
        {0, "Object Kind", "ObjectKind", VT::Integer, false, EK::None},
        {3, "Net", "Net", VT::Object, false, EK::PickList},
        {5, "X1", "X1", VT::Integer, true, EK::Text},
        {13, "Nodes", "NetNodes", VT::None, false, EK::Dialog},
        {16, "Pad Shape (All Layers)", "PadShape_AllLayers", VT::Integer, false, EK::PickList},
        {20, "Pad X Size (Top Layer)", "PadXSize_TopLayer", VT::Integer, true, EK::Text},
        {22, "Pad Shape (Mid Layer 1)", "PadShape_MidLayer1", VT::Integer, false, EK::PickList},
        {111, "Pad Y Size (Mid Layer 30)", "PadYSize_MidLayer30", VT::Integer, true, EK::Text},
        {114, "Pad Y Size (Bottom Layer)", "PadYSize_BottomLayer", VT::Integer, true, EK::Text},
        {131, "Hole Size", "HoleDiameter", VT::Integer, true, EK::Text},
        {122, "Rotation", "Rotation", VT::Real, false, EK::Text},
        {185, "Arrow Position", "DimensionArrowPosition", VT::Integer, true, EK::PickList},
        {187, "Arrow Gap", "DimensionArrowGap", VT::Integer, true, EK::None},
        {194, "Angular Step", "RadialDimensionAngularStep", VT::Real, false, EK::Text},
    };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Id);
        const TExploreAttributeInfo& I = ExploreAttributeInfo(R.Id);
        EXPECT_EQ(I.Caption, R.Caption);
        EXPECT_EQ(I.Identifier, R.Identifier);
        EXPECT_EQ(I.ValueType, R.Type);
        EXPECT_EQ(I.Distance, R.Distance);
        EXPECT_EQ(I.Editor, R.Editor);
        // The identifier has to lead back to the id it came from.
        EXPECT_EQ(FindExploreAttribute(R.Identifier), R.Id);
    }
    // Every id has its own caption and identifier.
    std::set<std::string> Captions, Identifiers;
    // A repeated caption or identifier would be swallowed by its set, so a set as large as the
    // table proves that there are no duplicates.
    for (Integer Id = 0; Id < ExploreAttributeCount; ++Id) {
        EXPECT_FALSE(ExploreAttributeCaptions(Id).empty()) << Id;
        Captions.insert(ExploreAttributeCaptions(Id));
        Identifiers.insert(ExploreAttributeIdentifiers(Id));
    }
    EXPECT_EQ(Identifiers.size(), std::size_t(ExploreAttributeCount));
    EXPECT_EQ(Captions.size(), std::size_t(ExploreAttributeCount));
    // Ids on either side of the table give a blank caption and the type None instead of failing;
    // 195 directly follows the last sampled id, 194.
    for (Integer Id : {-1, 195, 199, 255}) {
        EXPECT_EQ(ExploreAttributeCaptions(Id), "");
        EXPECT_EQ(ExploreAttributeValueType(Id), VT::None);
    }
    // The lookup ignores case and reports an unknown identifier as -1.
    EXPECT_EQ(FindExploreAttribute("padshape_alllayers"), 16);
    EXPECT_EQ(FindExploreAttribute("NoSuchField"), -1);
}

TEST(ExploreAttributeTableTest, KindNamesAndSets) {
    const std::pair<Integer, const char*> Names[] = {{0, "None"},
                                                     {7, "Connection"},
                                                     {19, "Linear Diameter Dimension"},
                                                     {22, "Class"},
                                                     {23, "Clearance Rule"},
                                                     {25, "Max Min Width Rule"},
                                                     {61, "Layer Stack Rule"},
                                                     {72, "Fanout Control Rule"},
                                                     {73, "From To"},
                                                     {79, "Split Plane"},
                                                     {80, "Polygon"},
                                                     {81, ""}};
    for (const auto& [Kind, Name] : Names) EXPECT_EQ(ObjectKindDisplayNames(Kind), Name) << Kind;

    EXPECT_EQ(ExploreAttributeSets(1).Members(),
              (std::vector<ExploreAttributeId>{0, 2, 3, 5, 6, 9, 10, 11, 144, 145, 146}));
    EXPECT_EQ(ExploreAttributeSets(2).Count(), 1 + 5 + 1 + 101 + 1 + 1 + 10);
    EXPECT_EQ(ExploreAttributeSets(30), ExploreAttributeSets(72));  // every rule kind alike
    EXPECT_TRUE(ExploreAttributeSets(30).Contains(166));
    // An empty set does not mean that the kind has no adapter: 7, 76 and 77 have none of these
    // attributes, yet the table test below expects an adapter for them. 200 lies beyond the named
    // kinds and is simply empty.
    for (Integer Kind : {0, 7, 75, 76, 77, 78, 80, 200}) EXPECT_TRUE(ExploreAttributeSets(Kind).Empty()) << Kind;

    ExploreAttributeSet S;
    // Out-of-range ids are dropped without an error, so of the three only 194 is counted, and
    // Contains answers false for such ids.
    S.Include(194);
    S.Include(195);
    S.Include(-3);
    EXPECT_EQ(S.Count(), 1);
    EXPECT_FALSE(S.Contains(199));
    EXPECT_FALSE(S.Contains(300));
    EXPECT_FALSE(S.Contains(-1));
}

TEST(ExploreAdapterTableTest, OneInstancePerEntryAndEmptyEntries) {
    // The table outlives a single test, so this holds only while no earlier test in the same
    // process has left it filled.
    EXPECT_EQ(ExploreAdapterTable(1), nullptr);  // not filled yet
    FillExploreAdapterTable();
    std::set<TExplorePrimitive*> Seen;
    for (Integer Kind = 0; Kind < ExploreAdapterTableSize; ++Kind) {
        TExplorePrimitive* A = ExploreAdapterTable(Kind);
        const bool Empty = Kind == 0 || Kind == 75 || Kind == 78 || Kind == 79;
        EXPECT_EQ(A == nullptr, Empty) << Kind;
        if (A) {
            // The insertion fails when the pointer is already in the set, which would mean that
            // two kinds share one adapter.
            EXPECT_TRUE(Seen.insert(A).second) << "shared instance at kind " << Kind;
        }
    }
    EXPECT_EQ(ExploreAdapterTable(80), nullptr);
    EXPECT_EQ(ExploreAdapterTable(-1), nullptr);
    // The pointers in Seen are dead from here on and must not be followed.
    FreeExploreAdapterTable();
    EXPECT_EQ(ExploreAdapterTable(1), nullptr);
}

// An adapter that records the typed writes the base's text parsing makes.
class TRecordingAdapter : public TExplorePrimitive {
public:
    // Notes the value and passes it on to the base, so the object is still written. The float
    // version only notes it and leaves the object alone.
    void SetIntValue(TPrimitive& O, Integer A, Integer V) override {
        Ints[A] = V;
        TExplorePrimitive::SetIntValue(O, A, V);
    }
    void SetFloatValue(TPrimitive&, Integer A, double V) override { Reals[A] = V; }
    // Reading a missing key with [] creates it with the value 0, so a check for no write has to
    // clear the maps and test them for emptiness.
    std::map<Integer, Integer> Ints;
    std::map<Integer, double> Reals;
};

class ExplorePrimitiveTest : public ExploreBoardTest {};

TEST_F(ExplorePrimitiveTest, SharedTextsOfTheBase) {
    TNet* Gnd = Net("GND");
    TTrack* T = Track(0, 0, 100 * Mil, 0, Gnd);
    T->SetInNet(true);
    TTrack* Free = Track(0, 0, 100 * Mil, 0);
    // Locked is the reverse of moveable: clearing the flag makes the cell read True.
    Free->SetMoveable(false);
    Free->SetKeepout(true);
    TComp* U3 = Component("U3", 1);
    TPad* Pin = U3->FindPadByName("1");
    TPad* Loose = FreePad("1", 0, 0);

    EXPECT_EQ(TextOf(*T, ea::ObjectKind), "Track");
    EXPECT_EQ(TextOf(*T, ea::Net), "GND");
    EXPECT_EQ(TextOf(*Free, ea::Net), "No Net");
    EXPECT_EQ(TextOf(*T, ea::Locked), "False");
    EXPECT_EQ(TextOf(*Free, ea::Locked), "True");
    EXPECT_EQ(TextOf(*Free, ea::Keepout), "True");
    EXPECT_EQ(TextOf(*Pin, ea::Component), "U3");
    // A pad that belongs to no component shows Free in place of an owner.
    EXPECT_EQ(TextOf(*Loose, ea::Component), "Free");
    EXPECT_EQ(TextOf(*Loose, ea::Layer), "MultiLayer");
    // A net link without membership is shown for a polygon only, and never read as an object.
    Free->Net = Gnd;
    EXPECT_EQ(TextOf(*Free, ea::Net), "No Net");
    TExplorePrimitive& A = AdapterOf(*T);
    EXPECT_EQ(A.GetObjectValue(*T, ea::Net), Gnd);
    EXPECT_EQ(A.GetObjectValue(*Free, ea::Net), nullptr);
    EXPECT_FALSE(A.HasObjectValue(*Free, ea::Net));
    EXPECT_EQ(A.GetObjectValue(*Pin, ea::Component), U3);
    // Renamed stack layers show their new names.
    Board->GetLayer(eTopLayer)->Name = "Signal A";
    EXPECT_EQ(TextOf(*T, ea::Layer), "Signal A");
}

TEST_F(ExplorePrimitiveTest, EditableAttributesFollowTheKindSet) {
    TTrack* T = Track(0, 0, 10, 10);
    TExplorePrimitive& A = AdapterOf(*T);
    EXPECT_FALSE(A.CanEditAttribute(*T, ea::ObjectKind, false));
    EXPECT_FALSE(A.CanEditAttribute(*T, ea::Component, false));
    EXPECT_TRUE(A.CanEditAttribute(*T, ea::Width, false));
    // Rotation is not among a track's attributes, so it is closed to editing, just like ids past
    // the end of the table.
    EXPECT_FALSE(A.CanEditAttribute(*T, ea::Rotation, false));
    EXPECT_FALSE(A.CanEditAttribute(*T, 195, false));
    EXPECT_FALSE(A.CanEditAttribute(*T, 1000, false));
}

TEST_F(ExplorePrimitiveTest, LockedAndKeepoutWritesAndCopies) {
    TTrack* T = Track(0, 0, 10, 10);
    TText* S = Text("A", eTopOverlay);
    TExplorePrimitive& A = AdapterOf(*T);
    A.SetIntValue(*T, ea::Locked, 1);
    EXPECT_FALSE(T->GetMoveable());
    EXPECT_EQ(A.GetIntValue(*T, ea::Locked), 1);
    A.SetIntValue(*T, ea::Keepout, 1);
    EXPECT_TRUE(T->GetKeepout());
    // An invalid layer number leaves the track on the top layer and does not raise an error.
    A.SetIntValue(*T, ea::Layer, 200);  // no such layer: not stored
    EXPECT_EQ(T->Layer, eTopLayer);

    // The source comes first: the text leaves the overlay for the track's top layer.
    A.CopyAttribute(*T, *S, ea::Layer);
    EXPECT_EQ(S->Layer, eTopLayer);
    // Copies only the base fields of the text, as a snapshot to compare with. Neither Nodes, nor
    // the rule attributes, nor the unknown id 250 may alter its flags or layer.
    const TPrimitiveFields Before = *S;
    A.CopyAttribute(*T, *S, ea::Nodes);
    A.CopyAttribute(*T, *S, ea::RuleAttributes);
    A.CopyAttribute(*T, *S, 250);
    EXPECT_EQ(S->Attributes, Before.Attributes);
    EXPECT_EQ(S->Layer, Before.Layer);
}

TEST_F(ExplorePrimitiveTest, EditorsOfLayerNetAndFlags) {
    TNet* Vcc = Net("vcc");
    TNet* Gnd = Net("GND");
    Net("Alpha");
    TTrack* T = Track(0, 0, 10, 10, Gnd);
    T->SetInNet(true);
    TTrack* Free = Track(0, 0, 10, 10);
    TExplorePrimitive& A = AdapterOf(*T);

    TExplorePickEditor Nets;
    // The nets were added as vcc, GND, Alpha and come back sorted without regard to case. No Net
    // is placed in front and not sorted in, where it would fall between GND and vcc.
    A.SetupEditor(*T, ea::Net, false, Nets);
    ASSERT_EQ(Nets.Count(), 4);
    EXPECT_EQ(Nets.Items[0].Text, "No Net");
    EXPECT_EQ(Nets.Items[1].Text, "Alpha");
    EXPECT_EQ(Nets.Items[2].Text, "GND");
    EXPECT_EQ(Nets.Items[3].Text, "vcc");
    EXPECT_EQ(Nets.ItemIndex, 2);
    // Refills the same editor: the four items are replaced, and the track without a net selects No
    // Net at position 0.
    A.SetupEditor(*Free, ea::Net, false, Nets);
    EXPECT_EQ(Nets.ItemIndex, 0);
    Nets.Select(3);
    A.ApplyEditor(*Free, ea::Net, false, Nets);
    EXPECT_EQ(Free->Net, Vcc);
    // A position of -1 differs from 0: it means no choice and keeps the net, whereas 0 stands for
    // No Net.
    Nets.Select(-1);  // nothing chosen: nothing changes
    A.ApplyEditor(*Free, ea::Net, false, Nets);
    EXPECT_EQ(Free->Net, Vcc);

    // The default stack: two signal layers (by their stack names), then overlays, pastes, masks, drill guide, keep-out,
    // the enabled mechanical layer, drill drawing and multi-layer; never the connect layer.
    TExplorePickEditor Layers;
    A.SetupEditor(*T, ea::Layer, false, Layers);
    std::vector<std::string> Texts;
    for (const TExplorePickItem& I : Layers.Items) Texts.push_back(I.Text);
    EXPECT_EQ(Texts, (std::vector<std::string>{"Top Layer", "Bottom Layer", "TopOverlay", "BottomOverlay", "TopPaste",
                                               "BottomPaste", "TopSolder", "BottomSolder", "DrillGuide", "KeepOutLayer",
                                               "Mechanical 1", "DrillDrawing", "MultiLayer"}));
    EXPECT_EQ(Layers.ItemIndex, 0);
    Layers.Select(1);
    A.ApplyEditor(*T, ea::Layer, false, Layers);
    EXPECT_EQ(T->Layer, eBottomLayer);

    TExploreCheckEditor Check;
    Free->SetMoveable(false);
    A.SetupEditor(*Free, ea::Locked, false, Check);
    EXPECT_TRUE(Check.Checked);
    // Unticking Locked makes the track moveable again, since the flag is stored the other way
    // round.
    Check.Checked = false;
    A.ApplyEditor(*Free, ea::Locked, false, Check);
    EXPECT_TRUE(Free->GetMoveable());

    // An editor of the wrong class is left alone and ignored.
    TExploreTextEditor Wrong;
    // This text would show up in one of two ways if the class were not checked: replaced by the
    // setup, or taken as a lock value by the apply.
    Wrong.Text = "x";
    A.SetupEditor(*T, ea::Layer, false, Wrong);
    A.ApplyEditor(*T, ea::Locked, false, Wrong);
    EXPECT_EQ(Wrong.Text, "x");
    EXPECT_TRUE(T->GetMoveable());
    // Without a board nothing is filled.
    TTrack Loose;
    TExplorePickEditor Untouched;
    A.SetupEditor(Loose, ea::Layer, false, Untouched);
    EXPECT_EQ(Untouched.Count(), 0);
}

TEST_F(ExplorePrimitiveTest, TextWritesAddTheOriginToLocationsOnly) {
    TRecordingAdapter R;
    TTrack* T = Track(0, 0, 10, 10);
    Origin(100, 200);
    R.SetValueFromText(*T, ea::X1, "25");
    // The origin is added per axis: 25 + 100 = 125 mil for X1, and -25 + 200 = 175 mil for Y2.
    EXPECT_EQ(R.Ints[ea::X1], 125 * Mil);
    R.SetValueFromText(*T, ea::Y2, "-25");
    EXPECT_EQ(R.Ints[ea::Y2], 175 * Mil);
    // A width is a length and not a location, so it stays at 1 mil although the origin is at 100,
    // 200.
    R.SetValueFromText(*T, ea::Width, "1mil");
    EXPECT_EQ(R.Ints[ea::Width], 1 * Mil);
    R.SetValueFromText(*T, ea::Width, "2MM");  // the unit of the text wins over the board's
    EXPECT_EQ(R.Ints[ea::Width], MMToCoord(2));
    // Rotation is a real number and takes the other route, through SetFloatValue, with no unit and
    // no origin.
    R.SetValueFromText(*T, ea::Rotation, "45.5");
    EXPECT_DOUBLE_EQ(R.Reals[ea::Rotation], 45.5);

    // Text that does not convert writes nothing; attributes without a number type are not parsed.
    R.Ints.clear();
    R.Reals.clear();
    // The whole text has to convert: 12xyz is refused although it starts with a number, and a unit
    // without a number is refused too.
    for (const char* Bad : {"abc", "12xyz", "mil"}) R.SetValueFromText(*T, ea::Width, Bad);
    R.SetValueFromText(*T, ea::Rotation, "abc");
    R.SetValueFromText(*T, ea::Name, "12");
    R.SetValueFromText(*T, ea::Locked, "1");
    EXPECT_TRUE(R.Ints.empty());
    EXPECT_TRUE(R.Reals.empty());

    // A metric board reads bare numbers in millimetres.
    Origin(0, 0, false);
    R.SetValueFromText(*T, ea::X1, "1");
    EXPECT_EQ(R.Ints[ea::X1], MMToCoord(1));
}

TEST_F(ExplorePrimitiveTest, UnitsAndOriginOfShownLocations) {
    Origin(100, 200, false);
    TTrack* T = Track(0, 0, 10, 10);
    Coord X = 0, Y = 0;
    // Starts at the opposite of the expected result, and the same three variables are passed to
    // the calls that follow, so an output left unwritten would show as a stale value.
    bool Imperial = true;
    TExplorePrimitive::GetUnitsAndOrigin(*T, X, Y, Imperial);
    EXPECT_EQ(X, 100 * Mil);
    EXPECT_EQ(Y, 200 * Mil);
    EXPECT_FALSE(Imperial);
    TTrack Outside;  // a board but not in it: the board's units, no origin
    Outside.Board = Board.get();
    TExplorePrimitive::GetUnitsAndOrigin(Outside, X, Y, Imperial);
    EXPECT_EQ(X, 0);
    EXPECT_FALSE(Imperial);
    // Without a board, the units fall back to imperial and the origin to zero.
    TTrack NoBoard;
    TExplorePrimitive::GetUnitsAndOrigin(NoBoard, X, Y, Imperial);
    EXPECT_TRUE(Imperial);
    EXPECT_EQ(Y, 0);
}

TEST_F(ExplorePrimitiveTest, CompareAndSelectOwners) {
    TNet* Gnd = Net("GND");
    TTrack* T = Track(0, 0, 10, 10, Gnd);
    T->SetInNet(true);
    TText* S = Text("A", eBottomLayer);
    TTrack* U = Track(0, 0, 10, 10, nullptr, eBottomLayer);
    Board->GetLayer(eBottomLayer)->Name = "BOTTOM";
    TExplorePrimitive& A = AdapterOf(*T);
    EXPECT_LT(CompareAttributeTexts(A, *T, ea::Net, U), 0);  // "GND" before "No Net"
    Board->GetLayer(eTopLayer)->Name = "bottom";
    // The track is on the top layer and the text on the bottom one, yet they compare as equal: it
    // is the shown names that count, bottom against BOTTOM, without regard to case.
    EXPECT_EQ(CompareAttributeTexts(A, *T, ea::Layer, S), 0);
    // With no second object, the result is 0, as for equal texts.
    EXPECT_EQ(CompareAttributeTexts(A, *T, ea::Layer, nullptr), 0);

    // Selects the net itself and not the track that refers to it.
    A.SelectObjectValue(*T, ea::Net);
    ASSERT_EQ(Board->Selection->Count(), 1);
    EXPECT_EQ(Board->Selection->Items(0), Gnd);
    A.SelectObjectValue(*U, ea::Net);  // no net: the selection stays
    EXPECT_EQ(Board->Selection->Items(0), Gnd);
}

}  // namespace
}  // namespace trazelle::test
