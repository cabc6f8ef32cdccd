#pragma once
// The body shared by the adult and the children's practice plan list: the description page
// of the selected plan on the left (package picture, name and price, the plan's title,
// figures and explanation, the Go button), the "List" / "Comment" tabs on the right with the
// numbered plan rows and the package's comments (refresh, load-more, the comment editor).
// The two lists fill in only their looks through the virtual style functions below. The
// practice container owns the list.

#include "practicedatamag.h"
#include "practicelistabs.h"

#include <QList>
#include <QSet>
#include <QString>

class LoadingWid;
class MAppCommentItem;
class MCButton;
class MFoldLabel;
class MListItem;
class MSlidePage;
class MyListView_ver;
class QLabel;
class QTextBrowser;

class PracticeListCommon : public PracticeListAbs
{
    Q_OBJECT
public:
    explicit PracticeListCommon(QWidget *parent = nullptr);
    ~PracticeListCommon() override;

    // Fetches the plans (a second call starts again from an empty list), builds the pages
    // and, on the next turn, the description of the current plan. A failed fetch emits
    // downDataFail_signals().
    void load(const QString &packageUrl) override;
    void setAppDescription(const QString &title, const QString &picturePath) override;

    // The widgets, for the container and for tests; null until built.
    QTextBrowser *planTitleBrowser() const { return m_titleBrowser; }
    QTextBrowser *packageNameBrowser() const { return m_nameBrowser; }
    QLabel *pictureLabel() const { return m_pictureLabel; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *totalLabel() const { return m_totalLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *scoreLabel() const { return m_scoreLabel; }
    QLabel *descriptionCaption() const { return m_desCaption; }
    MFoldLabel *foldLabel() const { return m_foldLabel; }
    MCButton *goButton() const { return m_goButton; }
    MCButton *commentButton() const { return m_commentButton; }
    QLabel *headerStrip() const { return m_headerStrip; }
    MSlidePage *tabStrip() const { return m_tabs; }
    MyListView_ver *planView() const { return m_planView; }
    MyListView_ver *commentView() const { return m_commentView; }
    MyListView_ver *leftArea() const { return m_leftArea; }
    QLabel *descriptionPage() const { return m_desPage; }
    QList<MListItem *> planRows() const { return m_planRows; }
    QList<MAppCommentItem *> commentRows() const { return m_commentRows; }
    int newestCommentId() const { return m_newestId; }
    int oldestCommentId() const { return m_oldestId; }
    // The picture the Go button shows now (a file of the image folder).
    QString goImage() const { return m_goImage; }

public slots:
    void downPicDone_slots(const QString &url, const QString &file) override;
    void itemClicked_slots() override;

private slots:
    void initListUi();
    void initDesUi();
    void desReLayout();
    void changedPage_slots(int page);
    void checkCommentUpdate_slots();
    void foldChanged_slots(bool folded);
    void btnClicked_slots();
    void commentLoad_slots(int kind);
    void commit_slots(const QString &text, int star);
    void delayCommit_slots();

protected:
    // The looks in which the two lists differ.
    virtual void stylePlanRow(MListItem *row, int index) = 0;
    virtual void styleNewCommentRow(MAppCommentItem *row) { Q_UNUSED(row) }
    virtual void styleCommentRow(MListItem *row, int visibleIndex) = 0;
    virtual QString planRowText(const QString &title) const { return title; }
    virtual QString loadingPicture() const = 0;
    virtual QString addCommentBackground() const = 0;
    // Called on a failed comment request.
    virtual void commentLoadFailed() = 0;
    // Style sheets and fonts of the description page.
    virtual QString descriptionLabelStyle() const = 0;
    virtual QString packageNameStyle() const = 0;
    virtual int packageNamePixelSize() const = 0;
    // The vertical margin of the description page (the horizontal one is T(10 x sx)).
    virtual int verticalMargin() const = 0;
    // Whether the tab strip gets black and white texts.
    virtual bool colouredTabs() const = 0;
    // Runs when the description page is complete.
    virtual void descriptionBuilt() {}
    // Writes the tabs, the description captions, the price line and the empty-comments hint
    // again in the current language; the shown plan, the open tab and the comments stay.
    void retranslate() override;

    void showPlan(const PlanObj &plan);
    void clearDescription();
    int basePixelSize() const;
    QString image(const QString &name) const { return m_imagePath + name; }
    // Rows on the image folder's row pictures.
    void setRowPictures(MListItem *row, const QString &normal, const QString &pressed);

    MyListView_ver *m_leftArea = nullptr;
    QLabel *m_desPage = nullptr;
    QLabel *m_pictureLabel = nullptr;
    QTextBrowser *m_nameBrowser = nullptr;
    QLabel *m_priceLabel = nullptr;
    QTextBrowser *m_titleBrowser = nullptr;
    QLabel *m_totalLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_scoreLabel = nullptr;
    QLabel *m_desCaption = nullptr;
    MFoldLabel *m_foldLabel = nullptr;
    MCButton *m_goButton = nullptr;
    QLabel *m_headerStrip = nullptr;
    MSlidePage *m_tabs = nullptr;
    MyListView_ver *m_planView = nullptr;
    MyListView_ver *m_commentView = nullptr;
    QList<MListItem *> m_planRows;
    QList<MAppCommentItem *> m_commentRows;
    MCButton *m_commentButton = nullptr;
    int m_newestId = 0;
    int m_oldestId = 0;
    QString m_pendingText;
    QString m_pendingStar;
    bool m_firstShow = true;

private:
    void addPlanRows();
    void addComments(const QList<CommentObj> &comments, bool older);
    void layoutCommentRows(int from);
    void updateNoDataHint();
    void openCommentEditor();
    void setGoImage(const QString &stem);
    void placeGoButton();
    void writeFigures(const PlanObj &plan);
    void writePriceLine(bool subscribed, bool known, const QString &price);
    void retranslateNoDataHint();

    QString m_goImage;
    PlanObj m_shownPlan;             // the plan whose figures the description shows
    QSet<QString> m_facesAsked;      // authors' pictures queued once each
    int m_commentsEnd = 0;           // y below the last laid-out comment row
    int m_commentsVisible = 0;       // visible comment rows laid out
};
