/*
 * Wraps board objects in the router's own static primitives, decides which board objects count as
 * fixed obstacles, and supplies small text, geometry, message and settings routines.
 * TStaticPrimitiveList owns the wrappers, while a wrapper merely points to its board object. The
 * settings file is reached in two independent ways: ReadRouterSetting looks up one key through the
 * profile call, and the line reader loads the whole file into the shared Reader and walks it. For
 * a walk, OpenRouterSettings or FindRouterSection comes first, then NextRouterSection and
 * NextRouterKeyValue take turns, handing a header over through one look-ahead line.
 */
#include "autoroute/RouterObjects.h"

#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/IniFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace trazelle::autoroute {

// ---- Router primitives -------------------------------------------------------------------------

bool TZeltaStaticPrimitive::IsOnLayer(Integer Layer) const {
    // A multi-layer object counts as present on whichever layer is asked for; without a board
    // object the answer is false.
    return BoardObject && (BoardObject->Layer == Layer || BoardObject->Layer == eMultiLayer);
}

// The membership flag decides, not the pointer: an object that is not flagged as part of a
// component gives nullptr whatever its Component field holds. GetNet follows the same pattern.
TComp* TZeltaStaticPrimitive::GetComponent() const {
    return BoardObject && BoardObject->GetInComponent() ? BoardObject->Component : nullptr;
}

TNet* TZeltaStaticPrimitive::GetNet() const {
    return BoardObject && BoardObject->GetInNet() ? BoardObject->Net : nullptr;
}

// The cast is unchecked, so BoardObject must be a pad or null. NewStaticPrimitive keeps to this by
// making a TZeltaPin for ePadObject only. GetX and GetY read straight through the result and need
// the pad to be set.
TPad* TZeltaPin::GetPad() const { return static_cast<TPad*>(BoardObject); }
Integer TZeltaPin::GetX() const { return GetPad()->X; }
Integer TZeltaPin::GetY() const { return GetPad()->Y; }

bool TZeltaPin::IsOnLayer(Integer Layer) const {
    const TPad* Pad = GetPad();
    // A pad can differ from layer to layer, so the base class's test of the Layer field is
    // replaced: a zero size in either direction, or shape 0, means the pad is absent there.
    return Pad && Pad->GetXSizeOnLayer(Layer) != 0 && Pad->GetYSizeOnLayer(Layer) != 0 &&
           Pad->GetShapeOnLayer(Layer) != 0;
}

Integer TZeltaObstacle::GetX() const { return BoardObject ? BoardObject->GetX() : 0; }
Integer TZeltaObstacle::GetY() const { return BoardObject ? BoardObject->GetY() : 0; }

Integer TZeltaArc::GetX() const { return static_cast<const TArc*>(BoardObject)->StartX; }
Integer TZeltaArc::GetY() const { return static_cast<const TArc*>(BoardObject)->StartY; }

// Sorts by layer first, then by object kind. Arcs, pads, texts and fills are fixed whatever their
// net; vias and tracks need a closer look because they may be pieces of a connection. Object kinds
// not listed are ignored by the router.
bool IsFixedRouterObstacle(const TPrimitive& P) {
    const Integer L = P.Layer;
    if (!IsSignalLayer(L) && L != eKeepOutLayer && L != eMultiLayer) return false;
    switch (P.ObjectId) {
        case eArcObject:
        case ePadObject:
        case eTextObject:
        case eFillObject: return true;
        // A via is a piece of a connection only when it has a net and may be moved; failing either
        // makes it an obstacle.
        case eViaObject: return !P.GetInNet() || !P.GetMoveable();
        case eTrackObject:
            // This test comes before the net test, so a polygon's inner tracks are never
            // obstacles, even without a net; its outline tracks stand for the whole area.
            if (P.GetInPolygon()) return P.GetPolygonOutline();
            return !P.GetInNet() || !P.GetMoveable() || P.GetInComponent() || P.GetKeepout();
        default: return false;
    }
}

TZeltaPin* GetPadPin(const TPad* Pad) {
    if (!Pad) return nullptr;
    // RouterLink is untyped here and must hold null or a TZeltaPrimitive. Kind is read through
    // that base class first, so the cast to TZeltaPin happens only for an object that says it is
    // one.
    auto* Object = static_cast<TZeltaPrimitive*>(Pad->RouterLink);
    return Object && Object->Kind == rkPin ? static_cast<TZeltaPin*>(Object) : nullptr;
}

// ---- Static primitives -------------------------------------------------------------------------

TZeltaStaticPrimitive* TStaticPrimitiveList::NewStaticPrimitive(TPrimitive* BoardObject) {
    std::unique_ptr<TZeltaStaticPrimitive> Object;
    // The class chosen here is what makes the unchecked casts in TZeltaPin and TZeltaArc valid. A
    // null board object becomes a TZeltaObstacle, whose GetX and GetY return 0 in that case.
    if (BoardObject && BoardObject->ObjectId == eArcObject)
        Object = std::make_unique<TZeltaArc>();
    else if (BoardObject && BoardObject->ObjectId == ePadObject)
        Object = std::make_unique<TZeltaPin>();
    else
        Object = std::make_unique<TZeltaObstacle>();
    Object->SetBoardObject(BoardObject);
    Items.push_back(std::move(Object));
    // The list holds pointers to separately allocated objects, so this address stays valid while
    // the list grows. It dangles once ResetStaticPrimitives or FreeStaticPrimitives clears the
    // list.
    return Items.back().get();
}

TZeltaStaticPrimitive* TStaticPrimitiveList::GetStaticPrimitive(Integer Index) const {
    return Index >= 0 && Index < GetStaticPrimitiveCount() ? Items[Index].get() : nullptr;
}

// ---- Small routines ----------------------------------------------------------------------------

void AppendIntInBase(std::string& Text, std::int64_t Value, Integer Base) {
    if (Base < 2 || Base > 10) return;
    // work on the magnitude as unsigned, so that the most negative value has its digits too
    std::uint64_t Magnitude = Value < 0 ? ~static_cast<std::uint64_t>(Value) + 1 : static_cast<std::uint64_t>(Value);
    char Digits[64];
    int N = 0;
    // Digits come out lowest first and are appended in reverse below. The body runs at least once,
    // so 0 gives "0". For -10 in base 2 the buffer holds 0, 1, 0, 1 and the text becomes "-1010".
    do {
        Digits[N++] = static_cast<char>('0' + Magnitude % static_cast<std::uint64_t>(Base));
        Magnitude /= static_cast<std::uint64_t>(Base);
    } while (Magnitude != 0 && N < 19);
    if (Value < 0) Text += '-';
    while (N > 0) Text += Digits[--N];
}

std::string TrimmedText(std::string_view Text) { return platform::Trim(Text); }
std::string UpperText(std::string_view Text) { return platform::UpperCase(Text); }

Integer StrToIntOrZero(std::string_view Text) {
    const std::string T = TrimmedText(Text);
    if (T.empty()) return 0;
    const char* First = T.data();
    const char* Last = T.data() + T.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*First == '+') ++First;
    Integer Value = 0;
    auto [End, Err] = std::from_chars(First, Last, Value);
    // The End test rejects trailing text and Err rejects overflow: " +12 " gives 12, while "12x"
    // and a number too large for Integer give 0. A caller cannot tell these from a real 0.
    return Err == std::errc() && End == Last ? Value : 0;
}

void SplitKeyValue(std::string_view Text, std::string& Key, char& Separator, std::string& Value) {
    // Only the first separator splits; later ones stay in the value. "A:B=C" gives key "A",
    // separator ':' and value "B=C".
    const auto At = Text.find_first_of(":=");
    if (At == std::string_view::npos) {
        Key = TrimmedText(Text);
        Separator = 0;
        Value.clear();
        return;
    }
    Key = TrimmedText(Text.substr(0, At));
    Separator = Text[At];
    Value = TrimmedText(Text.substr(At + 1));
}

Integer CountComponentPads(const TComp& Component) {
    Integer N = 0;
    Component.ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId == ePadObject) ++N;
    });
    return N;
}

Integer MinPadPitch(const TComp& Component) {
    std::vector<std::pair<Coord, Coord>> Locations;
    Component.ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId == ePadObject) Locations.emplace_back(P->GetX(), P->GetY());
    });
    std::int64_t Best = 999990000;
    for (std::size_t I = 0; I < Locations.size(); ++I)
        for (std::size_t J = I + 1; J < Locations.size(); ++J) {
            // The differences are taken in 64 bits so that far-apart coordinates cannot overflow.
            // Pads at (0,0), (300,0) and (300,400) give 300, 700 and 400, so the result is 300.
            const std::int64_t D = std::llabs(std::int64_t{Locations[I].first} - Locations[J].first) +
                                   std::llabs(std::int64_t{Locations[I].second} - Locations[J].second);
            // Distance 0 is skipped, so pads stacked on one location do not force the pitch to 0.
            if (D > 0 && D < Best) Best = D;
        }
    return static_cast<Integer>(Best);
}

void GroupCentre(const TGroup& Group, Integer& X, Integer& Y) {
    Coord X1, Y1, X2, Y2;
    Group.GetBoundingRect(X1, Y1, X2, Y2);
    // The sum is widened to 64 bits before halving, since two large coordinates could overflow
    // Integer. The division drops the fraction towards zero: 3 and 8 give 5.
    X = static_cast<Integer>((std::int64_t{X1} + X2) / 2);
    Y = static_cast<Integer>((std::int64_t{Y1} + Y2) / 2);
}

// ---- Diagnostics -------------------------------------------------------------------------------

namespace {
SmallInt PendingCheckpoint = 0;
Integer CachedWarnings = -1;  // -1: not read yet
}  // namespace

void RouterCheckpoint(Integer /*Id*/) { PendingCheckpoint = 0; }

bool WarningsEnabled(Integer /*Severity*/, Integer /*Id*/) {
    // The file is consulted on the first call and the answer kept, a missing setting being stored
    // as 0. An edit to the file shows after ResetRouterSettingsState puts -1 back.
    if (CachedWarnings < 0) {
        std::string Value;
        CachedWarnings = ReadRouterSetting("PARAMETERS", "WARNINGS", Value) ? StrToIntOrZero(Value) : 0;
    }
    return CachedWarnings != 0;
}

// ---- Error boxes -------------------------------------------------------------------------------

namespace {
void ShowPlainMessage(const std::string& Text) {
    platform::MessageBox(nullptr, Text, platform::CaptionProduct, platform::MB_OK);
}
}  // namespace

void ReportVoidError(Integer Id) { ShowPlainMessage("errVoid : " + std::to_string(Id)); }

void ReportTextError(std::string_view Text, Integer Id) {
    ShowPlainMessage("ErrStr : " + std::string(Text) + " " + std::to_string(Id));
}

void ReportIntError(Integer Id) { ShowPlainMessage("ErrInt Call : " + std::to_string(Id)); }

void ReportFailedAssume(Integer Id, bool Condition) {
    if (!Condition) ShowPlainMessage("Failed Assume : " + std::to_string(Id));
}

void ReportRangeError(Integer Id, std::int64_t Value, std::int64_t Low, std::int64_t High) {
    // Both bounds belong to the range, and the box shows the Id, not the value. Nothing is
    // clamped, so the caller goes on with the value it had.
    if (Value < Low || Value > High) ShowPlainMessage("Range Test Fail : " + std::to_string(Id));
}

// ---- Debug settings file -----------------------------------------------------------------------

namespace {

// State of the one line reader. Next is the index of the first line not yet read, and PendingLine
// has meaning only while Pending is true.
struct TLineReader {
    bool Open = false;
    std::vector<std::string> Lines;
    std::size_t Next = 0;
    bool Pending = false;
    std::string PendingLine;
};
TLineReader Reader;

// Lines longer than the reader's buffer keep their first 100 characters.
constexpr std::size_t LineCapacity = 100;

}  // namespace

std::string RouterSettingsPath() { return platform::GetSettingsFolder() + "\\zeltis.ini"; }

void ResetRouterSettingsState() {
    CachedWarnings = -1;
    CloseRouterSettings();
}

bool ReadRouterSetting(std::string_view Section, std::string_view Key, std::string& Value) {
    Value.clear();
    const std::string Path = RouterSettingsPath();
    if (!platform::FileExists(Path)) return false;
    Value = platform::GetPrivateProfileString(Section, Key, "", Path);
    // Values are cut to 99 characters. An empty value counts as not found, so a key that is
    // present but blank returns false just like a missing key or file.
    if (Value.size() > 99) Value.resize(99);
    return !Value.empty();
}

Integer ReadRouterIntSetting(std::string_view Section, std::string_view Key) {
    std::string Value;
    if (!ReadRouterSetting(Section, Key, Value)) return 0;
    const std::string T = TrimmedText(Value);
    Integer Result = 0;
    const char* First = T.data();
    if (!T.empty() && *First == '+') ++First;
    auto [End, Err] = std::from_chars(First, T.data() + T.size(), Result);
    // Unlike StrToIntOrZero, this reader refuses bad text: "12x", a lone "+" or an overflowing
    // number throws. A missing or empty setting has already returned 0 above.
    if (T.empty() || Err != std::errc() || End != T.data() + T.size())
        throw platform::Exception("'" + Value + "' is not a valid integer value");
    return Result;
}

bool OpenRouterSettings() {
    // Starting from a closed reader drops the lines and look-ahead of an earlier walk, and leaves
    // the reader closed if the file cannot be read.
    CloseRouterSettings();
    std::string Data;
    const std::string Path = RouterSettingsPath();
    if (!platform::FileExists(Path) || !platform::ReadWholeFile(Path, Data)) return false;
    std::size_t Start = 0;
    while (Start <= Data.size()) {
        std::size_t End = Data.find('\n', Start);
        if (End == std::string::npos) End = Data.size();
        std::string Line = Data.substr(Start, End - Start);
        // The carriage return goes before the length check, so it does not use up one of the 100
        // characters.
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        if (Line.size() > LineCapacity) Line.resize(LineCapacity);
        Reader.Lines.push_back(std::move(Line));
        if (End == Data.size()) break;
        Start = End + 1;
    }
    Reader.Open = true;
    return true;
}

void CloseRouterSettings() { Reader = TLineReader{}; }

bool ReadRouterLine(std::string& Line) {
    if (!Reader.Open) return false;
    while (Reader.Next < Reader.Lines.size()) {
        const std::string& L = Reader.Lines[Reader.Next++];
        if (L.empty() || L[0] == '#' || L[0] == ';') continue;
        Line = L;
        // The line is returned and also kept as pending, so a direct call works as a peek: the
        // next TakeLine hands out the same line again.
        Reader.Pending = true;
        Reader.PendingLine = L;
        return true;
    }
    return false;
}

namespace {
// The pending line, or the next line read.
bool TakeLine(std::string& Line) {
    if (Reader.Pending) {
        Line = Reader.PendingLine;
        Reader.Pending = false;
        return true;
    }
    if (!ReadRouterLine(Line)) return false;
    // ReadRouterLine has just marked this line as pending; clearing the mark consumes it.
    // Otherwise every line would be delivered twice.
    Reader.Pending = false;
    return true;
}
}  // namespace

bool NextRouterSection(std::string& Name) {
    std::string Line;
    while (TakeLine(Line)) {
        // Indexing is valid because ReadRouterLine never returns an empty line. Entries left over
        // from the current section, or standing before the first header, are skipped here.
        if (Line[0] != '[') continue;
        const auto Close = Line.find(']');
        // For "[Fanout]" the bracket is at 7, so 6 characters from position 1 give "FANOUT".
        // Without a closing bracket the rest of the line is the name.
        Name = UpperText(std::string_view(Line).substr(1, Close == std::string::npos ? std::string::npos : Close - 1));
        return true;
    }
    return false;
}

bool FindRouterSection(std::string_view Name) {
    if (!OpenRouterSettings()) return false;
    std::string Section;
    // On a match the reader stays open just behind the header, so the caller can go on with
    // NextRouterKeyValue and has to close it afterwards.
    while (NextRouterSection(Section))
        if (Section == Name) return true;
    CloseRouterSettings();
    return false;
}

bool NextRouterKeyValue(std::string& Key, std::string& Value) {
    std::string Line;
    if (!TakeLine(Line)) return false;
    if (Line[0] == '[') {
        // The header is put back so that the following NextRouterSection finds it; without this
        // the next section would be lost.
        Reader.Pending = true;
        Reader.PendingLine = Line;
        return false;
    }
    const auto Eq = Line.find('=');
    std::string_view L(Line);
    // A line without '=' is all key, with an empty value. Blanks are removed only around the '=':
    // "GRID = 5" gives "GRID" and "5".
    std::string_view K = Eq == std::string::npos ? L : L.substr(0, Eq);
    while (!K.empty() && (K.back() == ' ' || K.back() == '\t')) K.remove_suffix(1);
    std::string_view V = Eq == std::string::npos ? std::string_view() : L.substr(Eq + 1);
    while (!V.empty() && (V.front() == ' ' || V.front() == '\t')) V.remove_prefix(1);
    Key = std::string(K);
    Value = std::string(V);
    return true;
}

}  // namespace trazelle::autoroute
