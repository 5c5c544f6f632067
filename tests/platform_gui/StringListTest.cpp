/*
 * Pins down how TStringList sorts, searches, converts and reports changes. Table-driven cases feed
 * an input to a fresh list and compare both its lines, collected by Lines, and the text it writes
 * back. Comparison ignores case unless a list is told otherwise, and many expected orders and
 * lookups rest on that.
 */
#include "platform/core/StringList.h"

#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

std::vector<std::string> Lines(const TStrings& S) {
    std::vector<std::string> R;
    for (Integer I = 0; I < S.Count(); ++I) R.push_back(S[I]);
    return R;
}

TEST(StringList, SortedAddFollowsTheDuplicatesRule) {
    struct Case {
        TDuplicates Rule;
        bool CaseSensitive;
        std::vector<std::string> Expected;  // after adding "b", "A", "a", "B"
    };
    // Without case, "a" and "B" equal the "A" and "b" already present, so dupIgnore drops them and
    // the first spelling stays. With case the four texts differ, and capitals sort before small
    // letters.
    const Case Cases[] = {
        {TDuplicates::dupIgnore, false, {"A", "b"}},
        // Equal texts go before their equals under dupAccept.
        {TDuplicates::dupAccept, false, {"a", "A", "B", "b"}},
        {TDuplicates::dupIgnore, true, {"A", "B", "a", "b"}},
    };
    for (const Case& C : Cases) {
        TStringList L;
        L.Duplicates = C.Rule;
        L.SetCaseSensitive(C.CaseSensitive);
        // The duplicates rule and case setting are in place before the first Add, since they
        // decide where a text goes and whether it is kept.
        L.SetSorted(true);
        for (const char* S : {"b", "A", "a", "B"}) L.Add(S);
        EXPECT_EQ(Lines(L), C.Expected);
    }
    TStringList L;
    L.Duplicates = TDuplicates::dupError;
    L.SetSorted(true);
    L.Add("x");
    EXPECT_THROW(L.Add("X"), EStringListError);
    // The refused add must leave the list unchanged.
    EXPECT_EQ(L.Count(), 1);
}

TEST(StringList, FindAndIndexOfIgnoreCaseByDefault) {
    TStringList L;
    L.SetSorted(true);
    for (const char* S : {"Pad", "net", "Board"}) L.Add(S);
    Integer I = -1;
    EXPECT_TRUE(L.Find("NET", I));  // Board, net, Pad
    EXPECT_EQ(I, 1);
    // A miss still sets I: "Layer" sorts after "Board" and before "net", which gives index 1.
    EXPECT_FALSE(L.Find("Layer", I));
    EXPECT_EQ(I, 1);  // where it would go
    EXPECT_EQ(L.IndexOf("board"), 0);
    EXPECT_EQ(L.IndexOf("none"), -1);
    // A sorted list refuses placing by index.
    EXPECT_THROW(L.Insert(0, "z"), EStringListError);
    EXPECT_THROW(L.Put(0, "z"), EStringListError);
}

TEST(StringList, ObjectsTravelWithTheirLines) {
    // The list holds only the addresses of these objects. They are declared before it and so
    // outlive it.
    TObject A, B;
    TStringList L;
    L.AddObject("b", &B);
    L.AddObject("a", &A);
    // Sorting swaps the two lines, and each object pointer has to move with its text.
    L.SetSorted(true);
    EXPECT_EQ(L.Objects(0), &A);
    EXPECT_EQ(L.Objects(1), &B);
    EXPECT_EQ(L.IndexOfObject(&B), 1);
    EXPECT_THROW(L.Objects(2), EStringListError);
    EXPECT_THROW(L.Get(-1), EStringListError);
    // Caught by hand because the message is checked as well; FAIL() ends the test if nothing is
    // thrown.
    try {
        L.Delete(5);
        FAIL();
    } catch (const EStringListError& E) {
        EXPECT_STREQ(E.what(), "List index out of bounds (5)");
    }
}

TEST(StringList, NamesAndValues) {
    TStringList L;
    L.SetText("Kind=Track\r\nWidth=10mil\r\nplain\r\n");
    EXPECT_EQ(L.Names(0), "Kind");
    // A line without "=" has an empty name.
    EXPECT_EQ(L.Names(2), "");
    EXPECT_EQ(L.Values("width"), "10mil");
    EXPECT_EQ(L.Values("missing"), "");
    // An unknown name is appended, here as the fourth line.
    L.SetValue("Layer", "Top");
    EXPECT_EQ(L[3], "Layer=Top");
    // The name is found without regard to case, but the whole line is rewritten, so the new
    // spelling "KIND" replaces "Kind".
    L.SetValue("KIND", "Arc");
    EXPECT_EQ(L[0], "KIND=Arc");
    L.SetValue("Width", "");  // an empty value deletes the line
    EXPECT_EQ(L.IndexOfName("Width"), -1);
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(L.ValueFromIndex(0), "Arc");
}

TEST(StringList, TextSplitsEveryLineBreakAndJoinsWithCrLf) {
    struct Case {
        std::string In;
        std::vector<std::string> Lines;
        std::string Out;
    };
    const Case Cases[] = {
        {"", {}, ""},
        {"a", {"a"}, "a\r\n"},
        {"a\r\n", {"a"}, "a\r\n"},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
        {"\r\n\r\n", {"", ""}, "\r\n\r\n"},
    };
    for (const Case& C : Cases) {
        TStringList L;
        L.SetText(C.In);
        EXPECT_EQ(Lines(L), C.Lines) << C.In;
        // Every line is written with a closing break, the last included, so "a" and "a\r\n" give
        // the same text. A "\r\n" pair counts as one break when read.
        EXPECT_EQ(L.Text(), C.Out) << C.In;
    }
}

TEST(StringList, CommaTextQuotesAndSplits) {
    struct Case {
        std::string In;
        std::vector<std::string> Lines;
        std::string Out;
    };
    // A trailing comma opens one more, empty item. An empty item among others is written bare, as
    // in "a,,b", but a list of one empty line is written as two quotes.
    const Case Cases[] = {
        {"a,b,c", {"a", "b", "c"}, "a,b,c"},
        // Blanks separate unquoted items too.
        {"a b,c", {"a", "b", "c"}, "a,b,c"},
        {"\"a b\",\"say \"\"hi\"\"\"", {"a b", "say \"hi\""}, "\"a b\",\"say \"\"hi\"\"\""},
        {"a,,b", {"a", "", "b"}, "a,,b"},
        {"a,", {"a", ""}, "a,"},
        {"\"\"", {""}, "\"\""},
        {"  x  ,  y ", {"x", "y"}, "x,y"},
    };
    for (const Case& C : Cases) {
        TStringList L;
        L.SetCommaText(C.In);
        EXPECT_EQ(Lines(L), C.Lines) << C.In;
        EXPECT_EQ(L.CommaText(), C.Out) << C.In;
    }
}

TEST(StringList, ChangeEventsFireOncePerUpdateBlock) {
    TStringList L;
    int Changes = 0, Changings = 0;
    L.OnChange = [&](TObject*) { ++Changes; };
    L.OnChanging = [&](TObject*) { ++Changings; };
    L.Add("a");
    EXPECT_EQ(Changes, 1);
    // Updates are held back until EndUpdate, so the three edits below raise one change event
    // together.
    L.BeginUpdate();
    L.Add("b");
    L.Add("c");
    L.Delete(0);
    EXPECT_EQ(Changes, 1);
    L.EndUpdate();
    EXPECT_EQ(Changes, 2);
    // One for the first Add and one for the whole block.
    EXPECT_EQ(Changings, 2);
}

TEST(StringList, CustomSortAndMove) {
    TStringList L;
    L.SetCommaText("10,9,100");
    // The comparer receives indexes, not texts. Comparing as numbers gives 9, 10, 100, where text
    // order would give 10, 100, 9.
    L.CustomSort([](TStringList& S, Integer A, Integer B) { return std::stoi(S[A]) - std::stoi(S[B]); });
    EXPECT_EQ(L.CommaText(), "9,10,100");
    // Move takes the line out and shifts the others up, while Exchange below swaps two lines and
    // leaves the middle one in place.
    L.Move(0, 2);
    EXPECT_EQ(L.CommaText(), "10,100,9");
    L.Exchange(0, 2);
    EXPECT_EQ(L.CommaText(), "9,100,10");
}

TEST(StringList, CaseFoldingCoversAccentedLetters) {
    // The accented letters are single bytes above the ASCII range, so folding only a to z would
    // not make these equal.
    EXPECT_EQ(CompareAnsiText("\xE9t\xE9", "\xC9T\xC9", false), 0);  // été / ÉTÉ
    EXPECT_NE(CompareAnsiText("\xE9", "\xC9", true), 0);
    // A text that is the beginning of another sorts before it.
    EXPECT_LT(CompareAnsiText("ab", "abc", false), 0);
}

}  // namespace
