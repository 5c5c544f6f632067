/*
 * Registers a command whose state procedure edits the parameter text, one flag and the caption,
 * then checks what GetCommandState hands back to the caller, with and without such a procedure.
 */
#include "server/ProcessControl.h"

#include <gtest/gtest.h>
#include <string>

using namespace trazelle;

TEST(CommandState, AStateProcedureRepliesThroughTheParameterTextCutToTheHostsBuffer) {
    TCommandLauncher Launcher;
    Launcher.RegisterCommand(
        "FilterSelect", [](IUnknown*, std::string&) {},
        [](IUnknown*, std::string& Parameters, Integer& Enabled, Integer&, Integer&, std::string& Caption, Byte&) {
            // The length sent picks the case: "K=1" has 3 characters and gets 3 more, "Kind=Long"
            // has 9 and gets 5000.
            Parameters += "|_Value_=" + std::string(Parameters.size() > 3 ? 5000 : 3, 'x');
            Enabled = 0;
            Caption = "Filter";
        });
    struct TCase {
        std::string Sent;
        std::size_t Length;
    };
    for (const TCase& C : {TCase{"K=1", 3 + 9 + 3}, TCase{"Kind=Long", ProcessReplyBufferSize - 1}}) {
        std::string Parameters = C.Sent;
        // The outputs start at 5, so the 0, -1 and 0 found in those the procedure leaves alone
        // must have been set by the launcher.
        Integer Enabled = 5, Second = 5, Third = 5;
        std::string Caption;
        Byte Fifth = 5;
        Launcher.GetCommandState("filterselect", Parameters, nullptr, Enabled, Second, Third, Caption, Fifth);
        EXPECT_EQ(Parameters.size(), C.Length) << C.Sent;
        EXPECT_EQ(Parameters.substr(0, C.Sent.size() + 9), C.Sent + "|_Value_=");
        EXPECT_EQ(Enabled, 0);
        EXPECT_EQ(Caption, "Filter");
        EXPECT_EQ(Second, 0);
        EXPECT_EQ(Third, -1);
        EXPECT_EQ(Fifth, 0);
    }
    // Without a state procedure the text comes back as it went.
    std::string Parameters = "A=1";
    Integer Enabled = 0, Second = 0, Third = 0;
    std::string Caption;
    Byte Fifth = 0;
    Launcher.GetCommandState("Zoom", Parameters, nullptr, Enabled, Second, Third, Caption, Fifth);
    EXPECT_EQ(Parameters, "A=1");
    EXPECT_EQ(Enabled, -1);
}
