/*
 * Hosts the detail page of one series and steers its loading, its links and its closing. openApp()
 * makes the data service and queues bufferExe_slots(), which runs the page's blocking load with
 * m_loading set. waitClose() is the one way out: while a load or request is running it only asks
 * for the stop, and is called again once that has ended. Handlers that may outlive the window
 * during a nested wait check a guarded pointer before touching members.
 */
#include "appsdeswid.h"

#include "appsdatamagager.h"
#include "appsdetailwid.h"
#include "appsdetailwid_kids.h"
#include "mcbutton.h"
#include "mcontentactions.h"
#include "mmessagedialog.h"
#include "mraruduzudozihomewidget.h"
#include "mthememanage.h"

#include <QDebug>
#include <QKeyEvent>
#include <QTimer>

AppsDesWid::AppsDesWid(int moduleId, int mode, QWidget *parent)
    : QWidget(parent)
    , m_moduleId(moduleId)
    , m_mode(mode)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        resize(parent->size());

    QFont f = font();
    // The size follows the height, between 1 and 20 pixels: a height of 360 gives 10, 720 gives
    // 20, 1080 is held at 20, and 0 still gives the valid size 1.
    f.setPixelSize(qMin(20, qMax(1, int(height() / 720.0 * 20))));
    setFont(f);

    if (mode == 0)
        m_page = new AppsDetailWid_kids(this);
    else
        m_page = new AppsDetailWid(this);
    m_page->setFont(font());
    m_page->resize(size());
    connect(m_page, &AppsDetailAbs::openLink_signals, this, &AppsDesWid::openLink_slots);
    connect(m_page, &AppsDetailAbs::downDataFail_signals, this, &AppsDesWid::downDataFail_slots);
    connect(m_page, &AppsDetailAbs::operator_signals, this, &AppsDesWid::operator_slots);

    m_facade = MContentActions::shared(this);
    if (m_facade) {
        connect(m_facade, &MContentActions::updateData_signals, this, &AppsDesWid::bufferExe_slots);
        connect(m_facade, &MContentActions::loadingExit_signals, this, &AppsDesWid::waitClose);
    }

    m_close = new MCButton(this);
    m_close->setImage(MThemeManage::getInstance(this)->getPublicPath(QStringLiteral("close.png")));
    const int side = int(50 * MRaruduZudoziHomewidget::desktopSize().height() / 720.0);
    m_close->resize(side, side);
    m_close->move(width() - side, 0);
    // The page fills the whole window, so the button has to be kept above it.
    m_close->raise();
    connect(m_close, &QPushButton::clicked, this, &AppsDesWid::waitClose);

    setFocus(Qt::OtherFocusReason);
}

// Ends this window's own requests; the shared facade and other windows' services go on.
AppsDesWid::~AppsDesWid()
{
    if (m_service)
        m_service->stop();
}

void AppsDesWid::openApp(const QString &detailLink, const QString &id)
{
    Q_UNUSED(id)   // the page takes the series id from the loaded description
    show();
    // The service is made once and keeps the link of that first call; later calls only load the
    // page again.
    if (!m_service) {
        m_service = new AppsDataMagager(detailLink, m_moduleId, false, this);
        connect(m_service, &AppsDataMagager::quit_signals, this, &AppsDesWid::waitClose);
        m_page->setDataManager(m_service);
    }
    // Queued, so the blocking load starts after openApp() has returned to its caller.
    QTimer::singleShot(0, this, &AppsDesWid::bufferExe_slots);
}

void AppsDesWid::bufferExe_slots()
{
    if (m_loading)
        return;   // a reload asked while loading would nest a second wait
    QPointer<AppsDesWid> self(this);
    m_loading = true;
    if (m_facade)
        m_facade->showLoading(QString());
    m_page->initData();
    // initData() waits for the network, and the window may have been deleted meanwhile; not even
    // m_loading may be written then.
    if (!self)
        return;
    m_loading = false;
    if (m_facade)
        m_facade->hideLoading();
    // Makes up for a close that waitClose() put off during the load.
    if (m_closeAsked)
        QTimer::singleShot(0, this, &AppsDesWid::waitClose);
}

void AppsDesWid::downDataFail_slots()
{
    // One dialog at a time, and none for a load that failed because the window is closing.
    if (m_failDialog || m_closeAsked)
        return;
    m_failDialog = MMessageDialog::downloadRetry(this);
    m_failDialog->show();
    m_failDialog->raise();
    connect(m_failDialog, &MMessageDialog::closeSignal, this, &AppsDesWid::messageDalog_slots, Qt::UniqueConnection);
}


void AppsDesWid::messageDalog_slots(int type)
{
    // Type 1 asks for another try: the dialog is dropped first, so that a new failure can show a
    // fresh one. Any other type closes the window.
    if (type == 1) {
        if (m_failDialog) {
            m_failDialog->hide();
            m_failDialog->deleteLater();
            m_failDialog.clear();
        }
        QTimer::singleShot(0, this, &AppsDesWid::bufferExe_slots);
    } else {
        waitClose();
    }
}

void AppsDesWid::openLink_slots(const QString &url)
{
    qWarning() << "openLink::" << url;
    // "a.json##12" gives the link "a.json" and the item id "12"; without "##" the item id is
    // empty.
    const QStringList parts = url.split(QStringLiteral("##"));
    const QString link = parts.value(0);
    const QString itemId = parts.value(1);
    if (!m_facade)
        return;
    QPointer<AppsDesWid> self(this);
    const bool signedIn = m_facade->checkLogin();
    // The window or the facade may have gone by the time checkLogin() returns, so self is tested
    // before any member is read.
    if (!self || !signedIn || !m_facade)
        return;
    if (link.endsWith(QLatin1String(".json")))
        m_facade->openContView(QStringLiteral("book"), link, m_moduleId, m_service ? m_service->getPictureDir() : QString(),
                               1, this);
    else
        m_facade->playMedia(link, m_moduleId, itemId);
}

void AppsDesWid::operator_slots(const QString &type, const QString &data)
{
    if (!m_facade)
        return;
    if (type == QLatin1String("market"))
        m_facade->openMarket(QString::number(m_moduleId), data);
}

void AppsDesWid::waitClose()
{
    if (m_closing)
        return;
    if (m_facade && !m_facade->isReady())
        return;
    // quit_signals() can arrive before initData() has returned and then ends up here again; the
    // close still waits for bufferExe_slots() to finish.
    if (m_loading) {
        // The load in progress ends first; the close follows it.
        m_closeAsked = true;
        if (m_service)
            m_service->stop();
        return;
    }
    // False means a request is still waiting. Its end sends quit_signals(), which calls this
    // method again.
    if (m_service && !m_service->stop())
        return;
    if (!m_page->canClose())
        return;
    if (m_facade) {
        m_facade->hideLoading();
        m_facade->stopMedia(true, true);
    }
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    // Set before close(), so that further close requests return at the top.
    m_closing = true;
    setAttribute(Qt::WA_DeleteOnClose);
    close();
}

void AppsDesWid::keyPressEvent(QKeyEvent *event)
{
    // Accepted keys do not travel on to the parent widget; closing is left to the key's release.
    event->accept();
}

void AppsDesWid::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    qWarning() << "------keyReleaseEvent--begin---------";
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close) {
        qWarning() << "------keyReleaseEvent--222---------";
        // Queued, so the window closes only after this handler has returned.
        QTimer::singleShot(0, this, &AppsDesWid::waitClose);
    }
}
