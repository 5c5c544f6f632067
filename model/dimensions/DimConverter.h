// The dimension converter: carries dimensions through the ASCII board format, which stores
// only the Original kind as a dimension record of its own. Before an ASCII save every other
// dimension becomes a temporary embedded object (TEmbedded) whose record text is the
// dimension's full version-5 parameter record; after an ASCII load those embedded objects are
// turned back into dimensions whose references are linked again to the primitives read from
// the same file. References travel as the referenced object's identity: its object id and its
// SaveIndex, numbered per object id.
//
// The lookup is by that identity (TSaveIndexMap), never by position in a numbering: a file
// whose save indexes have gaps still resolves every reference to the object it was written
// for.
//
// Converting records back is all or nothing: a dimension record whose text is damaged
// (unreadable kind, a kind that does not exist, counts out of range, an unknown style name, a
// layer that holds no objects, an angle that is not a finite number) raises
// EDimensionRecordDamaged and leaves the board as it was: no dimension is added, no embedded
// object is marked or removed.
//
// The ASCII writer: Create, NumberPrimitives, DimensionsToEmbedded, write, RemoveMarkedEmbedded.
// The ASCII reader: Create, RegisterPrimitive for each read object carrying a save index, then
// EmbeddedToDimensions, RemoveMarkedEmbedded, and the warning when ReferencesInvalidFlag is set.
#pragma once

#include "model/board/Iterator.h"
#include "model/dimensions/Dimension.h"
#include "platform/core/Exception.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TEmbedded;

class EDimensionRecordDamaged : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// The warning the ASCII reader shows when ReferencesInvalidFlag is set.
inline constexpr const char* DimensionReferencesWarning =
    "Dimension references have not been validated correctly.\rPlease check dimension references for correctness.";

// ---------------------------------------------------------------------------------------------
// The dimension's version-5 parameter record, through the installed parameter codec.

// Appends the dimension's keys: the primitive keys, the dimension keys (after
// UpdateReferencePoints and RestoreChildOrder), the text children's positions and the kind's
// own keys.
void WriteDimensionParametersV5(TDimension& Dimension, std::string& Text);
// Reads every key WriteDimensionParametersV5 writes except "ObjectID", "DimensionKind",
// "DrcError" and the references' "Prim" and "ObjectID", which the file readers resolve. Only
// with a board (its unit reads numbers without a unit); validation is held off meanwhile.
// Missing keys leave the fields as they are; damaged values raise EDimensionRecordDamaged.
void ReadDimensionParametersV5(TDimension& Dimension, std::string_view Text);

// The own keys of a kind that the built-in ones do not cover (the angular, radial, leader and
// centre kinds register theirs here). A nil pair unregisters.
using TDimensionKeysWriter = void (*)(const TDimension& Dimension, std::string& Text);
using TDimensionKeysReader = void (*)(TDimension& Dimension, std::string_view Text);
void RegisterDimensionKindKeys(TDimensionKind Kind, TDimensionKeysWriter Writer, TDimensionKeysReader Reader);

// ---------------------------------------------------------------------------------------------

class TDimensionConverter {
public:
    explicit TDimensionConverter(TBoard* ABoard) : Board(ABoard) {}
    virtual ~TDimensionConverter() = default;
    TDimensionConverter(const TDimensionConverter&) = delete;
    TDimensionConverter& operator=(const TDimensionConverter&) = delete;

    // ---- virtual operations, in slot order ------------------------------------------------------
    // The primitive saved with this identity; base: none.
    virtual TPrimitive* FindPrimitive(Byte ObjectId, Integer SaveIndex);
    // Every dimension record among the board's embedded objects becomes a dimension on the
    // board and its embedded object is marked (temporary mark 2) for RemoveMarkedEmbedded.
    // All or nothing: a damaged record raises EDimensionRecordDamaged with the board unchanged.
    virtual void EmbeddedToDimensions();
    // Every dimension that is not of the Original kind gets a marked embedded object holding
    // its record; embedded objects already on the board lose their mark and stay. A record too
    // long for an embedded object raises EEmbeddedRecordTooLong with every embedded object
    // this call made removed again.
    virtual void DimensionsToEmbedded();
    // Removes from the board every embedded object whose temporary mark 2 is set and hands it
    // to the board to be freed once nothing refers to it.
    virtual void RemoveMarkedEmbedded();
    // One embedded object: nothing unless it holds a dimension record of kind 1 to 10 other
    // than Original; otherwise it is marked and its dimension added. Raises
    // EDimensionRecordDamaged (nothing marked or added) for a damaged record.
    virtual void EmbeddedToDimension(TEmbedded& Embedded);
    // Nothing for an Original dimension; otherwise a marked embedded object holding its record
    // is added to the board.
    virtual void DimensionToEmbedded(TDimension& Dimension);
    // Base: the dimension is dropped.
    virtual void AddDimension(std::unique_ptr<TDimension> Dimension);

    TBoard* GetBoard() const { return Board; }

    TBoard* Board;  // not owned
    bool ReferencesInvalidFlag = false;

protected:
    // The dimension an embedded object's record describes, built off the board (it has the
    // board as its board but is no member): nil when the record is not a dimension record to
    // convert. Raises EDimensionRecordDamaged for a damaged one.
    std::unique_ptr<TDimension> BuildDimension(const TEmbedded& Embedded);
    // Marks the embedded object and adds the dimension.
    void Commit(TEmbedded& Embedded, std::unique_ptr<TDimension> Dimension);
    // The board's embedded objects (layers 1 to 75, all memberships), in iterator order.
    std::vector<TEmbedded*> EmbeddedObjects() const;
};

class TAsciiDimensionConverter : public TDimensionConverter {
public:
    explicit TAsciiDimensionConverter(TBoard* ABoard) : TDimensionConverter(ABoard) {}

    // The registered primitive with that object id (bit 7 ignored) and save index; nil for an
    // id outside 1 to 17 or an identity nobody registered, which also sets
    // ReferencesInvalidFlag for any save index of 0 or more.
    TPrimitive* FindPrimitive(Byte ObjectId, Integer SaveIndex) override;
    // InvalidateLayout, Validate, then the board's AddPrimitive.
    void AddDimension(std::unique_ptr<TDimension> Dimension) override;

    // Gives every board object of ids 1 to 17 on layers 1 to 75 that the ASCII writer writes
    // (CanEditIndependently(9)) its SaveIndex: a running number per object id from 0, in the
    // board iterator's order. With Lists, the same walk also lists by kind the objects (of all
    // the walk gives, numbered or not) that Keep accepts once numbered.
    void NumberPrimitives(TBoardIterator::TKindLists* Lists = nullptr, const TBoardIterator::TKeepProc& Keep = {});
    // Registers a read primitive under its object id and its SaveIndex.
    void RegisterPrimitive(TPrimitive* Primitive);
    // Room for that many registered primitives.
    void ReserveRegistered(std::size_t Count) { Registered.Reserve(Count); }

private:
    TSaveIndexMap Registered;
};

}  // namespace trazelle
