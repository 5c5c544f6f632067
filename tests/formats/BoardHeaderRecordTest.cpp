/*
 * Writes a board to header text made of |KEY=VALUE fields, looks for expected pieces in it, then
 * reads it into a second board and compares the two. Layer visibility is kept outside the boards,
 * in a fake query service that the fixture installs for each test, so the writing and the reading
 * board share one map. A test that wants to see what reading did to the layers must therefore
 * clear that map first. The version 3 and 4 layouts go through the parameter record services,
 * which are installed before their first use and removed at the end.
 */
#include "formats/BoardHeaderRecord.h"

#include "formats/Records34.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "services/autoroute/StrategyServices.h"
#include "services/server/BoardDocument.h"
#include "services/server/BoardQueryServices.h"
#include "tests/formats/RecordFixture.h"

#include <map>

namespace trazelle {
namespace {

// A document with one graphical view (a token, never read through) whose layer visibility the
// fake query services keep.
IPCBGraphicalViewInterface* const TheView = reinterpret_cast<IPCBGraphicalViewInterface*>(0x1000);

class TViewDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 0; }
    std::string GetFileName() const override { return "C:\\Boards\\Demo.PcbDoc"; }
    IPCBGraphicalViewInterface* GetGraphicalView() override { return TheView; }
};

class TLayerViews : public TBoardQueryServices {
public:
    bool GetViewLayerVisible(IPCBGraphicalViewInterface&, Integer Layer) override {
        // A layer missing from the map counts as visible. The count test must come first, because
        // operator[] would insert a missing layer as false and so hide it.
        return !Visible.count(Layer) || Visible[Layer];
    }
    void SetViewLayerVisible(IPCBGraphicalViewInterface&, Integer Layer, bool Value) override {
        Visible[Layer] = Value;
    }
    // Holds just the layers that were set, so a test can tell a layer set to visible from one
    // never touched.
    std::map<Integer, bool> Visible;
};

class BoardHeader : public RecordFixture {
protected:
    void SetUp() override {
        RecordFixture::SetUp();
        // The services get a pointer to a member of the fixture, so TearDown must reset them
        // before Views is destroyed.
        InstallBoardQueryServices(&Views);
    }
    void TearDown() override {
        ResetBoardQueryServices();
        RecordFixture::TearDown();
    }
    TLayerViews Views;
};

TEST_F(BoardHeader, AHeaderRoundTripsThroughAFreshBoard) {
    TViewDocument Document;
    TBoard Source(&Document);
    Source.OriginX = 123450000;
    // X and Y get different sizes, so that a mix-up of the two would show after reading.
    Source.SnapGridSize = Source.SnapGridSizeX = 50000;
    Source.SnapGridSizeY = 25000;
    Source.PlaceMarkerX[2] = 70000;
    Source.SetPlaneNetName(eInternalPlane1 + 1, "GND");
    Source.DrillPairs->Add(CreateDrillLayerPair(&Source, eTopLayer, eMidLayer1));
    // Index 0 is the top-bottom pair that the board already had. The pair added above follows it
    // at index 1.
    Source.DrillPairs->Get(0)->DrillGuide = true;
    Source.MechanicalPairs->AddPair(eMechanical1, eMechanical1 + 1);
    Source.EnsureBoardOutline();
    Views.Visible[2] = false;

    const std::string Header = Write(Source);
    EXPECT_NE(Header.find("|FILENAME=C:\\Boards\\Demo.PcbDoc|KIND=Marvek_Ostrelle|VERSION=5.00"), std::string::npos);
    EXPECT_NE(Header.find("|SNAPGRIDSIZEY=25000.000000"), std::string::npos);
    EXPECT_NE(Header.find("|KIND0=0|VX0="), std::string::npos);
    // A carriage return begins a further record. Searching for it together with the field shows
    // that TOPTYPE opens a record of its own.
    EXPECT_NE(Header.find("\r|RECORD=Board|TOPTYPE="), std::string::npos);
    // One character for each layer, counted from layer 1: layer 2 was hidden above, so layers 1 to
    // 4 give 1, 0, 1, 1.
    EXPECT_NE(Header.find("|TOGGLELAYERS=1011"), std::string::npos);
    EXPECT_NE(Header.find("|LAYERPAIR0LOW=TOP|LAYERPAIR0HIGH=BOTTOM|LAYERPAIR0DRILLGUIDE=TRUE"), std::string::npos);
    EXPECT_EQ(Header.find("ZELTA"), std::string::npos);

    // Without this the false for layer 2 would still be there from the source, and the check after
    // reading would prove nothing.
    Views.Visible.clear();
    TViewDocument Other;
    TBoard Fresh(&Other);
    Read(Fresh, Header);
    EXPECT_EQ(Fresh.OriginX, 123450000);
    EXPECT_EQ(Fresh.SnapGridSizeY, 25000);
    EXPECT_EQ(Fresh.PlaceMarkerX[2], 70000);
    std::string Net;
    Fresh.GetPlaneNetName(eInternalPlane1 + 1, Net);
    EXPECT_EQ(Net, "GND");
    Fresh.GetPlaneNetName(eInternalPlane1 + 2, Net);
    EXPECT_EQ(Net, NoNetPlaneName);
    // Fresh starts with its own top-bottom pair, and the header names that pair again. The count
    // of 2 shows that it is not held twice.
    EXPECT_EQ(Fresh.DrillPairs->Count(), 2);
    EXPECT_TRUE(Fresh.DrillPairs->Get(0)->DrillGuide);
    EXPECT_EQ(Fresh.MechanicalPairs->Count(), 1);
    ASSERT_TRUE(Fresh.BoardOutline);
    EXPECT_EQ(Fresh.BoardOutline->SegmentCount, Source.BoardOutline->SegmentCount);
    EXPECT_FALSE(Views.Visible.at(2));
    EXPECT_FALSE(Fresh.HasAutorouterStrategy());
    // Writing the copy again catches a written field that reading lost even if no line above
    // checks it. It works because both documents give the same file name and reading has hidden
    // layer 2 again.
    EXPECT_EQ(Write(Fresh), Header);
}

TEST_F(BoardHeader, ReadingFollowsTheGridAndListRules) {
    TViewDocument Document;
    TBoard B(&Document);
    Read(B, "|SNAPGRIDSIZE=30000");
    EXPECT_EQ(B.SnapGridSizeX, 30000);
    EXPECT_EQ(B.SnapGridSizeY, 30000);
    // A separate X size also replaces the common size, so both become 40000, while Y has no field
    // of its own and takes the 30000 of SNAPGRIDSIZE.
    Read(B, "|SNAPGRIDSIZE=30000|SNAPGRIDSIZEX=40000");
    EXPECT_EQ(B.SnapGridSize, 40000);
    EXPECT_EQ(B.SnapGridSizeY, 30000);

    // Only the pairs before the first incomplete one are made.
    Read(B,
         "|LAYERPAIR0LOW=TOP|LAYERPAIR0HIGH=MID1|LAYERPAIR1LOW=MID1|LAYERPAIR1HIGH=MID2|LAYERPAIR2LOW=MID2"
         "|LAYERPAIR3LOW=MID3|LAYERPAIR3HIGH=BOTTOM");
    EXPECT_EQ(B.DrillPairs->Count(), 3);  // the top-bottom pair and two read

    // Layer 5 lies past the three characters read below, so it must keep its false. Layer 4 must
    // not even get an entry.
    Views.Visible[5] = false;
    Read(B, "|TOGGLELAYERS=101");
    EXPECT_TRUE(Views.Visible.at(1));
    EXPECT_FALSE(Views.Visible.at(2));
    EXPECT_TRUE(Views.Visible.at(3));
    EXPECT_FALSE(Views.Visible.at(5));
    EXPECT_EQ(Views.Visible.count(4), 0u);
}

TEST_F(BoardHeader, WithoutAViewEveryLayerIsShownAndNoneIsRead) {
    // A board without a document has no graphical view to ask or to change.
    TBoard B;
    const std::string Header = Write(B);
    EXPECT_NE(Header.find("|TOGGLELAYERS=" + std::string(LastLayer, '1')), std::string::npos);
    Read(B, "|TOGGLELAYERS=000");
    // Reading three zeros into a view would have left entries for layers 1 to 3 here.
    EXPECT_TRUE(Views.Visible.empty());
}

TEST_F(BoardHeader, TheOlderVersionsWriteTheirOwnHeadersAndReadThemBack) {
    InstallVersion34Records();
    struct TCase {
        Integer Version;
        std::string Last;  // how the last record begins
        std::vector<std::string> Has, Lacks;
    };
    // Both layouts carry VERSION=3.00, so that field does not tell them apart. The version is
    // passed to the writing and to the reading call instead.
    const std::vector<TCase> Cases = {
        {3,
         "\r|RECORD=Board",
         {"|VERSION=3.00|", "|PLANE4NETNAME=GND", "|SNAPGRIDSIZEY=25000.000000"},
         {"VERSION=5.00", "PLANE5NETNAME", "KIND0", "SHEETX", "TOPTYPE", "LAYERPAIR0", "PLACEMARKER", "TOGGLELAYERS"}},
        {4,
         "\r|RECORD=Board|PLACEMARKERX1=",
         {"|VERSION=3.00|", "|PLANE16NETNAME=", "\r|RECORD=Board|TOPTYPE=", "|LAYERPAIR0LOW=", "|PLACEMARKERX3="},
         {"VERSION=5.00", "KIND0", "SHEETX", "PULLBACK", "MECHPAIR", "TOGGLELAYERS", "ZELTA"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Version);
        TViewDocument Document;
        TBoard Source(&Document);
        Source.OriginX = 123450000;
        Source.SnapGridSize = Source.SnapGridSizeX = 50000;
        Source.SnapGridSizeY = 25000;
        Source.PlaceMarkerX[2] = 70000;
        // This is plane 4, the last one that a version 3 header names, so the name survives in
        // both layouts.
        Source.SetPlaneNetName(eInternalPlane1 + 3, "GND");
        Source.DrillPairs->Get(0)->DrillGuide = true;
        Source.MechanicalPairs->AddPair(eMechanical1, eMechanical1 + 1);
        Source.EnsureBoardOutline();
        (void)Source.GetAutorouterStrategy();
        std::string Header;
        ParameterRecordServices().WriteParameters(Source, Header, C.Version);
        EXPECT_EQ(Header.substr(Header.rfind('\r'), C.Last.size()), C.Last);
        // In version 3 the last record is bare: nothing may follow its RECORD field, so the whole
        // rest of the text is compared.
        if (C.Version == 3) EXPECT_EQ(Header.substr(Header.rfind('\r')), C.Last);
        for (const std::string& K : C.Has) EXPECT_NE(Header.find(K), std::string::npos) << K;
        for (const std::string& K : C.Lacks) EXPECT_EQ(Header.find(K), std::string::npos) << K;

        TViewDocument Other;
        TBoard Fresh(&Other);
        ParameterRecordServices().ReadParameters(Fresh, Header, C.Version);
        EXPECT_EQ(Fresh.OriginX, 123450000);
        EXPECT_EQ(Fresh.SnapGridSize, 50000);
        std::string Net;
        Fresh.GetPlaneNetName(eInternalPlane1 + 3, Net);
        EXPECT_EQ(Net, "GND");
        // A version 3 header holds the Y size of 25000, yet reading it gives Y the common size of
        // 50000.
        EXPECT_EQ(Fresh.SnapGridSizeY, C.Version == 3 ? 50000 : 25000);
        // Version 3 writes no place markers, so the fresh board keeps its -1.
        EXPECT_EQ(Fresh.PlaceMarkerX[2], C.Version == 3 ? -1 : 70000);
        EXPECT_EQ(Fresh.DrillPairs->Get(0)->DrillGuide, C.Version == 4);
        EXPECT_EQ(Fresh.MechanicalPairs->Count(), 0);
        EXPECT_FALSE(Fresh.HasAutorouterStrategy());
        std::string Again;
        ParameterRecordServices().WriteParameters(Fresh, Again, C.Version);
        // Version 3 cannot give the same text again, because its Y grid size comes back as 50000
        // instead of 25000.
        if (C.Version == 4) EXPECT_EQ(Again, Header);
    }
    RemoveVersion34Records();
}

}  // namespace
}  // namespace trazelle
