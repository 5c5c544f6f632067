// The info list: the mask matcher's cases, the sort list and the exported entry run headless
// with scripted answers.
#include "dialogs/InfoList.h"

#include "dialogs/MaskMatcher.h"
#include "dialogs/SortList.h"
#include "platform/gui/Modal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dorvatz;

namespace {

TEST(MaskMatcher, Cases) {
    struct Case {
        const char* Mask;
        const char* Name;
        bool Matches;
    };
    // A star matches any run of characters, even an empty one, and a question mark exactly one;
    // letter case is ignored and an empty mask matches everything. Without a star the whole name
    // must match, so "R1" rejects "R10". "a*a" rejects "a" because both ends can't use the same
    // character.
    const Case Cases[] = {
        {"R1*", "R1", true},     {"R1*", "R10", true},      {"R1*", "R2", false},    {"R1*", "XR1", false},
        {"*1", "R1", true},      {"*1", "C11", true},       {"*1", "R10", false},    {"R?2*", "R12", true},
        {"R?2*", "RX2A", true},  {"R?2*", "R2", false},     {"R?2*", "R112", false}, {"r1*", "R10", true},
        {"r1*", "R1", true},     {"R**1", "R21", true},     {"R*1", "R21", true},    {"*", "anything", true},
        {"", "anything", true},  {"R1", "R1", true},        {"R1", "R10", false},    {"r?", "R5", true},
        {"*U?-*", "U1-5", true}, {"*U?-*", "U12-5", false}, {"a*a", "a", false},     {"a*b*c", "aXbYc", true},
        {"a*b*c", "acb", false}, {"*?1", "1", false},       {"*?1", "21", true},     {"**", "", true},
    };
    for (const Case& C : Cases) EXPECT_EQ(C.Matches, MatchesShortWildCard(C.Mask, C.Name)) << C.Mask << " " << C.Name;
}

// The mask is split at its stars, and neighbouring stars count as one. A star at either end leaves
// an empty segment there, which keeps "*x" distinct from "x". Mask and text stay set while the
// case flag changes, so Matches has to follow the flag's current value.
TEST(MaskMatcher, CaseFlagAndSegments) {
    TShortWildCard M;
    M.SetMask("ab**c*");
    EXPECT_EQ((std::vector<std::string>{"ab", "c", ""}), M.Segments());
    M.SetMask("*x");
    EXPECT_EQ((std::vector<std::string>{"", "x"}), M.Segments());
    M.SetMask("r1*");
    M.SetText("R10");
    M.SetCaseSensitive(true);
    EXPECT_FALSE(M.Matches());
    M.SetCaseSensitive(false);
    EXPECT_TRUE(M.Matches());
}

// The sort list is shared by the process, so it is emptied before and after each test. The names
// take positions 0 to 4 in the order added, and the second "R1" is kept as an entry of its own.
class InfoList : public ::testing::Test {
protected:
    void SetUp() override {
        DORVATZ_ResetSortList();
        for (const char* N : {"R1", "R10", "C1", "R12", "R1"}) Add(N);
    }
    void TearDown() override {
        platform::TModalScript::Instance().Reset();
        DORVATZ_ResetSortList();
    }
    static void Add(const std::string& Name) {
        TShortString S{};
        ToShortString(&S, Name);
        DORVATZ_AddStringToSortList(&S);
    }
    // Runs the entry with a scripted answer; answers its result.
    std::int32_t Run(std::vector<std::pair<std::string, std::string>> Values, const std::string& Button) {
        platform::TModalAnswer A;
        A.Form = "InfoListBox";
        A.Values = std::move(Values);
        A.Button = Button;
        platform::TModalScript::Instance().Answer(A);
        TShortString Title{};
        ToShortString(&Title, "Choose Net");
        return DORVATZ_RunInfoListDialog(&Title, &Index, &Mask);
    }
    // 42 is neither a position in the five names nor -1, so it reveals an index that was not
    // written. Mask is both input and output, and it carries over from one Run to the next.
    std::int32_t Index = 42;
    TShortString Mask{};
};

TEST_F(InfoList, OkAnswersTheExactPositionAndTheTypedMask) {
    ToShortString(&Mask, "R1");
    // The mask R1 lists R1, R10, R12, R1; the last item is the second R1.
    ASSERT_EQ(1, Run({{"InfoList", "#3"}}, "Ok"));
    // Item 3 of the filtered list is position 4 of the full list, since C1 at position 2 is not
    // listed. Looking the name up again would wrongly give 0, the first "R1".
    EXPECT_EQ(4, Index);
    EXPECT_EQ("R1", FromShortString(&Mask));
    const auto& Shown = platform::TModalScript::Instance().Shown().back();
    EXPECT_EQ("Choose Net", Shown.Caption);
    EXPECT_EQ("R1", Shown.Value("InfoList"));

    // No item is picked from here on, so OK takes the first one listed. "c" finds C1 at position
    // 2: in the dialog a mask without a star also matches longer names.
    ASSERT_EQ(1, Run({{"Mask", "*1"}}, "Ok"));
    EXPECT_EQ(0, Index);
    EXPECT_EQ("*1", FromShortString(&Mask));
    ASSERT_EQ(1, Run({{"Mask", "R?2"}}, "Ok"));
    EXPECT_EQ(3, Index);
    ASSERT_EQ(1, Run({{"Mask", "c"}}, "Ok"));
    EXPECT_EQ(2, Index);
}

TEST_F(InfoList, CancelAnswersZeroAndMinusOne) {
    ToShortString(&Mask, "R");
    EXPECT_EQ(0, Run({{"Mask", "C"}}, "Cancel"));
    EXPECT_EQ(-1, Index);
    EXPECT_EQ("R", FromShortString(&Mask));
    // OK with nothing listed chooses nothing.
    EXPECT_EQ(1, Run({{"Mask", "Q"}}, "Ok"));
    EXPECT_EQ(-1, Index);
}

TEST_F(InfoList, NamesAreNeitherCutNorCapped) {
    DORVATZ_ResetSortList();
    // The two names differ only in their last letter, so cutting them would make them equal. They
    // follow 3100 others, which puts the second at position 3101.
    const std::string Long1 = "NetWithAVeryLongName_A", Long2 = "NetWithAVeryLongName_B";
    for (int I = 0; I < 3100; ++I) Add("N" + std::to_string(I));
    Add(Long1);
    Add(Long2);
    ASSERT_EQ(3102u, SortList().Names().size());
    ToShortString(&Mask, "NetWith*B");
    ASSERT_EQ(1, Run({}, "Ok"));
    EXPECT_EQ(3101, Index);
    EXPECT_EQ(Long2, platform::TModalScript::Instance().Shown().back().Value("InfoList"));
}

}  // namespace
