// Gallery page of the question area: a QuestionViewMge showing sample questions of every kind
// (single and multiple choice, typed blanks, a drop-down, pictures and media), Submit with the
// answer judged and its verdict shown, and the status texts. Pictures "download" after a short
// wait into a folder of the page's own; one of them never arrives.
// TARVEL_GALLERY_QUESTION=n (1..7) chooses the first sample shown.

#include "galleryregistry.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "practicedatamag.h"
#include "questionviewmge.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs QuestionViewMge through an exam's round trip without a service. A button picks a sample,
// the view shows the loading status and then the question, and its signals asking for pictures and
// committing answers are met here by timers. m_current links the steps: show() fills it, judge()
// adds the answer and verdict, and the same object goes back to the view. Pictures are painted
// locally and saved in the folder the view was given.
const int kDownloadMs = 1500;

// The name does more than fill the address: fetch() later reads it back to pick the picture's size
// and colour and to write it on the picture.
QString pic(const QString &name)
{
    return QStringLiteral("http://pictures.sample/exam/%1.png").arg(name);
}

// Letters come from the position, so {"53", "61", "63", "73"} becomes "A. 53" to "D. 73", each on
// its own line. The right answers in sample() depend on this order.
QString choices(const QStringList &answers)
{
    QString out = QStringLiteral("<br>");
    for (int i = 0; i < answers.size(); ++i)
        out += QStringLiteral("<br>%1. %2").arg(QChar('A' + i)).arg(answers.at(i));
    return out;
}

// Returns a fresh object each time, so an answer judged earlier is gone when a sample is picked
// again. Samples 6 and 7 reuse the text of 1 and 3 but arrive already answered.
QuestionObj sample(int n)
{
    QuestionObj q;
    q.number = QString::number(n);
    q.question_score = "5";
    q.answered = "false";
    switch (n) {
    case 1:
    case 6:
        q.question_type = "0";
        q.question_description = QStringLiteral("<p>38 + 25 = ?</p>") + choices({"53", "61", "63", "73"});
        // 38 + 25 = 63 stands third in the list, hence the letter C.
        q.question_right_answer = "C";
        q.answer_explanations = QStringList{"", "", "", ""};
        if (n == 6) {
            q.answered = "true";
            q.user_answer = "C";
            q.answered_right = true;
        }
        break;
    case 2:
        q.question_type = "1";
        q.question_description = QStringLiteral("<p>下面哪些数是<b>偶数</b>？</p><img src=\"%1\"/>").arg(pic("numbers"))
            + choices({"12", "15", "28"});
        // Several right choices are joined by a semicolon: 12 (A) and 28 (C) are even, 15 (B) is
        // not.
        q.question_right_answer = "A;C";
        q.answer_explanations = QStringList{"", "", ""};
        break;
    case 3:
    case 7:
        q.question_type = "2";
        q.question_description =
            QStringLiteral("<p>中国的首都是 <input type=\"text\"/>，英文写作 <input type=\"text\"/>。</p>"
                           "<p>听一听：<a href=\"http://media.sample/beijing.mp3\"><img src=\"%1\" width=\"120\" "
                           "height=\"90\"/></a></p>").arg(pic("speaker"));
        // The semicolon separates the two blanks in page order, and || separates the spellings
        // accepted for one blank.
        q.question_right_answer = QStringLiteral("北京||北京市;Beijing||Peking");
        q.question_score = "2.5";
        if (n == 7) {
            q.answered = "true";
            // Wrong in both blanks. The tags in the second show how the view displays an answer
            // that itself contains markup.
            q.user_answer = QStringLiteral("上海;<b>Shanghai</b>");
        }
        break;
    case 4:
        q.question_type = "3";
        q.question_description =
            QStringLiteral("<p>一年有几个季节？<select><option>三</option><option>四</option><option>五</option>"
                           "</select></p><video poster=\"%1\" width=\"240\" height=\"160\">"
                           "<source src=\"http://media.sample/seasons.mp4\"></video>").arg(pic("seasons"));
        // A drop-down is answered by the option's text, not by a letter or position.
        q.question_right_answer = QStringLiteral("四");
        q.question_score = "100";
        break;
    // Serves sample 5 and any number without a case of its own.
    default:
        q.question_type = "2";
        q.question_description =
            QStringLiteral("<p>水的化学式是 H<sub>2</sub>O，x<sup>2</sup> 读作 x 的平方。</p>"
                           "<p><a href=\"http://media.sample/water.htm\"><img src=\"%1\" width=\"150\" height=\"100\"/></a>"
                           " <img src=\"%2\"/></p><p>写一句话：</p><textarea rows=\"3\"></textarea>")
                .arg(pic("water"), QStringLiteral("http://pictures.sample/exam/missing.png"));
        q.question_right_answer = QStringLiteral("水很重要");
        break;
    }
    return q;
}

class QuestionAreaPage : public QWidget
{
public:
    explicit QuestionAreaPage(QWidget *parent) : QWidget(parent)
    {
        setObjectName("questionDemoPage");
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet("QWidget#questionDemoPage{background-color:#eaf6fd;}");
        auto *caption = new QLabel("QuestionViewMge: sample questions, Submit, verdicts and status texts. "
                                   "Pictures arrive after 1.5 s; one never does.", this);
        caption->setGeometry(20, 8, 980, 24);
        caption->setStyleSheet("color:#3d405b; font-size:15px;");

        m_frame = new QWidget(this);
        m_frame->setObjectName("questionFrame");
        m_frame->setAttribute(Qt::WA_StyledBackground);
        m_frame->setStyleSheet("QWidget#questionFrame{background:#ffffff; border-radius:10px;}");
        QFont font = this->font();
        font.setPixelSize(18);
        m_frame->setFont(font);
        // The view and fetch() must use the same folder, because the pictures are handed over as
        // files in it.
        m_mge = new QuestionViewMge(m_folder.path(), m_frame);
        connect(m_mge, &QuestionViewMge::addDownPicture_signals, this, [this](const QString &url) { fetch(url); });
        connect(m_mge, &QuestionViewMge::playMedia_signals, this,
                [this](const QString &url) { m_log->setText("playMedia_signals: " + url); });
        connect(m_mge, &QuestionViewMge::commitAnswer_signals, this, [this](const QString &answer) { judge(answer); });

        const QStringList names = {"1 Single choice", "2 Multiple choice + picture", "3 Typed + audio",
                                   "4 Drop-down + video", "5 Media, link, text area", "6 Right result",
                                   "7 Wrong typed result"};
        for (int i = 0; i < names.size(); ++i)
            button(names.at(i), i, [this, i] { show(i + 1); });
        // The extra half row sets these buttons apart: the last sample sits in row 6 and this one
        // in row 7.5, a step of 57 pixels instead of 38.
        button("Status: loading", names.size() + 0.5, [this] { m_mge->showStatus(0); });
        button("Status: submitting", names.size() + 1.5, [this] { m_mge->showStatus(1); });
        button("Status: failed", names.size() + 2.5, [this] { m_mge->showStatus(2); });
        button("Status: long text", names.size() + 3.5, [this] {
            // Eight characters repeated 60 times give 480, enough to test wrapping.
            m_mge->updateClew_slots(QString::fromUtf8("很长的状态文字，").repeated(60));
        });
        button("Playback ended", names.size() + 4.5, [] {
            // Raises the player's end signal on the shared notifier, so the view's reaction can be
            // seen without playing anything.
            emit MPlatformPlugin::getInstance()->getNotifier()->eMediaPlayerCompleted(0);
        });
        button("Time out (commit)", names.size() + 5.5, [this] { m_mge->commitAnswer_slots(); });
        m_log = new QLabel(this);
        m_log->setStyleSheet("color:#3d405b; font-size:13px;");
        m_log->setWordWrap(true);
        // Logged answers can contain tags, which must appear as typed.
        m_log->setTextFormat(Qt::PlainText);

        bool ok = false;
        const int first = qEnvironmentVariableIntValue("TARVEL_GALLERY_QUESTION", &ok);
        // An unset, non-numeric or out-of-range value, such as 0 or 8, falls back to sample 1.
        m_first = ok && first >= 1 && first <= 7 ? first : 1;
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The 260 pixels taken off hold the button column: at a width of 1200 the frame is 940
        // wide and the buttons run from 980 to 1180.
        const int w = qMax(400, width() - 260);
        const int h = qMax(300, height() - 60);
        m_frame->setGeometry(20, 40, w, h);
        m_mge->setGeometry(0, 0, w, h);
        // m_buttons and m_rows are parallel lists, filled together in button(). Row 7.5 gives y =
        // 40 + 285 = 325.
        for (int i = 0; i < m_buttons.size(); ++i)
            m_buttons.at(i)->move(w + 40, 40 + int(m_rows.at(i) * 38));
        m_log->setGeometry(w + 40, height() - 90, 210, 80);
    }

    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Only the first showing loads a sample; coming back to the page keeps the question as it
        // was left.
        if (!m_shown) {
            m_shown = true;
            QTimer::singleShot(0, this, [this] { show(m_first); });
        }
    }

private:
    template <typename F>
    void button(const QString &text, double row, F slot)
    {
        auto *b = new QPushButton(text, this);
        b->resize(200, 32);
        connect(b, &QPushButton::clicked, this, slot);
        m_buttons << b;
        m_rows << row;
    }

    // Hides QWidget::show() inside this class, so a call without a number does not compile here.
    void show(int n)
    {
        m_current = sample(n);
        m_mge->showStatus(0);
        // The timer reads m_current when it fires, so after two quick presses both timers show the
        // later sample.
        QTimer::singleShot(300, this, [this] { m_mge->setQuestion(m_current); });
    }

    // Stands in for the picture download of the exam window.
    void fetch(const QString &url)
    {
        m_log->setText("addDownPicture_signals: " + url);
        QTimer::singleShot(kDownloadMs, this, [this, url] {
            const QString file = PracticeDataMag::pictureFileIn(m_folder.path(), url);
            // For the missing picture no file is written, yet the view is still told below that
            // the download ended, which is how a failed download looks to it.
            if (!url.contains("missing")) {
                // The speaker picture matches the 120 by 90 given in its img tag.
                QImage image(url.contains("speaker") ? QSize(120, 90) : QSize(260, 150), QImage::Format_RGB32);
                // A new QImage holds undefined pixels until it is filled.
                image.fill(QColor("#fff3d6"));
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(QColor("#ffffff"), 4));
                p.setBrush(QColor(url.contains("seasons") ? "#7bd389" : "#4cc9f0"));
                p.drawRoundedRect(image.rect().adjusted(8, 8, -8, -8), 18, 18);
                p.setPen(QColor("#3d405b"));
                QFont f = p.font();
                f.setPixelSize(22);
                p.setFont(f);
                // Cuts the address down to the bare name: "numbers.png" is drawn as "numbers".
                p.drawText(image.rect(), Qt::AlignCenter, url.section('/', -1).section('.', 0, 0));
                p.end();
                image.save(file, "PNG");
            }
            m_mge->pictureDownloaded(url, file);
        });
    }

    // What the exam window does with a committed answer: judge it and show the verdict.
    void judge(const QString &answer)
    {
        // An empty answer is stored as the word "timeout". This has to happen before checkAnswer,
        // which judges the stored text.
        m_current.user_answer = answer.isEmpty() ? QStringLiteral("timeout") : answer;
        m_current.answered = "true";
        m_current.answered_right = QuestionViewMge::checkAnswer(m_current.question_right_answer, m_current.user_answer);
        m_log->setText("commitAnswer_signals: " + answer);
        // Choosing another sample within these 600 ms replaces m_current, and the view then gets
        // that sample instead of the verdict.
        QTimer::singleShot(600, this, [this] { m_mge->setQuestion(m_current); });
    }

    // Created before the constructor body runs, so its path is ready for the view. The folder and
    // its pictures are deleted with the page.
    QTemporaryDir m_folder;
    QWidget *m_frame;
    QuestionViewMge *m_mge;
    QLabel *m_log;
    QList<QPushButton *> m_buttons;
    QList<double> m_rows;
    QuestionObj m_current;
    int m_first = 1;
    bool m_shown = false;
};

} // namespace

static GalleryPage questionArea("Exam question area", [](QWidget *parent) { return new QuestionAreaPage(parent); });
