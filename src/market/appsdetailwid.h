#pragma once
// The normal style of the series detail page: a banner, on the left the series icon, title,
// click count, star rating, a short text and a download button for a series that is also a
// package; on the right, chosen by three page buttons, the item list (a foldable description,
// the language switch and the linked resources) or the comments with their editor; the third
// button asks the host to share. The children's page differs only in the points it sets in
// its constructor and in its theme colours (AppsDetailWid_kids).


#include "appsdetailabs.h"
#include "seriesrecords.h"
#include "mmessagedialog.h"

#include <QPointer>

class MAppLinkListWid;
class MAppsComment;
class MCommentEditWid;
class MCButton;
class MFoldLabel;
class MSwitchButton;
class MyListView_ver;
class QLabel;
class QTextBrowser;

class AppsDetailWid : public AppsDetailAbs
{
    Q_OBJECT
public:
    explicit AppsDetailWid(QWidget *parent = nullptr);

    void initData() override;
    void setThemeStyle(bool forComments) override;

    // For the host, the gallery and tests.
    const AppsDesObj &description() const { return m_des; }
    int currentPage() const { return m_page; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *clickLabel() const { return m_click; }
    QLabel *starLabel() const { return m_starLabel; }
    QLabel *starsLabel() const { return m_stars; }
    QLabel *banner() const { return m_banner; }
    QLabel *icon() const { return m_icon; }
    QTextBrowser *textBrowser() const { return m_text; }
    MCButton *downloadButton() const { return m_download; }
    MCButton *newCommentButton() const { return m_newComment; }
    MFoldLabel *descriptionLabel() const { return m_desLabel; }
    MAppLinkListWid *itemList() const { return m_list; }
    MAppsComment *comments() const { return m_comments; }
    MSwitchButton *languageSwitch() const { return m_switch; }
    MyListView_ver *listArea() const { return m_listArea; }
    QLabel *commentFrame() const { return m_commentFrame; }
    QLabel *listFrame() const { return m_listFrame; }
    MMessageDialog *storePrompt() const { return m_prompt; }
    MCButton *pageButton(int index) const { return m_pageButtons[index]; }
    MCButton *listButton() const { return m_listBtn; }
    MCButton *iconsButton() const { return m_iconsBtn; }
    MCButton *infoButton() const { return m_infoBtn; }

public slots:
    void clearData() override;
    void downPictureFinish_slots(const QString &url, const QString &path) override;

private slots:
    void desFoldFinish_slots(bool folded);
    void loadData_slots(int type, int page);
    void downUserIcon_slots(const QString &url);
    void changedPage_slots(int page);
    void btnClicked_slots();
    void submitComment_slots(const QString &text, int score);
    void delaySubmit_slots();
    void switchBtnClicked_slots(bool state);
    void operator_slots();
    void gotoMarket_slots(const QString &storeId);
    void messageDalog_slots(int type);
    void pageBtn_clicked();

protected:
    // kids: the children's style.
    AppsDetailWid(QWidget *parent, bool kids);
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QString picturePath(const QString &name) const { return m_folder + name; }
    // The page's picture, or a transparent one of fallback size when it does not load
    // (an invalid fallback size gives a null picture).
    QPixmap picture(const QString &name, const QSize &fallback = QSize()) const;
    QPixmap composeIcon(const QString &path) const;
    void paintBanner(const QString &path);
    void placeLeftColumn();
    void cutText();
    void buildListPage();
    void showListTitle();
    void buildCommentPage();
    void updateDownloadPicture();
    bool isPackage() const;
    bool isInstalled(const QString &aid) const;
    int pixelSize() const;

    const bool m_kids;
    AppsDesObj m_des;
    QString m_pendingText;
    QString m_pendingScore;
    // A comment post is on its way (from the editor's Send until the service has answered):
    // the editor does not open again meanwhile.
    bool m_posting = false;
    // The open editor: it keeps the text until the service has taken the post.
    QPointer<MCommentEditWid> m_editor;
    int m_page = 0;

    QLabel *m_banner;
    QLabel *m_icon;
    QLabel *m_title;
    MCButton *m_newComment;
    QLabel *m_click;
    QLabel *m_starLabel;
    QLabel *m_stars;
    MCButton *m_download;
    QTextBrowser *m_text;
    QLabel *m_shadow;
    MCButton *m_pageButtons[3];

    MyListView_ver *m_listArea = nullptr;
    QLabel *m_listContent = nullptr;
    MFoldLabel *m_desLabel = nullptr;
    MCButton *m_listBtn = nullptr;
    MCButton *m_iconsBtn = nullptr;
    MCButton *m_infoBtn = nullptr;
    MSwitchButton *m_switch = nullptr;
    QLabel *m_listFrame = nullptr;
    QLabel *m_separator = nullptr;
    MAppLinkListWid *m_list = nullptr;
    QLabel *m_commentFrame = nullptr;
    MAppsComment *m_comments = nullptr;
    QPointer<MMessageDialog> m_prompt;
};
