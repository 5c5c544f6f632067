/*
 * Checks a numbered table of default primitives that is read from text records, changed in place,
 * and written back or saved to a file. Each entry has a head and a chain behind it: the first
 * record of a kind fills the head, further ones join the chain, and writing puts out the heads
 * alone. The tests reach entries by number, where 1 is the pad and 6 the text. The service for the
 * whole module exists between InitDefaultPrimitives and FreeDefaultPrimitives.
 */
#include "formats/DefaultPrimitives.h"

#include "model/board/Boardobj.h"
#include "model/dimensions/Dimension.h"
#include "model/primitives/Padobj.h"
#include "rules/RuleUnit.h"
#include "tests/formats/FileTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace trazelle {
namespace {

class DefaultPrimitivesFixture : public ::testing::Test {
protected:
    TScratchFolder Scratch;
    TTestRecordKeys Keys;
};

TEST_F(DefaultPrimitivesFixture, TheTableHasTwentyEntriesWithTheirKinds) {
    TDefaultPrimitives D;
    // Entries are numbered from 1, which leaves 0 free to mean that an object kind has no default,
    // as for nets below.
    for (Integer E = 1; E <= DefaultEntryCount; ++E) {
        SCOPED_TRACE(E);
        TPrimitive* P = D.GetDefaultHead(E);
        if (!P) continue;  // a kind whose class is not registered
        EXPECT_FALSE(P->GetNotTemplate());
        // Dimensions share one object id, so their kind is needed to find the entry: kind 8 is
        // entry 9 and kind 10 is entry 19. Other objects pass 0.
        const auto* Dim = dynamic_cast<const TDimension*>(P);
        if (E < DefaultEntryCount) {
            EXPECT_EQ(DefaultEntryForObject(P->ObjectId, Dim ? Dim->DimensionKind : 0), E);
        }
    }
    EXPECT_EQ(D.GetDefaultHead(1)->ObjectId, ePadObject);
    EXPECT_EQ(DefaultEntryForObject(eDimensionObject, 8), 9);
    EXPECT_EQ(DefaultEntryForObject(eDimensionObject, 10), 19);
    EXPECT_EQ(DefaultEntryForObject(eNetObject, 0), 0);
}

TEST_F(DefaultPrimitivesFixture, RecordsFillTheHeadsThenTheChainsAndSavingWritesTheHeads) {
    TDefaultPrimitives D;
    // Record names and keys match in any case, and a record of an unknown kind is skipped without
    // an error.
    D.ReadText("|Record=text|Text=first\r\n|RECORD=Text|TEXT=second\r\n|RECORD=Nothing|TEXT=x\r\n");
    // The length counts the head, so "first" in the head and "second" behind it make 2.
    ASSERT_EQ(D.ChainLength(6), 2);
    EXPECT_EQ(static_cast<TText*>(D.GetDefaultHead(6))->GetText(), "first");
    EXPECT_EQ(static_cast<TText*>(D.NextDefault(D.GetDefaultHead(6)))->GetText(), "second");
    static_cast<TPad*>(D.GetDefaultHead(1))->SetName("P9");
    const std::string Out = D.WriteText();
    // Writing resets the pad name in the head itself, so "P9" is gone from the table too, not just
    // from the text.
    EXPECT_EQ(static_cast<TPad*>(D.GetDefaultHead(1))->GetName(), "0");
    EXPECT_NE(Out.find("|RECORD=Text|TEXT=first"), std::string::npos);
    EXPECT_EQ(Out.find("second"), std::string::npos);
    // Searching backwards from position 0 can match at the start alone, so this checks that entry
    // 1 is written first.
    EXPECT_EQ(Out.rfind("|RECORD=Pad", 0), 0u);
    // A second read starts again from the heads.
    D.ReadText(Out);
    EXPECT_EQ(D.ChainLength(6), 1);
}

TEST_F(DefaultPrimitivesFixture, OldStyleLinesFillTheHeadsInTableOrderAndTooManyAreRefused) {
    TDefaultPrimitives D;
    std::string Old;
    for (int I = 1; I <= 19; ++I) Old += (I == 6 ? std::string("|TEXT=sixth") : std::string("|X=1")) + "\r\n";
    D.ReadText(Old);
    EXPECT_EQ(static_cast<TText*>(D.GetDefaultHead(6))->GetText(), "sixth");
    EXPECT_THROW(D.ReadText(Old + "|TEXT=twentieth\r\n"), EDefaultPrimitivesError);
    EXPECT_EQ(static_cast<TText*>(D.GetDefaultHead(6))->GetText(), "sixth");  // unchanged
}

TEST_F(DefaultPrimitivesFixture, TheFileRoundTripsAndTheModuleServiceAnswers) {
    const std::string File = Scratch.Path + "/module.dft";
    TBoard B;
    {
        TDefaultPrimitives D;
        static_cast<TText*>(D.GetDefaultHead(6))->SetText("kept");
        D.SaveDefaultPrimitives(File, B);
    }
    // The table that saved the file is gone by now, so "kept" can come from the file alone.
    TDefaultPrimitives D;
    D.LoadDefaultPrimitives(File, B);
    EXPECT_EQ(static_cast<TText*>(D.GetDefaultHead(6))->GetText(), "kept");
    D.AttachDefaultPrimitives(B);
    EXPECT_EQ(D.GetDefaultHead(2)->Board, &B);
    // The heads hold a plain pointer to the board, which must be cleared before an attached board
    // goes away.
    D.DetachDefaultPrimitives(B);
    EXPECT_EQ(D.GetDefaultHead(2)->Board, nullptr);
    D.LoadDefaultPrimitives(Scratch.Path + "/missing.dft", B);  // nothing to read: unchanged
    EXPECT_EQ(static_cast<TText*>(D.GetDefaultHead(6))->GetText(), "kept");

    InitDefaultPrimitives();
    EXPECT_TRUE(DefaultPrimitiveServicesInstalled());
    EXPECT_EQ(DefaultPrimitiveServices().GetDefaultPrimitive(eTrackObject)->ObjectId, eTrackObject);
    FreeDefaultPrimitives();
    EXPECT_FALSE(DefaultPrimitiveServicesInstalled());
}

// The defaults know whether they changed since they were read or saved, so that the end of a
// run leaves the file (or its absence) alone when nothing changed; a save asked for always
// writes.
TEST_F(DefaultPrimitivesFixture, TheDefaultsTellWhetherTheyChangedSinceReadOrSaved) {
    const std::string Missing = Scratch.Path + "/absent.dft";
    const std::string File = Scratch.Path + "/user.dft";
    TBoard B;
    TDefaultPrimitives D;
    EXPECT_TRUE(D.DefaultPrimitivesChanged());  // never read: nothing on disk holds them
    D.LoadDefaultPrimitives(Missing, B);
    // Reading a missing file counts as a read: later changes are measured against the defaults as
    // they stood then.
    EXPECT_FALSE(D.DefaultPrimitivesChanged());

    // The change goes straight to the head and not through a method of the table, and must be
    // noticed all the same.
    static_cast<TText*>(D.GetDefaultHead(6))->SetText("changed");
    EXPECT_TRUE(D.DefaultPrimitivesChanged());
    D.SaveDefaultPrimitives(File, B);
    ASSERT_TRUE(std::filesystem::exists(File));
    EXPECT_FALSE(D.DefaultPrimitivesChanged());
    // Once the file is removed, its return shows that the second save really wrote.
    std::filesystem::remove(File);
    D.SaveDefaultPrimitives(File, B);  // asked for: written although unchanged
    EXPECT_TRUE(std::filesystem::exists(File));
}

}  // namespace
}  // namespace trazelle
