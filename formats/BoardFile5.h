// The version-5 binary board file: a compound file with a root stream "FileHeader" (int32 N,
// then the header text as a short string) and one storage per section, each holding a
// "Header" stream (int32 record count) and a "Data" stream (the items of StorageRecords.h).
//
// Saving numbers the written objects per object id (SaveIndex), so that every reference in
// the file is the position of the referenced record in its section. The file is written to a
// temporary file beside the target and renamed over it only when it is complete: a failed save
// leaves the old file as it was.
//
// Loading reads every section into objects that the sections own; nothing reaches the board
// until the whole file was read. Then the references are resolved (one indexed fetch each) and
// the objects are handed to the board and their owners. A damaged file raises EBoardFileError
// naming the file, the section and record and what was wrong, with the board unchanged; an
// aborted load (Esc) leaves the board unchanged too and answers false.
#pragma once

#include "formats/StorageRecords.h"
#include "model/base/BaseType.h"
#include "model/dimensions/Dimension.h"
#include "platform/core/Exception.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TPoly;
class TOrkStgStorage;
class TStructuredStorageFile;

class EBoardFileError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

inline constexpr const char* BoardFileHeaderV5 = "PCB 5.0 Binary File";
inline constexpr const char* LibraryFileHeaderV5 = "PCB 5.0 Binary Library File";
inline constexpr const char* BoardFileKindV5 = "PCB 5.0 Binary File";
inline constexpr const char* LibraryFileKindV5 = "PCB 5.0 Library File";

// The storage name of a section or footprint: the characters " * / : < > ? \ | become _, and
// the name is cut to its first 31 characters.
std::string StorageNameFor(std::string_view Name);

// Format code of the version-5 binary files for CanEditIndependently.
inline constexpr Integer FormatCodeBinaryV5 = 7;

// What only some records keep beside their object until resolution.
struct TReadObjectExtra {
    std::vector<TSavedReference> References;  // a dimension's saved references; a violation's three
    std::string Description;  // a violation's
};

// One object read from a section, kept by the section's list until resolution hands it on. A
// section holds one per record, so the rare parts live apart (Extra, nil when there are none).
// An entry owns nothing itself (its list does), so a list whose objects all went on is let go
// without a walk of its entries.
struct TReadObject {
    TPrimitive* Object = nullptr;
    TReadObjectExtra* Extra = nullptr;  // kept by the list
    TPrimitiveHead Head;
    Integer NetIndex = -1;  // a polygon's "Net" key
    bool Owned = false;  // the list frees Object unless it is handed on

    std::size_t ReferenceCount() const { return Extra ? Extra->References.size() : 0; }
};

// The objects read from one section, in read order. The list frees every object it was given
// that was not handed on, and the extras it made.
class TReadObjectList {
public:
    TReadObjectList() = default;
    ~TReadObjectList();
    TReadObjectList(const TReadObjectList&) = delete;
    TReadObjectList& operator=(const TReadObjectList&) = delete;

    std::size_t size() const { return Entries.size(); }
    bool empty() const { return Entries.empty(); }
    // Room for N entries, in memory a list of an earlier load left when it has enough.
    void reserve(std::size_t N);
    TReadObject& operator[](std::size_t I) { return Entries[I]; }
    const TReadObject& operator[](std::size_t I) const { return Entries[I]; }
    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

    // Appends an entry that keeps P (nil: an entry without an object yet).
    TReadObject& Add(std::unique_ptr<TPrimitive> P = nullptr);
    // The entry's rare parts, made on first use.
    TReadObjectExtra& Extras(TReadObject& R);
    // The entry's object leaves the list's care (the board has it now).
    void HandOn(TReadObject& R) noexcept;
    // Frees the entry's object now; the entry names none after.
    void Free(TReadObject& R) noexcept;

private:
    std::vector<TReadObject> Entries;
    std::vector<std::unique_ptr<TReadObjectExtra>> ExtraStore;
    std::size_t OwnedCount = 0;
};

// The objects read from the section of an object id 1 to 17, in read order; nil when the file
// has no such section.
using TReadObjectLists = std::function<TReadObjectList*(Integer ObjectId)>;

// The pads and vias of a board just read fetch their rule values (RebuildPadViaAttributes).
// When no rule of the kinds those values come from has a query for its scope, so that fetching
// them asks nothing of the area indexes, the deferred filing is done at once with the fetch
// folded in (TBoard::RebuildPadViaAttributesWhileFiling), which gives the same board.
void RebuildPadViaAttributesAfterRead(TBoard& Board);

// Turns the owner numbers read into links and hands every object to the board and its owners:
// the sections in resolution order, a number naming no object leaving the link empty, a text
// marked as its component's designator or comment becoming that text, a violation without its
// rule dropped. Sets DimensionReferencesInvalid when a dimension lost a reference.
// NetMemberCounts, when the reader counted them as it read, are the members each net number
// has among the read objects (else they are counted from the lists).
void ResolveReadObjects(TBoard& Board, const TReadObjectLists& ObjectsOf, bool& DimensionReferencesInvalid,
                        const std::vector<Integer>* NetMemberCounts = nullptr);

class TSection {
public:
    TSection(TStructuredStorageFile& AFile, std::string_view AName);
    virtual ~TSection();
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;

    virtual void WriteRecords(TItemWriter& Writer) = 0;
    virtual void ReadRecords(TItemReader& Reader) = 0;
    // Creates the section's storage with its "Header" and "Data" streams.
    virtual void Write(TOrkStgStorage& Root);
    // Opens the section's storage and reads its records.
    virtual void Read(TOrkStgStorage& Root);

    // The object read at Index; nil outside the list.
    TPrimitive* ObjectAt(Integer Index) const;
    // "<section> record <n>" for error texts.
    std::string RecordName(Integer Index) const;

    std::string Name;  // the section's name (its storage name follows the storage-name rule)
    Integer Count = 0;
    TReadObjectList Objects;
    TStructuredStorageFile& File;
    std::string Text;  // staging buffer for one record text
};

class TStructuredStorageFile {
public:
    TStructuredStorageFile(TBoard* ABoard, std::string_view AFileName);
    virtual ~TStructuredStorageFile();
    TStructuredStorageFile(const TStructuredStorageFile&) = delete;
    TStructuredStorageFile& operator=(const TStructuredStorageFile&) = delete;

    virtual std::string GetHeaderText() const { return "Structure Storage File"; }
    virtual void CreateSections() {}
    virtual void AfterSave() {}
    virtual void AfterReadHeader() {}
    virtual void AfterLoad() {}
    virtual std::unique_ptr<TSection> CreateSectionForName(std::string_view /*Name*/) { return nullptr; }
    // True when the file is a compound file whose stored header equals GetHeaderText; false
    // for a missing file, another file and a compound file without "FileHeader".
    virtual bool IsValidFile();

    // Writes the whole file; any failure raises and leaves the old file as it was.
    void Save();
    // Reads every section of the file. False when the load was aborted (Esc); a damaged file
    // raises EBoardFileError. In both cases the objects read stay with the sections.
    bool Load();

    // The object read at that position of the section holding that object id; nil for another
    // id, a missing section or an index outside it.
    TPrimitive* FindObject(Integer ObjectId, Integer Index) const;
    TSection* FindSection(std::string_view SectionName) const;

    // The stored header text of an open file.
    std::string ReadStoredHeader(TOrkStgStorage& Root);

    TBoard* Board;
    std::string FileName;
    std::vector<std::unique_ptr<TSection>> Sections;
    std::unique_ptr<TOrkStgStorage> Root;  // open only inside a save, load or test
    // The buffer each section reads its data stream into, kept from one section to the next
    // (grown when a stream is larger, never cleared): the records are unpacked from it before
    // the next section reads. It is handed on to the next file's load when this one goes.
    std::unique_ptr<char[]> StreamBytes;
    std::size_t StreamCapacity = 0;
    // The members each net number was given by the read records of the sections whose objects
    // join nets (texts aside), counted as they are read.
    std::vector<Integer> NetMemberCounts;
    void CountNetMember(Integer Net) {
        if (Net < 0) return;
        const auto I = static_cast<std::size_t>(Net);
        if (I >= NetMemberCounts.size()) NetMemberCounts.resize(I + 1, 0);
        ++NetMemberCounts[I];
    }

protected:
    // An error naming this file.
    [[noreturn]] void Fail(std::string_view What) const;
};

struct TDeferredRecords {
    std::string Board, Placer, DRC;
    bool HasBoard = false, HasPlacer = false, HasDRC = false;
};

class TPCBBinaryFile : public TStructuredStorageFile {
public:
    using TStructuredStorageFile::TStructuredStorageFile;

    std::string GetHeaderText() const override { return BoardFileHeaderV5; }
    // The sections of a save; each gives the objects it writes their SaveIndex: the position
    // among the written objects of their object id, in board-iterator order.
    void CreateSections() override;
    std::unique_ptr<TSection> CreateSectionForName(std::string_view Name) override;
    void AfterLoad() override;

    // Turns the numbers read into links and hands every object to the board and its owners.
    void ResolveReferences();

    bool DimensionReferencesInvalid = false;

    // The texts of the one-record sections, applied to the board only once the whole file has
    // been read.
    TDeferredRecords Deferred;
};

// Clears the five owner links and their membership bits.
void ClearOwnerLinks(TPrimitive& P);

// Whether a read object is of a kind the board lists per layer while on no layer it has a list
// for (a damaged file's "UNKNOWN"): the board would mark it as its own while no list holds or
// frees it, so the readers leave it out (AddReadObjectToBoard does) and free it.
bool OnNoListedLayer(TBoard& Board, const TPrimitive& P);
// Adds an object a reader made to the board, unless it is on no listed layer. The members of
// the nets and polygons read are all read objects that have this board already, so those
// groups (the ones with many members) skip the walk that sets it again; every other object is
// added as AddPrimitive adds it.
void AddReadObjectToBoard(TBoard& Board, TPrimitive* P);

// The pour pieces of a read that wait off the board for the repour of the open
// (TDeferredPourPieces, TPoly::DeferReadPiece). Choose decides, once every object of the file
// is made and owned as read but none has joined the board, which polygons' pieces wait: a pour
// polygon alone on its signal layer (no other polygon there or on the multi-layer, so no other
// pour meets its pieces), all of whose children are plain tracks and arcs on its layer owned
// by it and at most a net, in a file without embedded records (whose references list the
// objects joined) and without enabled pad-value rules of a narrower scope (whose values the
// load's refresh may look up by area). Take then keeps such a piece off the board where the
// reader would have joined it.
class TWaitingPourPieces {
public:
    void Choose(TBoard& Board, std::span<TPrimitive* const> Polygons, std::span<TPrimitive* const> Objects);
    // True when P waits (given to its polygon); false when it is to join the board.
    bool Take(TBoard& Board, TPrimitive* P);
    // For a read that fails after the pieces were taken: each joins the board and leaves it
    // again, as the objects read leave, handed to the board to free.
    void Abandon(TBoard& Board);

private:
    std::vector<TPoly*> Chosen;
    // The pieces taken, in read order: the first TakenCount (Choose sizes it for the pieces
    // of the chosen polygons).
    std::vector<TPrimitive*> Taken;
    std::size_t TakenCount = 0;
};

// The last object id with a section of its own: ids 1 to 17 index tables of 18 slots.
inline constexpr Integer LastSectionObjectId = 17;
// The section of an object id (1 "Arcs" ... 17 "Embeddeds"); empty for any other id.
std::string_view SectionNameOfObjectId(Integer ObjectId);

// A board saved as a version-5 file; a failure raises (EBoardFileError, EOrkStgException,
// EBinaryRecordError, platform::EInOutError) with the old file intact.
void SaveBoardAsBinaryV5(std::string_view FileName, TBoard& Board);
// Reads a version-5 file into the board. True when complete; false when aborted, and a
// damaged file raises after the error box: in both cases the board holds nothing of the file.
bool LoadBoardFromBinaryV5(std::string_view FileName, TBoard& Board);
bool IsBinaryV5BoardFile(std::string_view FileName);

// A new rule of the kind with its defaults; nil for kind 38 and outside 0 to 49.
std::unique_ptr<TPrimitive> CreateRuleForFile(Integer Kind);

}  // namespace trazelle
