/*
 * Reads the pupil's stored questions as text records, turns them into clickable rows on the left
 * half of a desktop-sized page, and slides the tapped question's conversation in on the right
 * half. A row carries its identity in its object name, which becomes currentQuestion and is split
 * again to tell the conversation view what it is about. Picture downloads and event processing in
 * the middle of a method can let the page be deleted, so such methods hold a QPointer to it and
 * test that before touching members again. Sent messages lead to a queued rebuild of the rows,
 * while animFinishd drives the conversation from slide-out through replacement and slide-in to
 * loading.
 */
#include "mquestionwidget.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mnetworkhelper.h"
#include "mqaprotocol.h"
#include "mquestiondialoglistwidget.h"
#include "mquestionmanager.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"
#include "screenscaledata.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

namespace {

QSize desktop()
{
    return ScreenScaleData::desktopSize();
}

QString themed(const QString &picture)
{
    return themePicture(picture);
}

const char kRowText[] = "questionText";

// A text laid out in lines of width as a word-wrapped label shows it, typed line breaks kept:
// at most maxLines lines; when the text needs more, the last one ends in "…".
QStringList fittedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QString flow = text;
    // The two-character break is reduced first, so it counts as one break and leaves no carriage
    // return among the words. QTextLayout then breaks at a line separator, which it does not do at
    // a plain newline.
    flow.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    flow.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFontMetrics metrics(font);
    QTextLayout layout(flow, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < maxLines;
         line = layout.createLine()) {
        line.setLineWidth(width);
        QString words = flow.mid(line.textStart(), line.textLength());
        const bool last = lines.size() == maxLines - 1;
        const bool more = line.textStart() + line.textLength() < flow.size();
        // With maxLines 1, "ab", a break and "cd" give the first line as "ab" with text left over;
        // rest is cut at index 2 and becomes "ab…". The mark is added by hand because elidedText
        // leaves a short line as it is, which would hide that more follows. Without a further
        // break the whole remainder goes to elidedText, which shortens it to the width.
        if (last && more) {
            // The rest of the text on this line: up to its next line break, then "…".
            QString rest = flow.mid(line.textStart());
            const int cut = rest.indexOf(QChar::LineSeparator);
            rest = cut < 0 ? rest : rest.left(cut).trimmed() + QChar(0x2026);
            words = metrics.elidedText(rest, Qt::ElideRight, width);
        }
        // A line's range can include the separator that ended it; the caller joins the lines with
        // its own newlines, so a kept one would break twice.
        words.remove(QChar::LineSeparator);
        lines << words;
    }
    layout.endLayout();
    return lines;
}

// A row's words: the course the question is about on the first line, then the question on the
// lines left. The label's size is fixed: a line that cannot hold the rest of its words ends in
// "…" (the conversation shows them whole), and no line is cut through its letters.
void writeRowText(QLabel *text)
{
    text->ensurePolished();   // the font comes with the style sheet
    const QFont font = text->font();
    const QRect room = text->contentsRect();
    const int width = qMax(1, room.width());
    // Whole lines only: a room 60 high with a line spacing of 25 gives 60 / 25 = 2 rows, one for
    // the course and one for the question. The inner qMax prevents a division by zero, the outer
    // one keeps the course line even in a label too low for it.
    const int rows = qMax(1, room.height() / qMax(1, QFontMetrics(font).lineSpacing()));
    QString course = QObject::tr("Courses") + QStringLiteral(": ") + text->property("course").toString();
    // The course has a single line, so a break inside its name would push the rest of the name
    // behind "…".
    course.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList lines = fittedLines(course, font, width, 1);
    if (rows > 1)
        lines += fittedLines(text->property("question").toString(), font, width, rows - 1);
    text->setText(lines.join(QLatin1Char('\n')));
}

} // namespace

// The records and both scales must be there before the init calls: t() multiplies by xScale, and
// initQuestionRows walks questionRows.
MQuestionWidget::MQuestionWidget(QWidget *parent) : QWidget(parent)
{
    setFocus(Qt::ActiveWindowFocusReason);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::transparent);
    setPalette(pal);
    resize(desktop());
    move(0, 0);
    {
        // The inner block ends the database object before the rows are built, which can take a
        // while when pictures have to be fetched.
        MDatabaseManager db;
        db.selectQuestionListFromAqlist(questionRows, g_tarvelUid.value());
    }
    // Both axes share one factor, so pictures keep their proportions and t() can serve for heights
    // as well as widths.
    xScale = yScale = initScale();
    initTopBar();
    initQuestionRows();
    // What the pupil sends (a text, a file) becomes the newest message of its question: the
    // rows are built again once the send has returned.
    MQuestionManager *manager = MQuestionManager::getInstance();
    auto schedule = [this] {
        if (refreshPending)
            return;
        // The flag stays set until refreshQuestionRows runs, so several signals before that cause
        // one rebuild. The page is the timer's receiver, so destroying the page also cancels the
        // pending call.
        refreshPending = true;
        QTimer::singleShot(0, this, &MQuestionWidget::refreshQuestionRows);
    };
    connect(manager, &MQuestionManager::newMessage, this, schedule);
    connect(manager, &MQuestionManager::changeAccessoryObjectName, this, schedule);
}

void MQuestionWidget::refreshQuestionRows()
{
    refreshPending = false;
    QStringList rows;
    {
        MDatabaseManager db;
        db.selectQuestionListFromAqlist(rows, g_tarvelUid.value());
    }
    questionRows = rows;
    if (listArea) {
        // Hiding takes the old rows off the screen at once, while deleteLater keeps them alive
        // until control is back in the event loop, since one of them may still be delivering its
        // click.
        listArea->hide();
        listArea->deleteLater();
        listArea = nullptr;
    }
    QPointer<MQuestionWidget> self(this);
    initQuestionRows();
    if (!self || !rowContainer)
        return;
    // The rows are new objects and initQuestionRows has cleared selectedRow, so the open question
    // is found again by comparing object names, and its highlight is put back.
    for (MScrollItem *row : rowContainer->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!currentQuestion.isEmpty() && row->objectName() == currentQuestion) {
            selectedRow = row;
            row->setStyleSheet(QStringLiteral("QWidget{background-color:rgba(0, 0, 0, 50);}"));
        }
    }
    // A child created after its parent became visible stays hidden until it is shown.
    listArea->show();
    // The new list area was added last and therefore lies above its older siblings; raising the
    // conversation keeps it in front.
    if (dialogList)
        dialogList->raise();
}

MQuestionWidget::~MQuestionWidget() = default;

double MQuestionWidget::initScale()
{
    return ScreenScaleData::fromDpiUniformSmaller(ScreenScaleData::desktopDpiX(),
                                                  ScreenScaleData::desktopDpiY(), desktop())
        .xScale;
}

void MQuestionWidget::initTopBar()
{
    const int W = desktop().width();
    QPixmap band(themed(QStringLiteral("image/topbarbg_questionsanswers.png")));
    // The picture is stretched to the full width and a height of t(146), then only its top t(72)
    // is kept: at scale 1.0 the upper 72 of 146 pixel rows form the bar.
    if (!band.isNull())
        band = band.scaled(W, t(146), Qt::IgnoreAspectRatio, Qt::FastTransformation).copy(0, 0, W, t(72));
    auto *bar = new QLabel(this);
    bar->setObjectName(QStringLiteral("textlabel"));
    bar->setGeometry(0, 0, W, t(72));
    bar->setScaledContents(true);
    bar->setPixmap(band);

    const QPixmap title = titlePicture();
    auto *home = new MScrollAnimItem(bar);
    // changeEvent looks the button up by this object name, so the two texts must stay the same.
    home->setObjectName(QStringLiteral("homeBtn"));
    home->setGeometry(0, t(5), title.width(), title.height());
    home->setStyleSheet(QStringLiteral("background-color:transparent"));
    home->setPixmap(title);
    home->setAnimationOffset(-2);
    home->setAnimationEnabled(true);
    home->show();
    connect(home, &MScrollAnimItem::clicked, this, &MQuestionWidget::onBack);
}

QPixmap MQuestionWidget::titlePicture() const
{
    QString language;
    getLanguageCode(language, QString());
    // The form for the language on screen (its own file for English).
    const QPixmap back(languagePicture(themed(QStringLiteral("image/title_questionsanswers_%1.png").arg(language))));
    // Without a back picture the title is still laid out, as if that picture measured 300 x 66. At
    // scale 0.5 this gives 150 x 33 with the name starting at 80, and the pixmap grows beyond 150
    // when 80 plus the name plus a margin of 5 needs more.
    const QSize design = back.isNull() ? QSize(300, 66) : back.size();
    const QSize scaled(int(design.width() * xScale), int(design.height() * yScale));
    QFont font = this->font();
    font.setPixelSize(qMax(1, int(30 * yScale)));
    font.setBold(true);
    const QString name = tr("My Questions");
    // The back key and the page's name beside it, in the language of the moment.
    const int textX = int(160 * xScale);
    const int width = qMax(scaled.width(), textX + QFontMetrics(font).horizontalAdvance(name) + t(10));
    QPixmap title(qMax(1, width), qMax(1, scaled.height()));
    title.fill(Qt::transparent);
    QPainter painter(&title);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!back.isNull())
        painter.drawPixmap(QRect(QPoint(0, 0), scaled), back);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(textX, 0, width - textX, title.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    return title;
}

// Creates a new list area, scroller and container and fills them from questionRows. An earlier
// list area has to be put away by the caller first, as refreshQuestionRows does, because the
// pointers are simply overwritten here.
void MQuestionWidget::initQuestionRows()
{
    const QSize screen = desktop();
    listArea = new QWidget(this);
    listArea->setObjectName(QStringLiteral("listbackground"));
    listArea->setGeometry(0, t(72), screen.width() / 2, screen.height() - int(72 * yScale));
    QPalette pal = listArea->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255, 170));
    listArea->setPalette(pal);
    listArea->setAutoFillBackground(true);

    auto *scroller = new MVScrollWidget(false, listArea);
    scroller->setGeometry(0, 0, listArea->width(), listArea->height() - t(86));
    rowContainer = new QWidget;
    QPalette clear = rowContainer->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    rowContainer->setPalette(clear);
    rowContainer->setAutoFillBackground(true);
    rowContainer->resize(scroller->size());
    scroller->setWidget(rowContainer);
    scroller->show();

    selectedRow = nullptr;
    rowCount = 0;
    QPointer<MQuestionWidget> self(this);
    for (const QString &record : qAsConst(questionRows)) {
        const QStringList fields = MDatabaseManager::splitRecord(record);
        // addRow reads the fields up to index 5. A shorter record is skipped without raising
        // rowCount, so it leaves no gap between the rows.
        if (fields.size() < 6)
            continue;
        // After a failed addRow the page may be gone, so the method leaves without touching a
        // member, rowCount included.
        if (!addRow(fields, rowCount) || !self)
            return;
        ++rowCount;
    }
    // The container takes the height of its rows, 700 for 7 rows at scale 1.0, so the scroller can
    // reach the last one. With no rows it keeps the scroller's size.
    if (rowCount > 0)
        rowContainer->resize(scroller->width(), rowCount * t(100));
}

// The rows read in the pupil's new language; the courses and questions stay as they came.
void MQuestionWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    if (auto *home = findChild<MScrollAnimItem *>(QStringLiteral("homeBtn"))) {
        const QPixmap title = titlePicture();
        home->setPixmap(title);
        home->resize(title.size());
    }
    if (!rowContainer)
        return;
    // The labels keep their unshortened words in the "course" and "question" properties, so the
    // lines can be fitted again around the translated prefix without asking the database.
    for (QLabel *text : rowContainer->findChildren<QLabel *>(QLatin1String(kRowText)))
        writeRowText(text);
}

// The picture is fetched before any widget of the row exists, so a page that goes away during the
// download leaves no half-built row. Of the fields, 1, 2 and 5 form the row's identity, 3 gives
// the date and 4 the question.
bool MQuestionWidget::addRow(const QStringList &fields, int n)
{
    const QString title = MQaProtocol::narrow(fields.at(2));
    const QString content = MQaProtocol::narrow(fields.at(4));
    const QString face = fields.at(5);

    // The row's picture: kept in the "qa/" folder under the last piece of its address.
    MQaProtocol::folder();
    const QString file = MQaProtocol::filePath(MQaProtocol::lastPiece(face));
    if (!file.isEmpty() && !QFile::exists(file) && !unusablePictures.contains(face)) {
        QPointer<MQuestionWidget> self(this);
        MNetworkHelper helper;
        helper.downloadFileByBlock(face, file, MTimeouts::effective(MQaProtocol::faceTimeoutMs()));
        if (!self)
            return false;
    }
    QPixmap picture;
    if (!file.isEmpty() && QFile::exists(file) && !picture.load(file))
        QFile::remove(file);   // fetched again the next time the page is built
    // This covers a failed download as well as a file that held no readable picture. The set
    // belongs to the page object, so the address stays barred across refreshes and a newly opened
    // page tries it again.
    if (!file.isEmpty() && picture.isNull())
        unusablePictures.insert(face);

    auto *row = new MScrollItem(rowContainer);
    // slidInDialogList splits this name by the same separator and expects the same order of parts,
    // and refreshQuestionRows compares it as a whole, so a change here has to be made there too.
    row->setObjectName(QStringList{fields.at(1), title, face}.join(MQaProtocol::idSeparator()));
    // The scaled row height is multiplied, not the design position: at scale 0.666 row 3 starts at
    // 3 * 66 = 198, where t(300) would give 199. Rows thus meet without gaps and add up to the
    // container's height.
    row->setGeometry(t(5), n * t(100), rowContainer->width() - t(10), t(100));
    connect(row, &MScrollItem::clicked, this, &MQuestionWidget::onDetailBtnClickedSlot);

    auto *pictureLabel = new QLabel(row);
    pictureLabel->setGeometry(t(10), t(10), t(80), t(80));
    pictureLabel->setStyleSheet(QStringLiteral("background-color:transparent;"));
    pictureLabel->setScaledContents(true);
    pictureLabel->setPixmap(picture);

    auto *text = new QLabel(row);
    text->setTextFormat(Qt::PlainText);
    text->setGeometry(t(100), t(10), row->width() - t(130), t(60));
    text->setStyleSheet(QStringLiteral("QLabel{background-color:transparent; font:%1px;}").arg(t(22)));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setObjectName(QLatin1String(kRowText));
    text->setProperty("course", title);
    text->setProperty("question", content);
    // Comes last because it reads the geometry, the style sheet's font and the two properties set
    // above.
    writeRowText(text);

    auto *arrow = new MScrollAnimItem(row);
    arrow->setGeometry(row->width() - t(30), t(15), t(28), t(38));
    arrow->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
    arrow->setPixmap(themed(QStringLiteral("image/rightarrow.png")));
    arrow->setAnimationEnabled(true);

    auto *date = new QLabel(row);
    date->setGeometry(row->width() - t(150), t(75), t(150), t(20));
    date->setStyleSheet(QStringLiteral("QLabel{background-color:transparent; color:#ad00b4; font:%1px;}")
                            .arg(t(22)));
    const QDateTime when = MQaProtocol::sendDateTime(fields.at(3));
    date->setText(when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd")) : QString());

    auto *dark = new QLabel(row);
    // At scale 1.0 the dark strip covers 96 to 98 and the light one 98 to 100 of the row, a
    // two-tone line between neighbouring rows.
    dark->setGeometry(0, row->height() - t(4), listArea->width(), t(2));
    dark->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(0, 0, 0, 128);}"));
    auto *light = new QLabel(row);
    light->setGeometry(0, row->height() - t(2), listArea->width(), t(2));
    light->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(255, 255, 255, 200);}"));
    row->show();
    return true;
}

void MQuestionWidget::onBack()
{
    if (dialogList) {
        dialogList->deleteLater();
        dialogList = nullptr;
    }
    if (parentWidget())
        parentWidget()->setFocus(Qt::ActiveWindowFocusReason);
    // Emitted last, so no member is used after a receiver may have disposed of the page. The page
    // does not close itself here.
    emit closeSignal(0);
}

// Relies on sender(), so it acts only when a row's signal calls it; a direct call finds no row and
// returns.
void MQuestionWidget::onDetailBtnClickedSlot()
{
    auto *row = qobject_cast<MScrollItem *>(sender());
    if (!row)
        return;
    currentQuestion = row->objectName();
    if (buildingConversation || (dialogList && !dialogList->isLoaded()))
        return;
    QPointer<MQuestionWidget> self(this);
    QPointer<MScrollItem> clicked(row);
    if (selectedRow) {
        selectedRow->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
        selectedRow->show();
        // Lets the cleared highlight be painted before the next step. The events handled here can
        // also close the page or rebuild the rows, which is why both pointers are tested
        // afterwards.
        QCoreApplication::processEvents();
        if (!self)
            return;
    }
    if (!clicked)
        return;
    selectedRow = clicked.data();
    selectedRow->setStyleSheet(QStringLiteral("QWidget{background-color:rgba(0, 0, 0, 50);}"));
    if (dialogList) {
        // The open view still has its end of animation tied to loading. That link is cut before it
        // slides out, otherwise leaving the screen would load its data once more; the same signal
        // now brings in the next view.
        disconnect(dialogList, &MQuestionDialogListWidget::animFinishd, this,
                   &MQuestionWidget::loadDialogListSlot);
        connect(dialogList, &MQuestionDialogListWidget::animFinishd, this,
                &MQuestionWidget::slidInDialogList, Qt::UniqueConnection);
        dialogList->slidOut();
    } else {
        slidInDialogList();
    }
}

void MQuestionWidget::slidInDialogList()
{
    if (buildingConversation)
        return;
    if (dialogList) {
        // Cut off before closing, so no late signal of the old view can reach the page and act on
        // the new one.
        disconnect(dialogList, nullptr, this, nullptr);
        dialogList->close();
        dialogList->deleteLater();
        dialogList = nullptr;
    }
    const QSize screen = desktop();
    QPointer<MQuestionWidget> self(this);
    // The highlighted row's question: a tap while the view is built only records its row.
    const QString question = currentQuestion;
    buildingConversation = true;
    auto *view = new MQuestionDialogListWidget(
        QSize(screen.width() / 2, screen.height() - int(72 * yScale)), this);
    // The view fetches the pupil's avatar while it is built; the page may close meanwhile.
    if (!self)
        return;
    buildingConversation = false;
    dialogList = view;
    // Starts just beyond the right edge of the screen, from where slidIn brings it into view.
    view->move(screen.width(), view->y());
    // Empty parts are kept so the later ones hold their places: with an empty course, skipping it
    // would pass the picture address as the course.
    const QStringList parts = question.split(MQaProtocol::idSeparator(), Qt::KeepEmptyParts);
    view->setQuestionInfo(parts.value(0), parts.value(1), parts.value(2), QString());
    view->show();
    view->slidIn();
    connect(view, &MQuestionDialogListWidget::animFinishd, this,
            &MQuestionWidget::loadDialogListSlot, Qt::UniqueConnection);
}

void MQuestionWidget::loadDialogListSlot()
{
    // The zero timer lets the animation's signal return before loading starts. The view is the
    // timer's receiver, so a view deleted in between is not asked to load.
    if (dialogList)
        QTimer::singleShot(0, dialogList.data(), &MQuestionDialogListWidget::loadData);
}

void MQuestionWidget::keyPressEvent(QKeyEvent *event)
{
    closeKey.press(event);
    QWidget::keyPressEvent(event);
}

void MQuestionWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (closeKey.release(event))
        onBack();
}

void MQuestionWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap background(themed(QStringLiteral("image/background_pages.jpg")));
    if (!background.isNull())
        painter.drawPixmap(rect(), background);
}
