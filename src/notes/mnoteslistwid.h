#pragma once
// The panel with the pupil's notes on one item (a package, course or class): it lists them,
// lets the pupil write text notes, record voice notes, edit, delete and play them. It owns
// its notes manager, which stores every change and keeps it in step with the account
// service. The My Notes screen keeps one panel and slides it in for every item chosen.

#include "cachedpicture.h"
#include "audiorecorder.h"
#include "mnotesfatory.h"
#include "notesrecords.h"

#include <QBasicTimer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class LoadingWid;

class MyListView_ver;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;
class TpaNotesItem;

class MNotesListWid : public QWidget
{
    Q_OBJECT
public:
    enum NotesEditMode { ListMode = 0, TextMode = 1, RecordMode = 2, VoiceTitleMode = 3, DeleteMode = 4 };

    explicit MNotesListWid(QWidget *parent = nullptr);
    ~MNotesListWid() override;

    void setUserInfo(const QString &userId, const QString &language, const QString &notesDir);
    void setApp(const QString &parentId, const QString &appId, bool isMarket);
    void clearList();
    void hideTitleBar();
    // Stops the manager's worker and hands the manager over to be deleted once its worker
    // has ended; returns at once.
    void waitClose();
    // Keeps what the pupil is typing before the panel shows another item or closes: a text
    // note (new or changed) or a voice note's title is stored as Save would store it. False
    // when the store refused it: the text stays in the editor with a word that it was not
    // saved. An emptied note is left as it was.
    bool keepTypedText();

    void setEditMode(int mode);
    int editMode() const { return m_mode; }
    // Dates, parents and owner of the note being made; clear empties the rest of it.
    void fillNoteDefaults(bool clear);

    // "mm:ss", or "hh:mm:ss" from one hour on, of a length in milliseconds (decimal text); a
    // length of a day or more has no such text.
    static QString formatDuration(const QString &lengthMs);
    // A note time as shown on its row: today's and yesterday's with a word, others as stored.
    static QString dateText(const QString &time);
    // The clock of dateText and of new notes; tests drive their own. nullptr: the real one.
    static void setClock(std::function<QDateTime()> clock);
    // The colour of the edit area: [MyNotes] EditAreaBgColor of the theme, "#6f7a84" without.
    static QString editAreaColour();

    // State seen by the host and by tests.
    MNotesFatory *manager() const { return m_manager; }
    const QList<MyNotesObj> &notes() const { return m_notes; }
    const MyNotesObj &current() const { return m_current; }
    QList<TpaNotesItem *> rows() const { return m_rows; }
    QTextEdit *editor() const { return m_editor; }
    AudioRecorder *recorder() const { return m_recorder; }
    LoadingWid *busyIndicator() const { return m_busy; }
    MyListView_ver *list() const { return m_list; }
    QString recordingTimeText() const;
    // The word shown beside the tools when something could not be done; empty when none.
    QString noticeText() const;
    bool isReloadWaiting() const { return m_reloadWaiting; }
    // A reload after a finished sync is due shortly.
    bool isReloadScheduled() const;

signals:
    void quit_signals();

public slots:
    void startLoading_slots();
    void startLoadingChilds_slots();

private slots:
    void reLoadData_slots();
    void syncFinish_slots(QString appId, bool isChanged);
    void syncCheck_slots();
    void clickedItem_slots();
    void controlBtn_slots();
    void textChanged_slots();
    void recorderDone_slots(QString path);
    void downloadProgress_slots(QString dbId, qint64 received, qint64 total);

protected:
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWidgets();
    QPushButton *iconButton(const QString &name, const QString &icon, int width);
    QPushButton *textButton(const QString &name);
    void writeModeTexts();
    static QString rowInfo(const MyNotesObj &note);
    void fillRows(const QList<MyNotesObj> &list, bool titlesForOthers, bool contentForOthers);
    void fillSlice(int atLeast, qint64 budgetMs);
    TpaNotesItem *takeRow();
    void sizeRow(TpaNotesItem *row);
    int rowHeight() const;
    void centreBusy();
    void stopBusy();
    void startRecording();
    void finishRecording();
    void dropRecorder();
    // Save in the text editor; reload: read the list again once stored. False when the store
    // refused the note (the text stays, with the word).
    bool saveText(bool reload);
    bool saveVoice(bool reload);
    // The store's part of a save, without touching the screen; false when it refused.
    bool storeText(const QString &text);
    // The editor holds a text, changed and not blank, that leaving it would lose.
    bool typedTextToKeep() const;
    bool storeVoice(const QString &title);
    void fillNoteDefaults(MyNotesObj &note, bool clear) const;
    void showNotice(const char *text);
    void hideNotice();
    void openPlayer();
    void leaveCheckMode();
    static QString nowText();

    int m_mode = ListMode;
    bool m_isMarket = false;
    QString m_parentId;
    QString m_appId;
    QString m_userId;
    QString m_language;
    QString m_notesDir;
    QString m_imageDir;
    float m_scaleX = 1;
    float m_scaleY = 1;
    MyNotesObj m_current;
    QList<MyNotesObj> m_notes;
    QList<TpaNotesItem *> m_rows;        // rows before m_placed show notes; the rest are free
    int m_placed = 0;                    // notes whose rows are filled and placed
    bool m_titlesForOthers = false;      // what rows of others' notes show while filling
    bool m_contentForOthers = false;
    QBasicTimer m_fillTimer;             // places the rest of a long list in slices
    QStringList m_checkedParents;
    bool m_loading = false;
    QPointer<AudioRecorder> m_recorder;
    QElapsedTimer m_clock;
    int m_angle = 0;
    QBasicTimer m_recordTimer;
    bool m_awaitingFile = false;         // Done was pressed: the recorder is writing the file
    bool m_reloadWaiting = false;        // a service change waits for the editor to close
    QTimer *m_reloadTimer = nullptr;
    QPointer<MNotesFatory> m_manager;
    LoadingWid *m_busy = nullptr;
    MyListView_ver *m_list = nullptr;

    QLabel *m_title = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_line = nullptr;
    QWidget *m_controlBar = nullptr;
    QList<QPushButton *> m_tools;        // font, emoji, picture, delete, microphone, keyboard
    QLabel *m_recordPicture = nullptr;
    QLabel *m_recordTime = nullptr;
    QLabel *m_notice = nullptr;
    const char *m_noticeSource = nullptr;   // untranslated, so a change of language rewrites it
    QPushButton *m_leftButton = nullptr;
    QPushButton *m_rightButton = nullptr;
    QWidget *m_editArea = nullptr;
    QTextEdit *m_editor = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    CachedPicture m_recordBase;
    CachedPicture m_recordOverlay;
};
