// A board with the module's parameter codec in file mode (upper-case keys) and the version-5
// record operations installed, and helpers that write an object's record and read it into a
// fresh object of its class.
#pragma once

#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle {

class RecordFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InstallParameterRecordUnit();
        InstallVersion5Records();
    }
    void TearDown() override {
        RemoveVersion5Records();
        ResetParameterRecordUnit();
    }

    static std::string Write(const TPrimitive& O) {
        std::string Text;
        ParameterRecordServices().WriteParameters(O, Text, 5);
        return Text;
    }
    static void Read(TPrimitive& O, std::string_view Text) { ParameterRecordServices().ReadParameters(O, Text, 5); }

    // An object of the kind placed on Board (its board link set, not added to the lists).
    template <class T, class... A>
    std::unique_ptr<T> Make(A&&... Args) {
        auto O = std::make_unique<T>(std::forward<A>(Args)...);
        O->SetBoard(&Board);
        return O;
    }

    // Writes Original, reads the record into Fresh and answers the fresh object's record, which
    // must be the same text.
    template <class T>
    std::string RoundTrip(const T& Original, T& Fresh) {
        const std::string Text = Write(Original);
        Read(Fresh, Text);
        EXPECT_EQ(Write(Fresh), Text);
        return Text;
    }

    TUpperCaseKeysScope FileMode;
    TBoard Board;
};

}  // namespace trazelle
