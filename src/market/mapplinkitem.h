#pragma once
// One item row of a series: a round play button with the item's number on the left, an icon
// for the kind of link, the title, and for free items a "free" label on the right. Pressing
// the play button counts as tapping the row.

#include "mlistitem.h"
#include "seriesrecords.h"

#include <QPixmap>

class MRotateButton;

class MAppLinkItem : public MListItem
{
    Q_OBJECT
public:
    MAppLinkItem(const QString &downloadFolder, QWidget *parent = nullptr);

    void setLinkData(const AppLinkObj &link);
    AppLinkObj linkData() const { return m_link; }
    // The icon picture for a link, chosen from the lower-case link's extension.
    QString getIconByUrl(const QString &url) const;
    void setStatePixmap(const QPixmap &picture);
    bool hasStatePixmap() const { return !m_statePixmap.isNull(); }
    // stop: back to the number; otherwise an audio row swaps play and pause.
    void updatePlayState(bool stop);
    MRotateButton *playButton() const { return m_playButton; }

public slots:
    void setSelected(bool selected) override;

signals:
    void downFile_signals();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AppLinkObj m_link;
    QString m_downloadFolder;
    MRotateButton *m_playButton;
    QPixmap m_statePixmap;
    QPixmap m_stateSource;
};
