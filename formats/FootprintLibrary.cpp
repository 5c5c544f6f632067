/*
 * Holds a library's footprints in memory, shows one of them at a time on the library board, and
 * finds footprints for components by name. While a footprint is current its primitives are members
 * of the board: SetCurrentComponent has the old footprint take its primitives back relative to the
 * origin, then puts the new one's on the emptied board. The rest of the library side covers the
 * header text, footprint names and the board's origin. A component's request is tried against the
 * library file it names, then the open libraries, then the integrated-library manager. The list of
 * open libraries and the name of the last one used are shared by these searches.
 */
#include "formats/FootprintLibrary.h"

#include "formats/BoardFile34.h"
#include "formats/FileCache.h"
#include "formats/FileText.h"
#include "formats/LibraryFile5.h"
#include "model/base/PcbParam.h"
#include "model/base/TextValues.h"
#include "model/base/ValueRanges.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "services/formats/IntegratedLibraryServices.h"

#include <algorithm>
#include <ctime>
#include <unordered_set>

namespace trazelle {

namespace {

LayerSet ObjectLayers() { return LayerSet::Range(1, LastObjectLayer); }

// The board's objects of the ids, layers 1 to 75, in iterator order.
std::vector<TPrimitive*> BoardObjects(TBoard& Board, ObjectSet Objects) {
    // The objects are gathered before the caller touches them, because PutOnBoard removes them
    // from the board while it walks the list.
    std::vector<TPrimitive*> List;
    Board.ForEachObject([&](TPrimitive* P) { List.push_back(P); }, Objects, ObjectLayers(), 0);
    return List;
}

// The current local time in a strftime form. The text must fit the 32-byte buffer with its closing
// zero; the two forms in use give 10 and 8 characters.
std::string TodayText(const char* Form) {
    std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Buffer[32];
    std::strftime(Buffer, sizeof Buffer, Form, &Local);
    return Buffer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TLibComponent::TLibComponent(TPCBComponentLibrary* ALibrary) : Library(ALibrary) { TLibComponent::SetDefaults(); }

// The children are noted and the group's list is emptied before the first one is freed, so the
// list does not hold freed pointers. Primitives that are still board members are left to the
// board.
TLibComponent::~TLibComponent() {
    std::vector<TPrimitive*> Kids;
    ForEachChild([&](TPrimitive* C) { Kids.push_back(C); });
    Children->Clear();
    for (TPrimitive* C : Kids) FreeUnlessOnBoard(C);
}

// The copy points to the same library but is not among its Footprints, so the caller owns it.
std::unique_ptr<TPrimitive> TLibComponent::Replicate(bool Flag) const {
    auto Copy = std::make_unique<TLibComponent>(Library);
    CopyTo(*Copy, Flag);
    return Copy;
}

// The group part is copied with false whatever Flag says. Name and height go across when the
// target is a footprint too; any other group gets the children without them.
void TLibComponent::CopyTo(TPrimitive& Target, bool Flag) const {
    TGroup::CopyTo(Target, false);
    (void)Flag;
    if (auto* L = dynamic_cast<TLibComponent*>(&Target)) {
        L->Name.SetText(Name.GetText());
        L->Height = Height;
    }
}

void TLibComponent::SetDefaults() {
    TGroup::SetDefaults();
    Name.SetText("");
    Height = 0;
}

// Rebuilds the child list from what lies on the board now, which is how primitives added or
// deleted there reach the footprint. The primitives are moved in place and the origin stays as it
// was, so a second call without a move back in between would subtract the origin twice.
void TLibComponent::TakeFromBoard() {
    if (!Board) return;
    Busy = true;
    Children->Clear();
    for (TPrimitive* P : BoardObjects(*Board, PrimitiveKinds)) {
        P->ClearAttributes(atTempFlag32);
        P->SetSelectedBit(false);
        Children->Add(P);
    }
    // The children are stored relative to the board's origin; they stay on the board.
    const Coord DX = -Board->OriginX, DY = -Board->OriginY;
    ForEachChild([&](TPrimitive* C) { C->MoveByXY(DX, DY); });
    Busy = false;
}

// Expects children stored relative to the origin, as TakeFromBoard leaves them. They move by
// LibraryBoardOrigin and the board's origin is set to the same value, so a child stored at 100
// still measures 100 from the origin.
void TLibComponent::PutOnBoard() {
    if (!Board) return;
    Busy = true;
    // Whatever lies on the board leaves it; what no footprint of the library holds (the board
    // owned it) is handed to the board to be freed with it.
    std::unordered_set<const TPrimitive*> Held;
    // The children of all the library's footprints count as held, since the previous footprint's
    // primitives may still be on the board and must outlive their removal.
    if (Library)
        for (auto& F : Library->Footprints) F->ForEachChild([&](TPrimitive* C) { Held.insert(C); });
    else
        ForEachChild([&](TPrimitive* C) { Held.insert(C); });
    for (TPrimitive* P : BoardObjects(*Board, AllObjects)) {
        Board->RemovePrimitive(P);
        if (!Held.count(P)) Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }
    ForEachChild([&](TPrimitive* C) { C->MoveByXY(LibraryBoardOrigin, LibraryBoardOrigin); });
    Board->OriginX = LibraryBoardOrigin;
    Board->OriginY = LibraryBoardOrigin;
    ForEachChild([&](TPrimitive* C) {
        C->SetBoard(Board);
        Board->AddPrimitive(C);
    });
    Busy = false;
}

// ---------------------------------------------------------------------------------------------

TPCBComponentLibrary::TPCBComponentLibrary(TBoard* ABoard, std::string_view AFileName)
    : Board(ABoard), FileName(AFileName) {}

TPCBComponentLibrary::~TPCBComponentLibrary() {
    // The current footprint's primitives are board members: the board frees them.
    if (Current && Board) {
        // Footprints is destroyed after this body has run. With its list empty, the current
        // footprint's destructor has no board member to look at.
        Current->GetChildren()->Clear();
    }
}

void TPCBComponentLibrary::WriteFileIdentification(std::string& Text) const {
    const TParameterFields& P = ParameterFields();
    P.AddStringParameter(Text, "FileName", FileName);
    P.AddStringParameter(Text, "Kind", "Marvek_Ostrelle_Library");
    P.AddStringParameter(Text, "Version", "3.00");
    P.AddStringParameter(Text, "Date", TodayText("%d/%m/%Y"));
    P.AddStringParameter(Text, "Time", TodayText("%H:%M:%S"));
}

// The identification comes first, then the layer stack, then the board's own record. Without a
// board the text ends after the identification.
void TPCBComponentLibrary::WriteHeader(std::string& Text) const {
    Text.clear();
    WriteFileIdentification(Text);
    if (!Board) return;
    if (Board->LayerStack) Board->LayerStack->WriteToParameters(Text);
    // A lone CR parts the board's record from what precedes it without ending the line for
    // NextRecordLine, so the header can be read back as one line.
    Text.push_back('\r');
    const TParameterFields& P = ParameterFields();
    P.AddStringParameter(Text, "Record", "Board");
    P.AddStringParameter(Text, "BigVisibleGridSize", platform::FloatToStrF(Board->BigVisibleGridSize, 3));
    P.AddStringParameter(Text, "VisibleGridSize", platform::FloatToStrF(Board->VisibleGridSize, 3));
    P.AddStringParameter(Text, "SnapGridSize", platform::FloatToStrF(Board->SnapGridSize, 6));
    P.AddStringParameter(Text, "SnapGridSizeX", platform::FloatToStrF(Board->SnapGridSizeX, 6));
    P.AddStringParameter(Text, "SnapGridSizeY", platform::FloatToStrF(Board->SnapGridSizeY, 6));
    P.AddCoordParameter(Text, "ElectricalGridRange", Board->ElectricalGridRange);
    P.AddBooleanParameter(Text, "ElectricalGridEnabled", Board->ElectricalGridEnabled);
    P.AddBooleanParameter(Text, "DotGrid", Board->DotGrid);
    P.AddIntegerParameter(Text, "DisplayUnit", Board->DisplayUnit);
}

// A key that is absent leaves the board's present value alone, so a short header changes just what
// it names.
void TPCBComponentLibrary::ReadHeader(std::string_view Text) {
    if (!Board) return;
    const TParameterFields& P = ParameterFields();
    if (Board->LayerStack) Board->LayerStack->ReadFromParameters(Text);
    double D = 0;
    if (P.GetDoubleParameter(Text, "BigVisibleGridSize", D)) Board->BigVisibleGridSize = D;
    if (P.GetDoubleParameter(Text, "VisibleGridSize", D)) Board->VisibleGridSize = D;
    // The X size is given to both axes before Y is looked for: a header with X = 5 and no Y gives
    // a 5 by 5 grid. Y is looked for only when X is there.
    if (P.GetDoubleParameter(Text, "SnapGridSizeX", D)) {
        Board->SnapGridSizeX = D;
        Board->SnapGridSizeY = D;
        if (P.GetDoubleParameter(Text, "SnapGridSizeY", D)) Board->SnapGridSizeY = D;
    }
    Coord C = 0;
    // A range outside CoordRange is dropped and the board keeps the one it has.
    if (P.GetCoordParameter(Board->IsImperialUnits(), Text, "ElectricalGridRange", C) && CoordRange.Holds(C))
        Board->ElectricalGridRange = C;
    bool B = false;
    if (P.GetBooleanParameter(Text, "ElectricalGridEnabled", B)) Board->ElectricalGridEnabled = B;
    if (P.GetBooleanParameter(Text, "DotGrid", B)) Board->DotGrid = B;
    Integer I = 0;
    // The low byte is kept: 257 becomes 1.
    if (P.GetIntegerParameter(Text, "DisplayUnit", I)) Board->DisplayUnit = static_cast<Byte>(I & 0xFF);
}

// Successive calls, with each name taken in between, give "PCBComponent_1", "PCBComponent_1 -
// duplicate", "PCBComponent_1 - duplicate1", then "... duplicate2" and so on. The loop ends
// because the number keeps growing while the library's names are finite.
std::string TPCBComponentLibrary::NextFootprintName() const {
    std::string Name = "PCBComponent_1";
    if (!FindFootprint(Name)) return Name;
    Name += " - duplicate";
    if (!FindFootprint(Name)) return Name;
    Name += "1";
    while (FindFootprint(Name)) Name = NextNumberedName(Name);
    return Name;
}

// The new footprint knows the board but does not become current; SetCurrentComponent must be
// called to show it.
TLibComponent* TPCBComponentLibrary::NewFootprint() {
    auto F = std::make_unique<TLibComponent>(this);
    F->SetName(NextFootprintName());
    F->SetBoard(Board);
    return AppendFootprint(std::move(F));
}

// The library takes ownership. The returned pointer stays valid while the vector grows, since the
// vector holds pointers, and ends with DeleteFootprint or the library. The name is not checked
// against those present.
TLibComponent* TPCBComponentLibrary::AppendFootprint(std::unique_ptr<TLibComponent> Footprint) {
    Footprint->Library = this;
    Footprints.push_back(std::move(Footprint));
    return Footprints.back().get();
}

void TPCBComponentLibrary::DeleteFootprint(std::string_view FootprintName) {
    const Integer I = IndexOfComponent(FootprintName);
    if (I < 0) return;
    TLibComponent* F = At(I);
    if (F == Current) {
        // Its primitives are on the library board: the footprint takes them back and frees
        // them with itself.
        if (Board) {
            // Primitives drawn since the footprint became current are picked up here, so they are
            // removed and freed along with the older ones.
            F->TakeFromBoard();
            F->ForEachChild([&](TPrimitive* C) {
                if (C->GetInBoard()) Board->RemovePrimitive(C);
            });
        }
        // Cleared before the erase below, so Current does not point to a freed footprint. The
        // library then has no current footprint until SetCurrentComponent is called.
        Current = nullptr;
    }
    Footprints.erase(Footprints.begin() + I);
}

TLibComponent* TPCBComponentLibrary::FindFootprint(std::string_view FootprintName) const {
    const Integer I = IndexOfComponent(FootprintName);
    return I < 0 ? nullptr : At(I);
}

// Compares without regard to case; among equal names the first in library order is found.
Integer TPCBComponentLibrary::IndexOfComponent(std::string_view FootprintName) const {
    for (std::size_t I = 0; I < Footprints.size(); ++I)
        if (platform::SameText(Footprints[I]->GetName(), FootprintName)) return static_cast<Integer>(I);
    return -1;
}

// A bad index answers false with the board and the current footprint unchanged. Events are
// suspended for the whole exchange and resumed on the way out, also when a step throws.
bool TPCBComponentLibrary::SetCurrentComponent(Integer Index) {
    if (Index < 0 || Index >= Count() || !At(Index)) return false;
    DispatchPCBEvent(Board, nullptr, TPCBEventCode::SuspendEvents, nullptr);
    auto Resume = platform::ScopeExit([&] { DispatchPCBEvent(Board, nullptr, TPCBEventCode::ResumeEvents, nullptr); });
    // Must come before PutOnBoard, which empties the board: edits to the old footprint not yet
    // taken back would be lost.
    if (Current) Current->TakeFromBoard();
    Current = At(Index);
    Current->SetBoard(Board);
    Current->PutOnBoard();
    return true;
}

void TPCBComponentLibrary::AttachFootprintsToBoard() {
    for (auto& F : Footprints)
        if (F.get() != Current) F->SetBoard(Board);
}

// ---------------------------------------------------------------------------------------------

bool FootprintPatternMatches(std::string_view Text, std::string_view Pattern) {
    // Iterative match with one back-track point for the last star: linear in practice and
    // never recursive.
    std::size_t T = 0, P = 0, Star = std::string_view::npos, Mark = 0;
    while (T < Text.size()) {
        if (P < Pattern.size() && (Pattern[P] == '?' || UpperAsciiChar(Pattern[P]) == UpperAsciiChar(Text[T]))) {
            ++T;
            ++P;
        } else if (P < Pattern.size() && Pattern[P] == '*') {
            // The star takes no characters at first; Mark remembers where in the text it would
            // have to grow from.
            Star = P++;
            Mark = T;
        } else if (Star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and the rest of the pattern
            // starts again. With "D*4" on "DIP14" the star grows over "I", "P" and "1" until "4"
            // meets "4".
            P = Star + 1;
            T = ++Mark;
        } else {
            return false;
        }
    }
    while (P < Pattern.size() && Pattern[P] == '*') ++P;
    // Once the text is used up, what is left of the pattern may be stars alone; an empty text
    // therefore matches an empty pattern or one of stars.
    return P == Pattern.size();
}

// "A" gives "A1", "X099" gives "X100" and "R99" gives "R100". The digits are counted up as text,
// so leading zeros stay and a long number cannot overflow.
std::string NextNumberedName(std::string_view Text) {
    std::size_t Start = Text.size();
    while (Start > 0 && Text[Start - 1] >= '0' && Text[Start - 1] <= '9') --Start;
    if (Start == Text.size()) return std::string(Text) + "1";
    std::string Digits(Text.substr(Start));
    // Add one from the right; a carry out of the first digit widens the number.
    std::size_t I = Digits.size();
    while (I > 0) {
        --I;
        if (Digits[I] == '9') {
            Digits[I] = '0';
            if (I == 0) Digits.insert(Digits.begin(), '1');
        } else {
            ++Digits[I];
            break;
        }
    }
    return std::string(Text.substr(0, Start)) + Digits;
}

// The names come in library order; an empty pattern finds just footprints with an empty name.
std::vector<std::string> FootprintNamesMatching(const TPCBComponentLibrary& Library, std::string_view Pattern) {
    std::vector<std::string> Names;
    for (auto& F : Library.Footprints)
        if (FootprintPatternMatches(F->GetName(), Pattern)) Names.push_back(F->GetName());
    return Names;
}

std::vector<std::string> PadNamesOnBoard(TBoard& Board) {
    std::vector<std::string> Names;
    Board.ForEachPad([&](TPrimitive* P) { Names.push_back(static_cast<TPad*>(P)->GetName()); });
    return Names;
}

// Moves the origin and leaves the pads where they are; the next TakeFromBoard then stores
// positions relative to that pad. The names are compared exactly, the last match wins, and without
// a match the origin becomes 0,0.
void SetLibraryOriginToPad1(TBoard& Board) {
    Coord X = 0, Y = 0;
    Board.ForEachPad([&](TPrimitive* P) {
        const std::string N = static_cast<TPad*>(P)->GetName();
        if (N == "1" || N == "A" || N == "A1" || N == "1A") {
            X = P->GetX();
            Y = P->GetY();
        }
    });
    Board.OriginX = X;
    Board.OriginY = Y;
}

// The centre is that of the box around the pads' positions, not around their outlines. With no
// pads the start values cancel out, 499995000 - 499995000, and the origin becomes 0,0.
void SetLibraryOriginToPadsCentre(TBoard& Board) {
    Coord MinX = 999990000, MinY = 999990000, MaxX = -999990000, MaxY = -999990000;
    Board.ForEachPad([&](TPrimitive* P) {
        MinX = std::min(MinX, P->GetX());
        MaxX = std::max(MaxX, P->GetX());
        MinY = std::min(MinY, P->GetY());
        MaxY = std::max(MaxY, P->GetY());
    });
    Board.OriginX = MinX / 2 + MaxX / 2;
    Board.OriginY = MinY / 2 + MaxY / 2;
}

}  // namespace trazelle

// ---------------------------------------------------------------------------------------------

namespace trazelle {

namespace {

// Not owned: a library must be unregistered before it is freed, since searches follow these
// pointers.
std::vector<TPCBComponentLibrary*> OpenLibraries;
// The file of the library that last supplied a footprint; LoadFootprintIntoComponent reads it back
// to name the source after a search of the open libraries.
std::string LastLibrary;
TFootprintLibraryLoader Loader;

// A request without "=" is a plain footprint name and has no keys. That case and an absent key
// both give an empty text, which callers take as not given.
std::string RequestKey(std::string_view Request, std::string_view Key) {
    std::string Value;
    if (Request.find('=') == std::string_view::npos) return Value;
    if (!ParameterFields().GetStringParameter(Request, Key, Value)) Value.clear();
    return Value;
}

// The component's children are replaced by copies of the footprint's.
void CopyFootprintInto(const TLibComponent& Footprint, TComp& Component) { Footprint.TGroup::CopyTo(Component, false); }

// The footprint of that name from a library file of version 5, 4 or 3 (tried in that order,
// each after its test); a file not on disk is read from the file cache's copy. Nil when none
// holds it, a damaged library included.
std::unique_ptr<TLibComponent> ReadFootprintFromLibraryFile(TBoard* Board, const std::string& File,
                                                            const std::string& Name) {
    // A platform exception ends as nil, so the caller goes on to its next source instead of
    // failing.
    try {
        const std::string Path = platform::FileExists(File) ? File : GetCachedFileName(File);
        if (IsLibraryFileV5(Path)) return LoadFootprintFromLibraryFileV5(Board, Path, Name);
        for (Integer Version : {4, 3})
            if (IsOlderLibraryFile(Path, Version)) return LoadFootprintFromOlderLibraryFile(Board, Path, Name, Version);
    } catch (const platform::Exception&) {
        // a damaged library holds no footprint to take
    }
    return nullptr;
}

}  // namespace

// Nil and a library already listed are ignored. The order of registration is the order of the
// search.
void RegisterOpenLibrary(TPCBComponentLibrary* Library) {
    if (Library && std::find(OpenLibraries.begin(), OpenLibraries.end(), Library) == OpenLibraries.end())
        OpenLibraries.push_back(Library);
}

void UnregisterOpenLibrary(TPCBComponentLibrary* Library) { std::erase(OpenLibraries, Library); }

// Refers to the module's own string, so its text changes with the next successful search; copy it
// to keep it.
const std::string& LastLibraryUsed() { return LastLibrary; }

// The first library with the name wins, and the caller owns the copy it gets. Request is either a
// plain name or a text with a "FootPrint" key.
std::unique_ptr<TLibComponent> FindFootprintInOpenLibraries(std::string_view Request) {
    std::string Name = RequestKey(Request, "FootPrint");
    if (Name.empty()) Name = std::string(Request);
    for (TPCBComponentLibrary* L : OpenLibraries) {
        TLibComponent* Current = L->Current;
        // Brings the footprint on the board up to date before the search, so a copy of it holds
        // the edits made there.
        if (Current) Current->TakeFromBoard();
        std::unique_ptr<TLibComponent> Copy;
        if (TLibComponent* F = L->FindFootprint(Name)) {
            Copy.reset(static_cast<TLibComponent*>(F->Replicate(false).release()));
            LastLibrary = L->FileName;
        }
        if (Current) {
            // The search changes nothing on the library board: the footprint's primitives are
            // put back where they were.
            const Coord X = L->Board ? L->Board->OriginX : 0, Y = L->Board ? L->Board->OriginY : 0;
            // TakeFromBoard left the origin unchanged, so adding it undoes the move: with the
            // origin at 1000 a primitive at 1200 went to 200 and returns to 1200.
            Current->ForEachChild([&](TPrimitive* C) { C->MoveByXY(X, Y); });
        }
        if (Copy) return Copy;
    }
    return nullptr;
}

// Tries the three sources in turn and stops at the first hit. The component is changed only after
// a footprint was found, so false leaves it as it was.
bool LoadFootprintIntoComponent(TBoard* Board, TComp& Component, std::string_view PatternText) {
    if (PatternText.empty()) return false;
    const std::string Name = RequestKey(PatternText, "FootPrint");
    const std::string File = RequestKey(PatternText, "FileName");
    std::unique_ptr<TLibComponent> Found;
    std::string LibraryName;
    if (!File.empty()) {
        const std::string Quillet = RequestKey(PatternText, "QuilletName");
        // The name recorded in the component: the request's "QuilletName" if given, else the file
        // name without its folder.
        LibraryName = Quillet.empty() ? FileNameOnly(File) : Quillet;
        Found = ReadFootprintFromLibraryFile(Board, File, Name);
        if (Found) LastLibrary = File;
    }
    if (!Found) {
        Found = FindFootprintInOpenLibraries(PatternText);
        // The search has just set LastLibrary to the file of the library that held the footprint.
        if (Found) LibraryName = FileNameOnly(LastLibrary);
    }
    if (!Found) {
        // Last the host's integrated-library manager: it names the library file that holds a
        // footprint of that name. The name is the request's footprint (the whole text when it is
        // a plain name), as in the open libraries.
        const std::string Wanted = Name.empty() ? std::string(PatternText) : Name;
        std::string FoundIn, Path;
        if (IntegratedLibraryServices().FindModel(Wanted, "PCBLIB", "", FoundIn, Path) && !Path.empty()) {
            Found = ReadFootprintFromLibraryFile(Board, Path, Wanted);
            if (Found) {
                // FoundIn gives the name recorded in the component, while Path is the file the
                // footprint was read from.
                LibraryName = FileNameOnly(FoundIn);
                LastLibrary = Path;
            }
        }
    }
    if (!Found) return false;
    CopyFootprintInto(*Found, Component);
    Component.SourceFootprintLibrary = platform::ShortString(LibraryName);
    return true;
}

void InstallFootprintLibraryLoader() { InstallFootprintLibraryServices(&Loader); }
// The list is emptied without freeing the libraries, which belong to whoever registered them.
void ResetFootprintLibraryLoader() {
    ResetFootprintLibraryServices();
    OpenLibraries.clear();
    LastLibrary.clear();
}

}  // namespace trazelle
