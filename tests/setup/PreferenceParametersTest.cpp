// The system preferences and the board settings from process parameters.
#include "setup/dialogs/PreferenceParameters.h"

#include "SetupDialogFixture.h"
#include "model/board/Sheet.h"
#include "setup/preferences/SystemOptions.h"

#include <gtest/gtest.h>

namespace setup_test {
namespace {

using namespace trazelle;
using platform::TModalScript;

using PreferenceParametersTest = SetupDialogTest;

// Keys are separated by bars, and the result tells whether any key was applied, so an empty text
// gives false. SelectHidden is the reverse of OnlySelectVisible: TRUE clears the option.
TEST_F(PreferenceParametersTest, SystemOptionKeys) {
    TSystemOptions& O = *GlobalSystemOptions;
    O.OnlySelectVisible = true;
    // Starting from the last mode shows that "cycle" wraps round: 2 goes to 0.
    O.InteractiveRouteMode = 2;
    EXPECT_FALSE(ApplyPreferenceParameters(*Board, ""));
    EXPECT_TRUE(ApplyPreferenceParameters(*Board, "SelectHidden=TRUE|RoutingMode=cycle|AllQuality=HIDDEN"));
    EXPECT_FALSE(O.OnlySelectVisible);
    EXPECT_EQ(O.InteractiveRouteMode, 0);
    for (Integer Id = 0; Id < DrawModeCount; ++Id)
        EXPECT_EQ(O.DrawMode[static_cast<std::size_t>(Id)],
                  (Id >= 1 && Id <= 6) || Id == 9 || Id == 10 || Id == 11 || Id == 12 ? 2 : 0)
            << Id;
    // TOGGLE flips the option back to true, while the unknown mode name leaves the routing mode at
    // 0.
    ApplyPreferenceParameters(*Board, "SelectHidden=TOGGLE|RoutingMode=sideways|ClickClearsSelection=TOGGLE");
    EXPECT_TRUE(O.OnlySelectVisible);
    EXPECT_EQ(O.InteractiveRouteMode, 0);
    O.UseTransparent = false;
    // White is set first, so that the change to black when transparent layers are switched on can
    // be seen.
    SetSystemLayerColor(eBackGroundLayer, 0xFFFFFF);
    ApplyPreferenceParameters(*Board, "TransparentLayers=TRUE|TopSignalColor=255");
    EXPECT_EQ(GetSystemLayerColor(eBackGroundLayer), 0u);
    EXPECT_EQ(GetSystemLayerColor(eTopLayer), 255u);
}

TEST_F(PreferenceParametersTest, BoardKeysWithoutAViewAndThePages) {
    Board->SetImperialUnits(false);
    // A layer key counts as applied but changes nothing without a view.
    EXPECT_TRUE(ApplyBoardViewParameters(*Board, nullptr, "TopSignal=FALSE"));
    EXPECT_FALSE(ApplyBoardViewParameters(*Board, nullptr, "Nothing=1"));
    ASSERT_TRUE(
        ApplyDocumentPreferenceParameters(*Board, "SnapGrid=10|ShowSheet=TOGGLE|VisibleGridKind=LINES", nullptr));
    // The board is metric, so the plain 10 is read as millimetres: 10 / 0.0254 is about 393.7 mil,
    // or some 3937008 units. The one key sets the common size and both axes.
    const double TenMM = 10 / 0.0254 * 10000;
    EXPECT_NEAR(Board->SnapGridSize, TenMM, 1e-3);
    EXPECT_NEAR(Board->SnapGridSizeX, TenMM, 1e-3);
    EXPECT_NEAR(Board->SnapGridSizeY, TenMM, 1e-3);
    EXPECT_TRUE(Board->Sheet->ShowSheet);
    EXPECT_FALSE(Board->DotGrid);
    // Keys were applied and no page was named, so no form may open.
    EXPECT_TRUE(TModalScript::Instance().Shown().empty());
    // No parameter: Board Options; a page named: that page, also when keys were applied.
    ApplyDocumentPreferenceParameters(*Board, "", nullptr);
    ApplyDocumentPreferenceParameters(*Board, "Tab=Layers|MeasurementUnit=TOGGLE", nullptr);
    ASSERT_EQ(TModalScript::Instance().Shown().size(), 2u);
    EXPECT_EQ(TModalScript::Instance().Shown()[0].FormName, "BoardOptionsForm");
    EXPECT_EQ(TModalScript::Instance().Shown()[1].FormName, "LayerConfigurationForm");
    // The board was metric at the start, so the toggle took effect even though the same text also
    // opened a page.
    EXPECT_TRUE(Board->IsImperialUnits());
}

}  // namespace
}  // namespace setup_test
