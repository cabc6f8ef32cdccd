#pragma once
// The My Notes screen behind the home tile "onlinenote": the items (market packages and
// cloud classes) the signed-in pupil has notes on, page by page, a lessons menu under a
// class, a search of items by name, and the notes panel of the chosen item sliding in
// beside the list. Created by the home screen, deleted when it closes.

#include "mnotesfatory.h"
#include "notesrecords.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

class LoadingWid;
class MListItem;

class MNotesListWid;
class MyListView_ver;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class MyNotesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MyNotesWidget(QWidget *parent = nullptr);
    ~MyNotesWidget() override;

    int itemsPerPage() const;
    // The page to read next with n items on show and p a page: 1 with none, else n / p + 1
    // when n is a multiple of p, else n / p + 2.
    static int nextPage(int shown, int perPage);
    int nextPage() const { return nextPage(m_apps.size(), itemsPerPage()); }

    // State seen by tests and the gallery.
    MNotesFatory *manager() const { return m_manager; }
    MNotesListWid *notesPage() const { return m_notesPage; }
    const QList<NotesAppObj> &apps() const { return m_apps; }
    const QList<MyNotesObj> &childRecords() const { return m_childRecords; }
    QList<MListItem *> appRows() const { return m_appRows; }
    QList<MListItem *> childRows() const { return m_childRows; }
    MyListView_ver *childMenu() const { return m_childMenu; }
    MyListView_ver *list() const { return m_list; }
    LoadingWid *bigSpinner() const { return m_bigSpinner; }
    int selectedApp() const { return m_selectedApp; }
    bool isSearchMode() const { return m_searchMode; }
    QString tipText() const;
    QString titleText() const;
    QSet<QString> syncedApps() const { return m_syncedApps; }
    // Times the big spinner was started (tests).
    int spinnerStarts() const { return m_spinnerStarts; }

signals:
    void closeSignal(int code);

public slots:
    void watiQuit();

private slots:
    void readyData();
    void layoutApplist_slots();
    void loading_slots(int kind);
    void loadData(int page, int count = 0);
    void syncFinish_slots(bool ischeck, bool isChanged);
    void clickedItem_slots();
    void childClickedItem_slots();
    void notesSyncFinish_slots(QString appId, bool isChanged);
    void fillIcon_slots(QString url, QString path);
    void search_slots();
    void startSearch_slots();
    void searchResult_slots();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWidgets();
    void appendApps(const QList<NotesAppObj> &apps);
    MListItem *takeAppRow();
    MListItem *takeChildRow();
    void setAppIcon(MListItem *row, const QString &path);
    void clearApps(bool resetView);
    void clearChildMenu();
    void showChildMenu(const QList<MyNotesObj> &records);
    void ensureChildMenuVisible();
    void closeChildMenu();
    void openNotesPage(const QString &parentId, const QString &appId, bool isMarket, const char *loadingSlot);
    bool slideRunning() const;
    // What is being typed in the notes panel is stored before it shows another item or the
    // screen closes; false when the store refused it (the panel then says so).
    bool keepTypedText();
    // Both take an untranslated text and write it in the pupil's language, also after a change.
    void setTitle(const char *text);
    void showTips(const char *text);
    void retranslate();
    void writeSearchButton(QPushButton *go, QLineEdit *edit);
    void startBigSpinner();
    int rowHeight() const;
    QWidget *searchOverlay() const;

    float m_scaleX = 1;
    float m_scaleY = 1;
    QString m_imageDir;
    QString m_notesDir;
    QString m_language;
    QPointer<MNotesFatory> m_manager;
    QWidget *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_searchButton = nullptr;
    MyListView_ver *m_list = nullptr;
    MNotesListWid *m_notesPage = nullptr;
    LoadingWid *m_bigSpinner = nullptr;
    LoadingWid *m_smallSpinner = nullptr;
    QLabel *m_tips = nullptr;
    const char *m_titleSource = nullptr;
    const char *m_tipsSource = nullptr;
    int m_selectedApp = -1;
    int m_selectedChild = -1;
    QList<MListItem *> m_appRows;
    QList<NotesAppObj> m_apps;
    QList<MListItem *> m_childRows;
    QList<MyNotesObj> m_childRecords;
    MyListView_ver *m_childMenu = nullptr;
    QSet<QString> m_syncedApps;
    bool m_searchMode = false;
    bool m_firstLoad = true;
    QStringList m_seenPages;
    int m_spinnerStarts = 0;
    bool m_closing = false;
};
