/*
 * Exercises the primitive base class and the layer and object-id vocabulary it rests on, mostly by
 * driving tables of cases through small accessors. Primitives, owners and boards are locals, and a
 * board links what is added to it by address, so each test takes its primitives off the board
 * again before they go out of scope. Owners, record readers and views are reached through
 * installed services; the service structs defined here install themselves on construction and
 * reset on destruction, so each must be alive while the calls that reach it run. Snapshot tests
 * pair every push or modify bracket with a pop or drop.
 */
#include "TestPrimitives.h"
#include "model/base/Layers.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "services/formats/ParameterRecordServices.h"
#include "services/server/ViewServices.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace trazelle {
namespace {

using test::LinkTo;
using test::TTestBox;
using test::TTestOwner;
using test::TTestOwnerServices;

// ---- Vocabulary --------------------------------------------------------------------------------

TEST(LayersTest, NamesOfLayersAndObjectIds) {
    // The numbered runs are checked at both ends so that an offset slip shows: MidLayer1 is 2, so
    // 31 must be MidLayer30, and InternalPlane1 is 39, so 54 must be InternalPlane16. Values
    // outside the names, 83 and -1, give an empty string instead of failing.
    const std::pair<Integer, const char*> Layers[] = {{0, "NoLayer"},
                                                      {1, "TopLayer"},
                                                      {2, "MidLayer1"},
                                                      {31, "MidLayer30"},
                                                      {32, "BottomLayer"},
                                                      {33, "TopOverlay"},
                                                      {38, "BottomSolder"},
                                                      {39, "InternalPlane1"},
                                                      {54, "InternalPlane16"},
                                                      {55, "DrillGuide"},
                                                      {56, "KeepOutLayer"},
                                                      {57, "Mechanical1"},
                                                      {72, "Mechanical16"},
                                                      {73, "DrillDrawing"},
                                                      {74, "MultiLayer"},
                                                      {75, "ConnectLayer"},
                                                      {76, "BackGroundLayer"},
                                                      {79, "GridColor1"},
                                                      {80, "GridColor10"},
                                                      {82, "ViaHoleLayer"},
                                                      {83, ""},
                                                      {-1, ""}};
    for (const auto& [L, Name] : Layers) EXPECT_EQ(LayerName(L), Name) << L;
    EXPECT_EQ(ObjectIdName(0), "NoObject");
    EXPECT_EQ(ObjectIdName(10), "Poly");
    EXPECT_EQ(ObjectIdName(21), "BoardOutline");
    // The first id past BoardOutline has no name and answers with an empty string, as unnamed
    // layers do.
    EXPECT_EQ(ObjectIdName(22), "");
}

TEST(LayersTest, SetsAndSetAlgebra) {
    // The count together with both ends pins the set to layers 1 to 32 with no gaps.
    EXPECT_EQ(SignalLayers.Count(), 32u);
    EXPECT_TRUE(SignalLayers.Contains(1) && SignalLayers.Contains(32) && !SignalLayers.Contains(33));
    EXPECT_EQ(InternalPlanes, LayerSet::Range(39, 54));
    EXPECT_TRUE(MechanicalLayers.Contains(57) && MechanicalLayers.Contains(72) && !MechanicalLayers.Contains(73));
    EXPECT_TRUE((SignalLayers & InternalPlanes).Empty());
    // Layer 74 is in neither signal nor plane sets, so U is larger than SignalLayers by exactly
    // one member. That is why the difference is {74} and the subset test holds in one direction
    // only.
    const LayerSet U = SignalLayers | LayerSet{74};
    EXPECT_EQ((U - SignalLayers), LayerSet{74});
    EXPECT_TRUE(SignalLayers.SubsetOf(U) && !U.SubsetOf(SignalLayers));
    EXPECT_FALSE(LayerSet{}.Include(88).Include(-1).Contains(88));  // out of range ignored
    Byte Bytes[11];
    // Layer L is stored in byte L / 8 at bit L % 8. Layer 0 gives bit 0 of byte 0 (1), layer 9
    // gives bit 1 of byte 1 (2), and layer 87 gives bit 7 of byte 10 (0x80). Eleven bytes hold 88
    // layers, so 87 is the last valid number and 88 above is the first one ignored.
    LayerSet({0, 9, 87}).ToBytes(Bytes);
    EXPECT_EQ(Bytes[0], 1);
    EXPECT_EQ(Bytes[1], 2);
    EXPECT_EQ(Bytes[10], 0x80);
    EXPECT_EQ(LayerSet::FromBytes(Bytes), (LayerSet{0, 9, 87}));
    // Despite its name the set stops at id 17, so the board object is not a member.
    EXPECT_EQ(AllObjects, MakeObjectSet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_TRUE(InObjectSet(AllObjects, eEmbeddedObject) && !InObjectSet(AllObjects, eBoardObject));
}

TEST(PrimitiveTest, ObjectKindOfEachId) {
    // The low ids tried here map to themselves, but from 12 on the kind has its own numbering: 12
    // becomes 21, 15 becomes 73 and 20 becomes 75. Ids without a kind, such as 11, 14 and 17, give
    // 0, so 0 cannot be used to tell one of them from another.
    const std::pair<TObjectId, TObjectKind> Cases[] = {{0, 0},   {1, 1},   {4, 4},   {10, 10}, {11, 0},
                                                       {12, 21}, {13, 22}, {14, 0},  {15, 73}, {16, 74},
                                                       {17, 0},  {18, 0},  {20, 75}, {21, 0}};
    for (const auto& [Id, Kind] : Cases) {
        TPrimitive P;
        P.ObjectId = Id;
        EXPECT_EQ(P.GetObjectKind(), Kind) << int(Id);
    }
}

// ---- Flag words --------------------------------------------------------------------------------

TEST(PrimitiveTest, EachAccessorPairOwnsItsBit) {
    // Names the flag word a case lives in. The same mask recurs in different words (2 is
    // TempFlag2, InPolygon and TentingTop), so a mask alone does not identify a flag.
    enum class W { Attr, Own, Enable };
    struct Case {
        const char* Name;
        W Word;
        unsigned Mask;
        bool Inverted;  // the getter is true when the bit is clear
        std::function<bool(const TPrimitive&)> Get;
        std::function<void(TPrimitive&, bool)> Set;
    };
    // std::function accepts pointers to member functions and takes the object as first argument,
    // which lets one loop drive all the accessor pairs. The inverted rows store the negative:
    // Moveable owns bit 64, which is set when the primitive may not move. A zeroed attribute word
    // therefore means moveable, visible, not part of a template and user routed.
    const Case Cases[] = {
        {"TempFlag1", W::Attr, 1, false, &TPrimitive::GetTempFlag1, &TPrimitive::SetTempFlag1},
        {"TempFlag2", W::Attr, 2, false, &TPrimitive::GetTempFlag2, &TPrimitive::SetTempFlag2},
        {"TempFlag4", W::Attr, 4, false, &TPrimitive::GetTempFlag4, &TPrimitive::SetTempFlag4},
        {"DRCError", W::Attr, 8, false, &TPrimitive::GetDRCError, &TPrimitive::SetDRCError},
        {"TempFlag32", W::Attr, 32, false, &TPrimitive::GetTempFlag32, &TPrimitive::SetTempFlag32},
        {"Moveable", W::Attr, 64, true, &TPrimitive::GetMoveable, &TPrimitive::SetMoveable},
        {"Visible", W::Attr, 128, true, &TPrimitive::GetVisible, &TPrimitive::SetVisible},
        {"NotTemplate", W::Attr, 256, true, &TPrimitive::GetNotTemplate, &TPrimitive::SetNotTemplate},
        {"PolygonOutline", W::Attr, 512, false, &TPrimitive::GetPolygonOutline, &TPrimitive::SetPolygonOutline},
        {"Keepout", W::Attr, 4096, false, &TPrimitive::GetKeepout, &TPrimitive::SetKeepout},
        {"TearDrop", W::Attr, 0x4000, false, &TPrimitive::GetTearDrop, &TPrimitive::SetTearDrop},
        {"UserRouted", W::Attr, 0x8000, true, &TPrimitive::GetUserRouted, &TPrimitive::SetUserRouted},
        {"InPolygon", W::Own, 2, false, &TPrimitive::GetInPolygon, &TPrimitive::SetInPolygon},
        {"InComponent", W::Own, 8, false, &TPrimitive::GetInComponent, &TPrimitive::SetInComponent},
        {"InNet", W::Own, 16, false, &TPrimitive::GetInNet, &TPrimitive::SetInNet},
        {"InCoordinate", W::Own, 32, false, &TPrimitive::GetInCoordinate, &TPrimitive::SetInCoordinate},
        {"InDimension", W::Own, 64, false, &TPrimitive::GetInDimension, &TPrimitive::SetInDimension},
        {"TentingTop", W::Enable, 2, false, &TPrimitive::GetTentingTop, &TPrimitive::SetTentingTop},
        {"TentingBottom", W::Enable, 4, false, &TPrimitive::GetTentingBottom, &TPrimitive::SetTentingBottom},
        {"Tenting", W::Enable, 6, false, &TPrimitive::GetTenting, &TPrimitive::SetTenting},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPrimitive P;
        auto Word = [&] {
            return C.Word == W::Attr  ? unsigned(P.Attributes)
                   : C.Word == W::Own ? unsigned(P.Ownership)
                                      : unsigned(P.EnableFlags);
        };
        // Writing !Inverted is the call that sets the bit. For Moveable this is
        // SetMoveable(false), after which Attributes must be exactly 64; for TempFlag1 it is
        // SetTempFlag1(true) and 1. The entire word is compared, so a setter that also disturbs
        // another bit of its word fails here.
        C.Set(P, !C.Inverted);
        EXPECT_EQ(Word(), C.Mask);
        EXPECT_EQ(C.Get(P), !C.Inverted);
        // The opposite value must clear the bit again and bring the word back to zero, which a
        // setter that only ORs its mask in would not do.
        C.Set(P, C.Inverted);
        EXPECT_EQ(Word(), 0u);
        EXPECT_EQ(C.Get(P), C.Inverted);
    }
    // Either tenting bit makes the primitive tented.
    TPrimitive P;
    // The table has shown the Tenting setter writing both bits (mask 6); the getter must be
    // satisfied with one of them.
    P.SetTentingBottom(true);
    EXPECT_TRUE(P.GetTenting());
}

TEST(PrimitiveTest, NewAndDefaultFields) {
    TPrimitive P;
    EXPECT_EQ(P.QueryCacheIndex, -1);
    EXPECT_EQ(P.Layer, eTopLayer);
    EXPECT_EQ(P.Attributes | P.Ownership | P.EnableFlags | P.Tag, 0);
    // Every field gets a value other than its default first, so that a reset can be told from a
    // field that was left alone.
    P.Tag = 7;
    P.Attributes = 0xFFFF;
    P.Layer = eBottomLayer;
    P.QueryCacheIndex = 3;
    P.EnableFlags = 5;
    P.SetDefaults();
    EXPECT_EQ(P.Tag, 0);
    EXPECT_EQ(P.Attributes, 0);
    EXPECT_EQ(P.Layer, eTopLayer);
    EXPECT_EQ(P.QueryCacheIndex, -1);
    EXPECT_EQ(P.EnableFlags, 5);  // not a default
}

// A primitive is disabled only if enDisabled is set and every owner it is registered with has its
// own disabled-by bit set as well. One registered owner without that bit keeps it enabled, and
// with no owners enDisabled decides alone.
TEST(PrimitiveTest, EnabledUnlessDisabledThroughEveryRegisteredOwner) {
    struct Case {
        Word Enable;
        Byte Own;
        bool Enabled;
    };
    // In the fifth row the net's bit is set, but the primitive is also in a component whose bit is
    // clear, so it stays enabled; the sixth row adds the component's bit and it becomes disabled.
    // The last row has the net's bit without enDisabled, which has no effect.
    const Case Cases[] = {
        {0, 0, true},
        {enDisabled, 0, false},
        {enDisabled, owInNet, true},  // the net does not disable it
        {enDisabled | enDisabledByNet, owInNet, false},
        {enDisabled | enDisabledByNet, owInNet | owInComponent, true},
        {enDisabled | enDisabledByNet | enDisabledByComponent, owInNet | owInComponent, false},
        {enDisabled | enDisabledByPolygon, owInPolygon | owInCoordinate, true},
        {enDisabled | enDisabledByDimension | enDisabledByCoordinate, owInDimension | owInCoordinate, false},
        {enDisabledByNet, owInNet, true},  // not disabled directly
    };
    for (const Case& C : Cases) {
        TPrimitive P;
        P.EnableFlags = C.Enable;
        P.Ownership = C.Own;
        EXPECT_EQ(P.GetEnabled(), C.Enabled) << C.Enable << "/" << int(C.Own);
    }
    TPrimitive P;
    P.SetEnabled(false);
    EXPECT_EQ(P.EnableFlags, enDisabled);
    // The setter for the net adds its own bit and must leave the direct enDisabled bit standing,
    // because the getter needs both.
    P.SetEnabledThroughNet(false);
    EXPECT_EQ(P.EnableFlags, enDisabled | enDisabledByNet);
}

TEST(PrimitiveTest, SelectionNeedsABoard) {
    TBoard B;
    TTestBox P;
    P.SetSelected(true);
    EXPECT_FALSE(P.GetSelected());  // free primitives cannot become selected
    B.AddPrimitive(&P);
    P.SetSelected(true);
    EXPECT_TRUE(P.GetSelected());
    P.SetInBoard(false);  // leaving the board deselects
    EXPECT_FALSE(P.GetSelected());
    // P is still linked into B although its flag was cleared by hand. The flag goes back so that
    // RemovePrimitive meets the state AddPrimitive left.
    P.SetInBoard(true);
    B.RemovePrimitive(&P);
}

// A link field holds either an object's address or a save index stored as a pointer value. Values
// up to 64000 count as indexes and 64001 is the first taken for an object. An index of -1 also
// lands on the object side, so it does not work as a mark for "no link".
TEST(PrimitiveTest, IsObjectReferenceSeparatesSaveIndexes) {
    EXPECT_FALSE(IsObjectReference(nullptr));
    EXPECT_FALSE(IsObjectReference(SaveIndexLink<TNet>(5)));
    EXPECT_FALSE(IsObjectReference(SaveIndexLink<TNet>(64000)));
    EXPECT_TRUE(IsObjectReference(SaveIndexLink<TNet>(64001)));
    EXPECT_TRUE(IsObjectReference(SaveIndexLink<TNet>(-1)));
    TPrimitive P;
    EXPECT_TRUE(IsObjectReference(&P));
}

// ---- Snapshots ---------------------------------------------------------------------------------

TEST(PrimitiveTest, PopStateRestoresFieldsButKeepsListLinksAndViolations) {
    TTestBox A, B, C, V;
    A.Tag = 3;
    A.X2 = 500;
    A.Next = &B;
    // The snapshot records Next as &B. That link is changed below, so the test can tell a restored
    // link from a kept one.
    A.PushState();
    EXPECT_FALSE(A.StateChanged());
    A.Tag = 9;
    A.X2 = 900;
    A.Layer = eBottomLayer;
    EXPECT_TRUE(A.StateChanged());
    // The board relinked it and a violation attached itself meanwhile.
    A.Next = &C;
    A.Prev = &B;
    A.Violations = std::make_unique<TContainer>(skArray);
    A.Violations->Add(&V);
    // Tag, X2 and Layer come back from the snapshot, while Next, Prev and Violations stay as they
    // are on the live object. Putting the old &B back into Next would undo a relink made by the
    // board in the meantime and break its list.
    A.PopState();
    EXPECT_EQ(A.Tag, 3);
    EXPECT_EQ(A.X2, 500);
    EXPECT_EQ(A.Layer, eTopLayer);
    EXPECT_EQ(A.Next, &C);
    EXPECT_EQ(A.Prev, &B);
    ASSERT_TRUE(A.Violations);
    EXPECT_EQ(A.GetViolationCount(), 1);
    // Popping also uses the snapshot up, so none is left to restore a second time.
    EXPECT_EQ(A.GetStateImage(), nullptr);
    // Locals are destroyed in reverse order, so V goes before A. The container is emptied here to
    // keep A from holding a pointer to a V that no longer exists.
    A.Violations->Clear();
}

TEST(PrimitiveTest, CopyNeverSelectsRegistersOrChangesTheTemplateMark) {
    TTestBox Src(ePadObject, eBottomLayer);
    // The source carries bits that must travel (locked, keepout) and one that must not (selected).
    // The destination starts with only the template bit, which has to survive the copy.
    Src.Attributes = atSelected | atLocked | atKeepout;
    Src.Ownership = owInBoard | owInNet;
    Src.EnableFlags = enTentingTop | enDisabled;
    Src.Tag = 4;
    Src.Net = SaveIndexLink<TNet>(12);
    TTestBox Dest;
    Dest.Attributes = atTemplate;
    Dest.Ownership = owInComponent;
    Dest.Next = &Src;
    Src.CopyTo(Dest, false);
    EXPECT_FALSE(Dest.GetSelected());
    EXPECT_FALSE(Dest.GetNotTemplate());  // kept
    EXPECT_FALSE(Dest.GetMoveable());
    EXPECT_TRUE(Dest.GetKeepout());
    // The net link is copied but the ownership bits are cleared, those Dest had before included.
    // The copy names a net without being registered among its children, and it is on no board.
    EXPECT_EQ(Dest.Ownership, 0);
    EXPECT_EQ(Dest.EnableFlags, enTentingTop | enDisabled);
    EXPECT_EQ(Dest.Layer, eBottomLayer);
    EXPECT_EQ(Dest.Tag, 4);
    EXPECT_EQ(Dest.Net, Src.Net);
    // Dest was given a neighbour above; the copy has to end up in no list, so the link is cleared
    // and not carried over from either side.
    EXPECT_EQ(Dest.Next, nullptr);
    EXPECT_EQ(Dest.ObjectId, eTrackObject);  // not copied
    // CopyTo leaves the destination's object id alone, whereas Replicate makes the new object
    // itself and so gives it the source's id.
    const auto R = Src.Replicate(false);
    EXPECT_EQ(R->ObjectId, ePadObject);
    EXPECT_EQ(R->Layer, eBottomLayer);
    EXPECT_FALSE(R->GetSelected());
}

// ---- Owners ------------------------------------------------------------------------------------

TEST(PrimitiveTest, EndModifyWithNetClearedKeepsNamingTheOldNet) {
    TTestOwnerServices Owners;
    TBoard B;
    TTestOwner Net;
    B.AddPrimitive(&Net);
    TTestBox T;
    T.Net = LinkTo<TNet>(Net);
    // Adding to the board is what registers T with its net: the InNet bit is set and T enters the
    // net's children. Net had to be on the board already, since links to owners off the board are
    // not registered.
    B.AddPrimitive(&T);
    ASSERT_TRUE(T.GetInNet());
    EXPECT_EQ(Net.Children.size(), 1u);
    EXPECT_EQ(T.GetEffectiveNet(), LinkTo<TNet>(Net));

    T.BeginModify();
    T.Net = nullptr;
    // EndModify unregisters T from the net it had at BeginModify, then puts that link back in
    // place of the null. T.Net still names the old net afterwards, so whether T belongs to it must
    // be asked through GetInNet or GetEffectiveNet, not through the raw link.
    T.EndModify();
    EXPECT_EQ(T.Net, LinkTo<TNet>(Net));
    EXPECT_FALSE(T.GetInNet());
    EXPECT_TRUE(Net.Children.empty());
    EXPECT_EQ(T.GetEffectiveNet(), nullptr);
    T.DropState();

    // Moving to another net unregisters from the old one and registers with the new.
    TTestOwner Net2;
    B.AddPrimitive(&Net2);
    T.Net = LinkTo<TNet>(Net);
    T.SetInNet(false);
    T.BeginModify();
    T.Net = LinkTo<TNet>(Net2);
    T.EndModify();
    T.DropState();
    EXPECT_TRUE(T.GetInNet());
    EXPECT_EQ(Net2.Children, std::vector<TPrimitive*>{&T});

    // T leaves first, while its net is still there to be unregistered from.
    B.RemovePrimitive(&T);
    B.RemovePrimitive(&Net);
    B.RemovePrimitive(&Net2);
}

TEST(PrimitiveTest, AttachToOwnersIgnoresSaveIndexesAndOwnersOffTheBoard) {
    TTestOwnerServices Owners;
    TBoard B;
    TTestOwner Comp(eComponentObject);  // not in the board
    TTestBox T;
    // The two links fail for different reasons: 5 is a save index and must not be followed as a
    // pointer, while Comp is a real object that is not on the board. Neither may reach the owner
    // services, so the count of adds stays at zero.
    T.Net = SaveIndexLink<TNet>(5);
    T.Component = LinkTo<TComp>(Comp);
    B.AddPrimitive(&T);
    EXPECT_EQ(Owners.Adds, 0);
    EXPECT_FALSE(T.GetInNet());
    EXPECT_FALSE(T.GetInComponent());
    EXPECT_EQ(T.GetEffectiveComponent(), nullptr);
    B.RemovePrimitive(&T);
}

TEST(PrimitiveTest, EffectiveNetThroughThePolygon) {
    TTestOwnerServices Owners;
    TBoard B;
    TTestOwner Net, Poly(ePolyObject);
    // Piece has no net of its own, and the net is not on the board. The answer can come only by
    // way of the polygon's net.
    Poly.PolygonNet = LinkTo<TNet>(Net);
    B.AddPrimitive(&Poly);
    TTestBox Piece;
    Piece.Polygon = LinkTo<TPoly>(Poly);
    EXPECT_EQ(Piece.GetEffectiveNet(), LinkTo<TNet>(Net));  // free: the link decides
    B.AddPrimitive(&Piece);
    EXPECT_EQ(Piece.GetEffectiveNet(), LinkTo<TNet>(Net));
    // Once Piece is on a board the membership bit decides, so clearing it hides the net even
    // though the polygon link is untouched.
    Piece.SetInPolygon(false);
    EXPECT_EQ(Piece.GetEffectiveNet(), nullptr);
    // The bit goes back before the removal so that Piece is again marked as a member and gets
    // taken out of the polygon's children.
    Piece.SetInPolygon(true);
    B.RemovePrimitive(&Piece);
    EXPECT_TRUE(Poly.Children.empty());
    B.RemovePrimitive(&Poly);
}

TEST(PrimitiveTest, TestPointLocksThePrimitiveAndItsComponent) {
    TTestOwnerServices Owners;
    TBoard B;
    TTestOwner Comp(eComponentObject);
    B.AddPrimitive(&Comp);
    TTestBox Pad(ePadObject);
    Pad.Component = LinkTo<TComp>(Comp);
    B.AddPrimitive(&Pad);
    // The lock reaches the component through the pad's registered link, which is why both objects
    // are on the board before the flag is set.
    Pad.SetTestPointBottom(true);
    EXPECT_TRUE(Pad.GetTestPointBottom());
    EXPECT_FALSE(Pad.GetMoveable());
    EXPECT_FALSE(Comp.GetMoveable());
    Pad.SetTestPointBottom(false);
    EXPECT_FALSE(Pad.GetMoveable());  // clearing does not unlock
    B.RemovePrimitive(&Pad);
    B.RemovePrimitive(&Comp);
}

TEST(PrimitiveTest, DimensionMembersEditIndependentlyOnlyInOriginalDimensions) {
    TTestOwnerServices Owners;
    TTestOwner Dim(eDimensionObject);
    TTestBox T;
    EXPECT_TRUE(T.CanEditIndependently(0));
    T.Dimension = LinkTo<TDimension>(Dim);
    T.SetInDimension(true);
    // Outside a dimension the answer was yes. Inside one it depends on the dimension's kind: 1
    // refuses and 8 allows.
    Dim.DimensionKind = 1;
    EXPECT_FALSE(T.CanEditIndependently(0));
    Dim.DimensionKind = 8;
    EXPECT_TRUE(T.CanEditIndependently(0));
}

TEST(PrimitiveTest, OwnerLinksWithoutAGroupUnitAreReportedNotFollowed) {
    // Owner services that answer for no group at all stand in for a missing group unit.
    struct TNoGroupUnit : TOwnerServices {
        TNoGroupUnit() { InstallOwnerServices(this); }
        // The reset keeps this empty service from staying installed after the struct is gone.
        ~TNoGroupUnit() override { ResetOwnerServices(); }
    } NoGroups;
    TBoard B;
    TTestOwner Net;
    TTestBox T;
    T.Net = LinkTo<TNet>(Net);
    // The exception leaves AddPrimitive half done, with T already linked into the board. The three
    // calls that follow undo this by hand, because T is destroyed before B and the board must not
    // keep its address.
    EXPECT_THROW(B.AddPrimitive(&T), EOwnerServicesMissing);
    T.SetInBoard(false);
    B.UnlinkPrimitive(&T);
    B.RemoveFromSpatialIndex(&T);
}

TEST(PrimitiveTest, RestoreOwnerMembershipsMovesBetweenNets) {
    TTestOwnerServices Owners;
    TBoard B;
    TTestOwner Old, New;
    B.AddPrimitive(&Old);
    B.AddPrimitive(&New);
    TTestBox T;
    T.Net = LinkTo<TNet>(Old);
    B.AddPrimitive(&T);
    ASSERT_EQ(Old.Children.size(), 1u);
    // Undo swapped the state: the snapshot says Old (registered), the object says New.
    T.PushState();
    T.Net = LinkTo<TNet>(New);
    // The snapshot tells which net to leave and the live fields tell which to join: T is taken out
    // of Old's children and put into New's, and its InNet bit ends up set.
    T.RestoreOwnerMemberships();
    // The snapshot is dropped and not popped, since popping would set T.Net back to Old after the
    // memberships have moved.
    T.DropState();
    EXPECT_TRUE(Old.Children.empty());
    EXPECT_EQ(New.Children, std::vector<TPrimitive*>{&T});
    EXPECT_TRUE(T.GetInNet());
    B.RemovePrimitive(&T);
    B.RemovePrimitive(&Old);
    B.RemovePrimitive(&New);
}

// ---- Points, texts, rule values ---------------------------------------------------------------

TEST(PrimitiveTest, NearestConnectionPointKeepsTheFirstOfEqualDistances) {
    TTestBox T;
    Coord PX = 1, PY = 1;
    // With no connection points the answer is false, yet the outputs are still written with the
    // primitive's own location. They start at 1 so that the write can be seen.
    EXPECT_FALSE(T.GetNearestConnectionPoint(0, 0, PX, PY));
    EXPECT_EQ(PX, T.GetX());
    // From the origin the distances are 100, 100, 50 and 50. The third point wins, and the fourth
    // does not replace it because an equal distance is not nearer.
    T.ConnectionPoints = {{100, 0}, {-100, 0}, {0, 50}, {0, -50}};
    ASSERT_TRUE(T.GetNearestConnectionPoint(0, 0, PX, PY));
    EXPECT_EQ(PX, 0);
    EXPECT_EQ(PY, 50);
    Integer Index = 0;
    // Snap point numbers run one ahead of positions in the vector: the nearest point, at position
    // 2, is number 3, and number 2 is (-100, 0). With four points, number 5 is out of range.
    EXPECT_TRUE(T.GetNearestSnapPointIndex(0, 0, Index));
    EXPECT_EQ(Index, 3);
    EXPECT_TRUE(T.GetSnapPoint(2, PX, PY));
    EXPECT_EQ(PX, -100);
    EXPECT_FALSE(T.GetSnapPoint(5, PX, PY));
}

TEST(PrimitiveTest, IdentifierAndDescription) {
    TTestBox Via(eViaObject);
    std::string S;
    Via.GetIdentifier(S);
    EXPECT_EQ(S, "Via[0mil,0mil]");
    // Coordinates count 10000 units to the mil, so 1000 * 10000 is printed as 1000mil. The
    // identifier shows the box's first corner, not the second.
    TTestBox Track(eTrackObject, eTopLayer, 1000 * 10000, 2000 * 10000, 1001 * 10000, 2001 * 10000);
    Track.GetIdentifier(S);
    EXPECT_EQ(S, "Track[1000mil,2000mil]");
    Track.GetDescription(S);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the text open.
    EXPECT_EQ(S.rfind("Primitive On Layer : ", 0), 0u);
    Track.GetDetailText(S);
    // S still held the description, so an empty result shows that the text is replaced and not
    // appended to.
    EXPECT_EQ(S, "");
}

// P is on no board, so no rule can supply a value. At 10000 units to the mil, 100000 is 10 mil,
// 40000 is 4 mil and 500000 is 50 mil; the 4 relief entries are a plain count.
TEST(PrimitiveTest, RuleValuesFallBackToTheirDefaults) {
    TTestBox P;
    EXPECT_EQ(P.GetReliefConductorWidth(), 100000);
    EXPECT_EQ(P.GetReliefEntries(), 4);
    EXPECT_EQ(P.GetReliefAirGap(), 100000);
    EXPECT_EQ(P.GetReliefExpansion(), 200000);
    EXPECT_EQ(P.GetPlaneConnectStyle(), 0);
    EXPECT_EQ(P.GetPasteMaskExpansion(), 0);
    EXPECT_EQ(P.GetSolderMaskExpansion(), 40000);
    EXPECT_EQ(P.GetPowerPlaneClearance(), 200000);
    EXPECT_EQ(P.GetMinWidthRuleValue(), 100000);
    EXPECT_EQ(P.GetRoutingTopology(), 0);
    EXPECT_EQ(P.GetViaStyleWidth(), 500000);
}

TEST(PrimitiveTest, FlipLayerSwapsTheSidedLayers) {
    // Top and bottom swap as 1 with 32, 33 with 34, 35 with 36 and 37 with 38. Layers 2 and 59
    // have no fixed opposite and stay; 59 is mechanical, but without a board there are no pairs to
    // look it up in.
    const std::pair<TLayer, TLayer> Cases[] = {{1, 32}, {32, 1}, {33, 34}, {36, 35}, {37, 38}, {2, 2}, {59, 59}};
    for (const auto& [From, To] : Cases) {
        TPrimitive P;
        P.Layer = From;
        P.FlipLayer();
        EXPECT_EQ(P.Layer, To) << int(From);
    }
}

TEST(PrimitiveTest, FlipLayerMovesMechanicalLayersThroughTheFirstPairThatHoldsThem) {
    TBoard B;
    B.MechanicalPairs->AddPair(eMechanical1, eMechanical1 + 2);
    B.MechanicalPairs->AddPair(eMechanical1 + 2, eMechanical1 + 4);
    // Mechanical 3 is in both pairs, (1, 3) and (3, 5). Flipping from 3 uses the first pair and
    // gives 1, not 5; flipping from 5 finds only the second and gives 3. Mechanical 8 is in no
    // pair and stays put.
    const std::pair<TLayer, TLayer> Cases[] = {
        {eMechanical1 + 2, eMechanical1}, {eMechanical1 + 4, eMechanical1 + 2}, {eMechanical1 + 7, eMechanical1 + 7}};
    for (const auto& [From, To] : Cases) {
        TTestBox T(eFillObject, From, 0, 0, 10000, 10000);
        T.SetBoard(&B);
        // The target is switched off first to show that a flip switches on the layer it moves to.
        // When the layer does not change, nothing is switched on.
        B.GetLayer(To)->MechanicalEnabled = false;
        T.FlipLayer();
        EXPECT_EQ(T.Layer, To) << int(From);
        EXPECT_EQ(B.GetLayer(To)->MechanicalEnabled, To != From) << int(From);
    }
}

// The file formats' record reader as the primitive hands itself to it, and the views.
struct TRecordReader : TParameterRecordServices {
    TRecordReader() { InstallParameterRecordServices(this); }
    ~TRecordReader() override { ResetParameterRecordServices(); }
    void ReadParameters(TPrimitive&, std::string_view Text, Integer Version) override {
        // Version and text are joined into one string, such as "5:Width=10mil", so that a table
        // row can check both with one comparison.
        Read.push_back(std::to_string(Version) + ":" + std::string(Text));
    }
    void WriteParameters(const TPrimitive&, std::string& Text, Integer Version) override {
        // Appends to the text it is given, so three writes into one string show both the version
        // and the order of the calls.
        Text += "V" + std::to_string(Version);
    }
    std::vector<std::string> Read;
};

struct TPlacingViews : TViewServices {
    TPlacingViews() { InstallViewServices(this); }
    ~TPlacingViews() override { InstallViewServices(nullptr); }
    void Notify(TBoard&, TPrimitive&, TViewNotice Notice, Integer A, Integer B) override {
        Notices.push_back(std::to_string(static_cast<int>(Notice)) + "," + std::to_string(A) + "," + std::to_string(B));
    }
    bool GetCursorLocation(IPCBGraphicalViewInterface&, Coord& X, Coord& Y) override {
        X = 50000;
        Y = 70000;
        return true;
    }
    Integer PlaceInteractively(TPrimitive&, IPCBGraphicalViewInterface&) override { return Placement; }
    std::vector<std::string> Notices;
    // The answer given for interactive placement: 2 counts as placed, and the test switches it to
    // 1 for a cancelled one.
    Integer Placement = 2;
};

TEST(PrimitiveTest, StateFromTextSetsTheKeepOutAndReadsTheRest) {
    TRecordReader Reader;
    struct TCase {
        const char* Text;
        bool Keepout;  // before
        bool Answer;
        bool KeepoutAfter;
        const char* Read;  // what the version-5 reader got; empty: not called
    };
    // The Keepout entry is handled by the primitive itself and removed from the text, with Toggle
    // inverting the current value. What is left goes to the reader, but a lone $Description entry
    // does not. The answer is true exactly in the rows where the reader is called, so a change of
    // keepout alone still returns false.
    const TCase Cases[] = {
        {"Keepout=TRUE|$Description=Track", false, false, true, ""},
        {"Keepout=false|Width=10mil", true, true, false, "5:Width=10mil"},
        {"Keepout=Toggle", true, false, false, ""},
        {"Keepout=Toggle", false, false, true, ""},
        {"Width=10mil", true, true, true, "5:Width=10mil"},
        {"", false, false, false, ""},
    };
    for (const TCase& C : Cases) {
        Reader.Read.clear();
        TPrimitive P;
        P.SetKeepout(C.Keepout);
        std::string Text = C.Text;
        EXPECT_EQ(P.SetStateFromText(Text), C.Answer) << C.Text;
        EXPECT_EQ(P.GetKeepout(), C.KeepoutAfter) << C.Text;
        EXPECT_EQ(Reader.Read,
                  std::string_view(C.Read).empty() ? std::vector<std::string>{} : std::vector<std::string>{C.Read})
            << C.Text;
    }
    TPrimitive P;
    std::string Out;
    P.WriteParametersV3(Out);
    P.WriteParametersV4(Out);
    P.WriteParametersV5(Out);
    EXPECT_EQ(Out, "V3V4V5");
}

TEST(PrimitiveTest, PlacementFromParametersAndViewNotices) {
    TPlacingViews Views;
    TBoard B;
    TTestBox T(eFillObject, eTopLayer, 0, 0, 10000, 10000);
    // The caller reads the location from the record.
    EXPECT_TRUE(T.PlaceFromParameters("Location.x=1mil|Location.y=2mil", nullptr));
    // Two numbered points are accepted as a location just like a single one, and neither form
    // needs a view.
    EXPECT_TRUE(T.PlaceFromParameters("Location1.x=1|Location1.y=2|Location2.x=3|Location2.y=4", nullptr));
    EXPECT_FALSE(T.PlaceFromParameters("Location.x=1mil", nullptr));  // no view to place in
    auto* View = reinterpret_cast<IPCBGraphicalViewInterface*>(&B);  // never read through
    // Without a location in the text the primitive first moves to the view's cursor, here (50000,
    // 70000), and is then placed interactively.
    EXPECT_TRUE(T.PlaceFromParameters("", View));
    EXPECT_EQ(T.GetX(), 50000);
    Views.Placement = 1;  // cancelled
    EXPECT_FALSE(T.PlaceFromParameters("", View));

    T.HideInViews();  // off a board: nothing
    EXPECT_TRUE(Views.Notices.empty());
    // Setting the board pointer is enough for notices to be sent. T is never added to B, so there
    // is nothing to remove at the end.
    T.SetBoard(&B);
    T.HideInViews();
    T.ShowInViews();
    T.EraseFromViews();
    T.DisplayInViews(2, 3);
    // Each entry is the notice number followed by its two arguments. Hide, show and erase are 0, 1
    // and 2 with zero arguments, and display is 3 and passes on its 2 and 3.
    EXPECT_EQ(Views.Notices, (std::vector<std::string>{"0,0,0", "1,0,0", "2,0,0", "3,2,3"}));
}

TEST(PrimitiveTest, HitTestNeedsABoardAndAShapeUnderThePoint) {
    TBoard B;
    TTestBox T(eFillObject, eTopLayer, 0, 0, 10000, 10000);
    // The point lies inside the box, so only the missing board makes this fail.
    EXPECT_FALSE(T.HitTest(5000, 5000));
    B.AddPrimitive(&T);
    EXPECT_TRUE(T.HitTest(5000, 5000));
    EXPECT_FALSE(T.HitTest(20000, 5000));
    B.RemovePrimitive(&T);
}

TEST(PrimitiveTest, EditWithDialogSendsTheModifyBracket) {
    test::TRouterScope Router;
    test::TRecordingRobot Robot;
    struct TCancelled : TTestBox {
        Integer EditProperties(IPCBGraphicalViewInterface*) override {
            // Changes a field on every call, whatever the answer, so that the test can see whether
            // the snapshot brings the old value back.
            X2 = 77;
            return Answer;
        }
        Integer Answer = 7;
    } T;
    EXPECT_EQ(T.EditPrimitiveWithDialog(nullptr), 7);
    // Code 1 opens the bracket and 4 closes it when the dialog answers anything but 1, as the 7
    // does here; an answer of 1 closes it with 3 instead.
    EXPECT_EQ(Robot.Codes(), (std::vector<Integer>{1, 4}));
    EXPECT_NE(T.GetStateImage(), nullptr);  // the caller restores the snapshot
    T.PopState();
    // The dialog had set X2 to 77; the pop returns it to the box's starting 10000.
    EXPECT_EQ(T.X2, 10000);
    Robot.Events.clear();
    T.Answer = 1;
    EXPECT_EQ(T.EditPrimitiveWithDialog(nullptr), 1);
    EXPECT_EQ(Robot.Codes(), (std::vector<Integer>{1, 3}));
    EXPECT_EQ(Robot.Events[1].Subject, &T);
    // The accepted edit also leaves its snapshot to the caller, who drops it to keep the new
    // values.
    T.DropState();
}

}  // namespace
}  // namespace trazelle
