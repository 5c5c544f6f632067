/*
 * Takes dimensions through text records kept in embedded objects and checks that they come back
 * the same. On the writing side DimensionsToEmbedded adds marked embedded objects, and
 * RemoveMarkedEmbedded clears them once the text is taken. On the reading side the primitives are
 * registered first, because EmbeddedToDimensions looks references up by save index; the converted
 * records are then removed the same way. Damaged or oversized input must leave no half-done
 * conversion on the board. The last tests install the structural robots and check that dimensions
 * follow, freeze or go when a command changes a pad.
 */
#include "model/dimensions/DimConverter.h"

#include "TestPrimitives.h"
#include "model/base/PcbParam.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimOriginal.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/StructuralRobots.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Text.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using test::Command;
using test::Modify;

// A record with one key's value replaced (the key must be there).
std::string WithValue(std::string Record, const std::string& K, const std::string& V) {
    // The bar and the equals sign are part of the search so that a key matches whole: Angle does
    // not stop at |Text1Angle=.
    const std::size_t At = Record.find("|" + K + "=");
    EXPECT_NE(At, std::string::npos) << K;
    if (At == std::string::npos) return Record;
    // The 2 skips the bar and the equals sign. For |Angle=0|Layer and the key Angle, At is 0, From
    // is 7 and End is 8, so one character is replaced. The last key has no bar after it and is
    // replaced up to the end of the record.
    const std::size_t From = At + K.size() + 2;
    const std::size_t End = Record.find('|', From);
    return Record.replace(From, End == std::string::npos ? std::string::npos : End - From, V);
}

std::vector<TEmbedded*> EmbeddedOn(TBoard& B) {
    std::vector<TEmbedded*> Found;
    B.ForEachObject([&](TPrimitive* P) { Found.push_back(static_cast<TEmbedded*>(P)); }, ObjectBit(eEmbeddedObject),
                    LayerSet::Range(1, 75), 0);
    return Found;
}

std::vector<TDimension*> DimensionsOn(TBoard& B) {
    std::vector<TDimension*> Found;
    for (TPrimitive* P = B.Dimensions; P; P = P->Next) Found.push_back(static_cast<TDimension*>(P));
    return Found;
}

TEmbedded* AddEmbedded(TBoard& B, std::string_view Record) {
    auto* E = new TEmbedded;
    E->SetRecordText(Record);
    B.AddPrimitive(E);
    return E;
}

// Serves as a fingerprint: two dimensions count as equal when their written records match
// character for character, so a field the record leaves out is not compared.
std::string RecordOf(TDimension& D) {
    std::string T;
    WriteDimensionParametersV5(D, T);
    return T;
}

// Members are destroyed in reverse order, so both boards and what they own go before the router
// scope and the fonts.
struct ConverterFixture : ::testing::Test {
    test::TStrokeFontScope Fonts;

    TPad* AddPad(TBoard& B, Coord X, Coord Y, Integer SaveIndex) {
        auto* P = new TPad;
        P->X = X, P->Y = Y;
        P->Layer = eTopLayer;
        P->SaveIndex = SaveIndex;
        B.AddPrimitive(P);
        return P;
    }
    TArc* AddArc(TBoard& B, Integer SaveIndex) {
        auto* A = new TArc;
        A->XCenter = 5000000, A->YCenter = 5000000, A->Radius = 1000000;
        A->StartAngle = 0, A->EndAngle = 360, A->Width = 100000;
        A->Layer = eTopLayer;
        A->SaveIndex = SaveIndex;
        B.AddPrimitive(A);
        return A;
    }
    // Adds slots until there are as many references as primitives given and never trims, so a kind
    // that starts with more keeps its spare ones. Each slot stores the primitive together with its
    // point at that moment, which a reader can fall back on when the index leads nowhere. A linear
    // dimension has its MeasuredValue as soon as this returns, with no Validate call by the test.
    template <class D>
    D* AddDimension(TBoard& B, std::initializer_list<TPrimitive*> Refs, Coord TX, Coord TY) {
        auto* Dim = new D;
        Dim->SetBoard(&B);
        Dim->Layer = eMechanical1;
        while (Dim->References_Count < Integer(Refs.size())) Dim->AddReference(TDimensionReference{});
        Integer I = 0;
        for (TPrimitive* P : Refs) Dim->References[I++] = TDimensionReference{P, P->GetX(), P->GetY(), 0, 0};
        Dim->TextX = TX, Dim->TextY = TY;
        Dim->InvalidateLayout();
        B.AddPrimitive(Dim);
        return Dim;
    }

    test::TRouterScope Router;
    TBoard Source;
    TBoard Target;
};

// ---- round trip -----------------------------------------------------------------------------------

TEST_F(ConverterFixture, EveryKindCrossesEmbeddedObjectsAndFindsItsPrimitivesThroughGaps) {
    // Save indexes with gaps (objects numbered but not written, or a hand-edited file): a
    // lookup by position would name the wrong pad or none.
    TPad* P[4] = {AddPad(Source, 0, 0, 0), AddPad(Source, 4000000, 0, 3), AddPad(Source, 9000000, 1000000, 7),
                  AddPad(Source, 2000000, 3000000, 12)};
    TArc* Arc = AddArc(Source, 5);
    auto* Linear = AddDimension<TLinearDimension>(Source, {P[2], P[1]}, 0, 3000000);
    Linear->Angle = 30;
    // This value holds an equals sign and ends in a space; both have to survive the key=value
    // record.
    Linear->SetTextPrefix("L = ");
    Linear->TextPosition = tpManual;
    AddDimension<TBaselineDimension>(Source, {P[0], P[1], P[2]}, 0, -2000000);
    auto* Datum = AddDimension<TDatumDimension>(Source, {P[3], P[0]}, -1000000, 0);
    Datum->Angle = 90;
    Datum->Style = dsBrackets;
    AddDimension<TLinearDiameterDimension>(Source, {Arc}, 5000000, 7000000);
    auto* Original = new TOriginalDimension;
    Original->SetBoard(&Source);
    Original->SecondX = 3000000;
    Source.AddPrimitive(Original);
    // Fields such as Angle and Style were changed after the dimensions were added, so the layout
    // is brought up to date before the records are written.
    for (TDimension* D : DimensionsOn(Source)) D->InvalidateLayout(), D->Validate();
    TEmbedded* Foreign = AddEmbedded(Source, "|RECORD=Other|ObjectId=3");
    Foreign->SetTempFlag2(true);  // a stale mark does not make it temporary

    std::map<TDimensionKind, std::string> Written;
    std::vector<std::string> Records;
    {
        TAsciiDimensionConverter Out(&Source);
        Out.DimensionsToEmbedded();
        for (TEmbedded* E : EmbeddedOn(Source))
            if (E != Foreign) Records.emplace_back(E->GetRecordText());
        EXPECT_EQ(Records.size(), 4u);  // the Original kind stays a dimension record of its own
        Out.RemoveMarkedEmbedded();
    }
    EXPECT_EQ(EmbeddedOn(Source), std::vector<TEmbedded*>{Foreign});
    for (TDimension* D : DimensionsOn(Source))
        if (D->DimensionKind != dkOriginal) Written[D->DimensionKind] = RecordOf(*D);

    // The reader's side: the same primitives read from the file, registered in another order.
    TPad* Q[4] = {AddPad(Target, 0, 0, 0), AddPad(Target, 4000000, 0, 3), AddPad(Target, 9000000, 1000000, 7),
                  AddPad(Target, 2000000, 3000000, 12)};
    TArc* ArcRead = AddArc(Target, 5);
    TEmbedded* ForeignRead = AddEmbedded(Target, Foreign->GetRecordText());
    for (const std::string& R : Records) AddEmbedded(Target, R);
    TAsciiDimensionConverter In(&Target);
    for (TPrimitive* X :
         {static_cast<TPrimitive*>(Q[3]), static_cast<TPrimitive*>(ArcRead), static_cast<TPrimitive*>(Q[0]),
          static_cast<TPrimitive*>(Q[2]), static_cast<TPrimitive*>(Q[1])})
        In.RegisterPrimitive(X);
    In.EmbeddedToDimensions();
    In.RemoveMarkedEmbedded();
    EXPECT_FALSE(In.ReferencesInvalidFlag);
    EXPECT_EQ(EmbeddedOn(Target), std::vector<TEmbedded*>{ForeignRead});

    std::map<TDimensionKind, TDimension*> Read;
    for (TDimension* D : DimensionsOn(Target)) Read[D->DimensionKind] = D;
    // A map merges duplicates, so four entries mean that four different kinds arrived, one for
    // each record.
    ASSERT_EQ(Read.size(), 4u);
    // Field for field (and child for child through the bounding rectangle and text places).
    for (const auto& [Kind, Record] : Written) EXPECT_EQ(RecordOf(*Read.at(Kind)), Record) << int(Kind);
    // This reference was written as index 7 though the board has four pads, so what counts is the
    // number stored on the pad and not its place in a list.
    EXPECT_EQ(Read[dkLinear]->References[0].Prim, Q[2]);
    EXPECT_EQ(Read[dkLinear]->References[1].Prim, Q[1]);
    EXPECT_EQ(Read[dkLinear]->GetTextPrefix(), "L = ");
    EXPECT_EQ(Read[dkBaseline]->References[2].Prim, Q[2]);
    EXPECT_EQ(Read[dkBaseline]->ChildCount(), 18);
    EXPECT_EQ(Read[dkDatum]->References[0].Prim, Q[3]);
    EXPECT_EQ(Read[dkLinearDiameter]->References[0].Prim, ArcRead);
    EXPECT_DOUBLE_EQ(static_cast<TLinearDimension*>(Read[dkLinear])->Angle, 30);
    EXPECT_EQ(Read[dkLinear]->Layer, eMechanical1);
}

TEST_F(ConverterFixture, NumberingCountsPerObjectIdInIteratorOrder) {
    TPad* A = AddPad(Source, 0, 0, -1);
    TPad* B = AddPad(Source, 1000000, 0, -1);
    TArc* C = AddArc(Source, -1);
    auto* L = AddDimension<TLinearDimension>(Source, {A, B}, 0, 100000);
    L->SaveIndex = -1;
    TAsciiDimensionConverter Out(&Source);
    Out.NumberPrimitives();
    // Which pad the iterator meets first is left open; the two must hold 0 and 1 between them. The
    // arc then starts from 0 again instead of going on at 2.
    EXPECT_EQ(std::min(A->SaveIndex, B->SaveIndex), 0);
    EXPECT_EQ(std::max(A->SaveIndex, B->SaveIndex), 1);
    EXPECT_EQ(C->SaveIndex, 0);
    EXPECT_EQ(L->SaveIndex, -1);  // the ASCII writer does not write it as a dimension record
}

TEST_F(ConverterFixture, UnresolvedReferenceStaysEmptyAndRaisesTheFlag) {
    TPad* A = AddPad(Source, 0, 0, 0);
    TPad* B = AddPad(Source, 1000000, 0, 1);
    auto* L = AddDimension<TLinearDimension>(Source, {A, B}, 0, 100000);
    const std::string Record = RecordOf(*L);

    // A save index beyond the pads read, and an index 0 that nobody registered.
    for (const bool RegisterFirst : {true, false}) {
        TBoard Board;
        TPad* Read = AddPad(Board, 0, 0, 0);
        TAsciiDimensionConverter In(&Board);
        if (RegisterFirst) In.RegisterPrimitive(Read);
        // In the first pass pad 0 is registered and Reference1 names 9, which is not there. In the
        // second nothing is registered, so even index 0 leads nowhere.
        AddEmbedded(Board, WithValue(Record, "Reference1Prim", RegisterFirst ? "9" : "0"));
        In.EmbeddedToDimensions();
        EXPECT_TRUE(In.ReferencesInvalidFlag) << RegisterFirst;
        ASSERT_NE(Board.Dimensions, nullptr);
        auto* D = static_cast<TDimension*>(Board.Dimensions);
        // Its stored point is (1000000, 0) and the one pad of this board is at (0, 0), so the
        // fallback by point finds nothing either.
        EXPECT_EQ(D->References[1].Prim, nullptr);
        // Reference 0 is found by identity or, failing that, at its stored point.
        EXPECT_EQ(D->References[0].Prim, Read);
    }
}

// ---- damaged records ------------------------------------------------------------------------------

TEST_F(ConverterFixture, DamagedRecordChangesNothing) {
    TPad* A = AddPad(Source, 0, 0, 0);
    TPad* B = AddPad(Source, 1000000, 0, 1);
    const std::string Good = RecordOf(*AddDimension<TLinearDimension>(Source, {A, B}, 0, 100000));
    struct {
        const char* Key;
        const char* Value;
    } Cases[] = {
        {"DimensionKind", "linear"}, {"DimensionKind", "42"},     {"DimensionKind", "0"},
        {"References_Count", "-1"},  {"References_Count", "201"}, {"Style", "Fancy"},
    };
    for (const auto& C : Cases) {
        TBoard Board;
        TAsciiDimensionConverter In(&Board);
        In.RegisterPrimitive(AddPad(Board, 0, 0, 0));
        In.RegisterPrimitive(AddPad(Board, 1000000, 0, 1));
        // The good record is added ahead of the damaged one, so converting them one by one could
        // leave a dimension behind; nothing of the first may remain when the second throws.
        TEmbedded* First = AddEmbedded(Board, Good);
        TEmbedded* Bad = AddEmbedded(Board, WithValue(Good, C.Key, C.Value));
        EXPECT_THROW(In.EmbeddedToDimensions(), EDimensionRecordDamaged) << C.Key << "=" << C.Value;
        EXPECT_THROW(In.EmbeddedToDimension(*Bad), EDimensionRecordDamaged);
        EXPECT_EQ(Board.Dimensions, nullptr);
        EXPECT_FALSE(First->GetTempFlag2() || Bad->GetTempFlag2());
        // Neither record was marked, so this call finds nothing to remove and both stay on the
        // board.
        In.RemoveMarkedEmbedded();
        EXPECT_EQ(EmbeddedOn(Board).size(), 2u);
        EXPECT_FALSE(In.ReferencesInvalidFlag);
    }

    // A number that does not read leaves the value as it was, as in every record; a layer name
    // the codec does not know reads as the top layer.
    for (const auto& [Key, Value] :
         {std::pair{"Angle", "nan"}, std::pair{"Text1Angle", "-inf"}, std::pair{"Layer", "80"}}) {
        TBoard Board;
        TAsciiDimensionConverter In(&Board);
        In.RegisterPrimitive(AddPad(Board, 0, 0, 0));
        In.RegisterPrimitive(AddPad(Board, 1000000, 0, 1));
        AddEmbedded(Board, WithValue(Good, Key, Value));
        EXPECT_NO_THROW(In.EmbeddedToDimensions()) << Key;
        ASSERT_NE(Board.Dimensions, nullptr) << Key;
        auto* D = static_cast<TDimension*>(Board.Dimensions);
        // A nan that got through would fail here, since it compares unequal to everything, 0
        // included.
        EXPECT_EQ(static_cast<TLinearDimension*>(D)->Angle, 0) << Key;
        EXPECT_EQ(D->Layer, std::string(Key) == "Layer" ? eTopLayer : eMechanical1) << Key;
    }

    // Records that are not dimensions to convert are left alone.
    TAsciiDimensionConverter In(&Target);
    // Kind 8 is passed over rather than treated as damage, unlike 0 and 42 above. So are a record
    // with another object id and one whose id does not read as a number.
    for (const std::string& R : {WithValue(Good, "DimensionKind", "8"), WithValue(Good, "ObjectID", "5"),
                                 std::string("|ObjectId=x|DimensionKind=1")})
        AddEmbedded(Target, R);
    In.EmbeddedToDimensions();
    In.RemoveMarkedEmbedded();
    EXPECT_EQ(Target.Dimensions, nullptr);
    EXPECT_EQ(EmbeddedOn(Target).size(), 3u);
}

TEST_F(ConverterFixture, RecordTooLongForAnEmbeddedObjectLeavesNoneBehind) {
    std::vector<TPrimitive*> Pads;
    for (Integer I = 0; I < 80; ++I) Pads.push_back(AddPad(Source, I * 100000, 0, I));
    // Its short record fits, so an embedded object for it may already be on the board when the
    // long one throws.
    auto* Linear = AddDimension<TLinearDimension>(Source, {Pads[0], Pads[1]}, 0, 100000);
    (void)Linear;
    auto* Base = new TBaselineDimension;
    Base->SetBoard(&Source);
    while (Base->References_Count < 80) Base->AddReference(TDimensionReference{});
    for (Integer I = 0; I < 80; ++I) Base->References[I] = TDimensionReference{Pads[I], Pads[I]->GetX(), 0, 0, 0};
    Source.AddPrimitive(Base);
    TEmbedded* Foreign = AddEmbedded(Source, "|RECORD=Other");
    TAsciiDimensionConverter Out(&Source);
    EXPECT_THROW(Out.DimensionsToEmbedded(), EEmbeddedRecordTooLong);
    // The test makes no RemoveMarkedEmbedded call: DimensionsToEmbedded takes its own objects back
    // before the exception leaves it, and the foreign record stays.
    EXPECT_EQ(EmbeddedOn(Source), std::vector<TEmbedded*>{Foreign});
}

// ---- the dimension robot through the installed services -----------------------------------------

struct RobotFixture : ConverterFixture {
    RobotFixture() { CreateStructuralRobots(); }
    // This body runs before the base fixture's members are destroyed, so Source and Target are
    // torn down with the robots already freed.
    ~RobotFixture() override { FreeStructuralRobots(); }
};

TEST_F(RobotFixture, LinearDimensionFollowsAMovedPadAtTheEndOfTheCommand) {
    TPad* A = AddPad(Source, 0, 0, 0);
    TPad* B = AddPad(Source, 1000000, 0, 1);
    auto* L = AddDimension<TLinearDimension>(Source, {A, B}, 0, 2000000);
    ASSERT_EQ(L->MeasuredValue, 1000000);
    Command(Source, [&] {
        Modify(*B, [&] { B->X = 3000000; });
        EXPECT_EQ(L->MeasuredValue, 1000000);  // deferred to the end of the command
    });
    // Closing the command is what lays the dimension out again: one pad now stands at X 3000000
    // and the other still at 0.
    EXPECT_EQ(L->MeasuredValue, 3000000);
    EXPECT_EQ(L->References[1].Prim, B);
}

TEST_F(RobotFixture, RemovedPadFreezesOrDeletesTheDimension) {
    for (const int Answer : {platform::IDNO, platform::IDYES}) {
        TBoard Board;
        TPad* A = AddPad(Board, 0, 0, 0);
        TPad* B = AddPad(Board, 1000000, 500000, 1);
        auto* L = AddDimension<TLinearDimension>(Board, {A, B}, 0, 2000000);
        // The answer has to be set up before the command, because the question comes up while
        // Command runs.
        platform::ScriptMessageAnswer(Answer, "Confirm");
        Command(Board, [&] { Board.RemovePrimitive(B); });
        if (Answer == platform::IDNO) {
            ASSERT_TRUE(L->GetInBoard());
            EXPECT_EQ(L->References[1].Prim, nullptr);
            // Freezing turns the reference into a bare point: the primitive is dropped and the
            // place where the pad stood, (1000000, 500000), is kept.
            EXPECT_EQ(L->References[1].PointX, 1000000);
            EXPECT_EQ(L->References[1].PointY, 500000);
            EXPECT_EQ(L->References[0].Prim, A);
            // The Y difference of 500000 does not count in this dimension, so the measure is still
            // the X distance from 0 to 1000000.
            EXPECT_EQ(L->MeasuredValue, 1000000);
        } else {
            EXPECT_FALSE(L->GetInBoard());
            // A dimension taken off the board has to be handed over by the test to be freed; in
            // the other branch it stays on the board and goes with it.
            Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(L));
        }
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(B));
    }
}

TEST_F(RobotFixture, ServicesAnswerForDimensionsAndTheOutline) {
    TPad* A = AddPad(Source, 0, 0, 0);
    auto* L = AddDimension<TLinearDimension>(Source, {A, A}, 0, 100000);
    TStructuralRobotServices& S = StructuralRobotServices();
    // The last argument is where the search starts. A fills both slots, so a start of 0 finds 0, a
    // start of 1 finds 1, and 2 is past the end.
    EXPECT_EQ(S.IndexOfReference(*L, A, 0), 0);
    EXPECT_EQ(S.IndexOfReference(*L, A, 1), 1);
    EXPECT_EQ(S.IndexOfReference(*L, A, 2), -1);
    EXPECT_EQ(S.IndexOfReference(*A, A, 0), -1);  // not a dimension
    EXPECT_EQ(S.IndexOfReference(*L, nullptr, 0), -1);
    // Without an outline the answer is empty, which a caller can tell from an area of zero.
    EXPECT_FALSE(S.GetBoardOutlineArea(Source).has_value());
    Source.EnsureBoardOutline()->SetArea(1.5e12);
    EXPECT_EQ(S.GetBoardOutlineArea(Source), 1.5e12);
}

}  // namespace
}  // namespace trazelle
