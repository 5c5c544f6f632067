// The real host and module as a user meets them: a picture-only run on a display that nobody
// watches, a module folder that cannot be written (an installed or shared copy), and the
// messages for files that cannot be had, which name the user's own paths.
#include "HostTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace hosttest;
namespace fs = std::filesystem;

namespace {

const std::string Demo = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";
const std::string DrcRun =
    "PCB:DesignRuleCheck|Parametric=True|RuleKind1=Clearance|RuleKind2=UnRoutedNet|CreateViolations=True|DRCFileName=";
const std::string GroundQuery = "PCB:RunQuery|Expr=IsPad And InNet('GND')|Select=True";

// The environment of a run: its own settings folder and home, and the few blocks the display's
// font and bus libraries keep to the end of the process left out of the leak report.
std::string Environment(const TTempFolder& Settings) {
    const std::string Suppressions = Settings.Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\n");
    return "env HOME=" + Quote(Settings.Path) + " TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) +
           " XDG_RUNTIME_DIR=" + Quote(Settings.Path) + " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " ";
}

// Runs as root drop their rights, so that file permissions hold for them as for a user.
std::string Unprivileged() { return ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : ""; }

// A folder that an unprivileged run may read (Writable: also write).
void OpenTo(const std::string& Folder, bool Writable) {
    fs::permissions(Folder, Writable ? fs::perms::all
                                     : fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
}

std::size_t Occurrences(const std::string& Text, const std::string& Part) {
    std::size_t N = 0;
    for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + Part.size())) ++N;
    return N;
}

// Every entry of a folder with its kind, size and time of change, one a line.
std::string Listing(const std::string& Folder) {
    std::vector<std::string> Lines;
    for (const fs::directory_entry& E : fs::recursive_directory_iterator(Folder)) {
        struct stat St {};
        ::lstat(E.path().c_str(), &St);
        std::ostringstream L;
        L << E.path().string() << " " << St.st_mode << " " << St.st_size << " " << St.st_mtim.tv_sec << "."
          << St.st_mtim.tv_nsec;
        Lines.push_back(L.str());
    }
    std::sort(Lines.begin(), Lines.end());
    std::string All;
    for (const std::string& L : Lines) All += L + "\n";
    return All;
}

}  // namespace

// A run that only takes a picture has nobody to answer a box: on a display too, every box
// takes its default answer and is printed, and the run ends (the demo board asks whether to
// repour its polygon as it opens).
TEST(UserRun, APictureOnADisplayNeverWaitsForAnAnswer) {
#ifndef VEXLOR_XVFB_RUN
    GTEST_SKIP() << "xvfb-run is not installed";
#else
    TTempFolder Settings;
    const std::string Picture = Settings.File("demo.png");
    const std::string Display = "env -u QT_QPA_PLATFORM " + Environment(Settings) + "timeout 60 " +
                                Quote(VEXLOR_XVFB_RUN) + " -a -s '-screen 0 1600x1000x24' ";
    TRun R = RunProgram(VEXLOR_REAL_HOST, {Demo, "--screenshot", Picture}, Display);
    if (R.Status != 0 && R.Output.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "the virtual display does not start here: " << R.Output;
    ASSERT_EQ(R.Status, 0) << R.Output;  // 124: the run hung and was stopped
    EXPECT_TRUE(fs::exists(Picture));
    EXPECT_EQ(R.Output.find("(presented)"), std::string::npos) << R.Output;
    // A box that a process shows on the way is printed with the answer it took.
    R = RunProgram(VEXLOR_REAL_HOST,
                   {"--new", "PCB", "--run", "PCB:SetCurrentLayer|LayerName=Nowhere", "--screenshot", Picture},
                   Display);
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_NE(R.Output.find("Message box \"Vexlor Error\": SetCurrentLayer: LayerName=Nowhere is not known; "),
              std::string::npos)
        << R.Output;
    EXPECT_NE(R.Output.find(", Previous, Next -> OK (default)"), std::string::npos) << R.Output;
#endif
}

// An installed copy: the module's folder is read-only for the user. The main job's session
// works, writes only where it was told to and into the settings folder, and leaves the
// module's folder exactly as it was; a save into that folder fails with one message.
TEST(UserRun, AReadOnlyModuleFolderRunsTheSessionAndStaysAsItWas) {
    TTempFolder Work;
    const std::string Module = Work.File("module");
    fs::create_directories(Module);
    // The host and the small files are copies (the host finds its module beside its own real
    // file); the large libraries are links into the build.
    for (const char* Name : {"vexlor", "LittFont.Fnt", "Serif.Fnt", "SimpFont.Fnt"})
        fs::copy_file(std::string(TRAZELLE_MODULE_FOLDER) + "/" + Name, Module + "/" + Name);
    for (const char* Name : {"libtrazelle.so", "libplatform_core.so", "libplatform_gui.so"})
        fs::create_symlink(std::string(TRAZELLE_MODULE_FOLDER) + "/" + Name, Module + "/" + Name);
    fs::create_directories(Module + "/demo");
    fs::copy_file(Demo, Module + "/demo/Demo.pcb");
    const std::string Out = Work.File("out");
    fs::create_directories(Out);
    TTempFolder Settings;
    OpenTo(Work.Path, false);
    OpenTo(Out, true);
    OpenTo(Settings.Path, true);
    for (const fs::directory_entry& E : fs::recursive_directory_iterator(Module))
        if (!E.is_symlink())
            fs::permissions(E.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
    fs::permissions(Module, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string Before = Listing(Module);

    const std::string Host = Module + "/vexlor";
    const std::string Prefix = Environment(Settings) + Unprivileged();
    TRun R = RunProgram(Host,
                        {"--headless", Module + "/demo/Demo.pcb", "--run", DrcRun + Out + "/Demo.DRC", "--run",
                         GroundQuery, "--format", "ascii", "--save-as", Out + "/Demo.pcb"},
                        Prefix);
    EXPECT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(R.Output.find("terminate called"), std::string::npos) << R.Output;
    EXPECT_TRUE(fs::exists(Out + "/Demo.DRC"));
    EXPECT_TRUE(fs::exists(Out + "/Demo.pcb"));
    EXPECT_EQ(Listing(Module), Before);

    // A save into the module's folder is refused by the file system: one box says why.
    R = RunProgram(Host, {"--headless", Module + "/demo/Demo.pcb", "--format", "ascii", "--save-as", Module + "/x.pcb"},
                   Prefix);
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_EQ(Occurrences(R.Output, "Message box \"Vexlor Error\""), 1u) << R.Output;
    EXPECT_NE(R.Output.find("Cannot write \"" + Module + "/x.pcb\": permission denied"), std::string::npos) << R.Output;
    EXPECT_EQ(Listing(Module), Before);

    // The default primitives did not change, so they were not written anywhere.
    EXPECT_FALSE(fs::exists(Settings.File("TRAZELLE.DFT")));
    fs::permissions(Module, fs::perms::owner_write, fs::perm_options::add);  // for the clean-up
}

// Files that cannot be had say why, once, naming the path as the user knows it.
TEST(UserRun, FilesThatCannotBeHadSayWhyOnce) {
    TTempFolder Work;
    TTempFolder Settings;
    OpenTo(Work.Path, true);
    OpenTo(Settings.Path, true);
    const std::string Folder = Work.File("Boards.pcb");
    fs::create_directories(Folder);
    const std::string Secret = Work.Write("secret.txt", "PCB:Zoom|Action=Fit\n");
    fs::permissions(Secret, fs::perms::none);
    const std::string Missing = Work.File("nosuch.txt");
    const std::string NoFolder = Work.File("gone");
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string Expected;
    };
    const TCase Cases[] = {
        {{Folder}, 2, "vexlor: " + Folder + " is a folder, not a board\n"},
        {{"--script", Missing}, 2, "vexlor: cannot read the script " + Missing + ": there is no such file\n"},
        {{"--script", Work.Path}, 2, "vexlor: cannot read the script " + Work.Path + ": it is a folder\n"},
        {{"--script", Secret}, 2, "vexlor: cannot read the script " + Secret + ": permission denied\n"},
        {{"--answers", Missing}, 2, "vexlor: cannot read the answers " + Missing + ": there is no such file\n"},
        {{"--answers", Secret}, 2, "vexlor: cannot read the answers " + Secret + ": permission denied\n"},
        {{"--new", "PCB", "--save-as", NoFolder + "/a.pcb"},
         1,
         "vexlor: " + NoFolder + "/a.pcb: the folder " + NoFolder + " does not exist\n"},
        {{"--new", "PCB", "--format", "ascii", "--save-as", NoFolder + "/a.pcb"},
         1,
         "vexlor: " + NoFolder + "/a.pcb: the folder " + NoFolder + " does not exist\n"},
    };
    for (const TCase& C : Cases) {
        std::vector<std::string> Args{"--headless"};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const TRun R = RunProgram(VEXLOR_REAL_HOST, Args, Environment(Settings) + Unprivileged());
        EXPECT_EQ(R.Status, C.Status) << C.Args.back() << "\n" << R.Output;
        EXPECT_EQ(Occurrences(R.Output, C.Expected), 1u) << C.Expected << "\n" << R.Output;
        EXPECT_EQ(R.Output.find("Message box"), std::string::npos) << R.Output;
    }
}

// Status texts, boxes and the report show the file as the user named it, never the drive
// form ("C:\...") that the module keeps.
TEST(UserRun, MessagesAndTheReportShowPosixPaths) {
    TTempFolder Work;
    const std::string Report = Work.File("Demo.DRC");
    const TRun R = RunProgram(VEXLOR_REAL_HOST,
                              {"--headless", Demo, "--run", DrcRun + Report, "--save-as", Work.File("Demo.PcbDoc")},
                              Environment(Work));
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("Status 2: Loading " + Demo + " "), std::string::npos) << R.Output;
    EXPECT_EQ(R.Output.find(":\\"), std::string::npos) << R.Output;
    EXPECT_NE(ReadFile(Report).find("PCB File : " + Demo), std::string::npos) << ReadFile(Report);
}
