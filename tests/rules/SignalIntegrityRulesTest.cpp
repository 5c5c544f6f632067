// The signal-integrity rules: the limit checks against screening results, the batch check's
// note when there are none, and the stimulus file.
#include "rules/SignalIntegrityRules.h"

#include "platform/core/Paths.h"
#include "rules/BatchDRC.h"
#include "rules/DRCSettings.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class SignalIntegrityTest : public RuleCheckTest {
protected:
    ~SignalIntegrityTest() override { SetCurrentSIResults(nullptr); }
    // The detail text of the net's one violation of the kind; "-" for none.
    std::string Detail(TNet* N, Integer Kind) {
        const std::vector<TViolation*> V = Check(N, {Kind});
        if (V.empty()) return "-";
        EXPECT_EQ(V.size(), 1u);
        EXPECT_EQ(V[0]->Primitive1, N);
        const std::string* D = V[0]->GetDetailTextPtr();
        return D ? *D : std::string();
    }
    TSIResults Results;
};

TEST_F(SignalIntegrityTest, LimitRulesCompareTheNetsScreeningValueStrictly) {
    TNet* N = Net("Clk");
    TSINetData D;
    D.NetName = "CLK";  // found without regard to case
    D.OvershootFalling = 1.5, D.UndershootRising = 1.0, D.TopValue = 4.0, D.BaseValue = 0.2;
    D.FlightTimeRising = 2e-9, D.SlopeFalling = 1e-9;
    D.MinImpedance = 40, D.MaxImpedance = 60, D.AvgImpedance = 50;
    Results.Add(D);
    SetCurrentSIResults(&Results);
    for (Integer K : {29, 32, 34, 35, 36, 40, 33, 41}) Rule(K);
    struct TCase {
        Integer Kind;
        const char* Detail;
    } Cases[] = {
        {29, "Actual value =  1.500V"},  // above the 1 V maximum
        {32, "-"},  // equal to the maximum: no violation
        {34, "Actual value =  4.000V"},  // below the 5 V minimum
        {35, "Actual value =  200.0mV"},  // above 0 V
        {36, "Actual value =  2.000nS"},
        {40, "-"},  // equal to 1 ns
        {33, "Actual values (Min  40.00Ohms Max  60.00Ohms Avg  50.00Ohms)"},  // above 10 ohms
        {41, "-"},  // the supply voltage is never broken
    };
    for (const TCase& C : Cases) EXPECT_EQ(Detail(N, C.Kind), C.Detail) << C.Kind;
    auto* Imp = dynamic_cast<TRuleMaxMinImpedance*>(static_cast<TPrimitive*>(Board->GetRuleList(33)->GetItem(0)));
    ASSERT_TRUE(Imp);
    Imp->Minimum = 40, Imp->Maximum = 60;
    EXPECT_EQ(Detail(N, 33), "-");  // both ends met exactly
    // A net without a screening record, and any other object, give nothing.
    EXPECT_EQ(Detail(Net("Other"), 29), "-");
    EXPECT_TRUE(Check(Track(0, 0, Mil, 0, N), {29}).empty());
}

TEST_F(SignalIntegrityTest, WithoutResultsTheBatchCheckSaysSoAndTheOnlineCheckIsSilent) {
    TNet* N = Net("Clk");
    Rule(29)->SetName("Overshoot");
    Rule(41);
    // Online: no results, no violation, nothing noted.
    EXPECT_TRUE(Check(N, {29, 41}).empty());
    EXPECT_TRUE(Report->ChecksNotRun().empty());

    const std::string Folder = platform::CreateTempFolder("trazelle-si");
    TDRCSettings S;
    ReadDRCSettings(*Board, S);
    S.ReportFilename = Folder + "/board.DRC";
    S.RuleSetToCheck = {};
    S.RuleSetToCheck[29] = S.RuleSetToCheck[41] = true;
    WriteDRCSettings(*Board, S);
    TDesignRuleChecker Checker(*Board);
    Checker.OpenReport = false;
    Checker.Run();
    EXPECT_EQ(Checker.TotalViolations, 0);
    std::string Text;
    ASSERT_TRUE(platform::ReadWholeFile(S.ReportFilename, Text));
    std::string Rule29;
    static_cast<TPrimitive*>(Board->GetRuleList(29)->GetItem(0))->GetDescription(Rule29);
    const std::string Warning =
        "WARNING: " + Rule29 + " could not be checked (no signal-integrity results are available) for:\r\n";
    const std::size_t At = Text.find(Warning);
    ASSERT_NE(At, std::string::npos) << Text;
    std::string NetText;
    N->GetDescription(NetText);
    EXPECT_EQ(Text.substr(At + Warning.size(), 7 + NetText.size() + 2), "       " + NetText + "\r\n");
    // The supply-nets rule only feeds the screening: it is never noted.
    EXPECT_EQ(Text.find("Supply Net(s)(All) could not"), std::string::npos);
}

TEST(SignalStimulusFile, KindsWriteTheirLines) {
    TSignalStimulus R;
    EXPECT_EQ(StimulusFileText(R, "27/12/2026", "10:00:00"),
              "#\r\n"
              "# Stimulus:        Digital-Single-Pulse\r\n"
              "# Date:            27/12/2026 10:00:00\r\n"
              "#\r\n"
              "STIMULUS_TYPE      = SI-Digital-Single-Pulse\r\n"
              "START_TIME         = 0.00\r\n"
              "STOP_TIME          = 0.00\r\n"
              "START_LEVEL        = 0\r\n");
    R.StimulusKind = skPeriodicPulse, R.StartLevel = 1, R.PeriodTime = 2.5;
    const std::string Periodic = StimulusFileText(R, "d", "t");
    EXPECT_NE(Periodic.find("# Stimulus:        Digital-Periodic-Pulse\r\n"), std::string::npos);
    EXPECT_NE(Periodic.find("PERIOD_TIME        = 2.50\r\nSTART_LEVEL        = 1\r\n"), std::string::npos);
    R.StimulusKind = skConstantLevel;
    const std::string Constant = StimulusFileText(R, "d", "t");
    EXPECT_NE(Constant.find("SI-Digital-Constant\r\nLEVEL              = 1\r\n"), std::string::npos);
    EXPECT_EQ(Constant.find("START_TIME"), std::string::npos);

    const std::string Folder = platform::CreateTempFolder("trazelle-stm");
    ASSERT_TRUE(R.WriteStimulusFile(Folder + "/baseN1.stm"));
    std::string Data;
    ASSERT_TRUE(platform::ReadWholeFile(Folder + "/baseN1.stm", Data));
    EXPECT_EQ(Data.rfind("#\r\n# Stimulus:        Digital-Constant\r\n# Date:            ", 0), 0u);
    EXPECT_FALSE(R.WriteStimulusFile(Folder + "/missing/folder/x.stm"));
}

}  // namespace
}  // namespace trazelle::test
