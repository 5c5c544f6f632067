#include "formats/AsciiBoardFile.h"

#include "formats/BoardFile5.h"
#include "formats/FileText.h"
#include "formats/KeptBuffers.h"
#include "formats/Parameters_Abstract.h"
#include "formats/PrimitiveRecords.h"
#include "formats/WriteAhead.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ParameterValueTexts.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/dimensions/DimConverter.h"
#include "model/dimensions/DimOriginal.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "services/server/ProgressServices.h"
#include "setup/preferences/Options.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

namespace trazelle {

namespace {

constexpr Integer FormatCodeAscii = 9;

// The last record of a file, and the key of the board record that announces it.
constexpr const char* EndRecordKind = "EndOfFile";
constexpr std::size_t EndRecordKindSize = std::char_traits<char>::length(EndRecordKind);
constexpr const char* EndRecordKey = "EndOfFile";

LayerSet ObjectLayers() { return LayerSet::Range(1, LastObjectLayer); }

// The object records in the order the saver writes them.
struct TRecordKind {
    TObjectId Id;
    const char* Name;
};
constexpr TRecordKind WriteOrder[] = {
    {eClassObject, "Class"},
    {eNetObject, "Net"},
    {eComponentObject, "Component"},
    {ePolyObject, "Polygon"},
    {eDimensionObject, "Dimension"},
    {eCoordinateObject, "Coordinate"},
    {eConnectionObject, "Connection"},
    {eRuleObject, "KVXRule"},
    {eEmbeddedObject, "Embedded"},
    {eArcObject, "Arc"},
    {ePadObject, "Pad"},
    {eViaObject, "Via"},
    {eTrackObject, "Track"},
    {eTextObject, "Text"},
    {eFillObject, "Fill"},
    {eFromToObject, "FromTo"},
};

// The six option records in file order, as the board answers them.
std::array<TAbstractOptions*, 6> OptionRecords(const TBoard& Board) {
    return {Board.GetECOOptions(),    Board.GetOutputOptions(), Board.GetPrinterOptions(),
            Board.GetGerberOptions(), Board.GetPlacerOptions(), Board.GetDRCOptions()};
}
constexpr const char* OptionRecordNames[6] = {
    "EngineeringChangeOrderOptions", "OutputOptions",           "PrinterOptions", "GerberOptions",
    "AdvancedPlacerOptions",         "DesignRuleCheckerOptions"};

// Numbers looked up by object address, once for every record that names its net, polygon or
// component: an open-addressed table of at most half load, probed from a multiplicative hash.
class TAddressIds {
public:
    explicit TAddressIds(const std::vector<std::pair<const TPrimitive*, Integer>>& Numbered) {
        std::size_t Size = 16;
        while (Size < 2 * Numbered.size()) Size *= 2;
        Mask = Size - 1;
        Slots.assign(Size, {nullptr, -1});
        for (const auto& [P, Id] : Numbered) {
            std::size_t I = SlotOf(P);
            while (Slots[I].first != nullptr && Slots[I].first != P) I = (I + 1) & Mask;
            Slots[I] = {P, Id};
        }
    }
    // The number of the object, -1 when it has none.
    Integer Find(const void* P) const {
        if (P == nullptr) return -1;
        for (std::size_t I = SlotOf(P);; I = (I + 1) & Mask) {
            if (Slots[I].first == P) return Slots[I].second;
            if (Slots[I].first == nullptr) return -1;
        }
    }

private:
    std::size_t SlotOf(const void* P) const {
        const auto A = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(P));
        return static_cast<std::size_t>((A * 0x9E3779B97F4A7C15ULL) >> 32) & Mask;
    }
    std::size_t Mask = 0;
    std::vector<std::pair<const void*, Integer>> Slots;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saving.

namespace {

// Whether the ASCII file writes the object as a record of its own. The members of the board
// outline (its ring on each plane layer) have no place in the format: the board makes them
// again when the file is opened, as it does for the earlier binary versions.
bool WrittenAsRecord(const TPrimitive* P) {
    const bool OnBoardOutline =
        P->Polygon && IsObjectReference(P->Polygon) && P->Polygon->ObjectId == eBoardOutlineObject;
    return P->CanEditIndependently(FormatCodeAscii) && !P->GetInDimension() && !P->GetInCoordinate() && !OnBoardOutline;
}

bool NumberedById(TObjectId Id) { return Id == eNetObject || Id == eComponentObject || Id == ePolyObject; }

// The text of the file, appended to Out.
// Past this much text a streamed save hands the text to its file and goes on with an empty one.
constexpr std::size_t StreamChunkBytes = std::size_t(1) << 20;

// Appends the board's text to Out; with a file, the text is handed to it in chunks as it grows,
// and what is left in Out at the end is the tail for the caller to write.
void AppendBoardAsAsciiText(TBoard& Board, std::string& Out, platform::TAtomicFileWriter* File = nullptr) {
    TFileKeysScope Keys;
    const TParameterFields& Codec = ParameterFields();
    TParameterRecordUnit& Records = ParameterRecords();

    // One walk numbers the objects and lists those of every kind the file writes (the nets,
    // components and polygons whole, as their ids number all of them). The embedded records are
    // listed later, once the dimensions have joined them.
    TAsciiDimensionConverter Converter(&Board);
    TBoardIterator::TKindLists Listed;
    Converter.NumberPrimitives(&Listed, [](TPrimitive* P, std::size_t) {
        return P->ObjectId != eEmbeddedObject && (NumberedById(P->ObjectId) || WrittenAsRecord(P));
    });

    // ASCII ids of the nets, components and polygons, numbered from 0 in iterator order.
    std::vector<std::pair<const TPrimitive*, Integer>> Numbered;
    for (TObjectId Id : {eNetObject, eComponentObject, ePolyObject}) {
        Integer Next = 0;
        for (TPrimitive* P : Listed[Id]) Numbered.emplace_back(P, Next++);
        if (Next > MaxAsciiId + 1)
            throw EBoardFileError("The board holds " + platform::IntToStr(Next) + " objects of the kind \"" +
                                  std::string(SectionNameOfObjectId(Id)) + "\"; an ASCII file can name at most 16001");
    }
    const TAddressIds Ids(Numbered);
    auto IdOf = [&](const void* P) -> Integer { return Ids.Find(P); };

    // Dimensions other than the original kind travel as embedded records for the save.
    Converter.DimensionsToEmbedded();
    auto RemoveTemporary = platform::ScopeExit([&] { Converter.RemoveMarkedEmbedded(); });

    // The objects of every record kind, in write order, listed before any is written so that
    // the text can be given room for all of them at once. The embedded records are listed
    // after the dimensions joined them.
    std::array<std::vector<TPrimitive*>, std::size(WriteOrder)> ObjectsOf;
    std::size_t ObjectCount = 0;
    for (std::size_t I = 0; I < std::size(WriteOrder); ++I) {
        const TObjectId Id = WriteOrder[I].Id;
        if (Id == eEmbeddedObject) {
            Board.ForEachObject(
                [&](TPrimitive* P) {
                    if (WrittenAsRecord(P)) ObjectsOf[I].push_back(P);
                },
                ObjectBit(Id), ObjectLayers(), 0);
        } else if (NumberedById(Id)) {
            for (TPrimitive* P : Listed[Id])
                if (WrittenAsRecord(P)) ObjectsOf[I].push_back(P);
        } else {
            ObjectsOf[I] = std::move(Listed[Id]);
        }
        ObjectCount += ObjectsOf[I].size();
    }

    // Room for more than a typical record per object: memory that is reserved but never
    // written costs no pages, and the text is not copied as it grows.
    constexpr std::size_t ReservedBytesPerObject = 512;
    Out.reserve(File ? StreamChunkBytes + 2 * MaxRecordItemLength
                     : Out.size() + (ObjectCount + 16) * ReservedBytesPerObject);
    std::string Line;
    Line.reserve(MaxRecordItemLength);
    auto EndLine = [&] {
        Out += Line;
        Out += "\r\n";
        if (File && Out.size() >= StreamChunkBytes) {
            File->Write(Out);
            Out.clear();
        }
    };

    Line.clear();
    Codec.AddStringParameter(Line, "Record", "Board");
    Records.WriteParameters(Board, Line, 5);
    // The board record says that the file closes with an end record, so that a file cut short
    // between two records is told from a whole one.
    Codec.AddBooleanParameter(Line, EndRecordKey, true);
    EndLine();
    for (TAbstractOptions* O : OptionRecords(Board)) {
        if (!O) continue;
        O->WriteParameters(Line);
        EndLine();
    }

    for (std::size_t I = 0; I < std::size(WriteOrder); ++I) {
        const TRecordKind& K = WriteOrder[I];
        const std::vector<TPrimitive*>& Objects = ObjectsOf[I];
        for (std::size_t J = 0; J < Objects.size(); ++J) {
            TPrimitive* P = Objects[J];
            PrefetchAhead(Objects, J);
            Line.clear();
            Codec.AddStringParameter(Line, "Record", K.Name);
            if (K.Id == eNetObject || K.Id == eComponentObject || K.Id == ePolyObject)
                Codec.AddIntegerParameter(Line, "Id", IdOf(P));
            if ((P->GetInNet() || K.Id == ePolyObject) && P->Net && IsObjectReference(P->Net) && IdOf(P->Net) >= 0)
                Codec.AddIntegerParameter(Line, "Net", IdOf(P->Net));
            if (P->GetInPolygon() && P->Polygon && IsObjectReference(P->Polygon) && IdOf(P->Polygon) >= 0)
                Codec.AddIntegerParameter(Line, "Polygon", IdOf(P->Polygon));
            if (P->GetInComponent() && P->Component && IsObjectReference(P->Component) && IdOf(P->Component) >= 0)
                Codec.AddIntegerParameter(Line, "Component", IdOf(P->Component));
            Codec.AddIntegerParameter(Line, "IndexForSave", P->SaveIndex);
            Records.WriteParameters(*P, Line, 5);
            if (P->ObjectId == eTextObject) {
                auto* T = static_cast<TText*>(P);
                if (T->IsDesignator()) Codec.AddStringParameter(Line, "Designator", "True");
                if (T->IsComment()) Codec.AddStringParameter(Line, "Comment", "True");
            }
            EndLine();
            if (K.Id == eRuleObject) {
                Line.clear();
                Codec.AddStringParameter(Line, "Record", "Rule");
                Codec.AddIntegerParameter(Line, "IndexForSave", P->SaveIndex);
                Records.WriteParameters(*P, Line, 4);
                EndLine();
            }
        }
    }
    Line.clear();
    Codec.AddStringParameter(Line, "Record", EndRecordKind);
    EndLine();
}

// The text of the last save, kept for the next one.
TKeptBuffers<std::string>& KeptTexts() {
    static TKeptBuffers<std::string> Kept;
    return Kept;
}

// The bytes of the last file loaded, kept for the next load.
TKeptBuffers<platform::TFileBytes>& KeptFileBytes() {
    static TKeptBuffers<platform::TFileBytes> Kept;
    return Kept;
}

}  // namespace

std::string BoardAsAsciiText(TBoard& Board) {
    std::string Out;
    AppendBoardAsAsciiText(Board, Out);
    return Out;
}

void SaveBoardAsAscii(std::string_view FileName, TBoard& Board) {
    InOutRes = 0;
    // A text about the size of the last one fits the buffer kept from it.
    std::string Text = KeptTexts().Take(TKeptBuffers<std::string>::MinKeptCapacity);
    auto Keep = platform::ScopeExit([&] { KeptTexts().Give(std::move(Text)); });
    // The text goes to the file in chunks as it is made, so that the disk writes while the next
    // chunk is made. A failure raises and leaves the old file as it was; the document's save
    // road tells the user once.
    platform::TAtomicFileWriter File(FileName);
    AppendBoardAsAsciiText(Board, Text, &File);
    File.Write(Text);
    File.Commit();
}

// ---------------------------------------------------------------------------------------------
// Loading.

namespace {

// Makes the object a record names; nil for the board, option and unknown lines.
std::unique_ptr<TPrimitive> MakeObject(std::string_view Kind, std::string_view Line, double Version, bool& OldRule) {
    OldRule = false;
    using TMake = std::unique_ptr<TPrimitive> (*)();
    struct TMaker {
        std::string_view Name;
        TMake Make;
    };
    // Most of a file's records are tracks and arcs: they are looked for first (no two names are
    // alike, so the order finds the same maker).
    static constexpr TMaker Makers[] = {
        {"Track", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TTrack>(); }},
        {"Arc", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TArc>(); }},
        {"Class", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TObjectClass>(0); }},
        {"Net", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TNet>(); }},
        {"Component", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TComp>(); }},
        {"Polygon", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TPoly>(); }},
        {"Dimension", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TOriginalDimension>(); }},
        {"Coordinate", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TCoordinate>(); }},
        {"Pad", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TPad>(); }},
        {"Via", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TVia>(); }},
        {"Connection", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TConnection>(); }},
        {"Text", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TText>(); }},
        {"Fill", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TFill>(); }},
        {"Embedded", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TEmbedded>(); }},
        {"Fromto", []() -> std::unique_ptr<TPrimitive> { return std::make_unique<TFromTo>(); }},
    };
    // The files write the kinds as they are named here: the plain compare finds them, and the
    // compare without regard to case serves any other spelling. A track's and an arc's name are
    // compared in line.
    if (Kind.size() == 5 && std::memcmp(Kind.data(), "Track", 5) == 0) return Makers[0].Make();
    if (Kind.size() == 3 && std::memcmp(Kind.data(), "Arc", 3) == 0) return Makers[1].Make();
    for (const TMaker& M : Makers)
        if (Kind == M.Name) return M.Make();
    for (const TMaker& M : Makers)
        if (Kind.size() == M.Name.size() && platform::SameText(Kind, M.Name)) return M.Make();
    auto Is = [&](std::string_view Name) { return Kind.size() == Name.size() && platform::SameText(Kind, Name); };
    const bool New = Is("KVXRule") && Version >= 5;
    const bool Old = Is("Rule") && Version < 5;
    if (!New && !Old) return nullptr;
    std::string KindText;
    if (!ParameterFields().GetStringParameter(Line, "RuleKind", KindText)) return nullptr;
    Integer RuleKind = -1;
    if (!platform::TryStrToInt(platform::Trim(KindText), RuleKind)) {
        for (Integer K = 0; K < RuleKindCount; ++K)
            if (platform::SameText(RuleKindShortName(K), platform::Trim(KindText))) RuleKind = K;
    }
    OldRule = Old;
    return CreateRuleForFile(RuleKind);
}

// The text a load walks: a whole text in memory, or a file read in pieces into a buffer. The
// window is the part at hand: the whole text, or the bytes read up to the last line end among
// them (all of them at the file's end), so that a line in it is always whole. ReadOn moves past
// the window: the bytes after it (the start of a line) go to the buffer's front and the next
// piece is read behind them, so that nothing read before stays where it was.
class TBoardText {
public:
    explicit TBoardText(std::string_view Whole) : Window(Whole), Size(Whole.size()) {}
    TBoardText(platform::TFileReader& AFile, platform::TFileBytes& ABuffer, std::size_t APieceBytes)
        : File(&AFile), Buffer(&ABuffer), PieceBytes(std::max<std::size_t>(APieceBytes, 1)), Size(AFile.OpenedSize()) {
        Buffer->clear();
        Buffer->Reserve(PieceBytes);
    }

    std::string_view View() const noexcept { return Window; }
    // Where the window starts in the text.
    std::size_t Offset() const noexcept { return WindowOffset; }
    // The text's size as far as it is known before it is read (a file's size when opened).
    std::size_t ExpectedSize() const noexcept { return Size; }

    // Reads the text after the window into a new window: false, the window left as it is, at
    // the text's end. Out of line: the walk calls it once a piece.
    [[gnu::noinline]] bool ReadOn() {
        if (File == nullptr || Ended) return false;
        // The bytes after the window hold no line end.
        const std::size_t Tail = Filled - Window.size();
        char* Bytes = Buffer->Reserve(PieceBytes);
        std::memmove(Bytes, Bytes + Window.size(), Tail);
        WindowOffset += Window.size();
        Filled = Tail;
        for (std::size_t Searched = Tail;;) {
            // A line longer than the buffer grows it.
            if (Filled == Buffer->capacity()) {
                Buffer->SetSize(Filled);
                Bytes = Buffer->Reserve(2 * Filled);
            }
            const std::size_t Got = File->Read(Bytes + Filled, std::min(PieceBytes, Buffer->capacity() - Filled));
            if (Got == 0) {
                Ended = true;
                Window = std::string_view(Bytes, Filled);
                break;
            }
            Filled += Got;
            if (const void* Lf = ::memrchr(Bytes + Searched, '\n', Filled - Searched)) {
                Window = std::string_view(Bytes, static_cast<std::size_t>(static_cast<const char*>(Lf) - Bytes) + 1);
                break;
            }
            Searched = Filled;
        }
        return !Window.empty();
    }
    // Back to the text's start, before its first window.
    void Rewind() {
        if (File == nullptr) return;
        File->Rewind();
        Window = {};
        WindowOffset = Filled = 0;
        Ended = false;
    }

private:
    platform::TFileReader* File = nullptr;
    platform::TFileBytes* Buffer = nullptr;
    std::size_t PieceBytes = 0;
    std::string_view Window;
    std::size_t WindowOffset = 0;
    std::size_t Filled = 0;  // the bytes in the buffer: the window's and those after it
    bool Ended = false;
    std::size_t Size = 0;
};

// The version of the first board record that names one (mostly the first line), 0 for none.
// The text's first window is at hand afterwards (read again when the search went past it).
double FileVersion(TBoardText& Source) {
    const TParameterFields& Codec = ParameterFields();
    double Found = 0;
    for (std::size_t Start = 0;;) {
        std::string_view Text = Source.View();
        if (Start >= Text.size()) {
            if (!Source.ReadOn()) break;
            Start = 0;
            Text = Source.View();
        }
        const std::string_view L = NextRecordLine(Text, Start, std::string_view::npos);
        std::string Kind, Version;
        if (!Codec.GetStringParameter(L, "Record", Kind) || !platform::SameText(platform::Trim(Kind), "Board"))
            continue;
        if (!Codec.GetStringParameter(L, "Version", Version)) continue;
        double V = 0;
        Found = platform::TryStrToFloat(platform::Trim(Version), V) ? V : 0;
        break;
    }
    if (Source.Offset() > 0) Source.Rewind();
    return Found;
}

// The pairs the reader itself looks at, found in the walk that upper-cases the names of a line.
// Each is kept as the text of its pair alone ("KEY=value"), which the codec reads exactly as it
// finds the key in the whole line: the first pair of that name after a "|", else the line's
// leading pair. A key the line lacks gives an empty text; the line ends at its first NUL.
//
// The lines of a file come in runs of one shape (the names of a record kind, in their order).
// A line of the shape the last one had is read by comparing each name where it must be (its
// bytes already upper-cased, as the files write them, or upper-cased then), without the search
// for its end; the keys are where that line had them.
class TReaderKeys {
public:
    enum TKey { Record, Id, Net, Polygon, Component, Designator, Comment, IndexForSave, KeyCount };

    // Upper-cases the names of the line in place and finds the keys in it (out of line: the
    // lines copied are few, and the walk of the others keeps its helpers in line).
    [[gnu::noinline]] void UpperCaseAndFind(std::string& Line) {
        Have = 0;
        KeyNumbered = 0;
        Split = false;
        Pending = false;
        const std::size_t Nul = std::string_view(Line).find('\0');
        if (Nul == std::string_view::npos && ReadAsLastShape(Line)) return;
        Have = 0;
        int LeadingKey = -1;  // only the line's first piece comes before no "|"
        std::string_view LeadingPiece;
        const char* const Base = Line.data();
        const std::size_t Size = Nul == std::string_view::npos ? Line.size() : Nul;
        // The line has a shape when it is "|NAME=value" pieces alone, with no NUL.
        bool Shaped = Nul == std::string_view::npos && !Line.empty() && Line[0] == '|';
        std::size_t Expected = 1;  // where the next piece of a shaped line starts
        Shape.Names.clear();
        Shape.Pieces.clear();
        Pieces.clear();
        fast_param_detail::UpperCaseNamesWalk(Line, [&](std::string_view Name, std::string_view Piece, bool AfterBar) {
            const std::size_t At = static_cast<std::size_t>(Piece.data() - Base);
            if (Shaped) {
                Shaped = At == Expected && Shape.Pieces.size() < MaxShapePieces;
                Expected = At + Piece.size() + 1;
                Shape.Pieces.push_back({Shape.Names.size(), Name.size(), -1});
                Shape.Names.append(Name);
                Pieces.push_back({Name, GetterValue(Piece.substr(Name.size() + 1))});
            }
            if (At + Name.size() >= Size) return;  // its "=" is past the line's end
            const int K = KeyOf(Name);
            if (K < 0) return;
            if (!AfterBar) {
                LeadingKey = K;
                LeadingPiece = Piece.substr(0, Size - At);
            } else if (!(Have & Bit(K))) {
                Have |= Bit(K);
                Pairs[static_cast<std::size_t>(K)] = Piece.substr(0, Size - At);
                if (Shaped) Shape.Pieces.back().Key = static_cast<signed char>(K);
            }
        });
        if (LeadingKey >= 0 && !(Have & Bit(LeadingKey))) {
            Have |= Bit(LeadingKey);
            Pairs[static_cast<std::size_t>(LeadingKey)] = LeadingPiece;
        }
        Shape.Valid = Shaped && Expected == Line.size() + 1 && !Shape.Pieces.empty();
        Shape.Noted = false;
        Shape.Compared = false;
        Shape.Heads.clear();
        Shape.Lengths.assign(Shape.Pieces.size(), NoLength);
        if (Shape.Valid) {
            for (const TPiece& Piece : Shape.Pieces) {
                std::array<char, 16> Head{};
                if (Piece.Size < Head.size()) {
                    std::memcpy(Head.data(), Shape.Names.data() + Piece.At, Piece.Size);
                    Head[Piece.Size] = '=';
                }
                Shape.Heads.push_back(Head);
            }
            Shape.Number = NewRecordSplitShape();
            Split = true;
        }
    }
    // Reads the line that starts at Start of the text where it lies, when it has the last
    // shaped line's shape with each name's bytes as that line had them once upper-cased (the
    // files write them so), and moves Start past the line's end as NextRecordLine does. Line
    // is the line without its end. False, with Start unchanged, for any other line (a name
    // in another case, a NUL), which is then read from a copy as any other line is.
    bool ReadInPlace(std::string_view Text, std::size_t& Start, std::string_view& Line) {
        const char* const Begin = Text.data() + Start;
        const char* const End = Text.data() + Text.size();
        if (!Shape.Valid || Begin == End || *Begin != '|') return false;
        Have = 0;
        KeyNumbered = 0;
        Split = false;
        Pending = false;
        const std::size_t Count = Shape.Pieces.size();
        Pieces.resize(Count);
        // The shape's arrays and the found keys are held here: the stores of the pieces could
        // otherwise change them, and they would be read again for every piece.
        const TPiece* const ShapePieces = Shape.Pieces.data();
        const std::array<char, 16>* const Heads = Shape.Heads.data();
        unsigned char* const Lengths = Shape.Lengths.data();
        TRecordPiece* const Out = Pieces.data();
        unsigned Keys = 0;
        const char* P = Begin + 1;
        const char* VEnd = P;
        const char* VStop = P;
        for (std::size_t I = 0; I < Count; ++I) {
            const TPiece& Piece = ShapePieces[I];
            const std::size_t N = Piece.Size;
            if (!IsHeadOf(P, End, Piece, Heads[I])) return false;
            const char* const V = P + N + 1;
            if (I + 1 < Count) {
                if (!FindBarEnd(V, End, Lengths[I], VEnd)) return false;
                VStop = VEnd;
            } else {
                VEnd = FindValueEnd(V, End);
                VStop = VEnd;
                if (VEnd != End && *VEnd != '\n') return false;
                if (VEnd[-1] == '\r') --VStop;  // a CR before the line's end is no part of it
            }
            Out[I] = {std::string_view(P, N), GetterValue(std::string_view(V, static_cast<std::size_t>(VStop - V)))};
            if (Piece.Key >= 0) {
                Keys |= Bit(Piece.Key);
                Pairs[static_cast<std::size_t>(Piece.Key)] = std::string_view(P, static_cast<std::size_t>(VStop - P));
            }
            P = VEnd + 1;
        }
        Have = Keys;
        Line = std::string_view(Begin, static_cast<std::size_t>(VStop - Begin));
        Start = static_cast<std::size_t>(VEnd - Text.data()) + 1;
        Split = true;
        return true;
    }

    // Reads the line at Start as ReadInPlace does when the lines of its shape are noted
    // (StartNoting): the values of the placed keys go to Values as each piece is found, the
    // integers of the reader's keys are read then too, and the pieces are not kept (SplitOf
    // walks the line again for them). False, with Start unchanged, when the shape's lines are
    // not noted or the line is not one this walk reads (another shape, a value of sixteen
    // bytes or more, a line within the last bytes of the text): ReadInPlace reads it then.
    //
    // The lines of a run mostly repeat the line before but for a few values (the save index,
    // some coordinates). The line is compared with the last noted line, sixteen bytes at a
    // time, each piece with the same piece there (the pieces before it may have changed their
    // lengths): a piece whose bytes, with the "|" or line end after it, are as they were is not
    // read again, as what it noted holds (its values, their numbers, the keys it found), the
    // texts being the same.
    bool ReadNotedInPlace(std::string_view Text, std::size_t& Start, std::string_view& Line, TPlacedValues& Values) {
#if defined(__SSE2__)
        using namespace fast_param_detail;
        const char* const Begin = Text.data() + Start;
        const char* const End = Text.data() + Text.size();
        if (!Shape.Noted || Begin == End || *Begin != '|') return false;
        TStep* Step = Shape.Steps.data();
        TStep* const Last = Step + Shape.Steps.size() - 1;
        const __m128i Bar = _mm_set1_epi8('|'), Lf = _mm_set1_epi8('\n'), Zero = _mm_setzero_si128();
        const char* P = Begin + 1;
        // Each piece is read from two blocks of sixteen bytes: its name and "=", and its value up
        // to the first "|", line end or NUL. A piece so read ends at most 32 bytes after its
        // start, so a line whose pieces all have room in the text is not checked piece by piece
        // (nor is the last noted line, which lies before it, where it is compared).
        const std::size_t Room = Shape.Steps.size() * 32 + 32;
        if (static_cast<std::size_t>(End - P) < Room) return false;
        // From here a refused line may have noted a part of its pieces: the next one is compared
        // with no line before.
        const bool Compared = Shape.Compared;
        Shape.Compared = false;
        // The last noted line's byte for a byte of this one is Delta past it while the pieces
        // before keep their lengths; the bytes from P up to Diff are as they were.
        std::ptrdiff_t Delta = Compared ? Shape.LastLine - Begin : 0;
        const char* Diff = P;
        // The keys found and read: those of the line before, each read piece's own taken anew.
        unsigned Keys = Compared ? Shape.LastKeys : 0, Numbered = Compared ? Shape.LastNumbered : 0;
        std::uint32_t Present = Compared ? Shape.LastPresent : 0, Read = Compared ? Shape.LastRead : 0;
        for (;; ++Step) {
            if (Compared) {
                // Whether the piece's bytes and stop (at most 32) are as they were: the compare
                // reads at most 48 bytes past the piece's start, in this line and in the last.
                const char* const PieceEnd = P + Step->Span;
                while (Diff < PieceEnd) {
                    const unsigned Other = ~static_cast<unsigned>(_mm_movemask_epi8(
                                               _mm_cmpeq_epi8(LoadBlock(Diff), LoadBlock(Diff + Delta)))) &
                                           0xFFFFu;
                    if (Other != 0) {
                        Diff += std::countr_zero(Other);
                        break;
                    }
                    Diff += 16;
                }
                if (Diff >= PieceEnd) {
                    const char* const VEnd = PieceEnd - 1;
                    if (Step == Last) {
                        const char* const VStop = VEnd - (VEnd[-1] == '\r');
                        Line = std::string_view(Begin, static_cast<std::size_t>(VStop - Begin));
                        Start = static_cast<std::size_t>(VEnd - Text.data()) + 1;
                        break;
                    }
                    P = PieceEnd;
                    continue;
                }
            }
            // The name and "=" as they were need no compare with the step's.
            if (!Compared || Diff < P + Step->Skip) {
                const __m128i Head = _mm_load_si128(reinterpret_cast<const __m128i*>(Step->Head.data()));
                if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(LoadBlock(P), Head))) & Step->Want) !=
                    Step->Want)
                    return false;
            }
            const char* const V = P + Step->Skip;
            const __m128i Block = LoadBlock(V);
            const unsigned Stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(Block, Bar), _mm_cmpeq_epi8(Block, Lf)), _mm_cmpeq_epi8(Block, Zero))));
            if (Stops == 0) return false;
            const char* const VEnd = V + std::countr_zero(Stops);
            if (*VEnd != Step->Stop) return false;
            // A CR before the line's end is no part of it.
            const char* const VStop = VEnd - (Step == Last && VEnd[-1] == '\r');
            const std::size_t Size = static_cast<std::size_t>(VStop - V);
            const unsigned K = Step->Slot;
            const std::uint32_t PlacedBit = Step->Bit;
            // The piece's bytes with the stop after it (at most 32), for the next line; the
            // pieces after it lie as far from those of the last line as its length changed.
            const unsigned Span = static_cast<unsigned>(VEnd - P) + 1;
            Delta += static_cast<std::ptrdiff_t>(Step->Span) - static_cast<std::ptrdiff_t>(Span);
            Diff = VEnd + 1;
            Step->Span = static_cast<unsigned char>(Span);
            if (Step->Op <= TStep::Integer) {
                Keys &= ~PlacedBit;
                Numbered &= ~PlacedBit;
            } else {
                Present &= ~PlacedBit;
                Read &= ~PlacedBit;
            }
            std::int32_t N = 0;
            switch (Step->Op) {
                case TStep::None: break;
                case TStep::Integer:
                    if (placed_detail::BlockShortInteger(V, Size, Block, KeyNumbers[K])) Numbered |= PlacedBit;
                    [[fallthrough]];
                case TStep::Key:
                    Keys |= PlacedBit;
                    Pairs[K] = std::string_view(P, static_cast<std::size_t>(VStop - P));
                    break;
                case TStep::Flag:
                    Present |= PlacedBit;
                    Values.Value[K] = std::string_view(V, Size);
                    if (const int B = placed_detail::PlainBoolean(V, Size); B >= 0) {
                        Values.Number[K] = B;
                        Read |= PlacedBit;
                    }
                    break;
                case TStep::Coord:
                case TStep::Int: {
                    Present |= PlacedBit;
                    // A far end written as its near end was (noted before it, in this line or in
                    // the last: its bytes lie before these) has its number.
                    if (const unsigned Near = Step->NearEnd; Near != NoNearEnd && (Read >> Near & 1u)) {
                        const std::string_view NearValue = Values.Value[Near];
                        const unsigned Bytes = (1u << Size) - 1;  // Size is below sixteen
                        if (NearValue.size() == Size && (static_cast<unsigned>(_mm_movemask_epi8(
                                                             _mm_cmpeq_epi8(Block, LoadBlock(NearValue.data())))) &
                                                         Bytes) == Bytes) {
                            Values.Value[K] = std::string_view(V, Size);
                            Values.Number[K] = Values.Number[Near];
                            Read |= PlacedBit;
                            break;
                        }
                    }
                    Values.Value[K] = std::string_view(V, Size);
                    if (Step->Op == TStep::Coord ? placed_detail::BlockMilsCoord(V, Size, Block, N)
                                                 : placed_detail::BlockShortInteger(V, Size, Block, N)) {
                        Values.Number[K] = N;
                        Read |= PlacedBit;
                    }
                    break;
                }
                case TStep::Layer: {
                    Present |= PlacedBit;
                    Values.Value[K] = std::string_view(V, Size);
                    // A name of at most eight bytes is compared with the last in one word.
                    std::uint64_t W = 0;
                    if (Size == Values.LayerNameSize && Size <= 8) {
                        std::memcpy(&W, V, 8);
                        if (Size < 8) W &= (std::uint64_t{1} << (8 * Size)) - 1;
                    }
                    Values.Number[K] =
                        W == Values.LayerWord && W != 0
                            ? Values.LayerOfName
                            : placed_detail::LayerOfPlacedName(Values, GetterValue(std::string_view(V, Size)));
                    Read |= PlacedBit;
                    break;
                }
                case TStep::Text:
                    Present |= PlacedBit;
                    Values.Value[K] = std::string_view(V, Size);
                    break;
                default: __builtin_unreachable();
            }
            if (Step == Last) {
                Line = std::string_view(Begin, static_cast<std::size_t>(VStop - Begin));
                Start = static_cast<std::size_t>(VEnd - Text.data()) + 1;
                break;
            }
            P = VEnd + 1;
        }
        Values.Present = Present;
        Values.Numbered = Read;
        Have = Keys;
        KeyNumbered = Numbered;
        Shape.Compared = true;
        Shape.LastLine = Begin;
        Shape.LastKeys = Keys;
        Shape.LastNumbered = Numbered;
        Shape.LastPresent = Present;
        Shape.LastRead = Read;
        Split = false;
        Pending = true;
        PendingText = Text;
        PendingStart = static_cast<std::size_t>(Begin - Text.data());
        return true;
#else
        (void)Text, (void)Start, (void)Line, (void)Values;
        return false;
#endif
    }
    // The lines of the last line's shape are read with ReadNotedInPlace from now on, their
    // placed keys in the pieces Keys found for that shape, when its names are short (a name
    // and its "=" in sixteen bytes); StopNoting ends that.
    void StartNoting(const TPlacedKeys& Keys) {
        if (!Shape.Valid || Shape.Noted) return;
        const std::size_t Count = Shape.Pieces.size();
        Shape.Steps.assign(Count, TStep{});
        for (std::size_t I = 0; I < Count; ++I) {
            const TPiece& Piece = Shape.Pieces[I];
            if (Piece.Size >= 16) return;
            TStep& S = Shape.Steps[I];
            std::memcpy(S.Head.data(), Shape.Heads[I].data(), 16);
            S.Want = (2u << Piece.Size) - 1;
            S.Skip = static_cast<unsigned char>(Piece.Size + 1);
            S.Stop = I + 1 < Count ? '|' : '\n';
            if (Piece.Key >= 0) {
                S.Op = (IntegerKeys & Bit(Piece.Key)) != 0 ? TStep::Integer : TStep::Key;
                S.Slot = static_cast<unsigned char>(Piece.Key);
                S.Bit = Bit(Piece.Key);
            }
        }
        for (std::size_t K = 0; K < PlacedKeyCount; ++K) {
            const std::int16_t Piece = Keys.Piece[K];
            if (Piece < 0 || static_cast<std::size_t>(Piece) >= Count) continue;
            TStep& S = Shape.Steps[static_cast<std::size_t>(Piece)];
            if (S.Op != TStep::None) return;  // no piece is both
            static constexpr unsigned char Ops[] = {TStep::Flag, TStep::Layer, TStep::Coord, TStep::Int, TStep::Text};
            S.Op = Ops[static_cast<std::size_t>(PlacedKinds[K])];
            S.Slot = static_cast<unsigned char>(K);
            S.Bit = std::uint32_t{1} << K;
            if (const std::size_t Near = PlacedNearEnds[K];
                Near != NoNearEnd && Keys.Piece[Near] >= 0 && Keys.Piece[Near] < Piece)
                S.NearEnd = static_cast<unsigned char>(Near);
        }
        Shape.Compared = false;
        Shape.Noted = true;
    }
    void StopNoting() {
        Shape.Noted = false;
        Shape.Compared = false;
    }
    // The text the last line lay in is gone (moved or read over): the next noted line is
    // compared with no line before (the shape and its noting stay).
    void ForgetLastLine() { Shape.Compared = false; }

    // The pieces of the line just read when it has a shape (the names upper-cased), else nil.
    std::optional<TRecordSplit> SplitOf(std::string_view Line) {
        if (Pending) {
            // A noted line: its pieces are found again (the walk reads the same line alike).
            std::size_t At = PendingStart;
            std::string_view Again;
            if (!ReadInPlace(PendingText, At, Again) || Again != Line) return std::nullopt;
        }
        if (!Split) return std::nullopt;
        return TRecordSplit{Line, Pieces.data(), Pieces.size(), Shape.Number};
    }
    std::string_view operator[](TKey K) const { return Have & Bit(K) ? Pairs[K] : std::string_view(); }

    // The value of the key as the codec reads it from the pair (cut to 255 characters and
    // trimmed); false when the line lacks the key.
    [[gnu::always_inline]] bool Value(TKey K, std::string_view& V) const {
        if (!(Have & Bit(K))) return false;
        V = GetterValue(Pairs[K].substr(Names[K].size() + 1));
        return true;
    }
    // The value as the codec's integer getter reads it: false, V unchanged, when the key is
    // missing or its value is not an integer.
    [[gnu::always_inline]] bool IntegerValue(TKey K, Integer& V) const {
        if (KeyNumbered & Bit(K)) {
            V = KeyNumbers[static_cast<std::size_t>(K)];
            return true;
        }
        if (!(Have & Bit(K))) return false;
        return TextIntegerValue(K, V);
    }

private:
    [[gnu::noinline]] bool TextIntegerValue(TKey K, Integer& V) const {
        std::string_view Text;
        Integer Read = 0;
        if (!Value(K, Text) || !ReadInteger(Text, Read)) return false;
        V = Read;
        return true;
    }

    static constexpr std::size_t MaxShapePieces = 4096;

    // The names of the last shaped line, upper-cased, one after another, and its pieces: where
    // each name is and the key its piece gives (-1 for none, or a key an earlier piece gave).
    struct TPiece {
        std::size_t At, Size;
        signed char Key;
    };
    // A piece of a noted line: its name and "=" (Want the mask of their bytes in Head), and what
    // its value is read as (a reader's key, a placed key of a kind, or nothing), Slot its key.
    struct alignas(16) TStep {
        enum : unsigned char { None, Key, Integer, Flag, Layer, Coord, Int, Text };
        std::array<char, 16> Head{};
        unsigned Want = 0;
        std::uint32_t Bit = 0;  // of its key among the reader's or the placed keys
        unsigned char Skip = 0, Op = None, Slot = 0;
        char Stop = '|';  // what ends its value: a "|", or the line end for the last piece
        // The length of its bytes and stop in the last noted line (while the shape's Compared).
        unsigned char Span = 0;
        // For a far end's coordinate whose near end is an earlier piece, that key's slot.
        unsigned char NearEnd = NoNearEnd;
    };
    static constexpr unsigned char NoNearEnd = PlacedKeyCount;
    struct TShape {
        bool Valid = false;
        std::uint64_t Number = 0;  // the split shape of its lines
        std::string Names;
        std::vector<TPiece> Pieces;
        // Each piece's name and "=" in sixteen bytes, when they fit.
        std::vector<std::array<char, 16>> Heads;
        // The length of each piece's value in the line read last (NoLength: none known).
        std::vector<unsigned char> Lengths;
        // Whether its lines are noted (ReadNotedInPlace), and the steps of that walk.
        bool Noted = false;
        std::vector<TStep> Steps;
        // Whether the last line was noted whole (each step's Span holds its piece's length),
        // where it starts, and the keys it found and read.
        bool Compared = false;
        const char* LastLine = nullptr;
        unsigned LastKeys = 0, LastNumbered = 0;
        std::uint32_t LastPresent = 0, LastRead = 0;
    };
    static constexpr unsigned char NoLength = 0xFF;

    // Reads a line (without NUL) of the last line's shape: false, with the line's names perhaps
    // upper-cased in part, when it has another.
    bool ReadAsLastShape(std::string& Line) {
        if (!Shape.Valid || Line.empty() || Line[0] != '|') return false;
        char* P = Line.data() + 1;
        const char* const End = Line.data() + Line.size();
        const std::size_t Count = Shape.Pieces.size();
        Pieces.resize(Count);
        for (std::size_t I = 0; I < Count; ++I) {
            const TPiece& Piece = Shape.Pieces[I];
            const char* const Name = Shape.Names.data() + Piece.At;
            const std::size_t N = Piece.Size;
            if (static_cast<std::size_t>(End - P) <= N || P[N] != '=') return false;
            if (!fast_param_detail::SameShortBytes(P, Name, N)) {
                for (std::size_t J = 0; J < N; ++J)
                    if (UpperAsciiChar(P[J]) != Name[J]) return false;
                fast_param_detail::UpperAsciiRange(P, P + N);
            }
            const char* const VEnd = fast_param_detail::FindBar(P + N + 1, End);
            Pieces[I] = {std::string_view(P, N),
                         GetterValue(std::string_view(P + N + 1, static_cast<std::size_t>(VEnd - P - N - 1)))};
            if (Piece.Key >= 0) {
                Have |= Bit(Piece.Key);
                Pairs[static_cast<std::size_t>(Piece.Key)] = std::string_view(P, static_cast<std::size_t>(VEnd - P));
            }
            if ((VEnd == End) != (I + 1 == Count)) return false;
            P += (VEnd - P) + 1;
        }
        Split = true;
        return true;
    }

    // Whether the text at P starts with the piece's name and "=": a short name with its "=" in
    // one compare of sixteen bytes where the text has them.
    bool IsHeadOf(const char* P, const char* End, const TPiece& Piece, const std::array<char, 16>& Head) const {
        const std::size_t N = Piece.Size;
#if defined(__SSE2__)
        using namespace fast_param_detail;
        if (N < Head.size() && End - P >= static_cast<std::ptrdiff_t>(Head.size())) {
            const unsigned Want = (2u << N) - 1;  // the name's bytes and its "="
            const unsigned Same = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_cmpeq_epi8(LoadBlock(P), _mm_loadu_si128(reinterpret_cast<const __m128i*>(Head.data())))));
            return (Same & Want) == Want;
        }
#endif
        return static_cast<std::size_t>(End - P) > N && P[N] == '=' &&
               fast_param_detail::SameShortBytes(P, Shape.Names.data() + Piece.At, N);
    }

    // Finds VEnd, the "|" that ends the value at V of a piece that is not the line's last, as
    // FindValueEnd finds the value's end; false when the value stops otherwise. Length is the
    // value's length in the line before: the values of a kind's records mostly keep their
    // lengths, and when the value has that length (no "|", line end or NUL in it, a "|" just
    // after it) the next piece is where the guess puts it, so the pieces of a line need not
    // wait each for the search of the one before (the compare that confirms the guess is not
    // on that path). Any other value is searched for, and its length is the next guess.
    static bool FindBarEnd(const char* V, const char* End, unsigned char& Length, const char*& VEnd) {
        using namespace fast_param_detail;
#if defined(__SSE2__)
        if (End - V >= 16) {
            const __m128i Block = LoadBlock(V);
            const unsigned Bars = BytesEqualInBlock(Block, '|');
            const unsigned Stops = Bars | BytesEqualInBlock(Block, '\n') | BytesEqualInBlock(Block, '\0');
            const unsigned Guess = Length;
            if (Guess < 16 && (Stops & ((2u << Guess) - 1)) == (1u << Guess) && (Bars >> Guess & 1u)) {
                VEnd = V + Guess;
                return true;
            }
            // A wrong guess: the block already holds the value's end when it is short.
            if (Stops != 0) {
                const unsigned Found = static_cast<unsigned>(std::countr_zero(Stops));
                VEnd = V + Found;
                Length = static_cast<unsigned char>(Found);
                return (Bars >> Found & 1u) != 0;
            }
            VEnd = FindValueEnd(V + 16, End);
        } else {
            VEnd = FindValueEnd(V, End);
        }
#else
        VEnd = FindValueEnd(V, End);
#endif
        const std::size_t Found = static_cast<std::size_t>(VEnd - V);
        Length = Found < NoLength ? static_cast<unsigned char>(Found) : NoLength;
        return VEnd != End && *VEnd == '|';
    }

    // The first "|", line end or NUL at or after P, or End: where a value of a line read in
    // place stops.
    static const char* FindValueEnd(const char* P, const char* End) {
        using namespace fast_param_detail;
#if defined(__SSE2__)
        for (; End - P >= 16; P += 16) {
            const __m128i Block = LoadBlock(P);
            if (const unsigned F =
                    BytesEqualInBlock(Block, '|') | BytesEqualInBlock(Block, '\n') | BytesEqualInBlock(Block, '\0'))
                return P + std::countr_zero(F);
        }
#endif
        while (P != End && *P != '|' && *P != '\n' && *P != '\0') ++P;
        return P;
    }

    // A value as the codec's getters answer it (cut to 255 characters and trimmed).
    // Most values are short and have no blank at either end: they are their own.
    [[gnu::always_inline]] static std::string_view GetterValue(std::string_view Raw) {
        using namespace fast_param_detail;
        if (Raw.size() <= platform::MaxShortStringLength &&
            (Raw.empty() || (!IsTrimChar(Raw.front()) && !IsTrimChar(Raw.back()))))
            return Raw;
        return TrimView(CutShort(Raw));
    }

    // The key a name is, -1 for the names the reader leaves to the records.
    static int KeyOf(std::string_view Name) {
        int K = -1;
        switch (Name.size()) {
            case 2: K = Id; break;
            case 3: K = Net; break;
            case 6: K = Record; break;
            case 7: K = Name[0] == 'C' ? Comment : Polygon; break;
            case 9: K = Component; break;
            case 10: K = Designator; break;
            case 12: K = IndexForSave; break;
            default: return -1;
        }
        return fast_param_detail::SameShortBytes(Name.data(), Names[K].data(), Name.size()) ? K : -1;
    }
    static constexpr std::array<std::string_view, KeyCount> Names = {
        "RECORD", "ID", "NET", "POLYGON", "COMPONENT", "DESIGNATOR", "COMMENT", "INDEXFORSAVE"};
    static constexpr unsigned Bit(int K) { return 1u << K; }
    // The keys whose values are integers, read as a noted line is walked.
    static constexpr unsigned IntegerKeys = 1u << Id | 1u << Net | 1u << Polygon | 1u << Component | 1u << IndexForSave;
    std::array<std::string_view, KeyCount> Pairs{};  // the found ones, by Have
    unsigned Have = 0;
    // The integers of a noted line's keys, by KeyNumbered (of the plain form alone).
    std::array<std::int32_t, KeyCount> KeyNumbers{};
    unsigned KeyNumbered = 0;
    // A noted line whose pieces are not found yet: where it starts.
    bool Pending = false;
    std::string_view PendingText;
    std::size_t PendingStart = 0;
    TShape Shape;
    std::vector<TRecordPiece> Pieces;  // of the line just read, when Split
    bool Split = false;
};

// The pieces of the keys of the placed reads (PlaceKeys) for the line shapes met last: a file
// writes the records of a kind together, so few shapes run at once. A shape whose names are not
// the codec's pair names as they stand (a blank one, one with blanks around it or longer than
// the codec keeps) has none, and its lines are read through the codec's keyed list.
class TShapeKeys {
public:
    const TPlacedKeys* For(const TRecordSplit& Split) {
        for (TEntry& E : Entries)
            if (E.Shape == Split.Shape) return E.Usable ? &E.Keys : nullptr;
        TEntry& E = Entries[Next];
        Next = (Next + 1) % Entries.size();
        E.Shape = Split.Shape;
        E.Usable = Split.Shape != 0 && PlainNames(Split);
        if (E.Usable) PlaceKeys(Split, E.Keys);
        return E.Usable ? &E.Keys : nullptr;
    }

private:
    static bool PlainNames(const TRecordSplit& Split) {
        using namespace fast_param_detail;
        for (std::size_t I = 0; I < Split.Count; ++I) {
            const std::string_view Name = Split.Pieces[I].Name;
            if (Name.empty() || Name.size() > platform::MaxShortStringLength || IsTrimChar(Name.front()) ||
                IsTrimChar(Name.back()))
                return false;
        }
        return true;
    }
    struct TEntry {
        std::uint64_t Shape = 0;
        bool Usable = false;
        TPlacedKeys Keys;
    };
    std::array<TEntry, 4> Entries{};
    std::size_t Next = 0;
};

constexpr std::size_t TextPrefetchDistance = 1024;
constexpr std::size_t ProgressStepBytes = 4096;
// Room for a copied line, given once: lines are mostly far shorter.
constexpr std::size_t CopiedLineRoom = 32000;

// Whether a line that the reader could not split by its shape is a record: pieces "NAME=value"
// split by "|" (empty pieces aside) up to its first NUL.
bool IsRecordLine(std::string_view Line) {
    Line = fast_param_detail::UpToNul(Line);
    for (std::size_t At = 0; At <= Line.size();) {
        std::size_t Bar = Line.find('|', At);
        if (Bar == std::string_view::npos) Bar = Line.size();
        const std::string_view Piece = Line.substr(At, Bar - At);
        if (!Piece.empty()) {
            const std::size_t Equals = Piece.find('=');
            if (Equals == std::string_view::npos || fast_param_detail::TrimView(Piece.substr(0, Equals)).empty())
                return false;
        }
        At = Bar + 1;
    }
    return true;
}

std::string LineText(std::size_t Number) { return "Line " + platform::IntToStr(static_cast<Integer>(Number)); }

// The objects a load made, kept aside until the whole text was read.
struct TMade {
    std::unique_ptr<TPrimitive> Object;
    bool ToBoard = true;
};

// The load of a board from its text, whole or read in pieces.
bool ReadBoardText(TBoardText& Source, TBoard& Board, std::string_view FileName) {
    TFileKeysScope Keys;
    const TParameterFields& Codec = ParameterFields();
    TParameterRecordUnit& Records = ParameterRecords();
    const double Version = FileVersion(Source);

    std::string External;
    Board.GetExternalFileName(External);
    PercentBegin("Loading " + platform::ShownPath(External) + " (Parameteric)");
    // The lines are read as they are found (each while its bytes are at hand), and the progress
    // goes by their bytes.
    const std::size_t Total = std::min<std::size_t>(Source.ExpectedSize(), 0x7FFFFFFF);
    PercentSetTotal(static_cast<Integer>(Total));
    auto EndProgress = platform::ScopeExit([] { PercentEnd(); });
    AbortFlag = false;

    std::vector<TMade> Made;
    // Room for a record per line of a file's usual length, so that the list is not moved as it
    // grows (memory reserved and never written costs no pages).
    constexpr std::size_t UsualLineBytes = 160;
    Made.reserve(Source.ExpectedSize() / UsualLineBytes + 16);
    std::vector<std::unique_ptr<TPrimitive>> Replaced;  // read designator and comment texts
    std::vector<TPrimitive*> Components(MaxAsciiId + 1), Nets(MaxAsciiId + 1), Polygons(MaxAsciiId + 1);
    std::string FirstBoard;
    std::vector<std::pair<TAbstractOptions*, std::string>> OptionLines;
    bool HaveBoard = false;
    const auto Options = OptionRecords(Board);

    // The file is read whole or not at all: a line cut short or no record refuses it, and so
    // does a file whose board record announces an end record that never comes.
    bool EndAnnounced = false;
    std::size_t EndLine = 0;  // the line of the end record, 0 before it
    std::size_t LastRecordLine = 0;  // the line of the last record read, and its kind
    // The kind as read: a view into the text for a line read in place, else kept in LastKind
    // (the copy is written again by the next copied line, the text's window by the next piece).
    std::string_view LastKindRead;
    std::string LastKind;

    std::string Copy;
    Copy.reserve(CopiedLineRoom);
    TReaderKeys Found;
    TShapeKeys Placed;
    TPlacedValues Values;
    // Whether the version-5 table reads tracks and arcs as the noted lines are read (the read
    // changes no table).
    const bool NotedReads = Records.ReadsNotedRecords();
    std::size_t Stepped = 0;
    std::string_view Text = Source.View();
    std::size_t Offset = 0;  // of the window in the text
    // The next window of the text, once a piece (out of line, so that the walk of the lines
    // keeps its helpers in line): the bytes of the lines before are gone, so nothing read from
    // them is looked at again.
    auto ReadOn = [&]() __attribute__((noinline)) {
        if (LastKindRead.data() != LastKind.data()) {
            LastKind.assign(LastKindRead);
            LastKindRead = LastKind;
        }
        if (!Source.ReadOn()) return false;
        Text = Source.View();
        Offset = Source.Offset();
        Found.ForgetLastLine();
        return true;
    };
    for (std::size_t LineIndex = 0, Start = 0;; ++LineIndex) {
        if (Start >= Text.size()) {
            if (!ReadOn()) break;
            Start = 0;
        }
        PollEscapeKeyAtRecord(LineIndex);
        if (AbortFlag) return false;  // nothing read reaches the board
        // A line of the last line's shape is read where it lies; any other from a copy whose
        // names are upper-cased.
        std::string_view Line;
        // A line read in place has the pieces of the line whose shape it has: only the copied
        // ones need to be checked for being records.
        bool Checked = true;
        bool Copied = false;
        const bool Noted = Found.ReadNotedInPlace(Text, Start, Line, Values);
        if (!Noted && !Found.ReadInPlace(Text, Start, Line)) {
            Copied = true;
            // Lines are read whole, however long: a polygon of many vertices writes a long one.
            const std::string_view Raw = NextRecordLine(Text, Start, std::string_view::npos);
            Copy.assign(Raw);
            Checked = IsRecordLine(Copy);
            Found.UpperCaseAndFind(Copy);
            Line = Copy;
        }
        // The progress is stepped every few kilobytes (the meter shows whole percents).
        if (const std::size_t Done = std::min(Offset + Start, Total); Done >= Stepped + ProgressStepBytes) {
            ProgressServices().PercentStepBy(static_cast<Integer>(Done - Stepped));
            Stepped = Done;
        }
        // The text is far larger than the caches: the bytes a few lines ahead are asked for
        // while this one is read.
        if (Start + TextPrefetchDistance + 64 <= Text.size())
            __builtin_prefetch(Text.data() + Start + TextPrefetchDistance);
        const std::size_t LineNumber = LineIndex + 1;
        if (Start > Text.size())
            throw EBoardFileError(LineText(LineNumber) + " has no line end: the file is cut short.");
        if (fast_param_detail::TrimView(Line).empty()) continue;
        if (!Checked)
            throw EBoardFileError(LineText(LineNumber) +
                                  " is not a record (a piece of it has no name and \"=\"): the file is damaged.");
        if (EndLine != 0)
            throw EBoardFileError(LineText(LineNumber) + " comes after the end record of the file (line " +
                                  platform::IntToStr(static_cast<Integer>(EndLine)) + "): the file is damaged.");
        std::string_view Kind;
        if (!Found.Value(TReaderKeys::Record, Kind)) continue;
        if (Kind.size() == EndRecordKindSize && platform::SameText(Kind, EndRecordKind)) {
            EndLine = LineNumber;
            continue;
        }
        LastRecordLine = LineNumber;
        LastKindRead = Kind;
        if (Copied) {
            LastKind.assign(Kind);
            LastKindRead = LastKind;
        }
        bool OldRule = false;
        std::unique_ptr<TPrimitive> P = MakeObject(Kind, Line, Version, OldRule);
        if (!P) {
            if (platform::SameText(Kind, "Board")) {
                // Only the first board record counts (its plane net names among the rest).
                if (!HaveBoard) {
                    FirstBoard.assign(Line);
                    bool Announced = false;
                    EndAnnounced = Codec.GetBooleanParameter(Line, EndRecordKey, Announced) && Announced;
                }
                HaveBoard = true;
            } else {
                for (int I = 0; I < 6; ++I)
                    if (Options[I] && platform::SameText(Kind, OptionRecordNames[I]))
                        OptionLines.emplace_back(Options[I], Line);
            }
            continue;
        }
        P->SetBoard(&Board);
        // A track's or an arc's keys are taken by place; any other record through the table.
        const bool Placeable = !OldRule && (P->ObjectId == eTrackObject || P->ObjectId == eArcObject);
        // The makers make a track or an arc of that class itself, whose record class its id tells.
        if (Noted && Placeable && NotedReads &&
            Records.ReadNoted(*P, P->ObjectId == eTrackObject ? TRecordClass::Track : TRecordClass::Arc, Line,
                              Values)) {
            // read from the values noted as the line was walked
        } else if (const std::optional<TRecordSplit> Split = Found.SplitOf(Line)) {
            // The lines of a shape whose records are read by place are noted from the next one
            // on; a noted line read otherwise ends that for its shape.
            if (Noted) Found.StopNoting();
            const TPlacedKeys* Keys = Placeable ? Placed.For(*Split) : nullptr;
            const char* const Readable = Copied ? Copy.data() + Copy.size() : Text.data() + Text.size();
            if (Keys && Records.ReadPlaced(*P, *Split, *Keys, Readable)) {
                if (!Copied) Found.StartNoting(*Keys);
            } else {
                Records.ReadParameters(*P, *Split, OldRule ? 4 : 5);
            }
        } else
            Records.ReadParameters(*P, Line, OldRule ? 4 : 5);
        TPrimitive* Object = P.get();
        bool ToBoard = true;
        Integer V = 0;
        auto Slot = [&](std::vector<TPrimitive*> & List, TReaderKeys::TKey K) __attribute__((always_inline))
                        ->TPrimitive* {
            if (!Found.IntegerValue(K, V) || V < 0 || V > MaxAsciiId) return nullptr;
            return List[static_cast<std::size_t>(V)];
        };
        if (Found.IntegerValue(TReaderKeys::Id, V) && V >= 0 && V <= MaxAsciiId) {
            // The first object of an id keeps it: a second one would leave its members naming
            // an object that is never added.
            std::vector<TPrimitive*>* List = Object->ObjectId == eNetObject         ? &Nets
                                             : Object->ObjectId == eComponentObject ? &Components
                                             : Object->ObjectId == ePolyObject      ? &Polygons
                                                                                    : nullptr;
            if (List && !(*List)[static_cast<std::size_t>(V)]) (*List)[static_cast<std::size_t>(V)] = Object;
        }
        // Owners take only the kinds that can be members: a group named as another's member
        // would be listed by an owner while it is freed as a group without an id.
        const bool Member = IsMembershipKindId(Object->ObjectId);
        if (TPrimitive* Net = Member || Object->ObjectId == ePolyObject ? Slot(Nets, TReaderKeys::Net) : nullptr) {
            if (Object->ObjectId == ePolyObject)
                Object->Net = static_cast<TNet*>(Net);
            else
                static_cast<TGroup*>(Net)->AddPrimitive(Object);
        }
        if (TPrimitive* Poly = Member ? Slot(Polygons, TReaderKeys::Polygon) : nullptr)
            static_cast<TGroup*>(Poly)->AddPrimitive(Object);
        if (auto* Comp = Member ? static_cast<TComp*>(Slot(Components, TReaderKeys::Component)) : nullptr) {
            bool Flag = false;
            const bool Designator = Object->ObjectId == eTextObject &&
                                    Codec.GetBooleanParameter(Found[TReaderKeys::Designator], "Designator", Flag) &&
                                    Flag;
            Flag = false;
            const bool Comment = Object->ObjectId == eTextObject && !Designator &&
                                 Codec.GetBooleanParameter(Found[TReaderKeys::Comment], "Comment", Flag) && Flag;
            if (Designator || Comment) {
                std::unique_ptr<TText>& Own = Designator ? Comp->Designator : Comp->Comment;
                if (!Own) Own = std::make_unique<TText>();
                Object->CopyTo(*Own, false);
                Own->Component = Comp;
                Own->SetBoard(&Board);
                Replaced.push_back(std::move(P));
                Object = Own.get();
                ToBoard = false;
            } else {
                Comp->AddPrimitive(Object);
            }
        }
        if (Object->ObjectId == eNetObject || Object->ObjectId == eComponentObject || Object->ObjectId == ePolyObject)
            ToBoard = false;
        if (Found.IntegerValue(TReaderKeys::IndexForSave, V)) Object->SaveIndex = V;
        if (P) Made.push_back({std::move(P), ToBoard});
    }

    if (Total > Stepped) ProgressServices().PercentStepBy(static_cast<Integer>(Total - Stepped));
    const std::string LastRecord = LastRecordLine == 0
                                       ? std::string("no record")
                                       : "line " + platform::IntToStr(static_cast<Integer>(LastRecordLine)) + " (a \"" +
                                             std::string(LastKindRead) + "\" record)";
    if (EndAnnounced && EndLine == 0)
        throw EBoardFileError("The file ends after " + LastRecord + " without its end record: it is cut short.");

    // The whole text has been read: the objects join the board, then the groups in id order.
    std::vector<TPrimitive*> Added;
    // The pour pieces that wait for the repour of a document's open instead of joining.
    TWaitingPourPieces WaitingPieces;
    auto Undo = platform::ScopeFailure([&] {
        for (auto It = Added.rbegin(); It != Added.rend(); ++It) {
            Board.RemovePrimitive(*It);
            Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(*It));
        }
        WaitingPieces.Abandon(Board);
    });
    TAsciiDimensionConverter Converter(&Board);
    std::vector<TPrimitive*> Registered;  // by their save indexes, in the order they joined
    auto Join = [&](TPrimitive* P) {
        AddReadObjectToBoard(Board, P);
        if (!P->GetInBoard()) {
            // Refused (a degenerate object): the board keeps it until it goes, as its owners
            // may still list it.
            Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
            return;
        }
        Added.push_back(P);
        Registered.push_back(P);
    };
    std::vector<TPrimitive*> Groups;
    for (auto* List : {&Components, &Nets, &Polygons})
        for (TPrimitive* P : *List)
            if (P) Groups.push_back(P);
    const std::unordered_set<TPrimitive*> Grouped(Groups.begin(), Groups.end());
    // Every read object joins the board and is listed for its save index, with the two
    // texts of a component.
    Registered.reserve(Made.size() + 2 * Groups.size());
    if (PourPiecesMayWait(Board)) {
        // Written by place into room for every object, left unset until then (an append per
        // object is a call each).
        const auto Objects = std::make_unique_for_overwrite<TPrimitive*[]>(Made.size());
        std::size_t Count = 0;
        for (const TMade& M : Made)
            if (M.Object && M.ToBoard) Objects[Count++] = M.Object.get();
        WaitingPieces.Choose(Board, Polygons, std::span<TPrimitive* const>(Objects.get(), Count));
    }
    for (TMade& M : Made) {
        if (M.Object && M.ToBoard && WaitingPieces.Take(Board, M.Object.get()))
            M.Object.release();  // its polygon's until the repour
        else if (M.Object && M.ToBoard)
            Join(M.Object.release());
        else if (M.Object && Grouped.count(M.Object.get()))
            M.Object.release();  // joins below
    }
    for (TPrimitive* P : Groups) {
        Join(P);
        if (P->ObjectId == eComponentObject)
            for (TText* T : {static_cast<TComp*>(P)->Designator.get(), static_cast<TComp*>(P)->Comment.get()})
                if (T) Registered.push_back(T);
    }
    // The objects are found by their save indexes only for the references of the embedded
    // dimension records: the map of them is made when the board holds an embedded object.
    TBoardIterator Embedded(&Board);
    Embedded.SetLayerFilter(LayerSet::All());
    Embedded.SetObjectFilter(ObjectBit(eEmbeddedObject));
    if (Embedded.First()) {
        Converter.ReserveRegistered(Registered.size());
        for (TPrimitive* P : Registered) Converter.RegisterPrimitive(P);
    }
    try {
        Converter.EmbeddedToDimensions();
    } catch (const EDimensionRecordDamaged& E) {
        throw EBoardFileError(std::string(FileName) + ": " + E.Message());
    }
    Converter.RemoveMarkedEmbedded();
    if (Converter.ReferencesInvalidFlag) ShowWarning(DimensionReferencesWarning);

    if (HaveBoard) Records.ReadParameters(Board, FirstBoard, 5);
    for (auto& [O, L] : OptionLines) O->ReadParameters(Board.IsImperialUnits(), L);
    Board.SortRuleLists();
    // A file of an earlier writer closes with no end record: one cut short between two records
    // cannot be told from a whole one.
    if (!EndAnnounced && EndLine == 0)
        ShowWarning((FileName.empty() ? std::string("The board text") : FileNameOnly(FileName)) +
                    " has no end record, so whether it is whole cannot be checked. The last record read is " +
                    LastRecord + ".");
    return true;
}

}  // namespace

bool ReadBoardFromAsciiText(std::string_view Text, TBoard& Board, std::string_view FileName) {
    TBoardText Source(Text);
    return ReadBoardText(Source, Board, FileName);
}

bool ReadBoardFromAsciiFile(std::string_view FileName, TBoard& Board, std::size_t PieceBytes) {
    platform::TFileReader File;
    if (!File.Open(FileName)) throw platform::EInOutError("File not found", 2);
    // The pieces are read into a buffer kept from the last load: its pages are not handed out
    // afresh (and zeroed by the system) at every load. Its bytes are never cleared, as each
    // piece is read over them.
    platform::TFileBytes Buffer = KeptFileBytes().Take(PieceBytes);
    auto Keep = platform::ScopeExit([&] { KeptFileBytes().Give(std::move(Buffer)); });
    TBoardText Source(File, Buffer, PieceBytes);
    return ReadBoardText(Source, Board, FileName);
}

bool LoadBoardFromAscii(std::string_view FileName, TBoard& Board) {
    InOutRes = 0;
    try {
        const bool Was = ValidationSuspended;
        ValidationSuspended = true;
        auto Restore = platform::ScopeExit([&] { ValidationSuspended = Was; });
        if (!ReadBoardFromAsciiFile(FileName, Board)) return false;
    } catch (const platform::Exception& E) {
        ShowError("File Error - Failed to load " + FileNameOnly(FileName) + "\r" + E.Message());
        return false;
    }
    Board.FileHeader = AsciiFileKind;
    Board.RebuildFromTos();
    Board.RebuildPadViaAttributes();
    Board.ForEachComponent([](TPrimitive* P) { P->Validate(); });
    Board.ForEachPolygon([](TPrimitive* P) { P->Validate(); });
    if (Board.Sheet) Board.Sheet->FitToLinkedLayers();
    return true;
}

bool IsAsciiBoardFile(std::string_view FileName) {
    std::string Data;
    try {
        if (!platform::ReadFileHead(FileName, 256, Data)) return false;
    } catch (const platform::EInOutError&) {
        return false;
    }
    const std::string Head = platform::UpperCase(std::string_view(Data).substr(0, 256));
    return Head.find("MARVEK_OSTRELLE ") != std::string::npos || Head.find("MARVEK_OSTRELLE|") != std::string::npos;
}

}  // namespace trazelle
