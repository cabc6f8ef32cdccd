/*
 * Takes a typed reply, a picked file, a screenshot or a voice recording and hands it out as an
 * intent through sendData_signals. A text's outcome is read from that same intent once the emit
 * returns, so connected slots have to finish their work within it. Those slots may let events run
 * meanwhile, so the box can be closed, shown another question or typed into during a send; the
 * waiting fields, the file counter and the QPointer guards exist for that. Unsent text is kept
 * through QaDrafts under the pupil and question last given to showDraft. Files from the three
 * sources meet in sendFile_slots.
 */
#include "qaeditorbox.h"

#include "audiorecorder.h"
#include "mcbutton.h"
#include "mfilepicker.h"
#include "mglobal.h"
#include "mplatformplugin.h"
#include "mqaprotocol.h"
#include "mquestionmanager.h"
#include "mserviceconfig.h"
#include "mwinintent.h"
#include "qadrafts.h"
#include "screenshotwid.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {

// The recorder and its strip are not held in members but looked up by these object names. Clearing
// a name takes an object out of the lookups while its deletion is still pending.
const char kRecorderName[] = "MAudioRecorder";
const char kStripName[] = "AudioRecorderLabel";
const char kMarkName[] = "RecoreMarkLabel";
const char kMarkStyle[] = "QLabel{border-image:url(:/image/flat/icon_recorder_mark.png);}";
const char kMarkActiveStyle[] =
    "QLabel{border-image:url(:/image/flat/icon_recorder_mark_active.png);}";
const int kRecordLimitMs = 60000;
const char kCaptionName[] = "RecordingCaption";
const int kDraftKeepMs = 1000;

// The tools along the top, left to right: a picture and the tip shown over it.
const struct {
    const char *picture;
    const char *tip;
} kTools[] = {
    {":/image/flat/icon_font.png", QT_TRANSLATE_NOOP("QAEditorBox", "Font Selection Toolbar")},
    {":/image/flat/icon_phiz.png", QT_TRANSLATE_NOOP("QAEditorBox", "Select emoticon")},
    {":/image/flat/icon_jitter.png", QT_TRANSLATE_NOOP("QAEditorBox", "Send to a friend jitter window")},
    {":/image/flat/icon_audio.png", QT_TRANSLATE_NOOP("QAEditorBox", "Voice messages")},
    {":/image/flat/icon_send_pic.png", QT_TRANSLATE_NOOP("QAEditorBox", "Send Picture")},
    {":/image/flat/icon_selectfile.png", QT_TRANSLATE_NOOP("QAEditorBox", "Send File")},
    {":/image/flat/icon_cutscreen.png", QT_TRANSLATE_NOOP("QAEditorBox", "Screenshot")},
};

void toast(const QString &text)
{
    MPlatformPlugin::getInstance()->toast(text);
}

} // namespace

QAEditorBox::QAEditorBox(QWidget *parent)
    : QWidget(parent)
{
    QFont boxFont = font();
    boxFont.setPixelSize(18);
    setFont(boxFont);

    toolBar = new QLabel(this);
    toolBar->resize(width(), barHeight);

    QFont textFont = boxFont;
    textFont.setPixelSize(18 - 2);

    historyButton = new QPushButton(toolBar);
    historyButton->setObjectName(QStringLiteral("MessageHistoryButton"));
    historyButton->setFocusPolicy(Qt::NoFocus);
    historyButton->setFont(textFont);
    connect(historyButton, &QPushButton::clicked, this, &QAEditorBox::operator_slots);

    textEdit = new QTextEdit(this);
    textEdit->setStyleSheet(
        QStringLiteral("QTextEdit{background-color:rgba(255,255,255,200);border:0px;}"));
    textEdit->setAcceptRichText(false);

    sendButton = new QPushButton(this);
    sendButton->setFocusPolicy(Qt::NoFocus);
    sendButton->resize(barHeight * 2, 27);
    sendButton->setFont(textFont);
    connect(sendButton, &QPushButton::clicked, this, &QAEditorBox::sendMessage_slots);

    // Buttons are appended in table order, so button i belongs to row i. The tips in retranslate
    // and the cases in clickedFunBtn_slots count on that; a new tool in the middle shifts both.
    for (const auto &tool : kTools)
        addToolButton(QLatin1String(tool.picture));
    retranslate();

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(backgroundColor, Qt::SolidPattern));
    setPalette(pal);

    workDir = QDir::currentPath();
    textEdit->setFocus();
    textEdit->installEventFilter(this);

    // What is typed is kept a moment after the typing stops, so it outlasts even a client that
    // is ended without closing its windows.
    auto *draftTimer = new QTimer(this);
    // Each change restarts the single-shot timer, so a run of keystrokes leads to one write, a
    // second after the last of them.
    draftTimer->setSingleShot(true);
    draftTimer->setInterval(kDraftKeepMs);
    connect(textEdit, &QTextEdit::textChanged, draftTimer, qOverload<>(&QTimer::start));
    connect(draftTimer, &QTimer::timeout, this, &QAEditorBox::keepDraft);
}

// A reply typed and not sent stays with its question when the conversation closes.
QAEditorBox::~QAEditorBox()
{
    // The text box still exists here, since child widgets are deleted later, in the base
    // destructor. If a text is waiting at this moment, sending is still set and keepDraft stores
    // that text too.
    keepDraft();
}

void QAEditorBox::keepDraft()
{
    if (draftQuestion.isEmpty())
        return;
    // A waiting text has already left the text box, so it is put back in front before storing;
    // otherwise this write would erase the only kept copy. With "a" waiting and "b" typed, "a\nb"
    // is kept.
    QString kept = textEdit->toPlainText();
    if (holdsWaitingText())
        kept = QaDrafts::joined(waitingText, kept);
    QaDrafts::keep(draftUid, draftQuestion, kept);
}

bool QAEditorBox::holdsWaitingText() const
{
    // True only while the waiting text belongs to the pupil and question now shown. It depends on
    // sending, so it has to be asked before that flag is cleared.
    return sending && !draftQuestion.isEmpty() && draftUid == waitingUid
           && draftQuestion == waitingQuestion;
}

void QAEditorBox::showDraft()
{
    const QString uid = g_tarvelUid.value();
    if (uid == draftUid && questionId == draftQuestion)
        return;
    const bool hadQuestion = !draftQuestion.isEmpty();
    // The old question's text is stored before the draft fields change, because keepDraft writes
    // under whatever those fields name. The fields must then be set before holdsWaitingText is
    // asked about the new question.
    keepDraft();
    draftUid = uid;
    draftQuestion = questionId;
    // Words typed before any question was shown stay, after the question's kept reply. A text
    // of this question still waiting for the service is kept, not shown again.
    QString kept = QaDrafts::text(uid, questionId);
    // Example: "a" waits for the first question, "b" is typed, and the pupil switches away and
    // back. The kept reply is "a\nb", and the box shows "b" alone.
    if (holdsWaitingText())
        kept = QaDrafts::withoutSent(kept, waitingText);
    textEdit->setPlainText(hadQuestion ? kept : QaDrafts::joined(kept, textEdit->toPlainText()));
    textEdit->moveCursor(QTextCursor::End);
}

void QAEditorBox::addToolButton(const QString &picture)
{
    auto *b = new MCButton(toolBar);
    b->setHoverColor(QColor(157, 162, 150, 255));
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, &QAEditorBox::clickedFunBtn_slots);
    b->resize(27, 27);
    b->setImage(picture);
    // The new button is not in the list yet, so only the earlier ones are summed: with buttons 27
    // wide, the positions are 10, 47, 84 and so on.
    int x = 10;
    for (MCButton *other : qAsConst(toolButtons))
        x += other->width() + 10;
    b->move(x, (barHeight - b->height()) / 2);
    toolButtons.append(b);
}

// The texts that follow the pupil's language: the buttons, the tools' tips and the recording
// strip while it shows; what is typed stays.
void QAEditorBox::retranslate()
{
    historyButton->setText(tr("Message history"));
    historyButton->resize(QFontMetrics(historyButton->font()).horizontalAdvance(historyButton->text()) + 20,
                          barHeight / 10 * 9);
    historyButton->move(toolBar->width() - historyButton->width() - 5,
                        (barHeight - historyButton->height()) / 2);
    sendButton->setText(tr("Send") + QStringLiteral("(s)"));
    // The table holds only marked source texts; the translation is looked up here, at run time, so
    // a language change takes effect when this runs again.
    for (int i = 0; i < toolButtons.size() && i < int(sizeof kTools / sizeof kTools[0]); ++i)
        toolButtons.at(i)->setToolTip(tr(kTools[i].tip));
    QWidget *host = parentWidget();
    if (auto *strip = host ? host->findChild<QLabel *>(QLatin1String(kStripName), Qt::FindDirectChildrenOnly)
                           : nullptr) {
        // Texts first, then places: writeStrip may change the button widths that placeStrip uses
        // to line the buttons up from the right edge.
        writeStrip(strip);
        placeStrip();
    }
}

void QAEditorBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The recording strip's caption and its two buttons, both as wide as the wider text.
void QAEditorBox::writeStrip(QLabel *strip)
{
    if (auto *caption = strip->findChild<QLabel *>(QLatin1String(kCaptionName)))
        caption->setText(tr("Is recording") + QStringLiteral("..."));
    auto *cancel = strip->findChild<QPushButton *>(QStringLiteral("CancelRecorderButton"));
    auto *send = strip->findChild<QPushButton *>(QStringLiteral("SendRecorderButton"));
    if (!cancel || !send)
        return;
    cancel->setText(tr("Cancel"));
    send->setText(tr("Send"));
    const QFontMetrics fm(cancel->font());
    // Both buttons need the same width because the send button's place is worked out from the
    // cancel button's width. Texts 40 and 52 wide give two buttons of 72.
    const int bw = std::max(fm.horizontalAdvance(cancel->text()), fm.horizontalAdvance(send->text())) + 20;
    cancel->resize(bw, cancel->height());
    send->resize(bw, send->height());
}

QString QAEditorBox::appId() const
{
    return appTitle + QStringLiteral("@:@") + appPicture;
}

int QAEditorBox::fileTypeOf(const QString &path)
{
    // Only what follows the last dot counts: "a.b.mp3" gives "mp3" and type 3. The lists are split
    // into whole words, so "mp" matches nothing; a path without a dot or with an unlisted suffix
    // gives 0.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : path.mid(dot + 1);
    static const struct { int type; const char *suffixes; } table[] = {
        {2, "gif jpg jpeg png bmp tiff"},
        {3, "amr wma wav mid mp3 ogg ape acc vqf"},
        {4, "mp4 mp5 wmv 3gp avi mpg asf rm rmvb"},
        {5, "swf fla flv"},
        {1, "tpa"},
        {6, "apk"},
    };
    for (const auto &row : table) {
        if (QString::fromLatin1(row.suffixes).split(QLatin1Char(' ')).contains(suffix))
            return row.type;
    }
    return 0;
}

qint64 QAEditorBox::uploadLimitBytes()
{
    bool ok = false;
    const qint64 mb = MServiceConfig::installationValue(QStringLiteral("qauploadlimitmb"),
                                                        QStringLiteral("100"))
                          .toLongLong(&ok);
    // A value that is not a number, zero or negative falls back to 100, which makes 104857600
    // bytes. The product is computed in 64 bits, so limits of 2048 MB and more do not overflow an
    // int.
    return (ok && mb > 0 ? mb : 100) * 1024 * 1024;
}

void QAEditorBox::resizeEvent(QResizeEvent *)
{
    const int w = width();
    const int h = height();
    placeStrip();
    toolBar->setGeometry(0, 0, w, barHeight);
    // The text box leaves one bar height at the top for the tools and one at the bottom for the
    // send button.
    textEdit->setGeometry(0, barHeight, w, h - 2 * barHeight);
    historyButton->move(toolBar->width() - historyButton->width() - 5,
                        (barHeight - historyButton->height()) / 2);
    // bottom() is the last row inside the text box, hence the 1. With a height of 200 and bars of
    // 30, the box covers rows 30 to 169 and the lower bar starts at 170.
    sendButton->move(w - sendButton->width() - 10,
                     textEdit->geometry().bottom() + 1 + (barHeight - sendButton->height()) / 2);
}

void QAEditorBox::placeStrip()
{
    QWidget *host = parentWidget();
    QLabel *strip = host ? host->findChild<QLabel *>(QLatin1String(kStripName),
                                                     Qt::FindDirectChildrenOnly)
                         : nullptr;
    if (!strip)
        return;
    const int h = strip->height();
    // The strip is a child of the box's parent, so it is placed in the parent's coordinates, with
    // its lower edge on the box's upper one.
    strip->setGeometry(0, y() - h, width(), h);
    auto *cancel = strip->findChild<QPushButton *>(QStringLiteral("CancelRecorderButton"));
    auto *send = strip->findChild<QPushButton *>(QStringLiteral("SendRecorderButton"));
    if (cancel && send) {
        cancel->move(strip->width() - cancel->width() - 10, (h - cancel->height()) / 2);
        send->move(cancel->x() - 10 - cancel->width(), cancel->y());
    }
}

bool QAEditorBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == textEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        // This test has to come before the plain Return test below, which would also accept Return
        // with Ctrl and send the text. Returning true keeps the key from the text box, which would
        // otherwise handle it as well.
        if (key->key() == Qt::Key_Return && (mods & Qt::ControlModifier)) {
            QTextCursor c(textEdit->document());
            c.movePosition(QTextCursor::End);
            c.insertBlock();
            return true;
        }
        if (key->key() == Qt::Key_S && (mods & Qt::AltModifier)) {
            sendMessage_slots();
            return true;
        }
        // Shift does not change the outcome: Shift+Return sends too. Return with the keypad
        // modifier goes on to the text box.
        if (key->key() == Qt::Key_Return && !(mods & Qt::KeypadModifier)) {
            sendMessage_slots();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QAEditorBox::sendMessage_slots()
{
    // One text at a time: Send and the send keys do nothing while a text waits.
    if (sending)
        return;
    const QString text = textEdit->toPlainText();
    if (text.isEmpty())
        return;
    // Local copies, because questionId can change during the emits below, and after the box is
    // gone its members may no longer be read.
    const QString uid = g_tarvelUid.value();
    const QString question = questionId;
    // The waiting fields are filled before the text box is cleared and before holdsWaitingText and
    // keepDraft run, since both read them.
    sending = true;
    waitingText = text;
    waitingUid = uid;
    waitingQuestion = question;
    textEdit->clear();
    // The text stays kept for its question until the service has taken it: a client stopped
    // during the wait finds it again.
    const bool tracked = holdsWaitingText();
    // When the box tracks this question, keepDraft stores the waiting text under it. Otherwise
    // keepDraft would write under another question or not at all, so the text is put straight in
    // front of this question's kept reply.
    if (tracked)
        keepDraft();
    else
        QaDrafts::putBack(uid, question, text);
    sendButton->setEnabled(false);
    // A slot connected to either signal below may lead to the box being deleted, so members are
    // touched afterwards only if this pointer still holds.
    QPointer<QAEditorBox> self(this);
    emit textWaiting(question, text);
    if (!self)
        return;
    // The intent lives on the stack and carries the answer back: a connected slot may use the
    // pointer only during the emit, and has to set "result" before it returns. An intent without
    // "result" counts as taken.
    MWinIntent intent;
    intent.setAction(MQuestionManager::questionSendAction());
    intent.putExtra(QStringLiteral("question_id"), question);
    intent.putExtra(QStringLiteral("app_id"), appId());
    intent.putExtra(QStringLiteral("content"), text);
    emit sendData_signals(&intent);
    // A text the service did not take comes back in front of what was typed meanwhile; the
    // manager has told the pupil.
    const bool failed = intent.hasIntExtra(QStringLiteral("result"))
                        && intent.getIntExtra(QStringLiteral("result"), 1) == 0;
    if (!self) {
        // The conversation closed while the text waited: it was kept in front of what was
        // typed after it, and goes from there once the service has taken it.
        if (!failed)
            QaDrafts::dropSent(uid, question, text);
        return;
    }
    // Asked while sending is still set, as the answer would be false afterwards.
    const bool stillShown = holdsWaitingText();
    sending = false;
    waitingText.clear();
    sendButton->setEnabled(true);
    if (stillShown) {
        if (failed) {
            textEdit->setPlainText(QaDrafts::joined(text, textEdit->toPlainText()));
            textEdit->moveCursor(QTextCursor::End);
        }
        // With sending cleared, this stores just what the text box holds: the refused text and the
        // later typing, or the later typing alone. An empty box removes the entry.
        keepDraft();
    } else if (!failed) {
        // Taken while the box shows another question: it goes from that question's kept reply.
        QaDrafts::dropSent(uid, question, text);
    } else if (!tracked && questionId == question) {
        // A box that keeps no reply of its own (it was never shown a question) has the refused
        // text back in its text box instead.
        QaDrafts::dropSent(uid, question, text);
        textEdit->setPlainText(QaDrafts::joined(text, textEdit->toPlainText()));
        textEdit->moveCursor(QTextCursor::End);
    }
    emit textSettled(question, !failed);
}

void QAEditorBox::operator_slots()
{
    if (sender() && sender()->objectName() == QLatin1String("MessageHistoryButton"))
        emit operator_signals(QStringLiteral("MessageHistory"));
}

void QAEditorBox::clickedFunBtn_slots()
{
    // The index is the tool's row in kTools. A sender that is not one of the buttons gives -1,
    // which matches no case.
    const int index = toolButtons.indexOf(qobject_cast<MCButton *>(sender()));
    // One file at a time: while one is on its way, a tap on a tool that would send another
    // does nothing (the voice tool still ends a recording that runs).
    const bool sendsFile = index >= 4 || (index == 3 && !findChild<AudioRecorder *>(QLatin1String(kRecorderName)));
    if (sendsFile && isSendingFile())
        return;
    switch (index) {
    case 3:
        startRecordAudio_slots();
        break;
    case 4:
        pickAndSend(tr("Select picture"), MFilePicker::startFolder(QStandardPaths::PicturesLocation),
                    tr("Image Files (*.png *.jpg *.bmp)"),
                    {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("bmp")});
        break;
    case 5:
        pickAndSend(tr("Select files"), MFilePicker::startFolder(QStandardPaths::DocumentsLocation),
                    QStringLiteral("all files (*.tpa *.apk *.swf *.fla *.flv);;tpa files (*.tpa);;"
                                   "apk files (*.apk);;flash files (*.swf *.fla *.flv)"),
                    {QStringLiteral("tpa"), QStringLiteral("apk"), QStringLiteral("swf"),
                     QStringLiteral("fla"), QStringLiteral("flv")});
        break;
    case 6: {
        auto *tool = new ScreenshotWid(this);
        connect(tool, &ScreenshotWid::screenshorDone_signals, this,
                &QAEditorBox::screenshot_slots);
        tool->show();
        break;
    }
    default:
        break;
    }
}

void QAEditorBox::pickAndSend(const QString &caption, const QString &folder,
                              const QString &filter, const QStringList &suffixes)
{
    // The file dialog runs while other events are handled, so the box may be gone when it returns.
    QPointer<QAEditorBox> self(this);
    const QString path = MFilePicker::instance()->getOpenFileName(this, caption, folder, filter);
    if (!self || path.isEmpty())
        return;
    // The dialog's filter limits what is listed, not what can be named, so the suffix is checked
    // again on the chosen path.
    if (acceptPicked(path, suffixes))
        sendFile_slots(path);
}

bool QAEditorBox::acceptPicked(const QString &path, const QStringList &suffixes)
{
    const QFileInfo info(path);
    const QString folder = info.absoluteDir().canonicalPath();
    const QString real = info.canonicalFilePath();
    // The file's real path, with links resolved, must lie in the folder it was picked from. A link
    // /pics/a.png to /docs/a.png is refused, as /docs is not /pics; a link to another file within
    // /pics passes. Paths that cannot be resolved come back empty and are refused.
    const bool inside = !real.isEmpty() && !folder.isEmpty()
                        && QFileInfo(real).absolutePath() == folder;
    if (!info.exists() || !inside || !QFileInfo(real).isFile()
        || !suffixes.contains(info.suffix().toLower())) {
        toast(tr("This file cannot be sent."));
        return false;
    }
    return true;
}

void QAEditorBox::sendFile_slots(const QString &path)
{
    const QFileInfo info(path);
    // Ends silently, with no toast: a screenshot that could not be saved also arrives here, as a
    // path to a missing file.
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return;
    if (info.size() > uploadLimitBytes()) {
        toast(tr("The file is larger than %1 MB and cannot be sent.")
                  .arg(uploadLimitBytes() / (1024 * 1024)));
        return;
    }
    MWinIntent intent;
    intent.setAction(MQuestionManager::selectFileAction());
    intent.putExtra(QStringLiteral("app_id"), appId());
    intent.putExtra(QStringLiteral("question_id"), questionId);
    const int type = fileTypeOf(path);
    intent.putExtra(QStringLiteral("file_type"), type);
    const QString suffix = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1);
    if (suffix == QLatin1String("amr") || suffix == QLatin1String("wav")) {
        // This recorder is used only to read the length of the file, and is destroyed at the end
        // of the block.
        AudioRecorder probe(this);
        intent.putExtra(QStringLiteral("duration"), probe.getFileDuration(path));
    }
    intent.putExtra(QStringLiteral("selected_files"), QStringList{path});
    QPointer<QAEditorBox> self(this);
    // Raised for the whole emit, so a tap handled meanwhile can be turned away. It is a count
    // rather than a flag because sends may nest: an inner one that finishes first must not mark
    // the outer one as done.
    ++filesOnTheirWay;
    emit sendData_signals(&intent);
    if (self)
        --filesOnTheirWay;
}

void QAEditorBox::screenshot_slots(const QPixmap &pixmap)
{
    const QString folder = workDir + QStringLiteral("/screenshot/");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = folder + QStringLiteral("screenshot_")
                         + QString::number(QDateTime::currentSecsSinceEpoch())
                         + QStringLiteral(".png");
    // A failed save may leave part of a file behind. Once that is removed, sendFile_slots finds
    // nothing and sends nothing.
    if (!pixmap.save(file, "PNG"))
        QFile::remove(file);
    MQaProtocol::keepOwnerOnly(file);
    sendFile_slots(file);
}

void QAEditorBox::startRecordAudio_slots()
{
    QWidget *host = parentWidget();
    // The slot works as a switch: with a recorder present, it throws the recording away. The
    // strip's Cancel button is connected to this same slot and relies on that.
    if (auto *recorder = findChild<AudioRecorder *>(QLatin1String(kRecorderName))) {
        discardRecording(recorder);
        return;
    }

    QWidget *stripParent = host ? host : this;
    const int h = int(barHeight / 10.0 * 9.0);
    auto *strip = new QLabel(stripParent);
    strip->setObjectName(QLatin1String(kStripName));
    strip->resize(width(), h);
    strip->move(0, y() - h);
    strip->show();

    auto *mark = new QLabel(strip);
    mark->setObjectName(QLatin1String(kMarkName));
    mark->resize(h / 2, h / 2);
    mark->setStyleSheet(QLatin1String(kMarkStyle));
    mark->move(10, (h - mark->height()) / 2);
    mark->show();

    auto *caption = new QLabel(strip);
    caption->setObjectName(QLatin1String(kCaptionName));
    caption->setFont(font());
    caption->setStyleSheet(
        QStringLiteral("QLabel{background-color:transparent;border:0px;padding-left:8px;}"));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->resize(strip->width() / 2, h);
    caption->move(mark->x() + mark->width(), (h - caption->height()) / 2);
    caption->show();

    // Nine tenths of the strip's height, which itself is nine tenths of the bar: a bar of 30 gives
    // a strip of 27 and buttons of 24, fractions being cut off.
    const int b = int(h / 10.0 * 9.0);
    auto *cancel = new QPushButton(strip);
    auto *send = new QPushButton(strip);
    cancel->setObjectName(QStringLiteral("CancelRecorderButton"));
    send->setObjectName(QStringLiteral("SendRecorderButton"));
    cancel->resize(cancel->width(), b);
    send->resize(send->width(), b);
    // Gives the buttons their final widths, so it has to run before they are placed from the right
    // edge.
    writeStrip(strip);
    cancel->move(strip->width() - cancel->width() - 10, (h - cancel->height()) / 2);
    send->move(cancel->x() - 10 - cancel->width(), cancel->y());
    cancel->show();
    send->show();
    connect(cancel, &QPushButton::clicked, this, &QAEditorBox::startRecordAudio_slots);
    connect(send, &QPushButton::clicked, this, &QAEditorBox::endRecordAudio_slots);

    heartbeatCount = 0;
    // Paints the empty strip before any heartbeat arrives. The call also raises the counter, which
    // is why it is set to 0 again once recording has started.
    recording_slots(0.0f);

    auto *recorder = new AudioRecorder(this);
    recorder->setObjectName(QLatin1String(kRecorderName));
    // The order of the two done_signals connections matters: slots run in the order they were
    // connected, so the file is handed on before the recorder is marked for deletion.
    connect(recorder, &AudioRecorder::done_signals, this, &QAEditorBox::sendFile_slots);
    connect(recorder, &AudioRecorder::done_signals, recorder, &QObject::deleteLater);
    connect(recorder, &AudioRecorder::end_signals, this, &QAEditorBox::endRecordAudio_slots);
    connect(recorder, &AudioRecorder::heartbeating_signals, this, &QAEditorBox::recording_slots);
    const QString dir = workDir + QStringLiteral("/recorder/");
    recorder->setDefSaveDir(dir);
    if (!recorder->start(kRecordLimitMs)) {
        // Nothing records: the strip goes at once, the voice tool starts afresh next time.
        toast(tr("The microphone could not be opened."));
        discardRecording(recorder);
        return;
    }
    heartbeatCount = 0;
    // Send stays off until recording_slots has seen a few heartbeats, so a recording cannot be
    // sent the moment it starts.
    send->setEnabled(false);
}

void QAEditorBox::discardRecording(AudioRecorder *recorder)
{
    QWidget *host = parentWidget() ? parentWidget() : this;
    if (auto *strip = host->findChild<QLabel *>(QLatin1String(kStripName), Qt::FindDirectChildrenOnly)) {
        strip->hide();
        // Deletion waits for the event loop because this may run inside a click on the strip's own
        // Cancel button. Without its name, the old strip is not found if a new recording starts
        // before it is gone.
        strip->setObjectName(QString());
        strip->deleteLater();
    }
    recorder->stop();
    recorder->setObjectName(QString());
    recorder->deleteLater();
}

void QAEditorBox::recording_slots(float percentage)
{
    QWidget *host = parentWidget() ? parentWidget() : this;
    auto *strip = host->findChild<QLabel *>(QLatin1String(kStripName), Qt::FindDirectChildrenOnly);
    if (!strip) {
        // Heartbeats are counted even when there is no strip to paint.
        ++heartbeatCount;
        return;
    }
    QPixmap pix(strip->size());
    pix.fill(backgroundColor);
    {
        // The inner block ends the painter before the pixmap is given to the label.
        QPainter p(&pix);
        p.setPen(Qt::NoPen);
        // percentage is a fraction, not a number out of 100: 0.25 on a strip 400 wide fills 100
        // pixels. The bottom row is left out for the separating line.
        p.fillRect(QRect(0, 0, int(strip->width() * percentage), strip->height() - 1),
                   QColor(190, 220, 236));
        p.fillRect(QRect(0, strip->height() - 1, strip->width(), 1),
                   QColor(255 - backgroundColor.red(), 255 - backgroundColor.green(),
                          255 - backgroundColor.blue(), 30));
    }
    strip->setPixmap(pix);
    if (auto *mark = strip->findChild<QLabel *>(QLatin1String(kMarkName)))
        mark->setStyleSheet(QLatin1String(heartbeatCount % 2 == 0 ? kMarkStyle : kMarkActiveStyle));
    // The counter is tested before it is raised, so the fourth heartbeat, which sees 3, turns Send
    // on; the fifth repeats it.
    if (heartbeatCount == 3 || heartbeatCount == 4) {
        if (auto *send = strip->findChild<QPushButton *>(QStringLiteral("SendRecorderButton")))
            send->setEnabled(true);
    }
    ++heartbeatCount;
}

void QAEditorBox::endRecordAudio_slots()
{
    QWidget *host = parentWidget() ? parentWidget() : this;
    if (auto *strip = host->findChild<QLabel *>(QLatin1String(kStripName),
                                                Qt::FindDirectChildrenOnly)) {
        // The strip goes first, since the sending that can follow may take a while.
        strip->hide();
        strip->setObjectName(QString());
        strip->deleteLater();
    }
    auto *recorder = findChild<AudioRecorder *>(QLatin1String(kRecorderName));
    if (!recorder)
        return;
    // Reached from the strip's Send button, this tells the recorder to finish. When the recorder's
    // own end_signals led here, it is already ending and is not told again. The file itself comes
    // through done_signals to sendFile_slots.
    if (sender() != recorder)
        recorder->done(QString(), false);
}
