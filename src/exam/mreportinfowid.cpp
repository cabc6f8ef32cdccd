/*
 * Runs the statistics page of one grade, embedded with a shared helper or standing alone with its
 * own. setConditions clears the old result and sets the title; startLoading then waits in the
 * helper for the grade's records, and showResult turns them into rows, an average and one summary
 * line. The lines collect in the helper, where compositeReport_slots reads them for the summary
 * table. Clearing and loading may let events run that delete the page, so both test a QPointer
 * before they touch members again.
 */
#include "mreportinfowid.h"

#include "loadingwid.h"
#include "mlog.h"
#include "mreportcomplexwid.h"
#include "mreporthelper.h"
#include "mreportresultitem.h"
#include "mreportresultlist.h"
#include "mreportstyle.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "screenscaledata.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
QString beforeAt(const QString &text)
{
    // "Grade 5@17" gives "Grade 5"; a text without "@" comes back whole.
    return text.section(QLatin1Char('@'), 0, 0);
}

QString betweenAts(const QString &text)
{
    // "Grade 5@17" gives "17"; a text without "@" gives an empty string.
    return text.section(QLatin1Char('@'), 1, 1);
}

void setPixelSize(QWidget *widget, int size)
{
    QFont font = widget->font();
    font.setPixelSize(std::max(1, size));
    widget->setFont(font);
}
} // namespace

// The helper stays the caller's, and the summary lines of this page join those already gathered in
// it.
MReportInfoWid::MReportInfoWid(const QString &imagePath, MReportHelper *data, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_imagePath(imagePath)
{
    build();
}

MReportInfoWid::MReportInfoWid(const QString &imagePath, QWidget *parent)
    : QWidget(parent)
    , m_data(new MReportHelper(this))   // released with the page, once
    , m_standalone(true)
    , m_imagePath(imagePath)
{
    build();
    MReportStyle::setBackgroundPicture(this, imagePath + "backgroundBlock.png");
    // The key handlers act only in the standalone form, which needs the focus to receive Escape.
    setFocus(Qt::OtherFocusReason);
}

// The language changed while the statistics show: the page's own texts follow; the title
// (the chosen names), the average and the rows are the service's and stay as they came.
void MReportInfoWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The button stands for the whole set of widgets: a language change before build has made them
    // is skipped.
    if (event->type() != QEvent::LanguageChange || !m_reportButton)
        return;
    m_reportButton->setText(tr("Report") + QStringLiteral(" > "));
    m_knowledgeLabel->setText(tr("Knowledge"));
    m_progressLabel->setText(tr("Progress rate"));
    m_hint->setText(hintText());
}

QString MReportInfoWid::hintText()
{
    return tr("Choose a subject, a teaching material and a grade on the left, then tap \"Start Query\" to see the "
              "report.");
}

// Reads m_resultList, so it can run only once build has made the list. isHidden tells whether the
// list itself was hidden, even while the page is not on screen; isVisible would be false then in
// either case.
void MReportInfoWid::updateHint()
{
    // Embedded in the query page, the statistics stay empty until the pupil has chosen.
    m_hint->setVisible(!m_standalone && m_conditions.size() < 3 && m_resultList->isHidden());
    if (m_hint->isVisible())
        m_hint->raise();
}

void MReportInfoWid::build()
{
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("TitleWid"));
    m_titleBar->setStyleSheet(QStringLiteral("QWidget#TitleWid{background-color:transparent;}"));
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(10, 0, 10, 0);
    m_title = new QLabel(m_titleBar);
    m_title->setTextFormat(Qt::PlainText);
    m_average = new QLabel(m_titleBar);
    m_average->setAlignment(Qt::AlignCenter);
    m_average->setStyleSheet(QStringLiteral("QLabel{color:rgb(242,77,77);}"));
    m_reportButton = new QPushButton(tr("Report") + QStringLiteral(" > "), m_titleBar);
    m_reportButton->setFocusPolicy(Qt::NoFocus);
    m_reportButton->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:transparent;color:rgb(73,138,245);border:0px;}"
        "QPushButton:pressed{background-color:transparent;color:rgb(204,204,204);border:0px;}"));
    connect(m_reportButton, &QPushButton::clicked, this, &MReportInfoWid::compositeReport_slots);
    // Stays hidden until showResult has stored a summary line, so that there is something to open.
    m_reportButton->hide();
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_average);
    titleLayout->addStretch();
    titleLayout->addWidget(m_reportButton);

    m_closeButton = new QPushButton(this);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    // The side follows the desktop's height and not the page's: 1080 gives 1080 / 720 * 50 = 75.
    const int side = int(ScreenScaleData::desktopSize().height() / 720.0 * 50);
    m_closeButton->setFixedSize(side, side);
    const QString closePicture = MThemeManage::getInstance(this)->getPublicPath(QStringLiteral("close.png"));
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1);background-color:transparent;}"
                                                "QPushButton:pressed{background-color:transparent;border-image:url();}")
                                     .arg(closePicture));
    // The click is only passed on as a signal; closing the page is left to the receiver.
    connect(m_closeButton, &QPushButton::clicked, this, &MReportInfoWid::quit_signals);
    m_closeButton->setVisible(m_standalone);

    m_typeBar = new QWidget(this);
    m_typeBar->setObjectName(QStringLiteral("MTypeWid"));
    MReportStyle::setBackgroundPicture(m_typeBar, m_imagePath + "titleBarBg.png");
    auto *typeLayout = new QHBoxLayout(m_typeBar);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(0);
    m_knowledgeLabel = new QLabel(tr("Knowledge"), m_typeBar);
    m_knowledgeLabel->setAlignment(Qt::AlignCenter);
    m_progressLabel = new QLabel(tr("Progress rate"), m_typeBar);
    m_progressLabel->setAlignment(Qt::AlignCenter);
    typeLayout->addWidget(m_knowledgeLabel);
    typeLayout->addWidget(m_progressLabel);

    m_list = new MyListView_ver(this);
    m_resultList = new MReportResultList(this);
    // The list holds a single item, which takes all the rows, so a new query replaces rows and
    // adds no widgets.
    m_list->addItem(m_resultList);
    m_resultList->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_typeBar);
    layout->addWidget(m_list, 1);

    QStringList frames;
    for (int i = 0; i < 6; ++i)
        frames << QStringLiteral(":/platformplugin/image/loading%1.png").arg(i);
    // The six picture paths, loading0 to loading5, travel as one string joined with "@".
    m_loading = new LoadingWid(frames.join(QLatin1Char('@')), this);
    m_loading->stop();
    m_loading->hide();
    // The button is outside the layout and older than the type bar, the list and the loading
    // picture, which would otherwise lie over it.
    m_closeButton->raise();

    m_hint = new QLabel(hintText(), this);
    m_hint->setObjectName(QStringLiteral("reportHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setStyleSheet(QStringLiteral("QLabel{color:rgb(120,120,120);background-color:transparent;}"));
    // Comes last because it needs both the hint and the result list.
    updateHint();
}

void MReportInfoWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scale shrinks with the page but does not grow past 1: a width of 495 gives 0.5, a width
    // of 1980 gives 1.
    m_sx = std::min(width() / 990.0f, 1.0f);
    m_sy = std::min(height() / 900.0f, 1.0f);
    m_titleBar->setFixedHeight(int(m_sy * 90));
    m_reportButton->setFixedHeight(int(m_sy * 90));
    const int typeHeight = int(m_sy * 57);
    m_typeBar->setFixedHeight(typeHeight);
    m_knowledgeLabel->setFixedHeight(typeHeight);
    m_progressLabel->setFixedHeight(typeHeight);
    m_closeButton->move(width() - m_closeButton->width(), 0);
    const int base = int(m_sy * 20);
    // showResult reads this size back for the rows. With m_sy = 1 it is 20, the title, button and
    // headings get 26 and the average gets 40.
    setPixelSize(this, base);
    // The casts give the braced list one element type, as labels and buttons are different
    // classes.
    for (QWidget *widget : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_reportButton),
                            static_cast<QWidget *>(m_knowledgeLabel), static_cast<QWidget *>(m_progressLabel)})
        setPixelSize(widget, base + 6);
    setPixelSize(m_average, base + 20);
    setPixelSize(m_hint, base + 6);
    // In the middle of the list's room, under the two bars.
    const int top = m_titleBar->height() + m_typeBar->height() + 5;
    const int margin = int(m_sx * 60);
    // The 5 in top and the 5 taken off here match the layout's upper and lower margins. At a width
    // of 990 the side margins of 60 leave 870 for the text.
    m_hint->setGeometry(margin, top, std::max(1, width() - 2 * margin), std::max(1, height() - top - 5));
}

// Embedded, the key is ignored so that Qt offers it to the parent; standing alone, the page keeps
// it and acts on the release.
void MReportInfoWid::keyPressEvent(QKeyEvent *event)
{
    if (m_standalone)
        event->accept();
    else
        event->ignore();
}

void MReportInfoWid::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_standalone) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close) {
        // Set before the signal, so that a receiver that closes the page also deletes it. Nothing
        // follows the signal here, because the page may be gone by then.
        setAttribute(Qt::WA_DeleteOnClose);
        emit quit_signals();
    }
}

void MReportInfoWid::setConditions(const QStringList &conditions)
{
    // A false answer means the page no longer exists, so not even m_conditions may be written.
    if (!clearResult())
        return;
    m_conditions = conditions;
    updateTitle();
    updateHint();
}

// Returns false when the page was destroyed while pending events ran; the caller must then leave
// at once.
bool MReportInfoWid::clearResult()
{
    // Asked before the list is emptied. If no rows were there, no events are run and the page
    // cannot vanish here.
    const bool shown = m_resultList->rowCount() > 0;
    m_resultList->clear();
    m_resultList->hide();
    if (shown) {
        // Pending events may close the page (the pop-up's close button, a key).
        QPointer<MReportInfoWid> self(this);
        QCoreApplication::processEvents();
        if (!self)
            return false;
    }
    m_average->clear();
    m_list->resetList();
    return true;
}

void MReportInfoWid::updateTitle()
{
    QString title;
    // "Maths@3", "Book@7" and "Grade 5@17" give "Maths Book Grade 5 ", with a space at the end.
    for (const QString &condition : qAsConst(m_conditions))
        title += beforeAt(condition) + QLatin1Char(' ');
    m_title->setText(title);
}

QString MReportInfoWid::queryId() const
{
    // Until all three choices are made the id is empty; with "Grade 5@17" as the last one it is
    // "17".
    return m_conditions.size() < 3 ? QString() : betweenAts(m_conditions.last());
}

QString MReportInfoWid::titleText() const
{
    return m_title->text();
}

QString MReportInfoWid::averageText() const
{
    return m_average->text();
}

void MReportInfoWid::startLoading()
{
    if (!m_data)
        return;
    // Emptied first, so a failed request leaves no records of an earlier grade behind.
    m_results.clear();
    m_list->show();
    m_loading->raise();
    const int side = std::max(1, int(m_sy * 70));
    m_loading->resize(side, side);
    // Centred across the list and one picture height above its middle: in a list of 800 by 500 a
    // side of 70 gives x = 365 and a top 145 below the list's own.
    m_loading->move((m_list->width() - side) / 2, m_list->y() + (m_list->height() - side) / 2 - side);
    // Started before the request, which does not return until the wait is over.
    m_loading->start(false);

    QPointer<MReportInfoWid> self(this);
    // The records go into a local list, because the page and its m_results may be destroyed while
    // the helper waits. They are copied to the member once the page is known to exist.
    QList<ReportStatObj> results;
    const bool ok = m_data->getReportResult(queryId(), results);
    if (!self)
        return;   // the page was closed while it waited
    if (ok) {
        m_results = results;
        showResult();
    }
    // Reached after success and failure alike, so the loading picture does not keep running when a
    // request fails.
    m_loading->stop();
}

void MReportInfoWid::showResult()
{
    // A successful reply without records sets no average and stores no summary line.
    if (m_results.isEmpty())
        return;
    QFont rowFont = font();
    // The page font must have been sized by resizeEvent; with a base of 20 the rows get 23.
    rowFont.setPixelSize(std::max(1, rowFont.pixelSize() + 3));
    QFont parentFont = rowFont;
    parentFont.setWeight(75);
    const QStringList evenPaths = {m_imagePath + "itemLongBg1.png", m_imagePath + "slider1Bg9.png",
                                   m_imagePath + "sliderValueBg9.png"};
    const QStringList oddPaths = {m_imagePath + "itemLongBg2.png", m_imagePath + "slider2Bg9.png",
                                  m_imagePath + "sliderValueBg9.png"};
    const int listWidth = m_list->width();
    const QSize rowSize(listWidth, std::max(1, int(m_sy * 85)));
    QVector<MReportResultItem> rows(m_results.size());
    double sum = 0;
    for (int i = 0; i < m_results.size(); ++i) {
        const ReportStatObj &record = m_results.at(i);
        MReportResultItem &item = rows[i];
        // Row and bar swap their two colours from one row to the next, so a bar always differs
        // from the row behind it.
        const bool even = i % 2 == 0;
        item.setFillColor(even ? QColor(Qt::white) : QColor(242, 243, 245));
        item.setBarColor(even ? QColor(242, 243, 245) : QColor(Qt::white));
        item.setImagePaths(even ? evenPaths : oddPaths);
        item.setName(record.name);
        item.setRatio(record.tstatis.toFloat());
        item.setParentPoint(record.isparent == QLatin1String("true"));
        if (record.tstatis.toDouble() != 0)
            sum += double(record.tstatis.toFloat());
    }
    // The rows are moved into the list and the local vector must not be used again; the height
    // below therefore asks the list for its count.
    m_resultList->setRows(std::move(rows), rowSize, rowFont, parentFont);
    m_resultList->move(0, 0);
    m_resultList->show();
    const int total = rowSize.height() * m_resultList->rowCount();
    // Four rows of 85 make 340, and in a list 500 high the content is set to 500, so it fills the
    // list.
    if (total != m_list->contentHeight())
        m_list->setContentSize(QSize(listWidth, std::max(total, m_list->height())));

    // Parents and children weigh the same. Ratios 0.5, 1 and 0 give 1.5 / 3 = 0.5, shown as a
    // percentage from 50. A text that is not a number adds 0 but still counts in the divisor.
    const double average = sum != 0 ? sum / m_results.size() : 0;
    const QString percent = MReportResultItem::percentText(average * 100);
    m_average->setText(percent);

    QStringList names;
    for (const QString &condition : qAsConst(m_conditions))
        names << beforeAt(condition);
    // The grade's id is the key, so querying a grade again replaces its line and does not add a
    // second one.
    const QString key = m_conditions.size() < 3 ? QString() : betweenAts(m_conditions.at(2));
    if (m_data)
        m_data->m_summaryRows.insert(key, names.join(QLatin1Char('@')) + QLatin1Char('@') + percent);
    // Shown after the insert, because compositeReport_slots does nothing while the map is empty.
    if (!m_standalone)
        m_reportButton->show();
    updateHint();
}

void MReportInfoWid::compositeReport_slots()
{
    if (!m_data || m_data->m_summaryRows.isEmpty())
        return;
    // Text order puts the key "10" before "9".
    const QStringList rows = m_data->m_summaryRows.values();   // ascending keys, compared as text
    // The summary is made a child of this page's parent, so it covers the whole query page and not
    // just the statistics.
    QWidget *host = parentWidget();
    // Earlier summaries are deleted at once, so at most one is left under the host.
    if (host)
        qDeleteAll(host->findChildren<MReportComplexWid *>(QStringLiteral("MReportComplexWid")));
    auto *summary = new MReportComplexWid(m_imagePath, host);
    // This name is how the cleanup above and tryQuit find the summary again.
    summary->setObjectName(QStringLiteral("MReportComplexWid"));
    // Shown before the rows are set, so the list has its laid-out width when the delayed loading
    // measures it.
    summary->show();
    summary->raise();
    summary->setRows(rows);
}

// Undoes one layer per call: with a summary open it closes that and returns false, meaning the
// page should stay. The next call finds it hidden or gone, ends a waiting request and returns
// true.
bool MReportInfoWid::tryQuit()
{
    if (QWidget *host = parentWidget()) {
        // A summary already closed waits for its deletion and no longer counts.
        for (MReportComplexWid *summary : host->findChildren<MReportComplexWid *>(QStringLiteral("MReportComplexWid"))) {
            if (!summary->isHidden()) {
                summary->close();
                return false;
            }
        }
    }
    // Ending the request makes getReportResult return false, so a startLoading still waiting can
    // finish.
    if (m_data)
        m_data->abort();
    return true;
}
