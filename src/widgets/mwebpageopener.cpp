/*
 * A link is first turned into a checked URL and then handed to the platform's browser launcher.
 * Failure at either step ends in tell(), which runs the caller's callback before showing the
 * message.
 */
#include "mwebpageopener.h"

#include "mlog.h"
#include "mnetworkhelper.h"
#include "mplatformplugin.h"
#include "mymessagebox.h"

#include <QUrl>

bool MWebPageOpener::open(const QString &link, QWidget *parent, const std::function<void()> &beforeNotice)
{
    const QUrl url = MPlatformPlugin::webLinkUrl(link);
    if (!url.isValid()) {
        refuse(link, parent, beforeNotice);
        return false;
    }
    MLOG_WARN() << "opens" << MNetworkHelper::logSafeUrl(url.toString());
    // The fully encoded form percent-encodes characters such as spaces.
    if (MPlatformPlugin::openWebLink(url.toString(QUrl::FullyEncoded)))
        return true;
    MLOG_WARN() << "no web browser took the page";
    tell(parent, beforeNotice);
    return false;
}

void MWebPageOpener::refuse(const QString &link, QWidget *parent, const std::function<void()> &beforeNotice)
{
    // Only the first 200 characters are used, to keep the log line short.
    MLOG_WARN() << "link refused:" << mlogPrintable(MNetworkHelper::logSafeUrl(link.left(200)));
    tell(parent, beforeNotice);
}

void MWebPageOpener::tell(QWidget *parent, const std::function<void()> &beforeNotice)
{
    // Calling an empty std::function would throw.
    if (beforeNotice)
        beforeNotice();
    MyMessageBox::showMessage(noticeText(), 2000, parent);
}

QString MWebPageOpener::noticeText()
{
    return tr("The web page could not be opened.");
}
