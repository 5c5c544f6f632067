// The footprint library model: a library document holds a list of footprints (TLibComponent) and
// shows one of them, the current footprint, on its own library board, where it is edited like
// any board content. While a footprint is current its primitives live on the library board and
// its child list is stale; TakeFromBoard brings the child list up to date (the library save does
// this around the save). Footprints that are not current keep their primitives as children,
// with coordinates relative to the library origin.
//
// The library owns its footprints; a footprint owns its children while it is not current (the
// children are no board members then) and frees them with itself.
#pragma once

#include "model/groups/Groupobj.h"
#include "services/formats/FootprintLibraryServices.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TPCBComponentLibrary;

// The library board shows its current footprint with the origin at 50000 mil, 50000 mil.
inline constexpr Coord LibraryBoardOrigin = 50000 * 10000;

class TLibComponent : public TGroup {
public:
    explicit TLibComponent(TPCBComponentLibrary* ALibrary = nullptr);
    // Frees the children that no board holds.
    ~TLibComponent() override;

    std::unique_ptr<TPrimitive> Replicate(bool Flag) const override;
    // Every child is replicated and added to Target.
    void CopyTo(TPrimitive& Target, bool Flag) const override;
    void SetDefaults() override;

    // Moves the footprint's primitives from the library board into the footprint, relative to
    // the board's origin.
    void TakeFromBoard();
    // Clears the library board and puts the footprint's primitives on it, origin at 50000 mil.
    void PutOnBoard();

    const std::string& GetName() const { return Name.GetText(); }
    void SetName(std::string_view Text) { Name.SetText(Text); }

    TPCBComponentLibrary* Library;  // not owned; nil for a footprint read on its own
    TVariableLengthString Name;
    Coord Height = 0;
    bool Busy = false;

protected:
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TLibComponent>(Library); }
};

class TPCBComponentLibrary {
public:
    TPCBComponentLibrary(TBoard* ABoard, std::string_view AFileName);
    virtual ~TPCBComponentLibrary();
    TPCBComponentLibrary(const TPCBComponentLibrary&) = delete;
    TPCBComponentLibrary& operator=(const TPCBComponentLibrary&) = delete;

    // The library header record of the version-5 library file.
    virtual void ReadHeader(std::string_view Text);
    virtual void WriteHeader(std::string& Text) const;
    virtual void WriteFileIdentification(std::string& Text) const;

    // Appends a new footprint with a unique name and answers it.
    TLibComponent* NewFootprint();
    // Appends a footprint made elsewhere (a file reader) and answers it.
    TLibComponent* AppendFootprint(std::unique_ptr<TLibComponent> Footprint);
    // Removes and frees the footprint of that name; no current footprint when it was current.
    void DeleteFootprint(std::string_view FootprintName);
    // The footprint whose name equals Name without regard to case; nil / -1 when none.
    TLibComponent* FindFootprint(std::string_view FootprintName) const;
    Integer IndexOfComponent(std::string_view FootprintName) const;
    // Takes the current footprint off the board and puts the one at Index on it; false when
    // Index is outside the list.
    bool SetCurrentComponent(Integer Index);
    bool SelectComponentByName(std::string_view FootprintName) {
        return SetCurrentComponent(IndexOfComponent(FootprintName));
    }
    // Every footprint except the current one gets the library board as its board.
    void AttachFootprintsToBoard();
    // The unique name a new footprint gets.
    std::string NextFootprintName() const;

    Integer Count() const { return static_cast<Integer>(Footprints.size()); }
    TLibComponent* At(Integer Index) const { return Footprints[static_cast<std::size_t>(Index)].get(); }

    TBoard* Board;  // not owned
    std::string FileName;
    TLibComponent* Current = nullptr;
    std::vector<std::unique_ptr<TLibComponent>> Footprints;
    std::string DefaultFootprintName = "PCBComponent_0";
};

// The names of the footprints that match the wildcard pattern (* and ?, case ignored), in
// library order.
std::vector<std::string> FootprintNamesMatching(const TPCBComponentLibrary& Library, std::string_view Pattern);
// The names of all pads on the library board, in board order.
std::vector<std::string> PadNamesOnBoard(TBoard& Board);
// The origin at the last pad named "1", "A", "A1" or "1A" in board order; 0,0 when none.
void SetLibraryOriginToPad1(TBoard& Board);
// The origin at the centre of the range of the pads' centres.
void SetLibraryOriginToPadsCentre(TBoard& Board);
// True when Text matches the pattern of * and ? (case ignored).
bool FootprintPatternMatches(std::string_view Text, std::string_view Pattern);
// "Name" with its trailing number raised by one, keeping the digit count ("A09" -> "A10").
std::string NextNumberedName(std::string_view Text);

}  // namespace trazelle

namespace trazelle {

class TComp;

// ---------------------------------------------------------------------------------------------
// Loading a footprint into a component: the request is a footprint name or a record with
// "FootPrint", "FileName" and "QuilletName". The library file named in the request is read
// first (through the file cache when it is not on disk), then the open library documents are
// searched, last the host's integrated-library manager. False when none holds the footprint.
bool LoadFootprintIntoComponent(TBoard* Board, TComp& Component, std::string_view PatternText);

// The loader as the model below the formats reaches it (services/formats/FootprintLibraryServices.h).
class TFootprintLibraryLoader final : public TFootprintLibraryServices {
public:
    bool LoadComponentFromLibraryFile(TBoard* Board, TComp& Component, std::string_view PatternText) override {
        return LoadFootprintIntoComponent(Board, Component, PatternText);
    }
};

// The libraries of open library documents, searched in the order they were opened; a library
// document registers its library while it is open.
void RegisterOpenLibrary(TPCBComponentLibrary* Library);
void UnregisterOpenLibrary(TPCBComponentLibrary* Library);
// A copy of the footprint from the first open library that holds it (its current footprint
// included); nil when none does.
std::unique_ptr<TLibComponent> FindFootprintInOpenLibraries(std::string_view Request);
// The file of the library the last footprint came from.
const std::string& LastLibraryUsed();

void InstallFootprintLibraryLoader();
void ResetFootprintLibraryLoader();

}  // namespace trazelle
