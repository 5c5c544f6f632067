/*
 * Looks a keyword up in a fixed table and wraps its numeric code in a filter or sorter, whose Test
 * or Key later switches on that code. The answers come from the trace itself (its end corners,
 * pins, net and vias) and from the router state behind ConnectionFacts(). That object is shared by
 * all filters and sorters and fetched anew on each call, so facts should be installed before
 * connections are tested or sorted. Angle and distance measures serve both sides, so a change to
 * one affects filtering and ordering together.
 */
#include "autoroute/ConnectionKeywords.h"

#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/Traces.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trazelle::autoroute {

namespace {

const TConnectionFacts DefaultFacts;
// Not owned: the installer must keep the object alive until it installs another or null, which
// brings the defaults back.
const TConnectionFacts* InstalledFacts = nullptr;

struct TWord {
    const char* Text;
    Byte Code;
};

// Each code must match a case label in TTraceFilter::Test. 15 belongs to no word, and Test answers
// false for it.
constexpr TWord FilterWords[] = {
    {"FAILED", 1},
    {"FIRST", 2},
    {"TOUCHED", 3},
    {"NOTSTRAIGHTENED", 4},
    {"SHORTER", 5},
    {"LONGER", 6},
    {"SMALLESTWIDTH", 7},
    {"HOTTER", 8},
    {"INNERPINS", 9},
    {"LOWESTPRIORITY", 10},
    {"MOREPINS", 11},
    {"HOTENDS", 12},
    {"SELECTEDCONNECTIONS", 13},
    {"RECENT", 14},
    {"LENGTH", 16},
    {"SMALLESTANGLE", 17},
    {"BIGGESTANGLE", 18},
    {"PLANENET", 19},
    {"MOREVIAS", 20},
};

constexpr TWord SortWords[] = {
    {"SHORTEST", 1},      {"LONGEST", 2},     {"HIGHESTPRIORITY", 3}, {"LOWESTPRIORITY", 4},
    {"HOTTEST", 5},       {"WIDEST", 6},      {"CLOSEST", 7},         {"MOSTPINS", 8},
    {"MOSTCONFLICTS", 9}, {"LEASTANGLE", 10}, {"NUMERICORDER", 11},
};

// The word is upper-cased before comparing, so table texts must be in capitals. 0 means not found
// and can't serve as a code.
template <std::size_t N>
Byte LookUp(const TWord (&Words)[N], std::string_view Word) {
    const std::string Key = UpperText(TrimmedText(Word));
    for (const TWord& W : Words)
        if (Key == W.Text) return W.Code;
    return 0;
}

// End 0 is the start and any other value the end; null when the pin is missing or of another
// class.
const TZeltaStaticPrimitive* EndObject(const TTrace& T, Integer End) {
    return dynamic_cast<const TZeltaStaticPrimitive*>(End == 0 ? T.StartPin : T.EndPin);
}

Integer EndPadCount(const TTrace& T, Integer End) {
    const TComp* Comp = T.GetEndComponent(End);
    return Comp ? CountComponentPads(*Comp) : 0;
}

// The priority value of the net's routing priority rule; false without one.
bool NetPriority(const TTrace& T, Integer& Priority) {
    // Priority is left untouched on false, which lets the sorter preset its own default.
    if (!T.Net) return false;
    auto* Rule = dynamic_cast<TRoutingPriorityRule*>(GetDominantUnaryRule(*T.Net, 8));
    if (!Rule) return false;
    Priority = Rule->RoutingPriority;
    return true;
}

// The pin has pads of its component on all four sides of it.
bool IsInnerPin(const TZeltaStaticPrimitive* Pin) {
    if (!Pin || Pin->Kind != rkPin) return false;
    const TComp* Comp = Pin->GetComponent();
    if (!Comp) return false;
    const Integer X = Pin->GetX(), Y = Pin->GetY();
    bool Right = false, Left = false, Above = false, Below = false;
    Comp->ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId != ePadObject) return;
        // Strict comparisons, so a pad level with the pin, or the pin itself, counts for neither
        // side. One pad can cover two sides: with the pin at (0,0), pads at (10,10) and (-10,-10)
        // are enough to make it inner.
        Right |= P->GetX() > X, Left |= P->GetX() < X;
        Above |= P->GetY() > Y, Below |= P->GetY() < Y;
    });
    return Right && Left && Above && Below;
}

void EndDensities(const TTrace& T, Integer& Greater, Integer& Smaller) {
    Greater = Smaller = 0;
    const TCorner* First = T.GetCorner(0);
    const TCorner* Last = T.LastCorner();
    if (!First) return;
    const Integer A = ConnectionFacts().DensityAt(First->X, First->Y);
    const Integer B = ConnectionFacts().DensityAt(Last->X, Last->Y);
    Greater = std::max(A, B), Smaller = std::min(A, B);
}

}  // namespace

const TConnectionFacts& ConnectionFacts() { return InstalledFacts ? *InstalledFacts : DefaultFacts; }
void InstallConnectionFacts(const TConnectionFacts* Facts) { InstalledFacts = Facts; }

double TraceEndDistance(const TTrace& T) {
    const TCorner* First = T.GetCorner(0);
    const TCorner* Last = T.LastCorner();
    if (!First) return 0;
    // Widened to double before subtracting, so far-apart corners can't overflow Integer.
    return VectorLength(double(Last->X) - First->X, double(Last->Y) - First->Y);
}

double SmallestLayerAngle(const TTrace& T) {
    double Best = 10 * std::numbers::pi;
    const TCorner* First = T.GetCorner(0);
    const TCorner* Last = T.LastCorner();
    if (!First) return Best;
    const double A = SafeArcTan2(double(Last->Y) - First->Y, double(Last->X) - First->X);
    for (double L : ConnectionFacts().LayerDirections()) {
        // A direction and its opposite count as the same, hence the remainder by pi and the fold.
        // A trace at 170 degrees against a layer at 0 gives 170, folded to 10.
        double D = std::fabs(std::fmod(A - L, std::numbers::pi));
        if (D > std::numbers::pi / 2) D = std::numbers::pi - D;
        Best = std::min(Best, D);
    }
    return Best;
}

bool TTraceFilter::Test(Integer Connection, const TTrace& T) const {
    const TConnectionFacts& F = ConnectionFacts();
    const Integer V = Value;
    switch (FilterKind) {
        case 1: return F.Attempted(Connection);
        // Under the default facts nothing is attempted, so every connection passes here.
        case 2: return !F.Attempted(Connection);
        case 3: return F.Touched(Connection);
        case 4: return F.NotStraightened(Connection);
        // The value is scaled by 10000 here, while case 16 compares it with the distance unscaled.
        case 5: return TraceEndDistance(T) < double(V) * 10000.0;
        case 6: {
            Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
            F.MapArea(X1, Y1, X2, Y2);
            const double Side = std::max(std::fabs(double(X2) - X1), std::fabs(double(Y2) - Y1));
            // The value is a percentage of the area's longer side: 50 on a 4000 by 3000 area
            // passes distances above 2000. Without a map the side is 0 and any nonzero distance
            // passes.
            return TraceEndDistance(T) > V * Side / 100.0;
        }
        case 7: {
            const TCorner* First = T.GetCorner(0);
            const double Width = First ? First->Width : 0;
            // Width plus clearance against a percentage of the pitch: with a pitch of 200 and a
            // value of 150 the sum must exceed 300.
            return Width + F.LargestClearanceFor(T.Net) > V / 100.0 * F.RoutingPitch();
        }
        case 8: {
            Integer Greater, Smaller;
            EndDensities(T, Greater, Smaller);
            return Greater > V;
        }
        case 9: return IsInnerPin(EndObject(T, 0)) || IsInnerPin(EndObject(T, 1));
        case 10: {
            Integer Priority = 0;
            // A net without a priority rule never passes, whatever the value.
            return NetPriority(T, Priority) && Priority > V;
        }
        case 11: return EndPadCount(T, 0) > V || EndPadCount(T, 1) > V;
        case 12: {
            const TCorner* First = T.GetCorner(0);
            const TCorner* Last = T.LastCorner();
            // The value is passed as the mode, so the keyword without a number accepts any
            // crossing.
            return First && F.HotSpotLength(First->X, First->Y, Last->X, Last->Y, V) != 0;
        }
        case 13: return F.Picked(Connection);
        case 14: return F.RoutedInPick(Connection);
        case 16: return TraceEndDistance(T) <= V;
        case 17: return SmallestLayerAngle(T) * 180.0 / std::numbers::pi > V;
        // Without layer directions the angle is 1800 degrees, so ordinary values pass here and
        // fail case 18, the exact complement.
        case 18: return !(SmallestLayerAngle(T) * 180.0 / std::numbers::pi > V);
        case 19: return GetPlaneNetKind(T.Net) == 4;
        case 20: {
            Integer Vias = 0;
            for (Integer I = 0; I < T.GetCornerCount(); ++I)
                if (T.GetCorner(I)->Via) ++Vias;
            return Vias > V;
        }
        default: return false;
    }
}

// Greater keys go first, so orders that want the smallest first return the negated measure.
Integer TTraceSorter::Key(const TTrace& T) const {
    const TConnectionFacts& F = ConnectionFacts();
    switch (SortKind) {
        // Adding 0.49 before truncating rounds to nearly the nearest unit: 99.6 becomes 100, 99.5
        // stays 99.
        case 1: return -TruncToInt(TraceEndDistance(T) + 0.49);
        case 2: return TruncToInt(TraceEndDistance(T) + 0.49);
        case 3:
        case 4: {
            // Nets without a priority rule sort as priority 1.
            Integer Priority = 1;
            NetPriority(T, Priority);
            return SortKind == 3 ? -Priority : Priority;
        }
        case 5: {
            Integer Greater, Smaller;
            EndDensities(T, Greater, Smaller);
            // The greater density decides and the smaller, while below 16, only breaks ties: 3 and
            // 2 give 50, 3 and 0 give 48.
            return Greater * 16 + Smaller;
        }
        case 6: return T.GetCorner(0) ? T.GetCorner(0)->Width : 0;
        case 7: {
            const TCorner* First = T.GetCorner(0);
            if (!First) return 0;
            const TCorner* Last = T.LastCorner();
            Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
            F.MapArea(X1, Y1, X2, Y2);
            const double CX = (double(X1) + X2) / 2, CY = (double(Y1) + Y2) / 2;
            const double D0 = SquaredLength(First->X - CX, First->Y - CY);
            const double D1 = SquaredLength(Last->X - CX, Last->Y - CY);
            // The end farther from the map's centre counts: ends 300 and 500 away give -500, so a
            // trace with both ends near the centre comes first.
            return -TruncToInt(std::sqrt(std::max(D0, D1)));
        }
        case 8: {
            const Integer A = EndPadCount(T, 0), B = EndPadCount(T, 1);
            return std::max(A, B) * 16 + std::min(A, B);
        }
        case 9: return F.ConflictCount(T.ConnectionIndex);
        // Scaled by a million so that small differences in radians survive truncation to an
        // integer.
        case 10: return -TruncToInt(SmallestLayerAngle(T) * 1000000.0);
        case 11: return -T.ConnectionIndex;
        default: return 0;
    }
}

std::unique_ptr<TTraceFilter> CreateTraceFilter(std::string_view Word, std::string_view ValueText) {
    const Byte Code = LookUp(FilterWords, Word);
    if (Code == 0) return nullptr;
    return std::make_unique<TTraceFilter>(Code, StrToIntOrZero(ValueText));
}

std::unique_ptr<TTraceSorter> CreateTraceSorter(std::string_view Word) {
    const Byte Code = LookUp(SortWords, Word);
    if (Code == 0) return nullptr;
    return std::make_unique<TTraceSorter>(Code);
}

}  // namespace trazelle::autoroute
