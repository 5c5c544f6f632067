// The option records of a board (output 1, printer 2, Gerber 3, placer 4, design-rule checker
// 5, external router 6, engineering change 8), as the board's getters ask for them. The
// preferences unit keeps each board's option list and installs its implementation; until then
// a board holds no option record and every getter answers nil.
#pragma once

#include "model/base/BaseType.h"

namespace trazelle {

class TBoard;
class TAbstractOptions;

class TBoardOptionServices {
public:
    virtual ~TBoardOptionServices() = default;
    // The board's record of that kind; nil when it has none.
    virtual TAbstractOptions* FindBoardOptions(const TBoard& /*Board*/, Integer /*Kind*/) { return nullptr; }
};

namespace board_option_services_detail {
inline TBoardOptionServices DefaultServices;
inline TBoardOptionServices* Installed = nullptr;
}  // namespace board_option_services_detail

inline void InstallBoardOptionServices(TBoardOptionServices* S) { board_option_services_detail::Installed = S; }
inline void ResetBoardOptionServices() { board_option_services_detail::Installed = nullptr; }
inline TBoardOptionServices& BoardOptionServices() {
    return board_option_services_detail::Installed ? *board_option_services_detail::Installed
                                                   : board_option_services_detail::DefaultServices;
}

}  // namespace trazelle
