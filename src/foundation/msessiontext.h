#pragma once
// A process-wide text that the GUI thread writes and worker threads read (user id, session
// token, theme root). Reads and writes take a lock; use value() where a plain QString is needed.

#include <QMutex>
#include <QString>

class MSessionText
{
public:
    explicit MSessionText(const QString &initial = QString()) : m_value(initial) {}
    MSessionText(const MSessionText &) = delete;

    MSessionText &operator=(const QString &value)
    {
        QMutexLocker lock(&m_mutex);
        m_value = value;
        return *this;
    }
    MSessionText &operator=(const MSessionText &other) { return *this = other.value(); }

    QString value() const
    {
        QMutexLocker lock(&m_mutex);
        return m_value;
    }
    operator QString() const { return value(); }

    bool isEmpty() const { return value().isEmpty(); }
    void clear() { *this = QString(); }
    bool operator==(const QString &other) const { return value() == other; }
    bool operator!=(const QString &other) const { return value() != other; }
    bool operator==(const char *other) const { return value() == QLatin1String(other); }
    bool operator!=(const char *other) const { return value() != QLatin1String(other); }

private:
    mutable QMutex m_mutex;
    QString m_value;
};

inline QString operator+(const QString &a, const MSessionText &b) { return a + b.value(); }
inline QString operator+(const MSessionText &a, const QString &b) { return a.value() + b; }
