#pragma once
// Fetches the pictures an open article asks for into the reading picture folder, one after
// the other, and reports each picture once its file is written.

#include "mdetaildownload.h"

#include <QStringList>

class DownloadDetailPicThread : public MDetailDownload
{
    Q_OBJECT
public:
    explicit DownloadDetailPicThread(QObject *parent = nullptr);
    ~DownloadDetailPicThread() override;

    void addTasks(const QStringList &urls);

signals:
    // The picture of url is in the file path (the picture folder + the address's file name).
    void downloadPicFinished(QString url, QString path);

protected:
    bool fetchTask(const Task &task) override;
    void report(const Task &task, bool written) override;
    // Worker thread: fetches one picture into path; false when it has no file name, is not a
    // web address or did not arrive whole.
    bool requestUrl(const QString &url, const QString &path);
};
