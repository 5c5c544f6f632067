// The rule-check board with the module's rule frames installed, a form to own the frames and a
// finder of their named controls.
#pragma once

#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"
#include "tests/rules/RuleCheckBoard.h"

#include "platform/gui/Forms.h"

#include <gtest/gtest.h>

namespace trazelle::test {

class RuleFrameFixture : public RuleCheckTest {
protected:
    RuleFrameFixture() { InstallRuleFrames(); }
    ~RuleFrameFixture() override { RemoveRuleFrames(); }
    // The frame's control of that name and class (a test failure when there is none).
    template <class T>
    T* Find(platform::TFrame* F, const char* Name) {
        T* C = F->FindComponent<T>(Name);
        EXPECT_TRUE(C) << Name;
        return C;
    }
    platform::TForm Owner{nullptr};
};

}  // namespace trazelle::test
