#pragma once
// Collects every message logged while it lives (all types), for tests that check what reaches
// the log; the previous handler is put back when it goes. One at a time.
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    // withDebug: debug lines are written meanwhile too (the test runs turn them off).
    explicit LogCapture(bool withDebug = false)
        : m_withDebug(withDebug)
    {
        {
            QMutexLocker lock(&mutex());
            store().clear();
        }
        if (m_withDebug)
            previousFilter() = QLoggingCategory::installFilter(&LogCapture::debugOn);
        m_previous = qInstallMessageHandler(&LogCapture::collect);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        if (m_withDebug)
            QLoggingCategory::installFilter(previousFilter());
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        return store();
    }
    // The lines that contain text.
    QStringList linesWith(const QString &text) const { return lines().filter(text); }

private:
    static void collect(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker lock(&mutex());
        store() << text;
    }
    static QLoggingCategory::CategoryFilter &previousFilter()
    {
        static QLoggingCategory::CategoryFilter filter = nullptr;
        return filter;
    }
    static void debugOn(QLoggingCategory *category)
    {
        if (previousFilter())
            previousFilter()(category);
        if (qstrcmp(category->categoryName(), "default") == 0)
            category->setEnabled(QtDebugMsg, true);
    }
    static QStringList &store()
    {
        static QStringList lines;
        return lines;
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }

    QtMessageHandler m_previous = nullptr;
    bool m_withDebug = false;
};
