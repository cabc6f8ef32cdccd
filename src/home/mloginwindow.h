#pragma once
// The sign-in window: a small frameless, application-modal window in which a pupil signs in
// with an account id or e-mail and a password, binds the device when the market service asks,
// or goes on without signing in. One window for the process; exec() blocks until it is left.
// Callers read g_tarvelUid afterwards or listen to the notifier's onActivityResult(1, 2, ...).

#include "dropshadowwidget.h"

#include <QPointer>
#include <QString>

class MLineEdit;
class MNetworkHelper;
class QEventLoop;
class QLabel;
class QPushButton;

namespace TarvelTools {
class MLoadingLabel;
}

class MLoginWindow : public DropShadowWidget
{
    Q_OBJECT
public:
    enum State {
        Idle = 0,
        Rejected = 1,
        SignedIn = 2,
        BindingOffered = 3,
        NoReply = 4,
        Bound = 5,
        BindingRefused = 6
    };

    static MLoginWindow *getInstance();
    // Releases a window that was created but is not needed (a saved sign-in is still valid).
    static void releaseInstance();
    static bool hasInstance();

    // Shows the window and waits until it is left (signed in, skipped or closed). A second
    // call while one waits only shows the window. The window is released afterwards.
    void exec();
    bool isRunning() const { return m_running; }
    int state() const { return m_state; }
    QString account() const { return m_account; }

    // The saved sign-in: the user id of a sign-in of this installation that the account
    // service still accepts, else empty. Fills the account, g_userName and g_tarvelSessionId.
    QString readSavedSignIn();
    // Saves the current sign-in and sets g_tarvelUid.
    void writeSavedSignIn();
    // The device name sent when binding: the machine's volume serial number, "Unknow" when
    // it cannot be read.
    static QString volumeSerialNumber();

public slots:
    void onForgetPassword();
    void onRegist();
    void onSkip();
    void onSignin();
    void onBtnClicked();
    void onInput(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    explicit MLoginWindow(QWidget *parent = nullptr);
    ~MLoginWindow() override;

    struct Widgets {
        MLineEdit *accountedit = nullptr;
        MLineEdit *passwordedit = nullptr;
        QLabel *promptlabel = nullptr;
        QPushButton *loginBtn = nullptr;
        QPushButton *okBtn = nullptr;
        QPushButton *cancelBtn = nullptr;
        QLabel *title = nullptr;
        QLabel *accountHelp = nullptr;
        QPushButton *forgotBtn = nullptr;
        QLabel *caption = nullptr;
        QPushButton *signupBtn = nullptr;
        QLabel *skipText = nullptr;
    };
    // What the prompt says: our own words are written again after a language change, a
    // message of the service stays as it came.
    enum Prompt { PromptAsGiven, PromptNoNetwork, PromptBindingQuestion, PromptRejected };

    void initUi();
    void requestSignIn();
    void requestUserName();
    void requestDeviceBinding();
    int parseSignInReply(const QByteArray &reply, QString &message);
    void resetForm(const QString &text, Prompt prompt = PromptAsGiven);
    void showQuestion(const QString &text, Prompt prompt = PromptAsGiven);
    // The window's own words (and our prompt, if one shows) in the language of the moment.
    void writeTexts();
    QString promptText(const QString &given) const;
    TarvelTools::MLoadingLabel *startSpinner();
    static void stopSpinner(TarvelTools::MLoadingLabel *spinner);
    MNetworkHelper *helper();

    Widgets *m_widgets = nullptr;
    QPointer<QEventLoop> m_loop;
    int m_state = Idle;
    Prompt m_prompt = PromptAsGiven;
    QString m_message;
    QString m_deviceId;
    QString m_uid;
    QString m_account;
    QString m_password;
    bool m_running = false;
    QPointer<MNetworkHelper> m_helper;

    static MLoginWindow *s_instance;
};
