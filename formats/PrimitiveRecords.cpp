#include "formats/PrimitiveRecords.h"

#include "formats/PadCacheRecord.h"
#include "formats/RecordValues.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Text.h"

#include <array>

namespace trazelle {

namespace {

using C = TRecordClass;
using N = TParameterNames;

bool OnBoard(const TPrimitive& Object) { return IsOnBoard(Object); }
TRecordIn In(std::string_view Text, const TPrimitive& Object, TRecordClass Class) {
    return RecordInOf(Text, Object, Class);
}

// ---- Rectangular primitives --------------------------------------------------------------------

// "x1", "y1", "x2", "y2" of tracks, connections and rectangles.
constexpr auto CornerFields = [](auto& F, auto& O) {
    F.Coord("x1", O.X1);
    F.Coord("y1", O.Y1);
    F.Coord("x2", O.X2);
    F.Coord("y2", O.Y2);
};
// The aliases of the process parameters, read after the record keys so that they win.
template <class TIn>
void ReadCornerAliases(const TIn& R, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    R.Coord("Location1.x", X1);
    R.Coord("Location1.y", Y1);
    R.Coord("Location2.x", X2);
    R.Coord("Location2.y", Y2);
}

constexpr auto RectangularFields = [](auto& F, auto& O) {
    CornerFields(F, O);
    F.Angle("Rotation", O.Rotation);
};

void WriteRectangularPrimitive(std::string& Text, const TPrimitive& Object) {
    TRecordOut Out(Text);
    RectangularFields(Out, static_cast<const TRectangularPrimitive&>(Object));
}

void ReadRectangularPrimitive(std::string_view Text, TPrimitive& Object) {
    if (!OnBoard(Object)) return;
    auto& O = static_cast<TRectangularPrimitive&>(Object);
    const TRecordIn R = In(Text, O, C::RectangularPrimitive);
    RectangularFields(R, O);
    ReadCornerAliases(R, O.X1, O.Y1, O.X2, O.Y2);
}

// ---- Texts -------------------------------------------------------------------------------------

constexpr auto TextFields = [](auto& F, auto& O) {
    F.Coord("x", O.X);
    F.Coord("y", O.Y);
    F.Coord("Height", O.Height);
    F.Named("Font", N::Font, O.Font);
    F.Angle("Rotation", O.Rotation);
    F.Bool("Mirror", O.MirrorFlag);
};

void WriteText(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TText&>(Object);
    TRecordOut Out(Text);
    TextFields(Out, O);
    Out.Str("Text", O.GetText());
    Out.Coord("Width", O.Width);
}

void ReadText(std::string_view Text, TPrimitive& Object) {
    if (!OnBoard(Object)) return;
    auto& O = static_cast<TText&>(Object);
    const TRecordIn R = In(Text, O, C::Text);
    std::string S;
    if (R.Str("Text", S)) O.SetText(S);
    TextFields(R, O);
    R.Coord("Width", O.Width);
    R.Coord("Location.X", O.X);
    R.Coord("Location.Y", O.Y);
}

// ---- Tracks and arcs ---------------------------------------------------------------------------

void WriteTrack(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TTrack&>(Object);
    TRecordOut Out(Text);
    CornerFields(Out, O);
    Out.Coord("Width", O.Width);
    Out.Int("SubPolyIndex", O.SubPolyIndex);
}

template <class TIn>
void ReadUserRoutedAndTearDrop(const TIn& R, TPrimitive& O) {
    R.template Flag<&TPrimitive::GetUserRouted, &TPrimitive::SetUserRouted>("UserRouted", O);
    R.template Flag<&TPrimitive::GetTearDrop, &TPrimitive::SetTearDrop>("TearDrop", O);
}

// The keys of a track after the common ones (a TRecordIn, TPlacedIn or TNotedIn). The track's
// own read takes the user-routed and tear-drop flags again. A TNotedIn that has just taken them
// with the common keys (ReadPrimitiveFields) passes FlagsAgain false: a flag of a plain value
// (TNotedIn::Plain) taken twice is as it was after the first time, so only the others (a
// "TOGGLE" turns the flag each time) are taken again.
template <bool FlagsAgain = true, class TIn>
void ReadTrackFields(const TIn& R, TTrack& O) {
    CornerFields(R, O);
    R.Coord("Width", O.Width);
    if constexpr (FlagsAgain)
        ReadUserRoutedAndTearDrop(R, O);
    else if (!R.Plain("UserRouted") || !R.Plain("TearDrop"))
        ReadUserRoutedAndTearDrop(R, O);
    ReadCornerAliases(R, O.X1, O.Y1, O.X2, O.Y2);
    R.Int("SubPolyIndex", O.SubPolyIndex);
}

void ReadTrack(std::string_view Text, TPrimitive& Object) {
    if (!OnBoard(Object)) return;
    auto& O = static_cast<TTrack&>(Object);
    const TRecordIn R = In(Text, O, C::Track);
    ReadTrackFields(R, O);
}

constexpr auto ArcFields = [](auto& F, auto& O) {
    F.Coord("Location.X", O.XCenter);
    F.Coord("Location.Y", O.YCenter);
    F.Coord("Radius", O.Radius);
    F.Angle("StartAngle", O.StartAngle);
    F.Angle("EndAngle", O.EndAngle);
    F.Coord("Width", O.Width);
    F.Int("SubPolyIndex", O.SubPolyIndex);
};

void WriteArc(std::string& Text, const TPrimitive& Object) {
    TRecordOut Out(Text);
    ArcFields(Out, static_cast<const TArc&>(Object));
}

void ReadArc(std::string_view Text, TPrimitive& Object) {
    if (!OnBoard(Object)) return;
    const TRecordIn R = In(Text, Object, C::Arc);
    ArcFields(R, static_cast<TArc&>(Object));
}

// ---- Records read by place ---------------------------------------------------------------------

// The keys of the placed reads, in PlacedKey order, as the readers name them.
constexpr std::string_view PlacedKeyNames[PlacedKeyCount] = {
    "Selection",
    "Layer",
    "Locked",
    "PolygonOutline",
    "UserRouted",
    "TearDrop",
    "Tenting",
    "TestPoint_Top",
    "TestPoint_Bottom",
    "Keepout",
    "x1",
    "y1",
    "x2",
    "y2",
    "Width",
    "Location1.x",
    "Location1.y",
    "Location2.x",
    "Location2.y",
    "SubPolyIndex",
    "Location.X",
    "Location.Y",
    "Radius",
    "StartAngle",
    "EndAngle",
};

// A key of the placed reads, its place in PlacedKeyNames found as the program is built (a name
// not there does not build).
struct TPlacedKey {
    std::size_t Field = 0;
    template <std::size_t N>
    consteval TPlacedKey(const char (&Name)[N]) : Field(PlacedKeyCount) {
        for (std::size_t I = 0; I < PlacedKeyCount; ++I)
            if (PlacedKeyNames[I] == std::string_view(Name, N - 1)) Field = I;
        if (Field == PlacedKeyCount) NoSuchPlacedKey();
    }
    std::string_view Name() const { return PlacedKeyNames[Field]; }

private:
    static void NoSuchPlacedKey() {}  // not constant: a key outside the list fails the build
};

// The far ends' near ends by name, and no other key with one.
constexpr bool NearEndsAsNamed() {
    struct TPair {
        TPlacedKey Far, Near;
    };
    constexpr TPair Pairs[] = {
        {"x2", "x1"}, {"y2", "y1"}, {"Location2.x", "Location1.x"}, {"Location2.y", "Location1.y"}};
    std::size_t Paired = 0;
    for (std::size_t K = 0; K < PlacedKeyCount; ++K) Paired += PlacedNearEnds[K] != PlacedKeyCount;
    for (const TPair& P : Pairs)
        if (PlacedNearEnds[P.Far.Field] != P.Near.Field || PlacedKinds[P.Far.Field] != TPlacedKind::Coord ||
            PlacedKinds[P.Near.Field] != TPlacedKind::Coord)
            return false;
    return Paired == std::size(Pairs);
}
static_assert(NearEndsAsNamed());

// A placed key's value refused: the error the keyed read gives for it.
[[noreturn, gnu::noinline]] void FailPlacedKey(TRecordClass Class, TPlacedKey Key, std::string_view What) {
    TRecordIn(std::string_view(), true, Class).Fail(Key.Name(), What);
}

// An angle read through the reader's real value, refused when the records may not hold it.
template <class TIn>
bool PlacedAngle(const TIn& In, TPlacedKey Key, double& Value, TRecordClass Class) {
    double V = Value;
    if (!In.Real(Key, V)) return false;
    if (!IsReadableAngle(V)) [[unlikely]]
        FailPlacedKey(Class, Key, BadAngleText(V));
    Value = V;
    return true;
}

// The reader of a record line whose keys' pieces are known (TPlacedKeys): the getters of
// TRecordIn on the codec's keyed list, each value the piece's, without a lookup per key.
class TPlacedIn {
public:
    // The values lie in a text whose bytes up to Readable can be read.
    TPlacedIn(const TPlacedKeys& AKeys, const TRecordPiece* APieces, const char* AReadable, bool AImperial,
              TRecordClass AClass)
        : Keys(AKeys), Pieces(APieces), Readable(AReadable), Imperial(AImperial), Class(AClass) {}

    bool Bool(TPlacedKey Key, bool& Value) const {
        std::string_view V;
        if (!Found(Key, V)) return false;
        ReadBooleanText(V, Value);
        return true;
    }
    bool Int(TPlacedKey Key, Integer& Value) const {
        std::string_view V;
        Integer Read = 0;
        if (!Found(Key, V) || !ReadInteger(V, Read)) return false;
        Value = Read;
        return true;
    }
    bool Real(TPlacedKey Key, double& Value) const {
        std::string_view Text;
        double V = 0;
        if (!Found(Key, Text) || !ReadReal(Text, V)) return false;
        if (!std::isfinite(V)) [[unlikely]]
            Fail(Key, "the value is not a finite number");
        Value = V;
        return true;
    }
    bool Angle(TPlacedKey Key, double& Value) const { return PlacedAngle(*this, Key, Value, Class); }
    bool Coord(TPlacedKey Key, trazelle::Coord& Value) const {
        std::string_view Text;
        if (!Found(Key, Text)) return false;
        trazelle::Coord V = Value;
        if (!ReadShortMilsCoord(Text.data(), Text.size(), Readable, V)) ReadCoordText(Imperial, Text, V);
        if (!CoordRange.Holds(V)) [[unlikely]]
            Fail(Key, OutOfRangeText(V, CoordRange));
        Value = V;
        return true;
    }
    bool Layer(TPlacedKey Key, TLayer Current, TLayer& Value) const {
        std::string_view V;
        if (!Found(Key, V)) return false;
        Byte L = Current;
        ParameterFields().LayerOfValue(V, L);
        Value = L;
        return true;
    }
    template <bool (TPrimitive::*Get)() const, void (TPrimitive::*Set)(bool)>
    void Flag(TPlacedKey Key, TPrimitive& Object) const {
        std::string_view Found;
        if (!this->Found(Key, Found)) return;
        bool V = false;
        if (!ReadPlainBoolean(Found, V)) {
            V = (Object.*Get)();
            ReadBooleanText(Found, V);
        }
        (Object.*Set)(V);
    }
    bool ValueIs(TPlacedKey Key, std::string_view Value) const {
        std::string_view V;
        return Found(Key, V) && EqualText(V, Value);
    }

private:
    bool Found(TPlacedKey Key, std::string_view& Value) const {
        const std::int16_t Piece = Keys.Piece[Key.Field];
        if (Piece < 0) return false;
        Value = Pieces[Piece].Value;
        return true;
    }
    [[noreturn]] void Fail(TPlacedKey Key, std::string_view What) const { FailPlacedKey(Class, Key, What); }

    const TPlacedKeys& Keys;
    const TRecordPiece* Pieces;
    const char* Readable;
    bool Imperial;
    TRecordClass Class;
};

// The reader of a record line whose placed keys' values were noted as it was walked
// (TPlacedValues): the getters of TPlacedIn, a value of the plain form taken as it was read
// then, any other read from its text as TPlacedIn reads it.
class TNotedIn {
public:
    TNotedIn(const TPlacedValues& AValues, bool AImperial, TRecordClass AClass)
        : Values(AValues), Imperial(AImperial), Class(AClass) {}

    // The getters take a value noted in its plain form in line, any other out of line.
    [[gnu::always_inline]] bool Bool(TPlacedKey Key, bool& Value) const {
        if (!Has(Key)) return false;
        if (Numbered(Key))
            Value = Values.Number[Key.Field] != 0;
        else
            ReadBooleanText(ValueOf(Key), Value);
        return true;
    }
    [[gnu::always_inline]] bool Int(TPlacedKey Key, Integer& Value) const {
        if (!Has(Key)) return false;
        if (!Numbered(Key)) return TextInt(Key, Value);
        Value = Values.Number[Key.Field];
        return true;
    }
    bool Real(TPlacedKey Key, double& Value) const {
        double V = 0;
        if (!Has(Key) || !ReadReal(ValueOf(Key), V)) return false;
        if (!std::isfinite(V)) [[unlikely]]
            Fail(Key, "the value is not a finite number");
        Value = V;
        return true;
    }
    bool Angle(TPlacedKey Key, double& Value) const { return PlacedAngle(*this, Key, Value, Class); }
    [[gnu::always_inline]] bool Coord(TPlacedKey Key, trazelle::Coord& Value) const {
        if (!Has(Key)) return false;
        if (!Numbered(Key)) return TextCoord(Key, Value);
        const trazelle::Coord V = Values.Number[Key.Field];
        if (!CoordRange.Holds(V)) [[unlikely]]
            Fail(Key, OutOfRangeText(V, CoordRange));
        Value = V;
        return true;
    }
    // The layer of the layer key as noted (TPlacedValues::Number), which reads the name as
    // LayerOfValue does with the top layer as the current one.
    [[gnu::always_inline]] bool Layer(TPlacedKey Key, TLayer Current, TLayer& Value) const {
        if (!Has(Key)) return false;
        Byte L = Current;
        if (Numbered(Key) && Current == eTopLayer)
            L = static_cast<Byte>(Values.Number[Key.Field]);
        else
            ParameterFields().LayerOfValue(ValueOf(Key), L);
        Value = L;
        return true;
    }
    template <bool (TPrimitive::*Get)() const, void (TPrimitive::*Set)(bool)>
    [[gnu::always_inline]] void Flag(TPlacedKey Key, TPrimitive& Object) const {
        if (!Has(Key)) return;
        if (Numbered(Key))
            (Object.*Set)(Values.Number[Key.Field] != 0);
        else
            TextFlag<Get, Set>(Key, Object);
    }
    [[gnu::always_inline]] bool ValueIs(TPlacedKey Key, std::string_view Value) const {
        if (!Has(Key)) return false;
        const std::string_view Raw = Values.Value[Key.Field];
        // A short value of another length and without blanks at its ends is another text.
        if (Raw.size() != Value.size() && Raw.size() <= platform::MaxShortStringLength && !Raw.empty() &&
            !fast_param_detail::IsTrimChar(Raw.front()) && !fast_param_detail::IsTrimChar(Raw.back()))
            return false;
        return EqualText(ValueOf(Key), Value);
    }
    // Whether the line lacks the key or its value was read as noted (for a flag: "TRUE" or
    // "FALSE", which Flag sets alike however often it is taken).
    bool Plain(TPlacedKey Key) const { return !Has(Key) || Numbered(Key); }

private:
    [[gnu::noinline]] bool TextInt(TPlacedKey Key, Integer& Value) const {
        Integer Read = 0;
        if (!ReadInteger(ValueOf(Key), Read)) return false;
        Value = Read;
        return true;
    }
    [[gnu::noinline]] bool TextCoord(TPlacedKey Key, trazelle::Coord& Value) const {
        trazelle::Coord V = Value;
        ReadCoordText(Imperial, ValueOf(Key), V);
        if (!CoordRange.Holds(V)) [[unlikely]]
            Fail(Key, OutOfRangeText(V, CoordRange));
        Value = V;
        return true;
    }
    template <bool (TPrimitive::*Get)() const, void (TPrimitive::*Set)(bool)>
    [[gnu::noinline]] void TextFlag(TPlacedKey Key, TPrimitive& Object) const {
        bool V = (Object.*Get)();
        ReadBooleanText(ValueOf(Key), V);
        (Object.*Set)(V);
    }

    // The value as the codec's getters answer it (cut to 255 characters and trimmed): the
    // walk notes it as it lies.
    std::string_view ValueOf(TPlacedKey Key) const {
        using namespace fast_param_detail;
        const std::string_view Raw = Values.Value[Key.Field];
        if (Raw.size() <= platform::MaxShortStringLength &&
            (Raw.empty() || (!IsTrimChar(Raw.front()) && !IsTrimChar(Raw.back()))))
            return Raw;
        return TrimView(CutShort(Raw));
    }
    bool Has(TPlacedKey Key) const { return (Values.Present >> Key.Field & 1u) != 0; }
    bool Numbered(TPlacedKey Key) const { return (Values.Numbered >> Key.Field & 1u) != 0; }
    [[noreturn]] void Fail(TPlacedKey Key, std::string_view What) const { FailPlacedKey(Class, Key, What); }

    const TPlacedValues& Values;
    bool Imperial;
    TRecordClass Class;
};

// ---- Vias and pads -----------------------------------------------------------------------------

// Both sides are written once either is tented: the common "Tenting" key, read first, tents
// both, and only the explicit side keys can take one back.
void WriteTentingSides(TRecordOut& Out, const TPrimitive& O) {
    if (!O.GetTenting()) return;
    Out.Bool("TentingTop", O.GetTentingTop());
    Out.Bool("TentingBottom", O.GetTentingBottom());
}

void ReadTentingSides(const TRecordIn& R, TPrimitive& O) {
    R.Flag<&TPrimitive::GetTentingTop, &TPrimitive::SetTentingTop>("TentingTop", O);
    R.Flag<&TPrimitive::GetTentingBottom, &TPrimitive::SetTentingBottom>("TentingBottom", O);
}

constexpr auto ViaFields = [](auto& F, auto& O) {
    F.Coord("x", O.X);
    F.Coord("y", O.Y);
    F.Coord("Diameter", O.Diameter);
    F.Coord("HoleSize", O.HoleSize);
};

void WriteVia(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TVia&>(Object);
    TRecordOut Out(Text);
    ViaFields(Out, O);
    Out.Layer("StartLayer", O.StartLayer);
    Out.Layer("EndLayer", O.EndLayer);
    WritePadCacheParameters(Text, O.RuleCache);
    WriteTentingSides(Out, O);
}

void ReadVia(std::string_view Text, TPrimitive& Object) {
    if (!OnBoard(Object)) return;
    auto& O = static_cast<TVia&>(Object);
    const TRecordIn R = In(Text, O, C::Via);
    R.Flag<&TPrimitive::GetUserRouted, &TPrimitive::SetUserRouted>("UserRouted", O);
    ViaFields(R, O);
    R.Layer("StartLayer", eTopLayer, O.StartLayer);
    R.Layer("EndLayer", eBottomLayer, O.EndLayer);
    R.Coord("Location.x", O.X);
    R.Coord("Location.y", O.Y);
    // A damaged cache leaves the old one in place.
    TPadRuleCache Cache;
    ResetRuleCache(Cache);
    ReadPadCacheParameters(R.DefaultImperial(), Text, Cache);
    O.RuleCache = Cache;
    ReadTentingSides(R, O);
}

// One of the three pad keys: the plain key when the top, mid and bottom values are equal,
// otherwise the three keys.
template <class T, class Put>
void WriteStackValue(std::string_view Plain, std::string_view Suffix, T Top, T Mid, T Bot, Put&& Write) {
    if (Top == Mid && Mid == Bot) return Write(std::string(Plain), Top);
    Write("Top" + std::string(Suffix), Top);
    Write("Mid" + std::string(Suffix), Mid);
    Write("Bot" + std::string(Suffix), Bot);
}

// The plain key sets all three; otherwise each of the three keys present sets its own.
template <class T, class Get, class Set>
void ReadStackValue(std::string_view Plain, std::string_view Suffix, Get&& Read, Set&& Store) {
    T V{};
    if (Read(Plain, V)) {
        for (int I = 0; I < 3; ++I) Store(I, V);
        return;
    }
    static constexpr std::array<std::string_view, 3> Sides{"Top", "Mid", "Bot"};
    for (int I = 0; I < 3; ++I)
        if (Read(std::string(Sides[I]) + std::string(Suffix), V)) Store(I, V);
}

constexpr TLayer StackLayers[3] = {eTopLayer, eMidLayer1, eBottomLayer};

void WritePad(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TPad&>(Object);
    O.UpdateStack();
    TRecordOut Out(Text);
    Out.Str("Name", O.Name.View());
    Out.Coord("x", O.X);
    Out.Coord("y", O.Y);
    auto Coords = [&](const std::string& Key, Coord V) { Out.Coord(Key, V); };
    WriteStackValue("XSize", "XSize", O.GetTopXSize(), O.GetMidXSize(), O.GetBotXSize(), Coords);
    WriteStackValue("YSize", "YSize", O.GetTopYSize(), O.GetMidYSize(), O.GetBotYSize(), Coords);
    WriteStackValue("Shape", "Shape", O.GetTopShape(), O.GetMidShape(), O.GetBotShape(),
                    [&](const std::string& Key, TShapeKind V) { Out.Named(Key, N::PadShape, V); });
    Out.Coord("HoleSize", O.HoleSize);
    Out.Angle("Rotation", O.Rotation);
    Out.Bool("Plated", O.Plated);
    Out.Named("DaisyChain", N::DaisyChain, O.DaisyChain);
    WritePadCacheParameters(Text, O.RuleCache);
    Out.Int("PadMode", O.PadMode);
    Out.Str("SwapID_Pad", O.SwapID_Pad.View());
    Out.Str("SwapID_Gate", O.SwapID_Gate.View());
    Out.Int("GateID", O.GateID);
    WriteTentingSides(Out, O);
}

void ReadPad(std::string_view Text, TPrimitive& Object) {
    if (!OnBoard(Object)) return;
    auto& O = static_cast<TPad&>(Object);
    const TRecordIn R = In(Text, O, C::Pad);
    // Values that would damage the pad are refused before anything changes.
    Integer Mode = O.PadMode;
    if (R.Int("PadMode", Mode) && (Mode < PadStackSimple || Mode > PadStackFull))
        R.Fail("PadMode", "no such pad stack mode " + std::to_string(Mode));
    TPadRuleCache Cache;
    ResetRuleCache(Cache);
    ReadPadCacheParameters(R.DefaultImperial(), Text, Cache);

    R.Coord("x", O.X);
    R.Coord("y", O.Y);
    auto ReadCoord = [&](std::string_view Key, Coord& V) { return R.Coord(Key, V); };
    ReadStackValue<Coord>("YSize", "YSize", ReadCoord, [&](int I, Coord V) { O.SetStackYSize(StackLayers[I], V); });
    ReadStackValue<Coord>("XSize", "XSize", ReadCoord, [&](int I, Coord V) { O.SetStackXSize(StackLayers[I], V); });
    ReadStackValue<TShapeKind>(
        "Shape", "Shape", [&](std::string_view Key, TShapeKind& V) { return R.Named(Key, N::PadShape, V); },
        [&](int I, TShapeKind V) { O.SetStackShape(StackLayers[I], V); });
    R.Coord("HoleSize", O.HoleSize);
    R.Angle("Rotation", O.Rotation);
    R.Bool("Plated", O.Plated);
    std::string S;
    if (R.Str("Name", S)) O.SetName(S);
    R.Named("DaisyChain", N::DaisyChain, O.DaisyChain);
    if (R.Str("Designator", S)) O.SetName(S);
    R.Coord("Location.X", O.X);
    R.Coord("Location.Y", O.Y);
    O.RuleCache = Cache;
    O.SetPadStackMode(static_cast<TPadStackMode>(Mode));
    if (R.Str("SwapID_Pad", S)) O.SwapID_Pad.Set(S);
    if (R.Str("SwapID_Gate", S)) O.SwapID_Gate.Set(S);
    R.Int("GateID", O.GateID);
    ReadTentingSides(R, O);
}

// ---- Connections, from-tos -------------------------------------------------------------------

void WriteConnection(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TConnection&>(Object);
    TRecordOut Out(Text);
    CornerFields(Out, O);
    Out.Layer("Layer1", O.Layer1);
    Out.Layer("Layer2", O.Layer2);
}

void ReadConnection(std::string_view Text, TPrimitive& Object) {
    if (!OnBoard(Object)) return;
    auto& O = static_cast<TConnection&>(Object);
    const TRecordIn R = In(Text, O, C::Connection);
    CornerFields(R, O);
    R.Layer("Layer1", eTopLayer, O.Layer1);
    R.Layer("Layer2", eTopLayer, O.Layer2);
    O.Layer = eMultiLayer;
}

void WriteFromTo(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TFromTo&>(Object);
    TRecordOut Out(Text);
    Out.Str("From", O.GetFromPadName());
    Out.Str("To", O.GetToPadName());
    Out.Str("Net", O.GetNetName());
}

void ReadFromTo(std::string_view Text, TPrimitive& Object) {
    auto& O = static_cast<TFromTo&>(Object);
    const TRecordIn R = In(Text, O, C::FromTo);
    std::string S;
    if (R.Str("From", S)) O.SetFromPadName(S);
    if (R.Str("To", S)) O.SetToPadName(S);
    if (R.Str("Net", S)) O.SetNetName(S);
}

// ---- Embedded records and violations -----------------------------------------------------------

// What the codec writes for a layer without a name.
constexpr std::string_view UnnamedLayerText = "UNKNOWN";

constexpr std::string_view CommonKeys[] = {"Selection", "Layer",   "Locked",        "PolygonOutline",   "UserRouted",
                                           "TearDrop",  "Tenting", "TestPoint_Top", "TestPoint_Bottom", "Keepout"};

void WriteEmbedded(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TEmbedded&>(Object);
    TRecordOut Out(Text);
    Out.Str("Name", O.Name.View());
    const std::string_view Stored = O.GetRecordText();
    if (Stored.empty()) return;
    if (Stored.front() != '|') Text += '|';
    Text += Stored;
}

void ReadEmbedded(std::string_view Text, TPrimitive& Object) {
    auto& O = static_cast<TEmbedded&>(Object);
    const TRecordIn R = In(Text, O, C::Embedded);
    // The writer puts the record kind and the common keys in front of the name, and the stored
    // text after it; those keys are not part of the stored text (kept, they would be written
    // again in front of themselves at every save). Pairs after the name are the stored text's
    // own, even where they repeat a common key (an embedded object of a kind with those keys):
    // they stay, so what is written reads back to the same record. A record without a name
    // loses the first of each.
    TParameterList Pairs;
    Pairs.Parse(Text);
    const TParameter* const NamePair = Pairs.Find("Name");
    const std::size_t NameAt = NamePair ? static_cast<std::size_t>(NamePair - &Pairs[0]) : Pairs.Count();
    std::vector<bool> Drop(Pairs.Count(), false);
    auto DropFirst = [&](std::string_view Key) {
        if (const TParameter* P = Pairs.Find(Key); P && static_cast<std::size_t>(P - &Pairs[0]) <= NameAt)
            Drop[static_cast<std::size_t>(P - &Pairs[0])] = true;
    };
    DropFirst("Name");
    DropFirst("Record");
    for (std::string_view Key : CommonKeys) DropFirst(Key);
    std::string Stored;
    Pairs.Build(Stored, Drop);
    if (Stored.size() >= EmbeddedRecordSize)
        R.Fail("Name", "the stored record of " + std::to_string(Stored.size()) + " characters exceeds " +
                           std::to_string(EmbeddedRecordSize - 1));
    O.SetName(R.StrOrEmpty("Name"));
    O.SetRecordText(Stored);
}

void WriteViolation(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TViolation&>(Object);
    TRecordOut Out(Text);
    if (O.Rule) Out.Int("RuleIndex", O.Rule->SaveIndex);
    auto Prim = [&](std::string_view Id, std::string_view Index, const TPrimitive* P) {
        if (!P) return;
        Out.Str(Id, ObjectIdName(P->ObjectId));
        Out.Int(Index, P->SaveIndex);
    };
    Prim("Prim1Id", "Prim1Index", O.Primitive1);
    Prim("Prim2Id", "Prim2Index", O.Primitive2);
    Out.Str("Description", O.Description.View());
}

// Violations are made again by the design-rule check, never read back.
void ReadViolation(std::string_view, TPrimitive&) {}

// The common keys (a TRecordIn or a TPlacedIn).
template <class TIn>
void ReadPrimitiveFields(const TIn& R, TPrimitive& O) {
    R.template Flag<&TPrimitive::GetSelected, &TPrimitive::SetSelected>("Selection", O);
    // The layer-less objects (the board, its outline) are written as "UNKNOWN" and read back
    // without a layer; any other unknown name reads as the top layer.
    if (R.ValueIs("Layer", UnnamedLayerText))
        O.Layer = eNoLayer;
    else
        R.Layer("Layer", eTopLayer, O.Layer);
    if (bool Locked = !O.GetMoveable(); R.Bool("Locked", Locked)) O.SetMoveable(!Locked);
    R.template Flag<&TPrimitive::GetPolygonOutline, &TPrimitive::SetPolygonOutline>("PolygonOutline", O);
    ReadUserRoutedAndTearDrop(R, O);
    R.template Flag<&TPrimitive::GetTenting, &TPrimitive::SetTenting>("Tenting", O);
    R.template Flag<&TPrimitive::GetTestPointTop, &TPrimitive::SetTestPointTop>("TestPoint_Top", O);
    R.template Flag<&TPrimitive::GetTestPointBottom, &TPrimitive::SetTestPointBottom>("TestPoint_Bottom", O);
    R.template Flag<&TPrimitive::GetKeepout, &TPrimitive::SetKeepout>("Keepout", O);
}

constexpr TRecordOperations Operations[] = {
    {C::Primitive, &ReadPrimitiveV5, &WritePrimitiveV5},
    {C::RectangularPrimitive, &ReadRectangularPrimitive, &WriteRectangularPrimitive},
    {C::Text, &ReadText, &WriteText},
    {C::Track, &ReadTrack, &WriteTrack},
    {C::Arc, &ReadArc, &WriteArc},
    {C::Via, &ReadVia, &WriteVia},
    {C::Pad, &ReadPad, &WritePad},
    {C::Connection, &ReadConnection, &WriteConnection},
    {C::FromTo, &ReadFromTo, &WriteFromTo},
    {C::Embedded, &ReadEmbedded, &WriteEmbedded},
    {C::Violation, &ReadViolation, &WriteViolation},
};

}  // namespace

void WritePrimitiveV5(std::string& Text, const TPrimitive& O) {
    TRecordOut Out(Text);
    Out.Bool("Selection", O.GetSelected());
    Out.Layer("Layer", O.Layer);
    Out.Bool("Locked", !O.GetMoveable());
    Out.Bool("PolygonOutline", O.GetPolygonOutline());
    // Written either way: a fresh object is user-routed, so a missing key would turn every
    // routed-by-the-autorouter object into a user-routed one on reading.
    Out.Bool("UserRouted", O.GetUserRouted());
    Out.BoolIfSet("TearDrop", O.GetTearDrop());
    Out.BoolIfSet("Tenting", O.GetTenting());
    Out.BoolIfSet("TestPoint_Top", O.GetTestPointTop());
    Out.BoolIfSet("TestPoint_Bottom", O.GetTestPointBottom());
    Out.BoolIfSet("Keepout", O.GetKeepout());
}

void ReadPrimitiveV5(std::string_view Text, TPrimitive& O) {
    if (!OnBoard(O)) return;
    const TRecordIn R = In(Text, O, C::Primitive);
    ReadPrimitiveFields(R, O);
}

std::span<const TRecordOperations> PrimitiveRecordOperations() { return Operations; }

bool ReadsPlacedRecords(const TParameters_Abstract& Table) {
    return Table.ReadOperation(C::Primitive) == &ReadPrimitiveV5 && Table.ReadOperation(C::Track) == &ReadTrack &&
           Table.ReadOperation(C::Arc) == &ReadArc;
}

void PlaceKeys(const TRecordSplit& Split, TPlacedKeys& Keys) {
    for (std::size_t K = 0; K < PlacedKeyCount; ++K) {
        Keys.Piece[K] = -1;
        for (std::size_t I = 0; I < Split.Count && I < 0x7FFF; ++I)
            if (platform::SameText(Split.Pieces[I].Name, PlacedKeyNames[K])) {
                Keys.Piece[K] = static_cast<std::int16_t>(I);
                break;
            }
    }
}

bool ReadPlacedRecord(TPrimitive& Object, const TPlacedKeys& Keys, const TRecordSplit& Split, const char* Readable) {
    const TRecordPiece* const Pieces = Split.Pieces;
    const TBoard* Board = UnitBoardOf(Object);
    if (!Board) return false;
    const bool Imperial = Board->IsImperialUnits();
    if (Object.ObjectId == eTrackObject) {
        ReadPrimitiveFields(TPlacedIn(Keys, Pieces, Readable, Imperial, C::Primitive), Object);
        const TPlacedIn R(Keys, Pieces, Readable, Imperial, C::Track);
        ReadTrackFields(R, static_cast<TTrack&>(Object));
        return true;
    }
    if (Object.ObjectId == eArcObject) {
        ReadPrimitiveFields(TPlacedIn(Keys, Pieces, Readable, Imperial, C::Primitive), Object);
        const TPlacedIn R(Keys, Pieces, Readable, Imperial, C::Arc);
        ArcFields(R, static_cast<TArc&>(Object));
        return true;
    }
    return false;
}

std::int32_t placed_detail::LayerOfPlacedName(TPlacedValues& Values, std::string_view Name) {
    // As ReadPrimitiveFields reads the key: the unnamed layer's text for no layer, else the
    // layer the name gives with the top layer as the current one.
    Byte L = eTopLayer;
    if (EqualText(Name, UnnamedLayerText))
        L = eNoLayer;
    else
        ParameterFields().LayerOfValue(Name, L);
    Values.LayerWord = 0;
    Values.LayerNameSize = 0xFF;
    if (!Name.empty() && Name.size() <= 8) {
        std::memcpy(&Values.LayerWord, Name.data(), Name.size());
        Values.LayerNameSize = Name.size();
        Values.LayerOfName = L;
    }
    return L;
}

bool ReadPlacedValues(TPrimitive& Object, const TPlacedValues& Values) {
    const TBoard* Board = UnitBoardOf(Object);
    if (!Board) return false;
    const bool Imperial = Board->IsImperialUnits();
    if (Object.ObjectId == eTrackObject) {
        ReadPrimitiveFields(TNotedIn(Values, Imperial, C::Primitive), Object);
        ReadTrackFields<false>(TNotedIn(Values, Imperial, C::Track), static_cast<TTrack&>(Object));
        return true;
    }
    if (Object.ObjectId == eArcObject) {
        ReadPrimitiveFields(TNotedIn(Values, Imperial, C::Primitive), Object);
        const TNotedIn R(Values, Imperial, C::Arc);
        ArcFields(R, static_cast<TArc&>(Object));
        return true;
    }
    return false;
}

}  // namespace trazelle
