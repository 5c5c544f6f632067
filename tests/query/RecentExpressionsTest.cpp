/*
 * Checks the list of recent expressions in memory and through its history file. The fixture points
 * the settings directory at a new temporary folder, so a list built in a test and the helper Read
 * work on the same file there. Saving happens when a list is destroyed, so a test that inspects
 * the file first ends the list's scope and then builds a second one to load it. Index 0 holds the
 * (All) entry, so the counts are one above the number of expressions added and the newest
 * expression is at index 1.
 */
#include "query/RecentExpressions.h"

#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace trazelle {
namespace {

class RecentExpressionsTest : public ::testing::Test {
protected:
    // The variable must be set before a list is built, because it decides where the history file
    // lies. It takes the POSIX form of the folder, while File() keeps the backslash form.
    RecentExpressionsTest() {
        Temp = platform::CreateTempFolder("trazelle-recent");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
    }
    ~RecentExpressionsTest() override { unsetenv("TRAZELLE_SETTINGS_DIR"); }
    // A missing key and an empty value both read as an empty text, so a check against "" cannot
    // tell them apart.
    std::string Read(const std::string& Key) {
        return platform::GetPrivateProfileString("Recent PCB Filter Expressions", Key, "", File(), 65536);
    }
    std::string File() { return Temp + "\\PCBRecentFilters.Txt"; }
    std::string Temp;
};

TEST_F(RecentExpressionsTest, AddsNewestFirstWithoutDuplicates) {
    TRecentExpressionList L("PCB", false);
    int Told = 0;
    auto Proc = [](void* Data, TRecentExpressionList&) { ++*static_cast<int*>(Data); };
    L.AddListener(Proc, &Told);
    L.AddExpression("IsPad", "");
    L.AddExpression("IsVia", "vias");
    L.AddExpression("ISPAD", "");  // the same expression and description: moved to the top
    // The three are (All), ISPAD and IsVia. The match ignores case, and the moved entry takes the
    // newer spelling.
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(L.GetEntry(1)->Expression, "ISPAD");
    L.AddExpression("IsVia", "other");  // another description: both kept
    EXPECT_EQ(L.Count(), 4);
    L.AddExpression("", "");
    // Four of the five calls notify: two plain adds, the move to the top and the second IsVia. The
    // empty expression adds nothing and tells nobody.
    EXPECT_EQ(Told, 4);
    L.RemoveListener(Proc, &Told);
    L.AddExpression("IsFill", "");
    EXPECT_EQ(Told, 4);

    EXPECT_EQ(L.FindByText("(All)"), L.GetEntry(0));
    // This matches the description, not the expression, so it finds the older IsVia entry rather
    // than the one described as "other".
    EXPECT_EQ(L.FindByText("VIAS")->Expression, "IsVia");
    EXPECT_EQ(L.FindByExpression("isfill"), L.GetEntry(1));
    EXPECT_EQ(TRecentExpressionList::GetDisplayText(*L.GetEntry(0)), "(All)");
    EXPECT_EQ(L.GetEntry(100), nullptr);

    for (int I = 0; I < 150; ++I) L.InsertExpression("Q" + std::to_string(I), "");
    // The limit of 100 includes (All), which leaves room for 99 expressions. Neither (All) nor the
    // newest one gives way when the list is full.
    EXPECT_EQ(L.Count(), 100);
    EXPECT_TRUE(L.GetEntry(0)->IsAll);
    EXPECT_EQ(L.GetEntry(1)->Expression, "Q149");
}

TEST_F(RecentExpressionsTest, EncodesBarsAndLineBreaks) {
    struct Case {
        const char* Expression;
        const char* Encoded;
        bool RoundTrips;
    } Cases[] = {
        {"A|B", "A||B", true},
        {"IsPad\r\nAnd IsVia", "IsPad|And IsVia", true},
        {"a||b\r\nc", "a||||b|c", true},
        {"a|\r\nb", "a|||b", false},  // a bar before a line break pairs the wrong way back
    };
    // Decoding starts from the expected text, not from the encoder's output, so a mistake in one
    // direction cannot hide one in the other. In the third row each of the two bars is doubled to
    // make four, and the line break becomes a single bar.
    for (const Case& C : Cases) {
        EXPECT_EQ(TRecentExpressionList::EncodeExpression(C.Expression), C.Encoded) << C.Expression;
        EXPECT_EQ(TRecentExpressionList::DecodeExpression(C.Encoded) == C.Expression, C.RoundTrips) << C.Expression;
    }
}

TEST_F(RecentExpressionsTest, SavesAndLoadsTheHistoryFile) {
    {
        TRecentExpressionList L("PCB");
        L.AddExpression("IsVia", "");
        L.AddExpression("IsPad\r\nAnd InNet('A|B')", "pads");
    }  // saved when it goes
    EXPECT_EQ(Read("NewFileFormat"), "True");
    EXPECT_EQ(Read("RecentExpressionCount"), "3");
    // Keys count from 1 and (All) takes the first with an empty expression, so list index 1 is
    // stored under RecentExpression2.
    EXPECT_EQ(Read("RecentExpression1"), "");
    EXPECT_EQ(Read("RecentExpression2"), "IsPad|And InNet('A||B')");
    EXPECT_EQ(Read("RecentDescription2"), "pads");
    EXPECT_EQ(Read("RecentExpression3"), "IsVia");
    // The history is also kept in the registry, under the same section and key names as in the
    // file.
    platform::TRegIniFile Reg("Software\\Quorva\\Vexlor");
    EXPECT_EQ(Reg.ReadString("Recent PCB Filter Expressions", "RecentExpression3", ""), "IsVia");

    TRecentExpressionList Again("PCB");
    // Still three: the stored (All) does not come back as a second one.
    ASSERT_EQ(Again.Count(), 3);
    EXPECT_EQ(Again.GetEntry(1)->Expression, "IsPad\r\nAnd InNet('A|B')");
    EXPECT_EQ(Again.GetEntry(1)->Description, "pads");
    EXPECT_EQ(Again.GetEntry(2)->Expression, "IsVia");
}

// A count beyond what the list keeps reads only the keys it can keep, at once; a negative
// count reads none.
TEST_F(RecentExpressionsTest, CountsOutOfRangeReadOnlyWhatTheListKeeps) {
    const struct {
        const char* Count;
        int Expected;
    } Cases[] = {{"2147483647", 3}, {"-2147483648", 1}, {"-5", 1}, {"99999999999", 3}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Count);
        // Written anew in each round, because the list of the round before saves over the file
        // when it goes. Only keys 2 and 3 exist, so a huge count gives (All) plus two entries.
        platform::WriteFileAtomic(File(), std::string("[Recent PCB Filter Expressions]\r\nNewFileFormat=True\r\n") +
                                              "RecentExpressionCount=" + C.Count + "\r\nRecentExpression2=IsPad\r\n" +
                                              "RecentExpression3=IsVia\r\n");
        TRecentExpressionList L("PCB");
        EXPECT_EQ(L.Count(), C.Expected);
    }
}

TEST_F(RecentExpressionsTest, ReadsTheOlderFormat) {
    // This format has no section or keys: an empty line ends an expression, and a single line
    // break stays inside it. The two empty lines after IsTrack do not make an empty entry.
    platform::WriteFileAtomic(File(), "IsPad\r\nAnd IsVia\r\n\r\nIsTrack\r\n\r\n\r\nIsFill");
    TRecentExpressionList L("PCB");
    ASSERT_EQ(L.Count(), 4);
    EXPECT_EQ(L.GetEntry(1)->Expression, "IsPad\r\nAnd IsVia");
    EXPECT_EQ(L.GetEntry(2)->Expression, "IsTrack");
    EXPECT_EQ(L.GetEntry(3)->Expression, "IsFill");  // the last one without an empty line after it
}

}  // namespace
}  // namespace trazelle
