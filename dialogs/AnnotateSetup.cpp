#include "dialogs/AnnotateSetup.h"

#include "services/dialogs/ToolRecords.h"

namespace dorvatz {

namespace {
std::uint8_t Order = 0;
constexpr const char* MethodItems[trazelle::AnnotateOrderCount] = {
    "&1 By Ascending X Then Ascending Y", "&2 By Ascending X Then Descending Y", "&3 By Ascending Y Then Ascending X",
    "&4 By Descending Y Then Ascending X", "&5 Name from Position"};
constexpr int PictureSize = 96;
}  // namespace

std::uint8_t AnnotateOrder() { return Order; }
void SetAnnotateOrder(std::uint8_t Value) { Order = Value < trazelle::AnnotateOrderCount ? Value : 0; }

TPaletteImage AnnotateOrderPicture(std::uint8_t Kind) {
    TPaletteImage I = MakePaletteImage(PictureSize, PictureSize, StockPalette());
    // A board on the button face, with a 3 x 3 grid of components.
    FillBox(I, 4, 4, PictureSize - 5, PictureSize - 5, InkLight);
    FrameBox(I, 4, 4, PictureSize - 5, PictureSize - 5, InkShadow);
    FrameBox(I, 3, 3, PictureSize - 4, PictureSize - 4, InkWhite);
    const auto Cell = [](int C) { return 20 + C * 28; };  // centre of column / row C (0 to 2)
    for (int R = 0; R < 3; ++R)
        for (int C = 0; C < 3; ++C) {
            FillBox(I, Cell(C) - 6, Cell(R) - 4, Cell(C) + 6, Cell(R) + 4, InkWhite);
            FrameBox(I, Cell(C) - 6, Cell(R) - 4, Cell(C) + 6, Cell(R) + 4, InkBlack);
        }
    if (Kind == static_cast<std::uint8_t>(trazelle::TAnnotateOrder::NameFromPosition)) {
        // Each component tagged with its place: a mark towards the origin in the lower left.
        for (int R = 0; R < 3; ++R)
            for (int C = 0; C < 3; ++C) {
                DrawLine(I, Cell(C) - 3, Cell(R), Cell(C) + 3, Cell(R), InkRed);
                DrawLine(I, Cell(C), Cell(R) - 2, Cell(C), Cell(R) + 2, InkRed);
            }
        DrawLine(I, 8, PictureSize - 9, 30, PictureSize - 9, InkBlue);
        DrawLine(I, 8, PictureSize - 9, 8, PictureSize - 31, InkBlue);
        return I;
    }
    // The path through the nine places. Image rows grow downwards, board Y upwards: row 2 of
    // the picture is the lowest Y.
    std::array<std::pair<int, int>, 9> Path{};  // (column, picture row)
    for (int K = 0; K < 9; ++K) {
        const int Major = K / 3, Minor = K % 3;
        switch (Kind) {
            case 0: Path[K] = {Major, 2 - Minor}; break;  // ascending X, then ascending Y
            case 1: Path[K] = {Major, Minor}; break;  // ascending X, then descending Y
            case 2: Path[K] = {Minor, 2 - Major}; break;  // ascending Y, then ascending X
            default: Path[K] = {Minor, Major}; break;  // descending Y, then ascending X
        }
    }
    for (int K = 0; K + 1 < 9; ++K) {
        const int X1 = Cell(Path[K].first), Y1 = Cell(Path[K].second);
        const int X2 = Cell(Path[K + 1].first), Y2 = Cell(Path[K + 1].second);
        DrawLine(I, X1, Y1, X2, Y2, InkRed);
        DrawArrowHead(I, (X1 + X2) / 2, (Y1 + Y2) / 2, X2 - X1, Y2 - Y1, InkRed);
    }
    FillBox(I, Cell(Path[0].first) - 2, Cell(Path[0].second) - 2, Cell(Path[0].first) + 2, Cell(Path[0].second) + 2,
            InkBlue);
    return I;
}

TSetupAnnotate::TSetupAnnotate() : TLibraryDialog("SetupAnnotate", "Positional Re-Annotate") {
    BorderIcons = 0;
    SetClientWidth(420);
    SetClientHeight(200);
    Method = new platform::TRadioGroup(this);
    Method->SetName("Method");
    Method->SetCaption(" Method ");
    Method->SetParent(this);
    Method->SetBounds(8, 8, 280, 150);
    for (const char* Item : MethodItems) Method->Items().Add(Item);
    PictureHolder = new platform::TImage(this);
    PictureHolder->SetName("PictureHolder");
    PictureHolder->SetParent(this);
    PictureHolder->SetBounds(300, 16, PictureSize, PictureSize);
    // The pictures, recoloured to the system's button colours.
    for (std::uint8_t K = 0; K < Pictures.size(); ++K) {
        Pictures[K] = AnnotateOrderPicture(K);
        RecolorButtonGlyph(Pictures[K]);
    }
    PictureHolder->SetBitmap(PaletteImageBitmap(Pictures[0]));
    Method->OnClick = [this](platform::TObject*) { MethodClick(); };
    AddOkCancel(*this);
    FinishForm();
}

void TSetupAnnotate::SetState_AllControls() {
    Method->SetItemIndex(Order);
    MethodClick();
}

void TSetupAnnotate::MethodClick() {
    const Integer I = Method->ItemIndex();
    if (I >= 0 && I < static_cast<Integer>(Pictures.size())) {
        SetAnnotateOrder(static_cast<std::uint8_t>(I));
        RecolorButtonGlyph(Pictures[static_cast<std::size_t>(I)]);
        PictureHolder->SetBitmap(PaletteImageBitmap(Pictures[static_cast<std::size_t>(I)]));
    }
}

}  // namespace dorvatz

DORVATZ_EXPORT void DORVATZ_RunSetupAnnotateDialog(std::uint8_t* Ok, std::uint8_t* OrderOut) {
    using namespace dorvatz;
    if (!Ok || !OrderOut) return;
    *Ok = 0;
    GuardedEntry<int>(0, [&] {
        auto Form = MakeDialog<TSetupAnnotate>();
        *Ok = Form->RunDialog() ? 1 : 0;
        *OrderOut = AnnotateOrder();
        return 0;
    });
}
