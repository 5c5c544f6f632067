/*
 * Finds plug-in libraries in the module's folder, lists them by description, runs one to import or
 * export a board, and recognises foreign files by their first bytes and lines. The two lists are
 * built on first use and kept in file-level optionals until ResetPluginLists drops them. A run
 * picks a list entry, loads its library through LoadPlugin, and calls the exported function with a
 * POSIX path and a short-string description. ChooseImporterForFile only returns a library name,
 * which ImportWithPlugin must then find in the importer list. RunImporter also reports through the
 * shared AbortFlag, and a successful import ends with ConvertImportedBoard.
 */
#include "formats/Plugins.h"

#include "formats/FileText.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/DynLib.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProgressServices.h"
#include "services/tools/BoardToolCommandServices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>

namespace trazelle {

namespace {

// The importers that a file's header can name, in the order of their tests.
constexpr std::array<std::string_view, 10> HeaderImporters = {"Gostan.dll",  "Morvat.dll", "Jorvat.dll", "Kumbra.dll",
                                                              "Lissen.dll",  "Ferrik.dll", "Hevlin.dll", "Pelgrom.dll",
                                                              "Pelfrin.dll", "Nestra.dll"};

// The module's folder in drive form and as a POSIX folder; both empty when unknown (then no
// plug-in is found: the current folder is never searched).
struct TModuleFolder {
    std::string Drive, Posix;
};
// Cuts the module's file name at its last slash or backslash, so "C:\App\Main.dll" gives "C:\App".
// A name without a separator leaves both forms empty.
TModuleFolder ModuleFolder() {
    TModuleFolder F;
    const std::string Module = ModuleServices().GetServerModuleFileName();
    const std::size_t Cut = Module.find_last_of("\\/");
    if (Cut == std::string::npos) return F;
    F.Drive = Module.substr(0, Cut);
    F.Posix = platform::ToPosixPath(F.Drive);
    // A folder that does not convert to an absolute path clears both forms, so the callers' test
    // of Posix is enough to stop a search relative to the current folder.
    if (F.Posix.empty() || F.Posix[0] != '/') F = {};
    return F;
}

// A short string of the text: a length byte and at most 255 characters.
std::array<unsigned char, 256> ShortString(std::string_view Text) {
    // The zeroed array leaves a zero byte after a shorter text: "Abc" becomes 3, 'A', 'b', 'c', 0.
    // A text of full length fills the array and has no terminator, so a reader must go by the
    // length byte.
    std::array<unsigned char, 256> S{};
    const std::size_t N = std::min(Text.size(), platform::MaxShortStringLength);
    S[0] = static_cast<unsigned char>(N);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (N) std::memcpy(S.data() + 1, Text.data(), N);
    return S;
}

// Limits a text to what a length byte can count, so a description that passed through here later
// fits ShortString without loss.
std::string CutShort(std::string_view Text) {
    return std::string(Text.substr(0, std::min(Text.size(), platform::MaxShortStringLength)));
}

// The description from the file beside the library, when it has one with a first line.
std::optional<std::string> DeclaredDescription(const std::string& LibraryPosixPath) {
    // The suffix follows the complete library name, extension included. A missing file is no
    // error: nullopt makes Refresh ask the library itself.
    std::ifstream In(LibraryPosixPath + ".description", std::ios::binary);
    if (!In) return std::nullopt;
    std::string Line;
    std::getline(In, Line);
    Line = platform::Trim(CutShort(Line));
    // A blank first line counts as no declaration, so the library is still asked instead of being
    // listed under an empty name.
    if (Line.empty()) return std::nullopt;
    return Line;
}

// Loads a plug-in of the module's folder by its file name there.
platform::TDynamicLibrary LoadPlugin(const std::string& FileName) {
    // FileNameOnly strips any folder from the name, so the load takes place in the module's folder
    // whatever path the caller passes.
    const TModuleFolder Folder = ModuleFolder();
    if (Folder.Posix.empty()) return {};
    return platform::TDynamicLibrary(platform::LoadLibraryFromFolder(FileNameOnly(FileName), Folder.Posix));
}

// Tries the importer's entry first, then the exporter's. A library that does not load, has neither
// entry or returns null gives an empty text, and Refresh then leaves it out.
std::string AskDescription(const std::string& FileName) {
    platform::TDynamicLibrary Library = LoadPlugin(FileName);
    if (!Library.Loaded()) return {};
    auto Get = reinterpret_cast<TGetPcbPluginDescription>(Library.Entry("GetPcbImporterDescription"));
    if (!Get) Get = reinterpret_cast<TGetPcbPluginDescription>(Library.Entry("GetPcbExporterDescription"));
    const char* Text = Get ? Get() : nullptr;
    // The text is copied into a string while Library is still in scope, since the pointer may lead
    // into the library's own memory. The scan stops after 256 bytes if no terminator comes, and
    // CutShort then limits the copy.
    return Text ? CutShort(std::string_view(Text, strnlen(Text, 256))) : std::string();
}

// Pointers handed out by Item lead into these lists, so they must not be kept across a Refresh or
// ResetPluginLists.
std::optional<TExporterImporterList> Exporters, Importers;

// The plug-in whose Linux library name equals that of PluginFileName, without regard to case.
const TExporterImporter* FindByFileName(TExporterImporterList& List, std::string_view PluginFileName) {
    // Only the wanted name goes through LibraryFileName; the list entries already carry the names
    // found in the folder.
    const std::string Wanted = platform::UpperCase(platform::LibraryFileName(FileNameOnly(PluginFileName)));
    for (Integer I = 0; I < List.Count(); ++I)
        if (platform::UpperCase(FileNameOnly(List.Item(I)->FileName)) == Wanted) return List.Item(I);
    return nullptr;
}

// The first plug-in whose upper-cased description equals Kind (or, with Containing, holds it).
const TExporterImporter* FindByDescription(TExporterImporterList& List, const std::string& UpperKind, bool Containing) {
    // UpperKind must arrive in upper case, as only the descriptions are folded here. The list is
    // sorted, so of several descriptions containing the text the alphabetically first one wins.
    for (Integer I = 0; I < List.Count(); ++I) {
        const std::string D = platform::UpperCase(List.Item(I)->Description);
        if (Containing ? D.find(UpperKind) != std::string::npos : D == UpperKind) return List.Item(I);
    }
    return nullptr;
}

// Success is RunHostProcess's answer alone; the reply text is not looked at. Message is written
// only on failure.
bool RunHostFileProcess(std::string_view Process, const std::string& FileName, std::string& Message) {
    std::string Reply;
    if (RunHostProcess(Process, "FileName=" + FileName, Reply, 4096)) return true;
    Message = "The process " + std::string(Process) + " is not available.";
    return false;
}

// After an import: the pads and vias fetch their rule values and every net its connections.
void ConvertImportedBoard(TBoard& Board) {
    PercentBegin("Converting database to current version...");
    // The total is the number of pads and nets together; the net loop below advances it by one for
    // each net.
    PercentSetTotal(
        Board.CountObjects(ObjectBit(ePadObject) | ObjectBit(eNetObject), LayerSet::Range(1, LastObjectLayer), 0));
    Board.RebuildPadViaAttributes();
    Board.ForEachNet([](TPrimitive* Net) {
        Net->Rebuild();
        PercentStep();
    });
    PercentEnd();
}

bool RunImporter(TBoard& Board, const TExporterImporter& Plugin, const std::string& FileName, std::string& Message) {
    // Library has to outlive the call below, because Import points into its code.
    platform::TDynamicLibrary Library = LoadPlugin(Plugin.FileName);
    auto Import = Library.Loaded() ? reinterpret_cast<TImportFileIntoPcb>(Library.Entry("ImportFileIntoPcb")) : nullptr;
    if (!Import) {
        AbortFlag = true;
        Message = "The importer " + FileNameOnly(Plugin.FileName) + " could not be loaded.";
        return false;
    }
    // The importer starts with a clear flag, and its return value then decides it: false raises
    // the flag, true leaves it clear.
    AbortFlag = false;
    const auto Description = ShortString(Plugin.Description);
    std::string Posix;
    // When no existing file is found, the plainly converted path is passed on and the importer's
    // own result reports the failure.
    if (!platform::FindExistingPath(FileName, Posix)) Posix = platform::ToPosixPath(FileName);
    AbortFlag = !Import(Posix.c_str(), Description.data());
    if (AbortFlag) {
        Message = "File Error - Failed to load " + FileName + "\r" + "The importer \"" + Plugin.Description +
                  "\" could not read the file.";
        return false;
    }
    // Reached only after the importer answered true, so a failed import is never converted.
    ConvertImportedBoard(Board);
    return true;
}

// The export entry returns nothing, so true means that it was found and called. Unlike
// RunImporter, this leaves AbortFlag alone.
bool RunExporter(const TExporterImporter& Plugin, const std::string& FileName, std::string& Message) {
    platform::TDynamicLibrary Library = LoadPlugin(Plugin.FileName);
    auto Export = Library.Loaded() ? reinterpret_cast<TExportFileFromPcb>(Library.Entry("ExportFileFromPcb")) : nullptr;
    if (!Export) {
        Message = "The exporter " + FileNameOnly(Plugin.FileName) + " could not be loaded.";
        return false;
    }
    const auto Description = ShortString(Plugin.Description);
    // The temporary path string lives until the end of this statement, which keeps the pointer
    // valid for the whole call.
    Export(platform::ResolvePathForWrite(FileName).c_str(), Description.data());
    return true;
}

}  // namespace

// ---- lists ------------------------------------------------------------------------------------

TExporterImporterList::TExporterImporterList(std::string_view AMask, std::vector<std::string> ANamed)
    : Mask(platform::LibraryFileName(AMask)), Named(std::move(ANamed)) {
    // Mask and Named are already set at this point, so a list is filled as soon as it is
    // constructed.
    Refresh();
}

// Rebuilds the list from two sources, the files matching Mask and the libraries in Named, then
// fetches descriptions and sorts. Earlier Item pointers and indexes are no longer valid
// afterwards.
void TExporterImporterList::Refresh() {
    Items.clear();
    const TModuleFolder Folder = ModuleFolder();
    // Items is cleared before this test, so an unknown folder leaves an empty list and not the
    // previous one.
    if (Folder.Posix.empty()) return;
    std::vector<std::string> Files;
    for (const platform::TDirEntry& E : platform::ListDirectory(Folder.Drive + "\\" + Mask))
        if (!E.IsDirectory) Files.push_back(E.Name);
    // Adds a named library only if it exists and the mask has not already found it; otherwise it
    // would appear twice. The listed name is taken from Found, the path that the lookup returned.
    for (const std::string& Name : Named) {
        const std::string File = platform::LibraryFileName(Name);
        std::string Found;
        if (platform::FindExistingPath(Folder.Drive + "\\" + File, Found) &&
            std::none_of(Files.begin(), Files.end(), [&](const auto& F) { return platform::SameText(F, File); }))
            Files.push_back(FileNameOnly(platform::FromPosixPath(Found)));
    }
    for (const std::string& Name : Files) {
        TExporterImporter P;
        P.FileName = Folder.Drive + "\\" + Name;
        // The description file is opened by its POSIX path, while the entry itself keeps the drive
        // form. A declared description spares loading the library.
        const std::optional<std::string> Declared = DeclaredDescription(Folder.Posix + "/" + Name);
        P.Description = Declared ? *Declared : AskDescription(P.FileName);
        if (!P.Description.empty()) Items.push_back(std::move(P));
    }
    // The position after this sort is the index that GetExporterDescription and
    // GetImporterDescription take.
    std::stable_sort(Items.begin(), Items.end(), [](const TExporterImporter& A, const TExporterImporter& B) {
        return platform::UpperCase(A.Description) < platform::UpperCase(B.Description);
    });
}

const TExporterImporter* TExporterImporterList::Item(Integer Index) const {
    // A negative index or one at or past Count answers nullptr, which the description getters turn
    // into an empty text.
    return Index >= 0 && Index < Count() ? &Items[static_cast<std::size_t>(Index)] : nullptr;
}

TExporterImporterList& GetExporterList() {
    // The test is whether the list exists, not whether it has entries, so a folder without
    // exporters is not scanned again until a reset.
    if (!Exporters) Exporters.emplace("Save*.DLL", std::vector<std::string>{});
    return *Exporters;
}

TExporterImporterList& GetImporterList() {
    // Names such as "Gostan.dll" do not match "Load*.DLL", so they are added by name; without them
    // ImportWithPlugin could not find what ChooseImporterForFile returns.
    if (!Importers)
        Importers.emplace("Load*.DLL", std::vector<std::string>(HeaderImporters.begin(), HeaderImporters.end()));
    return *Importers;
}

// References and entry pointers obtained earlier dangle after this; the next request scans the
// folder anew.
void ResetPluginLists() {
    Exporters.reset();
    Importers.reset();
}

std::string GetExporterDescription(Integer Index) {
    const TExporterImporter* P = GetExporterList().Item(Index);
    return P ? P->Description : std::string();
}
std::string GetImporterDescription(Integer Index) {
    const TExporterImporter* P = GetImporterList().Item(Index);
    return P ? P->Description : std::string();
}
// Even asking for the count builds a missing list, which can load libraries to get their
// descriptions.
Integer GetExporterCount() { return GetExporterList().Count(); }
Integer GetImporterCount() { return GetImporterList().Count(); }

// ---- running ----------------------------------------------------------------------------------

bool ExportWithPlugin(TBoard& Board, std::string_view Kind, const std::string& FileName, std::string& Message) {
    // The two built-in routes are tested first, by contained text, so they win over any plug-in
    // whose description holds the same words.
    const std::string Upper = platform::UpperCase(Kind);
    if (Upper.find("MARVEK NETLIST") != std::string::npos) {
        TServiceCommand Command;
        Command.Process = "ExportNetlist";
        Command.Board = &Board;
        Command.Parameters = "FileName=" + FileName;
        std::string Reply;
        if (BoardToolCommandServices().Run(Command, Reply)) return true;
        Message = "Exporting netlists is not available in this version.";
        return false;
    }
    if (Upper.find("SPECCTRA DESIGN") != std::string::npos)
        return RunHostFileProcess("Pantrel:ExportDesignFile", FileName, Message);
    TExporterImporterList& List = GetExporterList();
    const TExporterImporter* P = FindByDescription(List, Upper, false);
    // The exact match goes first: with "Old Text" and "Text" listed, the kind "text" picks "Text",
    // while "ext" falls through to here and picks "Old Text". An empty kind is kept out because
    // every description contains the empty string.
    if (!P && !Upper.empty()) P = FindByDescription(List, Upper, true);
    if (!P) {
        Message = "No writer knows the file kind \"" + std::string(Kind) + "\".";
        return false;
    }
    return RunExporter(*P, FileName, Message);
}

bool ImportWithPlugin(TBoard& Board, std::string_view PluginFileName, const std::string& FileName,
                      std::string& Message) {
    // Only listed libraries are found, so one that Refresh left out for lack of a description
    // counts as not installed.
    const TExporterImporter* P = FindByFileName(GetImporterList(), PluginFileName);
    if (!P) {
        // Opened as an empty board, the file would be written over at the next save.
        AbortFlag = true;
        Message = "File Error - Failed to load " + FileName + "\rThe importer " + std::string(PluginFileName) +
                  " for this file is not installed.";
        return false;
    }
    return RunImporter(Board, *P, FileName, Message);
}

bool ImportByDescription(TBoard& Board, std::string_view Kind, const std::string& FileName, std::string& Message) {
    const std::string Upper = platform::UpperCase(Kind);
    if (Upper.find("SPECCTRA ROUTE") != std::string::npos)
        return RunHostFileProcess("Pantrel:ImportRouteFile", FileName, Message);
    // Only the whole description matches here, without the containing search that exports fall
    // back on. An unknown kind leaves AbortFlag as it was.
    const TExporterImporter* P = FindByDescription(GetImporterList(), Upper, false);
    if (!P) {
        Message = "No importer reads the file kind \"" + std::string(Kind) + "\".";
        return false;
    }
    return RunImporter(Board, *P, FileName, Message);
}

// ---- recognising files ------------------------------------------------------------------------

namespace {

// The first lines of a file as a line reader sees them (each cut to 255 characters), read
// from a bounded prefix of the file.
struct TFileStart {
    std::vector<std::string> Lines;  // at most 101
    // Kept raw, with zero bytes and line breaks, for the one header test that is not based on
    // lines.
    std::string Bytes;  // the first 44 bytes
};

// Answers nullopt only when the file cannot be found or opened. An empty file gives a result with
// no lines and no bytes.
std::optional<TFileStart> ReadFileStart(const std::string& FileName) {
    std::string Posix;
    if (!platform::FindExistingPath(FileName, Posix) || !platform::FileExists(FileName)) return std::nullopt;
    std::ifstream In(Posix, std::ios::binary);
    if (!In) return std::nullopt;
    constexpr std::size_t Limit = 1 << 20;  // a header is found within the first megabyte
    std::string Data(Limit, '\0');
    In.read(Data.data(), static_cast<std::streamsize>(Limit));
    // A file shorter than the limit ends the read early; gcount tells how much of the buffer is
    // real data.
    Data.resize(static_cast<std::size_t>(In.gcount()));
    TFileStart S;
    S.Bytes = Data.substr(0, 44);
    std::size_t Start = 0;
    while (S.Lines.size() < 101 && Start < Data.size()) {
        std::size_t End = Data.find_first_of("\r\n", Start);
        if (End == std::string::npos) End = Data.size();
        // Only the stored copy is cut; the search goes on from the line's true end, so the rest of
        // a long line does not become another line.
        S.Lines.push_back(CutShort(std::string_view(Data).substr(Start, End - Start)));
        // Counts "\r\n" as one break: in "A\r\nB", End moves from 1 to 2 and the next line starts
        // at 3. Without this step an empty line would appear between the two.
        if (End + 1 < Data.size() && Data[End] == '\r' && Data[End + 1] == '\n') ++End;
        Start = End + 1;
    }
    return S;
}

// Accepts digits only, after trimming: " 12 " passes, while "-1", "1.5" and a blank line do not.
bool IsWholeDecimalNumber(std::string_view Line) {
    const std::string T = platform::Trim(Line);
    return !T.empty() && std::all_of(T.begin(), T.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// The lines keep their case here, so the needle must match exactly, unlike the tests on the
// upper-cased first line.
bool AnyLineHolds(const TFileStart& S, std::string_view Needle) {
    return std::any_of(S.Lines.begin(), S.Lines.end(),
                       [&](const std::string& L) { return L.find(Needle) != std::string::npos; });
}

}  // namespace

std::string ChooseImporterForFile(const std::string& FileName) {
    const std::optional<TFileStart> S = ReadFileStart(FileName);
    if (!S) return {};
    const std::string First = platform::UpperCase(S->Lines.empty() ? std::string() : S->Lines[0]);
    // First is in upper case, so a needle given to Has must be too.
    const auto Has = [&](std::string_view Needle) { return First.find(Needle) != std::string::npos; };
    // Stays empty when no test below matches. The test on Bytes asks for 44 bytes first, then
    // searches from offset 4 up to the first zero byte or to 44; as the zero is sought from 4 on,
    // the length cannot fall below zero.
    std::string_view Chosen;
    // The first matching branch wins, so order matters, and each index relies on the order of
    // HeaderImporters. A first line with "SCHEMATIC" also contains "SCHEMA" and needs its
    // exclusion; likewise the branch for entry 4 excludes the longer word that the branch for
    // entry 8 takes.
    if (Has("PCB FILE 9"))
        Chosen = HeaderImporters[0];
    else if (Has("PCB FILE 6"))
        Chosen = HeaderImporters[1];
    else if (Has("*PAD") || (Has("SCHEMA") && !Has("SCHEMATIC")))
        Chosen = HeaderImporters[2];
    else if (IsWholeDecimalNumber(First))
        Chosen = HeaderImporters[3];
    else if (Has("TANGO") && !Has("TANGOPRO_ASCII"))
        Chosen = HeaderImporters[4];
    else if (Has("PCB FILE 4") || Has("PCB FILE 5"))
        Chosen = HeaderImporters[5];
    else if (AnyLineHolds(*S, "Structure"))
        Chosen = HeaderImporters[6];
    else if (S->Bytes.size() >= 44 && std::string_view(S->Bytes)
                                              .substr(4, std::min<std::size_t>(S->Bytes.find('\0', 4), 44) - 4)
                                              .find("Layout Database") != std::string_view::npos)
        Chosen = HeaderImporters[7];
    else if (Has("ACCEL_ASCII") || Has("TANGOPRO_ASCII"))
        Chosen = HeaderImporters[8];
    else if (AnyLineHolds(*S, "PDIFvrev"))
        Chosen = HeaderImporters[9];
    return std::string(Chosen);
}

Integer GetLibraryFileKind(const std::string& FileName) {
    const std::optional<TFileStart> S = ReadFileStart(FileName);
    // The lines are not used here; the call only establishes that the file exists and opens, and 0
    // is the answer if not.
    if (!S) return 0;
    std::string Posix;
    platform::FindExistingPath(FileName, Posix);
    // The binary libraries name their first section at the start of the file (a short string).
    std::ifstream In(Posix, std::ios::binary);
    std::string Head(266, '\0');
    In.read(Head.data(), 266);
    Head.resize(static_cast<std::size_t>(In.gcount()));
    // The first byte must equal the length of the name that follows: 27 for "PCB 3.0 Binary
    // Library File". The size test comes first, so a shorter file is never read past its end.
    const auto SectionIs = [&](std::string_view Kind) {
        return Head.size() > Kind.size() && static_cast<unsigned char>(Head[0]) == Kind.size() &&
               std::string_view(Head).substr(1, Kind.size()) == Kind;
    };
    if (SectionIs("PCB 3.0 Binary Library File")) return 2;
    if (SectionIs("PCB 4.0 Binary Library File")) return 3;
    // The text form is judged by the first 20 bytes alone, in exact case: a file starting with
    // "PCB LIBRARY" answers 1, one starting with "Pcb Library" answers 0.
    std::string First20 = Head.substr(0, 20);
    std::replace(First20.begin(), First20.end(), '\r', ' ');
    std::replace(First20.begin(), First20.end(), '\n', ' ');
    First20.resize(20, ' ');
    const auto Holds = [&](std::string_view T) { return First20.find(T) != std::string::npos; };
    if ((Holds("MARVEK") && Holds("PCBLIB")) || (Holds("PCB") && Holds("LIBRARY"))) return 1;
    return 0;
}

}  // namespace trazelle
