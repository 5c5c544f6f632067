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
    // Nothing changed since the last such analysis: it would find the same sub-nets and make
    // the same connection lines again.
    if (TSubNetResults::Find(Net, PolygonPass, SubNets)) return true;
    TNetAnalyzer Analyzer(&Net);
    Analyzer.AnalyzePolygonRegions = PolygonPass;
    Analyzer.AnalyzeConnectivity();
    for (const TConnectiveSubGraph* S : Analyzer.SubGraphs) SubNets.push_back(S->Members);
    Analyzer.MakeConnections();
    // A path-mode analysis edits the net's copper without events: its result is not kept.
    if (!Analyzer.PathMode) TSubNetResults::Keep(Net, PolygonPass, SubNets);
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
