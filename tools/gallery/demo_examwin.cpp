// Gallery pages of the timed exam windows: a sample exam of eight questions (choices, typed
// answers, pictures, an analysis with a picture) in the adult and in the children's window,
// and a re-exam of wrong questions, run against the sample platform as the sample pupil:
//   sample-platform --services /tmp/sample.ini &
//   TARVEL_SERVICES=/tmp/sample.ini gallery --page "Exam window"
// The sounds are copied into the practice folder as the practice container does.

#include "galleryregistry.h"
#include "mexamquestionbabywid.h"
#include "mexamquestionwid.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "practicedatamag.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class ExamHost : public QWidget
{
public:
    ExamHost(QWidget *parent, bool children, bool wrongQuestions)
        : QWidget(parent)
        , m_children(children)
        , m_wrong(wrongQuestions)
    {
        setObjectName("examHost");
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet("QWidget#examHost{background-color:#fff6e8;}");
        auto *layout = new QVBoxLayout(this);
        m_status = new QLabel(this);
        m_status->setTextFormat(Qt::PlainText);
        m_status->setAlignment(Qt::AlignCenter);
        m_status->setStyleSheet("color:#7b8cde; font-size:18px;");
        m_again = new QPushButton(QStringLiteral("Start the exam again"), this);
        m_again->hide();
        connect(m_again, &QPushButton::clicked, this, &ExamHost::start);
        layout->addStretch();
        layout->addWidget(m_status);
        layout->addWidget(m_again, 0, Qt::AlignHCenter);
        layout->addStretch();
        if (!MServiceConfig::isConfigured()) {
            m_status->setText("No services configured: start tools/sample-platform and set TARVEL_SERVICES.");
            return;
        }
        if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
            g_tarvelUid = QStringLiteral("1001");
        m_data = new PracticeDataMag(616, this);
        // The sounds where the windows play them from, as the practice container copies them.
        const QString audio = m_data->getPictureDir() + "/audio/";
        QDir().mkpath(audio);
        for (const char *name : {"CountDown", "ButtonClick", "Bubbling", "AnswerWrong", "AnswerTimeout", "AnswerCorrect"}) {
            const QString file = QString::fromLatin1(name) + ".mp3";
            if (!QFile::exists(audio + file))
                QFile::copy(":/onlineTest/sound/" + file, audio + file);
        }
    }

protected:
    // The gallery makes every page at start: the exam starts when its page is first shown.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (m_data && !m_started) {
            m_started = true;
            QMetaObject::invokeMethod(this, &ExamHost::start, Qt::QueuedConnection);
        }
    }

private:
    void start()
    {
        m_again->hide();
        m_status->clear();
        // TARVEL_GALLERY_EXAM_SIZE=1280x800 gives the window the size it has on such a screen,
        // in a window of its own.
        QSize screen(std::max(width(), 960), std::max(height(), 600));
        const QStringList size = qEnvironmentVariable("TARVEL_GALLERY_EXAM_SIZE").split(QLatin1Char('x'));
        if (size.size() == 2 && size.at(0).toInt() > 0 && size.at(1).toInt() > 0)
            screen = QSize(size.at(0).toInt(), size.at(1).toInt());
        // At a size of its own the window stands alone at the screen's corner, as on that screen.
        QWidget *const parent = size.size() == 2 ? nullptr : this;
        ExamQuestionAbs *window = m_children ? static_cast<ExamQuestionAbs *>(new MExamQuestionBabyWid(parent, screen))
                                             : new MExamQuestionWid(parent, screen);
        if (!parent)
            window->move(0, 0);
        // The font the practice container gives the window on a screen of that size.
        QFont windowFont = font();
        windowFont.setPixelSize(std::min(int(17 * (screen.height() / 720.0f)), 20));
        window->setFont(windowFont);
        connect(window, &ExamQuestionAbs::quit_signals, this, [this] {
            m_status->setText(QStringLiteral("quit_signals(): the exam has ended."));
            m_again->show();
        });
        connect(window, &ExamQuestionAbs::downDataFail_signals, this, [this, window] {
            m_status->setText(QStringLiteral("downDataFail_signals(): no wrong questions."));
            window->close();
            m_again->show();
        });
        connect(window, &ExamQuestionAbs::correctQs_signals, this, [this](const QString &id, int n) {
            setWindowTitle(QStringLiteral("correctQs_signals(%1, %2)").arg(id).arg(n));
        });
        window->setDataManager(m_data);
        window->show();
        window->raise();
        if (m_wrong) {
            window->setExamMode(ExamQuestionAbs::WrongExam);
            window->startWrongExam(QStringLiteral("3"), 3);
            return;
        }
        PlanObj plan;
        plan.id = QStringLiteral("71011");
        plan.cid = QStringLiteral("1");
        plan.count = QStringLiteral("8");
        plan.sumscore = QStringLiteral("137.5");
        plan.sumtime = QStringLiteral("240");
        plan.exam_key = QStringLiteral("KDEMO");
        window->setExamMode(ExamQuestionAbs::PlanExam);
        window->startExam(plan);
        // TARVEL_GALLERY_EXAM_QUESTION=7 moves on to that question once the first one shows.
        const int question = qEnvironmentVariableIntValue("TARVEL_GALLERY_EXAM_QUESTION");
        if (question > 1) {
            QPointer<ExamQuestionAbs> shown(window);
            QTimer::singleShot(1500, this, [shown, question] {
                if (shown)
                    shown->showQuestion(question);
            });
        }
    }

    bool m_children;
    bool m_wrong;
    bool m_started = false;
    PracticeDataMag *m_data = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_again = nullptr;
};

GalleryPage adultExam("Exam window", [](QWidget *parent) { return new ExamHost(parent, false, false); });
GalleryPage childrenExam("Exam window, children", [](QWidget *parent) { return new ExamHost(parent, true, false); });
GalleryPage wrongExam("Exam window, wrong questions", [](QWidget *parent) { return new ExamHost(parent, false, true); });

} // namespace
