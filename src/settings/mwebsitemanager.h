#pragma once
// The "Online Content" page of the settings screen: the parents' list of favourite websites of
// the signed-in pupil, one row per site (address, name, delete button), stored in the
// websitefavorite table. Tapping an address opens it in the platform's browser. Built whole in
// the constructor; lives in the settings screen's page frame.

#include "screenscaledata.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class MVScrollWidget;
#include <QLabel>
class QMyEdit;

class MWebSiteManager : public QWidget
{
    Q_OBJECT
public:
    explicit MWebSiteManager(QWidget *parent = nullptr);
    MWebSiteManager(const ScreenScaleData &scale, QWidget *parent);

    // A typed address as it is stored and compared: the scheme and the host in lower case,
    // the rest (user, path, query) as typed, since a server may tell "/Math" from "/math".
    static QString normalizedUrl(const QString &typed);
    // True when a typed address (scheme and host in lower case) may be stored: a host with a dot and a suffix of
    // two to four letters, an optional known scheme, port and path; or anything after "file://".
    static bool isValidUrl(const QString &url);
    // The address the browser gets for a stored one: "http://" before an address without a
    // scheme (a host with a port included); empty for schemes the browser does not open.
    static QString browserUrl(const QString &url);

    int count() const { return m_count; }
    QStringList listedUrls() const { return m_siteUrls; }
    QWidget *contentWidget() const { return m_contentWidget; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QMyEdit *urlEdit() const { return m_urlEdit; }
    QMyEdit *nameEdit() const { return m_nameEdit; }
    // The delete buttons and address tap areas of the rows, in display order.
    QList<QWidget *> deleteButtons() const;
    QList<QWidget *> urlAreas() const;

public slots:
    void addToSql();
    void removeItem();
    void openBrowser();
    void hideMessageLabel();
    void lineEditFocusInSlot();
    void lineEditFocusOutSlot();
    void nameEditFocusInSlot();
    void nameEditFocusOutSlot();

protected:
    void paintEvent(QPaintEvent *) override {}
    void changeEvent(QEvent *event) override;

private:
    void initScale(int designWidth, int designHeight);
    void initWidget();
    void showScrollWidget();
    void showMessageLabel(const QString &text);
    void addRow(int index, const QString &url, const QString &name);
    void setOneLine(QLabel *label, const QString &text);
    void resetFields();
    void setHint(QMyEdit *edit, const QString &hint, const QString &style);
    int sx(double v) const { return int(v * xScale); }
    int sy(double v) const { return int(v * yScale); }
    QString styled(const char *style) const;

    double xScale = 1.0;
    double yScale = 1.0;
    int screenWidth = 0;
    int screenHeight = 0;
    QString m_categoryId;
    QWidget *m_rootWidget = nullptr;
    MVScrollWidget *m_scrollWidget = nullptr;
    QWidget *m_contentWidget = nullptr;
    QMyEdit *m_urlEdit = nullptr;
    QMyEdit *m_nameEdit = nullptr;
    QPointer<QLabel> m_messageLabel;
    QMap<QWidget *, QString> m_urlMap;
    QMap<QWidget *, QString> m_deleteMap;
    QMap<QWidget *, QWidget *> m_overlayMap;
    QList<QWidget *> m_rowList;
    QList<QWidget *> m_overlayList;
    QStringList m_dbList;
    QStringList m_siteUrls;    // the addresses listed now, this visit's adds and removals included
    int m_count = 0;
};
