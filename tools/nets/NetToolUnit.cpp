#include "tools/nets/NetToolUnit.h"

#include "model/groups/Netobj.h"
#include "tools/nets/NetAnalyzer.h"

namespace trazelle {

bool TNetToolUnit::AnalyzeNet(TNet& Net) {
    if (!Net.Board) return false;
    AnalyzeOneNet(Net);
    return true;
}

bool TNetToolUnit::AnalyzeSubNets(TNet& Net, bool PolygonPass, std::vector<std::vector<TPrimitive*>>& SubNets) {
    SubNets.clear();
    if (!Net.Board) return false;
    TNetAnalyzer Analyzer(&Net);
    Analyzer.AnalyzePolygonRegions = PolygonPass;
    Analyzer.AnalyzeConnectivity();
    for (const TConnectiveSubGraph* S : Analyzer.SubGraphs) SubNets.push_back(S->Members);
    Analyzer.MakeConnections();
    return true;
}

TNetToolUnit& NetToolUnit() {
    static TNetToolUnit Unit;
    return Unit;
}

void InstallNetToolUnit() { InstallNetToolServices(&NetToolUnit()); }

void ResetNetToolUnit() {
    if (NetToolServicesInstalled() && &NetToolServices() == &NetToolUnit()) ResetNetToolServices();
}

}  // namespace trazelle
