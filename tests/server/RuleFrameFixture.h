// The rule-check board with the module's rule frames installed, a form to own the frames, a
// finder of their named controls, and the one-edit round trip most frames share: the edit shows the rule's value, a new text
// stored on leaving the edit (live update) reaches the rule, and a text that is no value
// leaves it as it was.
#pragma once

#include "platform/gui/Forms.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"
#include "tests/rules/RuleCheckBoard.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace trazelle::test {

class RuleFrameFixture : public RuleCheckTest {
protected:
    RuleFrameFixture() { InstallRuleFrames(); }
    ~RuleFrameFixture() override { RemoveRuleFrames(); }

    template <class T>
    T* Find(platform::TFrame* Frame, const std::string& Name) {
        T* C = Frame->FindComponent<T>(Name);
        EXPECT_NE(C, nullptr) << Name;
        return C;
    }
    // Types Text into the edit and leaves it.
    static void Type(platform::TEdit& Edit, const std::string& Text) {
        Edit.SetText(Text);
        if (Edit.OnExit) Edit.OnExit(&Edit);
    }

    struct TEditCase {
        Integer Kind;
        const char* Edit;
        const char* Shown;  // the text of the new rule's value
        const char* Typed;
        std::function<bool(TRule&)> Stored;  // the typed value reached the rule
    };
    void RunEditCases(std::initializer_list<TEditCase> Cases) {
        for (const TEditCase& C : Cases) {
            SCOPED_TRACE(C.Kind);
            // A form of its own for each frame: two frames of one kind share their names.
            platform::TForm FrameOwner(nullptr);
            TRule* R = Rule(C.Kind);
            platform::TFrame* Frame = R->CreateEditorFrame(&FrameOwner, true, &FrameOwner);
            ASSERT_NE(Frame, nullptr);
            auto* Edit = Find<platform::TEdit>(Frame, C.Edit);
            ASSERT_NE(Edit, nullptr);
            EXPECT_EQ(Edit->Text(), C.Shown);
            Type(*Edit, C.Typed);
            EXPECT_TRUE(C.Stored(*R)) << C.Typed;
            // No value in the text: the rule keeps the typed one.
            Type(*Edit, "none");
            EXPECT_TRUE(C.Stored(*R)) << "after a text that is no value";
        }
    }

    platform::TForm Owner{nullptr};
};

// The frame tests of the kinds that share the one-edit round trip.
using RuleFrameKindsTest = RuleFrameFixture;

template <class T>
std::function<bool(TRule&)> Holds(std::function<bool(T&)> F) {
    return [F](TRule& R) { return F(dynamic_cast<T&>(R)); };
}

}  // namespace trazelle::test
