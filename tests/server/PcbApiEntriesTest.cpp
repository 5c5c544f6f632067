// The exported entries' behaviour, called in this program on a board document of the module.
#include "server/api/PcbApiEntries.h"

#include "ModuleBoardFixture.h"
#include "ScriptedView.h"
#include "ServerFakes.h"
#include "formats/FootprintLibrary.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/UndoRedo.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "server/Main.h"
#include "server/api/PcbApi.h"
#include "services/render/GraphicalViewInterface.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
using namespace trazelle::api;
using namespace fakes;

namespace {

// Length is a single byte, so a longer text is cut: 300 characters give Length 255. The empty
// braces zero the record first, so bytes past the text are zero.
PcbApiShortString Short(std::string_view Text) {
    PcbApiShortString S{};
    S.Length = static_cast<std::uint8_t>(std::min<std::size_t>(Text.size(), 255));
    std::memcpy(S.Chars, Text.data(), S.Length);
    return S;
}
// Length decides where the text ends, not a terminator, so characters left in Chars by an earlier,
// longer value do not show.
std::string Text(const PcbApiShortString& S) { return std::string(S.Chars, S.Length); }

// The tests use the fixture's board in two ways: BoardObject is the object itself, changed and
// inspected directly, and Board is its handle, passed to the entries. Comparing the two sides
// shows whether an entry really acted on the model.
class PcbApiEntries : public ModuleBoardFixture {
protected:
    template <class T>
    T* Place(T* Object) {
        // Fields that decide whether the board accepts an object must be set before this call.
        // What is placed belongs to the board from here on, so the tests do not delete it unless
        // they take it off first.
        BoardObject->AddPrimitive(Object);
        return Object;
    }
    // Coordinates are filled in before placing because the board does not take a track of no
    // length. Net sets only the track's own pointer; a test that needs the track among the net's
    // children also calls the net's AddPrimitive.
    TTrack* PlaceTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer, TNet* Net = nullptr) {
        auto* T = new TTrack;
        T->X1 = X1;
        T->Y1 = Y1;
        T->X2 = X2;
        T->Y2 = Y2;
        T->Layer = Layer;
        T->Net = Net;
        return Place(T);
    }
    // Collects a whole walk in its order. Id 0 lets every kind through and Layer 0 every layer,
    // and the handle 0 marks the end. The iterator is destroyed here, so callers hold only object
    // handles.
    std::vector<PcbApiHandle> Walk(PcbApiHandle Group, std::uint8_t Id, std::uint8_t Layer) {
        std::vector<PcbApiHandle> Found;
        const PcbApiHandle It = PcbApi_CreateIterator(Group, Id, 0, Layer);
        for (PcbApiHandle O = PcbApi_GetFirstObject(It); O; O = PcbApi_GetNextObject(It)) Found.push_back(O);
        PcbApi_DestroyIterator(It);
        return Found;
    }
};

// ---- Boards and iterators ------------------------------------------------------------------------------

TEST_F(PcbApiEntries, IteratorsWalkByKindLayerAndGroup) {
    auto* Net = Place(new TNet);
    TTrack* Top = PlaceTrack(0, 0, 100000, 0, eTopLayer, Net);
    // PlaceTrack has set the track's Net pointer; this adds the other half of the link, the net's
    // child list, for the walk over the net below.
    Net->AddPrimitive(Top);
    TTrack* Bottom = PlaceTrack(0, 0, 100000, 0, eBottomLayer);
    auto* Via = Place(new TVia);
    const PcbApiHandle T = HandleOfPrimitive(Top), B = HandleOfPrimitive(Bottom), V = HandleOfPrimitive(Via);

    const std::vector<PcbApiHandle> All = Walk(Board, 0, 0);
    // Only presence is checked, so objects the board may hold of its own accord do not upset the
    // test.
    for (PcbApiHandle H : {T, B, V, HandleOfPrimitive(Net)}) EXPECT_NE(std::find(All.begin(), All.end(), H), All.end());
    // Kind 4 is a track and layer 1 the top layer. The bottom track fails on the layer and the via
    // on the kind, so exactly one handle is left.
    EXPECT_EQ(Walk(Board, 4, 1), std::vector<PcbApiHandle>{T});
    EXPECT_EQ(Walk(HandleOfPrimitive(Net), 0, 0), std::vector<PcbApiHandle>{T});
    const PcbApiHandle Dimension = PcbApi_CreateDimensionObject(1);
    // A refused walk is reported by the handle 0, not by an iterator that finds nothing.
    EXPECT_EQ(PcbApi_CreateIterator(Dimension, 0, 0, 0), 0u);
    EXPECT_EQ(PcbApi_CreateIterator(Board, 22, 0, 0), 0u);  // no such object id
    EXPECT_EQ(PcbApi_CreateIterator(Board, 0, 3, 0), 0u);  // no such membership filter
    PcbApi_DestroyObject(Dimension);

    // A group that goes while a walk over it is under way: the walk ends, and goes itself.
    const PcbApiHandle OverNet = PcbApi_CreateIterator(HandleOfPrimitive(Net), 0, 0, 0);
    // The walk has to be standing on the track before the net goes; an unstarted iterator would
    // not test this case.
    EXPECT_NE(PcbApi_GetFirstObject(OverNet), 0u);
    BoardObject->RemovePrimitive(Net);
    Net->RemoveAllPrimitives();
    // The track stays on the board and is walked again below, so it must not keep a pointer to the
    // net that is deleted next.
    Top->Net = nullptr;
    delete Net;
    EXPECT_EQ(PcbApi_GetNextObject(OverNet), 0u);
    // Starting again does not revive the walk either: once its group is gone, both calls answer 0.
    EXPECT_EQ(PcbApi_GetFirstObject(OverNet), 0u);
    PcbApi_DestroyIterator(OverNet);

    // Each object taken off the board as the walk stands on it: the walk goes on to the next.
    std::vector<PcbApiHandle> Deleted;
    // Layer 0 takes in both tracks, top and bottom. If a removal made the walk lose its place, the
    // second track would be skipped and Deleted would hold one handle instead of two.
    const PcbApiHandle It = PcbApi_CreateIterator(Board, 4, 0, 0);
    for (PcbApiHandle O = PcbApi_GetFirstObject(It); O; O = PcbApi_GetNextObject(It)) {
        Deleted.push_back(O);
        PcbApi_DeleteObjectFromContainer(Board, O);
    }
    PcbApi_DestroyIterator(It);
    EXPECT_EQ(Deleted.size(), 2u);
    EXPECT_TRUE(Walk(Board, 4, 0).empty());
}

TEST_F(PcbApiEntries, ASchematicViewIsNoBoard) {
    const ComPtr<TFakeDocument> Other =
        CreateServerObject<TFakeDocument>(nullptr, "SCH", "A.SCH", std::vector<std::string>{"Sheet"});
    // Once this view is current there is no current board, which is what the calls below depend
    // on, although the fixture's board still exists and Board is still passed.
    Client->CurrentView = Other->GetView(0);
    EXPECT_EQ(PcbApi_GetCurrentBoardHandle(), 0u);
    std::int32_t X = 5, Y = 5;
    // The two return codes read in opposite ways: the Query entries answer 0 for done and 1 for
    // refused, while the Choose entries answer 1 for a choice and 0 for none.
    EXPECT_EQ(PcbApi_QueryCursorLocation(1, 1, &X, &Y), 1);
    EXPECT_EQ(PcbApi_ChooseLocation(Board, &X, &Y, nullptr), 0);
    // X went in as 5, so the 0 shows that a failed choice still writes its outputs.
    EXPECT_EQ(X, 0);
}

// ---- Primitive records ------------------------------------------------------------------------------------

struct TTrackVars {
    // A write hands over the whole record, so the defaults must themselves be acceptable: layer 1
    // is a real layer, and the handle 0 stands for no object.
    std::uint16_t Attributes = 0, StateWord = 0;
    std::uint8_t Layer = 1, Moveable = 1;
    PcbApiHandle Net = 0, Component = 0, Polygon = 0, Coordinate = 0, Dimension = 0;
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
};
// Every argument is a pointer because the same call reads or writes by Mode. The entry's order is
// not that of the struct: Net comes before Moveable, and the polygon, coordinate and dimension
// handles come last.
std::int32_t QueryTrack(std::uint8_t Mode, PcbApiHandle T, TTrackVars& V) {
    return PcbApi_QueryTrack(Mode, T, &V.Attributes, &V.StateWord, &V.Layer, &V.Net, &V.Moveable, &V.Component, &V.X1,
                             &V.Y1, &V.X2, &V.Y2, &V.Width, &V.Polygon, &V.Coordinate, &V.Dimension);
}

TEST_F(PcbApiEntries, RecordModesReadOrWriteAndRefusedWritesChangeNothing) {
    TTrack* Track = PlaceTrack(10, 20, 30, 40, eTopLayer);
    const PcbApiHandle T = HandleOfPrimitive(Track);
    // Taken after the track is placed, so that only steps added by the record calls could make a
    // difference.
    const std::size_t UndoSteps = BoardObject->GetDocument()->GetUndoRedo()->GetUndoStack().size();
    struct TCase {
        std::uint8_t Mode;
        bool Writes;
    };
    // Modes 0 and 2 write and the others read. In mode 2 the 555 in V lands in the track; in mode
    // 5 the track's 10 replaces the 555 in V. Comparing both sides catches a call that goes the
    // wrong way.
    for (const TCase C : {TCase{0, true}, TCase{2, true}, TCase{1, false}, TCase{5, false}, TCase{7, false}}) {
        TTrackVars V;
        V.X1 = 555;
        ASSERT_EQ(QueryTrack(C.Mode, T, V), 0);
        EXPECT_EQ(Track->X1, C.Writes ? 555 : 10) << int(C.Mode);
        EXPECT_EQ(V.X1, C.Writes ? 555 : 10) << int(C.Mode);
        // Only X1 is put back, as only X1 is compared. The writes have also set the other
        // coordinates to the zeros in V.
        Track->X1 = 10;
    }
    // A raw write records no undo step.
    EXPECT_EQ(BoardObject->GetDocument()->GetUndoRedo()->GetUndoStack().size(), UndoSteps);

    // Refused: another kind, a net handle that is a track, a layer no primitive lies on.
    TTrackVars V;
    V.X1 = 999;
    // The handle is valid but names a via. The 999 left in V shows that a refused read does not
    // touch the caller's variables.
    EXPECT_EQ(QueryTrack(1, HandleOfPrimitive(Place(new TVia)), V), 1);
    EXPECT_EQ(V.X1, 999);
    V.Net = T;
    EXPECT_EQ(QueryTrack(0, T, V), 1);
    // The bad net is cleared so that the layer is the only thing wrong with the next call.
    V.Net = 0;
    V.Layer = 80;
    EXPECT_EQ(QueryTrack(0, T, V), 1);
    // V still carries X1 999 through both refused writes, so a write that stored some fields
    // before finding the bad one would show here.
    EXPECT_EQ(Track->X1, 10);
    EXPECT_EQ(Track->Layer, eTopLayer);

    // The net written is read back as the same handle.
    auto* Net = Place(new TNet);
    V.Layer = eBottomLayer;
    V.Net = HandleOfPrimitive(Net);
    // The same record passes once net and layer are valid, which shows that those two alone caused
    // the refusals.
    ASSERT_EQ(QueryTrack(0, T, V), 0);
    EXPECT_EQ(Track->Net, Net);
    TTrackVars Back;
    ASSERT_EQ(QueryTrack(1, T, Back), 0);
    EXPECT_EQ(Back.Net, V.Net);
}

TEST_F(PcbApiEntries, TextAndPadNamesAreCutAndCoordinatesActOnlyForTheirModes) {
    auto* Text = Place(new TText);
    Text->SetText(std::string(255, 'T'));
    std::uint16_t W = 0;
    std::uint8_t Layer = eTopLayer, B = 0;
    PcbApiHandle H = 0;
    std::int32_t I = 0;
    double D = 0;
    PcbApiShortString S{};
    // Several outputs share one variable because only the string is checked; what ends up in the
    // shared ones does not matter.
    ASSERT_EQ(PcbApi_QueryText(1, HandleOfPrimitive(Text), &W, &W, &Layer, &H, &B, &H, &I, &I, &I, &W, &D, &B, &S, &I,
                               &H, &H),
              0);
    // 255 characters go in and 254 come out. This limit is the text record's own: the scope texts
    // of rules come back with 255.
    EXPECT_EQ(S.Length, 254);

    auto* Pad = Place(new TPad);
    std::int32_t Size[7] = {};
    std::uint8_t Shapes[3] = {};
    std::uint8_t Plated = 1, Daisy = 0, Moveable = 1;
    std::uint16_t Attributes = 0, State = 0;
    PcbApiShortString Name = Short("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    double Rotation = 0;
    Layer = eMultiLayer;
    // All seven sizes get one value, so the check of the top X size does not depend on the order
    // of the size arguments.
    for (std::int32_t& V : Size) V = 600000;
    Shapes[0] = Shapes[1] = Shapes[2] = 1;
    const PcbApiHandle P = HandleOfPrimitive(Pad);
    ASSERT_EQ(PcbApi_QueryPad(0, P, &Attributes, &State, &Layer, &H, &Moveable, &H, &I, &I, &Size[0], &Size[1],
                              &Size[2], &Size[3], &Size[4], &Size[5], &Size[6], &Shapes[0], &Shapes[1], &Shapes[2],
                              &Name, &Daisy, &Plated, &Rotation),
              0);
    // Of the 26 letters the first 20, A to T, are kept. The write still answers 0: a long name is
    // cut, not refused.
    EXPECT_EQ(Pad->GetName(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(Pad->GetTopXSize(), 600000);

    auto* Coordinate = Place(new TCoordinate);
    std::int32_t X = 123, Font = -1;
    std::uint8_t Style = 0;
    const PcbApiHandle C = HandleOfPrimitive(Coordinate);
    const Coord OldX = Coordinate->X;
    // Mode 5 reads a track record but does nothing here. It still answers 0, so the unchanged 123
    // and the unchanged object are the only evidence.
    EXPECT_EQ(PcbApi_QueryCoordinate(5, C, &W, &W, &B, &X, &I, &Layer, &I, &I, &I, &I, &Font, &Style), 0);
    EXPECT_EQ(X, 123);
    EXPECT_EQ(Coordinate->X, OldX);
    ASSERT_EQ(PcbApi_QueryCoordinate(1, C, &W, &W, &B, &X, &I, &Layer, &I, &I, &I, &I, &Font, &Style), 0);
    EXPECT_EQ(X, OldX);
    Font = 0x12345;  // the low 16 bits are kept
    ASSERT_EQ(PcbApi_QueryCoordinate(0, C, &W, &W, &B, &X, &I, &Layer, &I, &I, &I, &I, &Font, &Style), 0);
    EXPECT_EQ(Coordinate->Font, 0x2345);
}

TEST_F(PcbApiEntries, PolygonRecordsMoveTheOutlineBlockAndViolationsAreReadOnly) {
    TBoardOutline* Outline = BoardObject->EnsureBoardOutline();
    ASSERT_NE(Outline, nullptr);
    std::uint16_t W = 0;
    std::uint8_t Layer = 0, B = 0, Split = 0;
    PcbApiHandle Net = 0;
    std::int32_t I = 0, Last = -5;
    // The block is 501 records of 37 bytes: 501 * 37 = 18537. The size is passed along and checked
    // by the entry.
    std::vector<std::uint8_t> Block(18537);
    const PcbApiHandle O = HandleOfPrimitive(Outline);
    ASSERT_EQ(PcbApi_QueryPolygon(1, O, &W, &W, &Layer, &Net, &B, &B, &B, &B, &I, &I, &B, &B, &I, &Split, &Last,
                                  Block.data(), static_cast<std::uint32_t>(Block.size())),
              0);
    // Last is the index of the last segment, not the count: an outline of 4 segments would give 3.
    EXPECT_EQ(Last, Outline->SegmentCount - 1);
    std::int32_t Vx = 0;
    // Record 1 starts at byte 37 and its vertex one byte further in, at 38. That offset is not a
    // multiple of 4, so the value is copied out and not read through an integer pointer.
    std::memcpy(&Vx, Block.data() + 37 + 1, 4);  // record 1's vertex
    EXPECT_EQ(Vx, Outline->Segments[1].Vx);
    // A block shorter than the records, or a segment count beyond them, is refused.
    EXPECT_EQ(PcbApi_QueryPolygon(1, O, &W, &W, &Layer, &Net, &B, &B, &B, &B, &I, &I, &B, &B, &I, &Split, &Last,
                                  Block.data(), 18536),
              1);
    // By the rule above, 500 stands for 501 segments. The block has its full size in this call, so
    // the refusal comes from the count alone.
    Last = 500;
    EXPECT_EQ(PcbApi_QueryPolygon(0, O, &W, &W, &Layer, &Net, &B, &B, &B, &B, &I, &I, &B, &B, &I, &Split, &Last,
                                  Block.data(), 18537),
              1);

    // The violation is never placed on the board, yet it gets a handle and can be read. It stays
    // the test's own and is deleted only after its handle was last used.
    auto* Violation = new TViolation(nullptr, Outline, nullptr);
    const PcbApiHandle V = HandleOfPrimitive(Violation);
    PcbApiShortString Name{}, Description{};
    // The 7s are markers: they survive the refused write, and P2 turning to 0 after the read shows
    // that a missing second object is written as no handle.
    PcbApiHandle Rule = 7, P1 = 7, P2 = 7;
    EXPECT_EQ(PcbApi_QueryViolation(0, V, &Name, &Description, &Rule, &P1, &P2), 1);
    EXPECT_EQ(P1, 7u);
    EXPECT_EQ(PcbApi_QueryViolation(1, V, &Name, &Description, &Rule, &P1, &P2), 0);
    EXPECT_EQ(P1, O);
    EXPECT_EQ(P2, 0u);
    delete Violation;
}

// ---- Object life and classes ------------------------------------------------------------------------------

TEST_F(PcbApiEntries, ObjectsAndClassesAreMadeByKind) {
    EXPECT_EQ(PcbApi_CreateObject(13), 0u);
    // The number asked for is not the kind of the object made: 11 yields an object whose kind is
    // 18.
    const PcbApiHandle D = PcbApi_CreateObject(11);
    ASSERT_NE(D, 0u);
    EXPECT_EQ(PrimitiveOf(D)->GetObjectKind(), 18);  // an original dimension
    // An object made through the entries and put in no container is the client's, so the client
    // may destroy it.
    EXPECT_EQ(PcbApi_DestroyObject(D), 0);

    const PcbApiHandle C = PcbApi_CreateClassObject(2);
    ASSERT_NE(C, 0u);
    EXPECT_EQ(ObjectOf<TObjectClass>(C, eClassObject)->Kind, ckPadClass);
    EXPECT_EQ(PcbApi_CreateClassObjectEx(6), 0u);
    const PcbApiShortString A = Short("GND"), B = Short("VCC");
    PcbApi_AddMemberToClass(C, &A);
    PcbApi_AddMemberToClass(C, &B);
    PcbApiShortString Out = Short("kept");
    // Members are counted from 0 in the order they were added, so index 1 is VCC and index 2 is
    // already past the end.
    EXPECT_EQ(PcbApi_GetMemberFromClassAt(C, 1, &Out), 0);
    EXPECT_EQ(Text(Out), "VCC");
    Out = Short("kept");
    EXPECT_EQ(PcbApi_GetMemberFromClassAt(C, 2, &Out), 1);
    // A refused index leaves the caller's string as it was, so the return code has to be checked
    // before the text is used.
    EXPECT_EQ(Text(Out), "kept");
    EXPECT_EQ(PcbApi_RemoveAllMembersFromClass(C), 0);
    EXPECT_EQ(PcbApi_GetMemberFromClassAt(C, 0, &Out), 1);
    EXPECT_EQ(PcbApi_DestroyObject(C), 0);
}

TEST_F(PcbApiEntries, GroupsTakeTheirMembersFromOtherGroupsOfTheirKind) {
    auto* NetA = Place(new TNet);
    auto* NetB = Place(new TNet);
    TTrack* Track = PlaceTrack(0, 0, 100000, 0, eTopLayer, NetA);
    NetA->AddPrimitive(Track);
    const PcbApiHandle T = HandleOfPrimitive(Track);
    // One call does the whole move: the track's Net pointer changes, NetA loses the child and NetB
    // gains it. The counts 0 and 1 rule out a track listed in both nets.
    EXPECT_EQ(PcbApi_AddObjectToContainer(HandleOfPrimitive(NetB), T), 0);
    EXPECT_EQ(Track->Net, NetB);
    EXPECT_EQ(NetA->ChildCount(), 0);
    EXPECT_EQ(NetB->ChildCount(), 1);
    // A component is no member of a net; a track holds nothing, a board is no member: refused.
    auto* Comp = Place(new TComp);
    EXPECT_EQ(PcbApi_AddObjectToContainer(HandleOfPrimitive(NetB), HandleOfPrimitive(Comp)), 1);
    EXPECT_EQ(NetB->ChildCount(), 1);
    EXPECT_EQ(PcbApi_AddObjectToContainer(T, Board), 1);
    EXPECT_EQ(PcbApi_AddObjectToContainer(Board, Board), 1);
    auto* Loose = new TTrack;
    // Adopt gives the loose track a handle marked as the client's. Its ends still coincide, which
    // is why the board turns it down next.
    const PcbApiHandle L = Adopt(Loose);
    EXPECT_EQ(PcbApi_AddObjectToContainer(Board, L), 1);  // a track of no length is not taken
    Loose->X2 = 50000;
    Loose->Layer = eTopLayer;
    EXPECT_EQ(PcbApi_AddObjectToContainer(L, T), 1);
    EXPECT_EQ(PcbApi_AddObjectToContainer(T, L), 1);
    EXPECT_FALSE(Loose->GetInBoard());
    // The refused calls leave ownership where it was, so the client still has to place or destroy
    // the track.
    EXPECT_TRUE(IsClientOwned(L));
    EXPECT_EQ(PcbApi_AddObjectToContainer(Board, L), 0);
    EXPECT_TRUE(Loose->GetInBoard());
    // The module's objects are not the client's to free.
    EXPECT_EQ(PcbApi_DestroyObject(T), 1);
    EXPECT_EQ(PcbApi_DestroyObject(Board), 1);

    // Taken off the board, the track is kept by the board (undo may name it): still live.
    EXPECT_EQ(PcbApi_DeleteObjectFromContainer(Board, T), 0);
    EXPECT_FALSE(Track->GetInBoard());
    EXPECT_TRUE(IsLive(T));
    // Leaving the board does not hand the track to the client, so destroying it is refused just as
    // it was while it lay there.
    EXPECT_EQ(PcbApi_DestroyObject(T), 1);
}

// The footprint's children replace the component's: the old ones leave the board, the new ones
// join it with the component.
TEST_F(PcbApiEntries, LoadingAFootprintPutsTheNewChildrenOnTheBoardAndTakesTheOldOnesOff) {
    // Declared before the library that holds its address, so it is destroyed after it.
    TBoard LibraryBoard;
    TPCBComponentLibrary Library(&LibraryBoard, "");
    TLibComponent* Footprint = Library.NewFootprint();
    Footprint->SetName("DIP2");
    for (Coord X : {0, 1000000}) {
        auto* Pad = new TPad;
        Pad->X = X;
        Footprint->AddPrimitive(Pad);
    }
    RegisterOpenLibrary(&Library);
    // Library is a local object, so its registration must end before it does. The guard is
    // declared later and therefore runs earlier, also when an ASSERT leaves the test halfway.
    auto Unregister = platform::ScopeExit([&] { UnregisterOpenLibrary(&Library); });
    auto* Comp = Place(new TComp);
    // Gives the component one child to lose. After loading, a count of 2 means replaced, where 3
    // would mean the new pads were merely added.
    auto* OldPad = Place(new TPad);
    Comp->AddPrimitive(OldPad);
    const PcbApiHandle Old = HandleOfPrimitive(OldPad);
    const PcbApiShortString Missing = Short("NONE"), Name = Short("DIP2");
    // This entry answers 1 for loaded and 0 for not found, unlike the Query entries. The name is
    // looked up before the old children go, so a miss keeps the old pad.
    EXPECT_EQ(PcbApi_LoadComponentFromLibrary(HandleOfPrimitive(Comp), &Missing), 0);
    EXPECT_EQ(Comp->ChildCount(), 1);
    EXPECT_EQ(PcbApi_LoadComponentFromLibrary(HandleOfPrimitive(Comp), &Name), 1);
    ASSERT_EQ(Comp->ChildCount(), 2);
    for (Integer I = 0; I < 2; ++I) {
        TPrimitive* Child = Comp->ChildAt(I);
        EXPECT_TRUE(Child->GetInBoard());
        EXPECT_EQ(Child->Component, Comp);
    }
    // The old pad may have been freed or kept off the board; both are accepted. IsLive is asked
    // first so that the handle is only resolved while it still names something.
    EXPECT_TRUE(!IsLive(Old) || !PrimitiveOf(Old)->GetInBoard());
}

// ---- Robots and board events --------------------------------------------------------------------------------

struct TDelivery {
    PcbApiHandle Sender;
    std::uint16_t Code;
};
// The callback is a plain function without a context argument, so what it sees has to go into a
// variable at namespace scope. The test clears it before each group of messages.
std::vector<TDelivery> Delivered;
void RecordEvent(PcbApiHandle Sender, PcbApiHandle, std::uint16_t Code, PcbApiHandle) {
    Delivered.push_back({Sender, Code});
}
// A second callback with a different address, so that the robot that records can be told from the
// one that does not.
void IgnoreEvent(PcbApiHandle, PcbApiHandle, std::uint16_t, PcbApiHandle) {}

TEST_F(PcbApiEntries, RobotsAreFoundByExactNameAndToldEventsWithHandles) {
    // The module has robots of its own, so the counts are compared with this start value and not
    // with fixed numbers.
    const std::int32_t Before = PcbApi_GetRobotsCount();
    const PcbApiShortString Name = Short("Watcher");
    // A robot without a callback is refused, and the count below shows that nothing was left in
    // the list.
    EXPECT_EQ(PcbApi_CreateRobot(&Name, nullptr, 10), 0u);
    EXPECT_EQ(PcbApi_GetRobotsCount(), Before);
    const PcbApiHandle First = PcbApi_CreateRobot(&Name, &IgnoreEvent, 10);
    const PcbApiHandle Second = PcbApi_CreateRobot(&Name, &RecordEvent, 10);
    EXPECT_EQ(PcbApi_GetRobotsCount(), Before + 2);
    // Of equal priorities the later made comes first: the one that comes later is the first.
    EXPECT_EQ(PcbApi_GetRobotObjectHandleByName(&Name), First);
    const PcbApiShortString Other = Short("WATCHER");
    // Upper and lower case are told apart: WATCHER does not find Watcher.
    EXPECT_EQ(PcbApi_GetRobotObjectHandleByName(&Other), 0u);
    PcbApiShortString Got{};
    PcbApiRobotCallback Callback = nullptr;
    PcbApi_GetRobotNameAndCallback(Second, &Got, &Callback);
    EXPECT_EQ(Text(Got), "Watcher");
    EXPECT_EQ(Callback, &RecordEvent);
    // Callback still holds RecordEvent from the call before, so the null must have been written by
    // this one.
    PcbApi_GetRobotNameAndCallback(PcbApi_GetRobotAt(0), &Got, &Callback);  // the module's own: no callback
    EXPECT_EQ(Callback, nullptr);

    TTrack* Track = PlaceTrack(0, 0, 100000, 0, eTopLayer);
    const PcbApiHandle T = HandleOfPrimitive(Track);
    // Cleared after the track is placed, so that events the placing might raise are not counted.
    Delivered.clear();
    // Code 13 starts a span in which events are withheld and 14 ends it. The code 1 sent inside is
    // dropped, not queued: after 14 just the two later events arrive. Neither 13 nor 14 reaches
    // the callback.
    PcbApi_EventRouter_SendMessage(0, 0, 13, 0);
    PcbApi_EventRouter_SendMessage(T, 0, 1, 0);
    EXPECT_TRUE(Delivered.empty());
    PcbApi_EventRouter_SendMessage(0, 0, 14, 0);
    PcbApi_EventRouter_SendMessage(T, 0, 1, 0);
    PcbApi_EventRouter_SendMessage(T, 0, 3, 0);
    ASSERT_EQ(Delivered.size(), 2u);
    EXPECT_EQ(Delivered[0].Code, 1);
    EXPECT_EQ(Delivered[0].Sender, T);
    EXPECT_EQ(Delivered[1].Code, 3);

    // An event whose objects are not those its code carries is not delivered.
    Delivered.clear();
    PcbApi_EventRouter_SendMessage(T, 0, 2, T);  // the sender of code 2 is a board
    PcbApi_EventRouter_SendMessage(0, 0, 1, 0);
    EXPECT_TRUE(Delivered.empty());

    PcbApi_DeleteRobot(First);
    PcbApi_DeleteRobot(Second);
    EXPECT_EQ(PcbApi_GetRobotsCount(), Before);
    // The handle dies with the robot, so a client must not keep it after the delete.
    EXPECT_FALSE(IsLive(Second));
    // The entry reports nothing here; the unchanged count is the only sign of the refusal.
    PcbApi_DeleteRobot(PcbApi_GetRobotAt(0));  // the module's robots are not the client's
    EXPECT_EQ(PcbApi_GetRobotsCount(), Before);
}

// ---- Clearance tests --------------------------------------------------------------------------------------

TEST_F(PcbApiEntries, ClearanceTestsAnswerAPadBeforeOtherObjectsAndTheArcUsesItsRadius) {
    // The tests below need a clearance rule to measure by, so the defaults are added if the board
    // came without one.
    if (BoardObject->GetRuleList(0)->Count() == 0) BoardObject->AddDefaultRules();
    ASSERT_GT(BoardObject->GetRuleList(0)->Count(), 0);
    auto* Gnd = Place(new TNet);
    auto* Signal = Place(new TNet);
    // The probes carry this net while the via and the pad are on Gnd, so both are foreign copper
    // to them.
    const PcbApiHandle S = HandleOfPrimitive(Signal);
    auto* Via = new TVia;
    Via->X = 1000000;
    Via->Net = Gnd;
    Place(Via);
    auto* Pad = new TPad;
    Pad->X = 2000000;
    Pad->Layer = eMultiLayer;
    Pad->Net = Gnd;
    Place(Pad);
    // Through the via first, then the pad: the pad is answered.
    EXPECT_EQ(PcbApi_TestTrack(Board, 0, 0, 3000000, 0, 100000, eTopLayer, S), HandleOfPrimitive(Pad));
    // The same kind of probe at Y 5000000 passes far from both objects and answers 0, so the pad
    // above was found by position.
    EXPECT_EQ(PcbApi_TestTrack(Board, 0, 5000000, 300000, 5000000, 100000, eTopLayer, S), 0u);
    // An arc around the via's centre: a radius far from the via finds nothing, one through it
    // finds the via.
    EXPECT_EQ(PcbApi_TestArc(Board, 1000000, 0, 3000000, 0, 360, eTopLayer, S), 0u);
    // The centre is 2000000 above the via with a radius of 2000000, so at 270 degrees, the middle
    // of the sweep, the arc runs through 2000000 - 2000000 = 0, the via's own Y.
    EXPECT_EQ(PcbApi_TestArc(Board, 1000000, 2000000, 2000000, 260, 280, eTopLayer, S), HandleOfPrimitive(Via));
}

// ---- Rules ----------------------------------------------------------------------------------------------

TEST_F(PcbApiEntries, RuleRecordsTakeOnlyRulesOfTheirKind) {
    const PcbApiHandle Clearance = PcbApi_CreateRuleObject(0);
    const PcbApiHandle Width = PcbApi_CreateRuleObject(2);
    ASSERT_NE(Clearance, 0u);
    std::int32_t Gap = 0, Max = 7, Min = 7;
    EXPECT_EQ(PcbApi_QueryRuleClearanceConstraint(1, Clearance, &Gap), 0);
    // A new clearance rule starts with a gap of 100000; Gap went in as 0, so the value was read
    // from the rule.
    EXPECT_EQ(Gap, 100000);
    Gap = 123456;
    EXPECT_EQ(PcbApi_QueryRuleClearanceConstraint(2, Clearance, &Gap), 0);
    EXPECT_EQ(dynamic_cast<TClearanceConstraint*>(PrimitiveOf(Clearance))->Gap, 123456);
    // Another kind's record reads nothing out of a rule.
    EXPECT_EQ(PcbApi_QueryRuleMaxMinWidthConstraint(1, Clearance, &Max, &Min), 1);
    EXPECT_EQ(Max, 7);
    EXPECT_EQ(PcbApi_QueryRuleClearanceConstraint(1, Width, &Gap), 1);
    std::uint8_t B = 0;
    double D = 0;
    EXPECT_EQ(PcbApi_QueryRuleSignalStimulus(1, Clearance, &B, &B, &D, &D, &D), 1);
    // A rule keeps its kind.
    std::uint8_t Kind = 5, NetScope = 1, LayerKind = 0;
    // The kind passed must repeat the rule's own, here 0. With 5 the whole record is refused, even
    // though the other two values are acceptable.
    EXPECT_EQ(PcbApi_QueryRuleExt(0, Clearance, &Kind, &NetScope, &LayerKind), 1);
    Kind = 0;
    EXPECT_EQ(PcbApi_QueryRuleExt(0, Clearance, &Kind, &NetScope, &LayerKind), 0);
    EXPECT_EQ(AsRule(PrimitiveOf(Clearance))->NetScope, 1);
    PcbApi_DestroyObject(Clearance);
    PcbApi_DestroyObject(Width);
}

TEST_F(PcbApiEntries, ScopeTextsArePassedCutAndPrioritiesFollowTheBoardsList) {
    const PcbApiHandle Acute = PcbApi_CreateRuleObject(21);
    const PcbApiHandle Width = PcbApi_CreateRuleObject(2);
    for (PcbApiHandle R : {Acute, Width}) {
        AsRule(PrimitiveOf(R))->SetScope1Expression(std::string(400, 'A'));
        AsRule(PrimitiveOf(R))->SetScope2Expression("InNet('GND')");
    }
    std::uint8_t Kind = 0, NetScope = 0, LayerKind = 0;
    std::uint16_t Priority = 9;
    PcbApiShortString S1{}, S2 = Short("x");
    ASSERT_EQ(PcbApi_QueryRuleEx(1, Acute, &Kind, &NetScope, &Priority, &LayerKind, &S1, &S2), 0);
    // Only the copy handed out is cut, 400 characters to 255; the rule keeps its full text, as the
    // next check shows. A client that writes back what it read would pass the shorter one.
    EXPECT_EQ(S1.Length, 255);
    EXPECT_EQ(AsRule(PrimitiveOf(Acute))->GetScope1Expression().size(), 400u);
    EXPECT_EQ(Priority, 0);  // on no board
    ASSERT_EQ(PcbApi_QueryRuleScopeDescriptions(1, Acute, &S1, &S2), 0);
    EXPECT_EQ(Text(S2), "InNet('GND')");
    // Filled again so that the empty answer below can be told from a string the entry never wrote.
    S2 = Short("x");
    ASSERT_EQ(PcbApi_QueryRuleScopeDescriptions(1, Width, &S1, &S2), 0);
    // A width rule judges one object at a time, so its second scope is answered as empty although
    // a text was set above. The rule of kind 21 answers the same text in full.
    EXPECT_EQ(Text(S2), "");
    EXPECT_EQ(PcbApi_QueryRuleScopeDescriptions(0, Width, &S1, &S2), 0);  // mode 0 does nothing

    std::vector<std::uint16_t> Priorities;
    for (int I = 0; I < 3; ++I) {
        const PcbApiHandle R = PcbApi_CreateRuleObject(0);
        // From here the board has the rule, so these three are not destroyed at the end as the two
        // loose ones are.
        ASSERT_EQ(PcbApi_AddObjectToContainer(Board, R), 0);
        ASSERT_EQ(PcbApi_QueryRuleEx(1, R, &Kind, &NetScope, &Priority, &LayerKind, &S1, &S2), 0);
        Priorities.push_back(Priority);
    }
    const std::uint16_t Count = static_cast<std::uint16_t>(BoardObject->GetRuleList(0)->Count());
    // Each priority was read right after its rule was added, and later additions may shift it. So
    // only the range is checked: on a board priorities run from 1 to the number of rules of the
    // kind.
    for (std::uint16_t P : Priorities) EXPECT_TRUE(P >= 1 && P <= Count) << P;
    PcbApi_DestroyObject(Acute);
    PcbApi_DestroyObject(Width);
}

TEST_F(PcbApiEntries, RoomsAndPermittedLayersAreWrittenThroughTheirSetters) {
    const PcbApiHandle Room = PcbApi_CreateRuleObject(22);
    std::uint8_t Style = 1, Layer = eBottomLayer;
    // The X corners are given in reverse, 5000000 before 1000000. The setter orders each axis by
    // itself, so X is swapped on reading back and Y, already in order, is not.
    std::int32_t X1 = 5000000, Y1 = 1000000, X2 = 1000000, Y2 = 4000000;
    ASSERT_EQ(PcbApi_QueryRuleConfinementConstraint(0, Room, &Style, &X1, &Y1, &X2, &Y2, &Layer), 0);
    std::int32_t R[4] = {};
    // Zeroed so that the bottom layer found below must come from the rule and not from the value
    // that was written.
    Layer = 0;
    ASSERT_EQ(PcbApi_QueryRuleConfinementConstraint(1, Room, &Style, &R[0], &R[1], &R[2], &R[3], &Layer), 0);
    EXPECT_EQ(std::vector<std::int32_t>(R, R + 4), (std::vector<std::int32_t>{1000000, 1000000, 5000000, 4000000}));
    EXPECT_EQ(Layer, eBottomLayer);
    EXPECT_EQ(Style, 1);

    const PcbApiHandle Permitted = PcbApi_CreateRuleObject(26);
    // The flags are a bit mask in which the value 2 stands for the bottom layer alone.
    std::uint8_t Flags = 2;
    ASSERT_EQ(PcbApi_QueryRulePermittedLayersRule(0, Permitted, &Flags), 0);
    EXPECT_TRUE(dynamic_cast<TPermittedLayersRule*>(PrimitiveOf(Permitted))->PermittedLayers == LayerSet{eBottomLayer});
    Flags = 0;
    ASSERT_EQ(PcbApi_QueryRulePermittedLayersRule(1, Permitted, &Flags), 0);
    EXPECT_EQ(Flags, 2);

    PcbApiRoutingDirections Directions{};
    Directions.Directions[3] = 11;  // no such direction
    EXPECT_EQ(PcbApi_QueryRuleRoutingLayersRule(0, PcbApi_CreateRuleObject(9), &Directions), 1);
    PcbApi_DestroyObject(Room);
    PcbApi_DestroyObject(Permitted);
}

TEST_F(PcbApiEntries, TheLookupsAnswerTheDominantRule) {
    auto* Gnd = Place(new TNet);
    Gnd->SetName("GND");
    TTrack* OnGnd = PlaceTrack(0, 0, 1000000, 0, eTopLayer, Gnd);
    Gnd->AddPrimitive(OnGnd);
    TTrack* Other = PlaceTrack(0, 2000000, 1000000, 2000000, eTopLayer);
    // Two width rules: the one for GND comes first in the kind's priority order.
    const auto AddWidthRule = [&](std::string_view Scope, Word Order) {
        std::unique_ptr<TRule> R = CreateRuleByKind(2);
        R->SetScope1Expression(Scope);
        R->EnableFlags = Order;
        TRule* P = R.release();
        BoardObject->AddPrimitive(P);
        return P;
    };
    // Width rules already on the board are moved back to 10, 11 and so on, leaving 1 and 2 free
    // for the rules added next.
    for (Integer I = 0; I < BoardObject->GetRuleList(2)->Count(); ++I)
        static_cast<TPrimitive*>(BoardObject->GetRuleList(2)->GetItem(I))->EnableFlags = static_cast<Word>(10 + I);
    TRule* ForGnd = AddWidthRule("InNet('GND')", 1);
    TRule* ForAll = AddWidthRule("All", 2);
    // The new keys only count once the lists are sorted, so this has to come before any priority
    // or lookup is checked.
    BoardObject->SortRuleLists();
    ASSERT_EQ(ForGnd->GetPriority(), 1);
    EXPECT_EQ(PcbApi_FindDominantRuleForObject(HandleOfPrimitive(OnGnd), 2), HandleOfPrimitive(ForGnd));
    // This track is on no net, so the GND rule does not cover it and the next in order, the one
    // for all, answers.
    EXPECT_EQ(PcbApi_FindDominantRuleForObject(HandleOfPrimitive(Other), 2), HandleOfPrimitive(ForAll));
    EXPECT_EQ(PCBAPI_GetUnaryRuleForPrimitive(HandleOfPrimitive(OnGnd), 2), HandleOfPrimitive(ForGnd));
    // Here 1 means included and 0 not, so the result must not be read like a Query entry's return
    // code.
    EXPECT_EQ(PcbApi_Scope1_Includes(HandleOfPrimitive(ForGnd), HandleOfPrimitive(Other)), 0);
    EXPECT_EQ(PcbApi_Scope1_Includes(HandleOfPrimitive(ForGnd), HandleOfPrimitive(OnGnd)), 1);

    if (BoardObject->GetRuleList(0)->Count() == 0) BoardObject->AddDefaultRules();
    const PcbApiHandle A = HandleOfPrimitive(OnGnd), B = HandleOfPrimitive(Other);
    const PcbApiHandle Pair = PcbApi_FindDominantRuleForObjectPair(A, B, 0);
    // Both tracks are on the board and the first rule in the list covers them, so the pair lookup
    // answers that one.
    EXPECT_EQ(PrimitiveOf(Pair, eRuleObject), BoardObject->GetRuleList(0)->GetItem(0));
    EXPECT_EQ(PCBAPI_GetBinaryRuleForPrimitive(A, B, 0), Pair);
    // A track that lies on no board: a pair with such an object gets no rule, even though the
    // other object is placed.
    const PcbApiHandle Loose = PcbApi_CreateObject(4);
    EXPECT_EQ(PCBAPI_GetBinaryRuleForPrimitive(A, Loose, 0), 0u);
    // The centre lines lie 2000000 apart, and the track widths take a little off that. A clearance
    // of 1000000 fits in between and answers 0; one of 3000000 does not and answers 1.
    EXPECT_EQ(PCBAPI_CheckPrimitivesOverlapWithClearance(A, B, 1000000), 0);
    EXPECT_EQ(PCBAPI_CheckPrimitivesOverlapWithClearance(A, B, 3000000), 1);
    PcbApi_DestroyObject(Loose);
}

}  // namespace

namespace {
TEST_F(PcbApiEntries, TheCursorIsMovedWithinTheBoardsExtent) {
    // Both values lie outside the board, one on each side. They are pulled to the nearest limit
    // and not refused: 1200000000 becomes 999990000 and -5 becomes 0.
    std::int32_t X = 1200000000, Y = -5;
    ASSERT_EQ(PcbApi_QueryCursorLocation(0, 1, &X, &Y), 0);
    X = Y = 7;
    ASSERT_EQ(PcbApi_QueryCursorLocation(1, 1, &X, &Y), 0);
    EXPECT_EQ(X, 999990000);
    EXPECT_EQ(Y, 0);
    EXPECT_EQ(PcbApi_QueryCursorLocation(1, 0, &X, &Y), 1);  // not enabled
}

TEST_F(PcbApiEntries, ARectangleChosenByItsCornersComesBackOrdered) {
    // The user clicks in the board view, on the snap grid of a small area it shows.
    IPCBGraphicalViewInterface* View = api::CurrentBoardView();
    ASSERT_NE(View, nullptr);
    // All clicks below are multiples of 10000, so snapping leaves them where they are and the
    // expected corners are exact.
    BoardObject->SnapGridSize = BoardObject->SnapGridSizeX = BoardObject->SnapGridSizeY = 10000;
    // The area shown runs from 2990000 to 3070000 on both axes and so contains every click of the
    // script.
    View->ZoomToRect(2990000, 2990000, 3070000, 3070000);
    // The clicks are queued beforehand because the choosing call does not return until it has its
    // corners or is cancelled.
    test::TScriptedClicks Clicks(View);
    test::TPromptLog Prompts;
    Clicks.ClickAt(3050000, 3040000);  // top right, then bottom left
    Clicks.ClickAt(3010000, 3020000);
    const PcbApiShortString First = Short("First corner"), Second = Short("Second corner");
    std::int32_t X1 = 9, Y1 = 9, X2 = 9, Y2 = 9;
    // The first click has the larger X and Y, yet X1 and Y1 come back as 3010000 and 3020000: the
    // corners are ordered on each axis, not returned as clicked.
    EXPECT_EQ(PcbApi_ChooseRectangleByCorners(Board, &First, &Second, &X1, &Y1, &X2, &Y2), 1);
    EXPECT_EQ(std::vector<std::int32_t>({X1, Y1, X2, Y2}),
              (std::vector<std::int32_t>{3010000, 3020000, 3050000, 3040000}));
    EXPECT_EQ(Prompts.Prompts, (std::vector<std::string>{"First corner", "Second corner"}));
    // Cancelled at the second corner.
    Clicks.ClickAt(3010000, 3020000);
    // Only one click is queued, so the script runs out when the second corner is asked for, and
    // that counts as a cancel.
    EXPECT_EQ(PcbApi_ChooseRectangleByCorners(Board, &First, &Second, &X1, &Y1, &X2, &Y2), 0);
    // The first corner had been chosen, but a cancel gives back -1 and not a half-finished
    // rectangle.
    EXPECT_EQ(X1, -1);
    EXPECT_TRUE(Clicks.Idle());
}

}  // namespace
