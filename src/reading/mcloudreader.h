#pragma once
// The reading shelf: a full-screen page with the pupil's reading channels as picture tiles,
// ten to a pager page. The "add" button of its title bar opens the channel picker, a tapped
// channel grows into its channel reader page, and a long press on a channel switches delete
// mode on or off. Escape, Close or the back button end it with closeSignal(0) while no picker
// or reader page is open. The shelf owns its channel records, pages and tiles; open() makes
// one with a cache cleaner for the reader pages' evictions.

#include "mdeletefilethread.h"
#include "mdialogwidget.h"
#include "readingscale.h"
#include "readitemdata.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class Addlorewidget;
class MHScrollWidget;
class MScrollItem;
class MSubscriptionRead;
class QLabel;
class QTimer;

class MCloudReader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTilesPerPage = 10;
    static constexpr int kTilesPerRow = 5;
    static constexpr int kPitch = 212;          // design units between tiles
    static constexpr int kTileSize = 192;

    explicit MCloudReader(QWidget *parent = nullptr);
    ~MCloudReader() override;

    // Makes a shelf on parent whose reader pages' evicted files go to a cleaner that deletes
    // only inside the reading cache, fills it with the saved channels and shows it. Null when
    // the shelf was closed while it filled.
    static MCloudReader *open(QWidget *parent);

    // Puts the channels saved on the shelf earlier (cloudread rows of "207") on it.
    void loadSavedChannels();

    // The position of the tile at a shelf index on the tile strip, in pixels.
    QPoint tilePosition(int index) const;

    // The state a test or the owner looks at.
    const ReadItemDataList &items() const { return m_items; }
    QList<QWidget *> tiles() const { return m_tiles; }
    int tileCount() const { return m_tileCount; }
    bool isDeleteMode() const { return m_deleteMode; }
    MHScrollWidget *pager() const { return m_pager; }
    QWidget *tileStrip() const { return m_strip; }
    Addlorewidget *picker() const;
    MSubscriptionRead *readerPage() const;
    MDialogWidget *networkDialog() const { return m_networkDialog; }
    MDeleteFileThread *cacheCleaner() const { return m_cleaner; }
    QString channelName(const QString &id) const { return m_channelNames.value(id); }
    const ReadingScale &scale() const { return m_scale; }
    // Holding a tile this long switches delete mode (800 ms; tests shorten it).
    static int longPressMs();
    static void setLongPressMs(int ms);

signals:
    void closeSignal(int code);
    void removeCachePath(QStringList paths);

public slots:
    void receiveAddList(ReadItemDataList list);
    void onSubscriptionItemCliked();
    void closePage(int code);
    void subModuleExit(int code);
    void onItemLongPressed();
    void subReadDeleteItemClicked();
    void itemPressed();
    void itemReleaseed();
    void actionClicked();
    void onFavoritesItemCliked();
    void onPageChanged(int index);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void buildTitleBar();
    MScrollItem *createTile(ReadItemData *record, int index);
    void removeTile(QList<QWidget *> &tiles, QWidget *tile);
    // Strip width: one pager width per started page of tiles, at least one.
    void resizeStrip(int pages);
    int pagesFor(int tiles) const;
    void showNetworkDialog();
    void updateEmptyHint();
    void onLongPressTimeout();
    void leave();

    QPointer<MDialogWidget> m_networkDialog;
    int m_shelfWidth = 0;
    int m_shelfHeight = 0;
    ReadingScale m_scale;
    bool m_deleteMode = false;
    MHScrollWidget *m_pager = nullptr;
    QWidget *m_strip = nullptr;
    int m_tileCount = 0;
    ReadItemDataList m_items;   // owned, index-parallel to m_tiles
    QMap<QString, QString> m_channelNames;
    QList<QWidget *> m_tiles;
    QPointer<MSubscriptionRead> m_reader;
    QPointer<Addlorewidget> m_picker;
    QPointer<MDeleteFileThread> m_cleaner;
    QLabel *m_emptyHint = nullptr;
    QLabel *m_deleteHint = nullptr;
    QLabel *m_title = nullptr;
    QTimer *m_longPress = nullptr;
    QPointer<MScrollItem> m_pressedTile;
    QPointer<MScrollItem> m_longPressedTile;   // its release is no tap
};
