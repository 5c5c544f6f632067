/*
 * Checks that boards and footprint libraries written in the version 3 and 4 binary formats read
 * back with what those formats can hold, and that damaged files are refused. Such a file is a
 * chain of sections, a 266-byte header followed by its records, where the header stores the file
 * position of the next one; helpers here walk that chain, build it by hand or patch it. Most tests
 * fill a board, save it to a scratch file, load it into a second board and compare the two. The
 * board tests share a fixture that installs the record handlers around each test. Messages,
 * progress and the library manager are scripted or recorded, so no user or host application is
 * needed.
 */
#include "formats/BoardFile34.h"

#include "formats/BoardFile5.h"
#include "formats/BoardFileUnit.h"
#include "formats/FootprintLibrary.h"
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "formats/Records34.h"
#include "model/base/PcbParam.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "model/dimensions/DimOriginal.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ScopeExit.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "services/formats/FootprintLibraryServices.h"
#include "services/formats/IntegratedLibraryServices.h"
#include "services/server/ProgressServices.h"
#include "tests/formats/FileTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace trazelle {
namespace {

// Binary mode matters: newline translation would shift the byte positions the tests rely on. A
// file that is missing or empty gives an empty string, not an error.
std::string ReadBytes(const std::string& File) {
    std::stringstream S;
    S << std::ifstream(File, std::ios::binary).rdbuf();
    return S.str();
}
// Replaces whatever the file held, so a shorter variant leaves no old tail behind. The stream is a
// temporary and closes at the end of the statement, so the bytes are on disk before a loader opens
// the file.
void WriteBytes(const std::string& File, const std::string& Bytes) {
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
}

// One section header as found in the file. Position is the offset of the header itself, so the
// section's first record starts at Position + 266; Next is the offset of the following header, or
// 0 in the last one.
struct TSectionSeen {
    std::string Name;
    Integer Count;
    std::size_t Position;
    Integer Next;
};

// The chain of headers of a written file.
std::vector<TSectionSeen> Chain(const std::string& Bytes) {
    std::vector<TSectionSeen> List;
    std::size_t At = 0;
    // A header is read only if it fits whole, which also ends the walk when a position leads
    // outside the data. Positions are not checked for pointing back, so the walk is meant for
    // files a save has just written.
    while (At + SectionHeaderSize <= Bytes.size()) {
        TSectionSeen S;
        // The name is stored with a length byte in front. Without the unsigned cast a length above
        // 127 would turn negative and then become a huge size.
        S.Name = Bytes.substr(At + 1, static_cast<unsigned char>(Bytes[At]));
        // Layout of the header: length byte at 0, name from 1, record size as two bytes at 256,
        // count at 258, next position at 262. The copy goes through memcpy because these offsets
        // need not be aligned for an Integer.
        std::memcpy(&S.Count, Bytes.data() + At + 258, 4);
        std::memcpy(&S.Next, Bytes.data() + At + 262, 4);
        S.Position = At;
        List.push_back(S);
        if (S.Next <= 0) break;
        At = static_cast<std::size_t>(S.Next);
    }
    return List;
}

// The result points into the list passed in, so it must not outlive that list; a temporary list is
// good only within the same statement. An absent name gives null, and callers here dereference the
// result directly, so they ask only for sections a save writes.
const TSectionSeen* Find(const std::vector<TSectionSeen>& L, std::string_view Name) {
    for (const auto& S : L)
        if (S.Name == Name) return &S;
    return nullptr;
}

// Gives each test its own scratch folder and file name, and puts the process-wide state (record
// handlers, abort flag, message service) into a known condition, so that one test's scripted
// answers or messages do not reach the next.
class BoardFile34Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The three installs are undone in the opposite order by TearDown. A new install belongs
        // in both places, or its handlers stay behind for the tests that follow.
        InstallParameterRecordUnit();
        InstallVersion5Records();
        InstallVersion34Records();
        File = Scratch.Path + "/board.pcb";
        AbortFlag = false;
        platform::ResetMessageService();
    }
    void TearDown() override {
        RemoveVersion34Records();
        RemoveVersion5Records();
        ResetParameterRecordUnit();
        platform::ResetMessageService();
    }

    // A net GND with a track and a pad, a component with its designator and a text child, an
    // arc, a via, a fill, a polygon of the net and a free track on MidLayer20.
    void Populate(TBoard& B) {
        B.Loaded = true;
        // The net goes onto the board first because the track and the pad are handed to it right
        // after they are added; the polygon further down refers to the same net.
        auto* Net = B.AddNewPrimitive(std::make_unique<TNet>());
        Net->SetName("GND");
        auto T = std::make_unique<TTrack>();
        T->X1 = 10000;
        // Coordinates count 10000 to the mil, so this track ends at 50 mil and is 10 mil wide. The
        // end point 500000 also serves as its mark: the round-trip test tells it from the free
        // track, which ends at 777, by this value.
        T->X2 = 500000;
        T->Width = 100000;
        T->SetUserRouted(false);
        Net->AddPrimitive(B.AddNewPrimitive(std::move(T)));
        auto P = std::make_unique<TPad>();
        // Six characters on purpose: version 4 keeps the name whole, while version 3 brings it
        // back as its first four, PIN1.
        P->SetName("PIN123");
        P->Layer = eMultiLayer;
        P->X = 2000000;
        Net->AddPrimitive(B.AddNewPrimitive(std::move(P)));
        auto C = std::make_unique<TComp>();
        C->Designator->SetText("U1");
        C->Pattern.SetText("DIP14");
        C->Rotation = 90;
        auto* Comp = B.AddNewPrimitive(std::move(C));
        auto Txt = std::make_unique<TText>();
        Txt->SetText("child");
        Comp->AddPrimitive(B.AddNewPrimitive(std::move(Txt)));
        auto A = std::make_unique<TArc>();
        A->Radius = 300000;
        // A negative start angle exercises the normalisation on the way back, -45 + 360 = 315, and
        // the half degree in the end angle shows that fractions survive.
        A->StartAngle = -45;
        A->EndAngle = 90.5;
        A->Width = 10000;
        B.AddNewPrimitive(std::move(A));
        auto V = std::make_unique<TVia>();
        V->X = 3000000;
        V->Diameter = 500000;
        V->HoleSize = 280000;
        B.AddNewPrimitive(std::move(V));
        auto F = std::make_unique<TFill>();
        F->X2 = 100000;
        F->Y2 = 100000;
        F->Rotation = 30;
        B.AddNewPrimitive(std::move(F));
        auto Poly = std::make_unique<TPoly>();
        // Three segments take four entries, since the last repeats the first vertex to close the
        // outline. SetSegments is given 3, not 4.
        TPolySegment S[4];
        S[0].Vx = 0;
        S[1].Vx = 1000000;
        S[2].Vx = 1000000;
        S[2].Vy = 1000000;
        S[3] = S[0];
        Poly->SetSegments(S, 3);
        Poly->Net = Net;
        B.AddNewPrimitive(std::move(Poly));
        auto Mid = std::make_unique<TTrack>();
        // A layer that version 4 stores and version 3 cannot, so the same board yields two tracks
        // in one format and one in the other.
        Mid->Layer = static_cast<TLayer>(21);  // MidLayer20
        Mid->X2 = 777;
        B.AddNewPrimitive(std::move(Mid));
    }

    // Counts over layers 1 to 75, which includes layers such as MidLayer20 that a version 3 file
    // cannot carry, so an object on one of them would still be noticed after a load.
    static Integer CountOf(const TBoard& B, TObjectId Id) {
        return B.CountObjects(ObjectBit(Id), LayerSet::Range(1, 75), 0);
    }

    TScratchFolder Scratch;
    std::string File;
};

// Real48 is a six-byte floating-point number: an exponent byte biased by 129, then a 39-bit
// fraction with the sign in the top bit of the last byte. For -45 = -1.40625 * 2^5 the exponent is
// 129 + 5 = 0x86, and the fraction 0.40625 gives 0x34, which the sign bit turns into 0xb4. Values
// too small become zero and values too large stop at 1.7e38 with their sign.
TEST(Real48, ValuesTakeTheFileForm) {
    struct TCase {
        double In;
        double Back;
        const char* Bytes;
    };
    const TCase Cases[] = {
        {0, 0, "\0\0\0\0\0\0"},         {1, 1, "\x81\0\0\0\0\0"},
        {-45, -45, "\x86\0\0\0\0\xb4"}, {0.1, 0.1, nullptr},  // rounded at the 39th bit: close, not exact
        {1e-50, 0, "\0\0\0\0\0\0"},  // too small
        {1e40, 1.7e38, nullptr},        {-1e40, -1.7e38, nullptr},
    };
    for (const TCase& C : Cases) {
        char B[6];
        PutReal48(B, C.In);
        // A case without expected bytes is checked only by its round trip.
        if (C.Bytes) {
            // The length is given explicitly because the expected bytes contain zeros, at which a
            // plain C string would end.
            EXPECT_EQ(std::string(B, 6), std::string(C.Bytes, 6)) << C.In;
        }
        // The tolerance is relative, and 1e-11 leaves room for the rounding of a 39-bit fraction,
        // about 2e-12. For an expected zero it becomes zero too, so those cases must match
        // exactly.
        EXPECT_NEAR(GetReal48(B), C.Back, std::fabs(C.Back) * 1e-11) << C.In;
    }
}

// The sections are written even when they have nothing to hold: the first seven carry one record
// each, the other seventeen a count of 0 and no records.
TEST_F(BoardFile34Test, AnEmptyBoardWritesTwentyFourChainedSections) {
    TBoard B;
    SaveBoardAsBinaryV4(File, B);
    const auto L = Chain(ReadBytes(File));
    ASSERT_EQ(L.size(), 24u);
    EXPECT_EQ(L.front().Name, "PCB 4.0 Binary File");
    EXPECT_EQ(L[6].Name, "Design Rule Checker Options");
    for (std::size_t I = 0; I < 7; ++I) EXPECT_EQ(L[I].Count, 1) << L[I].Name;
    for (std::size_t I = 7; I < 24; ++I) EXPECT_EQ(L[I].Count, 0) << L[I].Name;
    EXPECT_EQ(L.back().Name, "Violations");
    EXPECT_EQ(L.back().Next, 0);
    // The check for one version must refuse the other's file, since the two share the same header
    // layout and differ in the name of the first section.
    EXPECT_TRUE(IsBinaryV4BoardFile(File));
    EXPECT_FALSE(IsBinaryV3BoardFile(File));

    std::string Bytes = ReadBytes(File);
    Bytes[1] = 'p';  // the name differs in letter case only
    WriteBytes(File, Bytes);
    EXPECT_FALSE(IsBinaryV4BoardFile(File));
    WriteBytes(File, Bytes.substr(0, 265));
    EXPECT_FALSE(IsBinaryV4BoardFile(File));
}

// The saved board lives in an inner block and is gone before the load, so what is compared
// afterwards can only have come from the file.
TEST_F(BoardFile34Test, Version4RoundTripKeepsObjectsOwnersAndAngles) {
    {
        TBoard B;
        Populate(B);
        auto V = std::make_unique<TViolation>(nullptr, nullptr, nullptr);
        SaveBoardAsBinaryV4(File, B);
        const auto L = Chain(ReadBytes(File));
        EXPECT_EQ(Find(L, "Tracks")->Count, 2);
        EXPECT_EQ(Find(L, "Texts")->Count, 3);  // designator, comment and the child
        EXPECT_EQ(Find(L, "Violations")->Count, 0);
    }
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV4(File, Back));
    EXPECT_EQ(Back.FileHeader, "PCB 4.0 Binary File");
    // The net is looked up in the loaded board, so the pointer comparisons below prove that
    // members were attached again to this board's own net and not merely read with the right
    // values.
    auto* Net = static_cast<TNet*>(Back.FindNetByName("GND"));
    ASSERT_NE(Net, nullptr);
    EXPECT_EQ(CountOf(Back, eTrackObject), 2);
    bool SawTrack = false;
    Back.ForEachTrack([&](TPrimitive* P) {
        auto* T = static_cast<TTrack*>(P);
        if (T->X2 == 500000) {
            SawTrack = true;
            EXPECT_EQ(T->Net, Net);
            EXPECT_FALSE(T->GetUserRouted());
        } else {
            EXPECT_EQ(T->Layer, 21);
        }
    });
    EXPECT_TRUE(SawTrack);
    auto* Comp = static_cast<TComp*>(Back.Components);
    ASSERT_NE(Comp, nullptr);
    EXPECT_EQ(Comp->Designator->GetText(), "U1");
    EXPECT_EQ(Comp->Pattern.GetText(), "DIP14");
    EXPECT_EQ(Comp->Rotation, 90);
    // The file holds three texts for this component, but only the free one returns as a child.
    // Designator and comment go back into the component's own members and are not counted.
    ASSERT_EQ(Comp->ChildCount(), 1);
    // The designator must also be findable through the board, and as the very object the component
    // owns, not as a second copy of the text.
    EXPECT_EQ(Back.FindTextByString("U1"), Comp->Designator.get());
    Back.ForEachObject(
        [&](TPrimitive* P) {
            if (P->ObjectId == eArcObject) {
                EXPECT_EQ(static_cast<TArc*>(P)->StartAngle, 315);  // -45, as the arc keeps it
                EXPECT_EQ(static_cast<TArc*>(P)->EndAngle, 90.5);
            }
            if (P->ObjectId == ePadObject) {
                EXPECT_EQ(static_cast<TPad*>(P)->Name.View(), "PIN123");
                EXPECT_EQ(P->Net, Net);
            }
            if (P->ObjectId == ePolyObject) {
                EXPECT_EQ(P->Net, Net);
                EXPECT_EQ(static_cast<TPoly*>(P)->SegmentCount, 3);
            }
            if (P->ObjectId == eFillObject) {
                EXPECT_EQ(static_cast<TFill*>(P)->Rotation, 30);
            }
        },
        AllObjects, LayerSet::Range(1, 75), 0);
    EXPECT_EQ(CountOf(Back, eViaObject), 1);
}

// Version 3 loses data in three ways here: objects on layers it lacks are left out, the rule is
// not written, and long names are cut to the size of their fields. The net name of 25 characters
// comes back with 20, the pad name of 6 with 4.
TEST_F(BoardFile34Test, Version3DropsWhatItsLayersAndRecordsCannotHold) {
    {
        TBoard B;
        Populate(B);
        auto* Net = B.AddNewPrimitive(std::make_unique<TNet>());
        Net->SetName("ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
        auto V = std::make_unique<TVia>();
        V->StartLayer = eTopLayer;
        // This via ends on a layer version 3 lacks but starts on the top layer. Unlike the track
        // that lies on that layer, it is kept, which is why two vias are expected at the end.
        V->EndLayer = static_cast<TLayer>(21);
        B.AddNewPrimitive(std::move(V));
        auto C = std::make_unique<TConnection>();
        C->Layer1 = eTopLayer;
        C->Layer2 = eBottomLayer;
        B.AddNewPrimitive(std::move(C));
        B.AddNewPrimitive(std::make_unique<TClearanceConstraint>());
        // Answers the question about layers that cannot be saved. Refusing it makes the save
        // return false, as the next test shows.
        platform::ScriptMessageAnswer(platform::IDYES, "Confirm");
        ASSERT_TRUE(SaveBoardAsBinaryV3(File, B));
        const auto L = Chain(ReadBytes(File));
        EXPECT_EQ(Find(L, "Tracks")->Count, 1);  // not the one on MidLayer20
        EXPECT_EQ(Find(L, "Rules")->Count, 0);
        EXPECT_EQ(Find(L, "Connections")->Count, 1);
        EXPECT_TRUE(IsBinaryV3BoardFile(File));
    }
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV3(File, Back));
    EXPECT_EQ(Back.FileHeader, "PCB 3.0 Binary File");
    EXPECT_NE(Back.FindNetByName("ABCDEFGHIJKLMNOPQRST"), nullptr);
    Integer Vias = 0;
    Back.ForEachObject(
        [&](TPrimitive* P) {
            if (P->ObjectId == ePadObject) {
                EXPECT_EQ(static_cast<TPad*>(P)->Name.View(), "PIN1");
            }
            if (P->ObjectId == eConnectionObject) {
                // A connection takes its own layer from its kind, whatever the object was given,
                // while the layers of its two ends are stored.
                EXPECT_EQ(P->Layer, eConnectLayer);
                EXPECT_EQ(static_cast<TConnection*>(P)->Layer2, eBottomLayer);
            }
            if (P->ObjectId == eViaObject && static_cast<TVia*>(P)->StartLayer == eTopLayer) {
                ++Vias;
            }
        },
        AllObjects, LayerSet::Range(1, 75), 0);
    EXPECT_EQ(Vias, 2);
    EXPECT_EQ(CountOf(Back, eConnectionObject), 1);
}

TEST_F(BoardFile34Test, TheVersion3LayerQuestionNamesTheLayersAndNoWritesNothing) {
    TBoard B;
    Populate(B);
    // Marked by hand because the filled board has nothing on layer 44, and the message has to list
    // more than one layer to show the separator.
    for (Integer L : {21, 44})  // MidLayer20, InternalPlane6
        B.LayerStack->GetLayerObject(L)->UsedByPrimitives = true;
    // In use as well, but version 3 has a bottom layer, so the list in the message must not begin
    // with it or place it between the other two.
    B.LayerStack->GetLayerObject(eBottomLayer)->UsedByPrimitives = true;
    platform::ScriptMessageAnswer(platform::IDNO, "Confirm");
    EXPECT_FALSE(SaveBoardAsBinaryV3(File, B));
    // Refusal has to come before the file is opened. The scratch folder starts without it, so a
    // file that can be opened here would mean the save had begun.
    EXPECT_FALSE(std::ifstream(File).good());
    const auto T = platform::MessageTranscript();
    ASSERT_FALSE(T.empty());
    std::string M21, M44;
    B.LayerStack->GetLayerObject(21)->GetName(M21);
    B.LayerStack->GetLayerObject(44)->GetName(M44);
    // The compared length is 11 for "The layers ", plus both names, plus 1 for the carriage return
    // between them. The names come from the board's own layer stack, so the test does not depend
    // on how they are spelled.
    EXPECT_EQ(T.back().Text.substr(0, 11 + M21.size() + 1 + M44.size()), "The layers " + M21 + "\r" + M44);
    EXPECT_NE(T.back().Text.find("can not be saved in Version 3 format."), std::string::npos);

    // A board that uses no unsupported layer is confirmed without a question.
    TBoard Plain;
    platform::ClearMessageTranscript();
    EXPECT_TRUE(ConfirmVersion3Layers(Plain));
    EXPECT_TRUE(platform::MessageTranscript().empty());
}

// One way to spoil a good file: the change made to its bytes and a piece of the message the load
// must then give.
struct TDamage {
    const char* Name;
    std::function<void(std::string&)> Change;
    const char* Expected;
};

// A load must be all or nothing. Each case starts again from the same good bytes, spoils one
// thing, and then expects a false result, a message naming the cause, and a board that received
// neither net nor tracks.
TEST_F(BoardFile34Test, DamagedFilesFailTheLoadWithTheBoardUnchanged) {
    TBoard B;
    Populate(B);
    SaveBoardAsBinaryV4(File, B);
    const std::string Good = ReadBytes(File);
    const auto L = Chain(Good);
    // Positions are taken from the undamaged file, so a case can find its section whatever the
    // sections before it contain. The section must exist, as the result of Find is used unchecked.
    auto At = [&](std::string_view Name) { return Find(L, Name)->Position; };
    auto Put32 = [](std::string& S, std::size_t Pos, Integer V) { std::memcpy(S.data() + Pos, &V, 4); };
    const TDamage Cases[] = {
        {"a next position pointing back",
         [&](std::string& S) { Put32(S, At("Nets") + 262, static_cast<Integer>(At("Classes"))); }, "points back"},
        {"a next position repeating its own",
         [&](std::string& S) { Put32(S, At("Nets") + 262, static_cast<Integer>(At("Nets"))); }, "points back"},
        {"a next position beyond the file", [&](std::string& S) { Put32(S, At("Nets") + 262, 0x7FFFFFF0); },
         "end of the file"},
        {"a count beyond the file", [&](std::string& S) { Put32(S, At("Tracks") + 258, 1000000); }, "do not fit"},
        {"a negative count", [&](std::string& S) { Put32(S, At("Tracks") + 258, -1); }, "negative"},
        {"a text length beyond the file",
         [&](std::string& S) {
             // A text record begins with a two-byte tag and a two-byte length. Setting both length
             // bytes to 0xff claims 65535 bytes, far more than the file has left.
             S[At("Nets") + 266 + 2] = '\xff';
             S[At("Nets") + 266 + 3] = '\xff';
         },
         "past the end"},
        {"a record size too small",
         [&](std::string& S) {
             // The record size is a two-byte value, low byte first, so this declares 10 bytes per
             // pad, fewer than the reader needs to fill one.
             S[At("Pads") + 256] = 10;
             S[At("Pads") + 257] = 0;
         },
         "are needed"},
        {"a vertex index beyond 500",
         [&](std::string& S) {
             // The index is stored low byte first: 0x58 + 2 * 256 = 600, above the limit of 500.
             S[At("Polygons") + 266 + 43] = '\x58';
             S[At("Polygons") + 266 + 44] = 2;
         },
         "outside -1 to 500"},
        {"a polygon on no layer", [&](std::string& S) { S[At("Polygons") + 266 + 2] = 0; }, "holds no board objects"},
        {"a pad name longer than 20", [&](std::string& S) { S[At("Pads") + 266 + 19 + 39] = 30; }, "at most 20"},
        {"a file cut short", [&](std::string& S) { S.resize(At("Tracks") + 300); }, "do not fit"},
    };
    for (const TDamage& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::string Bytes = Good;
        C.Change(Bytes);
        WriteBytes(File, Bytes);
        // Cleared for each case so that the last message in the transcript belongs to this load
        // and not to the case before.
        platform::ClearMessageTranscript();
        TBoard Back;
        EXPECT_FALSE(LoadBoardFromBinaryV4(File, Back));
        EXPECT_EQ(Back.FindNetByName("GND"), nullptr);
        EXPECT_EQ(CountOf(Back, eTrackObject), 0);
        const auto T = platform::MessageTranscript();
        ASSERT_FALSE(T.empty());
        // Finding the text at position 0 means the message starts with it. It names the file
        // without its folder.
        EXPECT_EQ(T.back().Text.rfind("File Error - Failed to load board.pcb", 0), 0u);
        EXPECT_NE(T.back().Text.find(C.Expected), std::string::npos) << T.back().Text;
    }
}

// Version 4 stores a rule's scope in an older form. InNet('GND') has one and returns unchanged;
// IsPad has none, so that rule is still written but returns disabled, with the original expression
// kept in its comment so the user can restore it.
TEST_F(BoardFile34Test, Version4RulesComeBackWithTheirScopes) {
    {
        TBoard B;
        Populate(B);
        auto R = std::make_unique<TClearanceConstraint>();
        R->SetName("GndGap");
        R->SetScope1Expression("InNet('GND')");
        R->Gap = 123000;
        B.AddNewPrimitive(std::move(R));
        auto Odd = std::make_unique<TMaxMinWidthConstraint>();
        Odd->SetName("Odd");
        Odd->SetScope1Expression("IsPad");
        B.AddNewPrimitive(std::move(Odd));
        // Cleared just before saving, so the count of one message below covers the save alone.
        platform::ClearMessageTranscript();
        SaveBoardAsBinaryV4(File, B);
        EXPECT_EQ(Find(Chain(ReadBytes(File)), "Rules")->Count, 2);
        // The scope that has no older form is told once.
        const auto T = platform::MessageTranscript();
        ASSERT_EQ(T.size(), 1u);
        EXPECT_NE(T[0].Text.find("not backwards compatible"), std::string::npos);
    }
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV4(File, Back));
    // The rules are collected first and then told apart by name, because the order in which the
    // board lists them is not part of the test.
    std::vector<TRule*> Rules;
    Back.ForEachObject([&](TPrimitive* P) { Rules.push_back(AsRule(P)); }, ObjectBit(eRuleObject),
                       LayerSet::Range(1, 75), 0);
    ASSERT_EQ(Rules.size(), 2u);
    for (TRule* R : Rules) {
        if (R->GetName() == "GndGap") {
            EXPECT_EQ(R->GetScope1Expression(), "InNet('GND')");
            EXPECT_EQ(static_cast<TClearanceConstraint*>(R)->Gap, 123000);
            EXPECT_TRUE(R->GetRuleEnabled());
        } else {
            EXPECT_EQ(R->GetName(), "Odd");
            EXPECT_FALSE(R->GetRuleEnabled());
            EXPECT_EQ(R->GetComment().rfind("Marvek KVX Scope 1 Expression Was: IsPad", 0), 0u) << R->GetComment();
        }
    }
}

// A version-3 file of the header and one section of text records.
std::string Version3File(std::string_view Section, const std::vector<std::pair<Word, std::string>>& Records) {
    // Builds one section header. The rest is filled with zeros, and the record size of 4 covers
    // just the tag and length in front of a text record, not the text itself, which varies.
    auto Header = [](std::string_view Name, Integer Count, Integer Next) {
        std::string H(SectionHeaderSize, '\0');
        H[0] = static_cast<char>(Name.size());
        std::memcpy(&H[1], Name.data(), Name.size());
        H[256] = 4;
        std::memcpy(&H[258], &Count, 4);
        std::memcpy(&H[262], &Next, 4);
        return H;
    };
    auto Text = [](Word Tag, std::string_view T) {
        std::string R(4, '\0');
        // The stored length counts the closing zero: "|PLACEHOLDER=0" has 14 characters, so the
        // length is 15 and the whole record takes 4 + 15 = 19 bytes.
        const Word L = static_cast<Word>(T.size() + 1);
        std::memcpy(&R[0], &Tag, 2);
        std::memcpy(&R[2], &L, 2);
        return R + std::string(T) + '\0';
    };
    std::string First = Text(0, "|PLACEHOLDER=0");
    std::string Bytes =
        Header("PCB 3.0 Binary File", 1, static_cast<Integer>(SectionHeaderSize + First.size())) + First;
    // The last section, hence a next position of 0. The header section before it points to 266 +
    // 19 = 285, exactly where this header lands.
    Bytes += Header(Section, static_cast<Integer>(Records.size()), 0);
    for (const auto& [Tag, T] : Records) Bytes += Text(Tag, T);
    return Bytes;
}

// These records carry no name, so the loader derives one from the rule kind and numbers repeats:
// two clearance rules become Clearance and Clearance_1. The record with tag 38 and kind None
// produces no rule, which leaves three names out of four records.
TEST_F(BoardFile34Test, Version3RulesAreNamedAfterTheirKind) {
    WriteBytes(File, Version3File("Rules", {{0, "|RULEKIND=Clearance|NETSCOPE=DifferentNets"},
                                            {0, "|RULEKIND=Clearance"},
                                            {2, "|RULEKIND=Width"},
                                            {38, "|RULEKIND=None"}}));
    ASSERT_TRUE(IsBinaryV3BoardFile(File));
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV3(File, Back));
    std::vector<std::string> Names;
    Back.ForEachObject([&](TPrimitive* P) { Names.push_back(AsRule(P)->GetName()); }, ObjectBit(eRuleObject),
                       LayerSet::Range(1, 75), 0);
    // Sorted because the order of the rules on the board does not matter here.
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"Clearance", "Clearance_1", "Width"}));
}

// A version-3 routing-layers rule names the signal layers the board routes on: once the file is
// read they are in the layer stack.
TEST_F(BoardFile34Test, Version3RoutingLayersJoinTheStack) {
    // The older files' keys are upper case.
    std::string Key(GetLayerDisplayName(eMidLayer1));
    // The cast to unsigned char is required, as toupper is undefined for negative values other
    // than EOF.
    for (char& C : Key) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    {
        TBoard Fresh;
        // Guards the premise: if a new board already had this layer in its stack, finding it there
        // after the load would prove nothing.
        ASSERT_FALSE(Fresh.GetLayer(eMidLayer1)->IsInStack());
    }
    WriteBytes(File, Version3File("Rules", {{9, "|RULEKIND=ROUTINGLAYERS|" + Key + "=Horizontal"}}));
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV3(File, Back));
    EXPECT_TRUE(Back.GetLayer(eMidLayer1)->IsInStack());
    // The neighbouring layer, which the rule does not mention, must stay out, so the load adds
    // just the layers named and not a whole range.
    EXPECT_FALSE(Back.GetLayer(eMidLayer1 + 1)->IsInStack());
}

// The loader has to find sections by name and follow the stored positions, not count on a fixed
// order. Building the file takes three steps: cut out the tracks section, correct the positions
// behind the cut, then append an unknown section and the tracks.
TEST_F(BoardFile34Test, UnknownSectionsAndAnotherOrderReadTheSameBoard) {
    TBoard B;
    Populate(B);
    SaveBoardAsBinaryV4(File, B);
    const std::string Good = ReadBytes(File);
    const auto L = Chain(Good);
    // Move "Tracks" to the end behind an unknown section: the chain skips over both.
    const TSectionSeen* Tracks = Find(L, "Tracks");
    // Tracks is not the last section in a saved file, so its next position is not 0 and marks
    // where its records end.
    const std::size_t TracksEnd = static_cast<std::size_t>(Tracks->Next);
    std::string Bytes = Good.substr(0, Tracks->Position) + Good.substr(TracksEnd);
    const std::size_t Shift = TracksEnd - Tracks->Position;
    auto Put32 = [&](std::size_t Pos, Integer V) { std::memcpy(Bytes.data() + Pos, &V, 4); };
    // Headers after the cut moved back by Shift.
    for (const auto& S : Chain(Good)) {
        // A header in front of the cut stays where it was. The one that pointed to the tracks
        // keeps its value, because the following section has slid into exactly that place.
        if (S.Position < Tracks->Position) {
            if (S.Next == static_cast<Integer>(Tracks->Position))
                Put32(S.Position + 262, static_cast<Integer>(Tracks->Position));
        } else if (S.Position > Tracks->Position) {
            // S.Position is an offset in the uncut file, so Shift is taken off to reach the header
            // in the cut one. The former last section, with 0, now points to the present end of
            // the data, where the unknown section will go; this loop must therefore run before
            // anything is appended.
            Put32(S.Position - Shift + 262,
                  S.Next == 0 ? static_cast<Integer>(Bytes.size()) : S.Next - static_cast<Integer>(Shift));
        }
    }
    std::string Unknown(SectionHeaderSize, '\0');
    Unknown[0] = 5;
    std::memcpy(&Unknown[1], "Extra", 5);
    Unknown[256] = 4;
    const Integer One = 1;
    std::memcpy(&Unknown[258], &One, 4);
    // The unknown section takes its header plus one text record of 9 bytes: tag 2, length 2, then
    // "abcd" and a zero, which is the stored length of 5. The tracks follow right behind.
    const Integer AfterUnknown = static_cast<Integer>(Bytes.size() + SectionHeaderSize + 9);
    std::memcpy(&Unknown[262], &AfterUnknown, 4);
    Bytes += Unknown + std::string("\0\0\x05\0abcd\0", 9);
    std::string Moved = Good.substr(Tracks->Position, Shift);
    const Integer Zero = 0;
    // The tracks are now the last section, so their old next position has to become 0 to end the
    // chain.
    std::memcpy(&Moved[262], &Zero, 4);
    Bytes += Moved;
    WriteBytes(File, Bytes);
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV4(File, Back));
    EXPECT_EQ(CountOf(Back, eTrackObject), 2);
    EXPECT_NE(Back.FindNetByName("GND"), nullptr);
}

// Runs the same two-footprint library through both formats, then reads it in three ways: the list
// of names, the whole library, and a single footprint.
TEST_F(BoardFile34Test, LibrariesOfBothVersionsRoundTrip) {
    for (Integer Version : {4, 3}) {
        SCOPED_TRACE(Version);
        const std::string Lib = Scratch.Path + "/parts" + std::to_string(Version) + ".lib";
        {
            TBoard B;
            TPCBComponentLibrary L(&B, Lib);
            for (const char* Name : {"DIP14", "SO8"}) {
                TLibComponent* F = L.NewFootprint();
                F->SetName(Name);
                auto* P = new TPad();
                P->SetName("1");
                F->AddPrimitive(P);
                auto* T = new TTrack();
                T->X2 = 1000;
                F->AddPrimitive(T);
            }
            SaveLibraryAsOlderBinary(L, Version);
        }
        EXPECT_TRUE(IsOlderLibraryFile(Lib, Version));
        // 7 - Version turns 4 into 3 and 3 into 4, so each file is also offered to the check of
        // the other version.
        EXPECT_FALSE(IsOlderLibraryFile(Lib, 7 - Version));
        EXPECT_EQ(ListFootprintsInOlderLibraryFile(Lib, Version), (std::vector<std::string>{"DIP14", "SO8"}));
        TBoard B;
        TPCBComponentLibrary L(&B, Lib);
        ASSERT_TRUE(LoadLibraryFromOlderBinary(L, Version));
        ASSERT_EQ(L.Count(), 2);
        EXPECT_EQ(L.At(1)->GetName(), "SO8");
        EXPECT_EQ(L.At(1)->ChildCount(), 2);
        // The lookup ignores letter case, and the footprint comes back with its name as stored. A
        // name the library does not hold gives null, as the last check shows.
        auto One = LoadFootprintFromOlderLibraryFile(&B, Lib, "so8", Version);
        ASSERT_NE(One, nullptr);
        EXPECT_EQ(One->GetName(), "SO8");
        EXPECT_EQ(One->ChildCount(), 2);
        EXPECT_EQ(LoadFootprintFromOlderLibraryFile(&B, Lib, "none", Version), nullptr);
    }
}

// Goes through the interface the board document uses, where the format is passed as a value,
// instead of calling the functions of each version directly.
TEST_F(BoardFile34Test, TheBoardDocumentReachesBothVersionsThroughTheFileUnit) {
    TBoard B;
    Populate(B);
    TBoardFiles Files;
    ASSERT_TRUE(Files.SaveBoard(TBoardFileFormat::BinaryV4, File, B));
    EXPECT_TRUE(Files.IsBoardFile(TBoardFileFormat::BinaryV4, File));
    EXPECT_FALSE(Files.IsBoardFile(TBoardFileFormat::BinaryV3, File));
    TBoard Back;
    EXPECT_TRUE(Files.LoadBoard(TBoardFileFormat::BinaryV4, File, Back));
    EXPECT_EQ(CountOf(Back, eTrackObject), 2);
    std::string Bytes = ReadBytes(File);
    // The file ends with the empty Violations section, so dropping one byte leaves its header at
    // 265 of 266 bytes, and even that must fail the load.
    WriteBytes(File, Bytes.substr(0, Bytes.size() - 1));
    TBoard Damaged;
    EXPECT_FALSE(Files.LoadBoard(TBoardFileFormat::BinaryV4, File, Damaged));
}

}  // namespace
}  // namespace trazelle

namespace trazelle {
namespace {

// The total announced first has to be the file size, and the steps reported during the load must
// add up to the same number. A section read twice or left out of the count would break the sum.
TEST_F(BoardFile34Test, TheLoadsProgressRunsOverTheFilesBytes) {
    for (Integer Version : {4, 3}) {
        SCOPED_TRACE(Version);
        {
            TBoard B;
            Populate(B);
            platform::ScriptMessageAnswer(platform::IDYES, "Confirm");
            if (Version == 5)
                SaveBoardAsBinaryV5(File, B);
            else if (Version == 4)
                SaveBoardAsBinaryV4(File, B);
            else
                ASSERT_TRUE(SaveBoardAsBinaryV3(File, B));
        }
        const std::size_t Size = ReadBytes(File).size();
        TProgressSpy Spy;
        InstallProgressServices(&Spy);
        // Declared after the spy and so run before it is destroyed, even when an assertion leaves
        // the block early. Otherwise the service would keep a pointer to a dead object.
        auto Reset = platform::ScopeExit([] { ResetProgressServices(); });
        TBoard Back;
        ASSERT_TRUE(Version == 5   ? LoadBoardFromBinaryV5(File, Back)
                    : Version == 4 ? LoadBoardFromBinaryV4(File, Back)
                                   : LoadBoardFromBinaryV3(File, Back));
        ASSERT_FALSE(Spy.Totals.empty());
        EXPECT_EQ(Spy.Totals.front(), static_cast<Integer>(Size));
        // The file is one unbroken chain: every byte is read once.
        EXPECT_EQ(Spy.ByBytes, static_cast<std::int64_t>(Size));
    }
}

// A version-4 file of the older edition: its header holds no outline keys.
TEST_F(BoardFile34Test, AnOlderHeaderLeavesTheBoardOutlineAsItIs) {
    const std::string Header =
        "|RECORD=Board|SELECTION=FALSE|LAYER=TOP|LOCKED=FALSE|FILENAME=old.pcb|VERSION=3.00"
        "|ORIGINX=10000mil|ORIGINY=5000mil";
    // The zero fill leaves the next position at 0, so this header section is the whole file and
    // the load has to manage without the others.
    std::string Bytes(SectionHeaderSize, '\0');
    Bytes[0] = static_cast<char>(std::strlen(BoardFileHeaderV4));
    std::memcpy(&Bytes[1], BoardFileHeaderV4, std::strlen(BoardFileHeaderV4));
    Bytes[256] = 4;
    Bytes[258] = 1;
    const Word L = static_cast<Word>(Header.size() + 1);
    Bytes += std::string("\0\0", 2);
    Bytes.append(reinterpret_cast<const char*>(&L), 2);
    Bytes += Header;
    Bytes.push_back('\0');
    WriteBytes(File, Bytes);

    TBoard Back;
    // The outline is set up before the load, and the same object with its 3 segments must still be
    // there afterwards. Keys missing from the header mean leave alone, not reset.
    TBoardOutline* Outline = Back.EnsureBoardOutline();
    TPolySegment S[4];
    S[1].Vx = 20000000;
    S[2].Vx = 20000000;
    S[2].Vy = 10000000;
    S[3] = S[0];
    Outline->SetSegments(S, 3);
    ASSERT_TRUE(LoadBoardFromBinaryV4(File, Back));
    // Shows that the header was really read: 10000mil at 10000 units to the mil is 100000000.
    EXPECT_EQ(Back.OriginX, 100000000);
    ASSERT_EQ(Back.BoardOutline.get(), Outline);
    EXPECT_EQ(Outline->SegmentCount, 3);
    EXPECT_EQ(Outline->GetSegments()[2].Vy, 10000000);
    // A board without an outline gets none from the header: it derives one once its objects
    // are in (the document's open road does that).
    TBoard Fresh;
    // Compared with the state before loading, so the test makes no assumption about whether a new
    // board starts with an outline.
    const bool HadOne = Fresh.BoardOutline != nullptr;
    ASSERT_TRUE(LoadBoardFromBinaryV4(File, Fresh));
    EXPECT_EQ(Fresh.BoardOutline != nullptr, HadOne);
}

TEST_F(BoardFile34Test, AnOriginalDimensionsChildrenComeBackTextFirstInReverseOrder) {
    for (Integer Version : {5, 4, 3}) {
        SCOPED_TRACE(Version);
        {
            TBoard B;
            B.Loaded = true;
            auto D = CreateDimensionOfKind(dkOriginal);
            D->Layer = eMechanical1;
            auto* O = static_cast<TOriginalDimension*>(D.get());
            O->SecondX = 10000000;
            TDimension* P = D.release();
            B.AddPrimitive(P);
            P->InvalidateLayout();
            // The layout has to be made before the children are counted and given widths. It
            // consists of one text at index 0 and eight tracks behind it, which the casts to
            // TTrack from index 1 on rely on.
            P->Validate();
            ASSERT_EQ(P->ChildCount(), 9);
            // Tell the tracks apart by width.
            for (Integer I = 1; I < 9; ++I) static_cast<TTrack*>(P->ChildAt(I))->Width = 10000 * I;
            if (Version == 4)
                SaveBoardAsBinaryV4(File, B);
            else
                ASSERT_TRUE(SaveBoardAsBinaryV3(File, B));
        }
        TBoard Back;
        ASSERT_TRUE(Version == 4 ? LoadBoardFromBinaryV4(File, Back) : LoadBoardFromBinaryV3(File, Back));
        const TDimension* Dim = nullptr;
        Back.ForEachObject([&](TPrimitive* P) { Dim = static_cast<const TDimension*>(P); }, ObjectBit(eDimensionObject),
                           LayerSet::Range(1, 75), 0);
        ASSERT_NE(Dim, nullptr);
        ASSERT_EQ(Dim->ChildCount(), 9);
        // The children joined in section order (the tracks as the board lists them, then the
        // text); added again from the last, they stand as they were written.
        EXPECT_EQ(Dim->ChildAt(0)->ObjectId, eTextObject);
        // The widths 10000 to 80000 mark the tracks in the order they had before saving, so any
        // swap during the load shows up as a wrong sequence.
        std::vector<Coord> Widths;
        for (Integer I = 1; I < 9; ++I) Widths.push_back(static_cast<const TTrack*>(Dim->ChildAt(I))->Width);
        EXPECT_EQ(Widths, (std::vector<Coord>{10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000}));
    }
}

}  // namespace
}  // namespace trazelle

namespace trazelle {
namespace {

// The integrated-library manager as the host's library server answers: one footprint name
// found in one library file.
struct TFakeLibraryManager : TIntegratedLibraryServices {
    bool FindModel(std::string_view ModelName, std::string_view ModelKind, std::string_view LibraryText,
                   std::string& FoundIn, std::string& LibraryPath) override {
        // Recorded before the name is compared, so requests that find nothing are logged too.
        Asked.push_back(std::string(ModelName) + "/" + std::string(ModelKind) + "/" + std::string(LibraryText));
        if (!EqualText(ModelName, Model)) return false;
        // Two different answers: FoundIn is the library shown as the component's source, while
        // LibraryPath is the file the footprint is actually read from.
        FoundIn = "C:\\Libraries\\Parts.IntLib";
        LibraryPath = Path;
        return true;
    }
    std::string Model, Path;
    std::vector<std::string> Asked;
};

// Follows the search from a library file named in the request to the library manager, which is
// asked when that file is missing or none was given. The two old libraries hold different
// footprints, so a hit also shows which file was used.
TEST_F(BoardFile34Test, ComponentsFindTheirFootprintsInOlderLibrariesAndThroughTheLibraryManager) {
    auto Write = [&](Integer Version, const char* Footprint) {
        const std::string Lib = Scratch.Path + "/old" + std::to_string(Version) + ".lib";
        TBoard B;
        TPCBComponentLibrary L(&B, Lib);
        TLibComponent* F = L.NewFootprint();
        F->SetName(Footprint);
        F->AddPrimitive(new TTrack());
        F->AddPrimitive(new TFill());
        SaveLibraryAsOlderBinary(L, Version);
        return Lib;
    };
    const std::string Old4 = Write(4, "DIP14"), Old3 = Write(3, "SOIC8");
    InstallFootprintLibraryLoader();
    TFakeLibraryManager Manager;
    // Declared after the manager, so both services are reset before the manager they point to goes
    // away.
    auto Done = platform::ScopeExit([] {
        ResetFootprintLibraryLoader();
        ResetIntegratedLibraryServices();
    });
    TBoard B;
    {
        TComp C;
        // No manager is installed yet, so this footprint can only have come from the file in the
        // request. The component records that file's name without its folder.
        EXPECT_TRUE(LoadComponentFromLibraryFile(&B, C, "|FootPrint=DIP14|FileName=" + Old4));
        EXPECT_EQ(C.ChildCount(), 2);
        EXPECT_EQ(C.SourceFootprintLibrary, "old4.lib");
        C.FreeAllPrimitives();
    }
    // Without the library server the last step finds nothing.
    {
        TComp C;
        EXPECT_FALSE(LoadComponentFromLibraryFile(&B, C, "SOIC8"));
        EXPECT_EQ(C.ChildCount(), 0);
    }
    InstallIntegratedLibraryServices(&Manager);
    Manager.Model = "SOIC8";
    Manager.Path = Old3;
    struct TCase {
        const char* Request;
        bool Found;
        const char* Asked;
    };
    // Must outlive the table below, which keeps only a pointer to its characters.
    const std::string Missing = "|FootPrint=SOIC8|FileName=" + Scratch.Path + "/gone.lib";
    const TCase Cases[] = {
        {"SOIC8", true, "SOIC8/PCBLIB/"},
        // A request whose file is gone asks for its footprint, not for the whole request text.
        {Missing.c_str(), true, "SOIC8/PCBLIB/"},
        {"QFP44", false, "QFP44/PCBLIB/"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Request);
        Manager.Asked.clear();
        TComp Comp;
        EXPECT_EQ(LoadComponentFromLibraryFile(&B, Comp, C.Request), C.Found);
        // Comparing the whole log shows that the manager was asked exactly once, and with the
        // footprint's name alone.
        EXPECT_EQ(Manager.Asked, std::vector<std::string>{C.Asked});
        if (C.Found) {
            EXPECT_EQ(Comp.ChildCount(), 2);
            EXPECT_EQ(Comp.SourceFootprintLibrary, "Parts.IntLib");
            // The last library used is the file that was read, although the component names the
            // integrated library as its source.
            EXPECT_EQ(LastLibraryUsed(), Old3);
        } else {
            EXPECT_EQ(Comp.ChildCount(), 0);
        }
        Comp.FreeAllPrimitives();
    }
    // A library file that does not hold the footprint the manager named finds nothing.
    Manager.Path = Old4;
    TComp Comp;
    EXPECT_FALSE(LoadComponentFromLibraryFile(&B, Comp, "SOIC8"));
}

}  // namespace
}  // namespace trazelle
