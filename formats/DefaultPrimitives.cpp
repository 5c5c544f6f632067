/*
 * Keeps one chain of template objects per entry and turns them into record lines and back. A load
 * refills the heads in place and hangs further records of the same kind behind them; a save writes
 * the heads of entries 1 to 19 only. The text of the last load or save is kept, and comparing it
 * with freshly written text tells whether the defaults changed. One module-wide instance is
 * created, installed as the service and released by the functions at the end.
 */
#include "formats/DefaultPrimitives.h"

#include "formats/BoardFile5.h"
#include "formats/FileText.h"
#include "formats/Parameters_Abstract.h"
#include "model/base/PcbParam.h"
#include "model/base/RecordTexts.h"
#include "model/base/ValueRanges.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimOriginal.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <array>

namespace trazelle {

namespace {

// One row of the entry table, whose index is the entry number. The same numbering is repeated in
// DefaultEntryForObject and as literals in the code below, so a row can't be moved without
// changing those too.
struct TEntry {
    const char* Name;
    Integer ObjectId;
    // Tells the dimension rows apart, as they all share one object id; 0 in the other rows.
    Integer DimensionKind;
};

// Entries 1 to 20 (index 0 unused).
constexpr std::array<TEntry, DefaultEntryCount + 1> Entries{{
    {"", 0, 0},
    {"Pad", ePadObject, 0},
    {"Track", eTrackObject, 0},
    {"Via", eViaObject, 0},
    {"Arc", eArcObject, 0},
    {"Fill", eFillObject, 0},
    {"Text", eTextObject, 0},
    {"Component", eComponentObject, 0},
    {"Coordinate", eCoordinateObject, 0},
    {"OriginalDimension", eDimensionObject, dkOriginal},
    {"Polygon", ePolyObject, 0},
    {"LinearDimension", eDimensionObject, dkLinear},
    {"AngularDimension", eDimensionObject, dkAngular},
    {"RadialDimension", eDimensionObject, dkRadial},
    {"LeaderDimension", eDimensionObject, dkLeader},
    {"DatumDimension", eDimensionObject, dkDatum},
    {"BaselineDimension", eDimensionObject, dkBaseline},
    {"CenterDimension", eDimensionObject, dkCenter},
    {"LinearDiameterDimension", eDimensionObject, dkLinearDiameter},
    {"RadialDiameterDimension", eDimensionObject, dkRadialDiameter},
    {"", eRuleObject, 0},  // the confinement constraint (rule kind 22)
}};

constexpr Integer ConfinementRuleKind = 22;
// Indexed by the font number less one: font 1 is "DEFAULT" and font 3 is "SERIF". Reader and
// writer share the table, so its order ties the names in the file to the numbers.
constexpr const char* FontNames[] = {"DEFAULT", "SANSSERIF", "SERIF"};

// Builds a fresh object for an entry with its class defaults and marks it as a template. An object
// id without a case, such as that of the unused row 0, gives nil, which callers test for. Entry
// indexes the table unchecked and must lie between 0 and 20.
std::unique_ptr<TPrimitive> MakeEntryObject(Integer Entry) {
    std::unique_ptr<TPrimitive> P;
    switch (Entries[static_cast<std::size_t>(Entry)].ObjectId) {
        case ePadObject: P = std::make_unique<TPad>(); break;
        case eTrackObject: P = std::make_unique<TTrack>(); break;
        case eViaObject: P = std::make_unique<TVia>(); break;
        case eArcObject: P = std::make_unique<TArc>(); break;
        case eFillObject: P = std::make_unique<TFill>(); break;
        case eTextObject: P = std::make_unique<TText>(); break;
        case eComponentObject: P = std::make_unique<TComp>(); break;
        case eCoordinateObject: P = std::make_unique<TCoordinate>(); break;
        case ePolyObject: P = std::make_unique<TPoly>(); break;
        case eDimensionObject:
            P = CreateDimensionOfKind(static_cast<Byte>(Entries[static_cast<std::size_t>(Entry)].DimensionKind));
            break;
        case eRuleObject: P = CreateRuleForFile(ConfinementRuleKind); break;
        default: break;
    }
    if (P) P->SetNotTemplate(false);
    return P;
}

// The keys of a component's designator or comment text, after the component's own.
void WriteComponentText(std::string& Text, std::string_view Prefix, const TText* T, bool Visible) {
    if (!T) return;
    const TParameterFields& C = ParameterFields();
    const std::string P(Prefix);
    std::string Escaped;
    C.AddStringParameter(Text, P + ".Text", ShortRecordTextValue(P + ".Text", T->GetText(), Escaped));
    C.AddCoordParameter(Text, P + ".Location.X", T->X);
    C.AddCoordParameter(Text, P + ".Location.Y", T->Y);
    C.AddCoordParameter(Text, P + ".Height", T->Height);
    // A font number outside 1 to 3 is written as "DEFAULT", which also keeps the index inside the
    // table.
    C.AddStringParameter(Text, P + ".Font", FontNames[T->Font >= 1 && T->Font <= 3 ? T->Font - 1 : 0]);
    C.AddStringParameter(Text, P + ".Rotation", platform::FloatToStrF(T->Rotation, 3));
    C.AddBooleanParameter(Text, P + ".Mirror", T->MirrorFlag);
    C.AddCoordParameter(Text, P + ".Width", T->Width);
    C.AddBooleanParameter(Text, P + ".Visible", Visible);
}

// Overlays the keys found in the line on an existing text object. A missing key or a value outside
// its range leaves that field as it was, so a short line changes only what it names. Visible
// belongs to the component, not to the text, and is therefore passed separately.
void ReadComponentText(std::string_view Text, std::string_view Prefix, TText* T, bool& Visible, bool Imperial) {
    if (!T) return;
    const TParameterFields& C = ParameterFields();
    const std::string P(Prefix);
    std::string S;
    Coord V = 0;
    bool B = false;
    double D = 0;
    if (C.GetStringParameter(Text, P + ".Text", S)) {
        RestoreRecordText(S);
        T->SetText(S);
    }
    if (C.GetCoordParameter(Imperial, Text, P + ".Location.X", V) && CoordRange.Holds(V)) T->X = V;
    if (C.GetCoordParameter(Imperial, Text, P + ".Location.Y", V) && CoordRange.Holds(V)) T->Y = V;
    if (C.GetCoordParameter(Imperial, Text, P + ".Height", V) && CoordRange.Holds(V)) T->Height = V;
    // A name that matches none of the three leaves the font unchanged.
    if (C.GetStringParameter(Text, P + ".Font", S))
        for (Word F = 1; F <= 3; ++F)
            if (platform::SameText(platform::Trim(S), FontNames[F - 1])) T->Font = F;
    if (C.GetDoubleParameter(Text, P + ".Rotation", D) && IsReadableAngle(D)) T->Rotation = D;
    if (C.GetBooleanParameter(Text, P + ".Mirror", B)) T->MirrorFlag = B;
    if (C.GetCoordParameter(Imperial, Text, P + ".Width", V) && CoordRange.Holds(V)) T->Width = V;
    if (C.GetBooleanParameter(Text, P + ".Visible", B)) Visible = B;
}

}  // namespace

Integer DefaultEntryForObject(Integer ObjectId, Integer DimensionKind) {
    switch (ObjectId) {
        case eArcObject: return 4;
        case ePadObject: return 1;
        case eViaObject: return 3;
        case eTrackObject: return 2;
        case eTextObject: return 6;
        case eFillObject: return 5;
        case eComponentObject: return 7;
        case ePolyObject: return 10;
        case eCoordinateObject: return 8;
        case eDimensionObject: {
            // Indexed by dimension kind. Kinds 1 to 7 go to entries 11 to 17, kind 8 to entry 9,
            // which stands apart from the other dimensions, and kinds 9 and 10 to entries 18 and
            // 19. Kinds outside 1 to 10 give 0, no entry.
            static constexpr Integer ByKind[11] = {0, 11, 12, 13, 14, 15, 16, 17, 9, 18, 19};
            return DimensionKind >= 1 && DimensionKind <= 10 ? ByKind[DimensionKind] : 0;
        }
        default: return 0;
    }
}

std::string_view DefaultRecordName(Integer Entry) {
    // Entry 20 is left out by the strict upper bound; it has no record name and isn't kept in the
    // file.
    return Entry >= 1 && Entry < DefaultEntryCount ? Entries[static_cast<std::size_t>(Entry)].Name : "";
}

TDefaultPrimitives::TDefaultPrimitives() {
    for (Integer E = 1; E <= DefaultEntryCount; ++E)
        if (auto P = MakeEntryObject(E)) Chains[E].Defaults.push_back(std::move(P));
}

TDefaultPrimitives::~TDefaultPrimitives() {
    // The component's children belong to it while it is a default: they go with it.
    for (auto& C : Chains)
        for (auto& P : C.Defaults)
            if (P->ObjectId == eComponentObject) static_cast<TComp*>(P.get())->FreeAllPrimitives();
}

// The chain keeps ownership of the object returned. Nil stands for an entry out of range as well
// as for an empty chain.
TPrimitive* TDefaultPrimitives::GetDefaultHead(Integer Entry) const {
    if (Entry < 1 || Entry > DefaultEntryCount || Chains[Entry].Defaults.empty()) return nullptr;
    return Chains[Entry].Defaults.front().get();
}

// Searches all chains for the address, so the caller needn't know the entry. An object that is in
// no chain gives nil, just as the last one of a chain does.
TPrimitive* TDefaultPrimitives::NextDefault(const TPrimitive* Default) const {
    for (const TChain& C : Chains)
        for (std::size_t I = 0; I < C.Defaults.size(); ++I)
            if (C.Defaults[I].get() == Default) return I + 1 < C.Defaults.size() ? C.Defaults[I + 1].get() : nullptr;
    return nullptr;
}

// Takes ownership in every case: an object that belongs to no entry, such as a rule of another
// kind, is destroyed on return.
void TDefaultPrimitives::AddDefaultToChain(std::unique_ptr<TPrimitive> Default) {
    if (!Default) return;
    const auto* D = dynamic_cast<const TDimension*>(Default.get());
    const Integer E = Default->ObjectId == eRuleObject && RuleKindOfObject(*Default) == ConfinementRuleKind
                          ? 20
                          : DefaultEntryForObject(Default->ObjectId, D ? D->DimensionKind : 0);
    if (E == 0) return;
    Chains[E].Defaults.push_back(std::move(Default));
}

Integer TDefaultPrimitives::ChainLength(Integer Entry) const {
    return Entry >= 1 && Entry <= DefaultEntryCount ? static_cast<Integer>(Chains[Entry].Defaults.size()) : 0;
}

const TPrimitive* TDefaultPrimitives::GetDefaultPrimitive(TObjectId Id) {
    // The one rule with a default is the room, entry 20.
    if (Id == eRuleObject) return GetDefaultHead(DefaultEntryCount);
    // The dimension kind counts only when Id is the dimension object id; asking by that id alone
    // gives the default of the original kind. Other kinds are reached through GetDefaultDimension.
    return GetDefaultHead(DefaultEntryForObject(Id, dkOriginal));
}

const TPrimitive* TDefaultPrimitives::GetDefaultDimension(Byte DimensionKind) {
    return GetDefaultHead(DefaultEntryForObject(eDimensionObject, DimensionKind));
}

void TDefaultPrimitives::AttachDefaultPrimitives(TBoard& Board) {
    // Binds the heads only, and not entry 20. Defaults that ReadText appends later take over the
    // board of their head.
    for (Integer E = 1; E < DefaultEntryCount; ++E)
        if (TPrimitive* P = GetDefaultHead(E)) P->SetBoard(&Board);
}

// Undoes the binding for whole chains, not just the heads, because the later defaults may hold the
// board as well. A component's children are released one by one, since each has its own board and
// net pointers.
void TDefaultPrimitives::DetachDefaultPrimitives(TBoard& /*Board*/) {
    auto Loose = [](TPrimitive* P) {
        P->SetBoard(nullptr);
        // The net is dropped together with the board, so that no default keeps pointing into a
        // board that may go away.
        P->Net = nullptr;
        P->SetInNet(false);
    };
    for (Integer E = 1; E < DefaultEntryCount; ++E)
        for (auto& P : Chains[E].Defaults) {
            Loose(P.get());
            if (P->ObjectId == eComponentObject) static_cast<TComp*>(P.get())->ForEachChild(Loose);
        }
}

// Works in two passes over the lines. The first only counts those without a "Record" key, so a
// refused file leaves the defaults untouched; the second fills them. A line with the key finds its
// entry by name, a line without it by its position.
void TDefaultPrimitives::ReadText(std::string_view Text) {
    TFileKeysScope Keys;
    const TParameterFields& Codec = ParameterFields();
    // Keys are compared without regard to case: each line's keys are upper-cased first.
    std::vector<std::string> All;
    // The lines are copied into strings of their own because upper-casing the keys changes them in
    // place.
    for (std::string_view L : SplitRecordLines(Text, MaxRecordItemLength)) {
        All.emplace_back(L);
        Codec.UpperCaseParameterNames(All.back());
    }
    // A file that cannot be one is refused before any default changes.
    Integer OldLines = 0;
    std::string Name;
    for (const std::string& Line : All)
        if (!Codec.GetStringParameter(Line, "Record", Name) && !platform::Trim(Line).empty()) ++OldLines;
    // A line without the key takes the next entry number, so 19 such lines fill entries 1 to 19
    // and a twentieth is refused. This also bounds the index that the second pass uses on Chains.
    if (OldLines >= DefaultEntryCount)
        throw EDefaultPrimitivesError("The default primitives file holds " + platform::IntToStr(OldLines) +
                                      " records without a \"Record\" key, more than the 19 defaults");
    // Only the heads stay; each head waits for its first record.
    for (Integer E = 1; E <= DefaultEntryCount; ++E) {
        auto& D = Chains[E].Defaults;
        // Destroys the defaults behind the head, so pointers to them from before the call must not
        // be used again. The head object itself stays and is overwritten in place.
        if (D.size() > 1) D.erase(D.begin() + 1, D.end());
        Chains[E].Unfilled = E < DefaultEntryCount;
    }
    Integer OldStyle = 0;
    for (const std::string& Line : All) {
        TPrimitive* Target = nullptr;
        if (Codec.GetStringParameter(Line, "Record", Name)) {
            Name = platform::Trim(Name);
            Integer E = 0;
            // The loop stops before entry 20, so a record with an empty name can't match that
            // entry's empty name.
            for (Integer I = 1; I < DefaultEntryCount; ++I)
                if (platform::SameText(Name, Entries[static_cast<std::size_t>(I)].Name)) E = I;
            if (E == 0 || !GetDefaultHead(E)) continue;  // no entry of that name
            // Of three "Track" records the first overwrites the head and the other two become new
            // objects behind it, giving a chain of length 3 in file order.
            if (Chains[E].Unfilled) {
                Target = GetDefaultHead(E);
            } else {
                auto P = MakeEntryObject(E);
                if (!P) continue;
                // The board must be set before the parameters are read, because the component
                // branch below takes its unit from it.
                P->SetBoard(GetDefaultHead(E)->Board);
                Target = P.get();
                Chains[E].Defaults.push_back(std::move(P));
            }
            Chains[E].Unfilled = false;
        } else {
            if (platform::Trim(Line).empty()) continue;
            // Blank lines were skipped above and use up no number: the first line of this form is
            // the pad, the second the track, and so on in table order.
            ++OldStyle;
            Target = GetDefaultHead(OldStyle);
            // Marks the head as taken, so a later record with this entry's name is appended
            // instead of overwriting it.
            Chains[OldStyle].Unfilled = false;
            if (!Target) continue;
        }
        ParameterRecords().ReadParameters(*Target, Line, 5);
        if (Target->ObjectId == eComponentObject) {
            auto* C = static_cast<TComp*>(Target);
            // A component without a board is read as imperial.
            const bool Imperial = !C->Board || C->Board->IsImperialUnits();
            ReadComponentText(Line, "Designator", C->Designator.get(), C->NameOn, Imperial);
            ReadComponentText(Line, "Comment", C->Comment.get(), C->CommentOn, Imperial);
        }
    }
}

// Gives one line for each head in entry order, ended by a carriage return and line feed. Defaults
// behind a head are not written, so saving and loading again leaves chains of one. The codec order
// is fixed, and the change test relies on equal defaults giving equal text.
std::string TDefaultPrimitives::WriteText() {
    TFileKeysScope Keys;
    const TParameterFields& Codec = ParameterFields();
    // The default pad is renamed to "0" in the object itself, not just in the text. A different
    // pad name therefore never counts as a change.
    if (auto* Pad = static_cast<TPad*>(GetDefaultHead(1))) Pad->SetName("0");
    std::string Out, Line;
    for (Integer E = 1; E < DefaultEntryCount; ++E) {
        TPrimitive* P = GetDefaultHead(E);
        if (!P) continue;
        Line.clear();
        Codec.AddStringParameter(Line, "Record", Entries[static_cast<std::size_t>(E)].Name);
        ParameterRecords().WriteParameters(*P, Line, 5);
        if (P->ObjectId == eComponentObject) {
            auto* C = static_cast<TComp*>(P);
            WriteComponentText(Line, "Designator", C->Designator.get(), C->NameOn);
            WriteComponentText(Line, "Comment", C->Comment.get(), C->CommentOn);
        }
        Out += Line;
        Out += "\r\n";
    }
    return Out;
}

// An empty name or an unreadable file skips the reading, and the present defaults become the
// stored state. If ReadText raises, the stored text keeps its former value.
void TDefaultPrimitives::LoadDefaultPrimitives(std::string_view FileName, TBoard& /*Board*/) {
    std::string Text;
    if (!FileName.empty() && platform::ReadWholeFile(FileName, Text)) ReadText(Text);
    // What a save would write now, to tell later whether the defaults changed.
    FStoredText = WriteText();
}

void TDefaultPrimitives::SaveDefaultPrimitives(std::string_view FileName, TBoard& /*Board*/) {
    if (FileName.empty()) return;
    std::string Text = WriteText();
    platform::WriteFileAtomic(FileName, Text);
    // Replaced only after the write has returned, so a write that raises leaves
    // DefaultPrimitivesChanged comparing with the earlier text.
    FStoredText = std::move(Text);
}

// Before the first load or save there is no stored text, and the defaults count as changed. Each
// later call writes all heads to text again for the comparison.
bool TDefaultPrimitives::DefaultPrimitivesChanged() { return !FStoredText || WriteText() != *FStoredText; }

// ---------------------------------------------------------------------------------------------

namespace {
// Sole owner of the module-wide defaults; the service and the accessors below are handed plain
// pointers.
std::unique_ptr<TDefaultPrimitives> Defaults;
}

// A second call keeps the existing object and its loaded values and just installs it again.
void InitDefaultPrimitives() {
    if (!Defaults) Defaults = std::make_unique<TDefaultPrimitives>();
    InstallDefaultPrimitiveServices(Defaults.get());
}

TDefaultPrimitives* ModuleDefaultPrimitives() { return Defaults.get(); }

const TPrimitive* ModuleDefaultPrimitive(TObjectId Id) {
    return Defaults ? Defaults->GetDefaultPrimitive(Id) : nullptr;
}

const TPrimitive* ModuleDefaultDimension(Byte DimensionKind) {
    return Defaults ? Defaults->GetDefaultDimension(DimensionKind) : nullptr;
}

void FreeDefaultPrimitives() {
    // The service must let go of its pointer before the object behind it is destroyed.
    ResetDefaultPrimitiveServices();
    Defaults.reset();
}

}  // namespace trazelle
