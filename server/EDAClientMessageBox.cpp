/*
 * Turns a message request into a modal dialog and answers the modal result it ends with. The
 * installed presenter receives a request, RunClientMessageForm converts its icon and buttons into
 * a kind and a button set, and CreateClientMessageForm lays out the form from the measured text
 * and the average letter of the form font. Caption, help data and position are applied after the
 * form is built and before it is shown, because building it sets a default caption and bounds that
 * they replace.
 */
#include "server/EDAClientMessageBox.h"

#include "platform/gui/Application.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/StdCtrls.h"
#include "server/Rt_forms.h"
#include "services/server/ModuleServices.h"

#include <algorithm>

namespace trazelle {

namespace {

// A kind outside these four gives None, which makes the form leave out both the image and the room
// reserved for it.
platform::TStandardIcon IconOfKind(TMessageKind Kind) {
    switch (Kind) {
        case mtWarning: return platform::TStandardIcon::Warning;
        case mtError: return platform::TStandardIcon::Error;
        case mtInformation: return platform::TStandardIcon::Information;
        case mtConfirmation: return platform::TStandardIcon::Question;
        default: return platform::TStandardIcon::None;
    }
}

// Text measurement in the form's font on a memory context.
class TMeasure {
public:
    explicit TMeasure(const platform::TFont& Font) {
        // A null reference context gives a memory context that matches the screen. When none can
        // be made, Extent answers 0 by 0 and Block a rectangle of zero height.
        Dc = platform::CreateCompatibleDC(platform::HDC{});
        platform::LOGFONT L;
        L.lfHeight = Font.Height();
        L.lfWeight = (Font.Style() & platform::fsBold) ? platform::FW_BOLD : platform::FW_NORMAL;
        L.lfItalic = (Font.Style() & platform::fsItalic) ? 1 : 0;
        // LF_FACESIZE counts the terminating zero, so a longer face name is cut one character
        // short of the array.
        const std::string Face = Font.Name().substr(0, platform::LF_FACESIZE - 1);
        std::copy(Face.begin(), Face.end(), L.lfFaceName);
        FontHandle = platform::CreateFontIndirect(&L);
        if (Valid()) Old = platform::SelectObject(Dc, FontHandle);
    }
    ~TMeasure() {
        if (Valid()) {
            // The former font goes back first: a font cannot be deleted properly while a context
            // still has it selected, so the handle is deleted last.
            platform::SelectObject(Dc, Old);
            platform::DeleteDC(Dc);
        }
        platform::DeleteObject(FontHandle);
    }
    TMeasure(const TMeasure&) = delete;
    TMeasure& operator=(const TMeasure&) = delete;

    platform::SIZE Extent(std::string_view Text) const {
        platform::SIZE S{};
        if (Valid()) platform::GetTextExtentPoint32(Dc, Text, &S);
        return S;
    }
    // The block of the text wrapped at word boundaries to MaxWidth; a word longer than that
    // stays whole and widens the block.
    platform::RECT Block(std::string_view Text, int MaxWidth) const {
        std::size_t Start = 0;
        // Finds the widest single word before wrapping. With MaxWidth 960 and a word of 1200
        // pixels the block is wrapped to 1200. Runs of separators give empty words, which are
        // skipped, and the last word ends at the text's size.
        while (Start < Text.size()) {
            const std::size_t End = std::min(Text.find_first_of(" \t\r\n", Start), Text.size());
            if (End > Start) MaxWidth = std::max(MaxWidth, Extent(Text.substr(Start, End - Start)).cx);
            Start = End + 1;
        }
        platform::RECT R{0, 0, MaxWidth, 0};
        if (Valid())
            platform::DrawText(Dc, Text, &R, platform::DT_CALCRECT | platform::DT_EXPANDTABS | platform::DT_WORDBREAK);
        return R;
    }

private:
    bool Valid() const { return Dc != platform::HDC{}; }
    platform::HDC Dc{};
    platform::HFONT FontHandle{};
    platform::HFONT Old{};
};

}  // namespace

platform::TComponentPtr<TEDAClientMessageForm> CreateClientMessageForm(const std::string& Text, TMessageKind Kind,
                                                                       TMessageButtons Buttons) {
    using namespace platform;
    TComponentPtr<TEDAClientMessageForm> Form(new TEDAClientMessageForm(&Application()));
    Form->BorderStyle = TFormBorderStyle::bsDialog;
    Form->OwnerWindow = GetHostMainWindow();

    // Dialog units of the form font.
    const TMeasure Measure(Form->Font());
    // The 52 letters give the average width. An extent of 312 by 13 gives AvgW 6 and AvgH 13. A
    // horizontal unit is a quarter of AvgW and a vertical one an eighth of AvgH, multiplied before
    // dividing to keep precision: margins 12 and 13, spacings 15 and 16, a button 75 by 22, button
    // gap 6.
    const SIZE Letters = Measure.Extent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int AvgW = Letters.cx / 52;
    const int AvgH = Letters.cy;
    const int HMargin = 8 * AvgW / 4;
    const int VMargin = 8 * AvgH / 8;
    const int HSpacing = 10 * AvgW / 4;
    const int VSpacing = 10 * AvgH / 8;
    const int ButtonWidth = 50 * AvgW / 4;
    const int ButtonHeight = 14 * AvgH / 8;
    const int ButtonSpacing = 4 * AvgW / 4;

    const RECT TextRect = Measure.Block(Text, Screen().Width() / 2);
    const int TextW = TextRect.Right - TextRect.Left;
    const int TextH = TextRect.Bottom - TextRect.Top;

    const TStandardIcon Icon = IconOfKind(Kind);
    int IconTextW = TextW;
    int IconTextH = TextH;
    // The icon stands left of the text, so it widens the row by 32 plus the gap, but raises it
    // only when the text is lower than 32 pixels.
    if (Icon != TStandardIcon::None) {
        IconTextW = TextW + 32 + HSpacing;
        IconTextH = std::max(IconTextH, 32);
    }

    int Count = 0;
    for (int B = 0; B < MessageButtonKindCount; ++B) Count += HasButton(Buttons, TMessageButton(B)) ? 1 : 0;
    // There is one gap fewer than there are buttons: three buttons of 75 with gaps of 6 need 237.
    // The test for zero keeps an empty set from giving a negative width.
    const int GroupW = Count > 0 ? ButtonWidth * Count + ButtonSpacing * (Count - 1) : 0;

    // The wider of the icon-and-text row and the button row decides. With an icon, a text of 200
    // by 26 and three buttons, that is max(247, 237) + 24 = 271 wide and 32 + 22 + 16 + 26 = 96
    // high.
    const int ClientW = std::max(IconTextW, GroupW) + 2 * HMargin;
    const int ClientH = IconTextH + ButtonHeight + VSpacing + 2 * VMargin;
    Form->SetClientWidth(ClientW);
    Form->SetClientHeight(ClientH);
    // Width and Height are read after the client size is set, so the centring counts the window
    // frame too.
    Form->SetBounds(Screen().Width() / 2 - Form->Width() / 2, Screen().Height() / 2 - Form->Height() / 2, Form->Width(),
                    Form->Height());
    Form->SetCaption(Application().Title);

    if (Icon != TStandardIcon::None) {
        auto* Image = new TImage(Form.get());
        Image->SetName("Image");
        Image->SetParent(Form.get());
        Image->SetBounds(HMargin, VMargin, 32, 32);
        Image->SetStandardIcon(Icon);
    }

    auto* Label = new TLabel(Form.get());
    Label->SetName("Message");
    Label->SetParent(Form.get());
    Label->WordWrap = true;
    // Automatic sizing is off so that the label keeps the measured block as its bounds.
    Label->SetAutoSize(false);
    Label->SetCaption(Text);
    // The left edge is worked back from the row's right end: 247 + 12 - 200 = 59 with the icon,
    // and just HMargin without it, since IconTextW then equals TextW.
    Label->SetBounds(IconTextW + HMargin - TextW, VMargin, TextW, TextH);

    const int Default = DefaultMessageButton(Buttons);
    const int Cancel = CancelMessageButton(Buttons);
    // Centres the button group in the client area: (271 - 237) / 2 = 17. The loop below moves X on
    // only for buttons that are in the set, so absent kinds leave no hole.
    int X = (ClientW - GroupW) / 2;
    const int Y = IconTextH + VSpacing + VMargin;
    for (int B = 0; B < MessageButtonKindCount; ++B) {
        if (!HasButton(Buttons, TMessageButton(B))) continue;
        const TMessageButtonKind& K = MessageButtonKinds[B];
        auto* Button = new TButton(Form.get());
        Button->SetName(K.Name);
        Button->SetParent(Form.get());
        Button->SetCaption(K.Caption);
        Button->ModalResult = K.ModalResult;
        Button->Default = B == Default;
        Button->Cancel = B == Cancel;
        Button->SetBounds(X, Y, ButtonWidth, ButtonHeight);
        if (B == mbHelp) {
            // A plain pointer is enough here, because the form owns the button that holds the
            // handler. HelpContext and HelpFile are read at the click, since they are filled in
            // only after this function returns.
            TEDAClientMessageForm* Owner = Form.get();
            Button->OnClick = [Owner](TObject*) {
                // Without a positive context the click asks for no help. An empty HelpFile falls
                // back to the application's.
                if (Owner->HelpContext > 0)
                    ShowHelpRequest({Owner->HelpFile.empty() ? Application().HelpFile : Owner->HelpFile,
                                     Owner->HelpContext,
                                     false,
                                     {},
                                     nullptr});
            };
        }
        X += ButtonWidth + ButtonSpacing;
    }
    return Form;
}

TMessageButtons ClientMessageButtonsOf(const platform::TMessageRequest& Request) {
    TMessageButtons Set = 0;
    for (const platform::TMessageButton& B : Request.Buttons)
        for (int K = 0; K < MessageButtonKindCount; ++K)
            if (B.Name == MessageButtonKinds[K].Name) Set |= ButtonBit(TMessageButton(K));
    return Set;
}

int RunClientMessageForm(const platform::TMessageRequest& Request, const TClientMessagePlacement* Placement) {
    const TClientMessagePlacement Centred;
    const TClientMessagePlacement& P = Placement ? *Placement : Centred;
    // The request carries the text as the user reads it; the label gets it with every "&"
    // kept literal.
    platform::TComponentPtr<TEDAClientMessageForm> Form = CreateClientMessageForm(
        DoubleAmpersands(Request.Text), MessageKindOfIcon(Request.Icon), ClientMessageButtonsOf(Request));
    Form->SetCaption(Request.Caption);
    Form->HelpContext = P.HelpContext;
    Form->HelpFile = P.HelpFile;
    // A negative coordinate means not given. With X 100 and Y -1 the form moves to 100 and keeps
    // the vertical position it got when it was built; with both negative it is centred on the
    // active monitor instead.
    if (P.X >= 0) Form->SetLeft(P.X);
    if (P.Y >= 0) Form->SetTop(P.Y);
    if (P.X < 0 && P.Y < 0) CenterOnActiveMonitor(*Form);
    return Form->ShowModal();
}

void InstallClientMessagePresenter() {
    platform::SetMessagePresenter([](const platform::TMessageRequest& Request) -> std::optional<int> {
        // Headless, the service takes the default answer.
        if (platform::Application().Headless()) return std::nullopt;
        // The placement is read when a box is shown, not when the presenter is installed, so each
        // box gets the one current at that moment.
        return RunClientMessageForm(Request, CurrentClientMessagePlacement);
    });
}

void ResetClientMessagePresenter() { platform::SetMessagePresenter(nullptr); }

}  // namespace trazelle
