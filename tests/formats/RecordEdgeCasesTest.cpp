// Edge cases of the parametric records: the limits and modes at the ends of their ranges.
#include "formats/PrimitiveRecords.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "tests/formats/RecordFixture.h"

namespace trazelle {
namespace {

using RecordEdgeCases = RecordFixture;

TEST_F(RecordEdgeCases, APadRecordReadsEveryStackMode) {
    const struct {
        std::string_view Mode;
        TPadStackMode Expected;
    } Cases[] = {
        {"0", PadStackSimple},
        {"1", PadStackTopMidBottom},
        {"2", PadStackFull},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Mode);
        auto Pad = Make<TPad>();
        Read(*Pad, "|LAYER=MULTILAYER|TOPXSIZE=60mil|MIDXSIZE=40mil|BOTXSIZE=70mil|PADMODE=" + std::string(C.Mode));
        EXPECT_EQ(Pad->PadMode, C.Expected);
    }

    // A full-stack pad keeps its mode and its three written sizes through its record.
    auto Pad = Make<TPad>();
    Pad->Layer = eMultiLayer;
    Pad->SetPadStackMode(PadStackFull);
    Pad->SetTopXSize(600000);
    Pad->SetMidXSize(400000);
    Pad->SetBotXSize(700000);
    auto Fresh = Make<TPad>();
    const std::string Record = RoundTrip(*Pad, *Fresh);
    EXPECT_NE(Record.find("|PADMODE=2"), std::string::npos);
    EXPECT_EQ(Fresh->PadMode, PadStackFull);
    EXPECT_EQ(Fresh->GetTopXSize(), 600000);
    EXPECT_EQ(Fresh->GetMidXSize(), 400000);
    EXPECT_EQ(Fresh->GetBotXSize(), 700000);
}

TEST_F(RecordEdgeCases, AnEmbeddedRecordHoldsUpTo4095Characters) {
    // The stored text is "DATA=" and the value: 4095 characters fit the 4096-byte buffer with
    // its terminating zero, 4096 do not.
    const std::string Longest = "DATA=" + std::string(4090, 'a');
    auto Embedded = Make<TEmbedded>();
    Read(*Embedded, "|NAME=Tool|" + Longest);
    EXPECT_EQ(Embedded->GetRecordText(), Longest);
    EXPECT_EQ(Embedded->GetName(), "Tool");
    auto Fresh = Make<TEmbedded>();
    RoundTrip(*Embedded, *Fresh);
    EXPECT_EQ(Fresh->GetRecordText(), Longest);

    // One more is refused as a damaged record, and the object keeps what it had.
    EXPECT_THROW(Read(*Embedded, "|NAME=Other|" + Longest + "a"), EParameterRecordError);
    EXPECT_EQ(Embedded->GetName(), "Tool");
    EXPECT_EQ(Embedded->GetRecordText(), Longest);
}

}  // namespace
}  // namespace trazelle
