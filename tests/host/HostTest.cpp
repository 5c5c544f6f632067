/*
 * Checks the host at three levels: the functions it exports, its file, user-interface and output
 * classes called directly, and whole runs of the program with the fake module loaded. The first
 * two work inside the test process. The runs go through RunHost, which starts a separate program
 * and returns its exit status and printed text, so the exact wording of messages is part of what
 * is tested. The exported client and the file layer's last error are shared by the whole process,
 * so a test clears the client it set and asks for the error close to the call that caused it.
 */
#include "HostTestSupport.h"
#include "host/Headless.h"
#include "host/HostClient.h"
#include "host/HostFiles.h"
#include "platform/core/DynLib.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Png.h"
#include "server/VFSAPI.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace vexlor;
using trazelle::TVFSFileRecord;
using namespace hosttest;
using TempFolder = TTempFolder;

namespace {

// Looks a function up in the running test program, the same way the module finds it in the host.
// The type must match the real signature, because the cast cannot check it.
template <class F>
F Export(const char* Name) {
    return reinterpret_cast<F>(platform::GetMainProgramProcAddress(Name));
}

}  // namespace

// ---- Exports --------------------------------------------------------------------------------

TEST(HostExports, TheModulesFindEveryCalledFunctionInTheProgramByExactName) {
    // The list holds the exact spellings a module asks for. Renaming an export makes its lookup
    // return null, and the failure prints the name concerned.
    for (const char* Name : {"ClientAPI_GetClientInterface",
                             "ClientAPI_ShowProductStartup",
                             "ClientAPI_HideProductStartup",
                             "ClientAPI_ExistSpecific",
                             "ClientAPI_ExtractFileDirFromPath",
                             "ClientAPI_ExtractFileNameFromPath",
                             "ClientAPI_ExtractWholeFileNameFromPath",
                             "ClientAPI_FilePathInShort",
                             "ClientAPI_ForceFileNameExtension",
                             "ClientAPI_IsFileReadOnly",
                             "ClientAPI_ConvertFileNameToExeFileName",
                             "VFSAPI_VFSAssign",
                             "VFSAPI_VFSAssignFile",
                             "VFSAPI_VFS_Reset",
                             "VFSAPI_VFS_Rewrite",
                             "VFSAPI_VFS_Seek",
                             "VFSAPI_VFSBlockRead",
                             "VFSAPI_VFSBlockWrite",
                             "VFSAPI_VFS_FilePos",
                             "VFSAPI_VFS_FileSize",
                             "VFSAPI_VFSCloseFile",
                             "VFSAPI_VFS_IOResult",
                             "VFSAPI_VFS_ExtractFileName",
                             "VFSAPI_VFS_GetExternalPathForFile",
                             "VFSAPI_VFS_GetFullPathDisplay",
                             "VFSAPI_VFS_MakePath",
                             "VFSAPI_VFS_ProcessPath",
                             "VFSAPI_VFS_ResolveShortCut",
                             "VFSAPI_VFS_ExportToFile",
                             "VFSAPI_VFS_FileExists",
                             "VFSAPI_VFS_GetFileAttributesByName"})
        EXPECT_NE(platform::GetMainProgramProcAddress(Name), nullptr) << Name;
    // Names are exact: the case of "Api"/"API" is part of them; uncalled ones are not offered.
    EXPECT_EQ(platform::GetMainProgramProcAddress("ClientApi_GetClientInterface"), nullptr);
    EXPECT_EQ(platform::GetMainProgramProcAddress("ClientApi_GetCurrentUserID"), nullptr);
}

TEST(HostExports, TheClientHandedOutCarriesAReferenceAndIsNullWithoutAHost) {
    auto Get = Export<void (*)(trazelle::IClient**)>("ClientAPI_GetClientInterface");
    ASSERT_TRUE(Get);
    // Starts as a non-null junk value, so a getter that leaves the pointer untouched is told apart
    // from one that writes null.
    trazelle::IClient* Raw = reinterpret_cast<trazelle::IClient*>(1);
    Get(&Raw);
    EXPECT_EQ(Raw, nullptr);

    ComPtr<THostClient> Client(new THostClient());
    SetExportedClient(Client.Get());
    Get(&Raw);
    ASSERT_EQ(Raw, static_cast<trazelle::IClient*>(Client.Get()));
    // One reference belongs to the local Client and one to Raw. The exported setting adds none, so
    // it does not keep the client alive by itself.
    EXPECT_EQ(Client->RefCount(), 2u);
    // Gives back the reference the getter added; otherwise the client would outlive the test.
    Raw->Release();
    // Must come before Client goes out of scope, since the uncounted setting would then point at a
    // freed object.
    SetExportedClient(nullptr);
}

TEST(HostExports, PathTextsAnswerThePartsTheModuleAsksFor) {
    using TText = void (*)(const char*, char*);
    struct TCase {
        const char* Function;
        const char* Path;
        const char* Expected;
    };
    // The edge cases are a file in the root, whose folder keeps its backslash, a bare name, whose
    // folder is empty, a name with two dots, which loses only the last extension, and a dot in a
    // folder name, which does not start an extension.
    const TCase Cases[] = {
        {"ClientAPI_ExtractFileDirFromPath", "C:\\Boards\\Demo.PCB", "C:\\Boards"},
        {"ClientAPI_ExtractFileDirFromPath", "C:\\Demo.PCB", "C:\\"},
        {"ClientAPI_ExtractFileDirFromPath", "Demo.PCB", ""},
        {"ClientAPI_ExtractFileNameFromPath", "C:\\Boards\\Demo.Board.PCB", "Demo.Board"},
        {"ClientAPI_ExtractWholeFileNameFromPath", "C:\\Boards\\Demo.PCB", "Demo.PCB"},
        {"ClientAPI_ExtractWholeFileNameFromPath", "C:\\Boards\\", ""},
        {"VFSAPI_VFS_ExtractFileName", "C:\\Boards.v2\\Demo", "Demo"},
        {"VFSAPI_VFS_ResolveShortCut", "C:\\Boards\\Demo.PCB", "C:\\Boards\\Demo.PCB"},
        {"ClientAPI_FilePathInShort", "C:\\Short\\Demo.PCB", "C:\\Short\\Demo.PCB"},
    };
    for (const TCase& C : Cases) {
        auto F = Export<TText>(C.Function);
        ASSERT_TRUE(F) << C.Function;
        char Buffer[trazelle::VFSTextBufferSize];
        // Filling the buffer first makes a missing terminator visible, and an empty expected text
        // passes only if the function really wrote a zero into the first byte.
        std::memset(Buffer, 'x', sizeof Buffer);
        F(C.Path, Buffer);
        EXPECT_STREQ(Buffer, C.Expected) << C.Function << "(" << C.Path << ")";
    }
    auto Force = Export<void (*)(const char*, const char*, char*)>("ClientAPI_ForceFileNameExtension");
    char Buffer[trazelle::VFSTextBufferSize];
    // The extension may come with or without its dot, and the dot in the folder A.B must not be
    // mistaken for the start of one: "DFT" is appended there, not put in place of "B\Demo".
    for (auto [Name, Ext, Expected] :
         {std::tuple{"C:\\A\\Demo.PCB", "REP", "C:\\A\\Demo.REP"},
          std::tuple{"C:\\A.B\\Demo", "DFT", "C:\\A.B\\Demo.DFT"}, std::tuple{"Demo.PCB", ".NET", "Demo.NET"}}) {
        Force(Name, Ext, Buffer);
        EXPECT_STREQ(Buffer, Expected);
    }
    // A long path is shortened to its head and tail.
    auto Short = Export<TText>("ClientAPI_FilePathInShort");
    // The folder of 80 letters is what gives way to "..."; the drive, the later folders and the
    // file name stay whole.
    const std::string Long = "C:\\" + std::string(80, 'a') + "\\Middle\\Boards\\Demo.PCB";
    Short(Long.c_str(), Buffer);
    EXPECT_EQ(std::string(Buffer), "C:\\...\\Middle\\Boards\\Demo.PCB");
}

TEST(HostExports, ATextLongerThanTheBufferIsCutAndEndedWithinIt) {
    auto Force = Export<void (*)(const char*, const char*, char*)>("ClientAPI_ForceFileNameExtension");
    const std::string Long = "C:\\" + std::string(5000, 'n') + ".PCB";
    // The 16 extra characters act as a guard: the exported function gets no length, so it must
    // itself stop at VFSTextBufferSize.
    std::vector<char> Buffer(trazelle::VFSTextBufferSize + 16, '#');
    Force(Long.c_str(), "REP", Buffer.data());
    // The cut text fills the buffer except for its last byte, which holds the terminating zero.
    EXPECT_EQ(std::strlen(Buffer.data()), trazelle::VFSTextBufferSize - 1);
    for (std::size_t i = trazelle::VFSTextBufferSize; i < Buffer.size(); ++i) ASSERT_EQ(Buffer[i], '#');

    auto Split = Export<void (*)(const char*, char*, char*, char*)>("VFSAPI_VFS_ProcessPath");
    // The three parts have their own, smaller limit. The guard characters are copied from the
    // first buffer into the other two.
    std::vector<char> A(trazelle::VFSPathPartSize + 4, '#'), B(A), C(A);
    // Folder and name are each too long and are cut separately, so the extension still arrives
    // whole in its own buffer.
    const std::string Parts = "C:\\" + std::string(2000, 'f') + "\\" + std::string(1500, 'n') + ".PCB";
    Split(Parts.c_str(), A.data(), B.data(), C.data());
    EXPECT_EQ(std::strlen(A.data()), trazelle::VFSPathPartSize - 1);
    EXPECT_EQ(std::strlen(B.data()), trazelle::VFSPathPartSize - 1);
    EXPECT_STREQ(C.data(), ".PCB");
    EXPECT_EQ(A[trazelle::VFSPathPartSize], '#');
}

TEST(HostExports, FileQuestionsAnswerMinusOneForTrue) {
    TempFolder T;
    const std::string File = T.Write("Lib.LIB", "x");
    auto Exists = Export<Integer (*)(const char*)>("ClientAPI_ExistSpecific");
    auto VfsExists = Export<Integer (*)(const char*)>("VFSAPI_VFS_FileExists");
    auto ReadOnly = Export<Integer (*)(const char*)>("ClientAPI_IsFileReadOnly");
    auto Attributes = Export<void (*)(const char*, Integer*)>("VFSAPI_VFS_GetFileAttributesByName");
    // This is the drive form of the path, while the calls below also pass the plain path; both
    // must be accepted.
    const std::string Other = platform::FromPosixPath(T.File("LIB.lib"));  // found without regard to case
    EXPECT_EQ(Exists(Other.c_str()), -1);
    EXPECT_EQ(VfsExists(File.c_str()), -1);
    EXPECT_EQ(Exists((File + ".missing").c_str()), 0);
    EXPECT_EQ(Exists("\\\\server\\share\\x.lib"), 0);  // refused, not raised
    EXPECT_EQ(ReadOnly(File.c_str()), 0);
    Integer A = 0;
    Attributes(File.c_str(), &A);
    // An ordinary file has exactly this value, so the whole number is compared and not a single
    // bit.
    EXPECT_EQ(A, trazelle::faArchive);
    Attributes(T.Path.c_str(), &A);
    // Masked because a folder may carry further bits.
    EXPECT_EQ(A & trazelle::faDirectory, trazelle::faDirectory);
    Attributes((File + ".missing").c_str(), &A);
    // A missing file gives -1, which has all bits set and would pass a test such as the one for
    // faDirectory, so callers must compare with -1 first.
    EXPECT_EQ(A, -1);
}

// ---- Files --------------------------------------------------------------------------------------

TEST(HostFiles, AWriteReplacesTheFileOnlyWhenClosed) {
    TempFolder T;
    const std::string Name = T.Write("Board.PCB", "old");
    TVFSFileRecord F;
    files::Assign(&F, Name.c_str(), false);
    // Opens for writing, but the bytes go elsewhere until Close puts them under the real name.
    files::Rewrite(&F);
    ASSERT_EQ(files::IOResult(), 0);
    Integer Done = 0;
    files::BlockWrite(&F, "new text", 8, &Done);
    EXPECT_EQ(Done, 8);
    // Read through the file system while the write is still open: a reader sees the complete old
    // content, not a partly written file.
    EXPECT_EQ(ReadFile(Name), "old");
    files::Close(&F);
    EXPECT_EQ(files::IOResult(), 0);
    EXPECT_EQ(ReadFile(Name), "new text");

    // Reading it back: positions, sizes and a short read.
    files::Reset(&F);
    // Reset needed no new Assign, since the record keeps its name after Close.
    EXPECT_EQ(files::FileSize(&F), 8);
    files::Seek(&F, 4);
    char Buffer[16] = {};
    // From position 4 of the 8 bytes in "new text" only "text" is left, so 16 asked for gives 4.
    // With a count passed this is no error, and IOResult is still 0 below.
    files::BlockRead(&F, Buffer, 16, &Done);
    EXPECT_EQ(Done, 4);
    EXPECT_STREQ(Buffer, "text");
    EXPECT_EQ(files::FilePos(&F), 8);
    EXPECT_EQ(files::IOResult(), 0);
    files::Seek(&F, 0);
    files::BlockRead(&F, Buffer, 16, nullptr);  // no count asked for: a short read is an error
    EXPECT_EQ(files::IOResult(), ioReadError);
    files::Close(&F);

    // A write abandoned at the end of the run leaves the old file and no temporary file.
    files::Rewrite(&F);
    files::BlockWrite(&F, "lost", 4, &Done);
    // Closes without committing, unlike Close: "lost" must not reach the file.
    files::CloseAll();
    EXPECT_EQ(ReadFile(Name), "new text");
    // The folder holds one entry, Board.PCB; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(T.Path), {}), 1);
}

TEST(HostFiles, RecordsTheHostDidNotOpenAreRefused) {
    TempFolder T;
    const std::string Name = T.Write("A.PCB", "abc");
    TVFSFileRecord F;
    files::Assign(&F, Name.c_str(), false);
    files::Reset(&F);
    // Copied while the file is open, so it keeps a handle that stops being valid when the original
    // record is closed.
    const TVFSFileRecord Copy = F;
    files::Close(&F);
    TVFSFileRecord Stale = Copy;
    char Buffer[4];
    // Set to 7 beforehand, so the 0 checked below must have been written by the refused call.
    Integer Done = 7;
    files::BlockRead(&Stale, Buffer, 3, &Done);
    EXPECT_EQ(Done, 0);
    EXPECT_EQ(files::IOResult(), ioFileNotOpen);
    TVFSFileRecord Forged;
    // A number the host did not give out. The record's content alone is not believed; the handle
    // must belong to a file that is open.
    Forged.Handle = 12345;
    EXPECT_EQ(files::FileSize(&Forged), -1);
    EXPECT_EQ(files::IOResult(), ioFileNotOpen);
    // A null record is answered with the same error as a closed one instead of being read.
    files::BlockRead(nullptr, Buffer, 3, &Done);
    EXPECT_EQ(files::IOResult(), ioFileNotOpen);

    // Writing to a file open for reading, opening a missing file, an unassigned record.
    files::Reset(&F);
    // The file was opened by Reset, so it is readable only, and the write has an error code of its
    // own.
    files::BlockWrite(&F, "x", 1, &Done);
    EXPECT_EQ(files::IOResult(), ioFileNotOpenForOutput);
    files::Close(&F);
    files::Assign(&F, (Name + ".none").c_str(), false);
    // Assign only notes the name; that the file is missing comes out here, when it is opened.
    files::Reset(&F);
    EXPECT_EQ(files::IOResult(), ioFileNotFound);
    TVFSFileRecord Empty;
    files::Reset(&Empty);
    EXPECT_EQ(files::IOResult(), ioFileNotAssigned);
    const std::string TooLong(trazelle::VFSTextBufferSize + 10, 'a');
    // A name that does not fit the record's text buffer is refused by Assign itself rather than
    // cut, since a cut path could name another file.
    files::Assign(&Empty, TooLong.c_str(), false);
    EXPECT_EQ(files::IOResult(), ioPathNotFound);
    // Neither the refused calls nor the failed opens may leave an entry behind in the host's
    // table.
    EXPECT_EQ(files::OpenFileCount(), 0u);
}

// ---- The user-interface manager ----------------------------------------------------------------

TEST(HostGUIManager, ProgressStepsStayInsideARunAndTheBar) {
    // Records the progress calls as lines, in the order the manager makes them. Log is declared
    // before the manager, so it is still there when the manager is released.
    struct TLog : THostOutput {
        std::vector<std::string> Lines;
        void ProgressBegin(const std::string& C) override { Lines.push_back("begin " + C); }
        void ProgressPercent(Integer P) override { Lines.push_back(std::to_string(P)); }
        void ProgressEnd() override { Lines.push_back("end"); }
    } Log;
    ComPtr<THostGUIManager> G(new THostGUIManager());
    G->SetOutput(&Log);
    // A step or an end with no run open must be ignored, so these two calls add no line.
    G->StatusBar_SetState(-7, "");  // outside a run
    G->StatusBar_SetState(-6, "");
    G->StatusBar_SetState(-5, "Loading");
    // Five steps more than the bar holds: those past 100 are dropped.
    for (int i = 0; i < 105; ++i) G->StatusBar_SetState(-7, "");
    G->StatusBar_SetState(-6, "");
    // The run is already closed, so a second end is ignored.
    G->StatusBar_SetState(-6, "");
    // One begin, 100 steps and one end make 102 lines. With the begin at index 0, step 100 is at
    // index 100.
    ASSERT_EQ(Log.Lines.size(), 102u);
    EXPECT_EQ(Log.Lines.front(), "begin Loading");
    EXPECT_EQ(Log.Lines[100], "100");
    EXPECT_EQ(Log.Lines.back(), "end");
    G->StatusBar_SetState(3, "Grid 5mil");
    EXPECT_EQ(G->StatusBar_GetState(3), "Grid 5mil");
    // Negative codes are commands, not panes, so the title "Loading" is not kept as a text that
    // can be read back.
    EXPECT_EQ(G->StatusBar_GetState(-5), "");
}

// ---- Runs of the program against the fake module ----------------------------------------------------

namespace {

// Prefix goes in front of the command, so that a test can set the environment or start the program
// through another one.
TRun RunHost(const std::vector<std::string>& Args, const std::string& Prefix = {}) {
    return RunProgram(VEXLOR_FAKE_HOST, Args, Prefix);
}

}  // namespace

TEST(HostHeadless, EveryProcessRunsInOrderAndWhatItShowsIsPrinted) {
    TempFolder T;
    // Comments with '#' and ';' and the empty line are skipped, leaving two processes. The
    // carriage return after PCB:Status must be dropped, or the process name would not match.
    const std::string Script = T.Write("run.txt", "# a comment\n\nPCB:Status\r\n; another\nPCB:Form\n");
    // The script runs at its place between the two --run options, so the order is Echo, Status,
    // Form, ask. The last name is in lower case to show that server and process are matched
    // without regard to case.
    const TRun R = RunHost({"--headless", "--run", "PCB:Echo|A=1", "--script", Script, "--run", "pcb:ask"});
    EXPECT_EQ(R.Status, 0) << R.Output;
    // In the Echo line only the first bar separates the process from its parameters. The Ask line
    // repeats the name as typed.
    for (const char* Expected :
         {"fake: loaded, client bound", "fake: ServerFactory, client as bound",
          "Ran: PCB:Echo|A=1 -> Result=True|Echo=A=1", "Status 2: Choose room to Un-Route", "Progress begins: Routing",
          "Progress: 50%", "Progress ends", "fake: pane 2 reads back 'Choose room to Un-Route'",
          "Form \"Fake Options\" (FakeOptions) -> OK",
          "Message box \"Confirm\": Delete the selection? -> Yes (default)", "Ran: pcb:ask -> Answer=Yes",
          "fake: server freed"})
        EXPECT_NE(R.Output.find(Expected), std::string::npos) << Expected << "\n" << R.Output;
    // Positions in the output show the order: the first --run comes before the script, and the
    // script before the second --run.
    EXPECT_LT(R.Output.find("Run: PCB:Echo"), R.Output.find("Run: PCB:Status"));
    EXPECT_LT(R.Output.find("Run: PCB:Form"), R.Output.find("Run: pcb:ask"));
}

TEST(HostHeadless, ScriptedAnswersAreTakenAndMarked) {
    TempFolder T;
    // A box section is chosen by title and narrowed by text, which need only be part of the
    // message. A form section is chosen by the form's name, and @press names the button.
    const std::string Answers = T.Write(
        "answers.txt", "# boxes and forms\n[box Confirm]\ntext=selection\nanswer=No\n[FakeOptions]\n@press=Cancel\n");
    const TRun R = RunHost({"--headless", "--answers", Answers, "--run", "PCB:Ask", "--run", "PCB:Form"});
    EXPECT_EQ(R.Status, 0) << R.Output;
    // The ending "(scripted)" tells an answer from the file apart from one the host chose itself,
    // which is marked "(default)".
    EXPECT_NE(R.Output.find("Message box \"Confirm\": Delete the selection? -> No (scripted)"), std::string::npos)
        << R.Output;
    EXPECT_NE(R.Output.find("Answer=No"), std::string::npos);
    EXPECT_NE(R.Output.find("-> Result=Cancel"), std::string::npos) << R.Output;
}

TEST(HostHeadless, AProcessThatCannotRunStopsTheRunWithAClearMessage) {
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        const char* Message;
    };
    // Status 1 means that a process could not be run or failed; status 2 means that the command
    // line, or a file it names, could not be used.
    const TCase Cases[] = {
        {{"--run", "PCB:Nope", "--run", "PCB:Echo"}, 1, "vexlor: Unknown process 'Nope' of server PCB"},
        {{"--run", "SCH:Compile"}, 1, "vexlor: Unknown server 'SCH' in process SCH:Compile"},
        {{"--run", "Zoom"}, 1, "'Zoom' is not a process"},
        {{"--run", "PCB:Fail", "--run", "PCB:Echo"}, 1, "vexlor: Process PCB:Fail failed: the board is locked"},
        {{"--open", "/nonexistent/Board.PCB"}, 2, "vexlor: /nonexistent/Board.PCB: there is no such file"},
        {{"--frobnicate"}, 2, "vexlor: unknown option --frobnicate"},
        {{"--run"}, 2, "vexlor: --run needs a value"},
        {{"--script", "/nonexistent/script.txt"}, 2, "vexlor: cannot read the script"},
        {{"--script", "/tmp"}, 2, "vexlor: cannot read the script /tmp: it is a folder"},
        {{"--answers", "/tmp", "--run", "PCB:Echo"}, 2, "vexlor: cannot read the answers /tmp: it is a folder"},
    };
    for (const TCase& C : Cases) {
        std::vector<std::string> Args{"--headless"};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const TRun R = RunHost(Args);
        EXPECT_EQ(R.Status, C.Status) << R.Output;
        EXPECT_NE(R.Output.find(C.Message), std::string::npos) << C.Message << "\n" << R.Output;
        // The cases that end with PCB:Echo show that nothing runs after the first failure, and
        // that unreadable answers stop the run before it begins.
        EXPECT_EQ(R.Output.find("Run: PCB:Echo"), std::string::npos) << "ran on after a failure\n" << R.Output;
    }
}

TEST(HostHeadless, AMalformedAnswersFileIsRefusedBeforeAnythingRuns) {
    TempFolder T;
    // In order: an answer outside a section, an answer that is no known button, a section without
    // an answer, and a heading that is not closed.
    for (const char* Text : {"answer=Yes\n", "[box]\nanswer=Perhaps\n", "[box Confirm]\ntext=x\n", "[box\n"}) {
        const std::string File = T.Write("bad.txt", Text);
        const TRun R = RunHost({"--headless", "--answers", File, "--run", "PCB:Echo"});
        EXPECT_EQ(R.Status, 2) << Text << R.Output;
        // The message must give the file and the line, so that the user can find the entry.
        EXPECT_NE(R.Output.find("bad.txt, line "), std::string::npos) << R.Output;
        // The module prints this line while loading, so its absence shows that the answers are
        // read before the module is loaded.
        EXPECT_EQ(R.Output.find("fake: loaded"), std::string::npos);
    }
}

TEST(HostHeadless, DocumentsOpenThroughTheServerThatMakesTheirKind) {
    TempFolder T;
    const std::string Board = T.Write("Demo.PCB", "board");
    const std::string Broken = T.Write("BROKEN.PCB", "board");
    // The fake server makes only PCB and PCBLIB documents, so this extension leads to no server.
    const std::string Text = T.Write("notes.xyz", "x");
    TRun R = RunHost({"--headless", "--open", Board, "--run", "PCB:Echo"});
    EXPECT_EQ(R.Status, 0) << R.Output;
    // The module is given the drive form of the path, so its own lines are compared with that.
    const std::string Name = platform::FromPosixPath(Board);
    EXPECT_NE(R.Output.find("fake: CreateServerDocument PCB " + Name), std::string::npos) << R.Output;
    // The user reads the path as given, not the drive form.
    EXPECT_NE(R.Output.find("Document: " + Board + " (PCB)"), std::string::npos) << R.Output;
    // The host must hand the document back to its server before the run ends, not just drop it.
    EXPECT_NE(R.Output.find("fake: DestroyServerDocument " + Name), std::string::npos) << R.Output;

    // The name makes the fake document's LoadFromFile answer false, so the document is created and
    // then fails to load.
    R = RunHost({"--headless", "--open", Broken});
    EXPECT_EQ(R.Status, 2);
    EXPECT_NE(R.Output.find(Broken + ": the file could not be loaded"), std::string::npos) << R.Output;
    // An argument without an option in front is taken as a document to open.
    R = RunHost({"--headless", Text});
    EXPECT_EQ(R.Status, 2);
    EXPECT_NE(R.Output.find("is not known"), std::string::npos) << R.Output;
}

TEST(HostHeadless, TheModuleWritesFilesThroughTheHost) {
    TempFolder T;
    const std::string Out = T.File("Out.PCB");
    // The module gets the drive form, while the check below reads the plain path, so the test also
    // covers the host's conversion between the two.
    const TRun R = RunHost({"--headless", "--run", "PCB:WriteFile|File=" + platform::FromPosixPath(Out)});
    EXPECT_EQ(R.Status, 0) << R.Output;
    // Five bytes written, no error after closing, and the same five read back through the host.
    EXPECT_NE(R.Output.find("Written=5|Error=0|Read=hello"), std::string::npos) << R.Output;
    EXPECT_EQ(ReadFile(Out), "hello");
}

// ---- The main window on a display ----------------------------------------------------------------

TEST(HostWindow, TheMainWindowShowsItsMenuCommandLineAndStatusBar) {
#ifndef VEXLOR_XVFB_RUN
    // Whether the display wrapper exists is settled when the test is built, so this case is
    // reported as skipped rather than passed.
    GTEST_SKIP() << "xvfb-run is not installed";
#else
    TempFolder T;
    const std::string Picture = T.File("main.png");
    // Setting VEXLOR_KEEP_SCREENSHOT to a path keeps the picture there for viewing. The variable
    // is tested first because a std::string must not be made from a null pointer.
    const std::string Keep = std::getenv("VEXLOR_KEEP_SCREENSHOT") ? std::getenv("VEXLOR_KEEP_SCREENSHOT") : "";
    // The display's font and bus libraries keep a few blocks to the end of the process.
    const std::string Suppressions = T.Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\n");
    // There is no --headless here, so the real window opens. The prefix removes QT_QPA_PLATFORM,
    // so that an inherited setting does not keep Qt off the virtual display, and -a lets xvfb-run
    // pick a free display number.
    const TRun R =
        RunHost({"--run", "PCB:Status", "--screenshot", Keep.empty() ? Picture : Keep},
                std::string("env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=") + Quote(T.Path) +
                    " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " " + Quote(VEXLOR_XVFB_RUN) + " -a ");
    ASSERT_EQ(R.Status, 0) << R.Output;
    platform::HBITMAP Bitmap = platform::LoadPng(Keep.empty() ? Picture : Keep);
    ASSERT_NE(Bitmap, platform::HBITMAP{});
    platform::BITMAP Info{};
    platform::GetObject(Bitmap, sizeof Info, &Info);
    EXPECT_GE(Info.bmWidth, 600);
    EXPECT_GE(Info.bmHeight, 400);
    platform::HDC Dc = platform::CreateCompatibleDC(platform::HDC{});
    // GetPixel reads through a device context, so the bitmap has to be selected into one first.
    platform::SelectObject(Dc, Bitmap);
    std::set<platform::COLORREF> Colours;
    // A sample of one pixel in 49 is enough to find the colours: at 600 by 400 that is 86 times
    // 58, or 4988 reads.
    for (int Y = 0; Y < Info.bmHeight; Y += 7)
        for (int X = 0; X < Info.bmWidth; X += 7) Colours.insert(platform::GetPixel(Dc, X, Y));
    // The context goes first, because a bitmap should not be deleted while it is still selected
    // into one.
    platform::DeleteDC(Dc);
    platform::DeleteObject(Bitmap);
    // Not blank: the menu, the edit line, the grey document area and the status texts.
    EXPECT_GE(Colours.size(), 4u);
#endif
}

// The headless output copies only what is new of the message-box transcript after each
// line, so a long run stays linear (it was quadratic in the boxes shown): 30,000 processes
// that each show a box print every box once, in order.
TEST(HostHeadless, ALongRunPrintsEveryBoxOnce) {
    std::ostringstream Out;
    TConsoleOutput Output(Out);
    constexpr int Runs = 30000;
    for (int I = 0; I < Runs; ++I) {
        // The box is shown in this process and only adds to the transcript; the Line call below is
        // what brings it into the output, ahead of its own text.
        platform::MessageBox(0, "Box " + std::to_string(I), "Confirm", platform::MB_YESNO);
        Output.Line("Ran: " + std::to_string(I));
    }
    // Puts out whatever is still held back, so the text is complete before it is examined.
    Output.Flush();
    const std::string Text = Out.str();
    std::size_t Boxes = 0;
    // Moving on by one character after each match keeps find from returning the same place again.
    // The title is counted because it occurs once for each box.
    for (std::size_t At = 0; (At = Text.find("Message box \"Confirm\"", At)) != std::string::npos; ++At) ++Boxes;
    EXPECT_EQ(Boxes, static_cast<std::size_t>(Runs));
    // With the one below, this checks that a box stands before the line of its own process and
    // after the line of the one before.
    EXPECT_LT(Text.find("Box 29998 -> "), Text.find("Ran: 29998"));
    EXPECT_LT(Text.find("Ran: 29998"), Text.find("Box 29999 -> "));
}

// The help files do not ship: a topic the module asks for is kept and printed.
TEST(HostHeadless, AHelpTopicIsPrintedWithItsFile) {
    std::ostringstream Out;
    TConsoleOutput Output(Out);
    // Declared after Output, so the manager is released while the output it points to still
    // exists.
    auto GUI = platform::MakeInterfaced<THostGUIManager>();
    GUI->SetOutput(&Output);
    // The answer is true although no help window opens: the request counts as handled once it is
    // noted.
    EXPECT_TRUE(GUI->ShowHelpTopic("C:\\Vexlor\\Help\\QueryRef.chm", "/PCB_Functions/Membership_Checks/InNet.htm"));
    Output.Flush();
    EXPECT_NE(Out.str().find("Help: C:\\Vexlor\\Help\\QueryRef.chm topic /PCB_Functions/Membership_Checks/InNet.htm"),
              std::string::npos)
        << Out.str();
    // Each request is kept as a pair of file and topic, so the module's calls can be examined
    // afterwards as well as read in the output.
    ASSERT_EQ(GUI->HelpRequests().size(), 1u);
    EXPECT_EQ(GUI->HelpRequests()[0].second, "/PCB_Functions/Membership_Checks/InNet.htm");
}
