#include "server/ServerUtils.h"

#include "model/base/ServerHelpers.h"
#include "platform/core/Clock.h"
#include "platform/core/Cursor.h"
#include "platform/core/DynLib.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/gui/Gdi.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <utility>

namespace trazelle {

namespace {

bool IsNumericTailChar(char C) { return C == '-' || C == '.' || (C >= '0' && C <= '9'); }
bool IsAsciiLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsTokenSeparator(char C) {
    return C == '\0' || C == '\t' || C == '\n' || C == '\r' || C == ' ' || C == '\'' || C == '(' || C == ')' ||
           C == ',';
}

// Length of the longest tail of numeric-tail characters.
std::size_t NumericTailLength(std::string_view S) {
    std::size_t N = 0;
    while (N < S.size() && IsNumericTailChar(S[S.size() - 1 - N])) ++N;
    return N;
}

std::string_view ShortView(std::string_view S) {
    return S.substr(0, std::min(S.size(), platform::MaxShortStringLength));
}

}  // namespace

void LeadingIntegerValue(std::string_view Text, Integer& Value) {
    Integer V = 0;
    if (TextToIntegerStrict(Text.substr(0, Text.find(' ')), V)) Value = V;
}

std::string Hex4(Word Value) { return platform::IntToHex(Value, 4); }

std::string Hex8(Cardinal Value) {
    return Hex4(static_cast<Word>(Value >> 16)) + Hex4(static_cast<Word>(Value & 0xFFFF));
}

Cardinal HexTextToNumber(std::string_view Text) {
    Cardinal N = 0;
    for (const char C : Text) {
        Cardinal D = 0;
        if (C >= '0' && C <= '9')
            D = static_cast<Cardinal>(C - '0');
        else if (C >= 'A' && C <= 'F')
            D = static_cast<Cardinal>(C - 'A' + 10);
        else if (C >= 'a' && C <= 'f')
            D = static_cast<Cardinal>(C - 'a' + 10);
        else
            break;
        N = N * 16 + D;
    }
    return N;
}

// ---- Fill to width, tokens and substitution -----------------------------------------------------

std::string StringOfChar(char C, Integer Count) {
    return Count > 0 ? std::string(static_cast<std::size_t>(Count), C) : std::string();
}

std::string PadRightWith(std::string_view Text, char C, Integer Width) {
    std::string S(Text);
    if (Width > 0 && S.size() < static_cast<std::size_t>(Width))
        S.append(static_cast<std::size_t>(Width) - S.size(), C);
    return S;
}

std::string PadLeftWith(std::string_view Text, char C, Integer Width) {
    if (Width <= 0 || Text.size() >= static_cast<std::size_t>(Width)) return std::string(Text);
    return std::string(static_cast<std::size_t>(Width) - Text.size(), C) + std::string(Text);
}

std::string PadRight(std::string_view Text, Integer Width) { return PadRightWith(Text, ' ', Width); }
std::string PadLeft(std::string_view Text, Integer Width) { return PadLeftWith(Text, ' ', Width); }
std::string TrimRightText(std::string_view Text) { return platform::TrimRight(Text); }

void NextToken(std::string_view& Position, std::string& Token) {
    Token.clear();
    std::string_view P = Position.substr(0, Position.find('\0'));
    auto SkipSeparators = [&P] {
        while (!P.empty() && P.front() != '\'' && IsTokenSeparator(P.front())) P.remove_prefix(1);
    };
    SkipSeparators();
    if (P.empty()) {
        Position = P;
        return;
    }
    if (P.front() == '\'') {
        P.remove_prefix(1);
        if (!P.empty()) {
            // The first character is taken as it is, then everything up to the closing quote.
            std::size_t End = P.find('\'', 1);
            if (End == std::string_view::npos) End = P.size();
            Token.assign(P.substr(0, End));
            P.remove_prefix(std::min(End + 1, P.size()));
        }
    } else {
        std::size_t End = 0;
        while (End < P.size() && !IsTokenSeparator(P[End])) ++End;
        Token.assign(P.substr(0, End));
        P.remove_prefix(End);
    }
    SkipSeparators();
    Position = P;
    Token = platform::Trim(Token);
}

std::string ApplyReplaceRules(std::string_view Text, std::string_view Rules) {
    if (Rules.find('{') == std::string_view::npos || Rules.find('}') == std::string_view::npos)
        return std::string(Rules);
    std::string Result(Text);
    std::string Remaining = platform::Trim(Rules);
    for (;;) {
        Remaining = platform::Trim(Remaining);
        const std::size_t Open = Remaining.find('{');
        const std::size_t Close = Remaining.find('}');
        if (Open == std::string::npos || Close == std::string::npos || Open > Close) break;
        std::string Rule = platform::Trim(std::string_view(Remaining).substr(Open, Close - Open + 1));
        Remaining.erase(Open, Close - Open + 1);
        Rule = Rule.size() >= 2 ? Rule.substr(1, Rule.size() - 2) : std::string();
        bool IgnoreCase = false;
        if (const std::size_t Bang = Rule.find('!'); Bang != std::string::npos) {
            IgnoreCase = true;
            Rule.erase(Bang, 1);
        }
        const std::size_t Equals = Rule.find('=');
        if (Equals == std::string::npos) break;
        const std::string Find = platform::Trim(std::string_view(Rule).substr(0, Equals));
        const std::string Replacement = platform::Trim(std::string_view(Rule).substr(Equals + 1));
        if (Find.empty()) break;
        // One pass from the start; the search goes on after each inserted replacement.
        const std::string Haystack = IgnoreCase ? UpperAsciiText(Result) : Result;
        const std::string Needle = IgnoreCase ? UpperAsciiText(Find) : Find;
        std::string Out;
        Out.reserve(Result.size());
        std::size_t From = 0;
        for (std::size_t At = Haystack.find(Needle); At != std::string::npos; At = Haystack.find(Needle, From)) {
            Out.append(Result, From, At - From);
            Out += Replacement;
            From = At + Needle.size();
        }
        Out.append(Result, From, std::string::npos);
        Result = std::move(Out);
    }
    return Result;
}

// ---- Designators ----------------------------------------------------------------------------------

void IncrementTrailingNumber(std::string& Name, Integer Step) {
    const std::size_t L = NumericTailLength(Name);
    if (L == 0) return;
    const std::string_view Tail = std::string_view(Name).substr(Name.size() - L);
    Integer T = 0;
    if (!TextToIntegerStrict(Tail, T)) return;
    std::string NewTail = platform::IntToStr(std::int64_t{T} + Step);
    if (NewTail.size() < L) NewTail.insert(0, L - NewTail.size(), '0');
    Name.resize(Name.size() - L);
    Name += NewTail;
}

std::string IncrementTrailingNumberText(std::string_view Name, Integer Step) {
    std::string S(Name);
    IncrementTrailingNumber(S, Step);
    return platform::ShortString(S);
}

void IncrementLetterSuffix(std::string& Name, char StepLetter) {
    const char UpperStep = UpperAsciiChar(StepLetter);
    // Only a letter names a step.
    if (UpperStep < 'A' || UpperStep > 'Z') return;
    const Integer Step = UpperStep - 'A' + 1;
    const std::size_t L = NumericTailLength(Name);
    if (Name.size() == L) return;
    const std::size_t At = Name.size() - L - 1;
    const char C = Name[At];
    if (!IsAsciiLetter(C)) return;
    const bool Lower = C >= 'a';
    const Integer A = (UpperAsciiChar(C) - 'A') + Step;
    auto Letter = [Lower](Integer I) { return static_cast<char>((Lower ? 'a' : 'A') + I); };
    std::string Replacement;
    if (A < 26)
        Replacement = std::string(1, Letter(A));
    else
        Replacement = std::string(1, C) + Letter(A % 26);
    Name.replace(At, 1, Replacement);
}

void IncrementDesignator(std::string& Name, std::string_view Step) {
    if (Name.empty() || Step.empty()) return;
    std::size_t Run = 0;
    while (Run < Step.size() && IsNumericTailChar(Step[Run])) ++Run;
    const std::string_view StepValue = Run > 0 ? Step.substr(0, Run) : Step.substr(0, 1);
    Integer N = 0;
    if (TextToIntegerStrict(StepValue, N))
        IncrementTrailingNumber(Name, N);
    else
        IncrementLetterSuffix(Name, StepValue.front());
}

std::string IncrementDesignatorText(std::string_view Name, std::string_view Step) {
    std::string S(ShortView(Name));
    IncrementDesignator(S, Step);
    return platform::ShortString(S);
}

// ---- Wildcards -----------------------------------------------------------------------------------------

void TWildCard::SetPattern(std::string_view NewPattern) {
    if (!PatternParts.empty() && NewPattern == Pattern) return;
    Pattern.assign(NewPattern);
    PatternParts.clear();
    HasStar = Pattern.find('*') != std::string::npos;
    // Runs of stars count as one.
    std::string P;
    P.reserve(Pattern.size());
    for (const char C : Pattern)
        if (C != '*' || P.empty() || P.back() != '*') P += C;
    std::string_view Rest = P;
    if (!Rest.empty() && Rest.front() == '*') {
        Rest.remove_prefix(1);
        PatternParts.emplace_back();
    }
    for (;;) {
        const std::size_t Star = Rest.find('*');
        PatternParts.emplace_back(Rest.substr(0, Star));
        if (Star == std::string_view::npos) break;
        Rest.remove_prefix(Star + 1);
    }
}

namespace {

bool PartMatchesAt(std::string_view Text, std::size_t At, std::string_view Part) {
    if (At + Part.size() > Text.size()) return false;
    for (std::size_t I = 0; I < Part.size(); ++I)
        if (Part[I] != '?' && Part[I] != Text[At + I]) return false;
    return true;
}

// The first position of Part in Text at or after From ("?" matches any character).
std::size_t FindPart(std::string_view Text, std::size_t From, std::string_view Part) {
    if (Part.find('?') == std::string_view::npos) return Text.find(Part, From);
    for (std::size_t At = From; At + Part.size() <= Text.size(); ++At)
        if (PartMatchesAt(Text, At, Part)) return At;
    return std::string_view::npos;
}

}  // namespace

bool TWildCard::Matches() const {
    if (Pattern.empty() || Pattern == "*") return true;
    const std::string T = CaseSensitive ? Text : UpperAsciiText(Text);
    if (!HasStar) {
        const std::string P = CaseSensitive ? Pattern : UpperAsciiText(Pattern);
        return T.size() == P.size() && PartMatchesAt(T, 0, P);
    }
    std::size_t Pos = 0;  // the start of the remaining text
    const std::size_t Last = PatternParts.size() - 1;
    for (std::size_t I = 0; I < PatternParts.size(); ++I) {
        const std::string Part = CaseSensitive ? PatternParts[I] : UpperAsciiText(PatternParts[I]);
        if (Part.empty()) continue;
        if (I == 0) {
            if (!PartMatchesAt(T, 0, Part)) return false;
            Pos = Part.size();
        } else if (I == Last) {
            if (T.size() - Pos < Part.size()) return false;
            if (!PartMatchesAt(T, T.size() - Part.size(), Part)) return false;
            Pos = T.size();
        } else {
            const std::size_t At = FindPart(T, Pos, Part);
            if (At == std::string::npos) return false;
            Pos = At + Part.size();
        }
    }
    return true;
}

namespace {
TWildCard SharedWildCard;
}  // namespace

bool MatchesWildCard(std::string_view Pattern, std::string_view Text) {
    SharedWildCard.SetCaseSensitive(false);
    SharedWildCard.SetPattern(Pattern);
    SharedWildCard.SetText(Text);
    return SharedWildCard.Matches();
}

// ---- Date and time --------------------------------------------------------------------------------------

namespace {

std::tm LocalNow(Word& Millisecond) {
    const auto Now = std::chrono::system_clock::now();
    const std::time_t T = std::chrono::system_clock::to_time_t(Now);
    std::tm Tm{};
    localtime_r(&T, &Tm);
    const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count() % 1000;
    Millisecond = static_cast<Word>(Ms < 0 ? Ms + 1000 : Ms);
    return Tm;
}

bool IsLeapYear(Integer Year) { return Year % 4 == 0; }

Integer DaysInMonth(Integer Year, Integer Month) {
    switch (Month) {
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        case 2: return IsLeapYear(Year) ? 29 : 28;
        default: return 31;
    }
}

// The day's number counted from a fixed start, under the month rule above.
std::int64_t DayNumber(const TDateRecord& D) {
    const std::int64_t Y = D.Year;
    std::int64_t N = Y * 365 + (Y + 3) / 4;  // leap days of the years before
    const Integer Month = std::clamp<Integer>(D.Month, 1, 12);
    for (Integer M = 1; M < Month; ++M) N += DaysInMonth(D.Year, M);
    return N + D.Day;
}

}  // namespace

void DecodeNowTime(TTimeRecord& Time) {
    Word Ms = 0;
    const std::tm Tm = LocalNow(Ms);
    Time = {static_cast<Word>(Tm.tm_hour), static_cast<Word>(Tm.tm_min), static_cast<Word>(Tm.tm_sec), Ms};
}

void DecodeNowDate(TDateRecord& Date) {
    Word Ms = 0;
    const std::tm Tm = LocalNow(Ms);
    Date = {static_cast<Word>(Tm.tm_year + 1900), static_cast<Word>(Tm.tm_mon + 1), static_cast<Word>(Tm.tm_mday)};
}

Integer TimeRecordToSeconds(const TTimeRecord& Time) {
    return RoundToInt(Time.Hour * 3600.0 + Time.Minute * 60.0 + Time.Second + Time.Millisecond / 1000.0);
}

void SecondsToTimeRecord(Integer Seconds, TTimeRecord& Time) {
    if (Seconds < 0) Seconds = 0;
    const Integer Hours = std::min<Integer>(Seconds / 3600, 65535);
    Time = {static_cast<Word>(Hours), static_cast<Word>(Seconds / 60 % 60), static_cast<Word>(Seconds % 60), 0};
}

void ElapsedTime(const TTimeRecord& StartTime, const TTimeRecord& EndTime, TTimeRecord& Elapsed,
                 const TDateRecord& EndDate, const TDateRecord& StartDate) {
    const std::int64_t Days = DayNumber(EndDate) - DayNumber(StartDate);
    const std::int64_t Seconds = Days * 86400 + TimeRecordToSeconds(EndTime) - TimeRecordToSeconds(StartTime);
    SecondsToTimeRecord(static_cast<Integer>(std::clamp<std::int64_t>(Seconds, 0, MaxRoundedInt)), Elapsed);
}

std::string TimeRecordToText(const TTimeRecord& Time) {
    std::int64_t Ms = Time.Millisecond, S = Time.Second, M = Time.Minute, H = Time.Hour;
    S += Ms / 1000;
    M += S / 60;
    S %= 60;
    H += M / 60;
    M %= 60;
    H %= 24;
    return platform::Format("%.2d:%.2d:%.2d", {static_cast<int>(H), static_cast<int>(M), static_cast<int>(S)});
}

std::string TimeRecordToClockText(const TTimeRecord& Time) {
    return PadRight(platform::Format("%.2d:%.2d:%.2d", {Time.Hour, Time.Minute, Time.Second}), 8);
}

std::string DateRecordToText(const TDateRecord& Date) {
    return platform::Format("%.4d-%.2d-%.2d", {Date.Year, Date.Month, Date.Day});
}

std::string CurrentDateText() {
    TDateRecord D;
    DecodeNowDate(D);
    return DateRecordToText(D);
}

std::string CurrentTimeText() {
    TTimeRecord T;
    DecodeNowTime(T);
    T.Millisecond = 0;
    return TimeRecordToText(T);
}

std::string DateTimeStamp() {
    std::string S = CurrentDateText() + " " + CurrentTimeText();
    for (char& C : S)
        if (std::string_view("*/:<>?\\|").find(C) != std::string_view::npos) C = '-';
    return S;
}

std::string AddDateTimeStamp(std::string_view FileName) {
    const std::size_t Folder = FileName.find_last_of("\\/:");
    std::size_t Dot = FileName.rfind('.');
    if (Dot != std::string_view::npos && Folder != std::string_view::npos && Dot < Folder) Dot = std::string_view::npos;
    const std::string_view Base = Dot == std::string_view::npos ? FileName : FileName.substr(0, Dot);
    const std::string_view Ext = Dot == std::string_view::npos ? std::string_view() : FileName.substr(Dot);
    return std::string(Base) + " " + DateTimeStamp() + std::string(Ext);
}

void WaitMilliseconds(Integer Milliseconds) {
    if (Milliseconds <= 0) return;
    const std::uint64_t Start = platform::GetTickCount64();
    const std::uint64_t Wanted = static_cast<std::uint64_t>(Milliseconds);
    for (std::uint64_t Passed = 0; Passed < Wanted; Passed = platform::GetTickCount64() - Start)
        platform::Sleep(static_cast<platform::DWORD>(std::min<std::uint64_t>(Wanted - Passed, 10)));
}

Cardinal TickCount() { return platform::GetTickCount(); }

// ---- Keys and cursors ------------------------------------------------------------------------------------

bool IsCtrlDown() { return (platform::GetKeyState(platform::VK_CONTROL) & 0x8000) != 0; }
bool IsShiftDown() { return (platform::GetKeyState(platform::VK_SHIFT) & 0x8000) != 0; }
bool IsAltDown() { return (platform::GetKeyState(platform::VK_MENU) & 0x8000) != 0; }
void ShowWaitCursor() { platform::SetCursor(platform::LoadCursor(platform::IDC_WAIT)); }
void ShowArrowCursor() { platform::SetCursor(platform::LoadCursor(platform::IDC_ARROW)); }

// ---- System and folders -------------------------------------------------------------------------------------

bool IsWindowsXPOrLater() { return true; }

platform::HMODULE GetHostModuleHandle() { return platform::GetMainProgramModule(); }

std::string GetEnvironmentText(std::string_view Name) {
    if (Name.empty() || Name.find('\0') != std::string_view::npos) return {};
    const char* V = std::getenv(std::string(Name).c_str());
    if (!V) return {};
    const std::string_view Value(V);
    return Value.size() <= platform::MaxShortStringLength ? std::string(Value) : std::string();
}

std::string GetTempFileNameText() { return platform::CreateTempFile("Qvx"); }

std::string GetSpecialFolder(Integer FolderId) {
    if (FolderId == CSIDL_APPDATA) return platform::GetAppDataFolder();
    if (FolderId == CSIDL_PERSONAL) {
        const char* Home = std::getenv("HOME");
        if (!Home || Home[0] != '/') return {};
        const std::string Documents = std::string(Home) + "/Documents";
        return platform::FromPosixPath(platform::DirectoryExists(Documents) ? Documents : std::string(Home));
    }
    return {};
}

std::string GetAppDataFolder() { return GetSpecialFolder(CSIDL_APPDATA); }
std::string GetDocumentsFolder() { return GetSpecialFolder(CSIDL_PERSONAL); }

std::string GetHostFolder() {
    const std::string Folder = platform::ExecutableFolder();
    if (Folder.empty()) return {};
    std::string S = UpperAsciiText(platform::FromPosixPath(Folder));
    if (S.empty() || S.back() != '\\') S += '\\';
    return S;
}

std::string GetHostSystemFolder() { return GetHostFolder() + "System\\"; }
std::string GetHostLibraryFolder() { return GetHostFolder() + "Library\\"; }

std::string GetMakerFolder() {
    const std::string AppData = GetAppDataFolder();
    if (AppData.empty()) return {};
    const std::string Folder = JoinPath(AppData, "Quorva");
    if (!platform::DirectoryExists(Folder)) platform::ForceDirectories(Folder);
    return Folder;
}

bool FileExistsWithPath(std::string_view Name) {
    const std::size_t Sep = Name.find_last_of("\\/:");
    if (Sep == std::string_view::npos) return false;
    return platform::FileExists(Name);
}

namespace {
Byte RememberedFileMode = fmOpenReadWrite;
}  // namespace

void ClearIOResult() { IOResult(); }

void BeginReadOnlyFileMode() {
    RememberedFileMode = FileMode;
    FileMode = fmOpenRead;
    IOResult();
}

void EndReadOnlyFileMode() { FileMode = RememberedFileMode; }

std::unique_ptr<Byte[]> AllocZeroed(Integer Size) {
    if (Size <= 0) return nullptr;
    return std::make_unique<Byte[]>(static_cast<std::size_t>(Size));
}

void FreeIfAny(std::unique_ptr<Byte[]>& Block, Integer Size) {
    if (Block && Size > 0) Block.reset();
}

// ---- Colours ------------------------------------------------------------------------------------------------

namespace {

Byte ClampChannel(double V) { return static_cast<Byte>(std::clamp(RoundToInt(V), 0, 255)); }

template <class TChannel>
platform::COLORREF MapChannels(platform::COLORREF C, TChannel F) {
    return platform::RGB(F(platform::GetRValue(C)), F(platform::GetGValue(C)), F(platform::GetBValue(C)));
}

}  // namespace

platform::COLORREF ScaleColor(platform::COLORREF Color, double Factor) {
    return MapChannels(Color, [Factor](Byte Ch) { return ClampChannel(Ch * Factor); });
}

platform::COLORREF LightenColor(platform::COLORREF Color, Integer Amount) {
    Amount = std::clamp(Amount, 0, 255);
    return MapChannels(Color,
                       [Amount](Byte Ch) { return Ch < 255 - Amount ? static_cast<Byte>(Ch + Amount) : Byte{255}; });
}

platform::COLORREF DarkenColor(platform::COLORREF Color, Integer Amount) {
    Amount = std::clamp(Amount, 0, 255);
    return MapChannels(Color, [Amount](Byte Ch) { return Ch > Amount ? static_cast<Byte>(Ch - Amount) : Byte{0}; });
}

platform::COLORREF BlendColor(platform::COLORREF A, platform::COLORREF B, double Factor) {
    auto Mix = [Factor](Byte X, Byte Y) {
        const Byte Low = std::min(X, Y);
        return ClampChannel(Low + Factor * std::abs(Integer{X} - Integer{Y}));
    };
    return platform::RGB(Mix(platform::GetRValue(A), platform::GetRValue(B)),
                         Mix(platform::GetGValue(A), platform::GetGValue(B)),
                         Mix(platform::GetBValue(A), platform::GetBValue(B)));
}

// ---- Gradients, panels and bitmaps ------------------------------------------------------------------

namespace {

// A + I x (B - A) / 255, rounded to the nearest integer (halves away from zero).
Byte GradientChannel(Byte A, Byte B, Integer I) {
    const Integer Product = I * (Integer{B} - Integer{A});
    const Integer Step = Product >= 0 ? (Product + 127) / 255 : -((-Product + 127) / 255);
    return static_cast<Byte>(Integer{A} + Step);
}

}  // namespace

void FillGradient(platform::HDC Dc, const platform::RECT& Rect, platform::COLORREF Top, platform::COLORREF Bottom) {
    const std::int64_t Height = std::int64_t{Rect.Bottom} - Rect.Top;
    if (Height <= 0 || Rect.Right <= Rect.Left) return;
    Integer From = Rect.Top;
    for (Integer I = 0; I < 256; ++I) {
        const Integer To = static_cast<Integer>(Rect.Top + ((I + 1) * Height + 128) / 256);
        if (To > From) {
            const platform::COLORREF C =
                platform::RGB(GradientChannel(platform::GetRValue(Top), platform::GetRValue(Bottom), I),
                              GradientChannel(platform::GetGValue(Top), platform::GetGValue(Bottom), I),
                              GradientChannel(platform::GetBValue(Top), platform::GetBValue(Bottom), I));
            const platform::HBRUSH Brush = platform::CreateSolidBrush(C);
            const platform::RECT Band{Rect.Left, From, Rect.Right, To};
            platform::FillRect(Dc, &Band, Brush);
            platform::DeleteObject(Brush);
            From = To;
        }
    }
}

void GetPanelColors(platform::COLORREF& Light, platform::COLORREF& Dark) {
    Light = platform::GetSysColor(platform::COLOR_BTNFACE);
    Dark = platform::GetSysColor(platform::COLOR_BTNSHADOW);
    const Integer R = platform::GetRValue(Dark), G = platform::GetGValue(Dark), B = platform::GetBValue(Dark);
    if (std::abs(R - G) < 4 && std::abs(R - B) < 4) {
        const Integer Grey = std::max((R + G + B) / 3, 150);
        Dark = platform::RGB(static_cast<Byte>(std::min(Grey + 4, 255)), static_cast<Byte>(Grey),
                             static_cast<Byte>(Grey - 7));
    }
}

void GetPanelBorderColor(platform::COLORREF& Color) {
    Color = ScaleColor(platform::GetSysColor(platform::COLOR_BTNSHADOW), 0.9);
}

namespace {

// Every pixel of a colour of the table takes that entry's new colour, in one pass over the
// original pixels, so a pixel changed by one entry is never changed again by another.
void ReplaceBitmapColors(platform::HBITMAP Bitmap,
                         std::initializer_list<std::pair<platform::COLORREF, platform::COLORREF>> Map) {
    platform::BITMAP Info;
    if (!platform::GetObject(Bitmap, sizeof Info, &Info) || Info.bmWidth <= 0 || Info.bmHeight <= 0) return;
    const platform::HDC Dc = platform::CreateCompatibleDC(platform::HDC{});
    if (Dc == platform::HDC{}) return;
    const platform::HBITMAP Old = platform::SelectObject(Dc, Bitmap);
    for (Integer Y = 0; Y < Info.bmHeight; ++Y)
        for (Integer X = 0; X < Info.bmWidth; ++X) {
            const platform::COLORREF Pixel = platform::GetPixel(Dc, X, Y);
            for (const auto& [From, To] : Map)
                if (Pixel == From) {
                    if (To != From) platform::SetPixelV(Dc, X, Y, To);
                    break;
                }
        }
    platform::SelectObject(Dc, Old);
    platform::DeleteDC(Dc);
}

}  // namespace

void ReplaceBitmapColor(platform::HBITMAP Bitmap, platform::COLORREF Color, platform::COLORREF NewColor) {
    ReplaceBitmapColors(Bitmap, {{Color, NewColor}});
}

void MapButtonColors(platform::HBITMAP Bitmap) {
    const platform::COLORREF Face = platform::GetSysColor(platform::COLOR_BTNFACE);
    ReplaceBitmapColors(Bitmap, {{platform::RGB(255, 0, 255), Face},
                                 {platform::RGB(191, 191, 191), Face},
                                 {platform::RGB(192, 192, 192), Face},
                                 {platform::RGB(128, 128, 128), platform::GetSysColor(platform::COLOR_BTNSHADOW)},
                                 {platform::RGB(255, 255, 255), platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT)}});
}

bool ReplaceTableColor(platform::HBITMAP /*Bitmap*/, platform::COLORREF /*Color*/, platform::COLORREF /*NewColor*/) {
    return false;
}

}  // namespace trazelle
