// Netlists from nets and from copper, free-primitive nets and clearing every net.
#include "tools/nets/Netlist.h"

#include "ToolFixture.h"
#include "tools/ToolFiles.h"

#include <algorithm>

namespace trazelle::test {
namespace {

class NetlistTest : public ToolBoard {};

TEST_F(NetlistTest, ExportWritesComponentBlocksThenNetBlocks) {
    TComp* R1 = Component("R1", "R0805", 0, 0);
    TComp* R2 = Component("R2", "R0805", 1000 * Mil, 0);
    TNet* N = AddNet("N1");
    N->AddPrimitive(PadOf(R1, "1"));
    N->AddPrimitive(PadOf(R2, "2"));
    AddNet("EMPTY");
    const std::string File = Folder + "\\Out.NET";
    ASSERT_TRUE(ExportNetlistFile(File, *Board));
    // Components and nets both come out in the reverse of the order they were added, while the
    // pins inside a net keep theirs. A net without pins still gets a block.
    EXPECT_EQ(Read(File),
              "[\r\nR2\r\nR0805\r\n10k\r\n\r\n\r\n\r\n]\r\n"
              "[\r\nR1\r\nR0805\r\n10k\r\n\r\n\r\n\r\n]\r\n"
              "(\r\nEMPTY\r\n)\r\n"
              "(\r\nN1\r\nR1-1\r\nR2-2\r\n)\r\n");
    EXPECT_EQ(Messages.Opened, std::vector<std::string>{File});
}

TEST_F(NetlistTest, AFailedWriteIsToldAndLeavesNoFileOpened) {
    Component("R1", "R0805", 0, 0);
    // The folder named missing is not there, so the file cannot be created; the export returns
    // false and does not ask for the file to be opened.
    EXPECT_FALSE(ExportNetlistFile(Folder + "\\missing\\Out.Net", *Board));
    EXPECT_FALSE(platform::FileExists(Folder + "\\missing\\Out.Net"));
    EXPECT_TRUE(Messages.Opened.empty());
}

TEST_F(NetlistTest, CopperGroupsBecomeNetsAndLonePadsUseUpANumber) {
    TComp* R1 = Component("R1", "R0805", 0, 0);
    TComp* R2 = Component("R2", "R0805", 0, 500 * Mil);
    TComp* R3 = Component("R3", "R0805", 0, 1000 * Mil);
    // Pads 1 of the three joined by one track; pads 2 are alone.
    Track(nullptr, 0, 0, 0, 1000 * Mil);
    TNet* Named = AddNet("KEEP");
    TComp* R4 = Component("R4", "R0805", 3000 * Mil, 0);
    Named->AddPrimitive(PadOf(R4, "1"));
    Named->AddPrimitive(PadOf(R4, "2"));
    // Joins the two pads of R4, which are 80 mil apart and already in KEEP. The track has no net
    // itself, and the group must still come out under the name KEEP.
    Track(nullptr, 3000 * Mil, 0, 3080 * Mil, 0);

    TNetList List(Board.get());
    List.BuildFromCopper();
    // The unnamed group and KEEP. The lone second pads of R1, R2 and R3 make no net of their own.
    ASSERT_EQ(List.Nets.size(), 2u);
    const auto Unnamed = std::find_if(List.Nets.begin(), List.Nets.end(),
                                      [](const TLogicalNet& N) { return N.Name.rfind("UnNamedNet", 0) == 0; });
    ASSERT_NE(Unnamed, List.Nets.end());
    // Sorted in a copy, so the check does not depend on the order in which the copper was
    // followed.
    std::vector<std::string> Pins = Unnamed->Pins;
    std::sort(Pins.begin(), Pins.end());
    EXPECT_EQ(Pins, (std::vector<std::string>{"R1-1", "R2-1", "R3-1"}));
    // Every net-less group found before it, lone pads too, used up a number.
    const std::vector<TPrimitive*> Group{PadOf(R1, "1"), PadOf(R2, "1"), PadOf(R3, "1")};
    // Works out the expected number from the board's own pad order. Each net-less pad outside the
    // group is a group by itself, so with two of them visited before the first pad of the group,
    // Before is 2 and the name is UnNamedNet3.
    Integer Before = 0;
    bool Reached = false;
    // Once a pad of the group is met, Reached turns the rest of the walk into a no-op. Pads that
    // have a net use up no number and are skipped.
    Board->ForEachPad([&](TPrimitive* P) {
        if (Reached || P->Net) return;
        if (std::find(Group.begin(), Group.end(), P) != Group.end())
            Reached = true;
        else
            ++Before;
    });
    EXPECT_EQ(Unnamed->Name, "UnNamedNet" + std::to_string(Before + 1));
    const auto Kept =
        std::find_if(List.Nets.begin(), List.Nets.end(), [](const TLogicalNet& N) { return N.Name == "KEEP"; });
    ASSERT_NE(Kept, List.Nets.end());
    EXPECT_EQ(Kept->Pins.size(), 2u);
    EXPECT_EQ(List.Components.size(), 4u);
}

TEST_F(NetlistTest, FreeCopperTakesTheNetOfThePadItTouches) {
    TComp* R1 = Component("R1", "R0805", 0, 0);
    TComp* R2 = Component("R2", "R0805", 1000 * Mil, 0);
    TNet* A = AddNet("A");
    TNet* B = AddNet("B");
    A->AddPrimitive(PadOf(R1, "2"));
    B->AddPrimitive(PadOf(R2, "1"));
    // Runs from pad 2 of R1 in net A to pad 1 of R2 in net B. Touching both, it may take either
    // net, so the check accepts both.
    TTrack* Joined = Track(nullptr, 80 * Mil, 0, 1000 * Mil, 0);
    TTrack* Lone = Track(B, 5000 * Mil, 0, 6000 * Mil, 0);  // in B, touching nothing
    // Starts where the joined track ends and must get the same net as that track, whichever it
    // was.
    TTrack* Stub = Track(nullptr, 1000 * Mil, 0, 1000 * Mil, 300 * Mil);
    UpdateFreePrimitiveNets(*Board);
    EXPECT_TRUE(Joined->GetInNet() && (Joined->Net == A || Joined->Net == B));
    EXPECT_FALSE(Lone->GetInNet()) << "free copper that touches no pad loses its net";
    // Pads of components keep the net they were given, even though copper now ties A and B
    // together.
    EXPECT_EQ(PadOf(R1, "2")->Net, A);
    EXPECT_EQ(PadOf(R2, "1")->Net, B);
    EXPECT_TRUE(Stub->GetInNet());
    EXPECT_EQ(Stub->Net, Joined->Net);
}

TEST_F(NetlistTest, ClearAllNetsLeavesTheMembersWithoutANet) {
    TComp* R1 = Component("R1", "R0805", 0, 0);
    TNet* A = AddNet("A");
    A->AddPrimitive(PadOf(R1, "1"));
    TTrack* T = Track(A, 0, 0, 500 * Mil, 0);
    // Members outlive their net: the pad and the track are still there to be asked, but no longer
    // belong to one.
    ClearAllNets(Board.get());
    EXPECT_FALSE(Board->HasNets());
    EXPECT_FALSE(PadOf(R1, "1")->GetInNet());
    EXPECT_FALSE(T->GetInNet());
    // A null board must be accepted without a crash.
    ClearAllNets(nullptr);
}

TEST_F(NetlistTest, ActionFilesLieBesideTheBoard) {
    EXPECT_EQ(NetlistFileNameFor(*Board, "Exported "), Folder + "\\Exported Demo Board.Net");
    // With no file name there is no folder to lie beside, so the name falls back to the settings
    // folder and PCB stands in for the board's name.
    Document.FileName.clear();
    EXPECT_EQ(NetlistFileNameFor(*Board, "Generated "), Folder + "\\settings\\Generated PCB.Net");
    // The dot belongs to the folder a.b and not to the name, so the extension is appended and
    // nothing is cut off.
    EXPECT_EQ(ChangeFileExtension("C:\\a.b\\Name", "Net"), "C:\\a.b\\Name.Net");
    EXPECT_EQ(FileNameOnly("C:\\a\\MixedCase.PcbDoc"), "MixedCase.PcbDoc");
}

}  // namespace
}  // namespace trazelle::test
