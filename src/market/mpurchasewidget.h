#pragma once
// The membership purchase dialog: a full-screen layer that advertises the membership and
// lists up to three subscription offers. It requests no payment itself: when the pupil leaves
// it after tapping the become-member button it reads the pupil's role again and reports a
// changed role with updateData(), so the opener can check the subscription once more. Opened
// by the content-action facade as a child of the current screen; closing only hides it.

#include "mclosekeypress.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

// The role the purchase dialog saw last (empty at start); only the dialog reads it.
extern QString g_userRole;

class MPurchaseWidget : public QWidget
{
    Q_OBJECT
public:
    // One subscription offer as the dialog shows it.
    struct Offer
    {
        bool present = false;   // the info string has this offer's field
        QString name;           // the period, or the translated default
        QString price;          // price and unit, or the default
        QString text;           // the radio button's text
    };

    // The three offers of an info string ("@?@"-separated; fields 3 to 5 are the offers, each
    // "period name:period:price:unit:introduction"). Missing names and prices take the defaults.
    static QList<Offer> parseOffers(const QString &info);
    // The advertisement picture: field 2 of the info string when it loads as a picture, else
    // the built-in one. A named file that does not load is deleted, but only when it is a file
    // inside one of the data root's picture folders.
    static QString advertPicture(const QString &info);
    // True when path names a plain file (no link) in a folder "picture" below the data root.
    static bool isDeletablePicture(const QString &path);

    MPurchaseWidget(int modelId, const QString &info, QWidget *parent = nullptr);
    // Lays the dialog out for the given desktop size instead of the screen's (tests, gallery).
    MPurchaseWidget(int modelId, const QString &info, const QSize &desktop, QWidget *parent);
    ~MPurchaseWidget() override;

    int modelId() const { return m_modelId; }
    QString info() const { return m_info; }
    QString advertPicturePath() const { return m_advertPicture; }
    bool memberRequested() const { return m_memberRequested; }

signals:
    void updateData();

public slots:
    void btnClicked();
    void cmboxValueChanged(int index);
    void messageDalogExit(int code);
    void focusChangedSlot(QWidget *old, QWidget *now);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Takes the keyboard once shown, so that Escape closes the dialog and not the page under it.
    void showEvent(QShowEvent *event) override;

private:
    void build(const QSize &desktop);
    void buildOffersPage();
    void buildOverlay();
    void writeTexts();
    void showDetails();
    void refreshRole();
    int sx(double v) const { return int(v * m_sx); }
    int sy(double v) const { return int(v * m_sy); }

    int m_modelId;
    QString m_info;
    QString m_advertPicture;
    bool m_memberRequested = false;
    MCloseKeyPress m_closeKey;   // a release acts only after its own press here
    double m_sx = 1.0;
    double m_sy = 1.0;
    QSize m_desktop;
    QLabel *m_overlay = nullptr;
};
