// The property dialogs of single primitives: arcs, tracks, vias, fills, coordinates, the plain
// dimension, component comments and designators, components and polygon planes. Each reads its
// board and object proxies when made, fills its controls, and on OK only reads the controls back
// and writes the proxies to the editor module. Every value the user left alone goes back exactly
// as it was read; lengths are shown and read in the unit of the dialog's own board.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/EditorBinding.h"
#include "dialogs/Pictures.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ValueFields.h"

#include <memory>
#include <string>

namespace dorvatz {

// The base of the object dialogs: the board proxy (read first), its view for the value fields,
// the picture, and the rows the controls are laid out in.
class TObjectDialog : public TLibraryDialog {
public:
    TObjectDialog(const std::string& FormName, const std::string& Caption, THandle BoardHandle);

protected:
    // The picture at the left (when the dialog has one) and the first field column beside it.
    void AddPicture(TPicture Kind);
    // A column of rows of fields at Left (a group box when Caption is not empty).
    TFormRows Column(Integer Left, Integer Top, const std::string& Group = {}, Integer Rows = 12, Integer Width = 230);
    // Sizes the form to its controls and adds OK and Cancel under them.
    void FinishLayout(Integer Width, Integer Height);
    bool Imperial() const { return Board.Imperial(); }

    // Value fields in the board's unit.
    void SetCoord(TTeThemeEdit* E, std::int32_t V) { SetCoordEdit(*E, V, Imperial()); }
    void GetCoord(TTeThemeEdit* E, std::int32_t& V) const { GetCoordEdit(*E, V, Imperial()); }
    void SetLocX(TTeThemeEdit* E, std::int32_t V) { SetLocationEdit(*E, V, Board.OriginX, Imperial()); }
    void SetLocY(TTeThemeEdit* E, std::int32_t V) { SetLocationEdit(*E, V, Board.OriginY, Imperial()); }
    void GetLocX(TTeThemeEdit* E, std::int32_t& V) const { GetLocationEdit(*E, V, Board.OriginX, Imperial()); }
    void GetLocY(TTeThemeEdit* E, std::int32_t& V) const { GetLocationEdit(*E, V, Board.OriginY, Imperial()); }
    // A primitive's net as the net list shows it: its net only while it is in the net.
    void SetPrimitiveNet(TTeThemeComboBox* C, const TPCBObject& O) {
        SetNetCombo(*C, O.GetInNet() ? O.Net : 0, Fields);
    }
    // The lock, selection and keep-out boxes.
    void SetFlags(const TPCBObject& O);
    void GetFlags(TPCBObject& O) const;

    TBoard Board;
    TProxyDialogBoard Fields{Board};
    platform::TImage* Image1 = nullptr;
    TTeThemeCheckBox* Locked = nullptr;
    TTeThemeCheckBox* Selection = nullptr;
    TTeThemeCheckBox* Keepout = nullptr;
};

class TChangeTrack : public TObjectDialog {
public:
    TChangeTrack(THandle BoardHandle, THandle TrackHandle);
    TPcbTrack Track;
    TTeThemeComboBox *Layer, *Net;
    TTeThemeEdit *TrackWidth, *StartX, *StartY, *EndX, *EndY;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;
};

class TChangeArc : public TObjectDialog {
public:
    TChangeArc(THandle BoardHandle, THandle ArcHandle);
    TPcbArc Arc;
    TTeThemeComboBox *Layer, *Net;
    TTeThemeEdit *ArcWidth, *Radius, *XCenter, *YCenter, *StartAngle, *EndAngle;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;
};

class TChangeVia : public TObjectDialog {
public:
    TChangeVia(THandle BoardHandle, THandle ViaHandle);
    TPcbVia Via;
    editor::TPadCacheFields Cache;
    std::array<std::uint8_t, 16> Planes{};
    std::uint8_t PlaneMode = 0;
    TTeThemeEdit *HoleSize, *Diameter, *XLocation, *YLocation, *SolderMaskEdit;
    TTeThemeComboBox *StartLayer, *EndLayer, *Net;
    TTeThemeCheckBox *TopTestpointCheckBox, *BottomTestpointCheckBox, *TentingTop, *TentingBottom;
    TTeThemeRadioButton *RuleBasedSolderMaskExpansion, *SpecifySolderMaskExpansion;

    // The enabling rules: the test point and tenting boxes follow the chosen layers, and a test
    // point locks the via.
    void LayerRule();
    void LockRule();

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    bool FCacheRead = false;
    bool FShownSpecify = false;
};

class TChangeFill : public TObjectDialog {
public:
    TChangeFill(THandle BoardHandle, THandle FillHandle);
    TPcbFill Fill;
    TTeThemeComboBox *Layer, *Net;
    TTeThemeEdit *Rotation, *Corner1X, *Corner1Y, *Corner2X, *Corner2Y;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;
};

class TChangeCoordinate : public TObjectDialog {
public:
    TChangeCoordinate(THandle BoardHandle, THandle CoordinateHandle);
    TPcbCoordinate Coordinate;
    TTeThemeComboBox *Style, *Layer, *Font;
    TTeThemeEdit *Size, *LineWidth, *TextWidth, *TextHeight, *XLocation, *YLocation;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;
};

// The dialog of a dimension of the original kind.
class TChangeDimension : public TObjectDialog {
public:
    TChangeDimension(THandle BoardHandle, THandle DimensionHandle);
    TPcbDimension Dimension;
    TTeThemeComboBox *Style, *Layer, *Font;
    TTeThemeEdit *DimensionHeight, *LineWidth, *TextWidth, *TextHeight, *StartX, *StartY, *EndX, *EndY;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;
};

// The eleven controls of a component text (designator or comment), named Prefix + control.
struct TTextControls {
    TTeThemeEdit *Text = nullptr, *Height = nullptr, *Width = nullptr, *Rotation = nullptr, *XLocation = nullptr,
                 *YLocation = nullptr;
    TTeThemeComboBox *Font = nullptr, *Layer = nullptr, *Autoposition = nullptr;
    TTeThemeCheckBox *Mirror = nullptr, *Hide = nullptr;
};

// The designator or comment dialog: the text, its font, layer, size, mirror, rotation and
// location, and the component's autoposition and show flag of that text.
class TChangeComponentText : public TObjectDialog {
public:
    // Designator: the designator dialog (else the comment dialog).
    TChangeComponentText(bool Designator, THandle BoardHandle, THandle TextHandle, THandle ComponentHandle);
    bool IsDesignator;
    TPcbText Text;
    TPcbComponent Component;
    TTextControls Controls;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;
};

class TChangeComponent : public TObjectDialog {
public:
    TChangeComponent(THandle BoardHandle, THandle ComponentHandle, THandle DesignatorHandle, THandle CommentHandle);
    TPcbComponent Component;
    TPcbText Designator, Comment;
    TTeThemeEdit *Footprint, *Rotation, *XLocation, *YLocation, *ChannelOffset;
    TTeThemeComboBox *Layer, *ComponentKind;
    TTeThemeCheckBox* LockPrims;
    TTextControls DesignatorControls, CommentControls;
    TTeThemeEdit *SourceUniqueId, *SourceDesignator, *SourceHierarchicalPath, *SourceLibrary, *SCHLibrary, *LibraryRef,
        *SourceDescription;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;
};

class TPlacePolygon : public TObjectDialog {
public:
    TPlacePolygon(THandle PolygonHandle, THandle BoardHandle);
    TPcbPolygon Polygon;
    TTeThemeEdit *GridSize, *TrackWidth, *MinPrimitiveSizeLength;
    TTeThemeComboBox *PlaneLayer, *ConnecttoNet;
    TTeThemeCheckBox *PourOverSameNet, *RemoveDeadCopper, *LockPrims;
    std::array<TTeThemeRadioButton*, 5> Hatch{};
    TTeThemeRadioButton *SurroundPadsWithOctagons, *SurroundPadsWithArcs;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;
};

}  // namespace dorvatz

DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeArcDialog(PcbApiHandle Board, PcbApiHandle Arc);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeTrackDialog(PcbApiHandle Board, PcbApiHandle Track);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeViaDialog(PcbApiHandle Board, PcbApiHandle Via);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeFillDialog(PcbApiHandle Board, PcbApiHandle Fill);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeCoordinateDialog(PcbApiHandle Board, PcbApiHandle Coordinate);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeCommentDialog(PcbApiHandle Board, PcbApiHandle Text,
                                                           PcbApiHandle Component);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeDesignatorDialog(PcbApiHandle Board, PcbApiHandle Text,
                                                              PcbApiHandle Component);
// The short string is accepted and not used.
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeComponentDialog(PcbApiHandle Board, PcbApiHandle Component,
                                                             PcbApiHandle Designator, PcbApiHandle Comment,
                                                             PcbApiShortString* Text);
// The polygon first, then the board; answers 1 on OK, 0 otherwise.
DORVATZ_EXPORT std::uint8_t DORVATZ_RunPolygonPlaneDialog(PcbApiHandle Polygon, PcbApiHandle Board);
