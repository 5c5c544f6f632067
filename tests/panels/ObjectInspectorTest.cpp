/*
 * These tests drive the object inspector from two sides: TPCBSelectionStorage, which turns a
 * board's selection into attributes, and the panel frame, which shows them in an inspector grid. A
 * selection reaches either one through the fake document service, which hands out the fixture's
 * board as the current one. Edits run back through the attributes to the objects, while an undo
 * history and a counting robot record how many changes and operations resulted. A storage picks up
 * later changes at Reload, and a frame picks them up at UpdateIfDirty after MarkDirty.
 */
#include "model/board/Selection.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"
#include "panels/InspectorAttributes.h"
#include "panels/InspectorPanel.h"
#include "services/server/PanelDocumentServices.h"
#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>

namespace trazelle {
namespace {

using test::Mil;

// The host's current document as the server gives it.
class TFakeDocuments : public TPanelDocumentServices {
public:
    TBoard* Current = nullptr;
    Integer CurrentKind = 0;
    // Answers null for a kind other than CurrentKind, which stays 0 here, so a storage built with
    // 0 finds the board. Setting Current to null makes the board stop being the current document
    // while its selection stays as it was.
    TBoard* CurrentViewBoard(Integer Kind) override { return Kind == CurrentKind ? Current : nullptr; }
};

// Counts the operations begun and ended on the board.
class TOperationCounter : public TRobot {
public:
    TOperationCounter() : TRobot(1000, "Operations") {}
    int Begun = 0, Ended = 0;
    void OnBeginOperation(const TPCBEvent&) override { ++Begun; }
    void OnEndOperation(const TPCBEvent&) override { ++Ended; }
};

// Googletest builds a new fixture for each test, so the operation counts and the undo stack start
// out empty every time.
class ObjectInspectorTest : public test::ExploreBoardTest {
protected:
    ObjectInspectorTest() {
        Board = std::make_unique<TBoard>(&Doc);
        // The history works on the board through a raw pointer, so the board has to exist first
        // and outlive it.
        Doc.History = std::make_unique<TUndoRedo>(Board.get());
        Documents.Current = Board.get();
        InstallPanelDocumentServices(&Documents);
        Form = new platform::TForm(nullptr);
    }
    // The form goes first, while the board and the document service its frame works with are still
    // there. The history follows in the body because it points at the board.
    ~ObjectInspectorTest() override {
        Form->Free();
        ResetPanelDocumentServices();
        Doc.History.reset();
    }
    // The frame is handed to Form as its owner, and the tests never delete it themselves. They
    // select before calling this when the first display should already hold objects.
    TPCBView_ObjectInspector* MakeFrame() {
        return platform::TComponent::Create<TPCBView_BoardObjectInspector>(Form, Board.get());
    }
    // Returns the first attribute with this title, or null when the current selection offers none.
    // Look it up again after a Reload instead of keeping the pointer, as the list is rebuilt for
    // the new selection.
    static TAttribute* AttributeNamed(TDataStorage& S, const std::string& Title) {
        for (Integer I = 0; I < S.Attributes().Count(); ++I)
            if (S.Attributes().Items(I)->Title == Title) return S.Attributes().Items(I);
        return nullptr;
    }
    static std::vector<std::string> Titles(TDataStorage& S) {
        std::vector<std::string> T;
        for (Integer I = 0; I < S.Attributes().Count(); ++I) T.push_back(S.Attributes().Items(I)->Title);
        return T;
    }
    // Adds to the board's selection directly and leaves the panel alone, so a test with an open
    // frame has to call MarkDirty and UpdateIfDirty itself.
    void Select(TPrimitive* P) { Board->Selection->Add(P); }

    test::THistoryDocument Doc;
    TUndoRedoRobot Robot;
    TFakeDocuments Documents;
    TOperationCounter Operations;
    platform::TForm* Form = nullptr;
};

TEST_F(ObjectInspectorTest, TheSelectionShowsTheAttributesItsKindsShare) {
    TTrack* A = Track(0, 0, 100 * Mil, 0);
    TTrack* B = Track(0, 50 * Mil, 100 * Mil, 50 * Mil, nullptr, eBottomLayer);
    Track(0, 90 * Mil, 100 * Mil, 90 * Mil);  // not selected
    TPCBSelectionStorage Empty(0);
    EXPECT_EQ(Empty.Count(), 0);
    EXPECT_EQ(Empty.Attributes().Count(), 0);  // not even the kind

    Select(A);
    Select(B);
    TPCBSelectionStorage S(0);
    // With apply-to-all on, the storage covers the whole selection, so Mixed compares the objects'
    // values with each other.
    S.SetApplyToAll(true);
    ASSERT_EQ(S.Count(), 2);
    EXPECT_EQ(Titles(S), (std::vector<std::string>{"Object Kind", "Layer", "Net", "X1", "Y1", "X2", "Y2", "Width",
                                                   "Keepout", "Locked"}));
    // The layers differ, the kinds do not.
    EXPECT_TRUE(AttributeNamed(S, "Layer")->Mixed);
    EXPECT_FALSE(AttributeNamed(S, "Object Kind")->Mixed);
    EXPECT_FALSE(AttributeNamed(S, "Width")->Mixed);
    B->Width = 12 * Mil;
    // Width was equal on both tracks until the line above wrote to B directly. The storage is not
    // told of such a write, so it is reloaded before Mixed is read again.
    S.Reload();
    EXPECT_TRUE(AttributeNamed(S, "Width")->Mixed);
    EXPECT_EQ(AttributeNamed(S, "Object Kind")->Category, "Kind");
    EXPECT_EQ(AttributeNamed(S, "Width")->Category, "Graphical");
    EXPECT_EQ(AttributeNamed(S, "Net")->Category, "Object Specific");

    // With a via the track-only attributes go.
    auto* V = new TVia;
    // A via has a single point, yet it shares the X1 and Y1 rows with the tracks. X2, Y2, Width
    // and Keepout drop out, which takes the ten titles down to six.
    V->X = 10 * Mil, V->Y = 10 * Mil;
    Add(V);
    Select(V);
    S.Reload();
    EXPECT_EQ(Titles(S), (std::vector<std::string>{"Object Kind", "Layer", "Net", "X1", "Y1", "Locked"}));
    EXPECT_TRUE(AttributeNamed(S, "Object Kind")->Mixed);

    // A selection in a document that is not the host's current one is not shown.
    Documents.Current = nullptr;
    // The three objects are still in the board's selection here. The count falls to 0 only because
    // the service no longer returns a board.
    S.Reload();
    EXPECT_EQ(S.Count(), 0);
}

TEST_F(ObjectInspectorTest, AnEditReachesEverySelectedObjectAsOneUndoableChange) {
    TTrack* A = Track(0, 0, 100 * Mil, 0);
    TTrack* B = Track(0, 50 * Mil, 100 * Mil, 50 * Mil);
    Select(A);
    Select(B);
    TPCBView_ObjectInspector* F = MakeFrame();
    platform::TDataInspector* I = F->Inspector();
    ASSERT_NE(I->RowByCaption("Locked"), nullptr);
    EXPECT_EQ(I->RowText(I->RowByCaption("Locked")), "False");
    // Locked is the inverse of Moveable, so True has to clear the flag on both tracks. One begin,
    // one end and one undo entry for two objects show that the edit is grouped, and a single Undo
    // restores both.
    I->SetScriptValue("Locked=True");
    EXPECT_FALSE(A->GetMoveable());
    EXPECT_FALSE(B->GetMoveable());
    EXPECT_EQ(Operations.Begun, 1);
    EXPECT_EQ(Operations.Ended, 1);
    ASSERT_EQ(Doc.History->GetUndoStack().size(), 1u);
    Doc.History->Undo();
    EXPECT_TRUE(A->GetMoveable());
    EXPECT_TRUE(B->GetMoveable());
}

TEST_F(ObjectInspectorTest, APickedLayerMovesTheObjectsAndAnUnknownTextChangesNothing) {
    TTrack* A = Track(0, 0, 100 * Mil, 0);
    TTrack* B = Track(0, 50 * Mil, 100 * Mil, 50 * Mil);
    Select(A);
    Select(B);
    TPCBSelectionStorage S(0);
    S.SetApplyToAll(true);
    TAttribute* Layer = AttributeNamed(S, "Layer");
    platform::TStringList Choices;
    Layer->FillPickList(Choices);
    const std::string Bottom = TExplorePrimitive::LayerText(*A, eBottomLayer);
    ASSERT_GE(Choices.IndexOf(Bottom), 0);
    for (TPrimitive* P : {static_cast<TPrimitive*>(A), static_cast<TPrimitive*>(B)}) {
        // An attribute acts on one current object at a time, and the scope names it for this pass
        // of the loop.
        TCurrentObjectScope Scope(*Layer, P);
        Layer->SetValue(std::string("No such layer"));
        EXPECT_EQ(P->Layer, eTopLayer);
        // The accepted value is written between BeginModify and EndModify. The refused text above
        // needs no such bracket, since it leaves the layer as it was.
        S.BeginModify(P);
        Layer->SetValue(Bottom);
        S.EndModify(P);
        platform::TVariant Shown;
        Layer->GetValue(Shown);
        EXPECT_EQ(platform::VarToStr(Shown), Bottom);
    }
    EXPECT_EQ(A->Layer, eBottomLayer);
    EXPECT_EQ(B->Layer, eBottomLayer);
}

TEST_F(ObjectInspectorTest, ANetCaptionIsALinkThatSelectsTheNet) {
    TNet* Gnd = Net("GND");
    TTrack* A = Track(0, 0, 100 * Mil, 0, Gnd);
    Gnd->AddPrimitive(A);
    TTrack* Free = Track(0, 50 * Mil, 100 * Mil, 50 * Mil);
    Select(A);
    TPCBSelectionStorage S(0);
    TAttribute* NetRow = AttributeNamed(S, "Net");
    {
        // The inner braces end this scope before the next one sets another object on the same
        // attribute. A track without a net gives no link.
        TCurrentObjectScope Scope(*NetRow, Free);
        EXPECT_FALSE(NetRow->IsLink());
    }
    TCurrentObjectScope Scope(*NetRow, A);
    ASSERT_TRUE(NetRow->IsLink());
    // Following the link replaces the selection: the net becomes selected and the track it was
    // reached from does not stay so.
    NetRow->FollowLink();
    EXPECT_TRUE(Gnd->GetSelected());
    EXPECT_FALSE(A->GetSelected());
}

TEST_F(ObjectInspectorTest, TheFontChoicesCountFromOne) {
    TText* T = Text("abc");
    Select(T);
    TPCBSelectionStorage S(0);
    TAttribute* Font = AttributeNamed(S, "Font");
    ASSERT_NE(Font, nullptr);
    platform::TStringList Choices;
    Font->FillPickList(Choices);
    ASSERT_EQ(Choices.Count(), 3);
    TCurrentObjectScope Scope(*Font, T);
    // The stored font is the list index plus one: choice 2 is stored as 3 and choice 0 as 1.
    // Reading maps it back, so a stored 1 shows the text of choice 0.
    Font->SetValue(Choices[2]);
    EXPECT_EQ(T->Font, 3);
    Font->SetValue(Choices[0]);
    EXPECT_EQ(T->Font, 1);
    platform::TVariant Shown;
    Font->GetValue(Shown);
    EXPECT_EQ(platform::VarToStr(Shown), Choices[0]);
}

TEST_F(ObjectInspectorTest, TheDistanceRowRefusesTextThatIsNoNumber) {
    TTrack* A = Track(0, 0, 100 * Mil, 0);
    Select(A);
    TPCBView_ObjectInspector* F = MakeFrame();
    const Coord Before = A->X1;
    EXPECT_THROW(F->Inspector()->SetScriptValue("X1=wide"), platform::Exception);
    EXPECT_EQ(A->X1, Before);
    // The text is refused before an operation begins, so neither the counter nor the undo stack
    // sees a trace of the failed edit.
    EXPECT_EQ(Operations.Begun, 0);
    EXPECT_TRUE(Doc.History->GetUndoStack().empty());
}

TEST_F(ObjectInspectorTest, ThePanelFollowsSelectionChangesOnlyAtTheUpdate) {
    TTrack* A = Track(0, 0, 100 * Mil, 0);
    TTrack* B = Track(0, 50 * Mil, 100 * Mil, 50 * Mil);
    Select(A);
    TPCBView_ObjectInspector* F = MakeFrame();
    // The focused row is set before the rebuild to check that focus comes back to the row with the
    // same caption.
    F->Inspector()->SetFocusedRow(F->Inspector()->RowByCaption("Locked"));
    EXPECT_EQ(F->DataSet()->RecordCount(), 1);
    Select(B);
    F->MarkDirty();
    EXPECT_EQ(F->DataSet()->RecordCount(), 1);  // not yet
    F->UpdateIfDirty();
    EXPECT_EQ(F->DataSet()->RecordCount(), 2);
    EXPECT_EQ(F->StatusBar()->Panels(0).Text, "2 objects selected");
    ASSERT_NE(F->Inspector()->FocusedRow(), nullptr);
    EXPECT_EQ(F->Inspector()->FocusedRow()->Caption, "Locked");
    // Nothing dirty: no rebuild.
    Board->Selection->Clear();
    // The selection is already empty, but without a MarkDirty the call leaves the two old records
    // in place.
    F->UpdateIfDirty();
    EXPECT_EQ(F->DataSet()->RecordCount(), 2);
    F->MarkDirty();
    F->UpdateIfDirty();
    EXPECT_EQ(F->StatusBar()->Panels(0).Text, "No objects selected");
    EXPECT_EQ(F->Inspector()->RowCount(), 0);
    Select(A);
    F->MarkDirty();
    F->UpdateIfDirty();
    EXPECT_EQ(F->StatusBar()->Panels(0).Text, "1 object selected");
}

TEST_F(ObjectInspectorTest, ALibraryObjectOffTheBoardMovesAsideOnlyWhileItChanges) {
    auto* T = new TTrack;
    T->X1 = 10 * Mil, T->X2 = 20 * Mil;
    T->Board = Board.get();  // a footprint's member, not on the library board
    // The track is never added to the board, so the test has to own it.
    std::unique_ptr<TTrack> Owned(T);
    TPCBSelectionStorage S(1);
    S.BeginModify(T);
    // The object is shifted by 50000 mil during the change, so 10 mil reads as 50010 mil.
    // EndModify and CancelModify both have to take the shift back, or the object would stay
    // displaced.
    EXPECT_EQ(T->X1, 50010 * Mil);
    S.EndModify(T);
    EXPECT_EQ(T->X1, 10 * Mil);
    S.BeginModify(T);
    S.CancelModify(T);
    EXPECT_EQ(T->X1, 10 * Mil);
}

TEST(InspectorCatalogueTest, EveryAttributeHasACaptionACategoryAndAClass) {
    EXPECT_EQ(CheckAttributeCatalogue(), "");
    // The classes by value kind for a few ids of each group.
    struct TCase {
        ExploreAttributeId Id;
        TAttributeValueKind Kind;
    };
    const TCase Cases[] = {
        {0, TAttributeValueKind::vkText},    {2, TAttributeValueKind::vkEnum},     {3, TAttributeValueKind::vkEnum},
        {9, TAttributeValueKind::vkFloat},   {11, TAttributeValueKind::vkBoolean}, {12, TAttributeValueKind::vkColor},
        {13, TAttributeValueKind::vkDialog}, {16, TAttributeValueKind::vkEnum},    {17, TAttributeValueKind::vkFloat},
        {114, TAttributeValueKind::vkFloat}, {127, TAttributeValueKind::vkEnum},   {173, TAttributeValueKind::vkEnum},
        {187, TAttributeValueKind::vkFloat}, {188, TAttributeValueKind::vkBoolean}};
    TAttributeSet Set(nullptr);
    for (const TCase& C : Cases) {
        // The attribute is created from its id alone, and its title has to match the caption
        // listed under the same id.
        auto A = CreatePcbAttribute(Set, C.Id);
        ASSERT_NE(A, nullptr) << int(C.Id);
        EXPECT_EQ(A->ValueKind, C.Kind) << int(C.Id);
        EXPECT_EQ(A->Title, ExploreAttributeCaptions(C.Id));
    }
}

}  // namespace
}  // namespace trazelle
