// The value forms of the version-5 record strings, as every record reader and writer of this
// folder uses them: booleans ("TRUE"/"FALSE"), integers, reals with three or six decimals,
// coordinates with their unit ("10mil"; a number without a unit is read in the board's unit),
// layer names, texts (at most 255 characters) and the enumerations held by name. All values go
// through the module's parameter codec (model/base/PcbParam.h), so a record and a
// process parameter text read the same way.
//
// A writer (TRecordOut) and a reader (TRecordIn) have the same operation for each value form,
// so a record lists its plain fields once, in a template taking either and the object (const
// when written): Fields(Out, Object) writes them and Fields(In, Object) reads them.
//
// A reader answers whether the key was there and its value read; a field changes only then. A
// count or index read from a record that exceeds what the object can hold raises
// EParameterRecordError naming the record class, the key and the value, before anything is
// stored.
#pragma once

#include "formats/Parameters_Abstract.h"
#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "model/base/ParameterValueTexts.h"
#include "model/base/PcbParam.h"
#include "model/base/RecordTexts.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ValueRanges.h"
#include "model/primitives/Primitives.h"
#include "platform/core/Exception.h"

#include <cmath>
#include <span>
#include <string>
#include <string_view>

namespace trazelle {

class EParameterRecordError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// Key + decimal number + suffix: ("Kind", 3) -> "Kind3"; ("Reference", 0, "Prim") -> "Reference0Prim".
std::string NumberedKey(std::string_view Prefix, Integer Number, std::string_view Suffix = {});

// Texts go into records through model/base/RecordTexts.h: escaped where they hold "|" or a
// line end.
class TRecordOut {
public:
    explicit TRecordOut(std::string& AText) : Text(AText), P(ParameterFields()) {}

    void Bool(std::string_view Key, bool Value) { P.AddBooleanParameter(Text, Key, Value); }
    // Written only when the value is true.
    void BoolIfSet(std::string_view Key, bool Value) {
        if (Value) Bool(Key, true);
    }
    void Int(std::string_view Key, Integer Value) { P.AddIntegerParameter(Text, Key, Value); }
    void Low(std::string_view Key, Integer Value) { Int(Key, Value); }
    void Real3(std::string_view Key, double Value) { P.AddDoubleParameter(Text, Key, Value); }
    void Real6(std::string_view Key, double Value) { P.AddPreciseFloatParameter(Text, Key, Value); }
    void Angle(std::string_view Key, double Value) { Real3(Key, Value); }
    void Coord(std::string_view Key, trazelle::Coord Value) { P.AddCoordParameter(Text, Key, Value); }
    void CoordMils(std::string_view Key, trazelle::Coord Value) { Coord(Key, Value); }
    void Str(std::string_view Key, std::string_view Value) {
        std::string Escaped;
        P.AddStringParameter(Text, Key, ShortRecordTextValue(Key, Value, Escaped));
    }
    void Layer(std::string_view Key, Integer Value) { P.AddLayerParameter(Text, Key, Value); }
    void Named(std::string_view Key, TParameterNames Names, Integer Value) {
        P.AddNamedParameter(Text, Key, Names, Value);
    }
    std::string& Raw() { return Text; }

private:
    std::string& Text;
    const TParameterFields& P;
};

class TRecordIn {
public:
    // Class names the record in errors.
    TRecordIn(std::string_view AText, bool ADefaultImperial, TRecordClass AClass)
        : Text(AText), Imperial(ADefaultImperial), Class(AClass), P(ParameterFields()), Fast(P.FastParameterState()) {}

    bool Has(std::string_view Key) const;
    bool Bool(const TListKey& Key, bool& Value) const {
        if (TFastParameterList* L = FastList()) {
            const std::int32_t Pair = L->PairOf(Key);
            if (Pair < 0) return false;
            ReadBooleanText(L->PairValue(Pair), Value);
            return true;
        }
        return BoolByCodec(Key.Name, Value);
    }
    bool Int(const TListKey& Key, Integer& Value) const {
        if (TFastParameterList* L = FastList()) {
            const std::int32_t Pair = L->PairOf(Key);
            return Pair >= 0 && ReadIntegerInto(L->PairValue(Pair), Value);
        }
        return IntByCodec(Key.Name, Value);
    }
    // An integer whose low bits (the width of T) are stored, as the codec's byte, word and
    // small-integer getters keep them.
    template <class T>
    bool Low(const TListKey& Key, T& Value) const {
        Integer V = 0;
        if (!Int(Key, V)) return false;
        Value = static_cast<T>(V);
        return true;
    }
    // A real that reads as an infinity or not a number raises EParameterRecordError.
    bool Real(const TListKey& Key, double& Value) const {
        double V = Value;
        if (TFastParameterList* L = FastList()) {
            const std::int32_t Pair = L->PairOf(Key);
            if (Pair < 0 || !ReadRealInto(L->PairValue(Pair), V)) return false;
        } else if (!RealByCodec(Key.Name, V)) {
            return false;
        }
        if (!std::isfinite(V)) [[unlikely]]
            Fail(Key.Name, "the value is not a finite number");
        Value = V;
        return true;
    }
    bool Real3(const TListKey& Key, double& Value) const { return Real(Key, Value); }
    // An angle in degrees (three decimals); one beyond MaxAngleMagnitude raises
    // EParameterRecordError before the field changes.
    bool Angle(const TListKey& Key, double& Value) const {
        double V = Value;
        if (!Real(Key, V)) return false;
        if (!IsReadableAngle(V)) [[unlikely]]
            Fail(Key.Name, BadAngleText(V));
        Value = V;
        return true;
    }
    bool Real6(const TListKey& Key, double& Value) const { return Real(Key, Value); }
    bool Coord(const TListKey& Key, trazelle::Coord& Value) const { return CoordIn(Imperial, Key, Value); }
    // A coordinate whose unit-less numbers are mils, whatever the board's unit.
    bool CoordMils(const TListKey& Key, trazelle::Coord& Value) const { return CoordIn(true, Key, Value); }
    // Unchanged when missing.
    bool Str(const TListKey& Key, std::string& Value) const {
        if (TFastParameterList* L = FastList()) {
            const std::int32_t Pair = L->PairOf(Key);
            if (Pair < 0) return false;
            Value.assign(L->PairValue(Pair));
            RestoreRecordText(Value);
            return true;
        }
        return StrByCodec(Key.Name, Value);
    }
    // The value, or the empty text when the key is missing (the fields read straight from
    // the record).
    std::string StrOrEmpty(std::string_view Key) const;
    // A layer name; "CURRENT" reads as Current, an unknown name as the top layer.
    bool Layer(const TListKey& Key, TLayer Current, TLayer& Value) const {
        if (TFastParameterList* L = FastList()) {
            const std::int32_t Pair = L->PairOf(Key);
            if (Pair < 0) return false;
            LayerOfValue(L->PairValue(Pair), Current, Value);
            return true;
        }
        return LayerByCodec(Key.Name, Current, Value);
    }
    // A flag read through the object's setter when its key is present (a value that is not a
    // boolean keeps the current one). The getter and setter are named where it is called, so
    // that they are called directly (a final setter in place).
    template <bool (TPrimitive::*Get)() const, void (TPrimitive::*Set)(bool)>
    void Flag(const TListKey& Key, TPrimitive& Object) const {
        if (TFastParameterList* L = FastList()) {
            // Most flags are written only when set: a missing key asks nothing of the object.
            const std::int32_t Pair = L->PairOf(Key);
            if (Pair >= 0) SetFlagOf<Get, Set>(L->PairValue(Pair), Object);
            return;
        }
        FlagByCodec(Key.Name, Object, Get, Set);
    }
    // Whether the key is there with the value Value (without regard to case).
    bool ValueIs(const TListKey& Key, std::string_view Value) const {
        if (TFastParameterList* L = FastList()) {
            const std::int32_t Pair = L->PairOf(Key);
            return Pair >= 0 && EqualText(L->PairValue(Pair), Value);
        }
        return ValueIsByCodec(Key.Name, Value);
    }
    template <class T>
    bool Named(std::string_view Key, TParameterNames Names, T& Value) const {
        Integer V = static_cast<Integer>(Value);
        if (!P.GetNamedParameter(Text, Key, Names, V)) return false;
        Value = static_cast<T>(V);
        return true;
    }
    // A count of 0 to Limit; a negative count or one above Limit raises EParameterRecordError.
    bool Count(std::string_view Key, Integer Limit, Integer& Value) const;
    [[noreturn]] void Fail(std::string_view Key, std::string_view What) const;

    std::string_view GetText() const { return Text; }
    bool DefaultImperial() const { return Imperial; }

private:
    // The codec's keyed list while its fast mode is on: the getters then read it straight, as
    // the codec's getters would, without a call through the service for each key. Each getter
    // finds its key's pair where it is called and reads the value found out of line.
    TFastParameterList* FastList() const { return Fast && Fast->On ? Fast->List : nullptr; }
    // A coordinate outside the board's range (one the 32-bit clamp of the number reader
    // touched included) raises EParameterRecordError before the field changes.
    bool CoordIn(bool DefaultImperial, const TListKey& Key, trazelle::Coord& Value) const {
        trazelle::Coord V = Value;
        if (TFastParameterList* L = FastList()) {
            const std::int32_t Pair = L->PairOf(Key);
            if (Pair < 0) return false;
            ReadCoordInto(DefaultImperial, L->PairValue(Pair), V);
        } else if (!CoordByCodec(DefaultImperial, Key.Name, V)) {
            return false;
        }
        if (!CoordRange.Holds(V)) [[unlikely]]
            Fail(Key.Name, OutOfRangeText(V, CoordRange));
        Value = V;
        return true;
    }

    // The values found, read as the codec's getters read them: Value changes only when the
    // text reads.
    static bool ReadIntegerInto(std::string_view Found, Integer& Value);
    static bool ReadRealInto(std::string_view Found, double& Value);
    static void ReadCoordInto(bool DefaultImperial, std::string_view Found, trazelle::Coord& Value);
    void LayerOfValue(std::string_view Found, TLayer Current, TLayer& Value) const;
    // Sets a flag from its value: "TRUE" or "FALSE" alone, any other text read against the
    // current value (only a value that is neither needs it).
    template <bool (TPrimitive::*Get)() const, void (TPrimitive::*Set)(bool)>
    [[gnu::noinline]] static void SetFlagOf(std::string_view Found, TPrimitive& Object) {
        bool V = false;
        if (!ReadPlainBoolean(Found, V)) {
            V = (Object.*Get)();
            ReadBooleanText(Found, V);
        }
        (Object.*Set)(V);
    }
    // The same through the codec's getters, outside its fast mode.
    bool BoolByCodec(std::string_view Key, bool& Value) const;
    bool IntByCodec(std::string_view Key, Integer& Value) const;
    bool RealByCodec(std::string_view Key, double& Value) const;
    bool CoordByCodec(bool DefaultImperial, std::string_view Key, trazelle::Coord& Value) const;
    bool StrByCodec(std::string_view Key, std::string& Value) const;
    bool LayerByCodec(std::string_view Key, TLayer Current, TLayer& Value) const;
    void FlagByCodec(std::string_view Key, TPrimitive& Object, bool (TPrimitive::*Get)() const,
                     void (TPrimitive::*Set)(bool)) const;
    bool ValueIsByCodec(std::string_view Key, std::string_view Value) const;

    std::string_view Text;
    bool Imperial;
    TRecordClass Class;
    const TParameterFields& P;
    const TFastParameterState* Fast;
};

// The board whose unit the object's unit-less coordinates take: its board, or itself for a
// board; nil for an object that is not on a board (whose readers mostly read nothing).
const TBoard* UnitBoardOf(const TPrimitive& Object);
inline bool IsOnBoard(const TPrimitive& Object) { return UnitBoardOf(Object) != nullptr; }
// A reader of the object's record in its board's unit (mils without a board).
TRecordIn RecordInOf(std::string_view Text, const TPrimitive& Object, TRecordClass Class);

// One class's pair of operations for the version-5 table.
struct TRecordOperations {
    TRecordClass Class;
    TReadParametersOp Read;
    TWriteParametersOp Write;
};

// The operations each record unit gives (PrimitiveRecords, GroupRecords, DimensionRecords,
// BoardHeaderRecord).
std::span<const TRecordOperations> PrimitiveRecordOperations();
std::span<const TRecordOperations> GroupRecordOperations();
std::span<const TRecordOperations> DimensionRecordOperations();
std::span<const TRecordOperations> BoardHeaderRecordOperations();

// Sets (clears) the version-5 operations of every class these record units know. The module
// installs them at start-up together with the record service.
void InstallVersion5Records();
void RemoveVersion5Records();

}  // namespace trazelle
