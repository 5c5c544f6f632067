// Shared helpers of the module's flat control set: the natural-order (alphanumeric) text
// comparison that puts Pad2 before Pad10, the enabled-in-tree test that decides the disabled
// look, integer minimum and maximum, one-line text drawing in a rectangle and a two-colour
// gradient fill.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Gdi.h"

#include <string>
#include <string_view>

namespace trazelle {

// -1, 0 or 1. Identical texts are equal at once; when both hold a digit, blanks are dropped and
// the texts are compared chunk by chunk (digit runs by value, up to eight digits; letters
// without regard to case); otherwise the whole texts are compared without regard to case.
int AlphaNumericCompare(std::string_view A, std::string_view B);
bool HasDigit(std::string_view S);
// Deletes every blank (code 32); tabs and other white space stay.
void RemoveBlanks(std::string& S);
// Cuts the leading run of digits or of non-digits off S. A digit run comes back in its
// eight-digit normal form (7 and 007 both give "00000007"; longer runs keep their last eight).
void NextCompareChunk(std::string& S, std::string& Chunk);
// The control and every parent up its chain enabled; false for no control.
bool ControlAndParentsEnabled(const platform::TControl* Control);

inline Integer IMin(Integer A, Integer B) { return A < B ? A : B; }
inline Integer IMax(Integer A, Integer B) { return A > B ? A : B; }

// An HFONT for a control font (the caller deletes it).
platform::HFONT CreateControlFont(const platform::TFont& Font);

// The width of a text and the character height in a control font (measured on a memory
// context, so also headless).
Integer TextWidthOf(const platform::TFont& Font, std::string_view Text);
Integer TextHeightOf(const platform::TFont& Font);

// One line of Text, vertically centred in Rect, aligned as asked, transparent background;
// "&" marks an access key. The context's state is restored afterwards, also on failure.
void DrawTextInRect(platform::HDC Dc, const platform::RECT& Rect, std::string_view Text, const platform::TFont& Font,
                    platform::TColor Color, platform::TAlignment Alignment);

// Fills Rect with a linear gradient from BeginColor to EndColor: left to right when
// Horizontal, top to bottom otherwise. Step I of N (width or height minus one) takes per
// channel begin + I * (end - begin) / N rounded half to even; the first row (column) is set
// pixel by pixel and copied onto the others.
void GradientFillRect(platform::HDC Dc, const platform::RECT& Rect, platform::TColor BeginColor,
                      platform::TColor EndColor, bool Horizontal);

// Fills Rect with a solid colour (system colours resolved).
void FillSolidRect(platform::HDC Dc, const platform::RECT& Rect, platform::TColor Color);
// A one-pixel frame in Color around Rect.
void FrameSolidRect(platform::HDC Dc, const platform::RECT& Rect, platform::TColor Color);

}  // namespace trazelle
