// Call tips, value lists and name lists on a query memo: the text model (calls at an offset,
// tips, insertion texts) and the memo as the user types, over a small board.
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/robots/Events.h"
#include "platform/core/Messages.h"
#include "platform/gui/CodeMemo.h"
#include "query/PCBExpressionEngine.h"
#include "server/queryui/BoardQueryBuilder.h"
#include "server/queryui/MemoHints.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;
using platform::TCaretPos;
using platform::TCodeMemo;

namespace {

class QueryMemoHints : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        Board = std::make_unique<TBoard>();
        for (const char* Name : {"VCC", "GND", "NET 1", "A'B"}) {
            auto* N = new TNet;
            N->SetName(Name);
            Board->AddPrimitive(N);
        }
        for (const char* Designator : {"U10", "U2", "U1"}) {
            auto* C = new TComp;
            C->Designator->SetText(Designator);
            Board->AddPrimitive(C);
        }
        auto* All = new TObjectClass(ckNetClass);
        All->SetName("All Nets");
        All->SuperClass = true;
        auto* Power = new TObjectClass(ckNetClass);
        Power->SetName("Power");
        Board->AddPrimitive(All);
        Board->AddPrimitive(Power);
        RegisterBoardParamCompletions();
        Memo = std::make_unique<TCodeMemo>(nullptr);
        AttachMemoHint(
            *Memo, [] { return std::make_unique<TPCBExpressionEngine>(nullptr); }, nullptr,
            [this] { return Board.get(); });
    }
    void TearDown() override {
        Memo.reset();
        Board.reset();
        ClearParamCompletions();
        FreeEventRouter();
    }

    // Puts the text in the memo with the caret at its end.
    void SetText(const std::string& Text) {
        Memo->SetText(Text);
        const Integer Last = Memo->Lines().Count() - 1;
        Memo->SetCaretPos(TCaretPos{Last, static_cast<Integer>(Memo->Lines()[Last].size())});
    }
    void Type(const std::string& Keys) {
        for (char C : Keys) Memo->KeyPress(C);
    }
    void CtrlSpace() {
        std::uint16_t Key = platform::VK_SPACE;
        Memo->KeyDown(Key, platform::ssCtrl);
    }
    // The completion timer fires.
    void Wait() {
        if (Memo->CompletionTimer().Enabled()) Memo->CompletionTimer().Timer();
    }
    std::vector<std::string> Items() {
        std::vector<std::string> L;
        for (Integer I = 0; I < Memo->PopupItems().Count(); ++I) L.push_back(Memo->PopupItems()[I]);
        return L;
    }
    void Choose(const std::string& Item) {
        const Integer I = Memo->PopupItems().IndexOf(Item);
        ASSERT_GE(I, 0) << Item;
        Memo->SetPopupIndex(I);
        std::uint16_t Enter = platform::VK_RETURN;
        Memo->KeyDown(Enter, 0);
        EXPECT_EQ(Enter, 0) << "the Enter that chose is used up";
    }

    std::unique_ptr<TBoard> Board;
    std::unique_ptr<TCodeMemo> Memo;
};

TEST_F(QueryMemoHints, CallAtAnOffsetSkipsQuotesInnerCallsAndCountsLineBreaks) {
    struct TCase {
        std::string Text;
        bool Found;
        std::string Function;
        Integer Argument;
    };
    const TCase Cases[] = {
        {"InNet(", true, "InNet", 0},
        {"IsPad And InComponent(U1, U2, ", true, "InComponent", 2},
        {"InNet ('G", true, "InNet", 0},
        {"InNet('GND') And ", false, "", 0},
        {"(IsPad Or ", false, "", 0},  // a grouping bracket is no call
        {"InComponent('A,B', ", true, "InComponent", 1},  // a comma in a name
        {"InComponent(Copy('ab', 1, 1), ", true, "InComponent", 1},
        {"IsPad And\r\nHasFootprintPad('DIP14',\r\n  '", true, "HasFootprintPad", 1},
    };
    for (const TCase& C : Cases) {
        TCallAtCaret Call;
        EXPECT_EQ(FindCallAtCaret(C.Text, static_cast<Integer>(C.Text.size()), Call), C.Found) << C.Text;
        if (!C.Found) continue;
        EXPECT_EQ(Call.Function, C.Function) << C.Text;
        EXPECT_EQ(Call.Argument, C.Argument) << C.Text;
    }
}

TEST_F(QueryMemoHints, CallTipsMarkTheArgumentAndShowRepetition) {
    EXPECT_EQ(BuildCallTip("InNet", 0), "~Net name~");
    EXPECT_EQ(BuildCallTip("innet", 1), "Net name, ~<unknown>~");
    EXPECT_EQ(BuildCallTip("HasFootprintPad", 1), "<unknown>, ~Pad name~");
    EXPECT_EQ(BuildCallTip("HasFootprintPad", 0), "~<unknown>~, Pad name");
    EXPECT_EQ(BuildCallTip("InComponent", 0), "~Component name~, ...");
    EXPECT_EQ(BuildCallTip("InComponent", 2), "Component name, Component name, ~Component name~, ...");
    EXPECT_EQ(BuildCallTip("IsPad", 0), "");
    // Registering again overwrites the argument in its place.
    RegisterParamCompletion("InNet", 0, "Signal", true, true, {});
    EXPECT_EQ(BuildCallTip("InNet", 0), "~Signal~");
    EXPECT_EQ(FindFuncDesc("INNET")->Params.size(), 1u);
}

TEST_F(QueryMemoHints, ValuesAreQuotedUnlessTheyArePlainNames) {
    const std::vector<std::string> Known = {"IsPad", "InNet"};
    EXPECT_EQ(ValueInsertText("GND", true, Known), "GND");
    EXPECT_EQ(ValueInsertText("NET 1", true, Known), "'NET 1'");
    EXPECT_EQ(ValueInsertText("A'B", true, Known), "'A''B'");
    EXPECT_EQ(ValueInsertText("1V8", true, Known), "'1V8'");
    // Words the language reads itself would change the query.
    EXPECT_EQ(ValueInsertText("and", true, Known), "'and'");
    EXPECT_EQ(ValueInsertText("ISPAD", true, Known), "'ISPAD'");
    EXPECT_EQ(ValueInsertText("TopLayer", true, Known), "'TopLayer'");
    EXPECT_EQ(ValueInsertText("", true, Known), "''");
    EXPECT_EQ(ValueInsertText("NET 1", false, Known), "NET 1");
}

TEST_F(QueryMemoHints, InNetOffersTheNetsAndClosesTheCall) {
    SetText("IsPad And InNet");
    Type("(");
    Wait();
    ASSERT_TRUE(Memo->PopupVisible());
    EXPECT_EQ(Items(), (std::vector<std::string>{"A'B", "GND", "NET 1", "VCC"}));
    EXPECT_EQ(Memo->PopupPos(), (TCaretPos{0, 16}));
    Choose("GND");
    EXPECT_FALSE(Memo->PopupVisible());
    EXPECT_EQ(Memo->Text(), "IsPad And InNet(GND)");

    // Ctrl+Space in an argument already begun: typing narrows the choice; a blank means quotes.
    SetText("InNet('ne");
    CtrlSpace();
    Wait();
    ASSERT_TRUE(Memo->PopupVisible());
    Type("t");
    EXPECT_EQ(Memo->PopupIndex(), Memo->PopupItems().IndexOf("NET 1"));
    Choose("NET 1");
    EXPECT_EQ(Memo->Text(), "InNet('NET 1')");
    SetText("InNet(");
    CtrlSpace();
    Wait();
    Choose("A'B");
    EXPECT_EQ(Memo->Text(), "InNet('A''B')");
}

TEST_F(QueryMemoHints, RepeatingComponentArgument) {
    SetText("InComponent");
    Type("(");
    Wait();
    EXPECT_EQ(Items(), (std::vector<std::string>{"U1", "U2", "U10"}));  // natural order
    Choose("U2");
    EXPECT_EQ(Memo->Text(), "InComponent(U2)");

    // After a typed comma nothing is added; the tip marks the second argument.
    SetText("InComponent(U2");
    Type(",");
    Wait();
    ASSERT_TRUE(Memo->PopupVisible());
    Choose("U10");
    EXPECT_EQ(Memo->Text(), "InComponent(U2,U10");
    EXPECT_TRUE(Memo->CallTipVisible());
    EXPECT_EQ(Memo->CallTipText(), "Component name, ~Component name~, ...");

    // A value chosen in the middle of a call keeps the argument after it.
    SetText("InComponent(U1, ");
    Memo->InsertText(", U2)");
    Memo->SetCaretPos(TCaretPos{0, 16});
    CtrlSpace();
    Wait();
    Choose("U10");
    EXPECT_EQ(Memo->Text(), "InComponent(U1, U10, U2)");
}

TEST_F(QueryMemoHints, ClassListsOfferOnlyNamedClassesOfTheirKind) {
    SetText("InNetClass(");
    CtrlSpace();
    Wait();
    EXPECT_EQ(Items(), (std::vector<std::string>{"Power"}));
    // POWER is also a function of the language: the name goes in as a text.
    Choose("Power");
    EXPECT_EQ(Memo->Text(), "InNetClass('Power')");
    // A list without values still opens, with one empty line.
    SetText("InLayerClass(");
    CtrlSpace();
    Wait();
    ASSERT_TRUE(Memo->PopupVisible());
    EXPECT_EQ(Items(), (std::vector<std::string>{""}));
}

TEST_F(QueryMemoHints, FunctionNamesCompleteTheWordAtTheCaret) {
    SetText("IsPad And InNe");
    CtrlSpace();
    Wait();
    ASSERT_TRUE(Memo->PopupVisible());
    const std::vector<std::string> Names = Items();
    EXPECT_NE(std::find(Names.begin(), Names.end(), "InNet"), Names.end());
    EXPECT_NE(std::find(Names.begin(), Names.end(), "InNetClass"), Names.end());
    for (const std::string& N : Names) EXPECT_EQ(N.substr(0, 4), "InNe");
    EXPECT_EQ(Memo->PopupPos(), (TCaretPos{0, 10}));
    EXPECT_FALSE(Memo->PopupHint().empty()) << "the selected name's description";
    Choose("InNet");
    EXPECT_EQ(Memo->Text(), "IsPad And InNet(");
    EXPECT_EQ(Memo->CallTipText(), "~Net name~");

    // The whole name of a function that no other name begins with opens nothing.
    SetText("InNetClass");
    CtrlSpace();
    Wait();
    EXPECT_FALSE(Memo->PopupVisible());
    SetText("InNet");
    CtrlSpace();
    Wait();
    EXPECT_TRUE(Memo->PopupVisible());
    // Typing on narrows the list; a name without registered values takes no bracket.
    Type("C");
    EXPECT_EQ(Items(), (std::vector<std::string>{"InNetClass"}));
    SetText("IsPa");
    CtrlSpace();
    Wait();
    Choose("IsPad");
    EXPECT_EQ(Memo->Text(), "IsPad");
}

TEST_F(QueryMemoHints, TipFollowsTheCaretOverLines) {
    SetText("IsPad And\r\nHasFootprintPad('DIP14',\r\n  ");
    EXPECT_TRUE(Memo->CallTipVisible());
    EXPECT_EQ(Memo->CallTipText(), "<unknown>, ~Pad name~");
    EXPECT_EQ(Memo->CallTipPos().Line, 2);
    // The first argument of HasFootprintPad has no registration, so no tip.
    Memo->SetCaretPos(TCaretPos{1, 17});
    EXPECT_FALSE(Memo->CallTipVisible());
    Memo->SetCaretPos(TCaretPos{1, 24});
    EXPECT_EQ(Memo->CallTipText(), "<unknown>, ~Pad name~");
    EXPECT_EQ(Memo->CallTipPos(), (TCaretPos{1, 15}));
    Memo->SetCaretPos(TCaretPos{0, 3});
    EXPECT_FALSE(Memo->CallTipVisible());
    // A memo without its hint is a plain editor again.
    DetachMemoHint(*Memo);
    EXPECT_EQ(FindMemoHint(*Memo), nullptr);
    Memo->SetCaretPos(TCaretPos{2, 2});
    EXPECT_FALSE(Memo->CallTipVisible());
}

}  // namespace
