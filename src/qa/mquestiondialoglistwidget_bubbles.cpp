// The conversation's bubbles: messages as they arrive, the pupil's files as they are sent,
// the latest stored messages when the view opens, the whole history on its own page, and
// opening an attachment with a tap on its bubble.

#include "mquestiondialoglistwidget.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mserviceconfig.h"
#include "mloadinglabel.h"
#include "mnetworkhelper.h"
#include "mnotifier.h"
#include "mopenonlinetpa.h"
#include "mplatformplugin.h"
#include "mqaprotocol.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msettingsaccess.h"
#include "mtimeouts.h"
#include "mvoicelabel.h"
#include "mvscrollwidget.h"
#include "mymessagebox.h"
#include "qachatbubble.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QUrl>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTimeLine>
#include <QTimer>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// An attachment fetched while the tapped bubble waits; generous, but never endless.
const int kAttachmentTimeoutMs = 600000;
// How long a voice without a known length animates at most (the editor's recording limit).
const int kVoiceWithoutLengthMs = 60000;

// The numbers that keep the names of two bubbles of one file apart. One generator seeded
// with the time once, so two bubbles built within the same millisecond still differ.
int bubbleNumber()
{
    static QRandomGenerator generator{quint32(QDateTime::currentMSecsSinceEpoch())};
    return int(generator.generate() >> 1);
}

QStringList rowFields(const QString &row)
{
    return MDatabaseManager::splitRecord(row);
}

// A package is started only from the questions-and-answers service or from a file here:
// a message cannot make the client fetch and run one from anywhere else.
bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// The packages the pupil sent from this installation, the newest last: each as its identity
// (device, inode, size, time of change) and its real path. The earlier version kept only the
// real paths, under a key of their own.
const QString kSettingsGroup = QStringLiteral("questionsanswers");
const QString kSentPackagesKey = QStringLiteral("sentpackages");
const QString kSentPackageFilesKey = QStringLiteral("sentpackagefiles");
const int kSentPackagesKept = 500;
const int kIdentityFields = 4;

QStringList sentPackages(const QString &key)
{
    MSettingsAccess settings;
    return settings.value(kSettingsGroup, key).toStringList();
}

// True when the real path lies inside the folder (itself resolved to its real path).
bool isInsideFolder(const QString &realPath, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && realPath.startsWith(root + QLatin1Char('/'));
}

bool statRegular(const QString &realPath, struct stat &st)
{
    return ::stat(QFile::encodeName(realPath).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// What tells one file from another at the same place: another file put there, or the file
// written again, gives another identity. Empty for no regular file.
QString fileIdentity(const QString &realPath)
{
    struct stat st;
    if (!statRegular(realPath, st))
        return QString();
    const qint64 changed = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return QStringLiteral("%1:%2:%3:%4")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(changed);
}

// Where the path begins in a record "<identity>:<real path>"; -1 for a record without one.
int recordPathStart(const QString &record)
{
    int cut = -1;
    for (int i = 0; i < kIdentityFields; ++i) {
        cut = record.indexOf(QLatin1Char(':'), cut + 1);
        if (cut < 0)
            return -1;
    }
    return cut + 1;
}

// A package the earlier version recorded knows no identity: it opens only while it is the
// pupil's own file that no other account may write.
bool ownedByThePupilAlone(const QString &realPath)
{
    struct stat st;
    return statRegular(realPath, st) && st.st_uid == ::geteuid()
           && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

} // namespace

QString MQuestionDialogListWidget::trustedPackage(const QString &address)
{
    if (MQaProtocol::isServiceAddress(address)) {
        const QUrl service(MServiceConfig::url(MServiceConfig::QuestionsAnswers, QString()));
        const QUrl package(address);
        const bool fromService =
            package.isValid() && !package.host().isEmpty()
            && package.host().compare(service.host(), Qt::CaseInsensitive) == 0
            && package.port(isHttps(package) ? 443 : 80) == service.port(isHttps(service) ? 443 : 80);
        return fromService ? address : QString();
    }
    // Links and ".." are resolved first: a name inside a folder may point anywhere.
    const QString real = QFileInfo(address).canonicalFilePath();
    if (real.isEmpty() || !QFileInfo(real).isFile())
        return QString();
    if (isInsideFolder(real, MQaProtocol::folder()) || isInsideFolder(real, MOpenOnlineTPA::downloadFolder()))
        return real;
    const QString identity = fileIdentity(real);
    bool recorded = false;
    for (const QString &record : sentPackages(kSentPackageFilesKey)) {
        const int pathStart = recordPathStart(record);
        if (pathStart < 0 || record.mid(pathStart) != real)
            continue;
        recorded = true;
        if (!identity.isEmpty() && record.left(pathStart - 1) == identity)
            return real;
    }
    if (!recorded && sentPackages(kSentPackagesKey).contains(real) && ownedByThePupilAlone(real))
        return real;
    return QString();
}

void MQuestionDialogListWidget::rememberSentPackage(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString identity = real.isEmpty() ? QString() : fileIdentity(real);
    if (identity.isEmpty())
        return;
    const QString record = identity + QLatin1Char(':') + real;
    QStringList sent = sentPackages(kSentPackageFilesKey);
    if (sent.contains(record))
        return;
    sent.append(record);
    while (sent.size() > kSentPackagesKept)
        sent.removeFirst();
    MSettingsAccess settings;
    settings.setValue(kSettingsGroup, kSentPackageFilesKey, sent);
}

namespace {

// The history page is filled in slices, one slice per turn of the event loop: the spinner keeps
// turning and the window keeps answering while a long conversation is built. The first slice,
// built at once, holds every bubble of a short conversation.
const int kHistoryFirstSliceRows = 50;
const int kHistorySliceRows = 20;

// A history page being filled: what is left to build and where the next bubble goes.
struct HistoryFill
{
    HistoryFill(MQuestionDialogListWidget *view, QWidget *content, const QFont &font)
        : builder(view, content, font, QaBubbleBuilder::Source::History)
    {
    }

    QPointer<MQuestionDialogListWidget> view;
    QPointer<QWidget> page;
    QPointer<MVScrollWidget> list;
    QPointer<QWidget> content;
    QPointer<QWidget> back;
    QPointer<TarvelTools::MLoadingLabel> spinner;
    QaBubbleBuilder builder;
    QStringList rows;
    int next = 0;
    int top = 0;
    int listHeight = 0;
};

// Lets the repaints of a widget and its children go again, as setUpdatesEnabled(true) does but
// without asking each of them for a repaint: for a list of thousands of bubbles that would
// weigh every one against all its siblings; the caller repaints the list as a whole instead.
void letUpdatesGo(QWidget *widget)
{
    widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow() && !w->testAttribute(Qt::WA_ForceUpdatesDisabled))
            letUpdatesGo(w);
    }
}

// Builds the next slice of the page's bubbles; once the last is built, shows the list with
// the newest message in view and the Return button. A page closed or a view gone in between
// ends the fill (the pending slice goes with the page).
//
// While it is filled the list stands at no height: nothing of it shows, yet each bubble is
// polished and shown as its slice is built, instead of thousands at once when the list appears.
// Its repaints are held meanwhile, so no bubble is marked for painting (each would be weighed
// against all its siblings at the next paint), and it counts as opaque, so the page's repaints
// while the spinner turns take the empty list for what it covers instead of looking through all
// its bubbles; the list is painted once, as a whole, when it takes its height.
void fillHistory(const std::shared_ptr<HistoryFill> &fill)
{
    if (fill->next == 0) {
        fill->listHeight = fill->list->height();
        fill->list->resize(fill->list->width(), 0);
        fill->content->setUpdatesEnabled(false);
        fill->list->setAttribute(Qt::WA_OpaquePaintEvent);
        fill->list->show();
        // The turning spinner stays on top: its repaints need not look through the bubbles.
        if (fill->spinner)
            fill->spinner->raise();
    }
    const int end = qMin(fill->rows.size(),
                         fill->next + (fill->next == 0 ? kHistoryFirstSliceRows : kHistorySliceRows));
    while (fill->next < end) {
        fill->builder.addRow(rowFields(fill->rows.at(fill->next++)), bubbleNumber(), fill->top);
        if (!fill->view || !fill->page || !fill->list || !fill->content)
            return;
        if (fill->top > fill->listHeight)
            fill->content->resize(fill->list->width(), fill->top);
    }
    if (fill->next < fill->rows.size()) {
        QTimer::singleShot(0, fill->page.data(), [fill] { fillHistory(fill); });
        return;
    }
    fill->rows.clear();
    fill->list->setAttribute(Qt::WA_OpaquePaintEvent, false);
    fill->content->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
    letUpdatesGo(fill->content);
    fill->list->resize(fill->list->width(), fill->listHeight);
    fill->content->update();
    fill->list->scrollTo(QPoint(0, fill->top));
    fill->list->setScrollBarVisible(false);
    if (fill->back)
        fill->back->show();
    if (fill->spinner) {
        fill->spinner->stopLoading();
        fill->spinner->hide();
        fill->spinner->deleteLater();
    }
}

} // namespace

void MQuestionDialogListWidget::placed(int top)
{
    if (top > scrollArea->height())
        contentWidget->resize(scrollArea->width(), top);
    scrollArea->scrollTo(QPoint(0, top));
    placeWaitingText();
}

void MQuestionDialogListWidget::showWaitingText(const QString &question, const QString &text)
{
    dropWaitingText();
    if (question != questionId)
        return;
    // The bubble is built in a layer of its own, so it can follow the bubbles that come in
    // while it waits and leave no gap when it goes.
    auto *layer = new QWidget(contentWidget);
    layer->setObjectName(QStringLiteral("waitingtext"));
    layer->resize(contentWidget->width(), 0);
    QaBubbleBuilder builder(this, layer, detailWidget->font(), QaBubbleBuilder::Source::Arrived);
    int bottom = 0;
    if (!builder.addWaitingText(text, tr("Sending…"), bottom).body) {
        delete layer;
        return;
    }
    layer->resize(contentWidget->width(), bottom);
    auto *faded = new QGraphicsOpacityEffect(layer);
    faded->setOpacity(0.55);
    layer->setGraphicsEffect(faded);
    waitingBubble = layer;
    layer->show();
    placeWaitingText();
}

void MQuestionDialogListWidget::placeWaitingText()
{
    if (!waitingBubble)
        return;
    waitingBubble->move(0, nextTop);
    waitingBubble->raise();
    const int bottom = nextTop + waitingBubble->height();
    if (bottom > contentWidget->height())
        contentWidget->resize(scrollArea->width(), bottom);
    scrollArea->scrollTo(QPoint(0, bottom));
}

void MQuestionDialogListWidget::dropWaitingText()
{
    if (!waitingBubble)
        return;
    delete waitingBubble.data();
    contentWidget->resize(scrollArea->width(), qMax(scrollArea->height(), nextTop));
    scrollArea->scrollTo(QPoint(0, nextTop));
}

void MQuestionDialogListWidget::addDialog(const QString &record)
{
    const QStringList fields = rowFields(record);
    if (fields.size() < 12 || fields.at(1) != questionId)
        return;
    QPointer<MQuestionDialogListWidget> self(this);
    QaBubbleBuilder builder(this, contentWidget, detailWidget->font(),
                            QaBubbleBuilder::Source::Arrived);
    const QaBubbleBuilder::Bubble bubble = builder.addRow(fields, bubbleNumber(), nextTop);
    if (!self || !bubble.body)
        return;
    if (bubble.teacher)
        emit readNewMessage(-1);
    if (!self)
        return;
    placed(nextTop);
}

void MQuestionDialogListWidget::sendFile(int type, const QString &str, const QString &,
                                         const QString &question_id, bool isUploaded,
                                         const QString &thumb, const QString &time)
{
    // Every view hears of every file sent; a package the pupil sends may be opened from here on.
    if (type == 4)
        rememberSentPackage(str);
    if (question_id != questionId)
        return;
    QaBubbleBuilder builder(this, contentWidget, detailWidget->font(), QaBubbleBuilder::Source::Sent);
    if (!builder.addSentFile(type, str, isUploaded, thumb, time, nextTop).body)
        return;
    placed(nextTop);
    scrollArea->setScrollBarVisible(false);
    QCoreApplication::processEvents();
}

void MQuestionDialogListWidget::loadData()
{
    QStringList rows;
    {
        MDatabaseManager db;
        db.selectRecoderFromAqlistTop10(rows, questionId, g_tarvelUid.value());
    }
    QPointer<MQuestionDialogListWidget> self(this);
    QaBubbleBuilder builder(this, contentWidget, detailWidget->font(),
                            QaBubbleBuilder::Source::Stored);
    nextTop = 0;
    for (const QString &row : qAsConst(rows)) {
        if (!builder.addRow(rowFields(row), bubbleNumber(), nextTop).body) {
            if (!self)
                return;
            continue;
        }
        placed(nextTop);
        scrollArea->setScrollBarVisible(false);
        QCoreApplication::processEvents();
        if (!self)
            return;
    }
    loaded = true;
}

QPixmap MQuestionDialogListWidget::returnPicture() const
{
    QPixmap picture(t(120), t(57));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, t(50));
    gradient.setColorAt(0, QColor(QStringLiteral("#d9d9d9")));
    gradient.setColorAt(1, QColor(QStringLiteral("#c4c3c3")));
    painter.setPen(QColor(QStringLiteral("#858585")));
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0.5, 0.5, picture.width() - 1, picture.height() - 1), 1, 1);
    QFont font = this->font();
    font.setPixelSize(qMax(1, t(26)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, tr("Return"));
    return picture;
}

// The history page's Return key is painted again in the pupil's new language, and a waiting
// text's note is written in it.
void MQuestionDialogListWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    for (QWidget *page : findChildren<QWidget *>(QStringLiteral("historypage"), Qt::FindDirectChildrenOnly)) {
        if (auto *back = page->findChild<MScrollAnimItem *>(QStringLiteral("return"), Qt::FindDirectChildrenOnly))
            back->setPixmap(returnPicture());
    }
    if (waitingBubble) {
        if (auto *note = waitingBubble->findChild<QLabel *>(QStringLiteral("sendingnote")))
            note->setText(tr("Sending…"));
    }
}

void MQuestionDialogListWidget::loadAllData()
{
    QPointer<MQuestionDialogListWidget> self(this);
    QPointer<QWidget> page = new QWidget(this);
    page->setObjectName(QStringLiteral("historypage"));
    page->setGeometry(0, 0, width(), height());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    const QPixmap background(themePicture(QStringLiteral("image/questions_background.jpg")));
    if (!background.isNull())
        pal.setBrush(QPalette::Window,
                     QBrush(background.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    page->setPalette(pal);
    page->setAutoFillBackground(true);

    auto *back = new MScrollAnimItem(page);
    back->setObjectName(QStringLiteral("return"));
    back->setGeometry(page->width() - t(130), page->height() - t(76), t(120), t(57));
    back->setPixmap(returnPicture());
    back->setAnimationEnabled(true);
    back->hide();
    connect(back, &MScrollAnimItem::clicked, this, &MQuestionDialogListWidget::onBntClickedSlot);

    auto *spinner = new TarvelTools::MLoadingLabel(page);
    spinner->setObjectName(QStringLiteral("loadinglabel"));
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    spinner->setGeometry((page->width() - t(100)) / 2, (page->height() - t(100)) / 2, t(100), t(100));
    spinner->show();
    spinner->startLoading();
    page->show();
    QCoreApplication::processEvents();
    if (!self || !page)
        return;

    auto *list = new MVScrollWidget(false, page);
    list->setGeometry(0, t(5), page->width(), page->height() - t(86));
    auto *content = new QWidget;
    QPalette clear = pal;
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setBrush(QPalette::Window, Qt::transparent);
    content->setPalette(clear);
    content->setAutoFillBackground(true);
    content->resize(list->size());
    list->setWidget(content);
    list->hide();
    QCoreApplication::processEvents();
    if (!self || !page)
        return;

    auto fill = std::make_shared<HistoryFill>(this, content, page->font());
    {
        MDatabaseManager db;
        db.selectAllRecoderFromAqlist(fill->rows, questionId, g_tarvelUid.value());
    }
    fill->view = this;
    fill->page = page;
    fill->list = list;
    fill->content = content;
    fill->back = back;
    fill->spinner = spinner;
    fillHistory(fill);
}

void MQuestionDialogListWidget::openAccessorySlot()
{
    QPointer<MScrollItem> bubble = qobject_cast<MScrollItem *>(sender());
    if (!bubble)
        return;
    disconnect(bubble, &MScrollItem::clicked, this, &MQuestionDialogListWidget::openAccessorySlot);
    QPointer<MQuestionDialogListWidget> self(this);
    const QString name = bubble->objectName();
    const QStringList fields = name.split(QStringLiteral("::"), Qt::KeepEmptyParts);
    const int kind = fields.value(0).toInt();
    const QString address = fields.value(1);
    QString path = address;
    auto bar = [&]() -> QProgressBar * {
        return bubble ? bubble->findChild<QProgressBar *>(QStringLiteral("progress") + name) : nullptr;
    };

    bool ready = true;
    if ((kind == 0 || kind == 2 || kind == 3) && MQaProtocol::isServiceAddress(address)) {
        MQaProtocol::folder();
        path = MQaProtocol::filePath(MQaProtocol::lastPiece(address));
        if (path.isEmpty()) {
            ready = false;
        } else if (!QFile::exists(path)) {
            MNetworkHelper downloader;
            downloader.setObjectName(name);
            if (QProgressBar *progress = bar()) {
                if (kind != 3)
                    progress->show();
                connect(&downloader, &MNetworkHelper::updateDataReadProgress, this,
                        qOverload<qint64, qint64>(&MQuestionDialogListWidget::updateProgress));
            }
            // An attachment may have moved on the service: a redirect to another http(s)
            // address is followed, any other target refused.
            ready = downloader.downloadFileByBlock(address, path,
                                                   MTimeouts::effective(kAttachmentTimeoutMs));
            if (!self)
                return;
            if (QProgressBar *progress = bar())
                progress->hide();
            ready = ready && QFile::exists(path);
            MQaProtocol::keepOwnerOnly(path);
        }
        if (!ready)
            MyMessageBox::showMessage(tr("Download failed,please try again later"),
                                      2000, this);
    }

    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    if (ready && bubble) {
        switch (kind) {
        case 0:
            platform->viewPicture(path);
            break;
        case 2: {
            if (auto *voice = bubble->findChild<MVoiceLabel *>(QStringLiteral("voicelabel"))) {
                voice->timeLine->start();
                if (fields.size() > 3) {
                    QTimer::singleShot(fields.at(2).toInt() * 1000, voice, &MVoiceLabel::stopVoice);
                } else {
                    // An own recording not yet renamed by the manager carries no length.
                    connect(platform->getNotifier(), &MNotifier::mediaCompleted, voice,
                            &MVoiceLabel::stopVoice, Qt::UniqueConnection);
                    QTimer::singleShot(kVoiceWithoutLengthMs, voice, &MVoiceLabel::stopVoice);
                }
            }
            platform->stopAudio();
            platform->playAudio(path);
            platform->startAudio();
            break;
        }
        case 3:
            platform->playVideo(path, 0, 0, 800, 600, 1, false, nullptr);
            break;
        case 4: {
            const QString package = trustedPackage(address);
            if (package.isEmpty()) {
                MLOG_WARN() << "package refused, not from the service:" << address.left(200);
                MyMessageBox::showMessage(tr("This file cannot be opened"), 2000, this);
                break;
            }
            auto *opener = new MOpenOnlineTPA(QStringList(), this);
            opener->setObjectName(name);
            if (MQaProtocol::isServiceAddress(address)) {
                if (QProgressBar *progress = bar()) {
                    progress->show();
                    connect(opener, &MOpenOnlineTPA::downloadPregressSignal, this,
                            qOverload<qint64, qint64>(&MQuestionDialogListWidget::updateProgress));
                }
                opener->donwloadTPA(address, nullptr);
                if (!self)
                    return;
                opener->openCachedTPA(5, QString());
                if (QProgressBar *progress = bar())
                    progress->hide();
            } else {
                // The very file that was checked, not the address that led to it.
                opener->loadLocalTPA(package);
                if (!self)
                    return;
                opener->openCachedTPA(5, QString());
            }
            opener->deleteLater();
            break;
        }
        default:
            break;
        }
    }
    if (self && bubble)
        connect(bubble, &MScrollItem::clicked, this, &MQuestionDialogListWidget::openAccessorySlot,
                Qt::UniqueConnection);
}
