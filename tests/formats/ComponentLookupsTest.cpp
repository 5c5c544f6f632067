// Component and pad lookups of the jump commands: exact lookups, the designator prompt with its
// 12-character key, and the list of placed components.
#include "formats/ComponentLookups.h"

#include "model/base/Recycle.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/MessageBox.h"
#include "services/server/ModuleServices.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>

namespace trazelle::test {
namespace {

// The designator prompt answers from a queue; an empty queue cancels.
class TPrompts : public TModuleServices {
public:
    bool EditStringDialog(std::string& Text, std::string_view Caption) override {
        // Recorded before the answer is looked up, so cancelled prompts are listed too, each as
        // the caption, a bar and the text first offered.
        Captions.push_back(std::string(Caption) + "|" + Text);
        // Cancelling ends the loop that asks again after a failed lookup. Without it, a designator
        // that is not found would keep the test running for ever.
        if (Answers.empty()) return false;
        Text = Answers.front();
        Answers.pop_front();
        return true;
    }
    std::deque<std::string> Answers;
    std::vector<std::string> Captions;
};

class ComponentLookupsTest : public ::testing::Test {
protected:
    ComponentLookupsTest() {
        InstallModuleServices(&Prompts);
        // The transcript is shared by the whole process, so boxes shown by earlier tests are
        // dropped here.
        platform::ClearMessageTranscript();
    }
    // The body of the destructor runs before the members are destroyed, so the services are reset
    // while Prompts still exists.
    ~ComponentLookupsTest() override { ResetModuleServices(); }

    TComp* Component(const std::string& Designator, const std::string& Comment,
                     std::initializer_list<const char*> Pads) {
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        C->Comment->SetText(Comment);
        for (const char* Name : Pads) {
            auto* P = new TPad;
            P->SetName(Name);
            P->Layer = eTopLayer;
            C->AddPrimitive(P);
        }
        Board.AddPrimitive(C);
        return C;
    }

    TPrompts Prompts;
    TBoard Board;
};

TEST_F(ComponentLookupsTest, ExactLookupsCompareCaseAndPromptDoesNot) {
    TComp* R1 = Component("R1", "10k", {"1", "2"});
    // Differs from the next one in the 13th character alone. If the placed designators were cut to
    // 12 characters as well, both would match the key.
    TComp* Long = Component("CONNECTOR1234", "", {"A"});
    TComp* Twelve = Component("CONNECTOR123", "", {"A"});
    EXPECT_EQ(FindComponentByDesignatorExact(Board, "R1"), R1);
    EXPECT_EQ(FindComponentByDesignatorExact(Board, "r1"), nullptr);
    EXPECT_NE(FindPadByNameExact(Board, R1, "2"), nullptr);
    // Given a component, the search stays within its pads, so the "A" of the connectors is not
    // found. A null component searches the whole board.
    EXPECT_EQ(FindPadByNameExact(Board, R1, "A"), nullptr);
    EXPECT_NE(FindPadByNameExact(Board, nullptr, "A"), nullptr);
    EXPECT_EQ(FindPadByNameExact(Board, nullptr, "a"), nullptr);

    Prompts.Answers = {"r1"};
    EXPECT_EQ(AskComponentByDesignator(Board), R1);
    EXPECT_EQ(Prompts.Captions.front(), "Component Designator|?");
    // Only the first 12 characters count: the 13-character designator cannot be reached.
    Prompts.Answers = {"connector1234"};
    // The answer is cut to "connector123", which matches CONNECTOR123 without regard to case.
    EXPECT_EQ(AskComponentByDesignator(Board), Twelve);
    (void)Long;
    // Not found: the box, then the prompt again until cancelled.
    Prompts.Answers = {"U7"};
    EXPECT_EQ(AskComponentByDesignator(Board), nullptr);
    ASSERT_FALSE(platform::MessageTranscript().empty());
    EXPECT_EQ(platform::MessageTranscript().back().Text, "Component Not Found");
}

TEST_F(ComponentLookupsTest, QuestionMarkOnEmptyBoardSaysNoComponentsPlaced) {
    Prompts.Answers = {"?"};
    EXPECT_EQ(AskComponentByDesignator(Board), nullptr);
    const auto T = platform::MessageTranscript();
    ASSERT_FALSE(T.empty());
    EXPECT_EQ(T.back().Text, "No Components Placed");
}

TEST_F(ComponentLookupsTest, PickListHoldsPlacedComponentsSorted) {
    Component("U10", "LM358", {});
    Component("C2", "100nF ceramic capacitor", {});
    Component("U2", "", {});
    EXPECT_EQ(ChooseComponentFromList(Board), "");  // no list dialog in the tests: nothing picked
    // The list can still be read after the choice has returned. The test stops here on a wrong
    // count, before the loop uses fixed indexes.
    ASSERT_EQ(GetPickListCount(), 3);
    std::string Entry;
    std::vector<std::string> Entries;
    for (Integer I = 0; I < 3; ++I) {
        GetPickListItem(I, Entry);
        Entries.push_back(Entry);
    }
    // U2 comes before U10, so numbers in designators sort by value, where plain text order would
    // put U10 first. The C2 entry is cut after 18 characters and loses its closing parenthesis. An
    // empty comment still gives its parentheses.
    EXPECT_EQ(Entries, (std::vector<std::string>{"C2 (100nF ceramic ", "U2 ()", "U10 (LM358)"}));
}

}  // namespace
}  // namespace trazelle::test
