// The member editor of one class, as a class makes it with the module started: the lists by
// membership, the filters, the moves (highlighted, all shown, selected on the board), super
// and layer classes, the members written at the end as one undo step, and the online check
// paused while it is open.
#include "server/queryui/ClassMemberFrame.h"

#include "demo/DemoBoard.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRobot.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Modal.h"
#include "platform/gui/Png.h"
#include "query/PCBExpressionEngine.h"
#include "server/Document.h"
#include "server/Main.h"
#include "server/queryui/BoardQueryBuilder.h"
#include "server/queryui/MemoHints.h"
#include "setup/preferences/BoardOptions.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// Opens the member editor on classes of a small board and checks its lists, its buttons and what
// it writes back. SetUp adds five nets and the class Power with one member; Open then has a class
// make its own editor frame on a new form. Tests act on the frame's controls or call its handlers
// directly, and deleting the frame is what ends the edit: the members are written and the online
// check gets its rule kinds back. A frame therefore has to be deleted before the class is read for
// results, and before Open is called again, since that replaces the form.
class ClassMemberFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = platform::CreateTempFolder("class-members");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        platform::ResetMessageService();
        InitModuleUnits();
        platform::TModalScript::Instance().SetHeadless(true);
        Document = CreateServerObject<TPCBDocument>(nullptr, Folder + "\\Classes.PcbDoc", "PCB");
        Board = Document->GetBoard();
        // The names cover both cases of the VCC prefix, a longer name with the same start, and two
        // names the filter must drop. Nets keeps this order, so Nets[0] is VCC and Nets[1] is GND.
        for (const char* Name : {"VCC", "GND", "vcc5", "VCC_IO", "SIG"}) {
            auto* N = new TNet;
            N->SetName(Name);
            Board->AddPrimitive(N);
            Nets.push_back(N);
        }
        Power = AddClass(ckNetClass, "Power", {"VCC"});
    }
    void TearDown() override {
        // The form goes before the document, whose board holds the class being edited.
        Owner.reset();
        Document = nullptr;
        platform::TModalScript::Instance().Reset();
        platform::TModalScript::Instance().SetHeadless(false);
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
    }
    // Members are added by name alone. Super marks a class that takes in all objects of its kind
    // without naming them.
    TObjectClass* AddClass(Byte Kind, const char* Name, std::vector<std::string> Members, bool Super = false) {
        auto* C = new TObjectClass(Kind);
        C->SetName(Name);
        C->SuperClass = Super;
        for (const std::string& M : Members) C->AddMemberName(M);
        Board->AddPrimitive(C);
        return C;
    }
    TEditSingleClass_Frame* Open(TObjectClass& Class) {
        // Assigning a new form destroys the one from an earlier call.
        Owner = std::make_unique<platform::TForm>(nullptr);
        Owner->SetBounds(0, 0, 600, 400);
        // The cast gives null if the class makes another kind of frame. The check below does not
        // stop the test, as a fatal one cannot be used in a function that returns a value.
        auto* Frame = dynamic_cast<TEditSingleClass_Frame*>(Class.CreateEditFrame(nullptr, Owner.get()));
        EXPECT_NE(Frame, nullptr);
        return Frame;
    }
    // Sorted by character code, capitals before small letters: the non-members of Power come out
    // as GND, SIG, VCC_IO, vcc5.
    static std::vector<std::string> Lines(const platform::TListBox& List) {
        std::vector<std::string> L;
        for (Integer I = 0; I < List.Count(); ++I) L.push_back(List.Items()[I]);
        std::sort(L.begin(), L.end());  // the board's walk order
        return L;
    }
    // The text must be in the list as currently filtered, as it is looked up there.
    static void Highlight(platform::TListBox& List, const std::string& Text) {
        List.SetSelected(List.Items().IndexOf(Text), true);
    }
    std::vector<std::string> SortedMembers(const TObjectClass& C) {
        // A copy is sorted, so the class keeps its own order.
        std::vector<std::string> M = C.GetMembers();
        std::sort(M.begin(), M.end());
        return M;
    }
    // Returned by value, so a result kept from before the frame opens stays as it was while the
    // board's options change.
    TStoredRuleKindSet OnlineKinds() { return GetDesignRuleCheckerOptions(*Board)->OnLineRuleSetToCheck; }

    std::string Folder;
    ComPtr<TPCBDocument> Document;
    TBoard* Board = nullptr;
    std::vector<TNet*> Nets;
    TObjectClass* Power = nullptr;
    std::unique_ptr<platform::TForm> Owner;
};

TEST_F(ClassMemberFrameTest, MovesFiltersAndTheMembersWrittenAtTheEnd) {
    const TStoredRuleKindSet Before = OnlineKinds();
    // With no kinds set beforehand, the check below that none are left would prove nothing.
    ASSERT_TRUE(Before.any());
    TEditSingleClass_Frame* F = Open(*Power);
    EXPECT_TRUE(OnlineKinds().none()) << "no online check while the class changes";
    EXPECT_EQ(Lines(*F->List_MemberObjects), (std::vector<std::string>{"VCC"}));
    EXPECT_EQ(Lines(*F->List_NonMemberObjects), (std::vector<std::string>{"GND", "SIG", "VCC_IO", "vcc5"}));
    // Nothing is highlighted yet, so only the button that moves all the lines is on.
    EXPECT_FALSE(F->Button_AddHighlightedObjectsToClass->Enabled());
    EXPECT_TRUE(F->Button_AddAllObjectsToClass->Enabled());
    EXPECT_EQ(F->List_NonMemberObjects->PopupMenu(), F->PopupMenu_NonMembers);

    // The filter is a prefix filter of any case; "Add All" moves only what it shows.
    F->EditFilterNonMembers->SetText("VCC");
    // VCC itself does not show, as it is already a member; GND and SIG do not start with the
    // filter text.
    EXPECT_EQ(Lines(*F->List_NonMemberObjects), (std::vector<std::string>{"VCC_IO", "vcc5"}));
    F->PopupMenu_NonMembers->Items()->Items(1)->Click();  // "Add &All"
    EXPECT_EQ(F->List_NonMemberObjects->Count(), 0);
    EXPECT_EQ(Lines(*F->List_MemberObjects), (std::vector<std::string>{"VCC", "VCC_IO", "vcc5"}));
    // Clearing the filter brings back the two nets that were hidden, which shows that Add All left
    // them alone.
    F->EditFilterNonMembers->SetText("");
    EXPECT_EQ(Lines(*F->List_NonMemberObjects), (std::vector<std::string>{"GND", "SIG"}));

    // A highlighted member goes back; the next line is highlighted.
    Highlight(*F->List_MemberObjects, "VCC_IO");
    // The highlight was set from code, so the buttons are brought up to date by hand before they
    // are read.
    F->UpdateButtons();
    EXPECT_TRUE(F->Button_RemoveHighlightedObjectsFromClass->Enabled());
    F->Button_RemoveHighlightedObjectsFromClass->Click();
    EXPECT_EQ(Lines(*F->List_MemberObjects), (std::vector<std::string>{"VCC", "vcc5"}));
    EXPECT_EQ(F->List_MemberObjects->SelCount(), 1);

    // A member hidden by the filter is still a member at the end.
    F->EditFilterMembers->SetText("vcc5");
    EXPECT_EQ(Lines(*F->List_MemberObjects), (std::vector<std::string>{"vcc5"}));
    EXPECT_EQ(SortedMembers(*Power), (std::vector<std::string>{"VCC"})) << "the class changes only at the end";
    // Deleting the frame writes the members. VCC is hidden by the filter but kept, vcc5 stays, and
    // VCC_IO had been moved back.
    delete F;
    EXPECT_EQ(SortedMembers(*Power), (std::vector<std::string>{"VCC", "vcc5"}));
    EXPECT_EQ(OnlineKinds(), Before);

    // One undo step takes the members back.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board);
    // The undo runs between a begin and an end event for the board. One call must take back the
    // whole edit, however many moves were made in the frame.
    Document->GetUndoRedo()->Undo();
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    EXPECT_EQ(SortedMembers(*Power), (std::vector<std::string>{"VCC"}));
}

TEST_F(ClassMemberFrameTest, ObjectsSelectedOnTheBoardMoveByKind) {
    // Selected before the frame is opened. GND is outside the class and VCC inside it, so one of
    // the two is left to add.
    Nets[1]->SetSelected(true);  // GND
    Nets[0]->SetSelected(true);  // VCC
    TEditSingleClass_Frame* F = Open(*Power);
    EXPECT_TRUE(F->Button_AddAllSelectedObjectsToClass->Enabled());
    F->PopupMenu_NonMembers->Items()->Items(2)->Click();  // "Add &Selected"
    // VCC was selected as well but appears once, since it was a member already.
    EXPECT_EQ(Lines(*F->List_MemberObjects), (std::vector<std::string>{"GND", "VCC"}));
    // No selected net is left outside the class, so the button goes off.
    EXPECT_FALSE(F->Button_AddAllSelectedObjectsToClass->Enabled());
    delete F;

    // A from-to class: its board buttons are off, yet the menu removes selected members; adding
    // so does nothing for it.
    TObjectClass* FromTos = AddClass(ckFromToClass, "Links", {});
    F = Open(*FromTos);
    EXPECT_FALSE(F->Button_AddAllSelectedObjectsToClass->Enabled());
    EXPECT_FALSE(F->Button_RemoveAllSelectedObjectsFromClass->Enabled());
    // The handler is called directly because its button is off; GND and VCC are still selected on
    // the board and must not get into this class.
    F->Event_AddAllSelectedNetsToClassClick();
    EXPECT_EQ(F->List_MemberObjects->Count(), 0);
    delete F;
}

TEST_F(ClassMemberFrameTest, SuperAndLayerClasses) {
    // The class stores no names, yet the frame lists all five nets as members.
    TObjectClass* All = AddClass(ckNetClass, "All Nets", {}, true);
    TEditSingleClass_Frame* F = Open(*All);
    EXPECT_EQ(F->List_MemberObjects->Count(), 5);
    EXPECT_EQ(F->List_NonMemberObjects->Count(), 0);
    for (platform::TButton* B : {F->Button_AddAllObjectsToClass, F->Button_AddHighlightedObjectsToClass,
                                 F->Button_RemoveHighlightedObjectsFromClass, F->Button_RemoveAllObjectsFromClass,
                                 F->Button_AddAllSelectedObjectsToClass, F->Button_RemoveAllSelectedObjectsFromClass})
        EXPECT_FALSE(B->Enabled()) << B->Name();
    EXPECT_EQ(F->List_MemberObjects->PopupMenu(), nullptr);
    F->List_MemberObjects->SetSelected(0, true);
    // The double click handler is called directly with a line highlighted, and must leave the line
    // where it is, as the buttons and the menu are closed to this class.
    F->List_MemberObjects->OnDblClick(F->List_MemberObjects);
    EXPECT_EQ(F->List_MemberObjects->Count(), 5);
    delete F;
    // Closing the frame must not write the five nets shown into the class as names.
    EXPECT_TRUE(All->GetMembers().empty());

    TObjectClass* Layers = AddClass(ckLayerClass, "Copper", {});
    // Layer classes take their members as layers, not as names.
    Layers->AddLayerMember(eTopLayer);
    F = Open(*Layers);
    std::vector<std::string> Order;
    // Read from the frame's entries and not through Lines, which would sort away the order under
    // test.
    for (const auto& E : F->NonMembers()) Order.push_back(E.Text);
    ASSERT_GE(Order.size(), 2u);
    // The stack's signal and plane layers first (Top Layer is a member), then the others.
    const auto At = [&](const char* Name) {
        // The position of a name in the list; a name that is not there gives the list's size,
        // which is greater than any real position.
        return std::find(Order.begin(), Order.end(), std::string(Name)) - Order.begin();
    };
    EXPECT_EQ(F->Members().front().Layer, eTopLayer);
    EXPECT_LT(At("Bottom Layer"), At("Top Overlay"));
    EXPECT_LT(At("Bottom Solder"), At("Drill Guide"));
    EXPECT_LT(At("Drill Guide"), At("Drill Drawing"));
    EXPECT_LT(At("Multi-Layer"), At("Keep-Out Layer"));
    EXPECT_LT(At("Keep-Out Layer"), At("Mechanical 1"));
    EXPECT_FALSE(F->Button_AddAllSelectedObjectsToClass->Enabled());
    F->List_NonMemberObjects->SetSelected(0, true);
    // Moves the highlighted first line, so the class ends with two members: Top Layer and that
    // one.
    F->Event_AddNetToClassClick();
    delete F;
    EXPECT_TRUE(Layers->IsLayerMember(eTopLayer));
    EXPECT_EQ(Layers->GetMemberCount(), 2);
}

// A listener that fails when the class's change ends.
class TFailingRobot : public TRobot {
public:
    TFailingRobot() : TRobot(1, "Failing") {}
    // Thrown while the frame is writing the class back, as that is when the change ends.
    void OnEndModify(const TPCBEvent&) override { throw std::runtime_error("robot failed"); }
};

TEST_F(ClassMemberFrameTest, TheOnlineCheckComesBackAfterAFailure) {
    const TStoredRuleKindSet Before = OnlineKinds();
    TEditSingleClass_Frame* F = Open(*Power);
    EXPECT_TRUE(OnlineKinds().none());
    {
        // The block limits the robot's life to the one deletion it is meant to disturb.
        TFailingRobot Robot;
        // Destructors do not let exceptions out unless declared to, and one that escaped would end
        // the program, so the frame has to deal with the failure itself and still restore the rule
        // kinds.
        EXPECT_NO_THROW(delete F);
    }
    EXPECT_EQ(OnlineKinds(), Before);
}

// Pictures of the builder with its call tip and value list open and of the member frame, on
// the demo board, into the folder TRAZELLE_QUERYUI_PICTURES names (to be looked at; run under
// Xvfb for what a user sees).
TEST_F(ClassMemberFrameTest, PicturesOnTheDemoBoard) {
    const char* Pictures = std::getenv("TRAZELLE_QUERYUI_PICTURES");
    // Skipped both when the variable is unset and when it is empty, so ordinary runs write no
    // pictures.
    if (!Pictures || !*Pictures) GTEST_SKIP() << "TRAZELLE_QUERYUI_PICTURES names no folder";
    ComPtr<TPCBDocument> Demo = CreateServerObject<TPCBDocument>(nullptr, Folder + "\\Demo.PcbDoc", "PCB");
    TBoard* B = Demo->GetBoard();
    demo::BuildDemoBoard(*B);

    TPCBExpressionEngine Engine(B);
    platform::TStringList Lines;
    std::unique_ptr<TPCBExpressionBuilder> Builder(
        platform::TComponent::Create<TPCBExpressionBuilder>(nullptr, Lines, B, &Engine));
    Builder->FormShow();
    // The category is looked up by the text in its first column, so its place in the tree does not
    // matter.
    for (platform::TTreeListNode* N : Builder->Grid_Categories->VisibleNodes())
        if (N->Values(0) == "Membership Checks") Builder->Grid_Categories->SetFocusedNode(N);
    Builder->Memo->SetText("IsPad And InNet(");
    // The text is 16 characters long, so the caret stands right behind the opening bracket, where
    // a net name is expected.
    Builder->Memo->SetCaretPos(platform::TCaretPos{0, 16});
    TriggerCallTips(*Builder->Memo);
    // Fires the completion timer at once instead of waiting for it; without this the value list
    // would not be open for the picture.
    Builder->Memo->CompletionTimer().Timer();
    ASSERT_TRUE(Builder->Memo->PopupVisible());
    ASSERT_TRUE(Builder->Memo->CallTipVisible());
    const std::string BuilderPicture = std::string(Pictures) + "/query-builder.png";
    platform::SaveControlImage(*Builder, BuilderPicture);
    EXPECT_TRUE(std::filesystem::exists(BuilderPicture));

    TObjectClass* NetClass = nullptr;
    // Walks the whole chain without stopping, so the last net class that is not a super class is
    // used.
    for (TPrimitive* P = B->Classes; P; P = P->Next)
        if (auto* C = dynamic_cast<TObjectClass*>(P); C && C->Kind == ckNetClass && !C->SuperClass) NetClass = C;
    ASSERT_NE(NetClass, nullptr);
    // Declared after Demo and therefore destroyed before it, so the form goes while the board with
    // the class still exists.
    platform::TForm Form(nullptr);
    Form.SetCaption("Members of " + NetClass->GetName());
    Form.SetBounds(0, 0, 560, 340);
    auto* Frame = new TEditSingleClass_Frame(&Form, *NetClass, &Form);
    // Highlights a line so that the picture shows the matching button on.
    Frame->List_NonMemberObjects->SetSelected(0, true);
    Frame->UpdateButtons();
    const std::string FramePicture = std::string(Pictures) + "/class-members.png";
    platform::SaveControlImage(Form, FramePicture);
    EXPECT_TRUE(std::filesystem::exists(FramePicture));
}

}  // namespace
