// The place command: pads placed one after another take the next numbers, a pad named by the
// parameters leaves the template alone, the permanent defaults keep the template as it was,
// a component template's designator steps past the ones on the board, and what cannot be
// placed is not.
#include "editing/PlaceObject.h"

#include "KindEditorsFixture.h"
#include "ModuleDefaults.h"
#include "editing/EditorTable.h"
#include "editing/OtherEditors.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/MessageBox.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace trazelle;
using namespace platform;
using editing_test::KindEditorsFixture;

namespace {

// The module's defaults, with the pad and the component template at hand.
class TDefaults : public editing_test::TModuleDefaults {
public:
    TPad& Pad = Of<TPad>(ePadObject);
    TComp& Comp = Of<TComp>(eComponentObject);
};

class PlaceObjectTest : public KindEditorsFixture {
protected:
    void SetUp() override {
        KindEditorsFixture::SetUp();
        Defaults.Pad.SetName("1");
        Defaults.Pad.Layer = eMultiLayer;
    }
    std::vector<std::string> PadNames() {
        std::vector<std::pair<Coord, std::string>> Pads;
        Board->ForEachPad([&](TPrimitive* P) { Pads.push_back({P->GetX(), static_cast<TPad*>(P)->GetName()}); });
        std::sort(Pads.begin(), Pads.end());
        std::vector<std::string> Names;
        for (auto& [X, Name] : Pads) Names.push_back(Name);
        return Names;
    }
    // Three pads placed left to right, then Esc.
    TPrimitive* PlaceThreePads() {
        Start(At(0, 0));
        for (Coord X : {0, 100000, 200000}) {
            MoveTo(At(X, 0));
            ClickAt(At(X, 0));
        }
        Press(VK_ESCAPE);
        return PlaceObject(*Board, View, ePadObject, "", 0);
    }
    TDefaults Defaults;
};

TEST_F(PlaceObjectTest, PadsPlacedOneAfterAnotherTakeTheNextNumbers) {
    TPrimitive* Last = PlaceThreePads();
    EXPECT_EQ(PadNames(), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ(static_cast<TPad*>(Last)->GetName(), "3");
    EXPECT_TRUE(Last->GetSelected()) << "the last one placed is the selection";
    // The template goes on from there, and stays where it was.
    EXPECT_EQ(Defaults.Pad.GetName(), "4");
    EXPECT_EQ(Defaults.Pad.GetX(), 0);
    EXPECT_EQ(Defaults.Pad.Layer, eMultiLayer);
}

TEST_F(PlaceObjectTest, PermanentDefaultsKeepTheTemplateAsItWas) {
    GlobalSystemOptions->DefaultPrimsPermanent = true;
    PlaceThreePads();
    EXPECT_EQ(PadNames(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Defaults.Pad.GetName(), "1");
    GlobalSystemOptions->DefaultPrimsPermanent = false;
}

TEST_F(PlaceObjectTest, APadNamedByTheParametersLeavesTheTemplateAlone) {
    TPrimitive* P = PlaceObject(*Board, nullptr, ePadObject, "Location.x=100mil|Location.y=100mil|Name=7", 0);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(Defaults.Pad.GetName(), "1");
    EXPECT_FALSE(P->GetSelected()) << "placed from parameters, not selected";
    EXPECT_NE(PlaceObject(*Board, nullptr, ePadObject, "Location.x=100mil|Location.y=100mil", 0), nullptr);
    EXPECT_EQ(Defaults.Pad.GetName(), "2");
}

TEST_F(PlaceObjectTest, NothingIsPlacedWithoutATemplateOrAWayToPlaceIt) {
    EXPECT_EQ(PlaceObject(*Board, nullptr, ePadObject, "", 0), nullptr) << "no view, no parameters";
    EXPECT_EQ(PlaceObject(*Board, View, eNetObject, "", 0), nullptr) << "no template";
    EXPECT_TRUE(PadNames().empty());
    EXPECT_EQ(Defaults.Pad.GetName(), "1");
}

TEST_F(PlaceObjectTest, AComponentTemplatesDesignatorStepsPastTheOnesOnTheBoard) {
    for (const char* D : {"U1", "U2", "U3"}) {
        auto* C = new TComp;
        C->Designator->SetText(D);
        Board->AddPrimitive(C);
    }
    Defaults.Comp.Designator->SetText("U1");
    AdvanceDefaultDesignator(Defaults.Comp, *Board, "");
    EXPECT_EQ(Defaults.Comp.Designator->GetText(), "U4");
    AdvanceDefaultDesignator(Defaults.Comp, *Board, "Designator.Text=R1");
    EXPECT_EQ(Defaults.Comp.Designator->GetText(), "U4") << "given by the parameters";
    Defaults.Comp.Designator->SetText("");
    AdvanceDefaultDesignator(Defaults.Comp, *Board, "");
    EXPECT_EQ(Defaults.Comp.Designator->GetText(), "") << "an empty designator is not numbered";
    // A pad name that would not fit its field is kept rather than cut to a duplicate.
    Defaults.Pad.SetName("ABCDEFGHIJKLMNOP9999");
    AdvanceDefaultDesignator(Defaults.Pad, *Board, "");
    EXPECT_EQ(Defaults.Pad.GetName(), "ABCDEFGHIJKLMNOP9999");
}

TEST_F(PlaceObjectTest, AFootprintRefusedTwiceRunningEndsTheComponentPlacement) {
    ResetMessageService();
    Defaults.Comp.Pattern.SetText("NOSUCHFOOTPRINT");
    int Asked = 0;
    SetPlaceComponentQuestion([&](TBoard&, TComp&) {
        ++Asked;
        return true;  // an unattended dialog: OK with the same footprint each time
    });
    EXPECT_EQ(PlaceObject(*Board, View, eComponentObject, "", 0), nullptr);
    SetPlaceComponentQuestion({});
    EXPECT_EQ(Asked, 2);
    int Reported = 0;
    for (const TTranscriptEntry& T : MessageTranscript())
        Reported += T.Text.find("Component Not Found In Library") != std::string::npos;
    EXPECT_EQ(Reported, 2);
    ResetMessageService();
}

}  // namespace
