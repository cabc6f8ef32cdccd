// Questions and answers: the question manager fed as the editor box feeds it. The page signs
// in the sample pupil, stores the history of the service (as the home screen does after
// start-up) and shows the first question's messages as bubbles; "Send text" and "Send picture"
// hand the manager a text and a drawn picture. Run it against the sample platform
// (sample-platform --services <workdir>/services.ini; gallery --workdir <workdir>); start the
// gallery again and the history brings both back with the teacher's answers.
// TARVEL_GALLERY_QA_SEND=1 presses both buttons once the history is stored.

#include "demoart.h"
#include "galleryregistry.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mnetworkhelper.h"
#include "mqaprotocol.h"
#include "mquestionmanager.h"
#include "mquestiondialoglistwidget.h"
#include "mquestionwidget.h"
#include "mscrollitem.h"
#include "msigneduser.h"
#include "mstartup.h"
#include "mtimeouts.h"
#include "mwinintent.h"
#include "savequestionmessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The one conversation this page deals with: refresh() picks its records by this id, and both send
// methods put it into their intents.
const char kQuestion[] = "70001";
const QString kPupil = QStringLiteral("1001");

// Voice and video are described by their length, the other kinds by their name. Kind 2 with time
// "7" gives "[Voice] 7 s" before translation, and a kind outside 0 to 5 is shown as a file.
QString attachmentText(int kind, const QString &name, const QString &time)
{
    switch (kind) {
    case 0: return QObject::tr("[Picture] %1").arg(name);
    case 1: return QObject::tr("[Animation] %1").arg(name);
    case 2: return QObject::tr("[Voice] %1 s").arg(time);
    case 3: return QObject::tr("[Video] %1 s").arg(time);
    case 4: return QObject::tr("[Package] %1").arg(name);
    case 5: return QObject::tr("[App] %1").arg(name);
    default: return QObject::tr("[File] %1").arg(name);
    }
}

// A rainbow drawn for the picture the pupil sends.
QString drawnPicture()
{
    const QString path = QDir::current().filePath(QStringLiteral("pictures/rainbow.png"));
    // Saving an image does not create missing folders, so the folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(800, 500, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it has to be filled before anything is drawn on
    // it.
    image.fill(QColor("#e3f2fd"));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const char *const colours[] = {"#ef5350", "#ffa726", "#ffee58", "#66bb6a", "#42a5f5", "#5c6bc0", "#ab47bc"};
    for (int i = 0; i < 7; ++i) {
        p.setPen(QPen(QColor(colours[i]), 26));
        // The radius shrinks by the pen's width, from 330 down to 174 for the seventh band, so the
        // bands touch without gaps.
        const int r = 330 - i * 26;
        // Qt counts arc angles in sixteenths of a degree: 180 * 16 is the upper half of the circle
        // around (400, 470).
        p.drawArc(QRect(400 - r, 470 - r, 2 * r, 2 * r), 0, 180 * 16);
    }
    p.setPen(Qt::NoPen);
    // The clouds come after the bands because they cover the feet of the outer ones.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(120, 440), 90, 50);
    p.drawEllipse(QPointF(680, 440), 90, 50);
    image.save(path);
    return path;
}

// Signs in the sample pupil (when nobody is) and stores the history of the service, as the
// home screen does after start-up. False when the page went away during a wait.
bool storeSampleHistory(QWidget *page, bool *answered)
{
    // Events can be handled during the waits below, and the page may be deleted meanwhile. The
    // guarded pointer turns null then, and it is checked after each wait. On an early false the
    // answered flag may not have been written, so callers initialise it and look at the return
    // value first.
    QPointer<QWidget> self(page);
    MStartup::installTranslator(QCoreApplication::instance());   // notices in Chinese, as in the client
    checkDatabase();
    if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
        g_tarvelUid = kPupil;
    g_userName = QStringLiteral("小明");
    getHeadPortriatUrl();
    if (!self)
        return false;
    MNetworkHelper helper;
    const QByteArray reply = helper.getDataByBlock(MQaProtocol::historyUrl(g_tarvelUid.value()), 6000);
    if (!self)
        return false;
    *answered = !reply.isEmpty();
    // An empty reply is passed on too; the answered flag is what tells the caller that the service
    // kept silent.
    saveQuestionMessages(QString::fromUtf8(reply));
    return bool(self);
}

// Draws the conversation from the local database instead of keeping messages itself. The first
// show leads to start(), which stores the history, connects the manager and calls refresh(). After
// that the buttons hand intents to the manager, and its signals either update the status line or
// trigger another refresh(). The title and the question picture found by refresh() are also what
// appId() puts into outgoing intents.
class QaDemo : public QWidget
{
public:
    explicit QaDemo(QWidget *parent)
        : QWidget(parent)
    {
        DemoArt::stylePage(this);
        // Fixed places inside 960 x 700, whatever size the gallery gives the page.
        m_title = new QLabel(this);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setGeometry(24, 12, 900, 40);
        m_title->setStyleSheet("font: bold 24px 'WenQuanYi Micro Hei'; color:#5c4b8a;");

        auto *scroll = new QScrollArea(this);
        scroll->setGeometry(16, 60, 920, 520);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setStyleSheet("QScrollArea{background:#fffdf7; border-radius:16px;}");
        // Has no parent yet; setWidget() below hands it to the scroll area, which then owns it.
        m_list = new QWidget;
        m_list->setObjectName("bubbles");
        m_list->setStyleSheet("QWidget#bubbles{background:#fffdf7;}");
        m_rows = new QVBoxLayout(m_list);
        m_rows->setSpacing(10);
        m_rows->setContentsMargins(0, 14, 0, 14);
        scroll->setWidget(m_list);
        m_scroll = scroll;

        m_status = new QLabel(this);
        m_status->setTextFormat(Qt::PlainText);
        m_status->setGeometry(24, 588, 900, 24);
        m_status->setStyleSheet("color:#6d6a80; font: 14px 'WenQuanYi Micro Hei';");

        auto *text = new QPushButton(QObject::tr("Send text"), this);
        auto *picture = new QPushButton(QObject::tr("Send picture"), this);
        int x = 24;
        for (QPushButton *b : {text, picture}) {
            b->setGeometry(x, 622, 180, 48);
            x += 200;
            b->setStyleSheet("QPushButton{background:#ff8a65; color:white; border-radius:12px;"
                             " font: bold 18px 'WenQuanYi Micro Hei';}");
        }
        connect(text, &QPushButton::clicked, this, [this] { sendText(); });
        connect(picture, &QPushButton::clicked, this, [this] { sendPicture(); });
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (m_started)
            return;
        m_started = true;
        // Lets the show event finish before start() begins its wait for the service.
        QTimer::singleShot(0, this, [this] { start(); });
    }

private:
    // Gives access to the shared manager and connects its signals on the first call only. Without
    // the flag each button press would add another set of connections, and one message would then
    // rebuild the list several times.
    MQuestionManager *manager()
    {
        MQuestionManager *m = MQuestionManager::getInstance(window());
        if (!m_wired) {
            m_wired = true;
            connect(m, &MQuestionManager::newMessage, this, [this](const QString &) { refresh(); });
            connect(m, &MQuestionManager::sendFile, this,
                    [this](int kind, const QString &path, const QString &, const QString &, bool held,
                           const QString &, const QString &) {
                        m_status->setText(QObject::tr("Sending %1 (kind %2)%3")
                                              .arg(QFileInfo(path).fileName())
                                              .arg(kind)
                                              .arg(held ? QObject::tr(", already on the service") : QString()));
                    });
            connect(m, &MQuestionManager::updateProgress, this, [this](const QString &, qint64 sent, qint64 total) {
                m_status->setText(QObject::tr("Uploading: %1 of %2 bytes").arg(sent).arg(total));
            });
            // The second part of the new name, split at "::", is shown: "a::b::c" gives "b", and a
            // name without the separator gives an empty text. The list is rebuilt because the
            // stored record may have changed with the name.
            connect(m, &MQuestionManager::changeAccessoryObjectName, this, [this](const QString &, const QString &now) {
                m_status->setText(QObject::tr("Sent as %1").arg(now.section(QStringLiteral("::"), 1, 1)));
                refresh();
            });
        }
        return m;
    }

    void start()
    {
        // Sending may also let the page be deleted, so the pointer is checked between the two
        // sends. When storeSampleHistory() returns false, no member may be touched any more.
        QPointer<QaDemo> self(this);
        bool answered = false;
        if (!storeSampleHistory(this, &answered))
            return;
        if (!answered)
            m_status->setText(QObject::tr("The questions-and-answers service did not answer."));
        // Connected before anything is sent, so the signals of the first message are not missed.
        // refresh() runs even when the service did not answer and shows what the database already
        // holds.
        manager();
        refresh();
        if (qEnvironmentVariableIntValue("TARVEL_GALLERY_QA_SEND") == 1) {
            sendText();
            if (self)
                sendPicture();
        }
    }

    // Built from the visible title, so the label's text is also data: shortening or decorating it
    // for display would change the id that is sent. Both parts are filled by refresh(), which
    // therefore has to run before a send.
    QString appId() const
    {
        return m_title->text() + MQaProtocol::idSeparator() + m_questionPicture;
    }

    void sendText()
    {
        MWinIntent intent;
        intent.setAction(MQuestionManager::questionSendAction());
        intent.putExtra(QStringLiteral("content"), QStringLiteral("老师，彩虹为什么有七种颜色？"));
        intent.putExtra(QStringLiteral("app_id"), appId());
        intent.putExtra(QStringLiteral("question_id"), QString::fromLatin1(kQuestion));
        // The intent lives on the stack and ends with this method.
        manager()->onRecieveMessage(&intent);
    }

    void sendPicture()
    {
        MWinIntent intent;
        intent.setAction(MQuestionManager::selectFileAction());
        // This number is on a different scale from the message kind: here 2 goes with a picture,
        // while attachmentText() uses 0 for pictures and 2 for voice.
        intent.putExtra(QStringLiteral("file_type"), 2);
        intent.putExtra(QStringLiteral("app_id"), appId());
        intent.putExtra(QStringLiteral("question_id"), QString::fromLatin1(kQuestion));
        // The picture is drawn anew for each send and overwrites the same file.
        intent.putExtra(QStringLiteral("selected_files"), QStringList{drawnPicture()});
        manager()->onRecieveMessage(&intent);
    }

    void refresh()
    {
        // Empties the layout before rebuilding it. Taking an item out does not delete its widget,
        // so both are deleted here; for the stretch at the end widget() is null, and deleting null
        // does nothing.
        while (QLayoutItem *item = m_rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        MDatabaseManager db;
        QStringList questions;
        db.selectQuestionListFromAqlist(questions, g_tarvelUid.value());
        for (const QString &question : questions) {
            const QStringList q = MDatabaseManager::splitRecord(question);
            // Field 5 is read below, hence the minimum of six fields. If no record matches, the
            // title and the picture keep their earlier values.
            if (q.size() >= 6 && q.at(1) == QLatin1String(kQuestion)) {
                m_title->setText(MQaProtocol::narrow(q.at(2)));
                m_questionPicture = MQaProtocol::narrow(q.at(5));
            }
        }
        QStringList records;
        db.selectAllRecoderFromAqlist(records, QString::fromLatin1(kQuestion), g_tarvelUid.value());
        for (const QString &record : records) {
            const QStringList f = MDatabaseManager::splitRecord(record);
            // addBubble() reads fields up to index 11 without checking, so shorter records are
            // skipped here.
            if (f.size() >= 12)
                addBubble(f);
        }
        // Added after the bubbles, so a short conversation sits at the top instead of being spread
        // over the height.
        m_rows->addStretch();
        // The newest message stays in sight once the rows are laid out.
        QScrollBar *bar = m_scroll->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, [bar](int, int max) { bar->setValue(max); },
                Qt::UniqueConnection);
    }

    // Turns one record into a row. It uses field 3 as the time, 4 as the text, 5 as the sender, 6
    // as the attachment's name, 7 as the sign that there is an attachment, 9 as its kind, 10 as
    // the thumbnail's path and 11 as the length. The caller has to ensure at least twelve fields.
    void addBubble(const QStringList &f)
    {
        const bool teacher = f.at(5) == QLatin1String("1");
        auto *row = new QWidget(m_list);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 0, 12, 0);
        auto *face = new QLabel(teacher ? QStringLiteral("师") : QStringLiteral("我"), row);
        face->setFixedSize(44, 44);
        face->setAlignment(Qt::AlignCenter);
        face->setStyleSheet(QStringLiteral("background:%1; color:white; border-radius:22px; font: bold 18px 'WenQuanYi Micro Hei';")
                                .arg(teacher ? "#4fc3f7" : "#81c784"));
        auto *bubble = new QLabel(row);
        bubble->setWordWrap(true);
        bubble->setTextFormat(Qt::PlainText);
        bubble->setMaximumWidth(560);
        bubble->setStyleSheet(QStringLiteral("background:%1; border-radius:14px; padding:10px 14px;"
                                             " font: 17px 'WenQuanYi Micro Hei'; color:#3b3950;")
                                  .arg(teacher ? "#ffffff" : "#ffe0b2"));
        const QString content = MQaProtocol::narrow(f.at(4));
        // A field that is not a number converts to 0, the kind of a picture.
        const int kind = f.at(9).toInt();
        const QString thumb = MQaProtocol::narrow(f.at(10));
        // The thumbnail is shown only if its file exists on this machine. Otherwise a picture
        // falls to the next branch and appears as a text with its name.
        if (!MQaProtocol::narrow(f.at(7)).isEmpty() && kind == 0 && QFileInfo(thumb).isFile()) {
            bubble->setPixmap(QPixmap(thumb).scaledToHeight(120, Qt::SmoothTransformation));
        } else if (!MQaProtocol::narrow(f.at(7)).isEmpty()) {
            bubble->setText(attachmentText(kind, MQaProtocol::narrow(f.at(6)), f.at(11)));
        } else {
            bubble->setText(content);
        }
        // Cuts eleven characters from the sixth on: a time written as yyyy-MM-dd hh:mm:ss is shown
        // as MM-dd hh:mm.
        auto *time = new QLabel(f.at(3).mid(5, 11), row);
        time->setStyleSheet("color:#9e9bb0; font: 12px 'WenQuanYi Micro Hei';");
        // The order of the items makes the sides: the teacher's face comes first with the stretch
        // at the end, the pupil's row is the mirror image.
        if (teacher) {
            line->addWidget(face, 0, Qt::AlignTop);
            line->addWidget(bubble);
            line->addWidget(time, 0, Qt::AlignBottom);
            line->addStretch();
        } else {
            line->addStretch();
            line->addWidget(time, 0, Qt::AlignBottom);
            line->addWidget(bubble);
            line->addWidget(face, 0, Qt::AlignTop);
        }
        m_rows->addWidget(row);
    }

    QLabel *m_title = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QScrollArea *m_scroll = nullptr;
    // Written by refresh() and read by appId(); empty until the question has been found in the
    // database.
    QString m_questionPicture;
    bool m_started = false;
    bool m_wired = false;
};

} // namespace

// The real page behind the home tile, opened over the whole desktop as the home screen opens
// it, after the sample pupil's history is stored. TARVEL_GALLERY_QA_OPEN=1 taps the first
// question, TARVEL_GALLERY_QA_HISTORY=1 then opens the message history.
class QaPageDemo : public QLabel
{
public:
    explicit QaPageDemo(QWidget *parent) : QLabel(parent)
    {
        DemoArt::stylePage(this);
        setText(QObject::tr("The question list page opens over the whole screen; Escape closes it."));
        setAlignment(Qt::AlignCenter);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QLabel::showEvent(event);
        if (m_started)
            return;
        // The page is opened once per gallery page; showing this label again does not open a
        // second one.
        m_started = true;
        QTimer::singleShot(0, this, [this] { start(); });
    }

private:
    void start()
    {
        bool answered = false;
        if (!storeSampleHistory(this, &answered))
            return;
        // Asks for the shared manager with the gallery's window before the question page is
        // created.
        MQuestionManager::getInstance(window());
        // Without a parent it is a window of its own, and no parent will delete it. The
        // delete-on-close attribute does that, so each way out has to end in close(): the page's
        // own close signal and the destruction of this label are both connected to it.
        auto *page = new MQuestionWidget(nullptr);
        page->setObjectName(QStringLiteral("questionsanswers"));
        page->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(page, &MQuestionWidget::closeSignal, page, &QWidget::close);
        QObject::connect(this, &QObject::destroyed, page, &QWidget::close);
        page->show();
        page->activateWindow();
        if (qEnvironmentVariableIntValue("TARVEL_GALLERY_QA_OPEN") != 1)
            return;
        // With the page as context, closing it within the delay also cancels the tap.
        QTimer::singleShot(300, page, [page] {
            // Only direct children count as rows, so items nested deeper are left out. An empty
            // list is checked because last() needs at least one element.
            const auto rows = page->rows()->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly);
            if (!rows.isEmpty())
                emit rows.last()->clicked();
            // Nested in the first timer, so this variable has no effect unless the one for opening
            // a question is set too. The delay gives the conversation time to appear, and the null
            // check covers the case that none was opened.
            if (qEnvironmentVariableIntValue("TARVEL_GALLERY_QA_HISTORY") == 1)
                QTimer::singleShot(1500, page, [page] {
                    if (page->conversation())
                        page->conversation()->loadAllData();
                });
        });
    }

    bool m_started = false;
};

// Each factory makes its page with the parent it is given. The database and the service are not
// touched until the page is first shown.
static GalleryPage questionListPage("Question list page", [](QWidget *parent) { return new QaPageDemo(parent); });
static GalleryPage questionsAnswers("Questions and answers", [](QWidget *parent) { return new QaDemo(parent); });
