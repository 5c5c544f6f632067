// The board statistics, the list sort and the natural name order that the reports share.
#include "ReportFixture.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "server/reports/BoardStatistics.h"

#include <memory>
#include <string>
#include <vector>

using namespace trazelle;
using namespace reporttest;

namespace {

// One mil is 10000 coordinate units, so a 28 mil hole is stored as 280000.
constexpr Coord Mil = 10000;

class ReportStatistics : public ReportFixture {
protected:
    // The board takes ownership of the pad; the returned pointer is only a borrowed one.
    TPad* AddPad(Coord Hole) {
        auto P = std::make_unique<TPad>();
        P->Layer = eMultiLayer;
        P->HoleSize = Hole;
        P->X = P->Y = 100 * Mil;
        return Board->AddNewPrimitive(std::move(P));
    }
};

// Free nets linked into a list in the order given, as the board links its nets.
struct TNetList {
    // This vector owns the nets, while Next and Prev only borrow them. Sorting changes the links
    // and not the vector, so Nets[0] is the head only until the list is sorted.
    std::vector<std::unique_ptr<TNet>> Nets;
    explicit TNetList(const std::vector<std::string>& Names) {
        TNet* Previous = nullptr;
        for (const std::string& Name : Names) {
            auto N = std::make_unique<TNet>();
            N->SetName(Name);
            N->Prev = Previous;
            if (Previous) Previous->Next = N.get();
            Previous = N.get();
            Nets.push_back(std::move(N));
        }
    }
    // The names from Head on, after checking that every back link matches.
    static std::vector<std::string> Walk(TPrimitive* Head) {
        std::vector<std::string> Names;
        // The head must have no predecessor. An empty list is allowed and gives no names.
        EXPECT_TRUE(!Head || !Head->Prev);
        for (TPrimitive* P = Head; P; P = P->Next) {
            // EXPECT is needed here because the ASSERT macros can't be used in a function that
            // returns a value.
            if (P->Next) EXPECT_EQ(P->Next->Prev, P);
            Names.push_back(static_cast<TNet*>(P)->GetName());
        }
        return Names;
    }
};

}  // namespace

TEST_F(ReportStatistics, HolesCountUpToAThousandMilAndEveryViaAndErrorsAcrossTheBoard) {
    // Of the four pads, the one without a hole and the one at 1001 mil are not counted as holes;
    // exactly 1000 mil still is.
    AddPad(0);
    AddPad(1000 * Mil);
    AddPad(1001 * Mil);
    AddPad(28 * Mil);
    for (int I = 0; I < 2; ++I) {
        auto V = std::make_unique<TVia>();
        V->Layer = eMultiLayer;
        Board->AddNewPrimitive(std::move(V));
    }
    auto T = std::make_unique<TTrack>();
    T->Layer = eBottomLayer;
    T->X2 = 100 * Mil;
    TTrack* Track = Board->AddNewPrimitive(std::move(T));
    ASSERT_NE(Track, nullptr);
    Track->SetDRCError(true);

    // Holes and errors do not depend on the layer set.
    CountBoardObjectsOnLayers(*Board, LayerSet{eTopOverlay});
    EXPECT_EQ(BoardStatistics().HoleCount, 4);  // 1000 mil, 28 mil and both vias
    EXPECT_EQ(BoardStatistics().DRCErrorCount, 1);
    EXPECT_EQ(BoardStatistics().PadCount, 0);
    CountBoardObjects(*Board);
    EXPECT_EQ(BoardStatistics().PadCount, 4);
    EXPECT_EQ(BoardStatistics().ViaCount, 2);
    EXPECT_EQ(BoardStatistics().TrackCount, 1);
    EXPECT_EQ(BoardStatistics().RoutedConnectionCount, 0);
}

TEST_F(ReportStatistics, OverlayTextsLoseTwoPerComponentOnlyWithBothOverlays) {
    BuildDemo();
    // The expected numbers are taken from the board itself, so the demo design can change without
    // breaking the test.
    const Integer Components = Board->CountObjects(ObjectBit(eComponentObject), LayerSet::Range(1, 75), 0);
    const auto Texts = [&](const LayerSet& L) { return Board->CountObjects(ObjectBit(eTextObject), L, 0); };
    ASSERT_GT(Components, 0);
    // The components lie on the outer copper layers, their designators and comments on the
    // overlays.
    const LayerSet Top{eTopLayer, eBottomLayer, eTopOverlay};
    const LayerSet Both{eTopLayer, eBottomLayer, eTopOverlay, eBottomOverlay};
    CountBoardObjectsOnLayers(*Board, Top);
    EXPECT_EQ(BoardStatistics().ComponentCount, Components);
    EXPECT_EQ(BoardStatistics().TextCount, Texts(Top));
    CountBoardObjectsOnLayers(*Board, Both);
    // With 10 components and 25 texts, for example, the count would be 25 - 2 * 10 = 5.
    EXPECT_EQ(BoardStatistics().TextCount, Texts(Both) - 2 * Components);
    CountBoardObjectsOnLayers(*Board, LayerSet{eTopOverlay, eBottomOverlay});
    EXPECT_EQ(BoardStatistics().TextCount, Texts(LayerSet{eTopOverlay, eBottomOverlay}))
        << "no components on the layer set, nothing to take off";
    CountBoardObjectsOnSignalLayers(*Board);
    EXPECT_EQ(BoardStatistics().ComponentCount, Components);
    EXPECT_EQ(BoardStatistics().NetCount, Board->CountObjects(ObjectBit(eNetObject), LayerSet{eMultiLayer}, 0));
}

TEST_F(ReportStatistics, NetsSortByteWiseAndTheBoardKeepsTheNewHead) {
    TNetList List({"b", "A", "a", "B"});
    // The sort takes only the list head and uses the comparison set here, so this call has to come
    // first.
    SetPrimitiveCompare(&NetNameCompare);
    // Byte order puts capitals before small letters: A is 65, B is 66, a is 97 and b is 98.
    EXPECT_EQ(TNetList::Walk(SortPrimitiveList(List.Nets[0].get())), (std::vector<std::string>{"A", "B", "a", "b"}));

    BuildDemo();
    SortNetsByName(*Board);
    // If the board still pointed at the old head, the walk would meet a back link at its start or
    // miss the nets sorted before it, which the count below reveals.
    const std::vector<std::string> Names = TNetList::Walk(Board->Nets);
    EXPECT_EQ(static_cast<Integer>(Names.size()), Board->CountObjects(ObjectBit(eNetObject), LayerSet{eMultiLayer}, 0));
    EXPECT_TRUE(std::is_sorted(Names.begin(), Names.end()));
}

TEST_F(ReportStatistics, LongListsOnBothSidesOfTheWorkArraySortAndLinkBothWays) {
    for (int Count : {4999, 5000, 12001}) {
        std::vector<std::string> Names;
        // 7919 is prime and divides none of the counts, so each number below Count appears exactly
        // once in mixed order. For 5000 the names begin N0, N2919, N838. The largest product is
        // about 95 million and fits an int.
        for (int I = 0; I < Count; ++I) Names.push_back("N" + std::to_string((I * 7919) % Count));
        TNetList List(Names);
        SetPrimitiveCompare(&NetNameCompare);
        std::vector<std::string> Sorted = TNetList::Walk(SortPrimitiveList(List.Nets[0].get()));
        // The reference order is byte-wise too, so N10 comes before N2 in both lists.
        std::sort(Names.begin(), Names.end());
        EXPECT_EQ(Sorted, Names) << Count;
    }
}

TEST(ReportNaturalOrder, NamesCompareByNumberValueAndWithoutCase) {
    struct TCase {
        const char *A, *B;
        Integer Answer;
    };
    // Digits compare as a number, so R010 is 10 and follows R9, and R1A precedes R12 because 1 is
    // less than 12. An underscore sorts before a space and a colon before a digit, unlike their
    // character codes.
    const TCase Cases[] = {
        {"R2", "R10", -1},  {"r1", "R1", 0},     {"r3", "R2", 1},  {"C1", "R2", -1},
        {"R1A", "R12", -1}, {"R", "R1", -1},     {"A_", "A ", -1}, {"A:", "A0", -1},
        {"R010", "R9", 1},  {"R12", "R105", -1}, {"", "", 0},      {"U1", "U1", 0},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(NaturalNameCompare(C.A, C.B), C.Answer) << C.A << " : " << C.B;
        // Swapping the names must give the exact opposite answer, as a sort relies on both
        // directions agreeing.
        EXPECT_EQ(NaturalNameCompare(C.B, C.A), -C.Answer) << C.B << " : " << C.A;
    }
}
