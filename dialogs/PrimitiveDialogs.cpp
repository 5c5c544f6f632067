/*
 * Implements the property dialogs of the board objects on one pattern. A constructor lays out the
 * controls and then reads the object's record through its handle; SetState_AllControls copies the
 * record into the controls, and GetState_AllControls takes the values back into the record and
 * writes it to the editor. TObjectDialog supplies the board, the picture, the column layout and
 * the shared flags. The two component text dialogs and the component dialog share one set of text
 * helpers. The exported functions at the end pass the editor's handles to the matching dialog
 * class.
 */
#include "dialogs/PrimitiveDialogs.h"

namespace dorvatz {

namespace {

// The box shows the opposite of the stored flag: an object that is not moveable appears as a
// checked Locked. A null box is skipped.
void SetMoveable(TTeThemeCheckBox* Locked, const TPCBObject& O) {
    if (Locked) SetCheck(*Locked, !O.GetMoveable());
}
// The inverse of SetMoveable. Without a box the object keeps the flag it was read with.
void GetMoveable(const TTeThemeCheckBox* Locked, TPCBObject& O) {
    if (Locked) O.SetMoveable(!Locked->Checked());
}

// A box the dialog carries but the user does not see.
TTeThemeCheckBox* HiddenCheck(platform::TCustomForm& Form, const std::string& Name) {
    // The form owns the box, and it holds its state like a visible one. The dialogs below assign
    // it to Selection, so that SetFlags and GetFlags carry the selected flag through the dialog
    // unchanged by the user.
    auto* C = new TTeThemeCheckBox(&Form);
    C->SetName(Name);
    C->SetParent(&Form);
    C->SetCaption(Name);
    C->SetVisible(false);
    return C;
}

}  // namespace

// ---- The base -------------------------------------------------------------------------------------------

TObjectDialog::TObjectDialog(const std::string& FormName, const std::string& Caption, THandle BoardHandle)
    : TLibraryDialog(FormName, Caption), Board(BoardHandle) {
    // The base constructor runs before the body of a derived one, so the board record is already
    // read when the controls are laid out.
    Board.Transfer(DirectionRead);
}

void TObjectDialog::AddPicture(TPicture Kind) {
    Image1 = new platform::TImage(this);
    Image1->SetName("Image1");
    Image1->SetParent(this);
    // The picture ends at 8 + 200 = 208, which is why the dialogs with a picture start their
    // column at 216.
    Image1->SetBounds(8, 8, PictureWidth, PictureHeight);
    LoadPicture(*Image1, Kind);
}

// Returns a row builder placed either on the form itself or inside a new group box. Rows serves
// just to size the box, at 24 pixels a row plus 26 for caption and border: 10 rows give 266. It
// does not limit the rows added, so it must be raised together with them.
TFormRows TObjectDialog::Column(Integer Left, Integer Top, const std::string& Group, Integer Rows, Integer Width) {
    if (Group.empty()) return TFormRows(*this, Left, Top, 90, Width - 96);
    platform::TGroupBox& G = AddGroup(*this, "", Group, Left, Top, Width, Rows * 24 + 26);
    return TFormRows(G, 8, 18, 90, Width - 106);
}

// Must come after the dialog's own controls have been created, as it ends with FinishForm. Height
// is that of the content; 41 pixels are added below it for the OK and Cancel buttons, so 270 gives
// a client height of 311.
void TObjectDialog::FinishLayout(Integer Width, Integer Height) {
    SetClientWidth(Width);
    SetClientHeight(Height + 41);
    AddOkCancel(*this);
    FinishForm();
}

// The boxes are optional, since not every dialog creates all three. TChangeCoordinate, for
// example, makes no Keepout box.
void TObjectDialog::SetFlags(const TPCBObject& O) {
    SetMoveable(Locked, O);
    if (Selection) SetCheck(*Selection, O.GetSelected());
    if (Keepout) SetCheck(*Keepout, O.GetKeepout());
}

// Mirrors SetFlags: a flag without a box stays in the record as it was read and so survives the
// write.
void TObjectDialog::GetFlags(TPCBObject& O) const {
    GetMoveable(Locked, O);
    if (Selection) O.SetSelected(Selection->Checked());
    if (Keepout) O.SetKeepout(Keepout->Checked());
}

// ---- Track ----------------------------------------------------------------------------------------------

TChangeTrack::TChangeTrack(THandle BoardHandle, THandle TrackHandle)
    : TObjectDialog("ChangeTrack", "Track", BoardHandle), Track(TrackHandle) {
    AddPicture(TPicture::Track);
    // The order of the calls on R is the order of the rows on the form. The strings are control
    // names and captions, and the returned pointers are what the two state methods work with.
    TFormRows R = Column(216, 8, "Properties", 10);
    TrackWidth = R.Edit("TrackWidth", "Width");
    Layer = R.Combo("Layer", "Layer");
    Net = R.Combo("Net", "Net");
    StartX = R.Edit("StartX", "Start X");
    StartY = R.Edit("StartY", "Start Y");
    EndX = R.Edit("EndX", "End X");
    EndY = R.Edit("EndY", "End Y");
    Locked = R.CheckBox("Locked", "Locked");
    Keepout = R.CheckBox("Keepout", "Keepout");
    Selection = HiddenCheck(*this, "Selection");
    ApplyThemeFormColor();
    SetActiveControl(TrackWidth);
    FinishLayout(454, 270);
    // Fills the record from the editor. SetState_AllControls relies on this having been done, as
    // it copies from the record and reads nothing itself.
    Track.Transfer(DirectionRead);
}

// Lengths such as the width go through SetCoord, while positions go through SetLocX and SetLocY.
// GetState_AllControls must use the matching reader for each control.
void TChangeTrack::SetState_AllControls() {
    SetLayerCombo(*Layer, Track.Layer, Fields);
    SetPrimitiveNet(Net, Track);
    SetCoord(TrackWidth, Track.Width);
    SetFlags(Track);
    SetLocX(StartX, Track.X);
    SetLocY(StartY, Track.Y);
    SetLocX(EndX, Track.X2);
    SetLocY(EndY, Track.Y2);
}

// Changes just the fields that have a control; the rest of the record goes back as the constructor
// read it. The controls are taken over first, and the board is written before the track.
void TChangeTrack::GetState_AllControls() {
    GetLayerCombo(*Layer, Track.Layer);
    GetNetCombo(*Net, Track.Net, Fields);
    GetCoord(TrackWidth, Track.Width);
    GetFlags(Track);
    GetLocX(StartX, Track.X);
    GetLocY(StartY, Track.Y);
    GetLocX(EndX, Track.X2);
    GetLocY(EndY, Track.Y2);
    Board.Transfer(DirectionWrite);
    Track.Transfer(DirectionWrite);
}

// ---- Arc ------------------------------------------------------------------------------------------------

TChangeArc::TChangeArc(THandle BoardHandle, THandle ArcHandle)
    : TObjectDialog("ChangeArc", "Arc", BoardHandle), Arc(ArcHandle) {
    // Sets this dialog apart from the others here, which leave the border style alone.
    BorderStyle = platform::TFormBorderStyle::bsToolWindow;
    AddPicture(TPicture::Arc);
    TFormRows R = Column(216, 8, "Properties", 11);
    ArcWidth = R.Edit("ArcWidth", "Width");
    Radius = R.Edit("Radius", "Radius");
    XCenter = R.Edit("XCenter", "X-Center");
    YCenter = R.Edit("YCenter", "Y-Center");
    StartAngle = R.Edit("StartAngle", "Start Angle");
    EndAngle = R.Edit("EndAngle", "End Angle");
    Layer = R.Combo("Layer", "Layer");
    Net = R.Combo("Net", "Net");
    Locked = R.CheckBox("Locked", "Locked");
    Keepout = R.CheckBox("Keepout", "Keepout");
    Selection = HiddenCheck(*this, "Selection");
    ApplyThemeFormColor();
    SetActiveControl(ArcWidth);
    FinishLayout(454, 294);
    Arc.Transfer(DirectionRead);
}

void TChangeArc::SetState_AllControls() {
    SetLayerCombo(*Layer, Arc.Layer, Fields);
    SetPrimitiveNet(Net, Arc);
    SetCoord(ArcWidth, Arc.Width);
    SetCoord(Radius, Arc.Radius);
    SetLocX(XCenter, Arc.X);
    SetLocY(YCenter, Arc.Y);
    // Angles are plain real numbers, not lengths, so they bypass the coordinate helpers and need
    // no unit of the board.
    SetRealEdit(*StartAngle, Arc.StartAngle);
    SetRealEdit(*EndAngle, Arc.EndAngle);
    SetFlags(Arc);
}

// The counterpart of SetState_AllControls, field by field. A control added to the dialog needs a
// line in both, otherwise its value is either not shown or not stored.
void TChangeArc::GetState_AllControls() {
    GetLayerCombo(*Layer, Arc.Layer);
    GetNetCombo(*Net, Arc.Net, Fields);
    GetCoord(ArcWidth, Arc.Width);
    GetCoord(Radius, Arc.Radius);
    GetLocX(XCenter, Arc.X);
    GetLocY(YCenter, Arc.Y);
    GetRealEdit(*StartAngle, Arc.StartAngle);
    GetRealEdit(*EndAngle, Arc.EndAngle);
    GetFlags(Arc);
    Board.Transfer(DirectionWrite);
    Arc.Transfer(DirectionWrite);
}

// ---- Via ------------------------------------------------------------------------------------------------

TChangeVia::TChangeVia(THandle BoardHandle, THandle ViaHandle)
    : TObjectDialog("ChangeVia", "Via", BoardHandle), Via(ViaHandle) {
    AddPicture(TPicture::Via);
    TFormRows R = Column(216, 8, "Properties", 12);
    Diameter = R.Edit("Diameter", "Diameter");
    HoleSize = R.Edit("HoleSize", "Hole Size");
    XLocation = R.Edit("XLocation", "X-Location");
    YLocation = R.Edit("YLocation", "Y-Location");
    StartLayer = R.Combo("StartLayer", "Start Layer");
    EndLayer = R.Combo("EndLayer", "End Layer");
    Net = R.Combo("Net", "Net");
    Locked = R.CheckBox("Locked", "Locked");
    Locked->Hint = "Settings this prevents primitive being moved";
    Locked->ShowHint = true;
    // A heading row inside the column; it takes a place among the rows but gives no control to
    // read back.
    R.Note("Testpoint");
    TopTestpointCheckBox = R.CheckBox("TopTestpointCheckBox", "Top");
    BottomTestpointCheckBox = R.CheckBox("BottomTestpointCheckBox", "Bottom");
    // The second column goes under the picture, at 8 + 160 + 8 = 176. With five rows it ends at
    // 176 + 146 = 322, level with the right column, whose twelve rows end at 8 + 314 = 322, and
    // with the height passed to FinishLayout.
    TFormRows M = Column(8, 8 + PictureHeight + 8, "Solder Mask Expansions", 5, 200);
    RuleBasedSolderMaskExpansion =
        &M.Check<TTeThemeRadioButton>("RuleBasedSolderMaskExpansion", "Expansion value from rules");
    SpecifySolderMaskExpansion = &M.Check<TTeThemeRadioButton>("SpecifySolderMaskExpansion", "Specify expansion value");
    SolderMaskEdit = M.Edit("SolderMaskEdit", "Expansion");
    TentingTop = M.CheckBox("TentingTop", "Force complete tenting on top");
    TentingBottom = M.CheckBox("TentingBottom", "Force complete tenting on bottom");
    // Both radio buttons share this handler, as a click on either one changes whether a value of
    // the user's own applies. The edit accepts input just while that mode is chosen.
    const auto Override = [this](platform::TObject*) {
        SolderMaskEdit->SetEnabled(SpecifySolderMaskExpansion->Checked());
    };
    RuleBasedSolderMaskExpansion->OnClick = Override;
    SpecifySolderMaskExpansion->OnClick = Override;
    // Either end of the via may reach an outer layer, so a change of either combo has to run the
    // same rule.
    StartLayer->OnChange = [this](platform::TObject*) { LayerRule(); };
    EndLayer->OnChange = [this](platform::TObject*) { LayerRule(); };
    TopTestpointCheckBox->OnClick = [this](platform::TObject*) { LockRule(); };
    BottomTestpointCheckBox->OnClick = [this](platform::TObject*) { LockRule(); };
    ApplyThemeFormColor();
    SetActiveControl(HoleSize);
    FinishLayout(454, 12 * 24 + 34);
    Via.Transfer(DirectionRead);
    // The solder mask settings come from a separate pad cache, not from the via record. The result
    // is kept so that GetState_AllControls writes no cache back when this read failed.
    FCacheRead = editor::PcbApi_QueryPadCache(DirectionRead, Via.Handle, Cache, Planes, PlaneMode) == 0;
}

void TChangeVia::SetState_AllControls() {
    SetPrimitiveNet(Net, Via);
    SetLocX(XLocation, Via.X);
    SetLocY(YLocation, Via.Y);
    SetCoord(Diameter, Via.Size);
    SetCoord(HoleSize, Via.HoleSize);
    SetStackLayerCombo(*StartLayer, Via.StartLayer, Fields);
    SetStackLayerCombo(*EndLayer, Via.EndLayer, Fields);
    SetMoveable(Locked, Via);
    // Mode 2 is shown as a specified value, and the other modes as a value from the rules.
    // FShownSpecify remembers which one was shown, so that a real change can be told from a mode
    // that merely looks the same.
    FShownSpecify = Cache.SolderValid == 2;
    (FShownSpecify ? SpecifySolderMaskExpansion : RuleBasedSolderMaskExpansion)->SetChecked(true);
    SpecifySolderMaskExpansion->MarkShown();
    RuleBasedSolderMaskExpansion->MarkShown();
    SolderMaskEdit->SetEnabled(FShownSpecify);
    SetCoord(SolderMaskEdit, Cache.SolderMaskExpansion);
    // True when the via starts or ends on the given layer. Here 1 goes with the top controls and
    // 32 with the bottom ones.
    const auto On = [this](std::uint8_t L) { return Via.StartLayer == L || Via.EndLayer == L; };
    TopTestpointCheckBox->SetEnabled(On(1));
    BottomTestpointCheckBox->SetEnabled(On(32));
    SetCheck(*TopTestpointCheckBox, Via.GetTestPointTop());
    SetCheck(*BottomTestpointCheckBox, Via.GetTestPointBottom());
    SetCheck(*TentingTop, Via.GetTentingTop());
    SetCheck(*TentingBottom, Via.GetTentingBottom());
    // Has to be last: it unchecks boxes whose layer the via does not reach, and the SetCheck calls
    // above would otherwise fill them again.
    LayerRule();
}

// Ties the test point and tenting boxes to the layers now chosen in the combos, not to those in
// the record. It does nothing while one of the combos has no selection, since there is no item
// value to read then.
void TChangeVia::LayerRule() {
    if (StartLayer->ItemIndex() < 0 || EndLayer->ItemIndex() < 0) return;
    const auto Chosen = [this](std::uint8_t L) {
        return StartLayer->ItemValue(StartLayer->ItemIndex()) == L || EndLayer->ItemValue(EndLayer->ItemIndex()) == L;
    };
    // Losing the layer clears and disables both boxes; gaining it merely enables them. Changing
    // the start layer from 1 to 2 and back therefore leaves the top boxes unchecked, provided the
    // end layer is not 1 either.
    const auto Follow = [](bool On, TTeThemeCheckBox* A, TTeThemeCheckBox* B) {
        for (TTeThemeCheckBox* C : {A, B}) {
            if (!On) C->SetChecked(false);
            C->SetEnabled(On);
        }
    };
    Follow(Chosen(1), TopTestpointCheckBox, TentingTop);
    Follow(Chosen(32), BottomTestpointCheckBox, TentingBottom);
    // The calls above may have cleared a test point, so the lock has to be worked out again after
    // them.
    LockRule();
}

// A test point on either side forces the via to be locked, and disabling the box keeps the user
// from undoing that. When both are cleared the box becomes usable again but stays checked, so the
// via remains locked until the user unchecks it.
void TChangeVia::LockRule() {
    if (TopTestpointCheckBox->Checked() || BottomTestpointCheckBox->Checked()) {
        Locked->SetChecked(true);
        Locked->SetEnabled(false);
    } else {
        Locked->SetEnabled(true);
    }
}

void TChangeVia::GetState_AllControls() {
    GetNetCombo(*Net, Via.Net, Fields);
    GetLocX(XLocation, Via.X);
    GetLocY(YLocation, Via.Y);
    GetCoord(Diameter, Via.Size);
    GetCoord(HoleSize, Via.HoleSize);
    GetLayerCombo(*StartLayer, Via.StartLayer);
    GetLayerCombo(*EndLayer, Via.EndLayer);
    // Locked is read from the box even when LockRule has disabled it, so a lock forced by a test
    // point reaches the record. GetFlags is not used here, which leaves the selected and keepout
    // flags of the via as they were read.
    GetMoveable(Locked, Via);
    Via.SetTestPointTop(TopTestpointCheckBox->Checked());
    Via.SetTestPointBottom(BottomTestpointCheckBox->Checked());
    Via.SetTentingTop(TentingTop->Checked());
    Via.SetTentingBottom(TentingBottom->Checked());
    // The cache goes back only when the user chose another mode or value: a mode read as
    // anything but 2 stays as it was while the rules radio stays chosen.
    const bool Specify = SpecifySolderMaskExpansion->Checked();
    // Taken before the cache is altered, as the comparison at the end needs the values that came
    // from the editor.
    const editor::TPadCacheFields Read = Cache;
    // Switching from rules to a value stores 2, and switching back stores 0. If the cache held 1
    // and the user left the rules radio chosen, both sides are equal and the 1 is kept.
    if (Specify != FShownSpecify) Cache.SolderValid = Specify ? 2 : 0;
    // In rules mode the edit is disabled, so its text is ignored and the expansion stays as read.
    if (Specify) GetCoord(SolderMaskEdit, Cache.SolderMaskExpansion);
    Board.Transfer(DirectionWrite);
    Via.Transfer(DirectionWrite);
    // Needs a successful read as well as a difference. Pressing OK without touching the mask
    // settings thus updates the via but not its cache.
    if (FCacheRead && (Cache.SolderValid != Read.SolderValid || Cache.SolderMaskExpansion != Read.SolderMaskExpansion))
        editor::PcbApi_QueryPadCache(DirectionWrite, Via.Handle, Cache, Planes, PlaneMode);
}

// ---- Fill -----------------------------------------------------------------------------------------------

TChangeFill::TChangeFill(THandle BoardHandle, THandle FillHandle)
    : TObjectDialog("ChangeFill", "Fill", BoardHandle), Fill(FillHandle) {
    AddPicture(TPicture::Fill);
    TFormRows R = Column(216, 8, "Properties", 10);
    Corner1X = R.Edit("Corner1X", "Corner 1 X");
    Corner1Y = R.Edit("Corner1Y", "Corner 1 Y");
    Corner2X = R.Edit("Corner2X", "Corner 2 X");
    Corner2Y = R.Edit("Corner2Y", "Corner 2 Y");
    Rotation = R.Edit("Rotation", "Rotation");
    Layer = R.Combo("Layer", "Layer");
    Net = R.Combo("Net", "Net");
    Locked = R.CheckBox("Locked", "Locked");
    Keepout = R.CheckBox("Keepout", "Keepout");
    Selection = HiddenCheck(*this, "Selection");
    ApplyThemeFormColor();
    // Starts on the layer combo, whereas the track and arc dialogs start on the width.
    SetActiveControl(Layer);
    FinishLayout(454, 270);
    Fill.Transfer(DirectionRead);
}

// The fill is described by two opposite corners and a rotation, and the corners are shown as
// stored, without the rotation being applied to them.
void TChangeFill::SetState_AllControls() {
    SetLayerCombo(*Layer, Fill.Layer, Fields);
    SetPrimitiveNet(Net, Fill);
    SetRealEdit(*Rotation, Fill.Rotation);
    SetLocX(Corner1X, Fill.X);
    SetLocY(Corner1Y, Fill.Y);
    SetLocX(Corner2X, Fill.X2);
    SetLocY(Corner2Y, Fill.Y2);
    SetFlags(Fill);
}

// The corners are taken over as entered; nothing here sorts them so that corner 1 is the lower
// left one.
void TChangeFill::GetState_AllControls() {
    GetLayerCombo(*Layer, Fill.Layer);
    GetNetCombo(*Net, Fill.Net, Fields);
    GetRealEdit(*Rotation, Fill.Rotation);
    GetLocX(Corner1X, Fill.X);
    GetLocY(Corner1Y, Fill.Y);
    GetLocX(Corner2X, Fill.X2);
    GetLocY(Corner2Y, Fill.Y2);
    GetFlags(Fill);
    Board.Transfer(DirectionWrite);
    Fill.Transfer(DirectionWrite);
}

// ---- Coordinate -----------------------------------------------------------------------------------------

TChangeCoordinate::TChangeCoordinate(THandle BoardHandle, THandle CoordinateHandle)
    : TObjectDialog("ChangeCoordinate", "Coordinate", BoardHandle), Coordinate(CoordinateHandle) {
    AddPicture(TPicture::Coordinate);
    // A coordinate has no net and no keepout row, so this dialog leaves the Keepout pointer unset
    // and GetFlags passes over that flag.
    TFormRows R = Column(216, 8, "Properties", 10);
    LineWidth = R.Edit("LineWidth", "Line Width");
    Size = R.Edit("Size", "Size");
    TextHeight = R.Edit("TextHeight", "Text Height");
    TextWidth = R.Edit("TextWidth", "Text Width");
    XLocation = R.Edit("XLocation", "X-Location");
    YLocation = R.Edit("YLocation", "Y-Location");
    Layer = R.Combo("Layer", "Layer");
    Font = R.Combo("Font", "Font");
    Style = R.Combo("Style", "Unit Style");
    Locked = R.CheckBox("Locked", "Locked");
    Selection = HiddenCheck(*this, "Selection");
    ApplyThemeFormColor();
    SetActiveControl(LineWidth);
    FinishLayout(454, 270);
    Coordinate.Transfer(DirectionRead);
}

// Style, layer and font are choices and go through combo helpers; the four sizes are lengths and
// the location is a position. The order of these calls does not matter, as each one fills a
// control of its own.
void TChangeCoordinate::SetState_AllControls() {
    SetCoordStyleCombo(*Style, Coordinate.Style);
    SetLayerCombo(*Layer, Coordinate.Layer, Fields);
    SetCoord(Size, Coordinate.Size);
    SetCoord(LineWidth, Coordinate.LineWidth);
    SetCoord(TextWidth, Coordinate.TextWidth);
    SetCoord(TextHeight, Coordinate.TextHeight);
    SetLocX(XLocation, Coordinate.X);
    SetLocY(YLocation, Coordinate.Y);
    SetFontCombo(*Font, Coordinate.Font);
    SetFlags(Coordinate);
}

// Each helper is given the record field itself and updates it in place, so the record is complete
// before the two transfers at the end.
void TChangeCoordinate::GetState_AllControls() {
    GetCoordStyleCombo(*Style, Coordinate.Style);
    GetLayerCombo(*Layer, Coordinate.Layer);
    GetCoord(Size, Coordinate.Size);
    GetCoord(LineWidth, Coordinate.LineWidth);
    GetCoord(TextWidth, Coordinate.TextWidth);
    GetCoord(TextHeight, Coordinate.TextHeight);
    GetLocX(XLocation, Coordinate.X);
    GetLocY(YLocation, Coordinate.Y);
    GetFontCombo(*Font, Coordinate.Font);
    GetFlags(Coordinate);
    Board.Transfer(DirectionWrite);
    Coordinate.Transfer(DirectionWrite);
}

// ---- Dimension of the original kind -----------------------------------------------------------------------

TChangeDimension::TChangeDimension(THandle BoardHandle, THandle DimensionHandle)
    : TObjectDialog("ChangeDimension", "Dimension", BoardHandle), Dimension(DimensionHandle) {
    // There is no picture here, so the column begins at the left margin. The width of 276 passed
    // to FinishLayout is 8 + 260 + 8.
    TFormRows R = Column(8, 8, "Properties", 13, 260);
    DimensionHeight = R.Edit("DimensionHeight", "Height");
    LineWidth = R.Edit("LineWidth", "Line Width");
    TextHeight = R.Edit("TextHeight", "Text Height");
    TextWidth = R.Edit("TextWidth", "Text Width");
    StartX = R.Edit("StartX", "Start X");
    StartY = R.Edit("StartY", "Start Y");
    EndX = R.Edit("EndX", "End X");
    EndY = R.Edit("EndY", "End Y");
    Layer = R.Combo("Layer", "Layer");
    Font = R.Combo("Font", "Font");
    Style = R.Combo("Style", "Unit Style");
    Locked = R.CheckBox("Locked", "Locked");
    Selection = HiddenCheck(*this, "Selection");
    ApplyThemeFormColor();
    SetActiveControl(Layer);
    FinishLayout(276, 13 * 24 + 40);
    Dimension.Transfer(DirectionRead);
}

// X and Y hold the start point and X2 and Y2 the end point, the same naming of fields as in the
// track record.
void TChangeDimension::SetState_AllControls() {
    SetCoord(DimensionHeight, Dimension.Height);
    SetCoordStyleCombo(*Style, Dimension.Style);
    SetLayerCombo(*Layer, Dimension.Layer, Fields);
    SetCoord(LineWidth, Dimension.LineWidth);
    SetCoord(TextWidth, Dimension.TextWidth);
    SetCoord(TextHeight, Dimension.TextHeight);
    SetLocX(StartX, Dimension.X);
    SetLocY(StartY, Dimension.Y);
    SetLocX(EndX, Dimension.X2);
    SetLocY(EndY, Dimension.Y2);
    SetFontCombo(*Font, Dimension.Font);
    SetFlags(Dimension);
}

// Height is the dimension's own height and TextHeight that of its lettering; they are separate
// fields with separate edits, so take care not to swap them when changing this list.
void TChangeDimension::GetState_AllControls() {
    GetCoord(DimensionHeight, Dimension.Height);
    GetCoordStyleCombo(*Style, Dimension.Style);
    GetLayerCombo(*Layer, Dimension.Layer);
    GetCoord(LineWidth, Dimension.LineWidth);
    GetCoord(TextWidth, Dimension.TextWidth);
    GetCoord(TextHeight, Dimension.TextHeight);
    GetLocX(StartX, Dimension.X);
    GetLocY(StartY, Dimension.Y);
    GetLocX(EndX, Dimension.X2);
    GetLocY(EndY, Dimension.Y2);
    GetFontCombo(*Font, Dimension.Font);
    GetFlags(Dimension);
    // As in the other dialogs, the board goes first and the object after it.
    Board.Transfer(DirectionWrite);
    Dimension.Transfer(DirectionWrite);
}

// ---- Designator and comment -------------------------------------------------------------------------------

namespace {

// The eleven text controls in rows, each named Prefix + its name.
TTextControls AddTextControls(TFormRows& R, const std::string& Prefix, const std::string& HeightName,
                              const std::string& WidthName) {
    // The prefix keeps two sets apart on one form. In TChangeComponent, "Designator" + "Height"
    // gives "DesignatorHeight", the same control name that the single designator dialog uses. The
    // caller keeps the returned pointers; the controls belong to the form behind R.
    TTextControls C;
    C.Text = R.Edit(Prefix + "Text", "Text");
    C.Height = R.Edit(Prefix + HeightName, "Height");
    C.Width = R.Edit(Prefix + WidthName, "Width");
    C.Rotation = R.Edit(Prefix + "Rotation", "Rotation");
    C.XLocation = R.Edit(Prefix + "XLocation", "X-Location");
    C.YLocation = R.Edit(Prefix + "YLocation", "Y-Location");
    C.Font = R.Combo(Prefix + "Font", "Font");
    C.Layer = R.Combo(Prefix + "Layer", "Layer");
    C.Autoposition = R.Combo(Prefix + "Autoposition", "Autoposition");
    C.Mirror = R.CheckBox(Prefix + "Mirror", "Mirror");
    C.Hide = R.CheckBox(Prefix + "Hide", "Hide");
    return C;
}

}  // namespace

// One class serves both the designator and the comment of a component, with the flag choosing
// names, picture and fields. It reads two records, because the text's position, size and font are
// in the text object, while its autoposition and visibility are in the component.
TChangeComponentText::TChangeComponentText(bool Designator, THandle BoardHandle, THandle TextHandle,
                                           THandle ComponentHandle)
    : TObjectDialog(Designator ? "ChangeDesignator" : "ChangeComment", Designator ? "Designator" : "Comment",
                    BoardHandle),
      IsDesignator(Designator),
      Text(TextHandle),
      Component(ComponentHandle) {
    AddPicture(Designator ? TPicture::Designator : TPicture::Comment);
    TFormRows R = Column(216, 8, "Properties", 11);
    Controls = IsDesignator ? AddTextControls(R, "", "DesignatorHeight", "DesignatorWidth")
                            : AddTextControls(R, "", "CommentHeight", "CommentWidth");
    ApplyThemeFormColor();
    SetActiveControl(Controls.Text);
    FinishLayout(454, 11 * 24 + 30);
    Text.Transfer(DirectionRead);
    Component.Transfer(DirectionRead);
}

namespace {

// Shared by the single text dialog and the component dialog. AutoPosition and Shown are passed
// separately since they come from the component record, and the board data supplies the origin and
// the unit for the edits. The Hide box is the opposite of Shown.
void SetTextControls(TObjectDialog& D, const TTextControls& C, const TPcbText& T, std::uint8_t AutoPosition, bool Shown,
                     const TDialogBoard& Board) {
    SetEditText(*C.Text, T.GetText());
    SetFontCombo(*C.Font, static_cast<Integer>(T.Font));
    SetLayerCombo(*C.Layer, T.Layer, Board);
    SetCoordEdit(*C.Height, T.Height, Board.Imperial());
    SetCoordEdit(*C.Width, T.Width, Board.Imperial());
    SetCheck(*C.Mirror, T.GetMirror());
    SetRealEdit(*C.Rotation, T.Rotation);
    SetLocationEdit(*C.XLocation, T.X, Board.OriginX(), Board.Imperial());
    SetLocationEdit(*C.YLocation, T.Y, Board.OriginY(), Board.Imperial());
    SetAutopositionCombo(*C.Autoposition, AutoPosition);
    SetCheck(*C.Hide, !Shown);
    (void)D;
}

// The inverse of SetTextControls. AutoPosition and Shown are references into the component record,
// so the caller has to write the component as well as the text for them to take effect.
void GetTextControls(const TTextControls& C, TPcbText& T, std::uint8_t& AutoPosition, std::uint8_t& Shown,
                     const TDialogBoard& Board) {
    std::string S = T.GetText();
    GetEditText(*C.Text, S, TPcbText::TextCapacity);
    // The text is set again only when it differs, so an unchanged string is left exactly as it was
    // read.
    if (S != T.GetText()) T.SetText(S);
    // The combo helper works on a signed Integer while the record holds an unsigned number, hence
    // the copy. Going back, the low 16 bits are kept: 0x10002 would be stored as 2.
    Integer Font = static_cast<Integer>(T.Font);
    GetFontCombo(*C.Font, Font);
    T.Font = static_cast<std::uint32_t>(Font) & 0xFFFF;
    GetLayerCombo(*C.Layer, T.Layer);
    GetCoordEdit(*C.Height, T.Height, Board.Imperial());
    GetCoordEdit(*C.Width, T.Width, Board.Imperial());
    T.SetMirror(C.Mirror->Checked());
    GetRealEdit(*C.Rotation, T.Rotation);
    GetLocationEdit(*C.XLocation, T.X, Board.OriginX(), Board.Imperial());
    GetLocationEdit(*C.YLocation, T.Y, Board.OriginY(), Board.Imperial());
    GetAutopositionCombo(*C.Autoposition, AutoPosition);
    // Hiding stores 0. A text that stays visible keeps its non-zero value, so 255 remains 255, and
    // one that was hidden becomes 1.
    Shown = C.Hide->Checked() ? 0 : (Shown ? Shown : 1);
}

}  // namespace

void TChangeComponentText::SetState_AllControls() {
    // The flag picks the name fields or the comment fields of the component; GetState_AllControls
    // must make the same choice, or the values would end up at the other text.
    SetTextControls(*this, Controls, Text, IsDesignator ? Component.NameAutoPosition : Component.CommentAutoPosition,
                    (IsDesignator ? Component.NameOn : Component.CommentOn) != 0, Fields);
}

void TChangeComponentText::GetState_AllControls() {
    // Both branches of each conditional name a field of the component, so the result binds to the
    // reference parameter and GetTextControls writes straight into the record.
    GetTextControls(Controls, Text, IsDesignator ? Component.NameAutoPosition : Component.CommentAutoPosition,
                    IsDesignator ? Component.NameOn : Component.CommentOn, Fields);
    Board.Transfer(DirectionWrite);
    Text.Transfer(DirectionWrite);
    // The component is written too, as it holds the autoposition and visibility that were just
    // changed.
    Component.Transfer(DirectionWrite);
}

// ---- Component ------------------------------------------------------------------------------------------

TChangeComponent::TChangeComponent(THandle BoardHandle, THandle ComponentHandle, THandle DesignatorHandle,
                                   THandle CommentHandle)
    : TObjectDialog("ChangeComponent", "Component", BoardHandle),
      Component(ComponentHandle),
      Designator(DesignatorHandle),
      Comment(CommentHandle) {
    // Three columns of 250 with gaps of 8 start at 8, 266 and 524, which leads to the form width
    // of 524 + 250 + 8 = 782.
    TFormRows P = Column(8, 8, "Component &Properties ", 11, 250);
    Footprint = P.Edit("Footprint", "Footprint");
    Layer = P.Combo("Layer", "Layer");
    Rotation = P.Edit("Rotation", "Rotation");
    XLocation = P.Edit("XLocation", "X-Location");
    YLocation = P.Edit("YLocation", "Y-Location");
    ComponentKind = P.Combo("ComponentKind", "Type");
    LockPrims = P.CheckBox("LockPrims", "Lock Prims");
    Locked = P.CheckBox("Locked", "Locked");
    Selection = HiddenCheck(*this, "Selection");
    TFormRows D = Column(266, 8, "&Designator", 11, 250);
    DesignatorControls = AddTextControls(D, "Designator", "Height", "Width");
    TFormRows C = Column(524, 8, "&Comment ", 11, 250);
    CommentControls = AddTextControls(C, "Comment", "Height", "Width");
    // The links group lies below the columns: they end at 8 + 290 = 298 and it starts at 306. Its
    // height of 122 brings it to 428, the height passed to FinishLayout.
    platform::TGroupBox& Links = AddGroup(*this, "", "&Source Reference Links", 8, 8 + 11 * 24 + 34, 766, 4 * 24 + 26);
    TFormRows S(Links, 8, 18, 110, 260);
    // Two row builders share this group, at left positions 8 and 390, to make two columns of four
    // rows.
    TFormRows S2(Links, 390, 18, 110, 260);
    SourceUniqueId = S.Edit("SourceUniqueId", "Unique Id");
    SourceDesignator = S.Edit("SourceDesignator", "Designator");
    SourceHierarchicalPath = S.Edit("SourceHierarchicalPath", "Hierarchical Path");
    SourceDescription = S.Edit("SourceDescription", "Description");
    SourceLibrary = S2.Edit("SourceLibrary", "Library");
    SCHLibrary = S2.Edit("SCHLibrary", "SCH Library");
    LibraryRef = S2.Edit("LibraryRef", "Library Ref");
    ChannelOffset = S2.Edit("ChannelOffset", "Channel Offset");
    SetActiveControl(Footprint);
    FinishLayout(782, 11 * 24 + 34 + 4 * 24 + 34);
    Component.Transfer(DirectionRead);
    Designator.Transfer(DirectionRead);
    Comment.Transfer(DirectionRead);
    // The caption includes the designator, for example "Component U1", so it can be set only after
    // that text has been read.
    SetCaption(Caption() + " " + Designator.GetText());
}

// Fills the form from three records: the component itself and the two text objects. The component
// also supplies the autoposition and visibility of both texts. Its strings are short strings and
// pass through ShortText on the way to the edits.
void TChangeComponent::SetState_AllControls() {
    SetEditText(*Footprint, ShortText(Component.Pattern));
    SetSideLayerCombo(*Layer, Component.Layer);
    SetRealEdit(*Rotation, Component.Rotation);
    SetLocX(XLocation, Component.X);
    SetLocY(YLocation, Component.Y);
    SetComponentKindCombo(*ComponentKind, Component.ComponentKind);
    SetCheck(*LockPrims, Component.PrimitiveLock != 0);
    SetFlags(Component);
    SetTextControls(*this, DesignatorControls, Designator, Component.NameAutoPosition, Component.NameOn != 0, Fields);
    SetTextControls(*this, CommentControls, Comment, Component.CommentAutoPosition, Component.CommentOn != 0, Fields);
    SetEditText(*SourceUniqueId, ShortText(Component.SourceUniqueId));
    SetEditText(*SourceDesignator, ShortText(Component.SourceDesignator));
    SetEditText(*SourceHierarchicalPath, ShortText(Component.SourceHierarchicalPath));
    SetEditText(*SourceLibrary, ShortText(Component.SourceFootprintLibrary));
    SetEditText(*SCHLibrary, ShortText(Component.SourceComponentLibrary));
    SetEditText(*LibraryRef, ShortText(Component.SourceLibReference));
    SetEditText(*SourceDescription, ShortText(Component.SourceDescription));
    SetIntEdit(*ChannelOffset, Component.ChannelOffset);
}

// All three records are updated in memory first, and the check for changes comes after that, so
// leaving early writes none of them to the editor.
void TChangeComponent::GetState_AllControls() {
    // The footprint name has a capacity of its own, which is passed along; the source strings
    // below are read without that argument.
    GetShortStringEdit(*Footprint, Component.Pattern, TPcbComponent::PatternCapacity);
    GetSideLayerCombo(*Layer, Component.Layer);
    GetRealEdit(*Rotation, Component.Rotation);
    GetLocX(XLocation, Component.X);
    GetLocY(YLocation, Component.Y);
    GetComponentKindCombo(*ComponentKind, Component.ComponentKind);
    Component.PrimitiveLock = LockPrims->Checked() ? 1 : 0;
    GetFlags(Component);
    GetShortStringEdit(*SourceUniqueId, Component.SourceUniqueId);
    GetShortStringEdit(*SourceDesignator, Component.SourceDesignator);
    GetShortStringEdit(*SourceHierarchicalPath, Component.SourceHierarchicalPath);
    GetShortStringEdit(*SourceLibrary, Component.SourceFootprintLibrary);
    GetShortStringEdit(*SCHLibrary, Component.SourceComponentLibrary);
    GetShortStringEdit(*LibraryRef, Component.SourceLibReference);
    GetShortStringEdit(*SourceDescription, Component.SourceDescription);
    GetIntEdit(*ChannelOffset, Component.ChannelOffset);
    // Designator and comment differ just in the set of controls and in the component fields they
    // use; swapping one argument would mix up the two texts.
    GetTextControls(DesignatorControls, Designator, Component.NameAutoPosition, Component.NameOn, Fields);
    GetTextControls(CommentControls, Comment, Component.CommentAutoPosition, Component.CommentOn, Fields);
    // Nothing changed: nothing is written, so that the editor re-places nothing (writing the
    // component again rebuilds its nets' connections).
    if (!AnyControlChanged()) return;
    // Direction 2: the editor moves, turns and flips the component's primitives with it.
    Board.Transfer(DirectionWriteRebuild);
    // The same direction is used for all four records, and the component is written last, after
    // both of its texts.
    Designator.Transfer(DirectionWriteRebuild);
    Comment.Transfer(DirectionWriteRebuild);
    Component.Transfer(DirectionWriteRebuild);
}

// ---- Polygon plane ----------------------------------------------------------------------------------------

TPlacePolygon::TPlacePolygon(THandle PolygonHandle, THandle BoardHandle)
    : TObjectDialog("PlacePolygon", "Polygon Plane", BoardHandle), Polygon(PolygonHandle) {
    AddPicture(TPicture::Polygon);
    TFormRows R = Column(216, 8, "Properties", 8);
    GridSize = R.Edit("GridSize", "Grid Size");
    TrackWidth = R.Edit("TrackWidth", "Track Width");
    MinPrimitiveSizeLength = R.Edit("MinPrimitiveSizeLength", "Min Prim Length");
    PlaneLayer = R.Combo("PlaneLayer", "Layer");
    ConnecttoNet = R.Combo("ConnecttoNet", "Connect to Net");
    PourOverSameNet = R.CheckBox("PourOverSameNet", "Pour Over Same Net");
    RemoveDeadCopper = R.CheckBox("RemoveDeadCopper", "Remove Dead Copper");
    LockPrims = R.CheckBox("LockPrims", "Lock Primitives");
    platform::TGroupBox& H = AddGroup(*this, "HatchGroup", "Hatching Style", 8, 8 + PictureHeight + 8, 200, 140);
    TFormRows HR(H, 8, 18, 90, 90);
    // The position in this list is the stored hatch style: 0 is 90 degrees and 4 is no hatching.
    // Both arrays and Hatch must keep the same order and length, as one index runs over all three.
    const char* Names[] = {"rbnHatch90Deg", "rbnHatch45Deg", "rbnHatchVert", "rbnHatchHorz", "rbnHatchNo"};
    const char* Captions[] = {"90 Degree", "45 Degree", "Vertical", "Horizontal", "None"};
    for (std::size_t I = 0; I < Hatch.size(); ++I) Hatch[I] = &HR.Check<TTeThemeRadioButton>(Names[I], Captions[I]);
    // The right column ends at 8 + 8 * 24 + 26 = 226, and this group starts 8 pixels below it, at
    // 234. The hatch group on the left reaches lower, to 176 + 140 = 316, and so sets the form's
    // height.
    platform::TGroupBox& S = AddGroup(*this, "SurroundGroup", "Surround Pads With", 216, 8 + 8 * 24 + 34, 230, 70);
    TFormRows SR(S, 8, 18, 90, 120);
    SurroundPadsWithOctagons = &SR.Check<TTeThemeRadioButton>("SurroundPadsWithOctagons", "Octagons");
    SurroundPadsWithArcs = &SR.Check<TTeThemeRadioButton>("SurroundPadsWithArcs", "Arcs");
    SetActiveControl(ConnecttoNet);
    FinishLayout(454, PictureHeight + 156);
    Polygon.Transfer(DirectionRead);
}

void TPlacePolygon::SetState_AllControls() {
    SetCoord(GridSize, Polygon.GridSize);
    SetCoord(TrackWidth, Polygon.TrackWidth);
    SetPrimitiveLayerCombo(*PlaneLayer, Polygon.Layer, Fields);
    SetCheck(*PourOverSameNet, Polygon.PourOver != 0);
    SetCheck(*RemoveDeadCopper, Polygon.RemoveDead != 0);
    SetCoord(MinPrimitiveSizeLength, Polygon.MinPrimLength);
    SetNetCombo(*ConnecttoNet, Polygon.Net, Fields);
    SetCheck(*LockPrims, Polygon.PrimitiveLock != 0);
    // A style beyond the five known ones selects no button, which also keeps the index within the
    // array.
    if (Polygon.HatchStyle < Hatch.size()) Hatch[Polygon.HatchStyle]->SetChecked(true);
    (Polygon.UseOctagons ? SurroundPadsWithOctagons : SurroundPadsWithArcs)->SetChecked(true);
    // The buttons are marked after the choice has been made above, the same order as in
    // TChangeVia.
    for (TTeThemeRadioButton* R : Hatch) R->MarkShown();
    SurroundPadsWithOctagons->MarkShown();
    SurroundPadsWithArcs->MarkShown();
}

void TPlacePolygon::GetState_AllControls() {
    GetCoord(GridSize, Polygon.GridSize);
    GetCoord(TrackWidth, Polygon.TrackWidth);
    GetLayerCombo(*PlaneLayer, Polygon.Layer);
    Polygon.PourOver = PourOverSameNet->Checked() ? 1 : 0;
    Polygon.RemoveDead = RemoveDeadCopper->Checked() ? 1 : 0;
    GetCoord(MinPrimitiveSizeLength, Polygon.MinPrimLength);
    GetNetCombo(*ConnecttoNet, Polygon.Net, Fields);
    Polygon.PrimitiveLock = LockPrims->Checked() ? 1 : 0;
    // If no button is checked the style stays as read, so a value that the dialog could not show
    // is preserved.
    for (std::size_t I = 0; I < Hatch.size(); ++I)
        if (Hatch[I]->Checked()) Polygon.HatchStyle = static_cast<std::uint8_t>(I);
    Polygon.UseOctagons = SurroundPadsWithOctagons->Checked() ? 1 : 0;
    // Just the polygon is written here; unlike the other dialogs, this one does not write the
    // board.
    Polygon.Transfer(DirectionWrite);
}

}  // namespace dorvatz

using namespace dorvatz;

// This and the following entries name the dialog class and hand over the handles in the order of
// its constructor.
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeArcDialog(PcbApiHandle Board, PcbApiHandle Arc) {
    return RunChangeDialogEntry<TChangeArc>(Board, Arc);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeTrackDialog(PcbApiHandle Board, PcbApiHandle Track) {
    return RunChangeDialogEntry<TChangeTrack>(Board, Track);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeViaDialog(PcbApiHandle Board, PcbApiHandle Via) {
    return RunChangeDialogEntry<TChangeVia>(Board, Via);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeFillDialog(PcbApiHandle Board, PcbApiHandle Fill) {
    return RunChangeDialogEntry<TChangeFill>(Board, Fill);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeCoordinateDialog(PcbApiHandle Board, PcbApiHandle Coordinate) {
    return RunChangeDialogEntry<TChangeCoordinate>(Board, Coordinate);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension) {
    return RunChangeDialogEntry<TChangeDimension>(Board, Dimension);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeCommentDialog(PcbApiHandle Board, PcbApiHandle Text,
                                                           PcbApiHandle Component) {
    // The leading false selects the comment form of the shared class; the designator entry below
    // passes true.
    return RunChangeDialogEntry<TChangeComponentText>(false, Board, Text, Component);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeDesignatorDialog(PcbApiHandle Board, PcbApiHandle Text,
                                                              PcbApiHandle Component) {
    return RunChangeDialogEntry<TChangeComponentText>(true, Board, Text, Component);
}
// The last parameter has no name and is not used; it is there for the signature alone.
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeComponentDialog(PcbApiHandle Board, PcbApiHandle Component,
                                                             PcbApiHandle Designator, PcbApiHandle Comment,
                                                             PcbApiShortString*) {
    return RunChangeDialogEntry<TChangeComponent>(Board, Component, Designator, Comment);
}
DORVATZ_EXPORT std::uint8_t DORVATZ_RunPolygonPlaneDialog(PcbApiHandle Polygon, PcbApiHandle Board) {
    // Does not go through RunChangeDialogEntry but builds the dialog itself, polygon handle first.
    // The result is 1 when RunDialog reports true and 0 when it reports false.
    return GuardedEntry<std::uint8_t>(0, [&]() -> std::uint8_t {
        const auto Dialog = MakeDialog<TPlacePolygon>(Polygon, Board);
        return Dialog->RunDialog() ? 1 : 0;
    });
}
