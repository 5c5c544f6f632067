// Coordinates and the smallest base types of the board model: the board coordinate and its
// conversions, clamped rounding, path joining, the translation of layer numbers from the
// older numberings, fixed-width name helpers and the start-up memory check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace trazelle {

using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Word = std::uint16_t;
using SmallInt = std::int16_t;
using Byte = std::uint8_t;
using Boolean = bool;
using Extended = long double;

// Board coordinate: 10000 units to the mil.
using Coord = std::int32_t;

// The largest board coordinate; also the answer of distance functions when there is none,
// and the start value of a running minimum (its negation starts a running maximum).
inline constexpr Coord NoDistance = 999990000;
inline constexpr Coord MaxCoord = 999990000;
inline constexpr Coord MinCoord = -999990000;
inline constexpr Integer MaxRoundedInt = 2147483647;

struct TPoint {
    Coord X = 0;
    Coord Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Rounding: the one way a real becomes a coordinate. Clamps to +-2147483647 first
// (NaN counts as 0), then rounds half to even / truncates toward zero. Inline: they run in
// every inner loop of the geometry.
inline Integer RoundToInt(double X) {
    if (X != X) return 0;
    if (X > MaxRoundedInt) return MaxRoundedInt;
    if (X < -MaxRoundedInt) return -MaxRoundedInt;
    // Adding and taking away 1.5 * 2^52 leaves the nearest integer, ties to even (the
    // default rounding of the floating-point unit, which nothing here changes).
    constexpr double Shift = 6755399441055744.0;
    return static_cast<Integer>((X + Shift) - Shift);
}
inline Integer TruncToInt(double X) {
    if (X != X) return 0;
    if (X > MaxRoundedInt) return MaxRoundedInt;
    if (X < -MaxRoundedInt) return -MaxRoundedInt;
    return static_cast<Integer>(X);  // the conversion truncates toward zero
}

double CoordToMils(Coord V);  // rounded to 3 decimals
double CoordToMM(Coord V);  // rounded to 5 decimals
double CoordToMilsReal(double X);
double CoordToMMReal(double X);
Integer CoordToMilsInt(Coord V);
Integer CoordToMMInt(Coord V);
// Inline: the file readers convert every coordinate they read.
inline constexpr double MMPerMil = 0.0254;
inline Coord MilsToCoord(double X) { return RoundToInt(X * 10000.0); }
inline Coord MMToCoord(double X) { return RoundToInt(X * 10000.0 / MMPerMil); }
inline double MilsToCoordReal(double X) { return X * 10000.0; }
inline double MMToCoordReal(double X) { return X * 10000.0 / MMPerMil; }
Integer CoordToScale32000(Coord V);
Coord Scale32000ToCoord(Integer V);

inline Integer MinInt(Integer A, Integer B) { return A < B ? A : B; }
inline Integer MaxInt(Integer A, Integer B) { return A > B ? A : B; }
inline void SwapReal(double& A, double& B) { std::swap(A, B); }
template <class T>
inline void SwapInt(T& A, T& B) {
    std::swap(A, B);
}

// A heap text with a saved copy for undo. Each copy is sized to its text exactly.
class TVariableLengthString {
public:
    TVariableLengthString() = default;
    explicit TVariableLengthString(std::string_view S) { SetText(S); }

    void SetText(std::string_view S);
    void GetText(std::string& S) const { S = Text; }
    const std::string& GetText() const { return Text; }
    void PushState();
    void PopState();
    void DropState() { SavedText.reset(); }
    bool HasSavedState() const { return SavedText.has_value(); }
    Integer GetMemorySize() const;

private:
    std::string Text;
    std::optional<std::string> SavedText;
};

// Dir, followed by "\" when Dir is not empty and does not already end in one, then Name.
void JoinPath(std::string_view Dir, std::string_view Name, std::string& Path);
std::string JoinPath(std::string_view Dir, std::string_view Name);

// Layer numbers of the 42-layer numbering of older files (bit 7 of the argument ignored).
Integer OldLayerToLayer(Integer L);
Integer LayerToOldLayer(Integer L);
// Position in a 53-character plot-layer string <-> the output options' 110-entry layer index.
Integer PlotPositionToLayerIndex(Integer P);
Integer LayerIndexToPlotPosition(Integer I);

// The first 4 (20) characters of a short string, for fixed-width name fields.
void FirstChars4(std::string_view S, std::string& D);
void FirstChars20(std::string_view S, std::string& D);

// Run once at start-up: clears the abort flag and reserves a small block; when that fails
// the message goes to stderr and the process ends.
void StartupMemoryCheck();

}  // namespace trazelle
