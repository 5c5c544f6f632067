/*
 * Carries out engineering changes on the board, one call per change, in one of three modes: accept
 * answers with little or no testing, check tells whether the change could be made, apply makes it.
 * The public calls recognise a design object by its interfaces and pass it to an internal step,
 * whose failures and exceptions come back as Done = false. BeginChanges and EndChanges bracket a
 * series of calls: between them the log is collected, and nets and components are found through a
 * name index. A step that renames a net or component, or removes an object, must drop that index.
 */
#include "tools/eco/ECOImplementation.h"

#include "formats/DefaultPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "services/server/MessageListServices.h"
#include "services/server/ModuleServices.h"
#include "tools/ToolFiles.h"
#include "tools/eco/DesignObjects.h"

#include <exception>

namespace trazelle {

using platform::ComPtr;
using platform::IUnknown;

namespace {

constexpr Coord NewComponentPlace = 499995000;  // the middle of the coordinate range
// Upper limit handed to HostText for a rule's parameter text; what lies beyond it is cut off.
constexpr std::size_t MaxRuleParameterText = 8192;

// A null object gives a null result, so callers can pass optional arguments without testing them
// first. The ComPtr holds the reference for as long as the caller keeps it.
template <class I>
ComPtr<I> As(IUnknown* Object) {
    return Object ? platform::QueryInterfaceAs<I>(Object) : nullptr;
}

// Folds only A to Z, so VCC and vcc share a key while accented letters must match exactly. The
// index stores and looks up names through this function; both sides must keep using it.
std::string Key(std::string_view Name) {
    std::string K(Name);
    for (char& C : K)
        if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    return K;
}

bool SameNoCase(std::string_view A, std::string_view B) { return A.size() == B.size() && Key(A) == Key(B); }

std::string Display(IUnknown* Object) {
    const auto O = As<IDMObject>(Object);
    return O ? HostText(O->DisplayText()) : std::string();
}

// The returned pointer is borrowed. Null covers three cases: no object, an object without
// IDMObject, and one that stands for nothing on the board.
TPrimitive* LinkOf(IUnknown* Object) {
    const auto O = As<IDMObject>(Object);
    return O ? O->BoardObject() : nullptr;
}

void BeginModify(TPrimitive* P) { DispatchPCBEvent(P, nullptr, TPCBEventCode::BeginModify, nullptr); }
void EndModify(TPrimitive* P) { DispatchPCBEvent(P, nullptr, TPCBEventCode::EndModify, nullptr); }

std::string DesignatorText(const TComp& C) { return C.Designator ? C.Designator->GetText() : std::string(); }
std::string CommentText(const TComp& C) { return C.Comment ? C.Comment->GetText() : std::string(); }

// The failure an apply step answers when the object it changes is missing: the host's
// interfaces turn it into a failure status.
class EEcoStepFailed : public std::exception {
public:
    const char* what() const noexcept override { return "the object of the change is missing"; }
};

}  // namespace

// One wide character gives exactly one byte, with ? for a character the ANSI set lacks, so
// MaxLength limits both alike: with MaxLength = 3, ABCDE becomes ABC.
std::string HostText(const std::wstring& Text, std::size_t MaxLength) {
    std::string Ansi;
    Ansi.reserve(std::min(Text.size(), MaxLength));
    for (const wchar_t C : Text) {
        if (Ansi.size() >= MaxLength) break;
        const int A = platform::CodePointToAnsiChar(static_cast<char32_t>(C));
        Ansi += A < 0 ? '?' : static_cast<char>(A);
    }
    return Ansi;
}

TECOImplementation::TECOImplementation(IUnknown* Controller) : FController(Controller) {}

// A bracket left open still gets its log written. WriteLog keeps file errors to itself, which
// matters here, since an exception leaving a destructor ends the program.
TECOImplementation::~TECOImplementation() {
    if (FInBatch) WriteLog();
}

// The provider is asked on each call rather than the board being kept. The result is null when no
// provider is set, so callers test it.
TBoard* TECOImplementation::Board() const { return BoardOfDocument ? BoardOfDocument() : nullptr; }

// Main.pcb gives Main ECO.Log in the same folder. A board without a name logs to the settings
// folder, under a file name that begins with a space.
std::string TECOImplementation::LogFileNameFor(std::string_view BoardFileName) {
    if (BoardFileName.empty()) return ModuleServices().GetSettingsFolder() + "\\ ECO.Log";
    return ChangeFileExtension(BoardFileName, "") + " ECO.Log";
}

void TECOImplementation::ReportEcoError(std::string_view Action, std::string_view Text) {
    TMessageListServices& List = MessageListServices();
    // Without a workspace the message is dropped; the step's Done result is unaffected.
    if (!List.WorkspaceExists()) return;
    THostMessage M;
    M.Class = Action;
    M.Text = Text;
    M.Source = "Ostrelle";
    std::string Name;
    if (TBoard* B = Board()) B->GetFileName(Name);
    M.Document = FileNameOnly(Name);
    M.ImageIndex = 8;
    List.AddMessage(M);
}

void TECOImplementation::Log(const std::string& Line) {
    if (!FInBatch) return;
    FLogText += Line;
    FLogText += "\r\n";
}

void TECOImplementation::WriteLog() {
    // Cleared before the write, so the bracket counts as closed even when the file cannot be
    // written.
    FInBatch = false;
    try {
        platform::WriteFileAtomic(FLogName, FLogText);
    } catch (const std::exception&) {
        // The log's own failures are not the host's: the changes stand.
    }
    FLogText.clear();
    FLogName.clear();
}

// ---- bracket ----------------------------------------------------------------------------------

void TECOImplementation::BeginChanges() {
    // A second BeginChanges with no end in between writes the earlier log first, which would
    // otherwise be lost at the clear below.
    if (FInBatch) WriteLog();
    TBoard* B = Board();
    std::string Name;
    if (B) B->GetFileName(Name);
    // The name is fixed here; saving the board under another name inside the bracket does not move
    // the log.
    FLogName = LogFileNameFor(Name);
    FLogText.clear();
    FInBatch = true;
    ForgetIndex();
    // The operation encloses the batch, and EndChanges closes them in reverse: batch connectivity,
    // batch process, then operation.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, B);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, B);
}

void TECOImplementation::EndChanges() {
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    // The index is for use inside a bracket only, because outside it the board can change without
    // this class hearing of it.
    ForgetIndex();
    if (FInBatch) WriteLog();
}

// ---- look-ups ---------------------------------------------------------------------------------

void TECOImplementation::BuildIndex() {
    // Set first, so that the walk is made once even when it finds nothing.
    FIndexBuilt = true;
    TBoard* B = Board();
    if (!B) return;
    B->ForEachNet([&](TPrimitive* P) {
        // emplace keeps the first entry: of two nets whose names differ only in case, the one the
        // board lists first is found.
        if (auto* N = dynamic_cast<TNet*>(P)) FNets.emplace(Key(N->GetName()), N);
    });
    B->ForEachComponent([&](TPrimitive* P) {
        if (auto* C = dynamic_cast<TComp*>(P)) FComps.emplace(Key(DesignatorText(*C)), C);
    });
}

TNet* TECOImplementation::FindNet(std::string_view Name) {
    TBoard* B = Board();
    if (!B) return nullptr;
    if (!FInBatch) return dynamic_cast<TNet*>(B->FindNetByName(Name));
    if (!FIndexBuilt) BuildIndex();
    const auto It = FNets.find(Key(Name));
    return It == FNets.end() ? nullptr : It->second;
}

TComp* TECOImplementation::FindComponent(std::string_view Designator) {
    TBoard* B = Board();
    if (!B) return nullptr;
    if (!FInBatch) return dynamic_cast<TComp*>(B->FindComponentByDesignator(Designator));
    if (!FIndexBuilt) BuildIndex();
    const auto It = FComps.find(Key(Designator));
    return It == FComps.end() ? nullptr : It->second;
}

TComp* TECOImplementation::FindComponentOf(IComponent& Component) {
    TBoard* B = Board();
    if (!B) return nullptr;
    // The source unique id comes first, so a component whose designator was changed on the board
    // is still matched; the designator serves those without a matching id.
    if (auto* C = dynamic_cast<TComp*>(B->FindComponentBySourceUniqueId(HostText(Component.UniqueId())))) return C;
    return FindComponent(HostText(Component.Designator()));
}

// A pin may correspond to several pads of one name, so all matches are returned, in child order.
// An unknown member, component or pin name gives an empty list, which callers treat as a missing
// pin.
std::vector<TPad*> TECOImplementation::FindPinPads(IUnknown* Member) {
    std::vector<TPad*> Pads;
    const auto Pin = As<IPin>(Member);
    if (!Pin) return Pads;
    TComp* C = FindComponent(HostText(Pin->ComponentDesignator()));
    if (!C) return Pads;
    const std::string Name = HostText(Pin->PinName());
    C->ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId != ePadObject) return;
        auto* Pad = static_cast<TPad*>(P);
        if (SameNoCase(Pad->GetName(), Name)) Pads.push_back(Pad);
    });
    return Pads;
}

// ---- the interface --------------------------------------------------------------------------------

namespace {
bool KnownMode(Integer Mode) { return Mode == ecoApply || Mode == ecoCheck || Mode == ecoAccept; }

// Runs one operation: an error inside it is a failure of that item, never the host's.
template <class F>
void Guarded(bool& Done, F&& Step) {
    Done = false;
    try {
        Done = Step();
    } catch (...) {
        // Catches everything, EEcoStepFailed included, so an object missing on apply reaches the
        // caller as Done = false.
        Done = false;
    }
}
}  // namespace

void TECOImplementation::AddObject(Integer Mode, IUnknown* Object, bool& Done) {
    Guarded(Done, [&] {
        if (!KnownMode(Mode) || !Object) return false;
        if (const auto C = As<IComponent>(Object)) return AddComponent(Mode, *C);
        if (const auto N = As<INet>(Object)) return AddNet(Mode, *N);
        // Classes are recognised by their marker interface, which alone tells the kind to create;
        // an object answering only IObjectClass is refused.
        if (const auto K = As<IComponentClass>(Object)) return AddClass(Mode, *K, ckComponentClass);
        if (const auto K = As<INetClass>(Object)) return AddClass(Mode, *K, ckNetClass);
        if (const auto K = As<IChannelClass>(Object)) return AddClass(Mode, *K, ckDesignChannelClass);
        if (const auto R = As<IRule>(Object)) return AddRule(Mode, *R);
        if (const auto R = As<IRoom>(Object)) return AddRoom(Mode, *R);
        return false;
    });
}

void TECOImplementation::RemoveObject(Integer Mode, IUnknown* Object, bool& Done) {
    Guarded(Done, [&] {
        if (!KnownMode(Mode) || !Object) return false;
        const bool Known = As<IComponent>(Object) || As<INet>(Object) || As<IComponentClass>(Object) ||
                           As<INetClass>(Object) || As<IChannelClass>(Object) || As<IRule>(Object) || As<IRoom>(Object);
        if (!Known) return false;
        TPrimitive* Linked = LinkOf(Object);
        // A design object of a kind the board holds must name its board object.
        if (!Linked) return false;
        // Check and accept need only the link; whether the object is still on this board is tested
        // on apply.
        if (Mode != ecoApply) return true;
        TBoard* B = Board();
        if (!B || !Linked->GetInBoard() || Linked->Board != B) return false;
        B->RemovePrimitive(Linked);
        // The index may hold the removed net or component and would go on answering with it.
        ForgetIndex();
        return true;
    });
}

void TECOImplementation::AddMember(Integer Mode, IUnknown* Member, IUnknown* Container, bool& Done) {
    Guarded(Done, [&] {
        if (!KnownMode(Mode) || !Container) return false;
        if (As<IComponentClass>(Container) || As<INetClass>(Container) || As<IChannelClass>(Container))
            return AddClassMember(Mode, Member, Container);
        if (const auto N = As<INet>(Container)) return AddPinToNet(Mode, Member, *N);
        return false;
    });
}

void TECOImplementation::RemoveMember(Integer Mode, IUnknown* Member, IUnknown* Container, bool& Done) {
    Guarded(Done, [&] {
        if (!KnownMode(Mode) || !Container) return false;
        if (As<IComponentClass>(Container) || As<INetClass>(Container) || As<IChannelClass>(Container))
            return RemoveClassMember(Mode, Member, Container);
        if (const auto N = As<INet>(Container)) return RemovePinFromNet(Mode, Member, *N);
        return false;
    });
}

void TECOImplementation::ChangeObject(Integer Mode, Integer ChangeKind, IUnknown* Object, IUnknown* NewObject,
                                      bool& Done) {
    Guarded(Done, [&] {
        if (!KnownMode(Mode)) return false;
        switch (ChangeKind) {
            case eckFootprint: return ChangeFootprint(Mode, Object, NewObject);
            case eckComment:
            case eckDesignator:
            case eckAlternateDesignator: return ChangeComponentText(Mode, ChangeKind, Object, NewObject);
            case eckNetName: return ChangeNetName(Mode, Object, NewObject);
            // 19 and 20 take the class branch of ChangeLinked together with eckClassName3, since
            // that step singles out only rooms and rules.
            case 19:
            case 20:
            case eckClassName3:
            case eckRoom:
            case eckRule: return ChangeLinked(Mode, ChangeKind, Object, NewObject);
            default: return false;
        }
    });
}

// ---- additions ----------------------------------------------------------------------------------

bool TECOImplementation::AddComponent(Integer Mode, IComponent& Component) {
    // A component without a PCBLib model fails in all three modes, before the mode is looked at.
    const auto Model = Component.CurrentModel(L"PCBLib");
    if (!Model) return false;
    if (Mode == ecoAccept) return true;
    std::wstring Location;
    const std::wstring ModelName = Model->ModelName();
    Model->LookupLibrary(0, ModelName, L"PCBLib", Location);
    if (Mode == ecoCheck) {
        // Location, not the return value, tells whether the footprint was found.
        if (!Location.empty()) return true;
        ReportEcoError("Add Component", "Footprint Not Found " + HostText(ModelName));
        return false;
    }
    TBoard* B = Board();
    if (!B) throw EEcoStepFailed();
    std::unique_ptr<TComp> C;
    if (const TPrimitive* Default = ModuleDefaultPrimitive(eComponentObject)) {
        std::unique_ptr<TPrimitive> Copy = Default->Replicate(true);
        // Ownership moves only after the type test; a default of another type stays in Copy, is
        // freed there, and the fallback below makes a plain component.
        if (dynamic_cast<TComp*>(Copy.get())) C.reset(static_cast<TComp*>(Copy.release()));
    }
    if (!C) C = std::make_unique<TComp>();
    const std::string Designator = HostText(Component.Designator());
    const std::string Footprint = HostText(Component.FootprintName());
    if (C->Designator) C->Designator->SetText(Designator);
    C->Pattern.SetText(Footprint);
    if (C->Comment) C->Comment->SetText(HostText(Component.Comment()));
    C->SourceHierarchicalPath = HostText(Component.HierarchicalPath());
    C->SourceUniqueId = HostText(Component.UniqueId());
    C->SourceDesignator = HostText(Component.SourceDesignator());
    C->SourceComponentLibrary = HostText(Component.ComponentLibrary());
    C->SourceLibReference = HostText(Component.LibraryReference());
    C->SourceDescription = HostText(Component.Description());
    C->ChannelOffset = Component.ChannelOffset();
    // MoveByXY takes an offset: from X = 1000 it is 499994000. The assignment after it pins the
    // reference point to the exact place.
    C->MoveByXY(NewComponentPlace - C->X, NewComponentPlace - C->Y);
    C->X = NewComponentPlace, C->Y = NewComponentPlace;
    C->SetBoard(B);
    C->Validate();
    // Without a footprint the component never reaches the board: it is detached, its parts are
    // freed, and the unique pointer deletes it on return.
    if (!C->ReloadFootprint()) {
        C->SetBoard(nullptr);
        C->FreeAllPrimitives();
        return false;
    }
    TComp* Added = B->AddNewPrimitive(std::move(C));
    if (!Added) return false;
    // A built index must learn of the new component, or later pins and class members in the
    // bracket would not find it. An index not yet built will pick it up from the board.
    if (FIndexBuilt) FComps.emplace(Key(DesignatorText(*Added)), Added);
    Log("Added Component: Designator=" + Designator + "(" + Footprint + ")");
    return true;
}

bool TECOImplementation::AddNet(Integer Mode, INet& Net) {
    if (Mode != ecoApply) return true;
    TBoard* B = Board();
    if (!B) throw EEcoStepFailed();
    const std::string Name = HostText(Net.NetName());
    // A second net of a name would split the design's net in two on the board.
    if (FindNet(Name)) {
        ReportEcoError("Add Net", "Net already exists: " + Name);
        return false;
    }
    auto N = std::make_unique<TNet>();
    N->SetName(Name);
    TNet* Added = B->AddNewPrimitive(std::move(N));
    if (!Added) return false;
    // Must precede the pin loop: AddPinToNet finds its net by name, and inside a bracket the
    // FindNet above has already built the index, without this net.
    if (FIndexBuilt) FNets.emplace(Key(Name), Added);
    const Integer Count = Net.PinCount();
    for (Integer I = 0; I < Count; ++I) {
        const auto Pin = Net.PinAt(I);
        // The result is not used: a pin with no pads is passed over and the net is still added.
        if (Pin) AddPinToNet(ecoApply, Pin.Get(), Net);
    }
    Log("Added Net: Name=" + Added->GetName());
    return true;
}

bool TECOImplementation::AddClass(Integer Mode, IObjectClass& Class, Byte Kind) {
    if (Mode == ecoAccept) return true;
    TBoard* B = Board();
    if (!B) return false;
    const std::string Name = HostText(Class.ClassName());
    // Checked in apply mode too: no two classes of one name reach the board.
    if (B->FindClassByName(Name)) {
        ReportEcoError("Add Class", "Class already exists: " + Name);
        return false;
    }
    if (Mode == ecoCheck) return true;
    auto C = std::make_unique<TObjectClass>(Kind);
    C->SetName(Name);
    C->SuperClass = false;
    const Integer Count = Class.MemberCount();
    // Members are entered by name, with no look-up of the objects on the board.
    for (Integer I = 0; I < Count; ++I) C->AddMemberName(HostText(Class.MemberName(I)));
    if (!B->AddNewPrimitive(std::move(C))) return false;
    Log("Added Class: Name=" + Name);
    return true;
}

bool TECOImplementation::AddRule(Integer Mode, IRule& Rule) {
    if (Mode != ecoApply) return true;
    TBoard* B = Board();
    if (!B) throw EEcoStepFailed();
    std::unique_ptr<TRule> R = CreateRuleByKind(Rule.RuleKind());
    if (!R) return false;
    R->ReadParametersV5(HostText(Rule.ParameterText(), MaxRuleParameterText));
    // Set after the parameter text is read, so the separately given scopes, name and id win over
    // values the text may carry.
    R->SetScope1Expression(HostText(Rule.Scope1Expression()));
    R->SetScope2Expression(HostText(Rule.Scope2Expression()));
    R->SetName(HostText(Rule.RuleName()));
    R->SetUniqueId(HostText(Rule.UniqueId()));
    TRule* Added = B->AddNewPrimitive(std::move(R));
    if (!Added) return false;
    // Runs once the rule is on the board, and before logging, so the log shows the name finally in
    // use.
    B->MakeRuleNameUnique(Added);
    Log("Added Rule: Name=" + Added->GetName());
    return true;
}

bool TECOImplementation::AddRoom(Integer Mode, IRoom& Room) {
    if (Mode != ecoApply) return true;
    TBoard* B = Board();
    if (!B) throw EEcoStepFailed();
    // A room is a confinement rule: the first scope selects what it holds, the second is left
    // empty, and the style keeps objects inside the rectangle.
    auto R = std::make_unique<TConfinementConstraint>();
    const std::string Name = HostText(Room.RoomName());
    R->SetName(Name);
    R->SetScope1Expression(HostText(Room.ScopeExpression()));
    R->SetScope2Expression("");
    R->SetRectangle(Room.X1(), Room.Y1(), Room.X2(), Room.Y2());
    R->SetRoomLayer(Room.Layer());
    R->ConfinementStyle = cfKeepInside;
    if (!B->AddNewPrimitive(std::move(R))) return false;
    Log("Added Room: Name=" + Name);
    return true;
}

// ---- members ----------------------------------------------------------------------------------------

bool TECOImplementation::AddClassMember(Integer Mode, IUnknown* Member, IUnknown* Container) {
    // The class comes from the container's board link, not from its name, and its own kind then
    // decides how the member is looked up. Kinds other than net and component leave Object null.
    auto* Class = dynamic_cast<TObjectClass*>(LinkOf(Container));
    TPrimitive* Object = nullptr;
    if (Class) {
        if (Class->Kind == ckNetClass) {
            if (const auto N = As<INet>(Member)) Object = FindNet(HostText(N->NetName()));
        } else if (Class->Kind == ckComponentClass) {
            if (const auto M = As<IComponentMember>(Member)) Object = FindComponent(HostText(M->ComponentDesignator()));
        }
    }
    if (Mode == ecoCheck) {
        if (Class && Object && Class->IsKindMember(Object)) return true;
        if (Member) ReportEcoError("Add Class Member", "Failed to add class member : " + Display(Member));
        return false;
    }
    if (Mode == ecoAccept) return true;
    if (!Class) throw EEcoStepFailed();
    // On apply a member the board lacks is passed over as done; in check mode the same case is a
    // failure.
    if (!Object) return true;
    BeginModify(Object);
    Class->AddMember(Object);
    EndModify(Object);
    return true;
}

bool TECOImplementation::AddPinToNet(Integer Mode, IUnknown* Member, INet& Container) {
    const std::string NetName = HostText(Container.NetName());
    TNet* Net = FindNet(NetName);
    const std::vector<TPad*> Pads = FindPinPads(Member);
    if (Mode == ecoCheck) {
        if (Net && !Pads.empty()) return true;
        if (!Net)
            ReportEcoError("Add Pin To Net", "Unknown Net : " + NetName);
        else
            ReportEcoError("Add Pin To Net", "Unknown Pin: " + Display(Member));
        return false;
    }
    if (Mode == ecoAccept) return true;
    // Nothing to move: the step did not happen.
    if (!Net || Pads.empty()) return false;
    BeginModify(Net);
    for (TPad* Pad : Pads) {
        // A pad already in this net is left alone, so repeating the step changes nothing for it.
        if (Pad->Net == Net && Pad->GetInNet()) continue;
        // The pad leaves its old net before joining the new one, so it is not held by two nets at
        // once.
        if (Pad->Net && Pad->GetInNet()) Pad->Net->RemovePrimitive(Pad);
        Net->AddPrimitive(Pad);
        Net->InvalidateNetConnectivity();
    }
    EndModify(Net);
    return true;
}

bool TECOImplementation::RemoveClassMember(Integer Mode, IUnknown* Member, IUnknown* Container) {
    auto* Class = dynamic_cast<TObjectClass*>(LinkOf(Container));
    TPrimitive* Object = LinkOf(Member);
    if (Mode == ecoCheck) {
        if (Class && Object) {
            std::string Id;
            Object->GetIdentifier(Id);
            if (Class->IsMember(Id)) return true;
        }
        ReportEcoError("Remove Class Member", "Failed to remove class member");
        return false;
    }
    if (Mode == ecoAccept) return true;
    if (!Class) throw EEcoStepFailed();
    if (!Object) return true;
    BeginModify(Object);
    Class->RemoveMember(Object);
    EndModify(Object);
    return true;
}

bool TECOImplementation::RemovePinFromNet(Integer Mode, IUnknown* Member, INet& Container) {
    const std::string NetName = HostText(Container.NetName());
    TNet* Net = FindNet(NetName);
    const std::vector<TPad*> Pads = FindPinPads(Member);
    if (Mode == ecoCheck) {
        if (Net && !Pads.empty() && Pads.front()->Net == Net) return true;
        if (!Net)
            ReportEcoError("Remove Pin from Net", "Unknown Net : " + NetName);
        else if (Pads.empty())
            ReportEcoError("Remove Pin from Net", "Unknown Pin: " + Display(Member));
        else
            ReportEcoError("Remove Pin from Net", "Failed to remove Pin");
        return false;
    }
    if (Mode == ecoAccept) return true;
    if (!Net || Pads.empty()) return false;
    for (TPad* Pad : Pads) {
        BeginModify(Pad);
        if (TNet* Old = Pad->Net) {
            // Invalidated while the pad still belongs to the net, before it is taken out.
            Old->InvalidateNetConnectivity();
            if (Pad->GetInNet()) Old->RemovePrimitive(Pad);
            // Cleared by hand for pads that name a net without being held in it, where
            // RemovePrimitive is not called.
            Pad->Net = nullptr;
        }
        EndModify(Pad);
    }
    return true;
}

// ---- property changes -----------------------------------------------------------------------------

bool TECOImplementation::ChangeComponentText(Integer Mode, Integer Kind, IUnknown* Object, IUnknown* NewObject) {
    const auto Old = As<IComponent>(Object);
    const auto New = As<IComponent>(NewObject);
    if (!Old) return false;
    if (Mode == ecoAccept) return true;
    TComp* C = FindComponentOf(*Old);
    const bool Comment = Kind == eckComment;
    // Stays empty when the new object is null or not a component, which check mode then refuses.
    std::string Text;
    if (New)
        Text = HostText(Kind == eckAlternateDesignator ? New->SecondDesignator()
                        : Comment                      ? New->Comment()
                                                       : New->Designator());
    if (Mode == ecoCheck) {
        // The alternate designator never posts: the host sends it beside the designator.
        const bool Posts = Kind != eckAlternateDesignator;
        const std::string_view Action = Comment ? "Change Comment" : "Change Designator";
        if (!C) {
            if (Posts) ReportEcoError(Action, "Unknown Component : " + HostText(Old->Designator()));
            return false;
        }
        if (Text.empty()) {
            if (Posts) ReportEcoError(Action, Comment ? "Invalid Comment" : "Invalid Designator");
            return false;
        }
        // An unchanged text answers false without a message, as there is nothing to do. The
        // comparison is exact, so r1 to R1 counts as a change. An alternate designator is compared
        // with, and on apply written to, the ordinary designator.
        return Text != (Comment ? CommentText(*C) : DesignatorText(*C));
    }
    if (!C) throw EEcoStepFailed();
    BeginModify(C);
    if (Comment) {
        C->PushState();
        if (C->Comment) C->Comment->SetText(Text);
    } else if (C->Designator) {
        C->Designator->SetText(Text);
        // The index is keyed by designator, so the old key would still find this component.
        ForgetIndex();
    }
    EndModify(C);
    return true;
}

bool TECOImplementation::ChangeFootprint(Integer Mode, IUnknown* Object, IUnknown* NewObject) {
    const auto Old = As<IComponent>(Object);
    if (!Old) return false;
    const auto Model = Old->CurrentModel(L"PCBLib");
    if (!Model) return false;
    if (Mode == ecoAccept) return true;
    TComp* C = FindComponentOf(*Old);
    const auto New = As<IComponent>(NewObject);
    const std::string Name = New ? HostText(New->FootprintName()) : std::string();
    if (Mode == ecoCheck) {
        // These cases fail without a message, the last because the footprint is already the wanted
        // one.
        if (!C || Name.empty() || C->Pattern.GetText() == Name) return false;
        std::wstring Location;
        const std::wstring ModelName = Model->ModelName();
        Model->LookupLibrary(0, ModelName, L"PCBLib", Location);
        if (!Location.empty()) return true;
        ReportEcoError("Change Footprint", "Footprint Not Found " + HostText(ModelName));
        return false;
    }
    if (!C) throw EEcoStepFailed();
    BeginModify(C);
    C->PushState();
    C->Pattern.SetText(Name);
    EndModify(C);
    return true;
}

bool TECOImplementation::ChangeNetName(Integer Mode, IUnknown* Object, IUnknown* NewObject) {
    const auto Old = As<INet>(Object);
    if (!Old) return false;
    if (Mode == ecoAccept) return true;
    const std::string OldName = HostText(Old->NetName());
    TNet* Net = FindNet(OldName);
    const auto New = As<INet>(NewObject);
    const std::string Name = New ? HostText(New->NetName()) : std::string();
    if (Mode == ecoCheck) {
        if (!Net) {
            ReportEcoError("Change Net Name", "Unknown Net: " + OldName);
            return false;
        }
        // Exact comparison, so Vcc to VCC is a real change; the look-up below may then find the
        // same net under the folded key, which is why Other is compared with Net.
        if (Name.empty() || Name == Net->GetName()) return false;
        // Another net of that name already: the two would merge under one name.
        TNet* Other = FindNet(Name);
        if (Other && Other != Net) {
            ReportEcoError("Change Net Name", "Net already exists: " + Name);
            return false;
        }
        return true;
    }
    if (!Net) throw EEcoStepFailed();
    // Tested again on apply, since earlier steps may have taken the name after the check.
    TNet* Other = Name.empty() ? nullptr : FindNet(Name);
    if (Name.empty() || (Other && Other != Net)) return false;
    BeginModify(Net);
    Net->SetName(Name);
    EndModify(Net);
    ForgetIndex();
    return true;
}

bool TECOImplementation::ChangeLinked(Integer Mode, Integer Kind, IUnknown* Object, IUnknown* NewObject) {
    // Rooms and rules share the TRule branch; the other kinds are treated as a class rename. The
    // board object is reached by its link alone.
    TPrimitive* Linked = LinkOf(Object);
    if (Mode == ecoAccept) return true;
    TBoard* B = Board();
    if (Kind == eckRoom || Kind == eckRule) {
        auto* R = dynamic_cast<TRule*>(Linked);
        if (Mode == ecoCheck) return R && NewObject;
        if (!R) throw EEcoStepFailed();
        // A room takes over only its name and scope here; the rectangle, layer and style are not
        // set.
        if (Kind == eckRoom) {
            const auto Room = As<IRoom>(NewObject);
            if (!Room) return false;
            BeginModify(R);
            R->SetName(HostText(Room->RoomName()));
            R->SetScope1Expression(HostText(Room->ScopeExpression()));
            R->SetScope2Expression("");
            EndModify(R);
            return true;
        }
        const auto Rule = As<IRule>(NewObject);
        if (!Rule) return false;
        BeginModify(R);
        // As in AddRule, the text is read before the explicit values. The unique id is not set
        // again.
        R->ReadParametersV5(HostText(Rule->ParameterText(), MaxRuleParameterText));
        R->SetScope1Expression(HostText(Rule->Scope1Expression()));
        R->SetScope2Expression(HostText(Rule->Scope2Expression()));
        R->SetName(HostText(Rule->RuleName()));
        EndModify(R);
        return true;
    }
    auto* Class = dynamic_cast<TObjectClass*>(Linked);
    const auto New = As<IObjectClass>(NewObject);
    const std::string Name = New ? HostText(New->ClassName()) : std::string();
    // Evaluated at once, for both modes. Without a board, or with an empty name, nothing counts as
    // taken; finding the class itself does not count either.
    const bool Taken = [&] {
        if (!B || Name.empty()) return false;
        TPrimitive* Other = B->FindClassByName(Name);
        return Other && Other != Class;
    }();
    if (Mode == ecoCheck) {
        if (!Class || Name.empty() || Name == Class->GetName()) return false;
        if (Taken) {
            ReportEcoError("Change Class Name", "Class already exists: " + Name);
            return false;
        }
        return true;
    }
    if (!Class) throw EEcoStepFailed();
    if (Name.empty() || Taken) return false;
    BeginModify(Class);
    Class->SetName(Name);
    EndModify(Class);
    return true;
}

}  // namespace trazelle
