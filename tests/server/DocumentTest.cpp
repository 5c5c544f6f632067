/*
 * Drives the board and library documents through the interfaces they offer: what they own, which
 * operations act, and how a parameter string carries requests in and answers out. The fixture
 * creates the event router before a test makes its document and frees it after the test body has
 * released it. It also resets the message service and the process handlers before and after each
 * test, so the boxes and registrations seen are the test's own. Operations take the parameter
 * string by reference and may write answers into it, which the tests read back with GetParameter.
 * Update handlers and result buffers are reached by number tokens, and an unknown token must do
 * nothing.
 */
#include "server/Document.h"

#include "ServerFakes.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

class Documents : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        platform::ResetMessageService();
        ResetProcessHandlers();
    }
    // Handlers registered by a test capture its local variables by reference, so none of them may
    // be called once the test body has returned.
    void TearDown() override {
        ResetProcessHandlers();
        platform::ResetMessageService();
        FreeEventRouter();
    }
    // Keeps the order of the transcript, so comparing the result checks the wording, the number
    // and the sequence of the boxes.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> Texts;
        for (const auto& E : platform::MessageTranscript()) Texts.push_back(E.Text);
        return Texts;
    }
};

// A view that is also the board navigator.
class TNavigatorView : public platform::TImplements<TFakeView, IPCBNavigatorView> {
public:
    using TImplements::TImplements;
    // The answers are fixed: the tests ask whether a view offers the navigator interface, not what
    // it does.
    TBoard* GetNavigatorBoard() override { return nullptr; }
    Integer GetNavigatorMode() override { return 0; }
    void SetNavigatorMode(Integer) override {}
    void RefreshNavigator() override {}
};

// Makes one view for each entry of the list: a navigator for a non-zero entry, a plain view for 0.
// The list {1, 0, 1, 0} gives navigators at indices 0 and 2.
template <class T>
class TDocumentWithViews : public T {
public:
    // The base is constructed before Kinds, and a virtual call from its constructor would not
    // reach the override below. CreateViews therefore has to run after construction is complete.
    TDocumentWithViews(std::vector<int> AKinds) : T(nullptr, "C:\\A.PCB", "PCB"), Kinds(std::move(AKinds)) {}

protected:
    void CreateViews() override {
        for (int K : Kinds) {
            // The number is the count before the view is added, so the names run View0, View1 and
            // so on.
            const std::string Name = "View" + std::to_string(this->GetViewCount());
            ComPtr<IServerDocumentView> View;
            if (K)
                View = platform::MakeInterfaced<TNavigatorView>(Name, this);
            else
                View = platform::MakeInterfaced<TFakeView>(Name, this);
            // The base depends on the template parameter, so its members are found only through
            // this. The local pointer holds its reference until the call has returned.
            this->AddView(View.Get());
        }
    }
    std::vector<int> Kinds;
};

TEST_F(Documents, OwnTheirBoardAndHistoryAndTellTheirKind) {
    const ComPtr<TPCBDocument> Board = CreateServerObject<TPCBDocument>(nullptr, "C:\\B\\ONE.PCB", "PCB");
    const ComPtr<TPCBLibDocument> Library = CreateServerObject<TPCBLibDocument>(nullptr, "C:\\B\\ONE.LIB", "PCBLIB");

    const ComPtr<IPCBDocumentInterface> B = ComPtr<IServerDocument>(Board).As<IPCBDocumentInterface>();
    const ComPtr<IPCBDocumentInterface> L = ComPtr<IServerDocument>(Library).As<IPCBDocumentInterface>();
    // Stops the test here if either interface is refused, since the lines below call through both
    // pointers.
    ASSERT_TRUE(B && L);
    EXPECT_EQ(B->GetDocumentKind(), 0);
    EXPECT_EQ(L->GetDocumentKind(), 1);
    EXPECT_EQ(B->GetFileName(), "C:\\B\\ONE.PCB");
    EXPECT_EQ(Board->GetKind(), "PCB");
    ASSERT_NE(B->GetBoard(), nullptr);
    EXPECT_EQ(B->GetBoard()->GetDocument(), static_cast<TBoardDocument*>(Board.Get()));
    EXPECT_EQ(B->GetBoard()->GetDocumentKind(), 0);
    EXPECT_EQ(L->GetBoard()->GetDocumentKind(), 1);
    std::string Name;
    L->GetBoard()->GetFileName(Name);
    EXPECT_EQ(Name, "C:\\B\\ONE.LIB");
    ASSERT_NE(B->GetUndoRedo(), nullptr);
    // The board's keeper of removed primitives and the document's undo history are one object, so
    // what is removed from the board is handed to the history that can bring it back.
    EXPECT_EQ(B->GetBoard()->RemovedPrimitiveKeeper, B->GetUndoRedo());
    EXPECT_EQ(B->GetComponentLibrary(), nullptr);
    EXPECT_TRUE(ComPtr<IServerDocument>(Board).As<IPCBCommands>());

    // The board tells its document when it changes.
    B->GetBoard()->SetModified();
    EXPECT_NE(Board->GetModified(), 0);
}

TEST_F(Documents, FreeingADocumentSendsNothingToTheRobots) {
    struct TCounter : TRobot {
        TCounter() : TRobot(0, "Counter") {}
        void HandleEvent(const TPCBEvent& E) override { Codes.push_back(E.CodeValue()); }
        std::vector<Word> Codes;
    } Robot;
    // Assigning null to the returned temporary gives up its reference within this statement. The
    // robot exists before and after, so it would hear events from the creation as well as from the
    // release.
    CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB") = nullptr;
    EXPECT_TRUE(Robot.Codes.empty());
    // The silence must not come from a suspension left in force, which would also hold back the
    // events of later work.
    EXPECT_FALSE(AreEventsSuspended());
}

TEST_F(Documents, NavigatorViewIsTheLastViewThatIsOne) {
    const auto None = CreateServerObject<TDocumentWithViews<TPCBDocument>>(std::vector<int>{0, 0});
    EXPECT_EQ(None->GetNavigatorView(), nullptr);
    const auto Two = CreateServerObject<TDocumentWithViews<TPCBDocument>>(std::vector<int>{1, 0, 1, 0});
    const ComPtr<IPCBNavigatorView> Found = Two->GetNavigatorView();
    ASSERT_TRUE(Found);
    // Index 2 rather than 0 shows that the last navigator wins. The pointer is converted back to
    // the view interface before comparing, because two interfaces of one object can have different
    // addresses.
    EXPECT_EQ(Found.As<IServerDocumentView>().Get(), Two->GetView(2).Get());
}

TEST_F(Documents, OperationsOfTheOtherKindDoNothingAndMissingOnesSaySo) {
    const ComPtr<TPCBDocument> Board = CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB");
    const ComPtr<TPCBLibDocument> Library = CreateServerObject<TPCBLibDocument>(nullptr, "C:\\A.LIB", "PCBLIB");
    // Calling through the shared interface reaches a kind's own override where there is one and
    // the empty base operation where there is none.
    IPCBCommands& B = *Board;
    IPCBCommands& L = *Library;

    // Empty in the base and not overridden by that kind: nothing happens, nothing is said.
    std::string P = "X=1";
    // AlignComponents is silent on a library, while the same call on a board reports a box further
    // down.
    L.AlignComponents(nullptr, P);
    B.CreateComponent(nullptr, P);
    B.ApertureLibrary(nullptr, P);
    L.EditInternalPlanes(nullptr, P);
    B.NoProcessOperation(nullptr, P);
    // The string is untouched, so a caller finds no Result in it after an operation that does not
    // apply to the document's kind.
    EXPECT_EQ(P, "X=1");
    EXPECT_TRUE(Boxes().empty());

    // Not offered yet: the user is told and a caller reading "Result" sees False.
    B.AlignComponents(nullptr, P);
    L.PasteComponent(nullptr, P);
    B.Zoom(nullptr, P);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"The process PCB:AlignComponents is not available in this version.",
                                                 "The process PCB:PasteComponent is not available in this version.",
                                                 "The process PCB:Zoom is not available in this version."}));
    std::string Result;
    // The answer comes back inside the string the caller passed in, not as a return value.
    EXPECT_TRUE(GetParameter(P, "Result", Result));
    EXPECT_EQ(Result, "False");
}

TEST_F(Documents, UpdateHandlersAreRegisteredByTokenAndNeverTakenFromAnAddress) {
    const ComPtr<TPCBDocument> Doc = CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB");
    std::vector<std::string> Calls;
    const Integer Filter = RegisterUpdateHandler([&] { Calls.push_back("filter"); });
    const Integer Nets = RegisterUpdateHandler([&] { Calls.push_back("nets"); });
    EXPECT_GT(Filter, 0);
    EXPECT_NE(Filter, Nets);

    // The value has two numbers around a semicolon. The token is the second one; the 99 in front
    // is not used as a token.
    std::string P = "_UpdateHandler_=99;" + std::to_string(Filter);
    Doc->FilterSelect(nullptr, P);
    Doc->NotifyFilterUpdate();
    // Selecting the handler and notifying it lead to one call in all, not one for each step.
    EXPECT_EQ(Calls, std::vector<std::string>{"filter"});

    // The kind is written in lower case here and is still recognised as Net.
    P = "Kind=net|_UpdateHandler_=" + std::to_string(Nets);
    Doc->PrimitiveSelect(nullptr, P);
    NetUpdateHandler.Call();
    ComponentUpdateHandler.Call();  // not set
    EXPECT_EQ(Calls, (std::vector<std::string>{"filter", "nets"}));

    // A number that is no registered token, text that is no number, an unlisted kind: nothing.
    Calls.clear();
    // Filter was selected earlier and is still registered. That nothing is called in this loop
    // shows that a bad token also displaces the earlier choice.
    for (const char* Text : {"_UpdateHandler_=0;140737488355328", "_UpdateHandler_=12345", "_UpdateHandler_=abc"}) {
        P = Text;
        // The operation may change the string, so each round starts from a fresh copy of its text.
        Doc->FilterSelect(nullptr, P);
        Doc->NotifyFilterUpdate();
    }
    // The token is a valid one, so the refusal is due to the kind alone.
    P = "Kind=Pad|_UpdateHandler_=" + std::to_string(Filter);
    Doc->PrimitiveSelect(nullptr, P);
    EXPECT_FALSE(ComponentUpdateHandler.IsSet());
    // This is the one box so far, so the bad tokens in the loop were passed over without a
    // message.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"PrimitiveSelect: Kind=Pad is not known; Kind takes Net, Comp"});
    platform::ClearMessageTranscript();
    // An unregistered routine is not called through a token it once had.
    UnregisterUpdateHandler(Nets);
    // NetUpdateHandler was set by the earlier PrimitiveSelect and not since, so unregistering must
    // also stop a handler that was selected before it.
    NetUpdateHandler.Call();
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Documents, ResultBuffersTakeTextOnlyUnderAnOpenToken) {
    const Integer Token = CreateResultBuffer();
    EXPECT_FALSE(StoreResultBuffer("140737488355328", "x"));
    EXPECT_FALSE(StoreResultBuffer("", "x"));
    // Spaces around the token are ignored, and the line break inside the text is kept as it is.
    EXPECT_TRUE(StoreResultBuffer(" " + std::to_string(Token) + " ", "GND\r\nVCC"));
    EXPECT_EQ(TakeResultBuffer(Token), "GND\r\nVCC");
    EXPECT_FALSE(StoreResultBuffer(std::to_string(Token), "again"));  // taken: closed
    // Taking from a closed buffer gives empty text instead of failing.
    EXPECT_EQ(TakeResultBuffer(Token), "");
}

TEST_F(Documents, FilterSelectStateAnswersTheBoardsFilter) {
    const ComPtr<TPCBDocument> Doc = CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB");
    Doc->GetBoard()->FilterExpression = "IsPad";
    std::string P = "A=1";
    // Enabled starts at -1 so that the last check can tell that the call left it alone.
    Integer Enabled = -1, Second = 0, Third = -1;
    std::string Caption;
    Byte Fifth = 0;
    Doc->FilterSelectState(nullptr, P, Enabled, Second, Third, Caption, Fifth);
    std::string Value;
    // The board's filter expression is returned as an added parameter of the string.
    EXPECT_TRUE(GetParameter(P, "_Value_", Value));
    EXPECT_EQ(Value, "IsPad");
    EXPECT_EQ(Enabled, -1);
}

TEST(ObjectKeywords, NameTheirKindOrEveryBoardObjectButConnections) {
    // The keywords are in mixed case, so matching must ignore it. NET names no single kind here
    // and gives the wide set 0x3FF7E, which is bits 1 to 17 without bit 7.
    const std::pair<const char*, ObjectSet> Cases[] = {{"ARC", ObjectBit(eArcObject)},
                                                       {"component", ObjectBit(eComponentObject)},
                                                       {"Fill", ObjectBit(eFillObject)},
                                                       {"PAD", ObjectBit(ePadObject)},
                                                       {"TRACK", ObjectBit(eTrackObject)},
                                                       {"VIA", ObjectBit(eViaObject)},
                                                       {"STRING", ObjectBit(eTextObject)},
                                                       {"POLYGON", ObjectBit(ePolyObject)},
                                                       {"COORDINATE", ObjectBit(eCoordinateObject)},
                                                       {"DIMENSION", ObjectBit(eDimensionObject)},
                                                       {"NET", 0x3FF7E},
                                                       {"", 0x3FF7E}};
    for (const auto& [Keyword, Set] : Cases) EXPECT_EQ(ObjectSetOfKeyword(Keyword), Set) << Keyword;
    EXPECT_EQ(ObjectSetOfKeyword("") & ObjectBit(eConnectionObject), 0u);
}

}  // namespace
