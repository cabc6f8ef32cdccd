#pragma once
// The reader window: fetches one item of cloud content as JSON through the shared page worker,
// reads it into a ContItemInfo and hands it to its layout; pictures come through the shared
// file worker. Other screens reach it only through ContViewAbs. Deletes itself on close.

#include "contiteminfo.h"
#include "contviewabs.h"

#include <QHash>
#include <QNetworkReply>
#include <QSet>
#include <QWidget>

#include <functional>

class ContViewParent;
class MCButton;
class QTimer;

class ContViewManment : public QWidget, public ContViewAbs
{
    Q_OBJECT
public:
    ContViewManment(const QString &picDir, int layoutType, QWidget *parent);
    ~ContViewManment() override;

    // Makes the layout of a layout type on the window; without one (or when it gives null)
    // every type opens the book layout. Later layouts and tests register here.
    using LayoutFactory = std::function<ContViewParent *(int layoutType, QWidget *window)>;
    static void setLayoutFactory(LayoutFactory factory);

    void openAnimation(const QPoint &, const QSize &) override {}
    void requestUrl(const QString &url, int index) override;
    void loadLocalFile(const QString &path, int index) override;
    void parseContent(const QString &json, int index) override;
    void showText(const QString &text) override;
    void setImageMode(int mode) override;
    void setModuleId(int module) override;
    void quitView() override;
    void setCloseListener(ContCloseListener *listener) override { m_closeListener = listener; }

    void requestJson(const QString &url, int index);
    void showItem(const ContItemInfo &item);
    // The item of a content reply: "data" as an object, or the first object of a "data" list.
    static ContItemInfo itemOf(const QString &json);
    // "5Minutes ago", "2Hours ago", "3Days ago" or a date; the article viewer's rule.
    static QString getRelativeTime(qint64 seconds);

    ContViewParent *layout() const { return m_layout; }
    MCButton *closeButton() const { return m_closeButton; }
    QTimer *closeTimer() const { return m_closeTimer; }
    QList<QString> pendingUrls() const { return m_pendingJson.keys(); }

public slots:
    void downImgs_slots(QStringList urls);
    void downJson_slots(QString url, bool reset);
    // A page of the shared worker with its body; pages this window does not wait for are
    // another screen's.
    void downJsonFinish_slots(QString url, QNetworkReply::NetworkError error, QString body);
    void downFileFinish_slots(QString url, QString path, QNetworkReply::NetworkError error);
    void loadExit_slots();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showWindow();
    void deliverPicture(const QString &url, const QString &path);

    QString m_picDir;
    int m_layoutType;
    ContViewParent *m_layout;
    QHash<QString, int> m_pendingJson;
    QSet<QString> m_pictureUrls;
    QString m_itemPicture;
    ContCloseListener *m_closeListener = nullptr;
    MCButton *m_closeButton;
    QTimer *m_closeTimer;
    bool m_quitRequested = false;
};
