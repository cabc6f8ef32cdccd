#pragma once
// One row of the store's download list, bound to one download item: icon, title, size, a
// progress bar or a state text, and the stop/start, open, delete and uninstall buttons. The
// row shows the item and writes the display states back into it.

#include <QPointer>
#include <QWidget>

class MDownloadItem;
class QLabel;
class QProgressBar;
class QPushButton;

class MDownloadItemDelegate : public QWidget
{
    Q_OBJECT
public:
    explicit MDownloadItemDelegate(QWidget *parent = nullptr);

    void setDownloadItem(MDownloadItem *item);
    MDownloadItem *downloadItem() const { return m_item; }

    // "15.00M" for 15728640 bytes; "Unknow" (translated) when the size is not known.
    static QString sizeText(double bytes);
    // The rows' look, set once on the list that holds them (one sheet for every row, not six
    // sheets a row).
    static QString rowStyleSheet();

public slots:
    void setIcon();
    void onUpdateProgress(qint64 received, qint64 total);
    void onStartDownload();
    void onDowndloadFinished();
    void onIndstallFinished();
    void onOpen();
    void onStop();
    void onDelete();
    void onUninstall();
    void onUninstalled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showState();
    // The bar of a running transfer at the share of the package held before this exchange.
    void showHeldShare();
    void setButtons(bool stop, bool open, bool remove, bool uninstall);
    void setStopPictures(bool paused);
    void showStateText(const QString &text);

    QPointer<MDownloadItem> m_item;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_size;
    QProgressBar *m_progress;
    QLabel *m_state;
    QPushButton *m_stop;
    QPushButton *m_open;
    QPushButton *m_delete;
    QPushButton *m_uninstall;
    bool m_uninstalling = false;   // asked to uninstall; the row goes once the package is removed
};
