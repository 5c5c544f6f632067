// The default primitives: one template object for each kind the user places (entries 1 to 20),
// whose values every new object of that kind copies. Each entry heads a chain: a file with
// several records of one kind hangs the later ones behind the head, in file order. The
// defaults live for the module's lifetime, are bound to the board of the open documents, and
// are kept in a text file of record strings (".dft"), one line per entry.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Exception.h"
#include "services/formats/DefaultPrimitiveServices.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;

class EDefaultPrimitivesError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

inline constexpr Integer DefaultEntryCount = 20;

// The entry 1 to 20 of an object (a dimension by its own kind, a rule of kind 22); 0 for none.
Integer DefaultEntryForObject(Integer ObjectId, Integer DimensionKind);
// "Pad", "Track" ... "RadialDiameterDimension"; empty for entry 20 and outside the table.
std::string_view DefaultRecordName(Integer Entry);

class TDefaultPrimitives final : public TDefaultPrimitiveServices {
public:
    // Creates the twenty heads, each with its template mark.
    TDefaultPrimitives();
    ~TDefaultPrimitives() override;

    const TPrimitive* GetDefaultPrimitive(TObjectId Id) override;
    const TPrimitive* GetDefaultDimension(Byte DimensionKind) override;
    void AttachDefaultPrimitives(TBoard& Board) override;
    // Reads the file; a missing file leaves the defaults as they are. Either way the defaults
    // count as stored from then on.
    void LoadDefaultPrimitives(std::string_view FileName, TBoard& Board) override;
    // Writes the nineteen heads unless they are what the last load or save left (a file
    // that would not change is not written again); raises (with the old file intact) when
    // it cannot be written.
    void SaveDefaultPrimitives(std::string_view FileName, TBoard& Board) override;
    bool DefaultPrimitivesChanged() override;
    void DetachDefaultPrimitives(TBoard& Board) override;

    // Reads the lines of a file's text; raises EDefaultPrimitivesError for more than nineteen
    // lines of the older form (without "Record").
    void ReadText(std::string_view Text);
    std::string WriteText();

    TPrimitive* GetDefaultHead(Integer Entry) const;
    // The default after it in its entry's chain; nil when it is the last.
    TPrimitive* NextDefault(const TPrimitive* Default) const;
    // Appends behind the last default of its entry (the head when the entry has none).
    void AddDefaultToChain(std::unique_ptr<TPrimitive> Default);
    Integer ChainLength(Integer Entry) const;

private:
    struct TChain {
        std::vector<std::unique_ptr<TPrimitive>> Defaults;  // the head first
        bool Unfilled = false;
    };
    TChain Chains[DefaultEntryCount + 1];
    // The text of the defaults as last read or written; none before the first load.
    std::optional<std::string> FStoredText;
};

// The module-wide defaults, made at start-up and installed as the default-primitive service.
void InitDefaultPrimitives();
void FreeDefaultPrimitives();
// The module-wide defaults; nil outside InitDefaultPrimitives and FreeDefaultPrimitives.
TDefaultPrimitives* ModuleDefaultPrimitives();
// The module-wide default of an object id (eTextObject, eTrackObject ...) and of a dimension
// kind (1 to 10); nil while the module has no defaults or the entry has none, and then the
// asker uses the class defaults.
const TPrimitive* ModuleDefaultPrimitive(TObjectId Id);
const TPrimitive* ModuleDefaultDimension(Byte DimensionKind);

}  // namespace trazelle
