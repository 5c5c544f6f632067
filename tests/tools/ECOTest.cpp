// The engineering-change implementation driven by fake host design objects.
#include "ToolFixture.h"
#include "model/groups/Classobj.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "rules/RuleUnit.h"
#include "tools/eco/DesignObjects.h"
#include "tools/eco/ECOImplementation.h"

namespace trazelle::test {
namespace {

using platform::ComPtr;
using platform::MakeInterfaced;
using platform::TImplements;
using platform::TInterfacedObject;

// Runs the engineering-change implementation against a real test board, with fake host objects
// that answer the design interfaces from public fields a test can set. The factory functions build
// components, pins and nets from plain strings. The fixture's wrappers then pass these objects in
// with a mode and hand back the Done flag. Tests judge a call by that flag and by the state of the
// board, the posted messages and the log file. The log text is read after EndChanges, so additions
// that should be logged stand between BeginChanges and EndChanges.
std::wstring W(const std::string& S) { return std::wstring(S.begin(), S.end()); }

// Common base of the fakes for one host interface I. Display and Link are public so that a test
// can set what the implementation will be told.
template <class I>
class TFakeDM : public TImplements<TInterfacedObject, I> {
public:
    std::wstring DisplayText() override { return Display; }
    TPrimitive* BoardObject() override { return Link; }
    std::wstring Display;
    // A plain pointer that owns nothing. Null stands for a design object with no counterpart on
    // the board, and removal then answers false.
    TPrimitive* Link = nullptr;
};

class TFakeModel : public TImplements<TInterfacedObject, IComponentModel> {
public:
    std::wstring ModelName() override { return Name; }
    // Answers through both the return value and Location. A kind other than PCBLib gets an empty
    // location, as does a model whose Found was left empty, and empty means that no library was
    // found.
    std::wstring LookupLibrary(Integer, const std::wstring&, const std::wstring& Kind,
                               std::wstring& Location) override {
        Location = Kind == L"PCBLib" ? Found : L"";
        return Location;
    }
    std::wstring Name, Found;
};

class TFakeComponent : public TFakeDM<IComponent> {
public:
    // The kind is compared exactly, so a request for another kind of model gets null. A test sets
    // Model to null to get a component without a footprint.
    ComPtr<IComponentModel> CurrentModel(const std::wstring& Kind) override {
        return Kind == L"PCBLib" ? Model : nullptr;
    }
    std::wstring FootprintName() override { return Footprint; }
    std::wstring Comment() override { return CommentText; }
    std::wstring Designator() override { return Des; }
    std::wstring SourceDesignator() override { return Des; }
    std::wstring LibraryReference() override { return L"LM358"; }
    std::wstring ComponentLibrary() override { return L"Parts.SchLib"; }
    std::wstring Description() override { return L"Dual op-amp"; }
    Integer ChannelOffset() override { return 3; }
    std::wstring SecondDesignator() override { return Second; }
    std::wstring HierarchicalPath() override { return L"\\Sheet1"; }
    std::wstring UniqueId() override { return Id; }
    ComPtr<IComponentModel> Model;
    std::wstring Footprint, CommentText, Des, Second, Id;
};

// Derives the whole component from two strings: Comp("U1", "SO8") gets designator U1, unique id
// IDU1, and SO8 as both its footprint and its model's name. Second stays empty. A test that needs
// the id of a board component must overwrite Id.
ComPtr<TFakeComponent> Comp(const std::string& Des, const std::string& Footprint, bool Found = true) {
    auto C = MakeInterfaced<TFakeComponent>();
    auto M = MakeInterfaced<TFakeModel>();
    M->Name = W(Footprint);
    // Found decides just what the host's lookup reports. Whether the footprint can really be
    // loaded is a separate matter: QFP100 with a reported location still fails to be added in
    // apply mode.
    M->Found = Found ? L"C:\\Libraries\\Parts.PcbLib" : L"";
    C->Model = M;
    C->Footprint = W(Footprint), C->Des = W(Des), C->CommentText = L"LM358", C->Id = W("ID" + Des);
    C->Display = W(Des);
    return C;
}

class TFakePin : public TFakeDM<IPin> {
public:
    std::wstring PinName() override { return Name; }
    std::wstring ComponentDesignator() override { return Des; }
    std::wstring Name, Des;
};

class TFakeNet : public TFakeDM<INet> {
public:
    // The checked at() makes a bad index throw instead of reading past the list. A negative index
    // becomes a huge unsigned one and throws too.
    ComPtr<IPin> PinAt(Integer I) override { return Pins.at(static_cast<std::size_t>(I)); }
    Integer PinCount() override { return static_cast<Integer>(Pins.size()); }
    std::wstring NetName() override { return Name; }
    std::vector<ComPtr<IPin>> Pins;
    std::wstring Name;
};

// Display joins designator and pin name with a hyphen, giving U1-9, the form that the unknown-pin
// message is expected to show.
ComPtr<TFakePin> Pin(const std::string& Des, const std::string& Name) {
    auto P = MakeInterfaced<TFakePin>();
    P->Des = W(Des), P->Name = W(Name), P->Display = W(Des + "-" + Name);
    return P;
}

// The pin list may be left out, which gives a net of no pins. That is enough where a net is looked
// up or renamed by name.
ComPtr<TFakeNet> Net(const std::string& Name, std::initializer_list<std::pair<const char*, const char*>> Pins = {}) {
    auto N = MakeInterfaced<TFakeNet>();
    N->Name = W(Name), N->Display = W(Name);
    for (const auto& [D, P] : Pins) N->Pins.push_back(Pin(D, P));
    return N;
}

template <class I>
class TFakeClass : public TFakeDM<I> {
public:
    std::wstring ClassName() override { return Name; }
    Integer MemberCount() override { return static_cast<Integer>(Members.size()); }
    std::wstring MemberName(Integer Index) override { return Members.at(static_cast<std::size_t>(Index)); }
    std::wstring Name;
    std::vector<std::wstring> Members;
};

// Name is empty by default while the parameter text carries NAME=FromText. A rule that ends up as
// Clearance therefore shows that the name in the text was not used.
class TFakeRule : public TFakeDM<IRule> {
public:
    Integer RuleKind() override { return Kind; }
    std::wstring Scope1Expression() override { return L"InNet('GND')"; }
    std::wstring Scope2Expression() override { return L"All"; }
    std::wstring ParameterText() override { return L"|NAME=FromText|GAP=12mil"; }
    std::wstring RuleName() override { return Name; }
    std::wstring UniqueId() override { return L"RULEID"; }
    Integer Kind = 0;
    std::wstring Name;
};

// The corners are given in reverse, with X1 at 3000 mil and X2 at 1000 mil, so the bounding
// rectangle read back shows whether they were put in order.
class TFakeRoom : public TFakeDM<IRoom> {
public:
    Coord X1() override { return 3000 * Mil; }
    Coord Y1() override { return 2000 * Mil; }
    Coord X2() override { return 1000 * Mil; }
    Coord Y2() override { return 500 * Mil; }
    std::wstring RoomName() override { return L"RoomA"; }
    std::wstring ScopeExpression() override { return L"InComponentClass('RoomA')"; }
    Integer Layer() override { return eBottomLayer; }
};

class ECOTest : public ToolBoard {
protected:
    ECOTest() {
        InstallRuleUnit();
        // The lambda captures the fixture and reads Board at each call, so it follows the board if
        // the fixture's pointer changes.
        ECO.BoardOfDocument = [this] { return Board.get(); };
    }
    // Undoes the InstallRuleUnit of the constructor, so that the rule unit's state does not carry
    // over into the next test.
    ~ECOTest() override { ResetRuleUnit(); }

    bool Add(Integer Mode, platform::IUnknown* O) {
        // Starting from true means that a false result was written by the implementation. A true
        // result does not prove a write, so tests of success also look at the board or the log.
        bool Done = true;
        ECO.AddObject(Mode, O, Done);
        return Done;
    }
    bool AddMember(Integer Mode, platform::IUnknown* M, platform::IUnknown* C) {
        bool Done = true;
        ECO.AddMember(Mode, M, C, Done);
        return Done;
    }
    bool RemoveMember(Integer Mode, platform::IUnknown* M, platform::IUnknown* C) {
        bool Done = true;
        ECO.RemoveMember(Mode, M, C, Done);
        return Done;
    }
    bool Change(Integer Mode, Integer Kind, platform::IUnknown* O, platform::IUnknown* N) {
        bool Done = true;
        ECO.ChangeObject(Mode, Kind, O, N, Done);
        return Done;
    }
    // Joins class and text of the messages in the order they were posted, so one comparison covers
    // wording, count and order.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> T;
        for (const THostMessage& M : Messages.Messages) T.push_back(M.Class + ": " + M.Text);
        return T;
    }
    std::string LogFile() const { return Folder + "\\Demo Board ECO.Log"; }

    TECOImplementation ECO{nullptr};
};

TEST_F(ECOTest, ApplyLogsEachAdditionThatWasMade) {
    ECO.BeginChanges();
    EXPECT_TRUE(Add(ecoApply, Comp("U1", "SO8").Get()));
    // A footprint no library has: nothing is added and nothing is logged.
    EXPECT_FALSE(Add(ecoApply, Comp("U2", "QFP100").Get()));
    // The net comes after the component because its pins name pads of U1, which must be on the
    // board to be connected. Pad 1 is not listed and has to stay without a net.
    EXPECT_TRUE(Add(ecoApply, Net("GND", {{"U1", "4"}, {"U1", "8"}}).Get()));
    auto Class = MakeInterfaced<TFakeClass<IComponentClass>>();
    Class->Name = L"Power", Class->Members = {L"U1"};
    EXPECT_TRUE(Add(ecoApply, Class.Get()));
    auto Rule = MakeInterfaced<TFakeRule>();
    EXPECT_TRUE(Add(ecoApply, Rule.Get()));  // unnamed: the kind's default name
    EXPECT_TRUE(Add(ecoApply, MakeInterfaced<TFakeRoom>().Get()));
    ECO.EndChanges();

    auto* U1 = static_cast<TComp*>(Board->FindComponentByDesignator("U1"));
    ASSERT_NE(U1, nullptr);
    EXPECT_EQ(Board->FindComponentByDesignator("U2"), nullptr);
    EXPECT_EQ(U1->X, 499995000);
    EXPECT_EQ(U1->Y, 499995000);
    EXPECT_EQ(U1->SourceUniqueId, "IDU1");
    EXPECT_EQ(U1->SourceLibReference, "LM358");
    EXPECT_EQ(U1->ChannelOffset, 3);
    EXPECT_EQ(U1->ChildCount(), 8);
    auto* Gnd = static_cast<TNet*>(Board->FindNetByName("GND"));
    ASSERT_NE(Gnd, nullptr);
    EXPECT_EQ(PadOf(U1, "4")->Net, Gnd);
    EXPECT_EQ(PadOf(U1, "8")->Net, Gnd);
    EXPECT_EQ(PadOf(U1, "1")->Net, nullptr);
    auto* Power = static_cast<TObjectClass*>(Board->FindClassByName("Power"));
    ASSERT_NE(Power, nullptr);
    EXPECT_EQ(Power->Kind, ckComponentClass);
    EXPECT_TRUE(Power->IsMember("U1"));
    EXPECT_FALSE(Power->SuperClass);

    auto* R = dynamic_cast<TRule*>(Board->FindRuleByName("Clearance"));
    ASSERT_NE(R, nullptr) << "the unnamed rule takes the kind's default name";
    EXPECT_EQ(R->GetScope1Expression(), "InNet('GND')");
    EXPECT_EQ(R->GetUniqueId(), "RULEID");
    auto* Room = dynamic_cast<TConfinementConstraint*>(Board->FindRuleByName("RoomA"));
    ASSERT_NE(Room, nullptr);
    Coord X1, Y1, X2, Y2;
    // The room gave X 3000 to 1000 mil and Y 2000 to 500 mil. Ordered, the least X is 1000 mil and
    // the greatest Y is 2000 mil.
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, 1000 * Mil);
    EXPECT_EQ(Y2, 2000 * Mil);
    EXPECT_EQ(Room->Layer, eBottomLayer);

    // Lines follow the order of the calls and end in CR LF. U2 leaves no line, and the room is
    // logged as a room although the board keeps it among its rules.
    EXPECT_EQ(Read(LogFile()),
              "Added Component: Designator=U1(SO8)\r\n"
              "Added Net: Name=GND\r\n"
              "Added Class: Name=Power\r\n"
              "Added Rule: Name=Clearance\r\n"
              "Added Room: Name=RoomA\r\n");
    // The failed U2 posted nothing: in apply mode a missing footprint shows in the Done flag
    // alone.
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(ECOTest, CheckPostsEachProblemToTheMessageList) {
    Component("U1", "SO8", 0, 0);
    AddNet("VCC");
    auto Existing = MakeInterfaced<TFakeClass<INetClass>>();
    Existing->Name = L"Power";
    ASSERT_TRUE(Add(ecoApply, Existing.Get()));

    // Differs from the existing class in kind and in letter case, yet it must clash: class names
    // are compared across kinds and without regard to case.
    auto Same = MakeInterfaced<TFakeClass<IChannelClass>>();
    Same->Name = L"POWER";
    EXPECT_FALSE(Add(ecoCheck, Same.Get()));
    // Apply checks the name again: no second class of that name reaches the board.
    EXPECT_FALSE(Add(ecoApply, Same.Get()));
    EXPECT_FALSE(Add(ecoCheck, Comp("U2", "QFP100", false).Get()));
    EXPECT_TRUE(Add(ecoCheck, Comp("U3", "SO8").Get()));
    const auto Vcc = Net("VCC");
    EXPECT_FALSE(AddMember(ecoCheck, Pin("U1", "9").Get(), Vcc.Get()));
    EXPECT_FALSE(AddMember(ecoCheck, Pin("U1", "1").Get(), Net("NOPE").Get()));
    // The lower-case designator still finds U1.
    EXPECT_TRUE(AddMember(ecoCheck, Pin("u1", "1").Get(), Vcc.Get()));
    // The check just before answered true but connected nothing, so pad 1 is not in VCC and its
    // removal must fail.
    EXPECT_FALSE(RemoveMember(ecoCheck, Pin("U1", "1").Get(), Vcc.Get()));
    // Six calls answered false and each left one message. The successful checks of U3 and u1-1
    // left none.
    const std::vector<std::string> Expected{
        "Add Class: Class already exists: POWER",    "Add Class: Class already exists: POWER",
        "Add Component: Footprint Not Found QFP100", "Add Pin To Net: Unknown Pin: U1-9",
        "Add Pin To Net: Unknown Net : NOPE",        "Remove Pin from Net: Failed to remove Pin"};
    EXPECT_EQ(MessageTexts(), Expected);
    EXPECT_EQ(Messages.Messages.front().Source, "Ostrelle");
    EXPECT_EQ(Messages.Messages.front().Document, "Demo Board.PcbDoc");
    EXPECT_EQ(Messages.Messages.front().ImageIndex, 8);
    EXPECT_EQ(Board->FindComponentByDesignator("U3"), nullptr) << "check changes nothing";
}

TEST_F(ECOTest, ModesOutsideTheThreeAndUnknownKindsChangeNothing) {
    TComp* U1 = Component("U1", "SO8", 0, 0);
    const auto C = Comp("U1", "SO8");
    const auto New = Comp("U9", "SO8");
    for (Integer Mode : {3, 7, 255}) {
        EXPECT_FALSE(Add(Mode, Comp("U5", "SO8").Get()));
        EXPECT_FALSE(Add(Mode, Net("N").Get()));
        EXPECT_FALSE(AddMember(Mode, Pin("U1", "1").Get(), Net("N").Get()));
        EXPECT_FALSE(Change(Mode, eckDesignator, C.Get(), New.Get()));
        // Set back to true for every mode, since a false left by the previous round would hide a
        // call that writes nothing.
        bool Done = true;
        ECO.RemoveObject(Mode, C.Get(), Done);
        EXPECT_FALSE(Done);
    }
    EXPECT_FALSE(Change(ecoApply, 12, C.Get(), New.Get()));
    // A pin is no object to be added by itself; it reaches a net through AddMember.
    EXPECT_FALSE(Add(ecoApply, Pin("U1", "1").Get()));
    // A designator change let through by mistake would have made this U9.
    EXPECT_EQ(U1->Designator->GetText(), "U1");
    EXPECT_EQ(Board->FindNetByName("N"), nullptr);
    // Accept answers without looking, but not for a component without a footprint model.
    EXPECT_TRUE(Add(ecoAccept, Comp("U5", "QFP100", false).Get()));
    auto NoModel = Comp("U6", "SO8");
    NoModel->Model = nullptr;
    EXPECT_FALSE(Add(ecoAccept, NoModel.Get()));
    EXPECT_FALSE(Add(ecoApply, NoModel.Get()));
}

TEST_F(ECOTest, PinStepsMovePadsAndAnswerFalseWhenNothingIsThere) {
    TComp* U1 = Component("U1", "SO8", 0, 0);
    TNet* A = AddNet("A");
    TNet* B = AddNet("B");
    A->AddPrimitive(PadOf(U1, "1"));
    ECO.BeginChanges();
    // The name b finds net B. The move has two sides, the pad's Net pointer and the old net's list
    // of children, and both are checked.
    EXPECT_TRUE(AddMember(ecoApply, Pin("U1", "1").Get(), Net("b").Get()));
    EXPECT_EQ(PadOf(U1, "1")->Net, B);
    EXPECT_FALSE(A->HasChild(PadOf(U1, "1")));
    // Neither a missing net nor, in the next call, a missing component is created on demand.
    EXPECT_FALSE(AddMember(ecoApply, Pin("U1", "1").Get(), Net("C").Get()));
    EXPECT_FALSE(AddMember(ecoApply, Pin("U7", "1").Get(), Net("A").Get()));
    // Removing the pin from another net takes it out of the net it is in.
    EXPECT_TRUE(RemoveMember(ecoApply, Pin("U1", "1").Get(), Net("A").Get()));
    EXPECT_EQ(PadOf(U1, "1")->Net, nullptr);
    EXPECT_FALSE(B->HasChild(PadOf(U1, "1")));
    EXPECT_FALSE(RemoveMember(ecoApply, Pin("U1", "1").Get(), Net("Z").Get()));
    ECO.EndChanges();
    // Pin steps leave no line in the log, even those that succeeded.
    EXPECT_EQ(Read(LogFile()), "");
}

TEST_F(ECOTest, PropertyChanges) {
    TComp* U1 = Component("U1", "SO8", 0, 0);
    U1->SourceUniqueId = "IDX";
    TNet* N = AddNet("A");
    const auto Old = Comp("U1", "SO8");
    // Replaces the IDU1 that Comp made, so that the id matches the board component and can find it
    // by itself later in the test.
    Old->Id = L"IDX";
    auto New = Comp("U1", "R0805");
    // The same designator: the check fails without a message.
    EXPECT_FALSE(Change(ecoCheck, eckDesignator, Old.Get(), New.Get()));
    New->Second = L"";
    EXPECT_FALSE(Change(ecoCheck, eckAlternateDesignator, Comp("U8", "SO8").Get(), New.Get()));
    EXPECT_TRUE(Messages.Messages.empty());
    New->Des = L"";
    EXPECT_FALSE(Change(ecoCheck, eckDesignator, Old.Get(), New.Get()));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Change Designator: Invalid Designator"});
    // Found by unique id though the designator changed.
    Old->Des = L"R99";
    New->Des = L"U10";
    EXPECT_TRUE(Change(ecoCheck, eckDesignator, Old.Get(), New.Get()));
    EXPECT_TRUE(Change(ecoApply, eckDesignator, Old.Get(), New.Get()));
    EXPECT_EQ(U1->Designator->GetText(), "U10");
    // The board component is now U10 while Old says R99, so the unique id is the one link left
    // between them.
    EXPECT_TRUE(Change(ecoCheck, eckFootprint, Old.Get(), New.Get()));
    EXPECT_TRUE(Change(ecoApply, eckFootprint, Old.Get(), New.Get()));
    EXPECT_EQ(U1->Pattern.GetText(), "R0805");

    EXPECT_TRUE(Change(ecoApply, eckNetName, Net("a").Get(), Net("SIG").Get()));
    EXPECT_EQ(N->GetName(), "SIG");
    AddNet("OTHER");
    // The name other clashes with OTHER despite its case. Apply repeats the test rather than
    // relying on an earlier check.
    EXPECT_FALSE(Change(ecoCheck, eckNetName, Net("SIG").Get(), Net("other").Get()));
    EXPECT_FALSE(Change(ecoApply, eckNetName, Net("SIG").Get(), Net("other").Get()));
    EXPECT_EQ(N->GetName(), "SIG");

    // A change whose board object is missing fails in apply mode and changes nothing.
    EXPECT_FALSE(Change(ecoApply, eckComment, Comp("Q1", "SO8").Get(), New.Get()));
    auto Class = MakeInterfaced<TFakeClass<INetClass>>();
    auto Renamed = MakeInterfaced<TFakeClass<INetClass>>();
    Renamed->Name = L"Fast";
    // Class has neither a name nor a link, so there is nothing to rename. Once Link points to the
    // board's class, the later change succeeds although the names still differ.
    EXPECT_FALSE(Change(ecoApply, 19, Class.Get(), Renamed.Get()));
    auto* K = new TObjectClass(ckNetClass);
    K->SetName("Slow");
    Board->AddPrimitive(K);
    Class->Link = K;
    EXPECT_TRUE(Change(ecoApply, 20, Class.Get(), Renamed.Get()));
    EXPECT_EQ(K->GetName(), "Fast");
}

TEST_F(ECOTest, RemovalTakesTheLinkedObjectOffTheBoard) {
    TComp* U1 = Component("U1", "SO8", 0, 0);
    auto C = Comp("U1", "SO8");
    bool Done = true;
    // The designator U1 is on the board, yet removal fails: it goes by the link and does not
    // search by designator.
    ECO.RemoveObject(ecoApply, C.Get(), Done);
    EXPECT_FALSE(Done) << "no board object link";
    C->Link = U1;
    // Done is still false from the call before, so the true that follows was written by this
    // check.
    ECO.RemoveObject(ecoCheck, C.Get(), Done);
    EXPECT_TRUE(Done);
    EXPECT_TRUE(U1->GetInBoard());
    ECO.RemoveObject(ecoApply, C.Get(), Done);
    EXPECT_TRUE(Done);
    // The flag was already true before this apply, so the board's state is the real proof. U1 is
    // read after its removal, which takes it off the board without deleting it.
    EXPECT_FALSE(U1->GetInBoard());
    EXPECT_EQ(Board->FindComponentByDesignator("U1"), nullptr);
    Board->AddPrimitive(U1);  // as undo brings it back
}

TEST_F(ECOTest, HostTextsAreConvertedAndCut) {
    // U+00DC becomes the single byte DC. The expected literal is split because a hex escape would
    // otherwise take in the digit 1 that follows.
    EXPECT_EQ(HostText(L"R\u00DC1"),
              "R\xDC"
              "1");
    // A text of 300 characters is cut to 255, and a character with no counterpart in the narrow
    // set becomes a question mark.
    EXPECT_EQ(HostText(std::wstring(300, L'N')).size(), 255u);
    EXPECT_EQ(HostText(L"\u4E2D"), "?");
}

TEST_F(ECOTest, ABoardWithoutAFileNameLogsIntoTheSettingsFolder) {
    Document.FileName.clear();
    ECO.BeginChanges();
    // With no file name the base name is empty, so the log's name begins with the space that
    // normally follows the board's name.
    EXPECT_EQ(ECO.LogFileName(), Folder + "\\settings\\ ECO.Log");
    EXPECT_TRUE(Add(ecoApply, Net("N1").Get()));
    ECO.EndChanges();
    EXPECT_EQ(Read(Folder + "\\settings\\ ECO.Log"), "Added Net: Name=N1\r\n");
    // Just the last extension is dropped: Main.v2.PcbDoc keeps its .v2.
    EXPECT_EQ(TECOImplementation::LogFileNameFor("C:\\Boards\\Main.v2.PcbDoc"), "C:\\Boards\\Main.v2 ECO.Log");
}

}  // namespace
}  // namespace trazelle::test
