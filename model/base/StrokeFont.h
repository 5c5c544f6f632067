// Stroke fonts: board texts drawn as vectors. Three fonts come as files beside the module
// (1 "LittFont.Fnt", 2 "SimpFont.Fnt", 3 "Serif.Fnt"); each is held whole in a block of
// 10660 bytes from LoadStrokeFonts (module start) to FreeStrokeFonts (module end).
//
// Font file layout (little-endian; other bytes are not read):
//   0x81        int16  N, the number of glyphs
//   0x84        uint8  FirstChar, the character code of glyph 0
//   0x90        int16  x N: offset of each glyph's stroke list from the start of the stroke area
//   0x90 + 2N   uint8  x N: advance width of each glyph in font units
//   0x90 + 3N   the stroke area, 16-bit stroke words to the end of the block
// Stroke word: bits 0..6 X and bits 8..14 Y from the glyph origin, each 7-bit two's
// complement; bit 7 marks a point that continues the glyph; bit 15 draws a segment from the
// previous point to this one. A glyph is its first word and every following word with bit 7
// or bit 15 set, at most 201 words.
//
// A loaded block has been checked: its glyph table lies inside it and every glyph's stroke
// list starts inside the stroke area; a stroke list that runs to the end of the block stops
// there. Characters the font has no glyph for are blanks as wide as "E".
//
// User-interface thread only (the font blocks are module-wide).
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Exception.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace trazelle {

inline constexpr std::size_t StrokeFontBlockSize = 10660;
inline constexpr Integer StrokeFontCount = 3;
// The file of each font, 1 to 3.
inline constexpr const char* StrokeFontFileNames[StrokeFontCount] = {"LittFont.Fnt", "SimpFont.Fnt", "Serif.Fnt"};

// A font file that is missing, too short or damaged.
class EStrokeFontError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// One decoded stroke word.
struct TStrokeWord {
    Integer X = 0;  // -64..63
    Integer Y = 0;  // -64..63
    bool Marker = false;  // bit 7
    bool PenDown = false;  // bit 15
    friend bool operator==(const TStrokeWord&, const TStrokeWord&) = default;
};
TStrokeWord DecodeStrokeWord(Word W);

// Called once per drawn segment, in board coordinates.
using TStrokeLineProc = void (*)(void* Context, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord PenWidth);

// The folder the fonts are read from; empty (the default) means the folder of the module's
// own file (GetServerModuleFileName). Windows or POSIX path text.
void SetStrokeFontFolder(std::string_view Folder);
std::string StrokeFontFolder();

// Reads the three fonts, replacing any loaded before. A font whose file is missing, shorter
// than 10660 bytes or damaged stays unloaded (it draws nothing and measures as the origin);
// when any font failed, EStrokeFontError names every failed file after the others are loaded.
void LoadStrokeFonts();
// Frees the three blocks (module end; tests reset with it).
void FreeStrokeFonts();
bool StrokeFontLoaded(Integer Font);

// Draws Text (1252 bytes) at the origin: Size is the height of a capital, Angle in degrees
// counter-clockwise, Mirror flips the text's X axis before the rotation, Font is clamped to
// 1..3. LineProc(Context, X1, Y1, X2, Y2, PenWidth) gets every pen-down segment in order.
void DrawStrokeText(void* Context, std::string_view Text, Coord OriginX, Coord OriginY, Coord Size, Coord PenWidth,
                    double Angle, bool Mirror, TStrokeLineProc LineProc, Integer Font);

// The rectangle the drawn text covers, a full PenWidth beyond the stroke centre lines on each
// side; the origin point when nothing would be drawn.
void MeasureStrokeText(void* Context, std::string_view Text, Coord OriginX, Coord OriginY, Coord Size, Coord PenWidth,
                       double Angle, bool Mirror, Integer Font, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2);

// A stroke width for a text height: a tenth of the height, at least 6 mil, rising from 6 to
// 8 mil between heights of 30 and 60 mil (3 to 6 mil tenths) and 8 mil up to 80 mil.
Coord DefaultStrokeWidth(Coord Height);

}  // namespace trazelle
