#pragma once
// A short-lived worker that copies the practice sounds out of the resources into the audio
// folder of the practice picture folder, where the exam windows play them. Each file is
// written under a temporary name and renamed when complete, so a cut copy never counts as
// present. It owns itself: it is given no parent and deletes itself when it has finished,
// so closing the screen that started it never destroys a running thread.

#include <QStringList>
#include <QThread>

class MultiFunThread : public QThread
{
    Q_OBJECT
public:
    explicit MultiFunThread(QObject *parent = nullptr);
    ~MultiFunThread() override;

    // Sets the sources and the base folder (the files go to base + "/audio/") and starts.
    void setCopyTask(const QStringList &sources, const QString &baseFolder);

    // The copy itself, also usable without a thread: files already there are left alone.
    // Returns the number of files written.
    static int copyFiles(const QStringList &sources, const QString &baseFolder);

protected:
    void run() override;

private:
    struct Task {
        QStringList sources;
        QString baseFolder;
        int mode = 0;   // 0: copy files
    };
    Task m_task;
};
