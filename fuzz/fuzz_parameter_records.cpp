// Fuzz target for the version-5 record readers: any text read into each kind of board object
// (through the record service, as the file formats and process parameters read them) either
// reads or fails with a record or value error naming what was wrong; what reads is written
// again, and our own record reads back into a fresh object to the same text.
//
// Built with the model, the formats (whose records reach the rule records and so the rules
// unit) and the parameter codec (the sources listed below for scripts/fuzz).
// fuzz-link: formats model geometry setup/preferences rules tools query server/PcbParam.cpp fuzz/FuzzModalScript.cpp
// fuzz-exclude: formats/BoardFileUnit.cpp
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimAngular.h"
#include "model/dimensions/DimLeader.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimOriginal.h"
#include "model/dimensions/DimRadial.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace trazelle;
using TMaker = std::function<std::unique_ptr<TPrimitive>()>;

template <class T, class... A>
TMaker Of(A... Args) {
    return [=] { return std::unique_ptr<TPrimitive>(std::make_unique<T>(Args...)); };
}

const std::vector<TMaker>& Makers() {
    static const std::vector<TMaker> M{
        Of<TTrack>(),
        Of<TArc>(),
        Of<TFill>(),
        Of<TText>(),
        Of<TVia>(),
        Of<TPad>(),
        Of<TConnection>(),
        Of<TFromTo>(),
        Of<TEmbedded>(),
        Of<TNet>(),
        Of<TComp>(),
        Of<TPoly>(),
        Of<TCoordinate>(),
        Of<TObjectClass>(Byte{0}),
        Of<TLinearDimension>(),
        Of<TAngularDimension>(),
        Of<TRadialDimension>(),
        Of<TLeaderDimension>(),
        Of<TBaselineDimension>(),
        Of<TOriginalDimension>(),
    };
    return M;
}

// The reader either reads or refuses with one of the errors of a damaged record or value.
bool ReadRecord(TPrimitive& O, std::string_view Text) {
    try {
        ParameterRecordServices().ReadParameters(O, Text, 5);
        return true;
    } catch (const EParameterRecordError&) {
    } catch (const EParameterValue&) {
    } catch (const EPolygonError&) {
    } catch (const EEmbeddedRecordTooLong&) {}
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const bool Ready = [] {
        InstallParameterRecordUnit();
        InstallVersion5Records();
        SetUpperCaseKeysMode(true);
        return true;
    }();
    (void)Ready;
    if (Size < 1) return 0;
    const auto& M = Makers();
    const std::string Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    // The objects only take the board's unit: they are never added to it, so one board serves.
    static TBoard Board;
    // The last choice is a board header, read into a second board.
    if (Data[0] % (M.size() + 1) == M.size()) {
        auto Header = std::make_unique<TBoard>();
        if (!ReadRecord(*Header, Text)) return 0;
        std::string Written;
        ParameterRecordServices().WriteParameters(*Header, Written, 5);
        TBoard Again;
        if (!ReadRecord(Again, Written)) std::abort();
        return 0;
    }
    const TMaker& Make = M[Data[0] % (M.size() + 1)];
    std::unique_ptr<TPrimitive> O = Make();
    O->SetBoard(&Board);
    if (!ReadRecord(*O, Text)) return 0;
    // The trimming reader drops blanks and control characters at the ends of values, so the
    // first record written may differ from the input; from then on records are stable.
    std::string Written;
    ParameterRecordServices().WriteParameters(*O, Written, 5);
    for (int Pass = 0; Pass < 2; ++Pass) {
        std::unique_ptr<TPrimitive> Again = Make();
        Again->SetBoard(&Board);
        if (!ReadRecord(*Again, Written)) std::abort();  // our own record must read
        std::string Rewritten;
        ParameterRecordServices().WriteParameters(*Again, Rewritten, 5);
        if (Pass == 1 && Rewritten != Written) {
            std::fprintf(stderr, "%s\n%s\n", Written.c_str(), Rewritten.c_str());
            std::abort();
        }
        Written = std::move(Rewritten);
    }
    return 0;
}
