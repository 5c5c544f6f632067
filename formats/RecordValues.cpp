#include "formats/RecordValues.h"

#include <array>

#include "model/board/Boardobj.h"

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
    if (!P.GetStringParameter(Text, Key, Value)) Value.clear();
    return Value;
}

bool TRecordIn::Layer(const TListKey& Key, TLayer Current, TLayer& Value) const {
    Byte L = Current;
    if (TFastParameterList* List = FastList()) {
        std::string_view Found;
        if (!List->Find(Key, Found)) return false;
        P.LayerOfValue(Found, L);
    } else if (!P.GetLayerParameter(Text, Key.Name, L)) {
        return false;
    }
    Value = L;
    return true;
}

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
            if (Table.ReadOperation(Op.Class) == Op.Read) Table.SetRead(Op.Class, nullptr);
            if (Table.WriteOperation(Op.Class) == Op.Write) Table.SetWrite(Op.Class, nullptr);
        }
}

}  // namespace trazelle
