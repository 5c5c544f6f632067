/*
 * Fills a sub-pass cost table from text settings and converts router distances to and from text.
 * Loading copies the plain settings, parses the matrix rows, appends filters and sorters, and
 * scales row 0 last so that the bias acts on the parsed numbers. Cost rows and word lists go
 * through the same tokenizer. The distance functions keep no state: formatting and parsing depend
 * on the units record passed in and share the unit codes 0 to 6.
 */
#include "autoroute/CostTable.h"

#include "autoroute/PassParameters.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterRun.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace trazelle::autoroute {

// ---- The table ---------------------------------------------------------------------------------

void TCostTable::Assign(const TCostTable& Source, TCostTable& Destination) {
    // The counts are saved first because the whole-object copy below overwrites them.
    const Integer FilterCount = Destination.FilterCount, SortCount = Destination.SortCount;
    Destination = Source;
    Destination.FilterCount = FilterCount;
    Destination.SortCount = SortCount;
}

namespace {

// The tokens of a cost row: separated by blanks, tabs, line breaks, commas, parentheses or
// single quotes; a quoted token may hold blanks.
std::vector<std::string> RowTokens(std::string_view Text) {
    std::vector<std::string> Tokens;
    std::size_t I = 0;
    const auto Separator = [](char C) {
        return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == ',' || C == '(' || C == ')';
    };
    while (I < Text.size()) {
        const char C = Text[I];
        if (C == '\'') {
            const std::size_t Close = Text.find('\'', I + 1);
            const std::size_t End = Close == std::string_view::npos ? Text.size() : Close;
            Tokens.emplace_back(Text.substr(I + 1, End - I - 1));
            I = End + 1;
        } else if (Separator(C)) {
            ++I;
        } else {
            std::size_t End = I;
            while (End < Text.size() && !Separator(Text[End]) && Text[End] != '\'') ++End;
            Tokens.emplace_back(Text.substr(I, End - I));
            I = End;
        }
    }
    return Tokens;
}

// The text's words, each split into key and value. Words are separated by commas; a piece
// without a value ("LeastAngle Longest") holds one word per blank-separated token.
template <class F>
void ForEachWord(std::string_view Text, F&& Proc) {
    std::size_t Start = 0;
    // The test is <= so that an empty text or one ending in a comma still ends normally: the last
    // piece is empty, yields no tokens, and Start then moves past the size.
    while (Start <= Text.size()) {
        std::size_t End = Text.find(',', Start);
        if (End == std::string_view::npos) End = Text.size();
        const std::string_view Piece = Text.substr(Start, End - Start);
        if (Piece.find_first_of(":=") != std::string_view::npos) {
            std::string Key, Value;
            char Separator = 0;
            SplitKeyValue(Piece, Key, Separator, Value);
            if (!Key.empty()) Proc(Key, Value);
        } else {
            for (const std::string& Token : RowTokens(Piece)) Proc(Token, std::string());
        }
        Start = End + 1;
    }
}

}  // namespace

void TCostTable::ParseCostRow(Integer Row, std::string_view Text) {
    // A single number fills the whole row: "5" gives ten fives. With "...", the next number goes
    // to the last column and the columns between are interpolated: "10 ... 100" gives 10, 20, 30
    // up to 100. Numbers after the tenth column are ignored.
    if (Row < 0 || Row >= RowCount) return;
    Integer* Cells = Costs[Row];
    Integer Column = 0, Numbers = 0;
    bool Interpolate = false;
    Integer First = 0;
    for (const std::string& Token : RowTokens(Text)) {
        if (Token == "...") {
            Interpolate = true;
            Column = ColumnCount - 1;
            continue;
        }
        if (Numbers >= ColumnCount || Column >= ColumnCount) break;
        const Integer V = StrToIntOrZero(Token);
        if (Numbers == 0) First = V;
        Cells[Column++] = V;
        ++Numbers;
    }
    if (Numbers == 1 && !Interpolate) {
        for (Integer C = 0; C < ColumnCount; ++C) Cells[C] = First;
    } else if (Interpolate) {
        // Only the two end columns count here, so numbers written to columns 1 to 8 before the
        // "..." are replaced. If no number follows the "...", the last column's earlier value is
        // the end point. The 64-bit type keeps the product from overflowing, and the division
        // drops fractions.
        const std::int64_t C0 = Cells[0], C9 = Cells[ColumnCount - 1];
        for (Integer J = 1; J <= 8; ++J) Cells[J] = static_cast<Integer>(C0 + J * (C9 - C0) / 9);
    }
}

void TCostTable::AddFilterWords(std::string_view Text) {
    ForEachWord(Text, [&](const std::string& Key, const std::string& Value) {
        const std::string Word = UpperText(Key);
        if (Word == "ALL") {
            // The switches are only ever set here, so words from several calls add up.
            SelectUnrouted = SelectRouted = SelectConflicting = true;
        } else if (Word == "UNROUTED") {
            SelectUnrouted = true;
        } else if (Word == "ROUTED") {
            SelectRouted = SelectConflicting = true;
        } else if (Word == "CONFLICTING") {
            SelectConflicting = true;
        } else if (FilterCount < MaxWords) {
            // A keyword for which no filter is created takes up no slot. The limit sits in this
            // branch, so the class words above still work when the slots are full.
            if (auto Filter = CreateTraceFilter(Key, Value)) Filters[FilterCount++] = std::move(Filter);
        }
    });
}

void TCostTable::AddSortWords(std::string_view Text) {
    ForEachWord(Text, [&](const std::string& Key, const std::string& /*Value*/) {
        if (SortCount >= MaxWords) return;
        // Sorters are stored in the order of the words in the text.
        if (auto Sorter = CreateTraceSorter(Key)) Sorters[SortCount++] = std::move(Sorter);
    });
}

void TCostTable::ApplyViaBias(Integer ViaBias) {
    // The percentage is taken in 64 bits and its fraction is dropped: a cost of 7 at a bias of 150
    // becomes 10. The row is changed in place, so a second call scales the scaled values again.
    for (Integer C = 0; C < ColumnCount; ++C)
        Costs[0][C] = static_cast<Integer>(std::int64_t{Costs[0][C]} * ViaBias / 100);
}

// Nothing here resets the matrix, the Select switches or the two counts, so words add to those a
// table already holds. Use a fresh table to get just the settings in P.
void TCostTable::LoadFromPassParameters(const TPassParameters& P, Integer ViaBias) {
    static_cast<TSubPassSettings&>(*this) = P;
    for (Integer Row = 0; Row < RowCount; ++Row)
        if (Row != 4) ParseCostRow(Row, P.CostRows[Row]);
    AddFilterWords(P.CostFilter);
    AddSortWords(P.CostSort);
    ApplyViaBias(ViaBias);
}

// ---- Distance texts ----------------------------------------------------------------------------

namespace {
const char* UnitSuffix(Byte Unit) {
    switch (Unit) {
        case 0: return " uu";
        case 1: return " mil";
        case 2: return "'";
        case 3: return " cm";
        case 4: return " mm";
        case 5: return " u";
        case 6: return "s";
        default: return nullptr;
    }
}
}  // namespace

std::string FormatRouterDistance(const TRouterUnits& Units, Integer Value) {
    const Byte U = Units.UnitKind;
    if (U == 6) return std::to_string(Value) + "s";
    const char* Suffix = UnitSuffix(U);
    if (!Suffix) {
        // An unknown unit kind is reported but still yields the scaled number, without a suffix.
        RouterWarning(5200085);
        Suffix = "";
    }
    const double Scaled = Value * Units.DisplayFactor;
    const Integer D = Units.ResolutionDigits;
    if (D > 0) {
        char Buffer[64];
        std::snprintf(Buffer, sizeof Buffer, "%.*f", static_cast<int>(D), Scaled);
        std::string Text = Buffer;
        if (Text.find('.') != std::string::npos)
            while (!Text.empty() && Text.back() == '0') Text.pop_back();
        return Text + Suffix;
    }
    // Adding slightly less than a half before truncation rounds to the nearest whole number while
    // an exact half goes towards zero: 2.6 becomes 3, 2.5 becomes 2.
    const double Rounded = Scaled > 0 ? Scaled + 0.4999999 : Scaled - 0.4999999;
    return std::to_string(TruncToInt(Rounded)) + Suffix;
}

Integer ParseRouterDistance(const TRouterUnits& Units, std::string_view Text, bool NegativeAllowed) {
    std::size_t I = 0;
    const auto SkipBlanks = [&] {
        while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t')) ++I;
    };
    // The digits at I as a number; false when there are none.
    const auto Digits = [&](std::int64_t& Value, Integer* Count = nullptr) {
        const std::size_t Start = I;
        Value = 0;
        while (I < Text.size() && std::isdigit(static_cast<unsigned char>(Text[I]))) {
            if (Value < 100000000000000LL) Value = Value * 10 + (Text[I] - '0');
            ++I;
        }
        if (Count) *Count = static_cast<Integer>(I - Start);
        return I > Start;
    };
    SkipBlanks();
    bool Negative = false;
    if (NegativeAllowed && I < Text.size() && Text[I] == '-') {
        Negative = true;
        ++I;
        SkipBlanks();
    }
    if (I >= Text.size()) return InvalidDistance;

    // The number is held as Whole + Numerator / Denominator. "1.27" becomes 1 + 27/100, "3/4"
    // becomes 0 + 3/4, and "1 1/2" becomes 1 + 1/2.
    std::int64_t Whole = 0, Numerator = 0, Denominator = 1;
    if (!Digits(Whole)) return InvalidDistance;
    if (I < Text.size() && Text[I] == '.') {
        ++I;
        Integer Count = 0;
        Digits(Numerator, &Count);
        Denominator = 1;
        // The loop bound keeps the power of ten within 64 bits even for texts that the next check
        // refuses.
        for (Integer K = 0; K < std::min(Count, 15); ++K) Denominator *= 10;
        if (Count > 15) return InvalidDistance;
    } else {
        const std::size_t AfterWhole = I;
        SkipBlanks();
        if (I < Text.size() && Text[I] == '/') {
            // a fraction: the whole number was its numerator
            ++I;
            SkipBlanks();
            Numerator = Whole, Whole = 0;
            if (!Digits(Denominator)) return InvalidDistance;
        } else {
            std::int64_t B = 0;
            const std::size_t BeforeB = I;
            if (I > AfterWhole && Digits(B)) {
                SkipBlanks();
                if (I < Text.size() && Text[I] == '/') {
                    ++I;
                    SkipBlanks();
                    Numerator = B;
                    if (!Digits(Denominator)) return InvalidDistance;
                } else {
                    I = BeforeB;  // no mixed number: the rest is the unit (and is refused)
                }
            } else {
                I = AfterWhole;
            }
        }
    }
    if (Denominator == 0) return InvalidDistance;

    std::string Unit = UpperText(TrimmedText(Text.substr(I)));
    // The full stop goes before the plural S, so "mils." is read as MIL. The length test keeps a
    // lone "S", which is a unit of its own.
    if (!Unit.empty() && Unit.back() == '.') Unit.pop_back();
    if (Unit.size() > 1 && Unit.back() == 'S') Unit.pop_back();
    Integer Code;
    if (Unit.empty())
        Code = Units.UnitKind;
    else if (Unit == "UU")
        Code = 0;
    else if (Unit == "MIL" || Unit == "M")
        Code = 1;
    else if (Unit == "IN" || Unit == "'")
        Code = 2;
    else if (Unit == "CM")
        Code = 3;
    else if (Unit == "MM")
        Code = 4;
    else if (Unit == "U" || Unit == "MICRON")
        Code = 5;
    else if (Unit == "S" || Unit == "BU")
        Code = 6;
    else
        return InvalidDistance;

    // G serves the physical units, where R is inches per internal unit. With R at 1e-7, 1 mil is 1
    // / (1e-7 * 1000) = 10000 internal units. Code 0 uses integers instead: 1.5 with a factor of
    // 10 is 10 + 5 * 10 / 10 = 15.
    const double G = double(Whole) + double(Numerator) / double(Denominator);
    const double R = Units.InchesPerUnit > 0 ? Units.InchesPerUnit : 1;
    std::int64_t Result = 0;
    switch (Code) {
        case 0: {
            const std::int64_t F = Units.UserUnitFactor;
            Result = Whole * F + Numerator * F / Denominator;
            break;
        }
        case 1: Result = TruncToInt(G / (R * 1000) + 0.4999); break;
        case 2: Result = TruncToInt(G / R + 0.4999); break;
        case 3: Result = TruncToInt(G / (R * 2.54) + 0.4999); break;
        case 4: Result = TruncToInt(G / (R * 25.4) + 0.4999); break;
        case 5: Result = TruncToInt(G / (R * 25400) + 0.4999); break;
        // This unit has no fractions: 1.9 becomes 1 and 5/2 becomes 2.
        case 6: Result = Whole + Numerator / Denominator; break;
        default: return InvalidDistance;
    }
    // The range is symmetric so that the negation below cannot overflow.
    Result = std::clamp<std::int64_t>(Result, -2147483647, 2147483647);
    return static_cast<Integer>(Negative ? -Result : Result);
}

Integer GreatestCommonDivisor(Integer A, Integer B) {
    A = std::abs(A), B = std::abs(B);
    // Euclid's method: 12 and 18 go through (18, 12) and (12, 6) to (6, 0), giving 6. If one
    // argument is zero the result is the other's absolute value, and two zeros give 0.
    while (B != 0) {
        const Integer T = A % B;
        A = B;
        B = T;
    }
    return A;
}

}  // namespace trazelle::autoroute
