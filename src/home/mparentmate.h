#pragma once
// The parental-limits thread: sends the usage counters of the settings file to the account
// service and stores the time limits that the parents set there into the settings file.
// The home screen owns one for the whole run and re-reads the settings after each finished().
// One exchange per start(); a start() while it runs has no effect.

#include <QByteArray>
#include <QDate>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <functional>

class MNetworkHelper;

class MParentMate : public QThread
{
    Q_OBJECT
public:
    explicit MParentMate(QObject *parent = nullptr);
    // Ends a running exchange and waits for the thread.
    ~MParentMate() override;

    // The clock the run takes today's date from (tests set their own; it is called from the
    // thread, so it must be safe to call from there).
    void setToday(std::function<QDate()> today);

    // The form body "model=...&all=...&week=...&day=..." built from the counters.
    static QByteArray uploadBody(const QDate &today);
    // Writes the limits of a service reply into "timemanager" when it is meant for uid and holds
    // settings; false when nothing was written for that reason.
    static bool writeLimits(const QByteArray &reply, const QString &uid);

protected:
    void run() override;

private:
    std::function<QDate()> m_today;
    QMutex m_helperMutex;
    QPointer<MNetworkHelper> m_helper;   // the exchange of the running pass, if any
    bool m_stopping = false;
};
