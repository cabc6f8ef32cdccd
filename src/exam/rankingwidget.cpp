#include "rankingwidget.h"

#include "downfile.h"
#include "downjson.h"
#include "examhistorywid.h"
#include "examserviceurl.h"
#include "loadingwid.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mscreensize.h"
#include "mservicereply.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "rankingitem.h"
#include "rankingtopbar.h"
#include "verdirlistwid.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QtConcurrent>

namespace {
const QString kPictureTag = QStringLiteral("0@2");
// Bound values per select of recorded portraits: SQLite may allow no more than 999.
const int kUrlsPerSelect = 500;
// How long finished portraits gather before they are recorded together.
const int kRecordDelayMs = 100;

// How long the rows are built before the event loop gets its turn.
const int kBuildSliceMs = 8;

// Portraits finished on the GUI thread and not yet recorded; every lookup records them first.
QList<HeadPortraitRecord> &pendingPortraits()
{
    static QList<HeadPortraitRecord> pending;
    return pending;
}

// The batch being recorded off the GUI thread (at most one at a time, so batches keep their
// order); every lookup waits for it.
QFuture<bool> &recordingBatch()
{
    static QFuture<bool> batch;
    return batch;
}

// The portraits of that batch, for lookups that do not wait for it.
QList<HeadPortraitRecord> &recordingPortraits()
{
    static QList<HeadPortraitRecord> records;
    if (!recordingBatch().isRunning())
        records.clear();
    return records;
}

// A portrait file read past the toolkit's picture cache: a month of portraits would push the
// small pictures every row draws (hats, digits) out of it, to be read again row after row.
QPixmap readPortrait(const QString &path)
{
    return QPixmap::fromImage(QImage(path));
}

// The files recorded for the URLs, by URL, with one select per kUrlsPerSelect URLs.
QHash<QString, QString> selectRecorded(MDatabaseManager &db, const QStringList &urls)
{
    QHash<QString, QString> found;
    for (int from = 0; from < urls.size(); from += kUrlsPerSelect) {
        const QStringList part = urls.mid(from, kUrlsPerSelect);
        QVariantList values;
        values.reserve(part.size());
        for (const QString &url : part)
            values.append(url);
        QString marks = QStringLiteral("?");
        for (int i = 1; i < part.size(); ++i)
            marks += QStringLiteral(",?");
        db.selectEach(QStringLiteral("select url, path from headportriat where url in (%1)").arg(marks), values,
                      [&found](const MDatabaseManager::Row &row) {
                          found.insert(row.text(0), row.text(1));
                          return true;
                      });
    }
    return found;
}
} // namespace

bool insertHeadPortrait(const QString &url, const QString &path, const QString &reurl)
{
    return insertHeadPortraits({HeadPortraitRecord{url, path, reurl}});
}

namespace {
bool writeHeadPortraits(const QList<HeadPortraitRecord> &batch)
{
    if (batch.isEmpty())
        return true;
    MDatabaseManager db;
    if (!db.openDatabase())
        return false;
    QStringList urls;
    urls.reserve(batch.size());
    for (const HeadPortraitRecord &record : qAsConst(batch))
        urls.append(record.url);
    urls.removeDuplicates();
    const QHash<QString, QString> recorded = selectRecorded(db, urls);
    bool begun = false;
    if (batch.size() > 1)
        db.execSql(QStringLiteral("BEGIN"), begun);
    bool all = true;
    QSet<QString> written;
    for (const HeadPortraitRecord &record : qAsConst(batch)) {
        // The first record of a URL stays while its file is there; a record whose file has
        // gone (the portrait was fetched again because of it) is replaced.
        const QString old = recorded.value(record.url);
        const bool keep = written.contains(record.url) || (!old.isEmpty() && !QImage(old).isNull());
        bool ok = false;
        db.execSql(keep ? QStringLiteral("insert or ignore into headportriat (url, reurl, path) values (?, ?, ?)")
                        : QStringLiteral("insert or replace into headportriat (url, reurl, path) values (?, ?, ?)"),
                   &ok, {record.url, record.reurl, record.path});
        all = all && ok;
        written.insert(record.url);
    }
    if (begun) {
        bool committed = false;
        db.execSql(QStringLiteral("COMMIT"), committed);
        if (!committed) {
            db.execSql(QStringLiteral("ROLLBACK"));
            all = false;
        }
    }
    return all;
}

// Hands the waiting portraits to a thread of the pool, unless a batch is still being written
// (false then: the caller tries again later).
bool recordPendingInBackground()
{
    if (pendingPortraits().isEmpty())
        return true;
    if (recordingBatch().isRunning())
        return false;
    QList<HeadPortraitRecord> batch;
    batch.swap(pendingPortraits());
    recordingPortraits() = batch;
    recordingBatch() = QtConcurrent::run(writeHeadPortraits, batch);
    return true;
}
} // namespace

bool insertHeadPortraits(const QList<HeadPortraitRecord> &records)
{
    // The batch in work and the portraits still waiting go first: the first record of a URL
    // stays.
    recordingBatch().waitForFinished();
    QList<HeadPortraitRecord> batch;
    batch.swap(pendingPortraits());
    batch += records;
    return writeHeadPortraits(batch);
}

QString RankingWidget::lookupHeadPortrait(const QString &url)
{
    return recordedHeadPortraits({url}).value(url);
}

QHash<QString, QString> RankingWidget::recordedHeadPortraits(const QStringList &urls)
{
    insertHeadPortraits({});
    QStringList wanted;
    wanted.reserve(urls.size());
    for (const QString &url : urls)
        if (!url.isEmpty())
            wanted.append(url);
    wanted.removeDuplicates();
    if (wanted.isEmpty())
        return {};
    MDatabaseManager db;
    db.openDatabase();
    return selectRecorded(db, wanted);
}

RankingWidget::RankingWidget(QWidget *parent)
    : QWidget(parent)
{
    const QSize desktop = mDesktopSize();
    m_scaleX = qMin(1.0f, desktop.width() / 1200.0f);
    m_scaleY = qMin(1.0f, desktop.height() / 720.0f);

    m_topBar = new RankingTopBar(this);
    QFont titleFont = font();
    titleFont.setWeight(QFont::Bold);
    titleFont.setPixelSize(qMax(1, int(22 * m_scaleY)));
    m_topBar->setFont(titleFont);
    m_topBar->setTitle(tr("This month ranking"));

    m_subjects = new VerDirListWid(this);
    m_subjects->setBackground(themePicture(QStringLiteral("image/exam/dirlist_bg.png")));
    connect(m_subjects, &VerDirListWid::currentChanged_signals, this, &RankingWidget::subjectChanged_slots);

    m_listView = new MyListView_ver(this);
    m_myScoreLabel = new QLabel(tr("My score"));
    m_myScoreLabel->setTextFormat(Qt::PlainText);
    const int labelSize = (font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize()) - 2;
    m_myScoreLabel->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(150,150,150,150);font-size:%1px; "
                                                 "font:bold;padding-left:%2px;}")
                                      .arg(labelSize)
                                      .arg(QString::number(5 * m_scaleX, 'g', 6)));
    m_listView->addItem(m_myScoreLabel);
    m_myScoreLabel->hide();

    m_json = DownJson::sharedInstance();
    connect(m_json, &DownJson::finish_signals, this, &RankingWidget::downJsonFinish_slots);
    m_files = DownFile::sharedInstance();
    connect(m_files,
            QOverload<const QString &, const QString &, const QString &, QNetworkReply::NetworkError>::of(
                &DownFile::downFileFinish_signals),
            this, &RankingWidget::downFileFinish_slots);

    m_loading = new LoadingWid(MThemeManage::getInstance(this)->getPublicPath(QStringLiteral("loading.png")), this);
    m_loading->stop();
    setFocusPolicy(Qt::StrongFocus);

    m_recordTimer.setSingleShot(true);
    m_recordTimer.setInterval(kRecordDelayMs);
    connect(&m_recordTimer, &QTimer::timeout, this, [this] {
        if (!recordPendingInBackground())
            m_recordTimer.start();
    });
}

RankingWidget::~RankingWidget()
{
    stopDownload();
    insertHeadPortraits({});
}

void RankingWidget::setCacheDir(const QString &folder)
{
    m_cacheDir = folder;
}

void RankingWidget::stopDownload()
{
    m_json->stop(this);
    m_files->stop(this);
}

ExamHistoryWid *RankingWidget::historyPage() const
{
    return m_history.data();
}

QList<RankingItem *> RankingWidget::shownItems() const
{
    QList<RankingItem *> list;
    for (RankingItem *item : m_pool)
        if (!item->isHidden())
            list.append(item);
    return list;
}

void RankingWidget::resizeEvent(QResizeEvent *)
{
    m_subjects->resize(0, 0);
    const int left = m_subjects->x() + m_subjects->width();
    const int w = width() - m_subjects->width();
    m_topBar->setGeometry(left, 0, w, 3 * QFontMetrics(m_topBar->font()).height());
    m_myScoreLabel->resize(m_topBar->width(), 2 * m_myScoreLabel->fontMetrics().height());
    m_listView->setGeometry(left, m_topBar->height(), w, height() - m_topBar->height());
    m_loading->move(m_listView->x() + (m_listView->width() - m_loading->width()) / 2,
                    m_listView->y() + (m_listView->height() - m_loading->height()) / 2);
}

void RankingWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(150, 150, 150, 150));
    painter.drawRoundedRect(QRect(m_listView->pos(), m_listView->size() - QSize(3, 3)), 6, 6);
}

void RankingWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_topBar->setTitle(tr("This month ranking"));
    m_myScoreLabel->setText(tr("My score"));
    if (m_ownItem && !m_ownItem->hint().isEmpty())
        m_ownItem->setHint(tr("Click to view my history"));
    m_subjects->renameItems(QStringLiteral("0"), tr("All subject"));
}

void RankingWidget::loadData()
{
    if (m_subjects->count() > 0)
        m_subjects->setCurrentIndex(0);
    else
        m_subjects->appendItems({DirItemObj{QStringLiteral("0"), tr("All subject"), QString(), QString()}});
}

void RankingWidget::subjectChanged_slots(int, const QString &subjectId)
{
    m_currentSubject = subjectId;
    requestJson(examServiceUrl({QStringLiteral("examrank"), g_tarvelUid, examLanguageCode(), subjectId}), subjectId,
                1);
}

void RankingWidget::requestJson(const QString &url, const QString &subjectId, int kind)
{
    hideRankItems();
    m_loading->start(false);
    m_registry.insert(url, QString::number(kind) + QLatin1Char('@') + subjectId);
    m_json->addDownloadTask(url, 1, this);
}

void RankingWidget::hideRankItems()
{
    // The portraits shown stay with the page until the next list is shown: a list shown again
    // (another subject and back, the page opened again) is not read from the files once more.
    m_shownPortraits.clear();
    for (RankingItem *item : qAsConst(m_pool)) {
        if (!item->isHidden() && !item->headPortrait().isNull())
            m_shownPortraits.insert(RankRow::face(item->itemData()), item->headPortrait());
        item->resetItem();
        item->hide();
    }
    m_ownItem = nullptr;
    m_faceRows.clear();
    m_fetchedAgain.clear();
    m_nextItem = 0;
    m_build = Build();
    ++m_buildSerial;
    m_myScoreLabel->hide();
    m_listView->resetList();
}

void RankingWidget::downJsonFinish_slots(const QString &url, QNetworkReply::NetworkError)
{
    const auto it = m_registry.find(url);
    if (it == m_registry.end() || it.value() == kPictureTag)
        return;
    m_loading->stop();
    const QStringList tag = it.value().split(QLatin1Char('@'));
    m_registry.erase(it);
    const int kind = tag.value(0).toInt();
    const QString subject = tag.value(1);
    if (kind != 1)
        return;
    const QJsonObject reply = MServiceReply::parseObject(m_json->getResult().toUtf8());
    auto rowOf = [](const QJsonObject &o, const QString &rank) {
        QString name = MServiceReply::text(o, QLatin1String("zhName"));
        if (name.isEmpty())
            name = MServiceReply::text(o, QLatin1String("email"));
        return RankRow::make(MServiceReply::text(o, QLatin1String("userId")), name,
                             MServiceReply::text(o, QLatin1String("sums")), rank,
                             MServiceReply::text(o, QLatin1String("user_face")));
    };
    QList<ItemDataObj> rows;
    const QJsonArray data = reply.value(QLatin1String("data")).toArray();
    for (int n = 0; n < data.size(); ++n)
        rows.append(rowOf(data.at(n).toObject(), QString::number(n + 1)));
    const QJsonObject myRank = reply.value(QLatin1String("myrank")).toObject();
    const QJsonObject myScore = myRank.value(QLatin1String("myscore")).toObject();
    if (!myScore.isEmpty()) {
        m_ownRow = rowOf(myScore, MServiceReply::text(myRank, QLatin1String("my_rank")));
        rows.append(m_ownRow);
    } else {
        m_ownRow = ItemDataObj();
    }
    if (subject == m_currentSubject)
        showRanking(rows);
}

RankingItem *RankingWidget::takeRankItem()
{
    // Rows are hidden all together and taken in pool order: none before m_nextItem is free.
    for (; m_nextItem < m_pool.size(); ++m_nextItem)
        if (m_pool.at(m_nextItem)->isHidden())
            return m_pool.at(m_nextItem++);
    ++m_nextItem;
    auto *item = new RankingItem(this);
    item->resize(m_listView->width(), qMax(1, int(100 * m_scaleY)));
    connect(item, &RankingItem::clicked_signals, this, &RankingWidget::rankItemClicked_slots);
    m_pool.append(item);
    m_listView->addItem(item);
    item->show();
    return item;
}

void RankingWidget::showRanking(const QList<ItemDataObj> &rows)
{
    m_listView->show();
    m_build = Build();
    m_build.rows = rows;
    QStringList faces;
    faces.reserve(rows.size());
    for (const ItemDataObj &row : rows)
        faces.append(RankRow::face(row));
    faces.removeAll(QString());
    faces.removeDuplicates();
    // The recorded files, without waiting for portraits still being recorded: their files
    // are taken as they are.
    MDatabaseManager db;
    db.openDatabase();
    m_build.recorded = selectRecorded(db, faces);
    for (const QString &face : qAsConst(faces)) {
        const auto shown = m_shownPortraits.constFind(face);
        if (shown != m_shownPortraits.constEnd())
            m_build.loaded.insert(face, *shown);
    }
    m_shownPortraits.clear();
    for (const QList<HeadPortraitRecord> *unrecorded : {&recordingPortraits(), &pendingPortraits()})
        for (const HeadPortraitRecord &record : *unrecorded)
            if (!m_build.arrived.contains(record.url))
                m_build.arrived.insert(record.url, record.path);
    buildRows(++m_buildSerial);
}

// Places rows of the list being built for kBuildSliceMs, then lets the event loop run and goes
// on; the last slice sets the own row apart.
void RankingWidget::buildRows(quint64 serial)
{
    if (serial != m_buildSerial)
        return;   // the list was hidden or replaced meanwhile
    QElapsedTimer slice;
    slice.start();
    Build &b = m_build;
    for (; b.next < b.rows.size(); ++b.next) {
        if (b.next > 0 && slice.elapsed() >= kBuildSliceMs) {
            if (m_listView->height() < b.y)
                m_listView->setContentSize(QSize(m_listView->width(), b.y));
            QTimer::singleShot(0, this, [this, serial] { buildRows(serial); });
            return;
        }
        const ItemDataObj &row = b.rows.at(b.next);
        // The row is shown once whole (data, portrait, place): a shown row asked for a repaint
        // is weighed against all the rows at the next paint.
        RankingItem *item = takeRankItem();
        item->setData(row);
        const QString face = RankRow::face(row);
        if (!face.isEmpty())
            m_faceRows[face].append(item);
        auto picture = b.loaded.find(face);
        if (picture == b.loaded.end() && !face.isEmpty()) {
            // Each file is read once: the recorded one, else one downloaded and not yet recorded.
            QPixmap read;
            for (const QString &path : {b.recorded.value(face), b.arrived.value(face)})
                if (read.isNull() && !path.isEmpty())
                    read = readPortrait(path);
            picture = b.loaded.insert(face, read);
        }
        if (picture != b.loaded.end() && !picture->isNull()) {
            item->setHeadPortrait(*picture);
        } else if (!face.isEmpty() && !m_registry.contains(face)) {
            askForPortrait(face);
        }
        if (RankRow::userId(row) == g_tarvelUid.value() && !g_tarvelUid.isEmpty())
            item->setClickable(true);
        if (b.next == 0)
            b.x = (m_listView->width() - item->width()) / 2;
        item->move(b.x, b.y);
        item->show();
        b.y += item->height();
        b.last = item;
    }
    RankingItem *last = b.last;
    int y = b.y;
    m_build = Build();
    const QString uid = g_tarvelUid.value();
    if (last && !RankRow::userId(m_ownRow).isEmpty() && RankRow::userId(m_ownRow) == uid) {
        m_ownItem = last;
        const int hI = last->height();
        const int hL = m_myScoreLabel->height();
        const int hV = m_listView->height();
        const int top = y - hI;
        const int free = hV - top;
        int labelTop;
        if (free > hL + hI)
            labelTop = hV - hI - hL;
        else if (free > hL)
            labelTop = hV - hL;
        else
            labelTop = y;
        m_myScoreLabel->move((m_listView->width() - m_myScoreLabel->width()) / 2, labelTop);
        m_myScoreLabel->show();
        m_myScoreLabel->raise();
        last->move((m_listView->width() - last->width()) / 2, labelTop + hL);
        last->setHint(tr("Click to view my history"));
        y = labelTop + hL + 3 * (hI / 2);
    }
    if (m_listView->height() < y)
        m_listView->setContentSize(QSize(m_listView->width(), y));
}

void RankingWidget::downFileFinish_slots(const QString &url, const QString &savePath, const QString &downUrl,
                                         QNetworkReply::NetworkError error)
{
    const auto it = m_registry.find(url);
    if (it == m_registry.end() || it.value() != kPictureTag)
        return;
    m_registry.erase(it);
    if (error != QNetworkReply::NoError)
        return;
    // Every row that shows this portrait gets it: the pupil's own row may appear twice. The
    // file is read once; the record joins the next batch.
    QList<RankingItem *> rows;
    for (RankingItem *item : m_faceRows.value(url))
        if (!item->isHidden() && RankRow::face(item->itemData()) == url)
            rows.append(item);
    if (rows.isEmpty() && m_build.next < m_build.rows.size()) {
        m_build.arrived.insert(url, savePath);   // for a row of the list still being built
    } else if (rows.isEmpty()) {
        return;
    } else {
        const QPixmap picture = readPortrait(savePath);
        if (picture.isNull()) {
            fetchBrokenPortraitAgain(url, savePath);
            return;
        }
        for (RankingItem *item : qAsConst(rows))
            item->setHeadPortrait(picture);
    }
    pendingPortraits().append(HeadPortraitRecord{url, savePath, downUrl});
    if (!m_recordTimer.isActive())
        m_recordTimer.start();
}

// Portraits are written without a sync (see buildRows): after a crash a file may stand under
// its name empty or cut short, and the worker takes a file under its name as stored. Such a
// file is removed and the portrait asked for once more in this opening of the list (a body that
// is no picture at all is not fetched over and over).
void RankingWidget::fetchBrokenPortraitAgain(const QString &url, const QString &savePath)
{
    // Only a file of the page's own folder is removed.
    const QString folder = QDir::cleanPath(QFileInfo(savePath).absolutePath());
    if (!m_cacheDir.isEmpty() && folder == QDir::cleanPath(QFileInfo(m_cacheDir).absoluteFilePath()))
        QFile::remove(savePath);
    if (m_fetchedAgain.contains(url))
        return;
    m_fetchedAgain.insert(url);
    askForPortrait(url);
}

// A portrait is a cache file, fetched again when its file is found broken
// (fetchBrokenPortraitAgain): it is not synced to disk, which costs a wait on the disk per
// portrait.
void RankingWidget::askForPortrait(const QString &url)
{
    m_registry.insert(url, kPictureTag);
    m_files->addDownloadTask(url, true, m_cacheDir, this, DownFile::Write::Unsynced);
}

void RankingWidget::rankItemClicked_slots()
{
    auto *item = qobject_cast<RankingItem *>(sender());
    if (!item || g_tarvelUid.isEmpty() || RankRow::userId(item->itemData()) != g_tarvelUid.value())
        return;
    QWidget *host = parentWidget() ? parentWidget() : this;
    if (!m_history) {
        m_history = new ExamHistoryWid(host);
        m_history->resize(host->size());
    }
    m_history->show();
    m_history->raise();
    m_history->showHistory(m_currentSubject);
    setFocus(Qt::OtherFocusReason);
}

bool RankingWidget::isClosingKey(const QKeyEvent *event) const
{
    return (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close) && m_history && m_history->isVisible();
}

void RankingWidget::keyPressEvent(QKeyEvent *event)
{
    if (isClosingKey(event))
        event->accept();
    else
        event->ignore();
}

void RankingWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (!isClosingKey(event)) {
        event->ignore();
        return;
    }
    event->accept();
    m_history->hide();
    m_history->deleteLater();
    m_history = nullptr;
    if (parentWidget())
        parentWidget()->setFocus();
}
