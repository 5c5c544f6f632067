// The exported records of components, nets, classes, connection lines and from-tos, called as a
// client calls them: handles of the handle table, the caller's variables, modes 0, 1, 2 and
// others.
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace trazelle;

namespace {

PcbApiShortString Short(std::string_view Text) {
    PcbApiShortString S{};
    api::ToShortString(&S, Text);
    return S;
}
std::string Text(const PcbApiShortString& S) { return api::FromShortString(&S); }

// The component record as a client keeps it.
struct TComponentRecord {
    std::uint16_t Attributes = 0, StateWord = 0;
    std::uint8_t Layer = 0, Moveable = 0;
    PcbApiHandle NameText = 0, CommentText = 0;
    PcbApiShortString Pattern{};
    std::uint8_t NameOn = 0, CommentOn = 0;
    std::int32_t X = 0, Y = 0, GroupNum = 0;
    double Rotation = 0;
    std::uint8_t PrimitiveLock = 0;

    std::int32_t Query(std::uint8_t Mode, PcbApiHandle C) {
        return PcbApi_QueryComponent(Mode, C, &Attributes, &StateWord, &Layer, &Moveable, &NameText, &CommentText,
                                     &Pattern, &NameOn, &CommentOn, &X, &Y, &GroupNum, &Rotation, &PrimitiveLock);
    }
};

class GroupRecords : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        api::InstallHandleTable();
        Comp = new TComp;
        Comp->Designator->SetText("U1");
        Comp->Pattern.SetText("DIP14");
        Comp->X = 100000;
        Comp->Y = 0;
        Comp->Layer = eTopLayer;
        Pad = new TPad;
        Pad->SetName("1");
        Pad->X = 200000;
        Pad->Y = 0;
        Pad->Layer = eTopLayer;
        Comp->AddPrimitive(Pad);
        Board.AddPrimitive(Comp);
        Net = new TNet;
        Net->SetName("GND");
        Board.AddPrimitive(Net);
        C = api::HandleOfPrimitive(Comp);
    }
    void TearDown() override {
        api::FreeHandleTable();
        FreeEventRouter();
    }
    TBoard Board;
    TComp* Comp = nullptr;
    TPad* Pad = nullptr;
    TNet* Net = nullptr;
    PcbApiHandle C = 0;
};

TEST_F(GroupRecords, ComponentReadsAndRawWrites) {
    TComponentRecord R;
    ASSERT_EQ(0, R.Query(1, C));
    EXPECT_EQ("DIP14", Text(R.Pattern));
    EXPECT_EQ(100000, R.X);
    EXPECT_EQ(eTopLayer, R.Layer);
    EXPECT_EQ(Comp->Designator.get(), api::PrimitiveOf(R.NameText, eTextObject));
    EXPECT_EQ(Comp->Comment.get(), api::PrimitiveOf(R.CommentText, eTextObject));

    // Mode 0 stores the values as they are: the children stay where they were.
    R.X = 300000;
    R.Pattern = Short("SO14");
    R.GroupNum = 7;
    EXPECT_EQ(0, R.Query(0, C));
    EXPECT_EQ(300000, Comp->X);
    EXPECT_EQ("SO14", Comp->Pattern.GetText());
    EXPECT_EQ(7, Comp->GroupNum);
    EXPECT_EQ(200000, Pad->X);

    // Only modes 0 to 2 act; others answer 0 and move nothing.
    TComponentRecord Untouched;
    Untouched.X = -5;
    EXPECT_EQ(0, Untouched.Query(7, C));
    EXPECT_EQ(-5, Untouched.X);

    // A side other than top or bottom, or a rotation that is no number, is refused whole.
    R.Layer = eMidLayer1;
    R.GroupNum = 9;
    EXPECT_EQ(1, R.Query(0, C));
    R.Layer = eTopLayer;
    R.Rotation = std::nan("");
    EXPECT_EQ(1, R.Query(0, C));
    EXPECT_EQ(7, Comp->GroupNum);
}

TEST_F(GroupRecords, ComponentModeTwoMovesTurnsAndFlipsItsChildren) {
    Comp->NameAutoPosition = 1;  // auto-positioned: the designator's rotation stays
    Comp->Designator->Rotation = 0;
    TComponentRecord R;
    ASSERT_EQ(0, R.Query(1, C));
    R.Rotation = 90;
    EXPECT_EQ(0, R.Query(2, C));
    EXPECT_NEAR(90, Comp->Rotation, 1e-9);
    EXPECT_EQ(100000, Pad->X);  // turned about the component's location
    EXPECT_EQ(100000, Pad->Y);
    EXPECT_EQ(0, Comp->Designator->Rotation);
    EXPECT_EQ(1, Comp->NameAutoPosition);

    R.X = 150000;
    R.Layer = eBottomLayer;
    EXPECT_EQ(0, R.Query(2, C));
    EXPECT_EQ(150000, R.X);  // the caller gets the resulting place
    EXPECT_EQ(eBottomLayer, Comp->Layer);
    EXPECT_EQ(150000, Pad->X);
    EXPECT_EQ(eBottomLayer, Pad->Layer);
}

TEST_F(GroupRecords, ComponentExtrasAndChildren) {
    std::int32_t Height = 250, Union = 3;
    std::uint8_t NamePos = 2, CommentPos = 4;
    EXPECT_EQ(1, PcbApi_QueryComponentEx(0, C, &Height, &NamePos, &CommentPos, &Union));  // 1 although written
    EXPECT_EQ(250, Comp->Height);
    EXPECT_EQ(4, Comp->CommentAutoPosition);

    PcbApiShortString S[7];
    for (int I = 0; I < 7; ++I) S[I] = Short("s" + std::to_string(I));
    EXPECT_EQ(0, PcbApi_QueryComponentSourceLinks(2, C, &S[0], &S[1], &S[2], &S[3], &S[4], &S[5], &S[6]));
    EXPECT_EQ("s1", Comp->SourceUniqueId);
    EXPECT_EQ("s6", Comp->SourceDescription);
    PcbApiShortString Out[7] = {};  // empty: a mode that does nothing leaves them so
    EXPECT_EQ(0, PcbApi_QueryComponentSourceLinks(7, C, &Out[0], &Out[1], &Out[2], &Out[3], &Out[4], &Out[5], &Out[6]));
    EXPECT_EQ(0, Out[0].Length);  // another mode does nothing
    EXPECT_EQ(0, PcbApi_QueryComponentSourceLinks(1, C, &Out[0], &Out[1], &Out[2], &Out[3], &Out[4], &Out[5], &Out[6]));
    EXPECT_EQ("s3", Text(Out[3]));

    std::uint8_t Kind = 4;
    EXPECT_EQ(0, PcbApi_QueryComponentKind(0, C, &Kind));
    EXPECT_EQ(4, Comp->ComponentKind);
    std::int32_t Offset = 0;
    EXPECT_EQ(0, PcbApi_QueryComponentChannelOffset(1, C, &Offset));
    EXPECT_EQ(-1, Offset);

    std::uint8_t Id = ePadObject;
    std::uint16_t Index = 1;
    PcbApiHandle Child = 0;
    EXPECT_EQ(0, PcbApi_QueryComponent_GetObjectAt(C, &Id, &Index, &Child));
    EXPECT_EQ(Pad, api::PrimitiveOf(Child));
    Index = 2;
    EXPECT_EQ(0, PcbApi_QueryComponent_GetObjectAt(C, &Id, &Index, &Child));
    EXPECT_EQ(0u, Child);

    PcbApiShortString Id2{};
    EXPECT_EQ(2, PcbApi_QueryComponentUniqueId(1, C, &Id2));  // not supported: never raises out
    EXPECT_EQ(1, PcbApi_QueryComponentUniqueId(1, api::HandleOfPrimitive(Net), &Id2));
    EXPECT_EQ(0, PcbApi_QueryComponent_ApplyAutopositionNameComment(C));
}

TEST_F(GroupRecords, NetsClassesConnectionsAndFromTos) {
    const PcbApiHandle N = api::HandleOfPrimitive(Net);
    std::uint16_t State = 0;
    PcbApiShortString Name = Short("VCC");
    std::uint8_t Visible = 0;
    std::uint32_t Color = 0x123456;
    EXPECT_EQ(0, PcbApi_QueryNet(2, N, &State, &Name, &Visible, &Color));
    EXPECT_EQ("VCC", Net->GetName());
    EXPECT_EQ(0, Net->ConnectionsVisible);
    EXPECT_EQ(0x123456u, Net->Color);
    std::int32_t Width = 0, Via = 0, Reserved = 9;
    EXPECT_EQ(0, PcbApi_QueryNetRules(N, &Width, &Via, &Reserved));
    EXPECT_EQ(0, Reserved);
    EXPECT_GT(Width, 0);

    TObjectClass Class(ckNetClass);
    const PcbApiHandle K = api::HandleOfPrimitive(&Class);
    std::uint8_t Kind = ckPadClass, Super = 1;
    Name = Short("Power");
    EXPECT_EQ(0, PcbApi_QueryClass(0, K, &State, &Kind, &Super, &Name));
    EXPECT_EQ("Power", Class.GetName());
    EXPECT_TRUE(Class.SuperClass);
    Kind = 200;
    EXPECT_EQ(1, PcbApi_QueryClass(0, K, &State, &Kind, &Super, &Name));

    TConnection Line;
    Line.Net = Net;
    const PcbApiHandle L = api::HandleOfPrimitive(&Line);
    std::int32_t X1 = 1, Y1 = 2, X2 = 3, Y2 = 4;
    std::uint8_t L1 = eTopLayer, L2 = eBottomLayer;
    PcbApiHandle LineNet = 0;
    EXPECT_EQ(0, PcbApi_QueryFromTo(0, L, &State, &X1, &Y1, &L1, &X2, &Y2, &L2, &LineNet));
    EXPECT_EQ(4, Line.Y2);
    EXPECT_EQ(Net, Line.Net);  // the net is read only
    EXPECT_EQ(0, PcbApi_QueryFromTo(1, L, &State, &X1, &Y1, &L1, &X2, &Y2, &L2, &LineNet));
    EXPECT_EQ(N, LineNet);
    L1 = 0;
    EXPECT_EQ(1, PcbApi_QueryFromTo(0, L, &State, &X1, &Y1, &L1, &X2, &Y2, &L2, &LineNet));

    TFromTo FromTo;
    const PcbApiHandle F = api::HandleOfPrimitive(&FromTo);
    PcbApiShortString From = Short("U1-1"), To = Short("U2-3"), FNet = Short("GND");
    EXPECT_EQ(0, PcbApi_QueryManualFromTo(0, F, &State, &From, &To, &FNet, &Color));
    EXPECT_EQ("U2-3", FromTo.GetToPadName());
    PcbApiShortString Read{};
    EXPECT_EQ(0, PcbApi_QueryManualFromTo(1, F, &State, &Read, &To, &FNet, &Color));
    EXPECT_EQ("U1-1", Text(Read));
}

TEST_F(GroupRecords, BadCallsAnswerOneAndChangeNothing) {
    const PcbApiHandle Stale = [] {
        TNet Gone;
        return api::HandleOfPrimitive(&Gone);
    }();
    TComponentRecord R;
    R.X = 42;
    for (PcbApiHandle H :
         {PcbApiHandle{0}, Stale, api::HandleOfPrimitive(Net), api::HandleOf(&Board), ~PcbApiHandle{0}}) {
        for (std::uint8_t Mode : {0, 1, 2, 7}) {
            EXPECT_EQ(1, R.Query(Mode, H));
            std::uint8_t B = 0;
            std::uint16_t W = 0, Index = 1;
            std::int32_t I = 0;
            PcbApiHandle Out = 0;
            PcbApiShortString S{};
            EXPECT_EQ(1, PcbApi_QueryComponentKind(Mode, H, &B));
            EXPECT_EQ(1, PcbApi_QueryComponentChannelOffset(Mode, H, &I));
            EXPECT_EQ(1, PcbApi_QueryComponentSourceLinks(Mode, H, &S, &S, &S, &S, &S, &S, &S));
            EXPECT_EQ(1, PcbApi_QueryLibComponent(Mode, H, &W, &W, &I, &S, &I, &I, &B));
            EXPECT_EQ(1, PcbApi_QueryComponent_GetObjectAt(H, &B, &Index, &Out));
            EXPECT_EQ(1, PcbApi_QueryComponentEx(Mode, H, &I, &B, &B, &I));
            EXPECT_EQ(1, PcbApi_QueryClass(Mode, H, &W, &B, &B, &S));
            EXPECT_EQ(1, PcbApi_QueryFromTo(Mode, H, &W, &I, &I, &B, &I, &I, &B, &Out));
            EXPECT_EQ(1, PcbApi_QueryManualFromTo(Mode, H, &W, &S, &S, &S, nullptr));
            EXPECT_EQ(1, PcbApi_QueryComponent_ApplyAutopositionNameComment(H));
        }
    }
    EXPECT_EQ(42, R.X);
    // Missing variables are refused too.
    std::uint8_t B = 0;
    EXPECT_EQ(1, PcbApi_QueryComponentKind(1, C, nullptr));
    EXPECT_EQ(1, PcbApi_QueryNet(1, api::HandleOfPrimitive(Net), nullptr, nullptr, &B, nullptr));
    EXPECT_EQ(1, PcbApi_QueryNetRules(api::HandleOfPrimitive(Net), nullptr, nullptr, nullptr));
    EXPECT_EQ(1, PcbApi_QueryComponent(1, C, nullptr, nullptr, &B, &B, nullptr, nullptr, nullptr, &B, &B, nullptr,
                                       nullptr, nullptr, nullptr, &B));
}

}  // namespace
