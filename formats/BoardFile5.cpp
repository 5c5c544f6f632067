#include "formats/BoardFile5.h"

#include "formats/FileText.h"
#include "formats/KeptBuffers.h"
#include "formats/OrkStorage.h"
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "formats/SafeSave.h"
#include "formats/WriteAhead.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/dimensions/DimConverter.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/PadValueRuleKinds.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Prefetch.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "rules/Rule.h"
#include "rules/RuleScopes.h"
#include "services/server/ProgressServices.h"
#include "setup/preferences/Options.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <typeinfo>

namespace trazelle {

namespace {

constexpr std::size_t EmbeddedRecordBytes = 262;
constexpr std::size_t ViolationRecordBytes = 272;
constexpr std::size_t MaxEmbeddedTextLength = 4095;

void Put16(std::string& S, std::size_t At, std::uint16_t V) {
    S[At] = static_cast<char>(V & 0xFF);
    S[At + 1] = static_cast<char>(V >> 8);
}
void Put32(std::string& S, std::size_t At, std::int32_t V) {
    const auto U = static_cast<std::uint32_t>(V);
    for (int I = 0; I < 4; ++I) S[At + I] = static_cast<char>((U >> (8 * I)) & 0xFF);
}
std::uint16_t Get16(std::string_view S, std::size_t At) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(S[At]) | (static_cast<unsigned char>(S[At + 1]) << 8));
}
std::int32_t Get32(std::string_view S, std::size_t At) {
    std::uint32_t U = 0;
    for (int I = 3; I >= 0; --I) U = (U << 8) | static_cast<unsigned char>(S[At + I]);
    return static_cast<std::int32_t>(U);
}
// A 256-byte short-string field: length byte and up to 255 characters.
void PutShortField(std::string& S, std::size_t At, std::string_view Text) {
    const std::size_t N = std::min<std::size_t>(Text.size(), 255);
    S[At] = static_cast<char>(N);
    std::memcpy(&S[At + 1], Text.data(), N);
}
std::string GetShortField(std::string_view S, std::size_t At) {
    const auto N = static_cast<unsigned char>(S[At]);
    return std::string(S.substr(At + 1, N));
}

LayerSet ObjectLayers() { return LayerSet::Range(1, LastObjectLayer); }

// The board's written objects by kind, each given its place in its kind's list as its save index
// while the walk has it at hand.
TBoardIterator::TKindLists WrittenObjects(const TBoard& Board) {
    return BoardObjectsByKind(Board, ObjectLayers(), [](TPrimitive* P, std::size_t Place) {
        if (!P->CanEditIndependently(FormatCodeBinaryV5)) return false;
        P->SaveIndex = static_cast<Integer>(Place);
        return true;
    });
}

void WriteRecordText(TItemWriter& Writer, const std::string& Text, const TSection& Section, Integer Index) {
    if (Text.size() + 1 > MaxRecordItemLength)
        throw EBoardFileError(Section.RecordName(Index) + ": the record text of " + platform::IntToStr(Text.size()) +
                              " characters is longer than a record may be");
    Writer.Text(Text);
}

const char* const SectionNames[18] = {
    "",           "Arcs",     "Pads",       "Vias",        "Tracks",  "Texts", "Fills",   "Connections", "Nets",
    "Components", "Polygons", "Dimensions", "Coordinates", "Classes", "Rules", "FromTos", "Violations",  "Embeddeds"};

// ---------------------------------------------------------------------------------------------
// The one-record sections of the board header and the two option records. Their texts are
// applied to the board only when the whole file has been read.

class TBoardSection : public TSection {
public:
    TBoardSection(TStructuredStorageFile& F, std::string* AReadText) : TSection(F, "Board"), ReadText(AReadText) {
        Count = 1;
    }
    void WriteRecords(TItemWriter& Writer) override {
        Text.clear();
        ParameterRecords().WriteParameters(*File.Board, Text, 5);
        WriteRecordText(Writer, Text, *this, 0);
    }
    void ReadRecords(TItemReader& Reader) override {
        if (Count > 0) *ReadText = Reader.Text(RecordName(0));
    }
    std::string* ReadText;
};

class TOptionsSection : public TSection {
public:
    TOptionsSection(TStructuredStorageFile& F, std::string_view AName, bool APlacer, std::string* AReadText)
        : TSection(F, AName), Placer(APlacer), ReadText(AReadText) {
        Count = 1;
    }
    void WriteRecords(TItemWriter& Writer) override {
        Text.clear();
        if (TAbstractOptions* O = Placer ? File.Board->GetPlacerOptions() : File.Board->GetDRCOptions())
            O->WriteParameters(Text);
        WriteRecordText(Writer, Text, *this, 0);
    }
    void ReadRecords(TItemReader& Reader) override {
        if (Count > 0) *ReadText = Reader.Text(RecordName(0));
    }
    bool Placer;
    std::string* ReadText;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string StorageNameFor(std::string_view Name) {
    std::string S(Name.substr(0, OrkStgMaxNameLength));
    for (char& C : S)
        if (std::strchr("\"*/:<>?\\|", C) && C != '\0') C = '_';
    return S;
}

void ClearOwnerLinks(TPrimitive& P) {
    P.Net = nullptr;
    P.Polygon = nullptr;
    P.Component = nullptr;
    P.Coordinate = nullptr;
    P.Dimension = nullptr;
    P.ClearOwnership(owInNet | owInPolygon | owInComponent | owInCoordinate | owInDimension);
}

bool OnNoListedLayer(TBoard& Board, const TPrimitive& P) {
    switch (P.ObjectId) {
        case eArcObject:
        case ePadObject:
        case eTrackObject:
        case eTextObject:
        case eFillObject:
        case ePolyObject: return !Board.ListHeadFor(P.ObjectId, P.Layer);
        default: return false;
    }
}

void AddReadObjectToBoard(TBoard& Board, TPrimitive* P) {
    if (!P || OnNoListedLayer(Board, *P)) return;
    if (P->ObjectId == eNetObject || P->ObjectId == ePolyObject)
        Board.AddReadPrimitive(P);
    else
        Board.AddPrimitive(P);
}

namespace {

// The tests of MayWait on an object whose class is T itself (not a class derived from it), so
// that its flags and its degeneracy are asked without the calls through its table.
template <class T>
bool MayWaitAs(const TBoard& Board, const T& P, const TPoly& Q) {
    return P.Board == &Board && P.Layer == Q.Layer && P.Polygon == &Q && P.T::GetInPolygon() &&
           !P.T::GetInComponent() && !P.T::GetInDimension() && !P.T::GetInCoordinate() && !P.Component &&
           !P.Dimension && !P.Coordinate && !P.T::GetInBoard() && !P.T::IsDegenerate();
}

// A read track or arc that may wait for its polygon's repour. The class's record is mostly the
// very one of TTrack or TArc, told by its address before the compare of the classes' names.
bool MayWait(const TBoard& Board, const TPrimitive& P, const TPoly& Q) {
    const std::type_info& Class = typeid(P);
    const std::type_info &Track = typeid(TTrack), &Arc = typeid(TArc);
    if (&Class == &Track || (&Class != &Arc && Class == Track))
        return MayWaitAs(Board, static_cast<const TTrack&>(P), Q);
    if (&Class == &Arc || Class == Arc) return MayWaitAs(Board, static_cast<const TArc&>(P), Q);
    return false;
}

// An enabled rule of a kind whose values pads and vias fetch, scoped narrower than all.
bool IsNarrowPadValueRule(const TPrimitive& P) {
    if (P.ObjectId != eRuleObject) return false;
    const Integer Kind = RuleKindOfObject(P);
    if (!IsPadValueRuleKind(Kind)) return false;
    const auto* Rule = dynamic_cast<const TRule*>(&P);
    return !Rule || (Rule->GetRuleEnabled() && !TRuleScopes::IsAllScope(Rule->GetScope1Expression()));
}

}  // namespace

void TWaitingPourPieces::Choose(TBoard& Board, std::span<TPrimitive* const> Polygons,
                                std::span<TPrimitive* const> Objects) {
    Chosen.clear();
    if (!PourPiecesMayWait(Board)) return;
    std::vector<TPoly*> Candidates;
    for (TPrimitive* P : Polygons) {
        if (!P || P->ObjectId != ePolyObject) continue;
        if (P->Layer == eMultiLayer) return;
        auto* Q = dynamic_cast<TPoly*>(P);
        if (Q && Q->PolygonType == ptPolygon && IsSignalLayer(Q->Layer) && Q->Board == &Board && Q->ChildCount() > 0)
            Candidates.push_back(Q);
    }
    if (Candidates.empty()) return;
    // Alone on its layer among every polygon read.
    std::erase_if(Candidates, [&](const TPoly* Q) {
        return std::any_of(Polygons.begin(), Polygons.end(),
                           [Q](const TPrimitive* O) { return O && O != Q && O->Layer == Q->Layer; });
    });
    if (Candidates.empty()) return;
    std::vector<Integer> Waiting(Candidates.size(), 0);
    for (TPrimitive* P : Objects) {
        if (!P) continue;
        if (P->ObjectId == eEmbeddedObject || IsNarrowPadValueRule(*P)) return;
        if (!P->GetInPolygon() || !P->Polygon) continue;
        const auto It = std::find(Candidates.begin(), Candidates.end(), P->Polygon);
        if (It != Candidates.end() && MayWait(Board, *P, **It))
            ++Waiting[static_cast<std::size_t>(It - Candidates.begin())];
    }
    // A place for each piece that will wait, after those taken before, written as Take takes
    // it.
    std::size_t Room = 0;
    for (std::size_t I = 0; I < Candidates.size(); ++I)
        if (Waiting[I] == Candidates[I]->ChildCount()) {
            Chosen.push_back(Candidates[I]);
            Room += static_cast<std::size_t>(Waiting[I]);
        }
    Taken.resize(TakenCount + Room);
}

bool TWaitingPourPieces::Take(TBoard& Board, TPrimitive* P) {
    if (Chosen.empty() || !P || !P->GetInPolygon() || !P->Polygon) return false;
    const auto It = std::find(Chosen.begin(), Chosen.end(), P->Polygon);
    if (It == Chosen.end()) return false;
    // What the join would do while the owners are off the board: meet the layers, and check
    // the piece as the link does.
    P->AttachToLayers();
    P->Validate();
    TPrimitive** Head = Board.ListHeadFor(P->ObjectId, P->Layer);
    (*It)->DeferReadPiece(P, Head ? *Head : nullptr);
    if (TakenCount < Taken.size())
        Taken[TakenCount] = P;
    else
        Taken.push_back(P);
    ++TakenCount;
    return true;
}

void TWaitingPourPieces::Abandon(TBoard& Board) {
    for (TPoly* Q : Chosen) Q->JoinDeferredPieces();
    for (std::size_t I = 0; I < TakenCount; ++I) {
        TPrimitive* const P = Taken[I];
        Board.RemovePrimitive(P);
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }
    Chosen.clear();
    Taken.clear();
    TakenCount = 0;
}

std::string_view SectionNameOfObjectId(Integer ObjectId) {
    return ObjectId >= 1 && ObjectId <= 17 ? SectionNames[ObjectId] : std::string_view();
}

// ---------------------------------------------------------------------------------------------
// Read objects.

static_assert(std::is_trivially_destructible_v<TReadObject>, "a list of handed-on objects goes without a walk");

namespace {

// The entry arrays of the read lists of the last load, kept for the next one: a reload then
// writes its entries into pages the process already holds instead of being handed (and giving
// back) fresh cleared pages for every section. Their capacities count in bytes.
struct TKeptEntries {
    std::vector<TReadObject> Entries;
    std::size_t capacity() const { return Entries.capacity() * sizeof(TReadObject); }
    void clear() { Entries.clear(); }
};

TKeptBuffers<TKeptEntries>& KeptReadEntries() {
    static TKeptBuffers<TKeptEntries> Kept;
    return Kept;
}

// The stream buffer of a file that went, for the next file's load (as the entry arrays).
struct TKeptStreamBuffer {
    std::unique_ptr<char[]> Bytes;
    std::size_t Capacity = 0;
    std::size_t capacity() const { return Capacity; }
    void clear() {}
};

TKeptBuffers<TKeptStreamBuffer>& KeptStreamBuffers() {
    static TKeptBuffers<TKeptStreamBuffer> Kept;
    return Kept;
}

// Hands a buffer to the next load from a destructor: when the holder has no room to note it,
// the buffer is simply freed.
template <class TBuffer>
void KeepForNextLoad(TKeptBuffers<TBuffer>& Kept, TBuffer&& Buffer) noexcept {
    try {
        Kept.Give(std::move(Buffer));
    } catch (...) {}
}

}  // namespace

TReadObjectList::~TReadObjectList() {
    if (OwnedCount != 0)
        for (TReadObject& R : Entries)
            if (R.Owned) delete R.Object;
    KeepForNextLoad(KeptReadEntries(), TKeptEntries{std::move(Entries)});
}

void TReadObjectList::reserve(std::size_t N) {
    if (N <= Entries.capacity()) return;
    TKeptEntries Kept = KeptReadEntries().Take(N * sizeof(TReadObject));
    if (Kept.Entries.capacity() < N) {
        Entries.reserve(N);
        return;
    }
    Kept.Entries.insert(Kept.Entries.end(), Entries.begin(), Entries.end());
    Entries.swap(Kept.Entries);
    KeptReadEntries().Give(std::move(Kept));
}

TReadObject& TReadObjectList::Add(std::unique_ptr<TPrimitive> P) {
    TReadObject& R = Entries.emplace_back();
    if (P) {
        R.Object = P.release();
        R.Owned = true;
        ++OwnedCount;
    }
    return R;
}

TReadObjectExtra& TReadObjectList::Extras(TReadObject& R) {
    if (!R.Extra) {
        ExtraStore.push_back(std::make_unique<TReadObjectExtra>());
        R.Extra = ExtraStore.back().get();
    }
    return *R.Extra;
}

void TReadObjectList::HandOn(TReadObject& R) noexcept {
    if (!R.Owned) return;
    R.Owned = false;
    --OwnedCount;
}

void TReadObjectList::Free(TReadObject& R) noexcept {
    if (R.Owned) delete R.Object;
    HandOn(R);
    R.Object = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sections.

TSection::TSection(TStructuredStorageFile& AFile, std::string_view AName) : Name(AName), File(AFile) {
    Text.reserve(MaxRecordItemLength);
}

TSection::~TSection() = default;

TPrimitive* TSection::ObjectAt(Integer Index) const {
    if (Index < 0 || static_cast<std::size_t>(Index) >= Objects.size()) return nullptr;
    return Objects[static_cast<std::size_t>(Index)].Object;
}

std::string TSection::RecordName(Integer Index) const {
    return "section \"" + Name + "\" record " + platform::IntToStr(Index + 1);
}

namespace {

// The section data buffers of the last save, kept for the next one.
TKeptBuffers<std::vector<std::uint8_t>>& KeptSectionBuffers() {
    static TKeptBuffers<std::vector<std::uint8_t>> Kept;
    return Kept;
}

}  // namespace

void TSection::Write(TOrkStgStorage& Root) {
    auto Storage = Root.CreateStorage(StorageNameFor(Name), false);
    {
        auto Header = Storage->CreateStream("Header", false);
        const std::int32_t N = Count;
        Header->WriteBuffer(&N, 4);
    }
    // Room for more than a typical record per object (reserved memory that is never written
    // costs no pages), so the data is not copied as it grows; the stream takes it as it is.
    constexpr std::size_t ReservedBytesPerRecord = 512;
    const std::size_t Room = static_cast<std::size_t>(std::max<Integer>(Count, 0)) * ReservedBytesPerRecord + 64;
    std::vector<std::uint8_t> Data = KeptSectionBuffers().Take(Room);
    Data.reserve(Room);
    TItemWriter Writer(Data);
    PercentStep();
    WriteRecords(Writer);
    auto Stream = Storage->CreateStream("Data", false);
    if (Data.size() > 0x7FFFFFFF) throw EBoardFileError("section \"" + Name + "\" is too large for a file");
    Stream->WriteWhole(std::move(Data));
}

namespace {

// A whole stream, bounded by what the file holds (the storage layer has checked the declared
// size against the file), read in one call into the file's stream buffer, which is not
// cleared first and grows only for a larger stream.
std::string_view ReadWholeStream(TOrkStgStream& Stream, TStructuredStorageFile& File) {
    const std::uint32_t Size = Stream.Seek(0, 2);
    Stream.Seek(0, 0);
    if (!File.StreamBytes || File.StreamCapacity < Size) {
        File.StreamBytes.reset();
        TKeptStreamBuffer Kept = KeptStreamBuffers().Take(Size);
        if (Kept.Bytes) {
            File.StreamBytes = std::move(Kept.Bytes);
            File.StreamCapacity = Kept.Capacity;
        } else {
            File.StreamBytes.reset(new char[Size > 0 ? Size : 1]);
            File.StreamCapacity = Size;
        }
    }
    if (Size > 0) Stream.ReadBuffer(File.StreamBytes.get(), Size);
    return {File.StreamBytes.get(), Size};
}

Integer ReadCount(TOrkStgStorage& Storage) {
    auto Header = Storage.OpenStream("Header");
    std::int32_t N = 0;
    Header->ReadBuffer(&N, 4);
    return N;
}

// A section's record count as the progress counts it before the section is read: within 0
// and the bytes of its data (every record takes at least one), which the read then checks.
std::int64_t ProgressCount(TOrkStgStorage& Storage) {
    const std::int64_t N = ReadCount(Storage);
    const std::int64_t Bytes = Storage.OpenStream("Data")->Seek(0, 2);
    return std::clamp<std::int64_t>(N, 0, Bytes);
}

}  // namespace

void TSection::Read(TOrkStgStorage& Root) {
    auto Storage = Root.OpenStorage(StorageNameFor(Name));
    Count = ReadCount(*Storage);
    const std::string_view Data = ReadWholeStream(*Storage->OpenStream("Data"), File);
    // Every record takes at least one byte, so a count beyond the data is damage, not a
    // reason to reserve memory.
    if (Count < 0 || static_cast<std::size_t>(Count) > Data.size())
        throw EBoardFileError("section \"" + Name + "\": record count " + platform::IntToStr(Count) +
                              " does not fit its " + platform::IntToStr(Data.size()) + " bytes of data");
    PercentStep();
    TItemReader Reader(Data);
    ReadRecords(Reader);
}

// ---------------------------------------------------------------------------------------------
// The sections of board objects.

namespace {

class TPrimitivesSection : public TSection {
public:
    TPrimitivesSection(TStructuredStorageFile& F, TObjectId AId) : TSection(F, SectionNames[AId]), Id(AId) {}

    // Lists the objects the section writes and numbers them by their place in it, so that the
    // records of every section can name them by save index.
    void CollectObjects(std::vector<TPrimitive*>&& ObjectsOfKind) {
        Written = std::move(ObjectsOfKind);
        Count = static_cast<Integer>(Written.size());
    }

    // The bytes of a section's objects that its writer reads: the whole object of the packed
    // kinds, the common part of the others.
    static std::size_t ReadBytesOf(TObjectId Id) {
        switch (Id) {
            case eArcObject: return sizeof(TArc);
            case ePadObject: return sizeof(TPad);
            case eViaObject: return sizeof(TVia);
            case eTrackObject: return sizeof(TTrack);
            case eTextObject: return sizeof(TText);
            case eFillObject: return sizeof(TFill);
            default: return sizeof(TPrimitive);
        }
    }

    void WriteRecords(TItemWriter& Writer) override {
        const std::size_t ReadBytes = ReadBytesOf(Id);
        for (std::size_t I = 0; I < Written.size(); ++I) {
            PrefetchAhead(Written, I, ReadBytes);
            PercentStep();
            WriteObject(Writer, *Written[I], static_cast<Integer>(I));
        }
    }

    void ReadRecords(TItemReader& Reader) override {
        Objects.reserve(static_cast<std::size_t>(Count));
        for (Integer I = 0; I < Count; ++I) {
            PercentStep();
            if (AbortFlag) return;
            try {
                ReadObject(Reader, I);
            } catch (const EBinaryRecordError& E) {
                throw EBoardFileError(RecordName(I) + ": " + E.Message());
            } catch (const EParameterRecordError& E) {
                throw EBoardFileError(RecordName(I) + ": " + E.Message());
            }
            PollEscapeKeyAtRecord(static_cast<std::size_t>(I));
        }
    }

    void WriteObject(TItemWriter& Writer, TPrimitive& P, Integer Index) {
        switch (P.ObjectId) {
            case eArcObject:
            case ePadObject:
            case eViaObject:
            case eTrackObject:
            case eTextObject:
            case eFillObject:
                Writer.KindByte(P.ObjectId);
                WritePrimitiveItems(Writer, P);
                return;
            case eConnectionObject: WritePrimitiveItems(Writer, P); return;
            case eNetObject:
            case eComponentObject:
            case eCoordinateObject:
            case eClassObject:
            case eFromToObject: WriteText(Writer, P, Index); return;
            case ePolyObject:
                Text.clear();
                ParameterRecords().WriteParameters(P, Text, 5);
                if (P.Net && IsObjectReference(P.Net))
                    ParameterFields().AddIntegerParameter(Text, "Net", reinterpret_cast<TPrimitive*>(P.Net)->SaveIndex);
                WriteRecordText(Writer, Text, *this, Index);
                return;
            case eDimensionObject:
                Writer.KindWord(static_cast<TDimension&>(P).DimensionKind);
                WriteText(Writer, P, Index);
                return;
            case eRuleObject:
                Text.clear();
                ParameterRecords().WriteParameters(P, Text, 5);
                Writer.KindWord(static_cast<Word>(RuleKindOfObject(P)));
                WriteRecordText(Writer, Text, *this, Index);
                return;
            case eEmbeddedObject: {
                auto& E = static_cast<TEmbedded&>(P);
                const std::string_view Record = E.GetRecordText();
                if (Record.size() > MaxEmbeddedTextLength)
                    throw EBoardFileError(RecordName(Index) + ": the embedded text is longer than 4095 characters");
                std::string R(EmbeddedRecordBytes, '\0');
                R[0] = E.GetSelected() ? 1 : 0;
                R[1] = E.GetDRCError() ? 1 : 0;
                R[2] = static_cast<char>(E.Layer);
                R[3] = E.GetMoveable() ? 1 : 0;
                PutShortField(R, 4, E.GetName());
                Put16(R, 260, static_cast<std::uint16_t>(Record.size() + 1));
                Writer.Record(R);
                Writer.Text(Record);
                return;
            }
            case eViolationObject: {
                auto& V = static_cast<TViolation&>(P);
                std::string R(ViolationRecordBytes, '\0');
                auto Ref = [](const TPrimitive* O, Integer& Kind) {
                    Kind = O ? O->ObjectId : 0;
                    return O ? O->SaveIndex : -1;
                };
                Integer K1 = 0, K2 = 0, KR = 0;
                const Integer I1 = Ref(V.Primitive1, K1), I2 = Ref(V.Primitive2, K2), IR = Ref(V.Rule, KR);
                Put16(R, 0, static_cast<std::uint16_t>(K1));
                Put32(R, 2, I1);
                Put16(R, 6, static_cast<std::uint16_t>(K2));
                Put32(R, 8, I2);
                Put32(R, 12, IR);
                PutShortField(R, 16, V.GetDescriptionText());
                Writer.Record(R);
                return;
            }
            default:
                throw EBoardFileError(RecordName(Index) + ": no writer knows objects of id " +
                                      platform::IntToStr(P.ObjectId));
        }
    }

    void WriteText(TItemWriter& Writer, TPrimitive& P, Integer Index) {
        Text.clear();
        ParameterRecords().WriteParameters(P, Text, 5);
        WriteRecordText(Writer, Text, *this, Index);
    }

    TReadObject& Keep(std::unique_ptr<TPrimitive> P) { return Objects.Add(std::move(P)); }
    // A primitive lies on a layer 1 to 75: the board would hold one on any other layer in none
    // of its lists.
    TReadObject& KeepOnLayer(std::unique_ptr<TPrimitive> P, Integer Index) {
        if (P->Layer < 1 || P->Layer > LastObjectLayer)
            throw EBoardFileError(RecordName(Index) + ": the object lies on layer " + platform::IntToStr(P->Layer) +
                                  ", which holds no board objects");
        return Keep(std::move(P));
    }

    void ReadText(TItemReader& Reader, std::unique_ptr<TPrimitive> P, Integer Index) {
        const std::string Record = Reader.Text(RecordName(Index));
        P->SetBoard(File.Board);
        ParameterRecords().ReadParameters(*P, Record, 5);
        Keep(std::move(P));
    }

    void ReadObject(TItemReader& Reader, Integer Index) {
        switch (Id) {
            case eArcObject:
            case ePadObject:
            case eViaObject:
            case eTrackObject:
            case eTextObject:
            case eFillObject: {
                // The record's name is made only for a message: these sections hold most records.
                const Byte Kind =
                    Reader.KindByte(Reader.AtEnd() ? std::string_view(RecordName(Index)) : std::string_view());
                if (Kind < eArcObject || Kind > eFillObject)
                    throw EBoardFileError(RecordName(Index) + ": kind byte " + platform::IntToStr(Kind) +
                                          " names no primitive kind");
                TPrimitiveHead Head;
                auto P = ReadPrimitiveItems(Reader, Kind, File.Board, Head);
                KeepOnLayer(std::move(P), Index).Head = Head;
                // A text joins no net.
                if (Id != eTextObject) File.CountNetMember(Head.Net);
                return;
            }
            case eConnectionObject: {
                TPrimitiveHead Head;
                KeepOnLayer(ReadPrimitiveItems(Reader, eConnectionObject, File.Board, Head), Index).Head = Head;
                File.CountNetMember(Head.Net);
                return;
            }
            default: break;
        }
        const std::string What = RecordName(Index);
        switch (Id) {
            case eNetObject: ReadText(Reader, std::make_unique<TNet>(), Index); return;
            case eComponentObject: ReadText(Reader, std::make_unique<TComp>(), Index); return;
            case eFromToObject: ReadText(Reader, std::make_unique<TFromTo>(), Index); return;
            case eClassObject: ReadText(Reader, std::make_unique<TObjectClass>(0), Index); return;
            case eCoordinateObject: {
                auto C = std::make_unique<TCoordinate>();
                C->FreeAllPrimitives();
                ReadText(Reader, std::move(C), Index);
                return;
            }
            case ePolyObject: {
                const std::string Record = Reader.Text(What);
                auto P = std::make_unique<TPoly>();
                P->SetBoard(File.Board);
                ParameterRecords().ReadParameters(*P, Record, 5);
                Integer Net = -1;
                if (!ParameterFields().GetIntegerParameter(Record, "Net", Net)) Net = -1;
                Keep(std::move(P)).NetIndex = Net;
                return;
            }
            case eDimensionObject: {
                const Word Kind = Reader.KindWord(What);
                const std::string Record = Reader.Text(What);
                if (Kind < 1 || Kind > 10) return;  // no dimension of that kind: the record is skipped
                auto D = CreateDimensionOfKind(static_cast<Byte>(Kind));
                if (!D) return;
                if (Kind == dkOriginal) D->FreeAllPrimitives();
                D->SetBoard(File.Board);
                const TParameterFields& Codec = ParameterFields();
                Integer N = 0;
                if (!Codec.GetIntegerParameter(Record, "References_Count", N)) N = 0;
                if (N < 0 || N > MaxDimensionReferences)
                    throw EBoardFileError(What + ": reference count " + platform::IntToStr(N) + " outside 0 to 200");
                std::vector<TSavedReference> Saved(static_cast<std::size_t>(N));
                for (Integer R = 0; R < N; ++R) {
                    const std::string Key = "Reference" + platform::IntToStr(R);
                    Integer V = 0;
                    Saved[static_cast<std::size_t>(R)].ObjectId =
                        Codec.GetIntegerParameter(Record, Key + "ObjectID", V) ? static_cast<std::int16_t>(V) : 0;
                    Saved[static_cast<std::size_t>(R)].SaveIndex =
                        Codec.GetIntegerParameter(Record, Key + "Prim", V) ? V : -1;
                }
                // References are added as the kind adds them, so that a kind which gives each
                // reference a child of its own (a datum's texts) has them before its fields are read.
                while (D->References_Count < N) {
                    const Integer Before = D->References_Count;
                    D->AddReference(TDimensionReference{});
                    if (D->References_Count == Before) break;
                }
                ParameterRecords().ReadParameters(*D, Record, 5);
                // The record decides the reference count only through the pairs it carries.
                D->References_Count = N;
                for (Integer R = 0; R < N; ++R) D->References[R].Prim = nullptr;
                Objects.Extras(Keep(std::move(D))).References = std::move(Saved);
                return;
            }
            case eRuleObject: {
                const Word Kind = Reader.KindWord(What);
                const std::string Record = Reader.Text(What);
                auto Rule = CreateRuleForFile(Kind);
                if (!Rule) return;
                Rule->SetBoard(File.Board);
                ParameterRecords().ReadParameters(*Rule, Record, 5);
                Keep(std::move(Rule));
                return;
            }
            case eEmbeddedObject: {
                const std::string_view R = Reader.Record(What);
                if (R.size() < EmbeddedRecordBytes)
                    throw EBoardFileError(What + ": embedded record of " + platform::IntToStr(R.size()) +
                                          " bytes, 262 expected");
                const std::string Record = Reader.Text(What);
                if (Record.size() > MaxEmbeddedTextLength)
                    throw EBoardFileError(What + ": embedded text longer than 4095 characters");
                auto E = std::make_unique<TEmbedded>();
                E->SetSelectedBit(R[0] != 0);
                E->Layer = static_cast<TLayer>(R[2]);
                E->SetMoveable(R[3] != 0);
                E->SetName(GetShortField(R, 4));
                E->SetRecordText(Record);
                E->SetBoard(File.Board);
                Keep(std::move(E));
                return;
            }
            case eViolationObject: {
                const std::string_view R = Reader.Record(What);
                if (R.size() < ViolationRecordBytes)
                    throw EBoardFileError(What + ": violation record of " + platform::IntToStr(R.size()) +
                                          " bytes, 272 expected");
                // Built at resolution, when every section it names has been read.
                std::string Description = GetShortField(R, 16);
                TReadObject& Pending = Objects.Add();
                TReadObjectExtra& Extra = Objects.Extras(Pending);
                Extra.References = {
                    {Get16(R, 0), Get32(R, 2)}, {Get16(R, 6), Get32(R, 8)}, {eRuleObject, Get32(R, 12)}};
                Pending.Head.Net = 0;
                Extra.Description = std::move(Description);
                return;
            }
            default: throw EBoardFileError(What + ": no reader knows this section");
        }
    }

    TObjectId Id;
    std::vector<TPrimitive*> Written;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The file.

TStructuredStorageFile::TStructuredStorageFile(TBoard* ABoard, std::string_view AFileName)
    : Board(ABoard), FileName(AFileName) {}

TStructuredStorageFile::~TStructuredStorageFile() {
    // The sections' read lists give their entry arrays back as they go; the stream buffer goes
    // back after them.
    Sections.clear();
    if (StreamBytes) KeepForNextLoad(KeptStreamBuffers(), TKeptStreamBuffer{std::move(StreamBytes), StreamCapacity});
}

void TStructuredStorageFile::Fail(std::string_view What) const {
    throw EBoardFileError(FileName + ": " + std::string(What));
}

TSection* TStructuredStorageFile::FindSection(std::string_view SectionName) const {
    for (auto& S : Sections)
        if (S->Name == SectionName) return S.get();
    return nullptr;
}

TPrimitive* TStructuredStorageFile::FindObject(Integer ObjectId, Integer Index) const {
    const std::string_view Name = SectionNameOfObjectId(ObjectId);
    if (Name.empty()) return nullptr;
    TSection* S = FindSection(Name);
    return S ? S->ObjectAt(Index) : nullptr;
}

std::string TStructuredStorageFile::ReadStoredHeader(TOrkStgStorage& Storage) {
    auto Stream = Storage.OpenStream("FileHeader");
    std::int32_t N = 0;
    Stream->ReadBuffer(&N, 4);
    if (N < 0 || N > 255) Fail("header length " + platform::IntToStr(N) + " outside 0 to 255");
    std::string Bytes(static_cast<std::size_t>(N) + 1, '\0');
    Stream->ReadBuffer(Bytes.data(), static_cast<std::uint32_t>(Bytes.size()));
    const auto Stored = static_cast<unsigned char>(Bytes[0]);
    return Bytes.substr(1, std::min<std::size_t>(Stored, static_cast<std::size_t>(N)));
}

bool TStructuredStorageFile::IsValidFile() {
    if (!IsStorageFile(FileName)) return false;
    try {
        auto R = OpenStorageFile(FileName);
        return ReadStoredHeader(*R) == GetHeaderText();
    } catch (const platform::Exception&) {
        // A compound file without a readable "FileHeader" is not this kind of file; the open
        // road goes on to the other readers.
        return false;
    }
}

void TStructuredStorageFile::Save() {
    TFileKeysScope Keys;
    InOutRes = 0;
    std::string ExternalName;
    if (Board) Board->GetExternalFileName(ExternalName);
    const std::string Header = GetHeaderText();
    bool ProgressStarted = false;
    auto Done = platform::ScopeExit([&] {
        if (ProgressStarted) PercentEnd();
        Root.reset();
        InOutRes = 0;
    });
    SaveThroughTemporaryFile(FileName, [&](const std::string& TempName) {
        auto Release = platform::ScopeFailure([&] { Root.reset(); });
        // The file is built in memory and written into the temporary file once it is complete,
        // so the temporary file's rename over the target is the save's only one.
        Root = CreateStorageFile({});
        {
            auto Stream = Root->CreateStream("FileHeader", false);
            const std::int32_t N = static_cast<std::int32_t>(std::min<std::size_t>(Header.size(), 255));
            Stream->WriteBuffer(&N, 4);
            const char Length = static_cast<char>(N);
            Stream->WriteBuffer(&Length, 1);
            Stream->WriteBuffer(Header.data(), static_cast<std::uint32_t>(N));
        }
        CreateSections();
        std::int64_t Total = 0;
        for (auto& S : Sections) Total += S->Count;
        PercentBegin("Saving PCB File :" + platform::ShownPath(ExternalName) + " " + Header);
        ProgressStarted = true;
        PercentSetTotal(static_cast<Integer>(std::min<std::int64_t>(Total, MaxRoundedInt)));
        for (auto& S : Sections) S->Write(*Root);
        AfterSave();
        Root->WriteInPlace(TempName);
        KeptSectionBuffers().Give(Root->TakeStreamBuffers());
        Root.reset();
    });
}

bool TStructuredStorageFile::Load() {
    TFileKeysScope Keys;
    std::string ExternalName;
    if (Board) Board->GetExternalFileName(ExternalName);
    PercentBegin("Loading " + platform::ShownPath(ExternalName) + " " + GetHeaderText());
    auto Done = platform::ScopeExit([&] {
        PercentEnd();
        Root.reset();
    });
    try {
        Root = OpenStorageFile(FileName);
        std::vector<std::string> Names;
        TOrkStgSearch Search;
        for (bool More = Root->FindFirst(1, Search); More; More = Root->FindNext(Search))
            Names.push_back(Search.Info->Name());
        Root->FindClose(Search);
        std::int64_t Total = 0;
        for (const std::string& N : Names) {
            try {
                Total += ProgressCount(*Root->OpenStorage(N));
            } catch (const EOrkStgException&) {
                // A storage without a header is judged when (and if) a section reads it.
            }
        }
        PercentSetTotal(static_cast<Integer>(std::min<std::int64_t>(Total, MaxRoundedInt)));
        ReadStoredHeader(*Root);
        AfterReadHeader();
        for (const std::string& N : Names) {
            if (AbortFlag) break;
            std::unique_ptr<TSection> S = CreateSectionForName(N);
            if (!S) continue;
            Sections.push_back(std::move(S));
            Sections.back()->Read(*Root);
        }
        if (AbortFlag) return false;
        AfterLoad();
        return true;
    } catch (const EBoardFileError& E) {
        throw EBoardFileError(FileName + ": " + E.Message());
    } catch (const platform::Exception& E) {
        Fail(E.Message());
    }
}

// ---------------------------------------------------------------------------------------------
// The board file.

void TPCBBinaryFile::CreateSections() {
    Sections.push_back(std::make_unique<TBoardSection>(*this, &Deferred.Board));
    Sections.push_back(std::make_unique<TOptionsSection>(*this, "Advanced Placer Options", true, &Deferred.Placer));
    Sections.push_back(std::make_unique<TOptionsSection>(*this, "Design Rule Checker Options", false, &Deferred.DRC));
    TBoardIterator::TKindLists ObjectsOf = WrittenObjects(*Board);
    for (TObjectId Id : {eClassObject, eNetObject, eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject,
                         eConnectionObject, eRuleObject, eFromToObject, eEmbeddedObject, eArcObject, ePadObject,
                         eViaObject, eTrackObject, eTextObject, eFillObject, eViolationObject}) {
        auto S = std::make_unique<TPrimitivesSection>(*this, Id);
        S->CollectObjects(std::move(ObjectsOf[Id]));
        Sections.push_back(std::move(S));
    }
}

std::unique_ptr<TSection> TPCBBinaryFile::CreateSectionForName(std::string_view Name) {
    TDeferredRecords& D = Deferred;
    if (Name == "Board") {
        D.HasBoard = true;
        return std::make_unique<TBoardSection>(*this, &D.Board);
    }
    if (Name == "Advanced Placer Options") {
        D.HasPlacer = true;
        return std::make_unique<TOptionsSection>(*this, Name, true, &D.Placer);
    }
    if (Name == "Design Rule Checker Options") {
        D.HasDRC = true;
        return std::make_unique<TOptionsSection>(*this, Name, false, &D.DRC);
    }
    for (Integer Id = 1; Id <= 17; ++Id)
        if (Name == SectionNames[Id]) return std::make_unique<TPrimitivesSection>(*this, static_cast<TObjectId>(Id));
    return nullptr;
}

void TPCBBinaryFile::AfterLoad() {}

void TPCBBinaryFile::ResolveReferences() {
    TDeferredRecords& D = Deferred;
    if (D.HasBoard) ParameterRecords().ReadParameters(*Board, D.Board, 5);
    if (D.HasPlacer)
        if (TAbstractOptions* O = Board->GetPlacerOptions()) O->ReadParameters(Board->IsImperialUnits(), D.Placer);
    if (D.HasDRC)
        if (TAbstractOptions* O = Board->GetDRCOptions()) O->ReadParameters(Board->IsImperialUnits(), D.DRC);
    ResolveReadObjects(
        *Board,
        [this](Integer Id) -> TReadObjectList* {
            TSection* S = FindSection(SectionNameOfObjectId(Id));
            return S ? &S->Objects : nullptr;
        },
        DimensionReferencesInvalid, &NetMemberCounts);
}

namespace {

// The read lists of the object ids 1 to 17, fetched once for the many lookups of a resolution.
class TReadListTable {
public:
    explicit TReadListTable(const TReadObjectLists& ObjectsOf) {
        for (Integer Id = 1; Id <= 17; ++Id) Lists[static_cast<std::size_t>(Id)] = ObjectsOf(Id);
    }
    TReadObjectList* operator()(Integer Id) const {
        return Id >= 1 && Id <= 17 ? Lists[static_cast<std::size_t>(Id)] : nullptr;
    }

private:
    std::array<TReadObjectList*, 18> Lists{};
};

// A pad's common part, plane links and rotation (its check on joining the board reads the
// rotation).
constexpr std::size_t PadJoinBytes = sizeof(TPrimitive) + sizeof(TPadFields::PlaneLinks) + sizeof(TPadFields::Rotation);

// What joining the board reads of an object of a kind: its common part, and of the kinds whose
// join reads their own fields those too (a pad's rotation, an arc's check of its angles and end
// points, a via's start and end layers, a text's check of its layout).
constexpr std::size_t JoinBytesOf(TObjectId Id) {
    switch (Id) {
        case ePadObject: return PadJoinBytes;
        case eArcObject: return sizeof(TArc);
        case eViaObject: return sizeof(TPrimitive) + offsetof(TViaFields, EndLayer) + sizeof(TViaFields::EndLayer);
        case eTextObject: return sizeof(TText);
        default: return sizeof(TPrimitive);
    }
}

TPrimitive* OwnerAt(const TReadListTable& ObjectsOf, Integer Id, Integer Index) {
    if (Index < 0) return nullptr;
    const TReadObjectList* List = ObjectsOf(Id);
    if (!List || static_cast<std::size_t>(Index) >= List->size()) return nullptr;
    return (*List)[static_cast<std::size_t>(Index)].Object;
}

// Sizes the member list of every read net once for the members the read heads give it (texts
// do not join a net), instead of letting it grow member by member as they join. The counts the
// reader kept spare a walk of all read objects.
void ReserveNetMembers(const TReadListTable& ObjectsOf, const std::vector<Integer>* Counted) {
    const TReadObjectList* Nets = ObjectsOf(eNetObject);
    if (!Nets || Nets->empty()) return;
    std::vector<Integer> Members;
    if (Counted) {
        Members.assign(Counted->begin(),
                       Counted->begin() + static_cast<std::ptrdiff_t>(std::min(Counted->size(), Nets->size())));
        Members.resize(Nets->size(), 0);
    } else {
        Members.assign(Nets->size(), 0);
        for (Integer Id = eArcObject; Id <= eConnectionObject; ++Id) {
            const TReadObjectList* List = Id == eTextObject ? nullptr : ObjectsOf(Id);
            if (!List) continue;
            for (const TReadObject& R : *List)
                if (R.Object && R.Head.Net >= 0 && static_cast<std::size_t>(R.Head.Net) < Members.size())
                    ++Members[static_cast<std::size_t>(R.Head.Net)];
        }
    }
    for (std::size_t I = 0; I < Nets->size(); ++I) {
        auto* Net = static_cast<TGroup*>((*Nets)[I].Object);
        if (Net && Members[I] > 0)
            if (TContainer* Children = Net->GetChildren()) Children->ReserveMore(Members[I]);
    }
}

}  // namespace

void ResolveReadObjects(TBoard& TheBoard, const TReadObjectLists& ReadLists, bool& DimensionReferencesInvalid,
                        const std::vector<Integer>* NetMemberCounts) {
    const TReadListTable ObjectsOf(ReadLists);
    ReserveNetMembers(ObjectsOf, NetMemberCounts);
    TBoard* Board = &TheBoard;
    Integer Total = 0;
    for (Integer Id = 1; Id <= 17; ++Id)
        if (const TReadObjectList* L = ObjectsOf(Id)) Total += static_cast<Integer>(L->size());
    Board->ReserveDeferredSpatialFiling(static_cast<std::size_t>(Total));
    PercentBegin("Rebuilding connectivity database...");
    PercentSetTotal(Total);
    auto Done = platform::ScopeExit([] { PercentEnd(); });

    for (TObjectId Id : {eConnectionObject, eRuleObject, eFromToObject, eEmbeddedObject, eArcObject, ePadObject,
                         eViaObject, eTrackObject, eTextObject, eFillObject, eDimensionObject, eCoordinateObject,
                         eNetObject, eComponentObject, eClassObject, ePolyObject, eViolationObject}) {
        TReadObjectList* List = ObjectsOf(Id);
        if (!List) continue;
        const std::size_t Count = List->size();
        const std::size_t JoinBytes = JoinBytesOf(Id);
        for (std::size_t I = 0; I < Count; ++I) {
            TReadObject& R = (*List)[I];
            if (I + PrefetchDistance < Count)
                if (const TPrimitive* Ahead = (*List)[I + PrefetchDistance].Object) PrefetchBytes(Ahead, JoinBytes);
            PercentStep();
            if (Id == eViolationObject) {
                if (R.ReferenceCount() < 3) continue;
                const std::vector<TSavedReference>& Refs = R.Extra->References;
                TPrimitive* Rule = OwnerAt(ObjectsOf, eRuleObject, Refs[2].SaveIndex);
                if (!Rule) continue;  // a violation without its rule is not kept
                auto V = std::make_unique<TViolation>(Rule, OwnerAt(ObjectsOf, Refs[0].ObjectId, Refs[0].SaveIndex),
                                                      OwnerAt(ObjectsOf, Refs[1].ObjectId, Refs[1].SaveIndex));
                V->SetDescriptionText(R.Extra->Description);
                V->SetBoard(Board);
                R.Object = V.get();
                Board->AddPrimitive(V.release());
                continue;
            }
            TPrimitive* P = R.Object;
            if (!P) continue;
            // A member whose owners are all read objects, which join after it.
            bool OwnersJoinLater = false;
            if (P->ObjectId >= eArcObject && P->ObjectId <= eConnectionObject) {
                ClearOwnerLinks(*P);
                if (auto* Net = static_cast<TGroup*>(OwnerAt(ObjectsOf, eNetObject, R.Head.Net))) Net->AddPrimitive(P);
                auto* Comp = static_cast<TComp*>(OwnerAt(ObjectsOf, eComponentObject, R.Head.Component));
                if (Comp && P->ObjectId == eTextObject && (R.Head.Designator || R.Head.Comment)) {
                    // The component keeps its own text objects: the one read gives them its
                    // fields and is freed, so no other owner may list it (a damaged file's
                    // text may name a polygon, dimension or coordinate too).
                    std::unique_ptr<TText>& Own = R.Head.Designator ? Comp->Designator : Comp->Comment;
                    if (!Own) Own = std::make_unique<TText>();
                    P->CopyTo(*Own, false);
                    Own->Component = Comp;
                    Own->SetBoard(Board);
                    List->Free(R);
                    continue;
                }
                OwnersJoinLater = R.Head.Polygon != -2;
                if (R.Head.Polygon == -2) {
                    if (TBoardOutline* O = Board->BoardOutline.get()) O->AddPrimitive(P);
                } else if (auto* Poly = static_cast<TGroup*>(OwnerAt(ObjectsOf, ePolyObject, R.Head.Polygon))) {
                    Poly->AddPrimitive(P);
                }
                if (Comp) Comp->AddPrimitive(P);
                if (auto* Dim = static_cast<TGroup*>(OwnerAt(ObjectsOf, eDimensionObject, R.Head.Dimension)))
                    Dim->AddPrimitive(P);
                if (auto* Coord = static_cast<TGroup*>(OwnerAt(ObjectsOf, eCoordinateObject, R.Head.Coordinate)))
                    Coord->AddPrimitive(P);
            } else if (P->ObjectId == ePolyObject) {
                P->Net = static_cast<TNet*>(OwnerAt(ObjectsOf, eNetObject, R.NetIndex));
            } else if (P->ObjectId == eDimensionObject) {
                auto* Dim = static_cast<TDimension*>(P);
                if (Dim->DimensionKind == dkOriginal) {
                    // Its children joined it in section order (tracks before texts): one whose
                    // first child is not its text takes them out and adds them again in reverse
                    // order.
                    Dim->RestoreChildOrder();
                } else {
                    bool Ok = true;
                    for (std::size_t I = 0; I < R.ReferenceCount(); ++I) {
                        const TSavedReference& Ref = R.Extra->References[I];
                        TPrimitive* Target = Ref.ObjectId >= 0 && Ref.ObjectId <= 21 && Ref.SaveIndex >= 0
                                                 ? OwnerAt(ObjectsOf, Ref.ObjectId, Ref.SaveIndex)
                                                 : nullptr;
                        if (Target && !Dim->CanReference(Target)) Target = nullptr;
                        if (!Target && Ref.SaveIndex >= 0) Ok = false;
                        Dim->References[I].Prim = Target;
                    }
                    ValidationSuspended = false;
                    if (!Dim->ValidateReferences()) Ok = false;
                    Dim->InvalidateLayout();
                    Dim->Validate();
                    ValidationSuspended = true;
                    if (!Ok) DimensionReferencesInvalid = true;
                }
            } else if (P->ObjectId == eCoordinateObject) {
                static_cast<TCoordinate*>(P)->UpdateTextsAndLines();
            }
            List->HandOn(R);
            if (!OwnersJoinLater)
                AddReadObjectToBoard(*Board, P);
            else if (!OnNoListedLayer(*Board, *P))
                Board->AddReadMember(P);
            // A degenerate object the board refuses, or one on no layer it lists, is kept by it
            // until it goes, as its owners may still list it.
            if (!P->GetInBoard()) Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
        }
    }
}

namespace {

// Whether fetching the pads' and vias' rule values can ask nothing of the area indexes: every
// enabled rule of those kinds has the scope that matches all objects without a query (a query
// may ask about the objects an object touches).
bool PadViaValuesNeedNoAreaQuery(const TBoard& Board) {
    for (const Integer Kind : PadValueRuleKinds) {
        const TContainer* List = Board.GetRuleList(Kind);
        const Integer N = List ? List->Count() : 0;
        for (Integer I = 0; I < N; ++I) {
            const auto* Rule = dynamic_cast<const TRule*>(static_cast<TPrimitive*>(List->GetItem(I)));
            if (!Rule) return false;
            if (Rule->GetRuleEnabled() && !TRuleScopes::IsAllScope(Rule->GetScope1Expression())) return false;
        }
    }
    return true;
}

}  // namespace

void RebuildPadViaAttributesAfterRead(TBoard& Board) {
    if (PadViaValuesNeedNoAreaQuery(Board))
        Board.RebuildPadViaAttributesWhileFiling();
    else
        Board.RebuildPadViaAttributes();
}

// ---------------------------------------------------------------------------------------------

void SaveBoardAsBinaryV5(std::string_view FileName, TBoard& Board) {
    TPCBBinaryFile F(&Board, FileName);
    F.Save();
}

bool LoadBoardFromBinaryV5(std::string_view FileName, TBoard& Board) {
    const bool WasSuspended = ValidationSuspended;
    ValidationSuspended = true;
    auto Restore = platform::ScopeExit([&] { ValidationSuspended = WasSuspended; });
    TPCBBinaryFile F(&Board, FileName);
    bool Complete = false;
    try {
        Complete = F.Load();
    } catch (const platform::Exception&) {
        ShowError("File Error - Failed to load " + FileNameOnly(FileName));
        throw;
    }
    if (!Complete || AbortFlag) return false;  // the objects read are freed with their sections
    Board.FileHeader = BoardFileKindV5;
    // The objects are filed in the area indexes once, after the pads and vias have fetched
    // their rule values: their boxes then have the sizes the rules give them.
    Board.BeginDeferredSpatialFiling();
    auto File = platform::ScopeExit([&] { Board.EndDeferredSpatialFiling(); });
    F.ResolveReferences();
    ValidationSuspended = WasSuspended;
    Board.RebuildFromTos();
    if (F.DimensionReferencesInvalid) ShowWarning(DimensionReferencesWarning);
    Board.ForEachComponent([](TPrimitive* P) { P->Validate(); });
    Board.ForEachPolygon([](TPrimitive* P) { P->Validate(); });
    Board.SortRuleLists();
    RebuildPadViaAttributesAfterRead(Board);
    return true;
}

bool IsBinaryV5BoardFile(std::string_view FileName) {
    TPCBBinaryFile F(nullptr, FileName);
    return F.IsValidFile();
}

}  // namespace trazelle
