// Writes the module's three stroke-font files from public-domain Hershey glyph data (the
// .jhf text files of Debian's hershey-fonts-data):
//
//   LittFont.Fnt  font 1, the small face: futural resampled to a cap height of 6 units
//   SimpFont.Fnt  font 2, single-stroke sans: rowmans
//   Serif.Fnt     font 3, serif: rowmant (triplex roman)
//
// Usage: MakeStrokeFonts <hershey folder> <output folder> [<more output folders> ...]
//
// File layout (little-endian, 10660 bytes, bytes not listed are zero):
//   0x00        a short text naming the face and its source (never read by the module)
//   0x81        int16  N, the number of glyphs
//   0x84        uint8  the character code of glyph 0
//   0x90        int16  x N: byte offset of each glyph's stroke list in the stroke area
//   0x90 + 2N   uint8  x N: advance width of each glyph in font units
//   0x90 + 3N   the stroke area: 16-bit stroke words
// Stroke word: bits 0..6 X and bits 8..14 Y, each 7-bit two's complement (-64..63); bit 7
// marks a point that continues the glyph, bit 15 draws from the previous point to this one.
// The first word of every glyph has neither bit set (a move to the first point), so the
// glyph before it ends there; every later word carries bit 7. The zero words after the last
// glyph end it the same way.
//
// Coordinates: the glyph origin is the glyph's left bound on the baseline, Y points up. In
// the Hershey roman faces capitals run from y = -12 to y = 9 (downwards), 21 units; the
// module scales font 1 by Size / 6.00194 and fonts 2 and 3 by Size / 21.0045, so fonts 2 and
// 3 keep the Hershey units (a text of Size is Size tall in capitals) and font 1 is resampled
// by 6.00194 / 21.0045 and rounded to whole units. After rounding, repeated points and
// points on a straight line between their neighbours are dropped; a stroke that shrinks to
// one point stays as a dot (a segment of length 0).
//
// Widths: the module advances font 1 by Width x Scale, font 2 by 1.1 x Width x Scale and
// font 3 by 0.9 x Width x Scale, so fonts 2 and 3 store the Hershey advance divided by 1.1
// and 0.9: the printed spacing is the Hershey spacing.
//
// A glyph whose drawing reaches past its right bound gets a wider bound (see RepairBounds).
//
// Glyphs: the .jhf files hold the 96 codes 32..127 in order; those are written. Codes above
// 127 are not in the sources and are not written (the module treats them as blanks).
// Should a face not fit in the file, the generator stops with an error rather than write a
// font with missing glyphs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FontFileSize = 10660;
constexpr std::size_t CountOffset = 0x81;
constexpr std::size_t FirstCharOffset = 0x84;
constexpr std::size_t TableOffset = 0x90;
constexpr int FirstChar = 32;
constexpr int MaxWordsPerGlyph = 201;
constexpr int HersheyBaseline = 9;  // y of the baseline in the roman faces (y grows downwards)

struct Point {
    int X = 0;
    int Y = 0;
    bool operator==(const Point&) const = default;
};

using Stroke = std::vector<Point>;

// One Hershey glyph as read: its left and right bounds and its pen-down polylines.
struct HersheyGlyph {
    int Left = 0;
    int Right = 0;
    std::vector<Stroke> Strokes;
};

[[noreturn]] void Fail(const std::string& Message) { throw std::runtime_error(Message); }

// A glyph drawn beyond its own right bound (the serif "J" of the sources has its right bound
// equal to its left one) gets a right bound as far beyond its drawing as its left bound lies
// before it, so that it does not overprint the next character.
void RepairBounds(HersheyGlyph& G) {
    bool Any = false;
    int MinX = 0, MaxX = 0;
    for (const Stroke& S : G.Strokes)
        for (const Point& P : S) {
            MinX = Any ? std::min(MinX, P.X) : P.X;
            MaxX = Any ? std::max(MaxX, P.X) : P.X;
            Any = true;
        }
    if (Any && MaxX > G.Right) G.Right = MaxX + std::max(0, MinX - G.Left);
}

// Reads a .jhf file: each glyph a 5-character number, a 3-character count of coordinate
// pairs (the bounds pair included), then the pairs, each character minus 'R'; the pair
// " R" lifts the pen. A glyph may wrap onto following lines; line ends are not part of the
// data.
std::vector<HersheyGlyph> ReadHershey(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) Fail("cannot open " + Path);
    std::vector<HersheyGlyph> Glyphs;
    std::string Line;
    int LineNo = 0;
    while (std::getline(In, Line)) {
        ++LineNo;
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        if (Line.find_first_not_of(" \t") == std::string::npos) continue;
        if (Line.size() < 8) Fail(Path + ":" + std::to_string(LineNo) + ": short glyph header");
        int Count = 0;
        try {
            Count = std::stoi(Line.substr(5, 3));
        } catch (const std::exception&) {
            Fail(Path + ":" + std::to_string(LineNo) + ": bad vertex count");
        }
        if (Count < 1) Fail(Path + ":" + std::to_string(LineNo) + ": bad vertex count");
        std::string Data = Line.substr(8);
        const std::size_t Need = 2 * static_cast<std::size_t>(Count);
        while (Data.size() < Need && std::getline(In, Line)) {
            ++LineNo;
            if (!Line.empty() && Line.back() == '\r') Line.pop_back();
            Data += Line;
        }
        if (Data.size() < Need) Fail(Path + ": glyph at line " + std::to_string(LineNo) + " is cut short");
        HersheyGlyph G;
        G.Left = Data[0] - 'R';
        G.Right = Data[1] - 'R';
        bool PenUp = true;
        for (std::size_t i = 2; i < Need; i += 2) {
            if (Data[i] == ' ' && Data[i + 1] == 'R') {
                PenUp = true;
                continue;
            }
            if (PenUp) G.Strokes.emplace_back();
            PenUp = false;
            G.Strokes.back().push_back({Data[i] - 'R', Data[i + 1] - 'R'});
        }
        RepairBounds(G);
        Glyphs.push_back(std::move(G));
    }
    return Glyphs;
}

// Drops repeated points and points lying on the straight line from their predecessor to
// their successor (same direction), keeping at least one point.
Stroke Simplify(const Stroke& In) {
    Stroke Out;
    for (const Point& P : In) {
        if (!Out.empty() && Out.back() == P) continue;
        if (Out.size() >= 2) {
            const Point& A = Out[Out.size() - 2];
            const Point& B = Out.back();
            const long Cross = static_cast<long>(B.X - A.X) * (P.Y - B.Y) - static_cast<long>(B.Y - A.Y) * (P.X - B.X);
            const long Dot = static_cast<long>(B.X - A.X) * (P.X - B.X) + static_cast<long>(B.Y - A.Y) * (P.Y - B.Y);
            if (Cross == 0 && Dot > 0) Out.pop_back();
        }
        Out.push_back(P);
    }
    return Out;
}

struct FaceRecipe {
    const char* FileName;
    const char* Source;
    const char* Description;
    double CoordScale;  // Hershey units to font units
    double WidthDivisor;  // the module's advance factor of this font
};

std::uint16_t EncodeWord(int X, int Y, bool Marker, bool PenDown) {
    if (X < -64 || X > 63 || Y < -64 || Y > 63) Fail("coordinate outside -64..63");
    return static_cast<std::uint16_t>((X & 0x7F) | (Marker ? 0x80 : 0) | ((Y & 0x7F) << 8) | (PenDown ? 0x8000 : 0));
}

int RoundHalfAway(double V) { return static_cast<int>(std::lround(V)); }

std::vector<std::uint8_t> BuildFont(const FaceRecipe& Face, const std::vector<HersheyGlyph>& Glyphs) {
    const std::size_t N = Glyphs.size();
    if (N == 0 || FirstChar + N > 256) Fail(std::string(Face.Source) + ": unexpected number of glyphs");
    const std::size_t StrokeArea = TableOffset + 3 * N;
    if (StrokeArea >= FontFileSize) Fail("glyph table too large");

    std::vector<std::uint8_t> File(FontFileSize, 0);
    std::snprintf(reinterpret_cast<char*>(File.data()), CountOffset,
                  "Trazelle stroke font: %s (%s, Hershey public-domain data)", Face.Description, Face.Source);
    File[CountOffset] = static_cast<std::uint8_t>(N & 0xFF);
    File[CountOffset + 1] = static_cast<std::uint8_t>(N >> 8);
    File[FirstCharOffset] = FirstChar;

    std::size_t Pos = StrokeArea;  // next free byte of the stroke area
    for (std::size_t g = 0; g < N; ++g) {
        const HersheyGlyph& G = Glyphs[g];
        std::vector<std::uint16_t> Words;
        for (const Stroke& S : G.Strokes) {
            Stroke Scaled;
            for (const Point& P : S)
                Scaled.push_back({RoundHalfAway((P.X - G.Left) * Face.CoordScale),
                                  RoundHalfAway((HersheyBaseline - P.Y) * Face.CoordScale)});
            Scaled = Simplify(Scaled);
            // A stroke reduced to one point stays visible as a dot.
            if (Scaled.size() == 1) Scaled.push_back(Scaled.front());
            for (std::size_t i = 0; i < Scaled.size(); ++i)
                Words.push_back(EncodeWord(Scaled[i].X, Scaled[i].Y, !Words.empty(), i > 0));
        }
        if (Words.empty()) Words.push_back(0);  // the blank: one move to the origin
        if (Words.size() > MaxWordsPerGlyph)
            Fail(std::string(Face.Source) + ": glyph " + std::to_string(FirstChar + g) + " has too many points");
        if (Pos + 2 * Words.size() > FontFileSize)
            Fail(std::string(Face.Source) + ": the glyphs do not fit in " + std::to_string(FontFileSize) + " bytes");

        const std::size_t Offset = Pos - StrokeArea;
        File[TableOffset + 2 * g] = static_cast<std::uint8_t>(Offset & 0xFF);
        File[TableOffset + 2 * g + 1] = static_cast<std::uint8_t>(Offset >> 8);
        const int Width = RoundHalfAway((G.Right - G.Left) * Face.CoordScale / Face.WidthDivisor);
        if (Width < 0 || Width > 255) Fail(std::string(Face.Source) + ": width out of range");
        File[TableOffset + 2 * N + g] = static_cast<std::uint8_t>(Width);
        for (std::uint16_t W : Words) {
            File[Pos++] = static_cast<std::uint8_t>(W & 0xFF);
            File[Pos++] = static_cast<std::uint8_t>(W >> 8);
        }
    }
    return File;
}

void WriteFile(const std::string& Folder, const std::string& Name, const std::vector<std::uint8_t>& Data) {
    const std::string Path = Folder + "/" + Name;
    const std::string Temp = Path + ".tmp";
    {
        std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
        if (!Out) Fail("cannot write " + Temp);
        Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
        if (!Out) Fail("cannot write " + Temp);
    }
    if (std::rename(Temp.c_str(), Path.c_str()) != 0) Fail("cannot rename " + Temp + " to " + Path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: MakeStrokeFonts <hershey folder> <output folder> [<output folder> ...]\n";
        return 2;
    }
    const double SmallScale = 6.00194 / 21.0045;
    const std::array<FaceRecipe, 3> Faces{{
        {"LittFont.Fnt", "futural", "small single-stroke face", SmallScale, 1.0},
        {"SimpFont.Fnt", "rowmans", "single-stroke sans", 1.0, 1.1},
        {"Serif.Fnt", "rowmant", "serif", 1.0, 0.9},
    }};
    try {
        for (const FaceRecipe& Face : Faces) {
            const std::vector<HersheyGlyph> Glyphs = ReadHershey(std::string(argv[1]) + "/" + Face.Source + ".jhf");
            const std::vector<std::uint8_t> File = BuildFont(Face, Glyphs);
            for (int i = 2; i < argc; ++i) WriteFile(argv[i], Face.FileName, File);
        }
    } catch (const std::exception& E) {
        std::cerr << "MakeStrokeFonts: " << E.what() << "\n";
        return 1;
    }
    return 0;
}
