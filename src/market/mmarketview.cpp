/*
 * Shows a web page with its download list through a graphics scene, below a painted title bar with
 * a close button. initWidget builds the scene, starts the load and, given a manager, joins its
 * signals to the page, the list and this window; the manager and any address of its own must
 * therefore be set before it. Whenever the page's script world is cleared, addJSObject decides
 * whether the page gets the manager's object. A close key's press and release work as a pair
 * through m_closeKey and m_closeKeyTarget.
 */
#include "mmarketview.h"

#include "mclosekeypress.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mmarketdownloadview.h"
#include "mmarketweb.h"
#include "mmarketwebwidget.h"
#include "mstorepageobject.h"
#include "mtipsbox.h"
#include "tpadownloadmanager.h"

#include <QFinalState>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalTransition>
#include <QStackedWidget>
#include <QState>
#include <QStateMachine>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>

namespace {
const int kTitleHeight = 50;
}

MMarketView::MMarketView(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("border:none;"));
    setScene(m_scene);
    setFocus();
    // Keeps the scene's origin in the window's corner even if the window is larger than the scene.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    centerOn(0, 0);
}

void MMarketView::initWidget()
{
    // The openers size the window to themselves before this call.
    const QSize d = size().isEmpty() ? QSize(1200, 720) : size();
    // One scene unit is one pixel of the window: at the fallback size the title takes the top 50
    // and the page the 1200 x 670 below.
    m_scene->setSceneRect(0, 0, d.width(), d.height());

    QPixmap title(d.width(), kTitleHeight);
    title.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the scene.
        QPainter painter(&title);
        QLinearGradient gradient(0, 0, d.width(), 0);
        gradient.setColorAt(0, QColor(QStringLiteral("#2f4c5c")));
        gradient.setColorAt(1, QColor(QStringLiteral("#8ca3af")));
        painter.setPen(Qt::NoPen);
        painter.fillRect(title.rect(), gradient);
    }
    m_scene->addPixmap(title)->setPos(0, 0);

    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("closebutton"));
    QIcon icon(QStringLiteral(":/market/delete.png"));
    icon.addFile(QStringLiteral(":/market/delete_activ.png"), QSize(), QIcon::Active);
    close->setIcon(icon);
    close->setIconSize(QSize(15, 15));
    close->setFixedSize(40, 20);
    close->setStyleSheet(QStringLiteral(
        "QPushButton{background:transparent; border:none;}QPushButton:hover{background:rgba(255, 255, 255, 100); "
        "border-bottom-left-radius:6px; border-bottom-right-radius:6px;}QPushButton:pressed{background:transparent; border:none;}"));
    connect(close, &QPushButton::clicked, this, &MMarketView::onBack);
    // The scene's proxy takes ownership of the parentless button, and likewise of the stack below.
    m_scene->addWidget(close)->setPos(d.width() - 45, 0);

    auto *stack = new QStackedWidget;
    stack->resize(d.width(), d.height() - kTitleHeight);
    m_page = new MMarketWebWidget;
    m_page->setObjectName(QStringLiteral("webwidget"));
    m_page->resize(d.width(), d.height() - kTitleHeight);
    m_web = m_page->getWebView();
    // Connected before the load starts, so the first page's clearing is caught too.
    connect(m_web->page()->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this, &MMarketView::addJSObject);
    stack->addWidget(m_page);
    m_scene->addWidget(stack)->setPos(0, kTitleHeight);

    // An address already set wins over the home page of the manager's category.
    if (m_url.isEmpty() && m_manager)
        m_url = MMarketWeb::storeHomeUrl(m_manager->categoryId());
    MLOG_WARN() << MNetworkHelper::logSafeUrl(m_url) << (m_manager ? m_manager->categoryId() : 0);
    m_web->load(QUrl(m_url));

    if (m_manager) {
        m_pageObject = MStorePageObject::create(m_manager, this);
        // Downloads the manager already holds get their rows here; later ones come through
        // addNewDownload.
        m_page->getDownloadView()->addItems(m_manager->getDownloadItems(), m_manager->mode());
        connect(m_manager, &TPADownloadManager::addNewDownload, m_page->getDownloadView(),
                &MMarketDownloadView::insertNewDownload);
        // Passed on as this window's own signal, which drives the animation set up at the end.
        connect(m_manager, &TPADownloadManager::addNewDownload, this, &MMarketView::addDowload);
        connect(m_manager, &TPADownloadManager::downloadNumChanged, m_page, &MMarketWebWidget::setDownloadNum);
        connect(m_manager, &TPADownloadManager::coinsInsufficient, this, &MMarketView::showDialog);
        // The signal tells only of changes, so the number at the start is set by hand.
        m_page->setDownloadNum(m_manager->downloadingQueue().size());
    }
    showAddDownloadAnim();
}

void MMarketView::addJSObject()
{
    QWebFrame *frame = m_web ? m_web->page()->mainFrame() : nullptr;
    if (!frame || !m_manager)
        return;
    // Only the store's own pages see the object; a page of another host (a link, a redirect)
    // gets nothing, so it can neither start downloads nor read the session.
    if (!MMarketWeb::isStoreUrl(frame->url()))
        return;
    if (!m_pageObject)
        m_pageObject = MStorePageObject::create(m_manager, this);
    // A clearing drops the object from the script world, so the one page object is added again
    // each time.
    frame->addToJavaScriptWindowObject(QStringLiteral("TPADownloadManager"), m_pageObject);
}

// Both the close button and the release of a close key end here. Receivers of closeSignal hear of
// it after close() has run.
void MMarketView::onBack()
{
    if (parentWidget())
        parentWidget()->setFocus(Qt::ActiveWindowFocusReason);
    close();
    emit closeSignal(0);
}

// Escape and Close close one layer each, the topmost first: the download list, then whatever
// the page shows over itself (it takes the key), then the window. A release acts only where
// its press went: the release of a press the list or the page took, or that went to a box over
// the window, never closes the window.
void MMarketView::keyPressEvent(QKeyEvent *event)
{
    if (!MCloseKeyPress::isCloseKey(event->key())) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;   // a held key closes no more than its first press did
    // Noted before any layer is tried: if the list takes the press, the target stays None and the
    // release does nothing.
    m_closeKey = event->key();
    m_closeKeyTarget = CloseKeyTarget::None;
    if (m_page && m_page->closeDownloadList())
        return;
    // Ignored for the moment, so that the accepted flag after the base call tells whether
    // something in the scene used the key.
    event->ignore();
    QGraphicsView::keyPressEvent(event);
    m_closeKeyTarget = event->isAccepted() ? CloseKeyTarget::Page : CloseKeyTarget::Window;
    // Accepted whoever used it, so the key does not travel on to the parent widget.
    event->accept();
}

void MMarketView::keyReleaseEvent(QKeyEvent *event)
{
    if (!MCloseKeyPress::isCloseKey(event->key())) {
        QGraphicsView::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // A held key may bring repeated releases too; they must not use up the note meant for the real
    // one.
    if (event->isAutoRepeat())
        return;
    // Only the key pressed last counts. Press Escape, press Close, release Escape: the keys
    // differ, so nothing closes, and as the note is then cleared, releasing Close does nothing
    // either.
    const CloseKeyTarget target = m_closeKey == event->key() ? m_closeKeyTarget : CloseKeyTarget::None;
    m_closeKey = 0;
    m_closeKeyTarget = CloseKeyTarget::None;
    if (target == CloseKeyTarget::Page) {
        QGraphicsView::keyReleaseEvent(event);
        event->accept();
    } else if (target == CloseKeyTarget::Window) {
        onBack();
    }
}

// A state machine moves a label over the download button: it rests hidden in the big state, and
// addDowload shows it and shrinks it to nothing in 500 ms. The label's name marks the setup as
// done, so a second call changes nothing.
void MMarketView::showAddDownloadAnim()
{
    if (findChild<QLabel *>(QStringLiteral("animlabel")) || !m_page)
        return;
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("animlabel"));
    label->setPixmap(QPixmap(QStringLiteral(":/market/downloads_activ.png")));
    label->setScaledContents(true);
    // The label lies over the button, so clicks have to pass through it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The page is drawn through the scene, so the button's place on screen is its place in the
    // page moved below the title bar (the scene's top-left corner is the window's).
    if (m_page->layout())
        m_page->layout()->activate();
    const QWidget *button = m_page->findChild<QWidget *>(QStringLiteral("downloadbtn"));
    const QRect r(button->mapTo(m_page, QPoint(0, 0)) + QPoint(0, kTitleHeight), button->size());
    label->setGeometry(r);
    label->hide();

    auto *machine = new QStateMachine(this);
    machine->setObjectName(QStringLiteral("downloadmachine"));
    auto *group = new QState(machine);
    auto *big = new QState(group);
    auto *small = new QState(group);
    // A 30 x 30 button gives a 50 x 50 label here, and the small state shrinks it to the button's
    // centre.
    big->assignProperty(label, "geometry", r.adjusted(-10, -10, 10, 10));
    small->assignProperty(label, "geometry", QRect(r.center(), QSize(0, 0)));
    group->setInitialState(big);
    machine->setInitialState(group);
    auto *animation = new QPropertyAnimation(label, "geometry", machine);
    animation->setDuration(500);
    // As the default animation it serves both ways, so the return to big is animated as well, with
    // the label hidden.
    machine->addDefaultAnimation(animation);
    big->addTransition(this, &MMarketView::addDowload, small);
    // The small state leaves only when the animation ends, so a download added during the
    // shrinking does not restart it.
    small->addTransition(animation, &QPropertyAnimation::finished, big);
    connect(this, &MMarketView::addDowload, label, &QWidget::show);
    connect(this, &MMarketView::addDowload, label, &QWidget::raise);
    connect(animation, &QPropertyAnimation::finished, label, &QWidget::hide);
    machine->start();
}

void MMarketView::showDialog(int balance)
{
    // Name, id and balance in one string, such as "Ann(7)@30".
    const QString text = g_userName.value() + QLatin1Char('(') + g_tarvelUid.value() + QStringLiteral(")@")
                         + QString::number(balance);
    auto *box = new MTipsBox(text, this);
    box->show();
    box->raise();
    box->setCountdown(10000);
    // The box is the timer's context: if it is destroyed within the two seconds, the call is
    // dropped.
    QTimer::singleShot(2000, box, &MTipsBox::startTimer);
}
