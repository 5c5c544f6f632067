/*
 * Converts board coordinates to mils, millimetres and a 32000-step scale, translates layer
 * numbers, and holds small text helpers. Roundings go through the clamping helpers of the header,
 * so an oversized real saturates instead of overflowing. The two plot lookups read one table in
 * opposite directions, so a change to a range affects both. State lives only in a text's saved
 * copy and in the abort flag.
 */
#include "model/base/BaseType.h"

#include "model/base/ServerHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace trazelle {

// Defined with the start-up check that clears it; the helpers that set and read it live in
// ServerHelpers.
bool AbortFlag = false;

namespace {

// Only the fraction is scaled and rounded, so large values keep their integer part exactly.
double RoundDecimals(double X, double N) {
    // Truncation gives the fraction the sign of X: -12.3456 with N = 1000 splits into -12 and
    // -0.3456, giving -12.346.
    const Integer T = TruncToInt(X);
    const double F = X - T;
    return T + RoundToInt(F * N) / N;
}

}  // namespace

double CoordToMils(Coord V) { return RoundDecimals(V / 10000.0, 1000.0); }
double CoordToMM(Coord V) { return RoundDecimals(V * MMPerMil / 10000.0, 100000.0); }
double CoordToMilsReal(double X) { return X / 10000.0; }
double CoordToMMReal(double X) { return X * MMPerMil / 10000.0; }
// Rounds twice, first to 3 decimals: 34999 becomes 3.5, then 4.
Integer CoordToMilsInt(Coord V) { return RoundToInt(CoordToMils(V)); }
Integer CoordToMMInt(Coord V) { return RoundToInt(CoordToMM(V)); }
// One step covers about 31250 coordinate units, so a round trip restores a coordinate only
// approximately.
Integer CoordToScale32000(Coord V) { return RoundToInt(V / 999990000.0 * 32000.0); }
Coord Scale32000ToCoord(Integer V) { return RoundToInt(V / 32000.0 * 999990000.0); }

void TVariableLengthString::SetText(std::string_view S) {
    // Copied before Text is replaced, so S may be a view of Text itself.
    std::string Fresh(S);
    Fresh.shrink_to_fit();
    Text = std::move(Fresh);
}

// There is one level only: a second push overwrites the first copy.
void TVariableLengthString::PushState() { SavedText = Text; }

void TVariableLengthString::PopState() {
    if (!SavedText) return;
    SetText(*SavedText);
    SavedText.reset();
}

Integer TVariableLengthString::GetMemorySize() const {
    Integer Size = 4 + static_cast<Integer>(Text.size()) + 1;
    if (SavedText) Size += static_cast<Integer>(SavedText->size()) + 1;
    return Size;
}

void JoinPath(std::string_view Dir, std::string_view Name, std::string& Path) {
    // Path is overwritten before Name is read, so Name must not view Path.
    Path.assign(Dir);
    if (!Dir.empty() && Dir.back() != '\\') Path += '\\';
    Path.append(Name);
}

std::string JoinPath(std::string_view Dir, std::string_view Name) {
    std::string Path;
    JoinPath(Dir, Name, Path);
    return Path;
}

Integer OldLayerToLayer(Integer L) {
    L &= ~0x80;
    if (L >= 1 && L <= 15) return L;
    if (L == 16) return 32;
    if (L >= 17 && L <= 26) return L + 16;
    if (L >= 27 && L <= 32) return L + 28;
    if (L >= 33 && L <= 42) return L + 40;
    return 0;
}

// Layers without an old number collapse to 1, so they do not survive a round trip: 50 gives 1.
Integer LayerToOldLayer(Integer L) {
    L &= ~0x80;
    if (L == 0) return 0;
    if (L >= 2 && L <= 15) return L;
    if (L >= 32 && L <= 42) return L - 16;
    if (L >= 55 && L <= 60) return L - 28;
    if (L >= 73 && L <= 82) return L - 40;
    return 1;
}

namespace {
struct PlotRange {
    Integer FirstPosition, LastPosition, FirstIndex;
};
// Position 20 lies in the second range and gives 32 + (20 - 16) = 36.
constexpr PlotRange PlotRanges[] = {
    {1, 15, 1}, {16, 26, 32}, {27, 34, 55}, {35, 41, 71}, {42, 49, 90}, {50, 53, 106},
};
}  // namespace

Integer PlotPositionToLayerIndex(Integer P) {
    for (const auto& R : PlotRanges)
        if (P >= R.FirstPosition && P <= R.LastPosition) return R.FirstIndex + (P - R.FirstPosition);
    return 0;
}

Integer LayerIndexToPlotPosition(Integer I) {
    for (const auto& R : PlotRanges) {
        const Integer Last = R.FirstIndex + (R.LastPosition - R.FirstPosition);
        if (I >= R.FirstIndex && I <= Last) return R.FirstPosition + (I - R.FirstIndex);
    }
    // Indexes in the gaps between ranges, such as 43 to 54, end here.
    return 0;
}

// A shorter text is copied whole, without padding.
void FirstChars4(std::string_view S, std::string& D) { D.assign(S.substr(0, 4)); }
void FirstChars20(std::string_view S, std::string& D) { D.assign(S.substr(0, 20)); }

void StartupMemoryCheck() {
    AbortFlag = false;
    // The block is only a probe and is freed at once.
    void* Block = std::malloc(2560);
    if (!Block) {
        std::fputs("Marvek Design System: Not Enough Memory To Start PCB\n", stderr);
        std::exit(1);
    }
    std::free(Block);
}

}  // namespace trazelle
