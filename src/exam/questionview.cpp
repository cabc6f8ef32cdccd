#include "questionview.h"

#include "answertext.h"
#include "keptpicture.h"
#include "mhtmlviewwid.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "practicedatamag.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QHash>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBrowser>

namespace {
// The row of choices is laid out for at least four; a question with more answers has a choice
// for each of them.
const int kChoiceCount = 4;
// The letters the theme draws pictures for; later ones are drawn by the button itself.
const int kPictureLetters = 8;

int pixelSizeOf(const QWidget *widget)
{
    const QFont f = widget->font();
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

// Shows the verdict text only: the answers in it are the pupil's and the service's, and nothing
// they name (pictures, style sheets) is ever loaded.
class ResultBrowser : public QTextBrowser
{
public:
    explicit ResultBrowser(QWidget *parent) : QTextBrowser(parent)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
    }
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

// The Submit button floats over the question and the choice buttons sit under it, so both are
// repainted with every question. Their styled looks (stretched frame pictures, letter pictures,
// bold text) are drawn once per state and kept; later paints copy them.
template<typename Button, QStyle::ControlElement Element>
class KeptLookButton : public Button
{
public:
    using Button::Button;

protected:
    // What the look has over the button's own paint.
    virtual void drawOver(QPainter &, const QStyleOptionButton &) {}

    void paintEvent(QPaintEvent *) override
    {
        const qreal ratio = this->devicePixelRatioF();
        const int state = int(this->isDown()) | int(this->isChecked()) << 1 | int(this->isEnabled()) << 2
            | int(this->underMouse()) << 3;
        if (!m_valid || m_size != this->size() || m_ratio != ratio || m_state != state || m_text != this->text()
            || m_font != this->font()) {
            QPixmap look(this->size() * ratio);
            look.setDevicePixelRatio(ratio);
            look.fill(Qt::transparent);
            // What the button's own paint draws, drawn into the kept picture.
            QStylePainter painter(&look, this);
            painter.setFont(this->font());
            painter.setPen(this->palette().color(this->foregroundRole()));
            QStyleOptionButton option;
            this->initStyleOption(&option);
            painter.drawControl(Element, option);
            drawOver(painter, option);
            painter.end();
            m_look = look;
            m_valid = true;
            m_size = this->size();
            m_ratio = ratio;
            m_state = state;
            m_text = this->text();
            m_font = this->font();
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_look);
    }

    void changeEvent(QEvent *event) override
    {
        // A new style sheet or palette may change the look while the state checked above stays.
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
            m_valid = false;
        Button::changeEvent(event);
    }

private:
    QPixmap m_look;   // drawn for the state below
    bool m_valid = false;
    QSize m_size;
    qreal m_ratio = 1;
    int m_state = 0;
    QString m_text;
    QFont m_font;
};

using SubmitButton = KeptLookButton<QPushButton, QStyle::CE_PushButton>;

// A choice: its letter picture (one for open, one for chosen) stands where the style sheet puts
// the indicator, drawn as the style sheet's "image" draws a picture there (no larger than the
// indicator, centred, smoothly scaled), but from pictures loaded once for every question area
// rather than read again for each. A letter the theme has no picture for is drawn as a ring
// (filled when chosen) with the letter in it.
class ChoiceButton : public KeptLookButton<QRadioButton, QStyle::CE_RadioButton>
{
public:
    ChoiceButton(const QString &letter, const QString &open, const QString &chosen, QWidget *parent)
        : KeptLookButton(parent)
        , m_letter(letter)
        , m_open(open)
        , m_chosen(chosen)
    {
    }

protected:
    void drawOver(QPainter &painter, const QStyleOptionButton &option) override
    {
        const QRect rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
        const QString file = isChecked() ? m_chosen : m_open;
        const QPixmap original = keptPicture(file);
        if (rect.isEmpty())
            return;
        if (original.isNull()) {
            drawLetter(painter, rect);
            return;
        }
        const auto fit = [](QSize size, const QSize &room) {
            if (size.width() > room.width() || size.height() > room.height())
                size.scale(room, Qt::KeepAspectRatio);
            return size;
        };
        const QSize size = fit(original.size(), rect.size());
        const QRect place(rect.x() + rect.width() / 2 - size.width() / 2, rect.y() + rect.height() / 2 - size.height() / 2,
                          size.width(), size.height());
        const qreal ratio = qApp->testAttribute(Qt::AA_UseHighDpiPixmaps) ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawPixmap(place, keptPicture(file, fit(original.size(), place.size() * ratio)));
    }

private:
    void drawLetter(QPainter &painter, const QRect &rect)
    {
        const QColor colour(76, 201, 240);
        const int side = qMin(rect.width(), rect.height());
        const QRectF ring(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side, side);
        const qreal pen = qMax(2.0, side / 16.0);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(isChecked() ? QColor(Qt::white) : colour, pen));
        painter.setBrush(isChecked() ? colour : QColor(255, 253, 247));
        painter.drawEllipse(ring.adjusted(pen, pen, -pen, -pen));
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(qMax(1, int(side * (m_letter.size() > 1 ? 0.32 : 0.45))));
        painter.setFont(font);
        painter.setPen(isChecked() ? QColor(Qt::white) : colour);
        painter.drawText(ring, Qt::AlignCenter, m_letter);
        painter.restore();
    }

    QString m_letter;
    QString m_open;
    QString m_chosen;
};

// The size of a picture scaled to a height, read once for the whole program.
QSize scaledToHeight(const QString &file, int height)
{
    static QHash<QString, QSize> sizes;
    const QString key = file + QLatin1Char('@') + QString::number(height);
    auto it = sizes.find(key);
    if (it == sizes.end()) {
        const QPixmap picture = keptPicture(file);
        it = sizes.insert(key, picture.isNull() ? QSize() : picture.scaledToHeight(height, Qt::SmoothTransformation).size());
    }
    return *it;
}
} // namespace

void setWidgetFontPixelSize(QWidget *widget, int n)
{
    if (!widget)
        return;
    QFont f = widget->font();
    f.setPixelSize(qMax(1, n));
    widget->setFont(f);
}

QuestionView::QuestionView(QWidget *parent, const QPointF &scale) : QWidget(parent)
{
    if (parent)
        setFont(parent->font());
    if (!scale.isNull()) {
        m_sx = float(scale.x());
        m_sy = float(scale.y());
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m_sx = float(screen->geometry().width() / 1200.0);
        m_sy = float(screen->geometry().height() / 720.0);
    }
    m_imageFolder = MThemeManage::getInstance(this)->getOnlineTestPath(QString(), QString());
    const int px = pixelSizeOf(this);

    m_list = new MyListView_ver(this);
    // The list's own bar shows only while the pupil drags: a question taller than the area
    // keeps this one, in the same look, on show.
    m_scrollBar = new QWidget(m_list);
    m_scrollBar->setObjectName(QStringLiteral("questionScrollBar"));
    m_scrollBar->setAttribute(Qt::WA_StyledBackground);
    m_scrollBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_list->bar())
        m_scrollBar->setStyleSheet(m_list->bar()->styleSheet());
    m_scrollBar->hide();
    m_list->setScrollBarEnabled(false);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &QuestionView::placeScrollBar);
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &QuestionView::placeScrollBar);
    // The list's items are made in the list's holder: moved there after being made, each (with
    // its children) would take the list's style a second time.
    QWidget *const items = m_list->holder();
    m_html = new MHTmlViewWid(items);
    setWidgetFontPixelSize(m_html, px + 3);
    connect(m_html, &MHTmlViewWid::resize_signals, this, &QuestionView::qsItemResize_slots);
    connect(m_html, &MHTmlViewWid::loadDone_signals, this, &QuestionView::autoFillAnser_slots);
    connect(m_html, &MHTmlViewWid::setClew_signals, this, &QuestionView::setClew_signals);
    connect(m_html, &MHTmlViewWid::downImg_signals, this, &QuestionView::downImg_signals);
    connect(m_html, &MHTmlViewWid::playUrl_signals, this, &QuestionView::playUrl_signals);
    m_list->addItem(m_html);

    for (int i = 0; i < kPictureLetters; ++i) {
        const QString letter = QString(QChar('a' + i));
        m_letterPictures << m_imageFolder + QStringLiteral("def_%1.png").arg(letter)
                         << m_imageFolder + QStringLiteral("sel_%1.png").arg(letter);
    }
    const QSize indicator = scaledToHeight(m_letterPictures.at(0), qMax(1, int(m_sx * 100)));
    if (indicator.isValid()) {
        m_indicatorWidth = indicator.width();
        m_indicatorHeight = indicator.height();
    }

    m_group = new QButtonGroup(this);
    m_choicePx = px;
    ensureChoices(kChoiceCount);

    m_resultPicture = new QLabel(items);
    m_resultPicture->setScaledContents(true);
    m_resultText = new QLabel(items);
    m_resultText->setWordWrap(true);
    m_resultText->setTextFormat(Qt::PlainText);
    m_resultText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_resultText->setStyleSheet("QLabel{color:red;font-size:" + QString::number(px + 3)
                                + "px;padding-left:10px;padding-right:10px;}");
    m_list->addItem(m_resultPicture);
    m_list->addItem(m_resultText);
    m_resultPicture->hide();
    m_resultText->hide();

    m_browserPx = px + 3;

    m_submit = new SubmitButton(tr("Submit"), this);
    m_submit->setFocusPolicy(Qt::NoFocus);
    m_submit->resize(QSize(188, 51).scaled(QSize(100000, qMax(1, int(51 * m_sy))), Qt::KeepAspectRatio));
    const QString size = QString::number(px + 3);
    m_submit->setStyleSheet("QPushButton{border-image:url(" + m_imageFolder + "bigBtn_bg.png);font-size:" + size
                            + "px;color:white;font:bold;}QPushButton:pressed{border-image:url(" + m_imageFolder
                            + "bigBtn_bg2.png);font-size:" + size + "px;color:white;font:bold;}");
    connect(m_submit, &QPushButton::clicked, this, &QuestionView::btnClicked_slots);
    m_submit->hide();

    connect(qApp, &QApplication::focusChanged, this, &QuestionView::focusChanged_slots);
}

QRadioButton *QuestionView::choiceButton(int id) const
{
    return m_choices.value(id);
}

void QuestionView::ensureChoices(int count)
{
    for (int id = m_choices.size(); id < count; ++id) {
        const bool pictured = id < kPictureLetters;
        auto *button = new ChoiceButton(PracticeDataMag::answerLetter(id),
                                        pictured ? m_letterPictures.at(2 * id) : QString(),
                                        pictured ? m_letterPictures.at(2 * id + 1) : QString(), m_list->holder());
        m_list->addItem(button);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        m_group->addButton(button, id);
        button->setStyleSheet(
            "QRadioButton{font-size:" + QString::number(m_choicePx) + "px;}QRadioButton::indicator {width: "
            + QString::number(m_indicatorWidth) + "px;height: " + QString::number(m_indicatorHeight)
            + "px;border:none;}");
        m_choices << button;
    }
}

int QuestionView::placedChoices(const QuestionObj &question)
{
    return qMax(kChoiceCount, question.answer_explanations.size());
}

// Half a choice between two; a question with more answers than a row holds so draws them
// closer, down to a quarter of a choice, when that puts them all in one row: the rows under a
// long question leave its text more room.
bool QuestionView::choicesDrawnClose() const
{
    const int w = qMax(1, m_indicatorWidth);
    const int n = placedChoices(m_question);
    return (width() + w / 2) / qMax(1, 3 * (w / 2)) < n && (width() + w / 4) / (w + w / 4) >= n;
}

int QuestionView::choiceStep() const
{
    const int w = qMax(1, m_indicatorWidth);
    return choicesDrawnClose() ? w + w / 4 : qMax(1, 3 * (w / 2));
}

int QuestionView::choicesPerRow() const
{
    const int w = qMax(1, m_indicatorWidth);
    return qMax(1, (width() + (choicesDrawnClose() ? w / 4 : w / 2)) / choiceStep());
}

int QuestionView::choiceRowsHeight() const
{
    const int n = placedChoices(m_question);
    const int perRow = choicesPerRow();
    const int rows = (qMin(n, m_choices.size()) + perRow - 1) / perRow;
    return rows * m_indicatorHeight + (rows - 1) * int(m_sy * 10);
}

QPoint QuestionView::choicePlace(int i, int y) const
{
    const int perRow = choicesPerRow();
    return QPoint(firstChoiceX() + (i % perRow) * choiceStep(), y + (i / perRow) * (m_indicatorHeight + int(m_sy * 10)));
}

void QuestionView::setResourcePath(const QString &path)
{
    m_resourcePath = path;
    m_html->setResourcePath(path);
}

void QuestionView::setQuestion(const QuestionObj &question, int kind)
{
    // A question on show is replaced where it stands: the text view stays on show, keeps its
    // width, repaints only the pieces of text that differ and fits its height to the new
    // text at once, which places the choices below it. The choice buttons still unchecked and
    // enabled stay on show too; the layout moves them or hides those the new question lacks.
    const bool verdictBefore = m_resultText->isVisibleTo(this);
    bool laidOut = true;   // a new height has the layout run (qsItemResize_slots)
    const QWidget *holder = m_html->parentWidget();
    if (m_html->isVisible() && m_html->isLoadDone() && holder && m_html->width() == holder->width()) {
        m_list->resetList();
        if (m_kind == ChoiceKind)
            releaseChoices(question, kind);
        m_html->clearForNextContent();
        m_question = question;
        m_kind = kind;
        const QSize before = m_html->size();
        m_html->setFitHeight(textRoom());
        m_html->setHtml(question.question_description, question.number);
        laidOut = m_html->size() != before;
    } else {
        // Otherwise the leaving question is reset as resetView does, except that Submit,
        // shown again below for an open question, is not hidden in between. The text view
        // takes the new question's text while hidden, so its content's size reaches the layout
        // when it is shown again (after the new question's kind is known).
        m_html->hide();
        clearContent(false);
        m_question = question;
        m_kind = kind;
        m_html->setFitHeight(textRoom());
        m_html->setHtml(question.question_description, question.number);
        m_html->show();
    }
    restoreChosen();
    showVerdict();
    // The layout runs (again) when no new height placed the choices, and when a verdict comes
    // or goes: a layout above went by the verdict row of the question before, so the text
    // moves below the new one or up into its place, and a wrong answer's two answers go below
    // the choices at their new height.
    if (!laidOut || verdictBefore || question.isAnswered())
        qsItemResize_slots(m_html->size());
}

void QuestionView::showVerdict()
{
    if (!m_question.isAnswered()) {
        m_submit->show();
        m_submit->raise();
        m_resultPicture->hide();
        m_resultText->hide();
        if (m_browser)
            m_browser->hide();
        return;
    }
    m_submit->hide();
    m_resultText->show();
    m_resultPicture->show();
    if (m_question.answered_right) {
        m_resultPicture->setPixmap(keptPicture(m_imageFolder + QStringLiteral("hihi.png")));
        if (m_browser)
            m_browser->hide();
        writeVerdict();
        return;
    }
    browser()->resize(m_list->width(), 1);
    m_resultPicture->setPixmap(keptPicture(m_imageFolder + QStringLiteral("ng.png")));
    m_browser->show();
    writeVerdict();
}

QTextBrowser *QuestionView::browser()
{
    if (!m_browser) {
        m_browser = new ResultBrowser(m_list->holder());
        m_browser->setStyleSheet("QTextBrowser{color:red;font-size:" + QString::number(m_browserPx)
                                 + "px;border:0px;}");
        m_browser->resize(qMax(1, width()), 1);
        m_browser->setTextInteractionFlags(Qt::NoTextInteraction);
        m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->addItem(m_browser);
        m_browser->hide();
    }
    return m_browser;
}

void QuestionView::writeVerdict()
{
    if (m_question.answered_right) {
        m_resultText->setText(tr("The answer is correct, add ") + m_question.question_score + QLatin1Char(' ')
                              + tr("score"));
        return;
    }
    m_resultText->setText(tr("The answer is incorrect, please make persistent efforts."));
    // Both answers are text: a typed "<img src=...>" shows as typed.
    browser()->setHtml(tr("your answer") + ":<b><font color='blue'>" + AnswerText::plain(m_question.user_answer).toHtmlEscaped()
                       + "</font></b><br>" + tr("correct answer") + ":<b><font color='blue'>"
                       + m_question.question_right_answer.toHtmlEscaped() + "</font></b>");
    m_browser->resize(m_browser->width(), m_browser->verticalScrollBar()->maximum() + 5);
}

// The language changed while a question shows: Submit and a shown verdict follow it.
void QuestionView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_submit->setText(tr("Submit"));
    if (!m_resultText->isHidden())
        writeVerdict();
}

void QuestionView::resetView()
{
    m_html->hide();
    clearContent(true);
}

void QuestionView::clearContent(bool hideSubmit)
{
    if (!m_html->isLoadDone())
        return;
    m_list->resetList();
    if (m_kind == ChoiceKind)
        layoutChoices(false, m_html->y() + m_html->height());
    m_html->resetView();
    if (hideSubmit)
        m_submit->hide();
}

// The rows are centred for as many choices as the question places (at least four), or for a
// full row when they take more than one.
int QuestionView::firstChoiceX() const
{
    const int n = qMin(placedChoices(m_question), choicesPerRow());
    const int w = m_indicatorWidth;
    return (width() - (n - 1) * (choiceStep() - w) - n * w) / 2;
}

void QuestionView::layoutChoices(bool show, int y)
{
    const int count = m_question.answer_explanations.size();
    const int placed = placedChoices(m_question);
    if (show)
        ensureChoices(placed);
    // The pupil's choice survives a relayout (a picture arriving moves the row).
    m_group->setExclusive(false);
    for (int i = 0; i < m_choices.size(); ++i) {
        QRadioButton *button = m_choices.at(i);
        button->setEnabled(true);
        if (show) {
            button->setVisible(i < placed && !(count != 0 && i >= count));
            button->move(choicePlace(i, y));
        } else {
            button->hide();
            button->setChecked(false);
        }
    }
    m_group->setExclusive(show && m_question.question_type == QLatin1String("0"));
}

void QuestionView::releaseChoices(const QuestionObj &next, int nextKind)
{
    // A button stays on show only when the next question shows it as it is: open (unchecked
    // and enabled) and among its answers. Every other one is hidden and reset as
    // layoutChoices(false) does, so nothing checked for this question carries to the next.
    const bool openChoices = nextKind == ChoiceKind && !(next.isAnswered() && !next.user_answer.isEmpty());
    const int count = next.answer_explanations.size();
    m_group->setExclusive(false);
    for (int i = 0; i < m_choices.size(); ++i) {
        QRadioButton *button = m_choices.at(i);
        if (openChoices && (count == 0 ? i < kChoiceCount : i < count) && !button->isChecked() && button->isEnabled())
            continue;
        button->hide();
        button->setChecked(false);
        button->setEnabled(true);
    }
}

void QuestionView::restoreChosen()
{
    if (m_kind != ChoiceKind || m_question.isAnswered() || m_question.draft.isEmpty())
        return;
    ensureChoices(placedChoices(m_question));
    const bool exclusive = m_group->exclusive();
    m_group->setExclusive(false);
    for (int i = 0; i < m_choices.size(); ++i)
        m_choices.at(i)->setChecked(m_question.draft.contains(PracticeDataMag::answerLetter(i)));
    m_group->setExclusive(exclusive);
}

void QuestionView::showReviewChoices(int y)
{
    const QStringList given = givenAnswers();
    const int placed = placedChoices(m_question);
    ensureChoices(placed);
    m_group->setExclusive(false);
    for (int i = 0; i < m_choices.size(); ++i) {
        QRadioButton *button = m_choices.at(i);
        button->move(choicePlace(i, y));
        button->setVisible(i < placed);
        button->setEnabled(false);
        button->setChecked(i < placed && given.contains(PracticeDataMag::answerLetter(i)));
    }
    m_group->setExclusive(true);
}

QStringList QuestionView::givenAnswers() const
{
    if (m_question.isAnswered() && !m_question.user_answer.isEmpty())
        return AnswerText::split(m_question.user_answer);
    return QStringList();
}

void QuestionView::autoFillAnser_slots()
{
    const QStringList given = givenAnswers();
    const int bottom = m_html->y() + m_html->height();
    if (m_kind != ChoiceKind) {
        // Only an answered question has values to show locked; an open one gets back what
        // the pupil typed before leaving it, its fields unlocked.
        if (!given.isEmpty())
            m_html->fillAnswer(given);
        else if (!m_question.isAnswered() && !m_question.draft.isEmpty())
            m_html->setFieldValues(m_question.draft);
    } else {
        placeChoiceRows(bottom, !given.isEmpty());
    }
}

int QuestionView::roomAboveSubmit() const
{
    // The list ends a little above Submit: Submit never covers a line of the question.
    return qMax(1, m_submit->y() - int(m_sy * 8));
}

int QuestionView::textRoom() const
{
    int room = roomAboveSubmit() - int(m_sy * 18);
    if (m_question.isAnswered()) {
        room -= m_resultText->height();
        if (!m_question.answered_right && m_browser)
            room -= m_browser->height();
    }
    if (m_kind == ChoiceKind)
        room -= choiceRowsHeight() + int(m_sy * 20);
    return qMax(1, room);
}

void QuestionView::placeScrollBar()
{
    const int shown = m_list->height();
    const int content = m_list->contentHeight();
    if (content <= shown || shown <= 0) {
        m_scrollBar->hide();
        return;
    }
    // As the list's own bar: as long as the share of the question in view, where the view is.
    const int barWidth = 8;
    const int length = qMax(10, int(qint64(shown) * shown / content));
    const QScrollBar *scroll = m_list->verticalScrollBar();
    const int max = scroll->maximum();
    const int y = max > 0 ? int(qint64(scroll->value()) * (shown - length) / max) : 0;
    m_scrollBar->setGeometry(m_list->width() - barWidth, y, barWidth, length);
    m_scrollBar->show();
    m_scrollBar->raise();
}

void QuestionView::placeChoiceRows(int y, bool review)
{
    ensureChoices(placedChoices(m_question));
    const int gap = int(m_sy * 20);
    const int rows = choiceRowsHeight();
    const int room = roomAboveSubmit();
    // Under the text while text and rows fit the room above Submit; otherwise the rows stand
    // at the foot of that room, always in view, and the text scrolls above them.
    const bool pin = y + rows + gap > room && room - rows - gap > rows;
    QWidget *const parent = pin ? static_cast<QWidget *>(this) : m_list->holder();
    for (QRadioButton *button : qAsConst(m_choices)) {
        if (button->parentWidget() != parent)
            button->setParent(parent);
    }
    m_choicesPinned = pin;
    const int listHeight = pin ? room - rows - gap : room;
    if (m_list->height() != listHeight)
        m_list->resize(width(), listHeight);
    const int top = pin ? listHeight + gap / 2 : y;
    if (review)
        showReviewChoices(top);
    else
        layoutChoices(true, top);
}

void QuestionView::qsItemResize_slots(const QSize &)
{
    m_html->setFitHeight(textRoom());
    int y = 0;
    if (m_resultText->isVisibleTo(this)) {
        const int x = (width() - m_resultText->width() - m_resultPicture->width()) / 2;
        m_resultPicture->move(x, 0);
        m_resultText->move(x + m_resultPicture->width(), 0);
        y = m_resultText->height();
    }
    m_html->move(0, y);
    int bottom = y + m_html->height();
    if (m_kind == ChoiceKind) {
        placeChoiceRows(bottom, m_question.isAnswered() && !givenAnswers().isEmpty());
        if (!m_choicesPinned)
            bottom = int(choiceRowsHeight() + m_sy * 20 + bottom);
    } else if (m_list->height() != roomAboveSubmit()) {
        m_list->resize(width(), roomAboveSubmit());
    }
    if (m_browser && m_browser->isVisibleTo(this)) {
        m_browser->move(0, bottom);
        bottom += m_browser->height();
    }
    // The content fills the list at least; long content ends a little below its last line.
    const float g = m_sy * 18;
    m_list->setContentSize(QSize(width(), qMax(m_list->height(), int(g + bottom))));
    placeScrollBar();
}

void QuestionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_submit->move(width() - 12 * (m_submit->width() / 10), height() - 4 * (m_submit->height() / 3));
    m_list->resize(width(), roomAboveSubmit());
    m_html->resize(m_list->size());
    const QPixmap right = keptPicture(m_imageFolder + QStringLiteral("hihi.png"));
    QSize pictureSize(0, 0);
    if (!right.isNull())
        pictureSize = right.size().scaled(QSize(100000, qMax(1, int(right.height() * m_sy))), Qt::KeepAspectRatio);
    m_resultPicture->resize(pictureSize);
    m_resultText->resize(qMax(1, int(width() - m_sx * 50 - pictureSize.width())), qMax(1, pictureSize.height()));
    if (m_browser && m_browser->width() == 1)
        m_browser->resize(width(), m_browser->height());
}

QString QuestionView::answer() const
{
    if (!m_html)
        return QString();
    if (m_kind == ChoiceKind) {
        QStringList letters;
        for (int i = 0; i < m_choices.size(); ++i)
            if (m_choices.at(i)->isChecked())
                letters << PracticeDataMag::answerLetter(i);
        return AnswerText::join(letters);
    }
    return m_html->getAnswer();
}

QStringList QuestionView::draft() const
{
    if (m_question.isAnswered())
        return QStringList();
    if (m_kind != ChoiceKind)
        return m_html->fieldValues();
    const QString letters = answer();
    return letters.isEmpty() ? QStringList() : letters.split(QLatin1Char(';'));
}

void QuestionView::hideForStatus(const QString &)
{
    resetView();
}

void QuestionView::pictureDownloaded(const QString &url, const QString &file)
{
    m_html->updatePicture(url, file);
}

void QuestionView::focusChanged_slots(QWidget *old, QWidget *now)
{
    if (old == now && isVisible()) {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

void QuestionView::btnClicked_slots()
{
    emit commitQs_signals();
}
