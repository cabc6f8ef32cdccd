#include "mqslistwid.h"

#include "mqsmorestatubtn.h"
#include "mthememanage.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

MQsListWid::MQsListWid(int style, float sx, float sy, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_sx(sx)
    , m_sy(sy)
    , m_spacing(style == 0 ? int(5 * sx) : int(10 * sx))
    , m_leftMargin(style == 0 ? int(25 * sx) : 0)
    , m_columns(style == 0 ? 5 : 4)
    , m_scoreLabel(tr("Score"))
    , m_timeLabel(tr("Time"))
{
    if (style == 0) {
        MThemeManage *theme = MThemeManage::getInstance(this);
        m_background = QPixmap(theme->getOnlineTestPath(QStringLiteral("qs"), QStringLiteral("qsList_bg.png")));
        m_rowPicture = QPixmap(theme->getOnlineTestPath(QStringLiteral("qs"), QStringLiteral("btn_row_bg.png")));
        m_rowBackground = m_rowPicture;
    }
    installEventFilter(this);   // a drag that starts between the buttons scrolls too
}

void MQsListWid::setQuestionCount(int count, const QString &score, const QString &time)
{
    m_count = count;
    m_scoreText = score;
    m_timeText = time;
    m_buttonFont = font();
    m_buttonFont.setWeight(75);
    m_buttonFont.setPixelSize(qMax(1, int(35 * m_sy)));
    // Every button finds its pictures in the same two folders of the theme.
    if (m_imageFolder.isEmpty()) {
        MThemeManage *theme = MThemeManage::getInstance(this);
        m_imageFolder = theme->getOnlineTestPath(QStringLiteral("qs"), QString());
        m_digitFolder = theme->getOnlineTestPath(QStringLiteral("chrIcon"), QString());
    }
    // A button is made when its row first comes into view (or when asked for): a board of a
    // thousand questions does not make, lay out and delete a thousand buttons nobody sees.
    if (count > m_buttons.size()) {
        m_buttons.resize(count);
        m_statuses.resize(count);
    }
    if (m_laidOut) {
        layoutRows();
        placeRows();   // buttons added to a board already laid out join its rows
    } else if (isVisible()) {
        layoutButtons(buttonsTop());   // see showEvent
    }
    update();
}

MQsMoreStatuBtn *MQsListWid::button(int index) const
{
    if (MQsMoreStatuBtn *made = m_buttons.at(index))
        return made;
    MQsMoreStatuBtn *button = m_spare.isEmpty() ? makeButton() : m_spare.takeLast();
    // Where its row was laid out; shown when its row is placed in view.
    if (m_laidOut)
        button->move(placeOf(index % m_columns, index / m_columns));
    assign(button, index);
    return button;
}

MQsMoreStatuBtn *MQsListWid::makeButton() const
{
    auto *self = const_cast<MQsListWid *>(this);
    auto *button = new MQsMoreStatuBtn(m_style, m_imageFolder, m_digitFolder, self);
    button->setScale(m_sx);
    button->setFont(m_buttonFont);
    button->resize(m_buttonWidth, m_buttonHeight);
    button->hide();
    connect(button, &QPushButton::clicked, self, &MQsListWid::clickedBtn_slots);
    button->installEventFilter(self);
    return button;
}

// The button shows the question from now on: its number, its place in the row and the mark
// set for it.
void MQsListWid::assign(MQsMoreStatuBtn *button, int index) const
{
    m_buttons[index] = button;
    button->setLastInRow((index + 1) % m_columns == 0);
    button->setNumber(QString::number(index + 1));
    if (m_statuses.at(index) != 0)
        button->setStatus(m_statuses.at(index) - 1);
}

// Takes the button from its question, keeping the mark it showed for when the question comes
// back into view.
MQsMoreStatuBtn *MQsListWid::release(int index)
{
    MQsMoreStatuBtn *button = m_buttons.at(index);
    const int status = button->status();
    m_statuses[index] = qint8(status >= 0 && status <= 3 ? status + 1 : 0);
    m_buttons[index] = nullptr;
    return button;
}

QList<MQsMoreStatuBtn *> MQsListWid::buttons() const
{
    m_ownButtons = true;
    QList<MQsMoreStatuBtn *> all;
    all.reserve(m_buttons.size());
    for (int i = 0; i < m_buttons.size(); ++i)
        all.append(button(i));
    return all;
}

void MQsListWid::setStatus(int index, int status)
{
    if (index < 0 || index >= m_buttons.size() || status < 0 || status > 3)
        return;
    if (MQsMoreStatuBtn *made = m_buttons.at(index))
        made->setStatus(status);
    else
        m_statuses[index] = qint8(status + 1);
    if (status == 0)
        bringRowIntoView(index / m_columns);
}

void MQsListWid::clickedBtn_slots()
{
    auto *clicked = qobject_cast<MQsMoreStatuBtn *>(sender());
    emit selQs_signals(clicked ? int(m_buttons.indexOf(clicked)) : -1);
}

QString MQsListWid::formatDuration(int seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    if (minutes > 0 && rest != 0)
        return tr("%1 min %2 s").arg(minutes).arg(rest);
    if (minutes > 0)
        return tr("%1 min").arg(minutes);
    if (rest != 0)
        return tr("%1 s").arg(rest);
    return QString();
}

void MQsListWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_scoreLabel = tr("Score");
        m_timeLabel = tr("Time");
        update();
    }
}

void MQsListWid::setBackdrop(const QPixmap &backdrop, const QRect &area)
{
    if (backdrop.isNull() && m_backdrop.isNull())
        return;
    // The normal board draws nothing below its score line: under a button lies its piece of the
    // backdrop alone. The children's board draws its background and row pictures there.
    // The part of a larger picture is drawn from that picture: no piece is copied out of it.
    m_backdropArea = m_style == 1 ? MQsMoreStatuBtn::backdropPart(backdrop, area, size()) : QRect();
    m_backdrop = m_backdropArea.isNull() ? QPixmap() : backdrop;
    m_backdropPlace = pos();
    const int end = std::min<int>(m_buttons.size(), (m_shownLast + 1) * m_columns);
    for (int i = m_shownFirst * m_columns; i < end; ++i)
        givePiece(button(i));
}

// A button wholly in view gets the piece of the backdrop under it; one cut by the board's edge
// paints over the board as before.
void MQsListWid::givePiece(MQsMoreStatuBtn *button) const
{
    if (!m_backdrop.isNull() && rect().contains(button->geometry()))
        button->setBackdrop(m_backdrop, button->geometry().translated(m_backdropArea.topLeft()));
    else
        button->setBackdrop(QPixmap());
}

void MQsListWid::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_backdrop.isNull() && pos() != m_backdropPlace)
        setBackdrop(QPixmap());   // another part of the panel lies under it now
}

void MQsListWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_backdrop.isNull() && m_backdropArea.size() != size())
        setBackdrop(QPixmap());   // the picture under the old size no longer fits
    m_buttonWidth = m_buttonHeight = (width() - (m_columns + 1) * m_spacing - m_leftMargin) / m_columns;
    // The row picture starts at the left margin plus one spacing: scaled to end as far from
    // the right edge, so its rounded end is not cut off.
    const int rowWidth = width() - m_leftMargin - 2 * m_spacing;
    if (!m_rowPicture.isNull() && rowWidth > 0)
        m_rowBackground = m_rowPicture.scaledToWidth(rowWidth, Qt::SmoothTransformation);
    for (MQsMoreStatuBtn *made : qAsConst(m_buttons)) {
        if (made)
            made->resize(m_buttonWidth, m_buttonHeight);
    }
    for (MQsMoreStatuBtn *spare : qAsConst(m_spare))
        spare->resize(m_buttonWidth, m_buttonHeight);
    if (m_laidOut) {
        // Rows stay where they were placed; a new height may show more or fewer of them.
        m_firstRow = std::min(m_firstRow, lastFirstRow());
        placeRows();
    }
}

// Laid out as soon as the board is on show with its questions, before its first paint: buttons
// shown and given their pieces while the board paints would all be painted a second time
// right after.
void MQsListWid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_laidOut)
        layoutButtons(buttonsTop());
}

// The score and time line's font: the board's, two pixels larger.
QFont MQsListWid::scoreFont() const
{
    QFont textFont = font();
    textFont.setPixelSize(qMax(1, textFont.pixelSize() > 0 ? textFont.pixelSize() + 2
                                                           : QFontInfo(textFont).pixelSize() + 2));
    return textFont;
}

int MQsListWid::scoreBaseline(const QFontMetrics &fm) const
{
    return (m_style == 0 ? int(30 * m_sy) : 0) + fm.height();
}

// The first row of buttons starts a line below the score line's rule.
int MQsListWid::buttonsTop() const
{
    const QFontMetrics fm(scoreFont());
    return scoreBaseline(fm) + int(10 * m_sy) + fm.height();
}

void MQsListWid::layoutButtons(int top)
{
    if (m_buttons.isEmpty() || m_laidOut)
        return;
    m_buttonsTop = top;
    m_rowStep = std::max(1, m_style == 0 ? (m_buttonHeight / 2) * 3 : m_spacing + m_buttonHeight);
    m_columnStep = m_buttonWidth + m_spacing;
    m_rowHeight = m_buttonHeight;
    m_laidOut = true;
    layoutRows();
    // The buttons made before (asked for) stand where their rows were laid out.
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (MQsMoreStatuBtn *made = m_buttons.at(i))
            made->move(placeOf(i % m_columns, i / m_columns));
    }
    m_firstRow = 0;
    m_shownFirst = 0;
    m_shownLast = -1;
    placeRows();   // the rows in view are shown
    if (m_wantedRow >= 0) {
        const int row = m_wantedRow;
        m_wantedRow = -1;
        bringRowIntoView(row);
    }
}

// Where the row pictures stand, one per row (a row after the last full one too).
void MQsListWid::layoutRows()
{
    const int rowOffset = (m_buttonHeight - m_rowBackground.height()) / 2;
    const int rows = int(m_buttons.size()) / m_columns + 1;
    m_rowTops.clear();
    m_rowTops.reserve(rows);
    for (int row = 0; row < rows; ++row)
        m_rowTops.append(m_buttonsTop + row * m_rowStep + rowOffset);
}

// Where a button stands, by its column and its row counted from the first row in view.
QPoint MQsListWid::placeOf(int column, int row) const
{
    return QPoint(m_spacing + m_leftMargin + column * m_columnStep, m_buttonsTop + row * m_rowStep);
}

int MQsListWid::rowCount() const
{
    return (m_buttons.size() + m_columns - 1) / m_columns;
}

// Rows that fit whole below the first row's top; at least one.
int MQsListWid::wholeRowsInView() const
{
    const int room = height() - m_buttonsTop - m_rowHeight;
    return room < 0 ? 1 : room / m_rowStep + 1;
}

int MQsListWid::lastFirstRow() const
{
    return m_laidOut ? std::max(0, rowCount() - wholeRowsInView()) : 0;
}

void MQsListWid::scrollToRow(int row)
{
    row = std::max(0, std::min(row, lastFirstRow()));
    if (row == m_firstRow)
        return;
    m_firstRow = row;
    placeRows();
    if (m_style == 0)
        update();   // the row pictures move with the rows
}

// Shows and places the rows from the first row down to the last one that starts inside the
// board, and hides the rows that were shown before and are not now: only the rows in view
// and those leaving it are touched, however long the board. Once the rows have moved, each
// place in view keeps its button and the button shows the question now standing there: a
// long board keeps as many buttons as it shows, and a page turn renumbers the buttons on show
// instead of moving them, or hiding some and making and showing others. Buttons left over
// wait, hidden, for the next rows. (A board asked for every button keeps a button to each
// question and moves them with their rows.) Over a backdrop the buttons placed anew get their
// pieces, and the buttons leaving the view give theirs back.
void MQsListWid::placeRows()
{
    if (!m_laidOut)
        return;
    const int rows = rowCount();
    int last = m_firstRow;
    while (last + 1 < rows && m_buttonsTop + (last + 1 - m_firstRow) * m_rowStep < height())
        ++last;
    const auto rowEnd = [this](int row) { return std::min<int>(m_buttons.size(), (row + 1) * m_columns); };
    // The buttons that stood in view, by their place, when the rows moved.
    QVector<MQsMoreStatuBtn *> byPlace;
    if (!m_ownButtons && m_firstRow != m_shownFirst && m_shownLast >= m_shownFirst) {
        byPlace.fill(nullptr, (m_shownLast - m_shownFirst + 1) * m_columns);
        for (int row = m_shownFirst; row <= m_shownLast; ++row) {
            for (int i = row * m_columns; i < rowEnd(row); ++i) {
                if (m_buttons.at(i))
                    byPlace[(row - m_shownFirst) * m_columns + i % m_columns] = release(i);
            }
        }
    }
    for (int row = m_shownFirst; row <= m_shownLast; ++row) {
        if (row >= m_firstRow && row <= last)
            continue;
        for (int i = row * m_columns; i < rowEnd(row); ++i) {
            if (MQsMoreStatuBtn *left = m_buttons.at(i)) {
                left->hide();
                left->setBackdrop(QPixmap());   // only the buttons in view keep a piece
                if (!m_ownButtons)
                    m_spare.append(release(i));
            }
        }
    }
    // Each place's button shows the question standing there now; the buttons of places no
    // longer in view serve the places that have none.
    for (int row = m_firstRow; row <= last; ++row) {
        for (int i = row * m_columns; i < rowEnd(row); ++i) {
            const int place = (row - m_firstRow) * m_columns + i % m_columns;
            if (!m_buttons.at(i) && place < byPlace.size() && byPlace.at(place)) {
                assign(byPlace.at(place), i);
                byPlace[place] = nullptr;
            }
        }
    }
    for (MQsMoreStatuBtn *left : qAsConst(byPlace)) {
        if (left)
            m_spare.append(left);
    }
    for (int row = m_firstRow; row <= last; ++row) {
        for (int i = row * m_columns; i < rowEnd(row); ++i) {
            MQsMoreStatuBtn *placed = button(i);
            placed->move(placeOf(i % m_columns, row - m_firstRow));   // a move drops its piece
            placed->show();
            if (!m_backdrop.isNull() && !placed->hasBackdrop())
                givePiece(placed);
        }
    }
    for (MQsMoreStatuBtn *spare : qAsConst(m_spare)) {
        if (!spare->isHidden()) {
            spare->hide();
            spare->setBackdrop(QPixmap());
        }
    }
    m_shownFirst = m_firstRow;
    m_shownLast = last;
}

// A page at a time: a row below the view becomes the first row, a row above it the last.
void MQsListWid::bringRowIntoView(int row)
{
    if (!m_laidOut) {
        m_wantedRow = row;
        return;
    }
    const int whole = wholeRowsInView();
    if (row < m_firstRow)
        scrollToRow(row - whole + 1);
    else if (row >= m_firstRow + whole)
        scrollToRow(row);
}

void MQsListWid::wheelEvent(QWheelEvent *event)
{
    if (lastFirstRow() == 0) {
        event->ignore();
        return;
    }
    m_wheelDelta += event->angleDelta().y();
    const int rows = m_wheelDelta / 120;
    if (rows != 0) {
        m_wheelDelta -= rows * 120;
        scrollToRow(m_firstRow - rows);
    }
    event->accept();
}

// A drag past the drag distance scrolls the rows with the finger and clicks nothing.
bool MQsListWid::dragTo(int globalY)
{
    const int moved = globalY - m_pressY;
    if (!m_dragging) {
        if (std::abs(moved) < QApplication::startDragDistance() || lastFirstRow() == 0)
            return false;
        m_dragging = true;
    }
    scrollToRow(m_pressRow - int(std::lround(double(moved) / m_rowStep)));
    return true;
}

bool MQsListWid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            m_pressY = mouse->globalPos().y();
            m_pressRow = m_firstRow;
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressed && (mouse->buttons() & Qt::LeftButton) && dragTo(mouse->globalPos().y())) {
            // The pressed button lets go, so the release clicks nothing.
            for (QObject *object = watched; object && object != this; object = object->parent()) {
                if (auto *button = qobject_cast<MQsMoreStatuBtn *>(object))
                    button->setDown(false);
            }
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressed = false;
            m_dragging = false;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MQsListWid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_style == 0 && !m_background.isNull())
        painter.drawPixmap(QRect(m_leftMargin, 0, width() - m_leftMargin, height()), m_background);

    const int left = m_leftMargin + 2 * m_spacing;
    int x = left;
    const QFont textFont = scoreFont();
    painter.setFont(textFont);
    const QFontMetrics fm(textFont);
    const int baseline = scoreBaseline(fm);
    const int lineY = baseline + int(10 * m_sy);
    // The score and time line is written only when it is to be repainted: a button marked
    // below it repaints the board under that button alone.
    const int textBottom = std::max(lineY, baseline + fm.descent()) + 2;
    if (event->region().intersects(QRect(0, 0, width(), textBottom))) {
        auto write = [&](const QString &text, const QColor &colour) {
            painter.setPen(colour);
            painter.drawText(x, baseline, text);
            x += fm.horizontalAdvance(text);
        };
        write(m_scoreLabel + QStringLiteral(": "), Qt::black);
        write(m_scoreText, Qt::red);
        x += int(20 * m_sx);
        write(m_timeLabel + QStringLiteral(": "), Qt::black);
        bool isNumber = false;
        const int seconds = m_timeText.toInt(&isNumber);
        write(isNumber ? formatDuration(seconds) : m_timeText, Qt::red);
    }

    const int right = width() - left;
    if (m_style == 1) {
        painter.setPen(Qt::black);
        painter.drawLine(left, lineY, right, lineY);
        painter.setPen(Qt::white);
        painter.drawLine(left, lineY + 1, right, lineY + 1);
    } else {
        painter.setPen(QColor(221, 221, 221));
        painter.drawLine(left, lineY, right, lineY);
    }

    if (!m_laidOut)
        layoutButtons(buttonsTop());

    if (m_style == 0) {
        // The rows from the first row in view, moved up with it.
        const int shift = m_firstRow * m_rowStep;
        for (int row = m_firstRow; row < m_rowTops.size() && m_rowTops.at(row) - shift < height(); ++row)
            painter.drawPixmap(m_leftMargin + m_spacing, m_rowTops.at(row) - shift, m_rowBackground);
    }
}
