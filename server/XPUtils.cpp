/*
 * Compares texts in natural order and paints the simple shapes and texts of flat controls. The
 * comparison drops blanks, cuts both texts into runs of digits and non-digits, and stops at the
 * first pair that differs. It works on views into local copies, so sorting a long list builds no
 * string per run. The painting helpers resolve system colours and draw straight to the given
 * device context.
 */
#include "server/XPUtils.h"

#include "platform/core/ScopeExit.h"
#include "platform/gui/PaintHelpers.h"

#include <cmath>

namespace trazelle {

using namespace platform;

namespace {
bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }
// Folds a to z only; other bytes, accented letters among them, stay as they are and have to match
// exactly.
char FoldAscii(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// Byte order after folding a to z; a prefix sorts first.
int CompareFolded(std::string_view A, std::string_view B) {
    const std::size_t N = std::min(A.size(), B.size());
    for (std::size_t I = 0; I < N; ++I) {
        // Unsigned, so bytes from 128 up sort after ASCII even where char is signed.
        const auto X = static_cast<unsigned char>(FoldAscii(A[I]));
        const auto Y = static_cast<unsigned char>(FoldAscii(B[I]));
        if (X != Y) return X < Y ? -1 : 1;
    }
    if (A.size() == B.size()) return 0;
    return A.size() < B.size() ? -1 : 1;
}
}  // namespace

bool HasDigit(std::string_view S) {
    for (char C : S)
        if (IsDigitChar(C)) return true;
    return false;
}

void RemoveBlanks(std::string& S) { std::erase(S, ' '); }

// Consumes S from the front: "Pad12" gives "Pad", then "00000012", then an empty chunk. An empty
// chunk is the sign that the text is used up.
void NextCompareChunk(std::string& S, std::string& Chunk) {
    if (S.empty()) {
        Chunk.clear();
        return;
    }
    const bool Digits = IsDigitChar(S[0]);
    std::size_t End = 1;
    while (End < S.size() && IsDigitChar(S[End]) == Digits) ++End;
    Chunk = S.substr(0, End);
    S.erase(0, End);
    if (Digits) {
        Chunk = "00000000" + Chunk;
        // Padding first means there are always at least eight characters to cut from: 123456789
        // becomes 23456789.
        Chunk.erase(0, Chunk.size() - 8);
    }
}

namespace {
// One chunk of a blank-free text: a run of digits (compared in its eight-digit normal form) or
// of other characters, seen in place without copying.
struct TChunk {
    std::string_view Run;
    bool Digits = false;
    // Digit runs all count as eight long, so comparing them character by character gives the order
    // of their values.
    std::size_t Size() const { return Digits ? 8 : Run.size(); }
    char At(std::size_t I) const {
        if (!Digits) return Run[I];
        // Normal form: "00000000" + run, last eight characters.
        const std::size_t N = Run.size();
        // For the run 12345, N is 5: positions 0 to 2 give '0' and position 3 gives Run[0]. A run
        // of ten starts at Run[2].
        return N >= 8 ? Run[N - 8 + I] : (I < 8 - N ? '0' : Run[I - (8 - N)]);
    }
};
// The chunk points into the text behind S, which has to outlive it.
TChunk NextChunk(std::string_view& S) {
    if (S.empty()) return TChunk{};
    const bool Digits = IsDigitChar(S[0]);
    std::size_t End = 1;
    while (End < S.size() && IsDigitChar(S[End]) == Digits) ++End;
    TChunk C{S.substr(0, End), Digits};
    S.remove_prefix(End);
    return C;
}
bool Empty(const TChunk& C) { return C.Run.empty(); }
int CompareChunks(const TChunk& A, const TChunk& B) {
    // A used-up text has length 0, so it sorts before one that still has a chunk.
    const std::size_t NA = Empty(A) ? 0 : A.Size(), NB = Empty(B) ? 0 : B.Size();
    const std::size_t N = std::min(NA, NB);
    for (std::size_t I = 0; I < N; ++I) {
        const auto X = static_cast<unsigned char>(FoldAscii(A.At(I)));
        const auto Y = static_cast<unsigned char>(FoldAscii(B.At(I)));
        if (X != Y) return X < Y ? -1 : 1;
    }
    // With equal beginnings the shorter run comes first: A1 before AB1, as "A" is a prefix of
    // "AB".
    return NA == NB ? 0 : (NA < NB ? -1 : 1);
}
}  // namespace

int AlphaNumericCompare(std::string_view A, std::string_view B) {
    if (A == B) return 0;
    // If only one text has a digit the whole texts are compared, blanks included.
    if (!HasDigit(A) || !HasDigit(B)) return CompareFolded(A, B);
    std::string TextA(A), TextB(B);
    RemoveBlanks(TextA);
    RemoveBlanks(TextB);
    // Views into TextA and TextB, taken after the blanks are gone, since erasing would shift the
    // characters under them.
    std::string_view RestA = TextA, RestB = TextB;
    for (;;) {
        const TChunk ChunkA = NextChunk(RestA), ChunkB = NextChunk(RestB);
        // Pad2 against Pad10: "Pad" is equal, then 00000002 meets 00000010, the seventh character
        // decides and the result is -1.
        const int R = CompareChunks(ChunkA, ChunkB);
        // Zero is possible for different texts, as with "R 7" and "r007".
        if (R != 0 || (Empty(ChunkA) && Empty(ChunkB))) return R;
    }
}

bool ControlAndParentsEnabled(const TControl* Control) {
    if (!Control) return false;
    for (const TControl* C = Control; C; C = C->Parent())
        if (!C->Enabled()) return false;
    return true;
}

HFONT CreateControlFont(const TFont& Font) { return CreateFontFor(Font); }

Integer TextWidthOf(const TFont& Font, std::string_view Text) { return TextExtentIn(Font, Text).cx; }

Integer TextHeightOf(const TFont& Font) { return TextExtentIn(Font, "").cy; }

void DrawTextInRect(HDC Dc, const RECT& Rect, std::string_view Text, const TFont& Font, TColor Color,
                    TAlignment Alignment) {
    const int Saved = SaveDC(Dc);
    HFONT F = CreateControlFont(Font);
    HFONT Old = SelectObject(Dc, F);
    // Runs on every way out. The old font goes back first, because GDI does not delete a font that
    // is still selected.
    auto Restore = platform::ScopeExit([&] {
        SelectObject(Dc, Old);
        DeleteObject(F);
        RestoreDC(Dc, Saved);
    });
    SetTextColor(Dc, ColorToRGB(Color));
    SetBkMode(Dc, TRANSPARENT);
    RECT R = Rect;
    // GDI centres vertically only together with the single-line flag. Left alignment is the
    // default and needs no flag.
    UINT Flags = DT_SINGLELINE | DT_VCENTER;
    if (Alignment == TAlignment::taRightJustify) Flags |= DT_RIGHT;
    if (Alignment == TAlignment::taCenter) Flags |= DT_CENTER;
    DrawText(Dc, Text, &R, Flags);
}

void GradientFillRect(HDC Dc, const RECT& Rect, TColor BeginColor, TColor EndColor, bool Horizontal) {
    const Integer W = Rect.Right - Rect.Left, H = Rect.Bottom - Rect.Top;
    if (W <= 0 || H <= 0) return;
    const COLORREF B = ColorToRGB(BeginColor), E = ColorToRGB(EndColor);
    const Integer N = (Horizontal ? W : H) - 1;
    auto Channel = [N](int From, int To, Integer I) {
        // A rectangle one pixel wide or high along the gradient has N = 0; it takes the start
        // colour and avoids dividing by zero.
        if (N == 0) return From;
        // From 0 to 5 with N = 2, step 1 is 2.5 and becomes 2 under the default rounding mode.
        return static_cast<int>(std::nearbyint(From + double(I) * (To - From) / N));
    };
    // The first row (or column) pixel by pixel, then copied across: one pass per pixel.
    for (Integer I = 0; I <= N; ++I) {
        const COLORREF C = RGB(Channel(GetRValue(B), GetRValue(E), I), Channel(GetGValue(B), GetGValue(E), I),
                               Channel(GetBValue(B), GetBValue(E), I));
        if (Horizontal)
            SetPixelV(Dc, Rect.Left + I, Rect.Top, C);
        else
            SetPixelV(Dc, Rect.Left, Rect.Top + I, C);
    }
    if (Horizontal) {
        // Starts at 1, since row 0 is the finished source of each copy.
        for (Integer Y = 1; Y < H; ++Y) BitBlt(Dc, Rect.Left, Rect.Top + Y, W, 1, Dc, Rect.Left, Rect.Top, SRCCOPY);
    } else {
        for (Integer X = 1; X < W; ++X) BitBlt(Dc, Rect.Left + X, Rect.Top, 1, H, Dc, Rect.Left, Rect.Top, SRCCOPY);
    }
}

void FillSolidRect(HDC Dc, const RECT& Rect, TColor Color) { FillSolid(Dc, Rect, Color); }

void FrameSolidRect(HDC Dc, const RECT& Rect, TColor Color) { FrameSolid(Dc, Rect, Color); }

}  // namespace trazelle
