#pragma once
// The home screen's background duties that no tap starts: reading the settings file, the
// session check every minute, counting learning minutes while a learning page is open, the
// parents' time limits, the parental-limits thread and the questions-and-answers history.
// The home screen owns one MHomeDuties and forwards its slots of the same names to it.
//
// Wiring in the home screen (MRaruduZudoziHomewidget):
//   duties = new MHomeDuties(this);
//   duties->readSettings();                      // theme root, background, limits, used minutes
//   connect(duties, &MHomeDuties::signedOut, ...);       // show the sign-in window
//   connect(duties, &MHomeDuties::limitReached, ...);       // release the notice, show tr(text)
//   connect(duties, &MHomeDuties::settingsRead, ...);    // repaint: background may have changed
//   duties->start();   // session timer (60 s), parental-limits thread at 10 s and every 30 min,
//                      // history fetch at 800 ms
//   readSettings() / checkSessinToken() / addSecond() / initQuestionList(): forward to duties.
//   learning tile:  if (duties->isTimeOut()) show the notice duties->timeOutNotice();
//                   else duties->startUsageCounting("Navigate" ...) before opening the page.
//   onSubModuleExit: duties->stopUsageCounting().
//   settings tile (signed in): duties->parentMate()->start() before the screen or the prompt.
//   onTarvelLoginResult: duties->initQuestionList(); duties->scheduleParentMate();
//   settings screen closed: duties->readSettings().
// The questions-and-answers store takes questionListFetched(QString) (wired in src/app).

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>

#include <functional>

class MParentMate;
class QTimer;

class MHomeDuties : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit MHomeDuties(QObject *parent = nullptr);
    ~MHomeDuties() override;

    // Replaces the local clock (tests). The parental-limits thread takes its dates from it too.
    void setClock(Clock clock);
    QDateTime now() const;

    // Starts the session timer and schedules the first runs of the parental-limits thread
    // (10000 ms, then every 1800000 ms) and of the history fetch (800 ms).
    void start();

    // True when a learning page may not open now (or must close): the daily limit is used up,
    // now lies inside the rest window (both ends included), or after the switch-off time.
    // A time of 00:00:00.000 (or an invalid time) means "not set"; a dailyLimit of 0 means none.
    static bool isTimeOut(int dailyLimit, int usedMinutes, const QTime &restFrom,
                          const QTime &restTo, const QTime &switchOffAt, const QTime &now);
    // The same check over the values last read, at the clock's time. A new day restarts the count.
    bool isTimeOut();
    // The theme root to use for a stored one: itself when it holds a theme description
    // ("themeconfig.ini"), else the built-in theme ":/". Tiles and background both follow it.
    static QString usableThemeRoot(const QString &root);
    // The notice shown when the time is out, untranslated (context MRaruduZudoziHomewidget).
    static QString timeOutNotice();

    // The usage counter: addSecond() every 60000 ms while a learning page of the group
    // moduleName ("OnlineEducation", "OnlineCourse", "MyCourse", "Navigate", "OnlineTest") is open.
    void startUsageCounting(const QString &moduleName);
    void stopUsageCounting();
    bool isCounting() const;

    // Starts the parental-limits thread once, after delayMs (after a sign-in: 10000 ms).
    void scheduleParentMate(int delayMs = 10000);

    // Values read by readSettings().
    QString moduleName() const { return m_moduleName; }
    QString backgroundPath() const { return m_backgroundPath; }
    int passwordMode() const { return m_passwordMode; }
    int dailyLimit() const { return m_dailyLimit; }
    int usedMinutes() const { return m_usedMinutes; }
    QTime restFrom() const { return m_restFrom; }
    QTime restTo() const { return m_restTo; }
    QTime switchOffAt() const { return m_switchOffAt; }

    QTimer *sessionTimer() const { return m_sessionTimer; }
    QTimer *usageTimer() const { return m_usageTimer; }
    QTimer *parentMateTimer() const { return m_parentMateTimer; }
    MParentMate *parentMate() const { return m_parentMate; }

public slots:
    // (Re)loads theme root, background, password mode, limits and today's used minutes.
    void readSettings();
    // Asks the account service whether the session is alive; only the exact reply "error"
    // signs the pupil out.
    void checkSessinToken();
    // One more learning minute; stops counting and emits limitReached when the time runs out.
    void addSecond();
    // Fetches the pupil's questions-and-answers history and hands it on.
    void initQuestionList();

signals:
    // The account service rejected the session: user id and session were cleared; the home
    // screen shows the sign-in window.
    void signedOut();
    // The time ran out while a learning page was open; counting has stopped. text is the
    // untranslated notice.
    void limitReached(const QString &text);
    // readSettings() ran (theme root and background may have changed).
    void settingsRead();
    // The history reply as text, handed unchanged to the questions-and-answers store.
    void questionListFetched(const QString &reply);

private:
    void rollOverDay();

    Clock m_clock;
    QString m_moduleName;
    QString m_backgroundPath;
    int m_passwordMode = 2;
    int m_dailyLimit = 0;
    int m_usedMinutes = 0;
    QDate m_countDate;        // the day m_usedMinutes belongs to
    QTime m_restFrom, m_restTo, m_switchOffAt;
    QTimer *m_sessionTimer = nullptr;
    QTimer *m_usageTimer = nullptr;
    QTimer *m_parentMateTimer = nullptr;
    MParentMate *m_parentMate = nullptr;
    bool m_checkingSession = false;
};
