// The older footprint library generations, from fixture files made by the image builder: the
// 32-byte format with every primitive kind, the two oldest layouts through their conversion,
// and damaged, unknown and declined files.
#include "formats/OldLibraries.h"

#include "formats/FootprintLibrary.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "services/server/ModuleServices.h"
#include "tests/formats/OldLibraryImages.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

namespace fs = std::filesystem;

// The file dialog answers with a name of the test's choosing (or cancels).
class TFileDialogs : public TModuleServices {
public:
    bool ExecuteFileDialog(int, std::string& FileName, std::string_view Caption) override {
        Captions.push_back(std::string(Caption) + "|" + FileName);
        if (Answer.empty()) return false;
        FileName = Answer;
        return true;
    }
    std::string Answer;
    std::vector<std::string> Captions;
};

// Lists the primitives in the order ForEachChild visits them, which the tests match to the order
// of the records they wrote. The pointers go stale at the next Load, which replaces Library.
std::vector<TPrimitive*> Children(const TLibComponent& F) {
    std::vector<TPrimitive*> C;
    F.ForEachChild([&](TPrimitive* P) { C.push_back(P); });
    return C;
}

void Real(TOldLibraryImage& I, std::size_t Record, std::size_t At, double V) {
    unsigned char B[6];
    DoubleToReal48(V, B);
    I.Raw(Record, At, B, 6);
}

// Puts a scratch folder, a scripted file dialog and an empty message log around one test. The
// module services, the message script and AbortFlag outlive the fixture object, so the constructor
// brings them to a known state and the destructor resets them while Dialogs still exists.
class OldLibrariesTest : public ::testing::Test {
protected:
    OldLibrariesTest() {
        Folder = fs::path(platform::ToPosixPath(platform::CreateTempFolder("oldlib")));
        InstallModuleServices(&Dialogs);
        platform::ClearMessageScript();
        platform::ClearMessageTranscript();
        AbortFlag = false;
    }
    ~OldLibrariesTest() override {
        ResetModuleServices();
        platform::ClearMessageScript();
        fs::remove_all(Folder);
        AbortFlag = false;
    }
    // The stream is a temporary, closed at the end of its statement, so the data is written out
    // before the path goes back. Folder is kept in POSIX form for std::filesystem; the returned
    // path is in the platform's form.
    std::string Write(const std::string& Name, const std::string& Data) {
        std::ofstream(Folder / Name, std::ios::binary) << Data;
        return platform::FromPosixPath((Folder / Name).string());
    }
    std::set<std::string> FolderFiles() const {
        std::set<std::string> Names;
        for (const auto& E : fs::directory_iterator(Folder)) Names.insert(E.path().filename().string());
        return Names;
    }
    // Builds a new library on the shared Board and reads into it. The old library is destroyed
    // here. Library stays set when the read fails, so a test can still check that its count is
    // zero.
    bool Load(const std::string& FileName) {
        Library = std::make_unique<TPCBComponentLibrary>(&Board, FileName);
        return LoadOldFormatLibrary(*Library);
    }
    std::string LastBox() const {
        const auto T = platform::MessageTranscript();
        return T.empty() ? std::string() : T.back().Text;
    }

    fs::path Folder;
    TFileDialogs Dialogs;
    TBoard Board;
    // Declared after Board so that it is destroyed first: it was constructed with a pointer to
    // that board.
    std::unique_ptr<TPCBComponentLibrary> Library;
};

TEST_F(OldLibrariesTest, Real48RoundTrips) {
    for (double V : {0.0, 1.0, -1.0, 90.0, 270.0, 359.99, 0.001, 12345.678}) {
        unsigned char B[6];
        DoubleToReal48(V, B);
        // The tolerance is relative, so it is zero for 0.0, which must come back exactly. A 6-byte
        // real has 39 fraction bits, a relative error near 1e-12, and 1e-11 leaves room for
        // rounding.
        EXPECT_NEAR(Real48ToDouble(B), V, std::fabs(V) * 1e-11) << V;
    }
    const unsigned char One[6] = {129, 0, 0, 0, 0, 0};  // exponent bias 129: 1.0
    EXPECT_EQ(Real48ToDouble(One), 1.0);
    const unsigned char MinusThree[6] = {130, 0, 0, 0, 0, 0xC0};  // sign, fraction .1b: -1.5 * 2
    EXPECT_EQ(Real48ToDouble(MinusThree), -3.0);
}

// A "MARVEK PCBLIB 21" library (500 entries) with footprints in entries 1, 2 and 7.
TEST_F(OldLibrariesTest, ThirtyTwoByteFormatReadsEveryKind) {
    TOldLibraryImage I(32, "MARVEK PCBLIB 21");
    // Record 0 is the header, so directory entry E is record E. The name has the 12 bytes before
    // the count. Count is the number of primitives, not of records, and First is the record where
    // they begin.
    const auto Entry = [&](std::size_t E, const char* Name, int Count, int First) {
        I.Bytes(E, 0, Name);
        I.I16(E, 12, Count);
        I.I32(E, 14, First);
    };
    std::size_t R = 501;  // after the directory
    // Entry 1: an arc, a fill, a text of 40 characters (two continuations), a track.
    Entry(1, "DIP14", 4, static_cast<int>(R));
    I.Byte(R, 0, 1), I.Byte(R, 2, 1), I.I32(R, 4, 100000), I.I32(R, 8, 200000), I.I32(R, 12, 50000);
    Real(I, R, 16, 0), Real(I, R, 22, 90), I.I32(R, 28, 10000);
    ++R;
    I.Byte(R, 0, 2), I.Byte(R, 2, 17), I.I32(R, 12, 300000), I.I32(R, 16, 400000), Real(I, R, 20, 45);
    ++R;
    const std::string Forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    // The integer at byte 24 is the text length, and the characters follow in whole records: 40
    // characters take 32 in R + 1 and 8 in R + 2. R therefore moves on by 3; any other step would
    // make the reader take text for a primitive or miss one.
    I.Byte(R, 0, 6), I.Byte(R, 2, 17), I.I32(R, 12, 600000), I.Byte(R, 16, 2), I.Byte(R, 17, 1);
    Real(I, R, 18, 180), I.I32(R, 24, 40), I.I32(R, 28, 999);
    I.Bytes(R + 1, 0, Forty.substr(0, 32)), I.Bytes(R + 2, 0, Forty.substr(32));
    R += 3;
    I.Byte(R, 0, 5), I.Byte(R, 2, 16), I.I32(R, 12, 500000), I.I32(R, 20, 120000);
    ++R;
    // Entry 2: a simple pad, a stacked pad with its plated record, two vias, an unknown record.
    Entry(2, "SOIC8", 5, static_cast<int>(R));
    // A simple pad takes two records, the pad and its name. It stores one size and one shape,
    // which the checks below expect on other layers too: shape 2 at the bottom and 400000 as the
    // middle Y size.
    I.Byte(R, 0, 3), I.Byte(R, 2, 1), I.I32(R, 12, 600000), I.I32(R, 16, 400000), I.I32(R, 20, 0);
    I.Byte(R, 24, 2), I.ShortString(R + 1, 0, "1");
    R += 2;
    // A stacked pad takes four records: the pad, its name, its sizes and shapes, and its plating.
    // In the third, groups of X size, Y size and shape start at bytes 2, 12 and 22; the first is
    // checked as the top and the last as the bottom.
    I.Byte(R, 0, 9), I.Byte(R, 2, 1), I.I32(R, 12, 300000), Real(I, R, 16, 90);
    I.ShortString(R + 1, 0, "2");
    I.Byte(R + 2, 1, 1), I.I32(R + 2, 2, 700000), I.I32(R + 2, 6, 500000), I.Byte(R + 2, 10, 3);
    I.I32(R + 2, 12, 600000), I.I32(R + 2, 16, 600000), I.Byte(R + 2, 20, 1);
    I.I32(R + 2, 22, 650000), I.I32(R + 2, 26, 550000), I.Byte(R + 2, 30, 2);
    I.Byte(R + 3, 1, 0);  // not plated
    R += 4;
    // This via gives its layers in bytes 2 and 3 and leaves byte 22 zero; the next one does the
    // reverse and gives a layer pair.
    I.Byte(R, 0, 8), I.Byte(R, 2, 1), I.Byte(R, 3, 16), I.I32(R, 12, 500000), I.I32(R, 16, 280000);
    ++R;
    I.Byte(R, 0, 8), I.Byte(R, 22, 2);  // layer pair 2: MidLayer3 to MidLayer4
    ++R;
    I.Byte(R, 0, 77);
    ++R;
    // Entry 5 is not in use (65535); entry 7 holds one track.
    Entry(5, "GONE", 1, 65535);
    // Entries 3, 4 and 6 stay zero, so this one is found only if the reader goes on past empty and
    // unused entries.
    Entry(7, "LAST", 1, static_cast<int>(R));
    I.Byte(R, 0, 5), I.Byte(R, 2, 1);
    I.Reserve(R + 1);

    ASSERT_TRUE(Load(Write("old21.lib", I.Data()))) << LastBox();
    ASSERT_EQ(Library->Count(), 3);
    EXPECT_EQ(Library->At(0)->GetName(), "DIP14");
    EXPECT_EQ(Library->At(1)->GetName(), "SOIC8");
    EXPECT_EQ(Library->At(2)->GetName(), "LAST");

    const auto A = Children(*Library->At(0));
    ASSERT_EQ(A.size(), 4u);
    auto* Arc = dynamic_cast<TArc*>(A[0]);
    ASSERT_NE(Arc, nullptr);
    EXPECT_EQ(Arc->Radius, 50000);
    EXPECT_NEAR(Arc->EndAngle, 90, 1e-9);
    EXPECT_EQ(dynamic_cast<TFill*>(A[1])->Layer, eTopOverlay);
    auto* Text = dynamic_cast<TText*>(A[2]);
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Text->GetText(), Forty);
    EXPECT_EQ(Text->Width, 100000);  // the stored width is not used
    EXPECT_TRUE(Text->MirrorFlag);
    EXPECT_EQ(dynamic_cast<TTrack*>(A[3])->Layer, eBottomLayer);

    const auto B = Children(*Library->At(1));
    ASSERT_EQ(B.size(), 4u);  // the unknown record is skipped
    auto* Simple = dynamic_cast<TPad*>(B[0]);
    ASSERT_NE(Simple, nullptr);
    EXPECT_EQ(Simple->GetName(), "1");
    EXPECT_EQ(Simple->GetBotShape(), 2);
    EXPECT_EQ(Simple->GetMidYSize(), 400000);
    auto* Stacked = dynamic_cast<TPad*>(B[1]);
    ASSERT_NE(Stacked, nullptr);
    EXPECT_EQ(Stacked->GetTopXSize(), 700000);
    EXPECT_EQ(Stacked->GetTopShape(), 3);
    EXPECT_EQ(Stacked->GetBotShape(), 2);
    EXPECT_FALSE(Stacked->Plated);
    EXPECT_NEAR(Stacked->Rotation, 90, 1e-9);
    auto* Through = dynamic_cast<TVia*>(B[2]);
    auto* Paired = dynamic_cast<TVia*>(B[3]);
    ASSERT_TRUE(Through && Paired);
    EXPECT_EQ(Through->EndLayer, eBottomLayer);
    EXPECT_EQ(Paired->StartLayer, 3);
    EXPECT_EQ(Paired->EndLayer, 4);
}

TEST_F(OldLibrariesTest, SixteenByteLayoutIsConvertedInMemory) {
    TOldLibraryImage I(16, "", 0);
    I.ShortString(0, 2, "PCB 4 LIBRARY");
    // Entry 0 (records 1 and 2): "CAP", 3 primitives from record 401.
    I.ShortString(1, 2, "CAP");
    // Byte 18 lies past the 16-byte record: 1 * 16 + 18 is byte 34 of the file, which is byte 2 of
    // record 2.
    I.I16(1, 18, 3);
    I.I16(1, 20, 401);
    // An arc with quadrant code 5, an octagonal pad 60 x 40 mil with its name record, a track.
    I.Byte(401, 0, 1), I.Byte(401, 1, 1), I.I16(401, 2, 100), I.I16(401, 4, 200), I.I16(401, 6, 50);
    // Code 5 is binary 101: bit 0 is the quadrant from 0 to 90 degrees and bit 2 the one from 180
    // to 270. A single arc cannot leave out the gap between them, so two come out.
    I.Byte(401, 8, 5), I.Byte(401, 9, 10);
    // In this layout the layer is in byte 0 and the kind in byte 1, whereas the 32-byte records
    // have the kind in byte 0 and the layer in byte 2.
    I.Byte(402, 0, 6), I.Byte(402, 1, 3), I.I16(402, 6, 60), I.I16(402, 8, 40), I.I16(402, 10, 30);
    I.Byte(402, 12, 3), I.Byte(402, 13, 6);
    I.ShortString(403, 2, "PIN1LONGNAME");
    I.Byte(404, 0, 6), I.Byte(404, 1, 5), I.I16(404, 6, 300), I.Byte(404, 10, 12);
    I.Reserve(405);
    const std::string Name = Write("pcb4.lib", I.Data());
    const auto Before = FolderFiles();

    ASSERT_TRUE(Load(Name)) << LastBox();
    EXPECT_EQ(FolderFiles(), Before);  // no conversion file left behind, the source untouched
    EXPECT_EQ(Library->FileName, Name);
    ASSERT_EQ(Library->Count(), 1) << LastBox();
    const auto C = Children(*Library->At(0));
    ASSERT_EQ(C.size(), 4u);  // two arcs for code 5, and the primitives after them
    auto* A1 = dynamic_cast<TArc*>(C[0]);
    auto* A2 = dynamic_cast<TArc*>(C[1]);
    ASSERT_TRUE(A1 && A2);
    EXPECT_NEAR(A1->StartAngle, 0, 1e-9);
    EXPECT_NEAR(A1->EndAngle, 90, 1e-9);
    EXPECT_NEAR(A2->StartAngle, 180, 1e-9);
    EXPECT_NEAR(A2->EndAngle, 270, 1e-9);
    // The old layout holds whole mils, and 1 mil is 10000 internal units: X 100 becomes 1000000
    // and width 10 becomes 100000.
    EXPECT_EQ(A1->XCenter, 1000000);
    EXPECT_EQ(A1->Width, 100000);
    auto* Pad = dynamic_cast<TPad*>(C[2]);
    ASSERT_NE(Pad, nullptr);
    EXPECT_EQ(Pad->GetName(), "PIN1LONG");  // cut to 8 characters by the conversion
    // The octagonal pad of 60 x 40 mil is expected as 60 x 60 on these layers: the larger size
    // serves both directions.
    for (Integer L : {eTopLayer, eMidLayer1, eBottomLayer}) {
        EXPECT_EQ(Pad->GetStackShape(L), 3);
        EXPECT_EQ(Pad->GetStackXSize(L), 600000);
        EXPECT_EQ(Pad->GetStackYSize(L), 600000);
    }
    EXPECT_EQ(Pad->Layer, eBottomLayer);  // own layer 6 is layer 16 of the 42-layer numbering
    auto* Track = dynamic_cast<TTrack*>(C[3]);
    ASSERT_NE(Track, nullptr);
    EXPECT_EQ(Track->Layer, eBottomLayer);
    EXPECT_EQ(Track->Width, 120000);
}

TEST_F(OldLibrariesTest, TwentyEightByteLayoutAsksAndWritesTheChosenFile) {
    TOldLibraryImage I(28, "MARVEK PCBLIB 10");
    I.Bytes(1, 0, "RES");
    I.I16(1, 12, 2);
    I.I16(1, 14, 501);
    // Sizes are whole mils here too, and the rotation at byte 18 is a whole number of degrees, not
    // a 6-byte real. The length 4 at byte 22 covers the characters in record 502.
    I.Byte(501, 0, 6), I.Byte(501, 2, 17), I.I32(501, 4, 10), I.I32(501, 12, 60), I.I32(501, 18, 90);
    I.I32(501, 22, 4);
    I.Bytes(502, 0, "R1??");
    I.Byte(503, 0, 8), I.I32(503, 12, 50), I.I32(503, 16, 28), I.Byte(503, 24, 16);
    I.Reserve(504);
    const std::string Source = Write("lib10.lib", I.Data());

    // Declined: nothing loaded, nothing written.
    platform::ScriptMessageAnswer(platform::IDNO, "", "Convert Library to New Format (It takes a while)");
    const auto Before = FolderFiles();
    EXPECT_FALSE(Load(Source));
    EXPECT_EQ(Library->Count(), 0);
    EXPECT_EQ(FolderFiles(), Before);

    const std::string Target = platform::FromPosixPath((Folder / "converted.lib").string());
    Dialogs.Answer = Target;
    platform::ScriptMessageAnswer(platform::IDYES, "", "Convert Library to New Format");
    ASSERT_TRUE(Load(Source)) << LastBox();
    EXPECT_EQ(Dialogs.Captions.back(), "New Library File Name|*.LIB");
    // Unlike the in-memory conversion, this one leaves the library named after the chosen file,
    // not the source.
    EXPECT_EQ(Library->FileName, Target);
    ASSERT_EQ(Library->Count(), 1);
    const auto C = Children(*Library->At(0));
    ASSERT_EQ(C.size(), 2u);
    auto* Text = dynamic_cast<TText*>(C[0]);
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Text->GetText(), "R1??");
    EXPECT_EQ(Text->Height, 600000);
    EXPECT_NEAR(Text->Rotation, 90, 1e-9);
    auto* Via = dynamic_cast<TVia*>(C[1]);
    ASSERT_NE(Via, nullptr);
    // Pair 2 gave layers 3 and 4 in the 32-byte test; pair 16 likewise gives 2 * 16 - 1 and 2 *
    // 16.
    EXPECT_EQ(Via->StartLayer, 31);  // layer pair 16
    EXPECT_EQ(Via->EndLayer, 32);
    // The converted file is a 32-byte library that opens again by itself.
    std::string Converted;
    ASSERT_TRUE(platform::ReadWholeFile(Target, Converted));
    EXPECT_EQ(Converted.substr(0, 16), "MARVEK PCBLIB 22");
    // This Load destroys the library that Text and Via point into, so their checks have to come
    // before it.
    EXPECT_TRUE(Load(Target));
    EXPECT_EQ(Library->Count(), 1);
}

// Found by the fuzzer: a text whose stored length is negative reads as an empty text.
TEST_F(OldLibrariesTest, NegativeTextLengthReadsAsEmptyText) {
    TOldLibraryImage I(32, "MARVEK PCBLIB 20");
    I.Bytes(1, 0, "T");
    I.I16(1, 12, 1);
    I.I32(1, 14, 501);
    // The characters XYZ are there to be read, so an empty result shows that the negative length
    // decides, not a lack of data.
    I.Byte(501, 0, 6), I.I32(501, 24, -5), I.Bytes(502, 0, "XYZ");
    ASSERT_TRUE(Load(Write("negative.lib", I.Data()))) << LastBox();
    ASSERT_EQ(Library->Count(), 1);
    const auto C = Children(*Library->At(0));
    ASSERT_EQ(C.size(), 1u);
    EXPECT_EQ(dynamic_cast<TText*>(C[0])->GetText(), "");
}

TEST_F(OldLibrariesTest, UnreadableFilesLoadNothingAndSayWhy) {
    TOldLibraryImage Damaged(32, "MARVEK PCBLIB 30");
    Damaged.Bytes(1, 0, "OK");
    Damaged.I16(1, 12, 1);
    Damaged.I32(1, 14, 2001);
    Damaged.Byte(2001, 0, 5);
    Damaged.Bytes(2, 0, "BAD");
    Damaged.I16(2, 12, 40);  // forty primitives, the file ends after the first
    Damaged.I32(2, 14, 2002);
    // This write pads the image to the end of record 2002, which is then the last one: 39 of the
    // forty primitives are missing.
    Damaged.Byte(2002, 0, 5);
    const struct {
        std::string Data;
        const char* Box;
    } Cases[] = {
        {Damaged.Data(), "File Error - Failed to load "},
        {std::string("MARVEK PCBLIB 99") + std::string(16, '\0'), "Unrecognised Library File Format"},
    };
    int N = 0;
    for (const auto& C : Cases) {
        // Drops the boxes of the case before, so that LastBox cannot report an old message for
        // this one.
        platform::ClearMessageTranscript();
        EXPECT_FALSE(Load(Write("bad" + std::to_string(N++) + ".lib", C.Data)));
        EXPECT_EQ(Library->Count(), 0);  // the good footprint is not kept either
        // Compares as many characters as the expected text has and leaves the rest of the message
        // open. With no box the string is empty and the check fails.
        EXPECT_EQ(LastBox().substr(0, std::string(C.Box).size()), C.Box);
    }
    EXPECT_FALSE(Load(platform::FromPosixPath((Folder / "missing.lib").string())));
}

}  // namespace
}  // namespace trazelle::test
