// 8-bit text of the system. Texts inside the system are Windows-1252 byte strings in
// `std::string`, exactly as its files hold them; they become UTF-8 only at the screen and
// at the file-system edge (AnsiToUtf8 / Utf8ToAnsi). The helpers below are the classic
// Pascal string toolbox: short strings, trimming, case folding, comparison without regard
// to case, number conversion and `Format`.
#pragma once

#include "platform/core/Exception.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Raised by the number conversions and `Format` for a text or argument they cannot use.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// ---- Windows-1252 <-> UTF-8 -------------------------------------------------------------

// Every byte has a code point: 0x00-0x7F and 0xA0-0xFF are themselves, 0x80-0x9F are the
// 1252 characters (Euro sign, quotes, dashes ...); the five codes that 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control code points of the same number, so
// that all 256 bytes survive a round trip.
char32_t AnsiCharToCodePoint(unsigned char C);
// The byte of a code point, or -1 when 1252 cannot hold it.
int CodePointToAnsiChar(char32_t CodePoint);

std::string AnsiToUtf8(std::string_view Text);
// Converts UTF-8 to 1252. A character that 1252 cannot hold, or a byte that is not valid
// UTF-8, becomes "?"; Lossless (when given) tells whether that happened.
std::string Utf8ToAnsi(std::string_view Text, bool* Lossless = nullptr);
// The strict form: false (and Out unchanged) when any character cannot be held.
bool TryUtf8ToAnsi(std::string_view Text, std::string& Out);

// ---- Short strings ----------------------------------------------------------------------

// A short string holds at most 255 bytes. Assigning a longer text keeps its first 255 bytes
// (the rule of the length-prefixed string: the tail is cut, never an error).
inline constexpr std::size_t MaxShortStringLength = 255;
std::string ShortString(std::string_view Text);
inline void AssignShortString(std::string& Dest, std::string_view Text) { Dest = ShortString(Text); }
inline bool FitsShortString(std::string_view Text) { return Text.size() <= MaxShortStringLength; }
// Cuts a text to at most MaxLength bytes.
std::string CutText(std::string_view Text, std::size_t MaxLength);

// ---- Case and trimming ------------------------------------------------------------------

// Case folding of 1252: the ASCII letters, the accented letters (À-Þ / à-þ without × and ÷)
// and Š/š, Œ/œ, Ž/ž, Ÿ/ÿ.
char AnsiUpperChar(char C);
char AnsiLowerChar(char C);
std::string UpperCase(std::string_view Text);
std::string LowerCase(std::string_view Text);

// Compares without regard to case (both sides folded to upper case, then byte order).
// Answers <0, 0 or >0.
int CompareText(std::string_view A, std::string_view B);
bool SameText(std::string_view A, std::string_view B);
// Byte order with regard to case. Answers <0, 0 or >0.
int CompareStr(std::string_view A, std::string_view B);
// Position of Needle in Text without regard to case, or npos.
std::size_t PosText(std::string_view Needle, std::string_view Text);
bool ContainsText(std::string_view Text, std::string_view Needle);

// Removes control characters and blanks (every byte up to 0x20) from the ends.
std::string Trim(std::string_view Text);
std::string TrimLeft(std::string_view Text);
std::string TrimRight(std::string_view Text);

// ---- Numbers ----------------------------------------------------------------------------

std::string IntToStr(std::int64_t Value);
// Upper-case hexadecimal with at least Digits digits (negative values as their 64-bit
// two's complement, as a 32-bit value when it fits).
std::string IntToHex(std::int64_t Value, int Digits);
// Reads a whole text as a 32-bit integer: leading blanks, an optional sign, decimal digits
// or "$" / "0x" / "0X" and hexadecimal digits, nothing after them.
bool TryStrToInt(std::string_view Text, std::int32_t& Value);
bool TryStrToInt64(std::string_view Text, std::int64_t& Value);
std::int32_t StrToInt(std::string_view Text);  // EConvertError when it does not read
std::int32_t StrToIntDef(std::string_view Text, std::int32_t Default);
// Reads a whole text as a real with the plain decimal point ("1.5", "-2e3", blanks around).
bool TryStrToFloat(std::string_view Text, double& Value);
double StrToFloat(std::string_view Text);  // EConvertError when it does not read
double StrToFloatDef(std::string_view Text, double Default);
// The shortest general form with at most 15 significant digits: "1.5", "100", "1E20",
// "0.00001", "1E-6", "0"; "NAN", "INF", "-INF" for the special values.
std::string FloatToStr(double Value);
// Fixed notation with Decimals digits after the point, no thousands separators.
std::string FloatToStrF(double Value, int Decimals);

// ---- Format -----------------------------------------------------------------------------

// One argument of `Format`: an integer, a real or a text.
class TFormatArg {
public:
    enum class TKind { Integer, Unsigned, Real, Text };
    TFormatArg(int V) : Kind(TKind::Integer), Int(V) {}
    TFormatArg(long V) : Kind(TKind::Integer), Int(V) {}
    TFormatArg(long long V) : Kind(TKind::Integer), Int(V) {}
    TFormatArg(unsigned V) : Kind(TKind::Unsigned), Int(static_cast<std::int64_t>(V)) {}
    TFormatArg(unsigned long V) : Kind(TKind::Unsigned), Int(static_cast<std::int64_t>(V)) {}
    TFormatArg(unsigned long long V) : Kind(TKind::Unsigned), Int(static_cast<std::int64_t>(V)) {}
    TFormatArg(short V) : Kind(TKind::Integer), Int(V) {}
    TFormatArg(unsigned short V) : Kind(TKind::Integer), Int(V) {}
    TFormatArg(signed char V) : Kind(TKind::Integer), Int(V) {}
    TFormatArg(unsigned char V) : Kind(TKind::Integer), Int(V) {}
    TFormatArg(double V) : Kind(TKind::Real), Real(V) {}
    TFormatArg(float V) : Kind(TKind::Real), Real(V) {}
    TFormatArg(long double V) : Kind(TKind::Real), Real(static_cast<double>(V)) {}
    TFormatArg(char C) : Kind(TKind::Text), Str(1, C) {}
    TFormatArg(const char* S) : Kind(TKind::Text), Str(S ? S : "") {}
    TFormatArg(std::string_view S) : Kind(TKind::Text), Str(S) {}
    TFormatArg(const std::string& S) : Kind(TKind::Text), Str(S) {}
    TFormatArg(bool) = delete;  // a Boolean is no format argument: say which text it means

    TKind Kind;
    std::int64_t Int = 0;
    double Real = 0;
    std::string Str;
};

// Formats as the Pascal run-time library does. A specifier is
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with width and precision numbers or "*" (taken from the next argument). Types:
//   d  decimal integer; precision = minimum digits, zero-padded ("%.2d" of 5 is "05")
//   u  unsigned decimal;  x  upper-case hexadecimal (precision = minimum digits)
//   s  text; precision = at most that many characters
//   f  fixed, precision decimals (default 2);  n  the same with "," thousands separators
//   e  scientific, precision significant digits (default 15), exponent sign and 3 digits
//   g  general, precision significant digits (default 15), trailing zeros removed
//   %  a percent sign
// A real value is refused by d/u/x, an integer by f/e/g/n, and a missing argument or an
// unknown type raises EConvertError "Format '<format>' invalid or incompatible with argument".
std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args);

}  // namespace platform
