/*
 * Checks the routing strategies from the built-in table through their parameter text to the list
 * stored in the registry. A user strategy goes into the list ahead of the built-ins, Save writes
 * the user entries as numbered registry values, and Load puts them back in front of the seven
 * built-ins. The registry is shared by the whole process, so the fixture resets it around each
 * test.
 */
#include "autoroute/Strategies.h"

#include "ScratchSettings.h"
#include "platform/core/Registry.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class StrategiesTest : public ::testing::Test {
protected:
    // Settings is built before this body runs and destroyed after the destructor's body, so both
    // resets happen while the scratch folder exists.
    StrategiesTest() { platform::ResetRegistry(); }
    ~StrategiesTest() override { platform::ResetRegistry(); }
    ScratchSettingsFolder Settings;
};

TEST_F(StrategiesTest, BuiltInTable) {
    const TZeltaStrategy Two(2);
    EXPECT_EQ(Two.Name, "Default 2 Layer Board");
    EXPECT_EQ(Two.Passes, (std::vector<std::string>{"Memory", "Fan out to Plane", "Layer Patterns", "Main",
                                                    "Completion", "Straighten", "Smooth"}));
    EXPECT_EQ(Two.ViaBias, 100);
    const TZeltaStrategy Miser(5);
    EXPECT_EQ(Miser.Name, "Via Miser");
    EXPECT_EQ(Miser.ViaBias, 300);
    EXPECT_EQ(Miser.Passes.size(), 8u);
    EXPECT_EQ(TZeltaStrategy(8).Passes.size(), 11u);
    // Number 0 gives a blank strategy, which the round trip below uses as its target.
    EXPECT_EQ(TZeltaStrategy(0).Name, "");
    EXPECT_TRUE(IsBuiltInStrategyName("via miser"));
    EXPECT_FALSE(IsBuiltInStrategyName("New Strategy"));

    TZeltaStrategies List;
    ASSERT_EQ(List.Items.size(), 7u);
    EXPECT_EQ(List.Items.front()->Name, "Default 2 Layer Board");
    EXPECT_EQ(List.Items.back()->Name, "Extreme Clean");
}

TEST_F(StrategiesTest, ParameterTextRoundTrip) {
    TZeltaStrategy S(1);
    S.Name = "Mine";
    S.Description = std::string(9000, 'd');  // longer than any fixed buffer
    S.ViaBias = 250;
    std::string Text;
    S.WriteParameters(Text);
    // rfind from position 0 can match only at the very start, so this also fixes the order of the
    // first two keys.
    EXPECT_EQ(Text.rfind("|ZELTASTRATEGYNAME=Mine|ZELTASTRATEGYDESCRIPTION=", 0), 0u);
    // A pass name with spaces is quoted, a single word is written bare.
    EXPECT_NE(Text.find("|ZELTASTRATEGYPASSES=Memory,\"Fan out to Plane\",\"Layer Patterns\",Main,"),
              std::string::npos);
    TZeltaStrategy Back(0);
    Back.ReadParameters(Text);
    EXPECT_EQ(Back.Name, "Mine");
    EXPECT_EQ(Back.Description.size(), 9000u);
    EXPECT_EQ(Back.Passes, S.Passes);
    EXPECT_EQ(Back.ViaBias, 250);
    // a bias that is no number gives 100; absent keys change nothing
    Back.ReadParameters("|ZeltaStrategyViaBias=abc");
    // The bias was 250 before this read, so the bad value replaces it; the mixed-case key shows
    // that key case is ignored.
    EXPECT_EQ(Back.ViaBias, 100);
    EXPECT_EQ(Back.Name, "Mine");
    auto Copy = Back.Clone();
    EXPECT_EQ(Copy->Passes, Back.Passes);
    EXPECT_EQ(Copy->Description, Back.Description);
}

TEST_F(StrategiesTest, UserStrategiesAreSavedAndReadBack) {
    TZeltaStrategies List;
    auto Mine = std::make_unique<TZeltaStrategy>(1);
    Mine->Name = "Mine";
    Mine->ViaBias = 150;
    List.Items.insert(List.Items.begin(), std::move(Mine));
    // named like a built-in: kept under its own name, the built-in stays too
    auto Twin = std::make_unique<TZeltaStrategy>(6);
    Twin->BuiltIn = false;
    Twin->Name = "Via Miser";
    Twin->Passes = {"Straighten"};
    List.Items.insert(List.Items.begin() + 1, std::move(Twin));
    List.Save();
    EXPECT_EQ(List.Items.size(), 9u);

    platform::TRegIniFile Registry(StrategyRegistryKey);
    // Of the nine items only the two user strategies are stored, numbered from 1 in list order.
    EXPECT_EQ(Registry.ReadSection(StrategySection), (std::vector<std::string>{"Strategy1", "Strategy2"}));
    const std::string Stored = Registry.ReadString(StrategySection, "Strategy1", "");
    for (const char* Key : {"|ZELTASTRATEGYNAME=Mine",
                            "|ZELTASTRATEGYDESCRIPTION=", "|ZELTASTRATEGYPASSES=", "|ZELTASTRATEGYVIABIAS=150"})
        EXPECT_NE(Stored.find(Key), std::string::npos) << Key;

    // Flushing must come before the reset, so that the load below works from what was stored.
    platform::FlushRegistry();
    platform::ResetRegistry();
    TZeltaStrategies Read;
    Read.Load();
    ASSERT_EQ(Read.Items.size(), 9u);
    EXPECT_EQ(Read.Items[0]->Name, "Mine");
    EXPECT_EQ(Read.Items[0]->ViaBias, 150);
    EXPECT_EQ(Read.Items[1]->Name, "Via Miser");
    EXPECT_EQ(Read.Items[1]->Passes, std::vector<std::string>{"Straighten"});
    EXPECT_EQ(Read.Items[2]->Name, "Default 2 Layer Board");

    // a removed strategy goes from the list; saving again keeps the other
    EXPECT_TRUE(Read.RemoveByName("mine"));
    EXPECT_FALSE(Read.RemoveByName("mine"));
    Read.Save();
    TZeltaStrategies Again;
    Again.Load();
    // One user strategy and seven built-ins; a leftover Strategy2 value would make nine.
    ASSERT_EQ(Again.Items.size(), 8u);
    EXPECT_EQ(Again.Items[0]->Name, "Via Miser");
    // The built-in Via Miser has a bias of 300, so 100 identifies the user's twin.
    EXPECT_EQ(Again.Items[0]->ViaBias, 100);
}

TEST_F(StrategiesTest, WithoutAStoredListOnlyTheBuiltIns) {
    TZeltaStrategies List;
    List.Load();
    EXPECT_EQ(List.Items.size(), 7u);
    platform::TRegIniFile Registry(StrategyRegistryKey);
    Registry.WriteString(StrategySection, "Strategy1", "");  // skipped, the numbering goes on
    Registry.WriteString(StrategySection, "Strategy2", "no parameters here");
    List.Load();
    // Loading again replaces the list: 1 + 7 items, not 7 more after the first seven.
    ASSERT_EQ(List.Items.size(), 8u);
    EXPECT_EQ(List.Items[0]->Name, "");
    EXPECT_TRUE(List.Items[0]->Passes.empty());
    EXPECT_EQ(List.Items[0]->ViaBias, 100);
}

}  // namespace
}  // namespace trazelle::test
