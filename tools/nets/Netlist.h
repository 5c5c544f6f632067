// Nets and netlists: the netlist file written from the board's nets or from its connected
// copper, free copper given the nets of the component pads it touches, every net cleared, and
// the pick that names a net in the status bar.
//
// Netlist file: lines ended by CR LF; per component "[", designator, footprint, comment, three
// empty lines, "]" (board order); per net "(", name, one "DES-PAD" line per component pin,
// ")" (nets in board order, or the groups of connected copper in the order found).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

struct TLogicalComponent {
    std::string Designator;
    std::string Comment;
    std::string Footprint;
    std::vector<std::string> PinNames;  // upper case, sorted
};

struct TLogicalNet {
    std::string Name;
    std::vector<std::string> Pins;  // "U1-3", in the order found
};

class TNetList {
public:
    explicit TNetList(TBoard* ABoard) : Board(ABoard) {}

    void BuildFromNets();
    void BuildFromCopper();
    // The whole file's text.
    std::string Text() const;
    // Written whole under a temporary name; false (told in the status bar) when it failed.
    bool WriteToFile(std::string_view AFileName);

    TBoard* Board;
    std::vector<TLogicalNet> Nets;
    std::vector<TLogicalComponent> Components;
    std::string FileName;

private:
    void CollectNets();
    void CollectComponents();
    void CollectNetsFromCopper();
};

// The copper connected to Start (arcs, pads, vias, tracks and fills on signal layers and the
// multi-layer, keep-outs aside), whatever their nets, Start included, in the order reached.
// Without ThroughPads the search does not go on beyond a component pad other than Start (the
// copper behind it is that pad's own).
void CollectConnectedCopperOf(TPrimitive& Start, std::vector<TPrimitive*>& Copper, bool ThroughPads);

// The netlist from the board's nets (or from its copper) written to the file and, when it was
// written, opened in the host's text editor. False when the file could not be written.
bool ExportNetlistFile(std::string_view FileName, TBoard& Board);
bool GenerateNetlistFile(std::string_view FileName, TBoard& Board);

// Removes every net of the board (their members stay, without a net).
void ClearAllNets(TBoard* Board);
// Free copper takes the net of the first component pad that reaches it; then every net is
// analysed again.
void UpdateFreePrimitiveNets(TBoard& Board);
// Picks nets until the pick is cancelled, each named in the third status pane ("Net:" name).
void IdentifyNet(TBoard& Board, IPCBGraphicalViewInterface& View);

// The file an action of the Netlist process writes: Prefix + the board's file name with the
// extension "Net", in the board's folder (the settings folder for a board without a name).
std::string NetlistFileNameFor(const TBoard& Board, std::string_view Prefix);

}  // namespace trazelle
