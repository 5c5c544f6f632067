// The board clipboard on a board in a view: what a copy takes, the array paste (pad names,
// steps, circular arrays, bad counts, preferences left alone), nets of pasted copper (kept by
// name on another board, or taken from what it touches), the delete's locked question, and the
// clipboard editor's choice between the exact move and the box.
#include "editing/BoardClipboard.h"

#include "ScriptedSteps.h"
#include "editing/EditorTable.h"
#include "editing/SelectionTransforms.h"
#include "model/base/MessageBoxes.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"
#include "platform/core/MessageBox.h"
#include "server/ServerUtils.h"
#include "services/server/BoardQueryServices.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace trazelle;
using editing_test::StepFixture;

namespace {

// Coordinates are integers with 10000 units to the mil, so an "XStep=100mil" in the parameter
// strings must come out as 100 * Mil = 1000000.
constexpr Coord Mil = 10000;

// The host's designator increment, as the server answers it.
class TIncrement : public TBoardQueryServices {
public:
    void IncrementDesignator(std::string& Name, std::string_view Step) override {
        // The namespace has to be spelled out: a plain call would find this member first and
        // recurse without end.
        trazelle::IncrementDesignator(Name, Step);
    }
};

// Nets of other boards are "open" when the test says so.
class TOpenBoards : public TClipboardHostServices {
public:
    // Held as plain pointers and compared by address, so a net of the same name on another board
    // does not match. While the list is empty, no net counts as open.
    std::vector<const TPrimitive*> Nets;
    bool IsNetOnOpenBoard(const TPrimitive* Net) override {
        return std::find(Nets.begin(), Nets.end(), Net) != Nets.end();
    }
};

TPad* MakePad(TBoard& Board, Coord X, Coord Y, const char* Name) {
    auto* P = new TPad;
    P->Layer = eTopLayer, P->X = X, P->Y = Y, P->HoleSize = 0;
    P->SetTopShape(TShapeKind(2)), P->SetTopXSize(40 * Mil), P->SetTopYSize(40 * Mil);
    P->SetName(Name);
    Board.AddPrimitive(P);
    return P;
}

TTrack* MakeTrack(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    auto* T = new TTrack;
    T->Layer = eTopLayer;
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10 * Mil;
    Board.AddPrimitive(T);
    return T;
}

TNet* MakeNet(TBoard& Board, const char* Name) {
    auto* N = new TNet;
    N->SetName(Name);
    Board.AddPrimitive(N);
    return N;
}

// The link is made from both sides, the object's Net pointer and the net's list of members.
void JoinNet(TNet& Net, TPrimitive& P) {
    P.Net = &Net;
    Net.AddPrimitive(&P);
}

// The result is sorted by X, then Y, so a test can index pads by position without depending on the
// order in which the board visits them.
std::vector<TPad*> Pads(const TBoard& Board) {
    std::vector<TPad*> List;
    Board.ForEachPad([&](TPrimitive* P) { List.push_back(static_cast<TPad*>(P)); });
    std::sort(List.begin(), List.end(), [](TPad* A, TPad* B) { return A->X < B->X || (A->X == B->X && A->Y < B->Y); });
    return List;
}

// Left in the order the board visits them, so callers tell tracks apart by pointer or by
// coordinates, not by index.
std::vector<TTrack*> Tracks(const TBoard& Board) {
    std::vector<TTrack*> List;
    Board.ForEachTrack([&](TPrimitive* P) { List.push_back(static_cast<TTrack*>(P)); });
    return List;
}

class BoardClipboardTest : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        GlobalSystemOptions->DoOnlineDRC = false;
        GlobalSystemOptions->SnapToCentre = false;
        GlobalSystemOptions->ClickClearsSelection = false;
        CreateEditorTable();
        CreateModuleClipboard();
        // Both services are passed as addresses of members of this fixture, so they have to be
        // uninstalled before the fixture is destroyed. TearDown does that first.
        InstallBoardQueryServices(&Increment);
        InstallClipboardHostServices(&Open);
    }
    // Undoes SetUp in exactly the reverse order, with the base fixture last.
    void TearDown() override {
        ResetClipboardHostServices();
        InstallBoardQueryServices(nullptr);
        FreeModuleClipboard();
        FreeEditorTable();
        StepFixture::TearDown();
    }
    // Only adds to the selection; objects selected earlier stay selected.
    void Select(std::initializer_list<TPrimitive*> Objects) {
        for (TPrimitive* P : Objects) P->SetSelected(true);
    }
    TClipBoard& Clip() { return *ModuleClipboard(); }
    // Null when the first child is not a pad. The callers dereference it directly, so use it only
    // after a pad has been copied.
    TPad* ClipPad() { return dynamic_cast<TPad*>(Clip().ChildAt(0)); }
    void Paste(const std::string& Parameters) { ArrayPasteCommand(*View, *Board, Parameters); }

    TIncrement Increment;
    TOpenBoards Open;
};

TEST_F(BoardClipboardTest, ACopyTakesTheSelectedFreeObjectsAndMembersOnlyInsideTheirOwners) {
    TPad* Free = MakePad(*Board, 1000 * Mil, 1000 * Mil, "1");
    auto* C = new TComp;
    C->SetBoard(Board.get());
    auto* Member = new TPad;
    Member->SetName("7");
    C->AddPrimitive(Member);
    Board->AddPrimitive(C);
    auto* Other = new TComp;
    auto* Lone = new TPad;
    Lone->SetName("8");
    Other->AddPrimitive(Lone);
    Board->AddPrimitive(Other);
    // All the objects are selected except Other. Lone must therefore be left out, since its owner
    // is not copied, and Member must arrive inside the copy of C and not a second time on its own.
    Select({Free, C, Member, Lone});

    CopySelectionToClipboardAt(*Board, 1000 * Mil, 1000 * Mil);
    ASSERT_EQ(Clip().ChildCount(), 2);  // the free pad and the component with its pad once
    // Size is not the number of direct children: the two children here give a Size of 4.
    EXPECT_EQ(Clip().Size, 1 + 1 + 2);
    EXPECT_TRUE(ClipboardHasContent());
    EXPECT_EQ(Clip().ReferenceX, 1000 * Mil);

    Board->Selection->Clear();
    Free->SetSelected(false), C->SetSelected(false), Member->SetSelected(false), Lone->SetSelected(false);
    // A copy with nothing selected is not ignored. It empties the clipboard and still moves its
    // position and reference point to the new place.
    CopySelectionToClipboardAt(*Board, 5 * Mil, 6 * Mil);
    EXPECT_FALSE(ClipboardHasContent());
    EXPECT_EQ(Clip().GetX(), 5 * Mil);
    EXPECT_EQ(Clip().ReferenceY, 6 * Mil);
}

TEST_F(BoardClipboardTest, AnArrayOfAPadNamesEachCopyAndTheClipboardKeepsTheNextName) {
    Select({MakePad(*Board, 1000 * Mil, 1000 * Mil, "1")});
    CopySelectionToClipboardAt(*Board, 1000 * Mil, 1000 * Mil);
    // A copy by value, so a change the paste made to the global options would show up against it
    // below.
    const TSystemOptions Before = *GlobalSystemOptions;
    // Four copies named 1 to 4 land at X = 0, 100, 200 and 300 mil. The original at 1000 mil sorts
    // behind them, so indexes 0 to 3 are the copies and the total is five.
    Paste("Array=TRUE|Count=4|Increment=1|XStep=100mil|YStep=0|Location1.X=0|Location1.Y=0");
    std::vector<TPad*> P = Pads(*Board);
    ASSERT_EQ(P.size(), 5u);
    for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(P[std::size_t(I)]->GetName(), std::to_string(I + 1));
        EXPECT_EQ(P[std::size_t(I)]->X, I * 100 * Mil);
        EXPECT_EQ(P[std::size_t(I)]->Y, 0);
    }
    // The clipboard's pad has stepped once per copy, four times from "1".
    EXPECT_EQ(ClipPad()->GetName(), "5");
    // The clipboard is where it was; the parameters left the preferences alone.
    EXPECT_EQ(ClipPad()->X, 1000 * Mil);
    EXPECT_EQ(GlobalSystemOptions->RepeatCountDefault, Before.RepeatCountDefault);
    EXPECT_EQ(GlobalSystemOptions->RepeatX, Before.RepeatX);
    EXPECT_EQ(GlobalSystemOptions->RepeatInc, Before.RepeatInc);
}

TEST_F(BoardClipboardTest, SteppedPadNamesKeepEveryCharacter) {
    Select({MakePad(*Board, 0, 0, "PAD9")});
    CopySelectionToClipboardAt(*Board, 0, 0);
    // The first copy keeps PAD9 and the second carries over to PAD10, one character longer. With
    // the original that makes two pads named PAD9, and the clipboard is left at PAD11.
    Paste("Array=TRUE|Count=2|Increment=1|XStep=100mil|Location1.X=0|Location1.Y=500mil");
    std::vector<std::string> Names;
    for (TPad* P : Pads(*Board)) Names.push_back(P->GetName());
    std::sort(Names.begin(), Names.end());
    // The names are sorted as text, where '1' comes before '9', so PAD10 stands ahead of PAD9.
    EXPECT_EQ(Names, (std::vector<std::string>{"PAD10", "PAD9", "PAD9"}));
    EXPECT_EQ(ClipPad()->GetName(), "PAD11");
}

TEST_F(BoardClipboardTest, ABadCountSaysSoAndACountOfNoneDoesNothing) {
    Select({MakePad(*Board, 0, 0, "1")});
    CopySelectionToClipboardAt(*Board, 0, 0);
    // The transcript may already hold messages, so the checks count from its present length.
    const std::size_t Shown = platform::MessageTranscript().size();
    Paste("Array=TRUE|Count=-1|Location1.X=0|Location1.Y=0");
    ASSERT_EQ(platform::MessageTranscript().size(), Shown + 1);
    EXPECT_EQ(platform::MessageTranscript().back().Text, "Invalid Repeat Count");
    // Zero is a valid count that pastes nothing and shows no message, unlike the negative count
    // above.
    Paste("Array=TRUE|Count=0|Location1.X=0|Location1.Y=0");
    EXPECT_EQ(platform::MessageTranscript().size(), Shown + 1);
    EXPECT_EQ(Pads(*Board).size(), 1u);
}

TEST_F(BoardClipboardTest, ACircularArrayPlacesCopiesAtQuarterTurnsKeepingTheirOrientation) {
    TTrack* T = MakeTrack(*Board, 1100 * Mil, 1000 * Mil, 1150 * Mil, 1000 * Mil);
    Select({T});
    CopySelectionToClipboardAt(*Board, 1100 * Mil, 1000 * Mil);
    // Location2 is the centre and Location1 the first position, 100 mil to its right. Steps of 90
    // degrees put the copies' start points right of, above, left of and below the centre.
    Paste(
        "Array=TRUE|ArrayType=Circular|Count=4|Rotation=90|RotateItem=FALSE|Location1.X=1100mil|Location1.Y=1000mil"
        "|Location2.X=1000mil|Location2.Y=1000mil");
    // The first copy lands exactly on the original, so the original is skipped by pointer. Since
    // the map is keyed by start point, a size of four also shows that no two copies share one.
    std::map<std::pair<Coord, Coord>, TTrack*> Starts;
    for (TTrack* P : Tracks(*Board))
        if (P != T) Starts[{P->X1, P->Y1}] = P;
    ASSERT_EQ(Starts.size(), 4u);
    for (const auto& [X, Y] : std::vector<std::pair<Coord, Coord>>{
             {1100 * Mil, 1000 * Mil}, {1000 * Mil, 1100 * Mil}, {900 * Mil, 1000 * Mil}, {1000 * Mil, 900 * Mil}}) {
        // This has to stop the test on a missing key, because the lookup with [] below would
        // insert a null pointer that is then dereferenced.
        ASSERT_TRUE(Starts.count({X, Y})) << X << "," << Y;
        const TTrack* P = Starts[{X, Y}];
        EXPECT_EQ(P->X2 - P->X1, 50 * Mil);  // every copy keeps the clipboard's orientation
        EXPECT_EQ(P->Y2, P->Y1);
    }
}

TEST_F(BoardClipboardTest, PastedCopperTakesTheNetOfTheBoardCopperItTouchesAndPassesItOn) {
    TNet* Net = MakeNet(*Board, "GND");
    TPad* Pad = MakePad(*Board, 0, 0, "1");
    JoinNet(*Net, *Pad);
    // Two tracks chained to each other, copied far away, then pasted with the first end on the pad.
    TTrack* A = MakeTrack(*Board, 5000 * Mil, 0, 5100 * Mil, 0);
    TTrack* B = MakeTrack(*Board, 5100 * Mil, 0, 5100 * Mil, 100 * Mil);
    TTrack* Apart = MakeTrack(*Board, 5300 * Mil, 0, 5400 * Mil, 0);
    Select({A, B, Apart});
    CopySelectionToClipboardAt(*Board, 5000 * Mil, 0);
    TClipBoard& C = Clip();
    // Moves the content of the clipboard itself, so A's copy starts at (0, 0) on the pad and B's
    // at (100 mil, 0). The copy of Apart runs from 300 to 400 mil and touches neither.
    C.MoveByXY(-5000 * Mil, 0);
    PasteIntoTarget(*Board, View, TPasteOptions{});
    int Netted = 0, Free = 0;
    for (TTrack* T : Tracks(*Board)) {
        // The originals have no net and would add three to Free.
        if (T == A || T == B || T == Apart) continue;
        (T->Net == Net ? Netted : Free) += 1;
    }
    // A's copy touches the pad. B's copy touches only A's copy, so it gets the net only if the net
    // is passed along the chain.
    EXPECT_EQ(Netted, 2);
    EXPECT_EQ(Free, 1);
}

TEST_F(BoardClipboardTest, KeepingNetNamesOnAnotherBoardMakesTheMissingNetsThere) {
    TNet* Net = MakeNet(*Board, "VCC");
    TTrack* T = MakeTrack(*Board, 0, 0, 100 * Mil, 0);
    JoinNet(*Net, *T);
    // Placed 100 mil above T, so the row tells the two pasted tracks apart on the second board.
    TTrack* Gone = MakeTrack(*Board, 0, 100 * Mil, 100 * Mil, 100 * Mil);
    TNet* Closed = MakeNet(*Board, "CLOSED");
    JoinNet(*Closed, *Gone);
    Select({T, Gone});
    CopySelectionToClipboardAt(*Board, 0, 0);
    Open.Nets = {Net};  // the other net's board counts as closed

    TBoard Second;
    TPasteOptions Keep;
    Keep.KeepNetName = true;
    PasteIntoTarget(Second, nullptr, Keep);
    // Nothing else adds nets to Second, so a net found there was made by the paste.
    TPrimitive* Made = Second.FindNetByName("VCC");
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Second.FindNetByName("CLOSED"), nullptr);
    std::vector<TTrack*> Pasted = Tracks(Second);
    ASSERT_EQ(Pasted.size(), 2u);
    for (TTrack* P : Pasted) EXPECT_EQ(P->Net, P->Y1 == 0 ? Made : nullptr);
    // Second is a local board, so its pasted content is freed by hand before it goes out of scope.
    Second.FreeAllPrimitives();
}

TEST_F(BoardClipboardTest, DeletingAskAboutLockedMembersAndKeepsTheObjectsOnNo) {
    auto* C = new TComp;
    auto* Member = new TTrack;
    Member->X1 = 0, Member->X2 = 100 * Mil, Member->Width = Mil;
    C->AddPrimitive(Member);
    Board->AddPrimitive(C);
    // The lock is on the component while the selected object is its member, so the question has to
    // come from looking at the owner.
    C->SetMoveable(false);
    TTrack* T = MakeTrack(*Board, 0, 0, 100 * Mil, 0);
    Select({Member, T});
    // The answer must be scripted before the call that asks. On No the whole delete is given up,
    // including the free track T, which is not locked.
    platform::ScriptMessageAnswer(platform::IDNO);
    EXPECT_FALSE(DeleteSelection(*Board));
    EXPECT_TRUE(T->GetInBoard());
    EXPECT_NE(platform::MessageTranscript().back().Text.find("locked primitives"), std::string::npos);
    platform::ScriptMessageAnswer(platform::IDYES);
    EXPECT_TRUE(DeleteSelection(*Board));
    // T is read after its deletion, so the test relies on a deleted object staying alive off the
    // board.
    EXPECT_FALSE(T->GetInBoard());
    EXPECT_TRUE(Member->GetInBoard());  // a member goes only with its component
}

// The exact move carries the content with the cursor; a clipboard of 500 counted objects is a
// box until the commit.
TEST_F(BoardClipboardTest, UpTo499ObjectsMoveExactlyAndFromFiveHundredAsABox) {
    for (const int N : {499, 500}) {
        SCOPED_TRACE(N);
        Clip().Clear();
        for (int I = 0; I < N; ++I) {
            auto* T = new TTrack;
            T->X1 = C0 + I * Mil, T->Y1 = C0, T->X2 = C0 + I * Mil, T->Y2 = C0 + 5 * Mil, T->Width = Mil;
            Clip().AddPrimitive(T);
        }
        ASSERT_EQ(Clip().Size, N);
        // Sets the clipboard's position fields directly, without shifting the tracks just added.
        Clip().X = C0, Clip().Y = C0;
        auto* First = static_cast<TTrack*>(Clip().ChildAt(0));
        const Coord X0 = First->X1;
        Coord MidMove = 0;
        Start(At(0, 0));
        View->SetLocation(C0, C0);
        MoveTo(At(5 * Mil, 0));
        // This step sits between the pointer move and the click, so it records the first track's
        // position while the clipboard is still being carried.
        Input.Steps.push_back([&] { MidMove = First->X1; });
        ClickAt(At(5 * Mil, 0));
        // The clipboard is given the board just for the edit, and the link is taken away again
        // right after it.
        Clip().SetBoard(Board.get());
        EXPECT_TRUE(EditorOf(Clip())->MoveInteractively(Clip(), View));
        Clip().SetBoard(nullptr);
        // With 499 tracks the first one has already moved by 5 mil at this point. With 500 it
        // still stands at X0 and moves at the click, after which both cases agree.
        EXPECT_EQ(MidMove, N < 500 ? X0 + 5 * Mil : X0);
        EXPECT_EQ(First->X1, X0 + 5 * Mil);
        EXPECT_EQ(Clip().GetX(), C0 + 5 * Mil);
        // The recorded step refers to variables of this round, so the script is emptied and
        // rewound before the next round starts.
        Input.Steps.clear();
        Input.Next = 0;
    }
}

// Paste special: a mode other than exactly "NORMAL" without OnCurrentLayer asks the dialog,
// whose choices the paste then follows; "NORMAL" and a given OnCurrentLayer do not ask.
TEST_F(BoardClipboardTest, PasteSpecialAsksTheDialogUnlessTheLayerChoiceIsGiven) {
    struct TDialog : TOpenBoards {
        int Asked = 0;
        // Counts the calls and answers as if the user had accepted the dialog with the current
        // layer as the target.
        bool RunPasteSpecialDialog(bool, TPasteOptions& O) override {
            ++Asked;
            O.KeepLayer = false;
            return true;
        }
    } Dialog;
    InstallClipboardHostServices(&Dialog);
    Select({MakeTrack(*Board, 0, 0, 100 * Mil, 0)});
    CopySelectionToClipboardAt(*Board, 0, 0);
    // The source track is on the top layer and the current layer is now the bottom one, so the
    // layer of a copy shows which choice the paste followed.
    View->SetCurrentLayer(eBottomLayer);
    // The row at 500 mil holds the copies and leaves out the original at Y = 0.
    const auto PastedLayers = [&] {
        std::vector<Integer> Layers;
        for (TTrack* T : Tracks(*Board))
            if (T->Y1 == 500 * Mil) Layers.push_back(T->Layer);
        std::sort(Layers.begin(), Layers.end());
        return Layers;
    };
    PasteClipboard(*View, "Mode=NORMAL|Location.X=0|Location.Y=500mil", *Board);
    EXPECT_EQ(Dialog.Asked, 0);
    // Differs from the mode above only in case, yet it asks. The dialog's answer puts this copy on
    // the bottom layer, the one bottom entry in the final list.
    PasteClipboard(*View, "Mode=Normal|Location.X=0|Location.Y=500mil", *Board);
    EXPECT_EQ(Dialog.Asked, 1);
    PasteClipboard(*View, "Mode=Special|OnCurrentLayer=FALSE|Location.X=0|Location.Y=500mil", *Board);
    EXPECT_EQ(Dialog.Asked, 1);
    EXPECT_EQ(PastedLayers(), (std::vector<Integer>{eTopLayer, eTopLayer, eBottomLayer}));
}

// A selection of 600 tracks moves as a box: the move and the X mirror reach every track at the
// commit, inside one command, and one undo gives every track back exactly.
TEST_F(BoardClipboardTest, ALargeSelectionMovesAsABoxAndOneUndoPutsItBack) {
    TUndoRedo History(Board.get());
    TUndoRedoRobot Robot;
    std::vector<TTrack*> Objects;
    // Lays the tracks out in 30 columns and 20 rows, one mil apart.
    for (int I = 0; I < 600; ++I) {
        TTrack* T = MakeTrack(*Board, C0 + (I % 30) * Mil, C0 + (I / 30) * Mil, C0 + (I % 30) * Mil + Mil / 2,
                              C0 + (I / 30) * Mil);
        // MakeTrack's width of 10 mil would make neighbours in this grid overlap. At a quarter mil
        // these half-mil tracks stay clear of each other.
        T->Width = Mil / 4;
        T->SetSelected(true);
        Objects.push_back(T);
    }
    std::vector<std::array<Coord, 4>> Before;
    for (TTrack* T : Objects) Before.push_back({T->X1, T->Y1, T->X2, T->Y2});
    Start(At(0, 0));
    View->SetLocation(C0, C0);
    MoveTo(At(5 * Mil, 0));
    Press('X');
    ClickAt(At(5 * Mil, 0));
    // The begin and end events enclose the whole move, which is why a single entry is expected on
    // the undo stack below.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board.get());
    MoveSelection(*View, *Board, C0, C0);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    // Moved by 5 mil, then mirrored about the commit point's vertical line.
    const Coord EX = C0 + 5 * Mil;
    // Track 1 spans C0 + 1 to C0 + 1.5 mil. The move takes it to 6 and 6.5, and the mirror about
    // C0 + 5 mil to 4 and 3.5. The mirror reverses the ends, so the smaller and the larger X are
    // compared.
    EXPECT_EQ(std::min(Objects[1]->X1, Objects[1]->X2), 2 * EX - (C0 + Mil + Mil / 2 + 5 * Mil));
    EXPECT_EQ(std::max(Objects[1]->X1, Objects[1]->X2), 2 * EX - (C0 + Mil + 5 * Mil));
    EXPECT_EQ(Objects[1]->Y1, C0);
    ASSERT_EQ(History.GetUndoStack().size(), 1u);
    History.Undo();
    for (std::size_t I = 0; I < Objects.size(); ++I)
        EXPECT_EQ((std::array<Coord, 4>{Objects[I]->X1, Objects[I]->Y1, Objects[I]->X2, Objects[I]->Y2}), Before[I]);
}

// A small selection follows the cursor exactly: one begin-modify and one end-modify per
// object when committed, one modify-cancelled each (and the objects back) when given up.
TEST_F(BoardClipboardTest, ASmallSelectionMovesExactlyWithOneBracketPerObject) {
    std::vector<TTrack*> Objects;
    for (int I = 0; I < 3; ++I) {
        TTrack* T = MakeTrack(*Board, C0 + I * Mil, C0, C0 + I * Mil, C0 + 2 * Mil);
        T->Width = Mil / 4;
        T->SetSelected(true);
        Objects.push_back(T);
    }
    for (const bool Commit : {true, false}) {
        SCOPED_TRACE(Commit);
        // A new counter for each round, so the counts start from zero.
        editing_test::TEventCounter Counter;
        Input.Steps.clear();
        Input.Next = 0;
        Start(At(0, 0));
        View->SetLocation(C0, C0);
        MoveTo(At(3 * Mil, Mil));
        if (Commit)
            ClickAt(At(3 * Mil, Mil));
        else
            Press(platform::VK_ESCAPE);
        // Read here and not computed, because the cancel round starts where the commit round left
        // the tracks: the third one began at C0 + 2 mil and now stands at C0 + 5 mil.
        const Coord X = Objects[2]->X1;
        MoveSelection(*View, *Board, C0, C0);
        EXPECT_EQ(Objects[2]->X1, Commit ? X + 3 * Mil : X);
        EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{3, Commit ? 3 : 0, Commit ? 0 : 3}));
    }
}

// A footprint library takes only free primitives: a pasted component arrives as its members,
// without owner or net links.
TEST_F(BoardClipboardTest, AComponentPastedIntoALibraryArrivesAsFreePrimitives) {
    TNet* Net = MakeNet(*Board, "GND");
    auto* C = new TComp;
    auto* Pad = new TPad;
    Pad->SetName("1");
    Pad->X = 10 * Mil;
    C->AddPrimitive(Pad);
    auto* T = new TTrack;
    T->X1 = 0, T->X2 = 50 * Mil, T->Width = Mil;
    C->AddPrimitive(T);
    Board->AddPrimitive(C);
    // The pad now has two owners, the component and the net, and both links must be gone from its
    // pasted copy.
    JoinNet(*Net, *Pad);
    C->SetSelected(true);
    CopySelectionToClipboardAt(*Board, 0, 0);

    struct TLibraryDocument : TBoardDocument {
        Integer GetDocumentKind() const override { return 1; }
        std::string GetFileName() const override { return "Parts.PcbLib"; }
    } Document;
    // The document is what sets this board apart from the plain boards of the other tests. It is
    // declared first so that it outlives the board that points to it.
    TBoard Library(&Document);
    PasteIntoTarget(Library, nullptr, TPasteOptions{});
    // These counters hide the helper functions Pads and Tracks for the rest of the test.
    Integer Pads = 0, Tracks = 0, Components = 0;
    Library.ForEachObject(
        [&](TPrimitive* P) {
            Pads += P->ObjectId == ePadObject, Tracks += P->ObjectId == eTrackObject;
            Components += P->ObjectId == eComponentObject;
            EXPECT_EQ(P->Component, nullptr);
            EXPECT_EQ(P->Net, nullptr);
            EXPECT_FALSE(P->GetInComponent() || P->GetInNet());
        },
        AllObjects, LayerSet::Range(1, LastObjectLayer), 0);
    // The visit covers all object kinds, so a pasted component would have been counted.
    EXPECT_EQ((std::array<Integer, 3>{Pads, Tracks, Components}), (std::array<Integer, 3>{1, 1, 0}));
    Library.FreeAllPrimitives();
}

}  // namespace
