/*
 * Checks how text turns into routing costs, connection filters, sort keys and distances, and what
 * odd input gives. The row, word-list and distance tests parse strings and compare the stored
 * numbers directly. The keyword tests go further: a word creates a filter or sorter, which then
 * runs on a small hand-built trace, while the board facts come from a fake object that the fixture
 * installs. Those facts (density 5 at the origin, a map of 2000000 by 1000000) fix many of the
 * expected results, so changing them shifts the numbers below.
 */
#include "autoroute/CostTable.h"

#include "RouterBoard.h"
#include "autoroute/ConnectionKeywords.h"
#include "autoroute/Traces.h"
#include "rules/RuleKinds.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// Two pointers in braces select the vector's range constructor, since a pointer does not convert
// to Integer; the result is a copy of the row's ten columns.
std::vector<Integer> Row(const TCostTable& T, Integer R) { return {T.Costs[R], T.Costs[R] + 10}; }

TEST(CostRows, NumbersFillColumnsAndDotsInterpolate) {
    TCostTable T;
    // The first number lands in column 0 and the last in column 9, and the values between are
    // truncated: column 2 is 500 + 2 * 300 / 9 = 566.
    T.ParseCostRow(1, "500 ... 800");
    EXPECT_EQ(Row(T, 1), (std::vector<Integer>{500, 533, 566, 600, 633, 666, 700, 733, 766, 800}));
    T.ParseCostRow(2, "7");
    EXPECT_EQ(Row(T, 2), std::vector<Integer>(10, 7));
    // Row 2 still holds the sevens, and a list of three numbers overwrites just its first three
    // columns, whereas the lone number above filled the row.
    T.ParseCostRow(2, "(1, 2,3)");
    EXPECT_EQ(Row(T, 2), (std::vector<Integer>{1, 2, 3, 7, 7, 7, 7, 7, 7, 7}));
    T.ParseCostRow(3, "  50  100  250   300  500  999     9");
    EXPECT_EQ(Row(T, 3), (std::vector<Integer>{50, 100, 250, 300, 500, 999, 9, 0, 0, 0}));
    T.ParseCostRow(5, "1 2 3 4 5 6 7 8 9 10 11 12");  // at most ten numbers
    EXPECT_EQ(Row(T, 5), (std::vector<Integer>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    T.ParseCostRow(6, "x 'a b' 4");  // words count as 0, a quoted token may hold blanks
    EXPECT_EQ(Row(T, 6), (std::vector<Integer>{0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));

    TCostTable Bias;
    Bias.ParseCostRow(0, "500");
    Bias.ApplyViaBias(80);
    EXPECT_EQ(Bias.Costs[0][3], 400);
    // The percentage works on the costs as they stand, so it compounds: 500 became 400 at 80, and
    // 300 now gives 1200 rather than 1500.
    Bias.ApplyViaBias(300);
    EXPECT_EQ(Bias.Costs[0][9], 1200);
}

TEST(CostWords, ClassWordsFiltersAndSortKeys) {
    TCostTable T;
    // Unrouted sets a switch and takes no filter slot, and words that name no filter are dropped.
    // A colon or an equals sign may precede the value, and letter case is ignored.
    T.AddFilterWords("Unrouted, HotEnds:1, hotter = 3, Bogus, MostCOnflicts");
    EXPECT_TRUE(T.SelectUnrouted);
    EXPECT_FALSE(T.SelectRouted);
    ASSERT_EQ(T.FilterCount, 2);
    EXPECT_EQ(T.Filters[0]->FilterKind, 12);
    EXPECT_EQ(T.Filters[0]->Value, 1);
    EXPECT_EQ(T.Filters[1]->FilterKind, 8);
    EXPECT_EQ(T.Filters[1]->Value, 3);
    T.AddFilterWords("Routed");
    EXPECT_TRUE(T.SelectRouted && T.SelectConflicting);
    T.AddFilterWords("First, First, First, First, First");  // five at most
    EXPECT_EQ(T.FilterCount, 5);

    // Words that give no sorter leave no gap, so the three accepted ones sit at 0 to 2 in the
    // order of the text.
    T.AddSortWords("Widest, PrimarySorting, HighestPrioity, MostCOnflicts, numericorder");
    ASSERT_EQ(T.SortCount, 3);
    EXPECT_EQ(T.Sorters[0]->SortKind, 6);
    EXPECT_EQ(T.Sorters[1]->SortKind, 9);
    EXPECT_EQ(T.Sorters[2]->SortKind, 11);
    EXPECT_EQ(CreateTraceSorter("PrimarySorting"), nullptr);
    // The whole word has to match: First is a filter, FirstOne is not. Blanks around a word are
    // ignored, and a value that is no number reads as 0.
    EXPECT_EQ(CreateTraceFilter("FirstOne", "2"), nullptr);
    EXPECT_EQ(CreateTraceFilter(" shorter ", "x")->Value, 0);

    TCostTable Copy;
    Copy.FilterCount = 1;
    TCostTable::Assign(T, Copy);
    EXPECT_EQ(Copy.Filters[0], T.Filters[0]);  // shared, not copied
    EXPECT_EQ(Copy.FilterCount, 1);  // the counts stay
    EXPECT_TRUE(Copy.SelectUnrouted);
}

TRouterUnits MilUnits() {
    TRouterUnits U;
    // One unit is a ten-millionth of an inch, so a mil is 10000 units.
    U.InchesPerUnit = 0.0000001;
    U.UnitKind = 1;
    U.DisplayFactor = 0.0001;
    return U;
}

TEST(DistanceTexts, ParseUnitsAndNumberForms) {
    const TRouterUnits U = MilUnits();
    struct Case {
        const char* Text;
        Integer Value;
    };
    // A bare number takes the unit of UnitKind, here mils. Metric results are rounded to the
    // nearest unit: 1 mm is 393700.79 units and gives 393701. A second number is accepted just as
    // part of a fraction, so "3 1" fails while "3 1/2" parses.
    for (const Case& C : {Case{"10mils", 100000},
                          Case{"10 mil", 100000},
                          Case{"10 M", 100000},
                          Case{"10", 100000},
                          Case{"3 1/2 IN", 35000000},
                          Case{"1/2 in", 5000000},
                          Case{"2.5mil", 25000},
                          Case{"1 mm", 393701},
                          Case{"25.4 MM.", 10000000},
                          Case{"100 u", 39370},
                          Case{"7 s", 7},
                          Case{"7 bu", 7},
                          Case{"1'", 10000000},
                          Case{"1 cm", 3937008},
                          Case{"  4 uu", 4},
                          Case{"10 metres", InvalidDistance},
                          Case{"1/0 in", InvalidDistance},
                          Case{"3 1/0", InvalidDistance},
                          Case{"", InvalidDistance},
                          Case{"mil", InvalidDistance},
                          Case{"-5 mil", InvalidDistance},
                          Case{"3 1", InvalidDistance}})
        EXPECT_EQ(ParseRouterDistance(U, C.Text, false), C.Value) << C.Text;
    // The last argument admits negative distances; with false, "-5 mil" above is invalid.
    EXPECT_EQ(ParseRouterDistance(U, "- 5 mil", true), -50000);
}

TEST(DistanceTexts, FormatInTheDisplayUnit) {
    TRouterUnits U = MilUnits();
    EXPECT_EQ(FormatRouterDistance(U, 126000), "13 mil");
    EXPECT_EQ(FormatRouterDistance(U, -126000), "-13 mil");
    EXPECT_EQ(FormatRouterDistance(U, 124000), "12 mil");
    // With three digits, trailing zeros are cut but the decimal point stays; the default above
    // rounds 12.6 to a whole 13.
    U.ResolutionDigits = 3;
    EXPECT_EQ(FormatRouterDistance(U, 120000), "12. mil");
    EXPECT_EQ(FormatRouterDistance(U, 125000), "12.5 mil");
    U.UnitKind = 6;
    EXPECT_EQ(FormatRouterDistance(U, 42), "42s");
    U.UnitKind = 9;  // no suffix for an unknown unit
    EXPECT_EQ(FormatRouterDistance(U, 120000), "12.");
    EXPECT_EQ(GreatestCommonDivisor(120, -84), 12);
    EXPECT_EQ(GreatestCommonDivisor(0, 5), 5);
}

// Facts of a small router: connection 2 was attempted, density 5 at the origin.
class FakeFacts : public TConnectionFacts {
public:
    bool Attempted(Integer Connection) const override { return Connection == 2; }
    Integer DensityAt(Integer X, Integer Y) const override { return X == 0 && Y == 0 ? 5 : 0; }
    bool MapArea(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2) const override {
        X1 = 0, Y1 = 0, X2 = 2000000, Y2 = 1000000;
        return true;
    }
    std::vector<double> LayerDirections() const override { return {0.0, std::numbers::pi / 2}; }
};

class KeywordTest : public RouterBoard {
protected:
    KeywordTest() { InstallConnectionFacts(&Facts); }
    // The destructor body runs before Facts is destroyed, so the installed pointer is withdrawn
    // while its object still exists.
    ~KeywordTest() override { InstallConnectionFacts(nullptr); }
    static void Fill(TTrace& T, Integer X1, Integer Y1, Integer X2, Integer Y2) {
        T.SetCornerCount(2);
        T.GetCorner(0)->SetX(X1), T.GetCorner(0)->SetY(Y1), T.GetCorner(0)->SetWidth(80000);
        T.GetCorner(1)->SetX(X2), T.GetCorner(1)->SetY(Y2);
    }
    // The new filter is used without a null check, so Word has to be one that CreateTraceFilter
    // knows.
    static bool Passes(const char* Word, const char* Value, Integer Connection, const TTrace& T) {
        return CreateTraceFilter(Word, Value)->Test(Connection, T);
    }
    static Integer KeyOf(const char* Word, const TTrace& T) { return CreateTraceSorter(Word)->Key(T); }
    FakeFacts Facts;
};

TEST_F(KeywordTest, FiltersTestTheConnection) {
    TTrace Point;
    Point.SetCornerCount(1);
    EXPECT_TRUE(Passes("SHORTER", "1", 1, Point));  // a single corner has distance 0
    EXPECT_FALSE(Passes("LONGER", "1", 1, Point));

    TTrace Flat;
    Fill(Flat, 0, 0, 300000, 0);
    EXPECT_TRUE(Passes("Failed", "", 2, Flat));
    EXPECT_TRUE(Passes("First", "", 1, Flat));
    EXPECT_TRUE(Passes("Hotter", "0", 1, Flat));
    // The comparison is strict: the density at the start is 5, which is hotter than 0 but not
    // hotter than 5.
    EXPECT_FALSE(Passes("Hotter", "5", 1, Flat));
    EXPECT_TRUE(Passes("LONGER", "10", 1, Flat));  // 10 % of the map's 2000000
    EXPECT_FALSE(Passes("LONGER", "20", 1, Flat));
    EXPECT_TRUE(Passes("LENGTH", "300000", 1, Flat));
    EXPECT_FALSE(Passes("MOREVIAS", "0", 1, Flat));
    EXPECT_FALSE(Passes("PlaneNet", "", 1, Flat));

    // the two angle filters split the connections
    TTrace Steep;
    Fill(Steep, 0, 0, 100000, 100000);
    for (const TTrace* T : {&Flat, &Steep})
        EXPECT_NE(Passes("SmallestAngle", "30", 1, *T), Passes("BiggestAngle", "30", 1, *T));
    // The value is a lower limit in degrees: the diagonal at 45 passes 30, the flat trace at 0
    // does not.
    EXPECT_TRUE(Passes("SmallestAngle", "30", 1, Steep));
    EXPECT_FALSE(Passes("SmallestAngle", "30", 1, Flat));
}

TEST_F(KeywordTest, PriorityFiltersNeedARule) {
    TNet* N = AddNet("N1");
    TTrace T;
    T.Net = N;
    Fill(T, 0, 0, 10, 0);
    EXPECT_FALSE(Passes("LowestPriority", "20", 1, T));
    EXPECT_EQ(KeyOf("HighestPriority", T), -1);
    auto* Rule = new TRoutingPriorityRule;
    Rule->RoutingPriority = 50;
    Board->AddPrimitive(Rule);
    EXPECT_TRUE(Passes("LowestPriority", "20", 1, T));
    EXPECT_EQ(KeyOf("LowestPriority", T), 50);
}

TEST_F(KeywordTest, SortKeys) {
    TTrace T;
    T.ConnectionIndex = 7;
    Fill(T, 0, 0, 300000, 400000);
    // The sign turns one length, hypot(300000, 400000) = 500000, into opposite orders: the shorter
    // the trace, the larger its Shortest key.
    EXPECT_EQ(KeyOf("Shortest", T), -500000);
    EXPECT_EQ(KeyOf("Longest", T), 500000);
    EXPECT_EQ(KeyOf("Widest", T), 80000);
    EXPECT_EQ(KeyOf("Hottest", T), 5 * 16);
    EXPECT_EQ(KeyOf("NumericOrder", T), -7);
    EXPECT_EQ(KeyOf("Closest", T), -1118033);  // the start, farther from the centre (1000000, 500000)
    // The angle is measured to the nearer layer direction: the trace leans about 53 degrees from x
    // but 37 from y, so atan2(3, 4) counts, in millionths of a radian.
    EXPECT_EQ(KeyOf("LeastAngle", T), -TruncToInt(std::atan2(3.0, 4.0) * 1000000.0));
    EXPECT_EQ(TTraceSorter(0).Key(T), 0);
}

}  // namespace
}  // namespace trazelle::test
