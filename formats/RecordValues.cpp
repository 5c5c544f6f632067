/*
 * Holds the out-of-line half of TRecordIn and fills the version-5 table. An inline getter finds
 * its pair in the codec's fast list and hands the text found to one of the Into functions; outside
 * the fast mode the ByCodec functions look the key up in the record text. The install function
 * sets the operations of the four record units, and the remove function takes back the same ones.
 */
#include "formats/RecordValues.h"

#include "model/board/Boardobj.h"

#include <array>

namespace trazelle {

std::string NumberedKey(std::string_view Prefix, Integer Number, std::string_view Suffix) {
    std::string Key(Prefix);
    Key += std::to_string(Number);
    Key += Suffix;
    return Key;
}

bool TRecordIn::Has(std::string_view Key) const {
    std::string Value;
    return P.GetStringParameter(Text, Key, Value);
}

std::string TRecordIn::StrOrEmpty(std::string_view Key) const {
    std::string Value;
    // Clears the value after a failed lookup, so the result does not depend on what the codec
    // leaves in it.
    if (!P.GetStringParameter(Text, Key, Value)) Value.clear();
    RestoreRecordText(Value);
    return Value;
}

// Reads into a local first, so a text that is no integer leaves Value untouched whatever
// ReadInteger did to its output.
bool TRecordIn::ReadIntegerInto(std::string_view Found, Integer& Value) {
    Integer Read = 0;
    if (!ReadInteger(Found, Read)) return false;
    Value = Read;
    return true;
}

bool TRecordIn::ReadRealInto(std::string_view Found, double& Value) {
    double Read = 0;
    if (!ReadReal(Found, Read)) return false;
    Value = Read;
    return true;
}

void TRecordIn::ReadCoordInto(bool DefaultImperial, std::string_view Found, trazelle::Coord& Value) {
    ReadCoordText(DefaultImperial, Found, Value);
}

void TRecordIn::LayerOfValue(std::string_view Found, TLayer Current, TLayer& Value) const {
    Byte L = Current;
    P.LayerOfValue(Found, L);
    Value = L;
}

bool TRecordIn::BoolByCodec(std::string_view Key, bool& Value) const { return P.GetBooleanParameter(Text, Key, Value); }

bool TRecordIn::IntByCodec(std::string_view Key, Integer& Value) const {
    return P.GetIntegerParameter(Text, Key, Value);
}

bool TRecordIn::RealByCodec(std::string_view Key, double& Value) const {
    return P.GetDoubleParameter(Text, Key, Value);
}

bool TRecordIn::CoordByCodec(bool DefaultImperial, std::string_view Key, trazelle::Coord& Value) const {
    return P.GetCoordParameter(DefaultImperial, Text, Key, Value);
}

bool TRecordIn::StrByCodec(std::string_view Key, std::string& Value) const {
    if (!P.GetStringParameter(Text, Key, Value)) return false;
    RestoreRecordText(Value);
    return true;
}

bool TRecordIn::LayerByCodec(std::string_view Key, TLayer Current, TLayer& Value) const {
    Byte L = Current;
    if (!P.GetLayerParameter(Text, Key, L)) return false;
    Value = L;
    return true;
}

// V starts as the object's present flag, so a key whose text is no boolean hands the setter the
// value it already had.
void TRecordIn::FlagByCodec(std::string_view Key, TPrimitive& Object, bool (TPrimitive::*Get)() const,
                            void (TPrimitive::*Set)(bool)) const {
    bool V = (Object.*Get)();
    if (P.GetBooleanParameter(Text, Key, V)) (Object.*Set)(V);
}

bool TRecordIn::ValueIsByCodec(std::string_view Key, std::string_view Value) const {
    std::string Found;
    return P.GetStringParameter(Text, Key, Found) && EqualText(Found, Value);
}

// Limit itself is allowed: with Limit 10, "10" is stored while "11" and "-1" raise before Value is
// assigned. A missing key gives false and no error.
bool TRecordIn::Count(std::string_view Key, Integer Limit, Integer& Value) const {
    Integer V = 0;
    if (!Int(Key, V)) return false;
    if (V < 0 || V > Limit) Fail(Key, "the count " + std::to_string(V) + " is outside 0 to " + std::to_string(Limit));
    Value = V;
    return true;
}

void TRecordIn::Fail(std::string_view Key, std::string_view What) const {
    throw EParameterRecordError("Damaged " + std::string(RecordClassName(Class)) + " record, key \"" +
                                std::string(Key) + "\": " + std::string(What));
}

// A board is recognised by its ObjectId first, so its own Board field is not consulted.
const TBoard* UnitBoardOf(const TPrimitive& Object) {
    if (Object.ObjectId == eBoardObject) return static_cast<const TBoard*>(&Object);
    return Object.Board;
}

TRecordIn RecordInOf(std::string_view Text, const TPrimitive& Object, TRecordClass Class) {
    const TBoard* Board = UnitBoardOf(Object);
    return TRecordIn(Text, Board ? Board->IsImperialUnits() : true, Class);
}

void InstallVersion5Records() {
    TParameters_Abstract& Table = Parameters_Version5();
    for (auto Units : {PrimitiveRecordOperations(), GroupRecordOperations(), DimensionRecordOperations(),
                       BoardHeaderRecordOperations()})
        for (const TRecordOperations& Op : Units) {
            Table.SetRead(Op.Class, Op.Read);
            Table.SetWrite(Op.Class, Op.Write);
        }
}

void RemoveVersion5Records() {
    TParameters_Abstract& Table = Parameters_Version5();
    for (auto Units : {PrimitiveRecordOperations(), GroupRecordOperations(), DimensionRecordOperations(),
                       BoardHeaderRecordOperations()})
        for (const TRecordOperations& Op : Units) {
            // A slot is cleared only while it still holds the operation installed here; one that
            // has been set to something else since then stays.
            if (Table.ReadOperation(Op.Class) == Op.Read) Table.SetRead(Op.Class, nullptr);
            if (Table.WriteOperation(Op.Class) == Op.Write) Table.SetWrite(Op.Class, nullptr);
        }
}

}  // namespace trazelle
