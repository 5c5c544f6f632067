/*
 * Counts a board's objects and sorts linked object lists. A count fills a local record and then
 * replaces the shared Statistics, which BoardStatistics hands out by reference, so holders of that
 * reference see the latest count. Sorting relinks a list by the comparison last installed through
 * SetPrimitiveCompare, so that has to be set first. NaturalNameCompare depends on neither: it
 * orders names without regard to the case of ASCII letters and weighs digit runs as numbers.
 */
#include "server/reports/BoardStatistics.h"

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <array>
#include <vector>

namespace trazelle {

namespace {

TBoardStatistics Statistics;

// Lists shorter than this are sorted in the work array, without allocating.
constexpr std::size_t WorkArraySize = 5000;
// Shared by all sorts of short lists, so two of them must not run at once, be it from two threads
// or from inside a compare function.
std::array<TPrimitive*, WorkArraySize> WorkArray{};
TPrimitiveCompare CurrentCompare = nullptr;

constexpr Coord MaxCountedHole = 1000 * 10000;  // 1000 mil
const LayerSet ObjectLayers = LayerSet::Range(1, LastObjectLayer);

Integer CountOf(const TBoard& Board, Integer Id, const LayerSet& Layers) {
    return Board.CountObjects(ObjectBit(Id), Layers, 0);
}

// A via counts whatever its hole size, a pad only with a hole above 0 and up to MaxCountedHole.
bool IsHole(const TPrimitive& P) {
    if (P.ObjectId == eViaObject) return true;
    if (P.ObjectId != ePadObject) return false;
    const Coord Hole = static_cast<const TPad&>(P).HoleSize;
    return Hole > 0 && Hole <= MaxCountedHole;
}

// Relinks the elements in the order given: the first one's Prev and the last one's Next
// cleared. Answers the first.
template <class It>
TPrimitive* Relink(It Begin, It End) {
    TPrimitive* Previous = nullptr;
    for (It I = Begin; I != End; ++I) {
        (*I)->Prev = Previous;
        if (Previous) Previous->Next = *I;
        Previous = *I;
    }
    if (Previous) Previous->Next = nullptr;
    return Begin == End ? nullptr : *Begin;
}

// std::sort is not stable, so elements that compare equal may change places. Compare must be a
// strict weak ordering in LessThan mode.
template <class It>
void SortRange(It Begin, It End) {
    const TPrimitiveCompare Compare = CurrentCompare;
    std::sort(Begin, End, [Compare](const TPrimitive* A, const TPrimitive* B) {
        return Compare(A, B, TPrimitiveCompareMode::LessThan);
    });
}

// Lower case folds to upper case, and the punctuation coded after the digits moves below '0': '_'
// is 95, becomes 12 and so sorts before digits and letters.
unsigned char NaturalKey(unsigned char C) {
    if (C >= 'a' && C <= 'z') return static_cast<unsigned char>(C - 'a' + 'A');
    if (C >= 58 && C <= 64) return static_cast<unsigned char>(C - 57);  // 1 to 7
    if (C >= 91 && C <= 96) return static_cast<unsigned char>(C - 83);  // 8 to 13
    if (C >= 123 && C <= 126) return static_cast<unsigned char>(C - 108);  // 15 to 18
    return C;
}

bool IsDigit(unsigned char C) { return C >= '0' && C <= '9'; }

std::size_t DigitRun(std::string_view S, std::size_t From) {
    std::size_t End = From;
    while (End < S.size() && IsDigit(static_cast<unsigned char>(S[End]))) ++End;
    return End - From;
}

}  // namespace

TBoardStatistics& BoardStatistics() { return Statistics; }

void CountBoardObjectsOnLayers(const TBoard& Board, const LayerSet& Layers) {
    // Layers limits the counts per kind, while DRC errors and holes are gathered over ObjectLayers
    // whatever Layers says. With both overlays included, 45 texts and 10 components give 45 - 20 =
    // 25 free texts.
    TBoardStatistics S;
    S.ArcCount = CountOf(Board, eArcObject, Layers);
    S.ComponentCount = CountOf(Board, eComponentObject, Layers);
    S.FillCount = CountOf(Board, eFillObject, Layers);
    S.PadCount = CountOf(Board, ePadObject, Layers);
    S.TextCount = CountOf(Board, eTextObject, Layers);
    S.TrackCount = CountOf(Board, eTrackObject, Layers);
    S.ViaCount = CountOf(Board, eViaObject, Layers);
    S.NetCount = CountOf(Board, eNetObject, Layers);
    S.ConnectionCount = CountOf(Board, eConnectionObject, Layers);
    // Each component's designator and comment lie on an overlay.
    if (Layers.Contains(eTopOverlay) && Layers.Contains(eBottomOverlay)) S.TextCount -= 2 * S.ComponentCount;
    S.RoutedConnectionCount = 0;
    Board.ForEachObject(
        [&S](TPrimitive* P) {
            if (P->GetDRCError()) ++S.DRCErrorCount;
            if (IsHole(*P)) ++S.HoleCount;
        },
        AllObjects, ObjectLayers, 0);
    Statistics = S;
}

void CountBoardObjects(const TBoard& Board) { CountBoardObjectsOnLayers(Board, ObjectLayers); }

void CountBoardObjectsOnSignalLayers(const TBoard& Board) {
    LayerSet Layers = LayerSet::Range(eTopLayer, eBottomLayer);
    Layers.Include(eKeepOutLayer).Include(eMultiLayer);
    CountBoardObjectsOnLayers(Board, Layers);
}

void ResetPrimitiveSort() {
    CurrentCompare = nullptr;
    WorkArray.fill(nullptr);
}

void SetPrimitiveCompare(TPrimitiveCompare Compare) { CurrentCompare = Compare; }

// The caller must store the returned head, since the old one may end up in mid-list. Without a
// comparison the order stays as it is. A list of 4999 uses the work array, one of 5000 a vector.
TPrimitive* SortPrimitiveList(TPrimitive* Head) {
    if (!Head) return nullptr;
    std::size_t Count = 0;
    for (TPrimitive* P = Head; P; P = P->Next) ++Count;
    if (!CurrentCompare || Count < 2) {
        Head->Prev = nullptr;
        return Head;
    }
    if (Count < WorkArraySize) {
        std::size_t I = 0;
        for (TPrimitive* P = Head; P; P = P->Next) WorkArray[I++] = P;
        SortRange(WorkArray.begin(), WorkArray.begin() + static_cast<std::ptrdiff_t>(Count));
        TPrimitive* First = Relink(WorkArray.begin(), WorkArray.begin() + static_cast<std::ptrdiff_t>(Count));
        // Cleared so that the array keeps no pointers to objects that may be deleted later.
        std::fill(WorkArray.begin(), WorkArray.begin() + static_cast<std::ptrdiff_t>(Count), nullptr);
        return First;
    }
    std::vector<TPrimitive*> List;
    List.reserve(Count);
    for (TPrimitive* P = Head; P; P = P->Next) List.push_back(P);
    SortRange(List.begin(), List.end());
    return Relink(List.begin(), List.end());
}

// The casts are unchecked, so both primitives must be nets.
bool NetNameCompare(const TPrimitive* First, const TPrimitive* Second, TPrimitiveCompareMode Mode) {
    const std::string_view A = static_cast<const TNet*>(First)->GetNameView();
    const std::string_view B = static_cast<const TNet*>(Second)->GetNameView();
    const int C = A.compare(B);  // unsigned bytes: upper case before lower case
    switch (Mode) {
        case TPrimitiveCompareMode::NotLessThan: return C >= 0;
        case TPrimitiveCompareMode::NotGreaterThan: return C <= 0;
        case TPrimitiveCompareMode::GreaterThan: return C > 0;
        case TPrimitiveCompareMode::LessThan: return C < 0;
        case TPrimitiveCompareMode::Equal: return C == 0;
    }
    return false;
}

void SortNetsByName(TBoard& Board) {
    if (!Board.Nets) return;
    // Stays installed after the return, so a later sort of another kind must set its own
    // comparison.
    SetPrimitiveCompare(&NetNameCompare);
    Board.Nets = SortPrimitiveList(Board.Nets);
}

Integer NaturalNameCompare(std::string_view First, std::string_view Second) {
    for (std::size_t I = 0;; ++I) {
        const bool FirstEnds = I >= First.size(), SecondEnds = I >= Second.size();
        if (FirstEnds || SecondEnds) return FirstEnds == SecondEnds ? 0 : (FirstEnds ? -1 : 1);
        const unsigned char A = NaturalKey(static_cast<unsigned char>(First[I]));
        const unsigned char B = NaturalKey(static_cast<unsigned char>(Second[I]));
        if (A == B) continue;
        const bool DigitA = IsDigit(A), DigitB = IsDigit(B);
        if (DigitA && DigitB) {
            const std::size_t RunA = DigitRun(First, I), RunB = DigitRun(Second, I);
            // The longer run counts as the larger number, so nothing is parsed and long runs
            // cannot overflow: R2 comes before R10 with runs of 1 and 2. Leading zeros add to the
            // length. Between equal runs the first differing digit decides.
            if (RunA != RunB) return RunA > RunB ? 1 : -1;
            return A > B ? 1 : -1;
        }
        // After a shared digit, the name whose number goes on is the larger: R10 follows R1A,
        // although '0' alone would sort before 'A'.
        if (DigitA != DigitB && I > 0 && IsDigit(static_cast<unsigned char>(First[I - 1])) &&
            IsDigit(static_cast<unsigned char>(Second[I - 1])))
            return DigitA ? 1 : -1;
        return A < B ? -1 : 1;
    }
}

}  // namespace trazelle
