// The channel format copier: in a design of repeated channels (each channel's components in a
// room, the rooms members of one channel class), the format of one placed and routed channel is
// repeated in others. The destination room takes the source room's shape, each matching
// component (the same channel index) takes the place its partner has in the source room, with
// the same rotation, side and text positions, and the destination's routing is replaced by a
// moved copy of the source's. It runs as the Copy process with "Action=RoomFormat".
#pragma once

#include "model/base/BaseType.h"
#include "server/Rt_forms.h"

#include <string>
#include <vector>

namespace platform {
class TCheckBox;
class TEdit;
class TListBox;
}  // namespace platform

namespace trazelle {

class TBoard;
class TComp;
class TObjectClass;
class TPrimitive;
class IPCBGraphicalViewInterface;

// The copier's options, kept for the module's lifetime; ApplyToAllChannels is off again each
// time the confirmation form opens.
struct TChannelFormatOptions {
    bool CopyPlacement = true;
    bool CopyRouting = true;
    bool CopyRoomShape = true;
    bool SelectedOnly = false;
    bool ApplyToAllChannels = false;
    bool Repeat = false;  // read from the process's "REPEAT"; nothing depends on it
};
TChannelFormatOptions& ChannelFormatOptions();

class TChannelFormatCopierForm : public TServerDialog {
public:
    explicit TChannelFormatCopierForm(platform::TComponent* AOwner);
    platform::TCheckBox* SelectedOnly;
    platform::TCheckBox* CopyRoomShape;
    platform::TCheckBox* CopyRouting;
    platform::TCheckBox* CopyPlacement;
    platform::TCheckBox* ApplyToAllChannels;
    platform::TEdit* ChannelClass;
    platform::TListBox* ChannelMembers;
    platform::TEdit* SourceRoom;
    platform::TEdit* DestinationRoom;
};

class TChannelFormatCopier {
public:
    TChannelFormatCopier(TBoard& ABoard, IPCBGraphicalViewInterface* AView) : Board(ABoard), View(AView) {}

    // The user chooses the source room, then destinations until cancelling.
    void ChooseAndCopy();
    // Copies the source room's format to the destination (or to every other room of the
    // source's channel class, with the apply-to-all option), then tells the user what changed.
    void CopyRoomFormat(TPrimitive& Source, TPrimitive& Destination);

    TObjectClass* SourceClass = nullptr;
    TObjectClass* DestinationClass = nullptr;
    Integer RoomsUpdated = 0;
    Integer ComponentsUpdated = 0;

private:
    void FindChannelClasses(const TPrimitive& Source, const TPrimitive& Destination);
    void CollectRoom(TPrimitive& Room, std::vector<TComp*>& Components, std::vector<TPrimitive*>& Routed);
    void CopyComponentFormat(TComp& C, TComp& M, TPrimitive& S, TPrimitive& R);
    void UnRouteRoom(const std::vector<TComp*>& Components);
    void CopyRouting(const std::vector<TPrimitive*>& Routed, Coord DX, Coord DY);

    TBoard& Board;
    IPCBGraphicalViewInterface* View;
};

// True when the user presses OK; the form shows the remembered options, the rooms and the
// class, and stores the options back on OK.
bool ConfirmChannelFormatCopy(TBoard& Board, const TPrimitive& Source, const TPrimitive& Destination,
                              const TObjectClass* Class);
// The copier for the Copy process.
void RunChannelFormatCopier(TBoard& Board, IPCBGraphicalViewInterface* View, const std::string& Parameters);

// The room rule of that name (case ignored); nil when none.
TPrimitive* FindRoomByName(const TBoard& Board, std::string_view Name);
// True when the object's bounding rectangle lies within the room's and the room's region holds
// its corners.
bool RoomContainsObject(const TPrimitive& Room, const TPrimitive& Object);

}  // namespace trazelle
