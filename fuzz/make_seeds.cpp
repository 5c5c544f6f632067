// Writes the seed corpora of the fuzzers to fuzz/corpus/<fuzzer>/: small files made by our
// own writers, and a few damaged ones built from them by hand. Run by `scripts/fuzz --seeds`;
// the output is committed, so that every run starts from the same seeds.
#include "platform/core/CompoundFile.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "tests/formats/OldLibraryImages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Both folders are set by main before the first builder runs. Root receives the corpus; Scratch
// holds the working files that the writers save and ReadFile takes back.
std::string Root;
std::string Scratch;

// A file that cannot be opened reads as an empty string, so a writer that saved nothing yields an
// empty seed and no error.
std::string ReadFile(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

void Seed(const std::string& Fuzzer, const std::string& Name, const std::string& Bytes) {
    // One folder level is made here, so Root must exist already. The mkdir result is ignored
    // because later seeds of the same fuzzer find the folder in place.
    const std::string Folder = Root + "/" + Fuzzer;
    ::mkdir(Folder.c_str(), 0755);
    std::ofstream(Folder + "/" + Name, std::ios::binary) << Bytes;
}

// Writes V low byte first: 100000 (0x186A0) becomes A0 86 01 00. The four bytes must already lie
// inside B, which is not grown.
void Set32(std::string& B, std::size_t At, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) B[At + i] = static_cast<char>(V >> (8 * i));
}

// ---- Compound files ------------------------------------------------------------------------

struct Stg {
    IStorage* P = nullptr;
    ~Stg() {
        if (P) P->Release();
    }
};

// Fills the stream with a repeatable pattern, so that a new run writes the same bytes: Seed 1
// gives 1, 132, 7. The caller keeps ownership of S.
void PutStream(IStorage* S, const char16_t* Name, std::size_t Size, unsigned Seed) {
    IStream* T = nullptr;
    if (S->CreateStream(Name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &T) != S_OK) std::abort();
    std::string Data(Size, '\0');
    for (std::size_t i = 0; i < Size; ++i) Data[i] = static_cast<char>((i * 131 + Seed) & 0xFF);
    T->Write(Data.data(), static_cast<ULONG>(Size), nullptr);
    T->Release();
}

IStorage* PutStorage(IStorage* S, const char16_t* Name) {
    IStorage* T = nullptr;
    if (S->CreateStorage(Name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &T) != S_OK) std::abort();
    return T;
}

// Makes a document, lets Fill put elements under the root, and returns the saved file's bytes.
// Fill borrows the root and must not release it. STGM_CREATE lets each seed reuse the one scratch
// name.
template <class F>
std::string Compound(F Fill) {
    const std::string File = Scratch + "/seed.cfb";
    {
        // The inner block ends R, and with it the exclusive hold on the file, before ReadFile
        // opens it.
        Stg R;
        if (StgCreateDocfile(File.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &R.P) != S_OK)
            std::abort();
        Fill(R.P);
        if (R.P->Commit(STGC_DEFAULT) != S_OK) std::abort();
    }
    return ReadFile(File);
}

void CompoundSeeds() {
    const char* F = "fuzz_compound_file";
    Seed(F, "empty.cfb", Compound([](IStorage*) {}));
    // The damaged copies below are made from this file and count on where its sectors and
    // directory entries lie, so a change to its streams can move their targets.
    const std::string Small = Compound([](IStorage* R) {
        PutStream(R, u"Header", 20, 1);
        PutStream(R, u"Data", 300, 2);
    });
    Seed(F, "small.cfb", Small);
    Seed(F, "nested.cfb", Compound([](IStorage* R) {
             IStorage* A = PutStorage(R, u"Board");
             PutStream(A, u"Data", 100, 3);
             IStorage* B = PutStorage(A, u"Library");
             PutStream(B, u"Header", 8, 4);
             PutStream(B, u"\u00c9t\u00e9", 64, 5);
             B->Release();
             A->Release();
         }));
    // 4200 bytes is just over the 4096-byte cutoff, so this stream gets sectors of its own instead
    // of a place in the mini stream.
    Seed(F, "large_stream.cfb", Compound([](IStorage* R) { PutStream(R, u"Large", 4200, 6); }));
    // Streams "Sa" to "Sn" with sizes 0 to 65 in steps of 5. With the root they make 15 directory
    // entries of 128 bytes, more than the four that fit in one 512-byte sector.
    Seed(F, "many.cfb", Compound([](IStorage* R) {
             char16_t Name[3] = {u'S', u'a', 0};
             for (int i = 0; i < 14; ++i) {
                 Name[1] = static_cast<char16_t>(u'a' + i);
                 PutStream(R, Name, static_cast<std::size_t>(i * 5), static_cast<unsigned>(i));
             }
         }));
    // Damaged copies of the small file: sector 0 is its directory, the FAT is the last sector.
    const std::size_t FatAt = Small.size() - 512;
    std::string D = Small;
    // FAT entry 0 names the sector that follows sector 0; set to 0, it leads back to itself.
    Set32(D, FatAt + 0, 0);  // the directory chain loops
    Seed(F, "dir_cycle.cfb", D);
    D = Small;
    // The offset is 760: the 512-byte header, directory entry 0 (the root), then the size field at
    // 0x78 of entry 1.
    Set32(D, 512 + 128 + 0x78, 0xFFFFFF00u);  // a stream far longer than the file
    Seed(F, "huge_size.cfb", D);
    D = Small;
    Set32(D, 512 + 128 + 0x44, 1);  // an entry that is its own sibling
    Seed(F, "tree_cycle.cfb", D);
    // Header and sector 0 end at byte 1024, so the cut comes 76 bytes into sector 1 and the
    // directory sector stays whole.
    Seed(F, "truncated.cfb", Small.substr(0, 1100));
    // Version 4 with 4096-byte sectors: the stream's size lies within one sector of 2^64.
    std::string V4(4096 * 4, '\0');
    // Three sectors follow the header: 0 is the FAT, 1 the directory, 2 the stream's data. The
    // first 0x4C bytes, up to the list of FAT sectors, come from the small file; the fields that
    // differ are set below.
    std::memcpy(V4.data(), Small.data(), 0x4C);
    V4[0x1A] = 4;
    V4[0x1E] = 12;
    Set32(V4, 0x2C, 1);
    Set32(V4, 0x30, 1);
    Set32(V4, 0x3C, 0xFFFFFFFEu);
    Set32(V4, 0x40, 0);
    Set32(V4, 0x44, 0xFFFFFFFEu);
    Set32(V4, 0x48, 0);
    for (int i = 0; i < 109; ++i) Set32(V4, 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFFu);
    // The 1024 entries of the FAT sector start as free. Sector 0 is then marked as the FAT itself,
    // and sectors 1 and 2 as chains of one sector.
    for (int i = 0; i < 1024; ++i) Set32(V4, 4096 + 4 * i, 0xFFFFFFFFu);
    Set32(V4, 4096, 0xFFFFFFFDu);
    Set32(V4, 4096 + 4, 0xFFFFFFFEu);
    Set32(V4, 4096 + 8, 0xFFFFFFFEu);
    // Sector n starts at (n + 1) * 4096, because the header fills the space of a whole sector.
    const std::size_t Dir = 2 * 4096;
    // The left, right and child links of the 32 entries must say "none"; a zero would link to
    // entry 0, the root.
    for (int e = 0; e < 32; ++e)
        for (int k : {0x44, 0x48, 0x4C}) Set32(V4, Dir + 128 * e + k, 0xFFFFFFFFu);
    const char16_t* Names[2] = {u"Root Entry", u"Data"};
    for (int e = 0; e < 2; ++e) {
        std::size_t n = 0;
        for (; Names[e][n]; ++n) {
            V4[Dir + 128 * e + 2 * n] = static_cast<char>(Names[e][n]);
        }
        // The length is in bytes and counts the two-byte terminator: "Data" gives 10, "Root Entry"
        // 22.
        V4[Dir + 128 * e + 0x40] = static_cast<char>(2 * (n + 1));
    }
    V4[Dir + 0x42] = 5;
    Set32(V4, Dir + 0x4C, 1);
    Set32(V4, Dir + 0x74, 0xFFFFFFFEu);
    V4[Dir + 128 + 0x42] = 2;
    Set32(V4, Dir + 128 + 0x74, 2);
    // The two halves make 2^64 - 4095. Adding 4095 to round up to whole sectors gives exactly
    // 2^64, which wraps to 0 in 64 bits.
    Set32(V4, Dir + 128 + 0x78, 0xFFFFF001u);
    Set32(V4, Dir + 128 + 0x7C, 0xFFFFFFFFu);
    Seed(F, "v4_wrapping_size.cfb", V4);
}

// ---- Settings files ------------------------------------------------------------------------

void IniSeeds() {
    const char* F = "fuzz_ini";
    // The ini class takes the converted path and ReadFile the plain one; both name the same file.
    // Reading it while Ini is alive counts on the writes having reached the disk.
    const std::string Posix = Scratch + "/seed.ini";
    const std::string File = FromPosixPath(Posix);
    TIniFile Ini(File);
    Ini.WriteString("Preferences", "Units", "Imperial");
    Ini.WriteInteger("Preferences", "Grid", 25);
    Ini.WriteBool("Display", "ShowPads", true);
    Ini.WriteFloat("Display", "Zoom", 1.5);
    Ini.WriteString("Paths", "Library", "C:\\Libraries\\Main.LIB");
    Seed(F, "written.ini", ReadFile(Posix));
    Seed(F, "lf_comments.ini", "; comment\n[Section]\nKey = \"quoted value\" \nNoValue\n\n[section]\nKEY=second\n");
    Seed(F, "lone_cr.ini", "[A]\rX=1\rY=two\r\n[B]\nZ='q'\n");
    // Holds a byte order mark, a key before the first section, blanks round names and values, and
    // a section header without its closing bracket.
    Seed(F, "bom_before_section.ini", "\xEF\xBB\xBFLoose=1\r\n[ Spaced ]\r\n  Key\t=\tvalue\t\r\n[Unclosed\r\nK=v\r\n");
    Seed(F, "odd_lines.ini", "[]\n=empty key\n[x]y]\na=b=c\n;[hidden]\n[\xE9t\xE9]\n\xE9=\xE0\n");
}

// ---- The registry file -----------------------------------------------------------------------

void RegistrySeeds() {
    const char* F = "fuzz_registry";
    ::setenv("TRAZELLE_SETTINGS_DIR", Scratch.c_str(), 1);
    // The folder must be set before this reset, so that the store starts again from the scratch
    // folder.
    ResetRegistry();
    {
        TRegistry R;
        R.OpenKey("\\Software\\Quorva\\Zelta", true);
        R.WriteString("Name", "line1\r\nline2 \"q\" 100% [x]=y");
        R.WriteString("", "default value");
        R.WriteInteger("Count", -12);
        // The length is given because the data starts with a zero byte, which would end a plain
        // literal at once.
        R.WriteBinaryData("Blob", std::string("\0\xFF\x10", 3));
        R.WriteExpandString("Path", "%HOME%\\x");
        R.OpenKey("Sub\\Deeper", true);
        R.WriteBool("Flag", true);
    }
    ResetRegistry();
    Seed(F, "written.txt", ReadFile(Scratch + "/Registry.txt"));
    Seed(F, "damaged.txt",
         "[Software\\K]\n\"ok\"=sz:fine\n\"bad\"=dword:zz\n\"odd\"=hex:abc\nno quote\n"
         "\"t\"=weird:1\n[unclosed\n\"lost\"=sz:x\n[\\]\n\"root\"=dword:1\n");
    // Builds one key path of 520 levels, with an ordinary section after it that a reader can go on
    // to.
    std::string Deep = "[";
    for (int i = 0; i < 520; ++i) Deep += i ? "\\k" : "k";
    Seed(F, "too_deep.txt", Deep + "]\r\n\"v\"=sz:x\r\n[Other]\r\n\"w\"=dword:2\r\n");
    Seed(F, "escapes.txt", "[A%5CB%5D]\r\n\"%22n%3D\"=sz:%0D%0A%25\r\n[a\\b]\r\n\"N\"=expand:x\r\n");
}

// The record readers: the first byte picks the kind of object (the fuzzer's table), the rest is
// the record text, in the form the file writers give it.
void ParameterRecordSeeds() {
    const std::string F = "fuzz_parameter_records";
    const std::string Common = "|SELECTION=FALSE|LAYER=TOP|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=TRUE";
    // The fuzzer takes this byte modulo 21: 0 to 19 index its Makers table and 20 selects the
    // board header. Reordering that table would turn these seeds into records of other kinds.
    auto Kind = [](int K) { return std::string(1, static_cast<char>(K)); };
    Seed(F, "track", Kind(0) + Common + "|X1=10mil|Y1=20mil|X2=30mil|Y2=20mil|WIDTH=8mil|SUBPOLYINDEX=0");
    Seed(F, "text",
         Kind(3) + Common + "|X1=0mil|Y1=0mil|X2=1mil|Y2=2mil|ROTATION=90.000|X=1mil|Y=2mil" +
             "|HEIGHT=60mil|FONT=SERIF|ROTATION=90.000|MIRROR=TRUE|TEXT=Hello|WIDTH=10mil");
    Seed(F, "via",
         Kind(4) + Common + "|TENTING=TRUE|X=1mil|Y=0mil|DIAMETER=60mil|HOLESIZE=28mil|STARTLAYER=MID1" +
             "|ENDLAYER=BOTTOM|CCSV=0|CPLV=1|CCWV=0|CENV=0|CAGV=0|CPEV=0|CSEV=2|CPCV=0|CPRV=0|CPL=3" +
             "|CSE=7mil|TENTINGTOP=TRUE|TENTINGBOTTOM=FALSE");
    Seed(F, "pad",
         Kind(5) + Common + "|NAME=A1|X=0mil|Y=0mil|TOPXSIZE=60mil|MIDXSIZE=60mil|BOTXSIZE=70mil" +
             "|YSIZE=60mil|SHAPE=RECTANGLE|HOLESIZE=30mil|ROTATION=0.000|PLATED=TRUE|DAISYCHAIN=Source" +
             "|CCSV=1|CCS=Direct|PADMODE=1|SWAPID_PAD=|SWAPID_GATE=G|GATEID=3");
    Seed(F, "embedded", Kind(8) + Common + "|NAME=Tool|A=1|B=two");
    Seed(F, "component",
         Kind(10) + Common + "|PRIMITIVELOCK=TRUE|X=1mil|Y=0mil|PATTERN=DIP14|NAMEON=TRUE" +
             "|COMMENTON=FALSE|GROUPNUM=0|COUNT=0|ROTATION=0.000|HEIGHT=2mil|CHANNELOFFSET=4" +
             "|SOURCEUNIQUEID=ABCDEF");
    // Vertex keys end in the vertex's index. Vertex 1 has KIND1=1 with a centre, an end angle and
    // a radius that are not zero, unlike vertex 0.
    Seed(F, "polygon",
         Kind(11) + Common + "|PRIMITIVELOCK=TRUE|POLYGONTYPE=Polygon|POUROVER=TRUE|REMOVEDEAD=FALSE" +
             "|GRIDSIZE=20mil|TRACKWIDTH=8mil|HATCHSTYLE=45Degree|USEOCTAGONS=FALSE|MINPRIMLENGTH=3mil" +
             "|KIND0=0|VX0=0mil|VY0=0mil|CX0=0mil|CY0=0mil|SA0=0.000|EA0=0.000|R0=0mil" +
             "|KIND1=1|VX1=10mil|VY1=10mil|CX1=5mil|CY1=0mil|SA1=0.000|EA1=90.000|R1=5mil");
    Seed(F, "class", Kind(13) + Common + "|NAME=Power|KIND=1|SUPERCLASS=FALSE|M0=U1|M1=U2|SELECTED=FALSE");
    // REFERENCES_COUNT announces two references, but the second has a POINTX without a unit and no
    // anchor.
    Seed(F, "linear",
         Kind(14) + Common + "|PRIMITIVELOCK=TRUE|OBJECTID=11|DIMENSIONKIND=1|DRCERROR=FALSE" +
             "|VINDEXFORSAVE=0|X1=0mil|Y1=0mil|X2=100mil|Y2=0mil|TEXTFORMAT=10|TEXTPREFIX=\xFFx\xFF" +
             "|REFERENCES_COUNT=2|REFERENCE0POINTX=1mil|REFERENCE0ANCHOR=1|REFERENCE1POINTX=9" +
             "|TEXT1X=5mil|TEXT1ANGLE=30.000|ANGLE=30.000");
    Seed(F, "baseline", Kind(18) + Common + "|ANGLE=0.000|TEXTLOCATIONS_COUNT=2|TEXTLOCATIONSX1=3mil");
    Seed(F, "board",
         Kind(20) + Common + "|FILENAME=Demo|KIND=Marvek_Ostrelle|VERSION=5.00|ORIGINX=100mil" +
             "|SNAPGRIDSIZE=50000.000000|SNAPGRIDSIZEX=25000.000000|PLANE2NETNAME=GND" + Common +
             "|PRIMITIVELOCK=TRUE|POLYGONTYPE=Polygon|KIND0=0|VX0=0mil|VY0=0mil|KIND1=0|VX1=100mil" +
             "|KIND2=0|VX2=100mil|VY2=100mil\r|RECORD=Board|LAYERPAIR0LOW=TOP|LAYERPAIR0HIGH=MID1" +
             "|LAYERPAIR0DRILLGUIDE=TRUE|MECHPAIR0L1=MECHANICAL1|MECHPAIR0L2=MECHANICAL2\r|RECORD=Board" +
             "|TOGGLELAYERS=101|PLACEMARKERX1=5mil");
}

// ---- Board files -----------------------------------------------------------------------------

void PutBytes(IStorage* S, const char16_t* Name, const std::string& Bytes) {
    IStream* T = nullptr;
    if (S->CreateStream(Name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &T) != S_OK) std::abort();
    T->Write(Bytes.data(), static_cast<ULONG>(Bytes.size()), nullptr);
    T->Release();
}

std::string Int32(std::int32_t V) {
    std::string B(4, '\0');
    Set32(B, 0, static_cast<std::uint32_t>(V));
    return B;
}

// A section storage with its count and data.
void PutSection(IStorage* R, const char16_t* Name, std::int32_t Count, const std::string& Data) {
    // Count is stored as given and not checked against Data, so callers must keep the two in step:
    // "Tracks" with Count 2 gets two items.
    IStorage* S = PutStorage(R, Name);
    PutBytes(S, u"Header", Int32(Count));
    PutBytes(S, u"Data", Data);
    S->Release();
}

// The length counts the closing zero: "|NAME=GND" has 9 characters and is stored with length 10.
std::string TextItem(const std::string& T) { return Int32(static_cast<std::int32_t>(T.size() + 1)) + T + '\0'; }

// A track record: the 13-byte head (layer 1, no flags, no owners) and its fields.
std::string TrackItems(std::int32_t Net) {
    // Net goes low byte first into bytes 3 and 4, over the 0xFF fill, so -1 looks like the other
    // absent owners and 0 names the first net. With its leading byte and length, an item takes 40
    // bytes.
    std::string R(35, '\0');
    R[0] = 1;
    for (int I = 3; I < 13; ++I) R[static_cast<std::size_t>(I)] = static_cast<char>(0xFF);
    R[3] = static_cast<char>(Net & 0xFF);
    R[4] = static_cast<char>((Net >> 8) & 0xFF);
    Set32(R, 21, 100000);
    Set32(R, 29, 10000);
    return std::string(1, '\4') + Int32(35) + R;
}

void BoardSeeds() {
    const char* F = "fuzz_board_file5";
    // The text is 19 characters long. That length stands before it twice, as four bytes and as one
    // byte, and both must change with the text.
    const std::string Header = Int32(19) + std::string(1, '\x13') + "PCB 5.0 Binary File";
    Seed(F, "empty.pcb", Compound([&](IStorage* R) { PutBytes(R, u"FileHeader", Header); }));
    Seed(F, "tracks.pcb", Compound([&](IStorage* R) {
             PutBytes(R, u"FileHeader", Header);
             PutSection(R, u"Board", 1, TextItem("|RECORD=Board|VERSION=5.00"));
             PutSection(R, u"Nets", 1, TextItem("|NAME=GND"));
             PutSection(R, u"Tracks", 2, TrackItems(0) + TrackItems(-1));
             PutSection(R, u"Violations", 0, "");
         }));
    // The file holds one track, so REFERENCE0PRIM=0 names it, while REFERENCE1PRIM=7 names a track
    // that is not there.
    Seed(F, "dimension.pcb", Compound([&](IStorage* R) {
             PutBytes(R, u"FileHeader", Header);
             PutSection(R, u"Tracks", 1, TrackItems(-1));
             PutSection(R, u"Dimensions", 1,
                        std::string("\x01\x00", 2) +
                            TextItem("|REFERENCES_COUNT=2|REFERENCE0OBJECTID=4|REFERENCE0PRIM=0|REFERENCE1OBJECTID=4"
                                     "|REFERENCE1PRIM=7"));
             PutSection(R, u"Rules", 1, std::string("\x00\x00", 2) + TextItem("|NAME=Clearance"));
         }));

    const char* A = "fuzz_ascii_board";
    Seed(A, "board.txt",
         "|RECORD=Board|KIND=Marvek_Ostrelle|VERSION=5.00\r\n|RECORD=Net|ID=0|NAME=GND\r\n"
         "|RECORD=Component|ID=0\r\n|RECORD=Polygon|ID=0|NET=0\r\n|RECORD=Track|NET=0|POLYGON=0|INDEXFORSAVE=0\r\n"
         "|RECORD=Text|COMPONENT=0|DESIGNATOR=True|INDEXFORSAVE=0\r\n|RECORD=KVXRule|RULEKIND=Clearance\r\n"
         "|RECORD=Rule|RULEKIND=Clearance\r\n|RECORD=Embedded|INDEXFORSAVE=0\r\n");
    Seed(A, "old.txt", "|RECORD=Board|VERSION=4.00\n|RECORD=Rule|RULEKIND=0\n|RECORD=Fromto|NAME=a\n");
}

// ---- Chained-section files of versions 3 and 4 --------------------------------------------

std::string SectionHeader(const std::string& Name, std::uint16_t RecordSize, std::int32_t Count) {
    // The name's length is at 0 and its characters from 1, so it may have at most 255. Record size
    // is at 256, count at 258, and the next section's offset at 262, which Chain fills in.
    std::string H(266, '\0');
    H[0] = static_cast<char>(Name.size());
    std::memcpy(&H[1], Name.data(), Name.size());
    H[256] = static_cast<char>(RecordSize & 0xFF);
    H[257] = static_cast<char>(RecordSize >> 8);
    Set32(H, 258, static_cast<std::uint32_t>(Count));
    return H;
}

std::string TextRecord(std::uint16_t Tag, const std::string& Text) {
    std::string R(4, '\0');
    R[0] = static_cast<char>(Tag & 0xFF);
    R[1] = static_cast<char>(Tag >> 8);
    const auto L = static_cast<std::uint16_t>(Text.size() + 1);
    R[2] = static_cast<char>(L & 0xFF);
    R[3] = static_cast<char>(L >> 8);
    return R + Text + std::string(1, '\0');
}

struct TChainSection {
    std::string Name;
    // For sections of text records this is 4, the size of the tag and length that start a
    // TextRecord; the text behind them is not counted.
    std::uint16_t RecordSize;
    std::int32_t Count;
    std::string Records;
};

// The sections back to back, each header pointing at the next.
std::string Chain(const std::vector<TChainSection>& Sections) {
    std::string B;
    std::size_t Last = std::string::npos;
    for (const TChainSection& S : Sections) {
        // A header's link can be set once the next section's place is known. If the first section
        // takes 297 bytes, 297 is written at offset 262. The last header keeps 0.
        if (Last != std::string::npos) Set32(B, Last + 262, static_cast<std::uint32_t>(B.size()));
        Last = B.size();
        B += SectionHeader(S.Name, S.RecordSize, S.Count) + S.Records;
    }
    return B;
}

// A track record: the head (Head bytes, owner numbers -1 but the net) and the corners.
std::string OldTrack(std::size_t Head, std::size_t Size, std::int16_t Net) {
    std::string R(Size, '\0');
    R[2] = 1;
    R[3] = 1;
    // The net is written after this fill, which would otherwise cover it. The coordinates start at
    // Head, so the offsets set below move with the version's head size.
    for (std::size_t I = 4; I < Head; ++I) R[I] = static_cast<char>(0xFF);
    if (Head == 19)
        for (std::size_t I = 6; I < 11; ++I) R[I] = 0;
    R[4] = static_cast<char>(Net & 0xFF);
    R[5] = static_cast<char>((Net >> 8) & 0xFF);
    Set32(R, Head + 8, 100000);
    Set32(R, Head + 16, 10000);
    return R;
}

void ChainedSeeds() {
    for (int Version : {4, 3}) {
        const std::string F = Version == 4 ? "fuzz_board_file4" : "fuzz_board_file3";
        const std::string Kind = Version == 4 ? "PCB 4.0 Binary File" : "PCB 3.0 Binary File";
        // A version 4 track is a 19-byte head in a 41-byte record, a version 3 track a 14-byte
        // head in 38 bytes.
        const std::size_t Head = Version == 4 ? 19 : 14;
        const std::uint16_t TrackSize = Version == 4 ? 41 : 38;
        std::vector<TChainSection> Board = {{Kind, 4, 1, TextRecord(0, "|RECORD=Board|VERSION=4.00")},
                                            {"Design Rule Checker Options", 4, 1, TextRecord(0, "|ONLINEDRC=TRUE")}};
        Seed(F, "empty.pcb", Chain(Board));
        std::vector<TChainSection> Full = Board;
        if (Version == 4)
            Full.push_back({"Nets", 4, 1, TextRecord(0, "|NAME=GND")});
        else {
            // Version 3 keeps a net as a fixed 49-byte record, with the name's length at 27 and
            // its characters from 28, where version 4 has a text record.
            std::string Net(49, '\0');
            Net[27] = 3;
            std::memcpy(&Net[28], "GND", 3);
            Full.push_back({"Nets", 49, 1, Net});
        }
        std::string Poly(45, '\0');
        Poly[23] = 0;
        // The field holds the highest vertex index, so 2 means three vertices. They follow as 33
        // bytes each, outside the record size of 45.
        Poly[43] = 2;  // three vertices
        Full.push_back({"Polygons", 45, 1, Poly + std::string(3 * 33, '\0')});
        Full.push_back(
            {"Rules", 4, 1, TextRecord(0, "|RULEKIND=Clearance|SCOPE1COUNT=1|SCOPE1_0_KIND=Net|SCOPE1_0_VALUE=GND")});
        Full.push_back({"Tracks", TrackSize, 2, OldTrack(Head, TrackSize, 0) + OldTrack(Head, TrackSize, -1)});
        Full.push_back({"Violations", 272, 0, ""});
        Seed(F, "board.pcb", Chain(Full));
        std::string Back = Chain(Full);
        // The first section takes 266 + 31 = 297 bytes, so the link changed here lies at offset
        // 559.
        Set32(Back, 266 + Board[0].Records.size() + 262, 0);  // the second header points at the first
        Seed(F, "cycle.pcb", Back);
        const std::string Lib = Version == 4 ? "PCB 4.0 Binary Library File" : "PCB 3.0 Binary Library File";
        Seed(F, "library.lib",
             Chain({{Lib, 4, 1, TextRecord(0, "|VERSION=1")},
                    {"DIP14", 4, 2, TextRecord(2, "|NAME=1|X=0mil|Y=0mil") + TextRecord(4, "|X1=0mil|X2=10mil")}}));
    }
}

// The older library generations, one small file of each layout.
void OldLibrarySeeds() {
    using trazelle::test::TOldLibraryImage;
    const char* F = "fuzz_old_library";
    // Record 1 of each image describes the footprint: how many primitives it has and the record
    // where they begin. That is 3 from 501 here, 3 from 401 in L16 and 2 from 501 in L28, so
    // adding a primitive means raising the count too.
    TOldLibraryImage L32(32, "MARVEK PCBLIB 20");
    L32.Bytes(1, 0, "DIP8");
    L32.I16(1, 12, 3);
    L32.I32(1, 14, 501);
    L32.Byte(501, 0, 5), L32.I32(501, 12, 100000), L32.I32(501, 20, 10000);
    L32.Byte(502, 0, 6), L32.I32(502, 24, 40), L32.Bytes(503, 0, "TEXT");
    L32.Byte(505, 0, 9), L32.Byte(505, 2, 1), L32.ShortString(506, 0, "1"), L32.Byte(507, 1, 1);
    L32.Reserve(509);
    Seed(F, "pcblib20.lib", L32.Data());
    TOldLibraryImage L16(16, "");
    L16.ShortString(0, 2, "PCB 4 LIBRARY");
    L16.ShortString(1, 2, "CAP");
    L16.I16(1, 18, 3);
    L16.I16(1, 20, 401);
    L16.Byte(401, 1, 1), L16.Byte(401, 8, 5);
    L16.Byte(402, 1, 3), L16.I16(402, 6, 60), L16.Byte(402, 12, 3), L16.ShortString(403, 2, "1");
    L16.Byte(404, 1, 6), L16.ShortString(405, 2, "C1");
    L16.Reserve(406);
    Seed(F, "pcb4.lib", L16.Data());
    TOldLibraryImage L28(28, "MARVEK PCBLIB 10");
    L28.Bytes(1, 0, "RES");
    L28.I16(1, 12, 2);
    L28.I16(1, 14, 501);
    L28.Byte(501, 0, 3), L28.I32(501, 12, 60), L28.ShortString(502, 0, "1");
    L28.Byte(503, 0, 8), L28.Byte(503, 24, 3);
    L28.Reserve(504);
    Seed(F, "pcblib10.lib", L28.Data());
}

}  // namespace

// ---- Rule files ----------------------------------------------------------------------------

void RuleFileSeeds() {
    const std::string F = "fuzz_rule_file";
    const std::string End = "\xB6\r\n";
    Seed(F, "two_rules.rul",
         "|RULEKIND=Clearance|NETSCOPE=DifferentNets|LAYERKIND=SameLayer|SCOPE1EXPRESSION=InNet('GND')"
         "|SCOPE2EXPRESSION=All|NAME=Gap|ENABLED=TRUE|PRIORITY=1|GAP=12mil" +
             End + "|RULEKIND=Width|SCOPE1EXPRESSION=All|NAME=Gap|PRIORITY=1|MAXLIMIT=20mil" + End);
    Seed(F, "room.rul",
         "|RULEKIND=RoomDefinition|SCOPE1EXPRESSION=InComponent('U1')|NAME=Room|KIND0=0|VX0=0mil|VY0=0mil"
         "|KIND1=0|VX1=100mil|VY1=0mil|KIND2=0|VX2=100mil|VY2=100mil|KIND3=0|VX3=0mil|VY3=0mil" +
             End);
    // The second record stops in the middle of a key and has no end mark.
    Seed(F, "cut_off.rul", "|RULEKIND=Clearance|SCOPE1EXPRESSION=All|NAME=A" + End + "|RULEKIND=Clearance|NAME=B|GA");
    Seed(F, "route.rul",
         "|RuleKind=Clearance|All=TRUE|Scope0=Region\r\n|RuleKind=Width|Scope0=Net|Scope1=Pad\r\n"
         "|RuleKind=RoutingVias|ValueCount=2|ValueName1=Width|Value1=10mil|InvertedValues=TRUE\r\n");
}

int main(int Argc, char** Argv) {
    if (Argc != 2) {
        std::fprintf(stderr, "usage: make_seeds CORPUS-FOLDER\n");
        return 2;
    }
    Root = Argv[1];
    ::mkdir(Root.c_str(), 0755);
    // mkdtemp writes the unique letters over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char Template[] = "/tmp/fuzz_seeds_XXXXXX";
    if (!::mkdtemp(Template)) return 1;
    Scratch = Template;
    CompoundSeeds();
    IniSeeds();
    RegistrySeeds();
    ParameterRecordSeeds();
    BoardSeeds();
    ChainedSeeds();
    OldLibrarySeeds();
    RuleFileSeeds();
    // The overload with an error code does not throw, so a failed cleanup still ends with result
    // 0.
    std::error_code Ec;
    std::filesystem::remove_all(Scratch, Ec);
    return 0;
}
