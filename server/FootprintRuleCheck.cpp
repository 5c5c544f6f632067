/*
 * Checks the footprints of a component library against a set of switchable rules and writes the
 * violations to a text report. RunComponentRuleCheck takes the current footprint off the library
 * board, and TComponentRuleCheck then puts the footprints to be checked on that board one at a
 * time, because the copper rules find touching objects through the board's spatial index. Each
 * enabled rule appends violations to a list, which becomes report lines before the next footprint
 * follows. The options come from the settings file and are changed by the parameters or, if those
 * name no rule, by a dialog. One index links OptionKeys, Options and Rules, so their order must
 * agree.
 */
#include "server/FootprintRuleCheck.h"

#include "formats/FileText.h"
#include "formats/FootprintLibrary.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "rules/RuleChoice.h"
#include "server/DialogLibraryBinding.h"
#include "server/Document.h"
#include "server/IniUtil.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerUtils.h"
#include "services/server/ModuleServices.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace trazelle {

namespace {

constexpr const char* Eol = "\r\n";
constexpr const char* Section = "ComponentRuleCheck";

// One row per option: its key and default in the settings file, and its name in the parameter
// list. Renaming an IniKey makes a saved choice fall back to the default. A missing row would
// still compile and leave null keys.
struct TOptionKeys {
    const char* IniKey;
    bool Default;
    const char* ParameterKey;
};
// In option order; the last is Check All.
constexpr TOptionKeys OptionKeys[ComponentRuleOptionCount] = {
    {"Duplicate Pads", true, "DuplicatePads"},
    {"Duplicate Footprints", true, "DuplicateFootprintNames"},
    {"Duplicate Primitives", true, "DuplicatePrimitives"},
    {"Missing Pad Name", false, "MissingPadNames"},
    {"Shorted Copper", false, "ShortedCopper"},
    {"Unconnected Copper", false, "UnconnectedCopper"},
    {"Offset Component Ref", false, "OffsetComponentRef"},
    {"Mirrored Component", false, "MirroredComponent"},
    {"Check All", true, "CheckAll"},
};
// Earlier versions kept Check All under this name; it is still read when "Check All" is not
// there yet.
constexpr const char* OldCheckAllKey = "Check Single Component";

// The options dialog of the dialog library; false when the library is not there.
class TBoundRuleCheckDialog final : public TComponentRuleCheckDialog {
public:
    // The dialog gets the option array itself and edits it in place. A missing library gives the
    // same false as a refused dialog, so Run then reports that no check was made.
    bool Run(TComponentRuleOptions& Options) override {
        TDialogLibraryBinding* Binding = DialogLibraryBinding();
        return Binding && Binding->RunChangeComponentRuleCheck(Options.data());
    }
};

TBoundRuleCheckDialog DefaultDialog;
// Not owned, and not null: InstallComponentRuleCheckDialog puts the default back when it is given
// null.
TComponentRuleCheckDialog* Dialog = &DefaultDialog;

std::string DescriptionOf(const TPrimitive& P) {
    std::string Text;
    P.GetDescription(Text);
    return Text;
}

// ---- The violations ---------------------------------------------------------------------------------

// A violation whose text is fixed when it is found (the objects it names may be put away
// before the report is written).
class TTextViolation : public TComponentViolation {
public:
    explicit TTextViolation(std::string AText) : Text(std::move(AText)) {}
    std::string GetText() const override { return Text; }

private:
    std::string Text;
};

void Add(TComponentViolationList& List, std::string Text) {
    List.push_back(std::make_unique<TTextViolation>(std::move(Text)));
}

// ---- Object walks ---------------------------------------------------------------------------------------

constexpr ObjectSet CopperObjects = PrimitiveKinds;
// The objects from which TUnconnectedCopper starts and on which it reports; pads only serve it as
// targets.
constexpr ObjectSet CopperWithoutPads = CopperObjects & ~ObjectBit(ePadObject);

// Copies the pointers into a list, so a rule can loop, skip and return early, which is awkward
// inside the ForEachChild callback. The footprint keeps ownership.
std::vector<TPrimitive*> Children(const TLibComponent& Footprint, ObjectSet Objects = AllObjects) {
    std::vector<TPrimitive*> List;
    Footprint.ForEachChild([&](TPrimitive* C) {
        if (InObjectSet(Objects, C->ObjectId)) List.push_back(C);
    });
    return List;
}

// The footprint's objects of the set that touch Object (gap 0), from the board's spatial index
// within Object's bounding rectangle, in index order.
void TouchingObjects(const TLibComponent& Footprint, const TPrimitive& Object, ObjectSet Objects,
                     std::vector<TPrimitive*>& Found) {
    // Cleared first, so that callers can pass the same vector again and again without collecting
    // old results.
    Found.clear();
    if (!Footprint.Board) return;
    Coord X1, Y1, X2, Y2;
    Object.GetBoundingRect(X1, Y1, X2, Y2);
    // The rectangle only narrows the candidates; OverlapWithClearance makes the decision.
    auto It = TSpatialIterator::CreateWithFilter(Footprint.Board, X1, Y1, X2, Y2, LayerSet::Range(1, LastObjectLayer),
                                                 Objects);
    // Object lies in its own rectangle, so it has to be excluded. Nothing here tests that P
    // belongs to Footprint: the search relies on CheckFootprint having only that footprint on the
    // board.
    for (TPrimitive* P = It->First(); P; P = It->Next())
        if (P != &Object && P->Component == nullptr && OverlapWithClearance(Object, *P, 0)) Found.push_back(P);
}

// ---- The rules -----------------------------------------------------------------------------------------

class TDuplicatePads : public TLibraryRule {
public:
    // The map keeps the first pad of a name, and each later one is reported against it. Three pads
    // named 1 give two violations, both naming the first pad.
    void Check(TComponentViolationList& Violations) override {
        std::unordered_map<std::string, TPad*> Seen;
        for (TPrimitive* P : Children(*Footprint, ObjectBit(ePadObject))) {
            auto* Pad = static_cast<TPad*>(P);
            // Pads named "0" may occur any number of times.
            if (Pad->GetName() == "0") continue;
            std::string Key;
            Pad->GetFullPadName(Key);
            // Upper case makes a1 and A1 the same name.
            const auto [It, New] = Seen.emplace(platform::UpperCase(Key), Pad);
            if (!New)
                Add(Violations,
                    "Duplicate Pad Name On Pads " + DescriptionOf(*Pad) + " And " + DescriptionOf(*It->second));
        }
    }
};

// Keeps its name counts from one footprint to the next, which works because one rule object serves
// the whole run.
class TDuplicateFootprints : public TLibraryRule {
public:
    void Check(TComponentViolationList& Violations) override {
        // The library's names are counted once per check, not once per footprint.
        if (Counted != Library) {
            Counts.clear();
            for (const auto& F : Library->Footprints) ++Counts[platform::UpperCase(F->GetName())];
            Counted = Library;
        }
        const auto It = Counts.find(platform::UpperCase(Footprint->GetName()));
        // Starts at 1 so that a unique name gives nothing. A name used three times gives two lines
        // for each of those footprints, six in all when every footprint is checked.
        for (int I = 1; It != Counts.end() && I < It->second; ++I)
            Add(Violations, "Duplicate Footprint Name: " + Footprint->GetName());
    }

private:
    // The counts are tied to the library's address only. Names changed in the same library would
    // not be counted again, so a rule must not rename footprints during a run.
    TPCBComponentLibrary* Counted = nullptr;
    std::unordered_map<std::string, int> Counts;
};

// Turns each object into a byte string and looks for equal strings, so one pass finds the
// duplicates without comparing every pair. The comparison is exact: a difference of one coordinate
// unit makes two objects different.
class TDuplicatePrimitives : public TLibraryRule {
public:
    void Check(TComponentViolationList& Violations) override {
        std::unordered_map<std::string, TPrimitive*> Seen;
        for (TPrimitive* P : Children(*Footprint)) {
            std::string Key;
            // A kind without a key is skipped; the bytes already put into Key are dropped with it.
            if (!KeyOf(*P, Key)) continue;
            const auto [It, New] = Seen.emplace(std::move(Key), P);
            if (!New)
                Add(Violations, "Duplicate Primitives: " + DescriptionOf(*P) + " And " + DescriptionOf(*It->second));
        }
    }

private:
    // Appends the raw bytes of the value. The kind comes first and each kind writes its fields in
    // a fixed order and width, so no separators are needed. The one part of varying length, a
    // text's string, is therefore put last.
    template <class T>
    static void Put(std::string& Key, T Value) {
        if constexpr (std::is_floating_point_v<T>) Value += 0.0;  // -0 and 0 are equal reals
        char Bytes[sizeof(T)];
        std::memcpy(Bytes, &Value, sizeof(T));
        Key.append(Bytes, sizeof(T));
    }
    // What makes two objects of a kind the same object twice; false for kinds not checked.
    static bool KeyOf(const TPrimitive& P, std::string& Key) {
        Put(Key, static_cast<Byte>(P.ObjectId));
        Put(Key, static_cast<Byte>(P.Layer));
        switch (P.ObjectId) {
            case eArcObject: {
                const auto& A = static_cast<const TArc&>(P);
                for (Coord C : {A.XCenter, A.YCenter, A.Radius}) Put(Key, C);
                Put(Key, A.StartAngle);
                Put(Key, A.EndAngle);
                return true;
            }
            // Only position and layer count for pads: two pads at one point on one layer are
            // duplicates even if their names or sizes differ.
            case ePadObject:
                Put(Key, P.GetX());
                Put(Key, P.GetY());
                return true;
            case eViaObject: {
                const auto& V = static_cast<const TVia&>(P);
                Put(Key, V.X);
                Put(Key, V.Y);
                // Together with the layer written above, this keeps vias at the same point apart
                // when they end on different layers.
                Put(Key, static_cast<Byte>(V.EndLayer));
                return true;
            }
            case eTrackObject: {
                const auto& T = static_cast<const TTrack&>(P);
                for (Coord C : {T.X1, T.Y1, T.X2, T.Y2}) Put(Key, C);
                return true;
            }
            case eConnectionObject: {
                const auto& C = static_cast<const TConnection&>(P);
                for (Coord V : {C.X1, C.Y1, C.X2, C.Y2}) Put(Key, V);
                return true;
            }
            case eTextObject: {
                const auto& T = static_cast<const TText&>(P);
                Put(Key, T.X);
                Put(Key, T.Y);
                // Two texts at one point are duplicates only if their strings are equal as well.
                Key += T.GetText();
                return true;
            }
            case eFillObject: {
                const auto& F = static_cast<const TFill&>(P);
                for (Coord C : {F.X1, F.Y1, F.X2, F.Y2}) Put(Key, C);
                Put(Key, F.Rotation);
                return true;
            }
            default: return false;
        }
    }
};

class TMissingPadName : public TLibraryRule {
public:
    void Check(TComponentViolationList& Violations) override {
        for (TPrimitive* P : Children(*Footprint, ObjectBit(ePadObject)))
            if (static_cast<TPad*>(P)->GetName().empty())
                Add(Violations, "Missing Pad Name on Pad: " + DescriptionOf(*P));
    }
};

// Searches from each pad in turn and reports at most one other pad per start. A track joining pads
// 1 and 2 therefore gives two violations, one seen from each end.
class TShortedCopper : public TLibraryRule {
public:
    void Check(TComponentViolationList& Violations) override {
        Footprint->Validate();
        for (TPrimitive* P : Children(*Footprint, ObjectBit(ePadObject)))
            if (TPrimitive* Reached = Search(static_cast<TPad&>(*P)))
                Add(Violations,
                    "Shorted Copper Connection Between " + DescriptionOf(*P) + " And " + DescriptionOf(*Reached));
    }

private:
    // The first pad of another name that the copper from Start reaches, depth first; pads of
    // Start's name pass the search on.
    TPrimitive* Search(TPad& Start) {
        const std::string Name = Start.GetName();
        std::unordered_set<const TPrimitive*> Visited;
        std::vector<TPrimitive*> Stack{&Start}, Near;
        while (!Stack.empty()) {
            TPrimitive* P = Stack.back();
            Stack.pop_back();
            // An object can be pushed by several neighbours before its turn comes, so it is
            // checked again when popped.
            if (Visited.count(P)) continue;
            // The name comparison ignores case. A pad of another name ends the search at once, so
            // nothing beyond it is looked at.
            if (P != &Start && P->ObjectId == ePadObject && !platform::SameText(static_cast<TPad*>(P)->GetName(), Name))
                return P;
            Visited.insert(P);
            TouchingObjects(*Footprint, *P, CopperObjects, Near);
            // Pushed in reverse, so that the first neighbour in index order is popped first: for
            // A, B the stack gets B, then A. This order decides which pad is named when several
            // are shorted.
            for (auto It = Near.rbegin(); It != Near.rend(); ++It)
                if (!Visited.count(*It)) Stack.push_back(*It);
        }
        return nullptr;
    }
};

// Numbers the connected pieces of copper first and reports afterwards, since a piece may meet its
// pad only at its last object. Tracks A and B that touch form piece 0, and a pad on B clears both;
// a lone track C is piece 1 and is reported.
class TUnconnectedCopper : public TLibraryRule {
public:
    // Copper reaches a pad when the piece of pad-free copper it belongs to touches one; the
    // pieces are found once, so each object is searched once.
    void Check(TComponentViolationList& Violations) override {
        Footprint->Validate();
        std::unordered_map<const TPrimitive*, std::size_t> PieceOf;
        std::vector<bool> PieceReachesPad;
        std::vector<TPrimitive*> Stack, Near;
        for (TPrimitive* Start : Children(*Footprint, CopperWithoutPads)) {
            if (!IsSignalLayer(Start->Layer) || PieceOf.count(Start)) continue;
            const std::size_t Piece = PieceReachesPad.size();
            PieceReachesPad.push_back(false);
            Stack.assign(1, Start);
            // Objects are numbered when pushed, not when popped, so none enters the stack twice.
            PieceOf.emplace(Start, Piece);
            while (!Stack.empty()) {
                TPrimitive* P = Stack.back();
                Stack.pop_back();
                TouchingObjects(*Footprint, *P, CopperObjects, Near);
                for (TPrimitive* N : Near) {
                    // A pad marks the piece but is not followed. Two tracks that meet only on a
                    // pad are thus separate pieces, each marked by that pad.
                    if (N->ObjectId == ePadObject) {
                        PieceReachesPad[Piece] = true;
                    } else if (PieceOf.emplace(N, Piece).second) {
                        Stack.push_back(N);
                    }
                }
            }
        }
        // The lookup with at() cannot fail: the first loop either started from each signal-layer
        // object or found it already numbered. Each object of an unconnected piece gets its own
        // line.
        for (TPrimitive* P : Children(*Footprint, CopperWithoutPads))
            if (IsSignalLayer(P->Layer) && !PieceReachesPad[PieceOf.at(P)])
                Add(Violations, "Unconnected Copper on primitive : " + DescriptionOf(*P));
    }
};

// Tests whether the reference point lies within the footprint's extent. It needs the footprint on
// the board, where its own zero point has been moved to LibraryBoardOrigin.
class TOffsetComponentRef : public TLibraryRule {
public:
    void Check(TComponentViolationList& Violations) override {
        Footprint->Validate();
        // An empty footprint has no extent for its reference point to lie outside.
        if (!Footprint->UpdateBoundingRectangle()) return;
        Coord X1, Y1, X2, Y2;
        Footprint->GetBoundingRect(X1, Y1, X2, Y2);
        const Coord RX = LibraryBoardOrigin, RY = LibraryBoardOrigin;
        // A point on the edge still counts as inside. Relative to the origin, an extent from -50
        // to 50 passes, while one from 10 to 60 is reported because X1 lies beyond the point.
        if (X1 > RX || Y1 > RY || X2 < RX || Y2 < RY) Add(Violations, "Offset Component Origin");
    }
};

class TMirroredComponent : public TLibraryRule {
public:
    void Check(TComponentViolationList& Violations) override {
        bool Bottom = false;
        for (TPrimitive* P : Children(*Footprint)) {
            // A single object on the top layer or top overlay settles it: the footprint is not
            // mirrored, whatever lies on the bottom. Objects on other layers count for neither
            // side.
            if (P->Layer == eTopLayer || P->Layer == eTopOverlay) return;
            Bottom = Bottom || P->Layer == eBottomLayer || P->Layer == eBottomOverlay;
        }
        if (Bottom) Add(Violations, "Bottom Layer Component");
    }
};

}  // namespace

// The caller keeps ownership and must keep the dialog alive until another one, or null, is
// installed.
void InstallComponentRuleCheckDialog(TComponentRuleCheckDialog* ADialog) {
    Dialog = ADialog ? ADialog : &DefaultDialog;
}

// ---- TComponentRuleCheck ------------------------------------------------------------------------------------

TComponentRuleCheck::TComponentRuleCheck() {
    // Added in the order of OptionKeys, since CheckFootprint uses the same index for the rule and
    // its option.
    Rules.push_back(std::make_unique<TDuplicatePads>());
    Rules.push_back(std::make_unique<TDuplicateFootprints>());
    Rules.push_back(std::make_unique<TDuplicatePrimitives>());
    Rules.push_back(std::make_unique<TMissingPadName>());
    Rules.push_back(std::make_unique<TShortedCopper>());
    Rules.push_back(std::make_unique<TUnconnectedCopper>());
    Rules.push_back(std::make_unique<TOffsetComponentRef>());
    Rules.push_back(std::make_unique<TMirroredComponent>());
    std::string Ini;
    GetServerIniPath(Ini);
    // Has to come before the reads below, which name only a section and a key.
    SetIniFileName(Ini);
    for (int I = 0; I < ComponentRuleOptionCount; ++I) {
        bool Default = OptionKeys[I].Default;
        // The old key's value serves as the default for the new one. An old False applies while
        // "Check All" is absent; once that exists, the old key has no effect.
        if (I == crCheckAll) Default = IniReadBoolean(Section, OldCheckAllKey, Default);
        Options[static_cast<std::size_t>(I)] = IniReadBoolean(Section, OptionKeys[I].IniKey, Default);
    }
}

// Saves the options as the run left them, so choices made by parameters or in the dialog become
// the defaults of the next run. Nothing may escape, because an exception leaving a destructor ends
// the program.
TComponentRuleCheck::~TComponentRuleCheck() {
    try {
        for (int I = 0; I < ComponentRuleOptionCount; ++I)
            IniWriteBoolean(Section, OptionKeys[I].IniKey, Options[static_cast<std::size_t>(I)]);
    } catch (...) {
        // A settings file that cannot be written keeps its old choices.
    }
}

// True when at least one rule is named, even if it is switched off. Show and CheckAll take effect
// but do not count, so a list with only those still leads to the dialog.
bool TComponentRuleCheck::ParseParameters(std::string_view Parameters) {
    // An absent key leaves the option as it was. Any value other than True, ignoring case and
    // outer spaces, switches it off, so 1 means off.
    auto Read = [&](const char* Key, bool& Option) {
        std::string Value;
        if (!FindParameterInList(Parameters, Key, Value)) return false;
        Option = platform::SameText(platform::Trim(Value), "True");
        return true;
    };
    Read("Show", Show);
    Read(OptionKeys[crCheckAll].ParameterKey, Options[crCheckAll]);
    bool AnyRule = false;
    // Read stands to the left of || on purpose: the other way round, the first rule found would
    // stop the remaining parameters from being read.
    for (int I = 0; I < ComponentRuleCount; ++I)
        AnyRule = Read(OptionKeys[I].ParameterKey, Options[static_cast<std::size_t>(I)]) || AnyRule;
    return AnyRule;
}

void TComponentRuleCheck::Run(std::string& Parameters, TPCBComponentLibrary& ALibrary,
                              IPCBDocumentInterface& Document) {
    Library = &ALibrary;
    // Reset on each run, so a Show parameter from an earlier call does not carry over.
    Show = true;
    Ran = ParseParameters(Parameters);
    // The dialog starts from the saved options, including a CheckAll that the parameters may just
    // have changed.
    if (!Ran) Ran = Dialog->Run(Options);
    if (Ran) {
        ShowWaitCursor();
        // Restores the cursor even when a rule or the file write throws.
        auto Arrow = platform::ScopeExit(ShowArrowCursor);
        ReportName = FileNameWithExtension(Document.GetFileName(), "ERR");
        std::string Report;
        WriteHeader(Report);
        if (Options[crCheckAll]) {
            ProgressBegin("Checking All Footprints", ALibrary.Count());
            auto End = platform::ScopeExit(ProgressEnd);
            // Footprints are taken from a list made first: a rule never changes the library.
            std::vector<TLibComponent*> All;
            for (const auto& F : ALibrary.Footprints) All.push_back(F.get());
            for (TLibComponent* F : All) {
                CheckFootprint(*F, Report);
                ProgressStep();
            }
        } else if (ALibrary.Current) {
            // Without a current footprint the report consists of the header alone.
            CheckFootprint(*ALibrary.Current, Report);
        }
        // The report replaces an older one only when it is complete.
        platform::WriteFileAtomic(ReportName, Report);
        if (ClientExistSpecific(ReportName) && Show) OpenInTextEditor(ReportName);
    }
    // Parameters serves for input and output: the caller gets back nothing but Result. True means
    // that the check ran, not that it found no violations.
    Parameters.clear();
    SetParameterInList(Parameters, "Result", Ran ? "True" : "False");
}

void TComponentRuleCheck::WriteHeader(std::string& Report) const {
    std::string Name;
    ClientExtractFileName(ReportName, Name);
    if (Name.empty()) {
        Name = FileNameOnly(ReportName);
        // Cuts at the last dot, so A.B.ERR becomes A.B. A name without a dot stays whole, because
        // substr then receives npos as its length.
        Name = Name.substr(0, Name.rfind('.'));
    }
    Report += "Marvek Design System: Library Component Rule Check";
    Report += Eol;
    Report += "PCB File : " + Name + Eol;
    Report += "Date     : " + CurrentDateText() + Eol;
    Report += "Time     : " + CurrentTimeText() + Eol;
    Report += Eol;
    Report += Eol;
    Report += PadText("Name", 20) + "Warnings" + Eol;
    Report += std::string(66, '-') + Eol;
}

namespace {

bool BoardIsEmpty(const TBoard& Board) {
    bool Empty = true;
    Board.ForEachObject([&Empty](TPrimitive*) { Empty = false; }, AllObjects, LayerSet::Range(1, LastObjectLayer), 0);
    return Empty;
}

// The footprint's primitives leave the board (the footprint holds them).
void RemoveFromBoard(TLibComponent& Footprint) {
    // Does nothing for a footprint without a board, and skips primitives that have already left
    // it, so it can follow TakeFromBoard whatever that has removed.
    if (TBoard* Board = Footprint.Board)
        Footprint.ForEachChild([&](TPrimitive* C) {
            if (C->GetInBoard()) Board->RemovePrimitive(C);
        });
}

// Puts the footprint on the library board as PutOnBoard does. On an empty board nothing needs
// to leave it, so the footprint goes straight on, without the library-wide search PutOnBoard
// makes for objects that belong to no footprint.
void PutOnBoardForCheck(TLibComponent& Footprint) {
    TBoard* Board = Footprint.Board;
    // A footprint without a board also takes the general way through PutOnBoard.
    if (!Board || !BoardIsEmpty(*Board)) {
        Footprint.PutOnBoard();
        return;
    }
    Board->OriginX = LibraryBoardOrigin;
    Board->OriginY = LibraryBoardOrigin;
    // Each primitive is moved and given its board before it is added, so the board receives it at
    // its final place. A pad at 100, 0 in the footprint ends up at LibraryBoardOrigin + 100,
    // LibraryBoardOrigin.
    Footprint.ForEachChild([&](TPrimitive* C) {
        C->MoveByXY(LibraryBoardOrigin, LibraryBoardOrigin);
        C->SetBoard(Board);
        Board->AddPrimitive(C);
    });
}

}  // namespace

void TComponentRuleCheck::CheckFootprint(TLibComponent& Footprint, std::string& Report) {
    // Comes first because PutOnBoardForCheck works on the footprint's own Board pointer.
    Footprint.SetBoard(Library->Board);
    PutOnBoardForCheck(Footprint);
    // Afterwards the footprint holds its primitives again and the board is left empty.
    auto TakeBack = platform::ScopeExit([&] {
        // Runs on every way out, including the early return and an exception. Primitives left
        // behind would be found by the next footprint's touch search and would force the slower
        // PutOnBoard.
        Footprint.TakeFromBoard();
        RemoveFromBoard(Footprint);
    });
    TComponentViolationList Violations;
    for (int I = 0; I < ComponentRuleCount; ++I) {
        if (!IsRuleEnabled(I)) continue;
        TLibraryRule& Rule = *Rules[static_cast<std::size_t>(I)];
        // The rule objects are reused, so both pointers are set anew before every check.
        Rule.Footprint = &Footprint;
        Rule.Library = Library;
        Rule.Check(Violations);
    }
    // A footprint without violations adds nothing to the report, not even the blank line that
    // closes a group.
    if (Violations.empty()) return;
    WriteViolations(Violations, Footprint.GetName(), Report);
    Report += Eol;
}

// Repeats the footprint name on every line, so a line can be understood without those around it,
// and leaves the list empty.
void TComponentRuleCheck::WriteViolations(TComponentViolationList& Violations, std::string_view FootprintName,
                                          std::string& Report) {
    for (auto& V : Violations) Report += PadText(FootprintName, 25) + V->GetText() + Eol;
    Violations.clear();
}

// Uses the client's answer and builds the name here only when that is empty for a name that is
// not. Parts.PcbLib becomes Parts.ERR. In C:\Lib.v2\Parts the last dot comes before the last
// separator, so it belongs to the folder and the result is C:\Lib.v2\Parts.ERR.
std::string FileNameWithExtension(std::string_view Name, std::string_view Extension) {
    std::string Result;
    ClientForceFileNameExtension(Name, Extension, Result);
    if (!Result.empty() || Name.empty()) return Result;
    const std::size_t Slash = Name.find_last_of("\\/");
    const std::size_t Dot = Name.rfind('.');
    const bool HasExtension = Dot != std::string_view::npos && (Slash == std::string_view::npos || Dot > Slash);
    return std::string(Name.substr(0, HasExtension ? Dot : Name.size())) + "." + std::string(Extension);
}

void RunComponentRuleCheck(std::string& Parameters, TPCBComponentLibrary& Library, IPCBDocumentInterface& Document) {
    TLibComponent* Current = Library.Current;
    if (Current) {
        // Leaves the board without the current footprint's objects, which the copper rules would
        // otherwise see beside those of the footprint being checked.
        Current->TakeFromBoard();
        RemoveFromBoard(*Current);
    }
    // The current footprint is back on the board whatever the check did.
    auto PutBack = platform::ScopeExit([&] {
        if (Current) Current->PutOnBoard();
    });
    // Declared after PutBack and so destroyed before it: the options are saved first, then the
    // current footprint returns to the board.
    TComponentRuleCheck Check;
    Check.Run(Parameters, Library, Document);
}

}  // namespace trazelle
