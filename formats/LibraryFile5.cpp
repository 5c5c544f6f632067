/*
 * Saves and loads a footprint library as a storage file with one section for the library header
 * and names and one section per footprint. A save builds its sections from the library's list,
 * while a load makes each footprint in CreateSectionForName and parks it in LoadedFootprints. The
 * header and the footprints reach the library only after a complete load, so an abort or an error
 * before that leaves its footprint list alone. Reading one footprint or just the names bypasses
 * the section list: the stored header is read first, then a single section is run directly.
 */
#include "formats/LibraryFile5.h"

#include "formats/FileCache.h"
#include "formats/FileText.h"
#include "formats/FootprintLibrary.h"
#include "formats/OrkStorage.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "services/server/ProgressServices.h"

#include <unordered_map>

namespace trazelle {

namespace {

// A plain little-endian int32 between items, as two words.
void WriteInt32(TItemWriter& Writer, std::int32_t V) {
    // The cast to unsigned keeps the split well defined for negative values: -2 becomes FFFE, then
    // FFFF. ReadInt32 expects the low word first.
    const auto U = static_cast<std::uint32_t>(V);
    Writer.KindWord(static_cast<Word>(U & 0xFFFF));
    Writer.KindWord(static_cast<Word>(U >> 16));
}
std::int32_t ReadInt32(TItemReader& Reader, std::string_view What) {
    const std::uint32_t Low = Reader.KindWord(What);
    const std::uint32_t High = Reader.KindWord(What);
    return static_cast<std::int32_t>(Low | (High << 16));
}

// The "Library" section: the header record and the footprint names. The header read is kept
// until the whole file has been read.
class TLibrarySection : public TSection {
public:
    TLibrarySection(TStructuredStorageFile& F, TPCBComponentLibrary* ALibrary)
        : TSection(F, "Library"), Library(ALibrary) {
        // Header, count and names together form one record. ReadRecords leaves HasHeader false
        // when Count is below 1.
        Count = 1;
    }
    void WriteRecords(TItemWriter& Writer) override {
        Text.clear();
        Library->WriteHeader(Text);
        if (Text.size() + 1 > MaxRecordItemLength)
            throw EBoardFileError(RecordName(0) + ": the library header is too long");
        Writer.Text(Text);
        WriteInt32(Writer, Library->Count());
        // ReadRecords takes as many names as the count before them says, so the two must agree.
        for (auto& F : Library->Footprints) Writer.String(F->GetName());
    }
    void ReadRecords(TItemReader& Reader) override {
        if (Count < 1) return;
        const std::string What = RecordName(0);
        HeaderText = Reader.Text(What);
        // The count is checked before the reserve so that a damaged one cannot ask for huge
        // memory; with 50 bytes left, at most 10 names pass.
        const std::int32_t N = ReadInt32(Reader, What);
        // A name item takes at least five bytes.
        if (N < 0 || static_cast<std::size_t>(N) > Reader.Remaining() / 5)
            throw EBoardFileError(What + ": footprint count " + platform::IntToStr(N) + " does not fit the data");
        Names.reserve(static_cast<std::size_t>(N));
        for (std::int32_t I = 0; I < N; ++I) Names.push_back(Reader.String(What));
        HasHeader = true;
    }

    // May be null when the section is only read, as in ListFootprintsInLibraryFileV5; WriteRecords
    // needs it.
    TPCBComponentLibrary* Library;
    std::string HeaderText;
    std::vector<std::string> Names;
    bool HasHeader = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TLibComponentSection::TLibComponentSection(TStructuredStorageFile& AFile, TLibComponent& AFootprint)
    : TSection(AFile, AFootprint.GetName()), Footprint(AFootprint) {
    // Taken once, here, so a footprint to be saved must already hold its primitives.
    Count = AFootprint.ChildCount();
}

void TLibComponentSection::WriteRecords(TItemWriter& Writer) {
    Writer.String(Footprint.GetName());
    Footprint.ForEachChild([&](TPrimitive* C) {
        PercentStep();
        // A kind outside arc to fill is stored as its kind byte alone. It still counts as a
        // record, and ReadRecords skips it the same way, so both sides stay in step.
        Writer.KindByte(C->ObjectId);
        if (C->ObjectId >= eArcObject && C->ObjectId <= eFillObject) WritePrimitiveItems(Writer, *C);
    });
}

void TLibComponentSection::ReadRecords(TItemReader& Reader) {
    try {
        // The stored name replaces the one the section was opened under, which may be only the
        // storage form of it.
        Footprint.SetName(Reader.String(RecordName(0)));
        for (Integer I = 0; I < Count; ++I) {
            PercentStep();
            const std::string What = RecordName(I);
            const Byte Kind = Reader.KindByte(What);
            if (Kind < eArcObject || Kind > eFillObject) continue;  // a kind without items
            TPrimitiveHead Head;
            std::unique_ptr<TPrimitive> P = ReadPrimitiveItems(Reader, Kind, File.Board, Head);
            ClearOwnerLinks(*P);
            P->SetBoard(File.Board);
            Footprint.AddPrimitive(P.release());  // the footprint frees its children
        }
    } catch (const EBinaryRecordError& E) {
        throw EBoardFileError("footprint \"" + Footprint.GetName() + "\": " + E.Message());
    }
}

// ---------------------------------------------------------------------------------------------

TPCBLibraryBinaryFile::TPCBLibraryBinaryFile(TBoard* ABoard, TPCBComponentLibrary* ALibrary, std::string_view AFileName)
    : TStructuredStorageFile(ABoard, AFileName), Library(ALibrary) {
    AbortFlag = false;
}

void TPCBLibraryBinaryFile::CreateSections() {
    std::unordered_map<std::string, std::string> Storages;
    for (auto& F : Library->Footprints) {
        // Compound files compare storage names without regard to case, so the key is upper-cased:
        // two storage names that differ only in case count as a clash. The check ends before the
        // first section is made.
        const std::string Key = platform::UpperCase(StorageNameFor(F->GetName()));
        auto [It, Added] = Storages.emplace(Key, F->GetName());
        if (!Added)
            throw EBoardFileError(FileName + ": footprints \"" + It->second + "\" and \"" + F->GetName() +
                                  "\" would be stored under the same name \"" + StorageNameFor(F->GetName()) + "\"");
    }
    Sections.push_back(std::make_unique<TLibrarySection>(*this, Library));
    for (auto& F : Library->Footprints) Sections.push_back(std::make_unique<TLibComponentSection>(*this, *F));
}

std::unique_ptr<TSection> TPCBLibraryBinaryFile::CreateSectionForName(std::string_view Name) {
    if (Name == "Library") return std::make_unique<TLibrarySection>(*this, Library);
    auto F = std::make_unique<TLibComponent>(Library);
    F->SetName(Name);
    F->SetBoard(Board);
    // The section keeps a reference to the footprint. Each footprint has its own heap block, so
    // the reference holds when the vector grows.
    LoadedFootprints.push_back(std::move(F));
    return std::make_unique<TLibComponentSection>(*this, *LoadedFootprints.back());
}

// ---------------------------------------------------------------------------------------------

namespace {

// Sets the model's loading flag for a scope.
struct TLoadingScope {
    // Remembers the earlier value, so a load inside another one does not clear the flag too early.
    TLoadingScope() : Was(ValidationSuspended) { ValidationSuspended = true; }
    ~TLoadingScope() { ValidationSuspended = Was; }
    bool Was;
};

}  // namespace

void SaveLibraryAsBinaryV5(TPCBComponentLibrary& Library) {
    TLibComponent* Current = Library.Current;
    // Must come before F.Save, because a footprint section counts its children when it is created.
    // F is declared after PutBack and is therefore destroyed first, before the primitives go back
    // to the board.
    if (Current) Current->TakeFromBoard();
    auto PutBack = platform::ScopeExit([&] {
        if (Current) Current->PutOnBoard();
    });
    TPCBLibraryBinaryFile F(Library.Board, &Library, Library.FileName);
    F.Save();
}

bool LoadLibraryFromBinaryV5(TPCBComponentLibrary& Library) {
    TLoadingScope Loading;
    TPCBLibraryBinaryFile F(Library.Board, &Library, Library.FileName);
    bool Complete = false;
    try {
        Complete = F.Load();
    } catch (const platform::Exception&) {
        ShowError("File Error - Failed to load " + FileNameOnly(Library.FileName));
        throw;
    }
    if (!Complete) return false;
    if (Library.Board) Library.Board->FileHeader = LibraryFileKindV5;
    // The cast holds because CreateSectionForName makes a TLibrarySection for exactly this name.
    if (auto* S = static_cast<TLibrarySection*>(F.FindSection("Library")); S && S->HasHeader)
        Library.ReadHeader(S->HeaderText);
    for (auto& Footprint : F.LoadedFootprints) Library.AppendFootprint(std::move(Footprint));
    return true;
}

bool IsLibraryFileV5(std::string_view FileName) {
    TPCBLibraryBinaryFile F(nullptr, nullptr, GetCachedFileName(FileName));
    return F.IsValidFile();
}

std::unique_ptr<TLibComponent> LoadFootprintFromLibraryFileV5(TBoard* Board, std::string_view FileName,
                                                              std::string_view FootprintName) {
    TLoadingScope Loading;
    TPCBLibraryBinaryFile F(Board, nullptr, GetCachedFileName(FileName));
    auto Footprint = std::make_unique<TLibComponent>(nullptr);
    Footprint->SetName(FootprintName);
    Footprint->SetBoard(Board);
    try {
        auto Root = OpenStorageFile(F.FileName);
        F.ReadStoredHeader(*Root);
        TLibComponentSection Section(F, *Footprint);
        try {
            // Only this read turns a storage exception into nullptr; one raised while opening the
            // file or reading its header is not taken for a missing footprint.
            Section.Read(*Root);
        } catch (const EOrkStgException&) {
            return nullptr;  // no footprint of that name
        }
    } catch (const EBoardFileError& E) {
        throw EBoardFileError(F.FileName + ": " + E.Message());
    }
    return Footprint;
}

std::vector<std::string> ListFootprintsInLibraryFileV5(std::string_view FileName) {
    TLoadingScope Loading;
    TPCBLibraryBinaryFile F(nullptr, nullptr, GetCachedFileName(FileName));
    auto Root = OpenStorageFile(F.FileName);
    F.ReadStoredHeader(*Root);
    TLibrarySection Section(F, nullptr);
    try {
        Section.Read(*Root);
    } catch (const EBoardFileError& E) {
        throw EBoardFileError(F.FileName + ": " + E.Message());
    }
    return Section.Names;
}

}  // namespace trazelle
