/*
 * Checks which functions the global version 3, 4 and 5 record tables call for an object. The
 * fixture fills chosen table entries with fakes that log their version and class, so the resulting
 * text or log shows the path through the object's ancestor classes and the version that supplied
 * each step. The tables, the log and the counters outlive a single test, so entries set by one
 * test are set back to null at its end. Further tests cover the parent links between classes and
 * the fast mode used for long version 5 records.
 */
#include "formats/Parameters_Abstract.h"
#include "model/base/PcbParam.h"
#include "model/board/Sheet.h"
#include "model/dimensions/DimLinear.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle {
namespace {

// Every version's operations of every class write "|V<version>:<class>" and reads append the
// same to a log, so that a record shows which operation ran at each level.
std::vector<std::string> ReadLog;

// Version and class are template arguments, so each instantiation is a separate function that can
// name itself without looking at the object. The object parameter is left unnamed because its
// content plays no part.
template <int Version, TRecordClass Class>
void WriteOp(std::string& Text, const TPrimitive&) {
    Text += "|V" + std::to_string(Version) + ":" + std::string(RecordClassName(Class));
}
// Ignores the record text and the object, so a read test may pass any record and leaves the object
// as it was.
template <int Version, TRecordClass Class>
void ReadOp(std::string_view, TPrimitive&) {
    ReadLog.push_back("V" + std::to_string(Version) + ":" + std::string(RecordClassName(Class)));
}

class ParametersFixture : public ::testing::Test {
protected:
    template <int Version, TRecordClass Class>
    void Set(TParameters_Abstract& Table) {
        Table.SetWrite(Class, &WriteOp<Version, Class>);
        Table.SetRead(Class, &ReadOp<Version, Class>);
        // Remembered so that TearDown can empty exactly the entries filled here. An entry set
        // directly on a table would not be cleared by the fixture.
        Touched.push_back({&Table, Class});
    }
    void SetUp() override {
        // The log is global and reads append to it, so entries from an earlier test would
        // otherwise come first in the comparison.
        ReadLog.clear();
        InstallParameterRecordUnit();
        // Version 3 knows the base levels and arcs and tracks; version 4 re-does tracks; version 5
        // re-does the primitive level only.
        auto& V3 = Parameters_Version3();
        Set<3, TRecordClass::Primitive>(V3);
        Set<3, TRecordClass::RectangularPrimitive>(V3);
        Set<3, TRecordClass::Group>(V3);
        Set<3, TRecordClass::Dimension>(V3);
        Set<3, TRecordClass::LinearDimension>(V3);
        Set<3, TRecordClass::Poly>(V3);
        Set<3, TRecordClass::BoardOutline>(V3);
        Set<3, TRecordClass::Comp>(V3);
        Set<3, TRecordClass::Track>(V3);
        Set<3, TRecordClass::Arc>(V3);
        // Version 3 also has a track entry. This one must win for versions 4 and 5, while version
        // 3 keeps using its own.
        Set<4, TRecordClass::Track>(Parameters_Version4());
        Set<5, TRecordClass::Primitive>(Parameters_Version5());
    }
    void TearDown() override {
        for (auto& [Table, Class] : Touched) {
            Table->SetWrite(Class, nullptr);
            Table->SetRead(Class, nullptr);
        }
        ResetParameterRecordUnit();
    }
    std::vector<std::pair<TParameters_Abstract*, TRecordClass>> Touched;
};

// For a track at version 5 the primitive level is found in table 5, but the track level is not, so
// it falls back to table 4 and gives "|V5:Primitive|V4:Track". At version 4 the search starts
// below table 5, so the primitive level comes from table 3.
TEST_F(ParametersFixture, TheWalkGoesFromThePrimitiveDownAndVersionsInherit) {
    TTrack Track;
    TArc Arc;
    TFill Fill;
    TLinearDiameterDimension Diameter;
    TBoardOutline Outline;
    TComp Comp;
    struct TCase {
        const TPrimitive* Object;
        Integer Version;
        const char* Record;
    };
    const TCase Cases[] = {
        {&Track, 5, "|V5:Primitive|V4:Track"},
        {&Track, 4, "|V3:Primitive|V4:Track"},
        {&Track, 3, "|V3:Primitive|V3:Track"},
        {&Arc, 5, "|V5:Primitive|V3:Arc"},
        // No operations of its own: the keys of its ancestors only.
        {&Fill, 5, "|V5:Primitive|V3:RectangularPrimitive"},
        {&Diameter, 5, "|V5:Primitive|V3:Group|V3:Dimension|V3:LinearDimension"},
        {&Outline, 4, "|V3:Primitive|V3:Group|V3:Poly|V3:BoardOutline"},
        {&Comp, 5, "|V5:Primitive|V3:Group|V3:Comp"},
        // No table for other versions.
        {&Track, 6, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(RecordClassName(RecordClassOf(*C.Object))) + " v" + std::to_string(C.Version));
        std::string Text;
        // Text is new for each case, because the fake writers append to what is already there.
        ParameterRecordServices().WriteParameters(*C.Object, Text, C.Version);
        EXPECT_EQ(Text, C.Record);
    }
    // A read sees the same levels in the same order.
    TLinearDiameterDimension Read;
    Read.ReadParametersV5("|X=1");
    EXPECT_EQ(ReadLog, (std::vector<std::string>{"V5:Primitive", "V3:Group", "V3:Dimension", "V3:LinearDimension"}));
}

// The chain ends at Primitive, whose parent is None. Radial diameter dimensions hang below
// RadialDimension, so they inherit its operations before those further up.
TEST(ParametersClassTest, ClassesFollowObjectIdentityAndTheRuleAndDimensionKinds) {
    EXPECT_EQ(ParentRecordClass(TRecordClass::UnConnectedPinRule), TRecordClass::Rule);
    EXPECT_EQ(ParentRecordClass(TRecordClass::ClearanceConstraint), TRecordClass::Rule);
    EXPECT_EQ(ParentRecordClass(TRecordClass::Rule), TRecordClass::Primitive);
    EXPECT_EQ(ParentRecordClass(TRecordClass::RadialDiameterDimension), TRecordClass::RadialDimension);
    EXPECT_EQ(ParentRecordClass(TRecordClass::Primitive), TRecordClass::None);
    EXPECT_EQ(RecordClassName(TRecordClass::PowerPlaneConnectStyleRule), "PowerPlaneConnectStyleRule");
    EXPECT_EQ(RecordClassName(TRecordClass::SplitPlane), "SplitPlane");
    TBoardOutline Outline;
    EXPECT_EQ(RecordClassOf(Outline), TRecordClass::BoardOutline);
    TLinearDiameterDimension Diameter;
    EXPECT_EQ(RecordClassOf(Diameter), TRecordClass::LinearDiameterDimension);
}

// Counts the reads of track records that ran in the codec's fast mode.
int FastReads = 0;
// Neither counter is reset, so the expected numbers in the test below add up over its reads.
int PlainReads = 0;
// The conditional yields the counter itself, not a copy, so the increment reaches the global that
// was chosen.
void Probe(std::string_view, TPrimitive&) { ++(InFastParameterMode() ? FastReads : PlainReads); }

void Throwing(std::string_view, TPrimitive&) { throw platform::Exception("bad record"); }

TEST(ParametersFastModeTest, LongVersion5RecordsAreReadInFastModeWhichAlwaysEnds) {
    InstallParameterRecordUnit();
    Parameters_Version5().SetRead(TRecordClass::Track, &Probe);
    TTrack Track;
    // The limit lies between these two lengths: 100 characters are still read plainly, 101 in fast
    // mode.
    Track.ReadParametersV5(std::string(100, 'a'));
    EXPECT_EQ(FastReads, 0);
    Track.ReadParametersV5(std::string(101, 'a'));
    EXPECT_EQ(FastReads, 1);
    EXPECT_FALSE(InFastParameterMode());
    // The earlier version's records are read plainly, however long.
    Parameters_Version4().SetRead(TRecordClass::Track, &Probe);
    Track.ReadParametersV4(std::string(200, 'a'));
    EXPECT_EQ(FastReads, 1);
    // The two plain reads are the 100-character version 5 record and the version 4 record of 200
    // characters.
    EXPECT_EQ(PlainReads, 2);
    Parameters_Version4().SetRead(TRecordClass::Track, nullptr);
    Parameters_Version5().SetRead(TRecordClass::Track, &Throwing);
    EXPECT_THROW(Track.ReadParametersV5(std::string(101, 'a')), platform::Exception);
    // The mode must end on the exception path too. If it stayed on, later reads would run as fast
    // reads whatever their length.
    EXPECT_FALSE(InFastParameterMode());
    Parameters_Version5().SetRead(TRecordClass::Track, nullptr);
    ResetParameterRecordUnit();
}

}  // namespace
}  // namespace trazelle
