/*
 * Loads stroke fonts from files into checked blocks of fixed size, then draws or measures text
 * from them. LoadStrokeFonts fills the shared Fonts slots and has to run before text is wanted;
 * with an empty slot, drawing emits nothing and measuring returns the bare origin. Both uses set
 * up a TStrokeLayout through StartLayout and follow one path: Run places the characters, Strokes
 * decodes a glyph's words, and Segment transforms each line. Only there do they part, as Segment
 * either calls the line callback or widens the extents.
 */
#include "model/base/StrokeFont.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/ServerHelpers.h"
#include "platform/core/Paths.h"
#include "services/server/ModuleServices.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>

namespace trazelle {

namespace {

constexpr std::size_t CountOffset = 0x81;
constexpr std::size_t FirstCharOffset = 0x84;
// From here the block holds N two-byte glyph offsets, then N one-byte widths, then the strokes.
// With N = 96 the offsets start at byte 144, the widths at 336 and the strokes at 432.
constexpr std::size_t TableOffset = 0x90;
// Bounds the walk through a glyph whose stroke list has no end word.
constexpr Integer MaxWordsPerGlyph = 201;
constexpr double SmallFontUnits = 6.00194;  // font 1: font units in a text height
constexpr double LargeFontUnits = 21.0045;  // fonts 2 and 3

using TFontBlock = std::array<Byte, StrokeFontBlockSize>;

// A loaded font: its block and the fields of its header, already checked against the block.
// The block comes last, so that a read past its end would meet the allocation's end.
struct TStrokeFont {
    Integer GlyphCount = 0;
    Integer FirstChar = 0;
    std::size_t StrokeArea = 0;  // byte position of the stroke area in the block
    TFontBlock Block{};

    // Reads a signed little-endian value that counts from StrokeArea, not from the block's start.
    // Index is not checked here, so callers must keep it within 0 to GlyphCount - 1.
    Integer Offset(Integer Index) const {
        const std::size_t P = TableOffset + 2 * static_cast<std::size_t>(Index);
        return static_cast<SmallInt>(Block[P] | (Block[P + 1] << 8));
    }
    Integer Width(Integer Index) const { return Block[TableOffset + 2 * static_cast<std::size_t>(GlyphCount) + Index]; }
    Word WordAt(std::size_t P) const { return static_cast<Word>(Block[P] | (Block[P + 1] << 8)); }
};

// Font number n lives in slot n - 1; a null slot means that the font is not loaded.
std::array<std::unique_ptr<TStrokeFont>, StrokeFontCount> Fonts;
std::string FontFolderOverride;

Integer ClampFont(Integer Font) { return std::clamp<Integer>(Font, 1, StrokeFontCount); }

// Callers add in 64 bits and clamp afterwards, so a sum too large for a Coord stops at the limit
// instead of overflowing.
Coord ClampCoord(std::int64_t V) {
    return static_cast<Coord>(std::clamp<std::int64_t>(V, -MaxRoundedInt, MaxRoundedInt));
}

// Checks a block read from a file; empty when it is sound, else what is wrong.
std::string CheckBlock(TStrokeFont& F) {
    const Integer N = static_cast<SmallInt>(F.Block[CountOffset] | (F.Block[CountOffset + 1] << 8));
    // The offset and width tables plus at least one stroke word must fit in the block. This has to
    // be settled before the loop below, which reads the offset table without bounds checks.
    if (N <= 0 || TableOffset + 3 * static_cast<std::size_t>(N) + 2 > StrokeFontBlockSize)
        return "has a bad glyph count (" + std::to_string(N) + ")";
    F.GlyphCount = N;
    F.FirstChar = F.Block[FirstCharOffset];
    F.StrokeArea = TableOffset + 3 * static_cast<std::size_t>(N);
    for (Integer i = 0; i < N; ++i) {
        const Integer Off = F.Offset(i);
        // Only the first word of a glyph is proved to lie inside the block; Strokes checks the
        // later ones as it goes.
        if (Off < 0 || F.StrokeArea + static_cast<std::size_t>(Off) + 2 > StrokeFontBlockSize)
            return "is damaged: glyph " + std::to_string(i) + " lies outside the file";
    }
    return {};
}

// Reads one font; empty when loaded, else the reason it was not.
std::string LoadFont(const std::string& Folder, const char* Name, std::unique_ptr<TStrokeFont>& Slot) {
    // Emptied first, so that a failed reload leaves no font rather than the former one.
    Slot.reset();
    const std::string Path = Folder + "/" + Name;
    try {
        std::string Posix;
        if (!platform::FindExistingPath(Path, Posix) || !platform::FileExists(Posix))
            return "\"" + Path + "\" is missing";
        auto F = std::make_unique<TStrokeFont>();
        std::ifstream In(Posix, std::ios::binary);
        if (!In) return "\"" + Path + "\" cannot be opened";
        In.read(reinterpret_cast<char*>(F->Block.data()), static_cast<std::streamsize>(F->Block.size()));
        // Only a short read is refused; bytes of a longer file beyond the block are never read.
        if (static_cast<std::size_t>(In.gcount()) < StrokeFontBlockSize)
            return "\"" + Path + "\" is shorter than " + std::to_string(StrokeFontBlockSize) + " bytes";
        const std::string Fault = CheckBlock(*F);
        if (!Fault.empty()) return "\"" + Path + "\" " + Fault;
        // The slot receives the font only after CheckBlock has passed it, so the drawing code can
        // use the header fields unchecked.
        Slot = std::move(F);
        return {};
    } catch (const platform::Exception& E) {
        return "\"" + Path + "\": " + E.what();
    }
}

// The folder of a file name given as Windows or POSIX text; empty when it has none.
std::string FolderOf(const std::string& FileName) {
    const std::size_t Sep = FileName.find_last_of("\\/");
    if (Sep == std::string::npos) return {};
    // A separator at position 0 is kept, so "/x" gives "/" and not the empty text that stands for
    // no folder.
    return FileName.substr(0, Sep == 0 ? 1 : Sep);
}

// The layout and transform of one draw or measure.
struct TStrokeLayout {
    const TStrokeFont* Font = nullptr;
    Integer FontNumber = 1;
    float Scale = 0;
    Coord OriginX = 0, OriginY = 0;
    Coord PenWidth = 0;
    double Angle = 0;
    bool Mirror = false;
    // Drawing
    void* Context = nullptr;
    TStrokeLineProc LineProc = nullptr;
    // Measuring
    bool Measuring = false;
    bool AnySegment = false;
    std::int64_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;

    Coord Scaled(Integer V) const { return RoundToInt(static_cast<double>(V) * static_cast<double>(Scale)); }

    // The order is mirror, rotate, then shift to the origin; mirroring after the rotation would
    // give another result. Right angles are done by swapping and negating, which keeps them exact:
    // (10, 0) at 90 becomes (0, 10), and with Mirror (0, -10). Only the exact values 0, 90, 180
    // and 270 take this way; others, 360 included, go through RotatePointAbout.
    void Transform(Coord& X, Coord& Y) const {
        if (Mirror) X = -X;
        if (Angle == 0) {
        } else if (Angle == 90) {
            const Coord T = X;
            X = -Y;
            Y = T;
        } else if (Angle == 180) {
            X = -X;
            Y = -Y;
        } else if (Angle == 270) {
            const Coord T = X;
            X = Y;
            Y = -T;
        } else {
            RotatePointAbout(X, Y, 0, 0, Angle);
        }
        X = ClampCoord(static_cast<std::int64_t>(X) + OriginX);
        Y = ClampCoord(static_cast<std::int64_t>(Y) + OriginY);
    }

    // The extents start at the first segment end rather than at the sentinels, so that a
    // text lying beyond +-999990000 still measures right.
    void Widen(Coord X, Coord Y) {
        const Coord Half = PenWidth / 2;
        if (!AnySegment) {
            MinX = MaxX = X;
            MinY = MaxY = Y;
            AnySegment = true;
        }
        MinX = std::min<std::int64_t>(MinX, static_cast<std::int64_t>(X) - Half);
        MinY = std::min<std::int64_t>(MinY, static_cast<std::int64_t>(Y) - Half);
        MaxX = std::max<std::int64_t>(MaxX, static_cast<std::int64_t>(X) + Half);
        MaxY = std::max<std::int64_t>(MaxY, static_cast<std::int64_t>(Y) + Half);
    }

    void Segment(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        Transform(X1, Y1);
        Transform(X2, Y2);
        if (Measuring) {
            Widen(X1, Y1);
            Widen(X2, Y2);
        } else if (LineProc) {
            LineProc(Context, X1, Y1, X2, Y2, PenWidth);
        }
    }

    // The glyph index of a character; -1 when the font has none.
    Integer IndexOf(Integer C) const {
        // With a first character of 32, "E" (69) has index 37; characters below the first give a
        // negative index and fail the test.
        const Integer Index = C - Font->FirstChar;
        return Index >= 0 && Index < Font->GlyphCount ? Index : -1;
    }

    // Draws the strokes of glyph Index with its origin at (PX, PY).
    void Strokes(Integer Index, Coord PX, Coord PY) {
        std::size_t P = Font->StrokeArea + static_cast<std::size_t>(Font->Offset(Index));
        Coord PrevX = PX, PrevY = PY;
        for (Integer i = 0; i < MaxWordsPerGlyph && P + 2 <= StrokeFontBlockSize; ++i, P += 2) {
            const Word W = Font->WordAt(P);
            // A word with neither flag bit ends the glyph, except at the start, where it may
            // simply be a position.
            if (i > 0 && (W & 0x8080) == 0) break;
            const TStrokeWord S = DecodeStrokeWord(W);
            // Stroke positions count from the glyph's origin, not from the previous point, so
            // rounding errors do not add up along a stroke.
            const Coord X = ClampCoord(static_cast<std::int64_t>(PX) + Scaled(S.X));
            const Coord Y = ClampCoord(static_cast<std::int64_t>(PY) + Scaled(S.Y));
            if (S.PenDown) Segment(PrevX, PrevY, X, Y);
            // The point moves on even with the pen up; that is how a glyph starts a separate
            // stroke.
            PrevX = X;
            PrevY = Y;
        }
    }

    // Fonts 2 and 3 stretch or tighten the spacing without changing the glyphs: at scale 1000 a
    // width of 20 advances 22000 in font 2 and 18000 in font 3.
    Coord Advance(Integer Index) const {
        const Integer Width = Font->Width(Index);
        switch (FontNumber) {
            case 1: return Scaled(Width);
            case 2: return RoundToInt(1.1 * static_cast<double>(Scale) * Width);
            default: return RoundToInt(0.9 * static_cast<double>(Scale) * Width);
        }
    }

    void Run(std::string_view Text) {
        // This is -1 when the font lacks "E"; blanks then do not advance the position at all.
        const Integer BlankIndex = IndexOf('E');
        const Coord Raise =
            RoundToInt((FontNumber == 1 ? SmallFontUnits : LargeFontUnits) * static_cast<double>(Scale));
        Coord PX = 0;
        for (const char Ch : Text) {
            // Goes through Byte because char may be signed; 248 would then arrive as -8 and miss
            // the test below.
            const Integer C = static_cast<Byte>(Ch);
            Integer Index;
            Coord PY = 0;
            if (C == 248) {
                // The degree sign: a dot raised by about one text height.
                Index = IndexOf('.');
                PY = Raise;
            } else {
                // A space takes the blank path even if the font has a glyph for it.
                Index = C == ' ' ? -1 : IndexOf(C);
            }
            if (Index >= 0) {
                Strokes(Index, PX, PY);
            } else {
                // A space, or a character without a glyph: a blank as wide as "E".
                Index = BlankIndex;
            }
            if (Index >= 0) PX = ClampCoord(static_cast<std::int64_t>(PX) + Advance(Index));
        }
    }
};

bool StartLayout(TStrokeLayout& L, Coord OriginX, Coord OriginY, Coord Size, Coord PenWidth, double Angle, bool Mirror,
                 Integer Font) {
    // The clamped number has to be set first, as both the slot and the scale depend on it.
    L.FontNumber = ClampFont(Font);
    L.Font = Fonts[static_cast<std::size_t>(L.FontNumber - 1)].get();
    // Scale is the number of coordinate units per font unit: in font 1 a Size of 600194 gives
    // about 100000.
    L.Scale = static_cast<float>(Size / (L.FontNumber == 1 ? SmallFontUnits : LargeFontUnits));
    L.OriginX = OriginX;
    L.OriginY = OriginY;
    L.PenWidth = PenWidth;
    L.Angle = Angle;
    L.Mirror = Mirror;
    return L.Font != nullptr;
}

}  // namespace

TStrokeWord DecodeStrokeWord(Word W) {
    // Extends a seven-bit value by its sign, giving -64 to 63: 0x3F stays 63 and 0x7F becomes -1.
    // The masks below keep the flag bits 7 and 15 out of the numbers.
    const auto Signed7 = [](Integer V) { return (V & 0x40) ? V - 0x80 : V; };
    return {Signed7(W & 0x7F), Signed7((W >> 8) & 0x7F), (W & 0x80) != 0, (W & 0x8000) != 0};
}

// Takes effect at the next LoadStrokeFonts; an empty Folder brings back the module's own folder.
void SetStrokeFontFolder(std::string_view Folder) { FontFolderOverride = Folder; }

std::string StrokeFontFolder() {
    if (!FontFolderOverride.empty()) return FontFolderOverride;
    std::string ModuleFile;
    GetServerModuleFileName(ModuleFile);
    return FolderOf(ModuleFile);
}

void LoadStrokeFonts() {
    const std::string Folder = StrokeFontFolder();
    if (Folder.empty()) {
        FreeStrokeFonts();
        throw EStrokeFontError("The stroke fonts cannot be loaded: the module's folder is unknown");
    }
    std::string Faults;
    SetFileModeReadOnly();
    // One bad file does not stop the others: each font is tried, the good ones stay loaded, and
    // the faults are gathered into a single exception. A caller that catches it can ask
    // StrokeFontLoaded what is usable.
    for (Integer i = 0; i < StrokeFontCount; ++i) {
        const std::string Fault = LoadFont(Folder, StrokeFontFileNames[i], Fonts[static_cast<std::size_t>(i)]);
        if (!Fault.empty()) Faults += (Faults.empty() ? "" : "; ") + ("Stroke font file " + Fault);
    }
    // Has to come before the throw, or the read-only mode would stay in force.
    RestoreFileMode();
    if (!Faults.empty()) throw EStrokeFontError(Faults);
}

void FreeStrokeFonts() {
    for (auto& F : Fonts) F.reset();
}

// The number is clamped as in drawing, so the answer is for the font that would really be used; 0
// asks about font 1.
bool StrokeFontLoaded(Integer Font) { return Fonts[static_cast<std::size_t>(ClampFont(Font) - 1)] != nullptr; }

void DrawStrokeText(void* Context, std::string_view Text, Coord OriginX, Coord OriginY, Coord Size, Coord PenWidth,
                    double Angle, bool Mirror, TStrokeLineProc LineProc, Integer Font) {
    TStrokeLayout L;
    if (!StartLayout(L, OriginX, OriginY, Size, PenWidth, Angle, Mirror, Font) || !LineProc) return;
    L.Context = Context;
    L.LineProc = LineProc;
    L.Run(Text);
}

void MeasureStrokeText(void* /*Context*/, std::string_view Text, Coord OriginX, Coord OriginY, Coord Size,
                       Coord PenWidth, double Angle, bool Mirror, Integer Font, Coord& X1, Coord& Y1, Coord& X2,
                       Coord& Y2) {
    TStrokeLayout L;
    L.Measuring = true;
    if (StartLayout(L, OriginX, OriginY, Size, PenWidth, Angle, Mirror, Font)) L.Run(Text);
    // Empty text, text of blanks alone and a font that is not loaded all end here, with a box of
    // no size at the origin and no allowance for the pen.
    if (!L.AnySegment) {
        X1 = X2 = OriginX;
        Y1 = Y2 = OriginY;
        return;
    }
    const Coord Half = PenWidth / 2;
    X1 = ClampCoord(L.MinX - Half);
    Y1 = ClampCoord(L.MinY - Half);
    X2 = ClampCoord(L.MaxX + Half);
    Y2 = ClampCoord(L.MaxY + Half);
}

// Starts from a tenth of the height and keeps the result at 60000 or more. Tenths from 30000 to
// 60000 are spread evenly over 60000 to 80000, then the width holds at 80000 until the tenth
// itself reaches that. Heights of 450000, 700000 and 900000 give 70000, 80000 and 90000, and the
// pieces meet without a jump.
Coord DefaultStrokeWidth(Coord Height) {
    const Integer R = RoundToInt(Height * 0.1);
    if (R <= 30000) return 60000;
    if (R < 60000) return 60000 + RoundToInt((R - 30000) * 2.0 / 3.0);
    if (R < 80000) return 80000;
    return R;
}

}  // namespace trazelle
