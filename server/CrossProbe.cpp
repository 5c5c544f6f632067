/*
 * Turns a clicked board object into a parameter text for the schematic side, and turns a notice
 * from there into marks and a zoom on the board. Outward, CrossProbeChoose builds the text and
 * CrossProbeToSchematic parks it in StoredParameters, walks the schematic documents with
 * SendCrossProbe as the action, then empties it. Inward, CrossProbeNotify branches on the
 * upper-cased kind, looks the object up and ends in SelectAndZoom, or in ZoomToLocation for a bare
 * position. GetDelimitedField takes apart the ids and handles that arrive. The two TDocument
 * methods are the entry points and do nothing without a board.
 */
#include "server/CrossProbe.h"

#include "editing/ChooseLocation.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Text.h"
#include "server/Document.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerBase.h"
#include "server/SiblingModules.h"
#include "server/api/PcbApi.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace trazelle {

namespace {

constexpr std::string_view SchematicKind = "SCH";
// A project of this name counts as no project at all: CrossProbeToSchematic then turns to every
// open schematic document.
constexpr std::string_view FreeDocuments = "Free Documents";
// The buffer of the notice the host hands to the schematic server.
constexpr Integer NoticeBufferSize = 255;
// Half the side of the square a location notice zooms to: 100 mil.
constexpr Coord LocationMargin = 1000000;

// Shared by the whole module because a TDocumentAction receives only the document.
// CrossProbeToSchematic fills it before the walk and clears it after, so it holds text only while
// a probe is being sent.
std::string StoredParameters;

// The project that holds the document at Path, else the project file Path itself.
ComPtr<IWorkspaceProject> ProjectOf(IWorkspace& Workspace, std::string_view Path) {
    // The lookup as a document comes first; its project is returned even when that is null, and
    // Path is tried as a project file only when no document has it.
    if (const ComPtr<IWorkspaceDocument> Document = Workspace.DocumentByPath(Path)) return Document->Project();
    return Workspace.ProjectByPath(Path);
}

// The host's document of that path, opened (and shown) when it is not open.
ComPtr<IServerDocument> OpenedDocument(IClient& Client, std::string_view Kind, const std::string& Path) {
    if (ComPtr<IServerDocument> Open = Client.GetDocumentByPath(Path)) return Open;
    ComPtr<IServerDocument> Opened = Client.OpenDocument(Kind, Path);
    if (Opened) Client.ShowDocument(Opened.Get());
    return Opened;
}

// Notifies one schematic document through its first view, which serves as the context of the host
// process. A document without views is passed over.
void SendCrossProbe(IServerDocument& Document) {
    if (Document.GetViewCount() < 1) return;
    const ComPtr<IServerDocumentView> View = Document.GetView(0);
    char Buffer[NoticeBufferSize] = {};
    // At most 254 characters are copied into the zeroed 255-byte buffer, so the last byte stays a
    // terminator. A text of 300 characters arrives as its first 254.
    const std::size_t N = std::min<std::size_t>(StoredParameters.size(), NoticeBufferSize - 1);
    std::memcpy(Buffer, StoredParameters.data(), N);
    RunHostProcess("SCH:CrossProbeNotify", Buffer, NoticeBufferSize, View.Get());
}

// The object ids a "TargetKind" value adds; net mode for "NET".
ObjectSet TargetKindObjects(const std::string& Kind, bool& NetMode) {
    struct TRow {
        const char* Kind;
        TObjectId Id;
    };
    static constexpr TRow Rows[] = {
        {"ARC", eArcObject},
        {"PIN", ePadObject},
        {"PAD", ePadObject},
        {"VIA", eViaObject},
        {"TRACK", eTrackObject},
        {"STRING", eTextObject},
        {"TEXT", eTextObject},
        {"FILL", eFillObject},
        {"CONNECTION", eNetObject},
        {"COMPONENT", eComponentObject},
        {"PART", eComponentObject},
        {"POLYGON", ePolyObject},
        {"DIMENSION", eDimensionObject},
        {"COORDINATE", eCoordinateObject},
    };
    // NetMode is only ever switched on here. With TargetKind1=NET and TargetKind2=PAD the set
    // stays AllObjects and every click is reported as a net, whatever the order of the keys.
    if (Kind == "NET") {
        NetMode = true;
        return AllObjects;
    }
    for (const TRow& R : Rows)
        if (Kind == R.Kind) return ObjectBit(R.Id);
    // An unknown word adds no object kind, but CrossProbeChoose has still counted its key as
    // given, so the set does not widen to AllObjects on its account.
    return EmptyObjectSet;
}

// Repeats the prompt "Choose object" until the user clicks an object of the set (true) or
// cancels (false).
bool ChooseObjectOfSet(TBoard& Board, IPCBGraphicalViewInterface& View, ObjectSet Objects, TPrimitive*& Chosen) {
    // Cleared first, so a cancelled choice leaves the caller with null and not with the object of
    // the previous round.
    Chosen = nullptr;
    for (;;) {
        Coord X = 0, Y = 0;
        if (!ChooseLocation(&Board, &View, X, Y, "Choose object")) return false;
        Chosen = ViewServices().PickPrimitiveAt(View, X, Y, 2, LayerSet::All(), Objects);
        // A click on empty space, or on something outside the set, leads back to the prompt. Only
        // a hit or a cancelled prompt ends the loop.
        if (Chosen && InObjectSet(Objects, Chosen->ObjectId)) return true;
    }
}

// A net answers with its own name; any other object is asked for the net it belongs to.
std::string NetNameOf(const TPrimitive& Object) {
    if (Object.ObjectId == eNetObject) return static_cast<const TNet&>(Object).GetName();
    return GetNetNameOrEmpty(Object.Net);
}

// Accepts null: the cast of a null pointer is null, so an object outside any component yields an
// empty string, as does a component without a designator text.
std::string DesignatorOf(const TPrimitive* Component) {
    const auto* C = dynamic_cast<const TComp*>(Component);
    return C && C->Designator ? C->Designator->GetText() : std::string();
}

// "Kind" and the object's name of the probe.
void KindAndName(const TPrimitive& Object, bool NetMode, std::string& Kind, std::string& Name) {
    Name.clear();
    // Name stays empty here because the net travels in the third field of "Id". Pad 3 of U7 on GND
    // gives Kind "Net" with ":U7:GND" in net mode, and Kind "Pad" with "3:U7:GND" otherwise.
    if (NetMode) {
        Kind = "Net";
        return;
    }
    switch (Object.ObjectId) {
        case eArcObject: Kind = "Arc"; break;
        case ePadObject:
            Kind = "Pad";
            Name = static_cast<const TPad&>(Object).GetName();
            break;
        case eViaObject: Kind = "Via"; break;
        case eTrackObject: Kind = "Track"; break;
        case eTextObject:
            Kind = "String";
            Name = static_cast<const TText&>(Object).GetText();
            break;
        case eFillObject: Kind = "Fill"; break;
        case eNetObject:
            Kind = "Net";
            Name = static_cast<const TNet&>(Object).GetName();
            break;
        case eComponentObject:
            Kind = "Component";
            Name = DesignatorOf(&Object);
            break;
        case ePolyObject: Kind = "Polygon"; break;
        case eDimensionObject: Kind = "Dimension"; break;
        case eCoordinateObject: Kind = "Coordinate"; break;
        // Reached when AllObjects lets the user pick a kind not listed above; the probe then goes
        // out with an empty "Kind" and is still identified by its "Handle".
        default: Kind.clear(); break;
    }
}

// Sixteen digits cover all 64 bits of the handle; the cast to a signed type only suits the
// parameter and keeps the bit pattern.
std::string HexHandle(std::uint64_t Handle) { return platform::IntToHex(static_cast<std::int64_t>(Handle), 16); }

// The hexadecimal number of a handle field; 0 when it does not read.
std::uint64_t HandleNumber(std::string_view Text) {
    std::uint64_t Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value, 16);
    // The whole text must be consumed: "1F" gives 31, while "1FZ", "0x1F", an empty text and a
    // number beyond 64 bits all give 0. Callers can therefore treat 0 as "no handle".
    return Error == std::errc() && End == Text.data() + Text.size() ? Value : 0;
}

// The Board field alone is not enough, since an object may still point to a board that no longer
// lists it. The walk over the objects of the same kind settles it by address and always runs to
// the end, so its cost grows with the number of such objects.
bool OnBoard(const TBoard& Board, const TPrimitive* Object) {
    if (!Object || Object->Board != &Board) return false;
    bool Found = false;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (P == Object) Found = true;
        },
        ObjectBit(Object->ObjectId), LayerSet::All(), 0);
    return Found;
}

// The first free pad (outside components) of that name, without regard to case.
TPrimitive* FreePadNamed(TBoard& Board, std::string_view Name) {
    TBoardIterator It(&Board);
    It.SetLayerFilter(LayerSet::All());
    It.SetObjectFilter(ObjectBit(ePadObject));
    It.SetMembershipFilter(MembershipFilter::TopLevelOnly);
    // The object filter admits pads only, which is what makes the cast to TPad valid. If names
    // repeat, the first in iteration order wins.
    for (TPrimitive* P = It.First(); P; P = It.Next())
        if (platform::SameText(static_cast<TPad*>(P)->GetName(), Name)) return P;
    return nullptr;
}

// The component's pad of that name, without regard to case.
TPrimitive* ComponentPadNamed(const TComp& Component, std::string_view Name) {
    TPrimitive* Found = nullptr;
    Component.IterateChildren(
        [&](TPrimitive* C) {
            // The callback has no way to stop the walk, so the test of Found keeps the first match
            // from being replaced by a later one.
            if (!Found && C->ObjectId == ePadObject && platform::SameText(static_cast<TPad*>(C)->GetName(), Name))
                Found = C;
        },
        ObjectBit(ePadObject));
    return Found;
}

// The first text whose string equals Text without regard to case.
TPrimitive* TextNamed(const TBoard& Board, std::string_view Text) {
    TPrimitive* Found = nullptr;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            // The cast relies on the filter below, which passes text objects only.
            if (!Found && platform::SameText(static_cast<TText*>(P)->GetText(), Text)) Found = P;
        },
        ObjectBit(eTextObject), LayerSet::All(), 0);
    return Found;
}

// The outcome of GetParameter is not tested, so callers do not tell an absent key from an empty
// value. The upper case lets them compare with plain upper-case words.
std::string UpperParameter(const std::string& Parameters, std::string_view Key) {
    std::string Value;
    GetParameter(Parameters, Key, Value);
    return platform::UpperCase(Value);
}

// Takes an id of the form "X:Y", measured from the board's origin. Values without a unit are read
// in the board's own unit, and if either one does not read the view is left alone.
void ZoomToLocation(TBoard& Board, const std::string& Id) {
    const bool Imperial = Board.IsImperialUnits();
    Coord X = 0, Y = 0;
    bool Unit = Imperial;
    // The board's unit setting is left as it is: a unit in the notice names only its values.
    if (!StrToCoordWithUnit(Imperial, GetDelimitedField(Id, 1, ':'), X, Unit)) return;
    if (!StrToCoordWithUnit(Imperial, GetDelimitedField(Id, 2, ':'), Y, Unit)) return;
    // The sums are formed in 64 bits because a coordinate plus the origin, and later the margin,
    // may exceed the range of Coord.
    const std::int64_t CX = std::int64_t(X) + Board.OriginX, CY = std::int64_t(Y) + Board.OriginY;
    // Limits the value before narrowing it to Coord. A centre at 5000000 gives edges at 4000000
    // and 6000000; an edge beyond IteratorAreaLimit is pulled back to that limit.
    const auto Clamp = [](std::int64_t V) {
        return static_cast<Coord>(std::clamp<std::int64_t>(V, -IteratorAreaLimit, IteratorAreaLimit));
    };
    ViewManagerServices().ZoomToRect(Board, Clamp(CX - LocationMargin), Clamp(CY - LocationMargin),
                                     Clamp(CX + LocationMargin), Clamp(CY + LocationMargin));
}

void NotifyPin(TBoard& Board, std::string Id) {
    // Brings the form "U7-3" into the "3:U7" order used below. Id is a copy, so the caller's text
    // is not touched.
    if (Id.find('-') != std::string::npos) Id = GetDelimitedField(Id, 2, '-') + ":" + GetDelimitedField(Id, 1, '-');
    // For "3:U7:GND" the component is U7 and the pad is 3. An id without ":" returns itself for
    // both fields, so "TP1" is first tried as a designator.
    if (auto* Component = dynamic_cast<TComp*>(Board.FindComponentByDesignator(GetDelimitedField(Id, 2, ':')))) {
        if (TPrimitive* Pad = ComponentPadNamed(*Component, GetDelimitedField(Id, 1, ':'))) SelectAndZoom(Board, Pad);
        // Once the component exists the search ends, even if it has no such pad; a free pad of the
        // same name is not taken instead.
        return;
    }
    // No component matched, so the whole id, not just its first field, is compared with the names
    // of the free pads.
    if (TPrimitive* Pad = FreePadNamed(Board, Id)) SelectAndZoom(Board, Pad);
}

}  // namespace

// ---- Project and open documents -----------------------------------------------------------------

std::vector<std::string> GetProjectDocumentsOfKind(std::string_view Kind, std::string_view Path) {
    std::vector<std::string> Paths;
    const ComPtr<IWorkspace> Workspace = GetHostWorkspace();
    const ComPtr<IClient> Client = GetClientInterface();
    // Both are needed: the workspace knows which documents belong to the project, the client tells
    // the kind of a file.
    if (!Workspace || !Client) return Paths;
    const ComPtr<IWorkspaceProject> Project = ProjectOf(*Workspace, Path);
    if (!Project) return Paths;
    const Integer Count = Project->DocumentCount();
    for (Integer I = 0; I < Count; ++I) {
        const ComPtr<IWorkspaceDocument> Document = Project->DocumentAt(I);
        if (!Document) continue;
        std::string Full = Document->FullPath();
        // The kind is derived from the file path, so documents that are not open are found as
        // well. Full is moved from only after the comparison has used it.
        if (platform::SameText(Client->GetDocumentKindFromFile(Full), Kind)) Paths.push_back(std::move(Full));
    }
    return Paths;
}

// Here the kind comes from the open document itself, unlike the project walk, which asks by file.
std::vector<std::string> GetOpenDocumentsOfKind(std::string_view Kind) {
    std::vector<std::string> Paths;
    const ComPtr<IClient> Client = GetClientInterface();
    if (!Client) return Paths;
    const Integer Modules = Client->GetServerModuleCount();
    for (Integer M = 0; M < Modules; ++M) {
        const ComPtr<IServerModule> Module = Client->GetServerModuleAt(M);
        if (!Module) continue;
        const Integer Documents = Module->GetDocumentCount();
        for (Integer D = 0; D < Documents; ++D)
            if (const ComPtr<IServerDocument> Document = Module->GetDocument(D);
                Document && platform::SameText(Document->GetKind(), Kind))
                Paths.push_back(Document->GetFileName());
    }
    return Paths;
}

void ForEachOpenDocumentOfKind(std::string_view Kind, const TDocumentAction& Action) {
    const ComPtr<IClient> Client = GetClientInterface();
    if (!Client) return;
    // The paths are collected before the first action runs, so an action may open or close
    // documents without upsetting the walk. One that was closed in the meantime is no longer found
    // by its path and is skipped.
    for (const std::string& Path : GetOpenDocumentsOfKind(Kind))
        if (const ComPtr<IServerDocument> Document = Client->GetDocumentByPath(Path)) Action(*Document);
}

void ForEachProjectDocumentOfKind(std::string_view Kind, IServerDocument& Document, const TDocumentAction& Action) {
    const ComPtr<IClient> Client = GetClientInterface();
    if (!Client) return;
    for (const std::string& Path : GetProjectDocumentsOfKind(Kind, Document.GetFileName()))
        if (const ComPtr<IServerDocument> Target = OpenedDocument(*Client, Kind, Path)) Action(*Target);
    // Opening a sheet brings it to the front, so the starting document is shown again. This also
    // happens when the project holds no document of the kind.
    Client->ShowDocument(&Document);
}

// ---- Board to schematic ---------------------------------------------------------------------------

void CrossProbeChoose(TBoard& Board, std::string& Parameters, IServerDocument& Document,
                      IPCBGraphicalViewInterface& View) {
    ObjectSet Objects = EmptyObjectSet;
    bool NetMode = false;
    bool AnyKind = false;
    // The keys are read from 1 up to the first gap: with TargetKind1 and TargetKind3 present, only
    // the first counts.
    for (Integer N = 1;; ++N) {
        std::string Value;
        if (!GetParameter(Parameters, "TargetKind" + std::to_string(N), Value)) break;
        AnyKind = true;
        Objects |= TargetKindObjects(platform::UpperCase(Value), NetMode);
    }
    // Keyed on whether a key was given, not on the set being empty, so only a call that names no
    // kind at all lets the user pick anything.
    if (!AnyKind) Objects = AllObjects;

    TPrimitive* Object = nullptr;
    while (ChooseObjectOfSet(Board, View, Objects, Object)) {
        const std::string Net = NetNameOf(*Object);
        const std::string Designator = DesignatorOf(Object->Component);
        std::string Kind, Name;
        KindAndName(*Object, NetMode, Kind, Name);
        // The values go into the caller's own parameter text, which still carries them after the
        // choice is cancelled.
        AddParameter(Parameters, "Kind", Kind);
        AddParameter(Parameters, "Id", Name + ":" + Designator + ":" + Net);
        AddParameter(Parameters, "Handle", CrossProbeHandle(Board, *Object));
        CrossProbeToSchematic(Document, Parameters);
    }
}

void CrossProbeToSchematic(IServerDocument& Document, const std::string& Parameters) {
    // Must come before the walk, because SendCrossProbe reads the text from here.
    StoredParameters = Parameters;
    bool InProject = false;
    if (const ComPtr<IWorkspace> Workspace = GetHostWorkspace())
        if (const ComPtr<IWorkspaceDocument> Found = Workspace->DocumentByPath(Document.GetFileName()))
            if (const ComPtr<IWorkspaceProject> Project = Found->Project())
                InProject = !platform::SameText(Project->Name(), FreeDocuments);
    // InProject stays false when there is no workspace, no matching document or no project, so
    // each of these cases also reaches the open documents.
    if (InProject)
        ForEachProjectDocumentOfKind(SchematicKind, Document, SendCrossProbe);
    else
        ForEachOpenDocumentOfKind(SchematicKind, SendCrossProbe);
    StoredParameters.clear();
}

// Returns a reference to the shared text, which is emptied when the send ends; a caller that needs
// it longer has to copy it.
const std::string& CrossProbeParameters() { return StoredParameters; }

// ---- Schematic to board ---------------------------------------------------------------------------

void SelectAndZoom(TBoard& Board, TPrimitive* Object, std::vector<TPrimitive*> List) {
    // Object counts only when List is empty; otherwise the list alone decides what is shown.
    if (List.empty() && Object) List.push_back(Object);
    // The group is a temporary container that lives until this call returns; ShowGroup gets only a
    // borrowed pointer to it.
    std::unique_ptr<TGroup> Group = Board.MakeGroupFromList(List);
    List.clear();
    if (!Group || Group->ChildCount() == 0) {
        Board.UnmarkAll();
        return;
    }
    Board.ShowGroup(Group.get(), ShowMask | ShowZoom, true);
}

void CrossProbeNotify(TBoard& Board, const std::string& Parameters) {
    const std::string Kind = UpperParameter(Parameters, "Kind");
    const std::string Id = UpperParameter(Parameters, "Id");
    const std::string Handle = UpperParameter(Parameters, "Handle");
    // Read as the notice carries it; the board does nothing different for it.
    [[maybe_unused]] const bool FocusWindows = UpperParameter(Parameters, "FocusWindows") == "TRUE";
    // An id without ":" is its own first field, so both "U7" and "U7:..." find component U7.
    const std::string First = GetDelimitedField(Id, 1, ':');

    // Each branch calls SelectAndZoom only after a successful lookup. With nothing to show that
    // function would clear the marks, so a notice that finds no object leaves the board as it was.
    // An unknown kind does nothing.
    if (Kind == "HANDLE") {
        if (TPrimitive* Object = ObjectOfCrossProbeHandle(Board, Handle)) SelectAndZoom(Board, Object);
    } else if (Kind == "COMPONENT" || Kind == "PART") {
        if (TPrimitive* Component = Board.FindComponentByDesignator(First)) SelectAndZoom(Board, Component);
    } else if (Kind == "SHEETSYMBOL") {
        // Collects the components named by ID1, ID2 and so on, up to the first absent number.
        // Designators not on this board are left out and the rest are still shown together.
        std::vector<TPrimitive*> Found;
        for (Integer N = 1;; ++N) {
            std::string Designator;
            if (!GetParameter(Parameters, "ID" + std::to_string(N), Designator)) break;
            if (TPrimitive* C = Board.FindComponentByDesignator(platform::UpperCase(Designator))) Found.push_back(C);
        }
        if (!Found.empty()) SelectAndZoom(Board, nullptr, std::move(Found));
    } else if (Kind == "NET" || Kind == "NETLABEL" || Kind == "PORT" || Kind == "POWEROBJECT" || Kind == "SHEETENTRY") {
        if (TPrimitive* Net = Board.FindNetByName(First)) SelectAndZoom(Board, Net);
    } else if (Kind == "PIN" || Kind == "PAD") {
        NotifyPin(Board, Id);
    } else if (Kind == "TEXT" || Kind == "STRING" || Kind == "ANNOTATION" || Kind == "PARTTYPE" ||
               Kind == "DESIGNATOR") {
        // The id arrives upper-cased, so the text is matched without regard to case.
        if (TPrimitive* Text = TextNamed(Board, First)) SelectAndZoom(Board, Text);
    } else if (Kind == "LOCATION") {
        ZoomToLocation(Board, Id);
    }
}

// Traced on "3:U7:GND": N = 1 gives "3", N = 2 moves Start past the first ":" and gives "U7", N =
// 3 gives "GND". An N below 1 acts like 1.
std::string GetDelimitedField(std::string_view Text, Integer N, char Separator) {
    if (Text.find(Separator) == std::string_view::npos) return std::string(Text);
    std::size_t Start = 0;
    for (Integer I = 1; I < N; ++I) {
        const std::size_t Cut = Text.find(Separator, Start);
        // Start stays at the last field, so asking too far repeats that field: N = 3 on "A:B"
        // gives "B", not an empty text.
        if (Cut == std::string_view::npos) break;
        Start = Cut + 1;
    }
    const std::size_t End = Text.find(Separator, Start);
    return std::string(Text.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start));
}

std::string CrossProbeHandle(TBoard& Board, TPrimitive& Object) {
    return HexHandle(api::HandleOf(&Board)) + ":" + HexHandle(api::HandleOf(&Object));
}

TPrimitive* ObjectOfCrossProbeHandle(TBoard& Board, std::string_view Handle) {
    const std::uint64_t BoardHandle = HandleNumber(GetDelimitedField(Handle, 1, ':'));
    const std::uint64_t ObjectHandle = HandleNumber(GetDelimitedField(Handle, 2, ':'));
    // An unreadable half has become 0 and ends the lookup here. The board is compared before the
    // object's handle is resolved at all.
    if (!BoardHandle || !ObjectHandle || api::BoardOf(BoardHandle) != &Board) return nullptr;
    TPrimitive* Object = api::PrimitiveOf(ObjectHandle);
    // The resolved object must still be listed on this board, so one that was removed or moved
    // elsewhere comes back as null.
    return OnBoard(Board, Object) ? Object : nullptr;
}

// ---- The document's processes ------------------------------------------------------------------------

void TDocument::CrossProbeChoose(IUnknown* View, std::string& Parameters) {
    IPCBGraphicalViewInterface* BoardView = nullptr;
    if (!Board || !ViewServices().GraphicalViewOf(View, BoardView) || !BoardView) return;
    // The qualified name is required: inside the class the plain name finds this method and hides
    // the free function.
    trazelle::CrossProbeChoose(*Board, Parameters, *this, *BoardView);
}

// A notice needs only the board, so the view passed in is ignored and may be of any kind.
void TDocument::CrossProbeNotify(IUnknown* /*View*/, std::string& Parameters) {
    if (Board) trazelle::CrossProbeNotify(*Board, Parameters);
}

}  // namespace trazelle
