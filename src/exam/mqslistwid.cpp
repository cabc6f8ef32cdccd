#include "mqslistwid.h"

#include "mqsmorestatubtn.h"
#include "mthememanage.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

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
}

void MQsListWid::setQuestionCount(int count, const QString &score, const QString &time)
{
    m_count = count;
    m_scoreText = score;
    m_timeText = time;
    QFont buttonFont = font();
    buttonFont.setWeight(75);
    buttonFont.setPixelSize(qMax(1, int(35 * m_sy)));
    for (int i = m_buttons.size(); i < count; ++i) {
        auto *button = new MQsMoreStatuBtn(m_style, this);
        button->setScale(m_sx);
        button->setFont(buttonFont);
        button->resize(m_buttonWidth, m_buttonHeight);
        button->move(0, 0);
        button->show();
        button->setLastInRow((i + 1) % m_columns == 0);
        button->setNumber(QString::number(i + 1));
        connect(button, &QPushButton::clicked, this, &MQsListWid::clickedBtn_slots);
        m_buttons.append(button);
    }
    update();
}

void MQsListWid::setStatus(int index, int status)
{
    if (index < 0 || index >= m_buttons.size() || status < 0 || status > 3)
        return;
    m_buttons.at(index)->setStatus(status);
}

void MQsListWid::clickedBtn_slots()
{
    emit selQs_signals(m_buttons.indexOf(qobject_cast<MQsMoreStatuBtn *>(sender())));
}

QString MQsListWid::formatDuration(int seconds)
{
    QString text;
    if (seconds >= 60)
        text += QString::number(seconds / 60) + tr("minute");
    if (seconds % 60 != 0)
        text += QString::number(seconds % 60) + tr("second");
    return text;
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

void MQsListWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_buttonWidth = m_buttonHeight = (width() - (m_columns + 1) * m_spacing - m_leftMargin) / m_columns;
    // The row picture starts at the left margin plus one spacing: scaled to end as far from
    // the right edge, so its rounded end is not cut off.
    const int rowWidth = width() - m_leftMargin - 2 * m_spacing;
    if (!m_rowPicture.isNull() && rowWidth > 0)
        m_rowBackground = m_rowPicture.scaledToWidth(rowWidth, Qt::SmoothTransformation);
    for (MQsMoreStatuBtn *button : qAsConst(m_buttons))
        button->resize(m_buttonWidth, m_buttonHeight);
}

void MQsListWid::layoutButtons(int top)
{
    if (m_buttons.isEmpty() || m_buttons.first()->x() != 0)
        return;
    m_rowTops.clear();
    const int rowOffset = (m_buttonHeight - m_rowBackground.height()) / 2;
    m_rowTops.append(top + rowOffset);
    int x = m_spacing + m_leftMargin;
    for (MQsMoreStatuBtn *button : qAsConst(m_buttons)) {
        button->move(x, top);
        button->show();
        if (!button->isLastInRow()) {
            x += m_buttonWidth + m_spacing;
        } else {
            x = m_spacing + m_leftMargin;
            top += m_style == 0 ? (m_buttonHeight / 2) * 3 : m_spacing + m_buttonHeight;
            m_rowTops.append(top + rowOffset);
        }
    }
}

void MQsListWid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_style == 0 && !m_background.isNull())
        painter.drawPixmap(QRect(m_leftMargin, 0, width() - m_leftMargin, height()), m_background);

    const int left = m_leftMargin + 2 * m_spacing;
    int x = left;
    const int topOffset = m_style == 0 ? int(30 * m_sy) : 0;
    QFont textFont = font();
    textFont.setPixelSize(qMax(1, textFont.pixelSize() > 0 ? textFont.pixelSize() + 2
                                                           : QFontInfo(textFont).pixelSize() + 2));
    painter.setFont(textFont);
    const QFontMetrics fm(textFont);
    const int baseline = topOffset + fm.height();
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
        write(m_scoreLabel + QStringLiteral(":"), Qt::black);
        write(m_scoreText, Qt::red);
        x += int(20 * m_sx);
        write(m_timeLabel + QStringLiteral(":"), Qt::black);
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

    if (!m_buttons.isEmpty() && m_buttons.first()->y() == 0)
        layoutButtons(lineY + fm.height());

    if (m_style == 0) {
        for (int top : qAsConst(m_rowTops))
            painter.drawPixmap(m_leftMargin + m_spacing, top, m_rowBackground);
    }
}
