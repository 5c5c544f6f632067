// The net tools' answers to the board model (services/tools/NetToolServices.h): the analysis
// a net's rebuild runs and the connected pieces the broken-net check reads. Installed at
// module start-up.
#pragma once

#include "services/tools/NetToolServices.h"

namespace trazelle {

class TNetToolUnit : public TNetToolServices {
public:
    bool AnalyzeNet(TNet& Net) override;
    bool AnalyzeSubNets(TNet& Net, bool PolygonPass, std::vector<std::vector<TPrimitive*>>& SubNets) override;
};

TNetToolUnit& NetToolUnit();
void InstallNetToolUnit();
void ResetNetToolUnit();

}  // namespace trazelle
