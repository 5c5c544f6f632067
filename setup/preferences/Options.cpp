/*
 * Turns option records into parametric text lines and binary snapshots, and back. A record text is
 * cut into lines here, and each line goes through a virtual reader to the concrete record, which
 * picks out its keys with TRecordReader. In the other direction TRecordWriter collects fields in
 * the current line and moves it to the finished ones at each break. Snapshots take a separate
 * path: the list has its records write or read their states in insertion order, and strings go in
 * with their length first.
 */
#include "setup/preferences/Options.h"

#include "model/base/PcbParam.h"
#include "model/base/RecordTexts.h"
#include "model/base/ValueRanges.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

// Calls Read for every line of a record text (lines end at a carriage return or a line feed).
template <class TRead>
void ForEachLine(std::string_view Text, TRead Read) {
    // Text from the first NUL on is ignored, so a terminator left in a buffer never reaches a line
    // reader.
    const std::size_t Nul = Text.find('\0');
    if (Nul != std::string_view::npos) Text = Text.substr(0, Nul);
    while (!Text.empty()) {
        const std::size_t End = Text.find_first_of("\r\n");
        const std::string_view Line = Text.substr(0, End);
        // A CR LF pair yields an empty piece between its two characters; skipping it lets "A\r\nB"
        // give just the lines A and B.
        if (!Line.empty()) Read(Line);
        if (End == std::string_view::npos) break;
        Text.remove_prefix(End + 1);
    }
}

}  // namespace

// ---- TAbstractOptions -------------------------------------------------------------------------

void TAbstractOptions::ReadParameters(bool DefaultImperial, std::string_view Text) {
    ForEachLine(Text, [&](std::string_view Line) { ReadLine(DefaultImperial, Line); });
}

void TAbstractOptions::ReadParametersV3(bool DefaultImperial, std::string_view Text) {
    ForEachLine(Text, [&](std::string_view Line) { ReadLineV3(DefaultImperial, Line); });
}

// ---- TOptionsList -----------------------------------------------------------------------------

void TOptionsList::Add(std::unique_ptr<TAbstractOptions> Options) {
    // A null pointer is dropped here, which lets the loops below dereference every item without a
    // check.
    if (Options) Items.push_back(std::move(Options));
}

TAbstractOptions* TOptionsList::FindByKind(Byte Kind) const {
    for (const auto& Item : Items)
        if (Item->OptionsKind == Kind) return Item.get();
    return nullptr;
}

// Counts four bytes per entry whatever the pointer size, and leaves out the memory of the records
// themselves.
Integer TOptionsList::GetMemorySize() const { return static_cast<Integer>(sizeof(*this) + 4 + 4 * Items.size()); }

void TOptionsList::WriteState(TStateImage& Image) const {
    for (const auto& Item : Items) Item->WriteState(Image);
}

// No record count is stored in the image, so the list must hold the same records in the same order
// as when the state was written; otherwise fields are read from the wrong position.
void TOptionsList::ReadState(const TStateImage& Image, std::size_t& Pos) {
    for (const auto& Item : Items) Item->ReadState(Image, Pos);
}

// ---- Record texts -----------------------------------------------------------------------------

void AppendRecordBreak(std::string& Text, std::string_view RecordName) {
    std::string Line;
    ParameterFields().AddStringParameter(Line, "Record", RecordName);
    Text += '\r';
    Text += Line;
}

TRecordWriter::TRecordWriter(std::string_view RecordName) : Name(RecordName) { Text("Record", Name); }

// The line is emptied before the new "Record" field is added, so that field opens the next line.
// Keys written earlier stay in Done.
void TRecordWriter::Break() {
    Done += Line;
    Done += '\r';
    Line.clear();
    Text("Record", Name);
}

void TRecordWriter::Bool(std::string_view Key, bool Value) { ParameterFields().AddBooleanParameter(Line, Key, Value); }
void TRecordWriter::Int(std::string_view Key, Integer Value) {
    ParameterFields().AddIntegerParameter(Line, Key, Value);
}
// The type is qualified because inside the class the plain name Coord means this method.
void TRecordWriter::Coord(std::string_view Key, trazelle::Coord Value) {
    ParameterFields().AddCoordParameter(Line, Key, Value);
}
void TRecordWriter::Real(std::string_view Key, double Value) { ParameterFields().AddDoubleParameter(Line, Key, Value); }
void TRecordWriter::RealCoord(std::string_view Key, double Value) {
    ParameterFields().AddCoordFloatParameter(Line, Key, Value);
}
void TRecordWriter::Text(std::string_view Key, std::string_view Value) {
    std::string Escaped;
    ParameterFields().AddStringParameter(Line, Key, ShortRecordTextValue(Key, Value, Escaped));
}
void TRecordWriter::Layer(std::string_view Key, Integer L) { ParameterFields().AddLayerParameter(Line, Key, L); }
void TRecordWriter::OldLayer(std::string_view Key, Integer L) { ParameterFields().AddOldLayerParameter(Line, Key, L); }

// The last line gets no trailing break: one call of Break gives "first\rsecond". Nothing is reset,
// so writing may go on afterwards.
std::string TRecordWriter::Finish() const { return Done + Line; }

bool TRecordReader::Bool(std::string_view Key, bool& Value) const {
    return ParameterFields().GetBooleanParameter(Text, Key, Value);
}
bool TRecordReader::Int(std::string_view Key, Integer& Value) const {
    return ParameterFields().GetIntegerParameter(Text, Key, Value);
}
bool TRecordReader::Byte_(std::string_view Key, Byte& Value) const {
    Integer N = 0;
    if (!Int(Key, N)) return false;
    // Wraps instead of rejecting: 300 is stored as 44 and -1 as 255.
    Value = static_cast<Byte>(N & 0xFF);
    return true;
}
// Option values never stop a load or a start: a coordinate beyond the largest distance across
// a board (the 32-bit clamp of the number reader included) or a real that is no finite number
// leaves the field as it was.
bool TRecordReader::Coord(std::string_view Key, trazelle::Coord& Value) const {
    trazelle::Coord V = Value;
    if (!ParameterFields().GetCoordParameter(Imperial, Text, Key, V)) return false;
    // An out-of-range value still answers true: the result tells that the key was read, not that
    // the field changed.
    if (RuleCoordRange.Holds(V)) Value = V;
    return true;
}
bool TRecordReader::Real(std::string_view Key, double& Value) const {
    double V = Value;
    if (!ParameterFields().GetDoubleParameter(Text, Key, V)) return false;
    if (std::isfinite(V)) Value = V;
    return true;
}
bool TRecordReader::RealCoord(std::string_view Key, double& Value) const {
    double V = Value;
    if (!ParameterFields().GetCoordFloatParameter(Imperial, Text, Key, V)) return false;
    // The limits are compared as reals, so the fraction of the value counts in the check.
    if (std::isfinite(V) && V >= static_cast<double>(RuleCoordRange.Min) &&
        V <= static_cast<double>(RuleCoordRange.Max))
        Value = V;
    return true;
}
bool TRecordReader::Text_(std::string_view Key, std::string& Value) const {
    if (!ParameterFields().GetStringParameter(Text, Key, Value)) return false;
    RestoreRecordText(Value);
    return true;
}
bool TRecordReader::Layer(std::string_view Key, Byte CurrentLayer, Byte& Value) const {
    // L carries the current layer into the codec, while the caller's Value stays untouched if the
    // key is missing.
    Byte L = CurrentLayer;
    if (!ParameterFields().GetLayerParameter(Text, Key, L)) return false;
    Value = L;
    return true;
}

std::vector<Integer> TRecordReader::Numbers(std::string_view Prefix) const {
    const auto Upper = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; };
    const auto Same = [&](char A, char B) { return Upper(A) == Upper(B); };
    std::vector<Integer> Found;
    for (auto It = Text.begin(); (It = std::search(It, Text.end(), Prefix.begin(), Prefix.end(), Same)) != Text.end();
         ++It) {
        // A key counts only at the start of the line or right after a '|'. With the prefix PC,
        // "|PC12=5|XPC3=1" gives 12 alone.
        if (It != Text.begin() && It[-1] != '|') continue;  // inside another key or value
        auto Digit = It + static_cast<std::ptrdiff_t>(Prefix.size());
        Integer N = 0;
        bool Any = false;
        // The bound stops N from overflowing: at most six digits are taken, and a seventh then
        // fails the check for '=' or a space below, so the key is skipped.
        for (; Digit != Text.end() && *Digit >= '0' && *Digit <= '9' && N < 100000; ++Digit, Any = true)
            N = N * 10 + (*Digit - '0');
        if (Any && Digit != Text.end() && (*Digit == '=' || *Digit == ' ')) Found.push_back(N);
    }
    return Found;
}

void PutStateText(TStateImage& Image, const std::string& Text) {
    Image.Put(static_cast<std::uint32_t>(Text.size()));
    for (char C : Text) Image.Put(C);
}

void GetStateText(const TStateImage& Image, std::size_t& Pos, std::string& Text) {
    std::uint32_t Size = 0;
    Image.Get(Size, Pos);
    // The length is checked before the string is allocated, so a damaged size cannot request a
    // huge block. Text is assigned last and keeps its old value if this throws.
    if (Size > Image.Size() - Pos) throw EStateImageError("State image too short for its text");
    std::string Read(Size, '\0');
    for (char& C : Read) Image.Get(C, Pos);
    Text = std::move(Read);
}

std::string FlagText(const bool* Flags, std::size_t Count) {
    std::string S(Count, '0');
    for (std::size_t I = 0; I < Count; ++I)
        if (Flags[I]) S[I] = '1';
    return S;
}

void ReadFlagText(std::string_view Text, bool* Flags, std::size_t Count) {
    // Flags beyond the end of a short text keep their values: "10" read into four flags sets the
    // first, clears the second and leaves the other two.
    for (std::size_t I = 0; I < Text.size() && I < Count; ++I) Flags[I] = Text[I] == '1';
}

std::string DigitText(const Byte* Entries, std::size_t Count) {
    std::string S(Count, '0');
    // The remainder keeps each entry to one character, so character i always belongs to entry i;
    // an entry of 12 is written as '2'.
    for (std::size_t I = 0; I < Count; ++I) S[I] = static_cast<char>('0' + Entries[I] % 10);
    return S;
}

void ReadDigitText(std::string_view Text, Byte* Entries, std::size_t Count) {
    for (std::size_t I = 0; I < Text.size() && I < Count; ++I)
        if (Text[I] >= '0' && Text[I] <= '2') Entries[I] = static_cast<Byte>(Text[I] - '0');
}

}  // namespace trazelle
