// Small services the whole module shares: text comparison and number texts, filling to a
// width, hexadecimal forms, designator increments, engineering notation, wildcard matching,
// text substitution rules, date and time stamps, key and cursor state, folders of the host
// installation and colour arithmetic.
//
// The text comparison and number conversions are in model/base/TextValues.h, below the model.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/EngineeringValue.h"
#include "model/base/TextValues.h"
#include "platform/core/DynLib.h"
#include "platform/core/GdiTypes.h"
#include "platform/core/Text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
// The device context and bitmap handles of platform/gui/Gdi.h.
enum class HDC : std::uint64_t;
enum class HBITMAP : std::uint64_t;
}  // namespace platform

namespace trazelle {

// The part of the text before its first space, read as an integer; Value changes only when
// that part reads.
void LeadingIntegerValue(std::string_view Text, Integer& Value);

// Exactly 4 (8) upper-case hexadecimal digits.
std::string Hex4(Word Value);
std::string Hex8(Cardinal Value);
// The hexadecimal digits at the start of the text as a number, stopping at the first other
// character; 0 for an empty or non-hexadecimal text.
Cardinal HexTextToNumber(std::string_view Text);

// ---- Fill to width, tokens and substitution ---------------------------------------------------

std::string StringOfChar(char C, Integer Count);
// The text followed (preceded) by C until it is Width long; a longer text is unchanged.
std::string PadRightWith(std::string_view Text, char C, Integer Width);
std::string PadLeftWith(std::string_view Text, char C, Integer Width);
std::string PadRight(std::string_view Text, Integer Width);
std::string PadLeft(std::string_view Text, Integer Width);
inline std::string PadText(std::string_view Text, Integer Width) { return PadRight(Text, Width); }
// The text without trailing blanks and control characters.
std::string TrimRightText(std::string_view Text);

// Reads one token at Position and leaves Position at the next one. Tokens are separated by
// NUL, tab, line feed, carriage return, space, "(", ")" and ","; a token in single quotes may
// hold separators. The token is trimmed; empty at the end of the text.
void NextToken(std::string_view& Position, std::string& Token);

// A rules text without both "{" and "}" is a plain new value and is the result. Otherwise each
// rule "{Find=Replacement}" ("!" in it: without regard to case) replaces every occurrence of
// its find text in turn; a rule without "=" or with an empty find text ends the processing.
std::string ApplyReplaceRules(std::string_view Text, std::string_view Rules);

// ---- Designators ------------------------------------------------------------------------------

// The next name of a series: a numeric step adds to the trailing number ("U9", 1 -> "U10"), a
// letter step steps the letter before it ("U1", "A" -> "V1"). Nothing when either is empty.
void IncrementDesignator(std::string& Name, std::string_view Step);
std::string IncrementDesignatorText(std::string_view Name, std::string_view Step);  // short string
// The trailing number (characters "-", "." and digits) plus Step, zero-padded to its old
// length; a name without such a tail, or a tail that is no integer, is unchanged.
void IncrementTrailingNumber(std::string& Name, Integer Step);
std::string IncrementTrailingNumberText(std::string_view Name, Integer Step);  // short string
// The letter before the trailing number moved on by the step letter's place in the alphabet
// ("A" is 1); past "Z" the letter stays and the overflow letter follows it ("Z" + A -> "ZA").
void IncrementLetterSuffix(std::string& Name, char StepLetter);

// ---- Wildcards ---------------------------------------------------------------------------------

// A pattern of "*" (any run, also empty) and "?" (one character) and a text to match.
class TWildCard {
public:
    TWildCard() { SetPattern("*"); }

    // Rebuilds the parts only when the pattern changes.
    void SetPattern(std::string_view Pattern);
    const std::string& GetPattern() const { return Pattern; }
    void SetText(std::string_view Text) { this->Text = Text; }
    void SetCaseSensitive(bool On) { CaseSensitive = On; }
    bool GetCaseSensitive() const { return CaseSensitive; }
    bool Matches() const;

    // The pattern's pieces around its stars: the first is empty when the pattern starts with
    // "*", the last when it ends with one.
    const std::vector<std::string>& Parts() const { return PatternParts; }

private:
    std::string Pattern;
    std::string Text;
    bool CaseSensitive = false;
    bool HasStar = false;
    std::vector<std::string> PatternParts;
};

// Text matches Pattern, ignoring case (uses one shared TWildCard).
bool MatchesWildCard(std::string_view Pattern, std::string_view Text);

// ---- Date and time -----------------------------------------------------------------------------

struct TDateRecord {
    Word Year = 0;
    Word Month = 1;  // 1 to 12
    Word Day = 1;
};

struct TTimeRecord {
    Word Hour = 0;
    Word Minute = 0;
    Word Second = 0;
    Word Millisecond = 0;
};

void DecodeNowTime(TTimeRecord& Time);
void DecodeNowDate(TDateRecord& Date);
// Hours x 3600 + minutes x 60 + seconds (milliseconds rounded in).
Integer TimeRecordToSeconds(const TTimeRecord& Time);
// Hours (not wrapped at 24), minutes and seconds; a negative count gives 0.
void SecondsToTimeRecord(Integer Seconds, TTimeRecord& Time);
// The time from the start point to the end point.
void ElapsedTime(const TTimeRecord& StartTime, const TTimeRecord& EndTime, TTimeRecord& Elapsed,
                 const TDateRecord& EndDate, const TDateRecord& StartDate);
// "HH:MM:SS" after carrying milliseconds, seconds and minutes over and wrapping hours at 24.
std::string TimeRecordToText(const TTimeRecord& Time);
// Hours, minutes and seconds with at least two digits each, joined by ":", padded to 8.
std::string TimeRecordToClockText(const TTimeRecord& Time);
// "YYYY-MM-DD".
std::string DateRecordToText(const TDateRecord& Date);
std::string CurrentDateText();
std::string CurrentTimeText();
// The current date and time as they may stand in a file name.
std::string DateTimeStamp();
// "Name Stamp.Ext" from "Name.Ext".
std::string AddDateTimeStamp(std::string_view FileName);
// Returns after the tick count has advanced by Milliseconds (sleeping, not spinning).
void WaitMilliseconds(Integer Milliseconds);
Cardinal TickCount();

// ---- Keys and cursors ---------------------------------------------------------------------------

bool IsCtrlDown();
bool IsShiftDown();
bool IsAltDown();
void ShowWaitCursor();
void ShowArrowCursor();

// ---- System and folders ---------------------------------------------------------------------------

inline constexpr Integer CSIDL_PERSONAL = 5;
inline constexpr Integer CSIDL_APPDATA = 26;

bool IsWindowsXPOrLater();
// The module handle of the host executable (the main program).
platform::HMODULE GetHostModuleHandle();
// An environment variable's value; empty when it is unset or longer than 255 characters.
std::string GetEnvironmentText(std::string_view Name);
// A new, empty, private temporary file (prefix "Qvx") that the caller fills and deletes;
// empty when the system cannot make one.
std::string GetTempFileNameText();
// The user's application data (26) or documents (5) folder; empty for any other id.
std::string GetSpecialFolder(Integer FolderId);
std::string GetAppDataFolder();
std::string GetDocumentsFolder();
// The host executable's folder, upper-cased, with a trailing "\"; and its "System\" and
// "Library\" subfolders.
std::string GetHostFolder();
std::string GetHostSystemFolder();
std::string GetHostLibraryFolder();
// The application data folder with "\Quorva" appended, created when missing.
std::string GetMakerFolder();
// The file exists and the name holds a folder part.
bool FileExistsWithPath(std::string_view Name);
// Reads and clears the pending I/O result; the read-only file mode bracket.
void ClearIOResult();
void BeginReadOnlyFileMode();
void EndReadOnlyFileMode();
// Size bytes, all zero; nothing for a size of 0 or less.
std::unique_ptr<Byte[]> AllocZeroed(Integer Size);
void FreeIfAny(std::unique_ptr<Byte[]>& Block, Integer Size);
inline void BeginGuardedCall() {}
inline void EndGuardedCall() {}
inline Integer Max(Integer A, Integer B) { return A > B ? A : B; }
inline Integer Min(Integer A, Integer B) { return A < B ? A : B; }

// ---- Colours (plain RGB values) -------------------------------------------------------------------

// Each channel times Factor, rounded, clamped to 0..255.
platform::COLORREF ScaleColor(platform::COLORREF Color, double Factor);
// Each channel plus Amount, 255 when the channel is not below 255 - Amount.
platform::COLORREF LightenColor(platform::COLORREF Color, Integer Amount);
// Each channel minus Amount, 0 when the channel is not above Amount.
platform::COLORREF DarkenColor(platform::COLORREF Color, Integer Amount);
// Per channel the smaller of the two plus Factor times their difference, rounded.
platform::COLORREF BlendColor(platform::COLORREF A, platform::COLORREF B, double Factor);

// Fills the rectangle with 256 horizontal bands from the top colour to the bottom colour.
void FillGradient(platform::HDC Dc, const platform::RECT& Rect, platform::COLORREF Top, platform::COLORREF Bottom);
// The colours of a panel: the button face, and the button shadow made a warm grey when it is
// a grey.
void GetPanelColors(platform::COLORREF& Light, platform::COLORREF& Dark);
// The button shadow scaled by 0.9.
void GetPanelBorderColor(platform::COLORREF& Color);
// Paints every pixel of the bitmap that has the colour in the new colour.
void ReplaceBitmapColor(platform::HBITMAP Bitmap, platform::COLORREF Color, platform::COLORREF NewColor);
// The stock colours of button glyphs become the system's button colours: magenta and the two
// light greys the face, mid grey the shadow, white the highlight. One pass over the original
// pixels: a pixel that took one new colour is not changed again by a later entry.
void MapButtonColors(platform::HBITMAP Bitmap);
// The first palette or colour-table entry of the bitmap equal to the colour becomes the new
// colour. The platform's bitmaps hold true colours without a table, so there is nothing to
// change: answers whether an entry was changed.
bool ReplaceTableColor(platform::HBITMAP Bitmap, platform::COLORREF Color, platform::COLORREF NewColor);

}  // namespace trazelle
