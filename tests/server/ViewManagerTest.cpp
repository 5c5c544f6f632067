/*
 * Drives a board's view manager and checks what reaches the views of the document that owns the
 * board. A call on the manager becomes one notification object with a numeric code, which is
 * handed to the document's views in list order. Two recording views keep the codes and the
 * objects, so a test calls Clear, sends something and then reads the result from them. The later
 * tests cover the conditions around a broadcast: a disabled manager, a board without a document,
 * nested holds, object lifetime, the update handlers, and the services through which the model
 * reaches the manager.
 */
#include "server/ViewManager.h"

#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "server/Document.h"
#include "server/PCBViewNotifications.h"
#include "server/ServerBase.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// A view that keeps every notification it receives (so the payload can be read afterwards)
// and notes the order in which the views were told.
class TRecordingView : public TServerDocumentView {
public:
    // AOrder belongs to the document and is shared by its recording views, so one list shows which
    // view was told first.
    TRecordingView(std::string_view Name, IServerDocument* Owner, std::vector<std::string>& AOrder)
        : TServerDocumentView(0, Name, Owner, nullptr), Order(AOrder) {}
    void ReceiveNotification(INotification* N) override {
        Codes.push_back(ViewNotificationCode(N));
        // The ComPtr takes a reference, without which the object would be gone once the broadcast
        // ends.
        Kept.emplace_back(N);
        Order.push_back(GetViewName());
    }
    std::vector<Integer> Codes;
    std::vector<ComPtr<INotification>> Kept;
    std::vector<std::string>& Order;
};

// A host document that owns a board, with two recording views.
class TBoardHostDocument : public TServerDocument, public TBoardDocument {
public:
    TBoardHostDocument() : TServerDocument(nullptr, "PCB", "Test.PcbDoc") {}
    Integer GetDocumentKind() const override { return 0; }
    // The const and the non-const form are separate virtual functions, so each needs its own
    // override; both give the same name.
    std::string GetFileName() const override { return FFileName; }
    std::string GetFileName() override { return FFileName; }
    void SetModified(Integer Value) override { TServerDocument::SetModified(Value); }
    std::vector<std::string> Order;
    // The recording views, which follow any view put first.
    TRecordingView* View(int I) {
        // Counts from the end of the list. With the two recording views alone, View(0) is index 0;
        // after PutFirst there are three views and View(0) is index 1. The list must hold at least
        // two views.
        return dynamic_cast<TRecordingView*>(FViews[FViews.size() - 2 + static_cast<size_t>(I)].Get());
    }
    // A view put at the front is told before the recording views, which lets a test see what that
    // view does to the object they receive next.
    void PutFirst(IServerDocumentView* V) { FViews.insert(FViews.begin(), ComPtr<IServerDocumentView>(V)); }

protected:
    void CreateViews() override {
        // The order of these names is the order of the view list, and so the order in which the
        // views are told.
        for (const char* Name : {"PCBEditor", "PCBNavigator"})
            AddView(platform::MakeInterfaced<TRecordingView>(Name, this, Order).Get());
    }
};

class ViewManager : public ::testing::Test {
protected:
    // The document has to exist first because the board is given a plain pointer to it, and the
    // manager is then made for that board. A new manager starts disabled, so it is switched on
    // here.
    void SetUp() override {
        Document = CreateServerObject<TBoardHostDocument>();
        Board = std::make_unique<TBoard>(static_cast<TBoardDocument*>(Document.Get()));
        Manager = CreateViewManager(*Board);
        Manager->Enabled = true;
    }
    // The manager goes before its board, since FreeViewManager takes the board as its argument.
    // The document is a member and is released after both.
    void TearDown() override {
        FreeViewManager(*Board);
        Board.reset();
    }

public:
    // Dropping Kept also gives up the views' references, which frees notifications that nobody
    // else holds. This method and Single are public because the case table calls them through a
    // ViewManager reference, which protected access would not allow from the derived test class.
    void Clear() {
        for (int I = 0; I < 2; ++I) {
            Document->View(I)->Codes.clear();
            Document->View(I)->Kept.clear();
        }
        Document->Order.clear();
    }
    // The one notification both views received, as interface I; fails when there was not
    // exactly one with that code.
    template <class I>
    ComPtr<I> Single(Integer Code) {
        for (int V = 0; V < 2; ++V) {
            // Comparing the whole list catches an extra notification as well as a missing one.
            EXPECT_EQ(Document->View(V)->Codes, std::vector<Integer>{Code});
            // Returns early because Kept[0] is read below. An ASSERT macro cannot be used here, as
            // it needs a function that returns void.
            if (Document->View(V)->Codes.size() != 1) return nullptr;
        }
        EXPECT_EQ(Document->View(0)->Kept[0], Document->View(1)->Kept[0]);  // one object for all views
        // As asks the object for interface I, so a right code with the wrong kind of payload gives
        // an empty pointer and fails.
        ComPtr<I> Payload = Document->View(0)->Kept[0].template As<I>();
        EXPECT_TRUE(Payload) << "code " << Code;
        if (Payload) {
            EXPECT_EQ(Payload->Code(), Code);
        }
        return Payload;
    }

protected:
    ComPtr<TBoardHostDocument> Document;
    std::unique_ptr<TBoard> Board;
    TViewManager* Manager = nullptr;
};

TEST_F(ViewManager, EveryOperationSendsItsCodeAndPayloadToEachView) {
    // The board is itself a primitive, so no further object is needed, and the checks compare the
    // pointer alone.
    TPrimitive* P = Board.get();  // any board object serves as the payload
    struct TCase {
        Integer Code;
        std::function<void(TViewManager&)> Send;
        std::function<void(ViewManager&)> Check;  // payload beyond the code
    };
    // Builds the check for operations whose payload is one primitive. The result of Single is
    // tested first because it is empty when the notification was missing or of the wrong kind.
    const auto Prim = [P](Integer Code) {
        return [P, Code](ViewManager& T) {
            if (auto N = T.Single<IViewNotification_Primitive>(Code)) {
                EXPECT_EQ(N->Primitive(), P);
            }
        };
    };
    // Builds the check for operations that carry nothing but their code; Single does all the
    // checking.
    const auto None = [](Integer Code) {
        return [Code](ViewManager& T) { T.Single<IViewNotification_NoParameter>(Code); };
    };
    // A row holds the expected code, the call that should produce it and the check of its payload.
    // The argument values within a call mostly differ, so that swapped coordinates would be
    // noticed.
    const std::vector<TCase> Cases = {
        {0, [P](TViewManager& M) { M.PrimitiveAdded(P); }, Prim(0)},
        {1, [P](TViewManager& M) { M.PrimitiveRemoved(P); }, Prim(1)},
        {2, [P](TViewManager& M) { M.PrimitiveModified(P); }, Prim(2)},
        {3, [P](TViewManager& M) { M.SelectionChanged(P, false); },
         [P](ViewManager& T) {
             // The flag is sent as false here; the true case is covered by the services test
             // further down.
             if (auto N = T.Single<IViewNotification_SelectionChanged>(3)) {
                 EXPECT_EQ(N->Primitive(), P);
                 EXPECT_FALSE(N->Selected());
             }
         }},
        {4, [](TViewManager& M) { M.RedrawAll(); }, None(4)},
        {5, [](TViewManager& M) { M.RefreshLists(); }, None(5)},
        {7, [P](TViewManager& M) { M.DrawPrimitive(P); }, Prim(7)},
        {8, [P](TViewManager& M) { M.InvertPrimitive(P); }, Prim(8)},
        {9, [P](TViewManager& M) { M.ShowPrimitive(P); }, Prim(9)},
        {10, [P](TViewManager& M) { M.HidePrimitive(P); }, Prim(10)},
        {12, [P](TViewManager& M) { M.RepaintPrimitive(P); }, Prim(12)},
        {14, [](TViewManager& M) { M.ZoomToRect(-1, 2, 3, 4); },
         [](ViewManager& T) {
             // The negative first value shows that coordinates keep their sign on the way to the
             // view.
             if (auto N = T.Single<IViewNotification_Rect>(14)) {
                 EXPECT_EQ((std::vector<Integer>{N->X1(), N->Y1(), N->X2(), N->Y2()}),
                           (std::vector<Integer>{-1, 2, 3, 4}));
             }
         }},
        {15, [P](TViewManager& M) { M.FocusPrimitive(P); }, Prim(15)},
        {16, [](TViewManager& M) { M.ShowLibraryWorkspace(); }, None(16)},
        {17, [](TViewManager& M) { M.SetDrawColor(0x00FF8040u); },
         [](ViewManager& T) {
             if (auto N = T.Single<IViewNotification_Color>(17)) {
                 EXPECT_EQ(N->Color(), 0x00FF8040u);
             }
         }},
        {21, [P](TViewManager& M) { M.ScreenDisplay(P, 3, 0x81); },
         [P](ViewManager& T) {
             // Mode and parts are both integers, so different values are used to show that they
             // are not exchanged.
             if (auto N = T.Single<IViewNotification_ScreenDisplay>(21)) {
                 EXPECT_EQ(N->Primitive(), P);
                 EXPECT_EQ(N->Mode(), 3);
                 EXPECT_EQ(N->Parts(), 0x81);
             }
         }},
        {22, [](TViewManager& M) { M.UpdateNow(); }, None(22)},
        {23, [](TViewManager& M) { M.RefreshSelectionDisplay(); }, None(23)},
        {24, [](TViewManager& M) { M.LayersChanged(); }, None(24)},
        {25, [](TViewManager& M) { M.SetDisplayMode(3); },
         [](ViewManager& T) {
             if (auto N = T.Single<IViewNotification_DisplayMode>(25)) {
                 EXPECT_EQ(N->Mode(), 3);
             }
         }},
        {26, [](TViewManager& M) { M.DrawLine(1, 2, 3, 4, 5); },
         [](ViewManager& T) {
             if (auto N = T.Single<IViewNotification_Line>(26)) {
                 EXPECT_EQ((std::vector<Integer>{N->X1(), N->Y1(), N->X2(), N->Y2(), N->Width()}),
                           (std::vector<Integer>{1, 2, 3, 4, 5}));
             }
         }},
        {27, [](TViewManager& M) { M.DrawOctagon(10, 20, 30, 40, 45.5); },
         [](ViewManager& T) {
             if (auto N = T.Single<IViewNotification_Octagon>(27)) {
                 EXPECT_EQ((std::vector<Integer>{N->X(), N->Y(), N->XSize(), N->YSize()}),
                           (std::vector<Integer>{10, 20, 30, 40}));
                 EXPECT_EQ(N->Angle(), 45.5);
             }
         }},
        {28, [](TViewManager& M) { M.DrawCircle(7, 8, 9); },
         [](ViewManager& T) {
             // The circle has no width in its payload, unlike the arc below.
             if (auto N = T.Single<IViewNotification_Circle>(28)) {
                 EXPECT_EQ((std::vector<Integer>{N->X(), N->Y(), N->Radius()}), (std::vector<Integer>{7, 8, 9}));
             }
         }},
        {29, [](TViewManager& M) { M.DrawRectangle(5, 6, 7, 8); },
         [](ViewManager& T) {
             // The payload interface is the one used for ZoomToRect, so a view has to go by the
             // code to tell a drawn rectangle from a zoom.
             if (auto N = T.Single<IViewNotification_Rect>(29)) {
                 EXPECT_EQ((std::vector<Integer>{N->X1(), N->Y1(), N->X2(), N->Y2()}),
                           (std::vector<Integer>{5, 6, 7, 8}));
             }
         }},
        // The same payload as DrawLine; only the code differs.
        {30, [](TViewManager& M) { M.DrawLineOutline(1, 2, 3, 4, 5); },
         [](ViewManager& T) {
             if (auto N = T.Single<IViewNotification_Line>(30)) {
                 EXPECT_EQ((std::vector<Integer>{N->X1(), N->Y1(), N->X2(), N->Y2(), N->Width()}),
                           (std::vector<Integer>{1, 2, 3, 4, 5}));
             }
         }},
        {31, [](TViewManager& M) { M.DrawArc(1, 2, 30.0, 270.0, 5, 6); },
         [](ViewManager& T) {
             // The call takes the two angles between the centre and the radius. From (1, 2, 30.0,
             // 270.0, 5, 6) the integers 1, 2, 5, 6 are centre, radius and width, and the angles
             // are read separately.
             if (auto N = T.Single<IViewNotification_Arc>(31)) {
                 EXPECT_EQ((std::vector<Integer>{N->X(), N->Y(), N->Radius(), N->Width()}),
                           (std::vector<Integer>{1, 2, 5, 6}));
                 EXPECT_EQ(N->StartAngle(), 30.0);
                 EXPECT_EQ(N->EndAngle(), 270.0);
             }
         }},
        {32, [](TViewManager& M) { M.DrawRotatedRect(1, 2, 3, 4, 5, 6, 7, 8); },
         [](ViewManager& T) {
             // The eight values are four corner points in the order given; nothing is sorted or
             // reduced to two corners.
             if (auto N = T.Single<IViewNotification_RotatedRect>(32)) {
                 EXPECT_EQ(
                     (std::vector<Integer>{N->X1(), N->Y1(), N->X2(), N->Y2(), N->X3(), N->Y3(), N->X4(), N->Y4()}),
                     (std::vector<Integer>{1, 2, 3, 4, 5, 6, 7, 8}));
             }
         }},
        {33, [](TViewManager& M) { M.DrawFocusRect(9, 8, 7, 6); },
         [](ViewManager& T) {
             // The first corner is larger than the second here, 9, 8 against 7, 6, and the values
             // still arrive unswapped.
             if (auto N = T.Single<IViewNotification_Rect>(33)) {
                 EXPECT_EQ((std::vector<Integer>{N->X1(), N->Y1(), N->X2(), N->Y2()}),
                           (std::vector<Integer>{9, 8, 7, 6}));
             }
         }},
        {35, [](TViewManager& M) { M.ZoomToBoard(false); }, None(35)},
        {39, [](TViewManager& M) { M.ModalEditBegin(); }, None(39)},
        {40, [](TViewManager& M) { M.ModalEditEnd(); }, None(40)},
        {42, [](TViewManager& M) { M.UpdateViews(); }, None(42)},
        {44, [](TViewManager& M) { M.SetFilterContrast(2); },
         [](ViewManager& T) {
             if (auto N = T.Single<IViewNotification_FilterContrastAdjustment>(44)) {
                 EXPECT_EQ(N->Level(), 2);
             }
         }},
    };
    for (const TCase& C : Cases) {
        // Adds the code to a failure message, since the cases share the same checking lines.
        SCOPED_TRACE(C.Code);
        // Without this the codes of the previous case would still be listed and Single would find
        // more than one.
        Clear();
        C.Send(*Manager);
        C.Check(*this);
        // The views are told in the order of the document's view list.
        EXPECT_EQ(Document->Order, (std::vector<std::string>{"PCBEditor", "PCBNavigator"}));
        // Codes 11, 34 and 38 are never produced.
        EXPECT_NE(C.Code, 11);
        EXPECT_NE(C.Code, 34);
        EXPECT_NE(C.Code, 38);
    }
}

TEST_F(ViewManager, NothingIsSentWhileDisabledOrWithoutADocument) {
    Clear();
    // The three calls below stand for a whole-view notice, a drawing call and a zoom; the switch
    // stops them all before a view is told.
    Manager->Enabled = false;
    Manager->RedrawAll();
    Manager->DrawLine(0, 0, 1, 1, 1);
    Manager->ZoomToBoard(true);
    EXPECT_TRUE(Document->View(0)->Codes.empty());
    EXPECT_TRUE(Document->View(1)->Codes.empty());

    TBoard Loose;  // a board of no document
    // The manager is attached to the board itself, which is why freeing it must also set the
    // board's ViewManager back to null.
    TViewManager* LooseManager = CreateViewManager(Loose);
    EXPECT_FALSE(LooseManager->Enabled);  // disabled until the board is complete
    // Switched on so that the missing document, and not the disabled state, is what RedrawAll
    // meets.
    LooseManager->Enabled = true;
    EXPECT_FALSE(LooseManager->GetDocumentInterface());
    LooseManager->RedrawAll();  // no document, no views, no failure
    FreeViewManager(Loose);
    EXPECT_EQ(Loose.ViewManager, nullptr);
}

// A hold drops what a redraw of everything covers and lets the whole-view notices through;
// holds nest, and the end of the outer one tells whether anything was dropped since it began.
TEST_F(ViewManager, AHoldDropsThePerObjectNoticesUntilItsOuterEnd) {
    // The track is not added to the board; it only serves as the object the notices name.
    TTrack Track;
    Clear();
    {
        TViewNoticeHold Outer(Manager);
        EXPECT_TRUE(Manager->NoticesHeld());
        Manager->PrimitiveAdded(&Track);
        Manager->ScreenDisplay(&Track, 2, 0);
        Manager->DrawLine(0, 0, 1, 1, 1);
        // UpdateViews is dropped during a hold like the per-object notices, while LayersChanged
        // and RefreshLists pass.
        Manager->UpdateViews();
        Manager->LayersChanged();
        Manager->RefreshLists();
        {
            // The hold depth goes from 1 to 2 here and back to 1 on Release, so notices are still
            // held afterwards.
            TViewNoticeHold Inner(Manager);
            Manager->PrimitiveRemoved(&Track);
            EXPECT_FALSE(Inner.Release());  // the outer hold still stands
        }
        // Sent after Inner has been destroyed. It is still dropped, which shows that the
        // destructor does not release a second time after an explicit Release; that would have
        // ended the outer hold.
        Manager->SelectionChanged(&Track, true);
        // Of the eight notices sent so far, two got through, in the order they were sent.
        EXPECT_EQ(Document->View(0)->Codes, (std::vector<Integer>{vnLayersChanged, vnRefreshLists}));
        // True tells the caller that something was dropped and the views need a full redraw.
        EXPECT_TRUE(Outer.Release());
        EXPECT_FALSE(Outer.Release());  // once
    }
    EXPECT_FALSE(Manager->NoticesHeld());
    Manager->PrimitiveAdded(&Track);
    EXPECT_EQ(Document->View(0)->Codes.back(), vnPrimitiveAdded);

    // A redraw of everything inside the hold covers what it dropped before; nothing dropped,
    // nothing to tell.
    Clear();
    Manager->HoldNotices();
    Manager->PrimitiveModified(&Track);
    // RedrawAll passes the hold and clears the record of the dropped PrimitiveModified, so the
    // release below reports false and no second redraw is asked for.
    Manager->RedrawAll();
    EXPECT_EQ(Document->View(0)->Codes, std::vector<Integer>{vnRedrawAll});
    EXPECT_FALSE(Manager->ReleaseNotices());
    EXPECT_FALSE(Manager->ReleaseNotices());  // an unmatched release is ignored
}

TEST_F(ViewManager, NotificationsLiveForOneBroadcastUnlessAViewKeepsThem) {
    Clear();
    Manager->UpdateNow();
    // Kept by both views only: the manager holds no reference after the broadcast.
    auto* Object = static_cast<platform::TInterfacedObject*>(
        dynamic_cast<TViewNotification*>(Document->View(0)->Kept[0].As<IViewNotification>().Get()));
    ASSERT_NE(Object, nullptr);
    // One reference for each view's Kept entry. The temporary reference taken by As above ended
    // with its statement, so a count of 3 would mean the manager still holds the object.
    EXPECT_EQ(Object->RefCount(), 2u);
    Clear();  // the views let go: the object is freed (the sanitizer sees any use after)

    // A view that takes and drops its own reference does not free it under the next view.
    class TDroppingView : public TServerDocumentView {
    public:
        using TServerDocumentView::TServerDocumentView;
        // Takes a reference and gives it back on return. If the broadcast held none of its own,
        // the count would go from 0 to 1 and back to 0, and the object would be freed before the
        // next view got it.
        void ReceiveNotification(INotification* N) override { ComPtr<INotification> Held(N); }
    };
    TBoardHostDocument* D = Document.Get();
    ComPtr<TDroppingView> First = platform::MakeInterfaced<TDroppingView>(0, "First", D, nullptr);
    // Must stand before the recording views, as the damage would show only in a view told later.
    D->PutFirst(First.Get());
    Manager->DrawCircle(1, 2, 3);
    ASSERT_EQ(Document->View(0)->Codes, std::vector<Integer>{28});
    auto C = Document->View(0)->Kept[0].As<IViewNotification_Circle>();
    ASSERT_TRUE(C);
    EXPECT_EQ(C->Radius(), 3);
}

TEST_F(ViewManager, RedrawAllRunsTheUpdateHandlersFirstNetsBeforeComponents) {
    std::vector<std::string> Calls;
    // The handler notes how many codes the first recording view has when it runs, so net:0 means
    // that the redraw notice had not been sent yet.
    const Integer Net =
        RegisterUpdateHandler([&] { Calls.push_back("net:" + std::to_string(Document->View(0)->Codes.size())); });
    const Integer Comp =
        RegisterUpdateHandler([&] { Calls.push_back("comp:" + std::to_string(Document->View(0)->Codes.size())); });
    Clear();
    Manager->RedrawAll();  // neither handler set: code 4 alone
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(Document->View(0)->Codes, std::vector<Integer>{4});

    // Registering alone runs nothing, as the first RedrawAll showed; a handler takes part once its
    // token is stored in one of these two variables.
    NetUpdateHandler.Token = Net;
    ComponentUpdateHandler.Token = Comp;
    Clear();
    Manager->RedrawAll();
    EXPECT_EQ(Calls, (std::vector<std::string>{"net:0", "comp:0"}));
    EXPECT_EQ(Document->View(0)->Codes, std::vector<Integer>{4});
    // The handlers capture the local Calls by reference, and the two handler variables outlive
    // this test, so a later RedrawAll must not find them still set.
    ResetProcessHandlers();
}

TEST_F(ViewManager, ZoomToBoardRecomputesTheExtentsOnlyWhenAsked) {
    // 123456 is a marker in both fields; if either one has changed after a call, the extents were
    // recomputed.
    Board->ExtentX1 = Board->ExtentX2 = 123456;
    Clear();
    Manager->ZoomToBoard(false);
    EXPECT_EQ(Board->ExtentX1, 123456);
    Manager->ZoomToBoard(true);
    EXPECT_FALSE(Board->ExtentX1 == 123456 && Board->ExtentX2 == 123456);
    // The flag decides only about the recomputation: both calls send the same code, and that
    // notification carries no parameter.
    EXPECT_EQ(Document->View(0)->Codes, (std::vector<Integer>{35, 35}));
}

TEST_F(ViewManager, TheModelReachesTheBoardsManagerThroughItsSeams) {
    // Connects the services used by the model to the managers of the boards; until then their
    // defaults are in place.
    InstallViewManagers();
    Clear();
    ViewServices().Notify(*Board, *Board, TViewNotice::Hide, 0, 0);
    ViewServices().Notify(*Board, *Board, TViewNotice::ScreenDisplay, 2, 5);
    ViewServices().LayersChanged(*Board);
    ViewServices().RefreshSelectionDisplay(*Board);
    ViewManagerServices().SelectionChanged(*Board, *Board, true);
    ViewManagerServices().RepaintPrimitive(*Board, *Board);
    // Six calls give seven codes, because 22, the code of UpdateNow, arrives between 23 and 3.
    EXPECT_EQ(Document->View(0)->Codes, (std::vector<Integer>{10, 21, 24, 23, 22, 3, 12}));
    // Kept runs parallel to Codes, so index 1 is the notification with code 21 and index 5 below
    // is the one with code 3.
    auto S = Document->View(0)->Kept[1].As<IViewNotification_ScreenDisplay>();
    ASSERT_TRUE(S);
    EXPECT_EQ(S->Mode(), 2);
    EXPECT_EQ(S->Parts(), 5);
    EXPECT_TRUE(Document->View(0)->Kept[5].As<IViewNotification_SelectionChanged>()->Selected());

    // A board without a manager reaches nobody.
    TBoard Other;
    ViewServices().LayersChanged(Other);
    ResetViewManagers();
    // Clears the earlier codes, so the empty list below speaks for the last call alone.
    Clear();
    ViewServices().LayersChanged(*Board);  // the seam's default: no views
    EXPECT_TRUE(Document->View(0)->Codes.empty());
}

}  // namespace
