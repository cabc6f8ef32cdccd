/*
 * Assembles the toolbar and the web view and keeps what lies over the page in step with loading.
 * The view's load signals drive both the loading sign and the failure label: a start clears an old
 * message, a failed end puts one up. The download list is a child of the web view outside any
 * layout, and one checkable action opens and closes it, so code that closes the list should go
 * through closeDownloadList to keep the button in step. Tooltips are set on the actions, at
 * construction and again after a language change.
 */
#include "mmarketwebwidget.h"

#include "mloadingicon.h"
#include "mmarketdownloadview.h"
#include "mmarketweb.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebPage>

namespace {
// The active picture serves for hover, for selection and for the checked (On) state; without one,
// the icon has the normal picture alone.
QIcon pictures(const QString &normal, const QString &active = QString())
{
    QIcon icon(normal);
    if (!active.isEmpty()) {
        icon.addFile(active, QSize(), QIcon::Active);
        icon.addFile(active, QSize(), QIcon::Selected);
        icon.addFile(active, QSize(), QIcon::Normal, QIcon::On);
    }
    return icon;
}
} // namespace

// Several children take an earlier member as their parent, so the initialisers rely on the
// declaration order in the class: the web view before the list, the bar before its button, the
// button before the badge.
MMarketWebWidget::MMarketWebWidget(QWidget *parent)
    : QWidget(parent)
    , m_web(new MMarketWeb(this))
    , m_downloads(new MMarketDownloadView(m_web))
    , m_topBar(new QWidget(this))
    , m_downloadButton(new QToolButton(m_topBar))
    , m_badge(new QLabel(m_downloadButton))
    , m_loading(new MLoadingIcon(m_topBar))
{
    m_downloads->hide();
    m_topBar->setObjectName(QStringLiteral("topbar"));
    m_topBar->setStyleSheet(QStringLiteral("background-color:#cbd3d8;"));
    m_topBar->setMaximumHeight(40);
    m_topBar->setAttribute(Qt::WA_StyledBackground);

    auto *bar = new QHBoxLayout(m_topBar);
    bar->setSpacing(2);
    bar->setContentsMargins(0, 0, 0, 0);
    const struct {
        QWebPage::WebAction action;
        const char *icon;
    } pageActions[] = {{QWebPage::Back, ":/market/back.png"},
                       {QWebPage::Forward, ":/market/forward.png"},
                       {QWebPage::Reload, ":/market/refresh.png"}};
    m_reload = new QAction(this);
    connect(m_reload, &QAction::triggered, m_web, &MMarketWeb::reload, Qt::UniqueConnection);
    for (const auto &entry : pageActions) {
        // The page's own reload is replaced by the view's, which breaks the cache.
        QAction *action = entry.action == QWebPage::Reload ? m_reload : m_web->pageAction(entry.action);
        action->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        auto *button = new QToolButton(m_topBar);
        button->setStyleSheet(QStringLiteral("QToolButton{background:transparent; border:none;}"));
        // The button takes its icon, tooltip and enabled state from the action. Back and Forward
        // therefore grey out with the page's history, and retranslate needs to touch only the
        // actions.
        button->setDefaultAction(action);
        button->setIconSize(QSize(32, 32));
        button->setArrowType(Qt::NoArrow);
        bar->addWidget(button);
    }
    bar->addSpacing(10);

    auto *downloads = new QAction(this);
    m_downloadAction = downloads;
    downloads->setObjectName(QStringLiteral("dowloadact"));
    downloads->setCheckable(true);
    downloads->setIcon(pictures(QStringLiteral(":/market/downloads.png"), QStringLiteral(":/market/downloads_activ.png")));
    // triggered carries the new checked state, which becomes the show argument: checked opens the
    // list, unchecked closes it. setChecked() does not emit triggered, so code that changes the
    // state has to use trigger() for the list to follow.
    connect(downloads, &QAction::triggered, this, &MMarketWebWidget::showDownloadList);
    m_downloadButton->setObjectName(QStringLiteral("downloadbtn"));
    m_downloadButton->setFixedSize(40, 40);
    m_downloadButton->setIconSize(QSize(40, 40));
    m_downloadButton->setDefaultAction(downloads);
    m_downloadButton->setStyleSheet(QStringLiteral(
        "QToolButton{background:transparent; border:none;}"
        "QToolButton:hover{background:rgba(255, 255, 255, 150); border:none;}"
        "QToolButton:checked{background:rgba(255, 255, 255, 128); border:none;}"));
    bar->addWidget(m_downloadButton);

    m_badge->setObjectName(QStringLiteral("numlabel"));
    // The badge is in no layout, so it is placed by hand: 20 wide from x = 20, it ends flush with
    // the right edge of the 40-pixel button.
    m_badge->setGeometry(20, 0, 20, 13);
    m_badge->setStyleSheet(QStringLiteral(
        "QLabel#numlabel{background:green; border:none; color:white; font-weight:bold;}"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->hide();

    bar->addStretch();
    m_loading->setFixedSize(30, 30);
    m_loading->setPixmap(QPixmap(QStringLiteral(":/market/loading.png")));
    m_loading->hide();
    bar->addWidget(m_loading);
    bar->addSpacing(6);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addWidget(m_web);

    connect(m_web, &QWebView::loadStarted, this, &MMarketWebWidget::onLoadStarted, Qt::UniqueConnection);
    connect(m_web, &QWebView::loadFinished, this, &MMarketWebWidget::onLoadFinished, Qt::UniqueConnection);
    connect(m_web, &QWebView::loadStarted, m_loading, &MLoadingIcon::startRotate);
    connect(m_web, &QWebView::loadStarted, m_loading, &QWidget::show);
    connect(m_web, &QWebView::loadFinished, m_loading, &QWidget::hide);
    connect(m_web, &QWebView::loadFinished, m_loading, &MLoadingIcon::stopRotate);
    // Stays after the creation of m_reload, which retranslate uses without a null check.
    retranslate();
}

// A page still loading reports its end while the view is destroyed; by then this widget is
// half gone, so the view no longer talks to it.
MMarketWebWidget::~MMarketWebWidget()
{
    disconnect(m_web, nullptr, this, nullptr);
}

void MMarketWebWidget::retranslate()
{
    m_web->pageAction(QWebPage::Back)->setToolTip(tr("Go Back"));
    m_web->pageAction(QWebPage::Forward)->setToolTip(tr("Go Forward"));
    m_reload->setToolTip(tr("Reload"));
    if (m_message)
        m_message->setText(tr("Load failed, please refresh or check your network"));
}

void MMarketWebWidget::changeEvent(QEvent *event)
{
    // Qt sends LanguageChange when a translator is installed or removed, so the texts change while
    // the window stays open.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void MMarketWebWidget::showDownloadList(bool show)
{
    if (!show) {
        m_downloads->hide();
        return;
    }
    // No layout manages the list, so it takes the page's size at each opening. Its parent is the
    // web view, which makes (0, 0) the page's corner, and raise() puts it above a failure message
    // already showing.
    m_downloads->resize(m_web->size());
    m_downloads->move(0, 0);
    m_downloads->show();
    m_downloads->raise();
}

// Triggering the checked action unchecks it and emits triggered(false), which comes back to
// showDownloadList(false). The direct call serves a list that was opened without the button;
// triggering there would check the action and show the list again.
bool MMarketWebWidget::closeDownloadList()
{
    // isHidden() asks about the list's own state, so the answer holds even while the window around
    // it is not on screen.
    if (m_downloads->isHidden())
        return false;
    // Through the button's action, so that its checked state follows the list.
    if (m_downloadAction->isChecked())
        m_downloadAction->trigger();
    else
        showDownloadList(false);
    return true;
}

QRect MMarketWebWidget::downloadBtnRect()
{
    // The button's position is relative to the bar, so the bar does the mapping. The result is in
    // global screen coordinates, and a caller has to map it into its own.
    return QRect(m_topBar->mapToGlobal(m_downloadButton->pos()), m_downloadButton->size());
}

void MMarketWebWidget::setDownloadNum(int count)
{
    if (count > 0) {
        m_badge->setText(QString::number(count));
        m_badge->show();
    } else {
        m_badge->clear();
        m_badge->hide();
    }
}

void MMarketWebWidget::removeMessage()
{
    if (!m_message)
        return;
    m_message->hide();
    m_message->deleteLater();
    // deleteLater() leaves the label alive until the event loop runs, so the QPointer would not be
    // null yet. Clearing it now makes the next failure build a new label instead of reusing a
    // dying one.
    m_message = nullptr;
}

void MMarketWebWidget::onLoadStarted()
{
    removeMessage();
}

void MMarketWebWidget::onLoadFinished(bool ok)
{
    if (ok) {
        removeMessage();
        return;
    }
    if (!m_message) {
        m_message = new QLabel(m_web);
        m_message->setObjectName(QStringLiteral("messagelabel"));
        m_message->setStyleSheet(QStringLiteral("background:transparent; font:26px; font-weight:bold;"));
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setTextFormat(Qt::PlainText);
        m_message->setWordWrap(true);
    }
    // Set at each failure, also for a label that is still there, because the page may have changed
    // size since the label was made.
    m_message->setGeometry(QRect(QPoint(0, 0), m_web->size()));
    m_message->setText(tr("Load failed, please refresh or check your network"));
    m_message->raise();
    m_message->show();
}
