/*
 * Asks the object for IViewNotification, so the code can be read without knowing its payload
 * class.
 */
#include "server/PCBViewNotifications.h"

namespace trazelle {

Integer ViewNotificationCode(INotification* Notification) {
    if (!Notification) return -1;
    const ComPtr<IViewNotification> View = platform::QueryInterfaceAs<IViewNotification>(Notification);
    return View ? View->Code() : -1;
}

}  // namespace trazelle
