/*
 * Checks the server helpers against a simulated platform and a fake host. The platform supplies
 * the message queue, key states, cursors and a transcript of beeps and message boxes, while the
 * host supplies the main window, folders, dialogs and process launches. The fixture resets the
 * platform, the abort flag and the pending I/O result around each test, since all of these are
 * global. The host is not installed by the fixture: a test does so itself, which lets several of
 * them first check what a helper does without one.
 */
#include "model/base/ServerHelpers.h"

#include "platform/core/Cursor.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "services/server/ModuleServices.h"

#include <gtest/gtest.h>
#include <vector>

using namespace trazelle;
namespace pf = platform;

namespace {

// A host that answers every service and records what it was asked.
class TFakeHost : public TModuleServices {
public:
    // Stays null until MakeHostWindow creates a window and stores it here.
    pf::HWND MainWindow = nullptr;
    std::string ModuleFile = "C:\\Vexlor\\Trazelle.dll";
    std::string SettingsFolder = "C:\\Users\\u\\Quorva";
    // When false, the extension service answers with an empty string, as a host without that
    // function would.
    bool HasForceExtension = true;
    // The result of RunHostProcess. The reply is filled in either way, so a test can offer a good
    // reply together with a failed launch.
    bool HasLauncher = true;
    std::string Reply;
    std::string LastProcess, LastParameters;
    // The outcome of both dialogs: true writes DialogAnswer into the caller's text, false leaves
    // that text alone.
    bool DialogOk = true;
    std::string DialogAnswer;
    std::string LastDialogText, LastCaption;
    // Starts at -1 because 0 and 1 are modes the helpers really pass.
    int LastMode = -1;

    pf::HWND GetHostMainWindow() override { return MainWindow; }
    std::string GetServerModuleFileName() override { return ModuleFile; }
    std::string GetSettingsFolder() override { return SettingsFolder; }
    std::string ClientForceFileNameExtension(std::string_view FileName, std::string_view Extension) override {
        if (!HasForceExtension) return {};
        std::string Name(FileName);
        const auto Dot = Name.rfind('.');
        // A dot counts as the start of an extension only if no backslash follows it, so a dot in a
        // folder name is kept. With "NET", "C:\Boards\B.PCB" becomes "C:\Boards\B.NET"; the
        // extension is passed without its dot.
        if (Dot != std::string::npos && Name.find('\\', Dot) == std::string::npos) Name.resize(Dot);
        return Name + "." + std::string(Extension);
    }
    bool RunHostProcess(std::string_view ProcessName, std::string_view Parameters, std::string& ReplyText) override {
        LastProcess = ProcessName;
        LastParameters = Parameters;
        ReplyText = Reply;
        return HasLauncher;
    }
    bool EditStringDialog(std::string& Text, std::string_view Caption) override {
        // Recorded before the answer overwrites it, so this is the text the dialog was opened
        // with.
        LastDialogText = Text;
        LastCaption = Caption;
        if (DialogOk) Text = DialogAnswer;
        return DialogOk;
    }
    bool ExecuteFileDialog(int Mode, std::string& FileName, std::string_view Caption) override {
        LastMode = Mode;
        LastDialogText = FileName;
        LastCaption = Caption;
        if (DialogOk) FileName = DialogAnswer;
        return DialogOk;
    }
};

class ServerHelpers : public ::testing::Test {
protected:
    // Table tests also call this and TearDown by hand for each row, so both must stay harmless
    // when repeated.
    void SetUp() override {
        pf::ResetMessageSystem();
        pf::ResetMessageService();
        AbortFlag = false;
        InOutRes = 0;
    }
    // The host is uninstalled here, while the Host member still exists; the fixture's members are
    // destroyed after this.
    void TearDown() override {
        ResetModuleServices();
        pf::ResetMessageSystem();
        pf::ResetMessageService();
        AbortFlag = false;
        InOutRes = 0;
    }

    // A window whose procedure records the messages sent to it, made the host's main window.
    pf::HWND MakeHostWindow() {
        const pf::HWND Window = pf::CreateWindow([this](pf::HWND W, pf::UINT M, pf::WPARAM WP, pf::LPARAM LP) {
            // The range takes in system keys as well as plain ones. Other messages are passed on
            // without being recorded.
            if (M >= pf::WM_KEYFIRST && M <= pf::WM_KEYLAST) Received.push_back({M, WP});
            return pf::DefWindowProc(W, M, WP, LP);
        });
        // Installing the host is part of this helper, so tests that use a window need no call of
        // their own.
        Host.MainWindow = Window;
        InstallModuleServices(&Host);
        return Window;
    }

    // Returns copies of the message boxes in the order shown, leaving out beeps and other entries.
    static std::vector<pf::TTranscriptEntry> Boxes() {
        std::vector<pf::TTranscriptEntry> Result;
        for (const auto& E : pf::MessageTranscript())
            if (E.Kind == pf::TTranscriptKind::Box) Result.push_back(E);
        return Result;
    }
    static int Beeps() {
        int N = 0;
        // The comparison adds 1 for a beep and 0 for anything else.
        for (const auto& E : pf::MessageTranscript()) N += E.Kind == pf::TTranscriptKind::Beep;
        return N;
    }
    static bool KeyMessagePending() {
        pf::MSG Msg;
        // Looks without removing, so the check leaves the queue as it was. The null window means
        // the messages of all windows are considered.
        return pf::PeekMessage(&Msg, nullptr, pf::WM_KEYFIRST, pf::WM_KEYLAST, pf::PM_NOREMOVE);
    }

    struct TReceived {
        pf::UINT Message;
        pf::WPARAM Key;
    };
    TFakeHost Host;
    std::vector<TReceived> Received;
};

}  // namespace

TEST_F(ServerHelpers, StringTableTexts) {
    EXPECT_EQ(LoadResString(40), "Confirm Abort Process");
    EXPECT_EQ(LoadResString(54), "Convert Library to New Format (It takes a while)");
    EXPECT_EQ(LoadResString(173), "Jump To String ");  // the trailing blank is part of the text
    EXPECT_EQ(LoadResString(412), "I/O Error Number : ");
    std::string Text = "old";
    // The text passed in is replaced even when the number has no string, so old contents do not
    // survive.
    LoadResString(0, Text);
    EXPECT_EQ(Text, "");
    // Numbers below the table, in its gaps and far beyond its end give empty text instead of an
    // error.
    for (Integer Id : {-1, 1, 41, 417, 100000}) EXPECT_EQ(LoadResString(Id), "") << Id;
    // Holds the strings to a limit of 79 characters; a longer text added to the table fails here.
    for (Integer Id = 0; Id <= 1000; ++Id) EXPECT_LE(GetResString(Id).size(), 79u) << Id;
    EXPECT_EQ(LoadStrDrcReportTitle(), "Marvek Design System Design Rule Check");
    EXPECT_EQ(LoadStrLoading(), "Loading ");
    EXPECT_EQ(LoadStrSelectSecondZoomCorner(), "Select Second Zoom Window Corner");
}

TEST_F(ServerHelpers, PollEscapeKeyAsksForEachEscKeyDown) {
    struct Case {
        const char* Name;
        std::vector<int> Answers;  // scripted, in order
        int EscPresses;
        bool Aborted;
        int BoxesShown;
    };
    // The rows differ in how many Esc presses wait and how they are answered. After No, the next
    // press asks again; after Yes, the presses left are dropped without a question, so three
    // presses show one box.
    const Case Cases[] = {
        {"yes", {pf::IDYES}, 1, true, 1},
        {"no", {pf::IDNO}, 1, false, 1},
        {"no then yes", {pf::IDNO, pf::IDYES}, 2, true, 2},
        {"yes asks once", {pf::IDYES}, 3, true, 1},
    };
    for (const auto& C : Cases) {
        // Each row needs an empty queue, an empty transcript and a clear flag, because a set flag
        // makes the poll return at once.
        SetUp();
        const pf::HWND Window = MakeHostWindow();
        for (int I = 0; I < C.EscPresses; ++I) {
            pf::PostKeyInput(Window, pf::WM_KEYDOWN, pf::VK_ESCAPE);
            // The key-up is posted too, to show that it asks nothing: two full presses are four
            // messages but two questions.
            pf::PostKeyInput(Window, pf::WM_KEYUP, pf::VK_ESCAPE);
        }
        // A plain key behind the Esc presses is thrown away with them, while the user message
        // after it must survive.
        pf::PostKeyInput(Window, pf::WM_KEYDOWN, 'A');
        pf::PostMessage(Window, pf::WM_USER, 0, 0);
        for (int A : C.Answers) pf::ScriptMessageAnswer(A, "Confirm", "Confirm Abort Process");

        // The result is true whatever the answer was; AbortFlag is what tells Yes from No.
        EXPECT_TRUE(PollEscapeKey()) << C.Name;
        EXPECT_EQ(AbortFlag, C.Aborted) << C.Name;
        const auto Shown = Boxes();
        // An assertion that stops the test, because the lines below read the first box.
        ASSERT_EQ(static_cast<int>(Shown.size()), C.BoxesShown) << C.Name;
        EXPECT_EQ(Shown[0].Caption, "Confirm");
        EXPECT_EQ(Shown[0].Text, "Confirm Abort Process");
        EXPECT_EQ(Shown[0].Buttons, (std::vector<int>{pf::IDYES, pf::IDNO}));
        // Every key message is gone and none reached the window; other messages stay queued.
        EXPECT_FALSE(KeyMessagePending()) << C.Name;
        EXPECT_TRUE(Received.empty()) << C.Name;
        pf::MSG Msg;
        // The filter is open here, so getting the user message first also shows that no key
        // message is left ahead of it.
        EXPECT_TRUE(pf::PeekMessage(&Msg, nullptr, 0, 0, pf::PM_REMOVE));
        EXPECT_EQ(Msg.message, pf::WM_USER);
        TearDown();
    }
}

TEST_F(ServerHelpers, PollEscapeKeyDoesNothingWhileAborted) {
    const pf::HWND Window = MakeHostWindow();
    AbortFlag = true;
    pf::PostKeyInput(Window, pf::WM_KEYDOWN, pf::VK_ESCAPE);
    // With the flag already set the poll returns true without touching the queue, so the Esc press
    // is still pending afterwards.
    EXPECT_TRUE(PollEscapeKey());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(KeyMessagePending());
}

TEST_F(ServerHelpers, PollEscapeKeyDrainsOnlyTheHostWindow) {
    const pf::HWND Window = MakeHostWindow();
    const pf::HWND Other = pf::CreateWindow(pf::DefWindowProc);
    // This Esc belongs to a window that is not the host's, so it must be neither taken nor asked
    // about.
    pf::PostKeyInput(Other, pf::WM_KEYDOWN, pf::VK_ESCAPE);
    pf::PostKeyInput(Window, pf::WM_KEYDOWN, 'B');
    PollEscapeKey();
    EXPECT_TRUE(Boxes().empty());
    pf::MSG Msg;
    // Takes the other window's Esc out. If no key is pending after that, the host window's 'B' was
    // drained by the poll.
    ASSERT_TRUE(pf::PeekMessage(&Msg, nullptr, pf::WM_KEYFIRST, pf::WM_KEYLAST, pf::PM_REMOVE));
    EXPECT_EQ(Msg.hwnd, Other);
    EXPECT_FALSE(KeyMessagePending());
}

TEST_F(ServerHelpers, ProcessPendingKey) {
    const pf::HWND Window = MakeHostWindow();

    // Nothing pending: nothing happens.
    ProcessPendingKey();
    // The transcript holds beeps as well as boxes, so an empty one rules out both.
    EXPECT_TRUE(pf::MessageTranscript().empty());

    // A plain key goes on to its window, then a beep; only one key-down is taken.
    pf::PostKeyInput(Window, pf::WM_KEYDOWN, 'A');
    pf::PostKeyInput(Window, pf::WM_KEYDOWN, 'C');
    ProcessPendingKey();
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0].Message, pf::WM_KEYDOWN);
    EXPECT_EQ(Received[0].Key, static_cast<pf::WPARAM>('A'));
    EXPECT_EQ(Beeps(), 1);
    // The second call picks up 'C', which the first had left in the queue.
    ProcessPendingKey();
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[1].Key, static_cast<pf::WPARAM>('C'));

    // A system key-down is taken when there is no plain one.
    pf::PostKeyInput(Window, pf::WM_SYSKEYDOWN, 'F');
    ProcessPendingKey();
    ASSERT_EQ(Received.size(), 3u);
    EXPECT_EQ(Received[2].Message, pf::WM_SYSKEYDOWN);

    // Esc asks; No leaves the flag clear, Yes sets it. Esc never reaches the window.
    pf::PostKeyInput(Window, pf::WM_KEYDOWN, pf::VK_ESCAPE);
    // One answer is scripted for each Esc press, just before the call that will ask.
    pf::ScriptMessageAnswer(pf::IDNO, "Confirm");
    ProcessPendingKey();
    EXPECT_FALSE(AbortFlag);
    pf::PostKeyInput(Window, pf::WM_KEYDOWN, pf::VK_ESCAPE);
    pf::ScriptMessageAnswer(pf::IDYES, "Confirm");
    ProcessPendingKey();
    EXPECT_TRUE(AbortFlag);
    // Still the three keys from above: neither Esc was passed on, whether the answer was No or
    // Yes.
    EXPECT_EQ(Received.size(), 3u);
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(ServerHelpers, KeyState) {
    pf::SetKeyDown(pf::VK_CONTROL, true);
    EXPECT_TRUE(IsControlPressed());
    EXPECT_FALSE(IsShiftPressed());
    // Ctrl is released before Shift goes down, so each helper is seen both true and false, without
    // the other key mixing in.
    pf::SetKeyDown(pf::VK_CONTROL, false);
    pf::SetKeyDown(pf::VK_SHIFT, true);
    EXPECT_FALSE(IsControlPressed());
    EXPECT_TRUE(IsShiftPressed());
    EXPECT_TRUE(IsKeyDown(pf::VK_SHIFT));
}

TEST_F(ServerHelpers, ReportIOError) {
    struct Case {
        bool IgnoreAccessDenied;
        Integer Code;
        const char* Text;  // nullptr: nothing shown and the flag stays clear
        bool Beeps;
    };
    // Code 5 is silent only when access errors are to be ignored, and 0 is no error. Code 106
    // names the file, with "C:\B.PCB" shown as "/B.PCB". A code without its own text is printed as
    // a number cut to eight characters, sign included: -123456789 becomes -1234567.
    const Case Cases[] = {
        {true, 5, nullptr, false},
        {false, 0, nullptr, false},
        {false, 5, "Attempted To Write or Delete a protected file or directory", false},
        {true, 2, "File Not Found", true},
        {false, 3, "Path Not Found", true},
        {false, 101, "Drive Write Error", true},
        {false, 158, "Sector Not Found", true},
        {false, 106, "File Corruption: /B.PCB", false},
        {false, 999, "I/O Error Number :  #999", false},
        {false, -123456789, "I/O Error Number :  #-1234567", false},
    };
    for (const auto& C : Cases) {
        // A reported error sets AbortFlag, which would silence the rows after it, so each row
        // starts afresh.
        SetUp();
        InOutRes = C.Code;
        ReportIOError(C.IgnoreAccessDenied, "C:\\B.PCB");
        EXPECT_EQ(InOutRes, 0) << C.Code;  // read and so cleared
        // The flag is set exactly in the rows that show a message.
        EXPECT_EQ(AbortFlag, C.Text != nullptr) << C.Code;
        const auto Shown = Boxes();
        if (!C.Text) {
            EXPECT_TRUE(pf::MessageTranscript().empty()) << C.Code;
        } else {
            ASSERT_EQ(Shown.size(), 1u) << C.Code;
            EXPECT_EQ(Shown[0].Text, C.Text);
            EXPECT_EQ(Shown[0].Buttons, std::vector<int>{pf::IDOK});
            EXPECT_EQ(Beeps(), C.Beeps ? 1 : 0) << C.Code;
            // The beep comes before the box.
            EXPECT_EQ(pf::MessageTranscript().front().Kind,
                      C.Beeps ? pf::TTranscriptKind::Beep : pf::TTranscriptKind::Box);
        }
        TearDown();
    }

    // Once the flag is set a further failure shows nothing, but its result is still taken.
    InOutRes = 2;
    // The last row's TearDown left the flag clear, so this failure is shown and sets it. The next
    // one then meets a set flag, which leaves one box in all.
    ReportIOErrorFor("A");
    InOutRes = 3;
    ReportIOErrorFor("A");
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(InOutRes, 0);
}

TEST_F(ServerHelpers, MessagesAndConfirmations) {
    ShowReadOnlyFile("C:\\X.PCB");
    ShowNoLibraryMatch();
    ShowNetNameNotFound();
    const auto& T = pf::MessageTranscript();
    // Five entries from three calls: the read-only and net name messages each beep before their
    // box, the library message has no beep.
    ASSERT_EQ(T.size(), 5u);
    EXPECT_EQ(T[0].Kind, pf::TTranscriptKind::Beep);
    EXPECT_EQ(T[1].Text, "Cannot Write to Read-Only File\r/X.PCB");  // the user's form of the path
    EXPECT_EQ(T[2].Text, "Components Still Selected Had No Match in Current Libraries");
    EXPECT_EQ(T[3].Kind, pf::TTranscriptKind::Beep);
    EXPECT_EQ(T[4].Text, "Net Name Not Found");

    pf::ScriptMessageAnswer(pf::IDNO, "Confirm");
    // The helper hands back the button's id, not a bool, so callers have to compare with IDYES or
    // IDNO.
    EXPECT_EQ(ConfirmConvertLibrary(), pf::IDNO);
    pf::ScriptMessageAnswer(pf::IDYES, "Confirm");
    // String 54 is the same question, asked here through the general helper.
    EXPECT_EQ(ConfirmResString(54), pf::IDYES);
    EXPECT_EQ(pf::MessageTranscript().back().Text, "Convert Library to New Format (It takes a while)");
}

TEST_F(ServerHelpers, FileModeAndIOResult) {
    InOutRes = 4;
    // Changing the mode also clears a pending result: the 4 set above is gone when IOResult is
    // read.
    SetFileModeReadOnly();
    EXPECT_EQ(FileMode, fmOpenRead);
    EXPECT_EQ(IOResult(), 0);
    InOutRes = 2;
    // Reading hands out the result and clears it, so a caller that needs the code twice must keep
    // it.
    EXPECT_EQ(IOResult(), 2);
    EXPECT_EQ(IOResult(), 0);
    RestoreFileMode();
    EXPECT_EQ(FileMode, fmOpenReadWrite);
}

TEST_F(ServerHelpers, EditTextWithCaption) {
    // Without a host the dialog is missing: false.
    std::string Text = "U1";
    EXPECT_FALSE(AskDesignator(Text));
    EXPECT_EQ(Text, "U1");

    InstallModuleServices(&Host);
    // Designators are limited to eight characters in both directions: the 12 characters given are
    // cut for the dialog, and the 10 typed by the user are cut again on return.
    Text = "DESIGNATOR12";
    Host.DialogAnswer = "R123456789";
    EXPECT_TRUE(AskDesignator(Text));
    EXPECT_EQ(Host.LastDialogText, "DESIGNAT");  // cut before it is shown
    EXPECT_EQ(Host.LastCaption, "Component Designator");
    EXPECT_EQ(Text, "R1234567");

    Host.DialogOk = false;
    Text = "GND";
    // A cancelled dialog returns false and leaves the name as it was.
    EXPECT_FALSE(AskNetName(Text));
    EXPECT_EQ(Host.LastCaption, "Net Name ");
    EXPECT_EQ(Text, "GND");
}

TEST_F(ServerHelpers, FileNameDialogs) {
    std::string Name = "C:\\Boards\\A.PCB";
    // Without a host both dialogs fail, and the name is left alone, extension included.
    EXPECT_FALSE(LoadFileNameDialog(Name));  // no host
    EXPECT_FALSE(AskNetlistFileName(Name));
    EXPECT_EQ(Name, "C:\\Boards\\A.PCB");

    InstallModuleServices(&Host);
    Host.DialogAnswer = "C:\\Boards\\B.PCB";
    EXPECT_TRUE(LoadFileNameDialog(Name));
    // The load dialog runs in mode 0; the netlist dialog below saves and uses mode 1.
    EXPECT_EQ(Host.LastMode, 0);
    EXPECT_EQ(Host.LastCaption, "Load File Name");
    EXPECT_EQ(Name, "C:\\Boards\\B.PCB");

    Host.DialogOk = false;
    // The extension is forced into the caller's own string before the dialog opens. So even after
    // a cancel the name has changed from B.PCB to B.NET, and callers must not expect the old one
    // back.
    EXPECT_FALSE(AskNetlistFileName(Name));
    EXPECT_EQ(Host.LastMode, 1);
    EXPECT_EQ(Host.LastCaption, "Save Netlist File Name");
    EXPECT_EQ(Host.LastDialogText, "C:\\Boards\\B.NET");
    EXPECT_EQ(Name, "C:\\Boards\\B.NET");

    // A host without the extension function keeps the name as it was.
    Host.HasForceExtension = false;
    Host.DialogOk = true;
    Host.DialogAnswer = "C:\\Lib\\New.LIB";
    Name = "C:\\Lib\\Old.PCBLIB";
    EXPECT_TRUE(AskNewLibraryFileName(Name));
    // The host's empty answer is not taken as a name; the dialog opens with the old one.
    EXPECT_EQ(Host.LastDialogText, "C:\\Lib\\Old.PCBLIB");
    EXPECT_EQ(Host.LastCaption, "New Library File Name");
    EXPECT_EQ(Name, "C:\\Lib\\New.LIB");
}

TEST_F(ServerHelpers, RunColorDialog) {
    Cardinal Color = 255;
    EXPECT_FALSE(RunColorDialog(Color));  // no host

    InstallModuleServices(&Host);
    struct Case {
        const char* Reply;
        bool Chosen;
        Cardinal Color;
    };
    // A colour is taken only when Result is true and Color is a number. Letter case, blanks around
    // the signs and the order of the fields do not matter. The value is read as unsigned, so
    // 4294967295 fits; in the failing rows the caller's colour stays 255.
    const Case Cases[] = {
        {"Result=True|Color=65280", true, 65280},
        {"Result = TRUE | Color = 4294967295", true, 4294967295u},
        {"Color=12|Result=true", true, 12},
        {"Result=FALSE|Color=1", false, 255},
        {"Result=TRUE", false, 255},
        {"Result=TRUE|Color=red", false, 255},
        {"", false, 255},
    };
    for (const auto& C : Cases) {
        // Reset for each row, since a successful one overwrites it and the parameters checked
        // below carry the current colour to the host.
        Color = 255;
        Host.Reply = C.Reply;
        EXPECT_EQ(RunColorDialog(Color), C.Chosen) << C.Reply;
        EXPECT_EQ(Color, C.Color) << C.Reply;
        EXPECT_EQ(Host.LastProcess, "CLient:RunCommonDialog");
        EXPECT_EQ(Host.LastParameters, "Dialog = Color | Color = 255");
    }
    // The reply alone would be accepted, so the failed launch is what makes the call return false.
    Host.HasLauncher = false;
    Host.Reply = "Result=True|Color=1";
    EXPECT_FALSE(RunColorDialog(Color));
}

TEST_F(ServerHelpers, DisplayNames) {
    struct Layer {
        Integer L;
        const char* Name;
    };
    // Mostly the ends of each numbered run, where an offset error would show. Mid layers are
    // numbered from 2, so 31 is Mid Layer 30; planes start at 39, so 54 is Internal Plane 16;
    // mechanical layers start at 57, so 72 is Mechanical Layer 16. Numbers outside the table give
    // an empty name.
    const Layer Layers[] = {
        {0, "No Layer"},
        {1, "Top Layer"},
        {2, "Mid Layer 1"},
        {31, "Mid Layer 30"},
        {32, "Bottom Layer"},
        {33, "Top Overlay"},
        {38, "Bottom Solder Mask"},
        {39, "Internal Plane 1"},
        {54, "Internal Plane 16"},
        {55, "Drill Guide"},
        {56, "Keep Out Layer"},
        {57, "Mechanical Layer 1"},
        {72, "Mechanical Layer 16"},
        {73, "Drill Drawing"},
        {74, "Multi Layer"},
        {76, "BackGround"},
        {77, "DRC Errors"},
        {80, "Grid Color 10"},
        {82, "Via Hole Layer"},
        {83, ""},
        {-1, ""},
    };
    for (const auto& C : Layers) EXPECT_EQ(GetLayerDisplayName(C.L), C.Name) << C.L;

    struct Shape {
        Integer S;
        const char* Name;
    };
    // The unknown shape 4 falls back to the same name as 0.
    const Shape Shapes[] = {{0, "Relief"}, {1, "Rounded"}, {2, "Rectangle"}, {3, "Octagonal"}, {4, "Relief"}};
    for (const auto& C : Shapes) {
        std::string Name;
        GetPadShapeName(C.S, Name);
        EXPECT_EQ(Name, C.Name) << C.S;
    }

    struct Rule {
        Integer Kind;
        const char* Category;
    };
    // The kinds of a category are not one unbroken run: 37 and 39 are Signal Integrity but 38
    // between them is not. Kinds without a category of their own, such as 50 and -1, count as
    // Electrical, so a new kind left out of the mapping ends up there unnoticed.
    const Rule Rules[] = {
        {0, "Electrical"},
        {45, "Electrical"},
        {2, "Routing"},
        {49, "Routing"},
        {23, "SMT"},
        {47, "SMT"},
        {13, "Mask"},
        {14, "Mask"},
        {6, "Plane"},
        {20, "Plane"},
        {43, "Testpoint"},
        {44, "Testpoint"},
        {19, "Manufacturing"},
        {48, "Manufacturing"},
        {1, "High Speed"},
        {18, "High Speed"},
        {22, "Placement"},
        {27, "Placement"},
        {28, "Signal Integrity"},
        {37, "Signal Integrity"},
        {39, "Signal Integrity"},
        {41, "Signal Integrity"},
        {38, "Electrical"},
        {50, "Electrical"},
        {-1, "Electrical"},
    };
    // The category is an index into RuleCategoryNames, so the two have to keep the same order.
    for (const auto& C : Rules) EXPECT_EQ(RuleCategoryNames[GetRuleCategory(C.Kind)], C.Category) << C.Kind;
}

TEST_F(ServerHelpers, ModuleFileNames) {
    std::string Name = "x";
    // The old "x" is replaced by an empty string, which is how a caller can tell that there is no
    // module file.
    GetShippedDftFileName(Name);
    EXPECT_EQ(Name, "");  // no host, no module file

    InstallModuleServices(&Host);
    // The user's defaults live in the settings folder; the module's folder only ships them.
    GetDftFileName(Name);
    EXPECT_EQ(Name, "C:\\Users\\u\\Quorva\\TRAZELLE.DFT");
    GetShippedDftFileName(Name);
    // Built from the module's own path with the extension exchanged, so it keeps the spelling
    // "Trazelle"; the two names in the settings folder use a fixed upper-case one.
    EXPECT_EQ(Name, "C:\\Vexlor\\Trazelle.DFT");
    GetServerIniPath(Name);
    EXPECT_EQ(Name, "C:\\Users\\u\\Quorva\\TRAZELLE.INI");
}

TEST_F(ServerHelpers, TempFileNameIsFreshAndPrivate) {
    std::string A, B;
    GetTempFileNameOnly(A);
    GetTempFileNameOnly(B);
    ASSERT_FALSE(A.empty());
    ASSERT_FALSE(B.empty());
    // No file is made between the two calls, so the names must differ without relying on the first
    // one existing on disk.
    EXPECT_NE(A, B);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the folder prefix.
    EXPECT_EQ(A.rfind(pf::GetTempFolder() + "\\", 0), 0u) << A;
    EXPECT_EQ(A.substr(A.rfind('\\') + 1, 3), "Qvx") << A;
    // The helper hands out a name and creates no file; that is left to the caller.
    EXPECT_FALSE(pf::FileExists(A));
    // The caller can make the file under that name.
    pf::WriteFileAtomic(A, "data");
    EXPECT_TRUE(pf::FileExists(A));
    // Removes the file again, so the test leaves nothing behind in the temp folder.
    EXPECT_TRUE(pf::DeleteFile(A));
}

TEST_F(ServerHelpers, NoPalette) {
    // There is no board palette to select, so null comes back in place of a previous palette.
    EXPECT_EQ(SelectBoardPalette(pf::HDC{}), nullptr);
    EXPECT_FALSE(HasBoardPalette());
}

TEST_F(ServerHelpers, WaitAndArrowCursorsReachThePresenter) {
    std::vector<int> Shown;
    // The presenter is told the id of each cursor shown, which reveals a repeated request that
    // reading the current cursor could not.
    platform::SetCursorPresenter([&](int Id) { Shown.push_back(Id); });
    SetWaitCursor();
    EXPECT_EQ(platform::CursorId(platform::GetCursor()), platform::IDC_WAIT);
    SetWaitCursor();  // no change, nothing shown again
    SetArrowCursor();
    EXPECT_EQ(Shown, (std::vector<int>{platform::IDC_WAIT, platform::IDC_ARROW}));
    platform::ResetCursor();
}
