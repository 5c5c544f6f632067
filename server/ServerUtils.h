// Small services the whole module shares: text comparison and number texts, filling to a
// width, hexadecimal forms, designator increments, engineering notation, wildcard matching,
// text substitution rules, date and time stamps, key and cursor state, folders of the host
// installation and colour arithmetic.
//
// The text comparison and number conversions at the top are inline: the board model, which
// sits below the server in the link order, uses them too. Everything after the marked line
// is compiled into the server library and is for the server and the subsystems above it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/BaseType.h"
#include "platform/core/GdiTypes.h"
#include "platform/core/Text.h"

namespace trazelle {

// ---- Text comparison (inline) ---------------------------------------------------------------

inline char UpperAsciiChar(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// The text with the letters a to z upper-cased; every other byte unchanged.
inline std::string UpperAsciiText(std::string_view Text) {
    std::string S(Text);
    for (char& C : S) C = UpperAsciiChar(C);
    return S;
}

// Equal ignoring the case of the letters A to Z.
inline bool EqualText(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (UpperAsciiChar(A[I]) != UpperAsciiChar(B[I])) return false;
    return true;
}

// Equal exactly, or equal ignoring case after both are trimmed of blanks and control characters.
inline bool SameTrimmedText(std::string_view A, std::string_view B) {
    return A == B || EqualText(platform::Trim(A), platform::Trim(B));
}

// ---- Number texts (inline) ------------------------------------------------------------------

namespace server_utils_detail {

inline bool IsScanBlank(char C) { return C == ' ' || C == '\t'; }

// Scans the whole text as an integer the way the run-time library's Val does: leading blanks,
// an optional sign, decimal digits or "$" and hexadecimal digits (up to 8, a 32-bit pattern).
// Answers 0 and the value on success, else the 1-based position of the first character that
// is not part of the number (the digit that overflows, or one past the end when digits are
// missing).
inline std::size_t ScanInteger(std::string_view T, Integer& Value) {
    std::size_t I = 0;
    while (I < T.size() && IsScanBlank(T[I])) ++I;
    bool Negative = false;
    if (I < T.size() && (T[I] == '+' || T[I] == '-')) Negative = T[I++] == '-';
    bool Hex = false;
    if (I < T.size() && T[I] == '$') {
        Hex = true;
        ++I;
    }
    if (I >= T.size()) return I + 1;
    std::uint64_t M = 0;
    const std::uint64_t Limit = Hex ? 0xFFFFFFFFull : (Negative ? 2147483648ull : 2147483647ull);
    for (; I < T.size(); ++I) {
        const char C = T[I];
        int D = -1;
        if (C >= '0' && C <= '9') D = C - '0';
        else if (Hex && C >= 'A' && C <= 'F') D = C - 'A' + 10;
        else if (Hex && C >= 'a' && C <= 'f') D = C - 'a' + 10;
        if (D < 0) return I + 1;
        M = M * (Hex ? 16 : 10) + static_cast<std::uint64_t>(D);
        if (M > Limit) return I + 1;
    }
    std::uint32_t Bits = static_cast<std::uint32_t>(M);
    if (Negative) Bits = 0u - Bits;
    Value = static_cast<Integer>(Bits);
    return 0;
}

// Scans the whole text as a real the way Val does: leading blanks, an optional sign, digits
// with an optional "." and an optional exponent. Answers 0 and the value on success, else the
// 1-based position of the first unusable character ("e" itself when no exponent digits
// follow it; one past the end for a text without digits or a value too large for a double).
inline std::size_t ScanFloat(std::string_view T, double& Value) {
    std::size_t I = 0;
    while (I < T.size() && IsScanBlank(T[I])) ++I;
    const std::size_t Start = I;
    if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
    bool Digits = false;
    while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
        ++I;
        Digits = true;
    }
    if (I < T.size() && T[I] == '.') {
        ++I;
        while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
            ++I;
            Digits = true;
        }
    }
    if (!Digits) return I + 1;
    if (I < T.size() && (T[I] == 'e' || T[I] == 'E')) {
        const std::size_t E = I++;
        if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
        bool ExpDigits = false;
        while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
            ++I;
            ExpDigits = true;
        }
        if (!ExpDigits) return E + 1;
    }
    if (I != T.size()) return I + 1;
    double V = 0;
    if (!platform::TryStrToFloat(T.substr(Start), V)) return T.size() + 1;
    Value = V;
    return 0;
}

}  // namespace server_utils_detail

// The decimal text of a 32-bit integer.
inline std::string IntToText(Integer N) { return platform::IntToStr(N); }

// The whole text as an integer (blanks before it, sign, decimal or "$" hexadecimal digits).
// On failure Value receives the 1-based position of the first character that is not part of
// the number and the result is false. The empty text counts as "0" (the strict form fails).
inline bool TextToIntegerStrict(std::string_view Text, Integer& Value) {
    const std::size_t Error = server_utils_detail::ScanInteger(Text, Value);
    if (Error != 0) Value = static_cast<Integer>(Error);
    return Error == 0;
}
inline bool TextToInteger(std::string_view Text, Integer& Value) {
    if (Text.empty()) {
        Value = 0;
        return true;
    }
    return TextToIntegerStrict(Text, Value);
}
// As TextToInteger, the value kept to its low 8 bits.
inline bool TextToByte(std::string_view Text, Byte& Value) {
    Integer V = 0;
    const bool Ok = TextToInteger(Text, V);
    Value = static_cast<Byte>(V);
    return Ok;
}

// The text as a real ("." as the decimal point, optional exponent); the empty text counts as
// "0". On failure Value receives the error position (as a number) and the result is false.
inline bool TextToFloat(std::string_view Text, double& Value) {
    if (Text.empty()) {
        Value = 0;
        return true;
    }
    const std::size_t Error = server_utils_detail::ScanFloat(Text, Value);
    if (Error != 0) Value = static_cast<double>(Error);
    return Error == 0;
}

// A real written with two decimals.
inline std::string DoubleToText2(double Value) { return platform::FloatToStrF(Value, 2); }
inline std::string RealToText2(float Value) { return platform::FloatToStrF(Value, 2); }

// ==== Compiled into the server library from here on ===========================================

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

// ---- Engineering values ------------------------------------------------------------------------

// A sign character (space or "-"), 4 significant digits and a scale suffix: 4700 -> " 4.700k".
std::string FormatEngineeringValue(double X);
// A number with an optional scale letter: "4.7k", "2.2u", "1MEG"; 0 for an empty text.
double ParseEngineeringValue(std::string_view Text);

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

}  // namespace trazelle
