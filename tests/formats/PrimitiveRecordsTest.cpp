/*
 * Checks the text records of board primitives in both directions. Objects made on the fixture's
 * board are written and compared with exact text, or read into a second object that must write the
 * same text again. Other tests pin down what a reader does with absent, conflicting and damaged
 * keys. The rule cache of pads is tested through its own functions, including conversion to and
 * from the earlier form with a single plane connection code. The last tests compare the record
 * service's read of long records with a direct read through the version 5 table.
 */
#include "formats/PrimitiveRecords.h"

#include "formats/PadCacheRecord.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "tests/formats/RecordFixture.h"

namespace trazelle {
namespace {

using PrimitiveRecords = RecordFixture;

// The search resumes one character after each hit, so overlapping matches count as well: "aa"
// occurs twice in "aaa".
std::size_t Occurrences(std::string_view Text, std::string_view Part) {
    std::size_t N = 0;
    for (auto At = Text.find(Part); At != std::string_view::npos; At = Text.find(Part, At + 1)) ++N;
    return N;
}

// Coordinates are integers with 10000 units to a mil, so X1 = 100000 is written as 10mil and the
// arc's XCenter of -5000 as -0.5mil.
TEST_F(PrimitiveRecords, GoldenRecordsOfEachKind) {
    auto Track = Make<TTrack>();
    Track->X1 = 100000;
    Track->Y1 = 200000;
    Track->X2 = 300000;
    Track->Y2 = 200000;
    Track->Width = 80000;
    // The record states the opposite of this flag: an object that is not moveable is written as
    // LOCKED=TRUE.
    Track->SetMoveable(false);
    auto Fill = Make<TFill>();
    Fill->Layer = eBottomLayer;
    Fill->X2 = 10000;
    Fill->Y2 = 20000;
    Fill->Rotation = 45;
    // KEEPOUT appears in the fill's record alone among these cases. The others leave the flag
    // unset and have no such key.
    Fill->SetKeepout(true);
    Fill->SetUserRouted(false);
    auto Arc = Make<TArc>();
    Arc->Layer = eTopOverlay;
    Arc->XCenter = -5000;
    Arc->SubPolyIndex = 2;
    Arc->SetUserRouted(false);
    auto Connection = Make<TConnection>();
    // Reading a connection puts it on MultiLayer whatever the record says, so any other layer here
    // would not survive the read back below.
    Connection->Layer = eMultiLayer;
    Connection->X2 = 10000;
    Connection->Layer1 = eTopLayer;
    Connection->Layer2 = eBottomLayer;
    Connection->SetUserRouted(false);
    TFromTo FromTo;
    FromTo.SetFromPadName("U1-1");
    FromTo.SetToPadName("R2-2");
    FromTo.SetNetName("GND");
    FromTo.SetUserRouted(false);

    struct TCase {
        const TPrimitive* Object;
        const char* Record;
    };
    const TCase Cases[] = {
        {Track.get(),
         "|SELECTION=FALSE|LAYER=TOP|LOCKED=TRUE|POLYGONOUTLINE=FALSE|USERROUTED=TRUE|X1=10mil|Y1=20mil|X2=30mil"
         "|Y2=20mil|WIDTH=8mil|SUBPOLYINDEX=0"},
        {Fill.get(),
         "|SELECTION=FALSE|LAYER=BOTTOM|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=FALSE|KEEPOUT=TRUE|X1=0mil|Y1="
         "0mil|X2=1mil"
         "|Y2=2mil|ROTATION=45.000"},
        {Arc.get(),
         "|SELECTION=FALSE|LAYER=TOPOVERLAY|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=FALSE|LOCATION.X=-0.5mil|"
         "LOCATION.Y=0mil"
         "|RADIUS=100mil|STARTANGLE=0.000|ENDANGLE=270.000|WIDTH=10mil|SUBPOLYINDEX=2"},
        {Connection.get(),
         "|SELECTION=FALSE|LAYER=MULTILAYER|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=FALSE|X1=0mil|Y1=0mil|X2=1mil|"
         "Y2=0mil"
         "|LAYER1=TOP|LAYER2=BOTTOM"},
        {&FromTo,
         "|SELECTION=FALSE|LAYER=TOP|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=FALSE|FROM=U1-1|TO=R2-2|NET=GND"},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(Write(*C.Object), C.Record);
        // Read into a fresh object of the kind, the record comes out the same.
        std::unique_ptr<TPrimitive> Fresh = C.Object->Replicate(false);
        // Defaults are set before the read so that the text compared below comes from the record
        // and not from values that Replicate may have carried over.
        Fresh->SetDefaults();
        // Needed before the read: an object without a board ignores its record.
        Fresh->SetBoard(&Board);
        Read(*Fresh, C.Record);
        EXPECT_EQ(Write(*Fresh), C.Record);
    }
}

// The fields are checked besides the round trip, because a value that both the writer and the
// reader dropped would still give two equal records.
TEST_F(PrimitiveRecords, EveryKindRoundTrips) {
    auto Text = Make<TText>();
    Text->Layer = eTopOverlay;
    Text->X = 123450;
    Text->Y = -20000;
    Text->Height = 800000;
    Text->Width = 90000;
    Text->Font = 3;
    Text->Rotation = 90;
    Text->MirrorFlag = true;
    Text->SetText("Hello world");
    Text->SetTestPointTop(true);
    auto FreshText = Make<TText>();
    const std::string Record = RoundTrip(*Text, *FreshText);
    EXPECT_EQ(FreshText->GetText(), "Hello world");
    EXPECT_EQ(FreshText->Font, 3);
    EXPECT_TRUE(FreshText->MirrorFlag);
    // A text record carries this key twice. The bar in front keeps longer keys that merely end in
    // ROTATION out of the count.
    EXPECT_EQ(Occurrences(Record, "|ROTATION="), 2u);

    auto Via = Make<TVia>();
    Via->X = 10000;
    Via->Diameter = 600000;
    Via->StartLayer = eMidLayer1;
    Via->EndLayer = eBottomLayer;
    Via->SetTentingTop(true);
    // The expansion is meaningful only together with its state: the cache tests below show that a
    // value whose state is unset gets no key.
    Via->RuleCache.SolderState = RuleValueSpecified;
    Via->RuleCache.SolderMaskExpansion = 70000;
    auto FreshVia = Make<TVia>();
    RoundTrip(*Via, *FreshVia);
    EXPECT_EQ(FreshVia->StartLayer, eMidLayer1);
    EXPECT_TRUE(FreshVia->GetTentingTop());
    // Only the top flag was set, so this catches a reader that mixes up the two sides.
    EXPECT_FALSE(FreshVia->GetTentingBottom());
    EXPECT_EQ(FreshVia->RuleCache.SolderMaskExpansion, 70000);

    auto Pad = Make<TPad>();
    Pad->Layer = eMultiLayer;
    Pad->SetName("A1");
    Pad->SetPadStackMode(PadStackTopMidBottom);
    Pad->SetTopXSize(600000);
    Pad->SetMidXSize(600000);
    Pad->SetBotXSize(700000);
    Pad->SetTopShape(PadShape::Rectangular);
    Pad->SetMidShape(PadShape::Rectangular);
    Pad->SetBotShape(PadShape::Rectangular);
    Pad->DaisyChain = DaisyChainSource;
    Pad->SwapID_Gate.Set("G");
    Pad->GateID = 3;
    auto FreshPad = Make<TPad>();
    const std::string PadRecord = RoundTrip(*Pad, *FreshPad);
    // The bottom size differs from the other two, and the record gives one key per layer group,
    // even for the equal top and mid sizes. The three shapes are the same and come out as a single
    // SHAPE key.
    EXPECT_NE(PadRecord.find("|TOPXSIZE=60mil|MIDXSIZE=60mil|BOTXSIZE=70mil"), std::string::npos);
    EXPECT_NE(PadRecord.find("|SHAPE=RECTANGLE"), std::string::npos);
    EXPECT_EQ(FreshPad->GetBotXSize(), 700000);
    EXPECT_EQ(FreshPad->PadMode, PadStackTopMidBottom);
    EXPECT_EQ(FreshPad->DaisyChain, DaisyChainSource);

    auto Embedded = Make<TEmbedded>();
    Embedded->SetName("Tool");
    // The stored text has the same key and bar form as the record around it, so the reader has to
    // tell the two apart.
    Embedded->SetRecordText("A=1|B=two");
    auto FreshEmbedded = Make<TEmbedded>();
    RoundTrip(*Embedded, *FreshEmbedded);
    EXPECT_EQ(FreshEmbedded->GetName(), "Tool");
}

TEST_F(PrimitiveRecords, PadKeysFollowTheirStackValues) {
    auto Pad = Make<TPad>();
    Pad->Layer = eMultiLayer;
    Pad->SetTopXSize(600000);
    std::string Record = Write(*Pad);
    EXPECT_NE(Record.find("|XSIZE=60mil"), std::string::npos);
    EXPECT_EQ(Record.find("TOPXSIZE"), std::string::npos);

    // The plain key wins over the per-layer keys; names are cut to 20 characters.
    auto Read2 = Make<TPad>();
    // XSIZE=50mil sets top, middle and bottom to 500000, and the 70mil for the top is ignored. The
    // name has 25 letters, of which A to T remain.
    Read(*Read2, "|XSIZE=50mil|TOPXSIZE=70mil|NAME=ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(Read2->GetTopXSize(), 500000);
    EXPECT_EQ(Read2->GetMidXSize(), 500000);
    EXPECT_EQ(Read2->GetBotXSize(), 500000);
    EXPECT_EQ(Read2->GetName(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(PrimitiveRecords, ReadersKeepWhatTheRecordDoesNotSay) {
    auto Via = Make<TVia>();
    Via->SetUserRouted(false);
    Via->SetTentingBottom(true);
    // Unset tenting flags are not written at all, so a missing key cannot be taken for FALSE. That
    // is why the read below must leave the bottom flag set.
    const std::string Plain = Write(*Make<TVia>());
    EXPECT_EQ(Plain.find("TENTING"), std::string::npos);
    Read(*Via, "|X=5mil");
    EXPECT_FALSE(Via->GetUserRouted());
    EXPECT_TRUE(Via->GetTentingBottom());
    EXPECT_EQ(Via->X, 50000);

    // A connection always ends on MultiLayer.
    auto Connection = Make<TConnection>();
    // LAYER=TOP is overruled by MultiLayer, while LAYER1=CURRENT comes out as the top layer.
    Read(*Connection, "|LAYER=TOP|LAYER1=CURRENT");
    EXPECT_EQ(Connection->Layer, eMultiLayer);
    EXPECT_EQ(Connection->Layer1, eTopLayer);

    // Off a board nothing is read.
    TTrack Loose;
    // An unusual width, so that a read which did take effect (20mil would give 200000) could not
    // go unnoticed.
    Loose.Width = 1234;
    Read(Loose, "|WIDTH=20mil|LAYER=BOTTOM");
    EXPECT_EQ(Loose.Width, 1234);
    EXPECT_EQ(Loose.Layer, eTopLayer);

    // A violation is never read back; its record names its objects by save index.
    auto Track = Make<TTrack>();
    Track->SaveIndex = 7;
    // Only the track is passed and the other arguments are null, so the record has the PRIM1 keys,
    // with index 7 from SaveIndex, but no RULEINDEX.
    TViolation V(nullptr, Track.get(), nullptr);
    V.SetDescriptionText("Too close");
    const std::string Violation = Write(V);
    EXPECT_NE(Violation.find("|PRIM1ID=Track|PRIM1INDEX=7|DESCRIPTION=Too close"), std::string::npos);
    EXPECT_EQ(Violation.find("RULEINDEX"), std::string::npos);
}

TEST_F(PrimitiveRecords, DamagedValuesAreRefusedWithTheRecordNamed) {
    auto Pad = Make<TPad>();
    Pad->X = 42;
    // The good X comes before the bad mode, yet X must still be 42 afterwards: a refused record
    // leaves the coordinate it had already named unchanged.
    EXPECT_THROW(Read(*Pad, "|X=1mil|PADMODE=7"), EParameterRecordError);
    EXPECT_EQ(Pad->X, 42);
    try {
        // Caught by hand because the message matters: it has to name both the kind of object and
        // the key. The key is reported as cSEV although the record spells it in capitals.
        Read(*Pad, "|CSEV=9");
        ADD_FAILURE();
    } catch (const EParameterRecordError& E) {
        EXPECT_NE(std::string(E.what()).find("Pad"), std::string::npos);
        EXPECT_NE(std::string(E.what()).find("cSEV"), std::string::npos);
    }
    auto Embedded = Make<TEmbedded>();
    // A stored text this long is refused outright, whereas a pad name that is too long is merely
    // cut.
    EXPECT_THROW(Read(*Embedded, "|NAME=X|DATA=" + std::string(5000, 'a')), EParameterRecordError);

    // The common keys in front of the name are the writer's; those after it belong to the
    // stored text, also where they repeat one (an embedded object with keys of its own). A
    // record without a name loses the first of each. Either way, what is written reads back to
    // the same record.
    const struct {
        // In the first record SELECTION and LAYER stand before NAME and are dropped, while the
        // later LAYER is stored text. In the second, without a name, LAYER=TOP and KEEPOUT=a go as
        // the first of their key, and the two later KEEPOUT entries stay.
        std::string_view Record, Stored;
    } Cases[] = {
        {"|SELECTION=FALSE|LAYER=TOP|NAME=Tool|KEEPOUT=x|LAYER=MECHANICAL1|A=1", "KEEPOUT=x|LAYER=MECHANICAL1|A=1"},
        {"|LAYER=TOP|KEEPOUT=a|B=2|KEEPOUT=b|KEEPOUT=c", "B=2|KEEPOUT=b|KEEPOUT=c"},
    };
    for (const auto& C : Cases) {
        Read(*Embedded, C.Record);
        EXPECT_EQ(Embedded->GetRecordText(), C.Stored) << C.Record;
        // The second pass shows that stripping happens once. If reading the written form took the
        // first KEEPOUT again, the stored text would lose KEEPOUT=b.
        const std::string Written = Write(*Embedded);
        auto Again = Make<TEmbedded>();
        Read(*Again, Written);
        EXPECT_EQ(Again->GetRecordText(), C.Stored) << C.Record;
        EXPECT_EQ(Write(*Again), Written) << C.Record;
    }
}

TEST(PadCacheRecords, KeysFollowTheValueStates) {
    // Keys are written in capitals while this object lives, so it has to stay in scope for the
    // writes and reads of the test.
    TUpperCaseKeysScope FileMode;
    TPadRuleCache Cache;
    Cache.SolderState = RuleValueSpecified;
    Cache.SolderMaskExpansion = 50000;
    // This state is set but does not show: in the expected text CSEV=2 is the only state key that
    // is not 0, and CSE is the only value.
    Cache.AirGapState = RuleValueSpecified;
    std::string Text;
    WritePadCacheParameters(Text, Cache);
    EXPECT_EQ(Text, "|CCSV=0|CPLV=0|CCWV=0|CENV=0|CAGV=0|CPEV=0|CSEV=2|CPCV=0|CPRV=0|CSE=5mil");
    TPadRuleCache Back;
    ReadPadCacheParameters(true, Text, Back);
    EXPECT_EQ(Back.SolderState, RuleValueSpecified);
    EXPECT_EQ(Back.SolderMaskExpansion, 50000);

    TPadRuleCache All;
    for (Byte* S : {&All.StyleState, &All.PlanesState, &All.WidthState, &All.EntriesState, &All.AirGapState,
                    &All.PasteState, &All.SolderState, &All.ClearanceState, &All.ReliefExpansionState})
        *S = RuleValueFromRules;
    All.PlaneConnectStyleCache = Direct;
    All.ConnectedPlanes = 6;
    // Emptied so that the count below covers the second record alone.
    Text.clear();
    WritePadCacheParameters(Text, All);
    // Nine state keys plus one value key for each of the nine, now that no state is left unset.
    EXPECT_EQ(Occurrences(Text, "|"), 18u);
    TPadRuleCache AllBack;
    ReadPadCacheParameters(true, Text, AllBack);
    EXPECT_EQ(AllBack, All);
}

TEST(PadCacheRecords, PlaneConnectionCodes) {
    // The code has room for one plane only. Of planes 2 and 3 (0b0110) the lower is kept, so code
    // 5 turns back into 0b0010 below and plane 3 is lost. The next check shows that a fifth plane
    // has no code and gives 0.
    EXPECT_EQ(PlaneConnectionCode(Direct, 0b0110), 5);
    EXPECT_EQ(PlaneConnectionCode(Relief, 0b10000), 0);
    Byte Style = 0;
    Word Planes = 0;
    PlaneConnectionFromCode(5, Style, Planes);
    EXPECT_EQ(Style, Direct);
    EXPECT_EQ(Planes, 0b0010);

    TUpperCaseKeysScope FileMode;
    TEarlierPadCache Earlier;
    ReadPadCacheParametersV3(true, "|CPGV=TRUE|CPG=RELIEF3", Earlier);
    EXPECT_EQ(Earlier.ConnectionState, 1);
    std::string Written;
    // Written and read once more, so the conversions below start from a value that has passed
    // through the writer as well. RELIEF3 arrives as code 7.
    WritePadCacheParametersV3(Written, Earlier);
    TEarlierPadCache Again;
    ReadPadCacheParametersV3(true, Written, Again);
    EXPECT_EQ(Again.PlaneConnection, 7);
    TPadRuleCache Cache;
    // Code 7 splits into the relief style and the bit of plane 3, 0b0100. The single earlier state
    // of 1 marks both the style and the planes as coming from the rules.
    EarlierRecordToPadCache(Again, Cache);
    EXPECT_EQ(Cache.PlaneConnectStyleCache, Relief);
    EXPECT_EQ(Cache.ConnectedPlanes, 0b0100);
    EXPECT_EQ(Cache.StyleState, RuleValueFromRules);
    EXPECT_EQ(Cache.PlanesState, RuleValueFromRules);
    TEarlierPadCache Down;
    // The way back joins style and planes into code 7 again, and the two states into one. Nothing
    // is lost because a single plane is set.
    PadCacheToEarlierRecord(Cache, Down);
    EXPECT_EQ(Down.PlaneConnection, 7);
    EXPECT_EQ(Down.ConnectionState, 1);
}

// The record service reads long records through the codec's sorted key list; the plain search
// of the table's own walk gives the same object.
TEST_F(PrimitiveRecords, FastAndPlainReadsAgree) {
    auto Pad = Make<TPad>();
    Pad->Layer = eMultiLayer;
    Pad->SetName("P1");
    Pad->X = 123450;
    Pad->SetBotXSize(900000);
    Pad->SetPadStackMode(PadStackTopMidBottom);
    const std::string Record = Write(*Pad);
    // A record of 100 characters or fewer would be read plainly by the service too, and the test
    // would compare one path with itself.
    ASSERT_GT(Record.size(), 100u);
    auto Fast = Make<TPad>();
    Read(*Fast, Record);
    auto Plain = Make<TPad>();
    // Calling the table directly goes past the service, which is where long records are switched
    // to fast mode.
    Parameters_Version5().ReadObject(Record, *Plain);
    EXPECT_EQ(Write(*Fast), Record);
    EXPECT_EQ(Write(*Plain), Record);
}

// Flags read alike in the codec's fast mode and through its getters: "TRUE" and "FALSE" in any
// case set them, "TOGGLE" turns the object's own value over, and any other text keeps it.
TEST_F(PrimitiveRecords, FlagsReadAlikeInFastModeAndPlain) {
    // Was is the flag's value before the read. "Toggle" on false gives true and "TOGGLE" on true
    // gives false, while "maybe" and the empty value leave what was there.
    struct TCase {
        const char* Value;
        bool Was, Expected;
    };
    const TCase Cases[] = {
        {"TRUE", false, true},   {"false", true, false}, {"Toggle", false, true},
        {"TOGGLE", true, false}, {"maybe", true, true},  {"", false, false},
    };
    for (const TCase& C : Cases) {
        const std::string V = C.Value;
        // The coordinate, size and layer keys bring the record over 100 characters: with an empty
        // value it has 121, while the four flag keys alone would stay below the limit.
        const std::string Record =
            "|X=5mil|Y=5mil|DIAMETER=50mil|HOLESIZE=28mil|STARTLAYER=TOP|ENDLAYER=BOTTOM"
            "|TEARDROP=" +
            V + "|TENTINGTOP=" + V + "|KEEPOUT=" + V + "|TENTINGBOTTOM=" + V;
        ASSERT_GT(Record.size(), 100u);
        auto Fast = Make<TVia>();
        auto Plain = Make<TVia>();
        for (TVia* Via : {Fast.get(), Plain.get()}) {
            // Both vias start from the same values, since toggled and ignored texts give a result
            // that depends on them.
            Via->SetTentingBottom(C.Was);
            Via->SetTearDrop(C.Was);
            Via->SetTentingTop(C.Was);
            Via->SetKeepout(C.Was);
        }
        Read(*Fast, Record);
        Parameters_Version5().ReadObject(Record, *Plain);
        for (TVia* Via : {Fast.get(), Plain.get()}) {
            // Each flag has its own key, so all four are checked for both vias; one flag handled
            // differently in one mode would show up here.
            EXPECT_EQ(Via->GetTentingBottom(), C.Expected) << C.Value;
            EXPECT_EQ(Via->GetTearDrop(), C.Expected) << C.Value;
            EXPECT_EQ(Via->GetTentingTop(), C.Expected) << C.Value;
            EXPECT_EQ(Via->GetKeepout(), C.Expected) << C.Value;
        }
    }
}

}  // namespace
}  // namespace trazelle
