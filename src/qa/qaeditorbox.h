#pragma once
// The input strip at the bottom of a conversation with a teacher: a tool strip (font,
// emoticons, jitter, voice, picture, file, screenshot, message history), the text box and
// Send. What the pupil types, records, picks or captures becomes an MWinIntent handed to the
// question manager through sendData_signals; the box itself never touches the network. A
// reply typed and not sent stays with its question (QaDrafts) when the conversation closes.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class AudioRecorder;
class MCButton;
class QLabel;
class QPushButton;
class QTextEdit;

class QAEditorBox : public QWidget
{
    Q_OBJECT
public:
    explicit QAEditorBox(QWidget *parent = nullptr);
    ~QAEditorBox() override;

    // The conversation's texts; the owner writes them.
    QString questionId;
    QString appTitle;
    QString appPicture;

    // The file_type of a path by its suffix (case-sensitive); 0 for anything unknown.
    static int fileTypeOf(const QString &path);
    // The largest file the box sends, from "[installation] qauploadlimitmb" (100 MB).
    static qint64 uploadLimitBytes();

    QTextEdit *editor() const { return textEdit; }
    QList<MCButton *> tools() const { return toolButtons; }
    // Keeps what is typed as the shown question's unsent reply and shows the reply kept for
    // questionId; the owner calls it whenever it has written new question data.
    void showDraft();
    // True while a text waits for the service; Send and the send keys do nothing meanwhile.
    bool isSending() const { return sending; }
    // True while a file of this box is on its way; the tools that send files do nothing then.
    bool isSendingFile() const { return filesOnTheirWay > 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

signals:
    void sendData_signals(void *intent);
    void operator_signals(const QString &operation);
    // A text sent to the question waits for the service, and then has its answer: taken, or
    // back in the box.
    void textWaiting(const QString &questionId, const QString &text);
    void textSettled(const QString &questionId, bool taken);

private slots:
    void operator_slots();
    void clickedFunBtn_slots();
    void sendMessage_slots();
    void sendFile_slots(const QString &path);
    void startRecordAudio_slots();
    void endRecordAudio_slots();
    void recording_slots(float percentage);
    void screenshot_slots(const QPixmap &pixmap);

private:
    void addToolButton(const QString &picture);
    void retranslate();
    void writeStrip(QLabel *strip);
    void pickAndSend(const QString &caption, const QString &folder, const QString &filter,
                     const QStringList &suffixes);
    // A picked file is sent when it is a regular file of an offered type whose real path
    // stays in the folder it was picked from; otherwise the pupil is told.
    bool acceptPicked(const QString &path, const QStringList &suffixes);
    void placeStrip();
    QString appId() const;
    // Removes the recording strip and the recorder; nothing is sent.
    void discardRecording(AudioRecorder *recorder);
    // Keeps the text box's text as the unsent reply of the question it belongs to, behind a
    // text of that question still waiting for the service.
    void keepDraft();
    // True while a text waits for the service for the pupil and question the box shows.
    bool holdsWaitingText() const;

    QTextEdit *textEdit = nullptr;
    QLabel *toolBar = nullptr;
    QPushButton *historyButton = nullptr;
    QPushButton *sendButton = nullptr;
    QList<MCButton *> toolButtons;
    int barHeight = 34;
    int heartbeatCount = 0;
    QString workDir;
    QColor backgroundColor{227, 235, 218, 125};
    // The pupil and question whose unsent reply the text box shows.
    QString draftUid;
    QString draftQuestion;
    bool sending = false;
    // The text waiting for the service and the pupil and question it goes to. It stays kept
    // as the front of that question's unsent reply until the service has taken it.
    QString waitingText;
    QString waitingUid;
    QString waitingQuestion;
    int filesOnTheirWay = 0;
};
