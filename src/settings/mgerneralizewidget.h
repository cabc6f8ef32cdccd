#pragma once
// The "Prize Promotion" page over the settings screen: the signed-in user's two promotion
// pages of the account service ("Invite friends" at once, "Point Reward" on request over it),
// shown read-only. The settings screen opens it and deletes it after closeSignal(0).

#include "cachedpicture.h"
#include "screenscaledata.h"

#include <QTextDocument>
#include <QWidget>

// A document that loads nothing a page names (pictures, style sheets): service HTML must not
// make the client read local files. Every picture is an empty one; without it the text layout
// would read a picture's file itself.
class MSealedDocument : public QTextDocument
{
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &) override;
};

class MGerneralizeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MGerneralizeWidget(QWidget *parent = nullptr);
    MGerneralizeWidget(const ScreenScaleData &scale, QWidget *parent);
    ~MGerneralizeWidget() override;

    // "<account service>users/popularize/<user id>/zh/<page>.html", the user id encoded.
    static QString pageUrl(int page);

signals:
    void closeSignal(int code);

public slots:
    void initScrollWidget();
    void onBtnClicked();
    void initPointWidget();
    void onBack();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    CachedPicture m_background;
    void initTitleBar();
    void writeTexts();   // the title, the tabs' words and an empty page's note, in the language of the moment
    QPixmap tabPicture(const QString &text) const;
    // Fetches one page into content (busy indicator while waiting); false when the page went.
    bool fillContent(QWidget *content, int page);
    int sx(double v) const { return int(v * m_scale->xScale); }
    int sy(double v) const { return int(v * m_scale->yScale); }
    int contentTop() const { return int(m_scale->screenHeight / 720.0 * 72); }

    ScreenScaleData *m_scale;
    int m_pressedKey = 0;   // a release acts only after its own press here
};
